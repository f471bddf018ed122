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

// The subtrees of the two scopes. As arrays, their lengths are known wherever a path is compared with them.
inline constexpr char default_vrf_root[] = "/router-static/default-vrf";
inline constexpr char vrf_list_root[] = "/router-static/vrfs";

inline constexpr ScopedPath scopes{default_vrf_root, Path(vrf_list_root) / "vrf"};

constexpr ScopedPath route_list(std::string_view family) {
  return scopes / "address-family" / family / "vrf-unicast/vrf-prefixes/vrf-prefix";
}

}  // namespace ipstatic
