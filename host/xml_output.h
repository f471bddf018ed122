#pragma once

#include <cstdio>

#include "host/output_tree.h"

namespace ipstatic::host {

// Prints a settled tree as indented XML. Throws std::system_error if the file does not take it.
void print_xml(const OutputTree& tree, std::FILE* file);

}  // namespace ipstatic::host
