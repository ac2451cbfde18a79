/*
 * Drives CheckConversion with one default Settings and a table of cases, each changing a copy of
 * it, and checks whether a problem is reported, its key and its value. The font check is fed by a
 * per-case flag instead of a real font load.
 */
#include "gui/conversion_checks.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

TEST(CheckConversion, TheFirstProblemInOrder) {
  fixtures::TempFolder folder;
  const std::string out = folder.MakeFolder("out");
  const std::string picture = folder.Write("mark.png", "not empty");
  const std::string empty = folder.Write("empty.png", "");
  Settings base;
  ApplyDefaults(base, false);

  struct Case {
    const char* what;
    std::size_t inputs;
    std::string outputFolder;
    std::function<void(Settings&)> change;
    bool fontLoads;
    std::optional<std::string> key;
    std::string value;
  };
  const auto none = [](Settings&) {};
  // A folder without its trailing slash passes, the missing-folder case shows the surrounding
  // spaces trimmed and a slash appended in the reported value, and zero inputs is reported even
  // though the folder is also blank.
  const Case cases[] = {
      {"valid", 3, out, none, true, std::nullopt, ""},
      {"no folder slash", 3, out.substr(0, out.size() - 1), none, true, std::nullopt, ""},
      {"no inputs first", 0, "", none, true, "Empty input files", ""},
      {"blank folder", 3, "   ", none, true, "Empty output folder", ""},
      {"missing folder", 3, " /no/such ", none, true, "Invalid output folder", "/no/such/"},
      {"width", 3, out,
       [](Settings& s) {
         // Resize on with only a height set makes the width check fail.
         s.transform.doImageResize = 1;
         s.transform.imageHeight = 5;
       },
       true, "Invalid width", ""},
      {"height", 3, out,
       [](Settings& s) {
         s.transform.doImageResize = 1;
         s.transform.imageWidth = 5;
       },
       true, "Invalid height", ""},
      {"font", 3, out,
       [](Settings& s) {
         // The font check answers from the fontLoads flag passed below, not from the name, which
         // only becomes the reported value.
         s.watermark.doWatermark = 1;
         s.watermark.font = "Nope";
       },
       false, "Invalid watermark font", "Nope"},
      {"font loads", 3, out, [](Settings& s) { s.watermark.doWatermark = 1; }, true, std::nullopt, ""},
      {"no image", 3, out, [](Settings& s) { s.watermark.doWatermark = 2; }, true, "Empty watermark image",
       ""},
      {"empty image", 3, out,
       [&](Settings& s) {
         s.watermark.doWatermark = 2;
         s.watermark.image = empty;
       },
       true, "Invalid watermark image", empty},
      {"image", 3, out,
       [&](Settings& s) {
         s.watermark.doWatermark = 2;
         s.watermark.image = picture;
       },
       true, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the defaults, so one case's changes never reach the
    // next.
    Settings settings = base;
    c.change(settings);
    const auto problem = CheckConversion(c.inputs, c.outputFolder, settings, [&] { return c.fontLoads; });
    // ASSERT stops the test here, since the key checks below read the problem and the expected
    // key.
    ASSERT_EQ(problem.has_value(), c.key.has_value()) << c.what;
    if (!problem) continue;
    EXPECT_EQ(problem->messageKey, *c.key) << c.what;
    EXPECT_EQ(problem->value, c.value) << c.what;
  }
}

}  // namespace
}  // namespace rastrel
