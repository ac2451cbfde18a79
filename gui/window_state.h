// Where the main window opens and what its closing leaves in the settings.
#pragma once

#include <optional>

#include "settings/settings.h"

namespace rastrel {

inline constexpr int kMinWindowWidth = 510;
inline constexpr int kMinWindowHeight = 330;

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowPlacement {
  std::optional<ScreenRect> position;  // none: the window system places the window
  int width = kMinWindowWidth;
  int height = kMinWindowHeight;
  bool maximize = false;
};

// The stored size, never below the minimum. The stored position only where the program may
// place its windows (not on Wayland) and only when a part of the window's title area would
// be on the desktop; otherwise the window system chooses, so a window saved on a monitor that
// is gone does not open out of reach. An empty `desktop` (unknown) accepts any position.
WindowPlacement PlaceMainWindow(const WindowSettings& stored, bool canPlace, const ScreenRect& desktop);

struct WindowSnapshot {
  bool maximized = false;
  bool minimized = false;
  bool positionKnown = true;  // false on Wayland, where a program cannot learn it
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Maximised: IsMaximized 1, the rest kept (the size to restore to next time). Minimised:
// nothing changes. Otherwise IsMaximized 0 and the size, and the position when known.
void RecordWindowState(WindowSettings& stored, const WindowSnapshot& now);

}  // namespace rastrel
