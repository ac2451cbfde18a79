// The conversion worker: walks the batch's inputs in order, converts each file and
// publishes its progress in the batch status. It prints nothing itself: each file's
// console lines and diagnostics go to the sink its starter passes, as one report per file
// in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/context.h"
#include "formats/batch_status.h"

namespace rastrel {

struct FileReport {
  std::size_t position = 0;  // 1-based number of the file in the batch
  std::string inputPath;
  // What the file's first bytes say it is, as IdentifySignature names it; looked up only
  // when the batch runs in debug mode, where it is shown.
  std::string detectedFormat;
  // Lines for standard error in every mode but quiet: what the batch did differently from
  // what was asked (a name taken by an earlier file, numbered).
  std::vector<std::string> notices;
  // result.diagnostics are for standard error, in debug mode only; result.reason names why
  // a file was not converted.
  FileResult result;
};

using FileReportSink = std::function<void(const FileReport&)>;

// Converts every entry of batch.inputs. Reads keep going once before each file; writes
// progress count, path and last duration at the start of each file and the result count
// at the end. `counters` are renewed after every converted file and live on after the
// batch. Returns 0.
int ConvertWorker(const BatchContext& batch, BatchStatus& status, FileCounters& counters,
                  const FileReportSink& sink);

}  // namespace rastrel
