/*
 * Walks the document and the schema tree side by side, from the root down, and rejects entries
 * whose keys or instance type contradict each other. The walk changes the document in one place: a
 * deleted VRF passes its operation on to its names. Leaf values are compared as text, a "type"
 * without its prefix. A rejection throws out of the walk, so names met before it keep their
 * changed operation.
 */
#include "host/edit.h"

#include <algorithm>
#include <string_view>

#include "host/messages.h"
#include "ipstatic/entry_points.h"

namespace ipstatic::host {
namespace {

using schema::Kind;
using schema::routing_namespace;

// The library takes a known tag whatever its namespace. On the way to it, through ietf-routing, the namespace counts.
enum class Match { by_tag, by_tag_and_namespace };

bool is_taken_as(const schema::Node& schema, const Node& child, Match match) {
  if (!same_text(child.tag, schema.tag.c_str())) return false;
  return match == Match::by_tag ||
         is_in(child, schema.namespace_uri.empty() ? routing_namespace : schema.namespace_uri);
}

// Every "type" is an identity.
std::string_view plain_value(const Node& leaf) {
  // A string_view must not be built from null, so a leaf without a value reads as empty text.
  if (leaf.value == nullptr) return {};
  return same_text(leaf.tag, "type") ? without_prefix(leaf.value) : leaf.value;
}

class Preparer {
 public:
  Preparer(const Document& document, const InstanceTypes& instance_types)
      : document_(document), instance_types_(instance_types) {}

  void prepare(const Node& node, const schema::Node& schema, Match match) {
    // The switch takes effect for this node's keys and children and all below them; the node
    // itself was matched before it.
    if (!schema.namespace_uri.empty() && schema.namespace_uri != routing_namespace) match = Match::by_tag;
    // This comes before the key check: a VRF's delete is first copied to every name, so two names
    // of which only one was marked deleted no longer contradict each other.
    if (schema.tag == "vrf") prepare_vrf(node, schema.children.front());
    for (const schema::Node& key : std::span(schema.children).first(schema.key_count)) {
      require_one_value(node, key, match);
    }
    if (schema.tag == "routing-instance") check_instance(node, *schema::find_child(schema, "type"));

    for (const schema::Node& known : schema.children) {
      if (known.kind == Kind::leaf) continue;
      for (const Node& child : children_of(node)) {
        if (is_taken_as(known, child, match)) prepare(child, known, match);
      }
    }
  }

 private:
  void prepare_vrf(const Node& vrf, const schema::Node& key) const {
    const auto is_name = [&](const Node& child) { return is_taken_as(key, child, Match::by_tag); };
    if (std::ranges::none_of(children_of(vrf), is_name)) document_.reject(vrf, "the VRF has no name");
    for (Node& name : children_of(vrf)) {
      if (!is_name(name)) continue;
      // The copy precedes the test below, so a deleted VRF named "default" is rejected even where
      // its name carries no operation.
      if (is_deleted(vrf)) name.edit_operation = vrf.edit_operation;
      if (is_deleted(name) && same_text(name.value, "default")) {
        document_.reject(name, R"(the delete of a VRF named "default" would delete the default VRF's instance)");
      }
    }
  }

  void check_instance(const Node& instance, const schema::Node& type_schema) const {
    require_one_value(instance, type_schema, Match::by_tag_and_namespace);
    const Node* const type = find_leaf(instance, "type");
    if (type == nullptr) return;
    if (plain_value(*type).empty()) document_.reject(*type, R"(the instance's "type" is empty)");
    if (const char* const name = leaf_value(instance, "name")) {
      // at() throws for a name that the map lacks, so the map must hold every named instance that
      // states a type. The leaf that the map holds is compared with itself and passes.
      require_equal(*instance_types_.at(name), *type);
    } else if (plain_value(*type) == YMAP_VRF_INSTANCE_TYPE) {
      document_.reject(instance, "the VRF instance has no name");
    }
  }

  // An entry's leaf may be repeated, but not contradicted.
  void require_one_value(const Node& entry, const schema::Node& leaf, Match match) const {
    const Node* first = nullptr;
    for (const Node& child : children_of(entry)) {
      if (!is_taken_as(leaf, child, match)) continue;
      // Each repeat is held to the first, so for the values a, a, b the third is rejected.
      if (first != nullptr) require_equal(*first, child);
      if (first == nullptr) first = &child;
    }
  }

  void require_equal(const Node& first, const Node& second) const {
    if (plain_value(first) != plain_value(second)) {
      document_.reject(second, quoted(second.tag) + " is given twice in one entry, as " + quoted(first.value) +
                                   " and as " + quoted(second.value));
    }
    if (is_deleted(first) != is_deleted(second)) {
      document_.reject(second, quoted(second.tag) + " is both deleted and written");
    }
  }

  const Document& document_;
  const InstanceTypes& instance_types_;
};

}  // namespace

void prepare_edit(Document& document, const schema::Node& root, const InstanceTypes& instance_types) {
  Preparer(document, instance_types).prepare(document.root(), root, Match::by_tag_and_namespace);
}

}  // namespace ipstatic::host
