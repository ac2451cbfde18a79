// Writing a finished page. The page is encoded in memory and the file replaced in one
// step, so a failed or interrupted save never leaves a truncated file nor destroys the
// previous file of that name; and no save replaces an input of the running batch.
#pragma once

#include <string>
#include <string_view>

#include "codec/bitmap.h"
#include "engine/context.h"

namespace rastrel {

enum class SaveOutcome {
  Saved,
  NoImage,        // an earlier stage gave no image
  ReplacesInput,  // the path names an input of the running batch
  EncodeFailed,   // FreeImage refused the image or the flags
  WriteFailed,    // the file system refused (missing folder, rights, space)
};

// Where a page goes, and how its path was made (see StagedFile).
struct PageDestination {
  std::string path;
  std::string unmarkedPath;
  int markerPage = 0;
};

// `systemError`, when given, receives the file system's reason for a WriteFailed.
SaveOutcome SavePage(const Bitmap& image, const PageDestination& destination, const BatchContext& batch,
                     std::string* systemError = nullptr);
// The same for a page that is already encoded in the target's format.
SaveOutcome SaveEncodedPage(std::string_view bytes, const PageDestination& destination,
                            const BatchContext& batch, std::string* systemError = nullptr);

// A short reason for the diagnostics; empty for Saved.
std::string_view DescribeSaveOutcome(SaveOutcome outcome);

}  // namespace rastrel
