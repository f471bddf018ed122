/*
 * Turns a settled output tree into indented XML text and writes it to a C stream. One recursive
 * walk appends each element to a single buffer, which goes to the stream whenever it has reached
 * 64 KiB at a check, and once more at the end. A failed write throws from whichever flush meets
 * it, so earlier blocks may already be out.
 */
#include "host/xml_output.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "host/document.h"

namespace ipstatic::host {
namespace {

// By hand, because libxml2's writer alone would take longer than all the rest of a request. It allocates only
// before it begins, so that running out of memory cannot leave half a document.
class Printer {
 public:
  Printer(std::FILE* file, bool has_operations) : file_(file), has_operations_(has_operations) {
    // Flushing starts at 65536 bytes; the other 65536 take the tags and indentation added between
    // two checks.
    text_.reserve(2 * block_size);
  }

  void print(const OutputNode& node, std::size_t depth) {
    print_start_tag(node, depth);
    if (node.value != nullptr) {
      text_ += '>';
      print_escaped(node.value);
      // An empty but non-null value still prints as a start and an end tag; only null can give
      // "/>".
      print_end_tag(node);
    } else if (std::ranges::all_of(node.children(), std::ranges::empty)) {
      text_ += "/>\n";
    } else {
      text_ += ">\n";
      print_children(node, depth + 1);
      indent(depth);
      print_end_tag(node);
    }
    flush_if_full();
  }

  void flush() {
    // Without fflush, an error on bytes that stdio still holds would go unnoticed here.
    if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size() || std::fflush(file_) != 0) {
      throw std::system_error(errno, std::generic_category(), "cannot write the output");
    }
    text_.clear();
  }

 private:
  static constexpr std::size_t block_size = 1 << 16;

  void flush_if_full() {
    if (text_.size() >= block_size) flush();
  }

  void indent(std::size_t depth) { text_.append(2 * depth, ' '); }

  void print_start_tag(const OutputNode& node, std::size_t depth) {
    indent(depth);
    text_ += '<';
    text_ += node.schema->tag;
    if (!node.schema->namespace_uri.empty()) print_attribute("xmlns", node.schema->namespace_uri);
    if (depth == 0 && has_operations_) print_attribute("xmlns:nc", netconf_namespace);
    // The "nc" prefix is bound on the root alone, so has_operations must be true if any node is
    // not a merge.
    if (node.operation != Operation::merge) print_attribute("nc:operation", operation_name(node.operation));
  }

  void print_attribute(std::string_view name, std::string_view value) {
    text_.append(" ").append(name).append("=\"").append(value).append("\"");
  }

  void print_children(const OutputNode& node, std::size_t depth) {
    for (const Chain& chain : node.children()) {
      for (const OutputNode& child : chain) print(child, depth);
    }
  }

  void print_end_tag(const OutputNode& node) { text_.append("</").append(node.schema->tag).append(">\n"); }

  void print_escaped(std::string_view value) {
    for (const char c : value) {
      // A parser would read a bare carriage return as a newline.
      if (c == '&' || c == '<' || c == '>' || c == '\r') {
        text_.append(c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&#13;");
      } else {
        text_ += c;
      }
      flush_if_full();
    }
  }

  std::FILE* file_;
  bool has_operations_;
  std::string text_;
};

}  // namespace

void print_xml(const OutputTree& tree, std::FILE* file) {
  Printer printer(file, tree.has_operations());
  printer.print(tree.root(), 0);
  printer.flush();
}

}  // namespace ipstatic::host
