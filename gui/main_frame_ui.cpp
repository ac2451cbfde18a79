/*
 * Builds and runs the main window. The constructor lays out the bars and controls, binds the
 * events and places the window from the saved state; ShowMainWindow then fills the boxes and shows
 * it. Every menu, toolbar and button action arrives as a Command whose id is kCommandIdBase plus
 * its enum value, and RunCommand dispatches it, refusing everything but Exit while a folder import
 * runs. The output-folder box follows settings.file.recentOutFolders through the history helpers,
 * and the format box follows settings.output.format. Closing stops any feeding or import, then
 * saves the window state and the settings.
 */
#include "gui/main_frame_ui.h"

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <cctype>

#include "formats/format_registry.h"
#include "formats/input_collection.h"
#include "gui/conversion_checks.h"
#include "gui/drop_target_ui.h"
#include "gui/file_list_ui.h"
#include "gui/folder_import_job.h"
#include "gui/format_choices.h"
#include "gui/images_ui.h"
#include "gui/output_history.h"
#include "gui/update_schedule.h"
#include "gui/window_state.h"
#include "gui/wx_text_ui.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "settings/language.h"
#include "settings/settings_file.h"

namespace rastrel {

namespace {

// Command ids start above wxID_HIGHEST so they stay clear of the toolkit's stock ids; OnCommand
// relies on this contiguous range.
constexpr int kCommandIdBase = wxID_HIGHEST + 100;

// Under Wayland an application cannot place its own windows; this flag goes both to
// PlaceMainWindow and to the snapshot saved on close.
bool CanPlaceWindows() { return wxGetDisplayInfo().type != wxDisplayWayland; }

ScreenRect DesktopArea() {
  wxRect all;
  // The bounding box of every display's work area: two side-by-side 1920 x 1040 areas give one
  // 3840 x 1040 rectangle.
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetClientArea());
  return {all.x, all.y, all.width, all.height};
}

// Percent-encodes everything but unreserved characters, for a mailto: subject.
std::string EncodeForAddress(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Letters, digits and -._~ pass through; every other byte, including each byte of a UTF-8
    // character, becomes %XX, so a space becomes %20.
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      // High nibble first, then low nibble: byte 0x2F gives "%2F".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

}  // namespace

int CommandId(Command command) { return kCommandIdBase + static_cast<int>(command); }

MainFrame* OpenMainWindow(GuiSession& session) { return new MainFrame(session); }

MainFrame::MainFrame(GuiSession& session)
    // Created at its size, so the bars are laid out at their real width from the start.
    : wxFrame(nullptr, wxID_ANY, Utf8(session.request.titleText), wxDefaultPosition,
              wxSize(session.settings.window.width, session.settings.window.height)),
      session_(session),
      model_(session.inputs),
      feedTimer_(this) {
  // The placement is computed before the bars exist but applied only after UpdateMinimumSize, so a
  // saved size smaller than the contents is raised to the minimum.
  const WindowPlacement placement =
      PlaceMainWindow(session_.settings.window, CanPlaceWindows(), DesktopArea());
  BuildMenuBar();
  BuildToolBar();
  CreateStatusBar(1);
  BuildControls();
  ApplyPicturesToControls();
  // Dropped files and folders go through the same queue as the paths the program was started with.
  SetDropTarget(new PathDropTarget([this](const std::vector<std::string>& paths) { AddInputPaths(paths); }));

  Bind(wxEVT_MENU, &MainFrame::OnCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
  // Only the feed timer's id is bound, so events from any other timer are not handled here.
  Bind(wxEVT_TIMER, &MainFrame::OnFeedTimer, this, feedTimer_.GetId());
  // The window manager's frame is known only some time after the window is shown; each new
  // size checks that the contents still fit.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the default handler still lay out the frame; the minimum is recomputed after this
    // event has been handled, and never while maximized or minimized.
    event.Skip();
    if (IsShown() && !IsMaximized() && !IsIconized()) CallAfter([this] { UpdateMinimumSize(); });
  });

