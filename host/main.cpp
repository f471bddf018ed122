// ymap-run: puts one XML document through the library and prints its translation.
#include <getopt.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>

#include "host/exit.h"
#include "host/translation.h"
#include "host/verdicts.h"
#include "host/xml_output.h"

namespace {

using namespace ipstatic::host;

constexpr const char* help = R"(usage: ymap-run [--read | --read-state] [--trace] [--plugin LIBRARY] FILE

Translates the static routes in FILE (- is standard input) and prints the result
as XML. The root element gives the direction: "routing" of ietf-routing, or the
native "router-static". The request is an edit unless it is one of the reads,
which take IETF input.

  --read            a read of configuration
  --read-state      a read that includes state data
  --trace           send the library's trace and system log to standard error
  --plugin LIBRARY  load LIBRARY instead of the one that came with this program
  --help            show this text

Exit status:
  0  translated: the output is valid in its model and asks for what the input asked
  1  the library refused
  2  rejected: the request could not be made, or no output of this edit could
     keep that promise, as for a value not of its type, static routes that are
     never reached, an operation that reaches no output, an entry without its
     keys or a route with two next hops
)";

struct Options {
  std::uint32_t request_code = YFW_REQUEST_EDIT;
  bool trace = false;
  bool help = false;
  std::optional<std::filesystem::path> plugin;
  std::string file;
};

std::runtime_error usage_error(const std::string& text) {
  return std::runtime_error(text + "; see the usage in --help");
}

void set_read(Options& options, std::uint32_t code) {
  if (options.request_code != YFW_REQUEST_EDIT && options.request_code != code) {
    throw usage_error("--read and --read-state exclude each other");
  }
  options.request_code = code;
}

// None of these is a printable character, which tells them from a short option.
enum OptionCode { read_option = 1, read_state_option, trace_option, plugin_option, help_option };

// Within a group of short options, getopt has not yet moved past the argument.
std::string rejected_option(char** argv) {
  const bool is_short = optopt < 0 || optopt > help_option;
  return is_short ? std::string{'-', static_cast<char>(optopt)} : argv[optind - 1];
}

Options parse_options(int argc, char** argv) {
  static constexpr std::array<option, 6> known{{{"read", no_argument, nullptr, read_option},
                                                {"read-state", no_argument, nullptr, read_state_option},
                                                {"trace", no_argument, nullptr, trace_option},
                                                {"plugin", required_argument, nullptr, plugin_option},
                                                {"help", no_argument, nullptr, help_option},
                                                {}}};
  Options options;
  for (int code = 0; (code = getopt_long(argc, argv, ":", known.data(), nullptr)) != -1;) {
    switch (code) {
      case read_option:
        set_read(options, YFW_REQUEST_READ);
        break;
      case read_state_option:
        set_read(options, YFW_REQUEST_READ_STATE);
        break;
      case trace_option:
        options.trace = true;
        break;
      case plugin_option:
        options.plugin = optarg;
        break;
      case help_option:
        options.help = true;
        return options;
      case ':':
        throw usage_error("--plugin needs a LIBRARY");
      default:
        throw usage_error("unknown option " + rejected_option(argv));
    }
  }
  if (argc - optind != 1) throw usage_error("expected one FILE");
  options.file = argv[optind];
  return options;
}

// In a build tree the library lies beside the program; once installed, in the library directory.
std::filesystem::path default_plugin() {
  const std::filesystem::path directory = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::filesystem::path beside = directory / IPSTATIC_LIBRARY_NAME;
  return exists(beside) ? beside : directory / IPSTATIC_BIN_TO_LIB / IPSTATIC_LIBRARY_NAME;
}

// Read, check the input, translate and settle, check the output, print. A failure stops it before the printing.
void translate(const Options& options) {
  const Plugin plugin(options.plugin ? *options.plugin : default_plugin());
  Document document(options.file);
  Verdicts verdicts(document, options.request_code == YFW_REQUEST_EDIT);
  check_input(document, verdicts);
  std::optional<Translation> translation;
  try {
    translation.emplace(plugin, document, options.request_code, options.trace);
  } catch (const Refusal&) {
    check_nested_lost_deletes(verdicts);  // The input's fault, though it is judged with the output's.
    throw;
  }
  check_output(translation->result(), verdicts);
  for (const std::string& warning : verdicts.warnings()) std::cerr << "ymap-run: warning: " + warning + '\n';
  print_xml(translation->result(), stdout);
}

}  // namespace

int main(int argc, char** argv) try {
  std::set_new_handler(exit_out_of_memory);
  // A closed pipe or a file size limit is then an error to report, like any other output that cannot be written.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const Options options = parse_options(argc, argv);
  if (!options.help) {
    translate(options);
  } else if (!(std::cout << help << std::flush)) {
    throw std::runtime_error("cannot write the output");
  }
  return translated;
} catch (const std::exception& error) {
  std::cerr << "ymap-run: " << error.what() << '\n';
  return dynamic_cast<const Refusal*>(&error) != nullptr ? refused : rejected;
}
