// The main window: file list, output-folder and output-format boxes, the Convert button,
// menu, toolbar and status bar. Decisions live in the plain classes it calls; this class
// only wires widgets to them.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gui/commands.h"
#include "gui/file_list_model.h"
#include "gui/gui_session.h"

class wxBitmapButton;
class wxBitmapComboBox;
class wxMenu;
class wxStaticText;

namespace rastrel {

class FileListCtrl;
class FolderImportJob;

// Command numbers become window identifiers above the toolkit's own.
int CommandId(Command command);

class MainFrame : public wxFrame {
 public:
  explicit MainFrame(GuiSession& session);
  ~MainFrame() override;

  // Fills the boxes, runs New, shows the window and, unless told not to, asks the scheduled
  // update question.
  void ShowMainWindow(bool askUpdateQuestion);

  void RunCommand(Command command);
  // Files and folders to add, in order: folders through the folder import, files one by one;
  // a batch at a time with repaints between.
  void AddInputPaths(const std::vector<std::string>& paths);
  // True while paths wait to be added or an import runs.
  bool Busy() const;

  void AddOutputFolderToHistory(const std::string& folder);
  void FillOutputFolderList();
  // After the preferences changed: `themeChanged` reloads every picture, else `sizeChanged`
  // only the toolbar's.
  void RefreshMainWindow(bool themeChanged, bool sizeChanged);
  // The one field of the status bar; the progress windows write it too.
  using wxFrame::SetStatusText;
  void SetStatusText(const std::string& text);

  std::string OutputFolderText() const;
  FileListCtrl* fileList() const { return list_; }
  wxBitmapComboBox* folderBox() const { return folderBox_; }
  wxBitmapComboBox* formatBox() const { return formatBox_; }
  wxBitmapButton* convertButton() const { return convertButton_; }

 private:
  void BuildMenuBar();
  void BuildToolBar();
  void BuildControls();
  void ApplyPicturesToControls();
  void FillFormatList();
  void UpdateMinimumSize();
  void New();
  void Copy();
  void Delete();
  void SelectAll();
  void Convert();
  void ChooseInputFiles();
  void ChooseOutputFolder();
  void ProposeOutputFolder(const std::string& folder);
  void FeedPending();
  void SaveOnClose();

  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnFeedTimer(wxTimerEvent& event);

  GuiSession& session_;
  FileListModel model_;
  wxWindow* panel_ = nullptr;
  FileListCtrl* list_ = nullptr;
  wxStaticText* folderLabel_ = nullptr;
  wxStaticText* formatLabel_ = nullptr;
  wxBitmapComboBox* folderBox_ = nullptr;
  wxBitmapComboBox* formatBox_ = nullptr;
  wxBitmapButton* folderButton_ = nullptr;
  wxBitmapButton* formatButton_ = nullptr;
  wxBitmapButton* convertButton_ = nullptr;
  std::unique_ptr<wxMenu> contextMenu_;
  int preferencesStartPage_ = 0;

  std::deque<std::string> pending_;
  std::unique_ptr<FolderImportJob> import_;
  wxTimer feedTimer_;
};

// Creates the window, its menu, toolbar, status bar and controls, placed as the settings say;
// ShowMainWindow fills and shows it. The window deletes itself when closed.
MainFrame* OpenMainWindow(GuiSession& session);

}  // namespace rastrel
