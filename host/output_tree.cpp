#include "host/output_tree.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace ipstatic::host {
namespace {

using schema::Kind;

// The library writes no keys for this list: static routes have the one entry whose type and name are both "static".
constexpr std::string_view protocol_list = "routing-protocol";
constexpr const char* protocol_key = "static";

// A second pass shows a delete as a remove, and marks the node.
std::uint32_t requested_operation(const Node& source) {
  return (source.flags & YFW_NODE_EXPANDED) != 0 ? std::uint32_t{YFW_EDIT_DELETE} : source.edit_operation;
}

bool is_being_walked(const Node* node, std::span<const Level> hierarchy) {
  return node == nullptr || std::ranges::find(hierarchy, node, &Level::node) != hierarchy.end();
}

// An entry that a write names stems from the node being walked. One that a write only passes through, as a route does
// when it comes before the name of its VRF, stems from the outermost input entry.
const Node* owner_of_new_entry(bool named, std::span<const Level> hierarchy) {
  if (hierarchy.empty()) return nullptr;
  const auto outermost_entry = std::ranges::find(hierarchy, YFW_HIERARCHY_LIST_ENTRY, &Level::kind);
  return named || outermost_entry == hierarchy.end() ? hierarchy.back().node : outermost_entry->node;
}

const char* first_value(const OutputNode* chain) {
  while (chain != nullptr && chain->value == nullptr) chain = chain->next;
  return chain != nullptr ? chain->value : nullptr;
}

bool holds_value(const OutputNode& node) {
  for (const OutputNode* chain : node.children()) {
    for (const OutputNode* child = chain; child != nullptr; child = child->next) {
      if (holds_value(*child)) return true;
    }
  }
  return node.value != nullptr;
}

std::size_t keys_with_value(const OutputNode& entry) {
  return static_cast<std::size_t>(std::ranges::count_if(entry.children().first(entry.schema->key_count), first_value));
}

// What makes two instances of a schema node the same. Entries without any key have nothing to be told apart by, so
// those that hold values are never the same: one route must not get another's next hop.
std::optional<std::string> identity(const OutputNode& node) {
  if (node.schema->kind == Kind::leaf) return node.value != nullptr ? node.value : "";
  if (keys_with_value(node) == 0 && holds_value(node)) return std::nullopt;
  std::string keys;
  for (const OutputNode* key : node.children().first(node.schema->key_count)) {
    if (const char* const value = first_value(key)) keys += value;
    keys += '\0';
  }
  return keys;
}

// Moves all that `later` holds into `earlier`.
void absorb(OutputNode& earlier, const OutputNode& later) {
  if (!earlier.deleted()) earlier.edit_operation = later.edit_operation;
  for (std::size_t i = 0; i < later.children().size(); ++i) {
    OutputNode** end = &later.chains[i];
    while (*end != nullptr) end = &(*end)->next;
    *end = earlier.chains[i];
    earlier.chains[i] = later.chains[i];
  }
}

// Returns the chain's length.
std::size_t reverse(OutputNode*& chain) {
  std::size_t length = 0;
  for (OutputNode* rest = std::exchange(chain, nullptr); rest != nullptr; ++length) {
    OutputNode* const node = std::exchange(rest, rest->next);
    node->next = std::exchange(chain, node);
  }
  return length;
}

template <typename Predicate>
void remove_if(OutputNode*& chain, Predicate unwanted) {
  for (OutputNode** link = &chain; *link != nullptr;) {
    if (unwanted(**link)) {
      *link = (*link)->next;
    } else {
      link = &(*link)->next;
    }
  }
}

class Settler {
 public:
  explicit Settler(bool edit) : edit_(edit) {}

  void settle(OutputNode& node, bool below_delete) {
    trail_.push_back(&node);
    if (edit_) check_keys(node);
    for (OutputNode*& chain : node.children()) {
      if (chain != nullptr) settle_chain(chain, below_delete || node.deleted());
    }
    trail_.pop_back();
  }

  std::vector<std::string> take_warnings() { return std::move(warnings_); }

 private:
  void settle_chain(OutputNode*& chain, bool below_delete) {
    const bool leaves = chain->schema->kind == Kind::leaf;
    if (const std::size_t length = reverse(chain); length > 1) merge_equals(chain, length);
    if (below_delete || (leaves && first_value(chain) != nullptr)) {
      remove_if(chain, [](const OutputNode& node) { return !holds_value(node); });
    }
    if (!leaves) {
      for (OutputNode* node = chain; node != nullptr; node = node->next) settle(*node, below_delete);
    } else if (chain != nullptr && chain->next != nullptr) {
      warn("has more than one \"" + chain->schema->tag + "\", where the model allows one; all are shown");
    }
  }

  void merge_equals(OutputNode*& chain, std::size_t length) {
    const bool container = chain->schema->kind == Kind::container;
    std::pmr::monotonic_buffer_resource memory;
    std::pmr::unordered_map<std::string, OutputNode*> seen(length, &memory);
    remove_if(chain, [&](OutputNode& node) {
      std::optional<std::string> key = container ? "" : identity(node);
      if (!key) return false;
      const auto [first, is_new] = seen.emplace(std::move(*key), &node);
      if (is_new) return false;
      if (first->second->deleted() != node.deleted()) {
        warn("holds a \"" + node.schema->tag + "\" that is both deleted and written; it is shown once, as deleted");
      }
      absorb(*first->second, node);
      return true;
    });
  }

