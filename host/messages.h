// How texts from the input appear in messages.
#pragma once

#include <string>
#include <string_view>

#include "host/input_tree.h"
#include "schema/schema.h"

namespace ipstatic::host {

// The beginning of a text, with its line breaks and tabs written as \n, \r and \t, and a backslash or a double quote
// after a backslash. One long text can be named in any number of messages, so none holds it whole.
std::string excerpt(const char* text);

// An excerpt in quotes, or "(none)" for null.
std::string quoted(const char* text);

// A node's operation, given below a node that applies another to all that lies below it, on `above_line`; or beside
// a key that carries its entry's operation.
std::string lost_below(Operation below, Operation above, unsigned above_line, std::string_view where = "below");

// One step of a path, such as "/vrf[vrf-name='blue']". `key_value` gives the value of the key with an index, or null.
template <typename KeyValue>
std::string describe_step(const schema::Node& schema, KeyValue key_value) {
  std::string text = "/" + schema.tag;
  for (std::size_t i = 0; i < schema.key_count; ++i) {
    if (const char* const value = key_value(i)) text += "[" + schema.children[i].tag + "='" + excerpt(value) + "']";
  }
  return text;
}

}  // namespace ipstatic::host