  UpdateMinimumSize();
  const wxSize minimum = GetMinSize();
  // For example, a saved 400 x 300 window with a minimum of 510 x 330 opens at 510 x 330.
  SetSize(std::max(placement.width, minimum.x), std::max(placement.height, minimum.y));
  if (placement.position) {
    Move(placement.position->x, placement.position->y);
  } else {
    // With no saved position to use, the window is centred.
    Centre();
  }
  // Maximizing comes after the size and position are set, so those remain the window's restored
  // geometry.
  if (placement.maximize) Maximize(true);
}

MainFrame::~MainFrame() = default;

void MainFrame::BuildControls() {
  auto* panel = new wxPanel(this);
  panel_ = panel;
  list_ = new FileListCtrl(panel, model_, Text("General", "Filename"));
  // The list gives way first when the window is small; a few rows stay.
  list_->SetMinSize(wxSize(200, 60));
  // The bitmap is set later by ApplyPicturesToControls; 100 x 100 leaves room around the 64-pixel
  // Convert picture.
  convertButton_ = new wxBitmapButton(panel, CommandId(Command::Convert), wxBitmapBundle(), wxDefaultPosition,
                                      wxSize(100, 100));
  convertButton_->SetToolTip(Text("Menu", "Convert"));
  folderLabel_ = new wxStaticText(panel, wxID_ANY, Text("General", "Output Folder"));
  // Read-only, so the output folder can only be a history entry, picked here or through
  // ChooseOutputFolder.
  folderBox_ = new wxBitmapComboBox(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                    wxCB_READONLY);
  folderButton_ = new wxBitmapButton(panel, CommandId(Command::SelectOutputFolder), wxBitmapBundle());
  folderButton_->SetToolTip(Text("Menu", "Select Output Folder"));
  formatLabel_ = new wxStaticText(panel, wxID_ANY, Text("General", "Output Format"));
  formatBox_ = new wxBitmapComboBox(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                    wxCB_READONLY);
  formatButton_ = new wxBitmapButton(panel, CommandId(Command::OutputFormatOptions), wxBitmapBundle());
  formatButton_->SetToolTip(Text("Menu", "Output Format Options"));

  // Two columns: the list and the two boxes take the width, the Convert button and the two
  // small buttons stand at the right; the list takes the height.
  auto* grid = new wxFlexGridSizer(2, wxSize(10, 4));
  grid->AddGrowableCol(0, 1);
  grid->AddGrowableRow(0, 1);
  grid->Add(list_, 1, wxEXPAND);
  grid->Add(convertButton_, 0, wxALIGN_TOP);
  grid->Add(folderLabel_, 0, wxALIGN_BOTTOM | wxTOP, 6);
  // The flex grid fills its cells in order, two per row, so each label row needs a spacer in its
  // right cell.
  grid->AddSpacer(0);
  grid->Add(folderBox_, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  grid->Add(folderButton_, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_LEFT);
  grid->Add(formatLabel_, 0, wxALIGN_BOTTOM | wxTOP, 4);
  grid->AddSpacer(0);
  grid->Add(formatBox_, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  grid->Add(formatButton_, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_LEFT);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(grid, 1, wxEXPAND | wxALL, 10);
  panel->SetSizer(outer);

  // Activating a row opens the add-files dialog, and it goes through RunCommand, so it is refused
  // while an import runs.
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { RunCommand(Command::AddInput); });
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) {
    // The context menu appears only when rows are selected.
    if (!list_->SelectedRows().empty()) PopupMenu(contextMenu_.get());
  });
  formatBox_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    // The entries are rebuilt from the registry in the same order FillFormatList appended them, so
    // the selected index maps back to its extension: index 0 stores "jpg".
    const std::vector<FormatChoice> choices = OutputFormatChoices(ProductRegistry());
    const int selected = formatBox_->GetSelection();
    // A negative or out-of-range selection leaves the stored format unchanged.
    if (selected >= 0 && selected < static_cast<int>(choices.size())) {
      session_.settings.output.format = choices[static_cast<std::size_t>(selected)].extension;
    }
  });
  // The buttons carry command ids, but wxEVT_BUTTON is not a menu event, so each button is routed
  // to RunCommand here.
  convertButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(Command::Convert); });
  folderButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(Command::SelectOutputFolder); });
  formatButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(Command::OutputFormatOptions); });
}

