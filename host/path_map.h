#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ipstatic::host {

// Paths are long and begin alike; their length and their end tell them apart well enough.
struct PathHash {
  using is_transparent = void;

  std::size_t operator()(std::string_view path) const noexcept {
    constexpr std::size_t tail = 16;
    return std::hash<std::string_view>()(path.size() > tail ? path.substr(path.size() - tail) : path) ^ path.size();
  }
};

// A map from schema paths that can be searched without copying the path.
template <typename Value>
using PathMap = std::unordered_map<std::string, Value, PathHash, std::equal_to<>>;

}  // namespace ipstatic::host
