// The documents the build makes and the installed program: the manual renders cleanly, the
// completion completes, and a copy installed under a fresh prefix converts on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/output_files.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tiff_fixtures.h"

namespace rastrel {
namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::ProgramRun;
using fixtures::TempFolder;

// Build-time folder of the generated manual and completion script, with a trailing slash so a file
// name can be appended directly.
const std::string kDocs = std::string(RASTREL_DOCS_DIR) + "/";

// Runs the script through bash -c so quoting, sourcing and arrays work as in a terminal; MANWIDTH
// fixes man's line width at 80 and LC_ALL fixes the locale, so the rendered text does not depend
// on the machine.
ProgramResult Shell(const std::string& script, const std::string& folder = {}) {
  ProgramRun run;
  run.program = "/bin/bash";
  run.args = {"-c", script};
  run.folder = folder;
  run.env = {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}};
  return fixtures::RunProgram(run);
}

TEST(InstallE2E, TheManualRendersWithoutWarnings) {
  // -ww turns on every groff warning and -z discards the formatted output, so anything left on
  // standard error is a warning.
  const ProgramResult groff = Shell("groff -man -ww -z '" + kDocs + "rastrel.1'");
  EXPECT_EQ(groff.exitCode, 0);
  EXPECT_EQ(groff.err, "");
  const ProgramResult man = Shell("man -l '" + kDocs + "rastrel.1'");
  EXPECT_EQ(man.exitCode, 0);
  EXPECT_EQ(man.err, "");
  // Each spelling must survive rendering; the streamed string names the one that is missing.
  for (const char* shown : {"--jpg-quality=NUM", "--existing=KEYWORD", "--max-page-megabytes=NUM", "%rnd%",
                            "EXIT STATUS", "counter-clockwise"}) {
    EXPECT_NE(man.out.find(shown), std::string::npos) << shown;
  }
}

TEST(InstallE2E, CompletionOffersOptionsAndKeywords) {
  struct Case {
    const char* words;  // what readline hands over, "=" being a word of its own
    // Index of the word being completed, handed over as COMP_CWORD.
    int current;
    const char* replies;
  } cases[] = {
      {"rastrel --jpg-qual", 1, "--jpg-quality="},
      {"rastrel --jpg-chroma = l", 3, "low"},
      {"rastrel --jpg-chroma =", 2, "none low medium high"},
      {"rastrel --EXISTING = s", 3, "skip"},
      {"rastrel --existing=re", 1, "rename"},
      {"rastrel --tiff-frame-loading = M", 3, "middle"},
  };
  for (const Case& c : cases) {
    // Fills the arrays readline would set and calls _rastrel from the sourced script; echo joins
    // COMPREPLY with spaces. For example 'rastrel --jpg-chroma =' is three words, so current 2
    // puts the cursor on '=' and all four keywords are offered.
    const ProgramResult r =
        Shell("source '" + kDocs + "rastrel.bash'; COMP_WORDS=(" + c.words +
              "); COMP_CWORD=" + std::to_string(c.current) + "; _rastrel; echo \"${COMPREPLY[*]}\"");
    EXPECT_EQ(r.out, std::string(c.replies) + "\n") << c.words;
    EXPECT_EQ(r.err, "") << c.words;
  }
}

TEST(InstallE2E, TheInstalledCopyFindsItsModuleAndConverts) {
  TempFolder folder;
  const std::string prefix = folder.path() + "prefix";
  // Installs the build tree with cmake under a prefix inside the temporary folder, so the copy run
  // below stands apart from the build tree.
  const ProgramResult install = Shell(std::string("'") + RASTREL_CMAKE + "' --install '" + RASTREL_BUILD_DIR +
                                      "' --prefix '" + prefix + "'");
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  const std::string program = prefix + "/bin/rastrel";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_TRUE(fs::exists(prefix + "/share/man/man1/rastrel.1"));
  EXPECT_TRUE(fs::exists(prefix + "/share/bash-completion/completions/rastrel"));
  EXPECT_TRUE(fs::exists(prefix + "/share/doc/rastrel/options.md"));
  bool module = false;
  // The module may sit at any depth below the prefix; only its file name is checked.
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    module = module || entry.path().filename() == "rastrel-overlay.so";
  }
  EXPECT_TRUE(module);

  // A frame needs the drawing module: found relative to the installed program.
  ASSERT_TRUE(fixtures::WriteTiff(folder.path() + "a.tif", fixtures::PageSpec{}));
  // Runs the installed program rather than the built one; the frame option is what needs the
  // module.
  const ProgramResult r = fixtures::RunProgram(
      fixtures::IsolatedRun(program, {"-q", "-i", "a.tif", "--fr-solid-left=4"}, folder.path()));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fixtures::IsCompleteJpeg(folder.path() + "a.jpg"));
}

}  // namespace
}  // namespace rastrel
