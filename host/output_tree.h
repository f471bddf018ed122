#pragma once

#include <cstdint>
#include <forward_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/arena.h"
#include "host/input_tree.h"
#include "host/path_map.h"
#include "host/platform.h"
#include "schema/schema.h"

namespace ipstatic::host {

struct OutputNode;

// A delete, and the remove that would take its place: nested, the remove would be the delete's.
struct LostDelete {
  const Node* deleted;
  const Node* remove;
  bool within_contradiction;  // Below a node both deleted and written, the reason that an edit is rejected for.

  [[nodiscard]] std::pair<unsigned, unsigned> lines() const { return {line_of(*deleted), line_of(*remove)}; }
};

// What settling finds among twins.
struct Judgement {
  std::vector<LostDelete> lost;
  bool contradicted = false;  // A node is both deleted and written.
};

// Of two removes of one node, the nearer to what lies below: the one asked deeper in the input, as a remove of "ipv4"
// is nearer than one of "static-routes", and of two asked at one depth, the first.
bool is_nearer_remove(const Node& remove, const Node& than);

// The instances of one schema node below one parent.
using Chain = std::pmr::forward_list<OutputNode>;

struct OutputNode {
  const schema::Node* schema;
  Chain* chains = nullptr;  // One for each schema child.
  const char* value = nullptr;
  const Node* owner = nullptr;  // The input node during whose walk it takes the writes to its place; null for always.
  const Node* stem = nullptr;   // The input node that it stems from; null for the root.
  Operation operation = Operation::merge;
  bool delete_asked = false;  // Asked as a delete, which fails where nothing is stored, even if written as a remove.
  bool named = false;         // A write named the node itself, not only something in it.

  // Where the node is both deleted and written, of which no output could keep both: the lines of the delete or remove
  // that names it, and of the first write in it, in order.
  std::optional<std::pair<unsigned, unsigned>> contradiction{};

  [[nodiscard]] bool deleted() const { return operation == Operation::deleted || operation == Operation::remove; }
  [[nodiscard]] bool asks_delete() const { return deleted() && delete_asked; }
  [[nodiscard]] bool asks_remove() const { return deleted() && !delete_asked; }
  [[nodiscard]] unsigned line() const { return stem != nullptr ? line_of(*stem) : 0; }
  [[nodiscard]] std::span<Chain> children() const { return {chains, schema->children.size()}; }
  [[nodiscard]] std::span<Chain> keys() const { return {chains, schema->key_count}; }
};

bool has_any_key(const OutputNode& entry);

// Where the other is deleted, the node takes its delete, and the line of the delete. A node that is also written is
// rejected, but keeps the delete, so that the rules above it meet the same node whatever the order of its twins. Of
// two deleted, an asked delete, which must fail where nothing is stored, wins over a remove, which need not, and of two
// removes, the line is that of the one asked deeper in the input, or first. The delete of a node that spans both
// families is written as a remove of each, and covers the delete of one.
void take_delete(OutputNode& node, const OutputNode& other);

// Whether the node asks for anything to be stored beyond its name: a leaf's value or a next hop, outside a delete. Its
// keys, an instance's type, which comes with the instance wherever it is written, and a container or an entry that
// holds no more only name it, as do the deletes and removes below it.
bool writes(const OutputNode& node);

// The first value in a chain, and its second node; or null.
const char* first_value(const Chain& chain);
const OutputNode* second_of(const Chain& chain);

// The document that the library's writes build.
//
// Writes carry no keys, and an entry's keys may come after its contents. So a node is first tied to the input node
// that it stems from, and only when all is written are equal nodes made one.
class OutputTree {
 public:
  explicit OutputTree(const schema::Node& root);

  // `hierarchy` is where the walk stands, and never empty. False if the model has no such path in that namespace.
  // In an edit, a merged IETF next hop replaces the one that the native route has.
  [[nodiscard]] bool add(const Write& write, std::span<const Level> hierarchy, bool edit);

  // Merges equal nodes, noting where a delete and a write meet, and drops the valueless ones that a delete above them
  // implies. A delete of every entry of a list becomes that of the container that holds only the list.
  void settle();

  // Until it is settled, its chains run from the newest to the oldest.
  [[nodiscard]] const OutputNode& root() const { return root_; }
  [[nodiscard]] bool has_operations() const { return has_operations_; }
  [[nodiscard]] bool has_deletes() const { return has_deletes_; }
  // Each delete that a remove beside it or above it would lose, with that remove.
  [[nodiscard]] std::span<const LostDelete> lost_deletes() const { return judgement_.lost; }
  [[nodiscard]] bool has_contradictions() const { return judgement_.contradicted; }

  // Each leaf that a write named without a value, and the input node that the write stems from.
  [[nodiscard]] std::span<const std::pair<const schema::Node*, const Node*>> valueless_leaves() const {
    return valueless_leaves_;
  }

 private:
  struct ResolvedPath {
    std::vector<std::size_t> steps;  // The index of each node of a path among its parent's schema children.
    std::string namespace_uri;
    const char* value = nullptr;  // The last one written. A repeat shares it: each family repeats its VRF's name.
    const schema::Node* target = nullptr;
  };

  ResolvedPath* resolve(std::string_view path);
  OutputNode make_node(const schema::Node& schema);
  OutputNode& add_child(OutputNode& parent, std::size_t index);
  OutputNode& instance_for(OutputNode& parent, std::span<const std::size_t> steps, std::span<const Level> hierarchy);
  OutputNode& leaf_for(OutputNode& parent, std::size_t index, const char* value);
  OutputNode& node_of_leaf(OutputNode& parent, std::size_t index, const char* value);
  void mark_deleted(OutputNode& node, const Node& source);

  Arena memory_;
  PathMap<ResolvedPath> paths_;
  bool has_operations_ = false;
  bool has_deletes_ = false;  // Deletes or removes, without which no twin covers another.
  Judgement judgement_;
  std::vector<std::pair<const schema::Node*, const Node*>> valueless_leaves_;
  const Node* stem_ = nullptr;  // What the write that is being added stems from.
  OutputNode root_;
};

}  // namespace ipstatic::host
