// The executable's console face seen from outside: exact standard output, diagnostics on
// standard error, exit codes and the single-instance guard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

using fixtures::ProgramResult;
using fixtures::ProgramRun;
using fixtures::TempFolder;
using Params = std::vector<std::string>;

// Standard error text for a run that has no input and so needs the window interface, which these
// runs cannot open.
constexpr const char* kNoWindow = "The window interface is not available.\n";
// Standard error text when the lock file is already held.
constexpr const char* kSecondCopy = "Error: Another copy of Rastrel 3.3 is running\n";
// The first lines of a console run that is not quiet; the last of them holds a single blank.
constexpr const char* kBanner =
    "Rastrel 3.3\n"
    "(c) 2024-2026 Pixvane. All rights reserved.\n"
    "https://www.pixvane.com/\n"
    " \n";

// Each run gets the scratch folder as working folder, home and lock folder, so runs never
// meet each other or the user's own copy.
ProgramRun InFolder(const TempFolder& folder, Params args, std::string program = RASTREL_BIN) {
  // Takes the program path so that a renamed copy of the executable can be run the same way.
  return fixtures::IsolatedRun(std::move(program), std::move(args), folder.path());
}

ProgramResult Rastrel(const TempFolder& folder, Params args) {
  return fixtures::RunProgram(InFolder(folder, std::move(args)));
}

// Brackets each parameter so that empty ones and ones with blanks show up in failure messages.
std::string Describe(const Params& args) {
  std::string text;
  for (const std::string& a : args) text += '[' + a + ']';
  return text.empty() ? "(no parameters)" : text;
}

// The expected help, with every "%N" replaced by the executable's name and each line ended by
// "\n".
std::string HelpText(const std::string& name) {
  const char* lines[] = {
      " ",
      "Usage: %N -i <filename> [options]",
      " ",
      "  %N -i example.tiff",
      "  %N -i /tmp/example.tiff",
      "  %N -i /tmp/example.tiff -o /converted",
      "  %N -i /tmp/filelist.txt",
      "  %N -i /tmp/ -o /converted --jpg-quality=95",
      "  %N -i /tmp/ -o /converted -c jpg --jpg-quality=95",
      " ",
      "Options:",
      " ",
      "  -h, -?, --help            Display this help and exit",
      "  -i FILE, --input=FILE     Set input file/list/folder",
      "  -o PATH, --output=PATH    Set output folder",
      "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)",
      " ",
      "Advanced options:",
      " ",
      "  --width=NUM               Set output image width",
      "  --height=NUM              Set output image height",
      "  --filename-mask=STR       Define output filename format",
      "  --flip-horizontal         Flip output image horizontally",
      "  --flip-vertical           Flip output image vertically",
      "  --brightness=NUM          Set output image brightness, NUM = -100..100",
      "  --contrast=NUM            Set output image contrast, NUM = -100..100",
      "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99",
      "  --invert                  Invert output image",
      "  --greyscale               Greyscale output image",
      "  --profile=FILE            Set configuration file with required settings",
      "    ...                     Refer documentation for all available options",
      " ",
      "Other options:",
      " ",
      "  -q, --quiet               Don't print status messages to stdout",
      "  -d, --debug               Print debug information to stdout",
      "  -p, --pause               Pause at exit",
      "  -v, --version             Display version information and exit",
  };
  std::string text;
  for (std::string line : lines) {
    for (std::size_t at; (at = line.find("%N")) != std::string::npos;) line.replace(at, 2, name);
    text += line + "\n";
  }
  return text;
}

// Only the first parameter decides, and option names match in any letter case: "-V -h" prints the
// version, "-? -v" prints the help, and anything after the first parameter is ignored.
TEST(CommandLineE2E, HelpAndVersionPrintExactlyTheirLines) {
  TempFolder folder;
  const struct {
    Params args;
    std::string out;
  } cases[] = {
      {{"-v"}, "3.3\n"},
      {{"--VERSION", "-i", "a.tif"}, "3.3\n"},
      {{"-V", "-h"}, "3.3\n"},
      {{"-h"}, HelpText("rastrel")},
      {{"-?", "-v"}, HelpText("rastrel")},
      {{"--help"}, HelpText("rastrel")},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Rastrel(folder, c.args);
    EXPECT_EQ(r.exitCode, 0) << Describe(c.args);
    EXPECT_EQ(r.out, c.out) << Describe(c.args);
    EXPECT_EQ(r.err, "") << Describe(c.args);
  }
}

