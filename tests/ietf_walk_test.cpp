// How the IETF models are walked: refusals, second passes, and the host's records.
#include "tests/library.h"

namespace ipstatic::test {
namespace {

// The functions that traced "Start", without the handlers.
Lines walkers_started(const Recorder& host) {
  // Runs the generated walkers of the IETF models against a recording host and checks how they
  // move, not just what they write. The host keeps a journal of traces, stack calls, lookups and
  // writes, and helpers cut it down to the part that a test is about. The first tests cover order,
  // refusals and marks on nodes. The next group covers the second pass, in which a node without
  // children stands for everything below it, and the state that is changed for that pass and put
  // back. The last group covers records, whose nodes are walked in place of a list entry.
  Lines names;
  for (const std::string& line : host.calls({"TRC"})) {
    // The name starts after the four characters of "TRC " and runs to the next space, so "TRC
    // lvla_ipv4 Start" gives lvla_ipv4.
    const std::string name = line.substr(4, line.find(' ', 4) - 4);
    // Handlers, hooks and entry points begin with words such as cont_, leaf_, man_ or augment_, so
    // the prefix "lvl" leaves the walkers.
    if (line.ends_with(" Start") && name.starts_with("lvl")) names.push_back(name);
  }
  return names;
}

// Returns the message texts alone, so that the expected lists need not repeat what the host puts
// before them.
Lines error_messages(const Recorder& host) {
  Lines messages = host.calls({"ERR"});
  // Cuts "ERR" and the word after it. Without a second space, find gives npos, adding 1 wraps to
  // 0, and nothing is erased.
  for (std::string& line : messages) line.erase(0, line.find(' ', 4) + 1);
  return messages;
}

// Notes "CALL: once, pass marker, edit operation, child count" at the calls that show how a pass is going.
void watch(Recorder& host, const Node& node, Lines& seen) {
  // Walkers show up in the journal through their traces, so the stub's line below depends on this
  // switch.
  host.light_trace_on = 1;
  // The callback holds references to the host, the node and the list, so all three have to live
  // until the walk is over. It reads the node during the call, which catches values that are put
  // back later.
  host.on_call = [&](const std::string& call) {
    const std::string line = shorten(call);
    // The space after DEFAULT4 picks the write of the route entry and leaves out the paths below
    // it. The text "stack-p" covers both the push and the pop.
    if (!line.starts_with("write DEFAULT4 ") && !line.starts_with("write DEFAULT4/ADDRESS") &&
        !line.starts_with("stack-p") && !line.ends_with("route_parse_augments Start")) {
      return;
    }
    // Keeps the first two words of the call, so "write DEFAULT4 - - 0 1 0" becomes "write
    // DEFAULT4". For a line with fewer words the search gives npos and the whole line stays.
    seen.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)) + ": " + std::to_string(host.state.once) + " " +
                   std::to_string(host.state.pass_marker) + " " + std::to_string(node.edit_operation) + " " +
                   std::to_string(node.child_count));
  };
}

