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

class Checker {
 public:
  Checker(const Document& input, bool edit) : input_(input), edit_(edit) {}

  void check(const OutputNode& node) {
    trail_.push_back(&node);
    if (node.contradiction.second != 0) {
      refuse_or_warn(node.contradiction.second, node,
                     "would be both deleted and written, here and on line " + std::to_string(node.contradiction.first));
    }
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

  std::vector<std::string> warnings;

 private:
  // An entry without its keys is no entry, though a read may select by some. A delete of a whole list was made one of
  // its container where it could be.
  void check_keys(const OutputNode& entry) const {
    const auto key = std::ranges::find_if_not(entry.keys(), first_value);
    if (key == entry.keys().end() || (!edit_ && entry.operation == Operation::merge)) return;
    const bool none = std::ranges::none_of(entry.keys(), first_value);
    if (none && entry.deleted()) {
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
      refuse(second->line, node, "would be replaced by more than one next hop, from routes that become one");
    }
  }

  void warn_of_several(const OutputNode& node, const OutputNode& cause, const std::string& what) {
    const std::string reason = "has more than one " + what + ", where the model allows one";
    if (edit_) input_.reject(cause.line, place(node) + " " + reason);
    warnings.push_back(input_.position(cause.line) + place(node) + " " + reason + "; all are shown");
  }

  void refuse_or_warn(unsigned line, const OutputNode& node, const std::string& reason) {
    if (edit_) refuse(line, node, reason);
    warnings.push_back(input_.position(line) + place(node) + " " + reason);
  }

  [[noreturn]] void refuse(unsigned line, const OutputNode& node, const std::string& reason) const {
    input_.reject(line, place(node) + " " + reason);
  }

  // The path to a node; that of the innermost ones, if the node is a child not yet on the trail.
  [[nodiscard]] std::string place(const OutputNode& node) const {
    std::string text = "the output's ";
    for (const OutputNode* each : trail_) text += describe(*each);
    return trail_.back() == &node ? text : text + describe(node);
  }

  const Document& input_;
  bool edit_;
  std::vector<const OutputNode*> trail_;
};

}  // namespace

std::vector<std::string> check_output(const OutputTree& tree, const Document& input, bool edit) {
  Checker checker(input, edit);
  checker.check(tree.root());
  return std::move(checker.warnings);
}

}  // namespace ipstatic::host
