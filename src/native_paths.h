// Where the native model keeps the routes that are translated. One direction writes there, the other looks them up.
#pragma once

#include "writes.h"

namespace ipstatic {

// A native path in each of the two scopes.
struct ScopedPath {
  Path in_default_vrf;
  Path in_vrf;

  constexpr ScopedPath operator/(std::string_view step) const { return {in_default_vrf / step, in_vrf / step}; }
};

inline constexpr ScopedPath scopes{"/router-static/default-vrf", "/router-static/vrfs/vrf"};

constexpr ScopedPath route_list(std::string_view family) {
  return scopes / "address-family" / family / "vrf-unicast/vrf-prefixes/vrf-prefix";
}

}  // namespace ipstatic
