#include "settings/setting_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <variant>

namespace rastrel {
namespace {

// Two rows under one key would read and write each other's value.
TEST(SettingTable, KeysAreUniqueWithinTheirGroup) {
  std::set<std::pair<SettingGroup, std::string_view>> keys;
  for (const SettingRow& row : ProductSettingTable()) {
    if (row.storage == FileStorage::None) continue;
    EXPECT_TRUE(keys.insert({row.group, row.key}).second) << SettingGroupName(row.group) << " " << row.key;
  }
}

}  // namespace
}  // namespace rastrel
