#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ipstatic::host {

// Hashes a string and a string view alike.
struct PathHash : std::hash<std::string_view> {
  using is_transparent = void;
};

// A map from schema paths that can be searched without copying the path.
template <typename Value>
using PathMap = std::unordered_map<std::string, Value, PathHash, std::equal_to<>>;

}  // namespace ipstatic::host
