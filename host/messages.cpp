/*
 * Turns input texts and operations into fragments of one-line messages, with escapes and a bounded
 * length.
 */
#include "host/messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ipstatic::host {
namespace {

constexpr std::size_t longest_excerpt = 120;

// White space that would not show as itself in a message of one line, and what would make the escapes ambiguous.
constexpr std::array<std::pair<char, const char*>, 5> escapes{
    {{'\n', "\\n"}, {'\t', "\\t"}, {'\r', "\\r"}, {'\\', "\\\\"}, {'"', "\\\""}}};

// Bytes of the form 10xxxxxx, such as 0xA9 but not the leading 0xC3.
bool continues_utf8_character(char c) { return (static_cast<unsigned char>(c) & 0xc0U) == 0x80; }

}  // namespace

std::string excerpt(const char* text) {
  std::string shown;
  const char* next = text;
  // The limit counts bytes written, escapes included. A character begun before it is finished, so
  // the result can run slightly over: a line break at 119 bytes gives 121.
  for (; *next != '\0' && (shown.size() < longest_excerpt || continues_utf8_character(*next)); ++next) {
    const auto* const escape = std::ranges::find(escapes, *next, &std::pair<char, const char*>::first);
    if (escape != escapes.end()) {
      shown += escape->second;
    } else {
      shown += *next;
    }
  }
  // Dots appear only if text remains, so 120 plain characters are shown whole.
  return *next != '\0' ? shown + "..." : shown;
}

std::string quoted(const char* text) { return text != nullptr ? '"' + excerpt(text) + '"' : "(none)"; }

std::string lost_below(Operation below, Operation above, unsigned above_line, std::string_view where) {
  return "a " + std::string(operation_name(below)) + " " + std::string(where) + " the " + operation_name(above) +
         " on line " + std::to_string(above_line) + " would be lost";
}

}  // namespace ipstatic::host
