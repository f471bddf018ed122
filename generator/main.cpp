// Writes the library's generated sources and their declarations into a directory.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "generator/model_sources.h"
#include "schema/names.h"

namespace {

using namespace ipstatic;

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path);
  file << "// Generated from schema/ by ymap-generate. Do not edit.\n" << text << std::flush;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void generate(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  write_file(directory / "namespaces.h", generator::generate_namespaces());
  for (const schema::Model* model : {&schema::ipv4_model(), &schema::ipv6_model(), &schema::native_model()}) {
    const generator::ModelSources sources = generator::generate_sources(*model);
    const std::string stem = schema::file_stem(*model);
    write_file(directory / (stem + ".h"), sources.header);
    write_file(directory / (stem + "_parser.cpp"), sources.parser);
    write_file(directory / (stem + "_auto.cpp"), sources.handlers);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2) throw std::invalid_argument("usage: ymap-generate DIRECTORY");
  generate(argv[1]);
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::cerr << "ymap-generate: " << error.what() << '\n';
  return EXIT_FAILURE;
}
