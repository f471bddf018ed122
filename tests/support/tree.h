// Input trees for the tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/input_tree.h"

namespace ipstatic::test {

using host::Node;

// Spelled out here, not taken from the schema: they are part of what is tested.
inline constexpr const char* native_uri = "http://kelvaro.example/ns/yang/Kelvaro-TARQ-JW-ip-static-cfg";
inline constexpr const char* routing_uri = "urn:ietf:params:xml:ns:yang:ietf-routing";
inline constexpr const char* ipv4_uri = "urn:ietf:params:xml:ns:yang:ietf-ipv4-unicast-routing";
inline constexpr const char* ipv6_uri = "urn:ietf:params:xml:ns:yang:ietf-ipv6-unicast-routing";
inline constexpr const char* foreign_uri = "urn:example:other";

// Gives each text and array a heap block of its own, so that AddressSanitizer sees a read past its end.
class SeparateBlocks : public std::pmr::memory_resource {
  void* do_allocate(std::size_t size, std::size_t /*alignment*/) override { return blocks_.emplace_back(size).data(); }
  void do_deallocate(void* /*block*/, std::size_t /*size*/, std::size_t /*alignment*/) override {}
  [[nodiscard]] bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

  std::vector<std::vector<std::byte>> blocks_;
};

// A tree written as "route{destination-prefix=10.0.0.0/8 next-hop}".
//   -tag  deleted     ~tag  removed     *tag  of a foreign namespace
//   ?     no tag      tag{!}  two children, but no child array
class Tree {
 public:
  Tree(std::string_view notation, const char* namespace_uri);

  [[nodiscard]] Node& root() const { return *root_; }

 private:
  SeparateBlocks memory_;
  Node* root_;
};

// Everything about a tree that a walk must leave as it found it.
std::string fingerprint(const Node& node);

std::string replace_all(std::string text, std::string_view from, std::string_view to);

}  // namespace ipstatic::test
