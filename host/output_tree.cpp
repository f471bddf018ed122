#include "host/output_tree.h"

#include "host/host_mapping.h"

#include <algorithm>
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

// What the twins merged into a node so far ask.
struct Asked {
  unsigned first_delete = 0;  // The line of the first delete asked below them.
  unsigned first_remove = 0;  // The line of the first remove asked of one of them.
  bool writes = false;
};

// Of two lines, where zero is none.
unsigned earlier_line(unsigned first, unsigned second) {
  return first == 0 || (second != 0 && second < first) ? second : first;
}

Asked asked_of(const OutputNode& node) {
  return {first_delete_within(node), node.asks_remove() ? node.line() : 0, writes(node)};
}

Asked joined(const Asked& first, const Asked& second) {
  return {earlier_line(first.first_delete, second.first_delete), earlier_line(first.first_remove, second.first_remove),
          first.writes || second.writes};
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

// Whether merging two twins needs what they ask within: where one is deleted, or a remove would lose deletes.
bool needs_asked(const OutputNode& earlier, const OutputNode& later) {
  return earlier.deleted() != later.deleted() || earlier.asks_remove() || later.asks_remove();
}

// Merges `later` into its twin `earlier`, where `asked` is what the twins merged into `earlier` so far ask. Where one
// is deleted, and neither writes anything, the deleted one covers the other, which only names the node or asks for
// deletes and removes below it: the node is then the deleted one alone.
void absorb(OutputNode& earlier, OutputNode& later, Asked& asked) {
  const Asked later_asked = asked_of(later);
  const bool covers = earlier.deleted() != later.deleted() && !asked.writes && !later_asked.writes;
  if (covers && !earlier.deleted()) std::swap(earlier, later);
  if (!covers) merge_into(earlier, later);
  asked = joined(asked, later_asked);
}

// A remove asked of a twin takes the place of the deletes within all, unless one of them asks a delete of the node,
// which then covers them. It is judged once all are merged, whatever their order.
void note_lost_deletes(std::pmr::unordered_map<OutputNode*, Asked>& asked) {
  for (auto& [node, twins] : asked) {
    if (twins.first_remove != 0 && !node->asks_delete())
      note_lost_delete(*node, twins.first_delete, twins.first_remove);
  }
}

void merge_equals(Chain& chain) {
  std::pmr::monotonic_buffer_resource memory;
  std::pmr::unordered_map<std::string, OutputNode*> seen(static_cast<std::size_t>(std::ranges::distance(chain)),
                                                         &memory);
  // Found when a rule first needs it, and then kept, so that no twin is walked more than once.
  std::pmr::unordered_map<OutputNode*, Asked> asked(&memory);
  chain.remove_if([&](OutputNode& node) {
    std::optional<std::string> key = identity(node);
    if (!key) return false;
    const auto [first, is_new] = seen.emplace(std::move(*key), &node);
    if (is_new) return false;
    OutputNode& kept = *first->second;
    auto known = asked.find(&kept);
    if (known == asked.end() && needs_asked(kept, node)) known = asked.emplace(&kept, asked_of(kept)).first;
    if (known != asked.end()) {
      absorb(kept, node, known->second);
    } else {
      merge_into(kept, node);
    }
    return true;
  });
  note_lost_deletes(asked);
}

// What the nodes above a node do to all that lies below them.
struct Above {
  bool deletes = false;
  bool replaces = false;
};

void settle_node(OutputNode& node, Above above, bool is_root) {
  above.deletes = above.deletes || node.deleted();
  above.replaces = above.replaces || node.operation == Operation::replace;
  for (Chain& chain : node.children()) {
    if (chain.empty()) continue;
    const schema::Node& schema = *chain.front().schema;
    if (above.deletes || (schema.kind == Kind::leaf && first_value(chain) != nullptr)) {
      chain.remove_if(std::not_fn(holds_value));
    }
    chain.reverse();
    if (second_of(chain) != nullptr) merge_equals(chain);
    if (above.replaces) drop_removes_within_replace(chain);
    if (!is_root && schema::sole_list(*node.schema) == &schema) lift_whole_list_delete(node, chain);
    if (schema.kind == Kind::leaf) continue;
    for (OutputNode& child : chain) settle_node(child, above, false);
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
  if (!node.deleted() || (other.delete_asked && !node.delete_asked)) node.stem = other.stem;
  if (!node.deleted()) {
    node.operation = other.operation;
  } else if (spans_families(node) || spans_families(other)) {
    node.operation = Operation::remove;
  } else if (other.operation == Operation::deleted) {
    node.operation = Operation::deleted;
  }
  node.delete_asked = node.delete_asked || other.delete_asked;
}

unsigned first_delete_within(const OutputNode& node) {
  unsigned first = 0;
  for (const Chain& chain : node.children()) {
    for (const OutputNode& child : chain) {
      // A lost delete may have been in a twin that the child's remove covers, which is gone from the tree.
      const unsigned lost = child.conflict.kind == Conflict::Kind::lost_delete ? child.conflict.lines.first : 0;
      first = earlier_line(first, child.asks_delete() ? child.line() : earlier_line(lost, first_delete_within(child)));
    }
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

void note_lost_delete(OutputNode& node, unsigned delete_line, unsigned remove_line) {
  if (delete_line != 0 && node.conflict.kind != Conflict::Kind::lost_delete) {
    node.conflict = {Conflict::Kind::lost_delete, {delete_line, remove_line}};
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

void OutputTree::settle() { settle_node(root_, {}, true); }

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
