#include "host/output_tree.h"

#include "host/host_mapping.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace ipstatic::host {
namespace {

using schema::Kind;

bool is_being_walked(const Node* node, std::span<const Level> hierarchy) {
  return node == nullptr || std::ranges::find(hierarchy, node, &Level::node) != hierarchy.end();
}

// A node that a write names stems from the input node being walked. An entry that a write only passes through, as a
// route does when it comes before the name of its VRF, stems from the outermost input entry.
const Node* owner_of_new_node(bool named, std::span<const Level> hierarchy) {
  const auto outermost_entry = std::ranges::find(hierarchy, YFW_HIERARCHY_LIST_ENTRY, &Level::kind);
  return named || outermost_entry == hierarchy.end() ? hierarchy.back().node : outermost_entry->node;
}

bool holds_value(const OutputNode& node) {
  return node.value != nullptr || std::ranges::any_of(node.children(), [](const Chain& chain) {
           return std::ranges::any_of(chain, holds_value);
         });
}

// What makes two instances of a schema node the same. In a read, entries may come without any key. Those that hold
// values are then never the same: one route must not get another's next hop.
std::optional<std::string> identity(const OutputNode& node) {
  if (node.schema->kind != Kind::list) return node.value != nullptr ? node.value : "";
  if (!has_any_key(node) && holds_value(node)) return std::nullopt;
  std::string keys;
  for (const Chain& key : node.keys()) {
    if (const char* const value = first_value(key)) keys += value;
    keys += '\0';
  }
  return keys;
}

// Of two lines, where zero is none.
unsigned earlier_line(unsigned first, unsigned second) {
  return first == 0 || (second != 0 && second < first) ? second : first;
}

// How deep a schema node lies in its side's document, the root's level being zero.
unsigned level_in_document(const schema::Node* node) {
  static const auto levels = [] {
    std::unordered_map<const schema::Node*, unsigned> found;
    const std::function<void(const schema::Node&, unsigned)> visit = [&](const schema::Node& each, unsigned level) {
      found.emplace(&each, level);
      for (const schema::Node& child : each.children) visit(child, level + 1);
    };
    for (const schema::Side side : {schema::Side::ietf, schema::Side::native}) visit(schema::document(side), 0);
    return found;
  }();
  const auto level = levels.find(node);
  return level != levels.end() ? level->second : 0;
}

}  // namespace

bool is_nearer_remove(const Node& remove, const Node& than) {
  const unsigned level = level_in_document(schema_of(remove));
  const unsigned other_level = level_in_document(schema_of(than));
  return level != other_level ? level > other_level : line_of(remove) < line_of(than);
}

namespace {

// Whether the node, or a node within it, asks a delete.
bool holds_delete(const OutputNode& node) {
  return node.asks_delete() || std::ranges::any_of(node.children(), [](const Chain& chain) {
           return std::ranges::any_of(chain, holds_delete);
         });
}

// What twins ask of their node itself: its first asked delete, and its nearest remove.
struct AskedOfNode {
  const Node* deleted = nullptr;
  const Node* removed = nullptr;

