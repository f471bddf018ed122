#include "host/messages.h"

namespace ipstatic::host {
namespace {

constexpr std::size_t longest_excerpt = 120;

bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r'; }

bool continues_utf8_character(char c) { return (static_cast<unsigned char>(c) & 0xc0U) == 0x80; }

}  // namespace

std::string excerpt(const char* text) {
  std::size_t size = 0;
  while (size < longest_excerpt && !ends_line(text[size])) ++size;
  while (size > 0 && continues_utf8_character(text[size])) --size;
  return std::string(text, size) + (text[size] != '\0' ? "..." : "");
}

std::string quoted(const char* text) { return text != nullptr ? '"' + excerpt(text) + '"' : "(none)"; }

}  // namespace ipstatic::host
