// The walk of the native model. It checks, registers and dispatches; what a node becomes is up to its handler.
#pragma once

#include "walker.h"

namespace ipstatic::native {

struct Container;
struct List;
using Child = SchemaChild<Container, List>;

struct Container {
  using Slots = ParentSlots;
  Function<Slots> self;
  ContainerHandler* handler;
  std::span<const Child> children;
  Strangers strangers;
};

struct List {
  struct Slots : ParentSlots {
    FilterSlot no_keys;
  };
  Function<Slots> self;
  Handler* handler;
  std::span<const Child> children;
  Strangers strangers;
  const char* path;
};

kerrno walk(const Container& container, yfw_map_ctx* ctx, const Node* node, Node* output);
kerrno walk(const List& list, yfw_map_ctx* ctx, const Node* entry, Node* output);

}  // namespace ipstatic::native
