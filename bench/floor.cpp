/*
 * Replays a fixed sequence of host calls for each route and drops whatever they return, so the
 * path never branches on an answer. native_floor and ietf_floor walk the children of the given
 * parent and hand each to Calls, whose methods nest as the tree does: open a node, deal with its
 * children, close it. Children are picked by position without a check, so the tree must have the
 * shape that bench/routes.cpp builds.
 */
#include "bench/floor.h"

#include <array>
#include <span>

#include "ietf_rules.h"
#include "ipstatic/entry_points.h"
#include "native_rules.h"

namespace ipstatic::bench {
namespace {

constexpr ietf::NativeRoute vrf_route{"vrfipv4"};
constexpr Path vrf_name = scopes.in_vrf / "vrf-name";
constexpr Path address_list = vrf_route.next_hop_table.in_vrf / "vrf-next-hop-next-hop-address";

// Every function here is inlined, so that what is left is the calls to the host alone.
struct Calls {
  yfw_map_ctx* ctx;
  Node* output;

  // Repeats itself at compile time: trace<3>() asks the filter once, then calls trace<2>(), which
  // calls trace<1>(), where the recursion stops. Messages must be at least 1, as even trace<0>()
  // would ask once.
  template <int Messages>
  void trace() const {
    yfw_debug_should_log(&ctx->debug_filter, YFW_LOG_TRACE);
    if constexpr (Messages > 1) trace<Messages - 1>();
  }

  // The fold goes through the tags from left to right and does not stop at a match. Callers
  // therefore list the tags in the order of comparison, with the node's own tag last: a third
  // child takes three calls.
  static void match(const Node& node, auto... tags) { (yfw_map_do_these_match(node.tag, tags), ...); }

  // One call for each leaf, in the order given. The calls share one pointer, which nothing reads
  // afterwards.
  void look_up(auto... leaves) const {
    const char* value = nullptr;
    (yfw_map_get_node_info(ctx, YMAP_INSTANCE_LIST, leaves, &value), ...);
  }

  void open_container(const Node& node) const {
    trace<1>();
    yfw_map_add_to_node_hierarchy(ctx, &node, YFW_HIERARCHY_CONTAINER);
  }

  void open_entry(const Node& entry, const char* list) const {
    trace<1>();
    yfw_map_add_to_node_hierarchy(ctx, &entry, YFW_HIERARCHY_LIST_ENTRY);
    yfw_map_update_current_list_node(ctx, list);
  }

  void close(const Node& node) const {
    yfw_map_remove_from_node_hierarchy(ctx, &node);
    trace<1>();
  }

  // Also undoes the yfw_add_to_output_list_ctx call that native_route and native_next_hop make
  // once an entry is open. The two must stay paired, or the count that idle_platform.cpp keeps
  // would drift with each route.
  void close_native_entry(const Node& entry) const {
    yfw_map_remove_from_node_hierarchy(ctx, &entry);
    yfw_remove_from_output_list_ctx(ctx, &entry, output);
    trace<1>();
  }

  void native_keys(const Node& prefix, const Node& length) const {
    match(prefix, "prefix");
    trace<3>();
    yfw_map_is_request_delete(&prefix);
    const char* value = nullptr;
    yfw_map_get_node_info(ctx, vrf_route.entry.in_vrf.c_str(), "prefix-length", &value);
    // The buffer is static, so it is set up once and keeps what a call leaves in it. sizeof counts
    // the terminator and gives 9, so index 8 is the place right after the last digit.
    static std::array<char, 100> text{"10.0.0.0"};
    text[sizeof "10.0.0.0" - 1] = '\0';  // Takes the last route's "/" off again.
    __strcat_to_buf(100, text.data(), "/");
    Writer{ctx, output, ipv4_namespace}(native::ipv4.destination_prefix, "10.0.0.0/32", nullptr, {.in_route = 1});
    trace<3>();
    match(length, "prefix", "prefix-length");
    trace<4>();
  }

  // Looks at the first entry and its first child only, so further next hops in the table would add
  // no calls.
  void native_next_hop(const Node& table) const {
    const Node& entry = table.children[0];
    const Node& address = entry.children[0];
    match(table, "segment-route-next-hop-table", "vrf-next-hop-table");
    open_container(table);
    trace<3>();
    match(entry, "vrf-next-hop-interface-name", "vrf-next-hop-interface-name-next-hop-address",
          "vrf-next-hop-next-hop-address");
    open_entry(entry, address_list.c_str());
    trace<1>();
    yfw_add_to_output_list_ctx(ctx, &entry, output);
    match(address, "next-hop-address");
    trace<2>();
    Writer{ctx, output, ipv4_namespace}(native::ipv4.next_hop_address, address.value, nullptr, {.in_route = 1});
    trace<2>();
    close_native_entry(entry);
    close(table);
  }

