// ymap-run as a user runs it. Documents are written and compared in the notation of support/tree.h.
#include <libxml/parser.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "bench/routes.h"
#include "tests/library.h"
#include "tests/support/yang_judge.h"

namespace ipstatic::test {
namespace {

// The root that to_xml writes binds "nc" to this namespace, and to_notation looks for the
// operation attribute in it, so both directions agree on what marks a delete.
constexpr const char* netconf_uri = "urn:ietf:params:xml:ns:netconf:base:1.0";

// The namespace that a node must have: that of its parent, unless a module begins with it.
std::string namespace_at(const std::string& tag, const std::string& parent_namespace) {
  // The tag is looked up by its name alone, wherever the node stands: an "ipv4" gets the IPv4
  // module's namespace below whatever parent, and its children inherit it through
  // parent_namespace. A root that is not in the map gets the empty parent namespace that to_xml
  // passes for it.
  static const std::map<std::string, std::string> tops{{"routing", routing_uri},
                                                       {"router-static", native_uri},
                                                       {"ipv4", ipv4_uri},
                                                       {"ipv6", ipv6_uri},
                                                       {"ipv6-router-advertisements", ipv6_uri}};
  return tops.contains(tag) ? tops.at(tag) : parent_namespace;
}

// The prefix of a namespace in a document whose root is in `root_namespace`.
std::string prefix_in(const std::string& root_namespace, const std::string& uri) {
  // The result is empty for two reasons: the namespace is the root's, which is the default and
  // needs no prefix, or it is not in the map. In a document whose root is "routing", a route of
  // the IPv4 module is written as "v4ur:route" and the instance's name as plain "name".
  static const std::map<std::string, std::string> prefixes{
      {ipv4_uri, "v4ur:"}, {ipv6_uri, "v6ur:"}, {routing_uri, "rt:"}, {foreign_uri, "o:"}};
  return uri == root_namespace || !prefixes.contains(uri) ? "" : prefixes.at(uri);
}

// As clients write it: indented, with the prefixes of the modules declared on the root, where the default namespace
// is the root's, in which an identity without a prefix is named. A node of another module declares its own prefix.
// Each element begins a line. A tag that begins with "+" is replaced.
std::string to_xml(const Node& node, const std::string& parent_namespace, const std::string& root_namespace,
                   std::size_t depth) {
  // A leading "+" is a part of the tag's text here, unlike a delete or a remove, which the tree
  // keeps in edit_operation. It is cut off before the tag serves as a name: "+vrf-next-hop-table"
  // is written as "vrf-next-hop-table" with the operation "replace".
  const bool replaced = node.tag[0] == '+';
  const std::string tag = node.tag + (replaced ? 1 : 0);
  // For a foreign node this is still the namespace that its tag and parent would give, and it is
  // what the children get. In "static-routes{*color{route}}", color is written with the prefix
  // "o:", while route stays in the routing module's namespace.
  const std::string uri = namespace_at(tag, parent_namespace);
  const bool foreign = host::same_text(node.namespace_uri, foreign_uri);  // Its children are not.
  const std::string name = prefix_in(root_namespace, foreign ? foreign_uri : uri) + tag;
  std::string text = std::string(2 * depth, ' ') + "<" + name;
  // The root binds its namespace twice, as the default and as "p", so a test can write an identity
  // as "static" or as "p:static" and mean the same. With "v4ur", "v6ur", "rt" and "nc" that makes
  // six declarations, a number on which the test of the reader's bounds counts.
  if (depth == 0) {
    text += " xmlns='" + uri + "' xmlns:p='" + uri + "' xmlns:v4ur='" + ipv4_uri + "' xmlns:v6ur='" + ipv6_uri +
            "' xmlns:rt='" + routing_uri + "' xmlns:nc='" + netconf_uri + "'";
  }
  if (foreign) text += " xmlns:o='" + std::string(foreign_uri) + "'";
  if (host::is_deleted(node))
    text += node.edit_operation == YFW_EDIT_DELETE ? " nc:operation='delete'" : " nc:operation='remove'";
  if (replaced) text += " nc:operation='replace'";
  // The value goes in as it stands, without escaping. A test that needs an entity, CDATA or other
  // markup in a leaf therefore puts a placeholder in the notation and replaces it in the finished
  // XML.
  text += std::string(">") + (node.value != nullptr ? node.value : "");
  // A child begins a new line, but a closing tag does not, so a node's line is its place in a walk
  // of the tree, parents first. In "a{b{c} d}" the lines are a 1, b 2, c 3 and d 4. The line
  // numbers that the tests expect are counted this way. A line break inside a value shifts the
  // nodes after it.
  for (const Node& child : host::children_of(node)) text += "\n" + to_xml(child, uri, root_namespace, depth + 1);
  return text + "</" + name + ">";
}

// The root has no parent, hence the empty parent namespace; its own namespace becomes the
// document's default, against which the prefixes are chosen.
std::string to_xml(const Node& root) { return to_xml(root, "", namespace_at(root.tag, ""), 0); }

// The tree is a temporary, which lives until the end of the full expression, so its nodes outlast
// the call that writes them.
std::string to_xml(const std::string& notation) { return to_xml(Tree(notation, "").root()); }

// Takes over a string that libxml2 allocated: it is copied and then freed here, so the caller must
// not use the pointer again. A null, as xmlGetNsProp gives for an attribute that is not there,
// becomes the empty string.
std::string take_text(xmlChar* text) {
  std::string copy = text != nullptr ? reinterpret_cast<char*>(text) : "";
  xmlFree(text);
  return copy;
}

// The reverse of to_xml, so that outputs can be compared as short texts. It drops what the
// notation has no place for: prefixes, white space between elements, and attributes other than
// NETCONF's operation. The recursion hands each element's own namespace down to its children, as
// to_xml does.
std::string to_notation(xmlNode* element, const std::string& parent_namespace) {
  const std::string tag = take_text(xmlStrdup(element->name));
  const std::string uri = take_text(xmlStrdup(element->ns->href));
  // Checked at each element while it is at hand, since the resulting notation shows no namespace:
  // a node written in the wrong module would otherwise compare equal.
  EXPECT_EQ(uri, namespace_at(tag, parent_namespace)) << tag;
  static const std::map<std::string, std::string> signs{{"", ""}, {"delete", "-"}, {"remove", "~"}, {"replace", "+"}};
  // at() throws on an operation outside the map, such as "create" or "merge", so the test fails
  // and does not show such a node as one without an operation. An absent attribute is read as the
  // empty string and gives no sign.
  const std::string head = signs.at(take_text(xmlGetNsProp(element, BAD_CAST "operation", BAD_CAST netconf_uri))) + tag;

  std::string children;
  for (xmlNode* child = xmlFirstElementChild(element); child != nullptr; child = xmlNextElementSibling(child)) {
    children += (children.empty() ? "" : " ") + to_notation(child, uri);
  }
  // Text is read from an element without child elements alone, so the line breaks of an indented
  // container are not mistaken for a value.
  if (!children.empty()) return head + "{" + children + "}";
  const std::string value = take_text(xmlNodeGetContent(element));
  // An empty leaf and an empty container both come out as the bare tag, which is also how the
  // tests write them.
  return value.empty() ? head : head + "=" + value;
}

std::string to_notation(const std::string& xml) {
  // xmlFreeDoc is the deleter, so the document is released once the notation has been copied from
  // it, and also when the conversion throws. Output that libxml2 cannot parse, an empty one
  // included, gives "(not XML)", which no test expects, so it shows up as such in the failure.
  const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> document(xmlReadDoc(BAD_CAST xml.c_str(), nullptr, nullptr, 0),
                                                            xmlFreeDoc);
  return document ? to_notation(xmlDocGetRootElement(document.get()), "") : "(not XML)";
}

// A file that cannot be opened reads as the empty string, so a missing output appears as a
// difference in the comparison and not as an error here.
std::string read_file(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// What one run left behind: the exit code and the whole of both streams. The tests rely on three
// codes: 0 for a translation, 1 where the library refuses the request or a write of it fails, and
// 2 where the runner itself turns it down.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `arguments` go through the shell, in the repository's root. A runaway runner stops at a bound on what it writes.
Outcome run(const std::string& arguments, const std::string& input = "", const std::string& runner = IPSTATIC_RUNNER) {
  // The names hold the process's id, so test processes that run side by side do not share files.
  // Within one process the same three names are used by each call, so runs must follow one
  // another.
  const std::string files = testing::TempDir() + "ymap-test-" + std::to_string(getpid());
  // The stream is a temporary that is flushed and closed at the end of this statement, before the
  // shell opens the file.
  std::ofstream(files + ".in") << input;
  // The arguments stand after the three redirections, and a shell applies redirections from left
  // to right, so one given in the arguments wins: "- >/dev/full" sends the output there and "-
  // 0</dev/zero" replaces the input. The runner's path is quoted but the arguments are not, so a
  // test can pass several words and must quote its own paths.
  const std::string command = "cd '" IPSTATIC_SOURCE_DIR "' && ulimit -f 200000 && '" + runner + "' <" + files +
                              ".in >" + files + ".out 2>" + files + ".err " + arguments;
  const int status = std::system(command.c_str());
  // The files are read here, before the loop below removes them. The status is the shell's exit
  // code, which is that of the last command it ran; if the change of directory or the limit fails,
  // the runner is not started.
  Outcome outcome{WEXITSTATUS(status), read_file(files + ".out"), read_file(files + ".err")};
  for (const char* suffix : {".in", ".out", ".err"}) std::filesystem::remove(files + suffix);
  return outcome;
}

// A client names its static protocol as it likes; the runner's output names it "static".
constexpr const char* client_protocol = "st0";
constexpr const char* written_protocol = "static";

// All the static protocols of an instance, whatever their names, are its one native table.
std::string static_protocol(const std::string& name, const std::string& inside) {
  // The two keys come first, so what is inside begins three lines below the protocol's own line.
  // An inside that is empty leaves a protocol with nothing but its keys.
  return "routing-protocol{type=static name=" + name + " " + inside + "}";
}

// The leaves are the instance's name and type in the notation. The caller gives them, so a test
// can leave the type out, state another one, or add nodes such as "description=x" after them.
std::string instance_of_protocols(const std::string& leaves, const std::string& protocols) {
  return "routing-instance{" + leaves + " routing-protocols{" + protocols + "}}";
}

// Puts the routes into one static protocol. The last parameter is there for expected IETF outputs,
// which must name the protocol "static" where the input of the same test said "st0".
std::string instance(const std::string& leaves, const std::string& static_routes,
                     const std::string& protocol = client_protocol) {
  return instance_of_protocols(leaves, static_protocol(protocol, static_routes));
}

std::string in_blue(const std::string& families, const std::string& protocol = client_protocol) {
  return "routing{" + instance(in_vrf, "static-routes{" + families + "}", protocol) + "}";
}

std::string in_blue_protocols(const std::string& protocols) {
  return "routing{" + instance_of_protocols(in_vrf, protocols) + "}";
}

// Static routes given in two static protocols of one instance.
std::string in_two_protocols(const std::string& first_routes, const std::string& second_routes) {
  return in_blue_protocols(static_protocol("st0", "static-routes{" + first_routes + "}") +
                           static_protocol("st1", "static-routes{" + second_routes + "}"));
}

// A native next-hop entry that holds nothing but its key. A sign put before the result, as in "-"
// + by_address(...), marks the whole entry and not the address alone.
std::string by_address(const std::string& address) {
  return "vrf-next-hop-next-hop-address{next-hop-address=" + address + "}";
}

// The native table as a plain merge. replaced() gives the same path with a replace on the table,
// which is what an IETF merge of a next hop turns into.
std::string table(const std::string& next_hops) { return "vrf-route{vrf-next-hop-table{" + next_hops + "}}"; }

std::string in_route(const std::string& next_hop) {
  return in_blue("ipv4{route{destination-prefix=10.0.0.0/8 " + next_hop + "}}");
}

// Nothing is put between the copies, so a caller that needs a separator ends the text with it. A
// count of 0 gives the empty string.
std::string repeated(const std::string& text, int count) {
  std::string whole;
  for (int i = 0; i < count; ++i) whole += text;
  return whole;
}

// One translation: both documents in the notation, and the text that must be among the runner's
// messages. An empty warning means that nothing at all may be written to standard error. The name
// is a plain pointer, so it must be a literal or otherwise outlive the list.
struct Case {
  const char* name;
  std::string input;
  std::string output;
  std::string warning{};
};

// What the runner prints with exit 0 must be valid in the output's model, as a YANG validator judges it.
void expect_valid(const Outcome& outcome, Content content = Content::edit_config) {
  // The output is judged as it was printed, and it is shown after the validator's message when it
  // is not accepted, since the message alone may not tell what was wrong in which document.
  const Verdict verdict = judge(outcome.out, content);
  EXPECT_TRUE(verdict.accepted) << verdict.message << outcome.out;
}

// Counts the words that begin a warning, so the text may hold anything else between them. The
// search goes on one byte after a match, which cannot find the same one again.
std::size_t warnings_in(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("ymap-run: warning: "); at != std::string_view::npos;
       at = text.find("ymap-run: warning: ", at + 1)) {
    ++count;
  }
  return count;
}

// A case's warning may begin within the first of the warnings it names; the runner gives no others.
void expect_translations(const std::vector<Case>& cases, const std::string& options = "") {
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The trailing "-" makes the runner read standard input, which is why the warnings name
    // "standard input" as their file. The options, if there are any, come before it.
    const Outcome outcome = run(options + " -", to_xml(each.input));
    EXPECT_EQ(outcome.status, 0);
    // A case with options is taken for a read, since the list that passes options does so with
    // --read or --read-state. Its output is then judged as a filter, in which a key may stand
    // empty, as in "vrf{vrf-name ...}", where an edit must give its value.
    expect_valid(outcome, options.empty() ? Content::edit_config : Content::read_filter);
    EXPECT_EQ(to_notation(outcome.out), each.output);
    EXPECT_THAT(outcome.err, HasSubstr(each.warning));
    EXPECT_EQ(outcome.err.empty(), each.warning.empty()) << outcome.err;
    EXPECT_EQ(warnings_in(outcome.err), each.warning.empty() ? 0 : 1 + warnings_in(each.warning)) << outcome.err;
  }
}

// Asks for more than the status: nothing on standard output, so that no partial translation can be
// taken for a whole one, and exactly one line on standard error. The parts are looked for one by
// one, in no order. A part that ends with a line break also pins the end of the message.
void expect_failure(const Outcome& outcome, int status, const Lines& parts) {
  EXPECT_EQ(outcome.status, status) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(std::ranges::count(outcome.err, '\n'), 1) << outcome.err;
  for (const std::string& part : parts) EXPECT_THAT(outcome.err, HasSubstr(part));
}

// Ties the documentation to the runner: the example outputs must match byte for byte, indentation
// included, and the README must quote one of them, and the refusal's message, just as they are
// printed now. A change in the wording or the layout has to be made in both places.
TEST(Runner, TheExamplesAndTheReadmeAreTrue) {
  const std::filesystem::path root = IPSTATIC_SOURCE_DIR;
  for (const std::string name : {"ietf-routes", "native-routes", "ietf-delete", "ietf-read"}) {
    // Of the four, ietf-read is the one that needs --read. The file names are relative, which
    // works because run() changes to the repository's root first.
    const Outcome outcome = run((name == "ietf-read" ? "--read examples/" : "examples/") + name + ".xml");
    EXPECT_EQ(outcome.out, read_file(root / "examples" / (name + ".out.xml")));
    EXPECT_EQ(outcome.err, "");
  }
  const std::string readme = read_file(root / "README.md");
  EXPECT_THAT(readme, HasSubstr(read_file(root / "examples/ietf-routes.out.xml")));
  const Outcome refused = run("examples/ietf-refused.xml");
  EXPECT_EQ(refused.status, 1);
  // The message must fill the whole code block that follows the word "says:", so extra or missing
  // text in the README is noticed too.
  EXPECT_THAT(readme, HasSubstr("says:\n\n```\n" + refused.err + "```"));
}

TEST(Runner, RoutesSurviveTheWayThereAndBack) {
  const std::string routes =
      "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 next-hop{next-hop-address=192.0.2.1}}"
      " route{destination-prefix=10.0.0.0/16 next-hop{outgoing-interface=eth0}}}"
      " ipv6{route{destination-prefix=::/0 next-hop{outgoing-interface=eth1}}"
      " route{destination-prefix=::/1 next-hop{next-hop-address=fe80::1}}"
      " route{destination-prefix=2001:db8::/32 next-hop}}}";
  // The three instances hold the same prefixes, but their interfaces are named "eth", "ppp" and
  // "tun", so a route that came back in the wrong instance would show.
  const std::string original =
      "routing{" + instance(in_vrf, routes) + " " +
      instance("name=red type=vrf-routing-instance", replace_all(routes, "eth", "ppp")) + " " +
      instance("name=default type=default-routing-instance", replace_all(routes, "eth", "tun")) + "}";
  const Outcome there = run("-", to_xml(original));
  expect_valid(there);
  const Outcome back = run("-", there.out);
  expect_valid(back);
  // The way back must give the original text with one change, the protocol's name: "st0" becomes
  // "static". The order of instances, families and routes has to survive both ways.
  EXPECT_EQ(to_notation(back.out), replace_all(original, client_protocol, written_protocol));
  // Written without white space between tags, as a client that writes for a machine does, each way is the same.
  const auto compact = [](const std::string& xml) { return std::regex_replace(xml, std::regex(">\\s+<"), "><"); };
  // The compact documents are compared by their output alone. Their messages would give other
  // lines, since the nodes no longer begin lines of their own.
  EXPECT_EQ(run("-", compact(to_xml(original))).out, there.out);
  EXPECT_EQ(run("-", compact(there.out)).out, back.out);
  // Each instance's route with an empty next hop comes back so, which IETF takes only where the route is stored.
  EXPECT_THAT(back.err, testing::MatchesRegex(
                            "(ymap-run: warning: standard input:[0-9]+: the route \"2001:db8::/32\" has no next hop, "
                            "[^\n]*\n){3}"));
}

// Written as the routing-instance form's own examples are. What comes back has the same routes, in the same form.
TEST(Runner, AClientsDocumentGoesThereAndBack) {
  // There is one warning on the way there, for a node that holds no static routes, and none on the
  // way back, since the native output no longer has that node. What is compared at the end is
  // therefore the routes and not the client's whole document.
  const Outcome there = run("tests/documents/instance-form.xml");
  EXPECT_EQ(there.err,
            "ymap-run: warning: tests/documents/instance-form.xml:13: \"ipv6-router-advertisements\" is "
            "passed over: it holds no static routes\n");
  expect_valid(there);
  const Outcome back = run("-", there.out);
  expect_valid(back);
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(to_notation(back.out),
            "routing{" +
                instance("name=rtr0 type=vrf-routing-instance",
                         "static-routes{ipv4{route{destination-prefix=0.0.0.0/0 next-hop{next-hop-address=192.0.2.2}}"
                         " route{destination-prefix=198.51.100.0/24 next-hop{outgoing-interface=eth1}}}"
                         " ipv6{route{destination-prefix=::/0 next-hop{next-hop-address=2001:db8:0:1::2}}}}",
                         written_protocol) +
                "}");
  // The later form of the same routes belongs to another module's tree.
  expect_failure(run("tests/documents/protocols-form.xml"), 2,
                 {"protocols-form.xml:12: static routes that are never translated"});
}

// Native routes of a VRF or of the default VRF, in the unicast container of one family.
std::string native_cast(const std::string& inside, const std::string& family = "vrfipv4", bool in_vrf_list = true) {
  const std::string below = "address-family{" + family + "{vrf-unicast{" + inside + "}}}";
  return in_vrf_list ? "router-static{vrfs{vrf{vrf-name=blue " + below + "}}}"
                     : "router-static{default-vrf{" + below + "}}";
}

// The delete of an instance, of its protocols or of its static routes is a remove of each family's routes, since one
// of them may have none.
const std::string both_families =
    "address-family{vrfipv4{vrf-unicast{~vrf-prefixes}} vrfipv6{vrf-unicast{~vrf-prefixes}}}";
// Built from both_families, which has to be defined above it: objects at namespace scope in one
// file are initialized in the order in which they stand.
const std::string all_of_blue = "router-static{vrfs{vrf{vrf-name=blue " + both_families + "}}}";

// The next hops that an IETF merge gives a route: they replace all that it had.
std::string replaced(const std::string& next_hops) { return "vrf-route{+vrf-next-hop-table{" + next_hops + "}}"; }

// The length is fixed at 8, so a caller gives the address part of the prefix alone. The result
// takes four lines in a document: the route, its prefix, the next hop and the address.
std::string ietf_route(const std::string& prefix, const std::string& address) {
  return "route{destination-prefix=" + prefix + "/8 next-hop{next-hop-address=" + address + "}}";
}

// The warning of a native route without a next hop, on the line of its prefix entry, which is the ninth in a VRF.
std::string without_next_hop(const std::string& prefix, const std::string& line = "9") {
  return ":" + line + ": the route \"" + prefix +
         "\" has no next hop, which IETF requires of a new route: an IETF server takes it only where the route is "
         "stored already\n";
}

// The warning of an IETF route whose next hop a merge deletes, on the line of the route.
std::string left_without_next_hop(const std::string& prefix = "10.0.0.0/8") {
  // The line is fixed at 11, where in_route and in_blue put the first route, so this suits cases
  // in which it is the first route that loses its next hop. The prefix is the canonical one, as
  // the output shows it.
  return ":11: the route \"" + prefix +
         "\" would be left without a next hop where the edit takes away a stored one, which IETF requires of every "
         "route: an IETF server refuses this edit there\n";
}

// Merges in both directions: where an entry lands, which twins fall together, and what is warned
// of. An IETF merge of a next hop becomes a native replace of the table, since an IETF route has
// one next hop and the new one must push out the old. The native replace becomes an IETF merge
// again.
TEST(Runner, WritesReachTheRightEntries) {
  const auto families = [](const std::string& routes) {
    return "address-family{vrfipv4{vrf-unicast{vrf-prefixes{" + routes + "}}}}";
  };
  // Writes the list's keys after its content, so that a translation that relied on meeting the
  // keys first would fail.
  const auto route = [](const std::string& prefix, const std::string& address) {
    return "vrf-prefix{" + table(by_address(address)) + " prefix-length=8 prefix=" + prefix + "}";
  };
  expect_translations({
      {"keys come last, and one VRF twice",
       "router-static{vrfs{vrf{" + families(route("10.0.0.0", "192.0.2.1") + route("11.0.0.0", "192.0.2.2")) +
           " vrf-name=blue} vrf{" + families(route("10.0.0.0", "192.0.2.3")) + " vrf-name=red} vrf{" +
           families(route("12.0.0.0", "192.0.2.4") + route("10.0.0.0", "192.0.2.1")) + " vrf-name=blue}}}",
       "routing{" +
           instance(in_vrf,
                    "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + " " +
                        ietf_route("11.0.0.0", "192.0.2.2") + " " + ietf_route("12.0.0.0", "192.0.2.4") + "}}",
                    written_protocol) +
           " " +
           instance("name=red type=vrf-routing-instance",
                    "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.3") + "}}", written_protocol) +
           "}"},
      {"one route twice, alike",
       in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + ietf_route("10.0.0.0", "192.0.2.1") + "}"),
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.1")) + "}")},
      {"an interface", in_route("next-hop{outgoing-interface=eth0}"),
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
                     replaced("vrf-next-hop-interface-name{interface-name=eth0}") + "}")},
      {"a native replace of the next hop is an IETF merge",
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.1")) + "}"),
       in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}", written_protocol)},
      {"an empty segment-routed table",
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 vrf-route{segment-route-next-hop-table}}"),
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8}}", written_protocol),
       R"(:13: "segment-route-next-hop-table" is passed over: IETF has no place for it)"
       "\nymap-run: warning: standard input" +
           without_next_hop("10.0.0.0/8")},
      {"a route without a next hop", native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8}"),
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8}}", written_protocol), without_next_hop("10.0.0.0/8")},
      {"a route with an empty next hop, once for each entry",
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 vrf-route} "
                     "vrf-prefix{prefix=11.0.0.0 prefix-length=8 vrf-route{vrf-next-hop-table}}"),
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8} route{destination-prefix=11.0.0.0/8 next-hop}}",
               written_protocol),
       without_next_hop("10.0.0.0/8") + "ymap-run: warning: standard input" + without_next_hop("11.0.0.0/8", "13")},
      {"a route that gets its next hop from a second entry",
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8} vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
                     table(by_address("192.0.2.1")) + "}"),
       in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}", written_protocol)},
      // An IETF route without a next hop makes a native one where an IETF server would take none.
      {"an IETF route by its key alone, or with an empty next hop, once for each entry",
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8} route{destination-prefix=11.0.0.0/8 next-hop}}"),
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8} "
                     "vrf-prefix{prefix=11.0.0.0 prefix-length=8 vrf-route{vrf-next-hop-table}}"),
       without_next_hop("10.0.0.0/8", "11") + "ymap-run: warning: standard input" +
           without_next_hop("11.0.0.0/8", "13")},
      {"an IETF route by its key alone in two static protocols, warned of once",
       in_two_protocols("ipv4{route{destination-prefix=10.0.0.0/8}}", "ipv4{route{destination-prefix=10.0.0.0/8}}"),
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8}"), without_next_hop("10.0.0.0/8", "11")},
      {"an IETF route that gets its next hop from a twin",
       in_two_protocols("ipv4{route{destination-prefix=10.0.0.0/8}}",
                        "ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}"),
       native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.1")) + "}")},
      // Each begins the line that the comment gives.
      {"what IETF has no place for is passed over, once for each tag",
       "router-static{vrfs{vrf{vrf-name=blue address-family{vrfipv4{vrf-unicast{"
       "topologies{topology{topology-name=t}} "  // 8
       "vrf-prefixes{vrf-prefix{prefix=10.0.0.0 prefix-length=8 vrf-route{vrf-next-hop-table{"
       "vrf-next-hop-next-hop-address{next-hop-address=192.0.2.1 metric=1 tag=2}}}} "  // 19 and 20
       "vrf-prefix{prefix=11.0.0.0 prefix-length=8 " +
           table("vrf-next-hop-next-hop-address{next-hop-address=192.0.2.1 metric=1}") +
           "}} "
           "default-topology} "                                                        // 29
           "vrf-multicast{vrf-prefixes{vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +  // 30
           table("vrf-next-hop-next-hop-address{next-hop-address=192.0.2.1 load-metric=1}") +
           "}}}}}}} maximum-routes{ipv4-routes=5}}",  // 40
       in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + " " + ietf_route("11.0.0.0", "192.0.2.1") + "}",
               written_protocol),
       R"(standard input:8: "topologies" is passed over: IETF has no place for it
