#include "gui/output_history.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

TEST(AddOutputFolderToHistory, NewestFirstWithoutDuplicatesUpToTheLimit) {
  struct Case {
    const char* history;
    const char* folder;
    int limit;
    const char* expected;
  };
  const Case cases[] = {
      {"", "/a/", 5, "/a/"},
      {"/a/\t/b/\t/c/\t/d/\t/e/", "/f/", 5, "/f/\t/a/\t/b/\t/c/\t/d/"},  // a sixth drops the oldest
      {"/a/\t/b/\t/C/", "/c/", 5, "/c/\t/a/\t/b/"},                      // moved up, case ignored
      {"/a/\t\t/b/", "/c/", 5, "/c/\t/a/\t/b/"},                         // empty entries dropped
      {"/a/\t/b/", "/c/", 1, "/c/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddOutputFolderToHistory(c.history, c.folder, c.limit), c.expected)
        << c.history << " + " << c.folder;
  }
}

TEST(FillOutputFolderList, TrimsSkipsAndSelectsTheCurrentFolder) {
  const FolderListFill fill = FillOutputFolderList(" /a/ \t\t/b/\t/c/\t/d/", 3, "/b/");
  EXPECT_TRUE(fill.replace);
  EXPECT_EQ(fill.entries, (std::vector<std::string>{"/a/", "/b/"}));  // the third field is empty
  EXPECT_EQ(fill.selection, 1);

  EXPECT_EQ(FillOutputFolderList("/a/\t/b/", 5, "/elsewhere/").selection, 0);
  EXPECT_FALSE(FillOutputFolderList("", 5, "").replace);  // the box keeps what it shows
}

}  // namespace
}  // namespace rastrel
