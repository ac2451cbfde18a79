/*
 * Turns a file-name mask into an output path and does the file-system work around writing pages. A
 * fixed table pairs each placeholder with a value function and a manual line, and names are looked
 * up in it without regard to ASCII case. ExpandFilenameMask lower-cases the mask, reads the batch
 * clock once and runs every table row over the name in table order, so a value inserted by an
 * earlier row is expanded by later ones. Counters not yet known expand to tokens that
 * SettleCounters replaces later. The remaining functions add page markers and " (n)" numbers,
 * check that a path stays below its folder, create folders level by level and stamp written files.
 */
#include "engine/naming.h"

#include <array>
#include <cstdio>

#include "engine/text_case.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "settings/setting_codes.h"

namespace rastrel {
namespace {

// "%02d" pads 7 to "07" but keeps every digit of longer values (123 gives "123"), and 16 bytes
// hold any int.
std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

using ValueOf = std::string (*)(const ConversionContext&, const LocalDateTime&);

// One table row: the placeholder as written in masks, the function that gives its value, and its
// manual text.
struct Placeholder {
  std::string_view name;
  ValueOf value;
  std::string_view doc;  // what it gives, for the manual
};

std::string Base(const ConversionContext& c) { return BaseName(c.currentInputPath); }

// Five characters, as the values they stand for, made of bytes no mask or name holds.
constexpr std::string_view kCounterToken = "\x01\x02n\x02\x01";
constexpr std::string_view kRandomToken = "\x01\x02r\x02\x01";

// kDeferredCounter marks a counter that is not known yet: the token is put into the name in its
// place, and SettleCounters fills in the number later.
std::string CounterField(int value, std::string_view token) {
  return value == kDeferredCounter ? std::string(token) : FiveCharacterField(value);
}

// The search resumes after the inserted value, so a value that itself contains the token is not
// replaced again and the loop always ends.
void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
}
// The output extension comes from the batch's target, not from the input file.
const std::string& Extension(const ConversionContext& c) { return c.batch.target.extension; }

// In the order in which a mask is expanded: values inserted by an earlier placeholder are
// searched by the later ones.
const std::array<Placeholder, 19> kPlaceholders{{
    {"%filename%", [](const ConversionContext& c, const LocalDateTime&) { return Base(c); },
     "the input file's name without its extension"},
    {"%filename[u]%", [](const ConversionContext& c, const LocalDateTime&) { return ToUpperText(Base(c)); },
     "the same in upper case"},
    {"%filename[l]%", [](const ConversionContext& c, const LocalDateTime&) { return ToLowerText(Base(c)); },
     "the same in lower case"},
    {"%filename[t]%", [](const ConversionContext& c, const LocalDateTime&) { return ToTitleText(Base(c)); },
     "the same in title case"},
    {"%ext%", [](const ConversionContext& c, const LocalDateTime&) { return Extension(c); },
     "the output extension (jpg)"},
    {"%ext[u]%", [](const ConversionContext& c, const LocalDateTime&) { return ToUpperText(Extension(c)); },
     "the same in upper case"},
    {"%ext[t]%", [](const ConversionContext& c, const LocalDateTime&) { return ToTitleText(Extension(c)); },
     "the same in title case"},
    {"%yyyy%", [](const ConversionContext&, const LocalDateTime& now) { return std::to_string(now.year); },
     "the year of the batch's clock"},
    {"%mm%", [](const ConversionContext&, const LocalDateTime& now) { return TwoDigits(now.month); },
     "its month, two digits"},
    {"%dd%", [](const ConversionContext&, const LocalDateTime& now) { return TwoDigits(now.day); },
     "its day, two digits"},
    {"%hh%", [](const ConversionContext&, const LocalDateTime& now) { return TwoDigits(now.hour); },
     "its hour, two digits"},
    {"%ii%", [](const ConversionContext&, const LocalDateTime& now) { return TwoDigits(now.minute); },
     "its minute, two digits"},
    {"%ss%", [](const ConversionContext&, const LocalDateTime& now) { return TwoDigits(now.second); },
     "its second, two digits"},
    {"%bpp%", [](const ConversionContext& c, const LocalDateTime&) { return std::to_string(c.page.depth); },
     "the page's bits per pixel as written"},
    {"%width%", [](const ConversionContext& c, const LocalDateTime&) { return std::to_string(c.page.width); },
     "the page's width as written, in pixels"},
    {"%height%",
     [](const ConversionContext& c, const LocalDateTime&) { return std::to_string(c.page.height); },
     "the page's height as written, in pixels"},
    {"%frame%",
     [](const ConversionContext& c, const LocalDateTime&) { return std::to_string(c.page.number); },
     "the page number in its file, from 1"},
    {"%rnd%",
     [](const ConversionContext& c, const LocalDateTime&) {
       // An unknown random number leaves the random token, which SettleCounters later replaces
       // with the number's five-character field.
       return CounterField(c.counters.randomNumber, kRandomToken);
     },
     "a random number, five characters, renewed after each converted file"},
    {"%n%",
     [](const ConversionContext& c, const LocalDateTime&) {
       // The same for the file counter and its own token.
       return CounterField(c.counters.fileCounter, kCounterToken);
     },
     "the file counter, five characters, from 1, advanced after each converted file"},
}};

}  // namespace

