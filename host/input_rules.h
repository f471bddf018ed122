#pragma once

#include "host/document.h"
#include "host/verdicts.h"

namespace ipstatic::host {

// What the runner refuses in an input, all in one place, before anything is translated.
void check_input(const Document& document, Verdicts& verdicts);

}  // namespace ipstatic::host
