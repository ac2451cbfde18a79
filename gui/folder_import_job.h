// A folder import running on its own thread while the window waits for it. Until the
// progress window exists, the window only polls Done() and keeps its list still meanwhile:
// the thread alone touches the input map while it runs.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "formats/batch_status.h"
#include "formats/input_collection.h"

namespace rastrel {

class FolderImportJob {
 public:
  // Imports `folder` into `inputs`; both must outlive the job.
  FolderImportJob(InputMap& inputs, const std::string& folder);
  ~FolderImportJob();
  FolderImportJob(const FolderImportJob&) = delete;
  FolderImportJob& operator=(const FolderImportJob&) = delete;

  bool Done() const { return done_.load(); }
  // Waits for the end; returns how many files were added.
  int Finish();
  const std::string& inputFolder() const { return collection_.inputFolder; }
  void RequestStop() { status_.RequestStop(); }

 private:
  InputCollection collection_;
  BatchStatus status_;
  std::atomic<bool> done_{false};
  std::jthread thread_;
};

}  // namespace rastrel
