/*
 * Checks the console path helpers, using a temporary folder tree for the cases that touch the
 * disk. The cases cover which texts name a file, where FolderPart cuts, how folder texts and input
 * texts resolve against a working folder, and which reasons the system gives for a refusal. Each
 * table row carries its own expected values. The row's text is streamed into every expectation, so
 * a failure names the row that broke.
 */
#include "app/console_paths.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

TEST(ConsolePaths, AnExtensionInTheLastComponentMakesTheInputAFile) {
  struct Case {
    const char* text;
    bool file;
    const char* extension;
  };
  // The dot must come after the first character and have something after it, so "trailing." and
  // ".hidden" have no extension; "./a.b.c" takes only the last dot, giving "c".
  const Case cases[] = {
      {"a.tif", true, "tif"},
      {"scans/A.TIFF", true, "tiff"},
      {"/x/list.LST", true, "lst"},
      {"scans.old", true, "old"},
      {"scans.old/", false, ""},
      {"scans", false, ""},
      {"dir.d/scans", false, ""},
      {".hidden", false, ""},
      {"dir/.hidden", false, ""},
      {"trailing.", false, ""},
      {"", false, ""},
      {".", false, ""},
      {"..", false, ""},
      {"./a.b.c", true, "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesFile(c.text), c.file) << c.text;
    EXPECT_EQ(LowerExtension(c.text), c.extension) << c.text;
  }
}

TEST(ConsolePaths, FolderPartKeepsTheFinalSeparator) {
  EXPECT_EQ(FolderPart("/a/b/c.tif"), "/a/b/");
  EXPECT_EQ(FolderPart("b/c.tif"), "b/");
  EXPECT_EQ(FolderPart("c.tif"), "");
  EXPECT_EQ(FolderPart("/a/"), "/a/");
}

TEST(ConsolePaths, FolderTextsResolveAgainstTheWorkingFolder) {
  fixtures::TempFolder temp;
  const std::string work = temp.MakeFolder("work");
  temp.MakeFolder("work/in/deep");
  temp.MakeFolder("out");
  temp.Write("work/file.tif", "x");
  struct Case {
    std::string text;
    std::string path;
    const char* reason;  // "" when it is an existing folder
  };
  // No ".." is folded away, as the expected paths keep "work/../". From the working folder, ".."
  // reaches the temporary root, where "out" was made.
  const Case cases[] = {
      {"in", work + "in/", ""},
      {"in/", work + "in/", ""},
      {"./in/deep", work + "in/deep/", ""},
      {".", work, ""},
      {"./", work, ""},
      {"", work, ""},
      {work + "in", work + "in/", ""},
      // ".." is followed like any other component, from the working folder.
      {"..", work + "../", ""},
      {"../out", work + "../out/", ""},
      {"in/../../out/", work + "in/../../out/", ""},
      {"../missing", work + "../missing/", "No such file or directory"},
      {"..hidden", work + "..hidden/", "No such file or directory"},
      {"missing", work + "missing/", "No such file or directory"},
      {"file.tif", work + "file.tif/", "Not a directory"},
      {"file.tif/below", work + "file.tif/below/", "Not a directory"},
      {"/no/such/folder/anywhere", "/no/such/folder/anywhere/", "No such file or directory"},
  };
  for (const Case& c : cases) {
    const ResolvedFolder resolved = ResolveFolder(c.text, work);
    // A row expects an existing folder exactly when its reason is empty.
    EXPECT_EQ(resolved.exists, std::string(c.reason).empty()) << c.text;
    EXPECT_EQ(resolved.path, c.path) << c.text;
    EXPECT_EQ(resolved.reason, c.reason) << c.text;
  }
}

TEST(ConsolePaths, AnExistingInputIsWhatItIsOnDiskAMissingOneWhatItsNameSays) {
  fixtures::TempFolder temp;
  const std::string work = temp.MakeFolder("work");
  temp.MakeFolder("work/scans.2024");
  temp.MakeFolder("work/in");
  temp.MakeFolder("my dir");
  temp.Write("work/scan", "II*");
  temp.Write("work/list.LST", "a.tif");
  temp.Write("my dir/a b.tif", "x");
  struct Case {
    std::string text;
    bool exists;
    bool folder;
    std::string path;
  };
  // "scan" is a file with no extension and "scans.2024" is a folder with one. These rows show that
  // an existing path is judged by what it is on disk, while the missing rows are judged by their
  // name.
  const Case cases[] = {
      {"scans.2024", true, true, work + "scans.2024/"},
      {"scan", true, false, work + "scan"},
      {"./list.LST", true, false, work + "list.LST"},
      {"in", true, true, work + "in/"},
      {"../in", false, true, work + "../in/"},
      {"../my dir/a b.tif", true, false, work + "../my dir/a b.tif"},
      {"../my dir", true, true, work + "../my dir/"},
      {work + "scan", true, false, work + "scan"},
      {"missing.2024", false, false, work + "missing.2024"},
      {"scans.2024/missing", false, true, work + "scans.2024/missing/"},
      {"missing.d/", false, true, work + "missing.d/"},
      {"scan/a.tif", false, false, work + "scan/a.tif"},
  };
  for (const Case& c : cases) {
    const ResolvedInput input = ResolveInput(c.text, work);
    EXPECT_EQ(input.exists, c.exists) << c.text;
    EXPECT_EQ(input.folder, c.folder) << c.text;
    EXPECT_EQ(input.path, c.path) << c.text;
    // A reason is present exactly when the input does not exist, and its text is printed when this
    // fails.
    EXPECT_EQ(input.reason.empty(), c.exists) << c.text << ": " << input.reason;
  }
  // A path that runs through a file gets "Not a directory" from the system, not "No such file or
  // directory".
  EXPECT_EQ(ResolveInput("scan/a.tif", work).reason, "Not a directory");
}

}  // namespace
}  // namespace rastrel
