#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/document.h"
#include "host/edit.h"
#include "host/output_tree.h"
#include "host/platform.h"
#include "host/plugin.h"

namespace ipstatic::host {

// The library refused the request, or one of its writes failed.
class Refusal : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// One document on its way through the library. It makes no mapping decision: it finds the nodes that have entry
// points, hands them over, collects the writes, and rejects an edit whose output would ask for something else.
class Translation : private Platform {
 public:
  // Throws Refusal, or std::runtime_error if the request cannot be made.
  Translation(const Plugin& plugin, Document& document, std::uint32_t request_code, bool trace);

  [[nodiscard]] const OutputTree& result() const { return result_; }
  [[nodiscard]] const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  struct Failure {
    kerrno code;
    std::string meaning;
    const char* tag;  // That of the node at which it arose.
  };

  kerrno write(const Write& write) noexcept override;
  void log(const LogLine& line) noexcept override;

  void walk_routing(const Node& node, const schema::Node& schema);
  void collect_instance_types();
  [[nodiscard]] const char* type_of(const Node& instance, const char* name) const;
  void make_instance_current(const Node& instance);
  void walk_static_routes(const Node& static_routes);
  void hand_over_routes(const Node& node, const schema::Model& model);
  void hand_over(const Node& node, const schema::Model& model, const schema::Tree& tree);
  [[nodiscard]] bool is_carried(const Node& deleted) const;
  void find_lost_deletes(const Node& node);
  void reject_edit_or_warn(unsigned line, const std::string& reason);
  void warn(unsigned line, const std::string& text);
  [[nodiscard]] std::string describe(const Failure& failure) const;

  const Plugin& plugin_;
  const Document& document_;
  schema::Side input_side_;
  OutputTree result_;
  std::vector<std::string> warnings_;
  std::optional<Failure> failed_write_;
  std::unordered_set<const Node*> translated_deletes_;
  InstanceTypes instance_types_;

  // The current routing instance as the library sees it: its name, and its type without a prefix.
  Node instance_{};
  std::array<Node, 2> instance_leaves_{};
  std::optional<std::string> routes_warning_;  // Given once the instance turns out to have static routes.
};

}  // namespace ipstatic::host
