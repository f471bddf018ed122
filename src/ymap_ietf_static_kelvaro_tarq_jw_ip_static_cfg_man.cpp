// The hand-written functions of the native model. Their bodies are in native_rules.cpp.
#include "native_rules.h"
#include "ymap_ietf_static_kelvaro_tarq_jw_ip_static_cfg.h"

using namespace ipstatic;
using namespace ipstatic::native;

namespace {

constexpr Path route_list(const char* scope, const char* family) {
  return Path("/router-static") / scope / "address-family" / family / "vrf-unicast/vrf-prefixes/vrf-prefix";
}

constexpr Path vrf_ipv4_routes = route_list("vrfs/vrf", "vrfipv4");
constexpr Path vrf_ipv6_routes = route_list("vrfs/vrf", "vrfipv6");
constexpr Path default_vrf_ipv4_routes = route_list("default-vrf", "vrfipv4");
constexpr Path default_vrf_ipv6_routes = route_list("default-vrf", "vrfipv6");

}  // namespace

// ---- Hooks, called by the generated handler of the same node ----

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvla_routerstatic_vrf_vrfname(yfw_map_ctx* ctx,
                                                                                           const Node* node,
                                                                                           Node* output) {
  static FrameSlots slots;
  return map_vrf_name(ctx, node, output, {__func__, slots});
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvla_routerstatic_defaultvrf(yfw_map_ctx* ctx,
                                                                                          const Node* node,
                                                                                          unsigned /*child_count*/,
                                                                                          Node* output) {
  static FrameSlots slots;
  return map_default_vrf(ctx, node, output, {__func__, slots});
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvla_routerstatic_addressfamily_vrfipv4(
    yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output) {
  static ChildCountSlots slots;
  return trace_address_family(ctx, node, output, {__func__, slots}, child_count);
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_cont_lvla_routerstatic_addressfamily_vrfipv6(
    yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output) {
  static ChildCountSlots slots;
  return trace_address_family(ctx, node, output, {__func__, slots}, child_count);
}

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

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvla_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv4, vrf_ipv4_routes.c_str());
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvlc_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv6, vrf_ipv6_routes.c_str());
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvle_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv4, default_vrf_ipv4_routes.c_str());
}

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_man_leaf_lvlg_routerstatic_vrfprefix_prefix(yfw_map_ctx* ctx,
                                                                                                const Node* node,
                                                                                                Node* output) {
  static FrameSlots slots;
  return map_prefix(ctx, node, output, {__func__, slots}, ipv6, default_vrf_ipv6_routes.c_str());
}

// ---- Handlers that replace the generated one: two in the VRF list, then two in the default VRF ----

kerrno ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_leaf_lvld_routerstatic_vrfnexthopnexthopaddress_nexthopaddress(
    yfw_map_ctx* ctx, const Node* node, Node* output) {
  static FrameSlots slots;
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
  return map_next_hop_address(ctx, node, output, {__func__, slots}, ipv6);
}
