#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/arena.h"
#include "host/input_tree.h"

namespace ipstatic::host {

inline constexpr const char* netconf_namespace = "urn:ietf:params:xml:ns:netconf:base:1.0";

// The value of NETCONF's "operation" attribute for an edit operation.
const char* operation_name(std::uint32_t edit_operation);

// An XML document as a data tree. A value is an element's text without the white space around it.
class Document {
 public:
  // Reads a file, or standard input for "-". Throws std::runtime_error if it cannot be read or used.
  explicit Document(const std::string& file);

  [[nodiscard]] Node& root() const { return *root_; }

  // The lines that have an "operation" attribute in no namespace. It is not NETCONF's, and was not applied.
  [[nodiscard]] const std::vector<unsigned>& stray_operations() const { return stray_operations_; }

  // "FILE:LINE: ", to begin a message.
  [[nodiscard]] std::string position(unsigned line) const { return name_ + ":" + std::to_string(line) + ": "; }

  // The request cannot be made: throws std::runtime_error.
  [[noreturn]] void reject(unsigned line, const std::string& reason) const;
  [[noreturn]] void reject(const Node& node, const std::string& reason) const { reject(line_of(node), reason); }

 private:
  class Reader;

  std::string name_;
  Arena memory_;
  std::shared_ptr<void> parser_;  // Kept, because the nodes' namespaces live in its dictionary.
  Node* root_ = nullptr;
  std::vector<unsigned> stray_operations_;
};

}  // namespace ipstatic::host
