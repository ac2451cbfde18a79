#include "batch/worker_process.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch/fault_injection.h"
#include "batch/wire_format.h"
#include "batch/worker_protocol.h"
#include "engine/convert.h"
#include "engine/input_guard.h"
#include "engine/overlay_stages.h"
#include "platform/pipe.h"
#include "platform/process_control.h"
#include "platform/temporary_owner.h"

namespace rastrel {
namespace {

// A worker's own exit codes, outside the program's list (platform/exit_codes.h) on purpose:
// only the coordinator sees them, and only to name the end in a file's diagnostic; no
// script ever does, as a worker is never started by a user.
enum WorkerExit { kDone = 0, kNoParent = 1, kBadSetup = 2, kBadJob = 3 };

// More than the decoded size of an A4 colour page at 600 dpi.
constexpr std::uint64_t kReusedMemoryBytes = std::uint64_t{256} << 20;

void Send(const std::string& frame) {
  // The coordinator has gone: nobody wants the result, and nothing may be left half done.
  if (!WriteAllBytes(kWorkerResultDescriptor, frame)) std::_Exit(kDone);
}

// Everything the worker keeps for the whole batch.
struct WorkerBatch {
  WorkerSetup setup;
  InputMap inputs;
  std::optional<InputGuard> guard;
  std::unique_ptr<OverlayStages> overlay;
  std::string overlayError;
};

FileResult ConvertJob(const WorkerBatch& worker, const WorkerJob& job) {
  BatchContext batch{worker.setup.settings, worker.setup.target,  worker.setup.outputFolder,
                     worker.setup.debug,    worker.overlay.get(), &worker.inputs,
                     &*worker.guard};
  batch.libtiffOnly = job.libtiffOnly;
  batch.randomSeed = worker.setup.randomSeed;

  std::set<std::string> announced;
  std::vector<StagedFile> staged;
  OutputStaging staging;
  staging.tag = job.tag;
  // The coordinator writes the output file systems out once, when the batch ends.
  staging.flushEachPage = false;
  staging.beforeWriting = [&](const std::string& folder) {
    if (announced.insert(folder).second) Send(EncodeFolderNotice({job.position, folder}));
  };
  staging.staged = [&](const StagedFile& file) { staged.push_back(file); };
  batch.staging = &staging;

  if (!worker.overlay) {
    FileResult failed;
    failed.reason = worker.overlayError;
    failed.diagnostics.push_back(worker.overlayError);
    return failed;
  }
  const InjectedFault fault = FaultForInput(job.entry.path);
  if (std::optional<std::string> failure = ActOutFault(fault, job.entry.path)) {
    FileResult failed;
    failed.reason = *failure;
    failed.diagnostics.push_back(std::move(*failure));
    return failed;
  }
  FileResult result = ConvertInputFile(batch, job.entry, job.counters);
  ActOutFaultAfterWriting(fault, job.entry.path);
  result.staged = std::move(staged);
  return result;
}

}  // namespace

bool IsWorkerInvocation(int argc, const char* const* argv) {
  return argc >= 2 && argv[1] != nullptr && std::string_view(argv[1]) == kWorkerModeArgument;
}

int RunWorkerProcess(int argc, const char* const* argv) {
  IgnoreBrokenPipeSignal();
  IgnoreTerminalInterrupts();
  // Descriptors this process hands on would keep the coordinator from seeing it end.
  SetCloseOnExec(kWorkerJobDescriptor);
  SetCloseOnExec(kWorkerResultDescriptor);
  if (argc >= 3) {
    const long parent = std::strtol(argv[2], nullptr, 10);
    if (!EndWithParent(parent)) return kNoParent;
  }
  // Under any other name, the coordinator could not find this worker's files to remove them.
  if (argc >= 4 && !AdoptTemporaryOwner(argv[3])) return kBadSetup;

  const std::optional<Frame> frame = ReadFrame(kWorkerJobDescriptor);
  if (!frame || frame->kind != static_cast<std::uint8_t>(MessageKind::Setup)) return kBadSetup;
  std::optional<WorkerSetup> setup = DecodeSetup(frame->payload);
  if (!setup) return kBadSetup;

  WorkerBatch worker;
  worker.setup = std::move(*setup);
  if (worker.setup.memoryLimitBytes != 0) LimitAddressSpace(worker.setup.memoryLimitBytes);
  // A worker converts page after page: keeping a page's worth of freed memory saves the
  // system the work of handing out fresh zeroed memory for every page.
  KeepFreedMemoryForReuse(kReusedMemoryBytes);
  for (const std::string& path : worker.setup.inputPaths) worker.inputs.Add(path, "");
  worker.guard.emplace(worker.inputs);
  worker.overlay = OverlayStages::Load(worker.setup.settings, worker.overlayError);
  Send(EncodeReady());

  for (;;) {
    const std::optional<Frame> next = ReadFrame(kWorkerJobDescriptor);
    if (!next) return kDone;
    if (next->kind != static_cast<std::uint8_t>(MessageKind::Job)) return kBadJob;
    const std::optional<WorkerJob> job = DecodeJob(next->payload);
    if (!job) return kBadJob;
    WorkerResult result;
    result.position = job->position;
    result.result = ConvertJob(worker, *job);
    Send(EncodeResult(result));
  }
}

}  // namespace rastrel
