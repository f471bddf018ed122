// The functions that a host finds by name and calls. They are synchronous and stateless:
// requests on separate contexts and trees may run in parallel.
//
// The namespaces, in input and output:
//   "router-static" and below    http://kelvaro.example/ns/yang/Kelvaro-TARQ-JW-ip-static-cfg
//   "routing" to "static-routes" urn:ietf:params:xml:ns:yang:ietf-routing
//   "ipv4" and below             urn:ietf:params:xml:ns:yang:ietf-ipv4-unicast-routing
//   "ipv6" and below             urn:ietf:params:xml:ns:yang:ietf-ipv6-unicast-routing
#pragma once

#include "ipstatic/platform.h"
#include "ipstatic/results.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

// Walks `node` and writes its translation to `output` through the host. The context must have a request with its
// operation record; a null context aborts the process.
typedef kerrno ymap_entry_point(yfw_map_ctx* ctx, const struct kidl_yfw_datatree* node,
                                struct kidl_yfw_datatree* output);

// ---- Native to IETF ----

// Takes "router-static", and only reads it. Only "default-vrf", a "vrf-name" and a "vrf-prefix" carry a delete. Any
// other, even of a "vrf", is written as a merge, but that of a "prefix" leaf as a delete of every route.
ymap_entry_point ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_lvla_routerstatic;

// ---- IETF to native ----
//
// There is one entry point for each node that the two modules augment. The input must be writable in spite of the
// const: keys are marked, and a node is changed for as long as a second pass expands it.

// The library does not walk the list of routing instances: before it hands over an instance's "ipv4" or "ipv6", the
// host makes that instance the current entry of this list in its own state (no call does it), so that
// yfw_map_get_node_info(ctx, YMAP_INSTANCE_LIST, "name" or "type", &value) gives its name and type. They decide
// where routes go: no type means the default VRF, and a type other than these two means nowhere. A host that answers
// nothing sends a VRF's routes to the default VRF, and the walk still returns 0.
// The host resolves the type's prefix and hands over an ietf-routing identity without it: "rt:vrf-routing-instance"
// would be another type.
#define YMAP_INSTANCE_LIST "/routing/routing-instance"
#define YMAP_DEFAULT_INSTANCE_TYPE "default-routing-instance"
#define YMAP_VRF_INSTANCE_TYPE "vrf-routing-instance"

// Take "ipv4" and "ipv6". A childless node of another module stands for all routes of the family: any such node in a
// read, but in an edit only a deleted "routing", "routing-instance", "routing-protocols", "routing-protocol" or
// "static-routes". Hand it to both. The delete of an "ipv4" or "ipv6" that has children is written as a merge.
ymap_entry_point ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvla_static_routes;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvla_static_routes;

// The others check their node and write nothing. These take "destination-prefix":
ymap_entry_point ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvla_route;
ymap_entry_point ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvlb_route;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvla_route;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvlb_route;

// "next-hop-address":
ymap_entry_point ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvla_simple_next_hop;
ymap_entry_point ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvlb_simple_next_hop;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvla_simple_next_hop;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvlb_simple_next_hop;

// "address":
ymap_entry_point ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvla_destination_address;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvla_destination_address;

// "ipv6-router-advertisements", of interface state and of interface configuration:
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvla_ipv6;
ymap_entry_point ymap_ij_ietf_static_ietfipv6unicastrouting_augment_lvlb_ipv6;

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif
