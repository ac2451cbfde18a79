/*
 * Turns stored window settings into the main window's opening placement and folds a snapshot of
 * the closing window back into them. PlaceMainWindow raises the size to the minimum and keeps the
 * stored position only when Reachable finds enough of the top edge on the desktop.
 * RecordWindowState writes only what the snapshot's state can vouch for.
 */
#include "gui/window_state.h"

#include <algorithm>

namespace rastrel {

namespace {

// How much of the window's top edge must lie on the desktop for it to be reachable.
constexpr int kReachableWidth = 100;
constexpr int kReachableHeight = 30;

// Needs a horizontal overlap of 100 pixels (or the whole width if narrower) and the top 30 pixels
// inside the desktop. Example: x 1250, width 800 on a 1280-wide desktop overlaps 30, so
// unreachable.
bool Reachable(int x, int y, int width, const ScreenRect& desktop) {
  if (desktop.width <= 0 || desktop.height <= 0) return true;
  const int left = std::max(x, desktop.x);
  const int right = std::min(x + width, desktop.x + desktop.width);
  return right - left >= std::min(kReachableWidth, width) && y >= desktop.y &&
         y + kReachableHeight <= desktop.y + desktop.height;
}

}  // namespace

WindowPlacement PlaceMainWindow(const WindowSettings& stored, bool canPlace, const ScreenRect& desktop) {
  WindowPlacement placement;
  placement.width = std::max(stored.width, kMinWindowWidth);
  placement.height = std::max(stored.height, kMinWindowHeight);
  placement.maximize = stored.isMaximized == 1;
  if (canPlace && Reachable(stored.x, stored.y, placement.width, desktop)) {
    placement.position = ScreenRect{stored.x, stored.y, placement.width, placement.height};
  }
  return placement;
}

void RecordWindowState(WindowSettings& stored, const WindowSnapshot& now) {
  if (now.maximized) {
    stored.isMaximized = 1;
    return;
  }
  if (now.minimized) return;
  stored.isMaximized = 0;
  stored.width = now.width;
  stored.height = now.height;
  if (now.positionKnown) {
    stored.x = now.x;
    stored.y = now.y;
  }
}

}  // namespace rastrel
