// The rules that map IETF routes to native ones. Each serves both address families; what differs between the two stands
// in the Family record of each one's _man file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "ipstatic/route_conditions.h"
#include "namespaces.h"
#include "native_paths.h"
#include "writes.h"

namespace ipstatic::ietf {

// Only the route handlers look at its result.
using RouteCondition = ymap_route_condition;

enum class Order { vrf_first, default_vrf_first };

// A candidate for each scope, then an end record. Where both candidates apply, they are written in this order.
struct CandidateTable {
  std::array<xpath_list_type_t, 3> records;
  Order order;
  RouteCondition* condition;
};

// The native nodes that the routes of one family are written to.
struct NativeRoute {
  std::string_view family;
  ScopedPath entry = route_list(family);
  ScopedPath prefix = entry / "prefix";
  ScopedPath prefix_length = entry / "prefix-length";
  ScopedPath vrf_route = entry / "vrf-route";
  ScopedPath next_hop_table = vrf_route / "vrf-next-hop-table";
  ScopedPath interface_name = next_hop_table / "vrf-next-hop-interface-name/interface-name";
  ScopedPath next_hop_address = next_hop_table / "vrf-next-hop-next-hop-address/next-hop-address";
};

const char* value_of(const Node* node);

template <std::size_t Size>
constexpr void copy_text(char (&buffer)[Size], std::string_view text) {
  std::ranges::copy(text, buffer);  // Beyond the buffer's end, a constant does not compile.
}

constexpr xpath_list_type_t record(const char* path, const char* namespace_uri, const char* text) {
  xpath_list_type_t record{};
  copy_text(record.path, path);
  copy_text(record.namespace_uri, namespace_uri);
  record.get_value = value_of;
  copy_text(record.text, text);
  return record;
}

constexpr xpath_list_type_t candidate(const Path& path) { return record(path.c_str(), native_namespace, "NULL"); }

constexpr CandidateTable candidate_table(const ScopedPath& path, Order order, RouteCondition* condition,
                                         const char* end_text = "None") {
  const bool vrf_first = order == Order::vrf_first;
  return {{candidate(vrf_first ? path.in_vrf : path.in_default_vrf),
           candidate(vrf_first ? path.in_default_vrf : path.in_vrf), record("NULL", "NULL", end_text)},
          order,
          condition};
}

struct Family {
  const NativeRoute& native;
  CandidateTable route;
  CandidateTable next_hop;
  CandidateTable outgoing_interface;
  bool prefix_goes_to_system_log;
  bool untyped_read_names_prefix_in_both_scopes;
  bool read_keeps_interface_value;
};

extern const Family ipv4;
extern const Family ipv6;

// ---- The bodies of the hand-written functions. Each returns the result of its first failed write, or 0. ----

// "ipv4" or "ipv6" names the default VRF, or the VRF of the routing instance's name.
kerrno map_scope(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self);

// "destination-prefix" becomes "prefix" and "prefix-length".
kerrno map_destination_prefix(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                              const Family& family);

kerrno map_next_hop_address(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                            const Family& family);

kerrno enable_candidates(yfw_map_ctx* ctx, std::int32_t count, xpath_list_type_t* candidates,
                         Function<StartEndSlots> self, Order order);

// ---- The bodies of the generated handlers that write the enabled candidates of a table ----

using NextHopSlots = FrameSlots;

kerrno map_route(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, const Family& family);
kerrno map_next_hop(yfw_map_ctx* ctx, const Node* node, Node* output, Function<NextHopSlots> self,
                    const Family& family);
kerrno map_outgoing_interface(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                              const Family& family);

}  // namespace ipstatic::ietf
