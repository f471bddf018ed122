// An idle host, so that the library's own cost shows. It answers only as far as the walk of
// routes.h's documents needs.
#include <cstring>

#include "ipstatic/entry_points.h"

using Node = kidl_yfw_datatree;

// Reports success without making a node, so the output tree does not grow with the number of
// routes.
kerrno yfw_map_datatree_add_path_flagged(yfw_map_ctx*, Node*, const char*, const char*, const char*, const Node*, int,
                                         int, int) {
  return YMAP_OK;
}
void yfw_map_add_to_node_hierarchy(yfw_map_ctx*, const Node*, int) {}
void yfw_map_remove_from_node_hierarchy(yfw_map_ctx*, const Node*) {}
kerrno yfw_map_update_current_list_node(yfw_map_ctx*, const char*) { return YMAP_OK; }
// Only the leaf's first letter decides: "type" gives the VRF type, "name" gives "blue", and
// "prefix-length", like any other leaf, gives "32". The path is ignored.
void yfw_map_get_node_info(yfw_map_ctx*, const char*, const char* leaf, const char** value) {
  // "type", "name" or "prefix-length".
  *value = leaf[0] == 't' ? YMAP_VRF_INSTANCE_TYPE : leaf[0] == 'n' ? "blue" : "32";
}
// The count goes up here and down in yfw_remove_from_output_list_ctx, so it returns to its start
// if the calls are paired.
void yfw_add_to_output_list_ctx(yfw_map_ctx* ctx, const Node*, Node*) { ++ctx->request->output_list_count; }
void yfw_remove_from_output_list_ctx(yfw_map_ctx* ctx, const Node*, Node*) { --ctx->request->output_list_count; }
int yfw_map_do_these_match(const char* left, const char* right) { return std::strcmp(left, right) == 0 ? 1 : 0; }
// With yfw_map_is_request_delete answering 0, each node counts as added and none as deleted.
int yfw_map_is_request_add(yfw_map_ctx*, const Node*) { return 1; }
int yfw_map_is_request_delete(const Node*) { return 0; }
void yfw_map_util_itree_stack_push(yfw_map_ctx*, Node*, uint32_t, yfw_itree_callback) {}
void yfw_map_util_itree_stack_pop(yfw_map_ctx*) {}
// The stack reads as empty even after a push, and yfw_map_util_itree_stack_peak leaves its out
// parameter as it was.
uint16_t yfw_map_util_itree_stack_size(yfw_map_ctx*) { return 0; }
void yfw_map_util_itree_stack_peak(yfw_map_ctx*, yfw_itree_record**) {}
void yfw_oc_error_path(yfw_map_ctx*) {}

int yfw_debug_should_log(uint32_t*, int) { return 0; }
void _jos_dt_log_filter_adv(void*, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, int32_t*, const char*, ...) {}
uint32_t ret_nc_yfw_trace_index_incr() { return 0; }
void _lstrace(void*, uint64_t, const char*) {}
void jw_syslog(int, const char*, ...) {}
char* yfw_strdup(const char*, const char*) { return nullptr; }
void jos_named_free(char*) {}
// Leaves the buffer unchanged, so no text is ever joined.
void __strcat_to_buf(size_t, char*, const char*) {}
