// The benchmark's ratios mean something only while its floor makes exactly the calls that the library makes.
#include "bench/floor.h"

#include "bench/routes.h"
#include "tests/library.h"

namespace ipstatic::test {
namespace {

// Checks for both models that the floor makes the calls that one more route costs the library.
// Walks of one route and of two are recorded, then the floor is run on the single route.
TEST(Floor, MakesTheLibrarysCallsForOneRoute) {
  for (const schema::Side side : {schema::Side::ietf, schema::Side::native}) {
    const bool ietf = side == schema::Side::ietf;
    const bench::Routes one(side, 1);
    const bench::Routes two(side, 2);
    Recorder with_one;
    Recorder with_two;
    with_one.run((ietf ? ipv4 : native).function(), one.top());
    with_two.run((ietf ? ipv4 : native).function(), two.top());

    Recorder floor;
    const auto run_floor = [&](yfw_map_ctx* ctx) {
      (ietf ? bench::ietf_floor : bench::native_floor)(ctx, one.parent_of_routes(), &floor.output);
      return YMAP_OK;
    };
    floor.call(&run_floor);
    // The difference cancels the calls made once per walk and leaves the cost of one route.
    EXPECT_EQ(floor.journal.size(), with_two.journal.size() - with_one.journal.size());
    const Lines& all = with_one.journal;
    // Equal counts could hide different calls, so the floor's calls must also appear as one
    // unbroken run, in the same order.
    EXPECT_NE(std::search(all.begin(), all.end(), floor.journal.begin(), floor.journal.end()), all.end());
  }
}

}  // namespace
}  // namespace ipstatic::test
