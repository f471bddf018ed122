#pragma once

#include "host/document.h"
#include "schema/schema.h"

namespace ipstatic::host {

// Readies a document for an edit. It rejects what the library would take for something else and no output would show,
// such as a key with two values, and counts the name of a deleted "vrf" as deleted, which is how the library expects
// it.
void prepare_edit(Document& document, const schema::Node& root);

}  // namespace ipstatic::host
