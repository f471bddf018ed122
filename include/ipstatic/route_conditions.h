// The route conditions: which of a table's candidate native paths apply to the current routing instance. The library's
// handlers of "route", "next-hop" and "outgoing-interface" call them on a copy of their tables; a host may too.
#pragma once

#include "ipstatic/platform.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

// One candidate native path. The layout is fixed, as that of platform.h's records.
typedef struct xpath_list_type_t {
  char path[250];  // An absolute schema path without keys, below "/router-static/default-vrf" or "/router-static/vrfs".
  char namespace_uri[70];
  const char* (*get_value)(const struct kidl_yfw_datatree* node);  // What a write of the path takes as its value.
  int32_t enable;                                                  // A condition sets it to 1, and never clears it.
  int32_t flag;                                                    // The third add flag of the write.
  char text[8];  // Read by nothing. It is kept so that the record's size, by which an array is indexed, stays the same.
} xpath_list_type_t;

// Enables those of the first `count` candidates that lie in the instance's scope, and returns 0. In an edit in an
// instance of no type, that is the function's default-VRF candidate, if it is among the first `count`: the first for
// yfw_map_ipv4_route_condition, the second for the others. In a read there, it is every candidate. An instance of a
// type other than the two of entry_points.h enables none.
typedef kerrno ymap_route_condition(yfw_map_ctx* ctx, int32_t count, xpath_list_type_t* candidates);

ymap_route_condition yfw_map_ipv4_route_condition;
ymap_route_condition yfw_map_ipv4_next_hop_condition;
ymap_route_condition yfw_map_ipv4_outgoing_interface_condition;
ymap_route_condition yfw_map_ipv6_route_condition;
ymap_route_condition yfw_map_ipv6_next_hop_condition;
ymap_route_condition yfw_map_ipv6_outgoing_interface_condition;

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif
