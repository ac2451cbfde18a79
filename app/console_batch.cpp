#include "app/console_batch.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/capped_lines.h"
#include "app/console_paths.h"
#include "app/fill_template.h"
#include "app/progress_line.h"
#include "batch/batch_checks.h"
#include "batch/batch_runner.h"
#include "batch/worker.h"
#include "codec/encoding.h"
#include "engine/context.h"
#include "engine/counters.h"
#include "engine/overlay_stages.h"
#include "formats/batch_status.h"
#include "formats/conversion_target.h"
#include "formats/format_registry.h"
#include "formats/input_collection.h"
#include "formats/input_map.h"
#include "platform/clock.h"
#include "platform/exit_codes.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"
#include "platform/process_control.h"
#include "platform/terminal.h"
#include "settings/debug_echo.h"
#include "settings/language.h"

namespace rastrel {

namespace {

std::string_view Message(std::string_view group, std::string_view key) { return LanguageText(group, key); }

std::string_view StoppedText() { return Message("Msg", "Conversion is not complete"); }

std::string FilesConvertedText(int converted, int collected) {
  return FillTemplate(Message("Msg", "Files converted"), std::to_string(converted),
                      std::to_string(collected));
}

// Everything the batch prints. The worker's reports arrive on its own thread while the
// main thread keeps the progress line up to date; one lock keeps lines whole, and the
// progress line is erased before any line is written.
class BatchOutput {
 public:
  BatchOutput(Console& console, ProgressLine& progress, bool quiet, bool debug)
      : console_(console), progress_(progress), quiet_(quiet), debug_(debug) {}

  bool quiet() const { return quiet_; }
  bool debug() const { return debug_; }

  void Line(std::string_view line) {
    std::lock_guard lock(mutex_);
    progress_.Erase();
    console_.WriteLine(line);
  }
  void Unquiet(std::string_view line) {
    if (!quiet_) Line(line);
  }
  void Debug(std::string_view line) {
    if (debug_) Line(line);
  }
  void ErrorLine(std::string_view line) {
    std::lock_guard lock(mutex_);
    progress_.Erase();
    console_.WriteErrorLine(line);
  }
  void Progress(const ProgressFacts& facts) {
    std::lock_guard lock(mutex_);
    progress_.Show(facts);
  }
  void EndProgress() {
    std::lock_guard lock(mutex_);
    progress_.Erase();
  }

