// The native model: its walk, and what its routes become. A write reads "PATH NAMESPACE VALUE SOURCE FLAGS".
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "schema/schema.h"
#include "tests/library.h"

namespace ipstatic::test {
namespace {

const std::string keys = "prefix=P prefix-length=8 ";

TEST(NativeWalk, AVrfIsTracedAndRegisteredInOrder) {
  Recorder host;
  host.light_trace_on = 1;
  EXPECT_EQ(walk(host, native, "router-static{vrfs{vrf{vrf-name=blue}}}"), 0U);
  EXPECT_EQ(host.calls({"TRC", "ERR", "push", "pop", "current", "register", "unregister"}),
            (Lines{"TRC lvla_routerstatic Start",
                   "push router-static 1",
                   "TRC cont_lvla_routerstatic Start",
                   "TRC cont_lvla_routerstatic End",
                   "TRC lvla_routerstatic_vrfs Start",
                   "push vrfs 1",
                   "TRC cont_lvla_routerstatic_vrfs Start",
                   "TRC cont_lvla_routerstatic_vrfs End",
                   "TRC lvla_routerstatic_vrfs_vrf Start",
                   "push vrf 2",
                   "current /router-static/vrfs/vrf",
                   "TRC list_lvla_routerstatic_vrfs_vrf End",
                   "register vrf",
                   "TRC lvla_routerstatic_vrf_vrfname Start",
                   "TRC leaf_lvla_routerstatic_vrf_vrfname Start",
                   "TRC man_leaf_lvla_routerstatic_vrf_vrfname Start",
                   "TRC man_leaf_lvla_routerstatic_vrf_vrfname End",
                   "TRC leaf_lvla_routerstatic_vrf_vrfname End",
                   "TRC lvla_routerstatic_vrf_vrfname End",
                   "pop vrf",
                   "unregister vrf",
                   "TRC lvla_routerstatic_vrfs_vrf End",
                   "pop vrfs",
                   "TRC lvla_routerstatic_vrfs End",
                   "pop router-static",
                   "TRC lvla_routerstatic End"}));
}

TEST(NativeWalk, TheNamespaceCountsOnlyWhenNoTagMatches) {
  Recorder host;
  walk(host, native, "router-static{maximum-routes{*ipv4-routes *color}}");
  EXPECT_EQ(host.calls({"match"}), (Lines{"match maximum-routes vrfs", "match maximum-routes default-vrf",
                                          "match maximum-routes maximum-routes", "match ipv4-routes ipv6-routes",
                                          "match ipv4-routes ipv4-routes", "match color ipv6-routes",
                                          "match color ipv4-routes", "match urn:example:other"}));
}

TEST(NativeWalk, OddAndBrokenInput) {
  struct Case {
    const char* children;
    kerrno result;
    const char* line;
  };
  for (const Case& each : {
           Case{"ipv6-routes", 0, "TRC lvla_routerstatic Unsupported tag. Ignoring."},
           Case{"vrfs{*color}", 0, "TRC lvla_routerstatic_vrfs_parse_augments End"},
           Case{"vrfs{vrf}", 0, "ERR lvla_routerstatic_vrfs_vrf No keys specified with a list node."},
           Case{"vrfs{vrf{address-family{vrfipv6}}}", 0,
                "TRC man_cont_lvla_routerstatic_addressfamily_vrfipv6 No subtrees"},
           Case{"default-vrf{address-family{vrfipv4{vrf-multicast}}}", 0,
                "TRC man_cont_lvlb_routerstatic_addressfamily_vrfipv4 No mapping done for this node"},
           Case{"vrfs{vrf{?}}", 0xaaf29e00, "ERR lvla_routerstatic_vrfs_vrf Tag name is not available!"},
           Case{"vrfs{!}", 0xaaf29e00, "ERR lvla_routerstatic_vrfs Failed to get subtrees!"},
           Case{"vrfs{vrf{!}}", 0xaaf29e00, "ERR lvla_routerstatic_vrfs_vrf Failed to get subtrees!"},
       }) {
    SCOPED_TRACE(each.children);
    Recorder host;
    host.light_trace_on = 1;
    EXPECT_EQ(walk(host, native, "router-static{" + std::string(each.children) + " maximum-routes}"), each.result);
    EXPECT_THAT(host.calls({"TRC", "ERR"}), Contains(each.line));
    EXPECT_THAT(host.calls({"push"}), Contains("push maximum-routes 1").Times(each.result == 0 ? 1 : 0));
    EXPECT_THAT(host.calls({"error-path"}), IsEmpty());
  }
}

TEST(NativeWalk, WithoutItsBitANodeHasNoChildren) {
  const Tree tree("router-static{default-vrf{address-family{vrfipv4{?}}}}", native_uri);
  tree.root().children[0].children[0].children[0].flags = 0;
  Recorder host;
  host.light_trace_on = 1;
  EXPECT_EQ(walk(host, native, tree), 0U);
  EXPECT_THAT(host.calls({"TRC"}), Contains("TRC man_cont_lvlb_routerstatic_addressfamily_vrfipv4 No subtrees"));
}

TEST(NativeWalk, ARegistrationIsUndoneOnlyIfTheCounterRose) {
  const Tree tree("router-static{vrfs{vrf}}", native_uri);
  for (const auto& [before, after, undone] : {std::array{7U, 8U, 1U}, {7U, 7U, 0U}, {255U, 0U, 0U}}) {
    Recorder host;
    host.state.output_list_count = static_cast<std::uint8_t>(before);
    host.on_call = [&host, after = after](const std::string& call) {
      if (call == "register vrf") host.state.output_list_count = static_cast<std::uint8_t>(after - 1);
    };
    host.run(native.function(), tree.root());
    EXPECT_THAT(host.journal, Contains("unregister vrf").Times(undone)) << before << " to " << after;
  }
}

TEST(NativeWalk, AnEntryThatCannotBeMadeCurrentIsStillRegistered) {
  Recorder host;
  host.fails = [](unsigned /*index*/) { return true; };
  EXPECT_EQ(walk(host, native, "router-static{vrfs{vrf{vrf-name=blue}}}"), first_failure_code);
  EXPECT_EQ(host.calls({"register", "unregister", "write"}), (Lines{"register vrf", "unregister vrf"}));
}

TEST(NativeMapping, RoutingInstances) {
  const std::string instance = "/routing/routing-instance";
  const std::string entry = instance + " rt - - 0 1 0";
  for (const auto& [input, writes] : std::vector<std::pair<std::string, Lines>>{
           {"vrfs{vrf{vrf-name=blue}}",
            {entry, instance + "/name rt blue - 0 0 0", instance + "/type rt vrf-routing-instance - 0 0 0"}},
           {"vrfs{vrf{-vrf-name=blue}}", {entry, instance + "/name rt blue vrf-name 0 0 0"}},
           {"default-vrf",
            {entry, instance + "/name rt default default-vrf 0 0 0",
             instance + "/type rt default-routing-instance - 0 0 0"}},
           {"-default-vrf",
            {entry, instance + "/name rt default default-vrf 0 0 0",
             instance + "/type rt default-routing-instance default-vrf 0 0 0"}}}) {
    SCOPED_TRACE(input);
    Recorder host;
    EXPECT_EQ(walk(host, native, "router-static{" + input + "}"), 0U);
    EXPECT_EQ(host.writes(), writes);

    // When every write fails, all are still made and the first is reported.
    const unsigned first_write = input.starts_with("vrfs") ? 1 : 0;
    Recorder failing;
    failing.fails = [=](unsigned index) { return index >= first_write; };
    EXPECT_EQ(walk(failing, native, "router-static{" + input + "}"), first_failure_code + first_write);
    EXPECT_EQ(failing.writes(), writes);
  }
}

TEST(NativeMapping, RoutesInEachScopeAndFamily) {
  const std::string routes =
      "vrf-prefix{prefix-length=8 vrf-route{vrf-next-hop-table{vrf-next-hop-interface-name{interface-name=eth0 "
      "metric=1}"
      " -vrf-next-hop-next-hop-address{-next-hop-address=A}}} prefix=P} -vrf-prefix{-prefix}";
  for (const bool in_vrf_list : {true, false}) {
    for (const std::string version : {"4", "6"}) {
      Recorder host;
      EXPECT_EQ(walk(host, native, native_routes(routes, in_vrf_list, "vrfipv" + version)), 0U);
      Lines expected{"STATIC/ipvX/route vX - - 0 1 1",
                     "STATIC/ipvX/route/next-hop/outgoing-interface vX eth0 - 0 0 1",
                     "STATIC/ipvX/route/next-hop/next-hop-address vX A - 0 0 1",
                     "STATIC/ipvX/route/destination-prefix vX P/8 - 0 0 1",
                     "STATIC/ipvX/route vX - vrf-prefix 0 1 1",
                     "STATIC/ipvX/route/destination-prefix vX - prefix 0 1 0"};
      for (std::string& line : expected) line = replace_all(line, "X", version);
      EXPECT_EQ(from(host.writes(), 3), expected);
      EXPECT_EQ(
          host.calls({"lookup", "append"}),
          (Lines{(in_vrf_list ? "lookup VRF" : "lookup DEFAULT") + version + " prefix-length", "append 100 P /"}));
    }
  }
}

TEST(NativeMapping, EachFamilyWritesABareNextHopFromItsOwnContainer) {
  for (const auto& [version, below_route, writes] :
       std::vector<std::tuple<std::string, std::string, bool>>{{"4", "vrf-route", false},
                                                               {"4", "vrf-route{vrf-next-hop-table}", true},
                                                               {"6", "vrf-route", true},
                                                               {"6", "vrf-route{vrf-next-hop-table}", false}}) {
    Recorder host;
    walk(host, native, native_routes("vrf-prefix{" + keys + below_route + "}", true, "vrfipv" + version));
    EXPECT_EQ(from(host.writes(), 5),
              Lines(writes ? 1 : 0, replace_all("STATIC/ipvX/route/next-hop vX - - 0 0 1", "X", version)));
  }
}

TEST(NativeMapping, APrefixIsJoinedWholeOrNotAtAll) {
  const std::string longest(95, 'f');
  Recorder fitting;
  EXPECT_EQ(walk(fitting, native, native_routes("vrf-prefix{prefix=" + longest + " prefix-length=128}")), 0U);
  EXPECT_EQ(fitting.writes().back(), "STATIC/ipv4/route/destination-prefix v4 " + longest + "/128 - 0 0 1");

  const std::string hook = "man_leaf_lvla_routerstatic_vrfprefix_prefix";
  for (const std::string& leaves :
       Lines{"prefix=P", "prefix prefix-length=8", "prefix=f" + longest + " prefix-length=128"}) {
    SCOPED_TRACE(leaves);
    Recorder host;
    host.light_trace_on = 1;
    EXPECT_EQ(walk(host, native, native_routes("vrf-prefix{" + leaves + "}")), 0xaaf2a000);
    EXPECT_EQ(host.calls({"lookup", "ERR", "error-path"}),
              (Lines{"lookup VRF4 prefix-length", "ERR " + hook + " Invalid arguments passed!", "error-path"}));
    EXPECT_THAT(host.calls({"TRC"}), Not(Contains("TRC " + hook + " End")));
    EXPECT_THAT(from(host.writes(), 4), IsEmpty());
  }
}

// Every node once. Each leaf's value is its number, so a write shows which leaf it came from.
std::string notation_of(const schema::Node& node, const std::string& path, Lines& leaf_paths) {
  const std::string own_path = path + "/" + node.tag;
  if (node.kind == schema::Kind::leaf) {
    leaf_paths.push_back(own_path);
    return node.tag + "=" + std::to_string(leaf_paths.size() - 1) + " ";
  }
  std::string text = node.tag + "{";
  for (const schema::Node& child : node.children) text += notation_of(child, own_path, leaf_paths);
  return text + "*foreign}";
}

class WholeModel : public testing::Test {
 protected:
  void SetUp() override {
    host.turn_logging_on();
    ASSERT_EQ(walk(host, native, notation_of(schema::document(schema::Side::native), "", leaf_paths)), 0U);
  }