// One entry per table row in expansion order; the names and texts are views into the table's
// constant strings.
std::vector<PlaceholderDoc> PlaceholderDocs() {
  std::vector<PlaceholderDoc> docs;
  for (const Placeholder& p : kPlaceholders) docs.push_back({p.name, p.doc});
  return docs;
}

namespace {

// The size check makes a match at position 0 a whole-name match ignoring case, not a prefix. The
// first matching row in table order is returned.
const Placeholder* FindPlaceholder(std::string_view name) {
  for (const Placeholder& p : kPlaceholders) {
    if (p.name.size() == name.size() && FindIgnoringAsciiCase(p.name, name) == 0) return &p;
  }
  return nullptr;
}

}  // namespace

// "/a/scan.2024.tif" gives "scan.2024", and "/a/.hidden" gives "" because its only dot comes
// first. Only '/' separates folders here.
std::string BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

// 100000 keeps its first five digits, "10000", not its last.
std::string FiveCharacterField(std::int64_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() >= 5) return digits.substr(0, 5);
  return std::string(5 - digits.size(), '0') + digits;
}

// Replaces every counter token, then every random token, each with a five-character field.
std::string SettleCounters(std::string text, const FileCounters& counters) {
  ReplaceAll(text, kCounterToken, FiveCharacterField(counters.fileCounter));
  ReplaceAll(text, kRandomToken, FiveCharacterField(counters.randomNumber));
  return text;
}

// Looks for a single byte: a text holding it anywhere counts, whether or not a whole token is
// present.
bool HoldsCounterToken(std::string_view text) { return text.find('\x01') != std::string_view::npos; }

// An injected batch clock is used when set, which lets tests fix the time; otherwise the local
// clock.
LocalDateTime ReadClock(const BatchContext& batch) { return batch.clock ? batch.clock() : LocalNow(); }

std::string ExpandPlaceholder(const std::string& text, std::string_view placeholder,
                              const ConversionContext& context) {
  // This overload reads the clock once per call, so expanding placeholder by placeholder with it
  // may show different moments.
  return ExpandPlaceholder(text, placeholder, context, ReadClock(context.batch));
}

std::string ExpandPlaceholder(const std::string& text, std::string_view placeholder,
                              const ConversionContext& context, const LocalDateTime& now) {
  const Placeholder* known = FindPlaceholder(placeholder);
  // Unknown names return the text before any search is made.
  if (known == nullptr) return text;
  std::size_t at = FindIgnoringAsciiCase(text, placeholder);
  if (at == std::string::npos) return text;
  // The value is computed once and reused for every occurrence.
  const std::string value = known->value(context, now);
  std::string out;
  std::size_t from = 0;
  // Occurrences are found in the original text, so values inserted by this call are not searched
  // again. The size check stops the loop once the output reaches the cap, instead of building the
  // whole expansion.
  while (at != std::string::npos && out.size() < kMaxExpandedText) {
    out.append(text, from, at - from);
    out += value;
    from = at + placeholder.size();
    at = FindIgnoringAsciiCase(text, placeholder, from);
  }
  // Whatever follows the last handled match is appended whole, and then everything past the cap is
  // cut off.
  out.append(text, from, std::string::npos);
  if (out.size() > kMaxExpandedText) out.resize(kMaxExpandedText);
  return out;
}

std::string ExpandFilenameMask(const ConversionContext& context) {
  // Lower-casing lets the lower-case table names be found with a plain find, while values inserted
  // afterwards keep their own case. An empty mask falls back to the default.
  std::string name = ToLowerText(context.batch.settings.advanced.filenameMask);
  if (name.empty()) name = kDefaultFilenameMask;
  // One reading for the whole name: "%hh%%ii%%ss%" must not straddle a second.
  const LocalDateTime now = ReadClock(context.batch);
  for (const Placeholder& p : kPlaceholders) {
    if (name.find(p.name) != std::string::npos) name = ExpandPlaceholder(name, p.name, context, now);
  }
  return name;
}

std::string BuildOutputPath(const ConversionContext& context) {
  // The parts are joined as they stand with no separator added: "/out/" + "2023/may/" +
  // "Photo.jpg".
  std::string path = context.batch.outputFolder;
  if (context.batch.settings.advanced.keepSubfolders != 0) path += context.relativeSubfolder;
  path += ExpandFilenameMask(context);
  return path;
}

bool NeedsFrameMarker(const Settings& settings, int selectedPageCount) {
  // The raw mask is searched ignoring case, and an empty mask counts as having no "%frame%".
  return selectedPageCount >= 2 &&
         FindIgnoringAsciiCase(settings.advanced.filenameMask, "%frame%") == std::string::npos;
}

