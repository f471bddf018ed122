// The native model. Order matters: it fixes the level letters, and so the exported names.
#include "schema/names.h"
#include "schema/schema.h"

namespace ipstatic::schema {
namespace {

Node untranslated(Node node) {
  node.untranslated = true;
  return node;
}

// A next hop's attributes, which no IETF next hop has.
Nodes next_hop_attributes() {
  Nodes attributes = leaves({"bfd-fast-detect", "minimum-interval", "detect-multiplier", "metric", "tag", "permanent",
                             "vrf-lable",  // The model's own spelling.
                             "tunnel-id", "object-name", "description", "load-metric"});
  for (Node& attribute : attributes) attribute.untranslated = true;
  return attributes;
}

Node next_hop_list(const std::string& tag, const std::vector<std::string>& keys) {
  return list(tag, keys, next_hop_attributes());
}

Node next_hop_table(const std::string& tag) {
  return container(
      tag,
      {next_hop_list("vrf-next-hop-interface-name", {"interface-name"}),
       next_hop_list("vrf-next-hop-interface-name-next-hop-address", {"interface-name", "next-hop-address"}),
       next_hop_list("vrf-next-hop-next-hop-address", {"next-hop-address"}),
       next_hop_list("vrf-next-hop-next-hop-address-explicit-path-name", {"next-hop-address", "explicit-path-name"}),
       next_hop_list("vrf-next-hop-explicit-path-name", {"explicit-path-name"})});
}

Node prefix_list(const std::string& tag) {
  return list(tag, {"prefix", "prefix-length"},
              {container("vrf-route", {untranslated(next_hop_table("segment-route-next-hop-table")),
                                       next_hop_table("vrf-next-hop-table")})});
}

Node cast(const std::string& tag) {
  const Node topology_routes = container("vrf-prefix-topologies", {prefix_list("vrf-prefix-topology")});
  return container(tag,
                   {untranslated(container("topologies", {list("topology", {"topology-name"}, {topology_routes})})),
                    container("vrf-prefixes", {prefix_list("vrf-prefix")}),
                    untranslated(container("default-topology", {topology_routes}))});
}

// Of all routes, only the unicast "vrf-prefixes" are translated. The handler of their "next-hop-address" needs no
// binding: a hand-written definition replaces it.
Node address_family(const std::string& family, const std::string& next_hop_container) {
  Node node = container("vrf" + family, {cast("vrf-unicast"), untranslated(cast("vrf-multicast"))});
  node.handler = Handler::hook;

  const std::string route = "vrf-unicast/vrf-prefixes/vrf-prefix/";
  bind_handler(node, route, Handler::route, family);
  bind_handler(node, route + "prefix", Handler::hook);
  bind_handler(node, route + next_hop_container, Handler::next_hop, family);
  bind_handler(node, route + "vrf-route/vrf-next-hop-table/vrf-next-hop-interface-name/interface-name",
               Handler::outgoing_interface, family);
  type_leaves(node, "prefix", Type::prefix_address, family);
  type_leaves(node, "prefix-length", Type::prefix_length, family);
  type_leaves(node, "next-hop-address", Type::address, family);
  Node& table = node_at(node, route + "vrf-route/vrf-next-hop-table");
  table.one_next_hop = true;
  for (const char* kind : {"vrf-next-hop-interface-name", "vrf-next-hop-next-hop-address"}) {
    node_at(table, kind).ietf_next_hop = true;
  }
  // The translated routes' next hops: those of a segment-routed table are of no kind that IETF has.
  table.holds_next_hops = true;
  node_at(node, route + "vrf-route/segment-route-next-hop-table").holds_next_hops = true;
  return node;
}

Node router_static() {
  const Node families = container(
      "address-family", {address_family("ipv4", "vrf-route/vrf-next-hop-table"), address_family("ipv6", "vrf-route")});
  Node top =
      container("router-static",
                {container("vrfs", {list("vrf", {"vrf-name"}, {families})}), container("default-vrf", {families}),
                 untranslated(container("maximum-routes", leaves({"ipv6-routes", "ipv4-routes"})))});
  bind_handler(top, "vrfs/vrf/vrf-name", Handler::hook);
  node_at(top, "vrfs/vrf").deleted_by_key = true;
  bind_handler(top, "default-vrf", Handler::hook);
  return top;
}

}  // namespace

const Model& native_model() {
  static const Model model = with_names({"Kelvaro-TARQ-JW-ip-static-cfg",
                                         "http://kelvaro.example/ns/yang/Kelvaro-TARQ-JW-ip-static-cfg",
                                         Side::native,
                                         {{"", Data::configuration, router_static()}}});
  return model;
}

}  // namespace ipstatic::schema
