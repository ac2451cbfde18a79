/*
 * Builds input maps of numbered paths and checks FileListModel against them: which row DeleteRows
 * selects, what stays in the map, and how CopyText joins rows.
 */
#include "gui/file_list_model.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

InputMap Rows(int count) {
  InputMap map;
  for (int i = 0; i < count; ++i) map.Add("/in/" + std::to_string(i) + ".tif", "");
  return map;
}

std::vector<std::string> Paths(const InputMap& map) {
  std::vector<std::string> paths;
  for (const InputEntry& entry : map) paths.push_back(entry.path);
  return paths;
}

TEST(FileListModel, DeleteSelectsTheRowAtTheLastRemovedPosition) {
  struct Case {
    int rows;
    std::vector<std::size_t> selected;
    std::vector<std::string> left;
    std::optional<std::size_t> next;
  };
  // For 3 rows deleting {2}: position 2 - 0 = 2, clamped to the new last index 1; for 5 rows
  // deleting {1, 3}: 3 - 1 = 2, which is still in range.
  const Case cases[] = {
      {3, {2}, {"/in/0.tif", "/in/1.tif"}, 1},  // the last row: the new last row
      {3, {0}, {"/in/1.tif", "/in/2.tif"}, 0},
      {5, {1, 3}, {"/in/0.tif", "/in/2.tif", "/in/4.tif"}, 2},
      {5, {3, 1, 3}, {"/in/0.tif", "/in/2.tif", "/in/4.tif"}, 2},  // any order, duplicates
      {2, {0, 1}, {}, std::nullopt},
      {2, {}, {"/in/0.tif", "/in/1.tif"}, std::nullopt},
      {2, {7}, {"/in/0.tif", "/in/1.tif"}, std::nullopt},
  };
  for (const Case& c : cases) {
    InputMap map = Rows(c.rows);
    FileListModel model(map);
    EXPECT_EQ(model.DeleteRows(c.selected), c.next) << c.rows;
    EXPECT_EQ(Paths(map), c.left) << c.rows;
    // Lookups must still find every kept path after the rebuild, not just the ordered list.
    for (const std::string& path : c.left) EXPECT_TRUE(map.Contains(path));
  }
}

TEST(FileListModel, DeletingMostOfALongListStaysLinear) {
  InputMap map = Rows(100000);
  FileListModel model(map);
  // Deleting rows 0 to 99998 leaves only the last row, at position 99998 - 99998 = 0.
  std::vector<std::size_t> all(99999);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(model.DeleteRows(all), 0u);
  EXPECT_EQ(Paths(map), std::vector<std::string>{"/in/99999.tif"});
}

TEST(FileListModel, CopyJoinsTheSelectedRowsWithCrLf) {
  InputMap map = Rows(3);
  const FileListModel model(map);
  EXPECT_EQ(model.CopyText({0, 2}), "/in/0.tif\r\n/in/2.tif");
  EXPECT_EQ(model.CopyText({1}), "/in/1.tif");
  EXPECT_EQ(model.CopyText({}), "");
}

}  // namespace
}  // namespace rastrel
