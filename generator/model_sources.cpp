/*
 * Turns a schema model into the text of a header and two C++ sources by filling patterns.
 * Generator does the work in its constructor: it walks each tree of the model and appends to four
 * strings, for declarations, tables, parser functions and handlers, which sources() then sets into
 * the patterns for whole files. The order of appending matters, since a generated table names the
 * tables of its children and the entry points name the finished tables. generate_namespaces stands
 * apart and needs no Generator.
 */
#include "generator/model_sources.h"

#include <map>
#include <span>
#include <string_view>

#include "schema/names.h"

namespace ipstatic::generator {
namespace {

using schema::Handler;
using schema::Kind;
using schema::Node;
using Values = std::map<std::string_view, std::string>;

constexpr std::string_view namespaces_file = R"(#pragma once

namespace ipstatic {

inline constexpr const char* native_namespace = "@native@";
inline constexpr const char* routing_namespace = "@routing@";
inline constexpr const char* ipv4_namespace = "@ipv4@";
inline constexpr const char* ipv6_namespace = "@ipv6@";

}  // namespace ipstatic
)";

// C linkage keeps the generated names unmangled. The definitions in the two sources do not repeat
// it: they take it from these declarations, so both sources include this header.
constexpr std::string_view header_file = R"(#pragma once

#include "handlers.h"

extern "C" {
#pragma GCC visibility push(default)
@declarations@
#pragma GCC visibility pop
}
)";

// The tables sit in an unnamed namespace and stay private to the source, while the functions come
// after it and can be linked from outside. The tables can name those functions earlier because the
// header declares them.
constexpr std::string_view parser_file = R"(#include "@stem@.h"
#include "@side@_walker.h"
#include "ipstatic/entry_points.h"

using namespace ipstatic;
using namespace ipstatic::@side@;

namespace {

constexpr const char* module_namespace = "@namespace@";
@tables@
}  // namespace
@functions@)";

constexpr std::string_view handlers_file = R"(#include "@stem@.h"
#include "@side@_rules.h"

using namespace ipstatic;
using namespace ipstatic::@side@;
@functions@)";

// Being weak, the definition gives way at link time to an ordinary one of the same name. It only
// forwards to a template, with its own name and its static slots. The text for `arguments` follows
// the brace directly, so it must be empty or begin with a comma.
constexpr std::string_view replaceable_function = R"(
// @path@
[[gnu::weak]] kerrno @function@(
    yfw_map_ctx* ctx, const Node* node, @count_parameter@Node* output) {
  static constinit @slots@ slots;
  return @template@(ctx, node, output, {__func__, slots}@arguments@);
}
)";

constexpr std::string_view entry_point_function = R"(
kerrno @function@(
    yfw_map_ctx* ctx, const Node* node, Node* output) {
  return walk(@table@, ctx, node, output);
}
)";

// The slots are a variable apart from the table, since the table is constexpr and can only refer
// to storage that changes. The children's tuple is written before the table that names it.
constexpr std::string_view walker_table = R"(
// @path@
constinit @type@Slots @table@_slots;
@children@constexpr @type@@arguments@ @table@{
    .self = {"@function@", @table@_slots},
@fields@};
)";

// Replaces each @name@ of the pattern with its value.
std::string fill(std::string_view pattern, const Values& values) {
  std::string text;
  // Signs must come in pairs. Each round copies the text before a name, then its value, and cuts
  // both signs off the pattern, so "@type@@arguments@" reads as two names. Values are not searched
  // again, and an "@" inside one stays.
  for (auto open = pattern.find('@'); open != std::string_view::npos; open = pattern.find('@')) {
    const auto close = pattern.find('@', open + 1);
    text += pattern.substr(0, open);
    // A name without a value makes at() throw std::out_of_range, whereas a value that the pattern
    // does not use is ignored.
    text += values.at(pattern.substr(open + 1, close - open - 1));
    pattern.remove_prefix(close + 1);
  }
  return text += pattern;
}

std::string field(const std::string& name, const std::string& value) { return "    ." + name + " = " + value + ",\n"; }

// Adds the quotes without escaping, so the text must hold no quote or backslash.
std::string quoted(const std::string& text) { return '"' + text + '"'; }

std::string children_table(const std::string& table, std::span<const Node> children) {
  std::string text = "constexpr std::tuple " + table + "_children{\n";
  // Pairs the tag, as a string, with the child's table, by its bare name. That table must
  // therefore be defined further up in the generated source.
  for (const Node& child : children) text += "    Child{" + quoted(child.tag) + ", " + child.name + "},\n";
  return text + "};\n";
}

