/*
 * Runs the wx event loop for the GUI tests and builds the session they run against. WaitFor and
 * Settle both pump events through DispatchOnce. TestSession fills the request and swaps the
 * warning, question and open prompts for recorders on itself. OpenAndShow and CloseMainWindow
 * return only once the window is shown or gone. SaveScreenshot writes the GTK window's pixels to a
 * PNG.
 */
#include "window_harness.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <thread>

#include "platform/filesystem.h"
#include "settings/language.h"

namespace rastrel::testing {

namespace {

// First drains the pending events, then waits up to 5 ms for more so polling loops do not spin,
// then runs wx's queued events and idle handlers. Without an active loop, only the last two steps
// run.
void DispatchOnce() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop != nullptr) {
    while (loop->Pending()) loop->Dispatch();
    loop->DispatchTimeout(5);
  }
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

}  // namespace

// The condition is checked once more after the deadline, so a change made during the last dispatch
// still counts.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    DispatchOnce();
  }
  return condition();
}

// Twenty rounds give handlers' follow-up events time to run, even when nothing can be waited for.
void Settle() {
  for (int i = 0; i < 20; ++i) DispatchOnce();
}

TestSession::TestSession(const Settings& settings) {
  session.settings = settings;
  session.request.titleText = "Rastrel 3.3";
  session.request.homePage = "https://www.pixvane.com/";
  session.request.supportAddress = "support@pixvane.com";
  // The shipped packs sit in the build folder's gfx/.
  std::string gfx = RASTREL_GFX_DIR;
  // Cuts the last four characters, the gfx/ named above, so programFolder is the build folder.
  session.request.programFolder = gfx.substr(0, gfx.size() - 4);
  session.request.screenshotMode = true;
  LoadLanguage();
  LoadSessionImages(session);
  // The recorders capture this session, so it must outlive the window that calls them.
  session.prompts.warn = [this](const std::string&, const std::string& text) { warnings.push_back(text); };
  session.prompts.askYesNo = [this](const std::string&, const std::string&) {
    ++questions;
    return true;
  };
  session.prompts.open = [this](const std::string& target) {
    opened.push_back(target);
    return true;
  };
}

MainFrame* OpenAndShow(TestSession& test) {
  MainFrame* frame = OpenMainWindow(test.session);
  frame->ShowMainWindow(!test.session.request.screenshotMode);
  WaitFor([frame] { return frame->IsShownOnScreen(); });
  Settle();
  return frame;
}

void CloseMainWindow(MainFrame* frame) {
  wxWindowID id = frame->GetId();
  frame->Close();
  // Close may finish later, so this waits until no window carries the frame's id.
  WaitFor([id] { return wxWindow::FindWindowById(id) == nullptr; });
  Settle();
}

std::string SaveScreenshot(wxWindow* window, const std::string& name) {
  Settle();
  window->Update();
  const std::string folder = RASTREL_SCREENSHOT_DIR;
  CreateFolder(folder);
  const char* suffix = std::getenv("RASTREL_SCREENSHOT_SUFFIX");
  const std::string path = folder + name + (suffix != nullptr ? suffix : "") + ".png";
  // The window's own pixels as the display server holds them, without the window manager's
  // frame, wherever the window manager put it.
  GdkWindow* drawn = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
  // Without a drawn GDK window, or without pixels, nothing is saved and an empty path is returned.
  if (drawn == nullptr) return {};
  GdkPixbuf* pixels =
      gdk_pixbuf_get_from_window(drawn, 0, 0, gdk_window_get_width(drawn), gdk_window_get_height(drawn));
  if (pixels == nullptr) return {};
  gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixels);
  return path;
}

}  // namespace rastrel::testing
