// What a shell user meets on the command line: several inputs in one batch (a glob after
// -i, lists on standard input), mistakes named on standard error, outputs that exist already,
// dates given as dates and the decoded-page limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
using fixtures::ProgramRun;
using fixtures::TempFolder;
using Params = std::vector<std::string>;

constexpr int kTolerance = 12;

ProgramRun InFolder(const TempFolder& folder, Params args) {
  return fixtures::IsolatedRun(RASTREL_BIN, std::move(args), folder.path());
}

ProgramResult Rastrel(const TempFolder& folder, Params args) {
  return fixtures::RunProgram(InFolder(folder, std::move(args)));
}

void WritePattern(const std::string& path, int width = 64, int height = 48) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(fixtures::WriteTiff(path, PageSpec{PageKind::Rgb24Lzw, width, height})) << path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Output files below `root`, relative to it, in name order.
std::vector<std::string> Outputs(const std::string& root) { return FilesBelow(root); }

TEST(CommandLineInputsE2E, EveryInputJoinsOneBatchInOrderAndEachFileOnce) {
  TempFolder folder;
  const std::string top = folder.path();
  for (const char* name : {"scans/a.tif", "scans/b.tif", "scans/c.tif", "other/d.tif", "tree/sub/x.tif"})
    WritePattern(top + name);
  folder.Write("list.txt", "scans/c.tif\nother/d.tif\n");
  folder.MakeFolder("out");

  // As a shell expands "-i scans/*.tif": one input option, the other files after it. The
  // same file named again, by another input or through a list, is converted once.
  const ProgramResult r = Rastrel(folder, {"-i", "scans/a.tif", "scans/b.tif", "scans/c.tif", "-o", "out",
                                           "-i", "list.txt", "-i", "tree", "-i", "./scans/a.tif", "-q"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Outputs(top + "out/"),
            (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "sub/x.jpg"}));
  for (const std::string& name : Outputs(top + "out/")) {
    EXPECT_LE(fixtures::PatternDifference(top + "out/" + name, PageKind::Rgb24Lzw, 0), kTolerance) << name;
  }

  // The summary counts the batch as a whole; a stray that names nothing is said and ignored.
  const ProgramResult loud =
      Rastrel(folder, {"-i", "scans/a.tif", "scans/b.tif", "missing.tif", "-o", "out"});
  EXPECT_EQ(loud.exitCode, 0);
  EXPECT_NE(loud.out.find("\nFiles converted: 2 of 2\n"), std::string::npos) << loud.out;
  EXPECT_EQ(loud.err,
            "rastrel: parameter missing.tif names no option and no file or folder (No such file or "
            "directory); ignored\n");

  // Without -o, the outputs go to the folder of the first input.
  const ProgramResult beside = Rastrel(folder, {"-q", "-i", "other/d.tif", "scans/b.tif"});
  EXPECT_EQ(beside.exitCode, 0);
  EXPECT_TRUE(fs::exists(top + "other/d.jpg"));
  EXPECT_TRUE(fs::exists(top + "other/b.jpg"));

  // A bad input among several is refused as a single one is, before anything is written.
  const ProgramResult refused = Rastrel(folder, {"-q", "-i", "scans/a.tif", "-i", "gone.tif", "-o", "out"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "Error: Invalid input file\n");
}

TEST(CommandLineInputsE2E, DashReadsAListFromStandardInput) {
  TempFolder folder;
  const std::string top = folder.path();
  WritePattern(top + "scans/a.tif");
  WritePattern(top + "scans/deep/b.tif");
  folder.MakeFolder("out");

  ProgramRun run = InFolder(folder, {"-i", "-", "-o", "out"});
  // Relative lines are taken from the working folder; a folder line brings its tree.
  run.standardInput = "scans/a.tif\n" + top + "scans/deep\n\nnot-there.tif\n";
  const ProgramResult r = fixtures::RunProgram(run);
  EXPECT_EQ(r.exitCode, 1);  // a line naming nothing counts against the batch, as in any list
  EXPECT_NE(r.out.find("\nFiles converted: 2 of 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("not-there.tif"), std::string::npos) << r.err;
  EXPECT_EQ(Outputs(top + "out/"), (std::vector<std::string>{"a.jpg", "b.jpg"}));

  ProgramRun clean = InFolder(folder, {"-q", "--input=-", "-o", "out"});
  clean.standardInput = "scans/a.tif\r\n";
  EXPECT_EQ(fixtures::RunProgram(clean).exitCode, 0);
}

TEST(CommandLineInputsE2E, MistakesAreNamedOnStandardErrorAndChangeNothingElse) {
  TempFolder folder;
  WritePattern(folder.path() + "a.tif");
  folder.Write("p.ini", "[CLI]\n--JPG-SAVE-AS = fastest\n");

  const ProgramResult r =
      Rastrel(folder, {"-q", "-i", "a.tif", "--jpg-qualty=10", "--jpg-chroma=420",
                       "--tiff-frame-loading=bogus", "--jpg-quality=50abc", "--invert=0", "--profile=p.ini"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "rastrel: unknown option --jpg-qualty=10 ignored (did you mean --jpg-quality?)\n"
      "rastrel: --jpg-chroma: \"420\" is not one of its keywords; using none (accepted: none, low, medium, "
      "high)\n"
      "rastrel: --tiff-frame-loading: \"bogus\" is not one of its keywords; using all (accepted: all, first, "
      "middle, last, random)\n"
      "rastrel: --jpg-quality: \"50abc\" is not a whole number; using 50\n"
      "rastrel: --invert takes no value; \"0\" is ignored and the switch is on\n"
      "rastrel: profile p.ini: --jpg-save-as: \"fastest\" is not one of its keywords; using standard "
      "(accepted: standard, simple, optimized, progressive)\n");
  EXPECT_TRUE(fs::exists(folder.path() + "a.jpg"));

  // The values were stored as they always were: the debug echo shows them.
  const ProgramResult echoed =
      Rastrel(folder, {"-d", "-i", "a.tif", "--jpg-quality=50abc", "--jpg-chroma=420"});
  EXPECT_NE(echoed.out.find("\nJPG Quality: 50\nJPG Chroma Subsampling: none\n"), std::string::npos);
}

TEST(CommandLineInputsE2E, ExistingOutputsAreReplacedKeptOrWrittenBeside) {
  TempFolder folder;
  const std::string top = folder.path();
  WritePattern(top + "in/a.tif");
  WritePattern(top + "in/b.tif");
  const std::string old = "not a picture, but the user's";
  folder.Write("keep/a.jpg", old);
  folder.Write("beside/a.jpg", old);
  folder.Write("replace/a.jpg", old);
  folder.Write("skip.ini", "[CLI]\n--EXISTING = skip\n");

  struct Case {
    Params policy;
    const char* out;
    std::vector<std::string> written;
    bool keepsOld;
  } cases[] = {
      {{"--existing=skip"}, "keep", {"a.jpg", "b.jpg"}, true},
      {{"--profile=skip.ini"}, "keep", {"a.jpg", "b.jpg"}, true},
      {{"--existing=RENAME"}, "beside", {"a (2).jpg", "a.jpg", "b.jpg"}, true},
      {{}, "replace", {"a.jpg", "b.jpg"}, false},
  };
  for (const Case& c : cases) {
    Params args = {"-i", "in", "-o", c.out};
    args.insert(args.end(), c.policy.begin(), c.policy.end());
    const ProgramResult r = Rastrel(folder, args);
    const std::string name = c.policy.empty() ? "overwrite" : c.policy.front();
    // A file kept counts as converted: a re-run only fills in what is missing.
    EXPECT_EQ(r.exitCode, 0) << name;
    EXPECT_NE(r.out.find("\nFiles converted: 2 of 2\n"), std::string::npos) << name;
    EXPECT_EQ(Outputs(top + c.out + "/"), c.written) << name;
    EXPECT_EQ(ReadAll(top + c.out + "/a.jpg") == old, c.keepsOld) << name;
    for (const std::string& written : c.written) {
      if (c.keepsOld && written == "a.jpg") continue;
      EXPECT_TRUE(fixtures::IsCompleteJpeg(top + c.out + "/" + written)) << name << " " << written;
    }
  }

  // A second run with rename numbers on; one with skip says in debug mode what it kept.
  EXPECT_EQ(Rastrel(folder, {"-q", "-i", "in", "-o", "beside", "--existing=rename"}).exitCode, 0);
  EXPECT_EQ(Outputs(top + "beside/"),
            (std::vector<std::string>{"a (2).jpg", "a (3).jpg", "a.jpg", "b (2).jpg", "b.jpg"}));
  const ProgramResult debug = Rastrel(folder, {"-d", "-i", "in", "-o", "keep", "--existing=skip"});
  EXPECT_EQ(debug.exitCode, 0);
  EXPECT_NE(debug.err.find("kept the existing " + fs::canonical(top + "keep").string() + "/a.jpg"),
            std::string::npos)
      << debug.err;
}

TEST(CommandLineInputsE2E, CustomTimestampTakesALocalDateOrSeconds) {
  TempFolder folder;
  WritePattern(folder.path() + "a.tif");
  struct Case {
    const char* value;
    std::int64_t mtime;  // with the clock in UTC
  } cases[] = {
      {"2024-01-01", 1704067200},
      {"2024-01-01T12:30:00", 1704112200},
      {"2024-01-01 12:30", 1704112200},
      {"1704067200", 1704067200},
  };
  for (const Case& c : cases) {
    ProgramRun run = InFolder(folder, {"-q", "-i", "a.tif", "--file-timestamp=custom",
                                       std::string("--file-timestamp-custom=") + c.value});
    run.env.push_back({"TZ", "UTC"});
    const ProgramResult r = fixtures::RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << c.value;
    EXPECT_EQ(r.err, "") << c.value;
    struct stat st {};
    ASSERT_EQ(::stat((folder.path() + "a.jpg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, c.mtime) << c.value;
  }
}

TEST(CommandLineInputsE2E, ThePageLimitIsAnOption) {
  TempFolder folder;
  // 2000 x 2000 pixels take a little over 15 MiB decoded.
  WritePattern(folder.path() + "big.tif", 2000, 2000);
  folder.Write("limit.ini", "[CLI]\n--MAX-PAGE-MEGABYTES = 10\n");
  const ProgramResult refused = Rastrel(folder, {"-q", "-i", "big.tif", "--max-page-megabytes=10"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_FALSE(fs::exists(folder.path() + "big.jpg"));
  EXPECT_EQ(Rastrel(folder, {"-q", "-i", "big.tif", "--profile=limit.ini"}).exitCode, 1);
  const ProgramResult taken = Rastrel(folder, {"-q", "-i", "big.tif", "--max-page-megabytes=16"});
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_TRUE(fixtures::IsCompleteJpeg(folder.path() + "big.jpg"));

  // Over the limit, but a resize in pixels makes it small anyway: read reduced, not refused.
  fs::remove(folder.path() + "big.jpg");
  const ProgramResult reduced =
      Rastrel(folder, {"-i", "big.tif", "--max-page-megabytes=10", "--width=200", "--height=200", "-d"});
  EXPECT_EQ(reduced.exitCode, 0) << reduced.err;
  EXPECT_NE(reduced.err.find("read reduced 2 times on each side"), std::string::npos) << reduced.err;
  EXPECT_LE(fixtures::PatternDifference(folder.path() + "big.jpg", PageKind::Rgb24Lzw, 0), kTolerance);
}

// Counters in the file name alone no longer hold the batch to one worker: each file is named
// when it is committed, in input order, and a failed file takes no number, as before.
TEST(CommandLineInputsE2E, NumberedNamesConvertInParallelAndMatchAOneWorkerRun) {
  TempFolder folder;
  const std::string top = folder.path();
  for (int i = 0; i < 12; ++i) {
    const std::string name = top + "in/f" + std::to_string(10 + i) + ".tif";
    if (i == 4) {
      fs::create_directories(top + "in");
      ASSERT_TRUE(fixtures::WriteNotATiff(name));
    } else if (i == 7) {
      ASSERT_TRUE(
          fixtures::WriteTiff(name, std::vector<PageSpec>{{PageKind::Grey8, 40, 30}, {PageKind::Rgb24Lzw}}));
    } else {
      WritePattern(name, 48 + i, 40);
    }
  }
  folder.MakeFolder("one");
  folder.MakeFolder("many");
  const Params common = {"-q", "-i", "in", "--filename-mask=Scan_%n%_%filename%.%ext%"};
  Params one = common;
  one.insert(one.end(), {"-o", "one", "--threads=1"});
  Params many = common;
  many.insert(many.end(), {"-o", "many", "--threads=4"});
  EXPECT_EQ(Rastrel(folder, one).exitCode, 1);  // the damaged file
  EXPECT_EQ(Rastrel(folder, many).exitCode, 1);

  const std::vector<std::string> names = Outputs(top + "one/");
  ASSERT_EQ(names.size(), 12u);  // 10 single pages and one file of two
  EXPECT_EQ(names.front(), "scan_00001_f10.jpg");
  EXPECT_EQ(names[4], "scan_00005_f15.jpg");  // f14 failed and took no number
  EXPECT_EQ(names[6], "scan_00007_f17[1].jpg");
  EXPECT_EQ(Outputs(top + "many/"), names);
  for (const std::string& name : names) {
    EXPECT_TRUE(ReadAll(top + "one/" + name) == ReadAll(top + "many/" + name)) << name;
  }
}

}  // namespace
}  // namespace rastrel
