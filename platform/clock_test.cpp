/*
 * Checks that RandomIntegers stays inside its bounds, reaches every value and repeats a sequence
 * for equal seeds. Also checks that ToLocalDateTime reads one fixed moment correctly under several
 * TZ settings, each set only for its own case by ScopedEnv.
 */
#include "platform/clock.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace rastrel {
namespace {

TEST(RandomIntegers, StaysInsideTheBoundsAndReachesEveryValue) {
  RandomIntegers random(42);
  std::set<std::int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t v = random.Between(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  // Seven values, -3 through 3: in 2000 draws every one must appear.
  EXPECT_EQ(seen.size(), 7u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Between(9, 9), 9);
  for (int i = 0; i < 100; ++i) {
    const std::int64_t v = random.Between(10, 1);  // bounds in either order
    EXPECT_TRUE(v >= 1 && v <= 10) << v;
  }
}

TEST(RandomIntegers, GeneratorsAreIndependent) {
  RandomIntegers a(7);
  RandomIntegers b(7);
  RandomIntegers c;
  RandomIntegers d;
  bool differ = false;
  for (int i = 0; i < 32; ++i) {
    // Equal seeds must give equal sequences draw by draw. For the unseeded pair, one mismatch in
    // 32 draws is enough.
    EXPECT_EQ(a.Between(0, 1'000'000), b.Between(0, 1'000'000));
    differ = differ || c.Between(0, 1'000'000'000) != d.Between(0, 1'000'000'000);
  }
  EXPECT_TRUE(differ) << "two entropy-seeded generators produced the same sequence";
}

TEST(LocalDateTime, ReadsTheMomentInTheLocalZone) {
  const std::int64_t moment = 1'700'000'000;  // 2023-11-14 22:13:20 UTC

  const struct {
    const char* zone;
    LocalDateTime expected;
  } cases[] = {
      {"UTC0", {2023, 11, 14, 22, 13, 20}},
      {"EST5", {2023, 11, 14, 17, 13, 20}},
      {"JST-9", {2023, 11, 15, 7, 13, 20}},  // crosses midnight
  };
  for (const auto& c : cases) {
    // POSIX TZ strings without a daylight rule. EST5 is five hours behind UTC, so 22:13 becomes
    // 17:13. JST-9 is nine hours ahead, so 22:13 becomes 07:13 the next day.
    const fixtures::ScopedEnv zone("TZ", c.zone);
    const LocalDateTime t = ToLocalDateTime(moment);
    EXPECT_EQ(t.year, c.expected.year) << c.zone;
    EXPECT_EQ(t.month, c.expected.month) << c.zone;
    EXPECT_EQ(t.day, c.expected.day) << c.zone;
    EXPECT_EQ(t.hour, c.expected.hour) << c.zone;
    EXPECT_EQ(t.minute, c.expected.minute) << c.zone;
    EXPECT_EQ(t.second, c.expected.second) << c.zone;
  }
}

}  // namespace
}  // namespace rastrel
