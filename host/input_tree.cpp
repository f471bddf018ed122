/*
 * Builds the host's data tree in memory from a resource and looks things up in it. Opening and
 * closing nodes runs like a stack: unfinished nodes wait in one flat vector, and each close moves
 * a node's children into an array of their own. Every built node has its NodeInfo directly before
 * its tag text, which is how the schema lookups here find what a node is an instance of.
 */
#include "host/input_tree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace ipstatic::host {
namespace {

// Copies a text, with its terminator, behind `headroom` unused bytes that are aligned for a NodeInfo.
char* copy_behind(std::pmr::memory_resource& memory, std::size_t headroom, std::string_view text) {
  // The block starts with the NodeInfo when there is headroom, so the block takes its alignment;
  // plain text needs none.
  const std::size_t alignment = headroom > 0 ? alignof(NodeInfo) : 1;
  char* const copy = static_cast<char*>(memory.allocate(headroom + text.size() + 1, alignment)) + headroom;
  copy[text.copy(copy, text.size())] = '\0';
  return copy;
}

constexpr std::array<std::pair<Operation, const char*>, 4> operation_names{{{Operation::merge, "merge"},
                                                                            {Operation::replace, "replace"},
                                                                            {Operation::remove, "remove"},
                                                                            {Operation::deleted, "delete"}}};

}  // namespace

const char* operation_name(Operation operation) {
  // Operations without an entry, inherited and unsupported, come out as "merge".
  const auto* const known = std::ranges::find(operation_names, operation, &std::pair<Operation, const char*>::first);
  return known != operation_names.end() ? known->second : "merge";
}

Operation operation_named(std::string_view name) {
  const auto* const known = std::ranges::find(operation_names, name, &std::pair<Operation, const char*>::second);
  return known != operation_names.end() ? known->first : Operation::unsupported;
}

std::span<Node> children_of(const Node& node) {
  if ((node.flags & YFW_NODE_HAS_SUBTREES) == 0 || node.children == nullptr) return {};
  return {node.children, node.child_count};
}

bool same_text(const char* left, const char* right) {
  return left != nullptr && right != nullptr && std::strcmp(left, right) == 0;
}

const Node* child_for(const Node& parent, const schema::Node& schema) {
  for (const Node& child : children_of(parent)) {
    // Schema nodes are compared by address, and reading one needs a tag that a TreeBuilder laid
    // out.
    if (schema_of(child) == &schema) return &child;
  }
  return nullptr;
}

const char* value_for(const Node& parent, const schema::Node& schema) {
  const Node* const child = child_for(parent, schema);
  return child != nullptr ? child->value : nullptr;
}

const char* copy_text(std::pmr::memory_resource& memory, std::string_view text) { return copy_behind(memory, 0, text); }

void TreeBuilder::open(std::string_view tag, const char* namespace_uri, std::uint32_t edit_operation,
                       const NodeInfo& info) {
  // An index, not a pointer, since the vector may reallocate as it grows.
  open_.push_back(pending_.size());
  Node& node = pending_.emplace_back();
  node.tag = copy_behind(memory_, sizeof info, tag);
  node.namespace_uri = namespace_uri;
  node.edit_operation = edit_operation;
  new (const_cast<char*>(node.tag) - sizeof info) NodeInfo(info);
}

Node& TreeBuilder::close(std::optional<std::string_view> value) {
  const std::size_t index = open_.back();
  open_.pop_back();
  Node& node = pending_[index];
  if (value) {
    node.value = copy_text(memory_, *value);
    node.flags |= YFW_NODE_KEY_HAS_VALUE;  // On any leaf: the library looks at it on keys only.
  }
  // Nested nodes are closed by now, so all that follows this one is its direct children. With a
  // holding b and c, pending_ is a, b, c: two are stored and pending_ shrinks to a.
  if (const auto children = std::span(pending_).subspan(index + 1); !children.empty()) {
    node.children = store(children);
    node.child_count = static_cast<std::uint32_t>(children.size());
    node.flags |= YFW_NODE_HAS_SUBTREES;
    pending_.resize(index + 1);
  }
  return node;
}

Node& TreeBuilder::finish() { return *store(pending_); }

Node* TreeBuilder::store(std::span<const Node> nodes) {
  Node* const copy = std::pmr::polymorphic_allocator<Node>(&memory_).allocate(nodes.size());
  // The copies are shallow: they keep the tag pointers, and so the same NodeInfo.
  std::uninitialized_copy(nodes.begin(), nodes.end(), copy);
  return copy;
}

}  // namespace ipstatic::host
