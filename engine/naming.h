// Where each converted page is written: the file-name mask and its placeholders, the
// output path, the page marker of multi-page files, the output subfolders and the time
// stamp of written files. The placeholder values also serve the watermark text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/context.h"
#include "platform/clock.h"
#include "settings/settings.h"

namespace rastrel {

inline constexpr std::string_view kDefaultFilenameMask = "%filename%.%ext%";
inline constexpr std::size_t kMaxExpandedText = std::size_t{1} << 15;

// Replaces every occurrence of `placeholder` in `text`, matched without regard to ASCII
// case, by its value for the file and page in `context`. An unknown placeholder leaves
// the text unchanged.
//
// Values are expanded in turn by the placeholders after them, so a file named with
// placeholders can multiply a mask's length many times over; the result stops growing at
// kMaxExpandedText. No file name or watermark line is that long: a name cut there still
// fails to save, and says so.
std::string ExpandPlaceholder(const std::string& text, std::string_view placeholder,
                              const ConversionContext& context);
// The same with the date and time placeholders taken from one clock reading, so that a
// text expanded placeholder by placeholder shows one moment.
std::string ExpandPlaceholder(const std::string& text, std::string_view placeholder,
                              const ConversionContext& context, const LocalDateTime& now);

// Every placeholder of masks and watermark texts with what it gives, in expansion order.
struct PlaceholderDoc {
  std::string_view name;
  std::string_view doc;
};
std::vector<PlaceholderDoc> PlaceholderDocs();

// A file converted before the counters it will be named with are known: "%n%" and "%rnd%"
// with this value expand to a five-character token that no name contains, settled by
// SettleCounters when the file's turn comes. Only for counters in a file name's last part,
// which gives nothing but a name; a folder or a watermark drawn from them cannot wait.
inline constexpr int kDeferredCounter = -2147483647 - 1;
std::string SettleCounters(std::string text, const FileCounters& counters);
// Whether `text` could be taken for a token: then nothing may be deferred.
bool HoldsCounterToken(std::string_view text);

// The batch's clock: the local date and time now, read once per expanded text.
LocalDateTime ReadClock(const BatchContext& batch);

// The file name for the current page: the lower-cased mask with every placeholder expanded.
std::string ExpandFilenameMask(const ConversionContext& context);

// Output folder, the relative subfolder when subfolders are kept, then the expanded mask.
std::string BuildOutputPath(const ConversionContext& context);

// Whether each page's path gets a "[n]" marker: two or more pages of the file are
// converted and the mask has no "%frame%" of its own, so pages cannot replace each other.
bool NeedsFrameMarker(const Settings& settings, int selectedPageCount);

// Inserts "[pageNumber]" before the last extension.size() + 1 characters of the path.
std::string AddFrameMarker(const std::string& path, int pageNumber, std::string_view extension);

// A path with " (number)" put before the extension of its file name (at the end when the
// name has none): "a.jpg" as number 2 is "a (2).jpg". Number 1 leaves it as it is.
std::string NumberedName(const std::string& path, int number);

// Where a staged page goes when its file is given `number`: the number goes into the
// page's path before its page marker, so the pages of one file keep their common name.
std::string NumberedPagePath(const StagedFile& staged, int number, std::string_view extension);

// Why a page may not be written at `path`, whose folder part must be `folder` (the output
// folder and the kept subfolder): the name the mask gave lies elsewhere (an absolute name,
// a ".." step, a page marker that landed in the folder part) or names no file. Empty when
// the path is sound.
std::string OutputPathProblem(std::string_view path, std::string_view folder);

// Creates the folders between `folder` (which exists) and the file named by `path`, a path
// below it, one level at a time: a mask may name subfolders ("scans/%filename%.%ext%").
// False with the reason when one cannot be made.
bool CreateFoldersForPath(const std::string& path, const std::string& folder, std::string& reason);

// Creates the output folder's copy of the input's relative subfolder, one level at a
// time. Failures are silent: the save into a missing folder fails on its own.
void CreateOutputSubfolders(const BatchContext& batch, const std::string& relativeSubfolder);

// Applies the file-time setting to every path written for the input file.
void StampOutputFileTime(const ConversionContext& context);

// The base name of a path: the part after the last '/', without its last extension.
std::string BaseName(std::string_view path);

// A number in a five-character field: zero-padded on the left, or its first five
// characters when it is longer.
std::string FiveCharacterField(std::int64_t number);

}  // namespace rastrel
