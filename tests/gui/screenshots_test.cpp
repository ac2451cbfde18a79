// Every window of the interface as a picture under build/screenshots/, to be looked at: the
// main window empty, with files, and with each shipped theme at the smallest and largest
// toolbar size.
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "window_harness.h"

namespace rastrel::testing {
namespace {

Settings ShotSettings(const fixtures::TempFolder& folder) {
  Settings settings;
  ApplyDefaults(settings, false);
  settings.settingsFilePath = folder.path() + "config.ini";
  settings.general.updateRange = 5;
  settings.window.x = 0;
  settings.window.y = 0;
  return settings;
}

TEST(Screenshots, EmptyMainWindow) {
  fixtures::TempFolder folder;
  TestSession test(ShotSettings(folder));
  MainFrame* frame = OpenAndShow(test);
  SaveScreenshot(frame, "main-empty");
  CloseMainWindow(frame);
}

TEST(Screenshots, EachShippedThemeAtSmallAndHugeSize) {
  fixtures::TempFolder folder;
  for (const std::string theme : {"tango", "grey"}) {
    for (const int size : {0, 4}) {
      Settings settings = ShotSettings(folder);
      settings.interface.uiTheme = theme;
      settings.interface.uiSize = size;
      TestSession test(settings);
      ASSERT_EQ(test.session.settings.interface.uiTheme, theme);
      MainFrame* frame = OpenAndShow(test);
      std::vector<std::string> files;
      for (int i = 0; i < 3; ++i)
        files.push_back(folder.Write("pictures/page-" + std::to_string(i) + ".tif", "x"));
      frame->AddInputPaths(files);
      ASSERT_TRUE(WaitFor([frame] { return !frame->Busy(); }));
      SaveScreenshot(frame, "main-" + theme + "-size" + std::to_string(size));
      // Nothing is cut: the window is at least as large as its contents need.
      EXPECT_GE(frame->GetSize().x, frame->GetMinSize().x);
      EXPECT_GE(frame->GetSize().y, frame->GetMinSize().y);
      CloseMainWindow(frame);
    }
  }
}

}  // namespace
}  // namespace rastrel::testing
