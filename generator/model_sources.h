#pragma once

#include <string>

#include "schema/schema.h"

namespace ipstatic::generator {

// The text generated for one model. It holds no logic: only tables, and definitions that call a template.
struct ModelSources {
  std::string header;    // Declares the handlers, hooks and stubs.
  std::string parser;    // The walker tables, the stubs and the entry points.
  std::string handlers;  // The replaceable handlers.
};

ModelSources generate_sources(const schema::Model& model);

// The header that gives hand-written code the models' namespaces.
std::string generate_namespaces();

}  // namespace ipstatic::generator