// Fixes the full order for one route. A node is pushed after its walker starts and popped before
// that walker ends, so the calls nest. The key is matched twice: once before the list handler
// runs, to make sure that the entry begins with it, and again when it is walked as a leaf.
TEST(IetfWalk, AnEditIsTracedAndRegisteredInOrder) {
  Recorder host(edit, in_default);
  host.light_trace_on = 1;
  walk(host, ipv4, "ipv4{route{destination-prefix=P/8}}");
  // Each rule looks up the instance anew: the container and the prefix ask for its name and type,
  // the route condition for its type alone.
  EXPECT_EQ(host.calls({"TRC", "push", "pop", "current", "lookup", "match"}),
            (Lines{"TRC augment_lvla_static_routes Start",
                   "TRC augment_lvla_static_routes Processing tag 'ipv4'",
                   "match ipv4 ipv4",
                   "TRC lvla_ipv4 Start",
                   "push ipv4 1",
                   "TRC cont_lvla_ipv4 Start",
                   "TRC man_cont_lvla_ipv4 Start",
                   "lookup /routing/routing-instance name",
                   "lookup /routing/routing-instance type",
                   "TRC man_cont_lvla_ipv4 End",
                   "TRC cont_lvla_ipv4 End",
                   "match route route",
                   "TRC lvla_ipv4_route Start",
                   "push route 2",
                   "current RT:STATIC/ipv4/route",
                   "match destination-prefix destination-prefix",
                   "TRC list_lvla_ipv4_route Start",
                   "TRC yfw_map_ipv4_route_condition Start",
                   "lookup /routing/routing-instance type",
                   "TRC yfw_map_ipv4_route_condition End",
                   "TRC list_lvla_ipv4_route End",
                   "match destination-prefix destination-prefix",
                   "TRC lvla_ipv4_route_destinationprefix Start",
                   "TRC leaf_lvla_ipv4_route_destinationprefix Start",
                   "TRC man_leaf_lvla_ipv4_route_destinationprefix Start",
                   "lookup /routing/routing-instance name",
                   "lookup /routing/routing-instance type",
                   "TRC man_leaf_lvla_ipv4_route_destinationprefix End",
                   "TRC leaf_lvla_ipv4_route_destinationprefix End",
                   "TRC lvla_ipv4_route_destinationprefix End",
                   "pop route",
                   "TRC lvla_ipv4_route End",
                   "pop ipv4",
                   "TRC lvla_ipv4 End",
                   "TRC augment_lvla_static_routes End"}));
}