std::string AddFrameMarker(const std::string& path, int pageNumber, std::string_view extension) {
  // For "jpg" the tail is 4: "/o/photo.jpg" on page 2 splits at 12 − 4 = 8, giving
  // "/o/photo[2].jpg". No dot is checked for, and a path no longer than the tail gets the marker
  // at its start ("ab" gives "[3]ab").
  const std::size_t tail = extension.size() + 1;
  const std::size_t at = path.size() > tail ? path.size() - tail : 0;
  std::string out = path.substr(0, at);
  out += '[';
  out += std::to_string(pageNumber);
  out += ']';
  out.append(path, at, std::string::npos);
  return out;
}

std::string NumberedName(const std::string& path, int number) {
  if (number <= 1) return path;
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot at or before the name's start, whether in a folder ("/a.b/noext") or leading the name
  // (".jpg"), is not an extension, so the number goes at the end.
  std::size_t dot = path.rfind('.');
  // A name that is all extension (".jpg") or has none is numbered at its end.
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  std::string numbered = path.substr(0, dot);
  numbered += " (" + std::to_string(number) + ")";
  numbered.append(path, dot, std::string::npos);
  return numbered;
}

std::string NumberedPagePath(const StagedFile& staged, int number, std::string_view extension) {
  if (number <= 1) return staged.path;
  const std::string numbered =
      NumberedName(staged.unmarkedPath.empty() ? staged.path : staged.unmarkedPath, number);
  return staged.markerPage > 0 ? AddFrameMarker(numbered, staged.markerPage, extension) : numbered;
}

std::string OutputPathProblem(std::string_view path, std::string_view folder) {
  // The prefix check comes first, so a page marker that landed in the folder part is reported as
  // leaving the folder.
  if (!path.starts_with(folder)) return "the page's name reaches outside the output folder";
  const std::string_view name = path.substr(folder.size());
  if (name.empty() || name.back() == '/') return "the file-name mask gives no file name";
  if (name.front() == '/') return "the file-name mask gives an absolute path";
  std::size_t from = 0;
  // Every segment is checked, the last one included; only a segment that is exactly ".." is
  // refused, so "..a" passes.
  while (from <= name.size()) {
    std::size_t slash = name.find('/', from);
    if (slash == std::string_view::npos) slash = name.size();
    if (name.substr(from, slash - from) == "..")
      return "the file-name mask leads out of the output folder (\"..\")";
    from = slash + 1;
  }
  return {};
}

bool CreateFoldersForPath(const std::string& path, const std::string& folder, std::string& reason) {
  const std::size_t last = path.rfind('/');
  // A path whose last '/' lies inside the folder part has no levels to create.
  if (last == std::string::npos || last < folder.size()) return true;
  std::size_t from = folder.size();
  std::string made = folder;
  while (from < last) {
    std::size_t slash = path.find('/', from);
    // Empty segments from "//" are skipped. `slash` always lies at or before `last`, because
    // `last` itself is a '/'.
    if (slash > from) {
      made.append(path, from, slash - from);
      made += '/';
      std::string error;
      // Existing levels are skipped, and the first level that cannot be made ends the walk with
      // its error text.
      if (!IsFolder(made) && !CreateFolder(made, &error)) {
        reason = "cannot create the folder " + made + ": " + error;
        return false;
      }
    }
    from = slash + 1;
  }
  return true;
}

void CreateOutputSubfolders(const BatchContext& batch, const std::string& relativeSubfolder) {
  // When the whole subfolder already exists, nothing is walked.
  if (relativeSubfolder.empty() || IsFolder(batch.outputFolder + relativeSubfolder)) return;
  std::string folder = batch.outputFolder;
  std::size_t from = 0;
  while (from < relativeSubfolder.size()) {
    std::size_t slash = relativeSubfolder.find('/', from);
    if (slash == std::string::npos) slash = relativeSubfolder.size();
    if (slash > from) {
      folder.append(relativeSubfolder, from, slash - from);
      folder += '/';
      // A level that cannot be created is passed over silently.
      if (!IsFolder(folder)) CreateFolder(folder);
    }
    from = slash + 1;
  }
}

void StampOutputFileTime(const ConversionContext& context) {
  const AdvancedSettings& advanced = context.batch.settings.advanced;
  std::int64_t stamp = 0;
  // Original copies the input's modification time and stamps nothing when that time cannot be
  // read. Custom converts the stored local date and time to an epoch. Every other code leaves the
  // files with the time they were written.
  switch (CodeAs<FileTimestamp>(advanced.fileTimestamp)) {
    case FileTimestamp::Original: {
      const auto original = ModificationTime(context.currentInputPath);
      if (!original) return;
      stamp = *original;
      break;
    }
    case FileTimestamp::Custom:
      stamp = LocalDateToEpoch(advanced.customTimestamp);
      break;
    default:
      return;
  }
  // Each written path gets the same stamp, and the result of each call is not checked.
  for (const std::string& path : context.writtenPaths) SetModificationTime(path, stamp);
}

}  // namespace rastrel
