// The models put together as a host exchanges them.
#include <algorithm>

#include "schema/schema.h"

namespace ipstatic::schema {
namespace {

Node in_namespace(std::string_view namespace_uri, Node node) {
  node.namespace_uri = namespace_uri;
  return node;
}

Node static_routes(const Model& model) { return in_namespace(model.namespace_uri, static_routes_of(model).top); }

Node identity(std::string tag) {
  Node node = leaf(std::move(tag));
  node.type = Type::identity;
  return node;
}

Node spanning_families(Node node) {
  node.spans_families = true;
  return node;
}

// Static routes have one protocol entry: that of the type "static", whatever the client named it.
Node static_protocol(const Node& routes) {
  Node protocol = spanning_families(list("routing-protocol", {"type", "name"}, {routes}));
  protocol.children[0] = identity("type");
  for (std::size_t key = 0; key < protocol.key_count; ++key) protocol.children[key].fixed_value = "static";
  protocol.children[1].any_value = true;
  return protocol;
}

Node routing() {
  const Node routes =
      spanning_families(container("static-routes", {static_routes(ipv4_model()), static_routes(ipv6_model())}));
  const Node protocols = spanning_families(container("routing-protocols", {static_protocol(routes)}));
  return container("routing", {spanning_families(list("routing-instance", {"name"}, {identity("type"), protocols}))});
}

}  // namespace

const Node& document(Side side) {
  static const Node ietf = in_namespace(routing_namespace, routing());
  static const Node native = in_namespace(native_model().namespace_uri, native_model().trees.front().top);
  return side == Side::ietf ? ietf : native;
}

const Node& instance_list() { return document(Side::ietf).children.front(); }

const Node& instance_type_leaf() { return *std::ranges::find(instance_list().children, Type::identity, &Node::type); }

}  // namespace ipstatic::schema