// Pairs each odd input with its result, the tag left for the host and the messages logged. The
// groups are unsupported tags, nodes of another module, key errors, unreadable trees, and leaves
// that end with 55.
TEST(IetfWalk, ResultsErrorTagsAndMessages) {
  struct Case {
    const Export& entry_point;
    std::uint32_t request;
    std::string input;
    kerrno result;
    std::string error_tag;  // It is "earlier" before the walk.
    Lines errors;
  };
  const std::string unsupported = "Unsupported tag is specified in the request.";
  const std::string no_keys = "No keys specified with a list node.";
  const std::string no_tag = "Tag name is not available!";
  const std::string no_array = "Failed to get subtrees!";
  const std::string key_expected = "List key 'destination-prefix' expected.";
  const std::string key = "destination-prefix=P/8";
  const std::string ra = "ipv6-router-advertisements";
  // The request decides how strict a walk is. An unsupported tag stops an edit, while a read logs
  // it and goes on, hence three messages and result 0 in one case. A node of another module stops
  // an edit unless it is deleted, and reads pass over it. A missing tag or node array ends reads
  // too. Result 55 also stops the walk: the unsupported node that follows special-next-hop is
  // never logged.
  const std::vector<Case> cases{
      {ipv4, edit, "ipv6", 0xaaf2ee00, "ipv6", {unsupported}},
      {ipv4, edit, "ipv4{other route}", 0xaaf2ee00, "other", {unsupported}},
      {ipv6, edit, "ipv6{route{" + key + " metric}}", 0xaaf2ee00, "metric", {unsupported}},
      {ipv4,
       read,
       "ipv4{other route{" + key + " metric next-hop{x}}}",
       0,
       "earlier",
       {unsupported, unsupported, unsupported}},

      {ipv4, edit, "*static-routes", 0xaaf2f800, "static-routes", {}},
      {ipv4, edit, "ipv4{route{" + key + " *color}}", 0xaaf2f800, "color", {}},
      {ipv4, edit, "ipv4{route{" + key + " next-hop{-*color}}}", 0, "earlier", {}},
      {ipv4, read, "ipv4{*color}", 0, "earlier", {}},

      {ipv4, edit, "ipv4{route{next-hop " + key + "}}", 0xaaf2f000, "next-hop", {key_expected}},
      {ipv4, edit, "ipv4{route{-next-hop}}", 0xaaf2f000, "next-hop", {key_expected}},
      {ipv4, edit, "ipv4{route{?}}", 0xaaf2f000, "", {key_expected}},
      {ipv4, read, "ipv4{route{next-hop " + key + "}}", 0, "earlier", {}},
      {ipv4, 8, "ipv4{route{destination-prefix}}", 0xaaf2f000, "destination-prefix", {"Empty list key specified."}},
      {ipv4,
       edit,
       "ipv4{route{-" + key + "}}",
       0xaaf2f200,
       "earlier",
       {"The key node should not have delete operation."}},
      {ipv4, 15, "ipv4{route}", 0xaaf29e00, "earlier", {no_keys, no_keys}},
      {ipv4, 33, "ipv4{route}", 0, "earlier", {no_keys}},

      {ipv4, edit, "?", 0xaaf29e00, "earlier", {no_tag}},
      {ipv4, edit, "ipv4{? other}", 0xaaf29e00, "earlier", {no_tag}},
      {ipv4, read, "ipv4{route{" + key + " ?}}", 0xaaf29e00, "earlier", {no_tag}},
      {ipv4, edit, "ipv4{!}", 0xaaf29e00, "earlier", {no_array}},
      {ipv4, edit, "ipv4{route{!}}", 0xaaf29e00, "earlier", {no_array}},
      {ipv4, edit, "ipv4{route{" + key + " next-hop{!}}}", 0xaaf29e00, "earlier", {no_array}},

      {ipv4, edit, "ipv4{route{" + key + " next-hop{special-next-hop=blackhole} other}}", 55, "earlier", {}},
      {ipv6, edit, "ipv6{route{" + key + " next-hop{special-next-hop=blackhole}}}", 55, "earlier", {}},

      {advertisement_state, read_state, ra + "{link-mtu other}", 55, "earlier", {}},
      {advertisement_state, read_state, ra + "{prefix-list{prefix{-prefix-spec}}}", 55, "earlier", {}},
      {advertisement_state, read_state, ra + "{prefix-list{prefix{-on-link-flag}}}", 55, "earlier", {}},
      {advertisement_state, read_state, ra + "{prefix-list{prefix}}", 0, "earlier", {}},
      {advertisement_state, read, ra + "{link-mtu}", 0, "earlier", {unsupported}},
      {advertisement_state, edit, ra + "{link-mtu}", 0xaaf2ee00, "link-mtu", {unsupported}},
      {advertisement_configuration, edit, ra + "{link-mtu}", 55, "earlier", {}},
      {advertisement_configuration,
       edit,
       ra + "{prefix-list{prefix{no-advertise}}}",
       0xaaf2f000,
       "no-advertise",
       {"List key 'prefix-spec' expected."}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.input);
    Recorder host(each.request);
    // The tag has to be heap memory because a refusal frees the old text before it stores its own.
    host.state.error_tag = strdup("earlier");
    // This text was not made through the host's copy call, so the count of held texts is set by
    // hand.
    host.texts_held = 1;
    host.light_trace_on = 1;
    EXPECT_EQ(walk(host, each.entry_point, each.input), each.result);
    // Still "earlier" means that the walk left the tag alone. One refusal does so as well: the
    // deleted key reports its path but names no tag.
    EXPECT_EQ(host.error_tag(), each.error_tag);
    EXPECT_EQ(error_messages(host), each.errors);
    // Results above this bound are the refusals, which report an error path once. The code for an
    // unreadable tree, 0xaaf29e00, lies below it, and so do 55 and 0.
    EXPECT_EQ(host.calls({"error-path"}).size(), each.result > 0xaaf2a000 ? 1U : 0U);
    // The entry point traces its end on each of these paths, even when the walk is cut short.
    EXPECT_EQ(host.calls({"TRC"}).back(), "TRC " + each.entry_point.name + " End");
  }
}