  // A delete without any key means the whole list. That is as asked for a bare input node, and for the next hops, which
  // no write names: an IETF route has only one of each kind.
  void check_keys(const OutputNode& node) {
    const std::size_t present = keys_with_value(node);
    if (present == node.schema->key_count) return;
    if (present > 0 || !node.deleted()) {
      warn("lacks a key");
    } else if (node.named && !node.deleted_in_bulk) {
      warn("is deleted without its key, so the delete means every entry of the list");
    }
  }

  void warn(const std::string& text) {
    std::string path;
    for (const OutputNode* node : trail_) {
      path += describe_step(*node->schema, [node](std::size_t key) { return first_value(node->chains[key]); });
    }
    warnings_.push_back("the output's " + path + " " + text);
  }

  bool edit_;
  std::vector<const OutputNode*> trail_;
  std::vector<std::string> warnings_;
};

}  // namespace

OutputTree::OutputTree(const schema::Node& root) : root_(&make_node(root)) {}

bool OutputTree::add(const Write& write, std::span<const Level> hierarchy) {
  const ResolvedPath* const path = resolve(write.path);
  if (path == nullptr || !same_text(write.namespace_uri, path->namespace_uri.c_str())) return false;

  OutputNode* node = root_;
  bool implied = false;  // By a delete further up: a second pass repeats a delete for all that lies below it.
  for (std::span steps = path->steps; !steps.empty(); steps = steps.subspan(1)) {
    if (write.value == nullptr && node->deleted()) implied = true;
    const std::size_t index = steps.front();
    const Kind kind = node->schema->children[index].kind;
    if (kind == Kind::container) {
      node = node->chains[index] != nullptr ? node->chains[index] : &add_child(*node, index);
    } else if (kind == Kind::list) {
      node = &entry_for(*node, steps, hierarchy);
    } else if (OutputNode& leaf = leaf_for(*node, index, write.value); index >= node->schema->key_count) {
      node = &leaf;  // For a key, it is the entry that carries the operation.
    }
  }
  if (!implied && write.source != nullptr && is_deleted(*write.source)) {
    node->edit_operation = requested_operation(*write.source);
    node->deleted_in_bulk = write.source->value == nullptr && children_of(*write.source).empty();
    has_deletes_ = true;
  }
  return true;
}

std::vector<std::string> OutputTree::settle(bool edit) {
  Settler settler(edit);
  settler.settle(*root_, false);
  return settler.take_warnings();
}

const OutputTree::ResolvedPath* OutputTree::resolve(std::string_view path) {
  if (const auto known = paths_.find(path); known != paths_.end()) return &known->second;

  const std::vector<std::string_view> tags = schema::split_path(path);
  const schema::Node* node = root_->schema;
  if (tags.empty() || tags.front() != node->tag) return nullptr;
  ResolvedPath resolved{{}, node->namespace_uri};
  for (const std::string_view tag : std::span(tags).subspan(1)) {
    const schema::Node* const child = schema::find_child(*node, tag);
    if (child == nullptr) return nullptr;
    resolved.steps.push_back(static_cast<std::size_t>(child - node->children.data()));
    if (!child->namespace_uri.empty()) resolved.namespace_uri = child->namespace_uri;
    node = child;
  }
  return &paths_.emplace(path, std::move(resolved)).first->second;
}

OutputNode& OutputTree::make_node(const schema::Node& schema) {
  std::pmr::polymorphic_allocator<> allocator(&memory_);
  OutputNode& node = *allocator.new_object<OutputNode>(OutputNode{&schema});
  if (schema.kind != Kind::leaf) {
    node.chains = allocator.allocate_object<OutputNode*>(schema.children.size());
    std::ranges::fill(node.children(), nullptr);
  }
  return node;
}

OutputNode& OutputTree::add_child(OutputNode& parent, std::size_t index) {
  OutputNode& child = make_node(parent.schema->children[index]);
  child.next = std::exchange(parent.chains[index], &child);
  return child;
}

// `steps` is the rest of the path, from the list on.
OutputNode& OutputTree::entry_for(OutputNode& parent, std::span<const std::size_t> steps,
                                  std::span<const Level> hierarchy) {
  const schema::Node& list = parent.schema->children[steps[0]];
  const bool named = steps.size() == 1;
  OutputNode* entry = parent.chains[steps[0]];

  // Some lists, such as the next hops, are written by their keys alone: there, a key that comes again is a new entry.
  const auto repeats_key = [&] { return !named && steps[1] < list.key_count && entry->chains[steps[1]] != nullptr; };
  if (entry == nullptr || !is_being_walked(entry->owner, hierarchy) || (!entry->named && repeats_key())) {
    entry = &add_child(parent, steps[0]);
    if (list.tag == protocol_list) {
      for (std::size_t key = 0; key < list.key_count; ++key) leaf_for(*entry, key, protocol_key);
    } else {
      entry->owner = owner_of_new_entry(named, hierarchy);
    }
  }
  if (named) entry->named = true;
  return *entry;
}

OutputNode& OutputTree::leaf_for(OutputNode& parent, std::size_t index, const char* value) {
  OutputNode* const newest = parent.chains[index];
  if (newest != nullptr && same_text(newest->value, value)) return *newest;
  OutputNode& leaf = add_child(parent, index);
  if (value != nullptr) leaf.value = copy_text(memory_, value);
  return leaf;
}

}  // namespace ipstatic::host