std::string table_type(const Node& node) {
  if (node.kind == Kind::container) return "Container";
  return node.kind == Kind::list ? "List" : "Leaf";
}

std::string data_field(const schema::Tree& tree) {
  return field("data", tree.data == schema::Data::state ? "Data::state" : "Data::configuration");
}

std::string stand_ins_field(const schema::Tree& tree) {
  std::string tags;
  // The separator goes before each tag but the first: tags a and b give {"a", "b"}, and an empty
  // list gives {}.
  for (const std::string& tag : tree.stand_ins) tags += (tags.empty() ? "" : ", ") + quoted(tag);
  return field("stand_ins", "{" + tags + "}") + field("any_tag_stands_in", tree.any_tag_stands_in ? "true" : "false");
}

// The template that a replaceable definition hands itself to.
struct TemplateCall {
  std::string name;
  std::string slots = "FrameSlots";
  std::string arguments{};  // What follows the arguments that every template takes.
};

class Generator {
 public:
  explicit Generator(const schema::Model& model) : model_(model), ietf_(model.side == schema::Side::ietf) {
    // The nodes of a tree come before its entry point, whose function or table refers to the table
    // of the top node.
    for (const schema::Tree& tree : model.trees) {
      add_node(tree, tree.top, tree.augmented);
      add_entry_point(tree);
    }
  }

  [[nodiscard]] ModelSources sources() const {
    const std::string stem = schema::file_stem(model_);
    const std::string side = ietf_ ? "ietf" : "native";
    return {.header = fill(header_file, {{"declarations", declarations_}}),
            .parser = fill(parser_file, {{"stem", stem},
                                         {"side", side},
                                         {"namespace", model_.namespace_uri},
                                         {"tables", tables_},
                                         {"functions", parser_functions_}}),
            .handlers = fill(handlers_file, {{"stem", stem}, {"side", side}, {"functions", handlers_}})};
  }

 private:
  // Handlers come in schema order; a table comes after those of its children, which it points to.
  void add_node(const schema::Tree& tree, const Node& node, const std::string& parent_path) {
    // For the top node the parent's path is the path that the tree augments, so paths are complete
    // from the root.
    const std::string path = parent_path + "/" + node.tag;
    add_handler(node, path);
    // A leaf has no children to dispatch to, so it gets no stub for strangers.
    if (node.kind != Kind::leaf) add_stub(node.name, path);
    for (const Node& child : node.children) add_node(tree, child, path);
    // Runs after the recursion, so the children's tables are already in the text, while the
    // handler above was added before those of the children.
    add_table(table_type(node), node.name, schema::walker_name(model_, node), path, node.children,
              walker_fields(tree, node, path));
  }

  void add_table(const std::string& type, const std::string& table, const std::string& function,
                 const std::string& path, std::span<const Node> children, const std::string& fields) {
    // Without children both the tuple and the template argument are left out. With them, decltype
    // names the type of the tuple written just before the table.
    tables_ += fill(walker_table, {{"path", path},
                                   {"type", type},
                                   {"arguments", children.empty() ? "" : "<decltype(" + table + "_children)>"},
                                   {"table", table},
                                   {"function", function},
                                   {"children", children.empty() ? "" : children_table(table, children)},
                                   {"fields", fields}});
  }

  [[nodiscard]] std::string walker_fields(const schema::Tree& tree, const Node& node, const std::string& path) const {
    // The order of the fields is part of the result: C++ wants designated initializers in the
    // order in which the members are declared. A field added here must go where its member stands.
    std::string text = field("handler", schema::handler_name(model_, node));
    if (node.kind == Kind::leaf) return text;
    text += dispatch_fields(node.name);
    if (node.kind == Kind::list) text += field("path", quoted(path));
    if (ietf_) text += data_field(tree);
    if (ietf_ && node.kind == Kind::list) {
      // The key is taken to be the list's first child, so an IETF list must have one, and the
      // schema must put the key first.
      text += field("key_expected", "YMAP_KEY_EXPECTED_MESSAGE(" + quoted(node.children.front().tag) + ")");
      text += field("expands_despite_leaves", node.expands_despite_leaves ? "true" : "false");
    }
    return text;
  }

  [[nodiscard]] std::string dispatch_fields(const std::string& table) const {
    // Names the tuple that add_table writes only for a node with children, so a container or list
    // needs at least one.
    return field("children", table + "_children") +
           field("strangers", "{module_namespace, " + schema::stub_name(model_, table) + "}");
  }