void MainFrame::FillFormatList() {
  formatBox_->Clear();
  const wxBitmapBundle icon = IconBundle(session_.images, "New");
  const std::vector<FormatChoice> choices = OutputFormatChoices(ProductRegistry());
  for (const FormatChoice& choice : choices) formatBox_->Append(Utf8(choice.label), icon);
  // A stored format the product lacks selects the first entry instead.
  const int index = FormatChoiceIndex(choices, session_.settings.output.format);
  // Only an empty format list gives -1, which leaves the box unselected.
  if (index >= 0) formatBox_->SetSelection(index);
}

void MainFrame::ShowMainWindow(bool askUpdateQuestion) {
  // With no folder history yet, one blank entry is appended before New fills the folder list.
  if (session_.settings.file.recentOutFolders.empty()) {
    folderBox_->Append(wxString(), IconBundle(session_.images, "FavFolder"));
  }
  FillFormatList();
  New();
  Show();
  // Only a shown window knows the height of its menu bar under the desktop's fonts.
  UpdateMinimumSize();
  Layout();
  if (!askUpdateQuestion) return;
  // Deferred to the event loop, so the question appears over the shown window.
  CallAfter([this] {
    Settings& settings = session_.settings;
    const std::int32_t now = LocalNowAsDate();
    if (!UpdateQuestionDue(settings.general.updateRange, settings.general.updateDate, now)) return;
    // The check itself comes with the update module; until then Yes changes nothing.
    session_.prompts.askYesNo(std::string(LanguageText("Msg", "Check for Updates")),
                              std::string(LanguageText("Msg", "Ask check for updates")));
    // The date is recorded whatever the answer, so the next due check counts from today.
    settings.general.updateDate = now;
  });
}

void MainFrame::New() {
  // The folder list is refilled before its selection is cleared, so the blank state still shows
  // the current history.
  FillOutputFolderList();
  model_.Clear();
  // The list is virtual, so its row count must be resynced right after the model is emptied,
  // before a repaint asks for rows that are gone.
  list_->SyncRowCount();
  preferencesStartPage_ = 0;
  // No folder is selected, which lets ProposeOutputFolder fill it from the next added files.
  folderBox_->SetSelection(wxNOT_FOUND);
  SetStatusText(std::string(LanguageText("General", "Ready")));
  list_->SetFocus();
}

void MainFrame::RunCommand(Command command) {
  // The import thread owns the list's map until it ends; only leaving waits for it.
  if (import_ && command != Command::Exit) return;
  // A list command acts only when ListCommandActs accepts the list's focus and its row count.
  if (IsListCommand(command) && !ListCommandActs(FindFocus() == list_, model_.RowCount())) return;
  switch (command) {
    case Command::New:
      New();
      break;
    case Command::Exit:
      Close();
      break;
    case Command::AddInput:
      ChooseInputFiles();
      break;
    case Command::SelectOutputFolder:
      ChooseOutputFolder();
      break;
    case Command::OutputFormatOptions:
      // This only records the page the preferences should open on; nothing opens yet.
      preferencesStartPage_ = 3;
      break;
    case Command::Copy:
      Copy();
      break;
    case Command::Delete:
      Delete();
      break;
    case Command::SelectAll:
      SelectAll();
      break;
    case Command::Convert:
      Convert();
      break;
    case Command::Manual:
      // The path starts with '/' when programFolder does, and the open prompt then hands it to the
      // default application instead of the browser.
      session_.prompts.open(session_.request.programFolder + "docs/manual.html");
      break;
    case Command::SendFeedback:
      // A title of "App 1.0" gives the subject "App%201.0%20Feedback".
      session_.prompts.open("mailto:" + session_.request.supportAddress +
                            "?subject=" + EncodeForAddress(session_.request.titleText + " Feedback"));
      break;
    case Command::HomePage:
      session_.prompts.open(session_.request.homePage);
      break;
    // The preferences, the list import and export, the converter search, the update check
    // and the about box come with their own windows.
    case Command::ImportList:
    case Command::ExportList:
    case Command::ConverterSearch:
    case Command::Preferences:
    case Command::CheckForUpdate:
    case Command::About:
      break;
  }
}

