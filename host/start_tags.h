#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ipstatic::host {

// libxml2 2.9 holds each attribute and namespace declaration of a start tag against all before it, so one tag costs
// the square of their number, before any handler of the reader is called. This counts them in the bytes of a UTF-8
// document as they are read, before the parser sees them: each has one "=" outside quotes. Comments, CDATA sections
// and processing instructions are passed over; a DOCTYPE ends the count, as the reader refuses the document there.
// Most documents have few attributes, so the text and the tags between two "=" are passed over at once where no
// markup but tags can lie between them.
class StartTagCounter {
 public:
  explicit StartTagCounter(std::size_t most) : most_(most) {}

  // The next bytes of the document. Returns the line of the first start tag so far that has more than the most
  // attributes and declarations, once it is seen.
  [[nodiscard]] std::optional<unsigned> count(std::string_view bytes);

 private:
  enum class State : std::uint8_t {
    text,
    markup,  // After "<".
    bang,    // After "<!".
    comment_opening,
    comment,
    cdata,
    instruction,
    start_tag,
    quoted,
    done,  // At "<!" that begins no comment or CDATA, as a DOCTYPE does: the reader refuses the document there.
  };

  const char* step(const char* next, const char* end);
  static const char* find(char wanted, const char* next, const char* end);
  static const char* find_last(char wanted, const char* next, const char* end);
  static unsigned lines_in(const char* begin, const char* end);
  [[nodiscard]] unsigned line_of_tag() const;
  const char* in_text(const char* next, const char* end);
  static void find_ahead(const char*& found, char wanted, const char* next, const char* end);
  const char* to_next_tag(const char* next, const char* end);
  const char* after_markup(const char* next);
  const char* in_start_tag(const char* next, const char* end);
  const char* in_closing_run(char closer, const char* next, const char* end);

  const std::size_t most_;
  State state_ = State::text;
  char quote_ = 0;    // What ends the quoted value.
  unsigned run_ = 0;  // The closing characters seen in a row, "-" of "-->", "]" of "]]>", "?" of "?>"; 0 outside.
  std::size_t attributes_ = 0;       // In the start tag that is being read.
  unsigned line_ = 1;                // At the beginning of the chunk.
  const char* chunk_ = nullptr;      // The chunk being counted.
  const char* tag_start_ = nullptr;  // The open tag's "<", if it is in this chunk.
  // The chunk's next "=", "!" and "?", or its end; null until they are looked for.
  const char* equals_ = nullptr;
  const char* bang_ = nullptr;
  const char* query_ = nullptr;
  unsigned tag_line_ = 0;  // The open tag's line, if it began in an earlier chunk.
  std::optional<unsigned> crowded_tag_line_;
};

}  // namespace ipstatic::host
