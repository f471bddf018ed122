#include "host/verdicts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <unordered_set>

#include "host/host_mapping.h"
#include "host/messages.h"
#include "ipstatic/entry_points.h"

namespace ipstatic::host {
namespace {

using schema::Kind;
using schema::Type;

// ietf-routing's own identities lose their prefix; those of other modules keep their namespace before a colon.
bool is_empty_identity(const char* value) { return value == nullptr || std::string_view(value).ends_with(':'); }

bool is_translated_type(const char* type) {
  return same_text(type, YMAP_VRF_INSTANCE_TYPE) || same_text(type, YMAP_DEFAULT_INSTANCE_TYPE);
}

// ---- Values, typed as ietf-inet-types and the native model type them ----

struct Address {
  int family;
  std::array<unsigned char, 16> bytes{};
};

std::optional<Address> parse_address(const std::string& text, int ip_version) {
  Address address{ip_version == 4 ? AF_INET : AF_INET6};
  if (inet_pton(address.family, text.c_str(), address.bytes.data()) != 1) return std::nullopt;
  return address;
}

// inet_pton takes an IPv4 address only in its canonical form, so only another one needs writing anew.
std::string address_text(const Address& address, const std::string& parsed, bool changed) {
  if (address.family == AF_INET && !changed) return parsed;
  std::array<char, INET6_ADDRSTRLEN> text{};
  inet_ntop(address.family, address.bytes.data(), text.data(), text.size());
  return text.data();
}

unsigned longest_prefix(const schema::Node& leaf) { return leaf.ip_version == 4 ? 32 : 128; }

// A decimal number up to `most`. A YANG integer may have a plus sign and leading zeros. The length of an IPv4 prefix
// may have no leading zero, and that of an IPv6 prefix only as one of two digits.
std::optional<unsigned> parse_length(std::string_view text, unsigned most, bool as_integer) {
  if (as_integer && text.starts_with('+')) text.remove_prefix(1);
  const bool zero_allowed = as_integer || text.size() == 1 || (most == 128 && text.size() == 2);
  if (text.empty() || (!zero_allowed && text.front() == '0')) return std::nullopt;
  unsigned length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error != std::errc() || end != text.data() + text.size() || length > most) return std::nullopt;
  return length;
}

// Clears the bits beyond the length, and tells whether any was set.
bool clear_host_bits(Address& address, unsigned length) {
  bool was_set = false;
  for (std::size_t i = length / 8; i < address.bytes.size(); ++i) {
    const auto kept = static_cast<unsigned char>(i == length / 8 ? 0xff00U >> length % 8 : 0);
    was_set = was_set || (address.bytes[i] & ~kept) != 0;
    address.bytes[i] &= kept;
  }
  return was_set;
}

// A zone is letters and digits after a "%".
bool is_zone(std::string_view zone) {
  return zone.size() > 1 && std::all_of(zone.begin() + 1, zone.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A leaf's value in its canonical form, or none if it is not of the leaf's type.
std::optional<std::string> canonical(const schema::Node& leaf, const std::string& value) {
  if (leaf.type == Type::prefix_length) {
    const std::optional<unsigned> length = parse_length(value, longest_prefix(leaf), true);
    return length ? std::optional(std::to_string(*length)) : std::nullopt;
  }
  const std::size_t split = std::min(value.find(leaf.type == Type::prefix ? '/' : '%'), value.size());
  const std::string head = value.substr(0, split);
  const std::string_view tail = std::string_view(value).substr(split);
  std::optional<Address> address = parse_address(head, leaf.ip_version);
  if (!address) return std::nullopt;
  if (leaf.type == Type::prefix) {
    const std::optional<unsigned> length =
        tail.empty() ? std::nullopt : parse_length(tail.substr(1), longest_prefix(leaf), false);
    if (!length) return std::nullopt;
    return address_text(*address, head, clear_host_bits(*address, *length)) + "/" + std::to_string(*length);
  }
  if (!tail.empty() && !(leaf.type == Type::address && is_zone(tail))) return std::nullopt;
  return address_text(*address, head, false) + std::string(tail);
}

std::string type_description(const schema::Node& leaf) {
  if (leaf.type == Type::prefix_length) return "a prefix length from 0 to " + std::to_string(longest_prefix(leaf));
  const std::string family = leaf.ip_version == 4 ? "an IPv4" : "an IPv6";
  if (leaf.type == Type::prefix_address) return family + " address without a zone";
  return family + (leaf.type == Type::address ? " address" : " prefix");
}

class InputChecker {
 public:
  InputChecker(Document& document, Verdicts& verdicts) : document_(document), verdicts_(verdicts) {}

  void check() {
    Node& root = document_.root();
    if (!document_.side()) {
      reject(root, "unknown root " + quoted(root.tag) + " of the namespace " + quoted(root.namespace_uri) +
                       R"(; expected ietf-routing's "routing" or the native "router-static")");
    }
    if (!verdicts_.edit() && document_.side() == schema::Side::native) {
      reject(root, R"(a read takes an IETF request, not "router-static")");
    }
    if (verdicts_.edit() && is_deleted(root) && document_.side() == schema::Side::ietf) {
      reject(root, "the " + std::string(operation_name(info_of(root).given)) +
                       R"( of "routing" is not carried: delete the routes of each instance)");
    }
    check_attributes();
    visit(root, {});
  }

 private:
  struct Context {
    const schema::Node* parent = nullptr;  // Null above the root and below an unknown node.
    const Node* instance = nullptr;
    const Node* operation_above = nullptr;    // The innermost node above that deletes or replaces all below it.
    const Node* untranslated_type = nullptr;  // The type of the instance, if it is none that is translated.
    const char* module = nullptr;             // The namespace of the innermost known node.
    bool in_module = false;                   // Below the top of one of the static routes' modules.
    bool in_untranslated = false;             // Below a native node that IETF has no place for.
  };

  void visit(Node& node, Context context) {
    check_operation(node, context);
    // Below a node that is another's, as a protocol of another type, all is another's. Its values are checked first,
    // since its keys tell whose it is.
    const bool is_known = schema_of(node) != nullptr && (context.parent != nullptr || &node == &document_.root());
    if (is_known) check_values(node);
    const bool is_another = is_known && Document::is_another_entry(node);
    const schema::Node* const schema = is_known && !is_another ? schema_of(node) : nullptr;
    if (verdicts_.edit() && is_another) check_keys(node, *schema_of(node), context);  // It is still an entry.
    if (schema == nullptr && !check_unknown(node, context)) return;
    if (schema != nullptr) {
      if (schema == &schema::instance_list()) begin_instance(node, context);
      check_known(node, *schema, context);
      if (!schema->namespace_uri.empty() && &node != &document_.root()) enter_module(context);
    }
    if (is_operation_on_subtree(info_of(node).given)) context.operation_above = &node;
    if (schema != nullptr) {
      take_deleted_key(node, context);
      context.module = node.namespace_uri;
      context.in_untranslated = context.in_untranslated || schema->untranslated;
    }
    context.parent = schema;
    for (Node& child : children_of(node)) visit(child, context);
  }

  // The library takes a deleted key for the delete of its entry, so the key stands for the entry's operation below it,
  // once it is held to the operation above it.
  void take_deleted_key(const Node& entry, Context& context) const {
    const Node* const key = key_carrying_delete(entry);
    if (key == nullptr || !is_deleted(*key)) return;
    if (verdicts_.edit() && is_written(entry, context)) check_beside_deleted_key(entry, *key);
    if (verdicts_.edit() && context.operation_above != nullptr) check_operation_below(*key, *context.operation_above);
    context.operation_above = key;
  }

  // Merged or replaced, not deleted by itself or by a node above it.
  static bool is_written(const Node& node, const Context& context) {
    return !is_deleted(node) && (context.operation_above == nullptr || !is_deleted(*context.operation_above));
  }

  void check_operation(const Node& node, const Context& context) const {
    const NodeInfo& info = info_of(node);
    if (info.given == Operation::unsupported) {
      reject(node, "the operation is not supported: it is none of merge, replace, delete and remove");
    }
    if (info.given == Operation::replace) check_replace(node);
    if (verdicts_.edit() && context.operation_above != nullptr) check_operation_below(node, *context.operation_above);
  }

  // The runner takes no attribute but NETCONF's "operation", and would drop the others, which changes what an edit
  // means: a misspelt operation, or one in another namespace, turns a delete into a merge. A read's filter that
  // matches an attribute selects by metadata.
  void check_attributes() {
    for (const Document::StrayAttribute& attribute : document_.stray_attributes()) {
      verdicts_.reject_in_edit(attribute.line, stray_attribute(attribute));
    }
  }

  [[nodiscard]] std::string stray_attribute(const Document::StrayAttribute& attribute) const {
    const char* const uri = attribute.namespace_uri;
    const std::string found = uri != nullptr ? quoted(uri) : "none";
    if (same_text(attribute.name, "operation")) {
      return R"(the attribute "operation" is not in NETCONF's namespace ")" + std::string(netconf_namespace) +
             "\", but in " + found;
    }
    const std::string where = uri == nullptr                      ? "in no namespace"
                              : same_text(uri, netconf_namespace) ? "in NETCONF's namespace " + found
                                                                  : "in the namespace " + found;
    const std::string attribute_text = "the attribute " + quoted(attribute.name) + " " + where;
    if (verdicts_.edit())
      return attribute_text + R"( is not supported: "operation" is the only attribute that an edit takes)";
    return attribute_text + " is passed over: it would select by metadata, which these models do not have";
  }

  // Below a delete or a replace, a child may only repeat it, or it would vanish in the output. The content of a
  // replace may say that it is merged. A delete below a remove is rejected with the output's lost deletes.
  void check_operation_below(const Node& node, const Node& above) const {
    const Operation given = info_of(node).given;
    const Operation above_given = info_of(above).given;
    if (given == Operation::deleted && above_given == Operation::remove)
      return verdicts_.defer_lost_delete(node, above);
    if (given != Operation::inherited && given != above_given &&
        !(given == Operation::merge && above_given == Operation::replace)) {
      reject(node, lost_below(given, above_given, line_of(above)));
    }
  }

  // The entry is deleted by its key, so what is written beside the key would be lost.
  void check_beside_deleted_key(const Node& entry, const Node& key) const {
    for (const Node& child : children_of(entry)) {
      if (!is_deleted(child)) reject(child, lost_below(Operation::merge, info_of(key).given, line_of(key), "beside"));
    }
  }

  // A replace means the IETF merge of a route's one next hop, and nothing else can stand for it. In IETF, that merge is
  // what replaces the next hop.
  void check_replace(const Node& node) const {
    if (!verdicts_.edit()) reject(node, R"(a read cannot ask for the operation "replace")");
    if (document_.side() == schema::Side::ietf) {
      reject(node, R"(the operation "replace" is not supported in an IETF edit: merge what is to stay, and delete )"
                   R"(or remove what is to go; a merged "next-hop" replaces the next hop that its route has)");
    }
    const schema::Node* const schema = schema_of(node);
    if (schema == nullptr || !schema->one_next_hop) {
      reject(node, R"(the operation "replace" is supported only on a native route's next-hop table)");
    }
    if (children_of(node).empty()) reject(node, R"(a replaced next-hop table must hold a next hop)");
  }

  // True if the node's children are to be looked at too.
  bool check_unknown(const Node& node, const Context& context) {
    // A known tag of another namespace is another module's node, but the library takes one below a module's top for
    // its own. A family in another namespace, as when its module's was left out, holds routes that no module has.
    const schema::Node* const known =
        context.parent != nullptr ? schema::find_child(*context.parent, node.tag) : nullptr;
    if (known != nullptr && (context.in_module || !known->namespace_uri.empty())) {
      const bool is_family = !known->namespace_uri.empty();
      const char* const expected = is_family ? known->namespace_uri.c_str() : context.module;
      verdicts_.reject_in_edit(line_of(node),
                               quoted(node.tag) + (is_family ? " is never translated" : " would be taken for its own") +
                                   ": its namespace is " + quoted(node.namespace_uri) + ", not " + quoted(expected));
      return false;
    }
    if (document_.side() == schema::Side::native) {
      const std::string in_another = known != nullptr ? ": its namespace is " + quoted(node.namespace_uri) +
                                                            ", not the model's " + quoted(context.module)
                                                      : "";
      reject(node, quoted(node.tag) + " is not in " + quoted(context.parent->tag.c_str()) + " of the native model" +
                       in_another);
    }
    // One of the static routes' modules, by the node's namespace.
    const schema::Model* const model =
        node.namespace_uri != nullptr ? schema::ietf_model_of(node.namespace_uri) : nullptr;
    // The library judges what lies below a module's top, but not below a delete, which it is given without children.
    if (context.in_module) {
      if (verdicts_.edit() && context.operation_above != nullptr) {
        reject(node, quoted(node.tag) + " is not in the model of its namespace " + quoted(node.namespace_uri));
      }
      return false;
    }
    if (model != nullptr) {
      check_family_module_node(node, *model, context);
      return false;
    }
    if (context.parent != nullptr && schema::is_augmented(*context.parent)) {
      verdicts_.warn(line_of(node),
                     quoted(node.tag) + " is passed over: its namespace is " + quoted(node.namespace_uri));
    }
    return true;
  }

  // A family's module adds its routes to "static-routes" alone. Its other trees begin below other modules' nodes,
  // where they hold no static routes; it has no node elsewhere, and a validator refuses one.
  void check_family_module_node(const Node& node, const schema::Model& model, const Context& context) {
    const std::string& family = schema::static_routes_of(model).top.tag;
    const std::string translated_place = R"( in "static-routes" of a static "routing-protocol")";
    const auto begins_a_tree = [&](const schema::Tree& tree) { return tree.top.tag == node.tag; };
    if (node.tag == family) {
      verdicts_.reject_in_edit(
          line_of(node), "static routes that are never translated: " + quoted(node.tag) + " is not" + translated_place);
    } else if (context.parent == nullptr && std::ranges::any_of(model.trees, begins_a_tree)) {
      verdicts_.warn(line_of(node), quoted(node.tag) + " is passed over: it holds no static routes");
    } else {
      verdicts_.reject_in_edit(
          line_of(node), quoted(node.tag) + " is not in the model of its namespace " + quoted(node.namespace_uri) +
                             " here: its module's static routes go in " + quoted(family.c_str()) + translated_place);
    }
  }

  void check_known(Node& node, const schema::Node& schema, const Context& context) {
    check_content(node, schema);
    if (!verdicts_.edit()) return;  // In a read, an empty leaf selects, and several values select more.
    if (schema.untranslated && !context.in_untranslated && is_written(node, context)) warn_untranslated(node);
    check_leaves_agree(node);
    if (schema.kind == Kind::list) check_keys(node, schema, context);
    if (context.parent != nullptr && context.parent->holds_next_hops && !schema.ietf_next_hop &&
        is_written(node, context)) {
      reject(node, quoted(node.tag) + " in " + quoted(context.parent->tag.c_str()) +
                       " is a next hop that an IETF route cannot hold");
    }
    if (is_deleted(node) && context.operation_above == nullptr) check_has_scope(context.instance, node);
  }

  // What a merge of such a node asks for is lost, so it is said, once for each tag. Its delete has no translation.
  void warn_untranslated(const Node& node) {
    if (warned_untranslated_.insert(node.tag).second) {
      verdicts_.warn(line_of(node), quoted(node.tag) + " is passed over: IETF has no place for it");
    }
  }

  // A platform checks each value by its type, and hands a mapping its canonical form.
  void check_values(Node& parent) const {
    const Node* prefix = nullptr;
    const Node* length = nullptr;
    for (Node& leaf : children_of(parent)) {
      const schema::Node* const schema = schema_of(leaf);
      const bool is_value = leaf.value != nullptr && children_of(leaf).empty();
      if (schema == nullptr || schema->type == Type::text || !is_value) continue;
      if (has_white_space_around(leaf.value)) {
        reject(leaf, quoted(leaf.tag) + " has white space around its value " + quoted(leaf.value));
      }
      if (info_of(leaf).undeclared_prefix) reject(leaf, "the namespace of " + quoted(leaf.value) + " is not declared");
      if (schema->type == Type::identity) continue;
      const std::optional<std::string> value = canonical(*schema, leaf.value);
      if (!value) reject(leaf, quoted(leaf.value) + " is not " + type_description(*schema));
      if (*value != leaf.value) document_.set_value(leaf, *value);
      if (schema->type == Type::prefix_address) prefix = &leaf;
      if (schema->type == Type::prefix_length) length = &leaf;
    }
    if (prefix != nullptr && length != nullptr) check_prefix_bits(*prefix, *length);
  }

  // IETF joins a native route's prefix and length into one value, whose canonical form has no bits beyond the length.
  void check_prefix_bits(const Node& prefix, const Node& length) const {
    std::optional<Address> address = parse_address(prefix.value, schema_of(prefix)->ip_version);
    if (clear_host_bits(*address, static_cast<unsigned>(std::stoul(length.value)))) {
      reject(prefix, quoted(prefix.value) + " has bits set beyond its prefix length " + length.value +
                         ", so IETF would take it for " + address_text(*address, prefix.value, true) + "/" +
                         length.value);
    }
  }

  // Text belongs to leaves, and elements to the others.
  void check_content(const Node& node, const schema::Node& schema) const {
    if (schema.kind != Kind::leaf && node.value != nullptr) {
      reject(node, quoted(node.tag) + " holds text, where the model has only other nodes");
    }
    if (schema.kind == Kind::leaf && !children_of(node).empty()) {
      reject(node, quoted(node.tag) + " holds elements, where the model has a value");
    }
  }

  void begin_instance(const Node& instance, Context& context) {
    context.instance = &instance;
    const Node* const type = document_.instance_type(instance);
    if (type != nullptr && !is_translated_type(type->value) && !is_empty_identity(type->value)) {
      context.untranslated_type = type;
      verdicts_.warn(line_of(instance), untranslated(instance, *type));
    }
    if (verdicts_.edit()) check_type(instance);
  }

  // The instance's own type, if it states one, which must agree with any other entry of its name.
  void check_type(const Node& instance) const {
    const Node* const type = child_for(instance, schema::instance_type_leaf());
    if (type == nullptr) return;
    const char* const name = document_.instance_name(instance);
    if (is_empty_identity(type->value)) reject(*type, R"(the instance's "type" is empty)");
    if (const Node* const stated = document_.stated_type(name); stated != nullptr) require_equal(*stated, *type);
    // The library names the default VRF's instance so.
    if (same_text(type->value, YMAP_VRF_INSTANCE_TYPE) && same_text(name, schema::default_instance_name)) {
      reject(instance, "a VRF instance named " + quoted(name) +
                           " would be taken for the default VRF's instance: give it another name, or the type \"" +
                           YMAP_DEFAULT_INSTANCE_TYPE "\" if it is that instance");
    }
  }

  [[nodiscard]] std::string untranslated(const Node& instance, const Node& type) const {
    return "the routing instance " + quoted(document_.instance_name(instance)) + " has the type " + quoted(type.value) +
           ", which is not one of the two that are translated";
  }

  // Those of other types hold no routes that are translated.
  void enter_module(Context& context) {
    context.in_module = true;
    const Node* const instance = context.instance;
    if (verdicts_.edit() && context.untranslated_type != nullptr) {
      reject(*instance, untranslated(*instance, *context.untranslated_type) + ", so its static routes would be lost");
    }
    if (verdicts_.edit() && instance != nullptr) check_has_scope(instance, *instance);
  }

  // The library takes an instance of no type for the default VRF's, but one that is stored may be a VRF, and the edit
  // need not say so. Only the name of the default VRF's instance tells. Outside an instance, there is none to judge.
  void check_has_scope(const Node* instance, const Node& node) const {
    if (instance == nullptr) return;
    const char* const name = document_.instance_name(*instance);
    if (document_.instance_type(*instance) == nullptr && !same_text(name, schema::default_instance_name)) {
      reject(node, "the routing instance " + quoted(name) +
                       " has no type, so its static routes might be meant for the default VRF or for a VRF: state its"
                       " type, \"" YMAP_DEFAULT_INSTANCE_TYPE "\" or \"" YMAP_VRF_INSTANCE_TYPE "\"");
    }
  }

  void check_keys(const Node& entry, const schema::Node& list, const Context& context) const {
    for (const schema::Node& key : schema::keys_of(list)) {
      const Node* const leaf = child_for(entry, key);
      if (leaf == nullptr) check_key_given(entry, list, key, context);
      if (leaf != nullptr) check_key_value(entry, *leaf, list);
    }
  }

  // The library checks the keys of the IETF lists that it walks, but not those of the lists above them, which the
  // runner walks, and it takes a VRF's delete by its name. Elsewhere, only a delete may name every entry.
  void check_key_given(const Node& entry, const schema::Node& list, const schema::Node& key,
                       const Context& context) const {
    const bool walked_by_host = document_.side() == schema::Side::ietf && !context.in_module;
    if (walked_by_host || list.deleted_by_key ||
        (is_written(entry, context) && document_.side() == schema::Side::native)) {
      reject(entry, quoted(entry.tag) + " has no " + quoted(key.tag.c_str()));
    }
  }

  void check_key_value(const Node& entry, const Node& key, const schema::Node& list) const {
    if (key.value == nullptr) reject(key, "the key " + quoted(key.tag) + " is empty");
    // A native key that does not carry its entry's delete has none of its own.
    if (is_deleted(key) && !list.deleted_by_key && document_.side() == schema::Side::native) {
      reject(key, "the key " + quoted(key.tag) + " is deleted, but a key is deleted with its entry: delete " +
                      quoted(entry.tag) + " alone");
    }
    // The key names the VRF's IETF instance, and the default VRF's instance is called so.
    if (list.deleted_by_key && same_text(key.value, schema::default_instance_name)) {
      reject(key, "a VRF named " + quoted(key.value) +
                      R"( would be taken for the default VRF's instance: give it another name, or put its routes in )"
                      R"("default-vrf" if they are the default VRF's)");
    }
  }

  // A leaf may be repeated, but not contradicted. Each is held to the first of its kind, of which an entry has few.
  void check_leaves_agree(const Node& parent) {
    first_leaves_.clear();
    for (const Node& leaf : children_of(parent)) {
      const schema::Node* const schema = schema_of(leaf);
      if (schema == nullptr || schema->kind != Kind::leaf) continue;
      const auto first = std::ranges::find(first_leaves_, schema, [](const Node* each) { return schema_of(*each); });
      if (first != first_leaves_.end()) {
        require_equal(**first, leaf);
      } else {
        first_leaves_.push_back(&leaf);
      }
    }
  }

  void require_equal(const Node& first, const Node& second) const {
    if (!same_text(first.value, second.value) && (first.value != nullptr || second.value != nullptr)) {
      reject(second, quoted(second.tag) + " is given twice in one entry, as " + quoted(first.value) + " and as " +
                         quoted(second.value));
    }
    if (is_deleted(first) != is_deleted(second)) reject(second, quoted(second.tag) + " is both deleted and written");
  }

  [[noreturn]] void reject(const Node& node, const std::string& reason) const {
    verdicts_.reject(line_of(node), reason);
  }

  Document& document_;
  Verdicts& verdicts_;
  std::unordered_set<std::string_view> warned_untranslated_;
  std::vector<const Node*> first_leaves_;  // Kept from one entry to the next, so that it is allocated once.
};

}  // namespace

void check_input(Document& document, Verdicts& verdicts) { InputChecker(document, verdicts).check(); }

}  // namespace ipstatic::host