  void take(const OutputNode& node) {
    if (node.asks_delete() && (deleted == nullptr || node.line() < line_of(*deleted))) deleted = node.stem;
    if (node.asks_remove() && (removed == nullptr || is_nearer_remove(*node.stem, *removed))) removed = node.stem;
  }
};

// The entries of the list that a container holds alone, which delete or remove every entry: their operation is the
// container's, as it is written there.
template <typename Visit>
void for_each_whole_list_entry(const OutputNode& container, Visit&& visit) {
  if (schema::sole_list(*container.schema) == nullptr) return;
  for (const OutputNode& entry : container.chains[0]) {
    if (deletes_whole_list(entry)) visit(entry);
  }
}

AskedOfNode asked_of_node(std::span<OutputNode* const> twins) {
  AskedOfNode asked;
  for (const OutputNode* twin : twins) {
    asked.take(*twin);
    for_each_whole_list_entry(*twin, [&](const OutputNode& entry) { asked.take(entry); });
  }
  return asked;
}

void find_lost_deletes(std::span<OutputNode* const> twins, const Node* above, std::vector<LostDelete>& lost,
                       std::pmr::memory_resource& memory);

// The twins' children of each schema node, grouped as their merge will group them.
void find_lost_deletes_below(std::span<OutputNode* const> twins, const Node* above, std::vector<LostDelete>& lost,
                             std::pmr::memory_resource& memory) {
  for (std::size_t i = 0; i < twins.front()->children().size(); ++i) {
    std::pmr::unordered_map<std::string, std::pmr::vector<OutputNode*>> groups(&memory);
    for (OutputNode* twin : twins) {
      for (OutputNode& child : twin->chains[i]) {
        std::optional<std::string> key = identity(child);
        OutputNode* const alone = &child;
        if (key) {
          groups[std::move(*key)].push_back(alone);
        } else {
          find_lost_deletes({&alone, 1}, above, lost, memory);
        }
      }
    }
    for (const auto& [key, group] : groups) find_lost_deletes(group, above, lost, memory);
  }
}

// Walks twins as their merge will match them, below the nearest remove above them, if any, as far as they hold a
// delete. A delete that they ask covers all within it, and is lost if a remove lies above it.
void find_lost_deletes(std::span<OutputNode* const> twins, const Node* above, std::vector<LostDelete>& lost,
                       std::pmr::memory_resource& memory) {
  if (std::ranges::none_of(twins, [](const OutputNode* twin) { return holds_delete(*twin); })) return;
  const AskedOfNode asked = asked_of_node(twins);
  if (asked.deleted != nullptr) {
    if (above != nullptr) lost.push_back({asked.deleted, above, false});
    return;
  }
  find_lost_deletes_below(twins, asked.removed != nullptr ? asked.removed : above, lost, memory);
}

// Moves all that `later` holds into `earlier`, with its operation.
void merge_into(OutputNode& earlier, OutputNode& later) {
  if (later.operation == Operation::replace && !earlier.deleted()) earlier.operation = Operation::replace;
  take_delete(earlier, later);
  for (std::size_t i = 0; i < later.children().size(); ++i) {
    earlier.chains[i].splice_after(earlier.chains[i].before_begin(), later.chains[i]);
  }
}

// Of the deletes and removes that twins ask of one node, the one that the node is named by: the first asked delete,
// which must fail where nothing is stored, or else the nearest remove.
bool names_node_before(const OutputNode& operation, const OutputNode& than) {
  if (operation.asks_delete() != than.asks_delete()) return operation.asks_delete();
  return operation.asks_delete() ? operation.line() < than.line() : is_nearer_remove(*operation.stem, *than.stem);
}

// The line of the first write in a node that writes. A node made while a delete was walked, but that holds another
// element's write, is named by that write.
unsigned write_line(const OutputNode& node) {
  if (node.stem == nullptr || !is_deleted(*node.stem)) return node.line();
  unsigned first = 0;
  for (const Chain& chain : node.children()) {
    for (const OutputNode& child : chain) {
      if (writes(child)) first = earlier_line(first, write_line(child));
    }
  }
  return first;
}

// What twins ask of their node: each delete and remove, and the first twin that writes in it.
struct TwinsAsk {
  std::vector<const OutputNode*> deletes;  // Deletes and removes alike, the first being the one that names the node.
  unsigned first_write = 0;                // Its line.
};

TwinsAsk ask_of(std::span<OutputNode* const> twins) {
  TwinsAsk ask;
  const auto take = [&](const OutputNode& node) {
    ask.deletes.push_back(&node);
    if (names_node_before(node, *ask.deletes.front())) std::swap(ask.deletes.front(), ask.deletes.back());
  };
  for (const OutputNode* twin : twins) {
    if (twin->deleted()) take(*twin);
    for_each_whole_list_entry(*twin, take);
  }
  if (ask.deletes.empty()) return ask;
  for (const OutputNode* twin : twins) {
    if (!writes(*twin)) continue;
    const unsigned line = write_line(*twin);
    ask.first_write = ask.first_write == 0 ? line : std::min(ask.first_write, line);
  }
  return ask;
}

// What the nodes above a node do to all that lies below them.
struct Above {
  bool deletes = false;
  bool covers = false;       // A delete or a remove that meets no write covers all below it, twins and all.
  bool contradicts = false;  // A node above is both deleted and written, which is the reason to reject an edit.
  bool replaces = false;
  bool judges = true;  // Where the tree has no deletes, twins are only merged.