ymap-run: warning: standard input:19: "metric" is passed over: IETF has no place for it
ymap-run: warning: standard input:20: "tag" is passed over: IETF has no place for it
ymap-run: warning: standard input:29: "default-topology" is passed over: IETF has no place for it
ymap-run: warning: standard input:30: "vrf-multicast" is passed over: IETF has no place for it
ymap-run: warning: standard input:40: "maximum-routes" is passed over: IETF has no place for it
)"},
  });
}

// IETF has no place for any of a native next hop's attributes.
TEST(Runner, EachAttributeOfANativeNextHopIsPassedOverWithAWarning) {
  // Each attribute gets a case of its own, so a warning that is missing for one of them is not
  // hidden by another's. The case's name points to the literal, which lives as long as the
  // program.
  std::vector<Case> cases;
  for (const char* attribute : {"bfd-fast-detect", "minimum-interval", "detect-multiplier", "metric", "tag",
                                "permanent", "vrf-lable", "tunnel-id", "object-name", "description", "load-metric"}) {
    const std::string next_hop =
        "vrf-next-hop-next-hop-address{next-hop-address=192.0.2.1 " + std::string(attribute) + "=1}";
    cases.push_back({attribute, native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + table(next_hop) + "}"),
                     in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}", written_protocol),
                     ":16: \"" + std::string(attribute) + "\" is passed over: IETF has no place for it\n"});
  }
  expect_translations(cases);
}

// What an instance stands for comes from its name and type together, and these may be spread over
// several elements. The cases show which nodes are dropped in silence and which with a warning,
// and that an instance without static routes translates to a bare "router-static" even where its
// type is missing or unknown.
TEST(Runner, InstancesAndTheNodesOfOtherPlugins) {
  const std::string routes = "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}}";
  const std::string written = "vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.1")) + "}";
  // In the first case a node "name" of another module, with the value "red", stands beside the
  // real name and must not be taken for the key. The real name comes last, after the routes that
  // depend on it. In the case of three parts, the type with the prefix "p" and the type without
  // one must count as the same, as both are in the root's namespace.
  expect_translations({
      {"a prefixed type, and the name last",
       "routing{ribs routing-instance{routing-protocols{routing-protocol{type=p:static name=static-1 " + routes +
           "}} *name=red description=x type=p:vrf-routing-instance name=blue}}",
       native_routes(written)},
      {"no type is needed for the default instance", "routing{" + instance("name=default", routes) + "}",
       native_routes(written, false)},
      {"nothing to do", "routing{" + instance("name=main", "static-routes") + "}", "router-static"},
      {"one instance in three parts, with its type spelt in two ways",
       "routing{" + instance("name=blue", routes) + "routing-instance{name=blue type=p:vrf-routing-instance}" +
           "routing-instance{name=blue type=vrf-routing-instance}}",
       native_routes(written)},
      {"nodes of ietf-routing that hold no static routes",
       "routing{router-id=192.0.2.1 " +
           instance(std::string(in_vrf) + " description=x router-id=192.0.2.1 interfaces{interface=eth0}", routes) +
           " control-plane-protocols}",
       native_routes(written)},
      {"router advertisements hold no static routes",
       "routing{routing-instance{" + std::string(in_vrf) +
           " interfaces{interface{name=eth0 ipv6-router-advertisements{send-advertisements=true}}}}}",
       "router-static", R"(:8: "ipv6-router-advertisements" is passed over: it holds no static routes)"},
      {"an unknown type, without static routes", "routing{routing-instance{" + std::string(in_other) + "}}",
       "router-static", R"("main" has the type "bridge-instance", which is not one of the two that are translated)"},
      {"a node of another module", in_blue("*color{route}"), "router-static", "\"color\" is passed over"},
  });
}

TEST(Runner, AnIdentityIsNamedByItsPrefixsNamespace) {
  const std::string document =
      to_xml("routing{" + instance(in_vrf, "static-routes{ipv4{route{destination-prefix=10.0.0.0/8}}}") + "}");
  // The replaced text starts at the bracket that ends the start tag, so the declaration of "x"
  // lands inside the tag and the prefix before the value. The name after the prefix is that of a
  // type that is translated; its namespace alone makes it another one.
  const Outcome outcome =
      run("-", replace_all(document, ">vrf-routing-instance<", " xmlns:x='urn:example:lab'>x:vrf-routing-instance<"));
  expect_failure(
      outcome, 2,
      {R"(:2: the routing instance "blue" has the type "urn:example:lab:vrf-routing-instance", which is not)"});
}

// An edit of a typeless instance's routes is rejected, but for the default instance's name; a read takes it as what
// it may be.
TEST(Runner, AnInstanceOfNoType) {
  const std::string routes = "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") +
                             "} ipv6{route{destination-prefix=2001:db8::/32 next-hop{next-hop-address=2001:db8::1}}}}";
  const std::string document = to_xml("routing{" + instance("name=main", routes) + instance(in_vrf, routes) + "}");
  // One document is refused as an edit and taken without a word as a read. The edit fails as a
  // whole, although its second instance, "blue", could be translated. The last check shows that a
  // missing type matters where there are routes to place: with an empty "static-routes" the same
  // edit passes.
  expect_failure(run("-", document), 2, {"standard input:2: the routing instance \"main\" has no type"});
  EXPECT_EQ(run("--read -", document).err, "");
  EXPECT_EQ(run("-", to_xml("routing{" + instance("name=main", "static-routes") + instance(in_vrf, routes) + "}")).err,
            "");
}

// How a delete or a remove crosses over. It moves to the node that stands for the same thing on
// the other side: a route's to the prefix entry, a family's to vrf-prefixes, a native VRF's to the
// routing instance. An IETF instance or protocol has no native node that holds just its static
// routes, so its delete is spread over the two families as removes.
TEST(Runner, Deletes) {
  const std::string keys = "prefix=10.0.0.0 prefix-length=8";
  // The default VRF is a container without a name, so it needs a text of its own beside
  // all_of_blue; what is removed below it is the same.
  const std::string all_of_default = "router-static{default-vrf{" + both_families + "}}";
  const std::string protocols = "routing-protocols{-routing-protocol{type=static name=static-1}}";
  // A next hop of a kind that IETF cannot hold. In a merge it is rejected, but below the delete of
  // its entry it does not matter, since the entry goes with all that it holds.
  const std::string explicit_path = "vrf-next-hop-explicit-path-name{explicit-path-name=p}";
  // Two rules are easy to miss here. The merge of an address beside the remove of an interface
  // gives one replace of the table: the replace takes the interface away by itself, so the remove
  // is not written. And of a remove and a delete of one route, the delete is carried in either
  // order, as it is the stricter of the two: it fails where the route is not stored, which a
  // remove does not.
  expect_translations({
      {"a route",
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8} ~route{destination-prefix=11.0.0.0/8} "
               "route{destination-prefix=12.0.0.0/8}}"),
       native_routes("-vrf-prefix{" + keys +
                     "} ~vrf-prefix{prefix=11.0.0.0 prefix-length=8} vrf-prefix{prefix=12.0.0.0 prefix-length=8}"),
       without_next_hop("12.0.0.0/8", "15")},
      {"an address", in_route("next-hop{-next-hop-address=192.0.2.1}"),
       native_routes("vrf-prefix{" + keys + " " + table("-" + by_address("192.0.2.1")) + "}"), left_without_next_hop()},
      {"a next hop", in_route("-next-hop"), native_routes("vrf-prefix{" + keys + " vrf-route{-vrf-next-hop-table}}"),
       left_without_next_hop()},
      {"an IPv6 next hop, with the segment-routed ones",
       in_blue("ipv6{route{destination-prefix=2001:db8::/32 ~next-hop}}"),
       native_cast("vrf-prefixes{vrf-prefix{prefix=2001:db8:: prefix-length=32 ~vrf-route}}", "vrfipv6"),
       left_without_next_hop("2001:db8::/32")},
      {"an interface, by its name", in_route("next-hop{-outgoing-interface=eth0}"),
       native_routes("vrf-prefix{" + keys + " " + table("-vrf-next-hop-interface-name{interface-name=eth0}") + "}"),
       left_without_next_hop()},
      {"one family", in_blue("-ipv6"), native_cast("-vrf-prefixes", "vrfipv6")},
      {"one family, with what it held", in_blue("-ipv6{route{destination-prefix=2001:db8::/32}}"),
       native_cast("-vrf-prefixes", "vrfipv6")},
      {"both families", "routing{" + instance(in_default, "-static-routes") + "}", all_of_default},
      {"both families, with what they held", "routing{" + instance(in_default, "-static-routes{ipv4{route}}") + "}",
       all_of_default},
      {"the static protocol", "routing{routing-instance{" + std::string(in_vrf) + " " + protocols + "}}", all_of_blue},
      {"an instance by its name and type", "routing{-routing-instance{" + std::string(in_vrf) + "}}", all_of_blue},
      {"the default instance needs no type", "routing{-routing-instance{name=default}}", all_of_default},
      {"a route as it stands, twice",
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8 next-hop{next-hop-address=192.0.2.1}} "
               "~route{destination-prefix=10.0.0.0/8}}"),
       native_routes("-vrf-prefix{" + keys + " " + table(by_address("192.0.2.1")) + "}")},
      {"a client's change of next hop, with a remove",
       in_route("next-hop{~outgoing-interface=eth0 next-hop-address=192.0.2.1}"),
       native_routes("vrf-prefix{" + keys + " " + replaced(by_address("192.0.2.1")) + "}")},
      {"a client's change of an IPv6 next hop, with a remove",
       in_blue("ipv6{route{destination-prefix=2001:db8::/32 next-hop{~next-hop-address=2001:db8::1 "
               "outgoing-interface=eth0}}}"),
       native_routes("vrf-prefix{prefix=2001:db8:: prefix-length=32 " +
                         replaced("vrf-next-hop-interface-name{interface-name=eth0}") + "}",
                     true, "vrfipv6")},
      {"one route twice: the remove of its interface, then the merge of an address",
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8 next-hop{~outgoing-interface=eth0}} " +
               ietf_route("10.0.0.0", "192.0.2.1") + "}"),
       native_routes("vrf-prefix{" + keys + " " + replaced(by_address("192.0.2.1")) + "}")},
      {"a native route", native_routes("-vrf-prefix{" + keys + "}"),
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8}}", written_protocol)},
      {"a native route, above a next hop that IETF cannot hold",
       native_routes("-vrf-prefix{" + keys + " " + table(replace_all(explicit_path, "}", " metric=1}")) + "}"),
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8}}", written_protocol)},
      {"a native route, above a next hop without its key",
       native_routes("-vrf-prefix{" + keys + " " + table("vrf-next-hop-next-hop-address") + "}"),
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8}}", written_protocol)},
      {"every native route", native_routes("-vrf-prefix"), in_blue("-ipv4", written_protocol)},
      {"every native route, and one of them", native_routes("-vrf-prefix ~vrf-prefix{" + keys + "}"),
       in_blue("-ipv4", written_protocol)},
      {"a VRF, by its name", "router-static{vrfs{vrf{~vrf-name=blue}}}", "routing{~routing-instance{name=blue}}"},
      {"VRFs", "router-static{vrfs{-vrf{-address-family vrf-name=blue} ~vrf{vrf-name=red}}}",
       "routing{-routing-instance{name=blue} ~routing-instance{name=red}}"},
      {"a route removed, then deleted",
       in_blue("ipv4{~route{destination-prefix=10.0.0.0/8} -route{destination-prefix=10.0.0.0/8}}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route removed in one family element, then deleted in another",
       in_blue("ipv4{~route{destination-prefix=10.0.0.0/8}} ipv4{-route{destination-prefix=10.0.0.0/8}}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route deleted in one static protocol, then removed in another",
       in_two_protocols("ipv4{-route{destination-prefix=10.0.0.0/8}}", "ipv4{~route{destination-prefix=10.0.0.0/8}}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route deleted in two static protocols",
       in_two_protocols("ipv4{-route{destination-prefix=10.0.0.0/8}}", "ipv4{-route{destination-prefix=10.0.0.0/8}}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"routes merged in two static protocols",
       in_two_protocols("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}",
                        "ipv4{" + ietf_route("11.0.0.0", "192.0.2.2") + "}"),
       native_routes("vrf-prefix{" + keys + " " + replaced(by_address("192.0.2.1")) +
                     "} vrf-prefix{prefix=11.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.2")) + "}")},
      {"a route removed in another element below a family's delete",
       in_blue("-ipv4 ipv4{~route{destination-prefix=10.0.0.0/8}}"), native_cast("-vrf-prefixes")},
      {"an instance deleted, and given again with a route deleted",
       "routing{-routing-instance{" + std::string(in_vrf) + "} " +
           instance(in_vrf, "static-routes{ipv4{-route{destination-prefix=10.0.0.0/8}}}") + "}",
       all_of_blue},
      {"a native route removed, then deleted", native_routes("~vrf-prefix{" + keys + "} -vrf-prefix{" + keys + "}"),
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8}}", written_protocol)},
      {"a VRF deleted with its name, and a route below",
       replace_all(native_routes("vrf-prefix{" + keys + "}"), "vrf{vrf-name", "-vrf{-vrf-name"),
       "routing{-" +
           instance("name=blue", "static-routes{ipv4{route{destination-prefix=10.0.0.0/8}}}", written_protocol) + "}"},
  });
}

