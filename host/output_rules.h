#pragma once

#include <string>
#include <vector>

#include "host/document.h"
#include "host/output_tree.h"

namespace ipstatic::host {

// What a settled output may not be. An edit whose output breaks a rule is rejected, so that exit 0 means output that
// is valid in its model and asks for what the input asked; a read is only warned of it. Returns the warnings.
std::vector<std::string> check_output(const OutputTree& tree, const Document& input, bool edit);

}  // namespace ipstatic::host
