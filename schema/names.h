// The rule that names every generated function. Hosts and hand-written code rely on these names.
#pragma once

#include <string>

#include "schema/schema.h"

namespace ipstatic::schema {

// Fills in the `name` of every tree and node: level letters, then the top node, the parent and the node itself, as in
// "lvlb_routerstatic_addressfamily_vrfipv4". The letters count, depth first, the names that are otherwise equal.
Model with_names(Model model);

std::string entry_point_name(const Model& model, const Tree& tree);
std::string walker_name(const Model& model, const Node& node);
std::string handler_name(const Model& model, const Node& node);
std::string hook_name(const Model& model, const Node& node);

// `owner` is the name of a tree or a node.
std::string stub_name(const Model& model, const std::string& owner);

// What the names of a model's source files begin with.
std::string file_stem(const Model& model);

}  // namespace ipstatic::schema
