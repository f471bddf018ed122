/*
 * Builds input trees from a short notation and prints trees as text, so that two states can be
 * compared. The parser is recursive and eats the notation from the front through one shared view,
 * opening a node in the builder, parsing its children, then closing it.
 */
#include "tests/support/tree.h"

#include <cstdint>
#include <sstream>

namespace ipstatic::test {
namespace {

bool take(std::string_view& text, std::string_view start) {
  if (!text.starts_with(start)) return false;
  text.remove_prefix(start.size());
  return true;
}

std::string_view take_until(std::string_view& text, std::string_view ends) {
  const std::string_view taken = text.substr(0, text.find_first_of(ends));
  text.remove_prefix(taken.size());
  return taken;
}

void parse_node(std::string_view& text, const char* namespace_uri, host::TreeBuilder& builder) {
  std::uint32_t operation = host::edit_merge;
  if (take(text, "-")) operation = YFW_EDIT_DELETE;
  if (take(text, "~")) operation = YFW_EDIT_REMOVE;
  const bool foreign = take(text, "*");
  const std::string_view tag = take_until(text, "={} ");
  builder.open(tag, foreign ? foreign_uri : namespace_uri, operation);

  // A bare tag gives no value, while "tag=" gives an empty one. A value ends at a space or brace,
  // so it may contain "=".
  const auto value = take(text, "=") ? std::optional(take_until(text, "{} ")) : std::nullopt;
  // Tested before "{", which would otherwise match first and leave "!" to be parsed as a child's
  // tag.
  const bool lost_children = take(text, "{!}");
  if (take(text, "{")) {
    while (!text.empty() && !take(text, "}")) {
      if (!take(text, " ")) parse_node(text, namespace_uri, builder);
    }
  }

  Node& node = builder.close(value);
  if (tag == "?") node.tag = nullptr;
  if (lost_children) {
    node.child_count = 2;
    node.flags |= YFW_NODE_HAS_SUBTREES;
  }
}

}  // namespace

Tree::Tree(std::string_view notation, const char* namespace_uri) {
  host::TreeBuilder builder(memory_);
  parse_node(notation, namespace_uri, builder);
  root_ = &builder.finish();
}

std::string fingerprint(const Node& node) {
  const auto text = [](const char* value) { return value != nullptr ? value : "(null)"; };
  std::ostringstream print;
  // The children pointer is printed as an address, so a replaced array shows even when its
  // contents are equal.
  print << text(node.tag) << ' ' << text(node.value) << ' ' << text(node.namespace_uri) << ' ' << node.edit_operation
        << ' ' << node.children << ' ' << node.child_count << ' '
        << (node.flags & ~std::uint32_t{YFW_NODE_EXPANDED | YFW_NODE_KEY}) << '{';
  for (const Node& child : host::children_of(node)) print << fingerprint(child);
  print << '}';
  return print.str();
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text: replacing "a" by "aa" in "aba" gives "aabaa" and
  // ends.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace ipstatic::test
