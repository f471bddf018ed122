// The judge that holds documents to the YANG modules written from the schema, and the examples' outputs held to it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/library.h"
#include "tests/support/yang_judge.h"

namespace ipstatic::test {
namespace {

// Bound to the prefix nc by both document builders, so a case can write nc:operation on an
// element.
constexpr const char* netconf_uri = "urn:ietf:params:xml:ns:netconf:base:1.0";
// The prefix rt resolves only inside ietf(), which declares it on the root element.
constexpr const char* vrf = "<name>blue</name><type>rt:vrf-routing-instance</type>";
constexpr const char* static_protocol = "<type>rt:static</type><name>s</name>";
constexpr const char* destination = "<destination-prefix>198.51.100.0/24</destination-prefix>";
// This and the next constant are alternatives of one choice: each is accepted alone, both together
// are refused.
constexpr const char* interface_case = "<outgoing-interface>eth0</outgoing-interface>";
constexpr const char* address_case = "<next-hop-address>192.0.2.1</next-hop-address>";

// Wraps routes in the path that leads to them. The default namespace changes at the ipv4 element,
// so unprefixed routes belong to the IPv4 module, while the instance and protocol parts belong to
// routing. That is why a case must write rt:route to put a route in the wrong namespace.
std::string ietf(const std::string& instance, const std::string& protocol, const std::string& routes) {
  return std::string("<routing xmlns='") + routing_uri + "' xmlns:rt='" + routing_uri + "' xmlns:v4='" + ipv4_uri +
         "' xmlns:nc='" + netconf_uri + "'><routing-instance>" + instance + "<routing-protocols><routing-protocol>" +
         protocol + "<static-routes><ipv4 xmlns='" + ipv4_uri + "'>" + routes +
         "</ipv4></static-routes></routing-protocol></routing-protocols></routing-instance></routing>";
}

std::string in_vrf(const std::string& routes) { return ietf(vrf, static_protocol, routes); }

// The attributes are pasted straight behind the element name, so a non-empty string must begin
// with a space, as in " nc:operation='delete'".
std::string route(const std::string& children, const std::string& attributes = "") {
  return in_vrf("<route" + attributes + ">" + destination + children + "</route>");
}

std::string next_hop(const std::string& children, const std::string& attributes = "") {
  return "<next-hop" + attributes + ">" + children + "</next-hop>";
}

// The entry must bring its own keys, prefix and prefix-length, which lets a case give a length
// such as 33.
std::string native(const std::string& prefix_entry) {
  return std::string("<router-static xmlns='") + native_uri + "' xmlns:nc='" + netconf_uri +
         "'><default-vrf><address-family><vrfipv4><vrf-unicast><vrf-prefixes><vrf-prefix>" + prefix_entry +
         "</vrf-prefix></vrf-prefixes></vrf-unicast></vrfipv4></address-family></default-vrf></router-static>";
}

// An empty address yields an empty leaf: a selection node in a filter, an invalid value in an
// edit-config.
std::string native_table(const std::string& attributes, const std::string& address) {
  return native("<prefix>198.51.100.0</prefix><prefix-length>24</prefix-length><vrf-route><vrf-next-hop-table" +
                attributes + "><vrf-next-hop-next-hop-address><next-hop-address>" + address +
                "</next-hop-address></vrf-next-hop-next-hop-address></vrf-next-hop-table></vrf-route>");
}

struct Case {
  const char* name;
  std::string document;
  // Also decides the expected verdict, so a refused case must name some text of the message.
  std::string refusal;  // Part of yanglint's message; none if the document is accepted.
  Content content = Content::edit_config;
};

TEST(YangJudge, AcceptsWhatTheModelsAllowAndRefusesTheRest) {
  // Several cases differ in one point only, to show which rule decides. Both next-hop alternatives
  // are refused with or without an explicit merge, but accepted when one is removed, as that
  // operation skips the run as configuration. In the filter that selects leaves, the empty address
  // goes first, then each wrapper up to vrf-route, and the two keys remain. The filter with length
  // 33 loses only its empty vrf-route, so the length is still checked.
  const std::vector<Case> cases{
      {"a route by its address", route(next_hop(address_case)), ""},
      {"a route deleted by its key", route("", " nc:operation='delete'"), ""},
      {"an identity under the prefix of another module",
       ietf("<name>blue</name><type>v4:vrf-routing-instance</type>", static_protocol, ""), "Invalid identityref"},
      {"an identity of another base", ietf(vrf, "<type>rt:vrf-routing-instance</type><name>s</name>", ""),
       "not derived from the base"},
      {"a route in the namespace of routing", in_vrf(std::string("<rt:route>") + destination + "</rt:route>"),
       "not found"},
      {"a protocol without its type", ietf(vrf, "<name>s</name>", ""), "missing its key \"type\""},
      {"a route without its key", in_vrf("<route>" + next_hop(address_case) + "</route>"),
       "missing its key \"destination-prefix\""},
      {"both cases of a next hop", route(next_hop(interface_case + std::string(address_case))), "both cases"},
      {"both cases, merged by name",
       route(next_hop(interface_case + std::string(address_case), " nc:operation='merge'")), "both cases"},
      {"one case removed where another is merged",
       route(
           next_hop("<outgoing-interface nc:operation='remove'>eth0</outgoing-interface>" + std::string(address_case))),
       ""},
      {"an unknown node", route("<metric>1</metric>"), "not found"},
      {"an operation that NETCONF does not have", route("", " nc:operation='erase'"), "Invalid enumeration"},
      {"a native next-hop table replaced", native_table(" nc:operation='replace'", "192.0.2.1"), ""},
      {"a native prefix longer than its family's",
       native("<prefix>198.51.100.0</prefix><prefix-length>33</prefix-length>"), "out of the allowed range"},
      {"a native address of the other family", native_table("", "2001:db8::1"), "does not conform"},
      {"a filter that selects leaves", native_table("", ""), "", Content::read_filter},
      {"the same filter as edit-config content", native_table("", ""), "does not conform"},
      {"a filter that matches a value of no type",
       native("<prefix>198.51.100.0</prefix><prefix-length>33</prefix-length><vrf-route/>"), "out of the allowed range",
       Content::read_filter},
      {"no XML", "<routing", "not XML"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const Verdict verdict = judge(each.document, each.content);
    EXPECT_EQ(verdict.accepted, each.refusal.empty());
    // An accepted document must leave yanglint silent, so even a warning fails the case. Naming
    // the matcher type gives both branches of the conditional a common type.
    EXPECT_THAT(verdict.message,
                each.refusal.empty() ? testing::Matcher<std::string>(IsEmpty()) : HasSubstr(each.refusal));
  }
}

// A read's output is the subtree filter of a get-config: its empty leaves select, and are no values.
TEST(YangJudge, AcceptsTheOutputOfEveryExample) {
  int judged = 0;
  for (const auto& entry : std::filesystem::directory_iterator(IPSTATIC_SOURCE_DIR "/examples")) {
    const std::string name = entry.path().filename().string();
    // Other files in the directory are passed over and not counted.
    if (!name.ends_with(".out.xml")) continue;
    SCOPED_TRACE(name);
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    // The file name alone tells a filter from an edit. Judged as an edit, a read's empty leaves
    // would be checked as values.
    const Verdict verdict =
        judge(text.str(), name.starts_with("ietf-read.") ? Content::read_filter : Content::edit_config);
    EXPECT_TRUE(verdict.accepted) << verdict.message;
    ++judged;
  }
  // Without this, a directory with no matching outputs would pass the test with nothing judged.
  EXPECT_GT(judged, 0);
}

}  // namespace
}  // namespace ipstatic::test
