// The walk of one IETF list entry: its key rules, its handler, its children, and its two kinds of second pass.
#pragma once

#include <cstdint>

#include "ietf_steps.h"

namespace ipstatic::ietf {

struct ListSlots : ParentSlots {
  FilterSlot no_keys, no_mandatory_keys, end_after_no_keys, key_expected, empty_key, key_deleted;
};

template <typename Children>
struct List {
  Function<ListSlots> self;
  Handler* handler;
  Children& children;  // The first is the one key.
  Strangers strangers;
  const char* path;
  Data data;
  Message key_expected;
  bool expands_despite_leaves;  // Walking a child other than the key does not rule out the key-only second pass.
};

inline void mark_as_key(Node& leaf) {
  leaf.key_mark = 1;
  leaf.flags |= YFW_NODE_KEY;
}

// Makes a node look childless; its children wait on the input-tree stack, where the host can still find the key.
class ParkedChildren : ScopeGuard {
 public:
  ParkedChildren(yfw_map_ctx* ctx, Node& node)
      : ctx_(ctx), node_(node), children_(node.children), count_(node.child_count) {}
  ~ParkedChildren() {
    node_.children = children_;
    node_.child_count = count_;
    node_.flags |= YFW_NODE_HAS_SUBTREES;
    yfw_map_util_itree_stack_pop(ctx_);
  }

  void park() {
    yfw_map_util_itree_stack_push(ctx_, children_, count_, nullptr);
    node_.children = nullptr;
    node_.child_count = 0;
    node_.flags &= ~std::uint32_t{YFW_NODE_HAS_SUBTREES};
  }

 private:
  yfw_map_ctx* ctx_;
  Node& node_;
  Node* children_;
  std::uint32_t count_;
};

// The request's pass marker. Only the walk that set it clears it, at the latest when that walk ends.
class PassMarker : ScopeGuard {
 public:
  explicit PassMarker(yfw_map_ctx* ctx) : request_(*ctx->request) {}
  ~PassMarker() { release(); }

  [[nodiscard]] bool is_free() const { return request_.pass_marker == YFW_PASS_NONE; }
  [[nodiscard]] bool is_owned() const { return owned_; }

  void set(std::uint32_t marker) {
    request_.pass_marker = marker;
    owned_ = true;
  }
  void release() {
    if (owned_) request_.pass_marker = YFW_PASS_NONE;
    owned_ = false;
  }

 private:
  yfw_request& request_;
  bool owned_ = false;
};

// The record, if any, that the host left on the input-tree stack while the list handler ran. One without a node array
// holds no nodes, and stays on the stack.
class HostRecord : ScopeGuard {
 public:
  explicit HostRecord(yfw_map_ctx* ctx) : ctx_(ctx) {}
  ~HostRecord() {
    if (record_.nodes != nullptr) yfw_map_util_itree_stack_pop(ctx_);
  }

  // The record is copied, since a later push may move the host's stack.
  void take_if_deeper_than(std::uint16_t depth) {
    yfw_itree_record* top = nullptr;
    if (yfw_map_util_itree_stack_size(ctx_) > depth) yfw_map_util_itree_stack_peak(ctx_, &top);
    if (top != nullptr && top->nodes != nullptr) record_ = *top;
  }

  [[nodiscard]] std::span<Node> nodes() const { return {record_.nodes, record_.count}; }
  [[nodiscard]] yfw_itree_callback callback() const { return record_.callback; }

 private:
  yfw_map_ctx* ctx_;
  yfw_itree_record record_{};
};

// Which children of an entry a step of its walk has met.
struct Seen {
  bool key = false;
  bool other = false;

  [[nodiscard]] bool key_alone() const { return key && !other; }
  [[nodiscard]] Seen operator|(const Seen& more) const { return {key || more.key, other || more.other}; }
};

// An entry is walked in up to three passes:
// - the first: the key rules, the handler, then the children, or the nodes of a record that the host left;
// - the key-only pass, after the children of a read or deleted entry that named its key and nothing else, unless a read
//   asks for the bare key: it expands the other children as if they had been named;
// - the childless pass, for an entry without children that stands for them: it expands them all, even after a failure.
template <typename Children>
class EntryWalk {
 public:
  EntryWalk(const List<Children>& list, yfw_map_ctx* ctx, Node& entry, Node* output)
      : list_(list),
        ctx_(ctx),
        entry_(entry),
        output_(output),
        children_(children_of(entry)),
        marker_(ctx),
        record_(ctx) {}

