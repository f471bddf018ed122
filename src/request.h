// Questions about the request and its nodes, as the host answers them.
#pragma once

#include <climits>
#include <cstdint>

#include "frame.h"

namespace ipstatic {

inline bool reads_state(const yfw_map_ctx* ctx) { return ctx->request->operation->code == YFW_REQUEST_READ_STATE; }

inline bool is_read(const yfw_map_ctx* ctx) {
  return ctx->request->operation->code == YFW_REQUEST_READ || reads_state(ctx);
}

inline bool keys_are_mandatory(const yfw_map_ctx* ctx) {
  constexpr std::uint32_t codes = YFW_REQUESTS_WITH_MANDATORY_KEYS;
  const std::uint32_t code = ctx->request->operation->code;
  return code < sizeof(codes) * CHAR_BIT && (codes >> code & 1U) != 0;
}

inline bool is_added(yfw_map_ctx* ctx, const Node& node) { return yfw_map_is_request_add(ctx, &node) != 0; }

inline bool is_deleted(const Node& node) { return yfw_map_is_request_delete(&node) != 0; }

inline bool has_flag(const Node& node, std::uint32_t flag) { return (node.flags & flag) != 0; }

inline bool has_tag(const Node& node, const char* tag) {
  return node.tag != nullptr && yfw_map_do_these_match(node.tag, tag) != 0;
}

}  // namespace ipstatic
