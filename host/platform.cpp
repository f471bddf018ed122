/*
 * Gives the mapping library its platform functions, each working on the Platform object of the
 * request in progress. Functions that receive a context cast it back to that object; those without
 * one use a per-thread pointer, which Platform::call sets before it enters the library. A call is
 * usually recorded first and then changes or reads the request's state: the hierarchy, the current
 * entries, the input-tree stack and a few counters. Writes and log lines go on to virtual methods,
 * so a derived class decides what becomes of them.
 */
#include "host/platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/exit.h"

namespace ipstatic::host {
namespace {

// Null until a thread first goes through Platform::call, and functions without a context
// dereference it unchecked. Being per thread, it lets requests on different threads keep apart.
thread_local Platform* active = nullptr;

// The downcast holds because Platform derives from yfw_map_ctx; a context that is not part of a
// Platform must not be passed.
Platform& platform_of(yfw_map_ctx* ctx) { return *static_cast<Platform*>(ctx); }

std::string shown(const char* text) { return text != nullptr ? text : "-"; }
std::string shown(const Node* node) { return node != nullptr ? shown(node->tag) : "-"; }
std::string shown(long number) { return std::to_string(number); }

// Records a call, and returns the request that it belongs to.
template <typename... Arguments>
Platform& called(Platform& platform, const char* function, Arguments... arguments) {
  // The text is built only while recording, as this runs on nearly every call. The fold puts a
  // space before each argument: "push" with a node tagged "route" and kind 1 gives "push route 1".
  if (platform.records_calls) platform.record((std::string(function) + ... + (' ' + shown(arguments))));
  return platform;
}

[[gnu::format(printf, 1, 0)]] std::string format_text(const char* format, std::va_list arguments) {
  char* text = nullptr;
  // A negative result leaves no usable text, so it is tested before the copy. On success the
  // buffer is malloc memory, released below once it is copied.
  if (vasprintf(&text, format, arguments) < 0) exit_out_of_memory();
  std::string result = text;
  std::free(text);
  return result;
}

// The first child with this tag, whatever its namespace, as the library takes it; or null.
const Node* find_leaf(const Node& parent, const char* tag) {
  for (const Node& child : children_of(parent)) {
    if (same_text(child.tag, tag)) return &child;
  }
  return nullptr;
}

// The first node of a record takes over the place of the entry that was pushed.
bool is_innermost(const Platform& platform, const Node* node) {
  // Calling back() on an empty vector is undefined, so this test comes first.
  if (platform.hierarchy.empty()) return false;
  return platform.hierarchy.back().node == node ||
         (!platform.input_trees.empty() && platform.input_trees.back().nodes == node);
}

}  // namespace

// The context points to `state`, and `state` to `operation`, both inside this same object. A copy
// would point into its source, hence the deleted copy operations.
Platform::Platform(std::uint32_t request_code) : yfw_map_ctx{}, operation{request_code} {
  state.operation = &operation;
  request = &state;
}

// The request owns its error tag, which must be null or come from malloc.
Platform::~Platform() { std::free(state.error_tag); }

void Platform::activate() { active = this; }

bool Platform::is_edit() const {
  return operation.code != YFW_REQUEST_READ && operation.code != YFW_REQUEST_READ_STATE;
}

void Platform::set_current_entry(std::string_view list_path, const Node* entry) {
  auto known = current_entries.find(list_path);
  if (known == current_entries.end()) known = current_entries.emplace(list_path, CurrentEntry{}).first;
  // Assigning the whole entry also resets `found_leaf` to null, so that a leaf found in the
  // previous entry cannot answer for this one.
  known->second = {entry};
}

kerrno Platform::make_current(const char* list_path) {
  // With an empty hierarchy the entry known before stays current, and the call still succeeds.
  if (!hierarchy.empty()) set_current_entry(list_path, hierarchy.back().node);
  return 0;
}

}  // namespace ipstatic::host

using namespace ipstatic::host;

// ---- The mapping framework ----

kerrno yfw_map_datatree_add_path_flagged(yfw_map_ctx* ctx, Node* /*output*/, const char* path,
                                         const char* namespace_uri, const char* value, const Node* source, int zero,
                                         int names_entry, int in_route) {
  return called(platform_of(ctx), "write", path, namespace_uri, value, source, zero, names_entry, in_route)
      .write({path, namespace_uri, value, source});
}

void yfw_map_add_to_node_hierarchy(yfw_map_ctx* ctx, const Node* node, int kind) {
  called(platform_of(ctx), "push", node, kind).hierarchy.push_back({node, kind});
}

void yfw_map_remove_from_node_hierarchy(yfw_map_ctx* ctx, const Node* node) {
  Platform& platform = called(platform_of(ctx), "pop", node);
  if (is_innermost(platform, node)) {
    platform.hierarchy.pop_back();
  } else {
    // A pop that does not match the innermost level leaves the hierarchy as it is and is merely
    // counted.
    ++platform.stray_pops;
  }
}

kerrno yfw_map_update_current_list_node(yfw_map_ctx* ctx, const char* list_path) {
  return called(platform_of(ctx), "current", list_path).make_current(list_path);
}

