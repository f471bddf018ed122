// The hand-written functions of ietf-ipv4-unicast-routing. Their bodies are in ietf_rules.cpp.
#include "ietf_rules.h"
#include "ymap_ietf_static_ietf_ipv4_unicast_routing.h"

using namespace ipstatic;
using namespace ipstatic::ietf;

// Ties the IPv4 half of the IETF model to rules that take the family as an argument. One constant
// holds what is particular to IPv4, and each function adds a frame, made of its own name and its
// static slots, and passes the call on. The prefix hook and the next-hop handler hand over the
// whole constant, while the route conditions hand over just an order. The constant's tables name
// those conditions, so the two sides refer to each other and have to change together.
constexpr NativeRoute native_route{"vrfipv4"};

// An order tells where the default VRF's candidate stands in a table: first for routes, second for
// next hops and interfaces. The flags set IPv4 apart in reads: without a type the prefix is asked
// for in the default VRF alone, and eth0 stays in the interface request.
constexpr Family ietf::ipv4{
    .native = native_route,
    .route = candidate_table(native_route.entry, Order::default_vrf_first, yfw_map_ipv4_route_condition),
    .next_hop = candidate_table(native_route.next_hop_table, Order::vrf_first, yfw_map_ipv4_next_hop_condition),
    .outgoing_interface =
        candidate_table(native_route.interface_name, Order::vrf_first, yfw_map_ipv4_outgoing_interface_condition),
    .prefix_goes_to_system_log = true,
    .untyped_read_names_prefix_in_both_scopes = false,
    .read_keeps_interface_value = true,
};

// ---- Hooks: a node's generated handler calls its hook and returns the result ----

kerrno ymap_ij_ietf_static_ietfipv4unicastrouting_man_cont_lvla_ipv4(yfw_map_ctx* ctx, const Node* node,
                                                                     unsigned /*child_count*/, Node* output) {
  // Static, so the slots outlive the call and are shared by all calls of this hook.
  static FrameSlots slots;
  return map_scope(ctx, node, output, {__func__, slots});
}

kerrno ymap_ij_ietf_static_ietfipv4unicastrouting_man_leaf_lvla_ipv4_route_destinationprefix(yfw_map_ctx* ctx,
                                                                                             const Node* node,
                                                                                             Node* output) {
  static FrameSlots slots;
  return map_destination_prefix(ctx, node, output, {__func__, slots}, ipv4);
}

// ---- Handlers that replace the generated one ----

kerrno ymap_ij_ietf_static_ietfipv4unicastrouting_leaf_lvla_ipv4_nexthopaddress_nexthopaddress(yfw_map_ctx* ctx,
                                                                                               const Node* node,
                                                                                               Node* output) {
  static FrameSlots slots;
  return map_next_hop_address(ctx, node, output, {__func__, slots}, ipv4);
}

// ---- Route conditions, called by the generated handler that writes the table ----

kerrno yfw_map_ipv4_route_condition(yfw_map_ctx* ctx, std::int32_t count, xpath_list_type_t* candidates) {
  static StartEndSlots slots;
  // This has to be the order that built the route table, because a candidate is picked by its
  // position. The default VRF is at index 0 here, so a count of 1 reaches it.
  return enable_candidates(ctx, count, candidates, {__func__, slots}, ipv4.route.order);
}

kerrno yfw_map_ipv4_next_hop_condition(yfw_map_ctx* ctx, std::int32_t count, xpath_list_type_t* candidates) {
  static StartEndSlots slots;
  // With the VRF first, the default VRF is at index 1 and a count of 1 does not reach it.
  return enable_candidates(ctx, count, candidates, {__func__, slots}, ipv4.next_hop.order);
}

kerrno yfw_map_ipv4_outgoing_interface_condition(yfw_map_ctx* ctx, std::int32_t count, xpath_list_type_t* candidates) {
  static StartEndSlots slots;
  return enable_candidates(ctx, count, candidates, {__func__, slots}, ipv4.outgoing_interface.order);
}
