/*
 * Converts the batch's inputs in this process, stopping once the status says not to keep going.
 * For each file the pages staged during its conversion are moved into place, and on success the
 * output times are stamped and the counters advanced. Its report goes to the sink, when one is
 * given, before the next file starts, and the progress at each file's start carries the duration
 * of the file before it.
 */
#include "batch/worker.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "batch/output_commit.h"
#include "batch/prepared_batch.h"
#include "engine/convert.h"
#include "engine/counters.h"
#include "engine/input_guard.h"
#include "engine/naming.h"
#include "formats/signature.h"
#include "platform/clock.h"
#include "platform/temporary_files.h"

namespace rastrel {

int ConvertWorker(const BatchContext& batch, BatchStatus& status, FileCounters& counters,
                  const FileReportSink& sink) {
  // The local context refers into prepared and is handed to the commit, so prepared must live for
  // the whole loop.
  PreparedBatch prepared(batch);
  BatchContext& local = prepared.context();

  // Pages are staged and moved into place file by file, so that names are settled as the
  // worker processes' coordinator settles them.
  std::vector<StagedFile> staged;
  OutputStaging staging;
  staging.staged = [&staged](const StagedFile& file) {
    TrackTemporaryFile(file.temporaryPath);
    staged.push_back(file);
  };
  local.staging = &staging;
  OutputCommit commit(local);

  int count = 0;
  int converted = 0;
  std::int64_t last = 0;
  if (local.inputs != nullptr) {
    for (const InputEntry& entry : *local.inputs) {
      if (!status.KeepGoing()) break;
      ++count;
      status.Modify([&](BatchProgress& progress) {
        progress.progressCount = count;
        progress.progressPath = entry.path;
        progress.lastDuration = last;
      });

      FileReport report;
      report.position = static_cast<std::size_t>(count);
      report.inputPath = entry.path;
      if (local.debug) report.detectedFormat = IdentifySignature(entry.path);

      const std::int64_t started = MonotonicMilliseconds();
      report.result = ConvertInputFile(local, entry, counters);
      // Takes the pages staged during this file and empties the list for the next one.
      report.result.staged = std::exchange(staged, {});
      if (std::string notice = commit.MoveIntoPlace(entry.path, report.result); !notice.empty())
        report.notices.push_back(std::move(notice));
      if (report.result.converted) {
        ++converted;
        // At least one second: a 250 ms file reports 1000 and a 3400 ms file reports 3400.
        last = std::max<std::int64_t>(MonotonicMilliseconds() - started, 1000);
        ConversionContext stamped{local, entry.path, entry.relativeSubfolder, counters, {}, {}, {}, {}, {}};
        stamped.writtenPaths = report.result.writtenPaths;
        StampOutputFileTime(stamped);
        // Counters advance only after a converted file, so a failed file leaves the numbering as
        // it was.
        AdvanceFileCounters(counters);
      } else {
        // A file that was not converted shows a duration of 0 at the next file.
        last = 0;
      }
      if (sink) sink(report);
    }
  }
  status.Modify([&](BatchProgress& progress) { progress.resultCount = converted; });
  return 0;
}

}  // namespace rastrel
