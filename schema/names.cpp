#include "schema/names.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ipstatic::schema {
namespace {

std::string snake_case(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return c == '-' ? '_' : std::tolower(c); });
  return text;
}

std::string token(const std::string& tag) {
  std::string text = snake_case(tag);
  std::erase(text, '_');
  return text;
}

// 0 is "a", 25 is "z", 26 is "aa".
std::string level_letters(int index) {
  constexpr int alphabet = 26;
  const char last = static_cast<char>('a' + index % alphabet);
  return (index < alphabet ? std::string() : level_letters(index / alphabet - 1)) + last;
}

class Namer {
 public:
  void name_tree(Tree& tree) {
    if (!tree.augmented.empty()) tree.name = next(snake_case(tree.augmented.substr(tree.augmented.rfind(':') + 1)));
    top_ = token(tree.top.tag);
    tree.top.name = next(top_);
    name_children(tree.top, {});
  }

 private:
  // `parent_tag` is empty below the top node, which is in every name already.
  void name_children(Node& parent, const std::string& parent_tag) {
    for (Node& child : parent.children) {
      const std::string& owner = child.choice_case.empty() ? parent_tag : child.choice_case;
      child.name = next(top_ + "_" + (owner.empty() ? "" : token(owner) + "_") + token(child.tag));
      name_children(child, child.tag);
    }
  }

  std::string next(const std::string& stem) { return "lvl" + level_letters(uses_[stem]++) + "_" + stem; }

  std::string top_;
  std::map<std::string, int> uses_;
};

std::string prefix(const Model& model) {
  return (model.side == Side::ietf ? "ymap_ij_ietf_static_" : "ymap_ji_ietf_static_") + token(model.module) + "_";
}

std::string kind_and_name(const Node& node) {
  if (node.kind == Kind::container) return "cont_" + node.name;
  return (node.kind == Kind::list ? "list_" : "leaf_") + node.name;
}

}  // namespace

Model with_names(Model model) {
  Namer namer;
  for (Tree& tree : model.trees) namer.name_tree(tree);
  return model;
}

std::string entry_point_name(const Model& model, const Tree& tree) {
  return tree.augmented.empty() ? walker_name(model, tree.top) : prefix(model) + "augment_" + tree.name;
}

std::string walker_name(const Model& model, const Node& node) { return prefix(model) + node.name; }

std::string handler_name(const Model& model, const Node& node) { return prefix(model) + kind_and_name(node); }

std::string hook_name(const Model& model, const Node& node) { return prefix(model) + "man_" + kind_and_name(node); }

std::string stub_name(const Model& model, const std::string& owner) {
  return prefix(model) + owner + "_parse_augments";
}

std::string file_stem(const Model& model) { return "ymap_ietf_static_" + snake_case(model.module); }

}  // namespace ipstatic::schema
