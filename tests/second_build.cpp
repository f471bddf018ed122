// What is linked with the library's objects into a second library: strong handlers, and a malloc that a test controls.
#include <cstdlib>

#include "namespaces.h"
#include "writes.h"
#include "ymap_ietf_static_ietf_ipv6_unicast_routing.h"

using namespace ipstatic;

// The native model has no such path, which gives the runner's tests a write that fails.
kerrno ymap_ij_ietf_static_ietfipv6unicastrouting_leaf_lvla_ipv6_route_description(yfw_map_ctx* ctx, const Node* node,
                                                                                   Node* output) {
  return Writer{ctx, output, native_namespace}("/router-static/remark", node->value, node);
}

// Unlike the generated ones, these two let the walk of a "prefix" entry go on.
kerrno ymap_ij_ietf_static_ietfipv6unicastrouting_leaf_lvlb_ipv6routeradvertisements_prefix_prefixspec(
    yfw_map_ctx* /*ctx*/, const Node* /*node*/, Node* /*output*/) {
  return YMAP_OK;
}

kerrno ymap_ij_ietf_static_ietfipv6unicastrouting_leaf_lvla_ipv6routeradvertisements_advertise_validlifetime(
    yfw_map_ctx* /*ctx*/, const Node* /*node*/, Node* /*output*/) {
  return YMAP_OK;
}

extern "C" {
[[gnu::visibility("default")]] int ymap_test_allocations = 0;
[[gnu::visibility("default")]] bool ymap_test_out_of_memory = false;

decltype(malloc) __real_malloc, __wrap_malloc;

void* __wrap_malloc(std::size_t size) noexcept {
  ++ymap_test_allocations;
  return ymap_test_out_of_memory ? nullptr : __real_malloc(size);
}
}
