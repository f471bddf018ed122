// The steps that IETF entry points, containers and lists have in common.
//
// A bare node, when read or deleted, stands for its whole subtree. A second pass expands it: the node poses as each
// child that the schema allows, and last goes to its stub. No result of these calls counts.
#pragma once

#include <cstdint>
#include <optional>

#include "walker.h"

namespace ipstatic::ietf {

// State data is walked only in a read of state.
enum class Data { configuration, state };

inline bool is_requested(Data data, const yfw_map_ctx* ctx) { return data == Data::configuration || reads_state(ctx); }

inline bool in_second_pass(const yfw_map_ctx* ctx) { return ctx->request->once == 1; }

// Holds the once flag up. In a nested pass it does nothing.
class SecondPass : ScopeGuard {
 public:
  explicit SecondPass(yfw_map_ctx* ctx) : request_(*ctx->request), outermost_(!in_second_pass(ctx)) {
    if (outermost_) request_.once = 1;
  }
  ~SecondPass() {
    if (outermost_) request_.once = 0;
  }

 private:
  yfw_request& request_;
  bool outermost_;
};

inline void mark_as_expanded(Node& node, std::uint32_t edit_operation) {
  node.edit_operation = edit_operation;
  node.flags |= YFW_NODE_EXPANDED;
}

// Shows a delete as a remove while it is expanded, since the nodes that it then stands for need not exist.
class ExpandedDelete : ScopeGuard {
 public:
  ExpandedDelete(Node& node, bool deleted) : node_(node), changed_(deleted && node.edit_operation == YFW_EDIT_DELETE) {
    if (changed_) mark_as_expanded(node_, YFW_EDIT_REMOVE);
  }
  ~ExpandedDelete() { restore(); }

  void restore() {
    if (changed_) mark_as_expanded(node_, YFW_EDIT_DELETE);
    changed_ = false;
  }

 private:
  Node& node_;
  bool changed_;
};

// The heart of a second pass: `node` takes the place of each of `children`, and then goes to the walker's stub, which
// sees its own edit operation again.
void expand(const auto& walker, const auto& children, yfw_map_ctx* ctx, Node& node, Node* output,
            ExpandedDelete& expanded) {
  if (is_requested(walker.data, ctx)) {
    std::apply([&](const auto&... each) { (walk(each.walker, ctx, &node, output), ...); }, children);
  }
  expanded.restore();
  walker.strangers.stub(ctx, &node, output);
}

// A node that no schema child takes. One of the walker's own module is skipped in a read and refused in an edit.
kerrno handle_stranger(const auto& walker, yfw_map_ctx* ctx, const Node& node, Node* output) {
  if (is_foreign(walker.strangers, node)) return walker.strangers.stub(ctx, &node, output);
  log(ctx, walker.self, &ParentSlots::unsupported_tag, message::unsupported_tag);
  return is_read(ctx) ? YMAP_OK : refuse_node(ctx, node, YMAP_UNSUPPORTED_TAG);
}

// Hands a child to `walk_known`, with the schema child that takes it in this request, or treats it as a stranger.
kerrno dispatch_child(const auto& walker, yfw_map_ctx* ctx, const Node& child, Node* output, auto walk_known) {
  std::optional<kerrno> result;
  visit_schema_child(walker.children, child, [&](const auto& known) {
    if (is_requested(walker.data, ctx)) result = walk_known(known);
  });
  return result ? *result : handle_stranger(walker, ctx, child, output);
}

// Whether a childless container or entry gets a second pass.
inline bool stands_for_its_children(Data data, const yfw_map_ctx* ctx, const Node& node) {
  return is_read(ctx) || (data == Data::configuration && is_deleted(node));
}

}  // namespace ipstatic::ietf
