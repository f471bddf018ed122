#include "host/verdicts.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/host_mapping.h"
#include "host/messages.h"
#include "host/output_tree.h"

namespace ipstatic::host {
namespace {

using schema::Kind;

std::string describe(const OutputNode& node) {
  return describe_step(*node.schema, [&](std::size_t key) { return first_value(node.chains[key]); });
}

// A next hop that the output gives a route: an entry of a native table, or a value of the IETF choice. A read's
// entries without keys only select, and a deleted one holds nothing.
bool is_next_hop(const OutputNode& node) {
  return !node.deleted() && (node.schema->kind == Kind::leaf ? node.value != nullptr : has_any_key(node));
}

// A replace's writes are made while it, or a node in it, is walked.
bool is_replace_carried(const Node& node) {
  return info_of(node).written_within || std::ranges::any_of(children_of(node), is_replace_carried);
}

// A delete's writes name it as their source, or the key that carries its entry's delete. The deletes of nodes below it
// are their own.
bool is_delete_carried(const Node& node) {
  const Node* const key = key_carrying_delete(node);
  return info_of(node).written_from || (key != nullptr && info_of(*key).written_from);
}

class Checker {
 public:
  Checker(Verdicts& verdicts, bool has_deletes) : verdicts_(verdicts), has_deletes_(has_deletes) {}

  void check(const OutputNode& node) {
    trail_.push_back(&node);
    if (node.contradiction) check_contradiction(node);
    // A replace leaves only what it holds, and cannot fail as the delete of a next hop that is not stored must.
    if (node.deleted() && in_replace_) {
      reject(node.line(), node,
             "would be deleted within the replace of its route's next hops, which cannot fail where the next hop is"
             " not stored, as a delete must: to take " +
                 quoted(node.stem->tag) + R"( away whether it is stored or not, write "remove" on it instead)");
    }
    const bool was_in_replace = std::exchange(in_replace_, in_replace_ || node.operation == Operation::replace);
    if (node.schema->one_next_hop && !is_native_next_hop_deleted()) {
      check_given_once(node);
      check_one_next_hop(node);
    }
    for (const Chain& chain : node.children()) {
      if (chain.empty()) continue;
      if (chain.front().schema->kind == Kind::leaf) check_one_value(chain);
      for (const OutputNode& child : chain) {
        if (child.schema->kind == Kind::list) {
          check_keys(child);
          check_has_next_hop(child);
        }
        if (child.schema->kind != Kind::leaf) check(child);
      }
    }
    trail_.pop_back();
    in_replace_ = was_in_replace;
  }

 private:
  // A read is warned of each. An edit is rejected at the one within the node whose lines come first: nested, the
  // input would be rejected there.
  void check_contradiction(const OutputNode& node) {
    if (!verdicts_.edit()) return verdicts_.warn(node.contradiction->second, contradiction(node));
    const auto earlier = [](const OutputNode& each, const OutputNode& than) {
      const auto [line, other] = *each.contradiction;
      const auto [than_line, than_other] = *than.contradiction;
      return std::pair{other, line} < std::pair{than_other, than_line};
    };
    const OutputNode* first = &node;
    std::string reason = contradiction(node);
    visit_below(node, [&](const OutputNode& each) {
      if (each.contradiction && earlier(each, *first)) {
        first = &each;
        reason = contradiction(each);
      }
    });
    verdicts_.reject(first->contradiction->second, reason);
  }

  [[nodiscard]] std::string contradiction(const OutputNode& node) const {
    return place(node) + " would be both deleted and written, here and on line " +
           std::to_string(node.contradiction->first);
  }

  // Calls `each` on every node below this one that is not a leaf, with the trail that leads to it.
  template <typename Each>
  void visit_below(const OutputNode& node, Each&& each) {
    for (const Chain& chain : node.children()) {
      for (const OutputNode& child : chain) {
        if (child.schema->kind == Kind::leaf) continue;
        trail_.push_back(&child);
        each(child);
        visit_below(child, each);
        trail_.pop_back();
      }
    }
  }

  // A delete names its node by its keys alone, so the next hops that a deleted native route holds only stand in the
  // delete, however many. An IETF route, deleted or not, can hold but one.
  [[nodiscard]] bool is_native_next_hop_deleted() const {
    return has_deletes_ && verdicts_.input().side() == schema::Side::ietf &&
           std::ranges::any_of(trail_, &OutputNode::deleted);
  }

