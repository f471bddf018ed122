#include "host/input_rules.h"

#include <algorithm>

#include "host/messages.h"
#include "ipstatic/entry_points.h"

namespace ipstatic::host {
namespace {

using schema::Kind;

bool is_module_namespace(const Node& node) {
  return node.namespace_uri != nullptr && schema::ietf_model_of(node.namespace_uri) != nullptr;
}

// ietf-routing's own identities lose their prefix; those of other modules keep their namespace before a colon.
bool is_empty_identity(const char* value) { return value == nullptr || std::string_view(value).ends_with(':'); }

bool is_translated_type(const char* type) {
  return same_text(type, YMAP_VRF_INSTANCE_TYPE) || same_text(type, YMAP_DEFAULT_INSTANCE_TYPE);
}

bool is_operation_on_subtree(Operation operation) {
  return operation == Operation::deleted || operation == Operation::remove || operation == Operation::replace;
}

class InputChecker {
 public:
  InputChecker(const Document& document, Verdicts& verdicts)
      : document_(document), verdicts_(verdicts), edit_(verdicts.edit()) {}

  void check() {
    const Node& root = document_.root();
    if (!document_.side()) {
      reject(root, "unknown root " + quoted(root.tag) + " of the namespace " + quoted(root.namespace_uri) +
                       R"(; expected ietf-routing's "routing" or the native "router-static")");
    }
    if (!edit_ && document_.side() == schema::Side::native) {
      reject(root, R"(a read takes an IETF request, not "router-static")");
    }
    if (edit_ && is_deleted(root) && document_.side() == schema::Side::ietf) {
      reject(root, R"(the delete of "routing" is not carried: delete the routes of each instance)");
    }
    visit(root, {});
  }

 private:
  struct Context {
    const schema::Node* parent = nullptr;  // Null above the root and below an unknown node.
    const Node* instance = nullptr;
    const Node* operation_above = nullptr;  // The innermost node above that deletes or replaces all below it.
    bool in_module = false;                 // Below the top of one of the static routes' modules.
  };

  void visit(const Node& node, Context context) {
    check_operation(node, context);
    const schema::Node* const schema = schema_of(node);
    if (schema == nullptr && !check_unknown(node, context)) return;
    if (schema != nullptr) {
      if (schema == &schema::instance_list()) begin_instance(node, context);
      check_known(node, *schema, context);
      if (!schema->namespace_uri.empty() && &node != &document_.root()) enter_module(context);
    }
    if (is_operation_on_subtree(info_of(node).given)) context.operation_above = &node;
    context.parent = schema;
    for (const Node& child : children_of(node)) visit(child, context);
  }

  void check_operation(const Node& node, const Context& context) const {
    const NodeInfo info = info_of(node);
    if (info.stray_operation) {
      verdicts_.refuse_in_edit(line_of(node), R"(the attribute "operation" is not in NETCONF's namespace)");
    }
    if (info.given == Operation::unsupported) {
      reject(node, "the operation is not supported: it is none of merge, replace, delete and remove");
    }
    if (info.given == Operation::replace) check_replace(node);
    if (edit_ && context.operation_above != nullptr) check_operation_below(node, *context.operation_above);
  }

  // Below a delete or a replace, a child may only repeat it, or it would vanish in the output.
  void check_operation_below(const Node& node, const Node& above) const {
    const Operation given = info_of(node).given;
    if (given != Operation::inherited && given != info_of(above).given) {
      reject(node, "a " + std::string(operation_name(given)) + " below the " + operation_name(info_of(above).given) +
                       " on line " + std::to_string(line_of(above)) + " would be lost");
    }
  }

  // A replace means the IETF merge of a route's one next hop, and nothing else can stand for it.
  void check_replace(const Node& node) const {
    const schema::Node* const schema = schema_of(node);
    if (!edit_ || schema == nullptr || !schema->one_next_hop) {
      reject(node, R"(the operation "replace" is supported only on a native route's next-hop table)");
    }
    const auto next_hops = children_of(node);
    const bool one =
        next_hops.size() == 1 && schema_of(next_hops[0]) != nullptr && schema_of(next_hops[0])->ietf_next_hop;
    if (!one) reject(node, R"(a replaced next-hop table must hold one next hop of a kind that an IETF route holds)");
  }

