/*
 * Tests BatchRunner end to end on small TIFF pages written into a scratch "in" folder. The
 * Recorder observer logs each report as one line, so a test can compare the order of collection,
 * start and finish events. RunnerSlot lets an observer callback, running on the runner's thread,
 * stop a runner whose constructor has not yet returned. The tests cover a full batch with one and
 * three workers, converting a given list, import-only runs, both stop strengths, a stop while
 * collecting, and a batch that collects nothing.
 */
#include "batch/batch_runner.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "batch/fault_injection.h"
#include "codec/encoding.h"
#include "tests/support/output_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tiff_fixtures.h"
#include "tests/support/worker_mode.h"

namespace rastrel {
namespace {

using fixtures::PageKind;
using fixtures::PageSpec;

// Everything the runner tells, as it tells it.
class Recorder : public BatchObserver {
 public:
  // Reports arrive on the runner's thread while the test thread reads later, so each event is
  // stored under the mutex.
  void CollectionFinished(int added, const std::vector<SkippedInput>& skipped) override {
    std::lock_guard lock(mutex_);
    events.push_back("collected " + std::to_string(added) + ", skipped " + std::to_string(skipped.size()));
    if (onCollected) onCollected();
  }
  void FileStarted(std::size_t position, const std::string& path) override {
    {
      std::lock_guard lock(mutex_);
      events.push_back("at " + std::to_string(position) + " " + Name(path));
    }
    // onStarted runs outside the lock, because it may block in RunnerSlot::Stop until the runner
    // is set.
    if (onStarted) onStarted(position);
  }
  void FileFinished(const FileReport& report) override {
    std::lock_guard lock(mutex_);
    events.push_back("done " + std::to_string(report.position) + " " + Name(report.inputPath) + " " +
                     (report.result.converted ? "converted" : "failed: " + report.result.reason));
    reports.push_back(report);
  }

  // Keeps the last path component: "/x/in/a.tif" gives "a.tif". With no slash, rfind's npos plus
  // one wraps to 0 and the whole string is kept.
  static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

  std::vector<std::string> events;
  std::vector<FileReport> reports;
  std::function<void()> onCollected;
  std::function<void(std::size_t)> onStarted;

 private:
  std::mutex mutex_;
};

// The runner reports from its own thread from the moment it is made; a test that stops it
// from inside a report reaches it through here, once it exists.
class RunnerSlot {
 public:
  // Called once the constructor has returned; it wakes any report already waiting to stop the
  // runner.
  void Set(BatchRunner& runner) {
    std::lock_guard lock(mutex_);
    runner_ = &runner;
    set_.notify_all();
  }
  void Stop(StopStrength strength) {
    std::unique_lock lock(mutex_);
    // A report may come before Set, so Stop waits until the runner exists.
    set_.wait(lock, [&] { return runner_ != nullptr; });
    runner_->Stop(strength);
  }

 private:
  std::mutex mutex_;
  std::condition_variable set_;
  BatchRunner* runner_ = nullptr;
};

struct RunnerBatch {
  fixtures::TempFolder temp;
  // Initialized after temp, which is declared first, so both folders are made inside it.
  std::string in = temp.MakeFolder("in");
  std::string out = temp.MakeFolder("out");

  void Page(const std::string& name, PageKind kind = PageKind::Rgb24Lzw) {
    // A name with a subfolder gets that folder made under "in" first.
    if (const auto slash = name.rfind('/'); slash != std::string::npos)
      temp.MakeFolder("in/" + name.substr(0, slash));
    // Every page is 48 by 32 pixels.
    ASSERT_TRUE(fixtures::WriteTiff(in + name, PageSpec{kind, 48, 32})) << name;
  }

