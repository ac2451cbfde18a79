// What the console side knows of the desktop: its size for default window placement, and
// whether a display is named at all.
#pragma once

namespace rastrel {

struct DesktopSize {
  int width = 0;
  int height = 0;
};

// 0 × 0 when no display can be reached; the console never needs one.
DesktopSize QueryDesktopSize();

// True when DISPLAY or WAYLAND_DISPLAY names a display. Whether it can be used only the
// window toolkit finds out.
bool DisplayNamed();

}  // namespace rastrel