void MainFrame::Copy() {
  const std::string text = model_.CopyText(list_->SelectedRows());
  if (text.empty()) return;
  // If the clipboard cannot be opened, the copy is dropped without a message.
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(Utf8(text)));
    wxTheClipboard->Close();
  }
}

void MainFrame::Delete() {
  // DeleteRows returns the row to select afterwards, if any; the old selection is cleared and the
  // count resynced first, since the old indices no longer match the model.
  const std::optional<std::size_t> next = model_.DeleteRows(list_->SelectedRows());
  list_->ClearSelection();
  list_->SyncRowCount();
  if (next) list_->SelectOnly(*next);
}

void MainFrame::SelectAll() {
  list_->ClearSelection();
  list_->SelectAllRows();
}

void MainFrame::Convert() {
  SetStatusText(std::string(LanguageText("General", "Preparing")));
  const std::string folder = OutputFolderText();
  // The watermark font check is passed as a callback, so CheckConversion decides whether it runs
  // at all.
  const std::optional<ConversionProblem> problem = CheckConversion(
      model_.RowCount(), folder, session_.settings, [this] { return WatermarkFontLoads(session_.settings); });
  if (problem) {
    std::string text(LanguageText("Msg", problem->messageKey));
    // The message may hold a %s1% slot, which is replaced by the problem's value: "Folder %s1%
    // missing" with "/out/" gives "Folder /out/ missing". Only the first slot is replaced.
    const auto slot = text.find("%s1%");
    if (slot != std::string::npos) text.replace(slot, 4, problem->value);
    session_.prompts.warn(std::string(LanguageText("Msg", "Warning")), text);
    return;
  }
  // A batch that passes the checks records its folder in the history and refills the box, passing
  // the current folder along.
  AddOutputFolderToHistory(folder);
  FillOutputFolderList();
  // The conversion window is the next step; until it exists a valid batch ends here.
  SetStatusText(std::string(LanguageText("General", "Ready")));
}

