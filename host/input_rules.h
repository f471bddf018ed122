#pragma once

#include "host/document.h"
#include "host/verdicts.h"

namespace ipstatic::host {

// What the runner rejects in an input, all in one place, before anything is translated.
// Typed values become canonical, as a platform hands them to a mapping.
void check_input(Document& document, Verdicts& verdicts);

}  // namespace ipstatic::host
