// The floor: the calls that the library makes to its host for one route, in a straight line and with nothing between
// them. tests/floor_test.cpp holds them equal to the library's.
#pragma once

#include "ipstatic/platform.h"

#pragma GCC visibility push(default)
namespace ipstatic::bench {

// Each takes the parent of IPv4 routes in a VRF, as routes.h makes them, in an edit.
void native_floor(yfw_map_ctx* ctx, const kidl_yfw_datatree& routes, kidl_yfw_datatree* output);
void ietf_floor(yfw_map_ctx* ctx, const kidl_yfw_datatree& routes, kidl_yfw_datatree* output);

}  // namespace ipstatic::bench
#pragma GCC visibility pop
