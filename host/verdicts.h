#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/document.h"

namespace ipstatic::host {

class OutputTree;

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

  // A delete within a remove, which would take its place, is judged with the output's: twins may name a nearer remove,
  // or an earlier delete.
  void defer_lost_delete(const Node& deleted, const Node& remove) {
    nested_lost_deletes_.emplace_back(&deleted, &remove);
  }
  [[nodiscard]] std::span<const std::pair<const Node*, const Node*>> nested_lost_deletes() const {
    return nested_lost_deletes_;
  }

 private:
  const Document& input_;
  bool edit_;
  std::vector<std::string> warnings_;
  std::vector<std::pair<const Node*, const Node*>> nested_lost_deletes_;
};

// What the runner rejects in an input, all in one place, before anything is translated.
// Typed values become canonical, as a platform hands them to a mapping.
void check_input(Document& document, Verdicts& verdicts);

// Rejects the first delete that the input nests within a remove, if there is one, as it stands in the input.
void check_nested_lost_deletes(const Verdicts& verdicts);

// What a translation's settled output may not be, and what it must have written, so that exit 0 means output that is
// valid in its model and asks for what the input asked.
void check_output(const OutputTree& output, Verdicts& verdicts);

}  // namespace ipstatic::host
