// What IETF routes become. A write reads "PATH VALUE SOURCE FLAGS".
#include "ipstatic/route_conditions.h"
#include "tests/library.h"

namespace ipstatic::test {
namespace {

// Feeds small input trees to the library and compares the writes that a recording host saw. Trees
// are spelled as text: braces hold children, "=" gives a value, "-" and "~" mark two kinds of
// delete, and "*" marks a node of another module. Most tests are tables of cases that go through
// one checking function, which starts a new host for each case. The others look at the conditions,
// the prefix split, the system log and failing writes. Capital names such as DEFAULT4 and VRF6 are
// short forms of long paths, and a lone "-" in an expected write means no value or no source.
const std::string route = "route{destination-prefix=10.1.0.0/16 next-hop{outgoing-interface=eth0 next-hop-address=A}}";

// The expected writes are compared in order and in full, so an extra write fails a case just as a
// missing one does.
struct Case {
  const char* name;
  // A reference, so the export has to outlive the table of cases.
  const Export& family;
  std::uint32_t request;
  const char* instance;
  std::string input;
  Lines writes;
};

// Runs each case on a host of its own, so nothing carries over between cases. The second argument
// drops that many writes from the front of each list before the comparison; tests use it to leave
// out a first write that is not their subject.
void expect_writes(const std::vector<Case>& cases, std::size_t skipped = 0) {
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Recorder host(each.request, each.instance);
    // The result is checked as well, so a refused tree cannot pass for one that rightly wrote
    // nothing.
    EXPECT_EQ(walk(host, each.family, each.input), 0U);
    EXPECT_EQ(from(host.writes(), skipped), each.writes);
  }
}

// Covers edits that add routes. IPv4 writes its next-hop table and IPv6 its vrf-route container,
// and inside a VRF the prefix rule first writes the VRF's name again. A VRF without a name gets no
// name from the container but "default" from the prefix rule.
TEST(IetfMapping, Edits) {
  const Lines ipv4_in_default{"/router-static/default-vrf - - 0 0 0",
                              "DEFAULT4 - - 0 1 0",
                              "DEFAULT4/prefix 10.1.0.0 destination-prefix 0 0 0",
                              "DEFAULT4/prefix-length 16 destination-prefix 0 0 0",
                              "DEFAULT4/vrf-route/vrf-next-hop-table - - 0 0 0",
                              "DEFAULT4/INTERFACE eth0 outgoing-interface 0 0 0",
                              "DEFAULT4/ADDRESS A next-hop-address 0 0 0"};
  expect_writes({
      {"IPv4 in the default instance", ipv4, edit, in_default, "ipv4{" + route + "}", ipv4_in_default},
      {"no type means the default VRF", ipv4, edit, in_untyped, "ipv4{" + route + "}", ipv4_in_default},
      {"IPv6 in a VRF",
       ipv6,
       edit,
       in_vrf,
       "ipv6{" + route + "}",
       {"/router-static/vrfs/vrf - - 0 1 0", "/router-static/vrfs/vrf/vrf-name blue - 0 1 0", "VRF6 - - 0 1 0",
        "/router-static/vrfs/vrf/vrf-name blue destination-prefix 0 0 0",
        "VRF6/prefix 10.1.0.0 destination-prefix 0 0 0", "VRF6/prefix-length 16 destination-prefix 0 0 0",
        "VRF6/vrf-route - - 0 0 0", "VRF6/INTERFACE eth0 outgoing-interface 0 0 0",
        "VRF6/ADDRESS A next-hop-address 0 0 0"}},
      {"IPv6 without a type",
       ipv6,
       edit,
       in_untyped,
       "ipv6{route{destination-prefix=::/0 next-hop}}",
       {"/router-static/default-vrf - - 0 0 0", "DEFAULT6 - - 0 1 0", "DEFAULT6/prefix :: destination-prefix 0 0 0",
        "DEFAULT6/prefix-length 0 destination-prefix 0 0 0", "DEFAULT6/vrf-route - - 0 0 0"}},
      {"a VRF without a name",
       ipv4,
       edit,
       "type=vrf-routing-instance",
       "ipv4=text{route{destination-prefix=P/8}}",
       {"/router-static/vrfs/vrf text - 0 1 0", "/router-static/vrfs/vrf/vrf-name - - 0 1 0", "VRF4 - - 0 1 0",
        "/router-static/vrfs/vrf/vrf-name default destination-prefix 0 0 0", "VRF4/prefix P destination-prefix 0 0 0",
        "VRF4/prefix-length 8 destination-prefix 0 0 0"}},
  });
}

// Covers deletes. A route deleted by its key alone also gets valueless writes for its next-hop
// table, interface and address, with the route itself as their source. When the next-hop leaves
// are deleted one by one, the interface loses its value and the address keeps A.
TEST(IetfMapping, Deletes) {
  // The 1 that closes this call drops the first write of each case, so the lists begin at the
  // second.
  expect_writes(
      {
          {"a route",
           ipv4,
           edit,
           in_default,
           "ipv4{-route{destination-prefix=P/8}}",
           {"DEFAULT4 - route 0 1 0", "DEFAULT4/prefix P destination-prefix 0 0 0",
            "DEFAULT4/prefix-length 8 destination-prefix 0 0 0", "DEFAULT4/vrf-route/vrf-next-hop-table - route 0 0 0",
            "DEFAULT4/INTERFACE - route 0 0 0", "DEFAULT4/ADDRESS - route 0 0 0"}},
          {"next-hop leaves: only the address keeps its value",
           ipv6,
           edit,
           in_default,
           "ipv6{route{destination-prefix=P/8 next-hop{-outgoing-interface=eth0 ~next-hop-address=A}}}",
           {"DEFAULT6 - - 0 1 0", "DEFAULT6/prefix P destination-prefix 0 0 0",
            "DEFAULT6/prefix-length 8 destination-prefix 0 0 0", "DEFAULT6/vrf-route - - 0 0 0",
            "DEFAULT6/INTERFACE - outgoing-interface 0 0 0", "DEFAULT6/ADDRESS A next-hop-address 0 0 0"}},
          {"a route without a key, which does not name its VRF again",
           ipv4,
           lenient_edit,
           in_vrf,
           "ipv4{-route}",
           {"/router-static/vrfs/vrf/vrf-name blue - 0 1 0", "VRF4 - route 0 1 0", "VRF4/prefix - route 0 0 0",
            "VRF4/prefix-length - route 0 0 0", "VRF4/vrf-route/vrf-next-hop-table - route 0 0 0",
            "VRF4/INTERFACE - route 0 0 0", "VRF4/ADDRESS - route 0 0 0"}},
      },
      1);
}

// Covers reads, whose writes name no source node. Without a type a read asks in both scopes, and
// the families differ: IPv4 opens the default VRF first and asks for the prefix there alone, while
// IPv6 opens the VRF first and asks for the prefix in both. IPv4 keeps eth0 in the interface
// request and IPv6 sends none. The address is asked for in the default VRF alone in either family.
TEST(IetfMapping, Reads) {
  // Two cases turn on the key's value. With P/8 and nothing else, the next-hop table, interface
  // and address are requested without values; with an empty key, the requests stop after the
  // prefix and its length.
  expect_writes(
      {
          {"IPv4 without a type",
           ipv4,
           read,
           in_untyped,
           "ipv4{" + route + "}",
           {"DEFAULT4 - - 0 1 0", "VRF4 - - 0 1 0", "DEFAULT4/prefix 10.1.0.0 - 0 0 0",
            "DEFAULT4/prefix-length 16 - 0 0 0", "VRF4/vrf-route/vrf-next-hop-table - - 0 0 0",
            "DEFAULT4/vrf-route/vrf-next-hop-table - - 0 0 0", "VRF4/INTERFACE eth0 - 0 0 0",
            "DEFAULT4/INTERFACE eth0 - 0 0 0", "DEFAULT4/ADDRESS A - 0 0 0"}},
          {"IPv6 without a type",
           ipv6,
           read_state,
           in_untyped,
           "ipv6{" + route + "}",
           {"VRF6 - - 0 1 0", "DEFAULT6 - - 0 1 0", "DEFAULT6/prefix 10.1.0.0 - 0 0 0",
            "DEFAULT6/prefix-length 16 - 0 0 0", "VRF6/prefix 10.1.0.0 - 0 0 0", "VRF6/prefix-length 16 - 0 0 0",
            "VRF6/vrf-route - - 0 0 0", "DEFAULT6/vrf-route - - 0 0 0", "VRF6/INTERFACE - - 0 0 0",
            "DEFAULT6/INTERFACE - - 0 0 0", "DEFAULT6/ADDRESS A - 0 0 0"}},
          {"a key alone asks for the whole route",
           ipv4,
           read,
           in_vrf,
           "ipv4{route{destination-prefix=P/8}}",
           {"/router-static/vrfs/vrf/vrf-name blue - 0 1 0", "VRF4 - - 0 1 0", "VRF4/prefix P - 0 0 0",
            "VRF4/prefix-length 8 - 0 0 0", "VRF4/vrf-route/vrf-next-hop-table - - 0 0 0", "VRF4/INTERFACE - - 0 0 0",
            "VRF4/ADDRESS - - 0 0 0"}},
          {"an empty key asks for the keys alone",
           ipv4,
           read,
           in_default,
           "ipv4{route{destination-prefix}}",
           {"DEFAULT4 - - 0 1 0", "DEFAULT4/prefix - - 0 0 0", "DEFAULT4/prefix-length - - 0 0 0"}},
          {"an empty key wins over a second key",
           ipv4,
           read,
           in_default,
           "ipv4{route{destination-prefix destination-prefix=P/8}}",
           {"DEFAULT4 - - 0 1 0", "DEFAULT4/prefix - - 0 0 0", "DEFAULT4/prefix-length - - 0 0 0",
            "DEFAULT4/prefix P - 0 0 0", "DEFAULT4/prefix-length 8 - 0 0 0"}},
          {"a delete in a read is only read",
           ipv6,
           read,
           in_default,
           "ipv6{route{destination-prefix=P/8 -next-hop{-outgoing-interface=eth0}}}",
           {"DEFAULT6 - - 0 1 0", "DEFAULT6/prefix P - 0 0 0", "DEFAULT6/prefix-length 8 - 0 0 0",
            "DEFAULT6/vrf-route - - 0 0 0", "DEFAULT6/INTERFACE - - 0 0 0"}},
          {"a bare node of another module asks for all routes",
           ipv6,
           read,
           in_default,
           "*static-routes",
           {"DEFAULT6 - - 0 1 0", "DEFAULT6/vrf-route - - 0 0 0", "DEFAULT6/INTERFACE - - 0 0 0",
            "DEFAULT6/ADDRESS - - 0 0 0"}},
      },
      1);
}

// Anything written here would be a route or a delete without keys, in the default VRF.
TEST(IetfMapping, AnInstanceOfAnotherTypeWritesNothing) {
  // Nothing is skipped here, so the empty lists mean no write at all. The last two cases show that
  // the type is compared whole: one is a letter longer than the VRF type, the other is just the
  // beginning of the default one.
  expect_writes(
      {{"edit", ipv4, edit, in_other, "ipv4{" + route + "}", {}},
       {"delete", ipv6, edit, in_other, "ipv6{-route{destination-prefix=P/8}}", {}},
       {"delete of all", ipv4, edit, in_other, "-ipv4", {}},
       {"read", ipv6, read, in_other, "ipv6{" + route + "}", {}},
       {"a VRF's type and more", ipv4, edit, "name=main type=vrf-routing-instances", "ipv4{" + route + "}", {}},
       {"the start of the default's type", ipv6, read, "name=main type=default", "ipv6{" + route + "}", {}}});
}

// In an edit without a type, a condition enables its default-VRF candidate by position, if it was given that many.
TEST(IetfMapping, AConditionTouchesOnlyTheCandidatesItIsGiven) {
  // The count is what the condition is told, and the array holds the flags expected afterwards in
  // both candidates.
  struct Given {
    const char* condition;
    std::int32_t count;
    std::array<std::int32_t, 2> enabled;
  };
  // The default VRF is first for routes and second for next hops. A route condition given 1
  // therefore enables index 0, while a next-hop condition needs 2 to enable index 1 and does
  // nothing with 1.
  for (const Given& each :
       {Given{"yfw_map_ipv4_route_condition", 1, {1, 0}}, Given{"yfw_map_ipv4_route_condition", 0, {0, 0}},
        Given{"yfw_map_ipv6_next_hop_condition", 2, {0, 1}}, Given{"yfw_map_ipv6_next_hop_condition", 1, {0, 0}}}) {
    Recorder host(edit, in_untyped);
    // There are two candidates whatever the count says, so a flag set beyond the count would show.
    // Both start at 0.
    std::array<xpath_list_type_t, 2> candidates{};
    EXPECT_EQ(host.call(library().find<ymap_route_condition>(each.condition), each.count, candidates.data()), 0U);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((std::array{candidates[0].enable, candidates[1].enable}), each.enabled)
        << each.condition << " given " << each.count;
  }
}

TEST(IetfMapping, ThePrefixIsSplitLeniently) {
  const std::string long_part(5000, 'f');
  // With "/1" added, the runs of 61 and 62 letters make values of 63 and 64 characters. These and
  // the one of 5000 letters must come out whole, so the split may not shorten a long prefix.
  const std::vector<std::array<std::string, 3>> cases{{"2001:db8::/32", "2001:db8::", "32"},
                                                      {"10.0.0.0", "10.0.0.0", "-"},
                                                      {"10.0.0.0/8/9", "10.0.0.0", "8"},
                                                      {"/8", "8", "-"},
                                                      {"a//b", "a", "b"},
                                                      {"///", "-", "-"},
                                                      {std::string(61, 'f') + "/1", std::string(61, 'f'), "1"},
                                                      {std::string(62, 'f') + "/1", std::string(62, 'f'), "1"},
                                                      {long_part + "/128", long_part, "128"}};
  for (const auto& [value, prefix, length] : cases) {
    Recorder host(edit, in_default);
    walk(host, ipv6, "ipv6{route{destination-prefix=" + value + "}}");
    // The first two writes, for the default VRF and the route entry, are the same for each value
    // and are skipped.
    EXPECT_EQ(from(host.writes(), 2), (Lines{"DEFAULT6/prefix " + prefix + " destination-prefix 0 0 0",
                                             "DEFAULT6/prefix-length " + length + " destination-prefix 0 0 0"}));
  }
}

TEST(IetfMapping, OnlyIpv4PrefixesGoToTheSystemLog) {
  // This kind of edit lets the empty key of the last route through; the walk would otherwise end
  // before its message.
  Recorder host(lenient_edit);
  walk(host, ipv6, "ipv6{route{destination-prefix=::/0}}");
  // The value %s has to reach the log as it is. Used as part of a format, it would be replaced or
  // read an argument that was not passed.
  walk(host, ipv4, "ipv4{route{destination-prefix=%s/8} route{destination-prefix=P} route{destination-prefix}}");
  Lines messages;
  for (const host::LogLine& line : host.log_lines) messages.push_back(line.text);
  // A missing part is logged as "(none)", and the IPv6 walk before these leaves no line.
  EXPECT_EQ(messages, (Lines{"Dorvin destination-prefix %s/8 prefix %s prefixlength 8",
                             "Dorvin destination-prefix P prefix P prefixlength (none)",
                             "Dorvin destination-prefix (none) prefix (none) prefixlength (none)"}));
  // This matcher also accepts an empty list, so it is the comparison above that proves there were
  // messages.
  EXPECT_THAT(host.calls({"syslog"}), testing::Each("syslog 3"));
}

// A rule has to try its remaining writes after one has failed, yet return the first failure. With
// failures at each call, the number of calls shows the former and the result shows the latter.
TEST(IetfMapping, ARuleMakesAllItsWritesAndReportsTheFirstFailure) {
  struct Rule {
    Export function;
    std::uint32_t request;
    const char* instance;
    unsigned writes;
  };
  // One leaf serves all four functions, which are called directly, so the count covers a single
  // rule and not a whole walk.
  const Tree node("destination-prefix=P/8", ipv4_uri);
  // The counts follow from the scopes. In a VRF the prefix rule writes the name, the prefix and
  // the length, which makes 3. Without a type, the IPv6 prefix rule reads two leaves in two
  // scopes, which makes 4, and the last two rules make one write per scope.
  for (const Rule& rule : {Rule{ipv4.with("man_leaf_lvla_ipv4_route_destinationprefix"), edit, in_vrf, 3},
                           Rule{ipv6.with("man_leaf_lvla_ipv6_route_destinationprefix"), read, in_untyped, 4},
                           Rule{ipv4.with("list_lvla_ipv4_route"), read, in_untyped, 2},
                           Rule{ipv6.with("leaf_lvla_ipv6_simplenexthop_outgoinginterface"), read, in_untyped, 2}}) {
    Recorder host(rule.request, rule.instance);
    host.fails = [](unsigned /*index*/) { return true; };
    // The host's failure code grows with the index of the call, so this value can come from the
    // first call alone.
    EXPECT_EQ(walk(host, rule.function, node), first_failure_code) << rule.function.name;
    EXPECT_EQ(host.fallible_calls, rule.writes) << rule.function.name;
  }

  // The container's rule is reached through a walk here. Its two writes are both tried, and the
  // failure keeps the walk from making any more.
  Recorder container_host;
  container_host.fails = [](unsigned /*index*/) { return true; };
  EXPECT_EQ(walk(container_host, ipv4, "ipv4"), first_failure_code);
  EXPECT_EQ(container_host.fallible_calls, 2U);
}

}  // namespace
}  // namespace ipstatic::test
