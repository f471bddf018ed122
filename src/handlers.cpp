/*
 * Gives handlers without a mapping rule their bodies: each opens the frame, settles on a result
 * and closes the frame with it. A null node or output ends a handler early, except in
 * only_trace_end(), which ignores both.
 */
#include "handlers.h"

#include "request.h"

namespace ipstatic {

kerrno only_trace(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  return leave(ctx, self, YMAP_OK);
}

kerrno only_trace_end(yfw_map_ctx* ctx, const Node* /*node*/, Node* /*output*/, Function<EndSlot> self) {
  assert_context(ctx, self.name);
  log(ctx, self, &EndSlot::end, message::end);
  return YMAP_OK;
}

kerrno report_untranslated(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  return leave(ctx, self, YMAP_UNTRANSLATED_LEAF);
}

kerrno refuse_added_node(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  // The result is an argument of leave(), so a refusal is reported before "End" is traced. A node
  // that is not added passes with YMAP_OK.
  return leave(ctx, self, is_added(ctx, *node) ? refuse_node(ctx, *node, YMAP_FOREIGN_NODE) : YMAP_OK);
}

kerrno call_hook(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, Handler* hook) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  // The hook runs inside the frame, and its result is passed on unchanged.
  return leave(ctx, self, hook(ctx, node, output));
}

kerrno call_hook(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, unsigned child_count,
                 ContainerHandler* hook) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  return leave(ctx, self, hook(ctx, node, child_count, output));
}

}  // namespace ipstatic
