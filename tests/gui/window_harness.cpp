#include "window_harness.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdlib>
#include <thread>

#include "platform/filesystem.h"
#include "settings/language.h"

namespace rastrel::testing {

namespace {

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

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    DispatchOnce();
  }
  return condition();
}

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
  session.request.programFolder = gfx.substr(0, gfx.size() - 4);
  session.request.screenshotMode = true;
  LoadLanguage();
  LoadSessionImages(session);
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

MainFrame* OpenMainWindow(TestSession& test) {
  auto* frame = new MainFrame(test.session);
  frame->ShowMainWindow(!test.session.request.screenshotMode);
  WaitFor([frame] { return frame->IsShownOnScreen(); });
  Settle();
  return frame;
}

void CloseMainWindow(MainFrame* frame) {
  wxWindowID id = frame->GetId();
  frame->Close();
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
  const wxRect rect = window->GetScreenRect();
  wxBitmap bitmap(rect.width, rect.height, 24);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
  return path;
}

}  // namespace rastrel::testing
