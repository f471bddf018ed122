/*
 * Judges a document by parsing it with libxml2, saving the parsed tree to a temporary file and
 * running the yanglint program on that file. A filter is first stripped of its selection nodes, in
 * the tree, so yanglint sees the reduced document. Exit status and printed text become the
 * verdict, and a second run as configuration may replace the first.
 */
#include "tests/support/yang_judge.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace ipstatic::test {
namespace {

constexpr const char* netconf_uri = "urn:ietf:params:xml:ns:netconf:base:1.0";

using Text = std::unique_ptr<xmlChar, xmlFreeFunc>;

Text owned(xmlChar* text) { return {text, xmlFree}; }

bool is_blank(const Text& text) {
  return text == nullptr || std::string_view(reinterpret_cast<const char*>(text.get())).find_first_not_of(" \t\r\n") ==
                                std::string_view::npos;
}

// Children first, so that an entry or container that held only selection nodes is one itself.
void remove_selection_nodes(xmlNode* element) {
  for (xmlNode* child = xmlFirstElementChild(element); child != nullptr;) {
    // Read before the child may be freed, since its sibling link goes with it.
    xmlNode* const next = xmlNextElementSibling(child);
    remove_selection_nodes(child);
    // The content covers all descendants, so an element goes only when no child element is left
    // and its text is blank. The root itself is never removed.
    if (xmlFirstElementChild(child) == nullptr && is_blank(owned(xmlNodeGetContent(child)))) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    }
    child = next;
  }
}

bool asks_beyond_merge(xmlNode* element) {
  // Looks the attribute up by namespace, so the prefix is free and an unqualified "operation" does
  // not count. The returned string is a copy that must be freed.
  const Text operation = owned(xmlGetNsProp(element, BAD_CAST "operation", BAD_CAST netconf_uri));
  if (operation != nullptr && xmlStrEqual(operation.get(), BAD_CAST "merge") == 0) return true;
  for (xmlNode* child = xmlFirstElementChild(element); child != nullptr; child = xmlNextElementSibling(child)) {
    if (asks_beyond_merge(child)) return true;
  }
  return false;
}

// -D keeps modules in the working directory out of the judgement.
std::string yanglint_command(const std::filesystem::path& file, const char* type) {
  std::string command = std::string("yanglint -D -t ") + type + " -p '" IPSTATIC_YANG_DIR "'";
  for (const auto& module : std::filesystem::directory_iterator(IPSTATIC_YANG_DIR)) {
    command += " '" + module.path().string() + "'";
  }
  return command + " '" + file.string() + "' 2>&1";
}

Verdict yanglint(const std::filesystem::path& file, const char* type) {
  FILE* const pipe = popen(yanglint_command(file, type).c_str(), "r");
  if (pipe == nullptr) return {false, "cannot run yanglint"};
  std::string output;
  std::array<char, 4096> buffer{};
  // Reads until the end of the output before pclose, so that yanglint is not cut off while it
  // still writes.
  for (std::size_t read = 0; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, output};
}

}  // namespace

Verdict judge(const std::string& document, Content content) {
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> parsed(
      xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (parsed == nullptr) return {false, "not XML"};
  xmlNode* const root = xmlDocGetRootElement(parsed.get());
  if (content == Content::read_filter) remove_selection_nodes(root);

  // The process id keeps test processes that run side by side apart; calls within one process
  // share the name and must not overlap.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ymap-judge-" + std::to_string(getpid()) + ".xml");
  if (xmlSaveFile(file.c_str(), parsed.get()) < 0) return {false, "cannot write " + file.string()};
  Verdict verdict = yanglint(file, "edit");
  // An explicit merge still gets the second run. With a delete, say, the document need not be
  // whole configuration, so the edit verdict stands.
  if (verdict.accepted && content == Content::edit_config && !asks_beyond_merge(root))
    verdict = yanglint(file, "config");
  std::filesystem::remove(file);
  return verdict;
}

}  // namespace ipstatic::test
