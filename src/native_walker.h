// The walk of the native model. It checks, registers and dispatches; what a node becomes is up to its handler.
#pragma once

#include <cstdint>

#include "walker.h"

namespace ipstatic::native {

using ContainerSlots = ParentSlots;

template <typename Children>
struct Container {
  Function<ContainerSlots> self;
  ContainerHandler* handler;
  Children& children;
  Strangers strangers;
};

struct ListSlots : ParentSlots {
  FilterSlot no_keys;
};

template <typename Children>
struct List {
  Function<ListSlots> self;
  Handler* handler;
  Children& children;
  Strangers strangers;
  const char* path;
};

// An entry's registration with the host's output lists. It is undone only if the host's counter rose when it was
// made; a counter that wraps has not risen.
class OutputListRegistration : ScopeGuard {
 public:
  OutputListRegistration(yfw_map_ctx* ctx, const Node& entry, Node* output)
      : ctx_(ctx), entry_(entry), output_(output) {}
  ~OutputListRegistration() {
    if (took_effect_) yfw_remove_from_output_list_ctx(ctx_, &entry_, output_);
  }

  void make() {
    const std::uint8_t before = ctx_->request->output_list_count;
    yfw_add_to_output_list_ctx(ctx_, &entry_, output_);
    took_effect_ = before < ctx_->request->output_list_count;
  }

 private:
  yfw_map_ctx* ctx_;
  const Node& entry_;
  Node* output_;
  bool took_effect_ = false;
};

kerrno dispatch_children(const auto& parent, yfw_map_ctx* ctx, std::span<Node> children, Node* output) {
  return walk_children(ctx, parent.self, children, [&](const Node& child) {
    kerrno result = YMAP_OK;
    const auto walk_known = [&](const auto& known) { result = walk(known.walker, ctx, &child, output); };
    if (visit_schema_child(parent.children, child, walk_known)) return result;
    if (is_foreign(parent.strangers, child)) return parent.strangers.stub(ctx, &child, output);
    log(ctx, parent.self, &ParentSlots::unsupported_tag, message::ignoring_tag);
    return YMAP_OK;
  });
}

template <typename Children>
kerrno walk_contents(const Container<Children>& container, yfw_map_ctx* ctx, const Node& node, Node* output) {
  const std::span children = children_of(node);
  const OnHierarchy pushed(ctx, node, YFW_HIERARCHY_CONTAINER);
  const kerrno result = container.handler(ctx, &node, static_cast<unsigned>(children.size()), output);
  return result == YMAP_OK ? dispatch_children(container, ctx, children, output) : result;
}

template <typename Children>
kerrno walk_contents(const List<Children>& list, yfw_map_ctx* ctx, const Node& entry, Node* output) {
  const std::span children = children_of(entry);
  if (children.empty()) log(ctx, list.self, &ListSlots::no_keys, message::no_keys);

  OutputListRegistration registration(ctx, entry, output);  // Declared first: the host expects it undone after the pop.
  const OnHierarchy pushed(ctx, entry, YFW_HIERARCHY_LIST_ENTRY);
  kerrno result = yfw_map_update_current_list_node(ctx, list.path);
  if (result == YMAP_OK) result = list.handler(ctx, &entry, output);
  registration.make();
  return result == YMAP_OK ? dispatch_children(list, ctx, children, output) : result;
}

// A container or a list. The attributes make each shape of node one function, with the steps above inlined.
[[gnu::flatten, gnu::noinline]] kerrno walk(const auto& parent, yfw_map_ctx* ctx, const Node* node, Node* output) {
  if (const kerrno failure = enter_parent(ctx, node, output, parent.self)) return failure;
  return leave(ctx, parent.self, walk_contents(parent, ctx, *node, output));
}

}  // namespace ipstatic::native
