// The toolkit's application object for one windowed run, and the run itself.
#pragma once

#include <string>

#include "gui/gui_module.h"

namespace rastrel {

struct GuiSession;

// Loads the settings, the pictures and the theme, opens the main window with the request's
// paths, runs the event loop and saves the settings when the window closes.
GuiOutcome RunGuiSession(const GuiRequest& request, std::string& error);

// The desktop's handlers and message boxes, for a session run by the program itself.
void UseDesktopPrompts(GuiSession& session);

}  // namespace rastrel
