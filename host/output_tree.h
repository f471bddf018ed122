#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/arena.h"
#include "host/path_map.h"
#include "host/platform.h"
#include "schema/schema.h"

namespace ipstatic::host {

struct OutputNode {
  const schema::Node* schema;
  OutputNode** chains = nullptr;  // For each schema child, the first of its instances here.
  OutputNode* next = nullptr;     // The next instance of the same schema node.
  const char* value = nullptr;
  const Node* owner = nullptr;  // Of a list entry: the input node during whose walk it takes the writes to its list.
  std::uint32_t edit_operation = edit_merge;
  bool named = false;            // A write named the entry itself, not only something in it.
  bool deleted_in_bulk = false;  // The deleted input node was bare, so it singled out no entry.

  [[nodiscard]] bool deleted() const { return edit_operation != edit_merge; }
  [[nodiscard]] std::span<OutputNode*> children() const { return {chains, schema->children.size()}; }
};

// The document that the library's writes build.
//
// Writes carry no keys, and an entry's keys may come after its contents. So an entry is first tied to the input node
// that it stems from, and only when all is written are entries with equal keys made one.
class OutputTree {
 public:
  explicit OutputTree(const schema::Node& root);

  // `hierarchy` is where the walk stands. False if the model has no such path in that namespace.
  [[nodiscard]] bool add(const Write& write, std::span<const Level> hierarchy);

  // Merges equal nodes and drops the valueless ones that a delete above them implies. Returns warnings; in an edit,
  // also of entries that lack a key.
  std::vector<std::string> settle(bool edit);

  // Until it is settled, its chains run from the newest to the oldest.
  [[nodiscard]] const OutputNode& root() const { return *root_; }
  [[nodiscard]] bool has_deletes() const { return has_deletes_; }

 private:
  struct ResolvedPath {
    std::vector<std::size_t> steps;  // The index of each node of a path among its parent's schema children.
    std::string namespace_uri;
  };

  const ResolvedPath* resolve(std::string_view path);
  OutputNode& make_node(const schema::Node& schema);
  OutputNode& add_child(OutputNode& parent, std::size_t index);
  OutputNode& entry_for(OutputNode& parent, std::span<const std::size_t> steps, std::span<const Level> hierarchy);
  OutputNode& leaf_for(OutputNode& parent, std::size_t index, const char* value);

  Arena memory_;
  OutputNode* root_;
  PathMap<ResolvedPath> paths_;
  bool has_deletes_ = false;
};

// One step of a path for a message, such as "/vrf[vrf-name='blue']". `key_value` gives the value of the key with an
// index, or null.
template <typename KeyValue>
std::string describe_step(const schema::Node& schema, KeyValue key_value) {
  std::string text = "/" + schema.tag;
  for (std::size_t i = 0; i < schema.key_count; ++i) {
    if (const char* const value = key_value(i)) text += "[" + schema.children[i].tag + "='" + value + "']";
  }
  return text;
}

}  // namespace ipstatic::host
