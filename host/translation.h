#pragma once

#include <array>
#include <forward_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/output_tree.h"
#include "host/platform.h"
#include "host/plugin.h"

namespace ipstatic::host {

// The library refused the request, or one of its writes failed.
class Refusal : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// One checked document on its way through the library. It finds the nodes that have entry points and hands them
// over: a deleted node above the routes, or a read's bare one, without its children, for the library to expand into
// all that it holds. It records the writes in an output tree; host_mapping.h holds what it decides of them.
class Translation : private Platform {
 public:
  // Throws Refusal.
  Translation(const Plugin& plugin, Document& document, std::uint32_t request_code, bool trace);

  [[nodiscard]] const OutputTree& result() const { return result_; }

 private:
  struct Failure {
    kerrno code;
    std::string meaning;
    const char* tag;  // That of the node at which it arose.
  };

  kerrno write(const Write& write) noexcept override;
  void log(const LogLine& line) noexcept override;

  void walk_routing(const Node& node);
  void begin_instance(const Node& instance);
  void walk_static_routes(const Node& static_routes);
  void hand_over_to_both(const Node& node);
  void hand_over_routes(const Node& node, const schema::Model& model);
  void hand_over(const Node& node, const schema::Model& model, const schema::Tree& tree);
  const Node& childless(const Node& node);
  [[nodiscard]] std::string describe(const Failure& failure) const;

  const Plugin& plugin_;
  const Document& document_;
  OutputTree result_;
  std::optional<Failure> failed_write_;
  std::forward_list<Node> childless_copies_;  // Written from, so they must last as long as the result.

  // The current routing instance as the library sees it, and the types that its routes are handed over with. Above
  // the instances, there is none.
  Node instance_{};
  std::array<Node, 2> instance_leaves_{};
  std::vector<const char*> instance_types_{nullptr};
};

}  // namespace ipstatic::host