// Two refusals on one host show both situations: the first finds no tag to free, the second has to
// free the one left by the first.
TEST(IetfWalk, ARefusalReplacesTheErrorTagBeforeItReportsThePath) {
  Recorder host;
  walk(host, ipv4, "first");
  walk(host, ipv4, "*second");
  // The path is reported after the copy, so the host already has the new tag when it is asked.
  EXPECT_EQ(host.calls({"copy", "free", "error-path"}),
            (Lines{"copy first YFW MAP", "error-path", "free first", "copy second YFW MAP", "error-path"}));
}

// These entry points take a single leaf as their whole input. The leaf's walker starts and the
// result is 55, so the leaf is recognised but not mapped.
TEST(IetfWalk, EachStateEntryPointTakesItsOneLeaf) {
  for (const Export& family : {ipv4, ipv6}) {
    for (const auto& [name, tag, walker] : std::vector<std::array<std::string, 3>>{
             {"augment_lvla_route", "destination-prefix", "lvla_destinationprefix"},
             {"augment_lvlb_route", "destination-prefix", "lvlb_destinationprefix"},
             {"augment_lvla_simple_next_hop", "next-hop-address", "lvla_nexthopaddress"},
             {"augment_lvlb_simple_next_hop", "next-hop-address", "lvlb_nexthopaddress"},
             {"augment_lvla_destination_address", "address", "lvla_address"}}) {
      Recorder host(read_state);
      host.light_trace_on = 1;
      EXPECT_EQ(walk(host, family.with(name), tag), 55U);
      // The names show that the leaf reached its own walker and that no other one ran.
      EXPECT_EQ(walkers_started(host), Lines{walker});
    }
  }
}

TEST(IetfWalk, AWalkedKeyIsMarked) {
  // The tree is built here and not passed as text, because its nodes are looked at after the walk.
  const Tree tree("ipv4{route{destination-prefix=P/8}}", ipv4_uri);
  // The route is the first child of the root, and the key is the first child of the route.
  const Node& key = tree.root().children[0].children[0];
  Recorder host;
  walk(host, ipv4, tree);
  EXPECT_EQ(key.key_mark, 1);
  EXPECT_EQ(key.flags, 0x202U);
}

// In a second pass an entry may stand for all entries and so has no key. With the marker already
// set, the keyless route gives 0, without the failure that the table of results shows for it under
// request 15.
TEST(IetfWalk, UnderAPassMarkerAnEntryNeedsNoKeys) {
  Recorder host;
  host.state.pass_marker = 1;
  EXPECT_EQ(walk(host, ipv4, "ipv4{route}"), 0U);
}

TEST(IetfWalk, WithoutItsBitANodeHasNoChildren) {
  const Tree tree("ipv4{other}", ipv4_uri);
  // The child is still in the tree but the bit that announces it is gone. This host refuses
  // unsupported tags, so a result of 0 shows that "other" was not looked at.
  tree.root().flags = 0;
  Recorder host;
  EXPECT_EQ(walk(host, ipv4, tree), 0U);
}

// A read of the bare container has to ask for everything below it, though the tree holds no nodes
// for that. The walkers are therefore run without input, in two passes.
TEST(IetfSecondPass, ABareContainerIsExpandedTwiceAndPushedOncePerPass) {
  Recorder host(read);
  host.light_trace_on = 1;
  EXPECT_EQ(walk(host, ipv4, "ipv4"), 0U);

  // One pass goes down through the route and its next hop, and the stubs come at the end, from the
  // innermost level outward.
  const Lines pass{"lvla_ipv4",
                   "lvla_ipv4_route",
                   "lvla_ipv4_route_destinationprefix",
                   "lvla_ipv4_route_description",
                   "lvla_ipv4_route_nexthop",
                   "lvla_ipv4_simplenexthop_outgoinginterface",
                   "lvla_ipv4_specialnexthop_specialnexthop",
                   "lvla_ipv4_nexthopaddress_nexthopaddress",
                   "lvla_ipv4_route_nexthop_parse_augments",
                   "lvla_ipv4_route_parse_augments",
                   "lvla_ipv4_parse_augments"};
  Lines expected = pass;
  expected.insert(expected.end(), pass.begin(), pass.end());
  // The top-level stub belongs to the entry point and not to the container, so it runs once, after
  // both passes.
  expected.emplace_back("lvla_static_routes_parse_augments");
  EXPECT_EQ(walkers_started(host), expected);
  // The container is pushed and popped in each pass. No route is pushed, since the tree has no
  // node for one.
  EXPECT_EQ(host.calls({"push", "pop"}), (Lines{"push ipv4 1", "pop ipv4", "push ipv4 1", "pop ipv4"}));
  // The key's walker runs in both passes, but its hook is not reached.
  EXPECT_THAT(host.calls({"TRC"}), Not(Contains("TRC man_leaf_lvla_ipv4_route_destinationprefix End")));
}

