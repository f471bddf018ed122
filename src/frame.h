// The frame that every function keeps around its work: assert the context, trace "Start", check the arguments, and
// trace "End" on the way out.
#pragma once

#include "ipstatic/results.h"
#include "log.h"

namespace ipstatic {

using Node = kidl_yfw_datatree;

struct EndSlot {
  FilterSlot end;
};

struct StartEndSlots : EndSlot {
  FilterSlot start;
};

struct FrameSlots : StartEndSlots {
  FilterSlot invalid_arguments;
};

[[noreturn]] void abort_on_null_context(const char* function, const char* file, int line);

// Unlike assert(), this stays in release builds and names the function that the template is running as.
inline void assert_context(const yfw_map_ctx* ctx, const char* function, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE()) {
  if (ctx == nullptr) abort_on_null_context(function, file, line);
}

// Reports a refusal to the host and returns its code.
kerrno refuse(yfw_map_ctx* ctx, kerrno code);

// The same, after making the node's tag the request's error tag.
kerrno refuse_node(yfw_map_ctx* ctx, const Node& node, kerrno code);

// The way out for bad arguments. It traces no "End".
kerrno refuse_arguments(yfw_map_ctx* ctx, Function<FrameSlots> self);

// Opens the frame. If it returns false the arguments were refused, and the caller returns YMAP_INVALID_ARGUMENTS.
template <typename Slots>
[[nodiscard, gnu::always_inline]] inline bool enter(yfw_map_ctx* ctx, const Node* node, const Node* output,
                                                    const Function<Slots>& self) {
  assert_context(ctx, self.name);
  log(ctx, self, &StartEndSlots::start, message::start);
  if (node != nullptr && output != nullptr) [[likely]]
    return true;
  refuse_arguments(ctx, {self.name, self.slots});
  return false;
}

// Closes the frame and passes the result on.
template <typename Slots>
[[gnu::always_inline]] inline kerrno leave(yfw_map_ctx* ctx, const Function<Slots>& self, kerrno result) {
  log(ctx, self, &EndSlot::end, message::end);
  return result;
}

}  // namespace ipstatic
