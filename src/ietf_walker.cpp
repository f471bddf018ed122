// IETF entry points and containers. Lists are in ietf_list_walker.cpp.
#include "ietf_walker.h"

#include "ietf_steps.h"

namespace ipstatic::ietf {
namespace {

// Any childless node is expanded here, not only the accepted one: that is how a bare "static-routes" is read or
// deleted. The accepted one has been expanded by its own walker already, so it is expanded twice.
void run_second_pass(const EntryPoint& entry_point, yfw_map_ctx* ctx, Node& node, Node* output) {
  ExpandedDelete expanded(node, is_deleted(node));
  if (entry_point.data == Data::state) expanded.restore();  // State data gets the mark, but keeps its operation.
  expand(entry_point, {&entry_point.top, 1}, ctx, node, output, expanded);
}

kerrno walk_contents(const EntryPoint& entry_point, yfw_map_ctx* ctx, Node& node, Node* output) {
  const bool childless = child_count(node) == 0;
  log(ctx, entry_point.self.name, message::processing_tag, entry_point.self.slots.processing_tag, node.tag);

  const kerrno result = has_tag(node, entry_point.top.tag) ? walk(entry_point.top, ctx, &node, output)
                                                           : handle_stranger(entry_point, ctx, node, output);
  if (childless && result == YMAP_OK && (is_read(ctx) || is_deleted(node))) {
    run_second_pass(entry_point, ctx, node, output);
  }
  return result;
}

kerrno dispatch_children(const Container& container, yfw_map_ctx* ctx, std::span<Node> children, Node* output) {
  return walk_children(ctx, container.self, children, [&](Node& child) {
    const Child* const accepted = find_accepted_child(container, ctx, child);
    return accepted != nullptr ? walk(*accepted, ctx, &child, output) : handle_stranger(container, ctx, child, output);
  });
}

kerrno walk_contents(const Container& container, yfw_map_ctx* ctx, Node& node, Node* output) {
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

}  // namespace

kerrno walk(const EntryPoint& entry_point, yfw_map_ctx* ctx, const Node* node, Node* output) {
  if (const kerrno failure = enter_parent(ctx, node, output, entry_point.self)) return failure;
  if (node->tag == nullptr) {
    const kerrno failure = report_missing_tag(ctx, entry_point.self);
    log(ctx, entry_point.self.name, message::end, entry_point.self.slots.end_after_missing_tag);
    return failure;
  }
  // The host's signature says const, yet the host expects this direction to mark keys and expand nodes in place.
  return leave(ctx, entry_point.self, walk_contents(entry_point, ctx, const_cast<Node&>(*node), output));
}

kerrno walk(const Container& container, yfw_map_ctx* ctx, Node* node, Node* output) {
  if (const kerrno failure = enter_parent(ctx, node, output, container.self)) return failure;
  return leave(ctx, container.self, walk_contents(container, ctx, *node, output));
}

}  // namespace ipstatic::ietf