// A node that one document names twice gets the verdict that it gets when the two are nested: where one element deletes
// or removes it, and the other only names it, by its keys or as an empty container, or holds only deletes or removes
// below it, the outer one is carried, whatever the order.
TEST(Runner, TwinsAreCarriedAsTheOuterDelete) {
  const std::string keys = "prefix=10.0.0.0 prefix-length=8";
  const std::string route = "route{destination-prefix=10.0.0.0/8}";
  // Gives the route again as a twin of its own: the same key, with an operation or a next hop
  // inside, to stand beside a delete or a remove of the route or of its family.
  const auto in_route_with = [](const std::string& inside) {
    return "ipv4{route{destination-prefix=10.0.0.0/8 " + inside + "}}";
  };
  // This text and the one below it end with a space, so that a further node can follow directly. A
  // sign before `blue` turns it into the delete or the remove of the VRF.
  const std::string deleted_protocol = "-routing-protocol{type=static name=st0} ";
  const std::string blue = "vrf{vrf-name=blue} ";
  expect_translations({
      {"a route deleted, given again with its next hop deleted, and removed",
       in_blue("ipv4{-" + route + " route{destination-prefix=10.0.0.0/8 -next-hop} ~" + route + "}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route with its next hop deleted, removed, then deleted",
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8 -next-hop} ~" + route + " -" + route + "}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route removed, with its next hop deleted, then deleted",
       in_blue("ipv4{~" + route + " route{destination-prefix=10.0.0.0/8 -next-hop} -" + route + "}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a family deleted, beside a route removed and given again with its next hop deleted",
       in_blue("ipv4{~" + route + " route{destination-prefix=10.0.0.0/8 -next-hop}} -ipv4"),
       native_cast("-vrf-prefixes")},
      {"an instance deleted, and its route removed and given again with its next hop deleted",
       "routing{-routing-instance{" + std::string(in_vrf) + "} " +
           instance(in_vrf, "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 -next-hop} ~" + route + "}}") + "}",
       all_of_blue},
      {"a route deleted, and its next hop deleted in another protocol",
       in_two_protocols("ipv4{-" + route + "}", in_route_with("-next-hop")),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route's next hop removed, then the route deleted in another protocol",
       in_two_protocols(in_route_with("~next-hop"), "ipv4{-" + route + "}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route removed, and its next hop removed in another protocol",
       in_two_protocols("ipv4{~" + route + "}", in_route_with("~next-hop")),
       native_routes("~vrf-prefix{" + keys + "}")},
      {"a route's interface removed, then the route in another protocol",
       in_two_protocols(in_route_with("next-hop{~outgoing-interface=eth0}"), "ipv4{~" + route + "}"),
       native_routes("~vrf-prefix{" + keys + "}")},
      {"a next hop removed, and its interface in another element of the route",
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8 ~next-hop} "
               "route{destination-prefix=10.0.0.0/8 next-hop{~outgoing-interface=eth0}}}"),
       native_routes("vrf-prefix{" + keys + " vrf-route{~vrf-next-hop-table}}"), left_without_next_hop()},
      {"a family deleted, and a route's next hop deleted in another element",
       in_blue("-ipv4 " + in_route_with("-next-hop")), native_cast("-vrf-prefixes")},
      {"a family deleted beside the delete of its protocol",
       in_blue_protocols(deleted_protocol + static_protocol("st0", "static-routes{-ipv4}")), all_of_blue},
      {"a family deleted, then another protocol of its instance",
       in_blue_protocols(static_protocol("st0", "static-routes{-ipv6}") + " -routing-protocol{type=static name=st1}"),
       all_of_blue},
      {"a family deleted beside the delete of its instance",
       "routing{" + instance(in_vrf, "static-routes{-ipv4}") + " -routing-instance{" + in_vrf + "}}", all_of_blue},
      {"an instance removed, and its protocol deleted in another element",
       "routing{~routing-instance{" + std::string(in_vrf) + "} routing-instance{" + in_vrf +
           " routing-protocols{-routing-protocol{type=static name=st0}}}}",
       all_of_blue},
      {"a family deleted beside the delete of the instance's protocols",
       "routing{routing-instance{" + std::string(in_vrf) + " -routing-protocols} " +
           instance(in_vrf, "static-routes{-ipv4}") + "}",
       all_of_blue},
      {"a VRF removed, and given again with a route removed",
       replace_all(native_routes("~vrf-prefix{" + keys + "}"), "vrfs{", "vrfs{~" + blue),
       "routing{~routing-instance{name=blue}}"},
      {"a VRF deleted, and given again with a route deleted",
       replace_all(native_routes("-vrf-prefix{" + keys + "}"), "vrfs{", "vrfs{-" + blue),
       "routing{-routing-instance{name=blue}}"},
      {"a route by its key alone, then deleted", in_blue("ipv4{" + route + " -" + route + "}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route by its key alone, deleted, then with its next hop deleted",
       in_blue("ipv4{" + route + " -" + route + " route{destination-prefix=10.0.0.0/8 -next-hop}}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route by its key alone, and removed in another protocol",
       in_two_protocols("ipv4{" + route + "}", "ipv4{~" + route + "}"), native_routes("~vrf-prefix{" + keys + "}")},
      {"a route by its key alone, beside the delete of its family", in_blue("ipv4{" + route + "} -ipv4"),
       native_cast("-vrf-prefixes")},
      {"a family deleted, beside a route deleted and given by its key alone",
       in_blue("-ipv4 ipv4{-" + route + " " + route + "}"), native_cast("-vrf-prefixes")},
      {"an empty next hop, then removed", in_route("next-hop ~next-hop"),
       native_routes("vrf-prefix{" + keys + " vrf-route{~vrf-next-hop-table}}"), left_without_next_hop()},
      {"a bare VRF beside its delete", "router-static{vrfs{-" + blue + "vrf{vrf-name=blue}}}",
       "routing{-routing-instance{name=blue}}"},
      {"a VRF deleted by its name, beside a prefix entry by its keys alone",
       replace_all(native_routes("vrf-prefix{" + keys + "}"), "vrfs{", "vrfs{vrf{-vrf-name=blue} "),
       "routing{-routing-instance{name=blue}}"},
      {"an empty default VRF, then removed", "router-static{default-vrf ~default-vrf}",
       "routing{~routing-instance{name=default ~type=default-routing-instance}}"},
      {"every native route deleted, beside one by its keys alone",
       native_routes("-vrf-prefix vrf-prefix{" + keys + "}"), in_blue("-ipv4", written_protocol)},
      // A leaf of the next hop given two values is covered by the delete or the remove of a node above it.
      {"a next hop removed with one interface, beside another interface removed",
       in_route("~next-hop{outgoing-interface=eth0} next-hop{~outgoing-interface=eth1}"),
       native_routes("vrf-prefix{" + keys +
                     " vrf-route{~vrf-next-hop-table{vrf-next-hop-interface-name{interface-name=eth0}}}}"),
       left_without_next_hop()},
      // A delete or a remove names its node by its keys alone, and covers all that it holds.
      {"a deleted route holding two next hops",
       in_blue("ipv4{-route{destination-prefix=10.0.0.0/8 next-hop{next-hop-address=192.0.2.1} "
               "next-hop{next-hop-address=192.0.2.2}}}"),
       native_routes("-vrf-prefix{" + keys + " " + table(by_address("192.0.2.1") + " " + by_address("192.0.2.2")) +
                     "}")},
      {"a route deleted twice, with another next hop each",
       in_blue("ipv4{-" + ietf_route("10.0.0.0", "192.0.2.1") + " -" + ietf_route("10.0.0.0", "192.0.2.2") + "}"),
       native_routes("-vrf-prefix{" + keys + " " + table(by_address("192.0.2.1")) + "}")},
      {"a route removed twice, with another interface each",
       in_blue("ipv4{~route{destination-prefix=10.0.0.0/8 next-hop{outgoing-interface=eth0}} "
               "~route{destination-prefix=10.0.0.0/8 next-hop{outgoing-interface=eth1}}}"),
       native_routes("~vrf-prefix{" + keys + " " + table("vrf-next-hop-interface-name{interface-name=eth0}") + "}")},
      {"a next hop deleted twice, with another address each",
       in_route("-next-hop{next-hop-address=192.0.2.1} -next-hop{next-hop-address=192.0.2.2}"),
       native_routes("vrf-prefix{" + keys + " vrf-route{-vrf-next-hop-table{" + by_address("192.0.2.1") + "}}}"),
       left_without_next_hop()},
      {"a next hop deleted in two protocols, with another address each",
       in_two_protocols(in_route_with("-next-hop{next-hop-address=192.0.2.1}"),
                        in_route_with("-next-hop{next-hop-address=192.0.2.2}")),
       native_routes("vrf-prefix{" + keys + " vrf-route{-vrf-next-hop-table{" + by_address("192.0.2.1") + "}}}"),
       left_without_next_hop()},
      {"a next hop removed twice, with another interface each",
       in_route("~next-hop{outgoing-interface=eth0} ~next-hop{outgoing-interface=eth1}"),
       native_routes("vrf-prefix{" + keys +
                     " vrf-route{~vrf-next-hop-table{vrf-next-hop-interface-name{interface-name=eth0}}}}"),
       left_without_next_hop()},
      {"a route deleted with an address, beside a route deleted with that address deleted",
       in_blue("ipv4{-" + ietf_route("10.0.0.0", "192.0.2.1") +
               " -route{destination-prefix=10.0.0.0/8 next-hop{-next-hop-address=192.0.2.1}}}"),
       native_routes("-vrf-prefix{" + keys + " " + table(by_address("192.0.2.1")) + "}")},
      {"a prefix entry deleted twice, with another next hop each",
       native_routes("-vrf-prefix{" + keys + " " + table(by_address("192.0.2.1")) + "} -vrf-prefix{" + keys + " " +
                     table(by_address("192.0.2.2")) + "}"),
       in_blue("ipv4{-" + ietf_route("10.0.0.0", "192.0.2.1") + "}", written_protocol)},
      {"a route deleted, beside its remove with its next hop deleted",
       in_blue("ipv4{-" + route + " ~route{destination-prefix=10.0.0.0/8 -next-hop}}"),
       native_routes("-vrf-prefix{" + keys + "}")},
      {"a route deleted with one address, beside another address removed",
       in_blue("ipv4{-" + ietf_route("10.0.0.0", "192.0.2.1") +
               " route{destination-prefix=10.0.0.0/8 next-hop{~next-hop-address=192.0.2.2}}}"),
       native_routes("-vrf-prefix{" + keys + " " + table(by_address("192.0.2.1")) + "}")},
  });
}

TEST(Runner, Reads) {
  // Both kinds of next hop with their keys left empty. In a filter this asks for whichever next
  // hops the route has, with their keys.
  const std::string next_hops =
      "vrf-next-hop-interface-name{interface-name} vrf-next-hop-next-hop-address{next-hop-address}";
  const std::string route = "route{destination-prefix=10.0.0.0/8}";
  // What a filter for one IETF route turns into: the native entry named by both halves of its key,
  // and below it the paths to both kinds of next hop, since the client did not say which it wants.
  const std::string read_route = "vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + table(next_hops) + "}";
  // What a request for a whole instance, or for its bare "static-routes", opens into: both
  // families down to both kinds of next hop. The prefix entry has no keys here, so it is not
  // narrowed down to one route.
  const std::string families = "address-family{vrfipv4{vrf-unicast{vrf-prefixes{vrf-prefix{" + table(next_hops) +
                               "}}}} vrfipv6{vrf-unicast{vrf-prefixes{vrf-prefix{vrf-route{vrf-next-hop-table{" +
                               next_hops + "}}}}}}}";
  const std::string everything_of_blue = "router-static{vrfs{vrf{vrf-name=blue " + families + "}}}";
  const std::string in_ipv4 = "address-family{vrfipv4{vrf-unicast{vrf-prefixes{" + read_route + "}}}}";
  const std::string blue_and_other = "routing{" + instance(in_vrf, "static-routes{ipv4{" + route + "}}") +
                                     " control-plane-protocols{control-plane-protocol{static-routes{ipv4{route}}}}}";
  // Both kinds of read must give the same filter and the same warnings, so the whole list is run
  // once for each option.
  for (const char* option : {"--read", "--read-state"}) {
    // A read changes nothing, so it warns and goes on in several places where an edit is rejected:
    // a delete that meets a write, two kinds of next hop in one route, or a delete below a remove.
    // In the case with both families the lines run "~ipv4" 10, "ipv4" 11, its route 12 and 13,
    // "~ipv6" 14, "ipv6" 15 and its route 16, hence lost deletes on 12 and 16, below the removes
    // on 10 and 14.
    expect_translations(
        {{"a bare family names each path once", in_blue("ipv4"), native_routes("vrf-prefix{" + table(next_hops) + "}")},
         {"a bare static-routes names both families", in_blue(""), everything_of_blue},
         {"an instance by its keys", "routing{routing-instance{" + std::string(in_vrf) + "}}", everything_of_blue},
         {"the instances of one type", "routing{routing-instance{type=vrf-routing-instance}}",
          "router-static{vrfs{vrf{vrf-name " + families + "}}}"},
         {"every instance", "routing{routing-instance}",
          "router-static{vrfs{vrf{vrf-name " + families + "}} default-vrf{" + families + "}}"},
         {"a protocol of another type, without a name, beside the static one",
          "routing{routing-instance{" + std::string(in_vrf) +
              " routing-protocols{routing-protocol{type=ospf} routing-protocol{type=static name=st0 "
              "static-routes{ipv4{" +
              route + "}}}}}}",
          native_routes(read_route)},
         {"the static protocol by its keys",
          "routing{routing-instance{" + std::string(in_vrf) +
              " routing-protocols{routing-protocol{type=static name=static-1}}}}",
          everything_of_blue},
         {"an instance of no type is read as each that it may be",
          "routing{" + instance("name=main", "static-routes{ipv4{" + route + "}}") + "}",
          "router-static{vrfs{vrf{vrf-name=main " + in_ipv4 + "}} default-vrf{" + in_ipv4 + "}}"},
         {"but not if it has the default one's name",
          "routing{" + instance("name=default", "static-routes{ipv4{" + route + "}}") + "}",
          "router-static{default-vrf{" + in_ipv4 + "}}"},
         {"a prefix in its canonical form", in_blue("ipv4{route{destination-prefix=10.1.2.3/8}}"),
          native_routes(read_route)},
         {"a merge and a delete of one route are its delete", in_blue("ipv4{" + route + " -" + route + "}"),
          native_routes("-vrf-prefix{prefix=10.0.0.0 prefix-length=8}"), "would be both deleted and written"},
         {"in either order", in_blue("ipv4{-" + route + " " + route + "}"),
          native_routes("-vrf-prefix{prefix=10.0.0.0 prefix-length=8}"), "would be both deleted and written"},
         {"static routes that are never reached", blue_and_other, native_routes(read_route),
          ":16: static routes that are never translated"},
         {"static routes of an instance of a type that is not translated",
          "routing{" + instance(in_other, "static-routes{ipv4{" + route + "}}") + " " +
              instance(in_vrf, "static-routes{ipv4{" + route + "}}") + "}",
          native_routes(read_route), R"(:2: the routing instance "main" has the type "bridge-instance")"},
         {"a deleted family selects what it holds", in_blue("-ipv4{" + route + "}"), native_routes(read_route),
          R"(:10: the delete of "ipv4" has no translation)"},
         {"a route with two kinds of next hop",
          in_route("next-hop{outgoing-interface=eth0 next-hop-address=192.0.2.1}"),
          native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
                        table("vrf-next-hop-interface-name{interface-name=eth0} " + by_address("192.0.2.1")) + "}"),
          "[prefix-length='8']/vrf-route/vrf-next-hop-table would have more than one next hop, where an IETF route "
          "has one; all are shown\n"},
         {"a delete that is not carried", in_route("next-hop{-outgoing-interface=eth0}"),
          native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
                        table("vrf-next-hop-interface-name{interface-name=eth0}") + "}"),
          "the delete of \"outgoing-interface\" has no translation"},
         {"an IPv6 route's interface is handed over without its value",
          in_blue("ipv6{route{destination-prefix=2001:db8::/32 next-hop{outgoing-interface=eth0}}}"),
          native_routes("vrf-prefix{prefix=2001:db8:: prefix-length=32 " +
                            table("vrf-next-hop-interface-name{interface-name}") + "}",
                        true, "vrfipv6"),
          R"(:14: "outgoing-interface" "eth0" loses its value in the library, so the read asks for every interface of )"
          "the route\n"},
         {"a delete below another element's remove is lost", in_blue("~ipv4 ipv4{-" + route + "}"),
          native_cast("~vrf-prefixes"), ":12: a delete below the remove on line 10 would be lost\n"},
         {"each delete below another element's remove is lost",
          in_blue("~ipv4 ipv4{-" + route + "} ~ipv6 ipv6{-route{destination-prefix=2001:db8::/32}}"), all_of_blue,
          ":12: a delete below the remove on line 10 would be lost\nymap-run: warning: standard input:16: a delete "
          "below the remove on line 14 would be lost\n"},
         {"a delete below another element's remove is lost, though a route beside it is written",
          in_two_protocols(
              "~ipv4", "ipv4{-" + route + " route{destination-prefix=11.0.0.0/8 next-hop{outgoing-interface=eth0}}}"),
          native_cast("~vrf-prefixes{-vrf-prefix{prefix=10.0.0.0 prefix-length=8} vrf-prefix{prefix=11.0.0.0 "
                      "prefix-length=8 " +
                      table("vrf-next-hop-interface-name{interface-name=eth0}") + "}}"),
          ":16: a delete below the remove on line 10 would be lost\nymap-run: warning: standard input:18: the output's "
          "/router-static/vrfs/vrf[vrf-name='blue']/address-family/vrfipv4/vrf-unicast/vrf-prefixes would be both "
          "deleted and written, here and on line 10\n"},
         {"each of two deletes below one remove is lost",
          in_blue("~ipv4 ipv4{-" + route + " -route{destination-prefix=11.0.0.0/8}}"), native_cast("~vrf-prefixes"),
          ":12: a delete below the remove on line 10 would be lost\nymap-run: warning: standard input:14: a delete "
          "below the remove on line 10 would be lost\n"},
         {"an IPv4 route's interface keeps its value", in_route("next-hop{outgoing-interface=eth0 next-hop-address}"),
          native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
                        table("vrf-next-hop-interface-name{interface-name=eth0} "
                              "vrf-next-hop-next-hop-address{next-hop-address}") +
                        "}")},
         {"an empty IPv6 interface has no value to lose",
          in_blue("ipv6{route{destination-prefix=2001:db8::/32 next-hop{outgoing-interface}}}"),
          native_routes("vrf-prefix{prefix=2001:db8:: prefix-length=32 " +
                            table("vrf-next-hop-interface-name{interface-name}") + "}",
                        true, "vrfipv6")},
         {"and so does a route given twice",
          in_blue("ipv6{route{destination-prefix=2001:db8::/32 next-hop{outgoing-interface}} "
                  "route{destination-prefix=2001:db8::/32 next-hop{outgoing-interface=eth2}}}"),
          native_routes("vrf-prefix{prefix=2001:db8:: prefix-length=32 " +
                            table("vrf-next-hop-interface-name{interface-name}") + "}",
                        true, "vrfipv6"),
          R"(:18: "outgoing-interface" "eth2" loses its value)"}},
        option);
  }
  // An instance of no type is read as both that it may be, but what it holds is warned of once.
  const Outcome typeless = run("--read -", to_xml("routing{" +
                                                  instance("name=main",
                                                           "static-routes{ipv6{route{destination-prefix=2001:db8::/32 "
                                                           "next-hop{outgoing-interface=eth0}}}}") +
                                                  "}"));
  EXPECT_EQ(typeless.err, R"(ymap-run: warning: standard input:13: "outgoing-interface" "eth0" loses its value in )"
                          "the library, so the read asks for every interface of the route\n");
}

// An edit takes no attribute but NETCONF's "operation": the runner would drop any other, and a misspelt or stray
// operation would turn a delete into a merge. A read is warned of them.
constexpr const char* later_netconf_uri = "urn:ietf:params:xml:ns:netconf:base:1.1";

// The document with its operations written as `attribute`, where the prefix "x" is bound to NETCONF's later namespace.
std::string with_operations_as(const std::string& document, const std::string& attribute) {
  // The attribute's value stays: with "x:operation" the tag holds x:operation='delete'. The
  // argument may also carry a whole attribute before the name, as "foo='' nc:insert" does, which
  // gives the element two. The inner replacement does not touch the declaration of "nc", so the
  // outer one still finds it on the root and puts that of "x" before it.
  return replace_all(replace_all(document, "nc:operation", attribute),
                     " xmlns:nc=", " xmlns:x='" + std::string(later_netconf_uri) + "' xmlns:nc=");
}

// One attribute as it is written in the tag, and the text that it must bring: an error in an edit
// and a warning in a read. Both texts start after the line, which the tests put before them.
struct StrayAttribute {
  std::string written;
  std::string in_edit;
  std::string in_read;
};

