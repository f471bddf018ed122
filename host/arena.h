#pragma once

#include <sys/mman.h>

#include <memory_resource>

#include "host/exit.h"

namespace ipstatic::host {

// Memory for a tree, released all at once. It asks for huge pages: with small ones, a quarter of the time of a large
// request goes to page faults.
class Arena : public std::pmr::monotonic_buffer_resource {
 public:
  Arena() : monotonic_buffer_resource(&pages) {}

 private:
  class Pages : public memory_resource {
    void* do_allocate(std::size_t size, std::size_t /*alignment*/) override {
      void* const block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED) exit_out_of_memory();
      madvise(block, size, MADV_HUGEPAGE);
      return block;
    }
    void do_deallocate(void* block, std::size_t size, std::size_t /*alignment*/) override { munmap(block, size); }
    [[nodiscard]] bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
  };

  static inline Pages pages;
};

}  // namespace ipstatic::host