  kerrno run() {
    walk_entry();
    for (std::size_t i = 1; i < record_.nodes().size() && ok(); ++i) {
      Node& node = record_.nodes()[i];
      const OnHierarchy pushed(ctx_, node, YFW_HIERARCHY_LIST_ENTRY);
      make_current();
      walk_record_node(node);
    }
    return result_;
  }

 private:
  [[nodiscard]] bool ok() const { return result_ == YMAP_OK; }
  [[nodiscard]] bool is_configuration() const { return list_.data == Data::configuration; }
  [[nodiscard]] bool is_first_read() const { return is_read(ctx_) && !in_second_pass(ctx_); }

  // The entry is deleted, and no walk around it has set the pass marker, so this walk may.
  [[nodiscard]] bool is_unmarked_delete() const { return is_deleted(entry_) && marker_.is_free(); }
  [[nodiscard]] const Child<Leaf>& key() const { return std::get<0>(list_.children); }
  [[nodiscard]] auto other_children() const {
    return std::apply([](const auto& /*key*/, const auto&... others) { return std::tie(others...); }, list_.children);
  }

  // If the host leaves a record, its first node takes over the entry's place on the hierarchy.
  void walk_entry() {
    OnHierarchy pushed(ctx_, entry_, YFW_HIERARCHY_LIST_ENTRY, !in_second_pass(ctx_));
    make_current();
    if (ok()) require_key_first();
    if (ok()) {
      scan_keys();
      run_handler();
    }
    if (ok() && !record_.nodes().empty()) {
      pushed.hand_over_to(record_.nodes().front());
      walk_record_node(record_.nodes().front());
    } else {
      walk_contents(entry_, children_, children_.empty());
    }
  }

  void make_current() { result_ = yfw_map_update_current_list_node(ctx_, list_.path); }

  void require_key_first() {
    if (!is_configuration() || children_.empty()) return;
    const Node& first = children_.front();
    if (!(is_added(ctx_, first) || is_deleted(first)) || has_tag(first, key().tag)) return;
    log(ctx_, list_.self, &ListSlots::key_expected, list_.key_expected);
    result_ = refuse_node(ctx_, first, YMAP_KEY_EXPECTED);
  }

  // Finds out, before the handler runs, whether a read asks for the bare key or a delete names nothing but the key.
  void scan_keys() {
    if (children_.empty()) return;
    if (!is_first_read() && !is_unmarked_delete()) return;
    for (Node& child : children_) {
      if (child.tag != nullptr) scan_child(child);
      if (bare_key_read_ || scanned_.other) return;
    }
  }

  void scan_child(Node& child) {
    const bool is_key = has_tag(child, key().tag);
    if (is_key && is_read(ctx_) && !has_flag(child, YFW_NODE_KEY_HAS_VALUE)) {
      mark_as_key(child);
      bare_key_read_ = true;
    } else if (is_deleted(entry_)) {
      if (is_key) mark_as_key(child);
      (is_key ? scanned_.key : scanned_.other) = true;
    }
  }

  void run_handler() {
    const std::uint16_t depth = yfw_map_util_itree_stack_size(ctx_);
    const bool key_only_delete = scanned_.key_alone() && is_unmarked_delete();
    if (key_only_delete) {
      marker_.set(YFW_PASS_KEY_ONLY_DELETE);
    } else if (children_.empty() && is_unmarked_delete() && in_second_pass(ctx_)) {
      marker_.set(YFW_PASS_EXPANDING_DELETE);  // It stays until the entry's second pass is over.
    }
    handler_was_marked_ = marker_.is_owned();
    result_ = list_.handler(ctx_, &entry_, output_);
    if (key_only_delete) marker_.release();

    record_.take_if_deeper_than(depth);
    if (ok()) ctx_->key_entry_operation = has_flag(entry_, YFW_NODE_EXPANDED) ? entry_.edit_operation : 0;
  }

  // The children of a record's node count as they stand, whatever its has-subtrees bit says.
  void walk_record_node(Node& node) {
    if (const yfw_itree_callback callback = record_.callback()) {
      if (is_deleted(entry_)) mark_as_expanded(node, YFW_EDIT_REMOVE);
      callback(ctx_, &node, output_, 0);
    }
    walk_contents(node, {node.children, node.children != nullptr ? node.child_count : 0}, node.child_count == 0);
  }

