#include "host/document.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <span>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "host/exit.h"
#include "host/messages.h"
#include "host/start_tags.h"

namespace ipstatic::host {
namespace {

const char* text_of(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Tested a character at a time: most texts between tags are short runs of white space.
bool is_blank(std::string_view text) { return std::ranges::all_of(text, is_xml_white_space); }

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
  [[nodiscard]] std::string_view value() const {
    return {text_of(fields[3]), static_cast<std::size_t>(fields[4] - fields[3])};
  }
};

std::uint32_t edit_operation_of(Operation operation) {
  if (operation == Operation::deleted) return YFW_EDIT_DELETE;
  if (operation == Operation::remove) return YFW_EDIT_REMOVE;
  return edit_merge;
}

}  // namespace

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
    handler.startElementNs = [](void* reader, const xmlChar* tag, const xmlChar*, const xmlChar* uri,
                                int declaration_count, const xmlChar** declarations, int attribute_count, int,
                                const xmlChar** attributes) {
      guarded(reader, [=](Reader& self) {
        const std::size_t outer_declarations = self.hidden_.size();
        if (declaration_count > 0) self.declare({declarations, 2 * static_cast<std::size_t>(declaration_count)});
        self.open(text_of(tag), text_of(uri), attributes, attribute_count, outer_declarations);
      });
    };
    handler.endElementNs = [](void* reader, const xmlChar*, const xmlChar*, const xmlChar*) {
      guarded(reader, [](Reader& self) { self.close(); });
    };
    handler.characters = [](void* reader, const xmlChar* text, int size) {
      guarded(reader, [=](Reader& self) { self.add_text({text_of(text), static_cast<std::size_t>(size)}); });
    };
    handler.ignorableWhitespace = handler.characters;
    handler.processingInstruction = [](void* reader, const xmlChar*, const xmlChar*) {
      guarded(reader, [](const Reader& self) { self.check_names(); });
    };
    // Called once the XML declaration is read, before the root element.
    handler.startDocument = [](void* reader) { guarded(reader, [](Reader& self) { self.start_document(); }); };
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

  // The bytes are looked at before the parser gets them, as what would cost it too much must be refused first.
  static int read_input(void* reader, char* buffer, int size) {
    Reader& self = *static_cast<Reader*>(reader);
    const std::size_t count = std::fread(buffer, 1, static_cast<std::size_t>(size), self.file_);
    if (std::ferror(self.file_) != 0) {
      self.fail(std::system_error(errno, std::generic_category(), "cannot read " + self.document_.name_));
    }
    if (const std::optional<unsigned> line = self.start_tags_.count({buffer, count})) {
      self.fail(std::runtime_error(self.document_.position(*line) + "a start tag has more than " +
                                   std::to_string(max_attributes_in_tag) + " attributes and namespace declarations"));
    }
    return self.failure_ ? 0 : static_cast<int>(count);
  }

  // By now the parser has put the names of its own in its dictionary.
  void start_document() {
    require_utf8();
    names_of_parser_ = static_cast<std::size_t>(xmlDictSize(parser_->dict));
  }

  // Names come in start tags, which are bounded, and in processing instructions.
  void check_names() const {
    if (static_cast<std::size_t>(xmlDictSize(parser_->dict)) - names_of_parser_ > max_distinct_names) {
      reject("the document has more than " + std::to_string(max_distinct_names) +
             " distinct names of elements, attributes, prefixes, namespaces and processing instructions");
    }
  }

