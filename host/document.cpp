#include "host/document.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "host/exit.h"
#include "host/messages.h"

namespace ipstatic::host {
namespace {

constexpr std::size_t max_depth = 200;

const char* text_of(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// libxml2 would report most failed allocations as faults of the document, and some not at all.
void watch_parser_memory() {
  xmlMemSetup(
      std::free, [](std::size_t size) { return allocated(std::malloc(size)); },
      [](void* block, std::size_t size) { return allocated(std::realloc(block, size)); },
      [](const char* text) { return allocated(strdup(text)); });
}

// The five pointers that libxml2 passes for each attribute.
struct Attribute {
  static constexpr int size = 5;
  const xmlChar** fields;

  [[nodiscard]] const char* name() const { return text_of(fields[0]); }
  [[nodiscard]] const char* namespace_uri() const { return text_of(fields[2]); }
  [[nodiscard]] std::string value() const { return {text_of(fields[3]), text_of(fields[4])}; }
};

}  // namespace

const char* operation_name(std::uint32_t edit_operation) {
  if (edit_operation == YFW_EDIT_DELETE) return "delete";
  return edit_operation == YFW_EDIT_REMOVE ? "remove" : "merge";
}

// Builds the tree straight from libxml2's streaming parse.
class Document::Reader {
 public:
  Reader(Document& document, std::FILE* file) : document_(document), file_(file), builder_(document.memory_) {}

  Node& read() {
    watch_parser_memory();
    xmlSAXHandler handler = make_handler();
    parser_ = allocated(xmlCreateIOParserCtxt(&handler, this, read_input, nullptr, this, XML_CHAR_ENCODING_NONE));
    document_.parser_ = std::shared_ptr<xmlParserCtxt>(parser_, xmlFreeParserCtxt);
    xmlCtxtUseOptions(parser_, XML_PARSE_NONET);

    // Errors of encoding bypass the parser's own handler, so the global one takes them all.
    xmlSetStructuredErrorFunc(this, [](void* reader, auto* error) { static_cast<Reader*>(reader)->on_error(*error); });
    const int status = xmlParseDocument(parser_);
    xmlSetStructuredErrorFunc(nullptr, nullptr);

    if (failure_) std::rethrow_exception(failure_);
    if (status != 0) reject("malformed XML");
    // libxml2 takes a NUL after the root element for the end of the input.
    if (parser_->input->cur < parser_->input->end) reject("malformed XML: a NUL byte");
    return builder_.finish();
  }

 private:
  static xmlSAXHandler make_handler() {
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = [](void* reader, const xmlChar* tag, const xmlChar*, const xmlChar* uri, int,
                                const xmlChar**, int attribute_count, int, const xmlChar** attributes) {
      guarded(reader, [=](Reader& self) { self.open(text_of(tag), text_of(uri), attributes, attribute_count); });
    };
    handler.endElementNs = [](void* reader, const xmlChar*, const xmlChar*, const xmlChar*) {
      guarded(reader, [](Reader& self) { self.close(); });
    };
    handler.characters = [](void* reader, const xmlChar* text, int size) {
      guarded(reader, [=](Reader& self) { self.add_text({text_of(text), static_cast<std::size_t>(size)}); });
    };
    handler.ignorableWhitespace = handler.characters;
    // Called for any DOCTYPE, before anything that it declares or points to is read.
    handler.internalSubset = [](void* reader, const xmlChar*, const xmlChar*, const xmlChar*) {
      guarded(reader, [](Reader& self) { self.reject("a DOCTYPE is not allowed"); });
    };
    return handler;
  }

  // No exception may pass through libxml2: the first is kept, and ends the parse.
  template <typename Step>
  static void guarded(void* reader, Step step) {
    Reader& self = *static_cast<Reader*>(reader);
    try {
      if (!self.failure_) step(self);
    } catch (...) {
      self.failure_ = std::current_exception();
    }
    if (self.failure_) xmlStopParser(self.parser_);
  }

  static int read_input(void* reader, char* buffer, int size) {
    Reader& self = *static_cast<Reader*>(reader);
    const std::size_t count = std::fread(buffer, 1, static_cast<std::size_t>(size), self.file_);
    if (std::ferror(self.file_) != 0) {
      self.fail(std::system_error(errno, std::generic_category(), "cannot read " + self.document_.name_));
    }
    return self.failure_ ? 0 : static_cast<int>(count);
  }

  void on_error(const xmlError& error) {
    if (error.level < XML_ERR_ERROR || error.message == nullptr) return;
    const std::string_view message = error.message;
    const std::string first_line(message.substr(0, message.find('\n')));
    fail(std::runtime_error(document_.position(line()) + "malformed XML: " + excerpt(first_line.c_str())));
  }

  template <typename Exception>
  void fail(const Exception& exception) {
    if (!failure_) failure_ = std::make_exception_ptr(exception);
  }

  void open(const char* tag, const char* namespace_uri, const xmlChar** attributes, int attribute_count) {
    if (text_starts_.size() == max_depth) reject("the document is nested too deeply");
    std::uint32_t operation = edit_merge;
    for (int i = 0; i < attribute_count; ++i, attributes += Attribute::size) {
      const Attribute attribute{attributes};
      if (!same_text(attribute.name(), "operation")) continue;
      if (same_text(attribute.namespace_uri(), netconf_namespace)) {
        operation = parse_operation(attribute.value());
      } else if (attribute.namespace_uri() == nullptr) {
        document_.stray_operations_.push_back(line());
      }
    }
    builder_.open(tag, namespace_uri, operation, line());
    text_starts_.push_back(text_.size());
  }

  [[nodiscard]] std::uint32_t parse_operation(const std::string& name) const {
    for (const std::uint32_t operation : {edit_merge, std::uint32_t{YFW_EDIT_DELETE}, std::uint32_t{YFW_EDIT_REMOVE}}) {
      if (name == operation_name(operation)) return operation;
    }
    reject("the operation " + quoted(name.c_str()) + " is not supported");
  }

  void add_text(std::string_view text) {
    if (text_.size() == text_starts_.back()) {
      while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    }
    if (!text.empty()) text_ += text;
  }

  void close() {
    const std::string_view value = trim_end(std::string_view(text_).substr(text_starts_.back()));
    builder_.close(value.empty() ? std::nullopt : std::optional(value));
    text_.resize(text_starts_.back());
    text_starts_.pop_back();
  }

  [[nodiscard]] unsigned line() const { return static_cast<unsigned>(xmlSAX2GetLineNumber(parser_)); }
  [[noreturn]] void reject(const std::string& reason) const { document_.reject(line(), reason); }

  Document& document_;
  std::FILE* file_;
  TreeBuilder builder_;
  xmlParserCtxt* parser_ = nullptr;
  std::exception_ptr failure_;
  std::string text_;                      // The text so far of all open elements, outermost first.
  std::vector<std::size_t> text_starts_;  // Where each one's begins.
};

Document::Document(const std::string& file) : name_(file == "-" ? "standard input" : file) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file == "-" ? stdin : std::fopen(file.c_str(), "rb"),
                                                               std::fclose);
  if (!stream) throw std::system_error(errno, std::generic_category(), "cannot read " + name_);
  root_ = &Reader(*this, stream.get()).read();
}

void Document::reject(unsigned line, const std::string& reason) const {
  throw std::runtime_error(position(line) + reason);
}

}  // namespace ipstatic::host
