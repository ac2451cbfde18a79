/*
 * Checks CappedLines with a cap of 2 by recording every line it writes, for counts below, at, and
 * above the cap, and expects count() to report all added lines whether or not they were written.
 */
#include "app/capped_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rastrel {
namespace {

TEST(CappedLines, ShowsUpToTheCapThenCountsTheRestInOneClosingLine) {
  struct Case {
    std::size_t added;
    std::vector<std::string> expected;
  };
  // Three added lines with a cap of 2 already drops one, so the closing line is due from the first
  // line over the cap.
  const std::vector<Case> cases = {
      {0, {}},
      {2, {"rastrel: a0: r", "rastrel: a1: r"}},
      {3, {"rastrel: a0: r", "rastrel: a1: r"}},  // one over: left out, and counted
      {5, {"rastrel: a0: r", "rastrel: a1: r"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> written;
    CappedLines lines([&](std::string_view line) { written.emplace_back(line); }, 2,
                      "rastrel: ", "files not converted");
    for (std::size_t i = 0; i < c.added; ++i) {
      std::string path = "a";
      path += std::to_string(i);
      lines.Add("rastrel: " + path + ": r");
    }
    lines.Finish();
    std::vector<std::string> expected = c.expected;
    // Only counts above the cap expect the closing line; for example, 5 added gives "rastrel: 3
    // more files not converted (not listed)".
    if (c.added > 2)
      expected.push_back("rastrel: " + std::to_string(c.added - 2) +
                         " more files not converted (not listed)");
    EXPECT_EQ(written, expected) << c.added;
    EXPECT_EQ(lines.count(), c.added);
  }
}

}  // namespace
}  // namespace rastrel
