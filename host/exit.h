#pragma once

#include <cstdio>
#include <cstdlib>

namespace ipstatic::host {

// Only the library refuses; the runner rejects what it cannot do, or could not do faithfully.
enum ExitStatus { translated = 0, refused = 1, rejected = 2 };

// Memory can run out in a call from the library or from libxml2. No exception may cross either, and most of those
// calls have no way to fail, so the process ends on the spot.
[[noreturn]] inline void exit_out_of_memory() {
  std::fputs("ymap-run: out of memory\n", stderr);
  std::_Exit(rejected);
}

// For the result of a C function that allocates.
template <typename Block>
Block* allocated(Block* block) {
  if (block == nullptr) exit_out_of_memory();
  return block;
}

}  // namespace ipstatic::host