// To delete a whole route, the walk has to treat an entry that holds its key as childless. It
// takes the key away for the second pass and puts it back afterwards.
TEST(IetfSecondPass, AKeyOnlyDeleteParksItsKey) {
  const Tree tree("ipv4{-route{destination-prefix=P/8}}", ipv4_uri);
  // A reference into the tree, so the entry can be watched during the walk and checked after it.
  const Node& entry = tree.root().children[0];
  Recorder host(edit, in_default);
  Lines seen;
  watch(host, entry, seen);
  walk(host, ipv4, tree);
  // The numbers are once, marker, edit operation and child count. The marker is 2 at the entry's
  // write. For the second pass it becomes 1 and the operation goes from 3 to 4; the child count
  // falls from 1 to 0 after the push. The operation is 3 again at the stub, and by the pop the key
  // is back and both state fields are 0.
  EXPECT_EQ(seen, (Lines{"write DEFAULT4: 0 2 3 1", "stack-push 1: 1 1 4 1", "write DEFAULT4/ADDRESS: 1 1 4 0",
                         "TRC lvla_ipv4_route_parse_augments: 1 1 3 0", "stack-pop: 0 0 3 1"}));
  EXPECT_EQ(entry.flags, 0x50U);
  // The parked key comes back with the same flags and mark as a key that was walked in the usual
  // way.
  EXPECT_EQ(entry.children[0].flags, 0x202U);
  EXPECT_EQ(entry.children[0].key_mark, 1);
}

// The same key-only entry in a read. The key is parked and restored as in a delete, so the count
// goes from 1 to 0 and back, but the marker and the edit operation stay 0 throughout.
TEST(IetfSecondPass, AKeyOnlyReadLeavesThePassMarkerAlone) {
  const Tree tree("ipv4{route{destination-prefix=P/8}}", ipv4_uri);
  Recorder host(read, in_default);
  Lines seen;
  watch(host, tree.root().children[0], seen);
  walk(host, ipv4, tree);
  EXPECT_EQ(seen, (Lines{"write DEFAULT4: 0 0 0 1", "stack-push 1: 1 0 0 1", "write DEFAULT4/ADDRESS: 1 0 0 0",
                         "TRC lvla_ipv4_route_parse_augments: 1 0 0 0", "stack-pop: 0 0 0 1"}));
}

TEST(IetfSecondPass, OtherDeletes) {
  struct Case {
    const char* input;
    bool watches_entry;
    Lines seen;
    // The value expected in the host after the walk. It starts as 99 in each case, so a 0 or a 4
    // has to come from the walk.
    std::uint32_t key_entry_operation;
  };
  const std::string stub = "TRC lvla_ipv4_route_parse_augments: ";
  const std::string route = "write DEFAULT4: ";
  const std::string address = "write DEFAULT4/ADDRESS: ";
  // A keyless route has nothing to park, so no stack call appears. Operation 3 turns into 4 for
  // the address and back; an operation that was 4 from the start stays. With a next-hop node the
  // entry is not childless, and no address is written. For static-routes of another module, the
  // route is first reached inside the expansion, so once is already 1 at its write.
  for (const Case& each : {
           Case{"ipv4{-route}", true, {route + "0 0 3 0", address + "1 1 4 0", stub + "1 1 3 0"}, 0},
           Case{"ipv4{~route}", true, {route + "0 0 4 0", address + "1 1 4 0", stub + "1 1 4 0"}, 0},
           Case{"ipv4{-route{destination-prefix=P/8 next-hop}}", true, {route + "0 0 3 2"}, 0},
           Case{"-*static-routes", false, {route + "1 1 4 0", address + "1 1 4 0", stub + "1 1 4 0"}, 4},
       }) {
    SCOPED_TRACE(each.input);
    const Tree tree(each.input, ipv4_uri);
    Recorder host(lenient_edit, in_default);
    host.key_entry_operation = 99;
    Lines seen;
    // The last case has no route in its tree, so the root is watched instead.
    watch(host, each.watches_entry ? tree.root().children[0] : tree.root(), seen);
    EXPECT_EQ(walk(host, ipv4, tree), 0U);
    EXPECT_EQ(seen, each.seen);
    EXPECT_EQ(host.key_entry_operation, each.key_entry_operation);
  }
}

