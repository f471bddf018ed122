// What keeps the host alive: every failure unwinds, and requests share nothing.
#include <future>

#include "tests/library.h"

namespace ipstatic::test {
namespace {

// One request to replay against a Recorder. The entry point is held by reference, so the export
// must outlive the request; code and instance go to the Recorder's constructor, and the input to
// walk().
struct Request {
  const Export& entry_point;
  std::uint32_t code;
  const char* instance;
  std::string input;
};

// Builds long inputs by nesting the same pieces, so that one request makes many calls that can
// fail: cast holds route twice, families holds cast three times, and the native request holds
// families twice, which gives route twelve times.
std::vector<Request> rich_requests() {
  const std::string ietf_routes =
      "{route{destination-prefix=A/1 next-hop{outgoing-interface=eth0 next-hop-address=N}} "
      "-route{destination-prefix=B/2}"
      " route{destination-prefix=C/3 -next-hop} -route -*color route{destination-prefix=D/4}}";
  const std::string route =
      "{prefix=P prefix-length=8 vrf-route{segment-route-next-hop-table{vrf-next-hop-explicit-path-name{tag=1}}"
      " vrf-next-hop-table{vrf-next-hop-interface-name{interface-name=eth0}"
      " vrf-next-hop-next-hop-address{next-hop-address=N}}}}";
  const std::string cast = "{topologies{topology{topology-name=t vrf-prefix-topologies{vrf-prefix-topology" + route +
                           "}}} vrf-prefixes{vrf-prefix" + route +
                           " -vrf-prefix{-prefix vrf-route vrf-route{vrf-next-hop-table}}}}";
  const std::string families =
      "address-family{vrfipv4{vrf-unicast" + cast + "} vrfipv6{vrf-multicast" + cast + " vrf-unicast" + cast + "}}";
  return {
      {ipv4, lenient_edit, in_vrf, "ipv4" + ietf_routes},
      {ipv6, lenient_edit, in_default, "ipv6" + ietf_routes},
      {ipv6, read, in_untyped, "ipv6" + ietf_routes},
      {native, edit, "",
       "router-static{vrfs{vrf{vrf-name=blue " + families + "} vrf{-vrf-name=red}} default-vrf{" + families + "}}"}};
}

TEST(Robustness, EachCallThatCanFailFailsInTurn) {
  for (const Request& request : rich_requests()) {
    SCOPED_TRACE(request.input);
    Recorder sound(request.code, request.instance);
    ASSERT_EQ(walk(sound, request.entry_point, request.input), 0U);
    // Guards the loop below, which would prove little with few calls to fail.
    ASSERT_GT(sound.fallible_calls, 20U);

    for (unsigned failing = 0; failing < sound.fallible_calls; ++failing) {
      SCOPED_TRACE(failing);
      Recorder host(request.code, request.instance);
      host.fails = [=](unsigned index) { return index == failing; };
      // The code must tell which call failed: index 3 gives first_failure_code + 3. A failure
      // flagged as one of the second pass is expected to return 0 instead.
      const kerrno result = walk(host, request.entry_point, request.input);
      EXPECT_EQ(result, host.failed_in_second_pass ? 0 : first_failure_code + failing);
      EXPECT_THAT(host.calls({"error-path"}), IsEmpty());
    }
  }
}

// One long journal of all the requests, with logging on, so that log lines are compared too.
Lines journal_of_all_requests() {
  Lines journal;
  for (const Request& request : rich_requests()) {
    Recorder host(request.code, request.instance);
    host.turn_logging_on();
    walk(host, request.entry_point, request.input);
    journal.insert(journal.end(), host.journal.begin(), host.journal.end());
  }
  return journal;
}

TEST(Robustness, RequestsInSeveralThreadsGiveWhatTheyGiveAlone) {
  const Lines alone = journal_of_all_requests();
  std::vector<std::future<bool>> threads(8);
  for (auto& thread : threads) {
    thread = std::async(std::launch::async, [&] {
      bool same = true;
      // After a mismatch the && skips the remaining rounds. Without one, 8 threads of 20 rounds
      // compare 160 journals with the one made alone.
      for (int round = 0; round < 20; ++round) same = same && journal_of_all_requests() == alone;
      return same;
    });
  }
  for (auto& thread : threads) EXPECT_TRUE(thread.get());
}

}  // namespace
}  // namespace ipstatic::test