// The table is shared by the test of reads and the one of requests that cannot be made, so both
// see the same attributes, and a new row is checked in both.
std::vector<StrayAttribute> stray_attributes() {
  const std::string not_netconfs =
      R"(the attribute "operation" is not in NETCONF's namespace ")" + std::string(netconf_uri) + "\", but in ";
  const std::string only_operation = R"( is not supported: "operation" is the only attribute that an edit takes)";
  const std::string metadata = " is passed over: it would select by metadata, which these models do not have";
  // Builds a row from the attribute and the words that name it with its namespace. The two
  // messages begin alike and then part, as an edit refuses the attribute and a read drops it.
  const auto other = [&](const std::string& written, const std::string& named) {
    return StrayAttribute{written, named + only_operation, named + metadata};
  };
  // Starts with the quotation mark that closes the attribute's name, which the two rows that use
  // it leave open.
  const std::string in_netconfs = R"(" in NETCONF's namespace ")" + std::string(netconf_uri) + '"';
  // The first row has no prefix. A default namespace does not apply to attributes, so this
  // "operation" is in no namespace, and the message says "none". In the first two rows the edit's
  // text and the read's are the same: an "operation" outside NETCONF's namespace has a message of
  // its own, which names the namespace that it should have had.
  return {
      {"operation", not_netconfs + "none", not_netconfs + "none"},
      {"x:operation", not_netconfs + '"' + later_netconf_uri + '"', not_netconfs + '"' + later_netconf_uri + '"'},
      other("nc:operaton", R"(the attribute "operaton)" + in_netconfs),
      other("nc:insert", R"(the attribute "insert)" + in_netconfs),
      other("foo", R"(the attribute "foo" in no namespace)"),
      other("xml:lang", R"(the attribute "lang" in the namespace "http://www.w3.org/XML/1998/namespace")"),
      other("x:delete", R"(the attribute "delete" in the namespace ")" + std::string(later_netconf_uri) + '"'),
  };
}

TEST(Runner, AReadIsOnlyWarnedOfAnAttributeThatIsNotNetconfsOperation) {
  const std::string document = to_xml(in_blue("ipv4{-route{destination-prefix=10.0.0.0/8}}"));
  for (const auto& [written, in_edit, in_read] : stray_attributes()) {
    const Outcome outcome = run("--read -", with_operations_as(document, written));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.err, HasSubstr(":11: " + in_read));
  }
  // Each is warned of, however many an element has.
  const Outcome two = run("--read -", with_operations_as(document, "foo='' nc:insert"));
  EXPECT_THAT(two.err, HasSubstr(R"(:11: the attribute "foo" in no namespace is passed over)"));
  EXPECT_THAT(two.err, HasSubstr(R"(:11: the attribute "insert" in NETCONF's namespace)"));
}

TEST(Runner, StringsAreKeptAsTheyStandAndEscaped) {
  const std::string document = to_xml("router-static{vrfs{vrf{vrf-name=VALUE}}}");
  // Four things that a value must survive: an entity, CDATA, a character reference and bytes of
  // UTF-8. The reference 13 stands for a carriage return. The output has to write it as a
  // reference again, since an XML parser turns a bare one into a line feed, and the comparison
  // below would then find another character.
  const Outcome outcome = run("-", replace_all(document, "VALUE", "\n  a &amp; <![CDATA[<b>]]>&#13;\xc3\xa9\n"));
  // The match runs from the key's "=" to the type that follows it, so the line breaks and spaces
  // at both ends of the name are a part of what is compared.
  EXPECT_THAT(to_notation(outcome.out), HasSubstr("{name=\n  a & <b>\r\xc3\xa9\n type"));
  // Comments and processing instructions are passed over, and CDATA is text, whatever they hold.
  const std::string markup =
      "<!-- -> <x " + repeated("a='>' ", 300) + "--><?note > <x " + repeated("b=\"> '\" ", 300) + "?>";
  // The 300 lookalike attributes are more than the 256 that one start tag may have, so markup that
  // was counted as a tag would be refused. It stands both before the root and inside the value,
  // and the value's CDATA holds another 300.
  const Outcome marked_up =
      run("-", "<?xml version='1.0' encoding='UTF-8'?>" + markup +
                   replace_all(document, "VALUE", markup + "<![CDATA[]> <x " + repeated("c='>' ", 300) + "]]>"));
  // What is expected comes from a run with the same value written with entities and without the
  // markup, so both spellings have to read as one string.
  EXPECT_EQ(to_notation(marked_up.out),
            to_notation(run("-", replace_all(document, "VALUE", "]&gt; &lt;x " + repeated("c='&gt;' ", 300))).out))
      << marked_up.err;
}

TEST(Runner, ALongOutputIsPrintedWholeAndOnce) {
  std::string ietf;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string prefix = "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".0";
    ietf += "route{destination-prefix=" + prefix + "/24 next-hop{next-hop-address=192.0.2.1}}";
    expected += (i > 0 ? " vrf-prefix{prefix=" : "vrf-prefix{prefix=") + prefix + " prefix-length=24 " +
                replaced(by_address("192.0.2.1")) + "}";
  }
  // The output is compared as a whole and in order, so a block that was lost, printed twice or put
  // in the wrong place would show.
  expect_translations({{"several blocks", in_blue("ipv4{" + ietf + "}"), native_routes(expected)}});
}

TEST(Runner, TheTraceGoesToStandardError) {
  const Outcome outcome = run("--trace examples/ietf-routes.xml");
  EXPECT_EQ(outcome.out, run("examples/ietf-routes.xml").out);
  EXPECT_THAT(outcome.err, testing::StartsWith("#1: TRC: " + ipv4.prefix + ipv4.name));
  EXPECT_THAT(outcome.err,
              HasSubstr("\nDorvin destination-prefix 198.51.100.0/24 prefix 198.51.100.0 prefixlength 24\n"));
}

TEST(Runner, ARefusalTellsCodeMeaningTagAndPlace) {
  // A sound route to stand before the faulty node: the refusal then comes after a part of the work
  // has been done, and expect_failure still asks for an empty output.
  const std::string good = "route{destination-prefix=10.0.0.0/8} ";
  for (const auto& [input, parts] : std::vector<std::pair<std::string, Lines>>{
           {in_blue("ipv4{" + good + "route{destination-prefix=11.0.0.0/8 metric=1}}"),
            {"standard input:15: ", "0xaaf2ee00 (unsupported tag)", "error tag \"metric\"",
             "/routing/routing-instance[name='blue']/", "/ipv4/route[destination-prefix='11.0.0.0/8']/metric\n"}},
           {in_blue("ipv4{" + good + "route " + good + "}"), {":13: ", "0xaaf29e00", "/ipv4/route\n"}},
           {in_blue("ipv6{route{next-hop}}"), {"0xaaf2f000", "error tag \"next-hop\""}},
           {in_blue("ipv6{route{-destination-prefix=2001:db8::/32}}"), {"0xaaf2f200", "/destination-prefix\n"}},
           {in_blue("ipv4{" + good + "*color}"), {"0xaaf2f800", "/ipv4/color\n"}}}) {
    expect_failure(run("-", to_xml(input)), 1, parts);
  }
}

// Each case is a document, and the line and reason of its message.
void expect_rejections(const std::vector<std::array<std::string, 3>>& cases, const std::string& options = "") {
  // These are rejections by the runner itself, so the exit code is 2. The line is matched between
  // "standard input:" and a further colon, which keeps a 1 from matching an 11.
  for (const auto& [input, line, reason] : cases) {
    SCOPED_TRACE(input);
    expect_failure(run(options + " -", to_xml(input)), 2, {"standard input:" + line + ": ", reason});
  }
}

// The rules of the input, a row or more each.
TEST(Runner, AnEditThatTheRunnerCannotTranslateFaithfullyIsRejected) {
  // The texts from here to the table are the nodes and the reasons that several rows share. A
  // reason that ends with a line break also checks that the message stops there.
  const std::string route = "route{destination-prefix=10.0.0.0/8}";
  const std::string keys = "prefix=10.0.0.0 prefix-length=8 ";
  const std::string never = "static routes that are never translated";
  const std::string text = "holds text";
  const std::string no_scope =
      "has no type, so its static routes might be meant for the default VRF or for a VRF: state its type, "
      R"("default-routing-instance" or "vrf-routing-instance")";
  // A replace has one place, the native table, where its content stands for the whole of a route's
  // next hops and so has an IETF meaning. This text and the next are for a replace elsewhere, on
  // either side.
  const std::string replace_here = R"(the operation "replace" is supported only on a native route's next-hop table)";
  const std::string ietf_replace = R"(the operation "replace" is not supported in an IETF edit: merge what is to )"
                                   R"(stay, and delete or remove what is to go; a merged "next-hop" replaces the )"
                                   "next hop that its route has\n";
  // The two tables are refused for different things. In the first, a next hop is refused if its
  // kind has no IETF form; in the segment-routed one even a plain address or interface is, since
  // IETF could not tell that it came from that table.
  const std::string ietf_kinds = R"(in "vrf-next-hop-table" is a next hop that an IETF route cannot hold)";
  const std::string segment_routed =
      R"(in "segment-route-next-hop-table" is a next hop that an IETF route cannot hold)";
  // This and prefix_deleted further down are the deletes that the rows put into one element while
  // another element removes the same node or one above it.
  const std::string next_hop_deleted = "ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}";
  const auto vrf_of = [](const std::string& name, const std::string& prefixes) {
    return "vrf{vrf-name=" + name + " address-family{vrfipv4{vrf-unicast{vrf-prefixes{" + prefixes + "}}}}}";
  };
  const std::string prefix_deleted = "-vrf-prefix{" + keys + "}";
  // Long names are cut in a message, and some rows give the rule in numbers: 120 bytes are shown
  // whole, 121 are not. An "a" and sixty two-byte characters make 121, as the character that holds
  // byte 120 is finished. Escapes are counted as they are shown, so sixty quotation marks, at two
  // bytes each, fill the 120.
  expect_rejections({
      {"routing{control-plane-protocols{control-plane-protocol{type=static name=st0 static-routes{ipv4{" + route +
           "}}}}}",
       "7", never + R"(: "ipv4" is not in "static-routes")"},
      {replace_all(in_blue("ipv4{" + route + "}"), "routing-protocols", "*routing-protocols"), "10", never},
      {replace_all(in_blue("ipv4{" + route + "}"), "type=static", "type=ospf"), "10", never},
      {in_blue("*ipv4{route}"), "10", R"("ipv4" is never translated: its namespace is "urn:example:other")"},
      {"routing{" + instance(in_other, "static-routes{ipv4{" + route + "}}") + "}", "2",
       "which is not one of the two that are translated, so its static routes would be lost"},
      {in_blue("-ipv6{unheard-of}"), "11",
       R"("unheard-of" is not in the model of its namespace "urn:ietf:params:xml:ns:yang:ietf-ipv6-unicast-routing")"},
      {in_blue("-ipv6{*unheard-of}"), "11", R"("unheard-of" is not in the model of its namespace "urn:example:other")"},
      {"router-static{vrfs{vrf{-vrf-name=blue -address-family{vrfipv4{vrf-unicast{vrf-prefixes{vrf-prefix{" + keys +
           replaced(by_address("192.0.2.1")) + "}}}}}}}}",
       "13", "a replace below the delete on line 5 would be lost"},
      {"router-static{vrfs{vrf{-vrf-name=blue address-family{vrfipv4{vrf-unicast{vrf-prefixes{vrf-prefix{" + keys +
           "}}}}}}}}",
       "5", "a merge beside the delete on line 4 would be lost"},
      {"router-static{vrfs{~vrf{-vrf-name=blue}}}", "4", "a delete below the remove on line 3 would be lost"},
      {"router-static{~vrfs{vrf{-vrf-name=blue}}}", "4", "a delete below the remove on line 2 would be lost"},
      {"router-static{vrfs{vrf{-vrf-name=blue ~address-family}}}", "5",
       "a remove below the delete on line 4 would be lost"},
      // A delete below a remove of another element that names the same node or one above it.
      {in_blue("~ipv4 ipv4{-" + route + "}"), "12", "a delete below the remove on line 10 would be lost\n"},
      {in_two_protocols("ipv4{-" + route + "}", "~ipv4"), "11", "a delete below the remove on line 17 would be lost"},
      {in_blue_protocols("~routing-protocol{type=static name=old} " +
                         static_protocol("new", "static-routes{ipv4{-" + route + "}}")),
       "14", "a delete below the remove on line 6 would be lost"},
      {in_blue_protocols("~routing-protocol{type=static name=st0} " +
                         static_protocol("st0", "static-routes{ipv4{-" + route + "}}")),
       "14", "a delete below the remove on line 6 would be lost"},
      {"routing{~routing-instance{" + std::string(in_vrf) + "} " +
           instance(in_vrf, "static-routes{ipv4{-" + route + "}}") + "}",
       "14", "a delete below the remove on line 2 would be lost"},
      {in_two_protocols("ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}", "ipv4{~" + route + "}"), "13",
       "a delete below the remove on line 19 would be lost"},
      {native_routes("~vrf-prefix -vrf-prefix{" + keys + "}"), "10",
       "a delete below the remove on line 9 would be lost"},
      {"router-static{vrfs{~vrf{vrf-name=blue} vrf{vrf-name=blue address-family{vrfipv4{vrf-unicast{vrf-prefixes{"
       "-vrf-prefix{" +
           keys + "}}}}}}}}",
       "11", "a delete below the remove on line 3 would be lost"},
      {"router-static{vrfs{-vrf{~vrf-name=blue}}}", "4", "a remove below the delete on line 3 would be lost"},
      {"router-static{vrfs{vrf{~vrf-name=blue} vrf{vrf-name=blue address-family{vrfipv4{vrf-unicast{vrf-prefixes{"
       "-vrf-prefix{" +
           keys + "}}}}}}}}",
       "11", "a delete below the remove on line 4 would be lost"},
      {"router-static{vrfs{vrf{~vrf-name=blue address-family{vrfipv4{vrf-unicast{vrf-prefixes{vrf-prefix{" + keys +
           "}}}}}}}}",
       "5", "a merge beside the remove on line 4 would be lost"},
      // The first lost delete is named, and the first remove.
      {in_blue_protocols(static_protocol("st0", "static-routes{ipv4{~" + route + "}}") +
                         static_protocol("st1", "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}}") +
                         static_protocol("st2", "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}}") +
                         static_protocol("st3", "static-routes{ipv4{~" + route + "}}")),
       "20", "a delete below the remove on line 11 would be lost"},
      {in_blue("~ipv4 ipv4{-" + route + " -route{destination-prefix=11.0.0.0/8}} ~ipv4"), "12",
       "a delete below the remove on line 10 would be lost"},
      {in_blue("ipv4{~" + route + "} ipv4{route{destination-prefix=10.0.0.0/8 -next-hop} " +
               "-route{destination-prefix=11.0.0.0/8}} ~ipv4"),
       "16", "a delete below the remove on line 11 would be lost"},
      // Whatever the scope that it lies in, and before any fault of the output.
      {in_blue("ipv4{~" + route +
               " route{destination-prefix=10.0.0.0/8 -next-hop} route{destination-prefix=11.0.0.0/8 "
               "next-hop{~outgoing-interface=eth0} next-hop{outgoing-interface=eth1}}}"),
       "15", "a delete below the remove on line 11 would be lost"},
      {"routing{" + instance_of_protocols(in_vrf, static_protocol("st0", "static-routes{ipv4{~" + route + "}}")) +
           instance_of_protocols("name=red type=vrf-routing-instance",
                                 static_protocol("st0", "static-routes{ipv4{~" + route + "}}") +
                                     static_protocol("st1", "static-routes{" + next_hop_deleted + "}")) +
           instance_of_protocols(in_vrf, static_protocol("st1", "static-routes{" + next_hop_deleted + "}")) + "}",
       "31", "a delete below the remove on line 22 would be lost"},
      {"router-static{vrfs{~vrf{vrf-name=blue} ~vrf{vrf-name=red} " + vrf_of("red", prefix_deleted) + " " +
           vrf_of("blue", prefix_deleted) + "}}",
       "13", "a delete below the remove on line 5 would be lost"},
      // Each group of twins in one list is judged: the second's verdict does not undo the first's.
      {in_blue("ipv4{~" + route +
               " route{destination-prefix=10.0.0.0/8 -next-hop} ~route{destination-prefix=11.0.0.0/8} "
               "route{destination-prefix=11.0.0.0/8}}"),
       "15", "a delete below the remove on line 11 would be lost\n"},
      // The delete of an entry beside its remove still lies below the remove of its VRF.
      {"router-static{vrfs{~vrf{vrf-name=blue} " + vrf_of("blue", prefix_deleted) + " " +
           vrf_of("blue", "~vrf-prefix{" + keys + "}") + "}}",
       "11", "a delete below the remove on line 3 would be lost\n"},
      {"router-static{vrfs{" +
           vrf_of("blue", "vrf-prefix{prefix=11.0.0.0 prefix-length=8 " + table(by_address("192.0.2.1")) + "}") +
           " ~vrf{vrf-name=blue} " + vrf_of("blue", prefix_deleted) + "}}",
       "16", "both deleted and written, here and on line 3\n"},
      {native_routes("vrf-prefix{-prefix=10.0.0.0 prefix-length=8}"), "10",
       R"(the key "prefix" is deleted, but a key is deleted with its entry: delete "vrf-prefix" alone)"},
      {native_routes("-vrf-prefix{prefix=10.0.0.0 -prefix-length=8}"), "11", R"(the key "prefix-length" is deleted)"},
      {native_routes("vrf-prefix{prefix=10.0.0.0 ~prefix-length=8}"), "11", R"(the key "prefix-length" is deleted)"},
      {native_routes("vrf-prefix{" + keys + "metric=1}"), "12",
       "\"metric\" is not in \"vrf-prefix\" of the native model\n"},
      {in_route("next-hop=192.0.2.1"), "13", text},
      {in_blue("ipv4{route{destination-prefix=10.0.0.0/8{x}}}"), "12", R"("destination-prefix" holds elements)"},
      {in_blue("-ipv4=A/8"), "10", text},
      {"routing{routing-instance=x{" + std::string(in_vrf) + "}}", "2", text},
      {native_routes("-vrf-prefix=10.0.0.0"), "9", text},
      {"routing=x", "1", text},
      {"routing{" + instance("name=main", "static-routes{ipv4{-" + route + "}}") + "}", "2", no_scope},
      {"routing{routing-instance{" + std::string(in_vrf) + "}" +
           instance("name=main", "static-routes{ipv4{" + route + "}}") + "}",
       "5", no_scope},
      {native_routes("vrf-prefix{prefix=10.0.0.0}"), "9", R"("vrf-prefix" has no "prefix-length")"},
      {native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced("vrf-next-hop-next-hop-address") + "}"),
       "14", R"("vrf-next-hop-next-hop-address" has no "next-hop-address")"},
      {native_routes(
           "vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
           table("vrf-next-hop-interface-name-next-hop-address{interface-name=eth0 next-hop-address=192.0.2.1}") + "}"),
       "14", ietf_kinds},
      {native_routes("vrf-prefix{" + keys + "vrf-route{segment-route-next-hop-table{" + by_address("192.0.2.1") +
                     "}}}"),
       "14", R"("vrf-next-hop-next-hop-address" )" + segment_routed},
      {native_routes("vrf-prefix{prefix=2001:db8:: prefix-length=32 vrf-route{vrf-next-hop-table{" +
                         by_address("2001:db8::1") +
                         "} segment-route-next-hop-table{vrf-next-hop-interface-name{interface-name=eth0}}}}",
                     true, "vrfipv6"),
       "17", R"("vrf-next-hop-interface-name" )" + segment_routed},
      {in_blue("ipv4{route{*destination-prefix=10.0.0.0/8}}"), "12",
       R"("destination-prefix" would be taken for its own: its namespace is "urn:example:other")"},
      {"routing{routing-instance{" + std::string(in_vrf) + " routing-protocols{routing-protocol{type=ospf}}}}", "6",
       R"("routing-protocol" has no "name")"},
      {"routing{-routing-instance{name=main}}", "2", no_scope},
      {"routing{" + instance("name=\nmain", "static-routes{ipv4{" + route + "}}") + "}", "2",
       R"(the routing instance "\nmain" has no type)"},
      {"routing{" + instance(R"(name=a"b\nc)", "static-routes{ipv4{" + route + "}}") + "}", "2",
       R"(the routing instance "a\"b\\nc" has no type)"},
      // A long name is cut after 120 bytes, but not within a character.
      {"routing{" + instance("name=a" + repeated("\u00e9", 70), "static-routes{ipv4{" + route + "}}") + "}", "2",
       "the routing instance \"a" + repeated("\u00e9", 60) + "...\" has no type"},
      {"routing{" + instance("name=" + repeated("a", 120), "static-routes{ipv4{" + route + "}}") + "}", "2",
       "the routing instance \"" + repeated("a", 120) + "\" has no type"},
      {"routing{" + instance("name=" + repeated("a", 121), "static-routes{ipv4{" + route + "}}") + "}", "2",
       "the routing instance \"" + repeated("a", 120) + "...\" has no type"},
      // The bytes shown are counted, escapes included.
      {"routing{" + instance("name=" + repeated("\"", 70), "static-routes{ipv4{" + route + "}}") + "}", "2",
       "the routing instance \"" + repeated("\\\"", 60) + "...\" has no type"},
      {"routing{~routing-instance}", "2", R"("routing-instance" has no "name")"},
      {replace_all(in_blue("ipv4{" + route + "}"), "type=static name=st0 ", ""), "6",
       R"("routing-protocol" has no "type")"},
      {"-routing", "1", R"(the delete of "routing" is not carried)"},
      {"~routing", "1", R"(the remove of "routing" is not carried)"},
      {native_routes("vrf-prefix{" + keys + table("vrf-next-hop-interface-name{interface-name}") + "}"), "15",
       R"(the key "interface-name" is empty)"},
      {native_routes("vrf-prefix{-prefix prefix-length=8}"), "10", R"(the key "prefix" is empty)"},
      {"router-static{vrfs{vrf{-vrf-name}}}", "4", R"(the key "vrf-name" is empty)"},
      {"router-static{vrfs{-vrf}}", "3", R"("vrf" has no "vrf-name")"},
      {"router-static{vrfs{-vrf{vrf-name=default}}}", "4", "would be taken for the default VRF's instance"},
      {"router-static{vrfs{vrf{-vrf-name=default}}}", "4", "would be taken for the default VRF's instance"},
      {"router-static{vrfs{vrf{vrf-name=default}}}", "4",
       R"(would be taken for the default VRF's instance: give it another name, or put its routes in "default-vrf")"},
      {"routing{routing-instance{name=default type=vrf-routing-instance}}", "2",
       R"(would be taken for the default VRF's instance: give it another name, or the type "default-routing-instance")"},
      {"routing{routing-instance{name=blue type=p:}}", "4", R"("type" is empty)"},
      {replace_all(in_blue("ipv4{" + route + "}"), "type=static", "type=zz:static"), "7",
       R"(the namespace of "zz:static" is not declared)"},
      {"routing{routing-instance{name=blue type=q:vrf-routing-instance}}", "4",
       R"(the namespace of "q:vrf-routing-instance" is not declared)"},
      {"routing{" + instance("type=p:vrf-routing-instance", "static-routes{ipv4}") + "}", "2", R"(has no "name")"},
      {in_blue("+ipv4{" + route + "}"), "10", ietf_replace},
      {in_route("+next-hop{next-hop-address=192.0.2.1}"), "13", ietf_replace},
      {native_routes("+vrf-prefix{" + keys + "}"), "9", replace_here},
      {"router-static{+unheard-of}", "2", replace_here},
      {native_routes("vrf-prefix{" + keys + "vrf-route{+vrf-next-hop-table}}"), "13", "must hold a next hop"},
      {native_routes("vrf-prefix{" + keys + replaced("vrf-next-hop-explicit-path-name{explicit-path-name=p}") + "}"),
       "14", ietf_kinds},
      {in_blue("ipv4{-route{destination-prefix=10.0.0.0/8 ~next-hop}}"), "13", "a remove below the delete on line 11"},
      {native_routes("vrf-prefix{" + keys + replaced("-" + by_address("192.0.2.1")) + "}"), "14",
       "a delete below the replace"},
      {"routing{" + instance(in_other, "-static-routes") + "}", "9",
       R"(the delete of "static-routes" has no translation)"},
      {native_routes("vrf-prefix{" + keys + table("-" + by_address("192.0.2.1")) + "}"), "14", "has no translation"},
  });
}

