#include "host/plugin.h"

#include <dlfcn.h>

#include <stdexcept>

namespace ipstatic::host {

// The path is made absolute, or dlopen would take a bare file name as one to search the system for.
Plugin::Plugin(const std::filesystem::path& file)
    : handle_(dlopen((std::filesystem::current_path() / file).c_str(), RTLD_NOW | RTLD_LOCAL), dlclose) {
  if (!handle_) throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
}

void* Plugin::find_symbol(const std::string& name) const {
  void* const symbol = dlsym(handle_.get(), name.c_str());
  if (symbol == nullptr) throw std::runtime_error("the library has no function " + name);
  return symbol;
}

}  // namespace ipstatic::host
