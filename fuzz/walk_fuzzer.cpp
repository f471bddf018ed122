// Builds a request from the fuzzer's bytes, gives it to any entry point, and aborts if an invariant breaks.
// A find belongs, as a row, in one of the tables in tests/.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <iostream>

#include "host/plugin.h"
#include "schema/names.h"
#include "tests/support/recorder.h"

namespace ipstatic::test {
namespace {

struct Target {
  ymap_entry_point* entry_point;
  const schema::Node* top;
  const char* namespace_uri;
};

std::vector<Target> load_targets() {
  static const host::Plugin plugin(IPSTATIC_LIBRARY);
  std::vector<Target> targets;
  for (const schema::Model* model : {&schema::native_model(), &schema::ipv4_model(), &schema::ipv6_model()}) {
    for (const schema::Tree& tree : model->trees) {
      targets.push_back({plugin.find<ymap_entry_point>(schema::entry_point_name(*model, tree)), &tree.top,
                         model->namespace_uri.c_str()});
    }
  }
  return targets;
}

// Makes trees that follow the schema, so that they reach its depths, and are then damaged in any way a host might.
class TreeMaker {
 public:
  TreeMaker(FuzzedDataProvider& data, const char* namespace_uri) : data_(data), namespace_uri_(namespace_uri) {}

  Node& make(const schema::Node& schema) {
    host::TreeBuilder builder(memory_);
    add(builder, schema, 0);
    return builder.finish();
  }

 private:
  static constexpr int max_depth = 16;

  std::size_t below(std::size_t limit) { return data_.ConsumeIntegralInRange<std::size_t>(0, limit - 1); }
  bool rarely() { return below(16) == 15; }

  std::string text() {
    switch (below(4)) {
      case 0:
        return "10.0.0.0/8";
      case 1:
        return "%s%n%999999d";
      case 2:
        return std::string(below(600), 'x') + "/128";
      default:
        return data_.ConsumeRandomLengthString(16);
    }
  }

  void add(host::TreeBuilder& builder, const schema::Node& schema, int depth) {
    builder.open(rarely() ? text() : schema.tag,
                 data_.PickValueInArray<const char*>({namespace_uri_, foreign_uri, nullptr}),
                 static_cast<std::uint32_t>(below(6)));
    for (std::size_t count = depth < max_depth ? below(4) : 0; count > 0; --count) {
      add(builder, schema.children.empty() ? schema : schema.children[below(schema.children.size())], depth + 1);
    }
    damage(data_.ConsumeBool() ? builder.close(text()) : builder.close());
  }

  // The count is falsified only without an array: a count beyond its array is a lie that nothing could detect.
  void damage(Node& node) {
    if (rarely()) node.tag = nullptr;
    if (rarely()) node.flags = data_.ConsumeIntegral<std::uint16_t>();
    if (rarely()) {
      node.children = nullptr;
      node.child_count = data_.ConsumeIntegral<std::uint32_t>();
    }
  }

  FuzzedDataProvider& data_;
  const char* namespace_uri_;
  SeparateBlocks memory_;
};

kerrno failing_callback(yfw_map_ctx*, Node*, Node*, int) { return first_failure_code; }

std::uint32_t request_code(FuzzedDataProvider& data) {
  return data.ConsumeBool() ? data.ConsumeIntegral<std::uint32_t>() : data.ConsumeIntegralInRange<std::uint32_t>(0, 16);
}

void fuzz(FuzzedDataProvider& data) {
  static const std::vector<Target> targets = load_targets();
  const Target& target = targets[data.ConsumeIntegralInRange<std::size_t>(0, targets.size() - 1)];

  const std::uint32_t code = request_code(data);
  Recorder host(code, data.PickValueInArray({in_vrf, in_default, in_untyped, in_other, "type=vrf-routing-instance"}));
  if (data.ConsumeBool()) host.turn_logging_on();
  if (data.ConsumeBool())
    host.fails = [failing = data.ConsumeIntegral<std::uint8_t>()](unsigned i) { return i == failing; };

  TreeMaker maker(data, target.namespace_uri);
  if (data.ConsumeBool()) {
    const Node& holder = maker.make(*target.top);
    // A record without an array is meant to stay on the stack, which the invariants would not allow.
    if (holder.children != nullptr) host.leave_record(holder, data.ConsumeBool() ? failing_callback : nullptr);
  }
  host.run(target.entry_point, maker.make(*target.top));

  for (const std::string& invariant : host.broken_invariants) std::cerr << "broken: " << invariant << '\n';
  if (!host.broken_invariants.empty()) std::abort();
}

}  // namespace
}  // namespace ipstatic::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  ipstatic::test::fuzz(data);
  return 0;
}