// The line on which a text first stands in a document.
std::string line_of_text(const std::string& document, const std::string& text) {
  // Counts the line breaks before the text's first occurrence, so where it stands twice, the
  // earlier line is given. The text has to be in the document: otherwise the breaks of the whole
  // document are counted, which gives the last line.
  return std::to_string(1 + std::ranges::count(document.substr(0, document.find(text)), '\n'));
}

// Twins in elements of their own, each between `before` and `after`, where "NUMBER" stands for its place.
std::function<std::string(const std::vector<std::string>&)> twins_in(const std::string& before,
                                                                     const std::string& after) {
  // The strings are captured by value, so the function may outlive them. NUMBER stands for the
  // place in the order given and is no mark of the twin: with "stNUMBER", whichever twin comes
  // first is in "st0". Between "p{" and "}", the twins "a" and "b" become "p{a} p{b} ".
  return [=](const std::vector<std::string>& twins) {
    std::string text;
    for (std::size_t i = 0; i < twins.size(); ++i) {
      text += replace_all(before + twins[i] + after, "NUMBER", std::to_string(i)) + " ";
    }
    return text;
  };
}

// Twins are judged as if nested, so every order of them must meet the same verdict.
void for_every_order(std::vector<std::string> twins,
                     const std::function<void(const std::vector<std::string>&)>& check) {
  // next_permutation goes through the orders that follow the present one, so the walk has to begin
  // with the sorted one. Twins that are alike give no further order: three twins, two of them the
  // same, are checked in 3 orders and not 6. The list is taken by value, as it is rearranged here.
  std::ranges::sort(twins);
  do {
    check(twins);
  } while (std::ranges::next_permutation(twins).found);
}

// A delete that the removes of its twins would lose is named with the nearest remove above it, as nested: the one of
// the deepest node, and of two removes of one node, the first. Of the deletes, the outermost covers those within it.
// The twins are in elements of their own, and every order of them names the same.
TEST(Runner, ALostDeleteIsNamedWithTheNearestRemoveInEveryOrder) {
  const std::string route = "route{destination-prefix=10.0.0.0/8}";
  const std::string deleted_route = "static-routes{ipv4{-" + route + "}}";
  const std::string deleted_next_hop = "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}}";
  // Returns a builder of documents. The inner function copies `protocols`, which would otherwise
  // end with this call. With "stNUMBER" the twins lie in protocols of several names; with "st0"
  // they lie in one protocol that is given several times.
  const auto in_protocols = [&](const std::string& name) {
    const auto protocols = twins_in("routing-protocol{type=static name=" + name + " ", "}");
    return [=](const std::vector<std::string>& twins) { return in_blue_protocols(protocols(twins)); };
  };
  const auto instances = twins_in("routing-instance{" + std::string(in_vrf) + " ", "}");
  // Here the split is at the instance: each twin is what follows the name and type in an element
  // of its own for "blue".
  const auto in_instances = [&](const std::vector<std::string>& twins) { return "routing{" + instances(twins) + "}"; };
  const auto vrfs = twins_in("", "");
  const auto in_vrfs = [&](const std::vector<std::string>& twins) {
    return "router-static{vrfs{" + vrfs(twins) + "}}";
  };
  // The containers between an instance and its static routes, for twins that are split at the
  // instance; the instance's keys come from `instances`.
  const auto protocol_of = [](const std::string& inside) {
    return "routing-protocols{" + static_protocol("st0", inside) + "}";
  };
  // This is looked for in the XML and not in the notation. The space after "route" keeps it from
  // matching "static-routes", and the tag's prefix is left out, as the search may begin within the
  // tag.
  const std::string route_deleted = "route nc:operation='delete'";
  // A set of twins and the verdict that its orders must share. The lines change with the order, so
  // a family holds texts to look for and not numbers.
  struct Family {
    std::function<std::string(const std::vector<std::string>&)> build;
    std::vector<std::string> twins;
    std::string deleted;  // The text that begins the line of the delete named, and of the remove.
    std::string removed;
    bool written = false;  // A write, not a delete, meets the remove.
  };
  // The first family shows the rule: both "static-routes" and "ipv4" are removed above the deleted
  // route, and the message must name the remove of "ipv4", the deeper node, whichever of the two
  // comes first in the document. The last family has a write as well, which turns the fault from a
  // lost delete into a node both deleted and written.
  for (const Family& family : std::vector<Family>{
           {in_protocols("stNUMBER"),
            {deleted_route, "static-routes{~ipv4}", "~static-routes"},
            route_deleted,
            "ipv4 nc:operation='remove'"},
           {in_protocols("st0"),
            {deleted_route, "static-routes{~ipv4}", "~static-routes"},
            route_deleted,
            "ipv4 nc:operation='remove'"},
           {in_protocols("stNUMBER"),
            {deleted_next_hop, "static-routes{ipv4{~" + route + "}}", "static-routes{~ipv4}"},
            "next-hop nc:operation='delete'",
            "route nc:operation='remove'"},
           {in_instances,
            {protocol_of(deleted_route), "~routing-protocols", protocol_of("~static-routes")},
            route_deleted,
            "static-routes nc:operation='remove'"},
           {in_vrfs,
            {"vrf{vrf-name=blue address-family{vrfipv4{vrf-unicast{vrf-prefixes{-vrf-prefix{prefix=10.0.0.0 "
             "prefix-length=8}}}}}}",
             "~vrf{vrf-name=blue}",
             "vrf{vrf-name=blue address-family{vrfipv4{vrf-unicast{vrf-prefixes{~vrf-prefix}}}}}"},
            "vrf-prefix nc:operation='delete'",
            "vrf-prefix nc:operation='remove'"},
           // Of two removes of one node, the first.
           {in_protocols("stNUMBER"),
            {deleted_route, "static-routes{~ipv4}", "static-routes{~ipv4}"},
            route_deleted,
            "ipv4 nc:operation='remove'"},
           // A delete within a remove is judged with its twins: the nearest remove may be another's, and the first
           // delete may lie outside the remove.
           {in_protocols("stNUMBER"),
            {"static-routes{~ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}}",
             "static-routes{ipv4{~" + route + "}}"},
            "next-hop nc:operation='delete'",
            "route nc:operation='remove'"},
           {in_protocols("stNUMBER"),
            {"static-routes{ipv4{route{destination-prefix=10.0.0.0/8 next-hop{-outgoing-interface=eth0}}}}",
             "static-routes{ipv4{~route{destination-prefix=10.0.0.0/8 next-hop{-next-hop-address=192.0.2.1}}}}"},
            "nc:operation='delete'",
            "route nc:operation='remove'"},
           {in_protocols("stNUMBER"),
            {"static-routes{ipv4{~" + route + "}}",
             "static-routes{ipv4{~route{destination-prefix=10.0.0.0/8 -next-hop}}}"},
            "next-hop nc:operation='delete'",
            "route nc:operation='remove'"},
           {in_protocols("stNUMBER"),
            {"static-routes{ipv4{~route{destination-prefix=10.0.0.0/8 ~next-hop}}}",
             "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 ~next-hop{-outgoing-interface=eth0}}}}"},
            "outgoing-interface nc:operation='delete'",
            "next-hop nc:operation='remove'"},
           // A twin's delete covers one nested in a remove, and a remove within another counts as nearer.
           {in_protocols("stNUMBER"),
            {"static-routes{~ipv4{route{destination-prefix=10.0.0.0/8 -next-hop}}}", deleted_route, "~static-routes"},
            route_deleted,
            "ipv4 nc:operation='remove'"},
           {in_protocols("stNUMBER"),
            {"~static-routes{~ipv4}", deleted_route},
            route_deleted,
            "ipv4 nc:operation='remove'"},
           // The route's delete covers its next hop's, wherever each stands.
           {in_protocols("stNUMBER"),
            {deleted_next_hop, deleted_route, "static-routes{~ipv4}"},
            route_deleted,
            "ipv4 nc:operation='remove'"},
           // A write within the remove is the reason, whatever else the twins ask.
           {in_protocols("stNUMBER"),
            {deleted_next_hop, deleted_route, "static-routes{~ipv4}",
             "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}}"},
            route_deleted,
            "ipv4 nc:operation='remove'",
            true},
       }) {
    for_every_order(family.twins, [&](const std::vector<std::string>& twins) {
      // Built anew for each order, since the lines and the protocols' numbers move with the twins.
      const std::string document = to_xml(family.build(twins));
      SCOPED_TRACE(family.build(twins));
      // Where two twins remove the same node, this finds the earlier of them, which is the one
      // that the message must name.
      const std::string removed = line_of_text(document, family.removed);
      if (!family.written) {
        expect_failure(run("-", document), 2,
                       {":" + line_of_text(document, family.deleted) + ": a delete below the remove on line " +
                        removed + " would be lost\n"});
        // Ends the check of this order alone: the body is a function that for_every_order calls
        // once for each.
        return;
      }
      // The write is named by its route's line, the last before the only next hop that is not deleted. It meets both
      // the route's delete and the family's remove, and the pair whose lines come first is named.
      const std::size_t written_route = document.rfind("<v4ur:route>", document.find("<v4ur:next-hop>"));
      // The text looked for is the document from that route to its end. It ends with the root's
      // closing tag, which stands in the document once, so it can match nowhere but here, even if
      // a twin's route begins with the same words.
      const int write = std::stoi(line_of_text(document, document.substr(written_route)));
      // Orders the write and the other node as the message does, which is given for the later line
      // and refers back to the earlier one.
      const auto later_first = [&](const std::string& text) {
        const int other = std::stoi(line_of_text(document, text));
        return std::pair{std::max(write, other), std::min(write, other)};
      };
      const auto [second, first] = std::min(later_first(family.deleted), later_first(family.removed));
      expect_failure(run("-", document), 2,
                     {":" + std::to_string(second) + ": the output's ",
                      "both deleted and written, here and on line " + std::to_string(first) + "\n"});
    });
  }
}

// One element of a family of twins: a delete ("-"), a remove ("~") or a write ("") of the last node of `path`, which
// runs from the instance down, each node as the notation names it alone. A write gives its native prefix entry.
struct Twin {
  // An empty operation is how the functions below tell a write from the other twins.
  std::string operation;
  std::vector<std::string> path;
  // Stays empty for a delete or a remove, whose trace in the output is not looked for.
  std::string written_as{};

  // Lets is_permutation in chosen_families recognize a family whatever the order of its members.
  bool operator==(const Twin&) const = default;
};

// The first `count` nodes from the instance down to the next hop of 10.0.0.0/8, then `below`.
std::vector<std::string> twin_path(std::size_t count, const std::vector<std::string>& below = {}) {
  // The count may be 7 at most, the length of this chain. PROTOCOL stays in the path until a
  // document is built, so twins that end up in static protocols of different names still have
  // equal paths when they are compared. That is as it should be, since the static protocols of one
  // instance make one native table.
  static const std::vector<std::string> chain{"routing-instance{" + std::string(in_vrf) + "}",
                                              "routing-protocols",
                                              "routing-protocol{type=static name=PROTOCOL}",
                                              "static-routes",
                                              "ipv4",
                                              "route{destination-prefix=10.0.0.0/8}",
                                              "next-hop"};
  std::vector<std::string> path(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(count));
  path.insert(path.end(), below.begin(), below.end());
  return path;
}

// Counts for twin_path, which have to follow its chain: "ipv4" is the fifth node, the route the
// sixth and the next hop the seventh.
constexpr std::size_t down_to_family = 5;
constexpr std::size_t down_to_route = 6;
constexpr std::size_t down_to_next_hop = 7;

const Twin interface_written{
    "", twin_path(down_to_next_hop, {"outgoing-interface=eth0"}),
    "vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced("vrf-next-hop-interface-name{interface-name=eth0}") + "}"};
const Twin other_route_written{
    "", twin_path(down_to_family, {"route{destination-prefix=11.0.0.0/8}", "next-hop", "next-hop-address=192.0.2.1"}),
    "vrf-prefix{prefix=11.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.1")) + "}"};
// Deletes a leaf that neither of the two writes names, so by the paths it loses none of them,
// though it lies within the next hop that interface_written replaces.
const Twin address_deleted{"-", twin_path(down_to_next_hop, {"next-hop-address=192.0.2.2"})};
// The same leaf with the same value as in interface_written, so the two paths are equal and the
// write counts as lost.
const Twin interface_deleted{"-", twin_path(down_to_next_hop, {"outgoing-interface=eth0"})};

// The two writes, and what can be deleted or removed below the first `above` nodes of a path, where the twins split.
std::vector<Twin> twin_pool(std::size_t above) {
  // Four fixed twins, and two more for each node from the split down to the next hop. Split at the
  // instance, with 0 nodes above, that makes 4 + 2 * 7 = 18; at the protocol, with 2 above, 14;
  // and at the family, with 4 above, 10.
  std::vector<Twin> pool{interface_written, other_route_written, address_deleted, interface_deleted};
  for (std::size_t count = above + 1; count <= down_to_next_hop; ++count) {
    for (const char* operation : {"-", "~"}) pool.push_back({operation, twin_path(count)});
  }
  return pool;
}

// Whether `upper` names the node of `lower` or one above it.
bool at_or_above(const Twin& upper, const Twin& lower) {
  return upper.path.size() <= lower.path.size() && std::equal(upper.path.begin(), upper.path.end(), lower.path.begin());
}

// Whether a twin deletes or removes the node that another one writes, or a node above it.
bool loses_a_write(const std::vector<Twin>& family) {
  // Equal paths count as well, so a leaf that is deleted and written with one value is a loss. The
  // verdict is reached from the paths alone, without the runner, which is what makes it fit to
  // judge the runner's answer by.
  return std::ranges::any_of(family, [&](const Twin& written) {
    return written.operation.empty() && std::ranges::any_of(family, [&](const Twin& other) {
             return !other.operation.empty() && at_or_above(other, written);
           });
  });
}

// Every family of `size` twins of the pool that writes something and deletes or removes something.
std::vector<std::vector<Twin>> families_of(const std::vector<Twin>& pool, int size) {
  std::vector<std::vector<Twin>> families;
  // Each number stands for one subset of the pool: bit i says whether pool[i] is in it, so 5, or
  // 101 in binary, is the first and the third twin. A pool of 18 gives 262,144 subsets, of which
  // popcount leaves those of the size asked for. The pool must be smaller than the number of bits
  // in an unsigned.
  for (unsigned members = 0; members < 1U << pool.size(); ++members) {
    if (std::popcount(members) != size) continue;
    std::vector<Twin> family;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if ((members >> i & 1U) != 0) family.push_back(pool[i]);
    }
    const auto writes = std::ranges::count_if(family, [](const Twin& twin) { return twin.operation.empty(); });
    // At least one twin must write and at least one must not. From a pool of 10, with two writes
    // and eight others, the pairs that remain are 2 * 8 = 16, as a pair of two writes or of two
    // deletes is dropped.
    if (writes > 0 && writes < size) families.push_back(family);
  }
  return families;
}

// Every pair, and a fixed sample of the larger families, since each order of each is a run of the runner. Among them is
// always a route written beside the delete of its family, the delete of its next hop's address and its own remove: the
// family's delete covers the other two, and must not hide the write.
std::vector<std::vector<Twin>> chosen_families(const std::vector<Twin>& pool, std::mt19937& random) {
  const std::vector<Twin> once_lost{
      interface_written, {"-", twin_path(down_to_family)}, address_deleted, {"~", twin_path(down_to_route)}};
  std::vector<std::vector<Twin>> chosen = families_of(pool, 2);
  chosen.push_back(once_lost);
  // Eight families of three and six of four are drawn. Three twins have 6 orders and four have 24,
  // so together with once_lost these cost 8 * 6 + 7 * 24 = 216 runs at each split, beside two runs
  // for each pair.
  for (const auto& [size, count] : {std::pair{3, 8}, std::pair{4, 6}}) {
    std::vector<std::vector<Twin>> families = families_of(pool, size);
    // Takes once_lost out of the list before the draw, so that it is not chosen a second time. Its
    // members may stand in another order here, as families_of follows the pool's order, hence the
    // comparison as a permutation.
    std::erase_if(families,
                  [&](const std::vector<Twin>& family) { return std::ranges::is_permutation(family, once_lost); });
    // The generator comes by reference and goes on from one draw to the next, so what is drawn
    // here depends on the draws made before it, those of earlier splits included.
    std::ranges::sample(families, std::back_inserter(chosen), count, random);
  }
  return chosen;
}

// The twin's nodes from the first below `above` down, with its operation on the last.
std::string twin_notation(const Twin& twin, std::size_t above) {
  std::string text = twin.operation + twin.path.back();
  // The comparison comes before the decrement, so the nodes wrapped around are those from the last
  // but one up to the one at index `above`. Where the twin's own node is the first below the
  // split, the loop does not run at all.
  for (std::size_t at = twin.path.size() - 1; at-- > above;) {
    const std::string& node = twin.path[at];  // Its keys, if any, stay first.
    text = node.ends_with('}') ? node.substr(0, node.size() - 1) + " " + text + "}" : node + "{" + text + "}";
  }
  return text;
}

// A write in a node that a twin deletes or removes is rejected in every order, as a node both deleted and written,
// whatever else the family asks. Any other write that is taken reaches the output.
void expect_no_write_lost(const std::vector<Twin>& family, const std::string& document) {
  const Outcome outcome = run("-", to_xml(document));
  // The paths decide what is expected before the runner's answer is looked at. The part that is
  // matched leaves the lines open, since they differ from order to order.
  if (loses_a_write(family)) {
    expect_failure(outcome, 2, {"would be both deleted and written"});
  } else if (outcome.status == 0) {
    // Reached by an edit that was taken. One that is refused for another reason, such as a delete
    // within the replace of a next hop, is let pass: what is tested is that no write disappears
    // without an error.
    for (const Twin& twin : family) {
      if (twin.operation.empty()) {
        EXPECT_THAT(to_notation(outcome.out), HasSubstr(twin.written_as));
      }
    }
  }
}

