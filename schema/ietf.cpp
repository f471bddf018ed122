// The two IETF models. Order matters: it fixes the level letters, and so the exported names.
#include <algorithm>
#include <utility>

#include "schema/names.h"
#include "schema/schema.h"

namespace ipstatic::schema {
namespace {

constexpr const char* static_routes_path =
    "/rt:routing/rt:routing-instance/rt:routing-protocols/rt:routing-protocol/rt:static-routes";

std::vector<std::string> tags_without_prefix(std::string_view path) {
  std::vector<std::string> tags;
  for (const std::string_view step : split_path(path)) tags.emplace_back(step.substr(step.find(':') + 1));
  return tags;
}

// The handler of "next-hop-address" needs no binding: a hand-written definition replaces it.
Tree static_routes(const std::string& family) {
  const Node next_hop = container("next-hop", leaves_of_case("simple-next-hop", {"outgoing-interface"}) +
                                                  leaves_of_case("special-next-hop", {"special-next-hop"}) +
                                                  leaves_of_case("next-hop-address", {"next-hop-address"}));
  Node top = container(family, {list("route", {"destination-prefix"}, {leaf("description"), next_hop})});
  top.handler = Handler::hook;
  bind_handler(top, "route", Handler::route, family);
  bind_handler(top, "route/destination-prefix", Handler::hook);
  bind_handler(top, "route/next-hop", Handler::next_hop, family);
  node_at(top, "route/next-hop").one_next_hop = true;
  bind_handler(top, "route/next-hop/outgoing-interface", Handler::outgoing_interface, family);
  type_leaves(top, "destination-prefix", Type::prefix, family);
  type_leaves(top, "next-hop-address", Type::address, family);
  return {static_routes_path, Data::configuration, top, tags_without_prefix(static_routes_path)};
}

// A tree that any deleted node stands for, whatever its tag.
Tree taken_whole_by_any_delete(std::string augmented, Data data, Node top) {
  return {std::move(augmented), data, std::move(top), {}, true};
}

Tree route_state() { return taken_whole_by_any_delete("route", Data::state, leaf("destination-prefix")); }
Tree next_hop_state() { return taken_whole_by_any_delete("simple-next-hop", Data::state, leaf("next-hop-address")); }
Tree destination_state() { return taken_whole_by_any_delete("destination-address", Data::state, leaf("address")); }

Node router_advertisements(const Node& prefix) {
  return container("ipv6-router-advertisements",
                   leaves({"send-advertisements", "max-rtr-adv-interval", "min-rtr-adv-interval", "managed-flag",
                           "other-config-flag", "link-mtu", "reachable-time", "retrans-timer", "cur-hop-limit",
                           "default-lifetime"}) +
                       Nodes{container("prefix-list", {prefix})});
}

std::vector<std::string> advertised_leaves() {
  return {"valid-lifetime", "on-link-flag", "preferred-lifetime", "autonomous-flag"};
}

Tree advertisement_state() {
  const Node prefix = list("prefix", {"prefix-spec"}, leaves(advertised_leaves()));
  return taken_whole_by_any_delete("/if:interfaces-state/if:interface/ip:ipv6", Data::state,
                                   router_advertisements(prefix));
}

Tree advertisement_configuration() {
  Node prefix =
      list("prefix", {"prefix-spec"},
           leaves_of_case("no-advertise", {"no-advertise"}) + leaves_of_case("advertise", advertised_leaves()));
  prefix.expands_despite_leaves = true;
  return taken_whole_by_any_delete("/if:interfaces/if:interface/ip:ipv6", Data::configuration,
                                   router_advertisements(prefix));
}

Model ietf_model(const std::string& module, const std::vector<Tree>& trees) {
  return with_names({module, "urn:ietf:params:xml:ns:yang:" + module, Side::ietf, trees});
}

}  // namespace

const Model& ipv4_model() {
  static const Model model = ietf_model(
      "ietf-ipv4-unicast-routing",
      {route_state(), next_hop_state(), static_routes("ipv4"), destination_state(), route_state(), next_hop_state()});
  return model;
}

const Model& ipv6_model() {
  static const Model model =
      ietf_model("ietf-ipv6-unicast-routing",
                 {advertisement_state(), route_state(), next_hop_state(), advertisement_configuration(),
                  static_routes("ipv6"), destination_state(), route_state(), next_hop_state()});
  return model;
}

const Model* ietf_model_of(std::string_view namespace_uri) {
  for (const Model* model : {&ipv4_model(), &ipv6_model()}) {
    if (model->namespace_uri == namespace_uri) return model;
  }
  return nullptr;
}

const Tree& static_routes_of(const Model& model) {
  return *std::ranges::find(model.trees, static_routes_path, &Tree::augmented);
}

}  // namespace ipstatic::schema
