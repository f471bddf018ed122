// What the walks of both directions share. A walker is a constant table, generated for each schema node, and the
// `walk` overload that reads it.
#pragma once

#include <span>
#include <tuple>

#include "handlers.h"
#include "request.h"

namespace ipstatic {

using LeafSlots = FrameSlots;

struct Leaf {
  Function<LeafSlots> self;
  Handler* handler;
};

inline kerrno walk(const Leaf& leaf, yfw_map_ctx* ctx, const Node* node, Node* output) {
  if (!enter(ctx, node, output, leaf.self)) return YMAP_INVALID_ARGUMENTS;
  return leave(ctx, leaf.self, leaf.handler(ctx, node, output));
}

// A walker's schema children are a tuple of these. Being typed, they let the compiler lay the walk of each shape of
// subtree out in a straight line; a loop over untyped rows costs mispredicted branches on every route.
template <typename Walker>
struct Child {
  constexpr Child(const char* child_tag, const Walker& child_walker) : tag(child_tag), walker(child_walker) {}

  const char* tag;
  const Walker& walker;
};

// Calls `visit` with the first schema child that the node's tag names, whatever its namespace. False if there is none.
template <typename... Walkers>
bool visit_schema_child(const std::tuple<Child<Walkers>...>& children, const Node& node, auto visit) {
  const auto takes = [&](const auto& child) {
    if (yfw_map_do_these_match(node.tag, child.tag) == 0) return false;
    visit(child);
    return true;
  };
  return std::apply([&](const auto&... each) { return (takes(each) || ...); }, children);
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
                                                             const Function<Slots>& self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  if (child_count(*node) == 0 || node->children != nullptr) [[likely]]
    return YMAP_OK;
  log(ctx, self, &ParentSlots::missing_children, message::missing_children);
  log(ctx, self, &ParentSlots::end_after_missing_children, message::end);
  return YMAP_UNUSABLE_TREE;
}

template <typename Slots>
kerrno report_missing_tag(yfw_map_ctx* ctx, const Function<Slots>& self) {
  log(ctx, self, &ParentSlots::missing_tag, message::missing_tag);
  return YMAP_UNUSABLE_TREE;
}

// Hands each child to `visit`, in array order, until one fails or has no tag.
template <typename Slots>
kerrno walk_children(yfw_map_ctx* ctx, const Function<Slots>& self, std::span<Node> children, auto visit) {
  for (Node& child : children) {
    if (child.tag == nullptr) [[unlikely]]
      return report_missing_tag(ctx, self);
    if (const kerrno result = visit(child); result != YMAP_OK) [[unlikely]]
      return result;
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