// The copy is named "scanconv.bin", yet the help says "scanconv": the extension is dropped from
// the name.
TEST(CommandLineE2E, HelpNamesTheExecutableByItsOwnFileName) {
  TempFolder folder;
  const std::string copy = folder.path() + "scanconv.bin";
  std::filesystem::copy_file(RASTREL_BIN, copy);
  const ProgramResult r = fixtures::RunProgram(InFolder(folder, {"-h"}, copy));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, HelpText("scanconv"));
}

// A long option takes its value only after "=", so "--input photo.tif" and "--width 800" lack
// values. A value beginning with "--", or an option whose value would be another option, is
// refused too.
TEST(CommandLineE2E, ParameterErrorsPrintOneErrorLineAndExitWith2) {
  TempFolder folder;
  const struct {
    Params args;
    const char* out;
  } cases[] = {
      {{"--input", "photo.tif"}, "Error: Incorrect number of parameters\n"},
      {{"-i"}, "Error: Incorrect number of parameters\n"},
      {{"-i", "-o", "out"}, "Error: Incorrect number of parameters\n"},
      {{"-i", "a.tif", "--width", "800"}, "Error: Incorrect number of parameters\n"},
      {{"-i", "a.tif", "--wm-text=--x"}, "Error: Incorrect number of parameters\n"},
      // Pause before the error waits for a key only on a terminal: here it returns at once.
      {{"-p", "-i"}, "Error: Incorrect number of parameters\n"},
      {{"-o", "out", "--profile"}, "Error: Incorrect number of parameters\n"},
      {{"-i", "a.tif", "--profile=missing.ini"}, "Error: Invalid profile file\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Rastrel(folder, c.args);
    EXPECT_EQ(r.exitCode, 2) << Describe(c.args);
    EXPECT_EQ(r.out, c.out) << Describe(c.args);
    EXPECT_FALSE(r.timedOut) << Describe(c.args);
  }
}

// With no -i, every run exits with 3 and prints nothing to standard output, whatever other options
// it has.
TEST(CommandLineE2E, WithoutAnInputTheWindowInterfaceIsNeededAndExitIs3) {
  TempFolder folder;
  const Params cases[] = {{}, {"-q"}, {"-o", "out", "--width=5"}, {"-U"}, {"-T", "shots"}, {"photo.tif"}};
  for (const Params& args : cases) {
    const ProgramResult r = Rastrel(folder, args);
    EXPECT_EQ(r.exitCode, 3) << Describe(args);
    EXPECT_EQ(r.out, "") << Describe(args);
    // A parameter before any input names nothing the command line knows, and is said to.
    const std::string stray =
        args == Params{"photo.tif"}
            ? "rastrel: parameter photo.tif names no option; ignored (inputs are named with -i)\n"
            : "";
    EXPECT_EQ(r.err, stray + kNoWindow) << Describe(args);
  }
}

TEST(CommandLineE2E, ConsoleRunPrintsTheBannerUnlessQuietAndNeverClaimsSuccessForNothing) {
  TempFolder folder;
  const ProgramResult plain = Rastrel(folder, {"-i", "missing.tif"});
  // rfind with position 0 only succeeds when the banner is a prefix of the output.
  EXPECT_EQ(plain.out.rfind(kBanner, 0), 0u) << plain.out;
  EXPECT_NE(plain.exitCode, 0);

  // Quiet mode drops the banner but not the pause prompt. Without a terminal the pause returns at
  // once, which the timedOut check confirms.
  const ProgramResult quiet = Rastrel(folder, {"-q", "-p", "-i", "missing.tif"});
  EXPECT_EQ(quiet.out.find("Rastrel 3.3"), std::string::npos) << quiet.out;
  EXPECT_TRUE(quiet.out.ends_with("Press any key to exit.\n")) << quiet.out;
  EXPECT_NE(quiet.exitCode, 0);
  EXPECT_FALSE(quiet.timedOut);
}

// Whether a run must wait for the lock: help and version never do; everything else is
// refused while another copy holds it.
struct LockCase {
  Params args;
  // 0 when the run answers anyway, 3 when the lock refuses it.
  int exitCode;
  std::string out;
  const char* err;
};

// Help and version are answered before the lock is tried. "-q -v" is refused because -v only asks
// for the version as the first parameter.
std::vector<LockCase> WhileAnotherCopyRuns() {
  return {
      {{"-v"}, 0, "3.3\n", ""},
      {{"--VERSION", "-i", "a.tif"}, 0, "3.3\n", ""},
      {{"-h"}, 0, HelpText("rastrel"), ""},
      {{"-?"}, 0, HelpText("rastrel"), ""},
      {{"--help", "-i", "a.tif"}, 0, HelpText("rastrel"), ""},
      {{"-i", "a.tif"}, 3, "", kSecondCopy},
      {{"-q", "-v"}, 3, "", kSecondCopy},  // -v not first is no version request
      {{}, 3, "", kSecondCopy},
      {{"-U"}, 3, "", kSecondCopy},
  };
}

// Shared by the test that holds the lock itself and the test where a real first copy holds it, so
// both must give the same answers.
void ExpectLockCases(const TempFolder& folder) {
  for (const LockCase& c : WhileAnotherCopyRuns()) {
    const ProgramResult r = Rastrel(folder, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << Describe(c.args);
    EXPECT_EQ(r.out, c.out) << Describe(c.args);
    EXPECT_EQ(r.err, c.err) << Describe(c.args);
  }
}

TEST(CommandLineE2E, WhileTheLockIsHeldHelpAndVersionAnswerAndTheRestIsRefused) {
  TempFolder folder;
  const std::string lockPath = folder.path() + "Rastrel 3.3.lock";
  // O_CLOEXEC keeps the descriptor out of the programs started later. An inherited copy would keep
  // the flock alive after close.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ExpectLockCases(folder);
  ::close(fd);
  // Past the lock, the batch itself refuses the missing input.
  EXPECT_EQ(Rastrel(folder, {"-q", "-i", "a.tif"}).out, "Error: Invalid input file\n");
}

TEST(CommandLineE2E, TwoCopiesOfTheProgramMeetAtTheLock) {
  TempFolder folder;
  // The first copy pauses on a terminal and so keeps running, holding the lock.
  ProgramRun firstRun = InFolder(folder, {"-q", "-p", "-i", "missing.tif"});
  firstRun.terminalInput = true;
  fixtures::RunningProgram first(firstRun);
  // Seeing the prompt means the first copy has passed the lock and is waiting for a key.
  ASSERT_TRUE(first.WaitForOutput("Press any key to exit.\n", 30'000));

  ExpectLockCases(folder);

  // The key may arrive before the terminal is switched to raw mode, which discards it:
  // keep typing until the first copy ends.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!first.HasEnded() && std::chrono::steady_clock::now() < deadline) {
    first.Type("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const ProgramResult firstResult = first.Wait();
  EXPECT_FALSE(firstResult.timedOut);
  // An exit code of -1 means the process was ended by a signal, so it must not have been killed.
  EXPECT_NE(firstResult.exitCode, -1) << "signal " << firstResult.signal;

  // The lock died with its owner.
  const ProgramResult third = Rastrel(folder, {"-i", "missing.tif"});
  // Exit 2 is the missing-input error. The lock refusal would have given 3.
  EXPECT_EQ(third.exitCode, 2);
  EXPECT_EQ(third.err.find(kSecondCopy), std::string::npos) << third.err;
}

}  // namespace
}  // namespace rastrel