  // An entry without its keys is no entry, though a read may select by some. A delete of a whole list was made one of
  // its container where it could be.
  void check_keys(const OutputNode& entry) const {
    const auto key = std::ranges::find_if_not(entry.keys(), first_value);
    if (key == entry.keys().end() || (!verdicts_.edit() && entry.operation == Operation::merge)) return;
    if (std::ranges::none_of(entry.keys(), first_value) && entry.deleted()) {
      reject(entry.line(), entry, "would be a delete that names no entry, as " + lacking(entry));
    }
    const OutputNode& lacking_node = key->empty() ? entry : key->front();
    reject(lacking_node.line(), entry, "would lack a key, as " + lacking(lacking_node));
  }

  // The input node that gives an output node no key, and what to give it.
  static std::string lacking(const OutputNode& node) {
    const Node& stem = *node.stem;
    const schema::Node* const schema = schema_of(stem);
    if (schema != nullptr && schema->kind == Kind::leaf && stem.value == nullptr) {
      return quoted(stem.tag) + " has no value: give it one";
    }
    return quoted(stem.tag) + " lacks the values of its keys: give them";
  }

  // IETF requires a next hop of every route, as its choice of one is mandatory, so a server takes a route that is
  // merged without one only where the route is stored already, and refuses to delete the next hop of a route that
  // stays. A native route may have none, so an IETF route that is merged by its key alone makes one where an IETF
  // server would not. Below a delete, a route is only part of it.
  void check_has_next_hop(const OutputNode& route) {
    if (route.schema->handler != schema::Handler::route || route.operation != Operation::merge || !verdicts_.edit() ||
        std::ranges::any_of(trail_, &OutputNode::deleted)) {
      return;
    }
    if (verdicts_.input().side() == schema::Side::native ? has_next_hop(route) : !lacks_next_hop(route)) return;
    const std::string name = "the route " + quoted(ietf_route_name(route));
    if (holds_deleted(route)) {
      return verdicts_.warn(route.line(), name +
                                              " would be left without a next hop where the edit takes away a "
                                              "stored one, which IETF requires of every route: an IETF server "
                                              "refuses this edit there");
    }
    verdicts_.warn(route.line(), name +
                                     " has no next hop, which IETF requires of a new route: an IETF server takes "
                                     "it only where the route is stored already");
  }

  // Whether an IETF route's native one holds no next hop: it only names the route, or deletes what it holds.
  [[nodiscard]] bool lacks_next_hop(const OutputNode& route) const {
    return names_only(route) || (has_deletes_ && !writes(route));
  }

  // Whether the node holds nothing but its keys and empty containers.
  static bool names_only(const OutputNode& node) {
    return std::ranges::all_of(node.children().subspan(node.schema->key_count), [](const Chain& chain) {
      return std::ranges::all_of(chain, [](const OutputNode& child) {
        return !child.deleted() && child.schema->kind == Kind::container && names_only(child);
      });
    });
  }

  static bool holds_deleted(const OutputNode& node) {
    return std::ranges::any_of(node.children(), [](const Chain& chain) {
      return std::ranges::any_of(chain,
                                 [](const OutputNode& child) { return child.deleted() || holds_deleted(child); });
    });
  }

  // An IETF route's prefix: the output's, or that of the input route that a native one stems from.
  [[nodiscard]] const char* ietf_route_name(const OutputNode& route) const {
    if (verdicts_.input().side() == schema::Side::native) return first_value(route.chains[0]);
    const Node& input_route = *route.stem;
    return value_for(input_route, schema::keys_of(*schema_of(input_route)).front());
  }

  // Whether an IETF route's next hop holds anything.
  static bool has_next_hop(const OutputNode& route) {
    const auto& schemas = route.schema->children;
    const auto next_hop = std::ranges::find_if(schemas, &schema::Node::one_next_hop);
    return std::ranges::any_of(route.chains[next_hop - schemas.begin()], [](const OutputNode& node) {
      return std::ranges::any_of(node.children(), std::not_fn(std::ranges::empty));
    });
  }

