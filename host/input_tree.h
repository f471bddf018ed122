#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ipstatic/platform.h"

namespace ipstatic::host {

using Node = kidl_yfw_datatree;

// The edit operation of a node that is not deleted.
inline constexpr std::uint32_t edit_merge = 0;

inline bool is_deleted(const Node& node) {
  return node.edit_operation == YFW_EDIT_DELETE || node.edit_operation == YFW_EDIT_REMOVE;
}

std::span<Node> children_of(const Node& node);

inline bool is_in(const Node& node, std::string_view namespace_uri) {
  return node.namespace_uri != nullptr && node.namespace_uri == namespace_uri;
}

// Two texts are equal only if both are there.
bool same_text(const char* left, const char* right);

// The first child with this tag in the node's own namespace, and its value; or null.
const Node* find_leaf(const Node& parent, const char* tag);
const char* leaf_value(const Node& parent, const char* tag);

// "rt:static" becomes "static". Null stays null.
const char* without_prefix(const char* identity);

const char* copy_text(std::pmr::memory_resource& memory, std::string_view text);

// Builds a data tree in document order. Nothing is freed singly: the tree lives as long as `memory`.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::pmr::memory_resource& memory) : memory_(memory) {}

  // The tag is copied for each node, so that its address identifies the node. The namespace is not copied.
  void open(std::string_view tag, const char* namespace_uri, std::uint32_t edit_operation = edit_merge,
            unsigned line = 0);

  // Returns the finished node, which moves at the next call.
  Node& close(std::optional<std::string_view> value = std::nullopt);

  // The outermost node, once it is closed.
  Node& finish();

 private:
  Node* store(std::span<const Node> nodes);

  std::pmr::memory_resource& memory_;
  std::vector<Node> pending_;      // Each open node, followed by its finished children.
  std::vector<std::size_t> open_;  // Where the open nodes are in pending_.
};

// The line that a TreeBuilder's node was opened with.
unsigned line_of(const Node& node);

}  // namespace ipstatic::host