// A bare node of another module can stand for the routes when it is deleted, but only if its name
// is on the way down to them. The family's own name counts, that of the other family does not.
TEST(IetfSecondPass, InAnEditOnlyTheNodesAboveTheRoutesStandForThem) {
  struct Case {
    const Export& entry_point;
    std::uint32_t request;
    const char* input;
    bool expanded;
  };
  // The ninth case shows that the name does not matter in a read, where a foreign ipv6 is expanded
  // for IPv4. The last shows the same for an edit of router advertisements.
  for (const Case& each : std::vector<Case>{{ipv4, edit, "-*ipv6", false},
                                            {ipv6, lenient_edit, "-*ipv4", false},
                                            {ipv4, edit, "~*route=x", false},
                                            {ipv4, edit, "-*ipv4", true},
                                            {ipv4, edit, "-*routing", true},
                                            {ipv6, edit, "-*routing-instance", true},
                                            {ipv4, edit, "-*routing-protocols", true},
                                            {ipv6, edit, "-*routing-protocol", true},
                                            {ipv4, read, "-*ipv6", true},
                                            {advertisement_configuration, edit, "-*color", true}}) {
    SCOPED_TRACE(each.input);
    const Tree tree(each.input, ipv4_uri);
    Recorder host(each.request);
    host.light_trace_on = 1;
    EXPECT_EQ(walk(host, each.entry_point, tree), 0U);
    EXPECT_EQ(walkers_started(host).size() > 1, each.expanded);  // The first pass reaches the stub alone.
    // The expansion leaves its mark on the node, so the flag and the number of walkers have to
    // agree.
    EXPECT_EQ((tree.root().flags & YFW_NODE_EXPANDED) != 0, each.expanded);
  }
}

// A failed write does not cancel the second pass, and the success of that pass does not replace
// the failure in the result.
TEST(IetfSecondPass, ItRunsAfterAFailureButDoesNotHideIt) {
  for (const auto& [input, failing_call] : {std::pair{"ipv4", 0U}, {"ipv4{route}", 1U}, {"ipv4{route}", 2U}}) {
    Recorder host(read, in_default);
    // Just one call fails and later ones succeed, which gives a wrong result the chance to appear.
    host.fails = [call = failing_call](unsigned index) { return index == call; };
    EXPECT_EQ(walk(host, ipv4, input), first_failure_code + failing_call);
    // The address is written by the expansion alone in these inputs. Finding it exactly once shows
    // that the pass ran and was not repeated.
    EXPECT_THAT(host.writes(), Contains("DEFAULT4/ADDRESS - - 0 0 0").Times(1));
  }
}

