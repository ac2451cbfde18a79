/*
 * Checks the console parser through tables of cases: ParamName and ParamValue on single
 * parameters, ParseCommandLine through a one-line summary of its result, and the settings and
 * warnings a parse produces. Each parse starts from Settings{} unless a case gives its own
 * starting settings. Only the profile test writes a file, in a temporary folder.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

using Params = std::vector<std::string>;

// The same text as the parser's error for a missing or unusable value.
constexpr const char* kIncorrect = "Incorrect number of parameters";

// The cases show trimming, upper-casing up to the first "=", one-dash parameters kept whole, and
// "-" or "--" alone still counting as names.
TEST(ParamName, UpperCasesTheOptionPartOnly) {
  const struct {
    const char* parameter;
    const char* name;
  } cases[] = {
      {"--input=/in/a.tif", "--INPUT"},
      {"--Jpg-Quality=80", "--JPG-QUALITY"},
      {"-i", "-I"},
      {"  --width=5  ", "--WIDTH"},
      {"-i=x", "-I=X"},  // short options never carry a value
      {"photo.tif", ""},
      {"", ""},
      {"   ", ""},
      {"--", "--"},
      {"-", "-"},
      {"--=v", "--"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParamName(c.parameter), c.name) << '[' << c.parameter << ']';
}

// Only the first "=" splits, so "--filename-mask=a=b" keeps "a=b"; "-i=x" and "--input" come back
// whole because they have no long "=" part.
TEST(ParamValue, TakesTextAfterTheFirstEqualsOfALongOption) {
  const struct {
    const char* parameter;
    const char* value;
  } cases[] = {
      {"--input=/in/a.tif", "/in/a.tif"},
      {"--filename-mask=a=b", "a=b"},
      {"--input=", ""},
      {"--input", "--input"},
      {"-i=x", "-i=x"},
      {" /tmp/x ", "/tmp/x"},
      {"--=v", "v"},
      {"--brightness=-20", "-20"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParamValue(c.parameter), c.value) << '[' << c.parameter << ']';
  // Position 2 lies past the end of this two-item list, so it reads as "".
  const Params params{"-i", "a.tif"};
  EXPECT_EQ(ParamName(params, 2), "");
  EXPECT_EQ(ParamValue(params, 2), "");
  EXPECT_EQ(ParamValue(params, 1), "a.tif");
}

// Everything of a parse result except the settings, as "console | input=a.tif | quiet":
// only what differs from an empty command line, in a fixed order.
std::string Describe(const CommandLine& c) {
  // Indexed by the FirstAction value, so it must follow the enum order: None, Uninstall,
  // Screenshot, Version, Help.
  static constexpr const char* kActions[] = {"", "uninstall", "screenshot", "version", "help"};
  std::vector<std::string> parts;
  if (c.action != FirstAction::None) parts.emplace_back(kActions[static_cast<int>(c.action)]);
  if (c.consoleRun) parts.emplace_back("console");
  if (c.runMode != RunMode::Normal) parts.push_back("mode=" + std::string(RunModeName(c.runMode)));
  if (!c.inputs.empty()) {
    std::string inputs;
    for (const InputArgument& input : c.inputs) {
      if (!inputs.empty()) inputs += ',';
      // Stray inputs carry '?' so a case can tell them from inputs given by an option.
      if (input.stray) inputs += '?';
      inputs += input.text;
    }
    parts.push_back("input=" + inputs);
  }
  if (!c.outputText.empty()) parts.push_back("output=" + c.outputText);
  if (!c.conversionText.empty()) parts.push_back("conversion=" + c.conversionText);
  if (c.quiet) parts.emplace_back("quiet");
  if (c.pause) parts.emplace_back("pause");
  if (!c.screenshotFolder.empty()) parts.push_back("folder=" + c.screenshotFolder);
  if (!c.errorText.empty()) parts.push_back("error=" + c.errorText);
  std::string text;
  // Parts are joined with " | ": {"-i", "a.tif", "-q"} gives "console | input=a.tif | quiet".
  for (const std::string& part : parts) text += (text.empty() ? "" : " | ") + part;
  return text;
}

// params is the command line as typed; outcome is the Describe text expected for it.
struct Case {
  Params params;
  const char* outcome;
};

void ExpectOutcomes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& p : c.params) line += '[' + p + ']';
    // Settings and warnings are not compared here; the bracketed parameters identify a failing
    // case.
    EXPECT_EQ(Describe(ParseCommandLine(c.params, Settings{})), c.outcome) << line;
  }
}

// Long and short forms, any letter case, and the order of -i, -o and -c give the same outcome, and
// nameless parameters after an input become '?' inputs.
TEST(ParseCommandLine, CoreOptions) {
  ExpectOutcomes({
      {{}, ""},
      {{"-i", "photo.tif"}, "console | input=photo.tif"},
      {{"-I", "photo.tif"}, "console | input=photo.tif"},
      {{"--input=photo.tif"}, "console | input=photo.tif"},
      {{"--INPUT=photo.tif"}, "console | input=photo.tif"},
      {{"-i", "a.tif", "-o", "/out", "-c", "JPG"}, "console | input=a.tif | output=/out | conversion=JPG"},
      {{"--output=/out", "--conversion=jpg", "--input=/in/"},
       "console | input=/in/ | output=/out | conversion=jpg"},
      // Output alone is no console run.
      {{"-o", "/out"}, "output=/out"},
      // Every input option adds an input; stray parameters after one may be inputs too (the
      // console run keeps those that name something, marked "?" here).
      {{"-i", "a.tif", "-i", "b.tif"}, "console | input=a.tif,b.tif"},
      {{"-i", "a.tif", "b.tif", "c", "-o", "/out", "d.tif"},
       "console | input=a.tif,?b.tif,?c,?d.tif | output=/out"},
      {{"b.tif", "-i", "a.tif"}, "console | input=a.tif"},
      // "-" alone is the list on standard input; other values beginning with "-" are options.
      {{"-i", "-"}, "console | input=-"},
      {{"--input=-", "-i", "-", "-q"}, "console | input=-,- | quiet"},
      {{"-i", "-q"}, "console | error=Incorrect number of parameters"},
      // Strays and unknown names are ignored; -h and -v act only in the first position.
      {{"photo.tif", "-x", "--nonsense=1", "-i", "a.tif", "-h", "-v"}, "console | input=a.tif"},
      // A short option carries no "=" value: "-i=x" is no option at all.
      {{"-i=x"}, ""},
      {{"-d", "-Q", "--pause", "-i", "x"}, "console | mode=DEBUG | input=x | quiet | pause"},
      {{"--debug", "--quiet", "-P", "-i", "x"}, "console | mode=DEBUG | input=x | quiet | pause"},
      {{"  -i  ", " a.tif "}, "console | input=a.tif"},
  });
}

// The long form never takes the next parameter as its value, and an error keeps only what came
// before it.
TEST(ParseCommandLine, MissingCoreValuesStopTheWalk) {
  ExpectOutcomes({
      // The long form reads its own "=" part, so "--input x" reads "--input" itself.
      {{"--input", "photo.tif"}, "console | error=Incorrect number of parameters"},
      {{"-i"}, "console | error=Incorrect number of parameters"},
      {{"--input="}, "console | error=Incorrect number of parameters"},
      {{"-i", "-o", "/out"}, "console | error=Incorrect number of parameters"},
      {{"-i", "-x"}, "console | error=Incorrect number of parameters"},
      {{"--input=-x"}, "console | error=Incorrect number of parameters"},
      {{"-o"}, "error=Incorrect number of parameters"},
      {{"-i", "a.tif", "-c"}, "console | input=a.tif | error=Incorrect number of parameters"},
      // Pause counts only when it came before the error; nothing after the error is applied.
      {{"-p", "-i"}, "console | pause | error=Incorrect number of parameters"},
      {{"-i", "-p"}, "console | error=Incorrect number of parameters"},
      {{"-o", "/a", "-i", "--quiet", "-o", "/b"},
       "console | output=/a | error=Incorrect number of parameters"},
  });
}

// The platform splits quoted values at spaces; the parser joins them back with single spaces and
// strips the quotes.
TEST(ParseCommandLine, QuotedStretchesAreJoined) {
  ExpectOutcomes({
      {{"-i", "\"my", "old", "scans\"", "-o", "/out"}, "console | input=my old scans | output=/out"},
      {{"--output=\"two", "words\"", "-i", "a"}, "console | input=a | output=two words"},
      // An unclosed quote takes everything up to the end.
      {{"-i", "\"open", "-q"}, "console | input=open -q"},
      {{"-i", "\"closed\"", "-q"}, "console | input=closed | quiet"},
      {{"-i", "\"\"a.tif\"\""}, "console | input=a.tif"},
      // The conversion type only loses its quotes; the rest stays separate parameters.
      {{"-c", "\"jpg", "x\"", "-i", "a"}, "console | input=a | conversion=jpg"},
  });
}

// Lower case works because ParamName upper-cases the name; a first-action name in any other
// position is an unknown option and changes nothing.
TEST(ParseCommandLine, FirstParameterActions) {
  ExpectOutcomes({
      {{"-v", "-i", "a.tif"}, "version"},
      {{"--VERSION"}, "version"},
      {{"-h"}, "help"},
      {{"-?", "-v"}, "help"},
      {{"--help=anything"}, "help"},
      {{"-U"}, "uninstall"},
      {{"-t", "/shots"}, "screenshot | mode=T | folder=/shots"},
      {{"-T"}, "screenshot | mode=T"},
      // Not first: ignored as unknown options.
      {{"-q", "-v"}, "quiet"},
      {{"-V=1"}, ""},
  });
}

// From Settings{}, untouched fields are expected as 0 and the default watermark text.
// "--flip-horizontal=no" still gives 1, because a switch ignores its value and turns on. No case
// names an input, so none is a console run.
TEST(ParseCommandLine, ImageOptionsFollowTheInlineValueRule) {
  const struct {
    Params params;
    const char* error;
    std::int32_t width;
    std::int32_t brightness;
    std::int8_t flip;
    std::string text;
  } cases[] = {
      {{"--width=800"}, "", 800, 0, 0, kDefaultWatermarkText},
      {{"--WIDTH=800", "--width=640"}, "", 640, 0, 0, kDefaultWatermarkText},
      {{"--width", "800"}, kIncorrect, 0, 0, 0, kDefaultWatermarkText},
      {{"--width="}, kIncorrect, 0, 0, 0, kDefaultWatermarkText},
      {{"--brightness=-20"}, "", 0, -20, 0, kDefaultWatermarkText},
      {{"--flip-horizontal=no"}, "", 0, 0, 1, kDefaultWatermarkText},
      {{"--flip-horizontal"}, "", 0, 0, 1, kDefaultWatermarkText},
      {{"--wm-text=--x"}, kIncorrect, 0, 0, 0, kDefaultWatermarkText},
      {{"--wm-text=-x"}, "", 0, 0, 0, "-x"},
      {{"--wm-text=\"Scanned", "by", "us\"", "--width=5"}, "", 5, 0, 0, "Scanned by us"},
      // The walk stops at the error: later options are not applied.
      {{"--width=1", "--height", "--brightness=5"}, kIncorrect, 1, 0, 0, kDefaultWatermarkText},
  };
  for (const auto& c : cases) {
    const CommandLine got = ParseCommandLine(c.params, Settings{});
    const std::string line = c.params.front();
    EXPECT_EQ(got.errorText, c.error) << line;
    EXPECT_EQ(got.settings.transform.imageWidth, c.width) << line;
    EXPECT_EQ(got.settings.adjustment.imageBrightness, c.brightness) << line;
    EXPECT_EQ(got.settings.transform.doImageFlipHorizontal, c.flip) << line;
    EXPECT_EQ(got.settings.watermark.text, c.text) << line;
    EXPECT_FALSE(got.consoleRun) << line;
  }
}

TEST(ParseCommandLine, ProfileTakesEffectAtItsPosition) {
  const fixtures::TempFolder folder;
  const std::string profile = folder.Write("my profile.ini", "[CLI]\n--JPG-QUALITY = 70\n--WIDTH = 50\n");
  const std::string spaced = profile.substr(0, profile.find(' '));  // ".../my"
  // Where the walk stops early, quality keeps the untouched Settings{} value the cases give as 95.
  // A missing profile keeps the width set before it and drops the quality after it. The split-path
  // case relies on the space in the profile's name.
  const struct {
    Params params;
    const char* error;
    std::int32_t quality;
    std::int32_t width;
  } cases[] = {
      {{"--jpg-quality=80", "--profile=" + profile}, "", 70, 50},
      {{"--profile=" + profile, "--jpg-quality=80"}, "", 80, 50},
      // The platform split the quoted path at its space.
      {{"--profile=\"" + spaced, "profile.ini\"", "--width=9"}, "", 70, 9},
      {{"--profile"}, kIncorrect, 95, 0},
      {{"--profile="}, kIncorrect, 95, 0},
      {{"--width=3", "--profile=" + folder.path() + "missing.ini", "--jpg-quality=10"},
       "Invalid profile file",
       95,
       3},
  };
  // Each case starts from a fresh default Settings.
  for (const auto& c : cases) {
    Settings start;
    const CommandLine got = ParseCommandLine(c.params, start);
    EXPECT_EQ(got.errorText, c.error) << c.params.front();
    EXPECT_EQ(got.settings.output.jpgQuality, c.quality) << c.params.front();
    EXPECT_EQ(got.settings.transform.imageWidth, c.width) << c.params.front();
  }
}

// Three hundred repeats of one option show that every parameter is read and the last one wins; the
// final parse, with no quality option, shows the result starts from the given 33.
TEST(ParseCommandLine, StartsFromTheGivenSettingsAndReadsEveryParameter) {
  Settings start;
  start.output.jpgQuality = 33;
  start.transform.imageHeight = 7;
  Params params(300, "--jpg-quality=50");
  params.push_back("--height=90");
  params.push_back("-i");
  params.push_back("last.tif");
  const CommandLine got = ParseCommandLine(params, start);
  EXPECT_EQ(got.settings.output.jpgQuality, 50);
  EXPECT_EQ(got.settings.transform.imageHeight, 90);
  EXPECT_TRUE(got.consoleRun);
  ASSERT_EQ(got.inputs.size(), 1u);
  EXPECT_EQ(got.inputs[0].text, "last.tif");
  EXPECT_EQ(ParseCommandLine({"-i", "a"}, start).settings.output.jpgQuality, 33);
}

// Mistakes are named on standard error, one line each, and change nothing else.
TEST(ParseCommandLine, MistakesAreNamedWithTheNearestOption) {
  // Each case lists its exact warning lines, in command-line order; an empty list means the
  // parameters were taken as written.
  struct Mistake {
    Params params;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"-i", "a.tif", "--jpg-quality=80"}, {}},
      {{"-i", "a.tif", "--jpg-qualty=10"},
       {"unknown option --jpg-qualty=10 ignored (did you mean --jpg-quality?)"}},
      {{"-i", "a.tif", "--INPTU=x"}, {"unknown option --INPTU=x ignored (did you mean --input?)"}},
      {{"-i", "a.tif", "--zzzzzz"}, {"unknown option --zzzzzz ignored"}},
      {{"-i", "a.tif", "-x"}, {"unknown option -x ignored"}},
      {{"-i", "a.tif", "-h"}, {"-h acts only as the first parameter; ignored here"}},
      {{"-i", "a.tif", "--invert=0"}, {"--invert takes no value; \"0\" is ignored and the switch is on"}},
      {{"-i", "a.tif", "--debug=no"}, {"--debug takes no value; \"no\" is ignored and the switch is on"}},
      {{"-i", "a.tif", "--invert"}, {}},
      {{"photo.tif", "-i", "a.tif"},
       {"parameter photo.tif names no option; ignored (inputs are named with -i)"}},
      {{"-i", "a.tif", "--jpg-quality=50abc", "--jpg-chroma=420"},
       {"--jpg-quality: \"50abc\" is not a whole number; using 50",
        "--jpg-chroma: \"420\" is not one of its keywords; using none (accepted: none, low, medium, high)"}},
  };
  // Every case must parse without errorText, showing that warnings never stop the walk.
  for (const Mistake& c : cases) {
    const CommandLine got = ParseCommandLine(c.params, Settings{});
    EXPECT_EQ(got.warnings, c.warnings) << c.params.back();
    EXPECT_TRUE(got.errorText.empty());
  }
  // Each misspelling is one key away from a known name; an exact name has distance 0, so it gets
  // no guess.
  EXPECT_EQ(NearestOptionName("--wm-txt"), "--wm-text");
  EXPECT_EQ(NearestOptionName("--existng"), "--existing");
  EXPECT_EQ(NearestOptionName("--jpg-quality"), "");  // known already
}

}  // namespace
}  // namespace rastrel
