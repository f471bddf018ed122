// The hand-written functions of the native model. Their bodies are in native_rules.cpp.
#include "native_paths.h"
#include "native_rules.h"
#include "ymap_ietf_static_kelvaro_tarq_jw_ip_static_cfg.h"

using namespace ipstatic;
using namespace ipstatic::native;

// Ties the functions of the native model to the rules that translate it. Each function builds a
// frame from its own name and static slots, and the rule it calls does the work and gives the
// result. The two constants hold the path of a route list in both scopes, and the prefix hooks
// choose a family and a scope from them. The next-hop handlers choose a family alone, and the
// address-family hooks pass on their child count instead. A mix-up of family and scope would still
// compile, so each hook's pair of arguments has to be checked by eye.
constexpr ScopedPath ipv4_routes = route_list("vrfipv4");
constexpr ScopedPath ipv6_routes = route_list("vrfipv6");

// ---- Hooks: a node's generated handler calls its hook and returns the result ----

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvla_routerstatic_vrf_vrfname(yfw_map_ctx* ctx,
                                                                                           const Node* node,
                                                                                           Node* output) {
  // The slots keep their storage between calls. The name in __func__ is a static array too, so a
  // pointer to either stays valid after the hook returns.
  static FrameSlots slots;
  return map_vrf_name(ctx, node, output, {__func__, slots});
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvla_routerstatic_defaultvrf(yfw_map_ctx* ctx,
                                                                                          const Node* node,
                                                                                          unsigned /*child_count*/,
                                                                                          Node* output) {
  // The child count is left unnamed in the signature because the rule for the default VRF does not
  // take it.
  static FrameSlots slots;
  return map_default_vrf(ctx, node, output, {__func__, slots});
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvla_routerstatic_addressfamily_vrfipv4(
    yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output) {
  // The child count travels with the frame here, which is why these four hooks use another slot
  // type than the rest.
  static ChildCountSlots slots;
  return trace_address_family(ctx, node, output, {__func__, slots}, child_count);
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvla_routerstatic_addressfamily_vrfipv6(
    yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output) {
  static ChildCountSlots slots;
  return trace_address_family(ctx, node, output, {__func__, slots}, child_count);
}

// Makes the same call as the lvla hook of this family. It stays a function of its own because the
// frame carries the function's name and the slots belong to one function.
kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvlb_routerstatic_addressfamily_vrfipv4(
    yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output) {
  static ChildCountSlots slots;
  return trace_address_family(ctx, node, output, {__func__, slots}, child_count);
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvlb_routerstatic_addressfamily_vrfipv6(
    yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output) {
  static ChildCountSlots slots;
  return trace_address_family(ctx, node, output, {__func__, slots}, child_count);
}

// IPv4 prefix inside a VRF. The four prefix hooks differ in the family and in the path of the
// route list, and the two have to name the same family.
kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvla_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  // The path belongs to a constant at namespace scope, so the pointer outlives the call.
  return map_prefix(ctx, node, output, {__func__, slots}, ipv4, ipv4_routes.in_vrf.c_str());
}

// IPv6 prefix inside a VRF.
kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvlc_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv6, ipv6_routes.in_vrf.c_str());
}

// IPv4 prefix in the default VRF: the family of the first prefix hook with the other scope of the
// same constant.
kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvle_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv4, ipv4_routes.in_default_vrf.c_str());
}

// IPv6 prefix in the default VRF.
kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvlg_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv6, ipv6_routes.in_default_vrf.c_str());
}

// ---- Handlers that replace the generated one: two in the VRF list, then two in the default VRF ----

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_leaf_lvld_routerstatic_vrfnexthopnexthopaddress_nexthopaddress(
    yfw_map_ctx* ctx, const Node* node, Node* output) {
  static FrameSlots slots;
  // No path is passed, unlike in the prefix hooks. This handler and the IPv4 one for the default
  // VRF therefore make the same call and differ only in their frames.
  return map_next_hop_address(ctx, node, output, {__func__, slots}, ipv4);
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_leaf_lvlp_routerstatic_vrfnexthopnexthopaddress_nexthopaddress(
    yfw_map_ctx* ctx, const Node* node, Node* output) {
  static FrameSlots slots;
  return map_next_hop_address(ctx, node, output, {__func__, slots}, ipv6);
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_leaf_lvlab_routerstatic_vrfnexthopnexthopaddress_nexthopaddress(
    yfw_map_ctx* ctx, const Node* node, Node* output) {
  static FrameSlots slots;
  return map_next_hop_address(ctx, node, output, {__func__, slots}, ipv4);
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_leaf_lvlan_routerstatic_vrfnexthopnexthopaddress_nexthopaddress(
    yfw_map_ctx* ctx, const Node* node, Node* output) {
  static FrameSlots slots;
  // The family is the one choice made here, as in the IPv6 handler for the VRF list.
  return map_next_hop_address(ctx, node, output, {__func__, slots}, ipv6);
}
