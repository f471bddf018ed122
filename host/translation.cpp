#include "host/translation.h"

#include <cerrno>
#include <iostream>
#include <sstream>
#include <utility>

#include "host/exit.h"
#include "host/messages.h"
#include "ipstatic/entry_points.h"
#include "schema/names.h"

namespace ipstatic::host {
namespace {

using schema::Side;

constexpr const char* instance_tag = "routing-instance";

Side side_of(const Document& document) {
  const Node& root = document.root();
  for (const Side side : {Side::ietf, Side::native}) {
    const schema::Node& top = schema::document(side);
    if (root.tag == top.tag && is_in(root, top.namespace_uri)) return side;
  }
  document.reject(root, "unknown root " + quoted(root.tag) + " of the namespace " + quoted(root.namespace_uri) +
                            R"(; expected ietf-routing's "routing" or the native "router-static")");
}

std::array<const schema::Model*, 2> ietf_models() { return {&schema::ipv4_model(), &schema::ipv6_model()}; }

const schema::Model* ietf_model_of(const Node& node) {
  for (const schema::Model* model : ietf_models()) {
    if (is_in(node, model->namespace_uri)) return model;
  }
  return nullptr;
}

const char* meaning_of(kerrno code) {
  switch (code) {
    case YMAP_UNTRANSLATED_LEAF:
      return "the leaf has no native counterpart";
    case YMAP_UNUSABLE_TREE:
      return "unusable input, such as a list entry without its keys";
    case YMAP_INVALID_ARGUMENTS:
      return "invalid arguments, such as a prefix or prefix length that is missing or too long";
    case YMAP_UNSUPPORTED_TAG:
      return "unsupported tag";
    case YMAP_KEY_EXPECTED:
      return "the list key is missing, empty or not first";
    case YMAP_KEY_DELETED:
      return "a list key cannot be deleted";
    case YMAP_FOREIGN_NODE:
      return "a node of another module cannot be added";
    default:
      return "unknown failure";
  }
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

// Finds the node whose tag lies at this address. `schema` is null outside the model.
std::optional<Place> find_place(const Node& node, const schema::Node* schema, const char* tag) {
  std::optional<Place> place;
  if (node.tag == tag) place = {&node, ""};
  for (const Node& child : children_of(node)) {
    if (place) break;
    place = find_place(child, schema != nullptr ? schema::find_child(*schema, child.tag) : nullptr, tag);
  }
  if (!place) return place;
  const auto key_value = [&](std::size_t key) { return leaf_value(node, schema->children[key].tag.c_str()); };
  place->path.insert(0, schema != nullptr ? describe_step(*schema, key_value) : "/" + excerpt(node.tag));
  return place;
}

}  // namespace

Translation::Translation(const Plugin& plugin, Document& document, std::uint32_t request_code, bool trace)
    : Platform(request_code),
      plugin_(plugin),
      document_(document),
      input_side_(side_of(document)),
      result_(schema::document(input_side_ == Side::ietf ? Side::native : Side::ietf)) {
  light_trace_on = trace ? 1 : 0;
  system_log_on = trace;
  hierarchy.push_back({&document.root(), YFW_HIERARCHY_CONTAINER});
  for (const unsigned line : document.stray_operations()) {
    reject_edit_or_warn(line, R"(the attribute "operation" is not in NETCONF's namespace)");
  }
  collect_instance_types();
  if (is_edit()) prepare_edit(document, schema::document(input_side_), instance_types_);
  if (input_side_ == Side::ietf) {
    walk_routing(document.root(), schema::document(Side::ietf));
  } else {
    hand_over(document.root(), schema::native_model(), schema::native_model().trees.front());
    find_lost_deletes(document.root());
  }
  for (std::string& warning : result_.settle(document, is_edit())) warnings_.push_back(std::move(warning));
}

kerrno Translation::write(const Write& write) noexcept {
  if (!result_.add(write, hierarchy)) {
    const std::string meaning = "a write failed: the output model has no " + quoted(write.path);
    if (!failed_write_) failed_write_ = {EINVAL, meaning, last_tag};
    return EINVAL;
  }
  if (write.source != nullptr && is_deleted(*write.source)) translated_deletes_.insert(write.source);
  return YMAP_OK;
}

void Translation::log(const LogLine& line) noexcept { std::cerr << line.text + '\n'; }

// Follows ietf-routing down to "static-routes". All its other nodes belong to other plug-ins.
void Translation::walk_routing(const Node& node, const schema::Node& schema) {
  if (schema.tag == "static-routes") return walk_static_routes(node);
  if (is_deleted(node)) {
    document_.reject(node, "the operation " + quoted(operation_name(node.edit_operation)) + " is not supported on " +
                               quoted(node.tag) + ", above \"static-routes\"");
  }
  if (schema.tag == instance_tag) make_instance_current(node);
  for (const Node& child : children_of(node)) {
    const schema::Node* const known = schema::find_child(schema, child.tag);
    if (known != nullptr && is_in(child, schema::routing_namespace)) walk_routing(child, *known);
  }
}

// Instances of one name are one entry, so one that states no type has the type that another states.
void Translation::collect_instance_types() {
  for (const Node& instance : children_of(document_.root())) {
    if (!is_in(instance, schema::routing_namespace) || !same_text(instance.tag, instance_tag)) continue;
    const char* const name = leaf_value(instance, "name");
    const Node* const type = find_leaf(instance, "type");
    if (name != nullptr && type != nullptr && type->value != nullptr) instance_types_.emplace(name, type);
  }
}

const char* Translation::type_of(const Node& instance, const char* name) const {
  if (const char* const own = leaf_value(instance, "type")) return without_prefix(own);
  const auto stated = name != nullptr ? instance_types_.find(name) : instance_types_.end();
  return stated != instance_types_.end() ? without_prefix(stated->second->value) : nullptr;
}

void Translation::make_instance_current(const Node& instance) {
  const char* const name = leaf_value(instance, "name");
  const char* const type = type_of(instance, name);
  if (type != nullptr && !same_text(type, YMAP_VRF_INSTANCE_TYPE) && !same_text(type, YMAP_DEFAULT_INSTANCE_TYPE)) {
    warn(line_of(instance), "the routing instance " + quoted(name) + " is not translated: its type is " + quoted(type));
  }
  routes_warning_.reset();
  if (type == nullptr && is_edit() && !same_text(name, "default")) {
    routes_warning_ = "the routing instance " + quoted(name) + " has no type: its routes go to the default VRF";
  }
  instance_leaves_ = {Node{"name", name, instance.namespace_uri, edit_merge, nullptr, 0, 0, 0},
                      Node{"type", type, instance.namespace_uri, edit_merge, nullptr, 0, 0, 0}};
  instance_ = instance;
  instance_.children = instance_leaves_.data();
  instance_.child_count = static_cast<std::uint32_t>(instance_leaves_.size());
  set_current_entry(YMAP_INSTANCE_LIST, &instance_);
}

// A child goes to its own module only: in a read, the other one would take a childless "ipv6" for all its own routes.
void Translation::walk_static_routes(const Node& static_routes) {
  if (children_of(static_routes).empty() && (!is_edit() || is_deleted(static_routes))) {
    for (const schema::Model* model : ietf_models()) hand_over_routes(static_routes, *model);
  }
  for (const Node& child : children_of(static_routes)) {
    if (const schema::Model* const model = ietf_model_of(child)) {
      hand_over_routes(child, *model);
    } else {
      warn(line_of(child), quoted(child.tag) + " is passed over: its namespace is " + quoted(child.namespace_uri));
    }
  }
  find_lost_deletes(static_routes);
}

void Translation::hand_over_routes(const Node& node, const schema::Model& model) {
  if (const auto warning = std::exchange(routes_warning_, std::nullopt)) warn(line_of(instance_), *warning);
  hand_over(node, model, schema::static_routes_of(model));
  // A deleted container poses as each leaf below it, so its text has passed for a destination prefix.
  if (is_edit() && is_deleted(node) && node.value != nullptr) {
    document_.reject(node, "the deleted " + quoted(node.tag) + " holds text, which would be taken for a route's key");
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

bool Translation::is_carried(const Node& deleted) const {
  return translated_deletes_.contains(same_text(deleted.tag, "vrf") ? find_leaf(deleted, "vrf-name") : &deleted);
}

// Some deletes have no translation, and the library then writes what they hold as if it were merged.
void Translation::find_lost_deletes(const Node& node) {
  if (!is_deleted(node)) {
    for (const Node& child : children_of(node)) find_lost_deletes(child);
  } else if (!is_carried(node)) {
    reject_edit_or_warn(line_of(node), std::string("the ") + operation_name(node.edit_operation) + " of " +
                                           quoted(node.tag) + " has no translation");
  }
}

// A read changes nothing, so there an operation that goes astray does no harm.
void Translation::reject_edit_or_warn(unsigned line, const std::string& reason) {
  if (is_edit()) document_.reject(line, reason);
  warn(line, reason);
}

void Translation::warn(unsigned line, const std::string& text) { warnings_.push_back(document_.position(line) + text); }

std::string Translation::describe(const Failure& failure) const {
  const Node& root = document_.root();
  const Place place = find_place(root, &schema::document(input_side_), failure.tag).value_or(Place{&root, "/"});
  return document_.position(line_of(*place.node)) + "refused with " + code_text(failure.code) + " (" + failure.meaning +
         "), error tag " + quoted(state.error_tag) + ", at " + place.path;
}

}  // namespace ipstatic::host