  [[nodiscard]] bool only_merges() const { return covers || !judges; }
};

// A remove alone among the twins' deletes and removes loses the deletes below it. Within a node both deleted and
// written, they are not the reason that an edit is rejected for, but a read is warned of them.
void find_lost_deletes_among(std::span<OutputNode* const> twins, const TwinsAsk& ask, Judgement& judgement,
                             bool within_contradiction) {
  if (std::ranges::any_of(ask.deletes, &OutputNode::asks_delete)) return;
  const std::size_t before = judgement.lost.size();
  std::pmr::monotonic_buffer_resource memory;
  find_lost_deletes(twins, nullptr, judgement.lost, memory);
  for (LostDelete& each : std::span(judgement.lost).subspan(before)) each.within_contradiction = within_contradiction;
}

// Where a delete or a remove of the node meets no write, it covers all that its twins ask: the twin that names it is
// the node, with the operations of all.
void cover_twins(std::span<OutputNode* const> twins, const TwinsAsk& ask, const Above& above, Judgement& judgement) {
  find_lost_deletes_among(twins, ask, judgement, above.contradicts);
  OutputNode operations = *ask.deletes.front();
  for (const OutputNode* other : std::span(ask.deletes).subspan(1)) take_delete(operations, *other);
  OutputNode& kept = *twins.front();
  const auto named = std::ranges::find(twins, ask.deletes.front());
  if (named != twins.end()) {
    std::swap(kept, **named);
  } else {
    for (Chain& chain : kept.children()) chain.clear();  // The twins hold nothing but the deletes of every entry.
  }
  kept.operation = operations.operation;
  kept.delete_asked = operations.delete_asked;
  kept.stem = operations.stem;
  lift_whole_list_deletes(kept, true);
}

// Merges twins, the nodes of one identity, into the first, judged as if they were nested. A delete or remove of the
// node that meets a write in it is a contradiction; otherwise it covers all that the twins ask.
void merge_twins(std::span<OutputNode* const> twins, const Above& above, Judgement& judgement) {
  OutputNode& kept = *twins.front();
  const TwinsAsk ask = above.only_merges() ? TwinsAsk{} : ask_of(twins);
  if (!ask.deletes.empty() && ask.first_write == 0) return cover_twins(twins, ask, above, judgement);
  std::optional<std::pair<unsigned, unsigned>> contradiction;
  if (ask.first_write != 0) {
    contradiction = std::minmax(ask.deletes.front()->line(), ask.first_write);
    find_lost_deletes_among(twins, ask, judgement, true);
    judgement.contradicted = true;
  }
  for (OutputNode* const twin : twins.subspan(1)) merge_into(kept, *twin);
  lift_whole_list_deletes(kept, !contradiction);
  if (contradiction) kept.contradiction = contradiction;
}

// Groups a chain's nodes by identity and merges each group, so that each node is judged on all of its twins as they
// are written, whatever their order. The later twins leave the chain until they are merged. A node without twins is
// judged too unless twins are only merged.
void merge_equals(Chain& chain, const Above& above, Judgement& judgement) {
  const bool judge_alone = !above.only_merges();
  std::pmr::monotonic_buffer_resource memory;
  struct Seen {
    OutputNode* first;
    std::pmr::vector<OutputNode*>* twins = nullptr;  // Once it has any, with itself first.
  };
  std::pmr::deque<Seen> order(&memory);  // Each node that comes first, in the chain's order.
  std::pmr::deque<std::pmr::vector<OutputNode*>> groups(&memory);
  std::pmr::unordered_map<std::string, Seen*> seen(static_cast<std::size_t>(std::ranges::distance(chain)), &memory);
  Chain later_twins(chain.get_allocator());
  for (auto before = chain.before_begin(); std::next(before) != chain.end();) {
    OutputNode& node = *std::next(before);
    std::optional<std::string> key = identity(node);
    const auto [known, is_new] = key ? seen.try_emplace(std::move(*key)) : std::pair{seen.end(), true};
    if (is_new) {
      Seen& first = order.emplace_back(Seen{&node});
      if (known != seen.end()) known->second = &first;
      ++before;
      continue;
    }
    Seen& first = *known->second;
    if (first.twins == nullptr) {
      first.twins = &groups.emplace_back();
      first.twins->push_back(first.first);
    }
    first.twins->push_back(&node);
    later_twins.splice_after(later_twins.before_begin(), chain, before);
  }
  for (Seen& each : order) {
    if (each.twins != nullptr) {
      merge_twins(*each.twins, above, judgement);
    } else if (judge_alone) {
      merge_twins({&each.first, 1}, above, judgement);
    }
  }
}

// Notes in the judgement each delete within the node that a remove would lose, and each node both deleted and written.
void settle_node(OutputNode& node, Above above, Judgement& judgement) {
  above.deletes = above.deletes || node.deleted();
  above.covers = above.covers || (node.deleted() && !node.contradiction);
  above.contradicts = above.contradicts || node.contradiction;
  above.replaces = above.replaces || node.operation == Operation::replace;
  for (Chain& chain : node.children()) {
    if (chain.empty()) continue;
    const schema::Node& schema = *chain.front().schema;
    if (above.deletes || (schema.kind == Kind::leaf && first_value(chain) != nullptr)) {
      chain.remove_if(std::not_fn(holds_value));
    }
    chain.reverse();
    if (!above.only_merges() || second_of(chain) != nullptr) merge_equals(chain, above, judgement);
    if (above.replaces) drop_removes_within_replace(chain);
    if (schema.kind == Kind::leaf) continue;
    for (OutputNode& child : chain) settle_node(child, above, judgement);
  }
}

}  // namespace

