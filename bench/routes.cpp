/*
 * Describes a document of many routes once and sends it either to a tree in memory or to XML text.
 * add_top and the two functions for a single route speak to a Sink; TreeSink passes the elements
 * on to a TreeBuilder, and XmlSink prints them. Routes keeps the tree and finds the parent of its
 * routes, while write_ietf wraps its content in the routing instance and protocol around it. Opens
 * and closes must nest, which within takes care of.
 */
#include "bench/routes.h"

#include <functional>
#include <string>

#include "host/document.h"

namespace ipstatic::bench {
namespace {

using schema::Side;

// Takes a document element by element.
class Sink {
 public:
  virtual ~Sink() = default;
  // A null namespace means that the element takes the one already in force.
  virtual void open(std::string_view tag, const char* namespace_uri) = 0;
  virtual void close(std::string_view tag) = 0;
  virtual void leaf(std::string_view tag, const std::string& value) = 0;

  // Opens each step of the path around what `inside` adds.
  void within(std::string_view path, const std::function<void()>& inside, const char* namespace_uri = nullptr) {
    // Splits off the first step and recurses with the rest. For "vrfs/vrf" the tag is "vrfs" and
    // the rest "vrf"; that has no slash, so tag and path are equal and `inside` runs. The
    // namespace goes to the first step alone, and the closes follow in reverse order.
    const std::string_view tag = path.substr(0, path.find('/'));
    open(tag, namespace_uri);
    tag == path ? inside() : within(path.substr(tag.size() + 1), inside);
    close(tag);
  }
};

class TreeSink : public Sink {
 public:
  explicit TreeSink(host::TreeBuilder& builder) : builder_(builder) {}

  void open(std::string_view tag, const char* namespace_uri) override {
    // The last namespace given stays in force, even after its element closes. That is enough for
    // add_top, which gives one, at the top.
    if (namespace_uri != nullptr) namespace_uri_ = namespace_uri;
    builder_.open(tag, namespace_uri_);
  }
  void close(std::string_view /*tag*/) override { builder_.close(); }
  void leaf(std::string_view tag, const std::string& value) override {
    open(tag, nullptr);
    builder_.close(value);
  }

 private:
  host::TreeBuilder& builder_;
  const char* namespace_uri_ = nullptr;
};

class XmlSink : public Sink {
 public:
  // Both views point to string literals, so they stay valid. In the compact layout they are empty,
  // which switches off indentation and line ends without a test anywhere else.
  explicit XmlSink(std::ostream& file, Layout layout = Layout::indented)
      : file_(file), step_(layout == Layout::indented ? "  " : ""), line_end_(layout == Layout::indented ? "\n" : "") {}

  void open(std::string_view tag, const char* namespace_uri) override { open(tag, namespace_uri, ""); }
  void close(std::string_view tag) override {
    // Shrinks first, so that the end tag lines up with its start tag. In the indented layout a
    // close without an open would make the subtraction wrap around.
    indent_.resize(indent_.size() - step_.size());
    file_ << indent_ << "</" << tag << '>' << line_end_;
  }
  void leaf(std::string_view tag, const std::string& value) override {
    // The value is written as it stands, so it must hold no characters that XML would need
    // escaped.
    file_ << indent_ << '<' << tag << '>' << value << "</" << tag << '>' << line_end_;
  }

  // An element with `attributes` in its start tag, around what `inside` adds.
  void within_tag(std::string_view tag, const char* namespace_uri, std::string_view attributes,
                  const std::function<void()>& inside) {
    open(tag, namespace_uri, attributes);
    inside();
    close(tag);
  }

  // An element that NETCONF's operation removes, around what `inside` adds.
  void removed_within(std::string_view tag, const char* namespace_uri, const std::function<void()>& inside) {
    within_tag(tag, namespace_uri, R"( xmlns:nc="urn:ietf:params:xml:ns:netconf:base:1.0" nc:operation="remove")",
               inside);
  }

 private:
  // The attributes follow the tag or the namespace directly, so they must be empty or begin with a
  // space.
  void open(std::string_view tag, const char* namespace_uri, std::string_view attributes) {
    file_ << indent_ << '<' << tag;
    if (namespace_uri != nullptr) file_ << " xmlns=\"" << namespace_uri << '"';
    file_ << attributes << '>' << line_end_;
    indent_ += step_;
  }

