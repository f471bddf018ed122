// The host's share of the mapping: what it decides about the output beyond the library's own writes. A framework's
// host that loads the library must decide the same to get the same effect; the README says which of these it meets.
#pragma once

#include <vector>

#include "host/input_tree.h"
#include "host/output_tree.h"

namespace ipstatic::host {

// An IETF route has one next hop, so merging one replaces all that the native route had: a merge that reaches such a
// container replaces it.
[[nodiscard]] Operation merged_operation(const schema::Node& container);

// A delete that spans both families is a remove of each family's routes, since one of them may have none. In a
// second pass the library shows a delete as a remove, and marks the node, which stays a delete.
[[nodiscard]] Operation deleted_operation(const Node& source);

// Whether the source asked for a delete, which must fail where nothing is stored, and not for a remove, which need
// not. A delete that spans both families stays one, though it is written as removes.
[[nodiscard]] bool delete_is_asked(const Node& source);

// The library names a deleted outgoing interface's next-hop entry without its key; the deleted leaf's value is that
// key. Null where no key is to be filled in.
[[nodiscard]] const char* key_of_deleted_entry(const Node& source, const OutputNode& entry);

// Whether an entry deletes or removes every entry of its list.
[[nodiscard]] bool deletes_whole_list(const OutputNode& entry);

// The delete of every entry of a list, which names none, is written on the container that holds only the list, since
// an entry without its keys is no entry. Unless the container is also written, it covers the entries that write
// nothing.
void lift_whole_list_deletes(OutputNode& container, bool covers);

// A replace takes away all that it does not hold, so a remove within it is done already, and is dropped, unless the
// node, or another of its kind, is also given. A delete is not done: it must fail where nothing is stored, and a
// replace cannot.
void drop_removes_within_replace(Chain& chain);

// The types that an instance's routes are handed over with. A read takes an instance of no type both as the default
// instance and as a VRF, since it may be either, unless it has the default instance's name.
[[nodiscard]] std::vector<const char*> instance_types(const char* name, const char* type, bool edit);

// The library takes a VRF's delete by its key, so a deleted VRF entry's key is deleted too.
void carry_deletes_on_keys(Node& node);

// The key of an entry that the library takes the entry's delete by, or null.
[[nodiscard]] const Node* key_carrying_delete(const Node& entry);

}  // namespace ipstatic::host
