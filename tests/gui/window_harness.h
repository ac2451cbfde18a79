// Runs the toolkit inside a test program on a virtual display: the application object, a
// main window over a session the test prepares, waiting for conditions with a timeout, and
// screenshots.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_session.h"
#include "gui/main_frame_ui.h"

namespace rastrel::testing {

// Dispatches events until `condition` holds or `timeout` passes; returns whether it held.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
// Dispatches what is pending now, and what that posts, briefly.
void Settle();

// A session with the built-in pictures and the shipped packs, settings from `settings`
// (their file path chosen by the test), prompts that record instead of showing.
struct TestSession {
  explicit TestSession(const Settings& settings);
  GuiSession session;
  std::vector<std::string> warnings;
  std::vector<std::string> opened;
  int questions = 0;
};

// Opens the main window and waits until it is shown.
MainFrame* OpenAndShow(TestSession& test);
// Closes it as the close box does, and waits until it is gone.
void CloseMainWindow(MainFrame* frame);

// Saves the window's pixels as build/screenshots/<name>.png; returns the path.
std::string SaveScreenshot(wxWindow* window, const std::string& name);

}  // namespace rastrel::testing
