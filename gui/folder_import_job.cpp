/*
 * The constructor starts the import thread at once; the destructor asks it to stop and then joins,
 * while Finish joins without asking it to stop.
 */
#include "gui/folder_import_job.h"

namespace rastrel {

FolderImportJob::FolderImportJob(InputMap& inputs, const std::string& folder)
    : collection_(inputs, folder.empty() || folder.back() == '/' ? folder : folder + "/") {
  status_.Reset();
  thread_ = std::jthread([this] {
    ImportFolder(collection_, status_);
    done_.store(true);
  });
}

FolderImportJob::~FolderImportJob() {
  status_.RequestStop();
  if (thread_.joinable()) thread_.join();
}

int FolderImportJob::Finish() {
  if (thread_.joinable()) thread_.join();
  return status_.Snapshot().resultCount;
}

}  // namespace rastrel