 private:
  Console& console_;
  ProgressLine& progress_;
  bool quiet_;
  bool debug_;
  std::mutex mutex_;
};

// What validation settles before any file is touched.
struct BatchPlan {
  std::vector<InputSource> sources;  // in the order given
  std::string outputFolder;
  std::string conversionType;
  std::unique_ptr<OverlayStages> overlay;
  std::string overlayError;  // why `overlay` could not be loaded
};

// The "Error: " line on standard output, and beside it on standard error which path the
// system refused and why, when it said why.
void RefusePath(BatchOutput& out, std::string_view line, const std::string& path, const std::string& reason) {
  out.Line(line);
  if (!reason.empty()) out.ErrorLine(PathLine(path, reason));
}

// Where the list read from standard input is found; its lines name paths relative to the
// working folder, as any list's do.
constexpr std::string_view kStandardInputList = "/dev/stdin";

// One input as typed becomes a source of the batch. False after printing the error line.
bool ResolveOneInput(const std::string& text, const ConsoleRequest& request, BatchOutput& out,
                     BatchPlan& plan, std::string& firstFolder) {
  out.Debug("Input: " + text);
  if (text == "-") {
    plan.sources.push_back({InputKind::List, std::string(kStandardInputList)});
    if (firstFolder.empty()) firstFolder = request.workingFolder;
    return true;
  }
  const ResolvedInput input = ResolveInput(text, request.workingFolder);
  if (input.folder) {
    if (!input.exists) {
      RefusePath(out, "Error: Invalid input folder", input.path, input.reason);
      return false;
    }
    plan.sources.push_back({InputKind::Folder, input.path});
  } else {
    // An empty file has nothing to convert; the system has no reason to give for it.
    if (!input.exists || FileSize(input.path) <= 0) {
      RefusePath(out, "Error: Invalid input file", input.path, input.reason);
      return false;
    }
    const std::string extension = LowerExtension(input.path);
    plan.sources.push_back(
        {extension == "txt" || extension == "lst" ? InputKind::List : InputKind::File, input.path});
  }
  if (firstFolder.empty()) firstFolder = FolderPart(input.path);
  return true;
}

// Inputs, output folder and conversion type. False after printing the error line.
bool ResolveRequestPaths(const ConsoleRequest& request, BatchOutput& out, BatchPlan& plan) {
  // Without one, the output folder is the first input's folder, or the folder of that file.
  std::string firstFolder;
  for (const std::string& text : request.inputs) {
    if (!ResolveOneInput(text, request, out, plan, firstFolder)) return false;
  }

  const std::string outputText = request.outputText.empty() ? firstFolder : request.outputText;
  out.Debug("Output: " + outputText);
  const ResolvedFolder output = ResolveFolder(outputText, request.workingFolder);
  if (!output.exists) {
    RefusePath(out, "Error: Invalid output folder", output.path, output.reason);
    return false;
  }
  plan.outputFolder = output.path;

  plan.conversionType =
      request.conversionText.empty() ? ProductRegistry().OutputFormats().front() : request.conversionText;
  out.Debug("Conversion: " + plan.conversionType);
  return true;
}

// The console's words for a failed check.
std::string ErrorLine(const CheckFailure& failure) {
  switch (failure.check) {
    case BatchCheck::ConversionType:
      return "Error: Invalid conversion type";
    case BatchCheck::Depth:
      return "Error: Invalid " + failure.subject + "-bpp value";
    case BatchCheck::Quality:
      return "Error: Invalid " + failure.subject + "-quality value";
    case BatchCheck::Width:
      return "Error: Invalid width value";
    case BatchCheck::Height:
      return "Error: Invalid height value";
    case BatchCheck::Brightness:
      return "Error: Invalid brightness value";
    case BatchCheck::Contrast:
      return "Error: Invalid contrast value";
    case BatchCheck::Gamma:
      return "Error: Invalid gamma value";
    case BatchCheck::WatermarkFont:
      return std::string("Error: ") + kInvalidWatermarkFont;
    case BatchCheck::WatermarkImage:
    case BatchCheck::EmptyWatermarkImage:
      return "Error: Invalid watermark image";
    case BatchCheck::NoInputs:
    case BatchCheck::EmptyOutputFolder:
    case BatchCheck::InvalidOutputFolder:
      break;  // the console settles these with the paths, before any check
  }
  return "Error: Invalid settings";
}

// Said beside "Invalid width value" and "Invalid height value": a resize needs both sides,
// and people who give one mean "keep the proportions".
std::string ResizeHint() {
  return MessagePrefix() +
         "a resize needs both --width and --height; to keep the aspect ratio, give both with "
         "--keep-aspect-ratio and the picture fits within them (--width=800 --height=800 "
         "--keep-aspect-ratio), or give both as the same percentage (--width=50 --height=50 "
         "--width-unit=percent --height-unit=percent)";
}

// The checks, and in debug mode the settings echo up to the place of the check that failed.
// False after printing the error line.
bool CheckSettings(const Settings& settings, BatchOutput& out, BatchPlan& plan) {
  CheckSubject subject{settings, plan.conversionType, 0, {}, {}};
  subject.fontLoads = [&] {
    // The font is loaded here once and serves the whole batch. A drawing module that
    // cannot be loaded is no fault of the font: that ends the run later, in its own words.
    plan.overlay = OverlayStages::Load(settings, plan.overlayError);
    return plan.overlay != nullptr || plan.overlayError != kInvalidWatermarkFont;
  };
  const std::optional<CheckFailure> failure = FirstFailedCheck(subject, CheckOrder::Console);
  if (failure && failure->check == BatchCheck::ConversionType) {
    out.Line(ErrorLine(*failure));
    return false;
  }
  // In debug mode the settings echo, up to the place of the check that failed.
  const std::vector<EchoStep> echo =
      SettingsEchoSteps(settings, ProductRegistry().InputFamilies().front(), plan.conversionType);
  for (const std::string& line :
       EchoLinesBefore(echo, failure ? std::optional(failure->check) : std::nullopt))
    out.Debug(line);
  if (failure) {
    out.Line(ErrorLine(*failure));
    if (failure->check == BatchCheck::Width || failure->check == BatchCheck::Height)
      out.ErrorLine(ResizeHint());
    return false;
  }
  if (plan.overlay == nullptr && plan.overlayError.empty()) {
    // The frame, or the picture of an image watermark; nothing to load for neither.
    plan.overlay = OverlayStages::Load(settings, plan.overlayError);
  }
  return true;
}

// How many lines about single files standard error shows before it only counts them.
constexpr std::size_t kMaxPathLines = 100;

// What standard error says about single files beyond the debug echo: every file not
// converted and every input skipped, with its reason, and every name the batch changed.
struct PathReports {
  explicit PathReports(BatchOutput& out)
      : out_(out),
        failures([this](std::string_view line) { Write(line); }, kMaxPathLines, MessagePrefix(),
                 "files not converted"),
        notices([this](std::string_view line) { Write(line); }, kMaxPathLines, MessagePrefix(),
                "files written under another name") {}

