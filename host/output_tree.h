#pragma once

#include <cstdint>
#include <forward_list>
#include <span>
#include <string>
#include <vector>

#include "host/arena.h"
#include "host/document.h"
#include "host/path_map.h"
#include "host/platform.h"
#include "schema/schema.h"

namespace ipstatic::host {

struct OutputNode;

// The instances of one schema node below one parent.
using Chain = std::pmr::forward_list<OutputNode>;

struct OutputNode {
  const schema::Node* schema;
  Chain* chains = nullptr;  // One for each schema child.
  const char* value = nullptr;
  const Node* owner = nullptr;  // The input node during whose walk it takes the writes to its place; null for always.
  unsigned line = 0;            // Where in the input it stems from.
  std::uint8_t edit_operation = edit_merge;
  bool named = false;  // A write named the node itself, not only something in it.

  [[nodiscard]] bool deleted() const { return edit_operation != edit_merge; }
  [[nodiscard]] std::span<Chain> children() const { return {chains, schema->children.size()}; }
  [[nodiscard]] std::span<Chain> keys() const { return {chains, schema->key_count}; }
};

// The document that the library's writes build.
//
// Writes carry no keys, and an entry's keys may come after its contents. So a node is first tied to the input node
// that it stems from, and only when all is written are equal nodes made one.
class OutputTree {
 public:
  explicit OutputTree(const schema::Node& root);

  // `hierarchy` is where the walk stands, and never empty. False if the model has no such path in that namespace.
  [[nodiscard]] bool add(const Write& write, std::span<const Level> hierarchy);

  // Merges equal nodes and drops the valueless ones that a delete above them implies. Returns warnings. Rejects an
  // edit whose output would lack a key or contradict itself.
  std::vector<std::string> settle(const Document& input, bool edit);

  // Until it is settled, its chains run from the newest to the oldest.
  [[nodiscard]] const OutputNode& root() const { return root_; }
  [[nodiscard]] bool has_deletes() const { return has_deletes_; }

 private:
  struct ResolvedPath {
    std::vector<std::size_t> steps;  // The index of each node of a path among its parent's schema children.
    std::string namespace_uri;
    const char* value = nullptr;  // The last one written. A repeat shares it: each family repeats its VRF's name.
  };

  ResolvedPath* resolve(std::string_view path);
  OutputNode make_node(const schema::Node& schema);
  OutputNode& add_child(OutputNode& parent, std::size_t index);
  OutputNode& instance_for(OutputNode& parent, std::span<const std::size_t> steps, std::span<const Level> hierarchy);
  OutputNode& leaf_for(OutputNode& parent, std::size_t index, const char* value);

  Arena memory_;
  PathMap<ResolvedPath> paths_;
  bool has_deletes_ = false;
  unsigned line_ = 0;  // Where the write that is being added stems from.
  OutputNode root_;
};

}  // namespace ipstatic::host