  // `node` is the entry, or a record's node in its place.
  void walk_contents(Node& node, std::span<Node> children, bool childless) {
    if (ok()) result_ = walk_children(ctx_, list_.self, children, [this](Node& child) { return walk_child(child); });
    if (ok() && (scanned_ | walked_).key_alone() && !bare_key_read_ && (is_read(ctx_) || is_deleted(entry_))) {
      run_key_only_pass(node);
    }
    if (childless && stands_for_its_children(list_.data, ctx_, entry_)) run_childless_pass();
  }

  kerrno walk_child(Node& child) {
    return dispatch_child(list_, ctx_, child, output_, [&](const auto& known) {
      if (known.tag == key().tag) return walk_key(child);  // The same row of the table, so the same address.
      if (!list_.expands_despite_leaves) walked_.other = true;
      return walk(known.walker, ctx_, &child, output_);
    });
  }

  kerrno walk_key(Node& leaf) {
    if (is_configuration() && keys_are_mandatory(ctx_) && !has_flag(leaf, YFW_NODE_KEY_HAS_VALUE)) {
      log(ctx_, list_.self, &ListSlots::empty_key, message::empty_key);
      return refuse_node(ctx_, leaf, YMAP_KEY_EXPECTED);
    }
    if (is_configuration() && is_deleted(leaf)) {
      log(ctx_, list_.self, &ListSlots::key_deleted, message::key_deleted);
      return refuse(ctx_, YMAP_KEY_DELETED);
    }
    const kerrno result = walk(key().walker, ctx_, &leaf, output_);
    if (has_flag(leaf, YFW_NODE_KEY_HAS_VALUE)) walked_.key = true;
    mark_as_key(leaf);
    return result;
  }

  // A key alone, when read or deleted, stands for its whole entry.
  void run_key_only_pass(Node& node) {
    ParkedChildren parked(ctx_, node);  // Declared first: the host expects the pop after the pass has ended.
    const SecondPass pass(ctx_);
    if (handler_was_marked_) marker_.set(YFW_PASS_EXPANDING_DELETE);
    ExpandedDelete expanded(node, is_deleted(entry_));
    parked.park();
    expand(list_, other_children(), ctx_, node, output_, expanded);
    marker_.release();
  }

  // This one always expands the entry itself, and runs after a failure too.
  void run_childless_pass() {
    const SecondPass pass(ctx_);
    const bool deleted = is_configuration() && is_deleted(entry_);
    if (deleted && marker_.is_free()) marker_.set(YFW_PASS_EXPANDING_DELETE);
    ExpandedDelete expanded(entry_, deleted);
    expand(list_, list_.children, ctx_, entry_, output_, expanded);
    marker_.release();
  }

  const List<Children>& list_;
  yfw_map_ctx* ctx_;
  Node& entry_;
  Node* output_;
  std::span<Node> children_;
  PassMarker marker_;
  HostRecord record_;
  kerrno result_ = YMAP_OK;

  // The scan of a deleted entry, before the handler, counts any key; the walk of the children only one with a value.
  // Both carry over from one node of a record to the next.
  Seen scanned_;
  Seen walked_;
  bool bare_key_read_ = false;
  bool handler_was_marked_ = false;
};

// A childless entry is an error only where keys are mandatory, and never when it stands in for one in a second pass.
template <typename Children>
kerrno check_childless_entry(const List<Children>& list, yfw_map_ctx* ctx) {
  if (list.data == Data::configuration) log(ctx, list.self, &ListSlots::no_keys, message::no_keys);
  if (in_second_pass(ctx) || ctx->request->pass_marker != YFW_PASS_NONE || !keys_are_mandatory(ctx)) return YMAP_OK;
  log(ctx, list.self, &ListSlots::no_mandatory_keys, message::no_keys);
  log(ctx, list.self, &ListSlots::end_after_no_keys, message::end);
  return YMAP_UNUSABLE_TREE;
}

template <typename Children>
[[gnu::flatten, gnu::noinline]] kerrno walk(const List<Children>& list, yfw_map_ctx* ctx, Node* entry, Node* output) {
  if (const kerrno failure = enter_parent(ctx, entry, output, list.self)) return failure;
  if (child_count(*entry) == 0) {
    if (const kerrno failure = check_childless_entry(list, ctx)) return failure;
  }
  const kerrno result = EntryWalk<Children>(list, ctx, *entry, output).run();  // Its guards unwind here, before "End".
  return leave(ctx, list.self, result);
}

}  // namespace ipstatic::ietf
