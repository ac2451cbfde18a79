// What a batch writes and what it says about it, seen through the real program: an output
// never leaves the output folder, never replaces an input or a page the same batch wrote,
// and every file or input the batch did not convert is named on standard error with its
// reason and reflected in the exit code, while standard output keeps its fixed lines.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/damaged_tiffs.h"
#include "tests/support/output_files.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tiff_fixtures.h"

namespace rastrel {
namespace {

namespace fs = std::filesystem;
using fixtures::FilesBelow;
using fixtures::PageKind;
using fixtures::PageSpec;
using fixtures::ProgramResult;
using fixtures::TempFolder;
using Params = std::vector<std::string>;

// Largest PatternDifference accepted between a converted JPEG and the pattern page it was made
// from.
constexpr int kTolerance = 16;

ProgramResult Rastrel(const TempFolder& folder, Params args) {
  fixtures::ProgramRun run = fixtures::IsolatedRun(RASTREL_BIN, std::move(args), folder.path());
  run.timeoutMs = 120'000;
  return fixtures::RunProgram(run);
}

// Creates the parent folders first. The ASSERT only leaves this helper, so a failed write marks
// the test failed but the caller goes on.
void WritePage(const std::string& path, PageKind kind = PageKind::Rgb24Lzw, int width = 64, int height = 48) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(fixtures::WriteTiff(path, PageSpec{kind, width, height})) << path;
}

// Splits on newlines without yielding an empty last line: "a\nb\n" gives {"a", "b"}, "" gives {},
// and "a\n\nb" keeps the empty middle line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// An unopenable file reads as "<missing>" rather than as empty, so a deleted file never matches
// expected content; the bytes are read in 16 KiB chunks.
std::string Read(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "<missing>";
  std::string bytes;
  char buffer[1 << 14];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// Relative path -> bytes of every file below `root`, hidden ones included.
std::map<std::string, std::string> Contents(const std::string& root) {
  std::map<std::string, std::string> files;
  // FilesBelow yields paths relative to root, so root must end with a slash for the concatenation.
  for (const std::string& file : FilesBelow(root)) files[file] = Read(root + file);
  return files;
}

// A page whose only strip is declared longer than the file: the decoder reads it short.
std::string WithStripCutShort(const std::string& bytes, std::size_t page) {
  // Returns empty when the page index is past the last directory or the tag cannot be set; callers
  // assert on that. The count is the file size plus 40000, so it always exceeds what the file
  // holds.
  fixtures::ClassicTiff tiff(bytes);
  const std::vector<std::size_t> ifds = tiff.Directories();
  if (page >= ifds.size()) return {};
  if (!tiff.SetValue(ifds[page], TIFFTAG_STRIPBYTECOUNTS, static_cast<std::uint32_t>(bytes.size() + 40000)))
    return {};
  return tiff.bytes();
}

// Each mask tries to leave out/ through "..", an absolute path, or a placeholder followed by "..".
// Even sub/../deep.txt, which would land inside out/, is expected to be refused before anything is
// written, with one and with two workers.
TEST(OutputSafetyE2E, AMaskNeverWritesOutsideTheOutputFolder) {
  TempFolder folder;
  WritePage(folder.path() + "in/a.tif");
  folder.MakeFolder("out/sub");
  const std::string victim = folder.Write("victim.txt", "keep me");
  const std::string deep = folder.Write("out/deep.txt", "keep me too");
  const Params masks = {"../victim.txt", victim, "sub/../../victim.txt", "sub/../deep.txt",
                        "%filename%/../../victim.txt"};
  for (const std::string& mask : masks) {
    for (const Params& mode : {Params{"--threads=1"}, Params{"--threads=2"}}) {
      Params args = {"-i", "in/a.tif", "-o", "out/", "--filename-mask=" + mask};
      args.insert(args.end(), mode.begin(), mode.end());
      const ProgramResult r = Rastrel(folder, args);
      EXPECT_EQ(r.exitCode, 1) << mask << r.out << r.err;
      EXPECT_TRUE(r.out.ends_with("Conversion stopped\n")) << mask << r.out;
      EXPECT_TRUE(r.err.starts_with("rastrel: " + folder.path() + "in/a.tif: the file-name mask "))
          << mask << r.err;
      EXPECT_EQ(Read(victim), "keep me") << mask;
      EXPECT_EQ(Read(deep), "keep me too") << mask;
      // out/ must still hold only deep.txt: no page was written anywhere, not even inside out/.
      EXPECT_EQ(FilesBelow(folder.path() + "out/"), (std::vector<std::string>{"deep.txt"})) << mask;
    }
  }
}

// Seven pages 40 to 46 wide plus a nested grey page, converted with 1, 2 and 4 workers into
// separate folders whose contents must match byte for byte.
TEST(OutputSafetyE2E, AMaskWithFoldersWritesIntoSubfoldersAlikeForAnyNumberOfWorkers) {
  TempFolder folder;
  for (int i = 0; i < 7; ++i)
    WritePage(folder.path() + "in/p" + std::to_string(i) + ".tif", PageKind::Rgb24Lzw, 40 + i, 30);
  WritePage(folder.path() + "in/nested/q.tif", PageKind::Grey8);
  std::map<std::string, std::string> first;
  for (const std::string threads : {"1", "2", "4"}) {
    const std::string out = "out" + threads + "/";
    folder.MakeFolder(out);
    const ProgramResult r = Rastrel(
        folder, {"-i", "in/", "-o", out, "--threads=" + threads, "--filename-mask=a/b/%filename%.%ext%"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const std::map<std::string, std::string> files = Contents(folder.path() + out);
    // 7 top-level pages plus the nested one; the mask's a/b goes below the input's own subfolder,
    // as nested/a/b/q.jpg shows.
    EXPECT_EQ(files.size(), 8u) << threads;
    EXPECT_TRUE(files.contains("a/b/p0.jpg")) << threads;
    EXPECT_TRUE(files.contains("nested/a/b/q.jpg")) << threads;
    // The first run's files become the reference for the later runs.
    if (first.empty())
      first = files;
    else
      EXPECT_EQ(files, first) << threads;
  }
}

// a.tif and a.tiff both map to a.jpg, three IMG_0001.tif in camera folders meet once
// --no-subfolders flattens them, and two two-page a.tif files meet a.jpg's stem: 7 inputs, 9
// pages. The second of one name becomes "a (2).jpg", and for a multi-page file the number precedes
// the page marker, as in "a (2)[1].jpg".
TEST(OutputSafetyE2E, TwoInputsWithOneOutputNameAreBothKeptUnderNumberedNames) {
  TempFolder folder;
  WritePage(folder.path() + "in/a.tif", PageKind::Rgb24Lzw);
  WritePage(folder.path() + "in/a.tiff", PageKind::Grey8);
  for (const std::string camera : {"cam1", "cam2", "cam3"})
    WritePage(folder.path() + "in/" + camera + "/IMG_0001.tif", PageKind::Palette8);
  // Two two-page files of one name: the number comes before the page marker.
  for (const std::string sub : {"y", "z"}) {
    fs::create_directories(folder.path() + "in/" + sub);
    ASSERT_TRUE(fixtures::WriteTiff(folder.path() + "in/" + sub + "/a.tif",
                                    {PageSpec{PageKind::Cmyk32, 32, 32}, PageSpec{PageKind::Grey8, 32, 32}}));
  }

  std::map<std::string, std::string> first;
  for (const std::string threads : {"1", "3"}) {
    const std::string out = "out" + threads + "/";
    // A file that was there before the batch is replaced as always.
    folder.Write(out + "a.jpg", "old output");
    const ProgramResult r =
        Rastrel(folder, {"-i", "in/", "-o", out, "--no-subfolders", "-d", "--threads=" + threads});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Renamed outputs are not failures: every input counts as converted and the exit code is 0.
    EXPECT_TRUE(r.out.ends_with("Files converted: 7 of 7\n")) << r.out;
    const std::string o = folder.path() + out;
    EXPECT_EQ(FilesBelow(o),
              (std::vector<std::string>{"IMG_0001 (2).jpg", "IMG_0001 (3).jpg", "IMG_0001.jpg", "a (2).jpg",
                                        "a (2)[1].jpg", "a (2)[2].jpg", "a.jpg", "a[1].jpg", "a[2].jpg"}))
        << threads;
    // Checks which input landed under which name: a.jpg from the RGB a.tif, a (2).jpg from the
    // grey a.tiff, a (2)[2].jpg from the grey second page of a two-page file.
    EXPECT_LE(fixtures::PatternDifference(o + "a.jpg", PageKind::Rgb24Lzw, 0), kTolerance);
    EXPECT_LE(fixtures::PatternDifference(o + "a (2).jpg", PageKind::Grey8, 0), kTolerance);
    EXPECT_LE(fixtures::PatternDifference(o + "a (2)[2].jpg", PageKind::Grey8, 1), kTolerance);
    // The debug line names the file actually written; standard error says why it differs.
    EXPECT_NE(r.out.find("[OK] Saving As: " + o + "IMG_0001 (3).jpg\n"), std::string::npos) << r.out;
    // The rename is reported on standard error even though the run succeeds.
    EXPECT_NE(r.err.find("rastrel: " + folder.path() + "in/a.tiff: written as " + o +
                         "a (2).jpg, because an earlier file of this batch was written as " + o + "a.jpg\n"),
              std::string::npos)
        << r.err;
    // Comparing whole contents across worker counts also proves the same input got the same
    // numbered name each time.
    std::map<std::string, std::string> files = Contents(o);
    if (first.empty())
      first = std::move(files);
    else
      EXPECT_EQ(files, first);
  }
}

// alias/ is a symlink to in/, so the output path spells the input's folder differently and only
// the file's identity reveals the clash.
TEST(OutputSafetyE2E, AnInputIsNeverReplacedWhateverTheSpellingOfItsFolder) {
  TempFolder folder;
  WritePage(folder.path() + "in/a.tif");
  WritePage(folder.path() + "in/b.tif", PageKind::Grey8);
  const std::map<std::string, std::string> before = Contents(folder.path() + "in/");
  ASSERT_EQ(::symlink((folder.path() + "in").c_str(), (folder.path() + "alias").c_str()), 0);
  // The output folder reaches the inputs under another name: only their identity shows it.
  struct Case {
    Params args;
    // Number of standard error lines expected, each of them the refusal.
    std::size_t refused;
  };
  // The third case names every output b.tif, so both inputs clash: a.tif's page would land on
  // b.tif too.
  const std::vector<Case> cases = {
      {{"-i", "in/a.tif", "-o", "alias/", "--filename-mask=%filename%.tif"}, 1},
      {{"-i", "in/", "-o", "alias/", "--filename-mask=%filename%.tif"}, 2},
      {{"-i", "in/", "-o", "alias/./", "--filename-mask=b.tif", "--threads=1"}, 2},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Rastrel(folder, c.args);
    // c.args[1] is the -i value, which tells the cases apart in failure messages.
    EXPECT_EQ(r.exitCode, 1) << c.args[1] << r.out;
    const std::vector<std::string> lines = Lines(r.err);
    EXPECT_EQ(lines.size(), c.refused) << r.err;
    for (const std::string& line : lines)
      EXPECT_NE(line.find("not saved: the output path names an input file of this batch"), std::string::npos)
          << line;
    // The inputs' bytes must be exactly as before every run.
    EXPECT_EQ(Contents(folder.path() + "in/"), before) << c.args[1];
  }
}

// The output folder is in/ itself, so good.jpg is written beside its input.
TEST(OutputSafetyE2E, EveryFileNotConvertedIsNamedWithItsReasonUpToACap) {
  TempFolder folder;
  WritePage(folder.path() + "in/good.tif");
  folder.Write("in/text.tif", "plain text, not a picture");
  const ProgramResult r = Rastrel(folder, {"-i", "in/", "-o", "in/"});
  EXPECT_EQ(r.exitCode, 1);
  // The unreadable file counts among the collected files, giving 1 of 2 and exit code 1.
  EXPECT_TRUE(r.out.ends_with("Files converted: 1 of 2\n")) << r.out;
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_TRUE(
      r.err.starts_with("rastrel: " + folder.path() + "in/text.tif: not a TIFF file that can be read"))
      << r.err;

  // The file system's own words: a folder stands where the page would go.
  folder.MakeFolder("out/good.jpg");
  // A folder named good.jpg blocks the write, and the message ends with the system's error text.
  const ProgramResult blocked = Rastrel(folder, {"-i", "in/good.tif", "-o", "out/"});
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_EQ(blocked.err, "rastrel: " + folder.path() + "in/good.tif: cannot write " + folder.path() +
                             "out/good.jpg: Is a directory\n");

  // A broken batch of many files stays readable; quiet means quiet.
  for (int i = 0; i < 104; ++i) folder.Write("many/f" + std::to_string(1000 + i) + ".tif", "not a picture");
  const ProgramResult many = Rastrel(folder, {"-i", "many/", "-o", "many/", "--threads=2"});
  EXPECT_EQ(many.exitCode, 1);
  const std::vector<std::string> lines = Lines(many.err);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_TRUE(lines[0].starts_with("rastrel: " + folder.path() + "many/f1000.tif: ")) << lines[0];
  EXPECT_EQ(lines[100], "rastrel: 4 more files not converted (not listed)");
  // With -q standard error is empty and standard output keeps only its final line, though the exit
  // code still reports the failures.
  const ProgramResult quiet = Rastrel(folder, {"-q", "-i", "many/", "-o", "many/"});
  EXPECT_EQ(quiet.exitCode, 1);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "Conversion stopped\n");
}

// Entries that cannot even be collected (a dangling link, an empty file, a listed path that is
// gone, a name too long for the file system) are named on standard error but left out of the
// count: in/ holds four .tif entries yet reports 2 of 2.
TEST(OutputSafetyE2E, InputsThatCannotBeCollectedAreNamedAndMakeTheRunIncomplete) {
  TempFolder folder;
  WritePage(folder.path() + "in/a.tif");
  WritePage(folder.path() + "in/sub/b.tif");
  folder.Write("in/empty.tif", "");
  folder.Link("in/dangling.tif", folder.path() + "nowhere.tif");
  const std::string longName(300, 'n');
  // The list file names one input per line; the 304-character name is relative to the working
  // folder.
  folder.Write("list.txt", folder.path() + "in/a.tif\n" + folder.path() + "gone.tif\n" + longName + ".tif\n");

  struct Case {
    Params args;
    std::string converted;
    std::vector<std::string> err;
  };
  const std::vector<Case> cases = {
      {{"-i", "in/", "-o", "out/"},
       "Files converted: 2 of 2\n",
       {"rastrel: " + folder.path() + "in/dangling.tif: No such file or directory",
        "rastrel: " + folder.path() + "in/empty.tif: is empty"}},
      {{"-i", "list.txt", "-o", "out/"},
       "Files converted: 1 of 1\n",
       {"rastrel: " + folder.path() + "gone.tif: No such file or directory",
        "rastrel: " + longName + ".tif: File name too long"}},
  };
  // Created once; both cases write into it.
  folder.MakeFolder("out");
  for (const Case& c : cases) {
    const ProgramResult r = Rastrel(folder, c.args);
    // The batch still reports itself complete, followed by the count; only the exit code and
    // standard error show the uncollected entries.
    EXPECT_TRUE(r.out.ends_with("Conversion complete\n" + c.converted)) << r.out;
    EXPECT_EQ(Lines(r.err), c.err);
    EXPECT_EQ(r.exitCode, 1);
  }
  // A folder that cannot be listed; root reads every folder, so only others can check it.
  if (::geteuid() != 0) {
    const std::string locked = folder.MakeFolder("in/locked");
    WritePage(locked + "c.tif");
    // Removing every permission makes the folder unlistable; they are restored right after the
    // run, before any check, so the folder and its page stay removable.
    fs::permissions(locked, fs::perms::none);
    const ProgramResult r = Rastrel(folder, {"-i", "in/", "-o", "out/"});
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_NE(r.err.find("rastrel: " + locked + ": Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, 1);
  }
}

// Inputs: two.tif with its second page cut short, cut.tif as a one-page cut copy of one.tif (which
// itself stays sound), sound.tif, and huge.tif: five files, three of them failing.
TEST(OutputSafetyE2E, APageTheDecoderCallsBrokenFailsItsFileAndTheGoodPagesStay) {
  TempFolder folder;
  const std::string two = folder.path() + "in/two.tif";
  fs::create_directories(folder.path() + "in");
  ASSERT_TRUE(
      fixtures::WriteTiff(two, {PageSpec{PageKind::Grey8, 48, 16}, PageSpec{PageKind::Rgb24Lzw, 48, 16}}));
  // Page index 1 is the second, RGB page; its strip byte count is made larger than the file.
  const std::string brokenTwo = WithStripCutShort(Read(two), 1);
  ASSERT_FALSE(brokenTwo.empty());
  folder.Write("in/two.tif", brokenTwo);
  WritePage(folder.path() + "in/one.tif", PageKind::Rgb24Lzw, 48, 16);
  const std::string brokenOne = WithStripCutShort(Read(folder.path() + "in/one.tif"), 0);
  ASSERT_FALSE(brokenOne.empty());
  folder.Write("in/cut.tif", brokenOne);
  WritePage(folder.path() + "in/sound.tif");
  // The first page declares a size far beyond the page limit; the second is sound.
  for (const fixtures::NamedFile& file : fixtures::DamagedTiffs()) {
    if (file.name == "huge-100000x100000.tif") folder.Write("in/huge.tif", file.bytes);
  }

  // The same batch runs plainly into direct/ and with --brightness=0 into staged/, and both must
  // give the same files and messages.
  for (const Params& mode : {Params{}, Params{"--brightness=0"}}) {
    const std::string out = mode.empty() ? "direct/" : "staged/";
    folder.MakeFolder(out);
    Params args = {"-i", "in/", "-o", out};
    args.insert(args.end(), mode.begin(), mode.end());
    const ProgramResult r = Rastrel(folder, args);
    EXPECT_EQ(r.exitCode, 1) << out;
    // A file with any failed page is not counted as converted, giving 2 of 5, yet its good pages
    // are still written: two[1].jpg and huge[2].jpg.
    EXPECT_TRUE(r.out.ends_with("Files converted: 2 of 5\n")) << out << r.out;
    const std::string o = folder.path() + out;
    EXPECT_EQ(FilesBelow(o), (std::vector<std::string>{"huge[2].jpg", "one.jpg", "sound.jpg", "two[1].jpg"}))
        << out;
    // One line per failed file, expected in name order: cut, huge, two; a page failure names its
    // 1-based page number.
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("rastrel: " + folder.path() + "in/cut.tif: ")) << lines[0];
    EXPECT_NE(lines[0].find("libtiff error"), std::string::npos) << lines[0];
    EXPECT_TRUE(
        lines[1].starts_with("rastrel: " + folder.path() + "in/huge.tif: page 1: page of 100000 x 100000"))
        << lines[1];
    EXPECT_TRUE(lines[2].starts_with("rastrel: " + folder.path() + "in/two.tif: page 2: libtiff error"))
        << lines[2];
    // The surviving page of two.tif must still match the grey pattern's first page.
    EXPECT_LE(fixtures::PatternDifference(o + "two[1].jpg", PageKind::Grey8, 0), kTolerance);
  }
}

}  // namespace
}  // namespace rastrel
