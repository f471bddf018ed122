#pragma once

#include <cstdint>
#include <memory_resource>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ipstatic/platform.h"

namespace ipstatic::schema {
struct Node;
}

namespace ipstatic::host {

using Node = kidl_yfw_datatree;

// The edit operation of a node that is not deleted.
inline constexpr std::uint32_t edit_merge = 0;

// NETCONF's operations. A node that gives none has its parent's.
enum class Operation : std::uint8_t { inherited, merge, replace, remove, deleted, unsupported };

// The value of NETCONF's "operation" attribute that names an operation, and the operation that a value names:
// unsupported for any other.
const char* operation_name(Operation operation);
Operation operation_named(std::string_view name);

// The operations that apply to all that lies below the node that states them.
inline bool is_operation_on_subtree(Operation operation) {
  return operation == Operation::deleted || operation == Operation::remove || operation == Operation::replace;
}

// What the host knows of an input node beyond what the library sees.
struct NodeInfo {
  const schema::Node* schema = nullptr;  // Null where the model has no such node.
  unsigned line = 0;
  Operation given = Operation::inherited;
  bool undeclared_prefix = false;  // An identity whose prefix, or the default, has no namespace declared.
  bool written_from = false;       // A write of the library named it as its source.
  bool written_within = false;     // The library wrote while it was the innermost node of the hierarchy.
};

inline bool is_deleted(const Node& node) {
  return node.edit_operation == YFW_EDIT_DELETE || node.edit_operation == YFW_EDIT_REMOVE;
}

std::span<Node> children_of(const Node& node);

// Two texts are equal only if both are there.
bool same_text(const char* left, const char* right);

// The first child that is an instance of this schema node, and its value; or null.
const Node* child_for(const Node& parent, const schema::Node& schema);
const char* value_for(const Node& parent, const schema::Node& schema);

const char* copy_text(std::pmr::memory_resource& memory, std::string_view text);

// Builds a data tree in document order. Nothing is freed singly: the tree lives as long as `memory`.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::pmr::memory_resource& memory) : memory_(memory) {}

  // The tag is copied for each node, so that its address identifies the node. The namespace is not copied.
  void open(std::string_view tag, const char* namespace_uri, std::uint32_t edit_operation = edit_merge,
            const NodeInfo& info = {});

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

// What a TreeBuilder's node was opened with, and what is learnt of it later. A node has no room for more, and as
// part of an array cannot be wrapped, so it lies just before the tag, which copies of the node share.
inline NodeInfo& info_of(const Node& node) {
  return *std::launder(reinterpret_cast<NodeInfo*>(const_cast<char*>(node.tag) - sizeof(NodeInfo)));
}
inline unsigned line_of(const Node& node) { return info_of(node).line; }
inline const schema::Node* schema_of(const Node& node) { return info_of(node).schema; }

}  // namespace ipstatic::host
