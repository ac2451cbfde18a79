/*
 * Tests ConvertWorker on five generated inputs, the second of which is not a TIFF. WorkerBatch
 * builds the input files, the settings and the batch. Its Run records each report together with a
 * status snapshot taken inside the report callback, so each snapshot shows progress exactly as it
 * stood when that file was reported. The tests check the numbering of outputs, progress and
 * durations, debug-mode format detection, and stopping after the current file.
 */
#include "batch/worker.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "codec/encoding.h"
#include "platform/filesystem.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tiff_fixtures.h"

namespace rastrel {
namespace {

using fixtures::PageKind;

// Five inputs; the second is not a TIFF.
struct WorkerBatch {
  fixtures::TempFolder temp;
  Settings settings;
  ConversionTarget target{"jpg", FIF_JPEG, 0, true, 0};
  InputMap inputs;
  BatchContext batch{settings, target, temp.MakeFolder("out")};
  BatchStatus status;
  // Brace order is randomNumber, then fileCounter: numbering starts at 1.
  FileCounters counters{123, 1};
  std::vector<FileReport> reports;
  std::vector<BatchProgress> progressAtReport;

  WorkerBatch() {
    // Save flags are derived from the settings for the jpg extension.
    target.saveFlags = ComputeSaveFlags(settings, "jpg");
    batch.inputs = &inputs;
    settings.advanced.filenameMask = "IMG_%n%.%ext%";
    for (int i = 1; i <= 5; ++i) {
      const std::string path = temp.path() + "in/f" + std::to_string(i) + ".tif";
      // Called on every pass; creating a folder that already exists does not stop the loop.
      temp.MakeFolder("in");
      if (i == 2) {
        EXPECT_TRUE(fixtures::WriteNotATiff(path));
      } else {
        EXPECT_TRUE(fixtures::WriteTiff(path, fixtures::PageSpec{PageKind::Grey8, 16, 16}));
      }
      // With an empty relative subfolder, outputs land directly in the output folder.
      inputs.Add(path, "");
    }
    status.Reset();
  }
  int Run(const std::function<void(const FileReport&)>& also = {}) {
    return ConvertWorker(batch, status, counters, [&](const FileReport& report) {
      reports.push_back(report);
      // The snapshot is taken before any extra callback runs, so a stop request made there is not
      // yet visible in it.
      progressAtReport.push_back(status.Snapshot());
      if (also) also(report);
    });
  }
};

TEST(ConvertWorker, ConvertsInOrderAndNumbersOnlySuccessfulFiles) {
  WorkerBatch w;
  EXPECT_EQ(w.Run(), 0);
  ASSERT_EQ(w.reports.size(), 5u);
  EXPECT_EQ(w.status.Snapshot().resultCount, 4);
  // The counter starts at 1 and rises once per success: 4 successes give 5. The names run from
  // 00001, so each file takes the counter's value before the increment.
  EXPECT_EQ(w.counters.fileCounter, 5);
  EXPECT_NE(w.counters.randomNumber, 0);
  // File 2 fails and takes no number, so file 3 becomes img_00002.jpg. Names come out in lower
  // case even though the mask is upper case.
  const char* names[] = {"img_00001.jpg", "", "img_00002.jpg", "img_00003.jpg", "img_00004.jpg"};
  for (std::size_t i = 0; i < 5; ++i) {
    const FileReport& r = w.reports[i];
    EXPECT_EQ(r.position, i + 1);
    EXPECT_EQ(r.inputPath, w.inputs.entries()[i].path);
    EXPECT_EQ(r.result.converted, i != 1);
    if (i != 1) {
      EXPECT_EQ(r.result.outputPath, w.batch.outputFolder + names[i]);
    }
    EXPECT_TRUE(r.detectedFormat.empty()) << "formats are looked up only in debug mode";
    EXPECT_EQ(w.progressAtReport[i].progressCount, static_cast<int>(i + 1));
    EXPECT_EQ(w.progressAtReport[i].progressPath, r.inputPath);
  }
  // The previous file's duration, at least a second after a success, 0 after a failure.
  EXPECT_EQ(w.progressAtReport[0].lastDuration, 0);
  // The duration is in milliseconds, so 1000 is one second.
  EXPECT_GE(w.progressAtReport[1].lastDuration, 1000);
  EXPECT_EQ(w.progressAtReport[2].lastDuration, 0);
  EXPECT_GE(w.progressAtReport[3].lastDuration, 1000);
}

TEST(ConvertWorker, DebugModeReportsEachFilesFormatAndOutcome) {
  WorkerBatch w;
  w.batch.debug = true;
  w.Run();
  ASSERT_EQ(w.reports.size(), 5u);
  const FileReport& good = w.reports[0];
  EXPECT_EQ(good.detectedFormat, "TIFF (LE)");
  EXPECT_TRUE(good.result.converted);
  EXPECT_EQ(good.result.outputPath, w.batch.outputFolder + "img_00001.jpg");
  const FileReport& bad = w.reports[1];
  EXPECT_FALSE(bad.detectedFormat.empty());
  EXPECT_FALSE(bad.result.converted);
  EXPECT_FALSE(bad.result.reason.empty());
  // Even the file that is not a TIFF leaves diagnostics in debug mode.
  EXPECT_FALSE(w.reports[1].result.diagnostics.empty());
}

TEST(ConvertWorker, AStopRequestEndsTheBatchAfterTheCurrentFile) {
  WorkerBatch w;
  w.Run([&](const FileReport& report) {
    // The stop is requested while file 3 is being reported, so files 4 and 5 are never started.
    if (report.position == 3) w.status.RequestStop();
  });
  EXPECT_EQ(w.reports.size(), 3u);
  EXPECT_EQ(w.status.Snapshot().resultCount, 2);  // the second file fails
  // File 3 produced img_00002.jpg, so img_00003.jpg could only have come from file 4.
  EXPECT_EQ(FileSize(w.batch.outputFolder + "img_00003.jpg"), kFileMissing);
}

}  // namespace
}  // namespace rastrel