  // Walks the whole "in" folder and writes jpg files into "out", with both counters starting at 1.
  BatchRequest Request(int workers = 1) const {
    BatchRequest request;
    request.sources.push_back({InputKind::Folder, in});
    request.target = ConversionTarget{"jpg", FIF_JPEG, 0, true, 0};
    request.target.saveFlags = ComputeSaveFlags(request.settings, "jpg");
    request.outputFolder = out;
    request.counters = {1, 1};
    request.workers = workers;
    return request;
  }
};

TEST(BatchRunner, CollectsThenConvertsAndReportsEachFileInOrder) {
  RunnerBatch b;
  b.Page("a.tif");
  // The fake TIFF is collected but fails to convert, so three files are collected and two are
  // converted.
  b.temp.Write("in/b.tif", "not a picture");
  b.Page("c.tif", PageKind::Grey8);
  // Three workers must give the same events as one, since reports come in input order whatever
  // order the workers finish in.
  for (int workers : {1, 3}) {
    Recorder recorder;
    BatchRunner runner(b.Request(workers), recorder);
    const BatchOutcome outcome = runner.Wait();
    EXPECT_EQ(outcome.end, BatchEnd::Completed);
    EXPECT_EQ(outcome.collected, 3);
    EXPECT_EQ(outcome.converted, 2);
    EXPECT_EQ(outcome.counters.fileCounter, 3) << "advanced once per converted file";
    // One collection line, plus one start and one finish for each of the three files.
    ASSERT_EQ(recorder.events.size(), 7u) << workers;
    EXPECT_EQ(recorder.events[0], "collected 3, skipped 0");
    EXPECT_EQ(recorder.events[1], "at 1 a.tif");
    EXPECT_EQ(recorder.events[2], "done 1 a.tif converted");
    EXPECT_EQ(recorder.events[3], "at 2 b.tif");
    EXPECT_TRUE(recorder.events[4].starts_with("done 2 b.tif failed: not a TIFF file")) << recorder.events[4];
    EXPECT_EQ(recorder.events[5], "at 3 c.tif");
    EXPECT_EQ(recorder.events[6], "done 3 c.tif converted");
    EXPECT_EQ(recorder.reports[0].result.writtenPaths, std::vector<std::string>{b.out + "a.jpg"});
    EXPECT_EQ(runner.Progress().resultCount, 2);
  }
}

TEST(BatchRunner, ConvertsTheGivenListWithItsCountersAndCollectsNothing) {
  RunnerBatch b;
  b.Page("a.tif");
  b.Page("b.tif");
  InputMap list;
  // Only b.tif is in the list, and the sources are cleared below, so a.tif in the folder is never
  // converted.
  list.Add(b.in + "b.tif", "");
  BatchRequest request = b.Request();
  request.sources.clear();
  request.inputs = &list;
  request.settings.advanced.filenameMask = "n%n%.%ext%";
  // The mask writes the file counter padded to five digits: starting at 41, the one file is named
  // n00041 and the counter is left at 42.
  request.counters = {7, 41};
  Recorder recorder;
  BatchRunner runner(std::move(request), recorder);
  const BatchOutcome outcome = runner.Wait();
  EXPECT_EQ(outcome.end, BatchEnd::Completed);
  EXPECT_EQ(outcome.collected, 1);
  EXPECT_EQ(outcome.counters.fileCounter, 42);
  // With no sources the runner sends no CollectionFinished event.
  EXPECT_EQ(recorder.events.front(), "at 1 b.tif") << "no collection was asked for";
  EXPECT_EQ(fixtures::FilesBelow(b.out), std::vector<std::string>{"n00041.jpg"});
}

TEST(BatchRunner, ImportsOnlyIntoTheGivenListWhenNoConversionIsAsked) {
  RunnerBatch b;
  b.Page("a.tif");
  b.Page("sub/b.tif");
  // A zero-byte file is skipped with the reason "is empty" rather than added.
  b.temp.Write("in/empty.tif", "");
  InputMap list;
  std::vector<std::string> hooked;
  BatchRequest request = b.Request();
  request.inputs = &list;
  request.convert = false;
  // Called for each file added, on the runner's thread.
  request.onAdded = [&](const std::string& path, const std::string&) {
    hooked.push_back(Recorder::Name(path));
  };
  Recorder recorder;
  BatchRunner runner(std::move(request), recorder);
  const BatchOutcome outcome = runner.Wait();
  EXPECT_EQ(outcome.end, BatchEnd::Completed);
  EXPECT_EQ(outcome.collected, 2);
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0].reason, "is empty");
  EXPECT_EQ(hooked, (std::vector<std::string>{"a.tif", "b.tif"}));
  // b.tif, found in "in/sub", keeps "sub/" relative to the walked folder.
  EXPECT_EQ(list.entries()[1].relativeSubfolder, "sub/");
  // An import-only run reports its collection and nothing else.
  EXPECT_EQ(recorder.events, std::vector<std::string>{"collected 2, skipped 1"});
  EXPECT_TRUE(fixtures::FilesBelow(b.out).empty());
}

// Files are in hand once a worker has them: one worker holds the file it converts, two
// workers hold the first two files from the start.
TEST(BatchRunner, AStopAfterTheFilesInHandFinishesThemAndStartsNoOther) {
  RunnerBatch b;
  for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif", "e.tif"}) b.Page(name);
  for (int workers : {1, 2}) {
    Recorder recorder;
    RunnerSlot self;
    recorder.onStarted = [&](std::size_t position) {
      // Stops from inside the report of the second file: with one worker only a.tif finishes, with
      // two both a.tif and b.tif do.
      if (position == 2) self.Stop(StopStrength::AfterFilesInHand);
    };
    BatchRequest request = b.Request(workers);
    // Each worker count gets its own output folder, so the first run's files do not count in the
    // second.
    request.outputFolder = b.temp.MakeFolder("out" + std::to_string(workers));
    BatchRunner runner(std::move(request), recorder);
    // Set after construction; the report for position 2 may already be blocked in Stop, waiting
    // for it.
    self.Set(runner);
    const BatchOutcome outcome = runner.Wait();
    EXPECT_EQ(outcome.end, BatchEnd::Stopped);
    EXPECT_EQ(outcome.converted, workers);
    ASSERT_EQ(recorder.reports.size(), static_cast<std::size_t>(workers));
    EXPECT_TRUE(recorder.reports.back().result.converted);
    const std::vector<std::string> written = {"a.jpg", "b.jpg"};
    // The expected files are the first `workers` names of the list.
    EXPECT_EQ(fixtures::FilesBelow(b.temp.path() + "out" + std::to_string(workers)),
              std::vector<std::string>(written.begin(), written.begin() + workers))
        << "nothing beyond the stop is left, not even a temporary file";
  }
}

