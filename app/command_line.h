// The command line of the console face: option matching, value rules and the parse result.
// Parsing is a pure function of the parameters and the starting settings, so every rule can
// be checked from a table of command lines.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/image_options.h"
#include "settings/settings.h"

namespace rastrel {

// A special first parameter that replaces the whole option walk.
enum class FirstAction {
  None,
  Uninstall,   // -U
  Screenshot,  // -T, folder in the next parameter
  Version,     // -V, --VERSION
  Help,        // -H, -?, --HELP
};

// How a console run goes: plainly, with the debug lines, or taking screenshots.
enum class RunMode { Normal, Debug, Screenshot };

// The mode's name as the console has always written it: "", "DEBUG" or "T".
std::string_view RunModeName(RunMode mode);

// The input that reads a list of paths from standard input: "-i -".
inline constexpr std::string_view kStandardInputName = "-";

// One input of the batch as typed: the value of an input option, or a stray parameter
// after one, which joins the batch only when it names something that exists (a shell
// expanding "scans/*.tif" after -i gives every file but the first that way).
struct InputArgument {
  std::string text;
  bool stray = false;
  bool operator==(const InputArgument&) const = default;
};

struct CommandLine {
  FirstAction action = FirstAction::None;
  std::string screenshotFolder;  // Screenshot only

  bool consoleRun = false;  // an input option was met, even one without a usable value
  RunMode runMode = RunMode::Normal;
  std::vector<InputArgument> inputs;  // in command-line order; every input option adds one
  std::string outputText;
  std::string conversionText;
  bool quiet = false;
  bool pause = false;     // as far as the walk got before an error
  std::string errorText;  // empty when the whole command line was accepted
  Settings settings;      // the starting settings with every applied option and profile
  // What the user should hear about parameters that were ignored or not taken as written,
  // one line each (without the program's name), in command-line order. None changes the
  // outcome of the run.
  std::vector<std::string> warnings;
};

// The known option names closest to `name` (any case) when one is close enough to be a slip
// of the keyboard: "--JPG-QUALTY" gives "--jpg-quality". Empty when none is.
std::string NearestOptionName(std::string_view name, std::span<const ImageOption> options = SettingOptions());

// The names the command line knows besides the image options, for the manual and the
// completion: each core option with its short form, value and one line.
struct CoreOptionDoc {
  std::string_view shortName;  // "-i", or "" for none
  std::string_view longName;   // "--input"
  std::string_view value;      // "FILE", "" for a switch
  std::string_view doc;
};
std::span<const CoreOptionDoc> CoreOptionDocs();

// Upper-cased option name: "--name" up to its first "=", or a whole "-x" parameter;
// "" for anything else. Leading and trailing spaces do not count.
std::string ParamName(std::string_view parameter);
// Value of a parameter: the text after the first "=" of a "--name=value" parameter, else
// the whole parameter; leading and trailing spaces do not count.
std::string ParamValue(std::string_view parameter);
// Position forms; a position at or beyond the end reads as "".
std::string ParamName(const std::vector<std::string>& params, std::size_t position);
std::string ParamValue(const std::vector<std::string>& params, std::size_t position);

// The action the first parameter asks for, without looking at the rest; None when it asks
// for none. ParseCommandLine reports the same one.
FirstAction FirstActionOf(const std::vector<std::string>& params);

// Parses every parameter (the program name excluded). `settings` are the console defaults;
// options and profiles are applied to a copy that the result carries. `options` are the
// image options known on the command line and in profiles.
CommandLine ParseCommandLine(const std::vector<std::string>& params, const Settings& settings,
                             std::span<const ImageOption> options = SettingOptions());

}  // namespace rastrel
