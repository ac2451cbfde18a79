/*
 * Runs one batch on a thread of its own. The constructor starts Execute, which collects the
 * request's sources into the input list and then, if asked, converts them in worker processes,
 * reporting to the observer as it goes and filling outcome_. Sync holds the done flag and the
 * condition variable that the thread, Wait and Finished share. outcome_ is written only by the
 * thread and read by Wait after the join. Stop, SetPaused and Progress act through status_, which
 * the thread polls.
 */
#include "batch/batch_runner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "batch/coordinator.h"

namespace rastrel {

struct BatchRunner::Sync {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

BatchRunner::BatchRunner(BatchRequest request, BatchObserver& observer)
    : request_(std::move(request)), observer_(observer), sync_(std::make_unique<Sync>()) {
  // Reset before the thread starts, because the thread reads the status at once.
  status_.Reset();
  try {
    thread_ = std::thread([this] {
      Execute();
      std::lock_guard lock(sync_->mutex);
      sync_->done = true;
      sync_->ended.notify_all();
    });
  } catch (const std::system_error&) {
    // When no thread can be made, the runner is born finished with CannotStart, so Wait returns at
    // once and the destructor has nothing to join.
    outcome_.end = BatchEnd::CannotStart;
    sync_->done = true;
  }
}

BatchRunner::~BatchRunner() {
  if (thread_.joinable()) {
    // Stopping at once before the join keeps destruction from waiting out a whole batch.
    Stop(StopStrength::Now);
    thread_.join();
  }
}

void BatchRunner::Stop(StopStrength strength) {
  if (strength == StopStrength::Now)
    status_.RequestStopNow();
  else
    status_.RequestStop();
}

bool BatchRunner::Finished() const {
  std::lock_guard lock(sync_->mutex);
  return sync_->done;
}

BatchOutcome BatchRunner::Wait(const std::function<void()>& tick, int tickMs) {
  {
    std::unique_lock lock(sync_->mutex);
    // wait_for with a predicate returns false only on a timeout while not done. tick then runs
    // with the mutex released, so it may call Finished or Progress, which lock the same mutex.
    while (!sync_->ended.wait_for(lock, std::chrono::milliseconds(tickMs), [&] { return sync_->done; })) {
      if (!tick) continue;
      lock.unlock();
      tick();
      lock.lock();
    }
  }
  // The join comes before outcome_ is read, so the thread has stopped writing it.
  if (thread_.joinable()) thread_.join();
  return outcome_;
}

void BatchRunner::Execute() {
  InputMap& inputs = request_.inputs != nullptr ? *request_.inputs : ownInputs_;
  const std::size_t before = inputs.size();

  InputCollection collection(inputs, {}, request_.onAdded);
  collection.oncePerFile = request_.sources.size() > 1;
  for (const InputSource& source : request_.sources) {
    if (!status_.KeepGoing()) break;
    switch (source.kind) {
      case InputKind::File:
        // Only files found in a folder walk keep a subfolder: one named after a folder
        // input is not part of that folder's tree.
        collection.inputFolder.clear();
        AddNamedInputFile(collection, source.path);
        break;
      case InputKind::List:
        collection.inputFolder.clear();
        ImportList(collection, source.path, status_);
        break;
      case InputKind::Folder:
        // Relative subfolders are cut from the folder being walked.
        collection.inputFolder = source.path;
        ImportFolder(collection, status_);
        break;
    }
  }
  // Counts how much the list grew, so files already in a given list are not counted as added.
  const int added = static_cast<int>(inputs.size() - before);
  outcome_.skipped = std::move(collection.skipped);
  outcome_.counters = request_.counters;
  if (!request_.sources.empty()) observer_.CollectionFinished(added, outcome_.skipped);
  // With no sources, collected is the size of the whole given list: a list of one file gives 1.
  outcome_.collected = request_.sources.empty() ? static_cast<int>(inputs.size()) : added;

  // A stop during collection ends the batch; even files already added are not converted.
  if (!request_.sources.empty() && !status_.KeepGoing()) {
    outcome_.end = BatchEnd::StoppedCollecting;
    return;
  }
  if (!request_.convert) return;
  // Nothing is converted when the list is empty, or when sources were given and added nothing,
  // even if the given list already held files.
  if (inputs.empty() || (!request_.sources.empty() && added == 0)) {
    outcome_.end = BatchEnd::NothingCollected;
    return;
  }

  // Collection uses the progress counts for its own tally, so they restart before conversion.
  status_.ResetProgress();
  BatchContext batch{
      request_.settings, request_.target, request_.outputFolder, request_.debug, request_.overlay,
      &inputs,           nullptr};
  WorkerPoolOptions options;
  options.workers = request_.workers;
  options.onStarted = [this](std::size_t position, const std::string& path) {
    observer_.FileStarted(position, path);
  };
  std::size_t reported = 0;
  // Counts the files that got a report, to tell a stop that cut the batch short from one that came
  // after the last file.
  const FileReportSink sink = [this, &reported](const FileReport& report) {
    ++reported;
    observer_.FileFinished(report);
  };
  ConvertWorkerInProcesses(batch, status_, outcome_.counters, sink, options);
  outcome_.converted = status_.Snapshot().resultCount;
  // A stop that came when every file had been tried stopped nothing.
  outcome_.end = !status_.KeepGoing() && reported < inputs.size() ? BatchEnd::Stopped : BatchEnd::Completed;
}

}  // namespace rastrel
