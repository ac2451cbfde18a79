/*
 * Starts the process and picks what it does. RunProcess turns argv into parameters, takes the
 * instance lock unless the first action is help or version, and gathers ProcessFacts. RunFrontEnd
 * then parses the command line against default settings and writes its warnings to standard error.
 * It answers the first-parameter actions, reports a parse error, or hands over to ConsoleRun or
 * the windowed run. ConsoleRun drops stray parameters that name nothing and fills a ConsoleRequest
 * from the parsed command line. It runs the batch and may wait for a key before returning the
 * batch's exit code.
 */
#include "app/startup.h"

#include <optional>

#include "app/command_line.h"
#include "app/console_batch.h"
#include "app/console_paths.h"
#include "app/help_text.h"
#include "app/identity.h"
#include "app/windowed_run.h"
#include "platform/exit_codes.h"
#include "platform/filesystem.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "settings/product.h"
#include "settings/settings.h"

namespace rastrel {

namespace {

// Written to standard error whenever a requested mode needs windows.
constexpr std::string_view kNoWindowInterface = "The window interface is not available.";

// The screenshot and uninstall pages have no windows yet.
int NoWindowsForMode(Console& console) {
  console.WriteErrorLine(kNoWindowInterface);
  return ExitCodeValue(ExitCode::CannotStart);
}

void PrintHelp(const ProcessFacts& facts, Console& console, RandomIntegers& random) {
  // An index from 0 to the list's last position, so the help example's input family can change
  // from run to run; a seeded RandomIntegers makes it repeatable.
  const auto pick = random.Between(0, static_cast<std::int64_t>(kProductInputFamilies.size()) - 1);
  const std::string_view family = kProductInputFamilies[static_cast<std::size_t>(pick)];
  for (const std::string& line : HelpLines(facts.programName, family, kProductOutputFormats.front())) {
    console.WriteLine(line);
  }
}

void PrintBanner(Console& console) {
  console.WriteLine(TitleText());
  console.WriteLine(kRightsLine);
  console.WriteLine(kHomePage);
  console.WriteLine(" ");
}

int ConsoleRun(CommandLine& commandLine, const ProcessFacts& facts, Console& console) {
  console.SetTitle(TitleText());
  // The title is set even for quiet runs; only the banner is suppressed.
  if (!commandLine.quiet) PrintBanner(console);
  ConsoleRequest request;
  for (const InputArgument& input : commandLine.inputs) {
    // Stray parameters are only kept if they resolve; every other input is passed on unchecked.
    if (input.stray) {
      // A stray parameter after an input joins the batch only when it names something.
      const ResolvedInput resolved = ResolveInput(input.text, facts.workingFolder);
      if (!resolved.exists) {
        console.WriteErrorLine(facts.programName + ": parameter " + input.text +
                               " names no option and no file or folder (" + resolved.reason + "); ignored");
        continue;
      }
    }
    request.inputs.push_back(input.text);
  }
  request.outputText = commandLine.outputText;
  request.conversionText = commandLine.conversionText;
  request.quiet = commandLine.quiet;
  // Debug output follows the run mode the parser chose.
  request.debug = commandLine.runMode == RunMode::Debug;
  request.programFolder = facts.programFolder;
  request.workingFolder = facts.workingFolder;
  // The batch's code is kept and returned after any pause; the pause never changes it.
  const int code = ConsoleBatchRun(request, commandLine.settings, console);
  if (commandLine.pause) {
    console.WriteLine(kPausePrompt);
    console.WaitForKey();
  }
  return code;
}

// Help and version only print fixed text: they touch nothing another copy could be using,
// so they are answered even while a batch runs.
bool NeedsInstanceLock(const std::vector<std::string>& params) {
  // Decided from the raw parameters, because the lock is taken before the command line is parsed.
  const FirstAction action = FirstActionOf(params);
  return action != FirstAction::Help && action != FirstAction::Version;
}

}  // namespace

int RunFrontEnd(const std::vector<std::string>& params, const ProcessFacts& facts, Console& console,
                RandomIntegers& random) {
  // No parameters at all skips parsing and goes straight to the window interface.
  if (params.empty()) return WindowedRun(params, facts, console);

  Settings defaults;
  ApplyDefaults(defaults, true);
  CommandLine commandLine = ParseCommandLine(params, defaults);
  // Warnings are written before any action is chosen, so they appear even with help, version or an
  // error, and they never change the exit code.
  for (const std::string& warning : commandLine.warnings)
    console.WriteErrorLine(facts.programName + ": " + warning);

  // First-parameter actions are answered before the parse error is checked, so "--version -p"
  // prints the version and succeeds.
  switch (commandLine.action) {
    case FirstAction::Uninstall:
    case FirstAction::Screenshot:
      // Both show windows.
      return NoWindowsForMode(console);
    case FirstAction::Version:
      console.SetTitle(TitleText());
      console.WriteLine(VersionText(kVersionNumber));
      return ExitCodeValue(ExitCode::Success);
    case FirstAction::Help:
      console.SetTitle(TitleText());
      PrintHelp(facts, console, random);
      return ExitCodeValue(ExitCode::Success);
    case FirstAction::None:
      break;
  }

  if (!commandLine.errorText.empty()) {
    console.SetTitle(TitleText());
    // The error goes to standard output, not standard error. With pause set it waits for a key
    // without printing the prompt.
    console.WriteLine("Error: " + commandLine.errorText);
    if (commandLine.pause) console.WaitForKey();
    return ExitCodeValue(ExitCode::Invalid);
  }
  if (commandLine.consoleRun) return ConsoleRun(commandLine, facts, console);
  // Options without an input leave nothing for the console to do; named files and folders
  // go to the window's list.
  return WindowedRun(params, facts, console);
}

int RunProcess(int argc, char** argv) {
  Console console = Console::Standard();
  // argv[0] is skipped only when present; with argc 0 the parameter list is empty.
  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);

  // Taken before the rest of the command line is looked at, so it guards console runs as
  // well; held until the process ends.
  std::optional<InstanceLock> lock;
  if (NeedsInstanceLock(params)) {
    const std::string title = TitleText();
    lock.emplace(InstanceLock::Acquire(title));
    // Only kHeld lets the run go on; both other states end the process with CannotStart before
    // anything else is done.
    switch (lock->state()) {
      case InstanceLockState::kHeld:
        break;
      case InstanceLockState::kHeldElsewhere:
        console.WriteErrorLine("Error: Another copy of " + title + " is running");
        return ExitCodeValue(ExitCode::CannotStart);
      case InstanceLockState::kUnavailable:
        console.WriteErrorLine("Error: Cannot take the instance lock " + lock->path());
        return ExitCodeValue(ExitCode::CannotStart);
    }
  }

  ProcessFacts facts;
  std::string executable = ExecutablePath();
  // If the executable's path cannot be found, argv[0] stands in for it. The program name is its
  // file stem.
  if (executable.empty() && argc > 0) executable = argv[0];
  facts.programName = FileStem(executable);
  facts.programFolder = ProgramFolder();
  facts.workingFolder = CurrentFolder();
  RandomIntegers random;
  return RunFrontEnd(params, facts, console, random);
}

}  // namespace rastrel
