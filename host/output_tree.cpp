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

// Of two removes of one node, the nearer to what lies below: the one asked deeper in the input, as a remove of "ipv4"
// is nearer than one of "static-routes", and of two asked at one depth, the first.
bool is_nearer_remove(const OutputNode& remove, const OutputNode& than) {
  const unsigned level = level_in_document(schema_of(*remove.stem));
  const unsigned other_level = level_in_document(schema_of(*than.stem));
  return level != other_level ? level > other_level : remove.line() < than.line();
}

void keep_first(Conflict& first, std::pair<unsigned, unsigned> lines) {
  if (first.kind == Conflict::Kind::none || lines < first.lines) first = {Conflict::Kind::lost_delete, lines};
}

// Whether the node, or a node within it, asks a delete or has lost one.
bool holds_delete(const OutputNode& node) {
  return node.asks_delete() || node.conflict.kind == Conflict::Kind::lost_delete ||
         std::ranges::any_of(node.children(),
                             [](const Chain& chain) { return std::ranges::any_of(chain, holds_delete); });
}

// What twins ask of their node itself: the line of its first asked delete, and its nearest remove.
struct AskedOfNode {
  unsigned deleted = 0;
  const OutputNode* removed = nullptr;

  void take(const OutputNode& node) {
    if (node.asks_delete()) {
      deleted = earlier_line(deleted, node.line());
    } else if (node.asks_remove() && (removed == nullptr || is_nearer_remove(node, *removed))) {
      removed = &node;
    }
  }
};

// The delete of every entry of the list that a twin holds alone counts as the twin's, as it will be lifted to it. A
// lift may also have left a lost delete on a twin, from an entry that is gone from the tree.
AskedOfNode asked_of_node(std::span<OutputNode* const> twins, Conflict& first) {
  AskedOfNode asked;
  const bool holds_one_list = schema::sole_list(*twins.front()->schema) != nullptr;
  for (const OutputNode* twin : twins) {
    if (twin->conflict.kind == Conflict::Kind::lost_delete) keep_first(first, twin->conflict.lines);
    asked.take(*twin);
    if (!holds_one_list) continue;
    for (const OutputNode& entry : twin->chains[0]) {
      if (deletes_whole_list(entry)) asked.take(entry);
    }
  }
  return asked;
}

void find_lost_delete(std::span<OutputNode* const> twins, const OutputNode* above, Conflict& first,
                      std::pmr::memory_resource& memory);

// The twins' children of each schema node, grouped as their merge will group them.
void find_lost_delete_below(std::span<OutputNode* const> twins, const OutputNode* above, Conflict& first,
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
          find_lost_delete({&alone, 1}, above, first, memory);
        }
      }
    }
    for (const auto& [key, group] : groups) find_lost_delete(group, above, first, memory);
  }
}

// Walks twins as their merge will match them, below the nearest remove above them, if any, as far as they hold a
// delete. A delete that they ask covers all within it.
void find_lost_delete(std::span<OutputNode* const> twins, const OutputNode* above, Conflict& first,
                      std::pmr::memory_resource& memory) {
  if (std::ranges::none_of(twins, [](const OutputNode* twin) { return holds_delete(*twin); })) return;
  const AskedOfNode asked = asked_of_node(twins, first);
  if (asked.deleted != 0) {
    if (above != nullptr) keep_first(first, {asked.deleted, above->line()});
    return;
  }
  find_lost_delete_below(twins, asked.removed != nullptr ? asked.removed : above, first, memory);
}

// Moves all that `later` holds into `earlier`, with its operation, and notes where a delete meets a write.
void merge_into(OutputNode& earlier, OutputNode& later) {
  note_contradiction(earlier, later);
  if (later.operation == Operation::replace && !earlier.deleted()) earlier.operation = Operation::replace;
  take_delete(earlier, later);
  for (std::size_t i = 0; i < later.children().size(); ++i) {
    earlier.chains[i].splice_after(earlier.chains[i].before_begin(), later.chains[i]);
  }
}

// Merges `later` into its twin `earlier`, where `writes_so_far` says whether the twins merged into `earlier` write
// anything. Where one is deleted, and neither writes anything, the deleted one covers the other, which only names the
// node or asks for deletes and removes below it: the node is then the deleted one alone.
void absorb(OutputNode& earlier, OutputNode& later, bool& writes_so_far) {
  const bool later_writes = writes(later);
  const bool covers = earlier.deleted() != later.deleted() && !writes_so_far && !later_writes;
  if (covers && !earlier.deleted()) std::swap(earlier, later);
  if (!covers) merge_into(earlier, later);
  writes_so_far = writes_so_far || later_writes;
}

// Merges the later twins into the first. What they write is found when a rule first needs it, where one is deleted
// and another not, so that no twin is walked more than once. Returns whether a delete within them is lost.
bool merge_twins(std::span<OutputNode* const> twins) {
  OutputNode& kept = *twins.front();
  const Conflict lost = lost_delete_among(twins);
  std::optional<bool> writes_so_far;
  for (OutputNode* const twin : twins.subspan(1)) {
    if (!writes_so_far && kept.deleted() != twin->deleted()) writes_so_far = writes(kept);
    if (writes_so_far) {
      absorb(kept, *twin, *writes_so_far);
    } else {
      merge_into(kept, *twin);
    }
  }
  note_lost_delete(kept, lost);
  return lost.kind != Conflict::Kind::none;
}

