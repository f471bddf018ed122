// The two forms of log line, and the frame that every function keeps.
#include <set>
#include <sstream>

#include "tests/library.h"

namespace ipstatic::test {
namespace {

using testing::MatchesRegex;

std::string address_of(const yfw_map_ctx& ctx) {
  std::ostringstream text;
  text << &ctx;
  return text.str();
}

TEST(Logging, EachMessageGoesOutInBothForms) {
  Recorder host(read);
  char error_log = 0;
  char trace_log = 0;
  char light_trace = 0;
  host.error_log = &error_log;
  host.trace_log = &trace_log;
  host.light_trace = &light_trace;
  host.turn_logging_on();
  walk(host, ipv4, "%s%n{child}");

  const std::string ctx = "ctx=" + address_of(host) + ",";
  const std::vector<std::pair<std::string, std::string>> expected{
      {"TRC", "Start"},
      {"TRC", "Processing tag '%s%n'"},
      {"ERR", "Unsupported tag is specified in the request."},
      {"TRC", "End"}};
  ASSERT_EQ(host.log_lines.size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [word, text] = expected[i];
    const host::LogLine& debug = host.log_lines[2 * i];
    EXPECT_EQ(debug.text, word + ": YFW: " + ctx + text);
    EXPECT_EQ(debug.handle, word == "ERR" ? &error_log : &trace_log);
    EXPECT_EQ(*debug.slot, -1);

    const host::LogLine& trace = host.log_lines[2 * i + 1];
    EXPECT_THAT(trace.text, MatchesRegex("#" + std::to_string(i + 1) + ": " + word + ": " + ipv4.prefix + ipv4.name +
                                         ":[0-9]+ " + ctx + text));
    EXPECT_EQ(trace.handle, &light_trace);
    EXPECT_EQ(trace.level, 0x10101000000U);
  }
}

TEST(Logging, LevelAndSwitchAreAskedAnewForEachMessage) {
  Recorder host(read);
  host.debug_filter = 1U << YFW_LOG_ERROR;
  host.on_call = [&](const std::string& call) {
    if (call.starts_with("match")) host.light_trace_on = 1;
    if (call.starts_with("ERR")) host.light_trace_on = 0;
  };
  walk(host, ipv4, "unknown{child}");
  EXPECT_EQ(host.calls({"should-log"}), (Lines{"should-log 3", "should-log 3", "should-log 0", "should-log 3"}));
  EXPECT_EQ(host.log_lines.size(), 2U);
  EXPECT_EQ(host.trace_index, 1U);
}

TEST(Logging, ALongTraceLineIsCut) {
  Recorder host;
  host.light_trace_on = 1;
  walk(host, ipv4, std::string(400, 'x'));
  EXPECT_EQ(host.log_lines.at(1).text.size(), 249U);
}

TEST(Logging, TheSameMessageFromTwoSitesHasTwoSlots) {
  Recorder host;
  host.turn_logging_on();
  for (const char* tree : {"ipv4{route}", "ipv4{route{!}}", "ipv4{route{description}}"}) walk(host, ipv4, tree);

  std::set<const void*> end_slots;
  std::set<const void*> no_keys_slots;
  for (std::size_t i = 0; i < host.log_lines.size(); i += 2) {
    const std::string& trace = host.log_lines[i + 1].text;
    if (trace.find("routing_lvla_ipv4_route:") == std::string::npos) continue;
    if (trace.ends_with("End")) end_slots.insert(host.log_lines[i].slot);
    if (trace.ends_with("list node.")) no_keys_slots.insert(host.log_lines[i].slot);
  }
  EXPECT_EQ(end_slots.size(), 3U);
  EXPECT_EQ(no_keys_slots.size(), 2U);
}

// One function of each template that takes (context, node, output).
std::vector<Export> framed_functions() {
  return {ipv4,
          ipv4.with("lvla_ipv4_parse_augments"),
          ipv4.with("leaf_lvla_ipv4_route_description"),
          ipv4.with("leaf_lvla_ipv4_route_destinationprefix"),
          ipv6.with("man_leaf_lvla_ipv6_route_destinationprefix"),
          ipv6.with("list_lvla_ipv6_route"),
          ipv6.with("leaf_lvla_ipv6_nexthopaddress_nexthopaddress"),
          native,
          native.with("lvla_routerstatic_vrfs_parse_augments"),
          native.with("man_leaf_lvla_routerstatic_vrf_vrfname"),
          native.with("list_lvlc_routerstatic_vrfprefixes_vrfprefix"),
          native.with("man_leaf_lvlg_routerstatic_vrfprefix_prefix"),
          native.with("leaf_lvlab_routerstatic_vrfnexthopnexthopaddress_nexthopaddress")};
}

TEST(Frame, AMissingNodeOrOutputIsRefusedWithoutEnd) {
  for (const Export& function : framed_functions()) {
    for (const bool node_is_missing : {true, false}) {
      Recorder host;
      host.light_trace_on = 1;
      Node node{};
      EXPECT_EQ(host.call(function.function(), node_is_missing ? nullptr : &node, node_is_missing ? &node : nullptr),
                0xaaf2a000);
      EXPECT_EQ(host.calls({"TRC", "ERR", "error-path", "write", "push", "lookup"}),
                (Lines{"TRC " + function.name + " Start", "ERR " + function.name + " Invalid arguments passed!",
                       "error-path"}));
    }
  }
}

TEST(Frame, TwoKindsOfHandlerTraceNoStart) {
  const Export list = native.with("list_lvla_routerstatic_vrfs_vrf");
  const Export interface = ipv4.with("leaf_lvla_ipv4_simplenexthop_outgoinginterface");
  Recorder host;
  host.light_trace_on = 1;
  EXPECT_EQ(host.call(list.function(), nullptr, nullptr), 0U);
  EXPECT_EQ(host.call(interface.function(), nullptr, nullptr), 0xaaf2a000);
  EXPECT_EQ(host.calls({"TRC", "ERR"}),
            (Lines{"TRC " + list.name + " End", "ERR " + interface.name + " Invalid arguments passed!"}));
}

TEST(FrameDeathTest, ANullContextAbortsUnderTheFunctionsOwnName) {
  std::vector<Export> functions = framed_functions();
  functions.push_back(native.with("list_lvla_routerstatic_vrfs_vrf"));
  functions.push_back(ipv4.with("leaf_lvla_ipv4_simplenexthop_outgoinginterface"));
  for (const Export& function : functions) {
    EXPECT_DEATH(function.function()(nullptr, nullptr, nullptr), function.prefix + function.name + ": .*NULL != ctx");
  }
}

}  // namespace
}  // namespace ipstatic::test
