/*
 * Decides which operation an output node gets and where a delete is written, from the source
 * node's operation, its schema node and the keys that an entry holds. Three functions change a
 * tree: two thin out chains of output nodes, and one copies deletes onto keys in the input. The
 * others only answer questions.
 */
#include "host/host_mapping.h"

#include <algorithm>
#include <vector>

#include "ipstatic/entry_points.h"

namespace ipstatic::host {

// A delete without keys means the whole list. That is as asked for a bare input node, and for the next hops, which no
// write names: an IETF route has only one.
bool deletes_whole_list(const OutputNode& entry) {
  if (!entry.deleted() || has_any_key(entry)) return false;
  return !entry.named || (entry.owner->value == nullptr && children_of(*entry.owner).empty());
}

Operation merged_operation(const schema::Node& container) {
  return container.one_next_hop ? Operation::replace : Operation::merge;
}

Operation deleted_operation(const Node& source) {
  const schema::Node* const schema = schema_of(source);
  if (schema != nullptr && schema->spans_families) return Operation::remove;
  // A remove that carries the expanded flag stands for a delete. Whatever is no remove also ends
  // as deleted, even a merge, so the result has meaning only for a deleted source.
  const bool removed = source.edit_operation == YFW_EDIT_REMOVE && (source.flags & YFW_NODE_EXPANDED) == 0;
  return removed ? Operation::remove : Operation::deleted;
}

bool delete_is_asked(const Node& source) {
  const schema::Node* const schema = schema_of(source);
  // For such a node deleted_operation answers remove whatever was asked, so the operation given in
  // the document decides.
  if (schema != nullptr && schema->spans_families) return info_of(source).given == Operation::deleted;
  return deleted_operation(source) == Operation::deleted;
}

const char* key_of_deleted_entry(const Node& source, const OutputNode& entry) {
  const schema::Node* const schema = schema_of(source);
  const bool keyless = entry.schema->key_count == 1 && first_value(entry.chains[0]) == nullptr;
  return schema != nullptr && schema->handler == schema::Handler::outgoing_interface && keyless ? source.value
                                                                                                : nullptr;
}

void lift_whole_list_deletes(OutputNode& container, bool covers) {
  if (schema::sole_list(*container.schema) == nullptr) return;
  Chain& entries = container.chains[0];
  std::vector<const OutputNode*> wholes;
  for (const OutputNode& entry : entries) {
    if (deletes_whole_list(entry)) wholes.push_back(&entry);
  }
  std::ranges::reverse(wholes);  // The chain runs from the newest to the oldest.
  // The pointers lead into the chain, so no entry is removed until each delete is taken. With
  // whole-list deletes C and A around an entry B, newest first, A is taken, then C; B goes too
  // only if covers is true and it writes nothing.
  for (const OutputNode* whole : wholes) take_delete(container, *whole);
  if (!wholes.empty()) {
    entries.remove_if([&](const OutputNode& entry) { return deletes_whole_list(entry) || (covers && !writes(entry)); });
  }
}

void drop_removes_within_replace(Chain& chain) {
  if (second_of(chain) != nullptr) return;  // A leaf of a next hop given twice, which the output's rules reject.
  chain.remove_if([](const OutputNode& node) { return node.operation == Operation::remove && !node.contradiction; });
}

std::vector<const char*> instance_types(const char* name, const char* type, bool edit) {
  // In an edit the one element may be null, for an instance that states no type.
  if (type != nullptr || edit) return {type};
  if (same_text(name, schema::default_instance_name)) return {YMAP_DEFAULT_INSTANCE_TYPE};
  return {YMAP_DEFAULT_INSTANCE_TYPE, YMAP_VRF_INSTANCE_TYPE};
}

// The key is returned whether or not it is deleted itself, so the caller has to test that.
const Node* key_carrying_delete(const Node& entry) {
  const schema::Node* const schema = schema_of(entry);
  return schema != nullptr && schema->deleted_by_key ? child_for(entry, schema::keys_of(*schema).front()) : nullptr;
}

void carry_deletes_on_keys(Node& node) {
  const schema::Node* const schema = schema_of(node);
  if (schema == nullptr) return;
  for (Node& child : children_of(node)) {
    if (schema->deleted_by_key && is_deleted(node) && schema::is_key_of(*schema, schema_of(child)))
      child.edit_operation = node.edit_operation;
    carry_deletes_on_keys(child);
  }
}

}  // namespace ipstatic::host