  // True if the node's children are to be looked at too.
  bool check_unknown(const Node& node, const Context& context) {
    if (document_.side() == schema::Side::native) reject(node, quoted(node.tag) + " is not in the native model");
    if (context.in_module) return false;  // The library judges what lies below a module's top.
    // A family without its module's namespace, as when it was left out, holds routes that no module has.
    const schema::Node* const known =
        context.parent != nullptr ? schema::find_child(*context.parent, node.tag) : nullptr;
    if (known != nullptr && !known->namespace_uri.empty()) {
      verdicts_.refuse_in_edit(line_of(node), quoted(node.tag) + " is never translated: its namespace is " +
                                                  quoted(node.namespace_uri) + ", not " +
                                                  quoted(known->namespace_uri.c_str()));
      return false;
    }
    if (is_module_namespace(node)) {
      verdicts_.refuse_in_edit(line_of(node), "static routes that are never translated: " + quoted(node.tag) +
                                                  R"( is not in "static-routes" of a static "routing-protocol")");
      return false;
    }
    if (context.parent != nullptr && schema::is_augmented(*context.parent)) {
      verdicts_.warn(line_of(node),
                     quoted(node.tag) + " is passed over: its namespace is " + quoted(node.namespace_uri));
    }
    return true;
  }

  void check_known(const Node& node, const schema::Node& schema, const Context& context) const {
    check_content(node, schema);
    if (!edit_) return;  // In a read, an empty leaf selects, and several values select more.
    check_leaves_agree(node);
    if (schema.kind == Kind::list) check_keys(node, schema, context);
    check_one_case(node, schema);
    if (is_deleted(node) && context.operation_above == nullptr && context.instance != nullptr) {
      check_delete_has_scope(*context.instance, node);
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
    if (info_of(node).undeclared_prefix) reject(node, "the prefix of " + quoted(node.value) + " is not declared");
  }

  void begin_instance(const Node& instance, Context& context) {
    context.instance = &instance;
    const Node* const type = document_.instance_type(instance);
    if (type != nullptr && !is_translated_type(type->value) && !is_empty_identity(type->value)) {
      verdicts_.warn(line_of(instance), "the routing instance " + quoted(Document::instance_name(instance)) +
                                            " is not translated: its type is " + quoted(type->value));
    }
    if (edit_) check_type(instance);
  }

  void check_type(const Node& instance) const {
    const char* const name = Document::instance_name(instance);
    const Node* const type = child_for(instance, schema::instance_type_leaf());
    if (type == nullptr) return;
    if (is_empty_identity(type->value)) reject(*type, R"(the instance's "type" is empty)");
    if (const Node* const stated = document_.stated_type(name); stated != nullptr) require_equal(*stated, *type);
    // The library names the default VRF's instance so.
    if (same_text(type->value, YMAP_VRF_INSTANCE_TYPE) && same_text(name, schema::default_instance_name)) {
      reject(instance, "a VRF instance named " + quoted(name) + " would be taken for the default VRF's");
    }
  }

  // An instance of no type goes to the default VRF, but it may be meant for a VRF.
  void enter_module(Context& context) {
    context.in_module = true;
    const Node* const instance = context.instance;
    if (!edit_ || instance == nullptr || instance == warned_instance_ ||
        document_.instance_type(*instance) != nullptr ||
        same_text(Document::instance_name(*instance), schema::default_instance_name)) {
      return;
    }
    warned_instance_ = instance;
    verdicts_.warn(line_of(*instance), "the routing instance " + quoted(Document::instance_name(*instance)) +
                                           " has no type: its routes go to the default VRF");
  }

  void check_delete_has_scope(const Node& instance, const Node& deleted) const {
    const char* const name = Document::instance_name(instance);
    if (document_.instance_type(instance) == nullptr && !same_text(name, schema::default_instance_name)) {
      reject(deleted, "the routing instance " + quoted(name) +
                          " has no type, so the delete might be meant for the default VRF or for a VRF");
    }
  }

  void check_keys(const Node& entry, const schema::Node& list, const Context& context) const {
    for (const schema::Node& key : schema::keys_of(list)) {
      const Node* const leaf = child_for(entry, key);
      if (leaf == nullptr) check_key_given(entry, list, key, context);
      if (leaf != nullptr) check_key_value(*leaf, list);
    }
  }

  // The runner walks the IETF lists above the routes itself, and the library takes a VRF's delete by its name.
  void check_key_given(const Node& entry, const schema::Node& list, const schema::Node& key,
                       const Context& context) const {
    const bool walked_by_host = document_.side() == schema::Side::ietf && !context.in_module;
    if (walked_by_host || list.deleted_by_key) reject(entry, quoted(entry.tag) + " has no " + quoted(key.tag.c_str()));
  }

  void check_key_value(const Node& key, const schema::Node& list) const {
    if (key.value == nullptr) reject(key, "the key " + quoted(key.tag) + " is empty");
    // The key names the VRF's IETF instance, and the default VRF's instance is called so.
    if (list.deleted_by_key && same_text(key.value, schema::default_instance_name)) {
      reject(key, "a VRF named " + quoted(key.value) + " would be taken for the default VRF's instance");
    }
  }

  // A leaf may be repeated, but not contradicted.
  void check_leaves_agree(const Node& parent) const {
    const auto children = children_of(parent);
    for (auto leaf = children.begin(); leaf != children.end(); ++leaf) {
      const schema::Node* const schema = schema_of(*leaf);
      if (schema == nullptr || schema->kind != Kind::leaf) continue;
      const auto first =
          std::find_if(children.begin(), leaf, [&](const Node& each) { return schema_of(each) == schema; });
      if (first != leaf) require_equal(*first, *leaf);
    }
  }

  void require_equal(const Node& first, const Node& second) const {
    if (!same_text(first.value, second.value) && (first.value != nullptr || second.value != nullptr)) {
      reject(second, quoted(second.tag) + " is given twice in one entry, as " + quoted(first.value) + " and as " +
                         quoted(second.value));
    }
    if (is_deleted(first) != is_deleted(second)) reject(second, quoted(second.tag) + " is both deleted and written");
  }

  // A choice holds the leaves of one case. Over all of a container's instances in one entry, one leaf is written.
  void check_one_case(const Node& entry, const schema::Node& schema) const {
    for (const schema::Node& container : schema.children) {
      if (std::ranges::none_of(container.children,
                               [](const schema::Node& leaf) { return !leaf.choice_case.empty(); })) {
        continue;
      }
      const Node* chosen = nullptr;
      for (const Node& instance : children_of(entry)) {
        if (schema_of(instance) != &container) continue;
        for (const Node& leaf : children_of(instance)) {
          const schema::Node* const known = schema_of(leaf);
          if (known == nullptr || known->choice_case.empty() || is_deleted(leaf)) continue;
          if (chosen != nullptr && (schema_of(*chosen) != known || !same_text(chosen->value, leaf.value))) {
            reject(leaf, quoted(container.tag.c_str()) + " holds both " + quoted(chosen->tag) + " " +
                             quoted(chosen->value) + " and " + quoted(leaf.tag) + " " + quoted(leaf.value) +
                             ", where the model allows one of its choice");
          }
          chosen = &leaf;
        }
      }
    }
  }

  [[noreturn]] void reject(const Node& node, const std::string& reason) const {
    verdicts_.refuse(line_of(node), reason);
  }

  const Document& document_;
  Verdicts& verdicts_;
  bool edit_;
  const Node* warned_instance_ = nullptr;
};

}  // namespace

void check_input(const Document& document, Verdicts& verdicts) { InputChecker(document, verdicts).check(); }

}  // namespace ipstatic::host