  Recorder host;
  Lines leaf_paths;
};

TEST_F(WholeModel, EachFunctionTracesUnderItsOwnNameWithItsOwnSlots) {
  const Lines traced = host.calls({"TRC", "ERR"});
  EXPECT_EQ(std::set(traced.begin(), traced.end()).size(), traced.size());

  std::map<std::string, int> ends;
  for (const std::string& line : traced) {
    if (!line.ends_with(" End")) continue;
    const std::string name = line.substr(4, line.size() - 8);
    ++ends[name.ends_with("_parse_augments") ? "stub" : name.substr(0, 3)];
    if (!name.starts_with("lvl")) {
      EXPECT_NO_THROW(static_cast<void>(native.with(name).function()));
    }
  }
  const int containers = 8 * 15 + 10;
  const int lists = 8 * 34 + 1;
  const int leaves = 8 * 379 + 3;
  EXPECT_EQ(ends, (std::map<std::string, int>{{"lvl", 3438},
                                              {"con", containers},
                                              {"lis", lists},
                                              {"lea", leaves},
                                              {"man", 10},
                                              {"stub", containers + lists}}));

  std::set<const void*> slots;
  for (const host::LogLine& line : host.log_lines) {
    if (line.slot != nullptr && *line.slot == -1) slots.insert(line.slot);
  }
  EXPECT_EQ(slots.size(), traced.size());
}

// The input is made from the schema, and function names have no hyphens, so only this shows a misspelt tag.
TEST_F(WholeModel, TheTagsAreSpeltAsInTheModel) {
  std::istringstream model(
      "vrfs vrf vrf-name default-vrf maximum-routes ipv4-routes ipv6-routes address-family vrfipv4 vrfipv6 vrf-unicast "
      "vrf-multicast topologies topology topology-name default-topology vrf-prefix-topologies vrf-prefix-topology "
      "vrf-prefixes vrf-prefix prefix prefix-length vrf-route segment-route-next-hop-table vrf-next-hop-table "
      "vrf-next-hop-interface-name vrf-next-hop-interface-name-next-hop-address vrf-next-hop-next-hop-address "
      "vrf-next-hop-next-hop-address-explicit-path-name vrf-next-hop-explicit-path-name interface-name "
      "next-hop-address explicit-path-name bfd-fast-detect minimum-interval detect-multiplier metric tag permanent "
      "vrf-lable tunnel-id object-name description load-metric");
  std::set<std::string> compared;
  for (const std::string& call : host.calls({"match"})) compared.insert(call.substr(call.rfind(' ') + 1));
  compared.erase(foreign_uri);
  EXPECT_EQ(compared, std::set<std::string>(std::istream_iterator<std::string>(model), {}));
}

TEST_F(WholeModel, OnlyInstancesAndUnicastPrefixesAreWritten) {
  const auto value_of = [&](const std::string& path) {
    return std::to_string(std::ranges::find(leaf_paths, path, shorten) - leaf_paths.begin());
  };
  Lines expected;
  for (const std::string scope : {"VRF", "DEFAULT"}) {
    for (const std::string version : {"4", "6"}) {
      const std::string from = scope + version;
      const std::string route = "STATIC/ipv" + version + "/route";
      const auto write = [&](const std::string& leaf, const std::string& value) {
        return route + leaf + " v" + version + " " + value + " - 0 0 1";
      };
      expected.push_back(route + " v" + version + " - - 0 1 1");
      expected.push_back(
          write("/destination-prefix", value_of(from + "/prefix") + "/" + value_of(from + "/prefix-length")));
      expected.push_back(write("/next-hop/outgoing-interface", value_of(from + "/INTERFACE")));
      expected.push_back(write("/next-hop/next-hop-address", value_of(from + "/ADDRESS")));
    }
  }
  Lines writes = host.writes();
  EXPECT_EQ(
      std::erase_if(writes, [](const std::string& line) { return line.starts_with("/routing/routing-instance"); }), 6U);
  EXPECT_EQ(writes, expected);
}

}  // namespace
}  // namespace ipstatic::test
