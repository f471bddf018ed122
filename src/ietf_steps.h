// The steps that IETF entry points, containers and lists have in common.
#pragma once

#include "ietf_walker.h"

namespace ipstatic::ietf {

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
void expand(const auto& walker, std::span<const Child> children, yfw_map_ctx* ctx, Node& node, Node* output,
            ExpandedDelete& expanded) {
  if (is_requested(walker.data, ctx)) {
    for (const Child& child : children) walk(child, ctx, &node, output);
  }
  expanded.restore();
  walker.strangers.stub(ctx, &node, output);
}

// The schema child that takes this node in this request, or null.
const Child* find_accepted_child(const auto& walker, const yfw_map_ctx* ctx, const Node& node) {
  const Child* const known = find_schema_child(walker.children, node);
  return is_requested(walker.data, ctx) ? known : nullptr;
}

// A node that no schema child takes. One of the walker's own module is skipped in a read and refused in an edit.
kerrno handle_stranger(const auto& walker, yfw_map_ctx* ctx, const Node& node, Node* output) {
  if (is_foreign(walker.strangers, node)) return walker.strangers.stub(ctx, &node, output);
  log(ctx, walker.self.name, message::unsupported_tag, walker.self.slots.unsupported_tag);
  return is_read(ctx) ? YMAP_OK : refuse_node(ctx, node, YMAP_UNSUPPORTED_TAG);
}

// Whether a childless container or entry gets a second pass.
inline bool stands_for_its_children(Data data, const yfw_map_ctx* ctx, const Node& node) {
  return is_read(ctx) || (data == Data::configuration && is_deleted(node));
}

}  // namespace ipstatic::ietf
