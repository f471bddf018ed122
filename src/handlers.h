// The templates of the generated handlers and augment stubs that have no mapping rule of their own.
#pragma once

#include "frame.h"

namespace ipstatic {

// A walker calls its node's handler before it walks the children; a non-zero result ends the walk. Hooks have the type
// of their handler. Augment stubs, which get the children of other namespaces, are Handlers too.
using Handler = kerrno(yfw_map_ctx* ctx, const Node* node, Node* output);
using ContainerHandler = kerrno(yfw_map_ctx* ctx, const Node* node, unsigned child_count, Node* output);

// Containers, native leaves and native stubs.
kerrno only_trace(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self);

// Lists. It traces no "Start" and checks no arguments.
kerrno only_trace_end(yfw_map_ctx* ctx, const Node* node, Node* output, Function<EndSlot> self);

// IETF leaves: returns YMAP_UNTRANSLATED_LEAF.
kerrno report_untranslated(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self);

// IETF stubs: a node of another module may be read or deleted, but not added.
kerrno refuse_added_node(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self);

kerrno call_hook(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, Handler* hook);
kerrno call_hook(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, unsigned child_count,
                 ContainerHandler* hook);

}  // namespace ipstatic