// Families of two to four twins, split at the instance, at the static protocol or at the family, each twin deleting,
// removing or writing at or below the split.
TEST(Runner, NoWriteIsLostAmongTwinsInAnyOrder) {
  // Where the twins part and how they are put together again. `above` is also the index in
  // twin_path's chain of the node that each twin repeats: 0 for the instance, 2 for the protocol
  // and 4 for the family.
  struct Split {
    std::string name;
    std::size_t above;     // The nodes of a path above the twins.
    std::string protocol;  // The static protocol's name in each twin.
    std::function<std::string(const std::string&)> document;
  };
  // The seed is fixed, so each run of the test draws the same families and a failure can be
  // repeated.
  std::mt19937 random(1);
  // The four splits have 32, 24, 24 and 16 pairs, each in two orders, and 216 runs of larger
  // families apiece: 192 + 864 = 1,056 runs of the runner in all.
  for (const Split& split :
       std::vector<Split>{{"instances", 0, "st0", [](const std::string& twins) { return "routing{" + twins + "}"; }},
                          {"protocols of one name", 2, "st0", in_blue_protocols},
                          {"protocols of several names", 2, "stNUMBER", in_blue_protocols},
                          {"families", 4, "st0", [](const std::string& twins) { return in_blue(twins); }}}) {
    for (const std::vector<Twin>& family : chosen_families(twin_pool(split.above), random)) {
      std::vector<std::string> twins;
      twins.reserve(family.size());
      for (const Twin& twin : family) {
        // The protocol gets its name last, after the families have been chosen and compared by
        // their paths. Where that name is "stNUMBER", twins_in replaces it once more, by the
        // twin's place in the order under test.
        twins.push_back(replace_all(twin_notation(twin, split.above), "PROTOCOL", split.protocol));
      }
      for_every_order(twins, [&](const std::vector<std::string>& order) {
        // Each twin already repeats the nodes from the split down, so they are joined with nothing
        // around them, and the split's own function adds what is above.
        const std::string document = split.document(twins_in("", "")(order));
        SCOPED_TRACE(split.name + ": " + document);
        // The family is passed as it was drawn, as its order does not matter to the verdict; the
        // document carries the order under test.
        expect_no_write_lost(family, document);
      });
    }
  }
}

// A family's module has its routes in "static-routes" alone; a node of it elsewhere would be lost. Its other trees
// below other modules' nodes are passed over.
TEST(Runner, ANodeOfAFamilysModuleOutsideItsFamilyIsRejected) {
  // A node written "*tag" is put in the namespace given.
  const auto in_module = [](const std::string& notation, const char* uri) {
    // to_xml puts a node marked "*" in foreign_uri. Replacing that namespace throughout the
    // document moves the node to the module under test, while its prefix stays "o", now bound to
    // the other namespace.
    return replace_all(to_xml(notation), foreign_uri, uri);
  };
  const std::string route = "*route{destination-prefix=10.0.0.0/8}";
  const std::string elsewhere = "is not in the model of its namespace ";
  // The misplaced node has the namespace of a family's module, but it stands straight below
  // static-routes, the protocol, the instance or an interface. The message names the family to
  // which that module's routes belong, which tells a client that left out "ipv4" or "ipv6" what is
  // missing. Here the namespace decides and not the address: an IPv4 prefix in the IPv6 module is
  // sent to "ipv6".
  for (const auto& [input, uri, line, tag, family] : std::vector<std::array<std::string, 5>>{
           {in_blue(route), ipv4_uri, "10", "route", "ipv4"},
           {in_blue("ipv4{route{destination-prefix=10.0.0.0/8}} " + route), ipv6_uri, "13", "route", "ipv6"},
           {"routing{routing-instance{" + std::string(in_vrf) + " routing-protocols{routing-protocol{type=static " +
                "name=st0 " + route + "}}}}",
            ipv4_uri, "9", "route", "ipv4"},
           {"routing{routing-instance{" + std::string(in_vrf) + " " + route + "}}", ipv6_uri, "5", "route", "ipv6"},
           {"routing{routing-instance{" + std::string(in_vrf) + " interfaces{interface{name=eth0 " + route + "}}}}",
            ipv6_uri, "8", "route", "ipv6"},
           {"routing{routing-instance{" + std::string(in_vrf) + " *ipv6-router-advertisements}}", ipv6_uri, "5",
            "ipv6-router-advertisements", "ipv6"},
       }) {
    SCOPED_TRACE(input);
    expect_failure(run("-", in_module(input, uri.c_str())), 2,
                   {"standard input:" + line + ": \"" + tag + "\" " + elsewhere + "\"" + uri + "\" here",
                    "its module's static routes go in \"" + family + R"(" in "static-routes")"});
  }
  const Outcome read =
      run("--read -", in_module(in_blue("ipv4{route{destination-prefix=10.0.0.0/8}} " + route), ipv4_uri));
  EXPECT_EQ(read.status, 0);
  EXPECT_THAT(read.err, HasSubstr(":13: \"route\" " + elsewhere));
}

// An operation whose effect would reach no output is refused, whatever its node; a merge of one is passed over.
TEST(Runner, AnOperationThatReachesNoOutputIsRefused) {
  const std::string routes = "static-routes{ipv4{route{destination-prefix=10.0.0.0/8}}}";
  const auto in_instance = [&](const std::string& leaves) {
    return "routing{" + instance(std::string(in_vrf) + " " + leaves, routes) + "}";
  };
  // The later form of the protocols, which the runner does not translate. An operation in it is
  // refused like one elsewhere, and static routes in it are refused for themselves.
  const auto in_protocol_of_later_form = [](const std::string& inside) {
    return "routing{control-plane-protocols{control-plane-protocol{" + inside + "}}}";
  };
  const std::string lost = " has no translation";
  expect_rejections({
      {in_instance("-router-id=192.0.2.1"), "5", R"(the delete of "router-id")" + lost},
      {in_instance("~description=x"), "5", R"(the remove of "description")" + lost},
      {in_instance("-enabled=true"), "5", R"(the delete of "enabled")" + lost},
      {in_instance("~interfaces{interface=eth0}"), "5", R"(the remove of "interfaces")" + lost},
      {in_instance("interfaces{-interface{name=eth0}}"), "6", R"(the delete of "interface")" + lost},
      {"routing{" + instance(in_vrf, "-description=x " + routes) + "}", "9", R"(the delete of "description")" + lost},
      {"routing{~router-id=192.0.2.1 " + instance(in_vrf, routes) + "}", "2", R"(the remove of "router-id")" + lost},
      {"routing{routing-instance{" + std::string(in_vrf) + " routing-protocols{-routing-protocol{type=ospf name=o}}}}",
       "6", R"(the delete of "routing-protocol")" + lost},
      {"routing{-control-plane-protocols}", "2", R"(the delete of "control-plane-protocols")" + lost},
      {native_cast("~vrf-prefixes{vrf-prefix{prefix=10.0.0.0 prefix-length=8} ~vrf-prefix{prefix=11.0.0.0 "
                   "prefix-length=8}}"),
       "8", R"(the remove of "vrf-prefixes")" + lost},
      {"-router-static{default-vrf}", "1", R"(the delete of "router-static")" + lost},
      {"router-static{default-vrf{address-family{vrfipv4{-vrf-multicast}}}}", "5",
       R"(the delete of "vrf-multicast")" + lost},
      {native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " +
                     table("vrf-next-hop-next-hop-address{next-hop-address=192.0.2.1 ~metric=1}") + "}"),
       "16", R"(the remove of "metric")" + lost},
      {in_protocol_of_later_form("-name=st0 type=static"), "4", R"(the delete of "name")" + lost},
      {"routing{control-plane-protocols{~control-plane-protocol{type=static name=st0}}}", "3",
       R"(the remove of "control-plane-protocol")" + lost},
      {in_protocol_of_later_form("type=static name=st0 -static-routes"), "6",
       R"(the delete of "static-routes")" + lost},
      {in_protocol_of_later_form("type=static name=st0 -static-routes{ipv4{route{destination-prefix=10.0.0.0/8}}}"),
       "7", "static routes that are never translated"},
  });
}

TEST(Runner, ValuesAreCheckedByTheirTypes) {
  const auto ipv4_prefix = [](const std::string& value) {
    return in_blue("ipv4{route{destination-prefix=" + value + "}}");
  };
  const auto ipv4_next_hop = [](const std::string& value) {
    return in_route("next-hop{next-hop-address=" + value + "}");
  };
  const auto native = [](const std::string& prefix, const std::string& length, const std::string& family = "vrfipv4") {
    return native_routes("vrf-prefix{prefix=" + prefix + " prefix-length=" + length + "}", true, family);
  };
  const std::string not_ipv4_prefix = "is not an IPv4 prefix";
  const std::string no_zone = "is not an IPv4 address without a zone";
  expect_rejections({
      {ipv4_prefix("10.0.0.0/24/7"), "12", R"("10.0.0.0/24/7" )" + not_ipv4_prefix},
      {ipv4_prefix("10.0.0.0/33"), "12", not_ipv4_prefix},
      {ipv4_prefix("300.1.1.1/8"), "12", not_ipv4_prefix},
      {ipv4_prefix("10.0.0.0/08"), "12", not_ipv4_prefix},
      {ipv4_prefix("10.0.0.0/+8"), "12", not_ipv4_prefix},
      {ipv4_prefix("10.0.0.0"), "12", not_ipv4_prefix},
      {ipv4_prefix("10.0.0.0%eth0/8"), "12", not_ipv4_prefix},
      {ipv4_prefix("2001:db8::/32"), "12", not_ipv4_prefix},
      {in_blue("ipv6{route{destination-prefix=10.0.0.0/8}}"), "12", "is not an IPv6 prefix"},
      {in_blue("ipv6{route{destination-prefix=2001:db8::/129}}"), "12", "is not an IPv6 prefix"},
      {in_blue("ipv6{route{destination-prefix=2001:db8::/008}}"), "12", "is not an IPv6 prefix"},
      {ipv4_next_hop("192.0.2.1/32"), "14", R"("192.0.2.1/32" is not an IPv4 address)"},
      {ipv4_next_hop("2001:db8::1"), "14", "is not an IPv4 address"},
      {ipv4_next_hop("192.0.2.1%"), "14", "is not an IPv4 address"},
      {ipv4_prefix("\t10.0.0.0/8"), "12", R"("destination-prefix" has white space around its value "\t10.0.0.0/8")"},
      {replace_all(ipv4_prefix("10.0.0.0/8"), "type=static", "type=\trt:static"), "7",
       R"("type" has white space around its value "\trt:static")"},
      {"routing{routing-instance{name=blue type=vrf-routing-instance\n}}", "4",
       R"("type" has white space around its value "vrf-routing-instance\n")"},
      {native("10.0.0.0", "24/8"), "11", R"("24/8" is not a prefix length from 0 to 32)"},
      {native("10.0.0.0", "33"), "11", "is not a prefix length from 0 to 32"},
      {native("2001:db8::", "129", "vrfipv6"), "11", "is not a prefix length from 0 to 128"},
      {native("10.0.0.0/8", "8"), "10", no_zone},
      {native("2001:db8::", "32"), "10", no_zone},
      {native("fe80::%eth0", "64", "vrfipv6"), "10", "is not an IPv6 address without a zone"},
      {native("10.1.0.0", "8"), "10",
       R"("10.1.0.0" has bits set beyond its prefix length 8, so IETF would take it for 10.0.0.0/8)"},
      {native("10.31.0.0", "12"), "10", "so IETF would take it for 10.16.0.0/12"},
      {native("2001:db8:ffff::", "33", "vrfipv6"), "10", "so IETF would take it for 2001:db8:8000::/33"},
      {native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + table(by_address("192.0.2.256")) + "}"), "15",
       "is not an IPv4 address"},
  });
  // As some pretty-printers lay a value out: the message shows its white space, and not only its first line.
  const std::string document = to_xml(ipv4_prefix("PREFIX"));
  // A line feed is shown as a backslash and "n", a carriage return as a backslash and "r". This
  // also keeps the message on one line, which expect_failure asks for. The second value has its
  // carriage return as a character reference, since a bare one would not get through the parser.
  for (const auto& [written, shown] : std::vector<std::array<std::string, 2>>{
           {"\n      10.40.0.0/16\n    ", R"(\n      10.40.0.0/16\n    )"}, {"&#13;10.0.0.0/8", R"(\r10.0.0.0/8)"}}) {
    expect_failure(run("-", replace_all(document, "PREFIX", written)), 2,
                   {R"(standard input:12: "destination-prefix" has white space around its value ")" + shown + "\"\n"});
  }
}

// The library gets a value's canonical form, so two spellings of one prefix are one route.
TEST(Runner, ValuesAreTranslatedInTheirCanonicalForm) {
  const std::string route = "prefix=10.0.0.0 prefix-length=8";
  expect_translations({
      {"bits beyond the length", in_blue("ipv4{route{destination-prefix=10.1.2.3/8}}"),
       native_routes("vrf-prefix{" + route + "}"), without_next_hop("10.0.0.0/8", "11")},
      {"two spellings of one route",
       in_blue("ipv4{" + ietf_route("10.1.2.3", "192.0.2.1") + " " + ietf_route("10.0.0.0", "192.0.2.1") + "}"),
       native_routes("vrf-prefix{" + route + " " + replaced(by_address("192.0.2.1")) + "}")},
      {"a delete of another spelling", in_blue("ipv4{-route{destination-prefix=10.9.9.9/8}}"),
       native_routes("-vrf-prefix{" + route + "}")},
      {"an IPv6 length of two digits", in_blue("ipv6{route{destination-prefix=2001:db8::/08}}"),
       native_routes("vrf-prefix{prefix=2000:: prefix-length=8}", true, "vrfipv6"), without_next_hop("2000::/8", "11")},
      {"IPv6 as it is written best",
       in_blue("ipv6{route{destination-prefix=2001:DB8:0:0:1:0:0:0/80 next-hop{next-hop-address=2001:DB8::0:1}}}"),
       native_routes("vrf-prefix{prefix=2001:db8:0:0:1:: prefix-length=80 " + replaced(by_address("2001:db8::1")) + "}",
                     true, "vrfipv6")},
      {"an address keeps its zone", in_route("next-hop{next-hop-address=192.0.2.1%eth0}"),
       native_routes("vrf-prefix{" + route + " " + replaced(by_address("192.0.2.1%eth0")) + "}")},
      {"a string keeps its white space", in_route("next-hop{outgoing-interface=\teth0}"),
       native_routes("vrf-prefix{" + route + " " + replaced("vrf-next-hop-interface-name{interface-name=\teth0}") +
                     "}")},
      {"bits beyond a length that cuts a byte", in_blue("ipv4{route{destination-prefix=10.31.0.0/12}}"),
       native_routes("vrf-prefix{prefix=10.16.0.0 prefix-length=12}"), without_next_hop("10.16.0.0/12", "11")},
      {"bits beyond a length that cuts an IPv6 byte", in_blue("ipv6{route{destination-prefix=2001:db8:ffff::/33}}"),
       native_routes("vrf-prefix{prefix=2001:db8:8000:: prefix-length=33}", true, "vrfipv6"),
       without_next_hop("2001:db8:8000::/33", "11")},
      {"the longest IPv4 length", in_blue("ipv4{route{destination-prefix=192.0.2.1/32}}"),
       native_routes("vrf-prefix{prefix=192.0.2.1 prefix-length=32}"), without_next_hop("192.0.2.1/32", "11")},
      {"the longest IPv6 length", in_blue("ipv6{route{destination-prefix=2001:db8::1/128}}"),
       native_routes("vrf-prefix{prefix=2001:db8::1 prefix-length=128}", true, "vrfipv6"),
       without_next_hop("2001:db8::1/128", "11")},
      {"a native length", native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=+008}"),
       in_blue("ipv4{route{destination-prefix=10.0.0.0/8}}", written_protocol), without_next_hop("10.0.0.0/8")},
      {"a native length with a sign", native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=+24}"),
       in_blue("ipv4{route{destination-prefix=10.0.0.0/24}}", written_protocol), without_next_hop("10.0.0.0/24")},
      {"a native length that cuts a byte", native_routes("vrf-prefix{prefix=10.16.0.0 prefix-length=12}"),
       in_blue("ipv4{route{destination-prefix=10.16.0.0/12}}", written_protocol), without_next_hop("10.16.0.0/12")},
      {"the longest native IPv4 length", native_routes("vrf-prefix{prefix=192.0.2.1 prefix-length=32}"),
       in_blue("ipv4{route{destination-prefix=192.0.2.1/32}}", written_protocol), without_next_hop("192.0.2.1/32")},
      {"the longest native IPv6 length",
       native_routes("vrf-prefix{prefix=2001:db8::1 prefix-length=128}", true, "vrfipv6"),
       in_blue("ipv6{route{destination-prefix=2001:db8::1/128}}", written_protocol),
       without_next_hop("2001:db8::1/128")},
      {"a native IPv6 prefix", native_routes("vrf-prefix{prefix=2001:DB8:: prefix-length=32}", true, "vrfipv6"),
       in_blue("ipv6{route{destination-prefix=2001:db8::/32}}", written_protocol), without_next_hop("2001:db8::/32")},
  });
}

