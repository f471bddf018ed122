// The walk of the IETF models.
//
// A read or a delete that names a node without its children means all of them. Such a node gets a second pass: the
// walkers of all its schema children are called with the node itself, then its stub. Their results do not count.
#pragma once

#include "walker.h"

namespace ipstatic::ietf {

// State data is walked only in a read of state.
enum class Data { configuration, state };

struct Container;
struct List;
using Child = SchemaChild<Container, List>;

struct EntryPoint {
  struct Slots : ParentSlots {
    FilterSlot end_after_missing_tag, processing_tag;
  };
  Function<Slots> self;
  Child top;
  Strangers strangers;
  Data data;
};

struct Container {
  using Slots = ParentSlots;
  Function<Slots> self;
  ContainerHandler* handler;
  std::span<const Child> children;
  Strangers strangers;
  Data data;
};

struct List {
  struct Slots : ParentSlots {
    FilterSlot no_keys, no_mandatory_keys, end_after_no_keys, key_expected, empty_key, key_deleted;
  };
  Function<Slots> self;
  Handler* handler;
  std::span<const Child> children;  // The first is the one key.
  Strangers strangers;
  const char* path;
  Data data;
  Message key_expected;
  bool expands_despite_leaves;  // Walking a child other than the key does not rule out the key-only second pass.
};

kerrno walk(const EntryPoint& entry_point, yfw_map_ctx* ctx, const Node* node, Node* output);
kerrno walk(const Container& container, yfw_map_ctx* ctx, Node* node, Node* output);
kerrno walk(const List& list, yfw_map_ctx* ctx, Node* entry, Node* output);

}  // namespace ipstatic::ietf
