#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace ipstatic::host {

// A loaded mapping library. Throws std::runtime_error if it does not load or lacks a function asked for.
class Plugin {
 public:
  explicit Plugin(const std::filesystem::path& file);

  template <typename Symbol>
  [[nodiscard]] Symbol* find(const std::string& name) const {
    return reinterpret_cast<Symbol*>(find_symbol(name));
  }

 private:
  [[nodiscard]] void* find_symbol(const std::string& name) const;

  std::unique_ptr<void, int (*)(void*)> handle_;
};

}  // namespace ipstatic::host
