// What depends on how the library is linked. The second build has the additions of second_build.cpp.
#include "tests/library.h"

// The test program exports this name too. The library must not take it for its own.
extern "C" kerrno ymap_ij_ietf_static_ietfipv6unicastrouting_leaf_lvla_ipv6_route_description(
    yfw_map_ctx* /*ctx*/, const kidl_yfw_datatree* /*node*/, kidl_yfw_datatree* /*output*/) {
  return 0;
}

namespace ipstatic::test {
namespace {

const host::Plugin& second_build() {
  static const host::Plugin plugin(IPSTATIC_SECOND_BUILD);
  return plugin;
}

kerrno walk_second_build(Recorder& host, const Export& entry_point, const std::string& notation) {
  return walk(host, entry_point, Tree(notation, entry_point.namespace_uri), second_build());
}

TEST(Linking, AStrongHandlerReplacesTheGeneratedOne) {
  Recorder host;
  EXPECT_EQ(walk_second_build(host, ipv6, "ipv6{route{destination-prefix=P/8 description=text}}"), 0U);
  EXPECT_EQ(host.writes().back(), "/router-static/remark text description 0 0 0");
}

TEST(Linking, AFunctionOfAnotherModuleReplacesNothing) {
  Recorder host;
  EXPECT_EQ(walk(host, ipv6, "ipv6{route{destination-prefix=P/8 description=text}}"), 55U);
}

// Only with replaced handlers does the walk of such an entry get as far as its second pass.
TEST(Linking, AConfiguredPrefixIsExpandedEvenBesideAnotherLeaf) {
  Recorder host(read);
  walk_second_build(host, advertisement_configuration,
                    "ipv6-router-advertisements{prefix-list{prefix{prefix-spec=P valid-lifetime}}}");
  EXPECT_EQ(host.calls({"stack-push"}), Lines{"stack-push 2"});
}

TEST(Linking, OnlyAnOverlongPrefixIsCopiedToTheHeap) {
  const std::string overlong = "ipv6{route{destination-prefix=" + std::string(100, 'f') + "/8}}";
  int& allocations = *second_build().find<int>("ymap_test_allocations");
  bool& out_of_memory = *second_build().find<bool>("ymap_test_out_of_memory");
  allocations = 0;
  Recorder host;
  host.turn_logging_on();
  walk_second_build(host, native, native_routes("vrf-prefix{prefix=P prefix-length=8 vrf-route{vrf-next-hop-table}}"));
  walk_second_build(host, ipv6, "ipv6{route{destination-prefix=ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255/128}}");
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(walk_second_build(host, ipv6, overlong), 0U);
  EXPECT_EQ(allocations, 1);

  out_of_memory = true;
  EXPECT_EQ(walk_second_build(host, ipv6, overlong), 0xaaf2a000);
  out_of_memory = false;
}

}  // namespace
}  // namespace ipstatic::test