  std::ostream& file_;
  const std::string_view step_;
  const std::string_view line_end_;
  std::string indent_;
};

std::string prefix(unsigned index) {
  return "10." + std::to_string(index >> 16) + "." + std::to_string(index >> 8 & 0xff) + "." +
         std::to_string(index & 0xff);
}

// The order of the children matters, as native_floor picks them by position.
void add_native_route(Sink& sink, unsigned index) {
  sink.within("vrf-prefix", [&] {
    sink.leaf("prefix", prefix(index));
    sink.leaf("prefix-length", "32");
    sink.within("vrf-route/vrf-next-hop-table/vrf-next-hop-next-hop-address",
                [&] { sink.leaf("next-hop-address", "192.0.2.1"); });
  });
}

void add_ietf_route(Sink& sink, unsigned index) {
  sink.within("route", [&] {
    sink.leaf("destination-prefix", prefix(index) + "/32");
    sink.within("next-hop", [&] { sink.leaf("next-hop-address", "192.0.2.1"); });
  });
}

void add_top(Sink& sink, Side side, unsigned count) {
  const auto routes = [&] {
    for (unsigned i = 0; i < count; ++i) (side == Side::ietf ? add_ietf_route : add_native_route)(sink, i);
  };
  const auto vrf = [&] {
    // Must come before the address family, because Routes goes down by the last child.
    sink.leaf("vrf-name", "blue");
    sink.within("address-family/vrfipv4/vrf-unicast/vrf-prefixes", routes);
  };
  if (side == Side::ietf) {
    sink.within("ipv4", routes, schema::ipv4_model().namespace_uri.c_str());
  } else {
    sink.within("router-static/vrfs/vrf", vrf, schema::native_model().namespace_uri.c_str());
  }
}

}  // namespace

Routes::Routes(Side side, unsigned count) {
  host::TreeBuilder builder(memory_);
  TreeSink sink(builder);
  add_top(sink, side, count);
  parent_of_routes_ = top_ = &builder.finish();
  // Goes from "router-static" through "vrfs", "vrf", "address-family", "vrfipv4" and "vrf-unicast"
  // to "vrf-prefixes", taking the last child each time. On the IETF side the top itself holds the
  // routes, so the loop does not run.
  while (side == Side::native && !host::same_text(parent_of_routes_->tag, "vrf-prefixes")) {
    parent_of_routes_ = &host::children_of(*parent_of_routes_).back();
  }
}

namespace {

// An IETF document of the instance "blue", around what `static_routes` adds to its static routes.
void write_ietf(std::ostream& file, const std::function<void(XmlSink&)>& static_routes,
                Layout layout = Layout::indented) {
  XmlSink sink(file, layout);
  const auto instance = [&] {
    sink.leaf("name", "blue");
    sink.leaf("type", "vrf-routing-instance");
    const auto protocol = [&] {
      sink.leaf("type", "static");
      sink.leaf("name", "static");
      sink.within("static-routes", [&] { static_routes(sink); });
    };
    sink.within("routing-protocols/routing-protocol", protocol);
  };
  sink.within("routing/routing-instance", instance, schema::document(Side::ietf).namespace_uri.c_str());
}

}  // namespace

void write_routes(std::ostream& file, Side side, unsigned count, Layout layout) {
  if (side == Side::native) {
    XmlSink sink(file, layout);
    return add_top(sink, side, count);
  }
  write_ietf(
      file, [&](XmlSink& sink) { add_top(sink, side, count); }, layout);
}

void write_wide_scope(std::ostream& file, unsigned count) {
  const std::string& routing_namespace = schema::document(Side::ietf).namespace_uri;
  std::string declarations = " xmlns:rt=\"" + routing_namespace + '"';
  // The default namespace, declared first, and "rt" are two.
  for (std::size_t i = 2; i < host::max_declarations_in_scope; ++i) {
    declarations += " xmlns:u" + std::to_string(i) + "=\"urn:example:u" + std::to_string(i) + '"';
  }
  XmlSink sink(file);
  sink.within_tag("routing", routing_namespace.c_str(), declarations, [&] {
    for (unsigned i = 0; i < count; ++i) {
      sink.within("routing-instance", [&] {
        sink.leaf("name", "vrf" + std::to_string(i));
        // The prefix "rt" is declared on the root alone, so each instance's type depends on a
        // declaration made outside it.
        sink.leaf("type", "rt:vrf-routing-instance");
      });
    }
  });
}

void write_twins(std::ostream& file, unsigned count) {
  write_ietf(file, [&](XmlSink& sink) {
    // The elements are siblings under one "static-routes", and the index gives each a different
    // route.
    for (unsigned i = 0; i < count; ++i) {
      sink.removed_within("ipv4", schema::ipv4_model().namespace_uri.c_str(), [&] { add_ietf_route(sink, i); });
    }
  });
}

}  // namespace ipstatic::bench