  void Write(std::string_view line) {
    if (!out_.quiet()) out_.ErrorLine(line);
  }
  void Finish() {
    failures.Finish();
    notices.Finish();
  }

  BatchOutput& out_;
  CappedLines failures;
  CappedLines notices;
};

constexpr std::string_view kProcessingLine = "Processing: ";
constexpr std::string_view kFileFormatLine = "File Format: ";
constexpr std::string_view kConvertErrorLine = "[ERROR] Unable to convert the file!";
constexpr std::string_view kSavedAsLine = "[OK] Saving As: ";

// What the console makes of the batch's reports: the import line, each file's debug lines
// and diagnostics, and the lines about files not converted. Called on the batch's thread.
class ConsoleObserver : public BatchObserver {
 public:
  ConsoleObserver(BatchOutput& out, PathReports& paths, const InterruptWatch& watch)
      : out_(out), paths_(paths), watch_(watch) {}

  int collected() const { return collected_.load(); }

  void CollectionFinished(int added, const std::vector<SkippedInput>& skipped) override {
    collected_.store(added);
    // Asked for and not collected: the run cannot end as a success.
    for (const SkippedInput& input : skipped) paths_.failures.Add(PathLine(input.path, input.reason));
    // An import cut short is no "complete"; the summary says what happened.
    if (watch_.Interrupted()) return;
    out_.Unquiet(FillTemplate(Message("Msg", "Import complete"), std::to_string(added)));
    if (added > 0) out_.Unquiet(Message("General", "Converting"));
  }

  void FileFinished(const FileReport& report) override {
    if (out_.debug()) {
      out_.Line(std::string(kProcessingLine) + report.inputPath);
      out_.Line(std::string(kFileFormatLine) + report.detectedFormat);
      out_.Line(report.result.converted ? std::string(kSavedAsLine) + report.result.outputPath
                                        : std::string(kConvertErrorLine));
      for (const std::string& line : report.result.diagnostics) out_.ErrorLine(line);
    }
    for (const std::string& notice : report.notices) paths_.notices.Add(MessagePrefix() + notice);
    if (!report.result.converted) paths_.failures.Add(PathLine(report.inputPath, report.result.reason));
  }

