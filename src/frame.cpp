#include "frame.h"

#include <cstdio>
#include <cstdlib>

namespace ipstatic {

void abort_on_null_context(const char* function, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: %s: Assertion `NULL != ctx' failed.\n", file, line, function);
  std::abort();
}

kerrno refuse(yfw_map_ctx* ctx, kerrno code) {
  yfw_oc_error_path(ctx);
  return code;
}

kerrno refuse_node(yfw_map_ctx* ctx, const Node& node, kerrno code) {
  if (yfw_request* const request = ctx->request) {
    if (request->error_tag != nullptr) jos_named_free(request->error_tag);
    request->error_tag = nullptr;
    if (node.tag != nullptr) request->error_tag = yfw_strdup(node.tag, "YFW MAP");
  }
  return refuse(ctx, code);
}

kerrno refuse_arguments(yfw_map_ctx* ctx, Function<FrameSlots> self) {
  log(ctx, self, &FrameSlots::invalid_arguments, message::invalid_arguments);
  return refuse(ctx, YMAP_INVALID_ARGUMENTS);
}

}  // namespace ipstatic
