// Progress shared between a running batch (import or conversion) and whoever started it.
// Counts, path and duration change only under the lock; keep going is read once per item.
//
// A stop comes in two strengths: after the items in hand (keep going cleared: nothing new
// starts, what is in hand finishes and counts) and now (the work in hand is abandoned, its
// partial outputs removed). While paused, nothing new starts, but nothing is abandoned.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace rastrel {

struct BatchProgress {
  int progressCount = 0;
  std::string progressPath;
  std::int64_t lastDuration = 0;  // ms
  int resultCount = 0;
};

class BatchStatus {
 public:
  // What a starter does before the thread starts.
  void Reset() {
    ResetProgress();
    keepGoing_.store(true);
    stopNow_.store(false);
    paused_.store(false);
  }
  // Between two phases of one batch: the counts start again, a stop already asked for holds.
  void ResetProgress() {
    std::lock_guard lock(mutex_);
    progress_ = {};
  }
  bool KeepGoing() const { return keepGoing_.load(std::memory_order_relaxed); }
  void RequestStop() { keepGoing_.store(false); }
  void RequestStopNow() {
    stopNow_.store(true);
    keepGoing_.store(false);
  }
  bool StopNowRequested() const { return stopNow_.load(std::memory_order_relaxed); }
  // Whether new items may start; a stop clears a pause.
  bool MayStartNext() const { return KeepGoing() && !paused_.load(std::memory_order_relaxed); }
  void SetPaused(bool paused) { paused_.store(paused); }
  bool Paused() const { return paused_.load(std::memory_order_relaxed); }

  BatchProgress Snapshot() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }
  template <typename Update>
  void Modify(Update&& update) {
    std::lock_guard lock(mutex_);
    update(progress_);
  }

 private:
  mutable std::mutex mutex_;
  BatchProgress progress_;
  std::atomic<bool> keepGoing_{true};
  std::atomic<bool> stopNow_{false};
  std::atomic<bool> paused_{false};
};

}  // namespace rastrel
