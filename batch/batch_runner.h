// One batch from start to end, the same for both faces: the inputs are collected into the
// input list, then converted in worker processes, on a thread of the runner's own while the
// face keeps its own loop (a progress line, a progress window). What happens is reported to
// an observer as structured facts; the face decides what to print or show. The face stops
// the batch through the runner, after the files in hand or at once, and may hold new files
// back while it asks the user a question.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch/worker.h"
#include "engine/context.h"
#include "formats/batch_status.h"
#include "formats/conversion_target.h"
#include "formats/input_collection.h"
#include "formats/input_map.h"
#include "settings/settings.h"

namespace rastrel {

class OverlayStages;

enum class InputKind {
  File,    // one file named by the user
  List,    // a list file: one path per line
  Folder,  // a folder tree
};

struct InputSource {
  InputKind kind = InputKind::File;
  std::string path;  // a folder ends in '/'
};

struct BatchRequest {
  // Collected in this order into `inputs`; none when the list is already filled.
  std::vector<InputSource> sources;
  // Where the sources are collected and what is converted: the window's list, which lives
  // on after the batch. The runner keeps a list of its own when none is given.
  InputMap* inputs = nullptr;
  AddedFileHook onAdded;  // the window's: called on the runner's thread for each file added
  bool convert = true;    // false: collect only (the window's imports)

  // What the conversion needs; validated before (FirstFailedCheck).
  Settings settings;
  ConversionTarget target;
  std::string outputFolder;                // absolute, ends in '/'
  const OverlayStages* overlay = nullptr;  // loaded whenever the settings frame or watermark
  FileCounters counters;                   // "%n%" and "%rnd%" from where the list left them
  int workers = 0;                         // 0: the settings' count, else one per processor
  bool debug = false;                      // diagnostics and detected formats in the reports
};

class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // Collection has ended: how many files it added, and what it could not take.
  virtual void CollectionFinished(int /*added*/, const std::vector<SkippedInput>& /*skipped*/) {}
  // A file became the one the batch is at (1-based position), in input order.
  virtual void FileStarted(std::size_t /*position*/, const std::string& /*path*/) {}
  // A file's result, in input order.
  virtual void FileFinished(const FileReport& /*report*/) {}
};

enum class BatchEnd {
  Completed,          // everything collected was tried (each file may still have failed)
  StoppedCollecting,  // a stop came while the inputs were being collected: nothing converted
  Stopped,            // a stop came during the conversion
  NothingCollected,   // collection added no file: nothing to convert
  CannotStart,        // no thread could be started
};

struct BatchOutcome {
  BatchEnd end = BatchEnd::Completed;
  int collected = 0;  // files added by this batch's collection (the list's size when none)
  int converted = 0;
  std::vector<SkippedInput> skipped;
  FileCounters counters;  // where "%n%" and "%rnd%" stand now
};

enum class StopStrength {
  AfterFilesInHand,  // nothing new starts; what is in hand finishes and is reported
  Now,               // what is in hand is given up and its partial outputs removed
};

class BatchRunner {
 public:
  // Starts the batch at once on a thread of its own. The observer must outlive the runner.
  BatchRunner(BatchRequest request, BatchObserver& observer);
  // Stops at once and waits for the thread: nothing is left behind half-written.
  ~BatchRunner();
  BatchRunner(const BatchRunner&) = delete;
  BatchRunner& operator=(const BatchRunner&) = delete;

  void Stop(StopStrength strength);
  // While paused no new file starts (a question is on the screen); nothing is given up.
  void SetPaused(bool paused) { status_.SetPaused(paused); }

  // What the batch is at, for a progress display.
  BatchProgress Progress() const { return status_.Snapshot(); }
  bool Finished() const;

  // Waits until the batch has ended, calling `tick` on this thread about every `tickMs`
  // milliseconds meanwhile, and returns its outcome.
  BatchOutcome Wait(const std::function<void()>& tick = {}, int tickMs = 200);

 private:
  void Execute();

  BatchRequest request_;
  BatchObserver& observer_;
  BatchStatus status_;
  InputMap ownInputs_;
  BatchOutcome outcome_;
  struct Sync;
  std::unique_ptr<Sync> sync_;
  std::thread thread_;
};

}  // namespace rastrel