 private:
  BatchOutput& out_;
  PathReports& paths_;
  const InterruptWatch& watch_;
  std::atomic<int> collected_{0};
};

// On standard error when the first Ctrl+C arrives, so that whoever pressed it knows it
// was heard and what a second one does.
constexpr std::string_view kStopping = "Stopping after the file in hand; press Ctrl+C again to stop at once.";

constexpr std::string_view kNoThread = "Error: The batch thread could not be started";

}  // namespace

int ConsoleBatchRun(const ConsoleRequest& request, Settings& settings, Console& console) {
  LoadLanguage();
  const bool showProgress =
      request.progressOnTerminal && !request.quiet && !request.debug && StandardErrorIsTerminal();
  ProgressLine progress(showProgress, WriteStandardError, showProgress ? StandardErrorColumns() : 80);
  BatchOutput out(console, progress, request.quiet, request.debug);

  // A reader that stops reading our lines (a pipe into head) must not end the process in
  // the middle of a write: the batch goes on and the lines are lost.
  IgnoreBrokenPipeSignal();
  std::atomic<BatchRunner*> running{nullptr};
  // Before any thread exists: every later one inherits the blocked signals.
  InterruptWatch watch([&running, &out] {
    if (BatchRunner* runner = running.load()) runner->Stop(StopStrength::AfterFilesInHand);
    out.ErrorLine(kStopping);
  });

  out.Unquiet(Message("General", "Preparing"));
  BatchPlan plan;
  if (!ResolveRequestPaths(request, out, plan) || !CheckSettings(settings, out, plan))
    return ExitCodeValue(ExitCode::Invalid);
  if (plan.overlay == nullptr) {
    out.ErrorLine("Error: " + plan.overlayError);
    return ExitCodeValue(ExitCode::CannotStart);
  }

  BatchRequest batch;
  batch.sources = std::move(plan.sources);
  batch.settings = settings;
  PrepareConversionTarget(batch.target, plan.conversionType, settings.output,
                          ComputeSaveFlags(settings, plan.conversionType));
  batch.outputFolder = plan.outputFolder;
  batch.overlay = plan.overlay.get();
  batch.counters = ResetFileCounters();
  batch.debug = request.debug;

  out.Unquiet(Message("General", "Importing"));
  PathReports paths(out);
  ConsoleObserver observer(out, paths, watch);
  BatchRunner runner(std::move(batch), observer);
  running.store(&runner);
  // A Ctrl+C that came before the runner could hear it.
  if (watch.Interrupted()) runner.Stop(StopStrength::AfterFilesInHand);

  const std::int64_t started = MonotonicMilliseconds();
  const auto showProgressNow = [&] {
    const BatchProgress now = runner.Progress();
    // Only the conversion has a count to show against.
    if (now.progressPath.empty()) return;
    out.Progress(
        {now.progressCount, observer.collected(), now.progressPath, MonotonicMilliseconds() - started, 0});
  };
  const BatchOutcome outcome = runner.Wait(showProgressNow);
  running.store(nullptr);
  out.EndProgress();
  paths.Finish();

  const int added = outcome.collected;
  const int converted = outcome.converted;
  switch (outcome.end) {
    case BatchEnd::CannotStart:
      out.ErrorLine(kNoThread);
      return ExitCodeValue(ExitCode::CannotStart);
    case BatchEnd::StoppedCollecting:
      out.Line(StoppedText());
      out.Unquiet(FilesConvertedText(0, added));
      return ExitCodeValue(ExitCode::Interrupted);
    case BatchEnd::NothingCollected:
      out.Line(StoppedText());
      out.Line(Message("Msg", "Empty input files"));
      return ExitCodeValue(ExitCode::Incomplete);
    case BatchEnd::Stopped:
    case BatchEnd::Completed:
      break;
  }
  // A Ctrl+C that came too late to keep any file from being converted stopped nothing.
  if (watch.Interrupted() && converted < added) {
    out.Line(StoppedText());
    out.Unquiet(FilesConvertedText(converted, added));
    return ExitCodeValue(ExitCode::Interrupted);
  }
  if (converted == 0) {
    out.Line(StoppedText());
    return ExitCodeValue(ExitCode::Incomplete);
  }
  out.Unquiet(Message("Msg", "Conversion complete"));
  out.Unquiet(FilesConvertedText(converted, added));
  return converted == added && outcome.skipped.empty() ? ExitCodeValue(ExitCode::Success)
                                                       : ExitCodeValue(ExitCode::Incomplete);
}

}  // namespace rastrel
