// Writes the library's generated sources and their declarations into a directory; with --yang, the models as YANG
// modules for the tests instead.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "generator/model_sources.h"
#include "generator/yang_modules.h"
#include "schema/names.h"

namespace {

using namespace ipstatic;

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path);
  file << "// Generated from schema/ by ymap-generate. Do not edit.\n" << text << std::flush;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void generate(const std::filesystem::path& directory) {
  write_file(directory / "namespaces.h", generator::generate_namespaces());
  for (const schema::Model* model : {&schema::ipv4_model(), &schema::ipv6_model(), &schema::native_model()}) {
    const generator::ModelSources sources = generator::generate_sources(*model);
    const std::string stem = schema::file_stem(*model);
    write_file(directory / (stem + ".h"), sources.header);
    write_file(directory / (stem + "_parser.cpp"), sources.parser);
    write_file(directory / (stem + "_auto.cpp"), sources.handlers);
  }
}

void generate_yang(const std::filesystem::path& directory) {
  for (const generator::YangModule& module : generator::generate_yang_modules()) {
    write_file(directory / (module.name + ".yang"), module.text);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  const bool yang = argc == 3 && std::string_view(argv[1]) == "--yang";
  if (argc != 2 && !yang) throw std::invalid_argument("usage: ymap-generate [--yang] DIRECTORY");
  const std::filesystem::path directory = argv[argc - 1];
  std::filesystem::create_directories(directory);
  yang ? generate_yang(directory) : generate(directory);
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::cerr << "ymap-generate: " << error.what() << '\n';
  return EXIT_FAILURE;
}
