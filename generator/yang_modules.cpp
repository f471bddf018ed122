/*
 * Turns the schema's trees into YANG source by joining strings. Each module function picks a
 * document or an augmenting tree, data_node() and children_of() walk it downwards, and block()
 * wraps what each level returns. A child with a namespace of its own is passed over in that walk,
 * so the static routes appear only as augments in their own modules. The pieces share no state,
 * but must agree on prefixes and identity names across modules.
 */
#include "generator/yang_modules.h"

#include <algorithm>
#include <utility>

#include "schema/schema.h"

namespace ipstatic::generator {
namespace {

using schema::Kind;
using schema::Node;
using schema::Type;

// Serves in both places where it is written: ietf-routing declares it as its own prefix, and the
// static route modules import ietf-routing under it.
constexpr const char* routing_prefix = "rt";

std::string indented(const std::string& lines) {
  std::string text;
  for (std::size_t start = 0; start < lines.size();) {
    // Without a final newline, find() gives npos and the minimum falls back to the last character:
    // for "a;\nb", the ends are 3 and then 4. Empty text never gets here, so size() - 1 cannot
    // wrap.
    const std::size_t end = std::min(lines.find('\n', start), lines.size() - 1) + 1;
    text += "  " + lines.substr(start, end - start);
    start = end;
  }
  return text;
}

// The body must end in a newline, or the closing brace joins its last line. Nested calls indent
// the inner text again, so depth needs no counter.
std::string block(const std::string& head, const std::string& body) { return head + " {\n" + indented(body) + "}\n"; }

// Escapes nothing, so the text must hold no double quote or backslash.
std::string quoted(const std::string& text) { return '"' + text + '"'; }

// An identity's base is named after the list that holds the leaf: see identities().
std::string leaf_type(const Node& leaf, const Node& parent) {
  const std::string family = "inet:ipv" + std::to_string(leaf.ip_version);
  switch (leaf.type) {
    case Type::identity:
      return block("type identityref", "base " + std::string(routing_prefix) + ":" + parent.tag + ";\n");
    case Type::address:
      return "type " + family + "-address;\n";
    case Type::prefix_address:
      return "type " + family + "-address-no-zone;\n";
    case Type::prefix:
      return "type " + family + "-prefix;\n";
    case Type::prefix_length:
      return block("type uint8", "range " + quoted(leaf.ip_version == 4 ? "0..32" : "0..128") + ";\n");
    case Type::text:
      break;
  }
  return "type string;\n";
}

// Declared early because child_node() and data_node() call each other through children_of().
std::string data_node(const Node& node);

std::string child_node(const Node& child, const Node& parent) {
  return child.kind == Kind::leaf ? block("leaf " + child.tag, leaf_type(child, parent)) : data_node(child);
}

// The case leaves of a container, each case's in the order of its first. No document names a choice.
std::string choice(const Node& parent) {
  // A vector, not a map, keeps the order of first appearance: leaves of cases a, b, a give a with
  // the first and third leaf, then b with the second.
  std::vector<std::pair<std::string, std::string>> cases;
  for (const Node& child : parent.children) {
    if (child.choice_case.empty()) continue;
    auto found = std::ranges::find(cases, child.choice_case, &std::pair<std::string, std::string>::first);
    // Inserting may move the elements, so the iterator is taken anew from insert().
    if (found == cases.end()) found = cases.insert(found, {child.choice_case, ""});
    found->second += child_node(child, parent);
  }
  std::string text;
  for (const auto& [name, nodes] : cases) text += block("case " + name, nodes);
  return block("choice " + parent.tag + "-options", text);
}

// A child of another module is left to that module's augment.
std::string children_of(const Node& parent) {
  std::string text;
  bool choice_written = false;
  for (const Node& child : parent.children) {
    if (!child.namespace_uri.empty()) continue;
    if (child.choice_case.empty()) {
      text += child_node(child, parent);
    } else if (!std::exchange(choice_written, true)) {
      // Written where the first case leaf stands, with the leaves of all cases; later case leaves
      // are then skipped, as exchange() returns true.
      text += choice(parent);
    }
  }
  return text;
}

// Whatever is not a container is written as a list, so leaves must go through child_node().
std::string data_node(const Node& node) {
  if (node.kind == Kind::container) return block("container " + node.tag, children_of(node));
  std::string keys;
  // YANG separates the names of several keys by a space, as in "a b".
  for (const Node& key : schema::keys_of(node)) keys += (keys.empty() ? "" : " ") + key.tag;
  return block("list " + node.tag, "key " + quoted(keys) + ";\n" + children_of(node));
}

std::string import(const std::string& module, const std::string& prefix) {
  return block("import " + module, "prefix " + prefix + ";\n");
}

YangModule module(const std::string& name, const std::string& namespace_uri, const std::string& prefix,
                  const std::string& body) {
  const std::string header = "yang-version 1.1;\nnamespace " + quoted(namespace_uri) + ";\nprefix " + prefix + ";\n";
  return {name, block("module " + name, header + body)};
}

// The "type" of each of these lists is an identity derived from one named after the list.
std::string identities() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> derived_identities{
      {"routing-instance", {"default-routing-instance", "vrf-routing-instance"}}, {"routing-protocol", {"static"}}};
  std::string text;
  for (const auto& [base, derived] : derived_identities) {
    text += "identity " + base + ";\n";
    for (const std::string& identity : derived) text += block("identity " + identity, "base " + base + ";\n");
  }
  return text;
}

// Imports nothing, so a leaf that stays in this module cannot have one of the "inet:" types.
YangModule routing_module() {
  return module("ietf-routing", std::string(schema::routing_namespace), routing_prefix,
                identities() + data_node(schema::document(schema::Side::ietf)));
}

// The top node is written even if it names a namespace, since only children_of() tests for one,
// and only on children.
YangModule static_routes_module(const schema::Model& model, const std::string& prefix) {
  const schema::Tree& tree = schema::static_routes_of(model);
  return module(model.module, model.namespace_uri, prefix,
                import("ietf-inet-types", "inet") + import("ietf-routing", routing_prefix) +
                    block("augment " + quoted(tree.augmented), data_node(tree.top)));
}

// Without an import of ietf-routing, an identity leaf here would name a base that cannot be
// resolved.
YangModule native_module() {
  const schema::Model& model = schema::native_model();
  return module(model.module, model.namespace_uri, "native",
                import("ietf-inet-types", "inet") + data_node(schema::document(schema::Side::native)));
}

YangModule operation_module() {
  std::string operations;
  for (const char* operation : {"merge", "replace", "create", "delete", "remove"}) {
    operations += "enum " + std::string(operation) + ";\n";
  }
  return module(
      "netconf-operation", "urn:ietf:params:xml:ns:netconf:base:1.0", "nc",
      import("ietf-yang-metadata", "md") + block("md:annotation operation", block("type enumeration", operations)));
}

}  // namespace

std::vector<YangModule> generate_yang_modules() {
  return {routing_module(), static_routes_module(schema::ipv4_model(), "v4ur"),
          static_routes_module(schema::ipv6_model(), "v6ur"), native_module(), operation_module()};
}

}  // namespace ipstatic::generator
