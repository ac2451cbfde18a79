#include "gui/theme_config.h"

#include <gtest/gtest.h>

namespace rastrel {
namespace {

TEST(ReadThemeValue, FollowsThePackFormatsReadingRules) {
  const std::string cfg =
      "[Theme]\r\nName=Night Sky\r\n"
      "[Buttons]\r\nConvert = convert \r\n"
      "[Icons]\r\nNewFolder=folder\r\nNew=new\r\nCopy=\tcopy=old\r\nweb=globe.PNG\r\nEmpty=\r\nBare\r\n";
  struct Case {
    std::string text;
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {cfg, "Theme", "Name", "Night Sky"},
      {cfg, "theme", "NAME", "Night Sky"},     // sections and keys ignore case
      {cfg, "Buttons", "Convert", "convert"},  // blanks trimmed
      {cfg, "Icons", "New", "folder"},         // the first line that begins with the key
      {cfg, "Icons", "Copy", "copy"},          // up to a second '='
      {cfg, "Icons", "Web", "globe.PNG"},
      {cfg, "Icons", "Empty", ""},
      {cfg, "Icons", "Bare", ""},   // no '=' at all
      {cfg, "Buttons", "New", ""},  // only inside its section
      {cfg, "Missing", "New", ""},
      {"Name=first line\r\n[Theme]\r\n", "Theme", "Name", ""},  // a key on no line of its section
      {"[Theme]\r\nName=x", "Theme", "Name", "x"},              // the last line needs no line end
      {"[Theme]\nName=x\n", "Theme", "Name", ""},               // lines must end in CR LF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadThemeValue(c.text, c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST(ThemeImageFileName, AddsTheSizeUnlessTheValueNamesAPngFile) {
  struct Case {
    const char* value;
    int pixels;
    const char* name;
  };
  const Case cases[] = {
      {"copy", 48, "copy_48.png"},        {"copy", 16, "copy_16.png"}, {"globe.PNG", 32, "globe.PNG"},
      {"icons/a.png", 64, "icons/a.png"}, {"", 16, "_16.png"},         {"x.pngs", 24, "x.pngs"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThemeImageFileName(c.value, c.pixels), c.name) << c.value;
}

TEST(ToolbarIconPixels, FiveSizesAndSixteenOtherwise) {
  const int expected[] = {16, 16, 24, 32, 48, 64, 16};
  for (int size = -1; size <= 5; ++size) EXPECT_EQ(ToolbarIconPixels(size), expected[size + 1]) << size;
}

}  // namespace
}  // namespace rastrel
