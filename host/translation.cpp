#include "host/translation.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <sstream>
#include <utility>

#include "host/exit.h"
#include "host/host_mapping.h"
#include "host/messages.h"
#include "ipstatic/entry_points.h"
#include "schema/names.h"

namespace ipstatic::host {
namespace {

using schema::Side;

const char* meaning_of(kerrno code) {
  static constexpr std::array<std::pair<kerrno, const char*>, 7> meanings{{
      {YMAP_UNTRANSLATED_LEAF, "the leaf has no native counterpart"},
      {YMAP_UNUSABLE_TREE, "unusable input, such as a list entry without its keys"},
      {YMAP_INVALID_ARGUMENTS, "invalid arguments, such as a prefix or prefix length that is missing or too long"},
      {YMAP_UNSUPPORTED_TAG, "unsupported tag"},
      {YMAP_KEY_EXPECTED, "the list key is missing, empty or not first"},
      {YMAP_KEY_DELETED, "a list key cannot be deleted"},
      {YMAP_FOREIGN_NODE, "a node of another module cannot be added"},
  }};
  const auto* const known = std::ranges::find(meanings, code, &std::pair<kerrno, const char*>::first);
  return known != meanings.end() ? known->second : "unknown failure";
}

std::string code_text(kerrno code) {
  constexpr kerrno largest_decimal = 0xff;
  std::ostringstream text;
  text << std::showbase << (code > largest_decimal ? std::hex : std::dec) << code;
  return text.str();
}

struct Place {
  const Node* node;
  std::string path;
};

// Finds the node whose tag lies at this address.
std::optional<Place> find_place(const Node& node, const char* tag) {
  std::optional<Place> place;
  if (node.tag == tag) place = {&node, ""};
  for (const Node& child : children_of(node)) {
    if (place) break;
    place = find_place(child, tag);
  }
  if (!place) return place;
  const schema::Node* const schema = schema_of(node);
  const auto key_value = [&](std::size_t key) { return value_for(node, schema->children[key]); };
  place->path.insert(0, schema != nullptr ? describe_step(*schema, key_value) : "/" + excerpt(node.tag));
  return place;
}

}  // namespace

Translation::Translation(const Plugin& plugin, Document& document, std::uint32_t request_code, bool trace)
    : Platform(request_code),
      plugin_(plugin),
      document_(document),
      result_(schema::document(document.side() == Side::ietf ? Side::native : Side::ietf)) {
  light_trace_on = trace ? 1 : 0;
  system_log_on = trace;
  hierarchy.push_back({&document.root(), YFW_HIERARCHY_CONTAINER});
  if (document.side() == Side::ietf) {
    walk_routing(document.root());
  } else {
    if (is_edit()) carry_deletes_on_keys(document.root());
    hand_over(document.root(), schema::native_model(), schema::native_model().trees.front());
  }
  result_.settle();
}

kerrno Translation::write(const Write& write) noexcept {
  if (!result_.add(write, hierarchy, is_edit())) {
    const std::string meaning = "a write failed: the output model has no " + quoted(write.path);
    if (!failed_write_) failed_write_ = {EINVAL, meaning, last_tag};
    return EINVAL;
  }
  // The output's rules look at what was written from; copies of a node share its info.
  const Node& from = write.source != nullptr ? *write.source : *hierarchy.back().node;
  NodeInfo& info = info_of(from);
  (write.source != nullptr ? info.written_from : info.written_within) = true;
  return YMAP_OK;
}

void Translation::log(const LogLine& line) noexcept { std::cerr << line.text + '\n'; }

// Follows ietf-routing down to "static-routes". All its other nodes belong to other plug-ins. The library expands a
// childless node above the routes into all of them: in an edit where it is deleted, and in a read that asks for
// nothing below it.
void Translation::walk_routing(const Node& node) {
  const schema::Node& schema = *schema_of(node);
  if (&schema == &schema::instance_list()) begin_instance(node);
  const auto is_inner = [](const Node& child) {
    return schema_of(child) != nullptr && schema_of(child)->kind != schema::Kind::leaf;
  };
  // A read selects all that a node holds if it names no more than its keys.
  const auto is_selection = [&](const Node& child) { return is_inner(child) || child.value == nullptr; };
  const bool selects_all = !is_edit() && schema.spans_families && std::ranges::none_of(children_of(node), is_selection);
  if ((is_edit() && is_deleted(node) && schema.spans_families) || selects_all)
    return hand_over_to_both(childless(node));
  if (schema::is_augmented(schema)) return walk_static_routes(node);
  for (const Node& child : children_of(node)) {
    if (is_inner(child) && !Document::is_another_entry(child)) walk_routing(child);
  }
}

void Translation::begin_instance(const Node& instance) {
  const char* const name = document_.instance_name(instance);
  const Node* const type_leaf = document_.instance_type(instance);
  const char* const type = type_leaf != nullptr ? type_leaf->value : nullptr;
  instance_types_ = instance_types(name, type, is_edit());
  const auto leaf = [&](const schema::Node& schema, const char* value) {
    return Node{schema.tag.c_str(), value, instance.namespace_uri, edit_merge, nullptr, 0, 0, 0};
  };
  instance_leaves_ = {leaf(schema::instance_list().children.front(), name), leaf(schema::instance_type_leaf(), type)};
  instance_ = instance;
  instance_.children = instance_leaves_.data();
  instance_.child_count = static_cast<std::uint32_t>(instance_leaves_.size());
  instance_.flags |= YFW_NODE_HAS_SUBTREES;  // An instance of the input may have none.
  set_current_entry(YMAP_INSTANCE_LIST, &instance_);
}

// A child goes to its own module only: in a read, the other one would take a childless "ipv6" for all its own routes.
// In an edit, the children of a deleted family add nothing.
void Translation::walk_static_routes(const Node& static_routes) {
  for (const Node& child : children_of(static_routes)) {
    const schema::Node* const family = schema_of(child);
    if (family == nullptr) continue;
    hand_over_routes(is_edit() && is_deleted(child) ? childless(child) : child,
                     *schema::ietf_model_of(family->namespace_uri));
  }
}

void Translation::hand_over_to_both(const Node& node) {
  for (const schema::Model* model : {&schema::ipv4_model(), &schema::ipv6_model()}) hand_over_routes(node, *model);
}

void Translation::hand_over_routes(const Node& node, const schema::Model& model) {
  for (const char* const type : instance_types_) {
    instance_leaves_[1].value = type;
    hand_over(node, model, schema::static_routes_of(model));
  }
}

// The library does not look at results in a second pass, so a failed write counts even if the call returns 0.
void Translation::hand_over(const Node& node, const schema::Model& model, const schema::Tree& tree) {
  auto* const entry_point = plugin_.find<ymap_entry_point>(schema::entry_point_name(model, tree));
  last_tag = node.tag;
  errno = 0;
  const kerrno code = call(entry_point, &node, &output);
  if (code == YMAP_INVALID_ARGUMENTS && errno == ENOMEM) exit_out_of_memory();  // It has no code of its own.
  if (failed_write_) throw Refusal(describe(*failed_write_));
  if (code != YMAP_OK) throw Refusal(describe({code, meaning_of(code), last_tag}));
}

const Node& Translation::childless(const Node& node) {
  Node& copy = childless_copies_.emplace_front(node);
  copy.children = nullptr;
  copy.child_count = 0;
  copy.flags &= ~std::uint32_t{YFW_NODE_HAS_SUBTREES};
  return copy;
}

std::string Translation::describe(const Failure& failure) const {
  const Node& root = document_.root();
  const Place place = find_place(root, failure.tag).value_or(Place{&root, "/"});
  return document_.position(line_of(*place.node)) + "refused with " + code_text(failure.code) + " (" + failure.meaning +
         "), error tag " + quoted(state.error_tag) + ", at " + place.path;
}

}  // namespace ipstatic::host
