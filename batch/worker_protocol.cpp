/*
 * Encodes and decodes the frames between coordinator and worker: setup and job going out, ready,
 * folder notices and results coming back. Each decoder reads its fields in exactly the order its
 * encoder wrote them, so a field added to one must be added to the other at the same place. Every
 * decoder with a payload refuses one that runs short or leaves bytes over, through Finished() at
 * the end.
 */
#include "batch/worker_protocol.h"

#include <limits>

#include "batch/settings_wire.h"
#include "batch/wire_format.h"

namespace rastrel {
namespace {

std::string Framed(MessageKind kind, const WireWriter& writer) {
  return MakeFrame(static_cast<std::uint8_t>(kind), writer.bytes());
}

}  // namespace

std::string EncodeSetup(const WorkerSetup& setup) {
  WireWriter w;
  WriteSettings(w, setup.settings);
  w.Text(setup.target.extension);
  w.I32(setup.target.formatId);
  w.I32(setup.target.depth);
  w.Bool(setup.target.automatic);
  w.I32(setup.target.saveFlags);
  w.Text(setup.outputFolder);
  w.Bool(setup.debug);
  w.Texts(setup.inputPaths);
  w.U64(setup.memoryLimitBytes);
  w.U64(setup.randomSeed);
  return Framed(MessageKind::Setup, w);
}

std::optional<WorkerSetup> DecodeSetup(std::string_view payload) {
  WireReader r(payload);
  WorkerSetup setup;
  // Its own result is not needed: a short read leaves the reader failed, which Finished() below
  // reports.
  ReadSettings(r, setup.settings);
  setup.target.extension = r.Text();
  setup.target.formatId = r.I32();
  setup.target.depth = r.I32();
  setup.target.automatic = r.Bool();
  setup.target.saveFlags = r.I32();
  setup.outputFolder = r.Text();
  setup.debug = r.Bool();
  setup.inputPaths = r.Texts();
  setup.memoryLimitBytes = r.U64();
  setup.randomSeed = r.U64();
  if (!r.Finished()) return std::nullopt;
  return setup;
}

std::string EncodeJob(const WorkerJob& job) {
  WireWriter w;
  w.U64(job.position);
  w.Text(job.entry.path);
  w.Text(job.entry.relativeSubfolder);
  w.I32(job.counters.randomNumber);
  w.I32(job.counters.fileCounter);
  w.Bool(job.libtiffOnly);
  w.Text(job.tag);
  return Framed(MessageKind::Job, w);
}

std::optional<WorkerJob> DecodeJob(std::string_view payload) {
  WireReader r(payload);
  WorkerJob job;
  job.position = r.U64();
  job.entry.path = r.Text();
  job.entry.relativeSubfolder = r.Text();
  job.counters.randomNumber = r.I32();
  job.counters.fileCounter = r.I32();
  job.libtiffOnly = r.Bool();
  job.tag = r.Text();
  if (!r.Finished()) return std::nullopt;
  return job;
}

// Ready carries no payload, so its frame is a length of 1 followed by the kind byte.
std::string EncodeReady() { return MakeFrame(static_cast<std::uint8_t>(MessageKind::Ready), {}); }

std::string EncodeFolderNotice(const WorkerFolderNotice& notice) {
  WireWriter w;
  w.U64(notice.position);
  w.Text(notice.folder);
  return Framed(MessageKind::Folder, w);
}

std::optional<WorkerFolderNotice> DecodeFolderNotice(std::string_view payload) {
  WireReader r(payload);
  WorkerFolderNotice notice;
  notice.position = r.U64();
  notice.folder = r.Text();
  if (!r.Finished()) return std::nullopt;
  return notice;
}

std::string EncodeResult(const WorkerResult& result) {
  WireWriter w;
  const FileResult& file = result.result;
  w.U64(result.position);
  w.Bool(file.converted);
  w.Text(file.reason);
  w.Text(file.outputPath);
  w.Texts(file.writtenPaths);
  w.Texts(file.diagnostics);
  // Staged files go as a count and then four fields each, with the marker page widened to 64 bits.
  w.U64(file.staged.size());
  for (const StagedFile& staged : file.staged) {
    w.Text(staged.temporaryPath);
    w.Text(staged.path);
    w.Text(staged.unmarkedPath);
    w.U64(static_cast<std::uint64_t>(staged.markerPage));
  }
  return Framed(MessageKind::Result, w);
}

std::optional<WorkerResult> DecodeResult(std::string_view payload) {
  WireReader r(payload);
  WorkerResult result;
  FileResult& file = result.result;
  result.position = r.U64();
  file.converted = r.Bool();
  file.reason = r.Text();
  file.outputPath = r.Text();
  file.writtenPaths = r.Texts();
  file.diagnostics = r.Texts();
  const std::uint64_t stagedCount = r.U64();
  // Each staged file takes at least 32 bytes (three 8-byte text lengths and the 8-byte marker), so
  // a count above a sixteenth of the payload cannot be genuine and is refused before the loop.
  if (stagedCount > payload.size() / 16) return std::nullopt;
  // The loop stops at the first failed read rather than running the count to its end.
  for (std::uint64_t i = 0; i < stagedCount && r.ok(); ++i) {
    StagedFile staged;
    staged.temporaryPath = r.Text();
    staged.path = r.Text();
    staged.unmarkedPath = r.Text();
    const std::uint64_t marker = r.U64();
    // A marker that would not fit in an int is refused rather than narrowed.
    if (marker > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    staged.markerPage = static_cast<int>(marker);
    file.staged.push_back(std::move(staged));
  }
  if (!r.Finished()) return std::nullopt;
  return result;
}

}  // namespace rastrel