void MainFrame::ChooseInputFiles() {
  const std::string filter =
      InputFilterString(LanguageText("Dialog", "All Supported Files"), LanguageText("Dialog", "All Files"));
  wxFileDialog dialog(this, Text("Dialog", "Select Input Files"), wxString(), wxString(), Utf8(filter),
                      wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString chosen;
  // The dialog allows several files, and every chosen path joins the same queue as dropped paths.
  dialog.GetPaths(chosen);
  std::vector<std::string> paths;
  for (const wxString& path : chosen) paths.push_back(FromWx(path));
  AddInputPaths(paths);
}

void MainFrame::ChooseOutputFolder() {
  // The dialog starts in the selected folder, or at its default when nothing is selected and the
  // text is empty.
  wxDirDialog dialog(this, Text("Dialog", "Select Output Folder"), Utf8(OutputFolderText()),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  std::string folder = FromWx(dialog.GetPath());
  // Stored folders end in '/', matching the history, so "/data/out" becomes "/data/out/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  AddOutputFolderToHistory(folder);
  FillOutputFolderList();
  // SetStringSelection needs an exact text match, so the trailing slash must agree with the stored
  // entry.
  folderBox_->SetStringSelection(Utf8(folder));
}

std::string MainFrame::OutputFolderText() const {
  const int selected = folderBox_->GetSelection();
  // No selection gives an empty string, which CheckConversion and the folder dialog receive as it
  // is.
  return selected == wxNOT_FOUND ? std::string()
                                 : FromWx(folderBox_->GetString(static_cast<unsigned>(selected)));
}

void MainFrame::AddOutputFolderToHistory(const std::string& folder) {
  FileSettings& file = session_.settings.file;
  // Qualified so that the free function of the same name is called, not this member again;
  // outFoldersNumber is passed along.
  file.recentOutFolders = rastrel::AddOutputFolderToHistory(file.recentOutFolders, folder,
                                                            session_.settings.advanced.outFoldersNumber);
}

void MainFrame::FillOutputFolderList() {
  const FolderListFill fill =
      rastrel::FillOutputFolderList(session_.settings.file.recentOutFolders,
                                    session_.settings.advanced.outFoldersNumber, OutputFolderText());
  // The helper can decide the box is already right, in which case the box and its selection are
  // left alone.
  if (!fill.replace) return;
  folderBox_->Clear();
  const wxBitmapBundle icon = IconBundle(session_.images, "FavFolder");
  for (const std::string& entry : fill.entries) folderBox_->Append(Utf8(entry), icon);
  // A negative selection leaves the cleared box unselected.
  if (fill.selection >= 0) folderBox_->SetSelection(fill.selection);
}

void MainFrame::RefreshMainWindow(bool themeChanged, bool sizeChanged) {
  // A new theme reloads every picture set and rebuilds both bars, because their icons are fixed
  // when built; a size change alone reloads only the toolbar set.
  if (themeChanged) {
    LoadSessionImages(session_);
    BuildMenuBar();
    BuildToolBar();
    ApplyPicturesToControls();
  } else if (sizeChanged) {
    LoadThemeImages(session_.images, session_.settings.interface.uiTheme, session_.settings.interface.uiSize,
                    kThemeToolbar, session_.GfxFolder(), session_.packs);
    BuildToolBar();
  }
  // The rebuilt toolbar's width can change the minimum, so the minimum is recomputed in both
  // cases.
  UpdateMinimumSize();
  Layout();
  const int index =
      FormatChoiceIndex(OutputFormatChoices(ProductRegistry()), session_.settings.output.format);
  if (index >= 0) formatBox_->SetSelection(index);
  // For example, lowering outFoldersNumber from 10 to 5 while the box holds 10 entries triggers a
  // refill.
  if (static_cast<int>(folderBox_->GetCount()) != session_.settings.advanced.outFoldersNumber)
    FillOutputFolderList();
}

void MainFrame::SetStatusText(const std::string& text) { wxFrame::SetStatusText(Utf8(text)); }

void MainFrame::OnCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  // Ids outside the range from kCommandIdBase to Command::About's id are skipped, so the toolkit's
  // own handlers still see them.
  if (id < kCommandIdBase || id > kCommandIdBase + static_cast<int>(Command::About)) {
    event.Skip();
    return;
  }
  RunCommand(static_cast<Command>(id - kCommandIdBase));
}

void MainFrame::SaveOnClose() {
  Settings& settings = session_.settings;
  WindowSnapshot snapshot;
  snapshot.maximized = IsMaximized();
  snapshot.minimized = IsIconized();
  // Where windows cannot be placed, the saved position is marked unknown.
  snapshot.positionKnown = CanPlaceWindows();
  const wxRect rect = GetRect();
  snapshot.x = rect.x;
  snapshot.y = rect.y;
  snapshot.width = rect.width;
  snapshot.height = rect.height;
  RecordWindowState(settings.window, snapshot);
  // A history setting of 0 clears the recent folders before saving, so none are written.
  if (settings.advanced.outFoldersHistory == 0) settings.file.recentOutFolders.clear();
  SaveSettings(settings);
}

void MainFrame::OnClose(wxCloseEvent&) {
  // The timer stops first, so FeedPending cannot start another import while this one is being
  // stopped.
  feedTimer_.Stop();
  if (import_) {
    import_->RequestStop();
    // RequestStop asks the thread to end early, and Finish waits for it, so nothing touches the
    // map once saving and destruction begin.
    import_->Finish();
    import_.reset();
    // This Thaw balances the Freeze done when the import started.
    list_->Thaw();
  }
  SaveOnClose();
  // The close event is not skipped, so the frame must destroy itself.
  Destroy();
}

}  // namespace rastrel