  // The entries of one kind in a next-hop table stand for one leaf of an IETF next hop, which has one value. Two of
  // them, one deleted, come from two elements of the input that give the leaf two values: nested, it would be given
  // twice. Two written ones are two next hops, which the rule below counts.
  void check_given_once(const OutputNode& holder) const {
    for (const Chain& chain : holder.children()) {
      const auto deleted = std::ranges::find_if(chain, &OutputNode::deleted);
      if (deleted == chain.end() || second_of(chain) == nullptr) continue;
      const OutputNode& other = &*deleted != &chain.front() ? chain.front() : *second_of(chain);
      const bool deleted_first = deleted->line() < other.line();
      const OutputNode& first = deleted_first ? *deleted : other;
      const OutputNode& second = deleted_first ? other : *deleted;
      verdicts_.reject_in_edit(second.line(), quoted(first.stem->tag) + " is given twice in one next hop, " +
                                                  as_given(first) + " and " + as_given(second) +
                                                  ": it has one value, and a server that takes the two in order may "
                                                  "leave the route without a next hop, or fail");
    }
  }

  // How an element of the input gave a next hop's leaf, as "removed as "eth0" on line 14".
  static std::string as_given(const OutputNode& entry) {
    const char* const how = !entry.deleted() ? "written" : entry.asks_delete() ? "deleted" : "removed";
    return std::string(how) + " as " + quoted(entry.stem->value) + " on line " + std::to_string(entry.line());
  }

  // A leaf has one value. Those of the next-hop choice are next hops, which the rule below counts.
  void check_one_value(const Chain& chain) const {
    const OutputNode* const extra = second_of(chain);
    if (extra != nullptr && verdicts_.edit() && chain.front().schema->choice_case.empty()) {
      reject(extra->line(), *extra, "would have more than one value");
    }
  }

  // An IETF route has one next hop, and it replaces all that a native route has.
  void check_one_next_hop(const OutputNode& holder) {
    unsigned count = 0;
    unsigned last_line = 0;
    for (const Chain& chain : holder.children()) {
      for (const OutputNode& next_hop : chain) {
        if (!is_next_hop(next_hop)) continue;
        ++count;
        last_line = std::max(last_line, next_hop.line());
      }
    }
    if (count < 2) return;
    const std::string reason = place(holder) + " would have more than one next hop, where an IETF route has one";
    verdicts_.reject_in_edit(last_line, reason + (verdicts_.edit() ? "" : "; all are shown"));
  }

  [[noreturn]] void reject(unsigned line, const OutputNode& node, const std::string& reason) const {
    verdicts_.reject(line, place(node) + " " + reason);
  }

  // The path to a node; that of the innermost ones, if the node is a child not yet on the trail.
  [[nodiscard]] std::string place(const OutputNode& node) const {
    std::string text = "the output's ";
    for (const OutputNode* each : trail_) text += describe(*each);
    return trail_.back() == &node ? text : text + describe(node);
  }

  Verdicts& verdicts_;
  std::vector<const OutputNode*> trail_;
  bool in_replace_ = false;
  bool has_deletes_;
};

// The input's nodes as twins name them, each by its tag and the keys that tell its entries apart, below its parent's
// name: the deletes and the nearest remove asked of each, and the names of the nodes above the deletes asked of it.
class TwinsInInput {
 public:
  TwinsInInput(const Node& root, std::span<const Node* const> deletes) {
    for (const Node* deleted : deletes) above_.try_emplace(deleted);
    std::vector<std::size_t> trail;
    walk(root, trail);
  }

  // Whether a twin deletes a node above the delete, which covers it.
  [[nodiscard]] bool is_covered(const Node& deleted) const {
    return std::ranges::any_of(above_.at(&deleted), [&](std::size_t name) { return deleted_.contains(name); });
  }

  // Of the removes above a delete, the nearest: the remove of the deepest node, and of two at one depth, the first,
  // whether it stands in an element of its own or within another remove.
  [[nodiscard]] const Node& nearest_remove(const Node& deleted, const Node& remove) const {
    const Node* nearest = &remove;
    for (const std::size_t name : above_.at(&deleted)) {
      const auto found = removes_.find(name);
      if (found != removes_.end() && is_nearer_remove(*found->second, *nearest)) nearest = found->second;
    }
    return *nearest;
  }