void yfw_map_get_node_info(yfw_map_ctx* ctx, const char* list_path, const char* leaf, const char** value) {
  auto& entries = called(platform_of(ctx), "lookup", list_path, leaf).current_entries;
  const auto current = entries.find(std::string_view(list_path));
  // Here, as when the leaf is missing or has no value, `*value` is left untouched, so the caller
  // must set it beforehand.
  if (current == entries.end()) return;
  // Bound by reference, so that the leaf found below is kept in the map for the next lookup.
  auto& [entry, found] = current->second;
  // Asking for the same tag again reuses the leaf; another tag starts a new search from the first
  // child. A failed search stores null, so the next lookup searches again.
  if (found == nullptr || !same_text(found->tag, leaf)) found = find_leaf(*entry, leaf);
  if (found != nullptr && found->value != nullptr) *value = found->value;
}

void yfw_add_to_output_list_ctx(yfw_map_ctx* ctx, const Node* entry, Node* /*output*/) {
  ++called(platform_of(ctx), "register", entry).state.output_list_count;
}

void yfw_remove_from_output_list_ctx(yfw_map_ctx* ctx, const Node* entry, Node* /*output*/) {
  --called(platform_of(ctx), "unregister", entry).state.output_list_count;
}

int yfw_map_do_these_match(const char* left, const char* right) {
  Platform& platform = called(*active, "match", left, right);
  // A namespace has a colon; a tag has none.
  if (left != nullptr && std::strchr(left, ':') == nullptr) platform.last_tag = left;
  return same_text(left, right) ? 1 : 0;
}

int yfw_map_is_request_add(yfw_map_ctx* ctx, const Node* node) {
  // In a read this is 0 whatever the node, which is then not even looked at.
  return called(platform_of(ctx), "is-add", node).is_edit() && !is_deleted(*node) ? 1 : 0;
}

int yfw_map_is_request_delete(const Node* node) {
  called(*active, "is-delete", node);
  // Unlike the test for an add, this goes by the node alone, not by the kind of request.
  return is_deleted(*node) ? 1 : 0;
}

void yfw_map_util_itree_stack_push(yfw_map_ctx* ctx, Node* nodes, std::uint32_t count, yfw_itree_callback callback) {
  called(platform_of(ctx), "stack-push", count).input_trees.push_back({nodes, count, callback});
}

void yfw_map_util_itree_stack_pop(yfw_map_ctx* ctx) {
  Platform& platform = called(platform_of(ctx), "stack-pop");
  if (!platform.input_trees.empty()) {
    platform.input_trees.pop_back();
  } else {
    ++platform.stray_pops;
  }
}

std::uint16_t yfw_map_util_itree_stack_size(yfw_map_ctx* ctx) {
  return static_cast<std::uint16_t>(called(platform_of(ctx), "stack-size").input_trees.size());
}

void yfw_map_util_itree_stack_peak(yfw_map_ctx* ctx, yfw_itree_record** top) {
  auto& records = called(platform_of(ctx), "stack-peak").input_trees;
  // The pointer leads into the vector, so a later push or pop can invalidate it. With an empty
  // stack `*top` keeps its value.
  if (!records.empty()) *top = &records.back();
}

// Not every failure comes by here, so the place of an error is taken from `last_tag` instead.
void yfw_oc_error_path(yfw_map_ctx* ctx) { called(platform_of(ctx), "error-path"); }

// ---- Logs and texts ----

int yfw_debug_should_log(std::uint32_t* debug_filter, int level) {
  called(*active, "should-log", level);
  // The shift binds tighter than the mask: a filter of 6 gives 1 for level 1 and 0 for level 0.
  // The level must lie between 0 and 31.
  return static_cast<int>(*debug_filter >> level & 1U);
}

void _jos_dt_log_filter_adv(void* log, std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t,
                            std::int32_t* slot, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  active->log({.log = LogLine::Log::debug, .text = format_text(format, arguments), .handle = log, .slot = slot});
  va_end(arguments);
}

// Incremented before it is returned, so the first index of a request is 1.
std::uint32_t ret_nc_yfw_trace_index_incr() { return ++active->trace_index; }

void _lstrace(void* light_trace, std::uint64_t level_word, const char* line) {
  active->log({.log = LogLine::Log::light_trace, .text = line, .handle = light_trace, .level = level_word});
}

void jw_syslog(int level, const char* format, ...) {
  // The call is recorded even while the system log is off, but its text is formatted only when it
  // is on.
  if (!called(*active, "syslog", level).system_log_on) return;
  std::va_list arguments;
  va_start(arguments, format);
  active->log({.log = LogLine::Log::system, .text = format_text(format, arguments)});
  va_end(arguments);
}

char* yfw_strdup(const char* text, const char* owner) {
  ++called(*active, "copy", text, owner).texts_held;
  return allocated(strdup(text));
}

void jos_named_free(char* text) {
  // Recorded before the release, because the record reads the text.
  --called(*active, "free", text).texts_held;
  std::free(text);
}

void __strcat_to_buf(std::size_t size, char* buffer, const char* text) {
  called(*active, "append", static_cast<long>(size), buffer, text);
  // `used` counts the terminator. With a size of 8 and "abc" in the buffer it is 4, so up to 4
  // characters are added and the terminator takes the eighth byte. Longer text is cut. The test
  // also keeps the unsigned subtraction from wrapping.
  const std::size_t used = std::strlen(buffer) + 1;
  if (used < size) std::strncat(buffer, text, size - used);
}
