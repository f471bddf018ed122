#include "schema/schema.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ipstatic::schema {

Node leaf(std::string tag) { return {.kind = Kind::leaf, .tag = std::move(tag)}; }

Nodes leaves(const std::vector<std::string>& tags) { return leaves_of_case({}, tags); }

Nodes leaves_of_case(const std::string& choice_case, const std::vector<std::string>& tags) {
  Nodes nodes;
  for (const std::string& tag : tags) nodes.emplace_back(leaf(tag)).choice_case = choice_case;
  return nodes;
}

Node container(std::string tag, Nodes children) {
  return {.kind = Kind::container, .tag = std::move(tag), .children = std::move(children)};
}

Node list(std::string tag, const std::vector<std::string>& keys, const Nodes& other_children) {
  return {
      .kind = Kind::list, .tag = std::move(tag), .children = leaves(keys) + other_children, .key_count = keys.size()};
}

Nodes operator+(Nodes first, const Nodes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Node& node_at(Node& from, std::string_view path) {
  Node* const node = const_cast<Node*>(find_path(from, path));
  if (node == nullptr) throw std::invalid_argument("no node " + std::string(path) + " below " + from.tag);
  return *node;
}

void bind_handler(Node& from, std::string_view path, Handler handler, std::string family) {
  Node& node = node_at(from, path);
  node.handler = handler;
  node.family = std::move(family);
}

void type_leaves(Node& from, std::string_view tag, Type type, std::string_view family) {
  for (Node& child : from.children) {
    if (child.kind == Kind::leaf && child.tag == tag) {
      child.type = type;
      child.ip_version = family == "ipv4" ? 4 : 6;
    }
    type_leaves(child, tag, type, family);
  }
}

const Node* find_child(const Node& parent, std::string_view tag) {
  const auto found = std::ranges::find(parent.children, tag, &Node::tag);
  return found == parent.children.end() ? nullptr : &*found;
}

const Node* find_path(const Node& from, std::string_view path) {
  const Node* node = &from;
  for (const std::string_view tag : split_path(path)) {
    if (node == nullptr) break;
    node = find_child(*node, tag);
  }
  return node;
}

std::span<const Node> keys_of(const Node& node) { return std::span(node.children).first(node.key_count); }

bool is_key_of(const Node& list, const Node* leaf) {
  const std::span<const Node> keys = keys_of(list);
  return leaf >= keys.data() && leaf < keys.data() + keys.size();
}

bool is_augmented(const Node& node) { return !node.children.empty() && !node.children.front().namespace_uri.empty(); }

const Node* sole_list(const Node& container) {
  const bool holds_one_list = container.kind == Kind::container && container.children.size() == 1 &&
                              container.children.front().kind == Kind::list;
  return holds_one_list ? &container.children.front() : nullptr;
}

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> tags;
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) tags.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return tags;
}

}  // namespace ipstatic::schema
