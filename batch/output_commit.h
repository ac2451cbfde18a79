// Moving a file's finished pages into place, in input order. Within one batch an output
// never replaces a page that the batch itself wrote: two inputs that map to one name (a.tif
// and a.tiff, or IMG_0001.tif from many camera folders with subfolders off) would otherwise
// leave only the later one while the summary counts both. The later file takes the first
// free number instead: "a (2).jpg", then "a (3).jpg"; pages keep their marker after it.
// Files that were there before the batch are replaced by default; the batch settings may
// ask to keep them instead (the file counts as converted) or to write beside them under the
// first free number, as for names this batch took.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/context.h"

namespace rastrel {

class OutputCommit {
 public:
  explicit OutputCommit(const BatchContext& batch) : batch_(batch) {}

  // Moves result.staged into place under their final names, fills result.writtenPaths,
  // renames result.outputPath when the file was numbered, and fails the file when a page
  // cannot be moved. Returns a line for standard error when the names were changed.
  std::string MoveIntoPlace(const std::string& inputPath, FileResult& result);

 private:
  int FreeNumber(const FileResult& result, bool besideExisting) const;
  std::string MoveOverExisting(const std::string& inputPath, FileResult& result);
  std::string MoveBesideExisting(const std::string& inputPath, FileResult& result, bool keepExisting);

  const BatchContext& batch_;
  std::unordered_set<std::string> written_;
};

// Marks a file as failed for `reason`; the first reason given is the one reported.
void FailFile(FileResult& result, std::string reason);

}  // namespace rastrel
