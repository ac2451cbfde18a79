#include "batch/output_commit.h"

#include <algorithm>
#include <utility>

#include "engine/input_guard.h"
#include "engine/naming.h"
#include "platform/filesystem.h"

namespace rastrel {

void FailFile(FileResult& result, std::string reason) {
  result.converted = false;
  result.diagnostics.push_back(reason);
  if (result.reason.empty()) result.reason = std::move(reason);
}

// The smallest number (1 for the names as they are) under which none of the file's pages
// would replace a page this batch wrote, nor an input of the batch.
int OutputCommit::FreeNumber(const FileResult& result) const {
  const std::string& extension = batch_.target.extension;
  for (int number = 1;; ++number) {
    const bool taken = std::any_of(result.staged.begin(), result.staged.end(), [&](const StagedFile& staged) {
      const std::string path = NumberedPagePath(staged, number, extension);
      return written_.contains(path) ||
             (number > 1 && batch_.inputGuard != nullptr && batch_.inputGuard->Protects(path));
    });
    if (!taken) return number;
  }
}

std::string OutputCommit::MoveIntoPlace(const std::string& inputPath, FileResult& result) {
  if (result.staged.empty()) return {};
  const std::string& extension = batch_.target.extension;
  const int number = FreeNumber(result);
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
