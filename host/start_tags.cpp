#include "host/start_tags.h"

#include <algorithm>
#include <cstring>

namespace ipstatic::host {

std::optional<unsigned> StartTagCounter::count(std::string_view bytes) {
  chunk_ = bytes.data();
  equals_ = nullptr;
  bang_ = nullptr;
  query_ = nullptr;
  const char* next = chunk_;
  const char* const end = next + bytes.size();
  while (next != end && !crowded_tag_line_ && state_ != State::done) next = step(next, end);
  if (crowded_tag_line_) return crowded_tag_line_;
  // Lines are counted a chunk at a time, and only a tag that is still open needs its own.
  const bool in_tag = state_ == State::markup || state_ == State::start_tag || state_ == State::quoted;
  if (in_tag && tag_start_ != nullptr) tag_line_ = line_of_tag();
  tag_start_ = nullptr;
  line_ += lines_in(chunk_, end);
  return std::nullopt;
}

// Reads on from `next` in the present state, and returns where it stopped.
const char* StartTagCounter::step(const char* next, const char* end) {
  switch (state_) {
    case State::text:
      return in_text(next, end);
    case State::markup:
      return after_markup(next);
    case State::bang:
      state_ = *next == '-' ? State::comment_opening : *next == '[' ? State::cdata : State::done;
      return next + 1;
    case State::comment_opening:
      state_ = *next == '-' ? State::comment : State::done;
      return next + 1;
    case State::comment:
      return in_closing_run('-', next, end);
    case State::cdata:
      return in_closing_run(']', next, end);
    case State::instruction:
      return in_closing_run('?', next, end);
    case State::start_tag:
      return in_start_tag(next, end);
    case State::quoted:
      next = find(quote_, next, end);
      if (next != end) {
        state_ = State::start_tag;
        ++next;
      }
      return next;
    case State::done:
      break;
  }
  return end;
}

// In blocks of a fixed size, whose count fits a byte, so that the compiler counts many bytes at a time.
unsigned StartTagCounter::lines_in(const char* begin, const char* end) {
  constexpr std::size_t block = 128;
  const auto newlines = [](const char* from, std::size_t size) {
    std::uint8_t count = 0;
    for (std::size_t i = 0; i < size; ++i) count = static_cast<std::uint8_t>(count + (from[i] == '\n' ? 1 : 0));
    return count;
  };
  unsigned lines = 0;
  const char* next = begin;
  for (; end - next >= static_cast<std::ptrdiff_t>(block); next += block) lines += newlines(next, block);
  return lines + newlines(next, static_cast<std::size_t>(end - next));
}

unsigned StartTagCounter::line_of_tag() const {
  return tag_start_ != nullptr ? line_ + lines_in(chunk_, tag_start_) : tag_line_;
}

// The wanted character, or the end.
const char* StartTagCounter::find(char wanted, const char* next, const char* end) {
  const void* const found = std::memchr(next, wanted, static_cast<std::size_t>(end - next));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

// The last wanted character before the end, or the end.
const char* StartTagCounter::find_last(char wanted, const char* next, const char* end) {
  const void* const found = memrchr(next, wanted, static_cast<std::size_t>(end - next));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

// Text, end tags and tags without attributes hold nothing to count. Where no "!" or "?", which begin the other kinds
// of markup, comes before the next "=", only the tag that the last "<" before it opens can hold that "=". An "=" that
// no tag holds is text, and so is what follows it up to the next "<", "!" or "?", whatever "=" it holds.
const char* StartTagCounter::in_text(const char* next, const char* end) {
  find_ahead(equals_, '=', next, end);
  find_ahead(bang_, '!', next, end);
  find_ahead(query_, '?', next, end);
  const char* const other_markup = std::min(bang_, query_);
  if (other_markup < equals_) return to_next_tag(next, end);
  const char* const opening = find_last('<', next, equals_);
  const bool in_tag =
      opening != equals_ && (opening + 1 == equals_ || opening[1] != '/') && find('>', opening + 1, equals_) == equals_;
  if (in_tag) return to_next_tag(opening, end);
  return equals_ == end ? end : find('<', equals_ + 1, other_markup);
}

// Each is searched for once, and again once it is passed.
void StartTagCounter::find_ahead(const char*& found, char wanted, const char* next, const char* end) {
  if (found == nullptr || found < next) found = find(wanted, next, end);
}

const char* StartTagCounter::to_next_tag(const char* next, const char* end) {
  next = find('<', next, end);
  if (next != end) {
    state_ = State::markup;
    tag_start_ = next++;
  }
  return next;
}

const char* StartTagCounter::after_markup(const char* next) {
  switch (*next) {
    case '/':  // An end tag holds nothing that matters here.
      state_ = State::text;
      return next + 1;
    case '!':
      state_ = State::bang;
      return next + 1;
    case '?':
      state_ = State::instruction;
      return next + 1;
    default:
      state_ = State::start_tag;
      attributes_ = 0;
      return next;
  }
}

// Most tags have no attributes. Until the tag's first "=", there is no quote, so a ">" before it ends the tag.
const char* StartTagCounter::in_start_tag(const char* next, const char* end) {
  const char* const closing = find('>', next, end);
  if (attributes_ == 0 && find('=', next, closing) == closing) {
    if (closing == end) return end;
    state_ = State::text;
    return closing + 1;
  }
  for (; next != end; ++next) {
    switch (*next) {
      case '>':
        state_ = State::text;
        return next + 1;
      case '"':
      case '\'':
        quote_ = *next;
        state_ = State::quoted;
        return next + 1;
      case '=':
        if (++attributes_ > most_) {
          crowded_tag_line_ = line_of_tag();
          return end;
        }
        break;
      default:
        break;
    }
  }
  return end;
}

// "-->", "]]>" or "?>" ends the markup, and with it the run.
const char* StartTagCounter::in_closing_run(char closer, const char* next, const char* end) {
  const unsigned needed = closer == '?' ? 1 : 2;
  for (; next != end; ++next) {
    if (*next == '>' && run_ >= needed) {
      state_ = State::text;
      run_ = 0;
      return next + 1;
    }
    run_ = *next == closer ? run_ + 1 : 0;
  }
  return end;
}

}  // namespace ipstatic::host
