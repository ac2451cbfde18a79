/*
 * Turns a finished page into bytes and puts them on disk, refusing any destination that would
 * overwrite an input of the running batch. SavePage encodes a bitmap in memory with FreeImage,
 * using the batch target's format and save flags; SaveEncodedPage takes bytes that are already
 * encoded. Both run the input check first and then hand the bytes to Store. Store either stages a
 * temporary file beside the destination for the batch's staging callbacks, or replaces the
 * destination atomically when the batch has no staging. DescribeSaveOutcome turns any outcome into
 * diagnostic text.
 */
#include "engine/save.h"

#include <optional>

#include "codec/freeimage_handles.h"
#include "engine/input_guard.h"
#include "platform/filesystem.h"

namespace rastrel {
namespace {

// A guard held by the batch decides alone. Otherwise an exact match in the input list is tried
// first, before a temporary guard is built from that list. With neither a guard nor a list, no
// path counts as an input.
bool ReplacesInput(const std::string& path, const BatchContext& batch) {
  if (batch.inputGuard != nullptr) return batch.inputGuard->Protects(path);
  if (batch.inputs == nullptr) return false;
  return batch.inputs->Contains(path) || InputGuard(*batch.inputs).Protects(path);
}

// beforeWriting receives the destination's folder including its trailing slash, so "out/p1.jpg"
// gives "out/", and a bare file name gives an empty string. The temporary file is not renamed
// here: staged receives its path together with the final path, the unmarked path and the marker
// page.
SaveOutcome StagePage(const PageDestination& destination, std::string_view bytes,
                      const OutputStaging& staging, std::string* systemError) {
  const std::string& path = destination.path;
  if (staging.beforeWriting) {
    const std::size_t slash = path.rfind('/');
    staging.beforeWriting(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  }
  std::optional<std::string> temporary =
      WriteTemporaryFileBeside(path, bytes, staging.tag, systemError, staging.flushEachPage);
  if (!temporary) return SaveOutcome::WriteFailed;
  if (staging.staged)
    staging.staged(StagedFile{std::move(*temporary), path, destination.unmarkedPath, destination.markerPage});
  return SaveOutcome::Saved;
}

SaveOutcome Store(std::string_view bytes, const PageDestination& destination, const BatchContext& batch,
                  std::string* systemError) {
  if (batch.staging != nullptr) return StagePage(destination, bytes, *batch.staging, systemError);
  return WriteFileAtomically(destination.path, bytes, systemError) ? SaveOutcome::Saved
                                                                   : SaveOutcome::WriteFailed;
}

}  // namespace

SaveOutcome SavePage(const Bitmap& image, const PageDestination& destination, const BatchContext& batch,
                     std::string* systemError) {
  if (!image) return SaveOutcome::NoImage;
  // The input check runs before encoding, so a refused path costs no encode.
  if (ReplacesInput(destination.path, batch)) return SaveOutcome::ReplacesInput;
  MemoryStream encoded = MemoryStream::ForWriting();
  // formatId holds a FREE_IMAGE_FORMAT stored as an integer; the save flags are passed to
  // FreeImage unchanged.
  const auto format = static_cast<FREE_IMAGE_FORMAT>(batch.target.formatId);
  if (!encoded || !FreeImage_SaveToMemory(format, image.get(), encoded.get(), batch.target.saveFlags)) {
    return SaveOutcome::EncodeFailed;
  }
  return Store(encoded.Bytes(), destination, batch, systemError);
}

SaveOutcome SaveEncodedPage(std::string_view bytes, const PageDestination& destination,
                            const BatchContext& batch, std::string* systemError) {
  if (ReplacesInput(destination.path, batch)) return SaveOutcome::ReplacesInput;
  return Store(bytes, destination, batch, systemError);
}

std::string_view DescribeSaveOutcome(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::Saved:
      return {};
    case SaveOutcome::NoImage:
      return "no image to save";
    case SaveOutcome::ReplacesInput:
      return "not saved: the output path names an input file of this batch";
    case SaveOutcome::EncodeFailed:
      return "the image could not be encoded";
    case SaveOutcome::WriteFailed:
      return "cannot write";
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

}  // namespace rastrel
