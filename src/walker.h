// What the walks of both directions share. A walker is a constant table, generated for each schema node, and the
// `walk` overload that reads it.
#pragma once

#include <span>
#include <variant>

#include "handlers.h"
#include "request.h"

namespace ipstatic {

struct Leaf {
  using Slots = FrameSlots;
  Function<Slots> self;
  Handler* handler;
};

inline kerrno walk(const Leaf& leaf, yfw_map_ctx* ctx, const Node* node, Node* output) {
  if (!enter(ctx, node, output, leaf.self)) return YMAP_INVALID_ARGUMENTS;
  return leave(ctx, leaf.self, leaf.handler(ctx, node, output));
}

// One row of a walker's table of schema children.
template <typename Container, typename List>
struct SchemaChild {
  const char* tag;
  std::variant<const Leaf*, const Container*, const List*> walker;
};

template <typename Container, typename List>
kerrno walk(const SchemaChild<Container, List>& child, yfw_map_ctx* ctx, auto* node, Node* output) {
  return std::visit([=](const auto* walker) { return walk(*walker, ctx, node, output); }, child.walker);
}

// The schema child that a node's tag names, whatever its namespace; or null.
template <typename Child>
const Child* find_schema_child(std::span<const Child> children, const Node& node) {
  for (const Child& child : children) {
    if (yfw_map_do_these_match(node.tag, child.tag) != 0) return &child;
  }
  return nullptr;
}

// Where a node goes whose tag names no schema child: unless it is of the walker's own module, to the augment stub.
struct Strangers {
  const char* own_namespace;
  Handler* stub;
};

inline bool is_foreign(const Strangers& strangers, const Node& node) {
  return yfw_map_do_these_match(strangers.own_namespace, node.namespace_uri) == 0;
}

// The log sites of every walker that has children.
struct ParentSlots : FrameSlots {
  FilterSlot missing_children, end_after_missing_children, missing_tag, unsupported_tag;
};

inline unsigned child_count(const Node& node) { return has_flag(node, YFW_NODE_HAS_SUBTREES) ? node.child_count : 0; }

// Only for a node that passed enter_parent. A walker takes its children once, before it calls anything else.
inline std::span<Node> children_of(const Node& node) { return {node.children, child_count(node)}; }

// Opens the frame and checks the child array. After a non-zero result the frame is closed already.
template <typename Slots>
[[nodiscard, gnu::always_inline]] inline kerrno enter_parent(yfw_map_ctx* ctx, const Node* node, const Node* output,
                                                             Function<Slots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  if (child_count(*node) == 0 || node->children != nullptr) return YMAP_OK;
  log(ctx, self.name, message::missing_children, self.slots.missing_children);
  log(ctx, self.name, message::end, self.slots.end_after_missing_children);
  return YMAP_UNUSABLE_TREE;
}

template <typename Slots>
[[gnu::cold]] kerrno report_missing_tag(yfw_map_ctx* ctx, Function<Slots> self) {
  log(ctx, self.name, message::missing_tag, self.slots.missing_tag);
  return YMAP_UNUSABLE_TREE;
}

// Hands each child to `visit`, in array order, until one fails or has no tag.
template <typename Slots>
kerrno walk_children(yfw_map_ctx* ctx, Function<Slots> self, std::span<Node> children, auto visit) {
  for (Node& child : children) {
    if (child.tag == nullptr) return report_missing_tag(ctx, self);
    if (const kerrno result = visit(child); result != YMAP_OK) return result;
  }
  return YMAP_OK;
}

// Base of the classes whose destructor undoes something in the host's state.
struct ScopeGuard {
  ScopeGuard() = default;
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
};

// Keeps a node on the host's node hierarchy. With `push` false it does nothing.
class OnHierarchy : ScopeGuard {
 public:
  OnHierarchy(yfw_map_ctx* ctx, const Node& node, int kind, bool push = true) : ctx_(ctx), node_(&node), pushed_(push) {
    if (pushed_) yfw_map_add_to_node_hierarchy(ctx_, node_, kind);
  }
  ~OnHierarchy() {
    if (pushed_) yfw_map_remove_from_node_hierarchy(ctx_, node_);
  }

  // The pop will name this node in place of the one pushed.
  void hand_over_to(const Node& node) { node_ = &node; }

 private:
  yfw_map_ctx* ctx_;
  const Node* node_;
  bool pushed_;
};

}  // namespace ipstatic
