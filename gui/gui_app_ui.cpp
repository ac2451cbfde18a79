/*
 * Runs one windowed session: RunGuiSession installs a GuiApp, starts the toolkit with a one-name
 * argument list, and runs the event loop only when OnInit succeeds. OnInit loads the settings,
 * language and pictures, installs the desktop prompts, opens the main window and queues the
 * request's paths.
 */
#include "gui/gui_app_ui.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <exception>

#include "gui/gui_session.h"
#include "gui/main_frame_ui.h"
#include "platform/clock.h"
#include "settings/language.h"
#include "settings/settings_file.h"

namespace rastrel {

namespace {

class GuiApp : public wxApp {
 public:
  explicit GuiApp(const GuiRequest& request) { session_.request = request; }

  bool OnInit() override {
    SetAppName("rastrel");
    SetAppDisplayName(wxString::FromUTF8(session_.request.titleText));
    Settings& settings = session_.settings;
    settings.settingsFilePath = SettingsFilePath();
    const wxRect desktop = wxDisplay(0u).GetGeometry();
    LoadSettings(settings, LocalNowAsDate(), desktop.width, desktop.height);
    LoadLanguage();
    // Pictures load after the settings, because the theme and size they use are read from the
    // settings.
    LoadSessionImages(session_);
    UseDesktopPrompts(session_);
    MainFrame* frame = OpenMainWindow(session_);
    SetTopWindow(frame);
    // In screenshot mode the scheduled update question is not asked.
    frame->ShowMainWindow(!session_.request.screenshotMode);
    // The paths are only queued here; the main window's timer adds them once the event loop runs.
    frame->AddInputPaths(session_.request.paths);
    return true;
  }

 private:
  GuiSession session_;
};

// Until the main window closes; it saves the window state and the settings as it goes.
void RunEventLoop() { wxTheApp->OnRun(); }

}  // namespace

void UseDesktopPrompts(GuiSession& session) {
  session.prompts.warn = [](const std::string& title, const std::string& text) {
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxICON_WARNING,
                 wxTheApp->GetTopWindow());
  };
  session.prompts.askYesNo = [](const std::string& title, const std::string& text) {
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxYES_NO | wxICON_QUESTION,
                        wxTheApp->GetTopWindow()) == wxYES;
  };
  // A missing manual or a desktop without handlers gives no message.
  session.prompts.open = [](const std::string& target) {
    const wxString what = wxString::FromUTF8(target);
    // A path starting with '/' opens in its default application; anything else, such as a web or
    // mailto: address, goes to the browser.
    if (target.starts_with("/")) return wxLaunchDefaultApplication(what);
    return wxLaunchDefaultBrowser(what);
  };
}

GuiOutcome RunGuiSession(const GuiRequest& request, std::string& error) {
  try {
    wxApp::SetInstance(new GuiApp(request));
    // The toolkit gets only the program name, so the program's own arguments never reach it.
    int argc = 1;
    char name[] = "rastrel";
    char* argv[] = {name, nullptr};
    // A failed toolkit start is reported as NoDisplay.
    if (!wxEntryStart(argc, argv)) return GuiOutcome::NoDisplay;
    if (wxTheApp->CallOnInit()) RunEventLoop();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return GuiOutcome::Closed;
  } catch (const std::exception& failure) {
    error = failure.what();
  } catch (...) {
    error = "unknown failure";
  }
  return GuiOutcome::Failed;
}

}  // namespace rastrel