// A declaration holds for its element and what lies below it, and for no later sibling. An identity without a prefix
// is in the default namespace, which may be undeclared.
TEST(Runner, ANamespaceDeclarationEndsWithItsElement) {
  // The protocol's name stands before its type, so that a declaration on the name would spill over
  // to the type if its end were missed.
  const std::string document = to_xml("routing{routing-instance{" + std::string(in_vrf) +
                                      " routing-protocols{routing-protocol{name=st0 type=static -static-routes}}}}");
  // The name undeclares the default namespace for itself, which is why it needs a prefix of its
  // own. The type after it, "static" without a prefix, must still resolve to the root's namespace,
  // or the delete below would not be that of a static protocol.
  const std::string unnamed_default = replace_all(
      document, "<name>st0</name>", "<rt:name xmlns:rt='" + std::string(routing_uri) + "' xmlns=''>st0</rt:name>");
  const Outcome unnamed = run("-", unnamed_default);
  expect_valid(unnamed);
  EXPECT_EQ(to_notation(unnamed.out), all_of_blue);

  const std::string routes = to_xml(in_blue("ipv4{route{destination-prefix=10.0.0.0/8}}"));
  // The prefix "x" is bound to one namespace on the root and to the routing module's on the name.
  // The type, which comes after the name, must get the root's binding again: the message names
  // "urn:example:lab", which shows that the inner one has ended.
  const std::string rebound =
      replace_all(replace_all(replace_all(routes, "<routing ", "<routing xmlns:x='urn:example:lab' "),
                              "<name>blue</name>", "<name xmlns:x='" + std::string(routing_uri) + "'>blue</name>"),
                  ">vrf-routing-instance<", ">x:vrf-routing-instance<");
  expect_failure(run("-", rebound), 2, {R"(:2: the routing instance "blue" has the type "urn:example:lab:)"});
  // The same document without the binding on the root, so that after the name "x" is bound to
  // nothing, and the message says so and does not call the type an unknown one.
  const std::string ended = replace_all(
      replace_all(routes, "<name>blue</name>", "<name xmlns:x='" + std::string(routing_uri) + "'>blue</name>"),
      ">vrf-routing-instance<", ">x:vrf-routing-instance<");
  expect_failure(run("-", ended), 2, {R"(:4: the namespace of "x:vrf-routing-instance" is not declared)"});
  // The empty declaration on the type itself leaves its value, which has no prefix, without a
  // namespace. With the root's default the same value would be translated.
  const std::string no_default =
      replace_all(routes, "<type>vrf-routing-instance</type>", "<rt:type xmlns=''>vrf-routing-instance</rt:type>");
  expect_failure(run("-", no_default), 2, {R"(:4: the namespace of "vrf-routing-instance" is not declared)"});
  // White space is named as it stands, before the default namespace could hide it within the name.
  const std::string spaced =
      replace_all(routes, "<type>vrf-routing-instance</type>",
                  "<rt:type xmlns='" + std::string(ipv4_uri) + "'> vrf-routing-instance</rt:type>");
  expect_failure(run("-", spaced), 2, {R"(:4: "type" has white space around its value " vrf-routing-instance")"});
}

// The content of a replace may say that it is merged, as that is what it is; a delete's may not.
TEST(Runner, AMergeMayStandInsideAReplace) {
  // Ends with the closing bracket because it takes the place of the one that ends a start tag in
  // the replacements below.
  const std::string merged = " nc:operation='merge'>";
  const std::string replaced_route =
      to_xml(native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 " + replaced(by_address("192.0.2.1")) + "}"));
  // An explicit merge on the next hop inside the replaced table must change nothing: the output is
  // that of the replace alone.
  const Outcome outcome = run(
      "-", replace_all(replaced_route, "<vrf-next-hop-next-hop-address>", "<vrf-next-hop-next-hop-address" + merged));
  expect_valid(outcome);
  EXPECT_EQ(to_notation(outcome.out), in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}", written_protocol));
  const std::string deleted_route = to_xml(in_blue("ipv4{-route{destination-prefix=10.0.0.0/8 next-hop}}"));
  expect_failure(run("-", replace_all(deleted_route, "<v4ur:next-hop>", "<v4ur:next-hop" + merged)), 2,
                 {":13: a merge below the delete on line 11 would be lost"});
}

// A read may select by some keys, but not delete without them, nor by a value not of its type; and a bare root would
// select everything.
TEST(Runner, AReadWhoseOutputWouldBeInvalidIsRejected) {
  // The path is that of the output and the quoted tag that of the input, so the message tells
  // where the fault would appear and also which node the client has to change.
  const std::string names_none =
      "/vrf-prefixes/vrf-prefix would be a delete that names no entry, as "
      R"("route" lacks the values of its keys: give them)";
  // These go through expect_rejections with --read, so they end the request with exit code 2,
  // unlike what a read merely warns of and leaves out. A delete with an empty key is among them:
  // as a selection the empty key would mean each entry, but a delete has to name one.
  expect_rejections({{in_blue("ipv4{-route{destination-prefix}}"), "11", names_none},
                     {in_blue("ipv4{~route{destination-prefix}}"), "11", names_none},
                     {in_blue("ipv4=x"), "10", R"("ipv4" holds text, where the model has only other nodes)"},
                     {in_route("next-hop=192.0.2.1"), "13", R"("next-hop" holds text)"},
                     {in_route("next-hop{next-hop-address{x}}"), "14", R"("next-hop-address" holds elements)"},
                     {in_blue("ipv4{+route{destination-prefix=10.0.0.0/8}}"), "11",
                      R"(a read cannot ask for the operation "replace")"},
                     {replace_all(in_blue("ipv4"), "type=static", "type=zz:static"), "7",
                      R"(the namespace of "zz:static" is not declared)"}},
                    "--read");
  // The first value is no prefix at all, the second has a length beyond 32 and the third has none.
  // The same values are rejected in an edit.
  for (const char* prefix : {"bogus", "10.0.0.0/33", "10.0.0.0"}) {
    expect_failure(run("--read -", to_xml(in_blue("ipv4{route{destination-prefix=" + std::string(prefix) + "}}"))), 2,
                   {"standard input:12: \"" + std::string(prefix) + "\" is not an IPv4 prefix"});
  }
  // The first document asks for the names and types of the instances: empty leaves ask for
  // themselves, whereas leaves with values pick an instance, whose routes are then read as a
  // whole. The second asks for the interfaces of an instance and the third for the router's id.
  // Each would leave a filter with nothing in it but its root.
  for (const char* selecting_no_routes :
       {"routing{routing-instance{name type}}", "routing{routing-instance{name=blue interfaces}}",
        "routing{router-id=192.0.2.1}"}) {
    expect_failure(run("--read -", to_xml(selecting_no_routes)), 2,
                   {"standard input:1: ", "asks for no static routes"});
  }
}

// The rules of the output.
TEST(Runner, AnEditWhoseOutputWouldBeInvalidOrMeanSomethingElseIsRejected) {
  const std::string lacks = "would lack a key";
  const std::string names_none = "would be a delete that names no entry";
  const std::string keys = "prefix=10.0.0.0 prefix-length=8 ";
  // Two IETF elements for one route add up to two entries in the native table, which can hold
  // several. The next hops are therefore counted in the output, after twins have been brought
  // together, and not in one input element.
  const std::string one_next_hop = "would have more than one next hop, where an IETF route has one";
  expect_rejections({
      {native_routes("vrf-prefix{" + table(by_address("192.0.2.1")) + "}"), "9", R"("vrf-prefix" has no "prefix")"},
      {in_route("next-hop{-outgoing-interface}"), "14",
       "/vrf-next-hop-interface-name " + names_none + R"(, as "outgoing-interface" has no value: give it one)"},
      {in_route("next-hop{next-hop-address}"), "14", lacks + R"(, as "next-hop-address" has no value: give it one)"},
      {native_routes("-vrf-prefix{vrf-route{vrf-next-hop-table}}"), "9",
       "/ipv4/route " + names_none + R"(, as "vrf-prefix" lacks the values of its keys: give them)"},
      {in_blue("ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + ietf_route("10.0.0.0", "192.0.2.2") + "}"), "18",
       "/vrf-next-hop-table " + one_next_hop},
      {in_blue("ipv4{" + ietf_route("10.1.2.3", "192.0.2.1") + ietf_route("10.0.0.0", "192.0.2.2") + "}"), "18",
       one_next_hop},
      {"routing{" + instance(in_default, "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}}") +
           instance("name=default", "static-routes{ipv4{" + ietf_route("10.0.0.0", "192.0.2.2") + "}}") + "}",
       "26", one_next_hop},
      {in_route("next-hop{outgoing-interface=eth0 next-hop-address=192.0.2.1}"), "15",
       "[prefix-length='8']/vrf-route/vrf-next-hop-table " + one_next_hop + "\n"},
      {in_route("next-hop{next-hop-address=192.0.2.1} next-hop{next-hop-address=192.0.2.2}"), "16", one_next_hop},
      {in_blue("ipv4{route{destination-prefix=10.0.0.0/8 next-hop{-outgoing-interface=eth0}} " +
               ietf_route("10.0.0.0", "192.0.2.1") + "}"),
       "14", "/vrf-next-hop-interface-name[interface-name='eth0'] would be deleted within the replace"},
      // Apart, in two static protocols, as well.
      {in_two_protocols("ipv6{route{destination-prefix=2001:db8::/32 next-hop{next-hop-address=2001:db8::1}}}",
                        "ipv6{route{destination-prefix=2001:db8::/32 next-hop{-outgoing-interface=eth0}}}"),
       "23", "/vrf-next-hop-interface-name[interface-name='eth0'] would be deleted within the replace"},
      {in_route("next-hop{-outgoing-interface=eth0 next-hop-address=192.0.2.1}"), "14",
       "/vrf-next-hop-interface-name[interface-name='eth0'] would be deleted within the replace of its route's next "
       R"(hops, which cannot fail where the next hop is not stored, as a delete must: to take "outgoing-interface" )"
       R"(away whether it is stored or not, write "remove" on it instead)"},
      {native_routes("vrf-prefix{" + keys + replaced(by_address("192.0.2.1") + by_address("192.0.2.2")) + "}"), "16",
       "/next-hop " + one_next_hop},
      {native_routes("vrf-prefix{" + keys + table(by_address("192.0.2.1") + by_address("192.0.2.2")) + "}"), "16",
       one_next_hop},
      {native_routes("vrf-prefix{" + keys +
                     table(by_address("192.0.2.1") + "vrf-next-hop-interface-name{interface-name=eth0}") + "}"),
       "16", one_next_hop},
  });
}

TEST(Runner, AnEditThatContradictsItselfIsRejected) {
  const std::string both = "both deleted and written";
  const std::string twice = "is given twice";
  const std::string route = "route{destination-prefix=10.0.0.0/8}";
  const std::string written = ietf_route("10.0.0.0", "192.0.2.1");
  const std::string prefix_entry = "prefix=10.0.0.0 prefix-length=8 " + table(by_address("192.0.2.1"));
  // Two kinds of contradiction make up most rows. A node both deleted and written is reported on
  // the later line, and the earlier one is named at the end. A leaf given two values in one next
  // hop is reported with both values and lines: it can hold one, so the outcome would hang on the
  // order in which a server takes them. Where one value is both removed and deleted, the delete's
  // line is named, whichever stands first.
  expect_rejections({
      {in_blue("ipv4{" + written + " -" + route + "}"), "15", both + ", here and on line 11"},
      {in_blue("ipv4{-" + route + " " + written + "}"), "13", both},
      {in_blue("ipv4{" + written + " -" + route + " -" + route + "}"), "15", both + ", here and on line 11"},
      {in_blue("ipv4{" + written + "} -ipv4"), "15", both},
      {in_blue("-ipv4 ipv4{-" + route + " " + written + "}"), "14", both},
      {in_blue("ipv4{-" + route + " " + written + "} -ipv4"), "13", both},
      {in_route("-next-hop next-hop{next-hop-address=192.0.2.1}"), "14", "/vrf-next-hop-table would be " + both},
      // The delete of the route covers the remove, which takes no delete's place, but not a merge.
      {in_blue("ipv4{-" + route + " route{destination-prefix=10.0.0.0/8 next-hop{next-hop-address=192.0.2.1}} ~" +
               route + "}"),
       "13", both + ", here and on line 11"},
      {in_two_protocols("ipv4{~" + route + "}", "ipv4{" + ietf_route("10.0.0.0", "192.0.2.1") + "}"), "18", both},
      // Of two removes of one node, the one nearer, as nested, in any order.
      {in_blue_protocols(static_protocol("st0", "~static-routes") + static_protocol("st1", "static-routes{~ipv4}") +
                         static_protocol("st2", "static-routes{ipv4{" + written + "}}")),
       "20", both + ", here and on line 14\n"},
      {in_blue_protocols(static_protocol("st0", "static-routes{~ipv4}") + static_protocol("st1", "~static-routes") +
                         static_protocol("st2", "static-routes{ipv4{" + written + "}}")),
       "20", both + ", here and on line 10\n"},
      // Of a delete and a remove of one node, the delete's line is named, though the remove is asked deeper.
      {in_blue_protocols(static_protocol("st0", "-static-routes") + static_protocol("st1", "static-routes{~ipv4}") +
                         static_protocol("st2", "static-routes{ipv4{" + written + "}}")),
       "20", both + ", here and on line 9\n"},
      // A write that a delete covers is the reason, though a remove beside it would lose a delete below it.
      {in_blue_protocols("-routing-protocol{type=static name=st0} " +
                         static_protocol("st1", "static-routes{ipv4{" + written + "}}") +
                         static_protocol("st2", "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 ~next-hop}}}") +
                         static_protocol("st3",
                                         "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 "
                                         "next-hop{-next-hop-address=192.0.2.1}}}}")),
       "14", both + ", here and on line 6\n"},
      // A write is the reason beside a delete nested in a remove.
      {in_blue("ipv4{~route{destination-prefix=10.0.0.0/8 -next-hop} route{destination-prefix=10.0.0.0/8 "
               "next-hop{outgoing-interface=eth0}}}"),
       "14", both + ", here and on line 11\n"},
      // Of the writes that meet one delete, the first is named.
      {in_blue_protocols(static_protocol("st0", "static-routes{ipv4{-" + route + "}}") +
                         static_protocol("st1", "static-routes{ipv4{" + written + "}}") +
                         static_protocol("st2",
                                         "static-routes{ipv4{route{destination-prefix=10.0.0.0/8 "
                                         "next-hop{-next-hop-address=192.0.2.1}}}}")),
       "18", both + ", here and on line 11\n"},
      {in_route("next-hop{next-hop-address=192.0.2.1} -next-hop"), "15", both},
      {in_route("next-hop{-outgoing-interface=eth0 outgoing-interface=eth0}"), "15", both},
      {in_blue("ipv4{" + replace_all(route, "}", " next-hop{~outgoing-interface=eth0}}") +
               replace_all(route, "}", " next-hop{outgoing-interface=eth0}}") + "}"),
       "18", both + ", here and on line 14"},
      {in_route("next-hop{-next-hop-address=192.0.2.1 next-hop-address=192.0.2.2}"), "15", twice},
      // Apart, a leaf removed and given a value would leave the route without a next hop, if taken in that order.
      {in_two_protocols("ipv4{route{destination-prefix=10.0.0.0/8 next-hop{~outgoing-interface=eth0}}}",
                        "ipv4{route{destination-prefix=10.0.0.0/8 next-hop{outgoing-interface=eth1}}}"),
       "23",
       R"("outgoing-interface" is given twice in one next hop, removed as "eth0" on line 14 and written as "eth1" on )"
       "line 23: it has one value, and a server that takes the two in order may leave the route without a next hop, "
       "or fail\n"},
      {in_two_protocols("ipv4{route{destination-prefix=10.0.0.0/8 next-hop{next-hop-address=192.0.2.1}}}",
                        "ipv4{route{destination-prefix=10.0.0.0/8 next-hop{~next-hop-address=192.0.2.2}}}"),
       "23", R"("next-hop-address" is given twice in one next hop, written as "192.0.2.1" on line 14 and removed as )"},
      {in_route("next-hop{~outgoing-interface=eth0} next-hop{outgoing-interface=eth1}"), "16",
       R"(removed as "eth0" on line 14 and written as "eth1" on line 16)"},
      {in_route("next-hop{~outgoing-interface=eth0} next-hop{~outgoing-interface=eth1}"), "16",
       R"(removed as "eth0" on line 14 and removed as "eth1" on line 16)"},
      {in_route("next-hop{-next-hop-address=192.0.2.1} next-hop{-next-hop-address=192.0.2.2}"), "16",
       R"(deleted as "192.0.2.1" on line 14 and deleted as "192.0.2.2" on line 16)"},
      // Of a leaf removed and deleted with one value, the delete's line is named; of one written and removed, the
      // remove's.
      {in_route(
           "next-hop{outgoing-interface=eth0} next-hop{~outgoing-interface=eth0} next-hop{outgoing-interface=eth1}"),
       "18", R"(removed as "eth0" on line 16 and written as "eth1" on line 18)"},
      {in_route(
           "next-hop{~outgoing-interface=eth0} next-hop{-outgoing-interface=eth0} next-hop{outgoing-interface=eth1}"),
       "18", R"(deleted as "eth0" on line 16 and written as "eth1" on line 18)"},
      {in_route(
           "next-hop{outgoing-interface=eth1} next-hop{~outgoing-interface=eth0} next-hop{-outgoing-interface=eth0}"),
       "18", R"(written as "eth1" on line 14 and deleted as "eth0" on line 18)"},
      // A leaf given twice is named before the next hops that the route would have.
      {in_route("next-hop{~outgoing-interface=eth0} next-hop{outgoing-interface=eth1} "
                "next-hop{next-hop-address=192.0.2.1}"),
       "16", R"(removed as "eth0" on line 14 and written as "eth1" on line 16)"},
      {in_two_protocols("ipv4{route{destination-prefix=10.0.0.0/8 next-hop{-next-hop-address=192.0.2.1}}}",
                        "ipv4{route{destination-prefix=10.0.0.0/8 next-hop{~next-hop-address=192.0.2.2}}}"),
       "23", R"(deleted as "192.0.2.1" on line 14 and removed as "192.0.2.2" on line 23)"},
      {in_blue("ipv6{route{destination-prefix=2001:db8::/32 next-hop{outgoing-interface=eth0}} "
               "route{destination-prefix=2001:db8::/32 next-hop{~outgoing-interface=eth1}}}"),
       "18", R"(written as "eth0" on line 14 and removed as "eth1" on line 18)"},
      {replace_all(native_routes("vrf-prefix{" + prefix_entry + "}"), "vrfs{", "vrfs{vrf{-vrf-name=blue} "), "5",
       both + ", here and on line 4"},
      {replace_all(native_routes("vrf-prefix{" + prefix_entry + "}"), "vrfs{", "vrfs{-vrf{vrf-name=blue} "), "5", both},
      {"router-static{vrfs{vrf{vrf-name=blue -vrf-name=blue}}}", "5", both},
      {native_routes("vrf-prefix{prefix=10.0.0.0 prefix-length=8 *prefix-length=9}"), "12",
       R"("prefix-length" is not in "vrf-prefix" of the native model: its namespace is "urn:example:other", not the model's ")" +
           std::string(native_uri) + '"'},
      {in_route("destination-prefix=11.0.0.0/8"), "13", twice},
      {"routing{routing-instance{name=blue name=red}}", "4", twice},
      {"routing{routing-instance{name=blue type=a type=b}}", "5", twice},
      {"routing{" + instance("name=blue type=rt:vrf-routing-instance type", "static-routes{ipv4{" + route + "}}") + "}",
       "5", twice},
      {"routing{routing-instance{name=blue type=a} routing-instance{name=blue type=b}}", "7", twice},
      {"routing{routing-instance{name=blue type}}", "4", R"("type" is empty)"},
      {"routing{" + instance("name=blue", "static-routes{ipv4{" + route + "}}") +
           " routing-instance{name=blue type=v4ur:}}",
       "14", R"(the instance's "type" is empty)"},
      {"routing{" + instance("name=blue", "static-routes{ipv4{" + route + "}}") + " routing-instance{name=blue type}}",
       "2", R"(the routing instance "blue" has no type)"},
  });
}

// The limit is on address space, of which the loaded libraries take some 50 MB.
Outcome run_within(int megabytes, const std::string& input) {
  // prlimit takes the runner's place in run(): it sets the limit and then starts ymap-run, whose
  // quoted path is therefore among the arguments. The zeros are appended as text, so 150 gives
  // --as=150000000.
  return run("--as=" + std::to_string(megabytes) + "000000 '" IPSTATIC_RUNNER "' -", input, "prlimit");
}

class RunnerMemory : public testing::Test {
  // SetUp runs before each test of this fixture, and a skip here keeps the test's body from
  // running.
  void SetUp() override {
    if (!std::string_view(IPSTATIC_SANITIZERS).empty())
      GTEST_SKIP() << "a sanitizer needs more address space than any limit";
  }
};

