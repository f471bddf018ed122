#include "log.h"

#include <array>
#include <cstdio>

namespace ipstatic {
namespace {

void write_debug_line(yfw_map_ctx* ctx, const Message& message, FilterSlot& slot, const char* tag) {
  void* const handle = message.level == YFW_LOG_ERROR ? ctx->error_log : ctx->trace_log;
  const auto write = [&](auto... arguments) {
    _jos_dt_log_filter_adv(handle, 0, 0, 0, 0, 0, &slot.state, message.debug_format, arguments...);
  };
  tag != nullptr ? write(ctx, tag) : write(ctx);
}

void write_trace_line(yfw_map_ctx* ctx, const char* function, int line, const Message& message, const char* tag) {
  constexpr std::uint64_t level_word = 0x10101000000;
  constexpr std::size_t line_size = 250;  // A longer line is cut.

  std::array<char, line_size> text;
  std::snprintf(text.data(), text.size(), message.trace_format, ret_nc_yfw_trace_index_incr(), function, line, ctx,
                tag);
  _lstrace(ctx->light_trace, level_word, text.data());
}

}  // namespace

void write_lines(yfw_map_ctx* ctx, const char* function, const Message& message, FilterSlot& slot, const char* tag,
                 int line, bool to_debug_log) {
  if (to_debug_log) write_debug_line(ctx, message, slot, tag);
  if (ctx->light_trace_on != 0) write_trace_line(ctx, function, line, message, tag);
}

}  // namespace ipstatic
