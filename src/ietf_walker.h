// The walk of the IETF models: entry points and containers. Lists are in ietf_list_walker.h.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "ietf_list_walker.h"
#include "ietf_steps.h"

namespace ipstatic::ietf {

struct EntryPointSlots : ParentSlots {
  FilterSlot end_after_missing_tag, processing_tag;
};

template <typename Children>
struct EntryPoint {
  Function<EntryPointSlots> self;
  Children& children;  // The one node that it accepts.
  Strangers strangers;
  Data data;
  std::initializer_list<const char*> stand_ins;  // The tags of other modules whose delete it expands,
  bool any_tag_stands_in;                        // unless any tag's does.
};

using ContainerSlots = ParentSlots;

template <typename Children>
struct Container {
  Function<ContainerSlots> self;
  ContainerHandler* handler;
  Children& children;
  Strangers strangers;
  Data data;
};

// Expanding the delete of just any node would let a deleted "ipv6" take every IPv4 route with it.
template <typename Children>
bool is_stand_in(const EntryPoint<Children>& entry_point, std::string_view tag) {
  return entry_point.any_tag_stands_in || std::ranges::count(entry_point.stand_ins, tag) != 0;
}

// Not only the accepted node is expanded here: a host may rely on it for a bare "static-routes". The accepted one has
// been expanded by its own walker already, so it is expanded twice.
template <typename Children>
void run_second_pass(const EntryPoint<Children>& entry_point, yfw_map_ctx* ctx, Node& node, Node* output) {
  ExpandedDelete expanded(node, is_deleted(node));
  if (entry_point.data == Data::state) expanded.restore();  // State data gets the mark, but keeps its operation.
  expand(entry_point, entry_point.children, ctx, node, output, expanded);
}

template <typename Children>
kerrno walk_contents(const EntryPoint<Children>& entry_point, yfw_map_ctx* ctx, Node& node, Node* output) {
  const bool childless = child_count(node) == 0;
  log(ctx, entry_point.self, &EntryPointSlots::processing_tag, message::processing_tag, node.tag);

  const auto& [top] = entry_point.children;
  const bool accepted = has_tag(node, top.tag);
  const kerrno result =
      accepted ? walk(top.walker, ctx, &node, output) : handle_stranger(entry_point, ctx, node, output);
  if (!childless || result != YMAP_OK) return result;
  if (is_read(ctx) || (is_deleted(node) && (accepted || is_stand_in(entry_point, node.tag)))) {
    run_second_pass(entry_point, ctx, node, output);
  }
  return result;
}

kerrno dispatch_children(const auto& container, yfw_map_ctx* ctx, std::span<Node> children, Node* output) {
  return walk_children(ctx, container.self, children, [&](Node& child) {
    return dispatch_child(container, ctx, child, output,
                          [&](const auto& known) { return walk(known.walker, ctx, &child, output); });
  });
}

template <typename Children>
kerrno walk_contents(const Container<Children>& container, yfw_map_ctx* ctx, Node& node, Node* output) {
  const std::span children = children_of(node);
  const OnHierarchy pushed(ctx, node, YFW_HIERARCHY_CONTAINER, !in_second_pass(ctx));
  const kerrno result = container.handler(ctx, &node, static_cast<unsigned>(children.size()), output);
  if (!children.empty()) return result == YMAP_OK ? dispatch_children(container, ctx, children, output) : result;

  if (stands_for_its_children(container.data, ctx, node)) {
    const SecondPass pass(ctx);
    ExpandedDelete expanded(node, container.data == Data::configuration && is_deleted(node));
    expand(container, container.children, ctx, node, output, expanded);
  }
  return result;
}

template <typename Children>
kerrno walk(const EntryPoint<Children>& entry_point, yfw_map_ctx* ctx, const Node* node, Node* output) {
  if (const kerrno failure = enter_parent(ctx, node, output, entry_point.self)) return failure;
  if (node->tag == nullptr) {
    const kerrno failure = report_missing_tag(ctx, entry_point.self);
    log(ctx, entry_point.self, &EntryPointSlots::end_after_missing_tag, message::end);
    return failure;
  }
  // The host's signature says const, yet the host expects this direction to mark keys and expand nodes in place.
  return leave(ctx, entry_point.self, walk_contents(entry_point, ctx, const_cast<Node&>(*node), output));
}

template <typename Children>
[[gnu::flatten, gnu::noinline]] kerrno walk(const Container<Children>& container, yfw_map_ctx* ctx, Node* node,
                                            Node* output) {
  if (const kerrno failure = enter_parent(ctx, node, output, container.self)) return failure;
  return leave(ctx, container.self, walk_contents(container, ctx, *node, output));
}

}  // namespace ipstatic::ietf