TEST_F(RunnerMemory, ALongTextIsNotCopiedForEachNodeThatNamesIt) {
  // The size has to be seen against the limit: 40,000 bytes copied for each of 10,000 children
  // would be 400 MB, far beyond the 150 MB that the runs below get.
  const std::string long_text(40'000, 'x');
  const std::string document = to_xml(in_blue("*other"));
  // Makes the long text the default namespace below static-routes. The element itself takes the
  // prefix "rt", as it would otherwise leave the routing module.
  const std::string declaring = "<rt:static-routes xmlns:v='" + std::string(ipv4_uri) + "' xmlns='" + long_text + "'>";
  // Swaps the opening and the closing tag of static-routes together, then puts 10,000 copies of
  // the child before the foreign node, which is in the document to mark the place.
  const auto with_children = [&](const std::string& child) {
    const std::string declared =
        replace_all(replace_all(document, "<static-routes>", declaring), "</static-routes>", "</rt:static-routes>");
    return replace_all(declared, "<o:other", repeated(child, 10'000) + "<o:other");
  };
  // The children have no prefix, so each of them lies in the namespace whose name is the long
  // text.
  EXPECT_EQ(run_within(150, with_children("<a/>")).status, 0);
  // The children are now empty IPv4 families, and the long text is the instance's name as well,
  // which is the key of the VRF that all of them belong to. The output must name that VRF once.
  const Outcome outcome = run_within(150, replace_all(with_children("<v:ipv4/>"), "blue", long_text));
  EXPECT_EQ(to_notation(outcome.out), "router-static{vrfs{vrf{vrf-name=" + long_text + "}}}") << outcome.err;
}

// As the limit rises, the point of failure moves from the parse to the library's writes and beyond.
TEST_F(RunnerMemory, RunningOutIsReported) {
  std::ostringstream document;
  bench::write_routes(document, schema::Side::ietf, 100'000);
  // The loop checks this first outcome before it raises the limit, so 70 MB must be too little for
  // the 100,000 routes; otherwise the test would show nothing and fails.
  int megabytes = 70;
  Outcome outcome = run_within(megabytes, document.str());
  // The limit goes through 70, 95, 120 and so on until the request fits. Short of that, each run
  // must end with the same one-line message, wherever the memory ran out. HasFailure() ends the
  // loop at the first outcome that is different, which would otherwise bring the same failure over
  // and over.
  do {
    expect_failure(outcome, 2, {"ymap-run: out of memory\n"});
    outcome = run_within(megabytes += 25, document.str());
  } while (outcome.status != 0 && !HasFailure());
}

TEST(Runner, AWriteThatFailsInASecondPassFailsTheRequest) {
  // --plugin loads another build in place of the usual library. The exit code is 1, as for a
  // refusal, and the message has to name both the output path whose write failed and the input
  // route that led to it.
  const Outcome outcome =
      run("--plugin '" IPSTATIC_SECOND_BUILD "' -", to_xml(in_blue("ipv6{-route{destination-prefix=2001:db8::/32}}")));
  expect_failure(outcome, 1, {"a write failed", "/router-static/remark", "route[destination-prefix='2001:db8::/32']"});
}

// `count` attributes of the names PREFIX0, PREFIX1 and so on, each with the value `value`, each after `separator`.
std::string numbered_attributes(int count, const std::string& prefix, const std::string& value,
                                const std::string& separator = " ") {
  // numbered_attributes(2, "a", "") gives " a0='' a1=''". The numbers keep the names distinct, as
  // a tag that has one attribute twice is malformed. With a line break as the separator, the
  // attributes stand on lines of their own below the tag's first.
  std::string text;
  for (int i = 0; i < count; ++i) text += separator + prefix + std::to_string(i) + "='" + value + "'";
  return text;
}

// As UTF-16, little-endian, with its byte-order mark: each character of ASCII `text` takes two bytes.
std::string in_utf16(const std::string& text) {
  // The mark is the bytes ff fe, and "a" becomes 61 00. The zero is given as a character of its
  // own, so it is not taken for the end of a string.
  std::string bytes = "\xff\xfe";
  for (const char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

TEST(Runner, RequestsThatCannotBeMade) {
  // Two lines that are taken as they stand, so a row's failure comes from what is done to the
  // document or from the arguments.
  const std::string sound = to_xml("router-static{default-vrf}");
  // The attributes and declarations of one start tag are counted from its first line, whatever markup is before it.
  const std::string crowded_tag =
      "<?xml version='1.0'?><!-- -->" +
      replace_all(sound, "<default-vrf",
                  "<?p ?><![CDATA[ ]]><default-vrf" + numbered_attributes(200, "a", "=>", "\n") +
                      numbered_attributes(57, "xmlns:p", "urn:p", "\n"));
  // The tags are n0, n1 and so on, all distinct, so 10,001 of them go beyond the bound of 10,000
  // names by themselves.
  const auto unnamed_elements = [](int count) {
    std::string elements;
    for (int i = 0; i < count; ++i) elements += "<n" + std::to_string(i) + "/>";
    return elements;
  };
  // The target of a processing instruction is a name too and counts towards the same bound, even
  // after the root has ended, where the test puts these.
  const auto instructions = [](int count) {
    std::string elements;
    for (int i = 0; i < count; ++i) elements += "<?p" + std::to_string(i) + " ?>";
    return elements;
  };
  // A crowded tag on a line of its own, right after another tag or an "=" in text.
  const auto crowded_after = [&](const std::string& before) {
    // A tag of 257 attributes, one more than is allowed. The text before it varies, so that the
    // count has to start afresh after another tag, a line break or an "=" in text.
    return replace_all(sound, "<default-vrf>",
                       "<default-vrf>" + before + "<x" + numbered_attributes(257, "a", "") + "/>");
  };
  for (const auto& [arguments, input, message] : std::vector<std::array<std::string, 3>>{
           {"", "", "expected one FILE"},
           {"--fast -", sound, "unknown option --fast"},
           {"--trace -vv -", sound, "unknown option -v;"},
           {"--read --read-state -", sound, "exclude each other"},
           {"--read -", sound, R"(a read takes an IETF request, not "router-static")"},
           {"- --plugin", sound, "needs a LIBRARY"},
           {"missing.xml", "", "cannot read missing.xml"},
           {"examples", "", "cannot read examples"},
           {"-", "", "empty"},
           {"-", sound.substr(0, sound.size() - 1), "malformed"},
           {"-", sound + "<more/>", ":2: malformed XML: Extra content"},
           {"-", sound + '\0' + sound, "NUL"},
           {"-", "<p:routing/>", "malformed"},
           {"-", "<?xml version='1.0' encoding='EUC-JP'?><a>\xff\xff</a>", "malformed"},
           {"-", "<?xml version='1.0' encoding='ISO-8859-1'?>\n" + sound,
            R"(:1: the document is in "ISO-8859-1", where NETCONF's documents are in UTF-8)"},
           {"-", in_utf16(sound), R"(the document is in "UTF-16LE")"},
           {"- 0</dev/zero", "", "malformed"},  // An endless input is read as it streams.
           {"-", crowded_tag, ":2: a start tag has more than 256 attributes and namespace declarations\n"},
           {"-", crowded_after("\n"), ":3: a start tag has more than 256 attributes and namespace declarations\n"},
           {"-", crowded_after("\n="), ":3: a start tag has more than 256 attributes and namespace declarations\n"},
           // A tag's line counts the lines of every read before it, not only of the last.
           {"-", replace_all(crowded_tag, "<!-- -->", "<!--" + std::string(10'000, '\n') + "-->"),
            ":10002: a start tag has more than 256 attributes"},
           {"-", replace_all(sound, "<default-vrf>", "<default-vrf>" + unnamed_elements(10'001)),
            ":2: the document has more than 10000 distinct names"},
           {"-", sound + instructions(10'001), "the document has more than 10000 distinct names"},
           {"-", repeated("<a>", 10000), ":1: the document is nested too deeply: more than 200 levels"},
           {"-", "<!DOCTYPE a [<!ENTITY e SYSTEM 'README.md'>]>" + sound, "DOCTYPE"},
           {"-", "<!DOCTYPE a>" + sound, "DOCTYPE"},
           {"-", "<routing/>", "unknown root \"routing\""},
           {"-", replace_all(to_xml("router-static{-vrfs}"), "delete", "replace"), ":2: the operation \"replace\""},
           {"-", replace_all(to_xml("router-static{-vrfs}"), "delete", "create"), ":2: the operation is not supported"},
           {"-", replace_all(to_xml("router-static{*vrfs{vrf{vrf-name=a -vrf-name=a}}}"), foreign_uri, routing_uri),
            R"(:2: "vrfs" is not in "router-static" of the native model: its namespace is ")" +
                std::string(routing_uri) + R"(", not the model's ")" + native_uri + '"'},
           {"--plugin README.md -", sound, "cannot load the library"},
           {"- >/dev/full", sound, "cannot write the output"}}) {
    // The input is cut for the trace, as some of these documents are very long.
    SCOPED_TRACE(arguments + " " + input.substr(0, 80));
    expect_failure(run(arguments, input), 2, {message});
  }
  // libxml2 reads 4,000 bytes at a time, and a tag is counted wherever a read ends in it, as between "=" and a quote.
  // Here the second read ends in it, and the lines of the first are counted.
  const std::string before_tag = sound.substr(0, sound.find("<default-vrf")) + "<default-vrf q:a=";
  for (std::size_t shift = 0; shift < 8; ++shift) {
    // Two reads take 8,000 bytes. The comment's marks take 7 and before_tag ends with the "=", so
    // that sign is byte 7,997 + shift of the document. With a shift of 3 it is the last byte of
    // the second read, and the eight shifts move it from 7,997 to 8,004.
    const std::size_t lines = 8000 - before_tag.size() - 7 - 3 + shift;
    const std::string split =
        "<!--" + std::string(lines, '\n') + "-->" +
        replace_all(sound, "<default-vrf>",
                    "<default-vrf q:a='>'" + numbered_attributes(300, "q:b", "") + " xmlns:q='urn:q'>");
    SCOPED_TRACE(shift);
    // The comment holds `lines` line breaks, so the root is on line `lines` + 1 and the crowded
    // tag on the line after it. A count that forgot the first read would give a smaller number.
    expect_failure(run("-", split), 2,
                   {":" + std::to_string(lines + 2) + ": a start tag has more than 256 attributes"});
  }
  for (const auto& [written, in_edit, in_read] : stray_attributes()) {
    expect_failure(run("-", with_operations_as(to_xml("router-static{-default-vrf}"), written)), 2,
                   {":2: " + in_edit + "\n"});
  }
  // The delete is gone and a stray attribute stands in its place. Without the refusal this would
  // be a merge of an empty default VRF.
  expect_failure(run("-", replace_all(to_xml("router-static{-default-vrf}"), "nc:operation='delete'", "foo=''")), 2,
                 {R"(:2: the attribute "foo" in no namespace is not supported)"});
  // An attribute is named before any fault of the nodes, wherever it stands.
  expect_failure(run("-", with_operations_as(to_xml("router-static{*unheard-of -default-vrf}"), "foo")), 2,
                 {R"(:3: the attribute "foo" in no namespace is not supported)"});
  // ASCII is a part of UTF-8, by either of its names.
  for (const std::string encoding : {"US-ASCII", "ASCII"}) {
    // Both names must lead to the same output as the document without a declaration, so the
    // encoding's name is compared and not just looked for in the text.
    const Outcome ascii = run("-", "<?xml version='1.0' encoding='" + encoding + "'?>\n" + sound);
    EXPECT_EQ(ascii.status, 0) << encoding << ": " << ascii.err;
    EXPECT_EQ(to_notation(ascii.out), "routing{routing-instance{name=default type=default-routing-instance}}")
        << encoding;
  }
  EXPECT_THAT(run("--help").out, testing::StartsWith("usage: ymap-run"));
}

// The reader bounds what any document can cost: 200 levels of nesting, 256 attributes and declarations in one start
// tag, 256 declarations in scope and 10,000 distinct names. A document that reaches a bound is taken, and one that goes
// beyond it is not.
TEST(Runner, ADocumentMayReachTheReadersBoundsButNotPassThem) {
  // Nodes of another plug-in, which begin on the fourth level and on the sixth line.
  const auto in_interfaces = [](const std::string& nodes) {
    return to_xml("routing{routing-instance{" + std::string(in_vrf) + " interfaces{" + nodes + "}}}");
  };
  const auto nested = [&](int levels) {
    const int below = levels - 4;
    return in_interfaces(repeated("a{", below) + "a" + repeated("}", below));
  };
  // The root declares six namespaces of its own.
  const auto declaring = [&](int on_root, int on_interfaces) {
    // The root's own six are subtracted, so 256 asks for 250 more. The text that is replaced has a
    // space after "routing", which keeps it from matching the start tag of "routing-instance".
    const std::string declared = replace_all(in_interfaces("a"), "<routing ",
                                             "<routing" + numbered_attributes(on_root - 6, "xmlns:r", "urn:r") + " ");
    return replace_all(declared, "<interfaces>",
                       "<interfaces" + numbered_attributes(on_interfaces, "xmlns:i", "urn:i") + ">");
  };
  // Beside the unknown ones, the document names five elements, five prefixes and four namespaces.
  const auto named = [&](int count) {
    // Those are 14 names, so 9,986 unknown tags reach the bound of 10,000 exactly, and 9,987 go
    // beyond it.
    std::string nodes;
    for (int i = 0; i < count; ++i) nodes += "n" + std::to_string(i) + " ";
    return in_interfaces(nodes);
  };
  // In each row the second document has one more than the first: a level, a declaration or a name.
  // The third row spreads its declarations over two nested tags, 200 on the root and 56 or 57
  // below it, so neither tag reaches the bound for a single one and the sum alone decides.
  for (const auto& [name, reached, passed, message] : std::vector<std::array<std::string, 4>>{
           {"nesting", nested(200), nested(201), "standard input:203: the document is nested too deeply"},
           {"a start tag", declaring(256, 0), declaring(257, 0),
            "standard input:1: a start tag has more than 256 attributes and namespace declarations"},
           {"the declarations in scope", declaring(200, 56), declaring(200, 57),
            "standard input:5: more than 256 namespace declarations are in scope"},
           {"names", named(9'986), named(9'987), "the document has more than 10000 distinct names"}}) {
    SCOPED_TRACE(name);
    const Outcome taken = run("-", reached);
    EXPECT_EQ(taken.status, 0) << taken.err;
    // The nodes lie in another plug-in's container, so a document that is taken has nothing to
    // translate, and the output is a bare root.
    EXPECT_EQ(to_notation(taken.out), "router-static");
    expect_failure(run("-", passed), 2, {message});
  }
  // Markup that holds a crowded tag's text is taken: a comment, a processing instruction or CDATA ends at its own
  // closing mark, not at closing characters that stand apart, nor at those of the markup before it. Markup is known as
  // such in any read, whatever an earlier read held: the last row's instruction is in the second.
  const std::string crowded = "<x" + numbered_attributes(257, "a", "") + "/>";
  // The early rows put something that resembles the closing mark before the crowded text: a
  // bracket right after the comment's opening, or the closing characters with a space or a letter
  // between them. If one of these were taken for the end, the 257 attributes that follow would be
  // counted as a tag's and the document refused. In the last row the comment of 4,000 spaces
  // pushes the instruction into the second read.
  for (const std::string& markup :
       {"<!-- a --><!-->" + crowded + "-->", "<!-- a-b- >" + crowded + " -->", "<?pi a?b >" + crowded + " ?>",
        "<![CDATA[a]b] >" + crowded + "]]>", "<?a?><!--" + std::string(4'000, ' ') + "--><?pi " + crowded + " ?>"}) {
    SCOPED_TRACE(markup.substr(0, 20));
    // CDATA may stand only inside an element, so it goes into the node's text, while a comment or
    // a processing instruction can also come before the root.
    const bool is_text = markup.starts_with("<![CDATA[");
    const std::string document =
        is_text ? replace_all(in_interfaces("a"), "<a>", "<a>" + markup) : markup + in_interfaces("a");
    const Outcome taken = run("-", document);
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(to_notation(taken.out), "router-static");
  }
}

// An "=" in text is no attribute, however many there are, and where one is the last byte that libxml2 reads at a time.
TEST(Runner, AnEqualsSignInTextIsText) {
  const std::string document = to_xml("router-static{vrfs{vrf{vrf-name=VALUE}}}");
  // The document up to VALUE and the filling of "x" take 3,999 bytes, so the "=" is byte 4,000,
  // the last of the first read.
  const std::string ending_a_read = std::string(4'000 - document.find("VALUE") - 1, 'x') + "=";
  // The second name has a million signs, which at 4,000 bytes a read are spread over some 250
  // reads, and none of them may count towards the 256 attributes of a tag.
  for (const std::string& name : {ending_a_read, std::string(1'000'000, '=')}) {
    SCOPED_TRACE(name.substr(0, 1));
    const Outcome outcome = run("-", replace_all(document, "VALUE", name));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(to_notation(outcome.out), HasSubstr("{name=" + name + " type"));
  }
}

// Random documents that follow the models, with values good and bad and operations anywhere, as a fuzzer's sample.
class RandomDocument {
 public:
  // One seed gives one sequence of documents, so a failure can be repeated. Each choice draws from
  // the same generator, so an added or removed draw changes the documents after it.
  explicit RandomDocument(unsigned seed) : random_(seed) {}

  // Writes XML directly and not through the notation. The schema gives the root's tag and
  // namespace, and "nc" is declared here for the operations that element() may add further down.
  std::string make(schema::Side side) {
    const schema::Node& root = schema::document(side);
    return "<" + root.tag + " xmlns='" + root.namespace_uri + "' xmlns:nc='" + netconf_uri + "'>" + inside(root) +
           "</" + root.tag + ">";
  }

 private:
  // True once in `count` draws on average. A count of 1 would be true each time, and a count of 0
  // is not allowed, as the range would be empty.
  bool one_in(unsigned count) { return std::uniform_int_distribution<unsigned>(1, count)(random_) == 1; }

  // The list must not be empty, as size() - 1 would then wrap around to a huge number. The result
  // refers into the list. The callers pass temporaries, which end with the full expression, so
  // they copy the value within it.
  template <typename Value>
  const Value& pick(const std::vector<Value>& values) {
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random_)];
  }

  // Chooses from a few values that fit the leaf's type, so that twins often meet: with two or four
  // prefixes to choose from, two entries easily get the same key. The lists mix canonical forms,
  // other spellings and values that the runner must reject.
  std::string value_of(const schema::Node& leaf) {
    using schema::Type;
    const bool v4 = leaf.ip_version == 4;
    switch (leaf.type) {
      // A value that the schema fixes is used as it is. Otherwise the leaf gets one of the two
      // instance types that are translated, so it is the combination with the name, such as "blue"
      // with the default type, that may be wrong.
      case Type::identity:
        return leaf.fixed_value.empty() ? pick<std::string>({"vrf-routing-instance", "default-routing-instance"})
                                        : leaf.fixed_value;
      case Type::prefix:
        return v4 ? pick<std::string>({"10.0.0.0/8", "10.1.2.3/8", "0.0.0.0/0", "10.0.0.0/33"})
                  : pick<std::string>({"2001:db8::/32", "2001:DB8:0::/32", "::/0", "10.0.0.0/8"});
      case Type::address:
        return v4 ? pick<std::string>({"192.0.2.1", "192.0.2.2", "192.0.2.1%eth0"})
                  : pick<std::string>({"2001:db8::1", "FE80::1", "192.0.2.1"});
      case Type::prefix_address:
        return v4 ? pick<std::string>({"10.0.0.0", "10.1.0.0"}) : pick<std::string>({"2001:db8::", "2001:DB8::"});
      case Type::prefix_length:
        // 33 is beyond the 32 bits of an IPv4 prefix but within the 128 of an IPv6 one, so the
        // same value is good in one family and bad in the other. "024" is another spelling of 24.
        return pick<std::string>({"8", "024", "32", "33"});
      default:
        return leaf.any_value ? pick<std::string>({"st0", "static-1"}) : pick<std::string>({"blue", "default", "eth0"});
    }
  }

  // Works together with inside(): a container's body is made there, which calls this again for
  // each child that it chooses. The recursion ends at the leaves and at containers without
  // children.
  std::string element(const schema::Node& schema) {
    std::string head = "<" + schema.tag;
    // A namespace is declared where the schema gives one. Elsewhere the node takes over the
    // default that an element above it has declared.
    if (!schema.namespace_uri.empty()) head += " xmlns='" + schema.namespace_uri + "'";
    // One node in eight carries an operation, whatever its kind, so a key, a leaf or the inside of
    // another delete may get one. "merge" states what a node without the attribute asks for
    // anyway.
    if (one_in(8)) head += " nc:operation='" + pick<std::string>({"delete", "remove", "replace", "merge"}) + "'";
    const std::string body = schema.kind == schema::Kind::leaf ? value_of(schema) : inside(schema);
    return head + ">" + body + "</" + schema.tag + ">";
  }

  // Keys come first and are seldom left out; of the rest, each is there or not, and entries come up to twice.
  std::string inside(const schema::Node& parent) {
    std::string text;
    for (std::size_t i = 0; i < parent.children.size(); ++i) {
      const schema::Node& child = parent.children[i];
      const bool is_key = i < parent.key_count;
      // A key is left out once in 12 times. Another child is absent half the time, and of the rest
      // a quarter come twice, so the shares are 1/2 for none, 3/8 for one and 1/8 for two. This
      // relies on the schema listing the keys as the first key_count children.
      for (unsigned count = is_key ? (one_in(12) ? 0 : 1) : (one_in(2) ? 0 : 1 + (one_in(4) ? 1 : 0)); count > 0;
           --count) {
        text += element(child);
      }
    }
    return text;
  }

  std::mt19937 random_;
};

TEST(Runner, RandomDocumentsThatPassAreValid) {
  RandomDocument documents(1);
  int passed = 0;
  for (int i = 0; i < 120; ++i) {
    // Even numbers give IETF documents and odd ones native documents, 60 of each, so both
    // directions of the translation are tried.
    const std::string input = documents.make(i % 2 == 0 ? schema::Side::ietf : schema::Side::native);
    const Outcome outcome = run("-", input);
    // A refusal is a proper answer to such a document and is not looked into. What is claimed is
    // that an output printed with exit code 0 is valid.
    if (outcome.status != 0) continue;
    ++passed;
    SCOPED_TRACE(input);
    expect_valid(outcome);
  }
  EXPECT_GT(passed, 10);  // A sample that no document passes says nothing.
}

TEST(Runner, OnceInstalledItFindsTheLibrary) {
  // A directory of its own in the build tree. It is emptied first, so that files of an earlier
  // installation cannot stand in for ones that are no longer installed.
  const std::filesystem::path prefix = IPSTATIC_BINARY_DIR "/tests/installed";
  std::filesystem::remove_all(prefix);
  // cmake takes the runner's place in run(). The assertion ends the test here if the installation
  // fails, since the checks below would then say nothing.
  ASSERT_EQ(run("--install '" IPSTATIC_BINARY_DIR "' --prefix '" + prefix.string() + "'", "", IPSTATIC_CMAKE).status,
            0);
  EXPECT_TRUE(exists(prefix / "include/ipstatic/entry_points.h"));
  // The installed program is started without --plugin, so it has to find the library by itself. A
  // translation, even of an empty root, shows that it was loaded.
  const Outcome outcome = run("-", to_xml("router-static"), prefix / "bin/ymap-run");
  EXPECT_EQ(to_notation(outcome.out), "routing") << outcome.err;
}

}  // namespace
}  // namespace ipstatic::test