  // NETCONF's documents are in UTF-8, of which ASCII is a part. libxml2 converts any other encoding, which the first
  // bytes or the XML declaration give on the first line; the start tags' counter would misread some.
  void require_utf8() const {
    const xmlCharEncodingHandler* const encoder = parser_->input->buf->encoder;
    if (encoder != nullptr && !same_text(encoder->name, "ASCII") && !same_text(encoder->name, "US-ASCII")) {
      document_.reject(1, "the document is in " + quoted(encoder->name) + ", where NETCONF's documents are in UTF-8");
    }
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

  // An element's own declarations end with it.
  void open(const char* tag, const char* namespace_uri, const xmlChar** attributes, int attribute_count,
            std::size_t outer_declarations) {
    if (open_.size() == max_depth) {
      reject("the document is nested too deeply: more than " + std::to_string(max_depth) + " levels");
    }
    check_names();
    NodeInfo info{.schema = resolve(tag, namespace_uri), .line = line()};
    for (int i = 0; i < attribute_count; ++i, attributes += Attribute::size) {
      const Attribute attribute{attributes};
      if (same_text(attribute.name(), "operation") && same_text(attribute.namespace_uri(), netconf_namespace)) {
        info.given = operation_named(attribute.value());
      } else {
        keep_stray(attribute, info.line);
      }
    }
    builder_.open(tag, namespace_uri, edit_operation_of(info.given), info);
    open_.push_back({info.schema, namespace_uri, text_.size(), outer_declarations});
  }

  // The schema node of a new element: a known tag in the namespace of its module, which is its parent's unless the
  // model says otherwise. libxml2 keeps one copy of each namespace, so most compare by address.
  [[nodiscard]] const schema::Node* resolve(const char* tag, const char* namespace_uri) const {
    const schema::Node* known = nullptr;
    const char* module = nullptr;
    if (open_.empty()) {
      for (const schema::Side side : {schema::Side::ietf, schema::Side::native}) {
        if (same_text(tag, schema::document(side).tag.c_str())) known = &schema::document(side);
      }
    } else if (open_.back().schema != nullptr) {
      known = schema::find_child(*open_.back().schema, tag);
      module = open_.back().namespace_uri;
    }
    if (known == nullptr) return nullptr;
    if (!known->namespace_uri.empty()) module = known->namespace_uri.c_str();
    return namespace_uri == module || same_text(namespace_uri, module) ? known : nullptr;
  }

  // Its namespace lives in the parser's dictionary, as the nodes' do.
  void keep_stray(const Attribute& attribute, unsigned line) {
    document_.stray_attributes_.push_back(
        {line, copy_text(document_.memory_, attribute.name()), attribute.namespace_uri()});
  }

  // Each declaration hides what its prefix stood for until its element ends.
  void declare(std::span<const xmlChar*> declarations) {
    for (std::size_t i = 0; i < declarations.size(); i += 2) {
      const std::string_view prefix = declarations[i] != nullptr ? text_of(declarations[i]) : "";
      const char* const namespace_uri = text_of(declarations[i + 1]);
      const auto [declared, is_new] = scope_.try_emplace(prefix, namespace_uri);
      hidden_.push_back({prefix, is_new ? nullptr : std::exchange(declared->second, namespace_uri)});
    }
    if (hidden_.size() > max_declarations_in_scope) {
      reject("more than " + std::to_string(max_declarations_in_scope) + " namespace declarations are in scope");
    }
  }

  // What the element's own declarations hid is in scope again.
  void end_declarations(std::size_t outer_declarations) {
    for (; hidden_.size() > outer_declarations; hidden_.pop_back()) {
      const auto [prefix, namespace_uri] = hidden_.back();
      if (namespace_uri != nullptr) {
        scope_[prefix] = namespace_uri;
      } else {
        scope_.erase(prefix);
      }
    }
  }

  // "p:name" in the namespace declared for p, or "name" in the default one.
  // None if that namespace is not declared.
  [[nodiscard]] std::optional<std::string> resolve_identity(std::string_view value) const {
    const std::size_t colon = value.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : value.substr(0, colon);
    const std::string_view name = colon == std::string_view::npos ? value : value.substr(colon + 1);
    const auto declaration = scope_.find(prefix);
    const char* const module = declaration != scope_.end() ? declaration->second : nullptr;
    if (module == nullptr || *module == '\0') return std::nullopt;
    return (same_text(module, schema::routing_namespace.data()) ? "" : std::string(module) + ":") + std::string(name);
  }

  // A leaf's text is its value, as it stands; elsewhere, white space only lays the document out.
  void add_text(std::string_view text) {
    const schema::Node* const schema = open_.back().schema;
    if ((schema != nullptr && schema->kind == schema::Kind::leaf) || !is_blank(text)) text_ += text;
  }

  void close() {
    const OpenElement element = open_.back();
    open_.pop_back();
    std::string_view value = std::string_view(text_).substr(element.text_start);
    const bool is_identity = element.schema != nullptr && element.schema->type == schema::Type::identity;
    // One with white space around it is left as it stands, for the check of values to name.
    const bool resolves = is_identity && !has_white_space_around(value);
    const std::optional<std::string> resolved = resolves ? resolve_identity(value) : std::nullopt;
    if (resolved) value = *resolved;
    Node& node = builder_.close(value.empty() ? std::nullopt : std::optional(value));
    if (resolves && !resolved) info_of(node).undeclared_prefix = true;
    text_.resize(element.text_start);
    end_declarations(element.declared_start);
  }

  [[nodiscard]] unsigned line() const { return static_cast<unsigned>(xmlSAX2GetLineNumber(parser_)); }
  [[noreturn]] void reject(const std::string& reason) const { document_.reject(line(), reason); }

  Document& document_;
  std::FILE* file_;
  TreeBuilder builder_;
  xmlParserCtxt* parser_ = nullptr;
  std::size_t names_of_parser_ = 0;  // In its dictionary before the document's.
  std::exception_ptr failure_;
  struct OpenElement {
    const schema::Node* schema;
    const char* namespace_uri;
    std::size_t text_start;  // Where its text begins in text_.
    std::size_t declared_start;
  };

  // What a declaration in scope hides: its prefix's namespace before it, or null if the prefix had none.
  struct Hidden {
    std::string_view prefix;
    const char* namespace_uri;
  };

  StartTagCounter start_tags_{max_attributes_in_tag};
  std::string text_;  // The text so far of all open elements, outermost first.
  std::vector<OpenElement> open_;
  std::unordered_map<std::string_view, const char*> scope_;  // The namespace of each prefix, "" for the default.
  std::vector<Hidden> hidden_;                               // For each declaration in scope, innermost last.
};

Document::Document(const std::string& file) : name_(file == "-" ? "standard input" : file) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file == "-" ? stdin : std::fopen(file.c_str(), "rb"),
                                                               std::fclose);
  if (!stream) throw std::system_error(errno, std::generic_category(), "cannot read " + name_);
  root_ = &Reader(*this, stream.get()).read();
  if (const schema::Node* const top = schema_of(*root_)) {
    side_ = top == &schema::document(schema::Side::ietf) ? schema::Side::ietf : schema::Side::native;
  }
  // In an IETF document, each child of the root is an instance; only an instance has a child of the type leaf's
  // schema node.
  for (const Node& instance : children_of(*root_)) {
    const Node* const type = child_for(instance, schema::instance_type_leaf());
    const char* const name = value_for(instance, schema::instance_list().children.front());
    instances_.emplace(&instance, InstanceLeaves{name, type});
    if (name != nullptr && type != nullptr && type->value != nullptr) instance_types_.emplace(name, type);
  }
}

const Node* Document::instance_type(const Node& instance) const {
  const InstanceLeaves& leaves = instances_.at(&instance);
  return leaves.type != nullptr ? leaves.type : stated_type(leaves.name);
}

const Node* Document::stated_type(const char* instance_name) const {
  const auto stated = instance_name != nullptr ? instance_types_.find(instance_name) : instance_types_.end();
  return stated != instance_types_.end() ? stated->second : nullptr;
}

bool Document::is_another_entry(const Node& entry) {
  const schema::Node* const list = schema_of(entry);
  // Most lists have no such key, and are spared the search for its value.
  return list != nullptr && std::ranges::any_of(schema::keys_of(*list), [&](const schema::Node& key) {
           const char* const value = key.fixed_value.empty() || key.any_value ? nullptr : value_for(entry, key);
           return value != nullptr && key.fixed_value != value;
         });
}

void Document::reject(unsigned line, const std::string& reason) const {
  throw std::runtime_error(position(line) + reason);
}

}  // namespace ipstatic::host
