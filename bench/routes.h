// Documents of many IPv4 routes in the VRF "blue", each with a next-hop address.
#pragma once

#include <memory_resource>
#include <ostream>

#include "host/input_tree.h"
#include "schema/schema.h"

namespace ipstatic::bench {

// As a tree in memory.
class Routes {
 public:
  Routes(schema::Side side, unsigned count);

  // What the side's entry point takes: "router-static" or "ipv4".
  [[nodiscard]] host::Node& top() const { return *top_; }
  [[nodiscard]] const host::Node& parent_of_routes() const { return *parent_of_routes_; }

 private:
  std::pmr::monotonic_buffer_resource memory_;
  host::Node* top_;
  const host::Node* parent_of_routes_;
};

// Indented, or without white space between tags, as a client that writes for a machine does.
enum class Layout { indented, compact };

void write_routes(std::ostream& file, schema::Side side, unsigned count, Layout layout = Layout::indented);

// As indented XML: an IETF edit of `count` VRF instances, whose types are named by a prefix, below a root that declares
// as many namespaces as ymap-run takes, the default one first.
void write_wide_scope(std::ostream& file, unsigned count);

// As indented XML: an IETF edit that names the family `count` times, each removed with a route of its own in it.
void write_twins(std::ostream& file, unsigned count);

}  // namespace ipstatic::bench