TEST(IetfSecondPass, RouterAdvertisements) {
  struct Case {
    const Export& entry_point;
    std::uint32_t request;
    const char* input;
    std::size_t walkers;  // For one pass: the top, ten leaves, "prefix-list", "prefix" and its leaves, three stubs.
    std::string list_path;
  };
  // Both models share this tail. The state model hangs it under interfaces-state, the
  // configuration model under interfaces.
  const std::string below = "/if:interface/ip:ipv6/ipv6-router-advertisements/prefix-list/prefix";
  // A full expansion is two passes and one outer stub: 2 * 21 + 1 = 43 walkers for state data and
  // 2 * 22 + 1 = 45 for configuration. With 3 or 2 walkers the ten leaves were not visited. State
  // data is expanded for a state read, but not for a plain read or an edit.
  for (const Case& each : {
           Case{advertisement_state, read_state, "ipv6-router-advertisements", 2 * 21 + 1,
                "/if:interfaces-state" + below},
           Case{advertisement_state, read, "ipv6-router-advertisements", 3, ""},
           Case{advertisement_state, edit, "-ipv6-router-advertisements", 2, ""},
           Case{advertisement_configuration, edit, "-ipv6-router-advertisements", 2 * 22 + 1, "/if:interfaces" + below},
       }) {
    SCOPED_TRACE(each.walkers);
    const Tree tree(each.input, ipv6_uri);
    Recorder host(each.request);
    host.light_trace_on = 1;
    EXPECT_EQ(walk(host, each.entry_point, tree), 0U);
    EXPECT_EQ(walkers_started(host).size(), each.walkers);
    // The list registers its path once in each of the two passes. An empty path stands for no
    // registration at all.
    EXPECT_EQ(host.calls({"current"}), Lines(each.list_path.empty() ? 0 : 2, "current " + each.list_path));
    EXPECT_EQ(tree.root().flags, each.request == edit ? 0x10U : 0U);
    // Router advertisements are walked but nothing is written for them, even when they are
    // expanded.
    EXPECT_THAT(host.writes(), IsEmpty());
  }
}

// State data must not go through the change of operation that a deleted route sees in its second
// pass.
TEST(IetfSecondPass, StateDataKeepsItsEditOperation) {
  const Tree tree("-ipv6-router-advertisements", ipv6_uri);
  Recorder host(read_state);
  bool changed = false;
  // Checked at each host call and kept once true. A look after the walk would miss a change that
  // was undone, such as 3 to 4 and back.
  host.on_call = [&](const std::string& /*call*/) { changed = changed || tree.root().edit_operation != 3; };
  walk(host, advertisement_state, tree);
  EXPECT_FALSE(changed);
}

// A record left by a handler holds nodes that are walked instead of the entry, each after a
// callback. The walk goes through them in order until one gives an error.
TEST(IetfRecords, TheirNodesAreWalkedInTheEntrysPlaceUntilOneFails) {
  const Tree record(
      "record{a{destination-prefix=A/1} b{destination-prefix=B/2 next-hop{special-next-hop}} "
      "c{destination-prefix=C/3}}",
      ipv4_uri);
  // Even with its flags cleared, node a has its key walked: the prefix A and the length 1 are
  // among the writes below.
  record.root().children[0].flags = 0;
  Recorder host(edit, in_default);
  // The callback captures nothing and reaches the journal through the context, which is the
  // recorder itself. It returns 1, yet the walk goes on to b, so this value neither stops the walk
  // nor becomes its result.
  host.leave_record(record.root(), [](yfw_map_ctx* ctx, Node* node, Node* /*output*/, int zero) -> kerrno {
    static_cast<Recorder*>(ctx)->journal.push_back("callback " + std::string(node->tag) + " " + std::to_string(zero));
    return 1;
  });
  EXPECT_EQ(walk(host, ipv4, "ipv4{route{destination-prefix=P/8}}"), 55U);
  // Node a takes over the push made for the route, so "pop a" closes "push route", while b is
  // pushed and registered anew. The 55 comes from special-next-hop in b, so c gets no callback.
  // The record is still popped from the stack after the failure.
  EXPECT_EQ(host.calls({"push", "pop", "current", "callback", "stack-pop"}),
            (Lines{"push ipv4 1", "push route 2", "current RT:STATIC/ipv4/route", "callback a 0", "pop a", "push b 2",
                   "current RT:STATIC/ipv4/route", "callback b 0", "push next-hop 1", "pop next-hop", "pop b",
                   "stack-pop", "pop ipv4"}));
  // The entry's own key, P/8, is not written, since the nodes of the record have taken its place.
  EXPECT_EQ(from(host.writes(), 2),
            (Lines{"DEFAULT4/prefix A destination-prefix 0 0 0", "DEFAULT4/prefix-length 1 destination-prefix 0 0 0",
                   "DEFAULT4/prefix B destination-prefix 0 0 0", "DEFAULT4/prefix-length 2 destination-prefix 0 0 0",
                   "DEFAULT4/vrf-route/vrf-next-hop-table - - 0 0 0"}));
}

