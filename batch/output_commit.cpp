#include "batch/output_commit.h"

#include <algorithm>
#include <utility>

#include "engine/input_guard.h"
#include "engine/naming.h"
#include "platform/filesystem.h"
#include "platform/temporary_files.h"
#include "settings/setting_codes.h"

namespace rastrel {

void FailFile(FileResult& result, std::string reason) {
  result.converted = false;
  result.diagnostics.push_back(reason);
  if (result.reason.empty()) result.reason = std::move(reason);
}

// The smallest number (1 for the names as they are) under which none of the file's pages
// would replace a page this batch wrote, nor an input of the batch, nor (when asked) any
// file already there.
int OutputCommit::FreeNumber(const FileResult& result, bool besideExisting) const {
  const std::string& extension = batch_.target.extension;
  for (int number = 1;; ++number) {
    const bool taken = std::any_of(result.staged.begin(), result.staged.end(), [&](const StagedFile& staged) {
      const std::string path = NumberedPagePath(staged, number, extension);
      return written_.contains(path) ||
             (number > 1 && batch_.inputGuard != nullptr && batch_.inputGuard->Protects(path)) ||
             (besideExisting && LookAtPath(path).kind != PathKind::Missing);
    });
    if (!taken) return number;
  }
}

std::string OutputCommit::MoveIntoPlace(const std::string& inputPath, FileResult& result) {
  if (result.staged.empty()) return {};
  switch (CodeAs<ExistingOutput>(batch_.settings.advanced.existingOutputs)) {
    case ExistingOutput::Skip:
      return MoveBesideExisting(inputPath, result, true);
    case ExistingOutput::Rename:
      return MoveBesideExisting(inputPath, result, false);
    case ExistingOutput::Overwrite:
      break;
  }
  return MoveOverExisting(inputPath, result);
}

// Pages whose name is on disk already are kept as they are (`keepExisting`) or written
// under the first number free on disk too. Never replaces a file, even one that appears
// while the batch runs.
std::string OutputCommit::MoveBesideExisting(const std::string& inputPath, FileResult& result,
                                             bool keepExisting) {
  const std::string& extension = batch_.target.extension;
  const int sameBatch = FreeNumber(result, false);
  int number = keepExisting ? sameBatch : FreeNumber(result, true);
  std::string notice;
  result.writtenPaths.clear();
  bool renamed = false;
  for (const StagedFile& staged : result.staged) {
    std::string error;
    for (;;) {
      const std::string path = NumberedPagePath(staged, number, extension);
      const MoveOutcome outcome = MoveTemporaryFileBesideExisting(staged.temporaryPath, path, &error);
      if (outcome == MoveOutcome::Moved) {
        written_.insert(path);
        result.writtenPaths.push_back(path);
        if (number != 1) renamed = true;
        break;
      }
      if (outcome == MoveOutcome::Failed) {
        FailFile(result, "cannot write " + path + ": " + error);
        break;
      }
      if (keepExisting) {
        RemoveFile(staged.temporaryPath);
        ForgetTrackedTemporaryFile(staged.temporaryPath);
        result.diagnostics.push_back("kept the existing " + path + " (--existing=skip)");
        break;
      }
      // Appeared since the look: the next number, for this page and those after it.
      ++number;
    }
  }
  if (renamed && !result.writtenPaths.empty()) {
    const StagedFile& first = result.staged.front();
    notice = inputPath + ": written as " + result.writtenPaths.front() + ", because " + first.path +
             (number == sameBatch ? " was written by an earlier file of this batch" : " exists already");
    result.outputPath = NumberedName(result.outputPath, number);
  }
  result.staged.clear();
  return notice;
}

std::string OutputCommit::MoveOverExisting(const std::string& inputPath, FileResult& result) {
  const std::string& extension = batch_.target.extension;
  const int number = FreeNumber(result, false);
  std::string notice;
  if (number > 1) {
    const StagedFile& first = result.staged.front();
    notice = inputPath + ": written as " + NumberedPagePath(first, number, extension) +
             ", because an earlier file of this batch was written as " + first.path;
    result.outputPath = NumberedName(result.outputPath, number);
  }
  result.writtenPaths.clear();
  for (const StagedFile& staged : result.staged) {
    const std::string path = NumberedPagePath(staged, number, extension);
    std::string error;
    if (MoveTemporaryFileInPlace(staged.temporaryPath, path, &error)) {
      written_.insert(path);
      result.writtenPaths.push_back(path);
    } else {
      FailFile(result, "cannot write " + path + ": " + error);
    }
  }
  result.staged.clear();
  return notice;
}

}  // namespace rastrel
