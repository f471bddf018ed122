#include "tests/support/recorder.h"

#include <algorithm>
#include <utility>

namespace ipstatic::test {
namespace {

// "#7: TRC: function:12 ctx=0x1,Start" becomes "TRC function Start".
std::string summary(const std::string& line) {
  const std::size_t word = line.find(' ') + 1;
  const std::size_t function = line.find(' ', word) + 1;
  return line.substr(word, 3) + " " + line.substr(function, line.find(':', function) - function) + " " +
         line.substr(line.find(',') + 1);
}

}  // namespace

std::string shorten(std::string line) {
  static const std::vector<std::pair<std::string, std::string>> table{
      {"/router-static/vrfs/vrf/address-family/vrfipv4/vrf-unicast/vrf-prefixes/vrf-prefix", "VRF4"},
      {"/router-static/vrfs/vrf/address-family/vrfipv6/vrf-unicast/vrf-prefixes/vrf-prefix", "VRF6"},
      {"/router-static/default-vrf/address-family/vrfipv4/vrf-unicast/vrf-prefixes/vrf-prefix", "DEFAULT4"},
      {"/router-static/default-vrf/address-family/vrfipv6/vrf-unicast/vrf-prefixes/vrf-prefix", "DEFAULT6"},
      {"/vrf-route/vrf-next-hop-table/vrf-next-hop-interface-name/interface-name", "/INTERFACE"},
      {"/vrf-route/vrf-next-hop-table/vrf-next-hop-next-hop-address/next-hop-address", "/ADDRESS"},
      {"/routing/routing-instance/routing-protocols/routing-protocol/static-routes", "STATIC"},
      {"/rt:routing/rt:routing-instance/rt:routing-protocols/rt:routing-protocol/rt:static-routes", "RT:STATIC"},
      {std::string(" ") + native_uri, ""},
      {routing_uri, "rt"},
      {ipv4_uri, "v4"},
      {ipv6_uri, "v6"},
      {"ymap_ij_ietf_static_ietfipv4unicastrouting_", ""},
      {"ymap_ij_ietf_static_ietfipv6unicastrouting_", ""},
      {"ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_", ""},
      {"ipv6routeradvertisements", "RA"}};
  for (const auto& [whole, brief] : table) line = replace_all(std::move(line), whole, brief);
  return line;
}

Recorder::Recorder(std::uint32_t request_code, const std::string& instance)
    : Platform(request_code), instance_("routing-instance{" + instance + "}", routing_uri) {
  records_calls = true;
  system_log_on = true;
  set_current_entry("/routing/routing-instance", &instance_.root());
}

kerrno Recorder::run(ymap_entry_point* entry_point, Node& root) {
  const std::string input = fingerprint(root);
  const yfw_request before = state;
  const std::size_t stack_depth = input_trees.size();

  const kerrno result = call(entry_point, &root, &output);

  const auto require = [this](bool holds, const char* invariant) {
    if (!holds) broken_invariants.emplace_back(invariant);
  };
  require(hierarchy.empty() && stray_pops == 0, "each push has its pop");
  require(input_trees.size() == stack_depth, "the input-tree stack is back");
  require(state.once == before.once, "the once flag is back");
  require(state.pass_marker == before.pass_marker, "the pass marker is back");
  require(state.output_list_count == before.output_list_count, "the output-list counter is back");
  require(fingerprint(root) == input, "the input is as it came");
  require(texts_held == (state.error_tag != nullptr ? 1 : 0), "no text but the error tag is held");
  return result;
}

void Recorder::turn_logging_on() {
  debug_filter = 1U << YFW_LOG_ERROR | 1U << YFW_LOG_TRACE;
  light_trace_on = 1;
}

void Recorder::leave_record(const Node& holder, yfw_itree_callback callback) {
  on_call = [this, &holder, callback, left = false](const std::string& call) mutable {
    if (left || !call.starts_with("write /router-static") || call.find("/vrf-prefix ") == std::string::npos) return;
    input_trees.push_back({holder.children, holder.child_count, callback});
    left = true;
  };
}

Lines Recorder::calls(std::initializer_list<std::string_view> kinds) const {
  Lines chosen;
  for (const std::string& line : journal) {
    if (std::ranges::find(kinds, line.substr(0, line.find(' '))) != kinds.end()) chosen.push_back(shorten(line));
  }
  return chosen;
}

Lines Recorder::writes() const {
  Lines lines = calls({"write"});
  for (std::string& line : lines) line.erase(0, line.find(' ') + 1);
  return lines;
}

kerrno Recorder::write(const host::Write& /*write*/) { return next_result(); }

kerrno Recorder::make_current(const char* list_path) {
  const kerrno result = next_result();
  return result != YMAP_OK ? result : Platform::make_current(list_path);
}

void Recorder::log(const host::LogLine& line) {
  log_lines.push_back(line);
  if (line.log == host::LogLine::Log::light_trace) record(summary(line.text));
}

void Recorder::record(const std::string& call) {
  journal.push_back(call);
  if (on_call) on_call(call);
}

kerrno Recorder::next_result() {
  const unsigned index = fallible_calls++;
  if (!fails || !fails(index)) return YMAP_OK;
  failed_in_second_pass = state.once == 1;
  return first_failure_code + index;
}

}  // namespace ipstatic::test