bool has_any_key(const OutputNode& entry) { return std::ranges::any_of(entry.keys(), first_value); }

void take_delete(OutputNode& node, const OutputNode& other) {
  if (!other.deleted()) return;
  // Such a delete is written as a remove of each family, one of which may have no routes, but it stays asked.
  const auto spans_families = [](const OutputNode& each) {
    return each.operation == Operation::remove && each.delete_asked;
  };
  const bool both_removes = node.asks_remove() && other.asks_remove();
  if (!node.deleted() || (other.delete_asked && !node.delete_asked) ||
      (both_removes && is_nearer_remove(*other.stem, *node.stem))) {
    node.stem = other.stem;
  }
  if (!node.deleted()) {
    node.operation = other.operation;
  } else if (spans_families(node) || spans_families(other)) {
    node.operation = Operation::remove;
  } else if (other.operation == Operation::deleted) {
    node.operation = Operation::deleted;
  }
  node.delete_asked = node.delete_asked || other.delete_asked;
}

bool writes(const OutputNode& node) {
  static const schema::Node& instance_type = schema::instance_type_leaf();
  if (node.deleted()) return false;
  if (node.schema->kind == Kind::leaf || node.schema->ietf_next_hop) return true;
  return std::ranges::any_of(node.children().subspan(node.schema->key_count), [](const Chain& chain) {
    return std::ranges::any_of(chain,
                               [](const OutputNode& child) { return child.schema != &instance_type && writes(child); });
  });
}

const char* first_value(const Chain& chain) {
  const auto valued = std::ranges::find_if(chain, &OutputNode::value);
  return valued != chain.end() ? valued->value : nullptr;
}

const OutputNode* second_of(const Chain& chain) {
  return !chain.empty() && std::next(chain.begin()) != chain.end() ? &*std::next(chain.begin()) : nullptr;
}

OutputTree::OutputTree(const schema::Node& root) : root_(make_node(root)) {}

bool OutputTree::add(const Write& write, std::span<const Level> hierarchy, bool edit) {
  ResolvedPath* const path = resolve(write.path);
  if (path == nullptr || !same_text(write.namespace_uri, path->namespace_uri.c_str())) return false;
  if (!same_text(write.value, path->value)) {
    path->value = write.value != nullptr ? copy_text(memory_, write.value) : nullptr;
  }
  stem_ = write.source != nullptr ? write.source : hierarchy.back().node;

  // A merge below a delete is part of the delete.
  bool merged = edit && write.source != nullptr && !is_deleted(*write.source);
  OutputNode* node = &root_;
  bool implied = false;  // By a delete further up: a second pass repeats a delete for all that lies below it.
  for (std::span steps = path->steps; !steps.empty(); steps = steps.subspan(1)) {
    if (write.value == nullptr && node->deleted()) implied = true;
    if (node->deleted()) merged = false;
    const std::size_t index = steps.front();
    if (node->schema->children[index].kind != Kind::leaf) {
      node = &instance_for(*node, steps, hierarchy);
      if (merged && node->operation == Operation::merge) node->operation = merged_operation(*node->schema);
      has_operations_ = has_operations_ || node->operation != Operation::merge;
      continue;
    }
    node = &node_of_leaf(*node, index, path->value);
  }
  if (!implied && write.source != nullptr && is_deleted(*write.source)) mark_deleted(*node, *write.source);
  if (write.value == nullptr && path->target->kind == Kind::leaf) valueless_leaves_.emplace_back(path->target, stem_);
  return true;
}

