// yanglint's verdict on a document, by the YANG modules that the generator writes from the schema.
#pragma once

#include <string>

namespace ipstatic::test {

// What a document is: the content of an edit-config, or the subtree filter of a read.
enum class Content { edit_config, read_filter };

struct Verdict {
  bool accepted;
  std::string message;  // What yanglint printed.
};

// Judges the document as edit-config content and, unless it asks for an operation other than merge, also as
// configuration, which checks choices and keys whole. A filter is judged as edit-config content without its selection
// nodes, as an empty leaf has no value that its type could accept: their names go unchecked, and an entry that keeps
// other nodes must keep its keys.
Verdict judge(const std::string& document, Content content = Content::edit_config);

}  // namespace ipstatic::test
