#include <gtest/gtest.h>

#include "gui/file_list_ui.h"
#include "window_harness.h"

namespace rastrel::testing {
namespace {

Settings DefaultSettings() {
  Settings settings;
  ApplyDefaults(settings, false);
  settings.general.updateRange = 5;
  return settings;
}

TEST(Screenshots, EmptyMainWindow) {
  TestSession test(DefaultSettings());
  MainFrame* frame = OpenMainWindow(test);
  SaveScreenshot(frame, "main-empty");
  CloseMainWindow(frame);
}

}  // namespace
}  // namespace rastrel::testing
