// The stand-in for the platform. platform.cpp defines the functions of ipstatic/platform.h over this state; what
// becomes of writes and log lines is up to a derived class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/input_tree.h"
#include "host/path_map.h"
#include "ipstatic/platform.h"

namespace ipstatic::host {

struct Write {
  const char* path;
  const char* namespace_uri;
  const char* value;
  const Node* source;
};

struct LogLine {
  enum class Log { debug, light_trace, system } log;
  std::string text;
  void* handle = nullptr;
  std::uint64_t level = 0;
  std::int32_t* slot = nullptr;
};

// One node of the hierarchy that the walk is in.
struct Level {
  const Node* node;
  int kind;
};

struct CurrentEntry {
  const Node* node;

  // The last lookup, kept so that a leaf which an entry repeats many times does not cost a search each time.
  const Node* found_leaf = nullptr;
};

// One request. Its `debug_filter` has a bit for each level that is logged.
class Platform : public yfw_map_ctx {
 public:
  explicit Platform(std::uint32_t request_code);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform();

  // Calls a function of the library with this context. Several platform functions take no context, so the library
  // must not be called in any other way.
  template <typename Function, typename... Arguments>
  kerrno call(Function* function, Arguments... arguments) {
    activate();
    return (*function)(this, arguments...);
  }

  [[nodiscard]] bool is_edit() const;
  void set_current_entry(std::string_view list_path, const Node* entry);

  virtual kerrno write(const Write& write) = 0;
  virtual kerrno make_current(const char* list_path);
  virtual void log(const LogLine& line) = 0;

  // While `records_calls` is set, this gets each call, but for those that write a log line, as text, before it takes
  // effect.
  virtual void record(const std::string& /*call*/) {}

  bool records_calls = false;
  bool system_log_on = false;

  yfw_operation operation;
  yfw_request state{};
  Node output{};  // The library only passes it on.
  std::vector<Level> hierarchy;
  PathMap<CurrentEntry> current_entries;
  std::vector<yfw_itree_record> input_trees;
  std::uint32_t trace_index = 0;

  // The tag that the library compared last: after a failure, that of the node at which it stopped.
  const char* last_tag = nullptr;

  int texts_held = 0;  // Copies from yfw_strdup that have not been released.
  int stray_pops = 0;  // Pops, of the hierarchy or the input-tree stack, that did not match a push.

 private:
  void activate();
};

}  // namespace ipstatic::host