 private:
  std::size_t name_of(std::size_t parent, const Node& node) {
    std::string name = std::to_string(parent) + '/' + node.tag;
    if (const schema::Node* const schema = schema_of(node)) {
      for (const schema::Node& key : schema::keys_of(*schema)) {
        const char* const value = key.fixed_value.empty() ? value_for(node, key) : nullptr;
        name.append(1, '\0').append(value != nullptr ? value : "");
      }
    }
    return names_.try_emplace(std::move(name), names_.size() + 1).first->second;
  }

  void walk(const Node& node, std::vector<std::size_t>& trail) {
    if (const auto deleted = above_.find(&node); deleted != above_.end()) deleted->second = trail;
    trail.push_back(name_of(trail.empty() ? 0 : trail.back(), node));
    const Operation given = info_of(node).given;
    if (given == Operation::deleted) deleted_.insert(trail.back());
    if (given == Operation::remove) {
      const auto [known, is_new] = removes_.try_emplace(trail.back(), &node);
      if (!is_new && is_nearer_remove(node, *known->second)) known->second = &node;
    }
    for (const Node& child : children_of(node)) walk(child, trail);
    trail.pop_back();
  }

  std::unordered_map<std::string, std::size_t> names_;
  std::unordered_set<std::size_t> deleted_;
  std::unordered_map<std::size_t, const Node*> removes_;
  std::unordered_map<const Node*, std::vector<std::size_t>> above_;
};

// The reason that a delete is lost, at its line.
std::string lost_to(const Node& remove) { return lost_below(Operation::deleted, Operation::remove, line_of(remove)); }

// The lost deletes of the output, and those that the input nests in removes, which its twins may cover, or which
// the output's may name with another remove. In an edit where a node is both deleted and written, the write is the
// reason, and a nested one is not placed in the output.
std::vector<LostDelete> lost_deletes(const OutputTree& tree, const Verdicts& verdicts) {
  std::vector<LostDelete> lost(tree.lost_deletes().begin(), tree.lost_deletes().end());
  const auto nested = verdicts.nested_lost_deletes();
  std::vector<const Node*> deletes;
  deletes.reserve(lost.size() + nested.size());
  for (const LostDelete& each : lost) deletes.push_back(each.deleted);
  for (const auto& [deleted, remove] : nested) deletes.push_back(deleted);
  const TwinsInInput twins(verdicts.input().root(), deletes);
  if (!tree.has_contradictions()) {
    std::unordered_set<unsigned> found;
    for (const LostDelete& each : lost) found.insert(line_of(*each.deleted));
    for (const auto& [deleted, remove] : nested) {
      if (!twins.is_covered(*deleted) && found.insert(line_of(*deleted)).second)
        lost.push_back({deleted, remove, false});
    }
  }
  for (LostDelete& each : lost) each.remove = &twins.nearest_remove(*each.deleted, *each.remove);
  return lost;
}

// A lost delete must fail where nothing is stored, and the remove that takes its place need not. Nested, it is the
// input's fault, found before any of the output's, and the first in the document is named: so it is here too, whatever
// the scope or the node that it was noted in. A read is warned of each. Where a delete or a remove above it meets a
// write, the write is the reason.
void check_lost_deletes(const OutputTree& tree, Verdicts& verdicts) {
  if (tree.lost_deletes().empty() && verdicts.nested_lost_deletes().empty()) return;
  std::vector<LostDelete> lost = lost_deletes(tree, verdicts);
  if (verdicts.edit()) std::erase_if(lost, &LostDelete::within_contradiction);
  std::ranges::sort(lost, {}, &LostDelete::lines);
  if (verdicts.edit() && !lost.empty()) lost.resize(1);
  for (const LostDelete& each : lost) verdicts.reject_in_edit(line_of(*each.deleted), lost_to(*each.remove));
}

// Exit 0 promises that the output asks for what the input asked. So each delete, remove or replace, whatever its
// node, must have been written from: the node itself, or a node below it, as the key that carries a VRF's delete.
void check_operations_carried(const Node& node, Verdicts& verdicts) {
  const Operation given = info_of(node).given;
  if (!is_operation_on_subtree(given)) {
    for (const Node& child : children_of(node)) check_operations_carried(child, verdicts);
  } else if (given == Operation::replace ? !is_replace_carried(node) : !is_delete_carried(node)) {
    verdicts.reject_in_edit(
        line_of(node), std::string("the ") + operation_name(given) + " of " + quoted(node.tag) + " has no translation");
  }
}

bool is_interface(const schema::Node* schema) {
  return schema != nullptr && schema->handler == schema::Handler::outgoing_interface;
}

// In a read, the library hands an IPv6 route's outgoing interface over without its value, so the read asks for every
// interface of the route. In an edit, its entry would lack its key, which is rejected before. An interface is handed
// over more than once where its route is given twice, or its instance has no type.
void check_interfaces_kept(const OutputTree& tree, Verdicts& verdicts) {
  std::unordered_set<const Node*> looked_at;  // Each next hop once, however many interfaces it hands over.
  for (const auto& [leaf, stem] : tree.valueless_leaves()) {
    if (!is_interface(leaf) || !looked_at.insert(stem).second) continue;
    for (const Node& given : children_of(*stem)) {
      if (!is_interface(schema_of(given)) || given.value == nullptr) continue;
      verdicts.warn(line_of(given), quoted(given.tag) + " " + quoted(given.value) +
                                        " loses its value in the library, so the read asks for every interface of "
                                        "the route");
    }
  }
}

// In a read, a bare root selects everything: it answers a bare root, but not a read of what has no static routes.
void check_read_selects(const OutputTree& tree, const Verdicts& verdicts) {
  const bool asks_for_some = !children_of(verdicts.input().root()).empty();
  if (!verdicts.edit() && asks_for_some && std::ranges::all_of(tree.root().children(), std::ranges::empty)) {
    verdicts.reject(line_of(verdicts.input().root()), "the read asks for no static routes, and a bare \"" +
                                                          tree.root().schema->tag + "\" would ask for all");
  }
}

// The values that the output writes: those outside any delete or remove.
void collect_written(const OutputNode& node, std::unordered_set<std::string_view>& written) {
  if (node.deleted()) return;
  if (node.value != nullptr) written.emplace(node.value);
  for (const Chain& chain : node.children()) {
    for (const OutputNode& child : chain) collect_written(child, written);
  }
}

// A leaf's value that asks for something to be stored, as `writes` counts it: one beside the keys, or the key of a next
// hop.
bool is_written_value(const Node& leaf, const schema::Node& parent) {
  const schema::Node* const schema = schema_of(leaf);
  if (schema == nullptr || schema->kind != Kind::leaf || leaf.value == nullptr) return false;
  return schema::is_key_of(parent, schema) ? parent.ietf_next_hop : schema != &schema::instance_type_leaf();
}

// Each value that the library wrote from, and that the edit writes outside any delete or remove, must be among the
// output's.
void check_written_below(const Node& node, const std::unordered_set<std::string_view>& written,
                         const Verdicts& verdicts) {
  const schema::Node* const schema = schema_of(node);
  if (schema == nullptr || is_deleted(node)) return;
  for (const Node& child : children_of(node)) {
    if (!is_deleted(child) && info_of(child).written_from && is_written_value(child, *schema) &&
        !written.contains(child.value)) {
      verdicts.reject(line_of(child), quoted(child.tag) + " " + quoted(child.value) +
                                          " is written, but would not reach the output: the edit would lose it");
    }
    check_written_below(child, written, verdicts);
  }
}

// A last net below the rules: a value that an edit writes must reach the output, or the edit would lose it. Only a
// delete or a remove could take its place.
void check_writes_kept(const OutputTree& tree, const Verdicts& verdicts) {
  if (!verdicts.edit() || !tree.has_deletes()) return;
  std::unordered_set<std::string_view> written;
  collect_written(tree.root(), written);
  check_written_below(verdicts.input().root(), written, verdicts);
}

}  // namespace

void check_nested_lost_deletes(const Verdicts& verdicts) {
  const auto nested = verdicts.nested_lost_deletes();
  if (nested.empty()) return;
  const auto& [deleted, remove] = *std::ranges::min_element(nested, {}, [](const auto& each) {
    return std::pair{line_of(*each.first), line_of(*each.second)};
  });
  verdicts.reject(line_of(*deleted), lost_to(*remove));
}

void check_output(const OutputTree& output, Verdicts& verdicts) {
  check_lost_deletes(output, verdicts);
  check_operations_carried(verdicts.input().root(), verdicts);
  check_read_selects(output, verdicts);
  Checker(verdicts, output.has_deletes()).check(output.root());
  check_interfaces_kept(output, verdicts);
  check_writes_kept(output, verdicts);
}

}  // namespace ipstatic::host
