// What the window-interface module hands over. The module is built from the same sources as
// the program that loads it, so C++ types cross between them as they are; the sizes below
// catch a module left over from another build. No toolkit header may appear here: the
// console executable includes this file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rastrel {

// The module's file, looked for in the program's folder, and its one exported function.
inline constexpr const char* kGuiModuleFile = "rastrel-gui.so";
inline constexpr const char* kGuiModuleEntry = "rastrel_gui_functions";

inline constexpr int kGuiFunctionsVersion = 1;

// Who the program is and what it was started with; the window needs nothing else from the
// console side.
struct GuiRequest {
  std::string titleText;           // "Rastrel 3.3": window title, feedback subject
  std::string homePage;            // "Visit Homepage"
  std::string supportAddress;      // "Send Feedback"
  std::string programFolder;       // ends in '/': gfx/ and docs/ live here
  std::vector<std::string> paths;  // absolute files and folders to add when the window opens
  bool screenshotMode = false;     // no scheduled update question
};

enum class GuiOutcome : int {
  Closed = 0,     // the window was opened and closed; settings saved
  NoDisplay = 1,  // the toolkit found no usable display
  Failed = 2,     // anything else; the error text says what
};

struct GuiFunctions {
  int version = kGuiFunctionsVersion;
  std::size_t requestSize = sizeof(GuiRequest);
  // Runs the whole windowed session: settings, images, main window, event loop, save.
  GuiOutcome (*run)(const GuiRequest& request, std::string& error) = nullptr;
};

inline bool MatchesThisBuild(const GuiFunctions& functions) {
  const GuiFunctions expected;
  return functions.version == expected.version && functions.requestSize == expected.requestSize &&
         functions.run != nullptr;
}

}  // namespace rastrel
