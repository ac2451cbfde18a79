// How the program starts its window, seen from outside: without a usable display and without
// its window module it says so and ends with exit code 3.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/process_runner.h"
#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

using fixtures::TempFolder;

constexpr const char* kNoWindow = "The window interface is not available.\n";

fixtures::ProgramResult RunWithDisplay(const TempFolder& folder, const std::string& program,
                                       const char* display) {
  fixtures::ProgramRun run = fixtures::IsolatedRun(program, {}, folder.path());
  run.env.emplace_back("DISPLAY", display);
  return fixtures::RunProgram(run);
}

TEST(WindowedStartE2E, ADisplayThatCannotBeReachedIsNoDisplay) {
  if (!RASTREL_GUI_BUILT) GTEST_SKIP() << "built without the window module";
  TempFolder folder;
  const fixtures::ProgramResult r = RunWithDisplay(folder, RASTREL_BIN, ":9999");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "");
  // The toolkit may say why first; our line ends the output.
  ASSERT_GE(r.err.size(), std::string(kNoWindow).size());
  EXPECT_EQ(r.err.substr(r.err.size() - std::string(kNoWindow).size()), kNoWindow) << r.err;
}

TEST(WindowedStartE2E, AMissingWindowModuleIsNamedWithTheReason) {
  TempFolder folder;
  const std::string copy = folder.MakeFolder("alone") + "rastrel";
  std::filesystem::copy_file(RASTREL_BIN, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const fixtures::ProgramResult r = RunWithDisplay(folder, copy, ":9999");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("rastrel-gui.so"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "config/Pixvane/zembrat/config.ini"));
}

}  // namespace
}  // namespace rastrel
