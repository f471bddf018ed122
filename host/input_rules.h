#pragma once

#include <string>
#include <vector>

#include "host/document.h"
#include "host/translation.h"

namespace ipstatic::host {

// What the runner refuses in an input, all in one place. An edit that breaks a rule is rejected with its line and
// reason, since no translation of it would ask for the same; a read is refused only what it cannot be, and warned of
// the rest. Each returns the warnings.
std::vector<std::string> check_input(const Document& document, bool edit);

// The library writes some deletes as merges, and some not at all. So every delete must have been written from.
std::vector<std::string> check_deletes_carried(const Document& document, const Translation& translation, bool edit);

}  // namespace ipstatic::host