// Returns whether a delete within twins is lost. Each node's twins are found first, and leave the chain until they are
// merged, so that a lost delete is judged on all of them as they are written, whatever their order.
bool merge_equals(Chain& chain) {
  std::pmr::monotonic_buffer_resource memory;
  struct Seen {
    OutputNode* first;
    std::pmr::vector<OutputNode*>* twins = nullptr;  // Once it has any, with itself first.
  };
  std::pmr::unordered_map<std::string, Seen> seen(static_cast<std::size_t>(std::ranges::distance(chain)), &memory);
  std::pmr::deque<std::pmr::vector<OutputNode*>> twins(&memory);
  Chain later_twins(chain.get_allocator());
  for (auto before = chain.before_begin(); std::next(before) != chain.end();) {
    OutputNode& node = *std::next(before);
    std::optional<std::string> key = identity(node);
    const auto [known, is_new] = key ? seen.try_emplace(std::move(*key), Seen{&node}) : std::pair{seen.end(), true};
    if (is_new) {
      ++before;
      continue;
    }
    Seen& first = known->second;
    if (first.twins == nullptr) {
      first.twins = &twins.emplace_back();
      first.twins->push_back(first.first);
    }
    first.twins->push_back(&node);
    later_twins.splice_after(later_twins.before_begin(), chain, before);
  }
  bool lost = false;
  for (const auto& each : twins) lost = merge_twins(each) || lost;
  return lost;
}

// What the nodes above a node do to all that lies below them.
struct Above {
  bool deletes = false;
  bool replaces = false;
};

// Notes in `lost` whether a delete within the node is lost.
void settle_node(OutputNode& node, Above above, bool is_root, bool& lost) {
  above.deletes = above.deletes || node.deleted();
  above.replaces = above.replaces || node.operation == Operation::replace;
  for (Chain& chain : node.children()) {
    if (chain.empty()) continue;
    const schema::Node& schema = *chain.front().schema;
    if (above.deletes || (schema.kind == Kind::leaf && first_value(chain) != nullptr)) {
      chain.remove_if(std::not_fn(holds_value));
    }
    chain.reverse();
    if (second_of(chain) != nullptr) lost = merge_equals(chain) || lost;
    if (above.replaces) drop_removes_within_replace(chain);
    if (!is_root && schema::sole_list(*node.schema) == &schema) {
      lift_whole_list_delete(node, chain);
      lost = lost || node.conflict.kind == Conflict::Kind::lost_delete;
    }
    if (schema.kind == Kind::leaf) continue;
    for (OutputNode& child : chain) settle_node(child, above, false, lost);
  }
}

}  // namespace

bool has_any_key(const OutputNode& entry) { return std::ranges::any_of(entry.keys(), first_value); }

void note_contradiction(OutputNode& node, const OutputNode& other) {
  if (node.deleted() != other.deleted() && node.conflict.kind == Conflict::Kind::none) {
    node.conflict = {Conflict::Kind::deleted_and_written, std::minmax(node.line(), other.line())};
  }
}

void take_delete(OutputNode& node, const OutputNode& other) {
  if (!other.deleted()) return;
  // Such a delete is written as a remove of each family, one of which may have no routes, but it stays asked.
  const auto spans_families = [](const OutputNode& each) {
    return each.operation == Operation::remove && each.delete_asked;
  };
  const bool both_removes = node.asks_remove() && other.asks_remove();
  if (!node.deleted() || (other.delete_asked && !node.delete_asked) ||
      (both_removes && is_nearer_remove(other, node))) {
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

Conflict lost_delete_among(std::span<OutputNode* const> twins) {
  const bool removed = std::ranges::any_of(twins, &OutputNode::asks_remove);
  Conflict first{};
  if (removed && std::ranges::none_of(twins, &OutputNode::asks_delete)) {
    std::pmr::monotonic_buffer_resource memory;
    find_lost_delete(twins, nullptr, first, memory);
  }
  return first;
}

bool writes(const OutputNode& node) {
  if (node.deleted()) return false;
  if (node.schema->kind == Kind::leaf || node.schema->ietf_next_hop) return true;
  return std::ranges::any_of(node.children().subspan(node.schema->key_count), [](const Chain& chain) {
    return std::ranges::any_of(
        chain, [](const OutputNode& child) { return child.schema != &schema::instance_type_leaf() && writes(child); });
  });
}

void note_lost_delete(OutputNode& node, const Conflict& lost) {
  if (lost.kind == Conflict::Kind::lost_delete && node.conflict.kind != Conflict::Kind::lost_delete) {
    node.conflict = lost;
  }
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
    } else if (OutputNode& leaf = leaf_for(*node, index, path->value); index >= node->schema->key_count) {
      node = &leaf;  // For a key, it is the entry that carries the operation.
    }
  }
  if (!implied && write.source != nullptr && is_deleted(*write.source)) mark_deleted(*node, *write.source);
  if (write.value == nullptr && path->target->kind == Kind::leaf) valueless_leaves_.emplace_back(path->target, stem_);
  return true;
}

// The node's line is that of its delete, as written: a VRF's may be written on its name.
void OutputTree::mark_deleted(OutputNode& node, const Node& source) {
  if (info_of(source).given != Operation::inherited) node.stem = &source;
  node.operation = deleted_operation(source);
  node.delete_asked = delete_is_asked(source);
  has_operations_ = true;
  if (const char* const key = key_of_deleted_entry(source, node)) leaf_for(node, 0, key);
}

void OutputTree::settle() { settle_node(root_, {}, true, has_lost_deletes_); }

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
