// The two forms of log line. With both off, a message costs one call to the host and one branch.
#pragma once

#include <cstdint>

#include "ipstatic/platform.h"

namespace ipstatic {

// The debug-log filter's state for one log site of one function. These are the library's only writable data.
struct FilterSlot {
  std::int32_t state = -1;
};

// Both formats are constants: a text from the input is only ever an argument.
struct Message {
  int level;
  const char* debug_format;
  const char* trace_format;
};

#define YMAP_MESSAGE(level, word, text) \
  (::ipstatic::Message{level, word ": YFW: ctx=%p," text, "#%u: " word ": %s:%d ctx=%p," text})
#define YMAP_TRACE_MESSAGE(text) YMAP_MESSAGE(YFW_LOG_TRACE, "TRC", text)
#define YMAP_ERROR_MESSAGE(text) YMAP_MESSAGE(YFW_LOG_ERROR, "ERR", text)
#define YMAP_KEY_EXPECTED_MESSAGE(key) YMAP_ERROR_MESSAGE("List key '" key "' expected.")

namespace message {

inline constexpr Message start = YMAP_TRACE_MESSAGE("Start");
inline constexpr Message end = YMAP_TRACE_MESSAGE("End");
inline constexpr Message processing_tag = YMAP_TRACE_MESSAGE("Processing tag '%s'");
inline constexpr Message ignoring_tag = YMAP_TRACE_MESSAGE("Unsupported tag. Ignoring.");
inline constexpr Message no_mapping = YMAP_TRACE_MESSAGE("No mapping done for this node");
inline constexpr Message no_subtrees = YMAP_TRACE_MESSAGE("No subtrees");

inline constexpr Message invalid_arguments = YMAP_ERROR_MESSAGE("Invalid arguments passed!");
inline constexpr Message missing_children = YMAP_ERROR_MESSAGE("Failed to get subtrees!");
inline constexpr Message missing_tag = YMAP_ERROR_MESSAGE("Tag name is not available!");
inline constexpr Message unsupported_tag = YMAP_ERROR_MESSAGE("Unsupported tag is specified in the request.");
inline constexpr Message no_keys = YMAP_ERROR_MESSAGE("No keys specified with a list node.");
inline constexpr Message empty_key = YMAP_ERROR_MESSAGE("Empty list key specified.");
inline constexpr Message key_deleted = YMAP_ERROR_MESSAGE("The key node should not have delete operation.");

}  // namespace message

// One template serves many functions. This tells it which one it is running as. `Slots` has a member for each log site.
template <typename Slots>
struct Function {
  const char* name;
  Slots& slots;
};

void write_lines(yfw_map_ctx* ctx, const char* function, const Message& message, FilterSlot& slot, const char* tag,
                 int line, bool to_debug_log);

// Logs as `self`, from one of its log sites. `tag` fills the message's "%s", if it has one.
template <typename Slots, typename Sites>
[[gnu::always_inline]] inline void log(yfw_map_ctx* ctx, const Function<Slots>& self, FilterSlot Sites::*site,
                                       const Message& message, const char* tag = nullptr, int line = __builtin_LINE()) {
  const auto to_debug_log = static_cast<std::uint32_t>(yfw_debug_should_log(&ctx->debug_filter, message.level));
  if ((to_debug_log | ctx->light_trace_on) != 0) [[unlikely]] {
    write_lines(ctx, self.name, message, self.slots.*site, tag, line, to_debug_log != 0);
  }
}

}  // namespace ipstatic
