// Each benchmark times two things by turns and reports their ratio, so that the machine's speed and load cancel out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bench/floor.h"
#include "bench/routes.h"
#include "ipstatic/entry_points.h"

namespace ipstatic::bench {
namespace {

using schema::Side;

constexpr unsigned few_routes = 10'000;
constexpr unsigned many_routes = 1'000'000;
constexpr unsigned document_routes = 100'000;
constexpr unsigned few_items = 10'000;
constexpr unsigned many_items = 100'000;

// An edit of routes in memory, with logging off.
class Edit {
 public:
  Edit(Side side, unsigned count) : side_(side), routes_(side, count) {}

  void run_library() {
    ymap_entry_point& entry_point = side_ == Side::ietf
                                        ? ymap_ij_ietf_static_ietfipv4unicastrouting_augment_lvla_static_routes
                                        : ymap_ji_ietf_static_kelvarotarqjwipstaticcfg_lvla_routerstatic;
    if (entry_point(&context_, &routes_.top(), &output_) != YMAP_OK) throw std::runtime_error("the walk failed");
  }

  void run_floor() {
    (side_ == Side::ietf ? ietf_floor : native_floor)(&context_, routes_.parent_of_routes(), &output_);
  }

 private:
  Side side_;
  Routes routes_;
  yfw_operation operation_{YFW_REQUEST_EDIT};
  yfw_request request_{&operation_, nullptr, 0, YFW_PASS_NONE, 0};
  yfw_map_ctx context_{&request_, 0, nullptr, nullptr, nullptr, 0, 0};
  host::Node output_{};
};

struct Contender {
  const char* counter;
  double units_per_second;  // Turns the time of one run into the counter's unit.
  std::function<void()> run;
  std::chrono::duration<double> total{};

  void take_turn() {
    const auto start = std::chrono::steady_clock::now();
    run();
    total += std::chrono::steady_clock::now() - start;
  }

  double report(benchmark::State& state) const {
    return state.counters[counter] = total.count() * units_per_second / static_cast<double>(state.iterations());
  }
};

bool a_benchmark_failed = false;

// Ends a benchmark with an error, and the program with 1.
void fail(benchmark::State& state, const std::string& message) {
  a_benchmark_failed = true;
  state.SkipWithError(message.c_str());
}

void compare(benchmark::State& state, Contender subject, Contender baseline) {
  try {
    while (state.KeepRunning()) {
      subject.take_turn();
      baseline.take_turn();
    }
  } catch (const std::exception& failure) {  // Uncaught, it would end the program before any file is removed.
    return fail(state, failure.what());
  }
  const double ratio = subject.report(state) / baseline.report(state);
  state.counters["ratio"] = ratio;
}

void route_against_floor(benchmark::State& state, Side side) {
  Edit edit(side, few_routes);
  compare(state, {"route_ns", 1e9 / few_routes, [&] { edit.run_library(); }},
          {"floor_ns", 1e9 / few_routes, [&] { edit.run_floor(); }});
}

// The small tree is walked as often as makes a million routes, so it is measured warm.
void million_against_ten_thousand(benchmark::State& state, Side side) {
  Edit many(side, many_routes);
  Edit few(side, few_routes);
  const auto repeat_few = [&] {
    for (unsigned done = 0; done < many_routes; done += few_routes) few.run_library();
  };
  compare(state, {"among_1M_ns", 1e9 / many_routes, [&] { many.run_library(); }},
          {"among_10k_ns", 1e9 / many_routes, repeat_few});
}

// A file in the temporary directory, removed however the benchmark ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("ymap-bench-" + std::to_string(getpid()) + "-" + name)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs a program on a file under GNU time, and returns its peak memory in MB.
double run_program(const std::string& program, const std::string& file) {
  const TemporaryFile report("peak");
  const std::string command =
      "/usr/bin/time -f %M -o '" + report.path() + "' " + program + " '" + file + "' >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  double kibibytes = 0;
  std::ifstream(report.path()) >> kibibytes;
  return kibibytes * 1024 / 1e6;
}

// False if the document could not be written.
bool write_document(const TemporaryFile& file, const std::function<void(std::ostream&)>& write) {
  std::ofstream stream(file.path());
  write(stream);
  stream.close();
  return static_cast<bool>(stream);
}

void runner_against_xmllint(benchmark::State& state, Side side, Layout layout) {
  const TemporaryFile file("routes.xml");
  if (!write_document(file, [&](std::ostream& stream) { write_routes(stream, side, document_routes, layout); })) {
    return fail(state, "could not write " + file.path());
  }
  compare(state,
          {"runner_ms", 1e3, [&] { state.counters["peak_MB"] = run_program("'" IPSTATIC_RUNNER "'", file.path()); }},
          {"xmllint_ms", 1e3, [&] { run_program("xmllint --noout", file.path()); }});
}

// An item of a document, written `count` times by `write`, costs the same among many as among few. The small document
// is run as often as makes as many items.
void item_among_100k_against_10k(benchmark::State& state, void (*write)(std::ostream&, unsigned)) {
  const TemporaryFile many("many-items.xml");
  const TemporaryFile few("few-items.xml");
  const auto write_file = [&](const TemporaryFile& file, unsigned count) {
    return write_document(file, [&](std::ostream& stream) { write(stream, count); });
  };
  if (!write_file(many, many_items) || !write_file(few, few_items)) return fail(state, "could not write the documents");
  const auto run_few = [&] {
    for (unsigned done = 0; done < many_items; done += few_items) run_program("'" IPSTATIC_RUNNER "'", few.path());
  };
  compare(state, {"among_100k_us", 1e6 / many_items, [&] { run_program("'" IPSTATIC_RUNNER "'", many.path()); }},
          {"among_10k_us", 1e6 / many_items, run_few});
}

BENCHMARK_CAPTURE(route_against_floor, native_to_ietf, Side::native)->UseRealTime();
BENCHMARK_CAPTURE(route_against_floor, ietf_to_native, Side::ietf)->UseRealTime();
BENCHMARK_CAPTURE(million_against_ten_thousand, native_to_ietf, Side::native)->UseRealTime();
BENCHMARK_CAPTURE(million_against_ten_thousand, ietf_to_native, Side::ietf)->UseRealTime();
BENCHMARK_CAPTURE(runner_against_xmllint, native_to_ietf, Side::native, Layout::indented)->UseRealTime();
BENCHMARK_CAPTURE(runner_against_xmllint, ietf_to_native, Side::ietf, Layout::indented)->UseRealTime();
BENCHMARK_CAPTURE(runner_against_xmllint, native_to_ietf_compact, Side::native, Layout::compact)->UseRealTime();
BENCHMARK_CAPTURE(runner_against_xmllint, ietf_to_native_compact, Side::ietf, Layout::compact)->UseRealTime();
// One family named many times costs what as many routes cost.
BENCHMARK_CAPTURE(item_among_100k_against_10k, twin, write_twins)->UseRealTime();
// The widest scope that the runner takes costs each instance the same.
BENCHMARK_CAPTURE(item_among_100k_against_10k, instance_in_wide_scope, write_wide_scope)->UseRealTime();

}  // namespace
}  // namespace ipstatic::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::cerr << "The library timed below is a " IPSTATIC_BUILD_TYPE
               " build. A warning of a DEBUG build is about the system's benchmark library.\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ipstatic::bench::a_benchmark_failed ? 1 : 0;
}