// For a key, it is the entry that carries the operation.
OutputNode& OutputTree::node_of_leaf(OutputNode& parent, std::size_t index, const char* value) {
  OutputNode& leaf = leaf_for(parent, index, value);
  return index >= parent.schema->key_count ? leaf : parent;
}

// The node's line is that of its delete, as written: a VRF's may be written on its name.
void OutputTree::mark_deleted(OutputNode& node, const Node& source) {
  if (info_of(source).given != Operation::inherited) node.stem = &source;
  node.operation = deleted_operation(source);
  node.delete_asked = delete_is_asked(source);
  has_operations_ = true;
  has_deletes_ = true;
  if (const char* const key = key_of_deleted_entry(source, node)) leaf_for(node, 0, key);
}

void OutputTree::settle() { settle_node(root_, {.judges = has_deletes_}, judgement_); }

OutputTree::ResolvedPath* OutputTree::resolve(std::string_view path) {
  if (const auto known = paths_.find(path); known != paths_.end()) return &known->second;

  const std::vector<std::string_view> tags = schema::split_path(path);
  const schema::Node* node = root_.schema;
  if (tags.empty() || tags.front() != node->tag) return nullptr;
  ResolvedPath resolved{{}, node->namespace_uri};
  for (const std::string_view tag : std::span(tags).subspan(1)) {
    const schema::Node* const child = schema::find_child(*node, tag);
    if (child == nullptr) return nullptr;
    resolved.steps.push_back(static_cast<std::size_t>(child - node->children.data()));
    if (!child->namespace_uri.empty()) resolved.namespace_uri = child->namespace_uri;
    node = child;
  }
  resolved.target = node;
  return &paths_.emplace(path, std::move(resolved)).first->second;
}

OutputNode OutputTree::make_node(const schema::Node& schema) {
  const std::size_t count = schema.children.size();
  Chain* const chains = count > 0 ? std::pmr::polymorphic_allocator<Chain>(&memory_).allocate(count) : nullptr;
  for (Chain& chain : std::span(chains, count)) std::construct_at(&chain, &memory_);
  return {.schema = &schema, .chains = chains, .stem = stem_};
}

OutputNode& OutputTree::add_child(OutputNode& parent, std::size_t index) {
  return parent.chains[index].emplace_front(make_node(parent.schema->children[index]));
}

// The container or list entry that a write goes to. `steps` is the rest of its path, from that node on.
OutputNode& OutputTree::instance_for(OutputNode& parent, std::span<const std::size_t> steps,
                                     std::span<const Level> hierarchy) {
  const schema::Node& schema = parent.schema->children[steps[0]];
  const bool named = steps.size() == 1;
  Chain& chain = parent.chains[steps[0]];
  OutputNode* node = chain.empty() ? nullptr : &chain.front();

  // Some lists, such as the next hops, are written by their keys alone: there, a key that comes again is a new entry.
  const auto repeats_key = [&] { return !named && steps[1] < schema.key_count && !node->chains[steps[1]].empty(); };
  if (node == nullptr || !is_being_walked(node->owner, hierarchy) || (!node->named && repeats_key())) {
    node = &add_child(parent, steps[0]);
    // An entry whose keys are fixed is one entry, whatever the walk.
    const auto keys = schema::keys_of(schema);
    for (std::size_t key = 0; key < keys.size(); ++key) {
      if (!keys[key].fixed_value.empty()) leaf_for(*node, key, keys[key].fixed_value.c_str());
    }
    if (std::ranges::all_of(keys, &std::string::empty, &schema::Node::fixed_value) &&
        (named || schema.kind == Kind::list)) {
      node->owner = owner_of_new_node(named, hierarchy);
    }
  }
  if (named) node->named = true;
  return *node;
}

OutputNode& OutputTree::leaf_for(OutputNode& parent, std::size_t index, const char* value) {
  Chain& chain = parent.chains[index];
  if (chain.empty() || !same_text(chain.front().value, value)) add_child(parent, index).value = value;
  return chain.front();
}

}  // namespace ipstatic::host
