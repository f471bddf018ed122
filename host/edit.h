#pragma once

#include <string_view>
#include <unordered_map>

#include "host/document.h"
#include "schema/schema.h"

namespace ipstatic::host {

// For each name of a routing instance, the first "type" leaf that states its type.
using InstanceTypes = std::unordered_map<std::string_view, const Node*>;

// Readies a document for an edit. It rejects what the library would take for something else and no output would show,
// such as a key with two values, and counts the name of a deleted "vrf" as deleted, which is how the library expects
// it.
void prepare_edit(Document& document, const schema::Node& root, const InstanceTypes& instance_types);

}  // namespace ipstatic::host
