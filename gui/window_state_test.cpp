/*
 * Tests both directions of window state: RecordWindowState from one fixed stored state (800 x 600
 * at 40, 50) for each window state, and PlaceMainWindow's minimum size, maximise flag and refusal
 * of positions off a 1280 x 1024 desktop.
 */
#include "gui/window_state.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

WindowSettings Stored() {
  WindowSettings stored;
  stored.x = 40;
  stored.y = 50;
  stored.width = 800;
  stored.height = 600;
  return stored;
}

TEST(RecordWindowState, MaximisedKeepsTheSizeToRestoreAndMinimisedChangesNothing) {
  struct Case {
    const char* what;
    WindowSnapshot now;
    WindowSettings expected;
  };
  // Expected settings read as isMaximized, x, y, width, height. Maximised keeps the stored 800 x
  // 600 to restore to; minimised leaves everything; without a known position the new size is
  // stored but x and y stay 40, 50.
  const Case cases[] = {
      {"normal", {false, false, true, 7, 8, 900, 700}, {0, 7, 8, 900, 700}},
      {"maximised", {true, false, true, 0, 0, 1280, 1024}, {1, 40, 50, 800, 600}},
      {"minimised", {false, true, true, 0, 0, 160, 30}, {0, 40, 50, 800, 600}},
      {"wayland", {false, false, false, 0, 0, 900, 700}, {0, 40, 50, 900, 700}},
  };
  for (const Case& c : cases) {
    WindowSettings stored = Stored();
    RecordWindowState(stored, c.now);
    EXPECT_EQ(stored, c.expected) << c.what;
  }
}

TEST(PlaceMainWindow, KeepsTheMinimumAndAReachablePosition) {
  const ScreenRect desktop{0, 0, 1280, 1024};
  WindowSettings stored = Stored();
  WindowPlacement placement = PlaceMainWindow(stored, true, desktop);
  ASSERT_TRUE(placement.position);
  EXPECT_EQ(placement.position->x, 40);
  EXPECT_EQ(placement.width, 800);

  stored.width = 100;
  stored.height = 100;
  stored.isMaximized = 1;
  // The stored 100 x 100 is raised to 510 x 330, and isMaximized 1 becomes maximize.
  placement = PlaceMainWindow(stored, true, desktop);
  EXPECT_EQ(placement.width, kMinWindowWidth);
  EXPECT_EQ(placement.height, kMinWindowHeight);
  EXPECT_TRUE(placement.maximize);

  // Left edge 3000 with the right edge clipped at 1280 gives a negative overlap.
  stored.x = 3000;  // a monitor that is gone
  EXPECT_FALSE(PlaceMainWindow(stored, true, desktop).position);
  stored.x = 40;
  // The top edge above the desktop fails y >= desktop.y although x overlaps fully.
  stored.y = -200;
  EXPECT_FALSE(PlaceMainWindow(stored, true, desktop).position);
  EXPECT_FALSE(PlaceMainWindow(Stored(), false, desktop).position);  // Wayland: the compositor places
  // A zero-sized desktop counts as unknown, so the position is kept.
  EXPECT_TRUE(PlaceMainWindow(Stored(), true, ScreenRect{}).position);
}

}  // namespace
}  // namespace rastrel
