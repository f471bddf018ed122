#pragma once

#include "host/translation.h"
#include "host/verdicts.h"

namespace ipstatic::host {

// What a translation's settled output may not be, and what it must have written, so that exit 0 means output that is
// valid in its model and asks for what the input asked.
void check_output(Translation& translation, Verdicts& verdicts);

}  // namespace ipstatic::host
