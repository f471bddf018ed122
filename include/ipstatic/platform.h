// The platform as the library sees it. The functions declared here stay undefined in the library: the process that
// loads it supplies them. Texts passed to them may live on the caller's stack, so a host copies what it keeps.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The result of every call: 0 is success.
typedef uint32_t kerrno;

// ---- Records. Their layout is fixed; to add members, embed them. ----

// Edit operations. A node that is not deleted has any other value, such as 0; children do not inherit one.
// A second pass shows a deleted node as removed for as long as it expands that node.
enum { YFW_EDIT_DELETE = 3, YFW_EDIT_REMOVE = 4 };

// Bits of a node's flags word. The library sets EXPANDED and KEY, and never clears them.
enum {
  YFW_NODE_KEY_HAS_VALUE = 0x2,  // The host sets it on each key that is not empty: see below.
  YFW_NODE_EXPANDED = 0x10,      // The node's delete was expanded.
  YFW_NODE_HAS_SUBTREES = 0x40,  // `children` and `child_count` mean nothing without it.
  YFW_NODE_KEY = 0x200,          // The node was taken as a list's key.
};

struct kidl_yfw_datatree {
  const char* tag;            // Without a prefix.
  const char* value;          // Null but for a leaf that is not empty.
  const char* namespace_uri;  // On every node; entry_points.h lists them.
  uint32_t edit_operation;
  struct kidl_yfw_datatree* children;
  uint32_t child_count;
  uint8_t key_mark;  // Set to 1 together with YFW_NODE_KEY.
  uint32_t flags;
};

// Without YFW_NODE_KEY_HAS_VALUE on an IETF key, such as a route's "destination-prefix", the IETF walk fails with
// 0xaaf2f000; the native walk does not look at it. Setting it on every leaf that has a value is enough.

// Request codes. Every code but the two reads is an edit.
enum { YFW_REQUEST_READ = 0, YFW_REQUEST_EDIT = 1, YFW_REQUEST_READ_STATE = 10 };

// One bit for each request code under which a list entry must have its key.
enum { YFW_REQUESTS_WITH_MANDATORY_KEYS = 1 << YFW_REQUEST_EDIT | 1 << 8 | 1 << 15 };

struct yfw_operation {
  uint32_t code;
};

// Pass markers: how far the IETF list walk is with a deleted entry.
enum { YFW_PASS_NONE = 0, YFW_PASS_EXPANDING_DELETE = 1, YFW_PASS_KEY_ONLY_DELETE = 2 };

struct yfw_request {
  struct yfw_operation* operation;
  char* error_tag;            // The tag of the node last refused: a yfw_strdup copy, or null. See yfw_strdup.
  uint8_t output_list_count;  // Rises when yfw_add_to_output_list_ctx takes effect.
  uint32_t pass_marker;
  uint32_t once;  // 1 while a container or list expands a node; nested walkers then skip their push.
};

typedef struct yfw_map_ctx {
  struct yfw_request* request;
  uint32_t debug_filter;  // The library only hands its address to yfw_debug_should_log.
  void* error_log;
  void* trace_log;
  void* light_trace;
  uint32_t light_trace_on;
  uint32_t key_entry_operation;  // Written after an IETF list handler: an expanded entry's edit operation, else 0.
} yfw_map_ctx;

typedef kerrno (*yfw_itree_callback)(yfw_map_ctx* ctx, struct kidl_yfw_datatree* node, struct kidl_yfw_datatree* output,
                                     int zero);

// A record of the input-tree stack. The nodes of one that the host pushes while an IETF list handler runs are walked
// in place of the entry, each after the callback, if any, has seen it.
struct yfw_itree_record {
  struct kidl_yfw_datatree* nodes;
  uint32_t count;
  yfw_itree_callback callback;
};

// ---- The mapping framework ----

// Writes one output node, and implies those above it. `namespace_uri` is that of the path's last node.
// - `path` has neither keys nor prefixes. In each list, a write belongs to the entry that stems from an input node on
//   the hierarchy. Which leaves are keys is the output model's to say.
// - An entry's keys, and even the write that begins it, may come after its contents. Entries with equal keys are one.
// - No write begins a native next-hop entry: each write of its key is one.
// - "routing-protocol" gets no keys at all: the host supplies them, such as type "static" and name "static".
// - If `source` is a deleted node, the written node is deleted; for a key, its entry. Without keys that is every entry.
// - `names_entry` is 1 if the path is a list's, which begins an entry. A key's write may have it too, and begins none.
// - `in_route` is 1 for an IETF route and all in it but a deleted "destination-prefix". A host need not look at it.
// Two things the library leaves to the host, which has to decide them to write what an IETF edit means:
// - An IETF route has one next hop, so a write whose source is an IETF node that is not deleted, and whose path passes
//   through a native "vrf-next-hop-table", replaces that table: without a replace, the route would keep the next hops
//   that it had. The write of the table itself has no source; that of the next hop's leaf has.
// - While it expands a childless deleted node, the library shows the node as YFW_EDIT_REMOVE with YFW_NODE_EXPANDED
//   set: writes from it are deletes. A source that shows YFW_EDIT_REMOVE without that flag asked for a remove. The
//   library repeats a delete for what lies below the deleted node, which is part of that delete and need not be
//   written again.
kerrno yfw_map_datatree_add_path_flagged(yfw_map_ctx* ctx, struct kidl_yfw_datatree* output, const char* path,
                                         const char* namespace_uri, const char* value,
                                         const struct kidl_yfw_datatree* source, int zero, int names_entry,
                                         int in_route);

