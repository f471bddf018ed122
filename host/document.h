#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/arena.h"
#include "host/input_tree.h"
#include "schema/schema.h"

namespace ipstatic::host {

inline constexpr const char* netconf_namespace = "urn:ietf:params:xml:ns:netconf:base:1.0";

// The work that any document can cost is bounded. libxml2 2.9 takes time that grows with the square of the
// attributes and declarations of a tag, of the declarations in scope, and of the names once its dictionary is full.
// No routing document comes near these.
inline constexpr std::size_t max_depth = 200;
inline constexpr std::size_t max_attributes_in_tag = 256;  // Namespace declarations among them.
inline constexpr std::size_t max_declarations_in_scope = 256;
inline constexpr std::size_t max_distinct_names = 10'000;

// The characters that XML counts as white space.
inline bool is_xml_white_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

inline bool has_white_space_around(std::string_view text) {
  return !text.empty() && (is_xml_white_space(text.front()) || is_xml_white_space(text.back()));
}

// An XML document as a data tree. A leaf's value is its text as it stands; a value elsewhere is text that is not
// only white space. Each node is resolved to its schema node as it is read, as a validator does: a known tag in its
// module's namespace. An identity's value is resolved by its prefix, or by the default namespace: ietf-routing's lose
// the prefix, and others become "NAMESPACE:NAME".
class Document {
 public:
  // An attribute of the document that is not NETCONF's "operation". Declarations of namespaces are not attributes.
  struct StrayAttribute {
    unsigned line;
    const char* name;
    const char* namespace_uri;  // Null for none. It lives as long as the document.
  };

  // Reads a file, or standard input for "-". Throws std::runtime_error if it cannot be read or used.
  explicit Document(const std::string& file);

  [[nodiscard]] Node& root() const { return *root_; }

  // In document order.
  [[nodiscard]] std::span<const StrayAttribute> stray_attributes() const { return stray_attributes_; }

  // The side whose document the root is, if it is one's.
  [[nodiscard]] std::optional<schema::Side> side() const { return side_; }

  // A routing instance's name, and its "type" leaf: its own, or that of another entry of its name, for they are one.
  // The instance is a child of the root.
  [[nodiscard]] const char* instance_name(const Node& instance) const { return instances_.at(&instance).name; }
  [[nodiscard]] const Node* instance_type(const Node& instance) const;
  [[nodiscard]] const Node* stated_type(const char* instance_name) const;

  // An entry whose fixed key has another value, as a protocol of another type: it looks alike, but is another's.
  [[nodiscard]] static bool is_another_entry(const Node& entry);

  void set_value(Node& leaf, std::string_view value) { leaf.value = copy_text(memory_, value); }

  // "FILE:LINE: ", to begin a message.
  [[nodiscard]] std::string position(unsigned line) const { return name_ + ":" + std::to_string(line) + ": "; }

  // The request cannot be made: throws std::runtime_error.
  [[noreturn]] void reject(unsigned line, const std::string& reason) const;

 private:
  class Reader;

  std::string name_;
  Arena memory_;
  std::shared_ptr<void> parser_;  // Kept, because the nodes' namespaces live in its dictionary.
  Node* root_ = nullptr;
  std::optional<schema::Side> side_;
  std::vector<StrayAttribute> stray_attributes_;
  // Each instance's name and own "type", found once: an instance may hold any number of other nodes.
  struct InstanceLeaves {
    const char* name;
    const Node* type;
  };
  std::unordered_map<const Node*, InstanceLeaves> instances_;
  std::unordered_map<std::string_view, const Node*> instance_types_;
};

}  // namespace ipstatic::host
