// Adding files and folders to the main window's list: named files a batch at a time with
// repaints between, folders through the folder import on its own thread.
#include <wx/bmpcbox.h>

#include "formats/input_collection.h"
#include "gui/file_list_ui.h"
#include "gui/folder_import_job.h"
#include "gui/main_frame_ui.h"
#include "gui/wx_text_ui.h"
#include "platform/filesystem.h"
#include "settings/language.h"

namespace rastrel {

namespace {

// How many named files are added between two repaints of the list.
constexpr std::size_t kFilesPerBatch = 500;
// The pause between two batches: long enough for the window to repaint and take input.
constexpr int kFeedIntervalMs = 2;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void MainFrame::AddInputPaths(const std::vector<std::string>& paths) {
  pending_.insert(pending_.end(), paths.begin(), paths.end());
  if (!feedTimer_.IsRunning()) feedTimer_.Start(kFeedIntervalMs);
}

bool MainFrame::Busy() const { return !pending_.empty() || import_ != nullptr; }

void MainFrame::OnFeedTimer(wxTimerEvent&) { FeedPending(); }

void MainFrame::FeedPending() {
  if (import_) {
    if (!import_->Done()) return;
    import_->Finish();
    const std::string folder = import_->inputFolder();
    import_.reset();
    list_->Thaw();
    Enable();
    list_->SyncRowCount();
    SetStatusText(std::string(LanguageText("General", "Ready")));
    if (model_.RowCount() > 0) ProposeOutputFolder(folder);
  }
  std::size_t added = 0;
  std::string firstFolder;
  while (!pending_.empty() && added < kFilesPerBatch) {
    const std::string path = pending_.front();
    pending_.pop_front();
    if (IsFolder(path)) {
      // The list holds still while the thread fills the map behind it.
      list_->SyncRowCount();
      if (!firstFolder.empty()) ProposeOutputFolder(firstFolder);
      firstFolder.clear();
      // Nothing may touch the map meanwhile, as behind a progress window.
      Disable();
      list_->Freeze();
      SetStatusText(std::string(LanguageText("General", "Importing")));
      import_ = std::make_unique<FolderImportJob>(session_.inputs, path);
      return;
    }
    InputCollection collection(session_.inputs);
    // A refused path costs a look-up too, so it counts toward the batch.
    ++added;
    if (AddInputFile(collection, path) && firstFolder.empty()) firstFolder = FolderOf(path);
  }
  list_->SyncRowCount();
  if (!firstFolder.empty()) ProposeOutputFolder(firstFolder);
  if (pending_.empty()) feedTimer_.Stop();
}

void MainFrame::ProposeOutputFolder(const std::string& folder) {
  if (folderBox_->GetSelection() != wxNOT_FOUND || folder.empty()) return;
  AddOutputFolderToHistory(folder);
  FillOutputFolderList();
  folderBox_->SetStringSelection(Utf8(folder));
}

}  // namespace rastrel
