#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/document.h"

namespace ipstatic::host {

// What the runner's rules find. An edit that breaks one is rejected, since no output of it could keep the runner's
// promise; a read is rejected only for what it cannot be, and warned of the rest. A rejection exits 2: only the
// library refuses.
class Verdicts {
 public:
  Verdicts(const Document& input, bool edit) : input_(input), edit_(edit) {}

  [[nodiscard]] bool edit() const { return edit_; }
  [[nodiscard]] const Document& input() const { return input_; }

  [[noreturn]] void reject(unsigned line, const std::string& reason) const { input_.reject(line, reason); }

  void reject_in_edit(unsigned line, const std::string& reason) {
    if (edit_) reject(line, reason);
    warn(line, reason);
  }

  void warn(unsigned line, const std::string& reason) { warnings_.push_back(input_.position(line) + reason); }

  [[nodiscard]] const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  const Document& input_;
  bool edit_;
  std::vector<std::string> warnings_;
};

}  // namespace ipstatic::host