// The library pushes each container and list entry that it walks, the node handed to an entry point included, and pops
// it again: the hierarchy may start empty.
enum { YFW_HIERARCHY_CONTAINER = 1, YFW_HIERARCHY_LIST_ENTRY = 2 };

void yfw_map_add_to_node_hierarchy(yfw_map_ctx* ctx, const struct kidl_yfw_datatree* node, int kind);
void yfw_map_remove_from_node_hierarchy(yfw_map_ctx* ctx, const struct kidl_yfw_datatree* node);

// Makes the innermost node of the hierarchy the current entry of a list. Each list has a current entry of its own.
// IETF paths carry module prefixes down to the family, as in
// "/rt:routing/rt:routing-instance/rt:routing-protocols/rt:routing-protocol/rt:static-routes/ipv4/route"; native ones
// none, as in "/router-static/vrfs/vrf". A path is compared as a whole text.
kerrno yfw_map_update_current_list_node(yfw_map_ctx* ctx, const char* list_path);

// Points `*value` at a leaf's value in a list's current entry, or leaves it alone if there is none. The library looks
// native entries up by the paths that it made current, and the IETF instance by YMAP_INSTANCE_LIST, which it never
// makes current itself: see entry_points.h.
void yfw_map_get_node_info(yfw_map_ctx* ctx, const char* list_path, const char* leaf, const char** value);

// A native list entry is registered while its children are walked.
void yfw_add_to_output_list_ctx(yfw_map_ctx* ctx, const struct kidl_yfw_datatree* entry,
                                struct kidl_yfw_datatree* output);
void yfw_remove_from_output_list_ctx(yfw_map_ctx* ctx, const struct kidl_yfw_datatree* entry,
                                     struct kidl_yfw_datatree* output);

// Non-zero if equal, unlike strcmp. It compares (a node's tag, a schema tag) or (a module's namespace, a node's
// namespace). Only the last can be null, and then nothing matches: 0.
int yfw_map_do_these_match(const char* left, const char* right);

// Non-zero if the request is an edit and the node is not itself deleted or removed: a merge adds every node that it
// names.
int yfw_map_is_request_add(yfw_map_ctx* ctx, const struct kidl_yfw_datatree* node);

// Non-zero if the node's own edit operation is YFW_EDIT_DELETE or YFW_EDIT_REMOVE.
int yfw_map_is_request_delete(const struct kidl_yfw_datatree* node);

// The library pushes too: while it expands a deleted IETF list entry, it parks the entry's children here, and pops
// them when it is done. A host may push while an IETF list handler runs, as yfw_itree_record says.
void yfw_map_util_itree_stack_push(yfw_map_ctx* ctx, struct kidl_yfw_datatree* nodes, uint32_t count,
                                   yfw_itree_callback callback);
void yfw_map_util_itree_stack_pop(yfw_map_ctx* ctx);
uint16_t yfw_map_util_itree_stack_size(yfw_map_ctx* ctx);
void yfw_map_util_itree_stack_peak(yfw_map_ctx* ctx, struct yfw_itree_record** top);

// Called once, at the point where a request is refused.
void yfw_oc_error_path(yfw_map_ctx* ctx);

// ---- Logs and texts ----

enum { YFW_LOG_ERROR = 0, YFW_LOG_TRACE = 3 };

// Non-zero if lines of this level are wanted.
int yfw_debug_should_log(uint32_t* debug_filter, int level);

// Writes a debug-log line, from `format` and what follows as printf takes them. `slot` belongs to the calling log
// site, starts at -1, and is the filter's to rewrite.
void _jos_dt_log_filter_adv(void* log, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, int32_t* slot,
                            const char* format, ...);

uint32_t ret_nc_yfw_trace_index_incr(void);

// Appends a line to the light-weight trace. The line is plain text, not a format.
void _lstrace(void* light_trace, uint64_t level_word, const char* line);

void jw_syslog(int level, const char* format, ...);

// The library copies an error tag with yfw_strdup, and frees the tag before with jos_named_free when it sets another.
// The last one is the host's to free.
char* yfw_strdup(const char* text, const char* owner);
void jos_named_free(char* text);

// Appends as much of `text` as fits a buffer of `size` bytes, terminator included.
void __strcat_to_buf(size_t size, char* buffer, const char* text);

#ifdef __cplusplus
}
#endif
