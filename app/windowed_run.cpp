/*
 * Runs the program in its window: it first checks for a display and a known program folder, then
 * loads the GUI module from that folder. It asks the module's entry function for its function
 * table, refuses a table that does not match this build, fills a GuiRequest and hands control to
 * the table's run function until the window closes. Every refusal goes through CannotStart, so
 * each one prints a single error line and yields the same exit code. OpenWithPaths turns the loose
 * command-line parameters into the files the window opens.
 */
#include "app/windowed_run.h"

#include "app/command_line.h"
#include "app/identity.h"
#include "app/startup.h"
#include "gui/gui_module.h"
#include "platform/desktop.h"
#include "platform/exit_codes.h"
#include "platform/filesystem.h"
#include "platform/shared_module.h"

namespace rastrel {

namespace {

constexpr std::string_view kNoWindowInterface = "The window interface is not available.";
constexpr std::string_view kSupportAddress = "support@pixvane.com";

// Writes the message to the console's error stream and returns the CannotStart exit code, which
// every way of not starting shares.
int CannotStart(Console& console, std::string_view message) {
  console.WriteErrorLine(message);
  return ExitCodeValue(ExitCode::CannotStart);
}

// Short options whose value may follow as the next parameter; that value is no path to add.
bool TakesNextValue(const std::string& parameter) {
  // True for "-o" or "-q"; false for "-", "--" and "--jpg-quality=80", so a long option never
  // claims the parameter after it.
  return parameter.size() == 2 && parameter[0] == '-' && parameter[1] != '-';
}

}  // namespace

std::vector<std::string> OpenWithPaths(const std::vector<std::string>& params,
                                       const std::string& workingFolder) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string& parameter = params[i];
    // The empty test comes first, so an empty parameter is never indexed; any parameter starting
    // with '-' is an option and never a path.
    if (parameter.empty() || parameter[0] == '-') continue;
    // The parameter right after a two-character short option is taken as that option's value: with
    // "-o", "/out", "a.tif" only a.tif is kept.
    if (i > 0 && TakesNextValue(params[i - 1])) continue;
    // Joined by plain concatenation, so workingFolder must end in '/': "sub/b.tiff" under
    // "/home/user/" becomes "/home/user/sub/b.tiff".
    paths.push_back(IsAbsolutePath(parameter) ? parameter : workingFolder + parameter);
  }
  return paths;
}

int WindowedRun(const std::vector<std::string>& params, const ProcessFacts& facts, Console& console) {
  // Refused before the module is loaded, because without a display no window can open.
  if (!DisplayNamed()) return CannotStart(console, kNoWindowInterface);
  if (facts.programFolder.empty()) {
    return CannotStart(console, std::string("Error: Cannot load ") + kGuiModuleFile +
                                    ": the program's own folder is unknown");
  }
  const std::string path = facts.programFolder + kGuiModuleFile;
  // Kept to the end of the process: the toolkit it brings cannot be unloaded safely.
  const SharedModule module(path, SharedModule::Unload::Never);
  if (!module.loaded()) return CannotStart(console, "Error: Cannot load " + path + ": " + module.error());
  using Entry = const GuiFunctions* (*)();
  // A missing entry symbol leaves entry null, and the load is refused below just as it is for a
  // null table.
  const auto entry = reinterpret_cast<Entry>(module.Symbol(kGuiModuleEntry));
  const GuiFunctions* functions = entry != nullptr ? entry() : nullptr;
  if (functions == nullptr || !MatchesThisBuild(*functions)) {
    return CannotStart(console,
                       "Error: Cannot load " + path + ": it does not belong to this build of the program");
  }

  GuiRequest request;
  request.titleText = TitleText();
  request.homePage = std::string(kHomePage);
  request.supportAddress = std::string(kSupportAddress);
  request.programFolder = facts.programFolder;
  request.paths = OpenWithPaths(params, facts.workingFolder);
  std::string error;
  // Closed is the only success. Failed, and any value the switch does not name, falls through to
  // the shared message carrying the module's error text.
  switch (functions->run(request, error)) {
    case GuiOutcome::Closed:
      return ExitCodeValue(ExitCode::Success);
    case GuiOutcome::NoDisplay:
      return CannotStart(console, kNoWindowInterface);
    case GuiOutcome::Failed:
      break;
  }
  return CannotStart(console, "Error: The window interface failed: " + error);
}

}  // namespace rastrel
