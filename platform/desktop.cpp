#include "platform/desktop.h"

#include <cstdlib>
#include <initializer_list>

namespace rastrel {

// The console executable links no window system; the window interface supplies the real
// size when it runs, so here there is no display to measure.
DesktopSize QueryDesktopSize() { return {}; }

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace rastrel
