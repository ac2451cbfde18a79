// Test programs that run batches in worker processes are their own worker executable:
// started with the worker argument, such a program is a worker process and never reaches
// its tests. Including this header in one of the program's files is all it takes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/worker_process.h"
#include "platform/filesystem.h"

namespace rastrel::fixtures {

inline bool RunAsWorkerWhenAsked() {
  const std::string cmdline = ReadWholeFile("/proc/self/cmdline").value_or("");
  std::vector<std::string> args;
  for (std::size_t at = 0; at < cmdline.size();) {
    const std::size_t end = std::min(cmdline.find('\0', at), cmdline.size());
    args.push_back(cmdline.substr(at, end - at));
    at = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  if (IsWorkerInvocation(static_cast<int>(argv.size()), argv.data())) {
    std::exit(RunWorkerProcess(static_cast<int>(argv.size()), argv.data()));
  }
  return false;
}

// Evaluated before main() in every program that includes this header.
[[maybe_unused]] inline const bool kRunsAsWorker = RunAsWorkerWhenAsked();

}  // namespace rastrel::fixtures