  // Children 0, 1 and 2 are the prefix, its length and the details, in the order that
  // add_native_route makes them. The hierarchy holds the route alone while the keys are handled,
  // and four nodes by the time the next hop's address is written.
  void native_route(const Node& route) const {
    match(route, "vrf-prefix");
    open_entry(route, vrf_route.entry.in_vrf.c_str());
    trace<1>();
    yfw_map_is_request_delete(&route);
    Writer{ctx, output, ipv4_namespace}(native::ipv4.route, nullptr, nullptr, {.names_entry = 1, .in_route = 1});
    trace<1>();
    yfw_add_to_output_list_ctx(ctx, &route, output);
    native_keys(route.children[0], route.children[1]);

    const Node& details = route.children[2];
    match(details, "prefix", "prefix-length", "vrf-route");
    open_container(details);
    trace<2>();
    native_next_hop(details.children[0]);
    close(details);
    close_native_entry(route);
  }

  // Shared by ietf_route, which passes the flag names_entry, and ietf_next_hop, which passes no
  // flags.
  void table_handler(const Node& node, const Path& path, AddFlags flags) const {
    trace<2>();
    look_up("type");
    trace<1>();
    yfw_map_is_request_delete(&node);
    Writer{ctx, output, native_namespace}(path, nullptr, nullptr, flags);
    trace<1>();
  }

  // One key becomes three writes: the VRF's name, the prefix and the length. Their values are
  // literals, so no time goes into splitting the key's text.
  void ietf_key(const Node& key) const {
    const Writer write{ctx, output, native_namespace};
    match(key, "destination-prefix");
    yfw_map_is_request_delete(&key);
    trace<3>();
    look_up("name", "type");
    jw_syslog(3, "%s %s %s", key.value, "10.0.0.0", "32");
    yfw_map_is_request_delete(&key);
    write(vrf_name, "blue", &key);
    write(vrf_route.prefix.in_vrf, "10.0.0.0", &key);
    write(vrf_route.prefix_length.in_vrf, "32", &key);
    trace<3>();
  }

  void ietf_next_hop(const Node& next_hop) const {
    const Node& address = next_hop.children[0];
    match(next_hop, "destination-prefix", "description", "next-hop");
    open_container(next_hop);
    table_handler(next_hop, vrf_route.next_hop_table.in_vrf, {});
    match(address, "outgoing-interface", "special-next-hop", "next-hop-address");
    trace<2>();
    look_up("name", "type");
    Writer{ctx, output, native_namespace}(vrf_route.next_hop_address.in_vrf, address.value, &address);
    trace<2>();
    close(next_hop);
  }

  void ietf_route(const Node& route) const {
    const Node& key = route.children[0];
    match(route, "route");
    open_entry(route,
               "/rt:routing/rt:routing-instance/rt:routing-protocols/rt:routing-protocol/rt:static-routes/ipv4/route");
    yfw_map_is_request_add(ctx, &key);
    match(key, "destination-prefix");
    yfw_map_is_request_delete(&route);
    // The size is asked for on both sides of the route's own handler, and neither answer is used.
    yfw_map_util_itree_stack_size(ctx);
    table_handler(route, vrf_route.entry.in_vrf, {.names_entry = 1});
    yfw_map_util_itree_stack_size(ctx);
    ietf_key(key);
    ietf_next_hop(route.children[1]);
    close(route);
  }
};

}  // namespace

// The flatten attribute does the inlining that Calls counts on. A parent without children leads to
// no host call at all.
[[gnu::flatten]] void native_floor(yfw_map_ctx* ctx, const Node& routes, Node* output) {
  for (const Node& route : std::span(routes.children, routes.child_count)) Calls{ctx, output}.native_route(route);
}

[[gnu::flatten]] void ietf_floor(yfw_map_ctx* ctx, const Node& routes, Node* output) {
  for (const Node& route : std::span(routes.children, routes.child_count)) Calls{ctx, output}.ietf_route(route);
}

}  // namespace ipstatic::bench
