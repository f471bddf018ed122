#include "host/output_rules.h"

#include <algorithm>

#include "host/messages.h"

namespace ipstatic::host {
namespace {

using schema::Kind;

std::string describe(const OutputNode& node) {
  return describe_step(*node.schema, [&](std::size_t key) { return first_value(node.chains[key]); });
}

bool is_chosen_case(const Chain& chain) {
  return !chain.empty() && !chain.front().schema->choice_case.empty() && chain.front().value != nullptr;
}

// Of the cases of a choice that are written, the last, if there are several.
const OutputNode* later_case(const OutputNode& node) {
  const OutputNode* later = nullptr;
  int cases = 0;
  for (const Chain& chain : node.children()) {
    if (!is_chosen_case(chain)) continue;
    ++cases;
    if (later == nullptr || chain.front().line > later->line) later = &chain.front();
  }
  return cases > 1 ? later : nullptr;
}

// The entries of all lists below a node, and the second of them, if any.
const OutputNode* second_entry(const OutputNode& node) {
  const OutputNode* first = nullptr;
  for (const Chain& chain : node.children()) {
    for (const OutputNode& entry : chain) {
      if (first != nullptr) return &entry;
      first = &entry;
    }
  }
  return nullptr;
}

bool is_carried(const Node& node, Operation operation, const Translation& translation) {
  return translation.carried(node, operation) || std::ranges::any_of(children_of(node), [&](const Node& child) {
           return is_carried(child, operation, translation);
         });
}

class Checker {
 public:
  explicit Checker(Verdicts& verdicts) : verdicts_(verdicts), edit_(verdicts.edit()) {}

  void check(const OutputNode& node) {
    trail_.push_back(&node);
    if (node.contradiction.second != 0) check_contradiction(node);
    if (node.operation == Operation::replace) check_replaced(node);
    for (const Chain& chain : node.children()) {
      if (chain.empty()) continue;
      if (chain.front().schema->kind == Kind::leaf) check_values(chain);
      for (const OutputNode& child : chain) {
        if (child.schema->kind == Kind::list) check_keys(child);
        if (child.schema->kind != Kind::leaf) check(child);
      }
    }
    if (const OutputNode* const later = later_case(node)) warn_of_several(node, *later, "kind of next hop");
    trail_.pop_back();
  }

 private:
  void check_contradiction(const OutputNode& node) {
    const auto [earlier, later] = node.contradiction;
    verdicts_.refuse_in_edit(
        later, place(node) + " would be both deleted and written, here and on line " + std::to_string(earlier));
  }

  // An entry without its keys is no entry, though a read may select by some. A delete of a whole list was made one of
  // its container where it could be.
  void check_keys(const OutputNode& entry) const {
    const auto key = std::ranges::find_if_not(entry.keys(), first_value);
    if (key == entry.keys().end() || (!edit_ && entry.operation == Operation::merge)) return;
    if (std::ranges::none_of(entry.keys(), first_value) && entry.deleted()) {
      refuse(entry.line, entry, "would be a delete that names no entry: give the entry's keys");
    }
    refuse(key->empty() ? entry.line : key->front().line, entry, "would lack a key");
  }

  // A choice is of one case, and a leaf has one value.
  void check_values(const Chain& chain) {
    const OutputNode* const extra = second_of(chain);
    if (extra == nullptr) return;
    const schema::Node& schema = *chain.front().schema;
    if (schema.choice_case.empty() && edit_) refuse(extra->line, *extra, "would have more than one value");
    warn_of_several(*trail_.back(), *extra, quoted(schema.tag.c_str()));
  }

  // The IETF route has one next hop, and it replaces the native route's next hops.
  void check_replaced(const OutputNode& node) const {
    if (const OutputNode* const second = second_entry(node)) {
      refuse(second->line, node, "would be replaced by more than one next hop, where an IETF route has one");
    }
  }

  void warn_of_several(const OutputNode& node, const OutputNode& cause, const std::string& what) {
    const std::string reason = place(node) + " has more than one " + what + ", where the model allows one";
    verdicts_.refuse_in_edit(cause.line, reason + (edit_ ? "" : "; all are shown"));
  }

  [[noreturn]] void refuse(unsigned line, const OutputNode& node, const std::string& reason) const {
    verdicts_.refuse(line, place(node) + " " + reason);
  }

  // The path to a node; that of the innermost ones, if the node is a child not yet on the trail.
  [[nodiscard]] std::string place(const OutputNode& node) const {
    std::string text = "the output's ";
    for (const OutputNode* each : trail_) text += describe(*each);
    return trail_.back() == &node ? text : text + describe(node);
  }

  Verdicts& verdicts_;
  bool edit_;
  std::vector<const OutputNode*> trail_;
};

// Exit 0 promises that the output asks for what the input asked. So each delete, remove or replace, whatever its
// node, must have been written from: the node itself, or a node below it, as the key that carries a VRF's delete.
void check_operations_carried(const Node& node, const Translation& translation, Verdicts& verdicts) {
  const Operation given = info_of(node).given;
  if (!is_operation_on_subtree(given)) {
    for (const Node& child : children_of(node)) check_operations_carried(child, translation, verdicts);
  } else if (!is_carried(node, given, translation)) {
    verdicts.refuse_in_edit(
        line_of(node), std::string("the ") + operation_name(given) + " of " + quoted(node.tag) + " has no translation");
  }
}

// In a read, a bare root selects everything: it answers a bare root, but not a read of what has no static routes.
void check_read_selects(const OutputTree& tree, const Verdicts& verdicts) {
  const bool asks_for_some = !children_of(verdicts.input().root()).empty();
  if (!verdicts.edit() && asks_for_some && std::ranges::all_of(tree.root().children(), std::ranges::empty)) {
    verdicts.refuse(line_of(verdicts.input().root()), "the read asks for no static routes, and a bare \"" +
                                                          tree.root().schema->tag + "\" would ask for all");
  }
}

}  // namespace

void check_output(Translation& translation, Verdicts& verdicts) {
  check_operations_carried(verdicts.input().root(), translation, verdicts);
  check_read_selects(translation.result(), verdicts);
  Checker(verdicts).check(translation.result().root());
}

}  // namespace ipstatic::host