  // A native entry point is the walker of its top node; an IETF one has a table and a stub of its own.
  void add_entry_point(const schema::Tree& tree) {
    const std::string function = schema::entry_point_name(model_, tree);
    const std::string& table = ietf_ ? tree.name : tree.top.name;
    if (ietf_) {
      add_stub(tree.name, tree.augmented);
      // Treats the top node as a span of one child, so that the entry point dispatches to it as a
      // container does to its children.
      add_table("EntryPoint", table, function, tree.augmented, {&tree.top, 1},
                dispatch_fields(table) + data_field(tree) + stand_ins_field(tree));
    }
    parser_functions_ += fill(entry_point_function, {{"function", function}, {"table", table}});
  }

  void add_stub(const std::string& owner, const std::string& path) {
    // The two sides differ in what they do with a node they do not know: the IETF stub hands it to
    // refuse_added_node, the native one to only_trace.
    const TemplateCall call{ietf_ ? "refuse_added_node" : "only_trace"};
    parser_functions_ += define(schema::stub_name(model_, owner), false, path, call);
  }

  void add_handler(const Node& node, const std::string& path) {
    const bool takes_count = node.kind == Kind::container;
    declarations_ += "\n// " + path + "\n";
    handlers_ += define(schema::handler_name(model_, node), takes_count, path, handler_call(node));
    // A hook is declared but gets no generated definition. The handler passes its name on to
    // call_hook.
    if (node.handler == Handler::hook) declare(schema::hook_name(model_, node), takes_count);
  }

  [[nodiscard]] TemplateCall handler_call(const Node& node) const {
    // Only a container's handler has the parameter child_count, so for a list or a leaf the text
    // must stay empty or the generated code would not compile.
    const std::string count = node.kind == Kind::container ? ", child_count" : "";
    const std::string family = ", " + node.family;
    switch (node.handler) {
      case Handler::hook:
        return {.name = "call_hook", .arguments = count + ", " + schema::hook_name(model_, node)};
      case Handler::route:
        return {.name = "map_route", .arguments = family};
      case Handler::next_hop:
        // The IETF template gets no count, even where the handler has one, which is why that
        // parameter is marked as maybe unused.
        return {.name = "map_next_hop", .slots = "NextHopSlots", .arguments = (ietf_ ? "" : count) + family};
      case Handler::outgoing_interface:
        return {.name = "map_outgoing_interface", .arguments = family};
      case Handler::plain:
        break;
    }
    // Reached only by plain nodes. Lists are settled first, for both sides; of the rest, IETF
    // leaves alone are reported as untranslated.
    if (node.kind == Kind::list) return {.name = "only_trace_end", .slots = "EndSlot"};
    return {.name = ietf_ && node.kind == Kind::leaf ? "report_untranslated" : "only_trace"};
  }

  void declare(const std::string& function, bool takes_count) {
    // Declares through a function type, so takes_count must agree with the parameters that define
    // writes for the same function.
    declarations_ += (takes_count ? "ipstatic::ContainerHandler " : "ipstatic::Handler ") + function + ";\n";
  }

  // Declares a replaceable function and returns its definition.
  std::string define(const std::string& function, bool takes_count, const std::string& path, const TemplateCall& call) {
    // Adds to the header as a side effect, while the caller decides which source takes the
    // returned text: add_stub the parser, add_handler the handlers.
    declare(function, takes_count);
    return fill(replaceable_function,
                {{"path", path},
                 {"function", function},
                 {"count_parameter", takes_count ? "[[maybe_unused]] unsigned child_count, " : ""},
                 {"slots", call.slots},
                 {"template", call.name},
                 {"arguments", call.arguments}});
  }

  // Held by reference, so the model must outlive the Generator. In generate_sources the Generator
  // lasts for one expression only.
  const schema::Model& model_;
  bool ietf_;
  std::string declarations_;
  std::string tables_;
  std::string parser_functions_;
  std::string handlers_;
};

}  // namespace

ModelSources generate_sources(const schema::Model& model) { return Generator(model).sources(); }

std::string generate_namespaces() {
  return fill(namespaces_file, {{"native", schema::native_model().namespace_uri},
                                {"routing", std::string(schema::routing_namespace)},
                                {"ipv4", schema::ipv4_model().namespace_uri},
                                {"ipv6", schema::ipv6_model().namespace_uri}});
}

}  // namespace ipstatic::generator
