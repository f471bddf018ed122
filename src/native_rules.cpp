#include "native_rules.h"

#include <array>
#include <cstring>

#include "ipstatic/entry_points.h"
#include "request.h"

namespace ipstatic::native {
namespace {

constexpr Path instance_name = routing_instance / "name";
constexpr Path instance_type = routing_instance / "type";

using JoinedPrefix = std::array<char, 100>;

// False if a part is missing or the whole does not fit: a prefix that was cut short would name another route.
bool join_prefix(JoinedPrefix& joined, const char* prefix, const char* length) {
  if (prefix == nullptr || length == nullptr) return false;
  const std::size_t prefix_size = std::strlen(prefix) + 1;  // Its terminator makes room for the "/".
  const std::size_t length_size = std::strlen(length) + 1;
  if (prefix_size + length_size > joined.size()) return false;

  std::memcpy(joined.data(), prefix, prefix_size);
  __strcat_to_buf(joined.size(), joined.data(), "/");
  std::memcpy(joined.data() + prefix_size, length, length_size);
  return true;
}

void trace_child_count(yfw_map_ctx* ctx, Function<ChildCountSlots> self, unsigned child_count) {
  if (child_count == 0) {
    log(ctx, self, &ChildCountSlots::no_subtrees, message::no_subtrees);
  } else {
    log(ctx, self, &ChildCountSlots::no_mapping, message::no_mapping);
  }
}

// A delete makes no difference to how a next-hop leaf is written.
kerrno copy_leaf(const Writer& write, const Node* node, Function<FrameSlots> self, const Path& path) {
  if (!enter(write.ctx, node, write.output, self)) return YMAP_INVALID_ARGUMENTS;
  return leave(write.ctx, self, write(path, node->value, nullptr, {.in_route = 1}));
}

}  // namespace

kerrno map_default_vrf(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const bool deleted = is_deleted(*node);
  const Writer write{ctx, output, routing_namespace};
  return leave(ctx, self,
               first_failure({write(routing_instance, nullptr, nullptr, {.names_entry = 1}),
                              write(instance_name, "default", node),
                              write(instance_type, YMAP_DEFAULT_INSTANCE_TYPE, deleted ? node : nullptr)}));
}

kerrno map_vrf_name(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const bool deleted = is_deleted(*node);
  const Writer write{ctx, output, routing_namespace};
  return leave(ctx, self,
               first_failure({write(routing_instance, nullptr, nullptr, {.names_entry = 1}),
                              write(instance_name, node->value, deleted ? node : nullptr),
                              deleted ? YMAP_OK : write(instance_type, YMAP_VRF_INSTANCE_TYPE, nullptr)}));
}

kerrno trace_address_family(yfw_map_ctx* ctx, const Node* node, Node* output, Function<ChildCountSlots> self,
                            unsigned child_count) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  trace_child_count(ctx, self, child_count);
  return leave(ctx, self, YMAP_OK);
}

kerrno map_prefix(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, const Family& family,
                  const char* routes) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const Writer write{ctx, output, family.namespace_uri};
  if (is_deleted(*node)) return leave(ctx, self, write(family.destination_prefix, nullptr, node, {.names_entry = 1}));

  const char* length = nullptr;
  yfw_map_get_node_info(ctx, routes, "prefix-length", &length);
  JoinedPrefix joined;
  if (!join_prefix(joined, node->value, length)) return refuse_arguments(ctx, self);
  return leave(ctx, self, write(family.destination_prefix, joined.data(), nullptr, {.in_route = 1}));
}

kerrno map_next_hop_address(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                            const Family& family) {
  return copy_leaf({ctx, output, family.namespace_uri}, node, self, family.next_hop_address);
}

kerrno map_route(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, const Family& family) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const Writer write{ctx, output, family.namespace_uri};
  const Node* const source = is_deleted(*node) ? node : nullptr;
  return leave(ctx, self, write(family.route, nullptr, source, {.names_entry = 1, .in_route = 1}));
}

kerrno map_next_hop(yfw_map_ctx* ctx, const Node* node, Node* output, Function<NextHopSlots> self, unsigned child_count,
                    const Family& family) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  trace_child_count(ctx, self, child_count);
  const Writer write{ctx, output, family.namespace_uri};
  return leave(ctx, self, child_count == 0 ? write(family.next_hop, nullptr, nullptr, {.in_route = 1}) : YMAP_OK);
}

kerrno map_outgoing_interface(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                              const Family& family) {
  return copy_leaf({ctx, output, family.namespace_uri}, node, self, family.outgoing_interface);
}

}  // namespace ipstatic::native
