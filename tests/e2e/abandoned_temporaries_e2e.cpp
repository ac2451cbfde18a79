// A batch killed outright leaves its temporary files behind; the next batch that writes to
// those folders removes them, but never a file whose owner may still be writing it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/filesystem.h"
#include "platform/temporary_owner.h"
#include "tests/support/output_files.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tiff_fixtures.h"

namespace rastrel {
namespace {

namespace fs = std::filesystem;
using fixtures::FileAppears;
using fixtures::FilesBelow;
using fixtures::PageKind;
using fixtures::PageSpec;
using fixtures::ProgramResult;
using fixtures::ProgramRun;
using fixtures::TempFolder;

constexpr std::string_view kHeld = "sub/h-rastrel-fault-hold-written.tif";

ProgramRun Batch(const TempFolder& folder, std::vector<std::string> args) {
  ProgramRun run = fixtures::IsolatedRun(RASTREL_BIN, std::move(args), folder.path());
  run.timeoutMs = 60'000;
  return run;
}

std::vector<std::string> Temporaries(const std::string& root) {
  std::vector<std::string> found;
  for (const std::string& file : FilesBelow(root)) {
    if (fs::path(file).filename().string().starts_with(kTemporaryFilePrefix)) found.push_back(file);
  }
  return found;
}

// Inputs in a folder and a subfolder (kept as a subfolder of the output), large enough that
// a batch spends a while writing.
std::vector<std::string> WriteInputs(const TempFolder& folder) {
  std::vector<std::string> outputs;
  for (int i = 0; i < 14; ++i) {
    const std::string sub = i % 2 == 0 ? "" : "sub/";
    const std::string name = sub + "p" + std::to_string(i);
    const std::vector<PageSpec> pages(i % 5 == 0 ? 2 : 1, PageSpec{PageKind::Rgb24Lzw, 1600, 1200});
    fs::create_directories(folder.path() + "in/" + sub);
    EXPECT_TRUE(fixtures::WriteTiff(folder.path() + "in/" + name + ".tif", pages));
    if (pages.size() == 1) {
      outputs.push_back(name + ".jpg");
    } else {
      outputs.push_back(name + "[1].jpg");
      outputs.push_back(name + "[2].jpg");
    }
  }
  EXPECT_TRUE(
      fixtures::WriteTiff(folder.path() + "in/" + std::string(kHeld), PageSpec{PageKind::Rgb24Lzw, 64, 48}));
  outputs.push_back("sub/h-rastrel-fault-hold-written.jpg");
  std::sort(outputs.begin(), outputs.end());
  return outputs;
}

TEST(AbandonedTemporariesE2E, BatchesKilledAtAnyMomentLeaveNothingAfterTheNextRun) {
  TempFolder folder;
  const std::vector<std::string> expected = WriteInputs(folder);
  folder.MakeFolder("out");
  const std::string out = folder.path() + "out/";

  // Killed at moments spread over a whole batch, with one to three workers. Each run also
  // clears what the one before it left in the folders it reached.
  constexpr int kRuns = 20;
  int runsWithDebris = 0;
  for (int run = 0; run < kRuns; ++run) {
    fixtures::RunningProgram running(
        Batch(folder, {"-i", "in", "-o", "out", "--threads=" + std::to_string(1 + run % 3)}));
    ASSERT_TRUE(running.WaitForOutput("Converting...\n", 30'000));
    // The moment is what varies here; nothing is waited for.
    std::this_thread::sleep_for(std::chrono::milliseconds(run * 11 % 160));
    ASSERT_TRUE(running.SendSignal(SIGKILL));
    running.Wait();
    if (!Temporaries(out).empty()) ++runsWithDebris;
  }
  std::cout << "[ figures  ] runs after which temporary files were left: " << runsWithDebris << " of "
            << kRuns << "\n";

  // And once with a page known to be complete under its temporary name: the worker holding
  // it dies with its coordinator, and the file stays.
  {
    ProgramRun held = Batch(folder, {"-i", "in", "-o", "out"});
    held.env.emplace_back("RASTREL_TEST_FAULTS", "1");
    fixtures::RunningProgram running(held);
    ASSERT_TRUE(FileAppears(folder.path() + "in/" + std::string(kHeld) + ".written"));
    ASSERT_TRUE(running.SendSignal(SIGKILL));
    running.Wait();
    fs::remove(folder.path() + "in/" + std::string(kHeld) + ".written");
  }
  ASSERT_FALSE(Temporaries(out + "sub").empty()) << "nothing for the next run to clean";

  const ProgramResult last = fixtures::RunProgram(Batch(folder, {"-q", "-i", "in", "-o", "out"}));
  EXPECT_EQ(last.exitCode, 0) << last.out << last.err;
  EXPECT_EQ(Temporaries(out), std::vector<std::string>{});
  EXPECT_EQ(FilesBelow(out), expected);
  for (const std::string& name : expected) EXPECT_TRUE(fixtures::IsCompleteJpeg(out + name)) << name;
}

TEST(AbandonedTemporariesE2E, OnlyFilesOfGoneOwnersOnThisHostAreRemoved) {
  TempFolder folder;
  fs::create_directories(folder.path() + "in/sub");
  ASSERT_TRUE(fixtures::WriteTiff(folder.path() + "in/a.tif", PageSpec{PageKind::Rgb24Lzw, 64, 48}));
  ASSERT_TRUE(fixtures::WriteTiff(folder.path() + "in/sub/b.tif", PageSpec{PageKind::Rgb24Lzw, 64, 48}));
  folder.MakeFolder("out/sub");

  // This test process is a live owner on this host and boot.
  const TemporaryOwner live = CurrentTemporaryOwner();
  TemporaryOwner earlierBoot = live;
  earlierBoot.boot ^= 1;
  TemporaryOwner reusedId = live;
  reusedId.startTime += 1;
  TemporaryOwner elsewhere = earlierBoot;
  elsewhere.host ^= 1;
  const auto name = [](const TemporaryOwner& owner, std::string_view rest) {
    return std::string(kTemporaryFilePrefix) + FormatTemporaryOwner(owner) + "-" + std::string(rest);
  };
  const std::vector<std::string> removed = {
      "out/" + name(earlierBoot, "c12j3-aaaaaa"),
      "out/sub/" + name(earlierBoot, "bbbbbb"),
      "out/sub/" + name(reusedId, "c5j1-cccccc"),
  };
  const std::vector<std::string> kept = {
      "out/" + name(live, "c9j9-dddddd"), "out/sub/" + name(elsewhere, "c12j3-eeeeee"),
      "out/.~rastrel-c12j3-ffffff",  // no owner: nothing can be known about it
  };
  for (const std::string& file : removed) folder.Write(file, "partial");
  for (const std::string& file : kept) folder.Write(file, "partial");

  const ProgramResult r = fixtures::RunProgram(Batch(folder, {"-q", "-i", "in", "-o", "out"}));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const std::string& file : removed) EXPECT_FALSE(fs::exists(folder.path() + file)) << file;
  for (const std::string& file : kept) EXPECT_TRUE(fs::exists(folder.path() + file)) << file;
  EXPECT_TRUE(fixtures::IsCompleteJpeg(folder.path() + "out/a.jpg"));
  EXPECT_TRUE(fixtures::IsCompleteJpeg(folder.path() + "out/sub/b.jpg"));
}

}  // namespace
}  // namespace rastrel
