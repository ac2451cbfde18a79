/*
 * Turns the console parameters into a CommandLine: a first-parameter action ends the work at once;
 * otherwise every parameter is walked in order and matched first against the core options, then
 * against the image options passed in, and is otherwise warned about as unknown. Core values come
 * from the next parameter in the short form or after "=" in the long form, image and profile
 * values only after "=", and quoted stretches the platform split are joined back. Options and
 * profiles change a copy of the starting settings, so later parameters override earlier ones. The
 * first hard error sets errorText and stops the walk, keeping what was applied before it.
 */
#include "app/command_line.h"

#include "platform/ascii.h"

#include <algorithm>
#include <optional>

#include "settings/image_options.h"
#include "settings/profile.h"
#include "settings/worker_threads.h"

namespace rastrel {

namespace {

// The texts errorText can take; each one ends the walk at the parameter that caused it.
constexpr std::string_view kIncorrectNumber = "Incorrect number of parameters";
constexpr std::string_view kInvalidProfile = "Invalid profile file";
constexpr std::string_view kInvalidThreads = "Invalid number of threads";

struct FirstActionName {
  std::string_view name;
  FirstAction action;
};

// Matched against names already upper-cased by ParamName, so "-t" and "--help=x" find their
// entries here too.
constexpr FirstActionName kFirstActions[] = {
    {"-U", FirstAction::Uninstall},      {"-T", FirstAction::Screenshot}, {"-V", FirstAction::Version},
    {"--VERSION", FirstAction::Version}, {"-H", FirstAction::Help},       {"-?", FirstAction::Help},
    {"--HELP", FirstAction::Help},
};

// Core options are looked up before image options, so an image option sharing one of these names
// would never be reached.
enum class CoreOption { Input, Output, Conversion, Profile, Debug, Quiet, Pause, Threads };

// The options of the command line that are not settings, with their lines for the manual.
struct CoreOptionName {
  CoreOption option;
  std::string_view shortName;  // upper case, "" for none
  std::string_view longName;   // upper case
  std::string_view value;
  std::string_view doc;
};

// kCoreOptionDocs below takes the doc lines of this table by index 0 to 7, so reordering these
// rows means reordering those references too.
constexpr CoreOptionName kCoreOptions[] = {
    {CoreOption::Input, "-I", "--INPUT", "FILE",
     "Add an input: a TIFF file, a list file (.txt or .lst, one path per line), a folder tree, or - for "
     "a list read from standard input. Each -i adds one; files named after it join too"},
    {CoreOption::Output, "-O", "--OUTPUT", "PATH",
     "Output folder, which must exist; default the folder of the first input"},
    {CoreOption::Conversion, "-C", "--CONVERSION", "STR", "Output extension; this product writes jpg"},
    {CoreOption::Profile, "", "--PROFILE", "FILE", "Apply the options of a profile file at this position"},
    {CoreOption::Threads, "", kThreadsOptionName, "NUM",
     "Worker processes, NUM = 1..256; default one per processor"},
    {CoreOption::Debug, "-D", "--DEBUG", "", "Print debug information to standard output"},
    {CoreOption::Quiet, "-Q", "--QUIET", "", "Don't print status messages to standard output"},
    {CoreOption::Pause, "-P", "--PAUSE", "", "Wait for a key before ending (on a terminal)"},
};

// The manual's view of every name above, first actions included, in lower case.
constexpr CoreOptionDoc kCoreOptionDocs[] = {
    {"-h", "--help", "", "Display the help text and exit (-? too); only as the first parameter"},
    {"-v", "--version", "", "Display the version and exit; only as the first parameter"},
    {"-i", "--input", "FILE", kCoreOptions[0].doc},
    {"-o", "--output", "PATH", kCoreOptions[1].doc},
    {"-c", "--conversion", "STR", kCoreOptions[2].doc},
    {"", "--profile", "FILE", kCoreOptions[3].doc},
    {"", "--threads", "NUM", kCoreOptions[4].doc},
    {"-d", "--debug", "", kCoreOptions[5].doc},
    {"-q", "--quiet", "", kCoreOptions[6].doc},
    {"-p", "--pause", "", kCoreOptions[7].doc},
};

// A lone '"' does not open a quote, because its first and last character are the same quote.
bool OpensQuote(const std::string& value) {
  return !value.empty() && value.front() == '"' && value.back() != '"';
}

// The platform split a quoted stretch at its spaces: put it back together, one space per
// gap, until a parameter closes the quote or the parameters run out.
void JoinQuotedValue(const std::vector<std::string>& params, std::size_t& position, std::string& value) {
  // With no open quote the value stays as read and position does not move.
  if (!OpensQuote(value)) return;
  // Each joined parameter moves position on, so the walk resumes after the last one: ["-i",
  // "\"my", "old", "scans\""] gives "\"my old scans\"" with position at "scans\"". An unclosed
  // quote swallows every remaining parameter, options included.
  while (position + 1 < params.size()) {
    ++position;
    value += ' ';
    value += ParamValue(params, position);
    if (!value.empty() && value.back() == '"') return;
  }
}

// -i/-o/-c: the short form takes the next parameter, the long form its own "=" part.
std::optional<std::string> ReadCoreValue(const std::vector<std::string>& params, std::size_t& position,
                                         bool joinQuotes) {
  // The short form moves to the next parameter even at the end of the list, where ParamValue reads
  // "" and the value is refused; the long form reads its own text after "=", or the whole
  // "--input" when there is none, which the dash test refuses.
  if (!TrimSpaces(params[position]).starts_with("--")) ++position;
  std::string value = ParamValue(params, position);
  // A value beginning with '-' is taken as the next option, so "-i -q" fails here; the caller
  // catches "-" for standard input before calling this.
  if (value.empty() || value.front() == '-') return std::nullopt;
  if (joinQuotes) JoinQuotedValue(params, position, value);
  // Quotes are stripped even without joining, so -c turns "\"jpg" into "jpg" and leaves the rest
  // as separate parameters.
  return std::string(StripDoubleQuotes(value));
}

// Image options and --profile: the value follows "=" in the same parameter. A single "-"
// is allowed so negative numbers pass.
std::optional<std::string> ReadInlineValue(const std::vector<std::string>& params, std::size_t& position,
                                           bool joinQuotes) {
  // Only a leading "--" is refused, so "--brightness=-20" gives "-20", while "--wm-text=--x" and a
  // bare "--width" (read whole, as it has no "=") are rejected.
  std::string value = ParamValue(params, position);
  if (value.empty() || value.starts_with("--")) return std::nullopt;
  // Number values are returned as read, without joining or quote stripping.
  if (!joinQuotes) return value;
  JoinQuotedValue(params, position, value);
  return std::string(StripDoubleQuotes(value));
}

std::optional<FirstAction> FindFirstAction(std::string_view name) {
  for (const FirstActionName& entry : kFirstActions) {
    if (entry.name == name) return entry.action;
  }
  return std::nullopt;
}

std::optional<CoreOption> FindCoreOption(std::string_view name) {
  for (const CoreOptionName& entry : kCoreOptions) {
    // The emptiness test keeps an empty name from matching the options that have no short form.
    if (entry.longName == name || (!entry.shortName.empty() && entry.shortName == name)) return entry.option;
  }
  return std::nullopt;
}

// Changes ASCII letters only; it gives the lower-case names used in warnings and guesses.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Levenshtein distance in one row: row[j] holds the distance from the first i characters of a to
// the first j of b, and diagonal keeps the previous row's row[j-1] before it is overwritten. For
// example, "--INPTU" against "--INPUT" is 2, one substitution for each swapped letter.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The text after "=" of a parameter that has one; none otherwise.
std::optional<std::string> GivenValue(std::string_view parameter) {
  const std::string_view text = TrimSpaces(parameter);
  // The search starts at index 2, past the two dashes, so "--=v" gives "v"; one-dash parameters
  // never yield a value.
  const std::size_t equals = text.find('=', 2);
  if (!text.starts_with("--") || equals == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(equals + 1));
}

// Lets a switch ignore a "=value" but say so, so "--debug=no" still turns debug on, with one
// warning.
void WarnIgnoredValue(const std::vector<std::string>& params, std::size_t position, std::string_view name,
                      CommandLine& result) {
  if (const std::optional<std::string> value = GivenValue(params[position])) {
    result.warnings.push_back(LowerAscii(name) + " takes no value; \"" + *value +
                              "\" is ignored and the switch is on");
  }
}

void WarnUnknownOption(const std::string& parameter, const std::string& name,
                       std::span<const ImageOption> options, CommandLine& result) {
  std::string line = "unknown option " + std::string(TrimSpaces(parameter)) + " ignored";
  // A first-action name met later in the walk, such as "-h" after "-i a.tif", gets its own line
  // instead of a guess.
  if (FindFirstAction(name)) {
    line = LowerAscii(name) + " acts only as the first parameter; ignored here";
  } else if (const std::string nearest = NearestOptionName(name, options); !nearest.empty()) {
    line += " (did you mean " + nearest + "?)";
  }
  result.warnings.push_back(std::move(line));
}

// Applies the core option at `position`; false when parsing must stop on an error.
bool ApplyCoreOption(CoreOption option, const std::vector<std::string>& params, std::size_t& position,
                     std::span<const ImageOption> options, CommandLine& result) {
  std::optional<std::string> value;
  switch (option) {
    case CoreOption::Input: {
      result.consoleRun = true;  // even when the value turns out to be unusable
      // "-" alone is standard input; any other value beginning with "-" is an option.
      const std::size_t valueAt = TrimSpaces(params[position]).starts_with("--") ? position : position + 1;
      // Checked before ReadCoreValue, which would refuse "-" as an option; position then rests on
      // the "-" so the walk continues after it.
      if (ParamValue(params, valueAt) == kStandardInputName) {
        position = valueAt;
        value = std::string(kStandardInputName);
      } else {
        value = ReadCoreValue(params, position, true);
      }
      // Inputs given by an option are never stray; the main walk adds the stray ones.
      if (value) result.inputs.push_back({std::move(*value), false});
      break;
    }
    // Output joins split quotes; the conversion only strips them, so its later words stay separate
    // parameters.
    case CoreOption::Output:
      value = ReadCoreValue(params, position, true);
      if (value) result.outputText = std::move(*value);
      break;
    case CoreOption::Conversion:
      value = ReadCoreValue(params, position, false);
      if (value) result.conversionText = std::move(*value);
      break;
    case CoreOption::Profile:
      // The profile is applied to result.settings at this point, so it overrides options before it
      // and options after it override it. With no usable value LoadProfile is not called, and the
      // check at the end reports the missing value.
      value = ReadInlineValue(params, position, true);
      if (value && !LoadProfile(*value, result.settings, options, &result.warnings)) {
        result.errorText = kInvalidProfile;
        return false;
      }
      break;
    case CoreOption::Threads:
      // The thread count is replaced only when ParseWorkerThreads accepts the text; a rejected
      // count stops the walk with its own error.
      value = ReadInlineValue(params, position, false);
      if (value) {
        const std::optional<std::int32_t> threads = ParseWorkerThreads(*value);
        if (!threads) {
          result.errorText = kInvalidThreads;
          return false;
        }
        result.settings.advanced.workerThreads = *threads;
      }
      break;
    // The switches return at once because they read no value, and the check below would otherwise
    // report them as missing one.
    case CoreOption::Debug:
      WarnIgnoredValue(params, position, "--debug", result);
      result.runMode = RunMode::Debug;
      return true;
    case CoreOption::Quiet:
      WarnIgnoredValue(params, position, "--quiet", result);
      result.quiet = true;
      return true;
    case CoreOption::Pause:
      WarnIgnoredValue(params, position, "--pause", result);
      result.pause = true;
      return true;
  }
  // Reached by the options that need a value: none was read because the list ended, the value was
  // empty, or another option stood where the value should be.
  if (!value) {
    result.errorText = kIncorrectNumber;
    return false;
  }
  return true;
}

// Switches take no value, so a given "=value" only draws a warning. Other options must read one
// after "=", joining quotes only for text options. A value the option cannot use comes back from
// ApplyImageOption as a warning, and the walk goes on; only a missing value stops it.
bool ApplyCommandLineImageOption(const ImageOption& option, const std::vector<std::string>& params,
                                 std::size_t& position, CommandLine& result) {
  if (ImageOptionIsSwitch(option)) {
    WarnIgnoredValue(params, position, option.name, result);
    ApplyImageOption(option, {}, result.settings, OptionSource::CommandLine);
    return true;
  }
  const std::optional<std::string> value = ReadInlineValue(params, position, ImageOptionTakesText(option));
  if (!value) {
    result.errorText = kIncorrectNumber;
    return false;
  }
  if (std::string problem = ApplyImageOption(option, *value, result.settings, OptionSource::CommandLine);
      !problem.empty())
    result.warnings.push_back(std::move(problem));
  return true;
}

}  // namespace

std::string_view RunModeName(RunMode mode) {
  switch (mode) {
    case RunMode::Normal:
      return "";
    case RunMode::Debug:
      return "DEBUG";
    case RunMode::Screenshot:
      return "T";
  }
  // Covers a value outside the three enumerators.
  return "";
}

// Only a "--" name stops at "=". A one-dash parameter is taken whole, so "-i=x" becomes "-I=X",
// which matches no option, and anything not starting with '-' has no name.
std::string ParamName(std::string_view parameter) {
  const std::string_view text = TrimSpaces(parameter);
  if (text.starts_with("--")) return ToAsciiUpper(text.substr(0, text.find('=')));
  if (text.starts_with("-")) return ToAsciiUpper(text);
  return {};
}

std::string ParamValue(std::string_view parameter) {
  const std::string_view text = TrimSpaces(parameter);
  if (text.starts_with("--")) {
    // The search starts past the two dashes, so "--=v" gives "v"; any parameter without a long "="
    // part comes back whole, trimmed.
    const std::size_t equals = text.find('=', 2);
    if (equals != std::string_view::npos) return std::string(text.substr(equals + 1));
  }
  return std::string(text);
}

// Positions past the end read as "", so callers can look one parameter ahead without a bounds
// check.
std::string ParamName(const std::vector<std::string>& params, std::size_t position) {
  return position < params.size() ? ParamName(params[position]) : std::string();
}

std::string ParamValue(const std::vector<std::string>& params, std::size_t position) {
  return position < params.size() ? ParamValue(params[position]) : std::string();
}

// Only the first parameter's name counts: "--help=anything" is Help, because the name stops at
// "=", but "-V=1" is taken whole and is None.
FirstAction FirstActionOf(const std::vector<std::string>& params) {
  return FindFirstAction(ParamName(params, 0)).value_or(FirstAction::None);
}

CommandLine ParseCommandLine(const std::vector<std::string>& params, const Settings& settings,
                             std::span<const ImageOption> options) {
  CommandLine result;
  result.settings = settings;
  // With no parameters the result carries only the starting settings and is no console run.
  if (params.empty()) return result;

  // A first action ignores every other parameter; for -T the folder is the second parameter's
  // value, "" when there is none.
  if (const FirstAction action = FirstActionOf(params); action != FirstAction::None) {
    result.action = action;
    if (action == FirstAction::Screenshot) {
      result.runMode = RunMode::Screenshot;
      result.screenshotFolder = ParamValue(params, 1);
    }
    return result;
  }

  // The core and image readers may move position past the values they consume, and the ++ then
  // steps to the parameter after them.
  for (std::size_t position = 0; position < params.size(); ++position) {
    const std::string name = ParamName(params, position);
    // A parameter with no name is a stray: after any input option it becomes a stray input, before
    // one it only draws a warning, and blank ones are dropped silently.
    if (name.empty()) {
      const std::string_view stray = TrimSpaces(params[position]);
      if (stray.empty()) continue;
      // After an input option it may be one of the files a shell expanded for it; whether
      // it names something is the console run's to find out.
      if (!result.inputs.empty()) {
        result.inputs.push_back({std::string(stray), true});
      } else {
        result.warnings.push_back("parameter " + std::string(stray) +
                                  " names no option; ignored (inputs are named with -i)");
      }
      continue;
    }
    bool keepGoing = true;
    if (const std::optional<CoreOption> core = FindCoreOption(name)) {
      keepGoing = ApplyCoreOption(*core, params, position, options, result);
    } else if (const ImageOption* option = FindImageOption(name, options)) {
      keepGoing = ApplyCommandLineImageOption(*option, params, position, result);
    } else {
      WarnUnknownOption(params[position], name, options, result);
    }
    // The walk stops at the first error, so the result keeps every option applied before it and
    // none after it.
    if (!keepGoing) break;
  }
  return result;
}

std::string NearestOptionName(std::string_view name, std::span<const ImageOption> options) {
  const std::string upper = ToAsciiUpper(TrimSpaces(name));
  // Only "--" names are guessed; "-x" gets no suggestion.
  if (!upper.starts_with("--")) return {};
  std::string_view best;
  std::size_t bestDistance = std::string::npos;
  // The strict < keeps the first of equally close candidates, so on a tie core names win over
  // first actions, and both win over image options.
  const auto consider = [&](std::string_view candidate) {
    const std::size_t distance = EditDistance(upper, candidate);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  };
  for (const CoreOptionName& entry : kCoreOptions) consider(entry.longName);
  for (const FirstActionName& entry : kFirstActions) {
    if (entry.name.starts_with("--")) consider(entry.name);
  }
  for (const ImageOption& option : options) consider(option.name);
  // A slip of one or two keys, or of a few in a long name; anything further is no guess.
  const std::size_t allowed = std::max<std::size_t>(2, upper.size() / 5);
  // Distance 0 means the name is already known, so there is no slip to point out.
  if (best.empty() || bestDistance == 0 || bestDistance > allowed) return {};
  return LowerAscii(best);
}

// A view into a static table, valid for the whole run.
std::span<const CoreOptionDoc> CoreOptionDocs() { return kCoreOptionDocs; }

}  // namespace rastrel