// A file that never finishes: only a stop at once ends the batch before the time limit.
TEST(BatchRunner, AStopNowGivesUpTheFileInHandAndLeavesNothingOfIt) {
  // With fault injection on, the page whose name carries the hang marker never finishes
  // converting.
  const fixtures::ScopedEnv faults(kFaultsVariable, "1");
  RunnerBatch b;
  b.Page("a.tif");
  b.Page(std::string("b-") + std::string(kFaultHangMarker) + ".tif");
  b.Page("c.tif");
  Recorder recorder;
  RunnerSlot self;
  recorder.onStarted = [&](std::size_t position) {
    // Stops at once when the hanging file becomes the current one, so only a.tif is converted and
    // reported.
    if (position == 2) self.Stop(StopStrength::Now);
  };
  BatchRunner runner(b.Request(1), recorder);
  self.Set(runner);
  const BatchOutcome outcome = runner.Wait();
  EXPECT_EQ(outcome.end, BatchEnd::Stopped);
  EXPECT_EQ(outcome.converted, 1);
  ASSERT_EQ(recorder.reports.size(), 1u) << "the finished file is reported, the abandoned one is not";
  EXPECT_EQ(fixtures::FilesBelow(b.out), std::vector<std::string>{"a.jpg"});
}

TEST(BatchRunner, AStopWhileCollectingConvertsNothing) {
  RunnerBatch b;
  // Three pages, each in its own subfolder, give the walk three top-level entries.
  for (const char* name : {"a/1.tif", "b/2.tif", "c/3.tif"}) {
    b.temp.MakeFolder(std::string("in/") + std::string(name).substr(0, 1));
    b.Page(name);
  }
  Recorder recorder;
  RunnerSlot self;
  BatchRequest request = b.Request();
  // The first file added stops the batch; the test expects the walk to end with only that file
  // collected.
  request.onAdded = [&](const std::string&, const std::string&) {
    self.Stop(StopStrength::AfterFilesInHand);
  };
  BatchRunner runner(std::move(request), recorder);
  self.Set(runner);
  const BatchOutcome outcome = runner.Wait();
  EXPECT_EQ(outcome.end, BatchEnd::StoppedCollecting);
  EXPECT_EQ(outcome.collected, 1) << "the walk ends at the next top-level entry";
  EXPECT_EQ(outcome.converted, 0);
  EXPECT_TRUE(fixtures::FilesBelow(b.out).empty());
}

// Folder and list imports run on the runner's thread, counting what they add and, for a
// list, the lines that named something.
TEST(BatchRunner, ImportsRunBesideTheStarter) {
  RunnerBatch b;
  b.Page("a.tif");
  b.Page("B.TIFF");
  b.Page("sub/d.tif");
  b.Page("sub/deeper/e.tif");
  b.temp.Write("in/c.jpg", "x");
  // A link back to the parent folder makes a loop. The expected count of four shows that neither
  // the loop nor c.jpg adds a file.
  b.temp.Link("in/sub/loop", "..");
  // The list names one file and one folder, and the folder's single page is added too: two lines,
  // two files.
  const std::string list = b.temp.Write("list.lst", b.in + "a.tif\n" + b.in + "sub/deeper/\n");
  struct Case {
    InputSource source;
    int added;
    int entries;
  };
  // Each case gives the files the import should add and the entries it should count.
  for (const Case& c : {Case{{InputKind::Folder, b.in}, 4, 4}, Case{{InputKind::List, list}, 2, 2}}) {
    InputMap map;
    BatchRequest request = b.Request();
    request.sources = {c.source};
    request.inputs = &map;
    request.convert = false;
    Recorder recorder;
    BatchRunner runner(std::move(request), recorder);
    const BatchOutcome outcome = runner.Wait();
    EXPECT_EQ(outcome.collected, c.added) << c.source.path;
    // After an import, resultCount holds the files added and progressCount the entries counted.
    EXPECT_EQ(runner.Progress().resultCount, c.added) << c.source.path;
    EXPECT_EQ(runner.Progress().progressCount, c.entries) << c.source.path;
  }
}

TEST(BatchRunner, NothingCollectedIsNoConversion) {
  RunnerBatch b;
  // Only a text file is present, so collection adds nothing and the batch ends before any
  // conversion.
  b.temp.Write("in/notes.txt", "not an input");
  Recorder recorder;
  BatchRunner runner(b.Request(), recorder);
  const BatchOutcome outcome = runner.Wait();
  EXPECT_EQ(outcome.end, BatchEnd::NothingCollected);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"collected 0, skipped 0"});
}

}  // namespace
}  // namespace rastrel
