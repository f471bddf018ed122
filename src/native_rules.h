// The rules that map native routes to IETF ones. Each serves both scopes and both address families.
#pragma once

#include "namespaces.h"
#include "writes.h"

namespace ipstatic::native {

inline constexpr Path routing_instance = "/routing/routing-instance";

// The IETF nodes that the routes of one family are written to.
struct Family {
  std::string_view tag;
  const char* namespace_uri;
  Path route = routing_instance / "routing-protocols/routing-protocol/static-routes" / tag / "route";
  Path destination_prefix = route / "destination-prefix";
  Path next_hop = route / "next-hop";
  Path outgoing_interface = next_hop / "outgoing-interface";
  Path next_hop_address = next_hop / "next-hop-address";
};

inline constexpr Family ipv4{"ipv4", ipv4_namespace};
inline constexpr Family ipv6{"ipv6", ipv6_namespace};

// For a function that traces whether its container has children.
struct ChildCountSlots : FrameSlots {
  FilterSlot no_subtrees, no_mapping;
};

// ---- The bodies of the hand-written functions. Each returns the result of its first failed write, or 0. ----

// "default-vrf" and "vrf-name" each become a routing instance.
kerrno map_default_vrf(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self);
kerrno map_vrf_name(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self);

// "vrfipv4" and "vrfipv6" write nothing.
kerrno trace_address_family(yfw_map_ctx* ctx, const Node* node, Node* output, Function<ChildCountSlots> self,
                            unsigned child_count);

// "prefix", and "prefix-length" of the current entry of `routes`, become "destination-prefix". Returns
// YMAP_INVALID_ARGUMENTS if either is missing or the two do not fit 99 characters.
kerrno map_prefix(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, const Family& family,
                  const char* routes);

kerrno map_next_hop_address(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                            const Family& family);

// ---- The bodies of the generated handlers that write ----

using NextHopSlots = ChildCountSlots;

kerrno map_route(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, const Family& family);

// Writes "next-hop" only for a childless container; otherwise the writes of its leaves imply it.
kerrno map_next_hop(yfw_map_ctx* ctx, const Node* node, Node* output, Function<NextHopSlots> self, unsigned child_count,
                    const Family& family);

kerrno map_outgoing_interface(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                              const Family& family);

}  // namespace ipstatic::native