TEST(IetfRecords, ACallbackSeesTheNodesOfADeletedEntryAsRemoved) {
  const Tree record("record{a{destination-prefix=A/1}}", ipv4_uri);
  Recorder host(edit, in_default);
  host.leave_record(record.root(), [](yfw_map_ctx*, Node*, Node*, int) { return kerrno{0}; });
  EXPECT_EQ(walk(host, ipv4, "ipv4{-route{destination-prefix=P/8}}"), 0U);
  // The record's node was built without a delete mark. It ends with 4, though the entry itself was
  // deleted with 3.
  EXPECT_EQ(record.root().children[0].edit_operation, 4U);
  // The address is written without a value and names a as its source, so the node of the record
  // went through the second pass for the entry.
  EXPECT_THAT(host.writes(), Contains("DEFAULT4/ADDRESS - a 0 0 0"));
}

TEST(IetfRecords, AfterAFailedHandlerTheRecordIsOnlyPopped) {
  const Tree record("record{a{destination-prefix=A/1}}", ipv4_uri);
  Recorder host(edit, in_default);
  host.leave_record(record.root());
  // Writes 0 and 1 open the default VRF and the route, so index 2 is the write of the prefix.
  host.fails = [](unsigned index) { return index == 2; };
  host.key_entry_operation = 99;
  EXPECT_EQ(walk(host, ipv4, "ipv4{route{destination-prefix=P/8}}"), first_failure_code + 2);
  // There is no pop for a, so the record's node was never walked. The record still has to leave
  // the stack, or it would be found by a later entry.
  EXPECT_EQ(host.calls({"pop", "stack-pop"}), (Lines{"pop route", "stack-pop", "pop ipv4"}));
  // Still 99, so the failing walk did not touch this field.
  EXPECT_EQ(host.key_entry_operation, 99U);
}

// The marker is set for the entry's childless pass, and this record means that no such pass comes.
TEST(IetfRecords, ThePassMarkerDoesNotOutliveTheEntry) {
  const Tree record("record{a{destination-prefix=A/1 next-hop}}", ipv4_uri);
  Recorder host(edit, in_default);
  host.leave_record(record.root());
  // The bare delete reaches the route through the expansion, where the record supplies a node with
  // two children. Such a node is not childless, so the marker has to be cleared in another way.
  walk(host, ipv4, "-ipv4");
  EXPECT_EQ(host.state.pass_marker, 0U);
}

TEST(IetfRecords, OneWithoutANodeArrayHoldsNoNodesAndStays) {
  const Tree record("record{!}", ipv4_uri);
  const Tree tree("ipv4{route{destination-prefix=P/8}}", ipv4_uri);
  Recorder host(edit, in_default);
  host.leave_record(record.root());
  // Calls run and not walk as the other tests do, because this one expects an invariant to be
  // broken and reads the list itself.
  EXPECT_EQ(host.run(ipv4.function(), tree.root()), 0U);
  // The entry's own key is written, as if no record had been left.
  EXPECT_THAT(host.writes(), Contains("DEFAULT4/prefix P destination-prefix 0 0 0"));
  // The record was not popped, so the stack differs from how it was before the walk, and the host
  // notes just that.
  EXPECT_EQ(host.broken_invariants, Lines{"the input-tree stack is back"});
}

}  // namespace
}  // namespace ipstatic::test
