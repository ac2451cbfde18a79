/*
 * Checks UpdateQuestionDue against a fixed now: each case puts the last question whole days back
 * and expects it due only once more days than the range's interval have passed; range 9 falls back
 * to 30 days.
 */
#include "gui/update_schedule.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

TEST(UpdateQuestionDue, AfterTheIntervalOfTheRange) {
  constexpr std::int32_t kDay = 86400;
  constexpr std::int32_t kNow = 1'700'000'000;
  struct Case {
    std::int32_t range;
    std::int32_t daysAgo;
    bool due;
  };
  const Case cases[] = {
      {0, 2, true},  {0, 0, false},  {1, 8, true},    {1, 6, false},     {2, 31, true}, {2, 29, false},
      {3, 91, true}, {4, 181, true}, {4, 179, false}, {5, 10000, false}, {9, 31, true}, {9, 29, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateQuestionDue(c.range, kNow - c.daysAgo * kDay, kNow), c.due)
        << c.range << " " << c.daysAgo;
  }
  // 2'147'483'000 plus 180 days of seconds passes the 32-bit maximum; computed in 64 bits it stays
  // after kNow, so the question is not due.
  EXPECT_FALSE(UpdateQuestionDue(4, 2'147'483'000, kNow));  // no wrap near the end of the range
}

}  // namespace
}  // namespace rastrel
