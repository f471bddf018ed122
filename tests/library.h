// The built library, loaded as a host loads it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/plugin.h"
#include "tests/support/recorder.h"

namespace ipstatic::test {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

inline constexpr std::uint32_t edit = 1;
inline constexpr std::uint32_t lenient_edit = 2;  // Keys are not mandatory.
inline constexpr std::uint32_t read = 0;
inline constexpr std::uint32_t read_state = 10;

inline const host::Plugin& library() {
  static const host::Plugin plugin(IPSTATIC_LIBRARY);
  return plugin;
}

// An exported function of one model, by its name without the model's prefix.
struct Export {
  std::string prefix;
  const char* namespace_uri;
  std::string name;

  [[nodiscard]] Export with(const std::string& other_name) const { return {prefix, namespace_uri, other_name}; }

  template <typename Function = ymap_entry_point>
  [[nodiscard]] Function* function(const host::Plugin& plugin = library()) const {
    return plugin.find<Function>(prefix + name);
  }
};

inline const Export ipv4{"ymap_ij_ietf_static_ietfipv4unicastrouting_", ipv4_uri, "augment_lvla_static_routes"};
inline const Export ipv6{"ymap_ij_ietf_static_ietfipv6unicastrouting_", ipv6_uri, "augment_lvla_static_routes"};
inline const Export native{"ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_", native_uri, "lvla_routerstatic"};
inline const Export advertisement_state = ipv6.with("augment_lvla_ipv6");
inline const Export advertisement_configuration = ipv6.with("augment_lvlb_ipv6");

// Every walk in the tests is also held to the invariants.
inline kerrno walk(Recorder& host, const Export& entry_point, const Tree& tree,
                   const host::Plugin& plugin = library()) {
  const kerrno result = host.run(entry_point.function(plugin), tree.root());
  EXPECT_THAT(host.broken_invariants, IsEmpty());
  return result;
}

inline kerrno walk(Recorder& host, const Export& entry_point, const std::string& notation) {
  return walk(host, entry_point, Tree(notation, entry_point.namespace_uri));
}

// Native routes, in the VRF "blue" or in the default VRF.
inline std::string native_routes(const std::string& routes, bool in_vrf_list = true,
                                 const std::string& family = "vrfipv4") {
  const std::string below = "address-family{" + family + "{vrf-unicast{vrf-prefixes{" + routes + "}}}}";
  return in_vrf_list ? "router-static{vrfs{vrf{vrf-name=blue " + below + "}}}"
                     : "router-static{default-vrf{" + below + "}}";
}

inline Lines from(Lines lines, std::size_t first) {
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())));
  return lines;
}

}  // namespace ipstatic::test
