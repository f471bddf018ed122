// The stand-in platform as the tests and the fuzzer use it: it records calls, makes one fail, and checks what a walk
// leaves behind.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/platform.h"
#include "ipstatic/entry_points.h"
#include "tests/support/tree.h"

namespace ipstatic::test {

using Lines = std::vector<std::string>;

// The current routing instance, as the children of its entry.
inline constexpr const char* in_vrf = "name=blue type=vrf-routing-instance";
inline constexpr const char* in_default = "name=main type=default-routing-instance";
inline constexpr const char* in_untyped = "name=main";
inline constexpr const char* in_other = "name=main type=bridge-instance";

// The calls that can fail are writes and "current"; the one with index N fails with first_failure_code + N.
inline constexpr kerrno first_failure_code = 0xbad00000;

class Recorder : public host::Platform {
 public:
  explicit Recorder(std::uint32_t request_code = YFW_REQUEST_EDIT, const std::string& instance = in_vrf);

  // Walks a tree, and fills in `broken_invariants`.
  kerrno run(ymap_entry_point* entry_point, Node& root);

  void turn_logging_on();

  // Leaves the children of `holder` on the input-tree stack during the first write of a native route entry.
  void leave_record(const Node& holder, yfw_itree_callback callback = nullptr);

  // The recorded lines that begin with one of these words, with long names and paths shortened. A light-weight trace
  // line reads "TRC function message" or "ERR function message".
  [[nodiscard]] Lines calls(std::initializer_list<std::string_view> kinds) const;

  // "PATH [NAMESPACE] VALUE SOURCE FLAGS". The native namespace is left out, and "-" is null.
  [[nodiscard]] Lines writes() const;

  [[nodiscard]] std::string error_tag() const { return state.error_tag != nullptr ? state.error_tag : ""; }

  std::function<bool(unsigned index)> fails;
  std::function<void(const std::string& line)> on_call;

  Lines journal;
  std::vector<host::LogLine> log_lines;
  Lines broken_invariants;
  unsigned fallible_calls = 0;
  bool failed_in_second_pass = false;

 private:
  kerrno write(const host::Write& write) override;
  kerrno make_current(const char* list_path) override;
  void log(const host::LogLine& line) override;
  void record(const std::string& call) override;
  kerrno next_result();

  Tree instance_;
};

// Shortens the paths, namespaces and function names in a line; see recorder.cpp for the table.
std::string shorten(std::string line);

}  // namespace ipstatic::test
