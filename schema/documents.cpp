// The models put together as a host exchanges them.
#include "schema/schema.h"

namespace ipstatic::schema {
namespace {

Node in_namespace(std::string_view namespace_uri, Node node) {
  node.namespace_uri = namespace_uri;
  return node;
}

Node static_routes(const Model& model) { return in_namespace(model.namespace_uri, static_routes_of(model).top); }

Node routing() {
  const Node routes = container("static-routes", {static_routes(ipv4_model()), static_routes(ipv6_model())});
  const Node protocols = container("routing-protocols", {list("routing-protocol", {"type", "name"}, {routes})});
  return container("routing", {list("routing-instance", {"name"}, {leaf("type"), protocols})});
}

}  // namespace

const Node& document(Side side) {
  static const Node ietf = in_namespace(routing_namespace, routing());
  static const Node native = in_namespace(native_model().namespace_uri, native_model().trees.front().top);
  return side == Side::ietf ? ietf : native;
}

}  // namespace ipstatic::schema
