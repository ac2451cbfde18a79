/*
 * Checks the path helpers of platform/paths.h against literal expectations: FileStem on a table of
 * paths, ProgramFolder against the running executable's own path, and RoamingAppDataFolder under
 * combinations of XDG_CONFIG_HOME and HOME set through scoped environment overrides.
 */
#include "platform/paths.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/filesystem.h"

namespace rastrel {
namespace {

TEST(FileStem, DropsFolderAndExtension) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {
      {"/usr/bin/rastrel", "rastrel"},
      {"/opt/tools/rastrel.bin", "rastrel"},
      {"rastrel.tar.gz", "rastrel.tar"},
      {"/home/u/.hidden", ".hidden"},
      {"/home/u.d/rastrel", "rastrel"},  // a dot in a folder name is no extension
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  const std::string exe = ExecutablePath();
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // rfind from position 0 is a starts-with test, and the following find allows no further '/', so
  // the executable sits directly in the folder.
  EXPECT_EQ(exe.rfind(folder, 0), 0u) << exe;
  EXPECT_EQ(exe.find('/', folder.size()), std::string::npos) << exe;
  EXPECT_GT(FileSize(exe), 0);
}

TEST(RoamingAppDataFolder, FollowsXdgConfigHomeElseHome) {
  const struct {
    const char* configHome;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/srv/cfg", "/home/ann", "/srv/cfg/"},
      {"/srv/cfg/", "/home/ann", "/srv/cfg/"},
      {nullptr, "/home/ann", "/home/ann/.config/"},
      {"", "/home/ann/", "/home/ann/.config/"},
      {"relative/cfg", "/home/ann", "/home/ann/.config/"},  // not absolute: ignored
  };
  for (const auto& c : cases) {
    fixtures::ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
    fixtures::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(RoamingAppDataFolder(), c.expected) << (c.configHome ? c.configHome : "(unset)");
  }
}

}  // namespace
}  // namespace rastrel
