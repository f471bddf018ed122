// The YANG models as data. The generator makes the library's tables from them; the host reads their lists and keys.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ipstatic::schema {

enum class Kind { container, list, leaf };

// The type of a leaf's value, as a validator checks it. Addresses and prefixes are of the leaf's `ip_version`.
enum class Type { text, identity, address, prefix_address, prefix, prefix_length };

// What a node's generated handler does: only trace, call the node's hook, or apply one of the shared mapping rules.
enum class Handler { plain, hook, route, next_hop, outgoing_interface };

struct Node {
  Kind kind = Kind::leaf;
  std::string tag{};
  std::vector<Node> children{};  // In the order in which tags are tested; a list's keys come first.
  std::size_t key_count = 0;
  std::string choice_case{};    // The case of a choice that a leaf stands in.
  std::string namespace_uri{};  // Only on the root of a document, and where a node's module is not its parent's.

  Handler handler = Handler::plain;
  std::string family{};                 // The address family that a mapping rule is applied to.
  bool expands_despite_leaves = false;  // An entry gets its key-only second pass even after other leaves were walked.

  // What a host needs to know beyond the shape.
  Type type = Type::text;        // An identity is named in the namespace of its prefix. A prefix address has no zone.
  int ip_version = 0;            // 4 or 6, for an address or a prefix.
  std::string fixed_value{};     // A key that the library never writes: the output gives it this value, and
  bool any_value = false;        // unless this is set, an input entry that has another value is another entry.
  bool one_next_hop = false;     // Holds a route's next hop, of which an IETF route has one: an IETF merge replaces it.
  bool holds_next_hops = false;  // A translated route's next-hop table: only its `ietf_next_hop` kinds come through.
  bool ietf_next_hop = false;    // A kind of next hop that an IETF route can hold.
  bool deleted_by_key = false;   // The library carries the delete of an entry on its key.
  bool spans_families = false;   // Holds both families' routes, which need not both be there.
  bool untranslated = false;     // IETF has no place for it: the library walks it, and writes nothing of it.

  std::string name{};  // Computed: see names.h.
};

using Nodes = std::vector<Node>;

enum class Data { configuration, state };

// The subtree that one entry point receives.
struct Tree {
  std::string augmented;  // The node of another module that it is added to, if any; a whole path if lists lie below.
  Data data;
  Node top;

  // The deleted nodes of other modules that stand for the whole tree, beside its own: those with these tags, or any.
  std::vector<std::string> stand_ins{};
  bool any_tag_stands_in = false;

  std::string name{};  // Computed: see names.h.
};

enum class Side { ietf, native };

struct Model {
  std::string module;
  std::string namespace_uri;
  Side side;
  std::vector<Tree> trees;
};

const Model& native_model();
const Model& ipv4_model();
const Model& ipv6_model();

// The module that the two IETF models augment. The library writes to it but never walks it.
inline constexpr std::string_view routing_namespace = "urn:ietf:params:xml:ns:yang:ietf-routing";

// The root of a whole document of either side; for "routing", as far as it leads to static routes.
const Node& document(Side side);

// The list of routing instances in the IETF document.
const Node& instance_list();
const Node& instance_type_leaf();

// The IETF model of this namespace, or null.
const Model* ietf_model_of(std::string_view namespace_uri);

// The tree that an IETF model adds to "static-routes".
const Tree& static_routes_of(const Model& model);

// ---- The notation of the models ----

Node leaf(std::string tag);
Nodes leaves(const std::vector<std::string>& tags);
Nodes leaves_of_case(const std::string& choice_case, const std::vector<std::string>& tags);
Node container(std::string tag, Nodes children);
Node list(std::string tag, const std::vector<std::string>& keys, const Nodes& other_children);
Nodes operator+(Nodes first, const Nodes& second);

// The node at `path` below `from`. Throws if the path names no node.
Node& node_at(Node& from, std::string_view path);

// Gives the node at `path` below `from` a handler that maps. Throws if the path names no node.
void bind_handler(Node& from, std::string_view path, Handler handler, std::string family = {});

// Gives every leaf with this tag below `from` a type of the family "ipv4" or "ipv6".
void type_leaves(Node& from, std::string_view tag, Type type, std::string_view family);

// The child with this tag, or null.
const Node* find_child(const Node& parent, std::string_view tag);

// The node at a path of tags below `from`, or null.
const Node* find_path(const Node& from, std::string_view path);

// A list's keys; none for another node.
std::span<const Node> keys_of(const Node& node);
bool is_key_of(const Node& list, const Node* leaf);

// Whether other modules' trees are added to the node.
bool is_augmented(const Node& node);

// The list that a container holds, if it holds nothing else.
const Node* sole_list(const Node& container);

// The instance's name that the library gives the default VRF, and takes for it without a type.
inline constexpr const char* default_instance_name = "default";

// The tags of a path such as "/a/b" or "a/b".
std::vector<std::string_view> split_path(std::string_view path);

}  // namespace ipstatic::schema
