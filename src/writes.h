// What the mapping rules write with.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "frame.h"

namespace ipstatic {

// A text in a fixed buffer. In a constant, one that is too long does not compile.
template <std::size_t Size>
class FixedText {
 public:
  constexpr FixedText(const char* text) { append(text); }

  // Appends a step to a path.
  constexpr FixedText operator/(std::string_view step) const {
    FixedText path = *this;
    path.append("/");
    path.append(step);
    return path;
  }

  [[nodiscard]] constexpr const char* c_str() const { return text_.data(); }

 private:
  constexpr void append(std::string_view more) {
    std::size_t length = std::string_view(c_str()).size();
    for (const char c : more) text_[length++] = c;
    text_[length] = '\0';
  }

  std::array<char, Size> text_{};
};

// An absolute schema path without keys.
using Path = FixedText<250>;

// The second and third add flags of a write; the first is always 0.
struct AddFlags {
  int names_entry = 0;
  int in_route = 0;
};

// The output tree, for writes in one namespace.
struct Writer {
  yfw_map_ctx* ctx;
  Node* output;
  const char* namespace_uri;

  kerrno operator()(const char* path, const char* value, const Node* source, AddFlags flags = {}) const {
    return yfw_map_datatree_add_path_flagged(ctx, output, path, namespace_uri, value, source, 0, flags.names_entry,
                                             flags.in_route);
  }

  kerrno operator()(const Path& path, const char* value, const Node* source, AddFlags flags = {}) const {
    return (*this)(path.c_str(), value, source, flags);
  }
};

// A rule makes all its writes, in the order of the list, and reports the first that failed.
inline kerrno first_failure(std::initializer_list<kerrno> results) {
  for (const kerrno result : results) {
    if (result != YMAP_OK) return result;
  }
  return YMAP_OK;
}

}  // namespace ipstatic
