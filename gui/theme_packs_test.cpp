/*
 * Tests the theme-pack scanner and loader against real ZIP archives, written with libarchive into
 * a temporary folder and holding PNGs made with libpng. Each picture is a single colour whose red
 * value marks where it came from. A test reads the first pixel's red byte to tell a pack's image
 * from the red-1 picture the fixture set up. The last two tests check the packs the build places
 * in RASTREL_GFX_DIR and the built-in images.
 */
#include "gui/theme_packs.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <png.h>

#include <utility>

#include "gui/builtin_images.h"
#include "gui/theme_config.h"
#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// A square PNG of one colour, `pixels` on a side.
std::string Png(int pixels, std::uint8_t red = 200) {
  // libpng's simplified API needs a zeroed png_image with its version set before writing.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels);
  image.height = static_cast<png_uint_32>(pixels);
  image.format = PNG_FORMAT_RGBA;
  // Every byte starts at 255 (opaque, full green and blue) and only each pixel's red byte is set,
  // so red alone identifies the picture.
  std::vector<std::uint8_t> rgba(std::size_t(pixels) * pixels * 4, 255);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
  // The first call, with no buffer, only reports the needed size in `size`. The second call writes
  // into a buffer of that size, and resize trims the string to the bytes actually written.
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// An ASSERT_EQ here returns from this helper only; the calling test goes on and then fails on the
// missing pack.
void WriteZip(const std::string& path, const Members& members) {
  struct archive* zip = archive_write_new();
  archive_write_set_format_zip(zip);
  ASSERT_EQ(archive_write_open_filename(zip, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, bytes] : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    // Each member is a regular file whose size is declared in its header before its bytes are
    // written.
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(zip, entry);
    archive_write_data(zip, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(zip);
  archive_write_free(zip);
}

// The [Buttons] section always maps Convert to "go", so a pack holding go_16.png replaces the
// Convert button. `icons` supplies the [Icons] lines, each of which must end in CR LF as the
// reader requires.
std::string Cfg(const std::string& name, const std::string& icons) {
  return "[Theme]\r\nName=" + name + "\r\n[Buttons]\r\nConvert=go\r\n[Icons]\r\n" + icons;
}

// Alpha and alpha compare equal once lowered, so the exact name decides and upper-case 'A' sorts
// first. notes.txt and the folder named folder.zip are left out.
TEST(ScanThemePacks, ListsEveryZipByFileNameIgnoringCase) {
  fixtures::TempFolder gfx;
  WriteZip(gfx.path() + "beta.zip", {{"theme.cfg", Cfg("Beta Night", "")}});
  WriteZip(gfx.path() + "Alpha.zip", {{"theme.cfg", Cfg("First", "")}});
  WriteZip(gfx.path() + "alpha.zip", {{"theme.cfg", Cfg("Second", "")}});
  WriteZip(gfx.path() + "bare.ZIP", {{"copy_16.png", Png(16)}});  // no theme.cfg
  // A Name beyond the first 255 bytes of theme.cfg does not count.
  WriteZip(gfx.path() + "long.zip",
           {{"theme.cfg", "[Icons]\r\n" + std::string(260, ';') + "\r\n" + Cfg("Late", "")}});
  // This file is not a ZIP, yet it is still listed, and its display name falls back to the file
  // name.
  gfx.Write("broken.zip", "this is no archive");
  gfx.Write("notes.txt", "not a pack");
  gfx.MakeFolder("folder.zip");

  const std::vector<ThemePack> packs = ScanThemePacks(gfx.path());
  std::vector<std::pair<std::string, std::string>> listed;
  for (const ThemePack& pack : packs) listed.emplace_back(pack.name, pack.displayName);
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"Alpha", "First"},
                                                                      {"alpha", "Second"},
                                                                      {"bare", "bare"},
                                                                      {"beta", "Beta Night"},
                                                                      {"broken", "broken"},
                                                                      {"long", "long"}}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(ScanThemePacks(gfx.path() + "missing/").empty());
}

struct LoadFixture : ::testing::Test {
  void SetUp() override {
    // Red 1 marks every picture the pack has not replaced.
    images.icons["Copy"] = *DecodePng(Png(16, 1));
    images.icons["Web"] = *DecodePng(Png(16, 1));
    images.icons["New"] = *DecodePng(Png(16, 1));
    images.toolbar = images.icons;
    // The pack's go_16.png is also 64 pixels, so only red tells the replaced button from this one.
    images.buttons["Convert"] = *DecodePng(Png(64, 1));
  }
  // Reads the red byte of the first pixel; at() throws on an empty picture instead of reading past
  // it.
  std::uint8_t RedOf(const RgbaImage& image) const { return image.pixels.at(0); }

  fixtures::TempFolder gfx;
  ImageSets images;
};

TEST_F(LoadFixture, ReplacesWhatThePackHoldsAndKeepsTheRest) {
  // At UI Size 3, copy_48.png serves the toolbar. globe.PNG serves both sizes because the value
  // names a PNG file, and new_16.png holds bytes that do not decode.
  WriteZip(gfx.path() + "night.zip",
           {{"theme.cfg", Cfg("Night", "Copy=copy\r\nWeb=globe.PNG\r\nNew=new\r\n")},
            {"copy_16.png", Png(16, 10)},
            {"copy_48.png", Png(48, 20)},
            {"globe.PNG", Png(20, 30)},
            {"new_16.png", "not a picture"},
            {"go_16.png", Png(64, 40)}});
  std::string theme = "night";
  ASSERT_TRUE(LoadThemeImages(images, theme, 3, kThemeAll, gfx.path(), ScanThemePacks(gfx.path())));
  EXPECT_EQ(RedOf(images.icons["Copy"]), 10);
  // ToolbarIconPixels(3) is 48, so the toolbar looks up copy_48.png.
  EXPECT_EQ(images.toolbar["Copy"].width, 48);  // UI Size 3
  EXPECT_EQ(RedOf(images.toolbar["Copy"]), 20);
  EXPECT_EQ(RedOf(images.icons["Web"]), 30);  // the full name serves every size
  EXPECT_EQ(RedOf(images.toolbar["Web"]), 30);
  EXPECT_FALSE(images.icons["New"].usable());  // does not decode: the slot is emptied
  EXPECT_EQ(RedOf(images.buttons["Convert"]), 40);
  // The named pack exists, so `theme` keeps its value.
  EXPECT_EQ(theme, "night");
}

TEST_F(LoadFixture, ScaledDesktopsGetThePacksOwnLargerDrawingOrNone) {
  // The built-in 32-pixel drawings for all three icons, in red 1.
  images.icons2x["Copy"] = *DecodePng(Png(32, 1));
  images.icons2x["Web"] = *DecodePng(Png(32, 1));
  images.icons2x["New"] = *DecodePng(Png(32, 1));
  WriteZip(gfx.path() + "night.zip", {{"theme.cfg", Cfg("Night", "Copy=copy\r\nWeb=web\r\n")},
                                      {"copy_16.png", Png(16, 10)},
                                      {"copy_32.png", Png(32, 20)},
                                      {"web_16.png", Png(16, 30)}});
  std::string theme = "night";
  // The pack list is empty, so no fallback is possible, but night.zip exists and none is needed.
  ASSERT_TRUE(LoadThemeImages(images, theme, 0, kThemeIcons, gfx.path(), {}));
  // copy_32.png exists and is 32 pixels wide, so it replaces the larger Copy drawing.
  EXPECT_EQ(RedOf(images.icons2x["Copy"]), 20);
  EXPECT_EQ(images.icons2x.count("Web"), 0u);  // no built-in drawing beside the pack's
  EXPECT_EQ(RedOf(images.icons2x["New"]), 1);  // not in the pack: unchanged
}

// kThemeToolbar alone at UI Size 1 looks up copy_24.png and leaves the 16-pixel menu icons
// untouched.
TEST_F(LoadFixture, OnlyTheRequestedGroups) {
  WriteZip(gfx.path() + "night.zip", {{"theme.cfg", Cfg("Night", "Copy=copy\r\n")},
                                      {"copy_16.png", Png(16, 10)},
                                      {"copy_24.png", Png(24, 20)}});
  std::string theme = "night";
  ASSERT_TRUE(LoadThemeImages(images, theme, 1, kThemeToolbar, gfx.path(), {}));
  EXPECT_EQ(RedOf(images.toolbar["Copy"]), 20);
  EXPECT_EQ(RedOf(images.icons["Copy"]), 1);  // the menu icon stays
}

TEST_F(LoadFixture, WithoutThemeCfgEveryNameIsJustTheSize) {
  WriteZip(gfx.path() + "bare.zip", {{"copy_16.png", Png(16, 10)}});
  std::string theme = "bare";
  EXPECT_TRUE(LoadThemeImages(images, theme, 0, kThemeAll, gfx.path(), {}));
  EXPECT_EQ(RedOf(images.icons["Copy"]), 1);  // nothing replaced

  // Every name is "_16.png": such an entry answers for every key.
  WriteZip(gfx.path() + "odd.zip", {{"copy_16.png", Png(16, 10)}, {"_16.png", Png(16, 50)}});
  theme = "odd";
  EXPECT_TRUE(LoadThemeImages(images, theme, 0, kThemeAll, gfx.path(), {}));
  // Each icon also loses its icons2x entry here, since the 32-pixel lookup asks for "_32.png" and
  // odd.zip holds none.
  EXPECT_EQ(RedOf(images.icons["Copy"]), 50);
}

// handdrawn.zip does not exist, so the last pack of the sorted scan, beta, is used and its name is
// written back into `theme`.
TEST_F(LoadFixture, AnUnknownThemeFallsBackToTheLastListedPack) {
  WriteZip(gfx.path() + "Alpha.zip",
           {{"theme.cfg", Cfg("A", "Copy=copy\r\n")}, {"copy_16.png", Png(16, 10)}});
  WriteZip(gfx.path() + "beta.zip", {{"theme.cfg", Cfg("B", "Copy=copy\r\n")}, {"copy_16.png", Png(16, 20)}});
  std::string theme = "handdrawn";
  ASSERT_TRUE(LoadThemeImages(images, theme, 0, kThemeIcons, gfx.path(), ScanThemePacks(gfx.path())));
  EXPECT_EQ(theme, "beta");
  EXPECT_EQ(RedOf(images.icons["Copy"]), 20);

  // With an empty pack list there is nothing to fall back to, so the call fails and leaves the
  // name as it was.
  std::string none = "handdrawn";
  EXPECT_FALSE(LoadThemeImages(images, none, 0, kThemeIcons, gfx.path(), {}));
  EXPECT_EQ(none, "handdrawn");
  // A file that exists but is no archive also fails.
  gfx.Write("broken.zip", "this is no archive");
  std::string broken = "broken";
  EXPECT_FALSE(LoadThemeImages(images, broken, 0, kThemeIcons, gfx.path(), {}));
}

// The packs the build makes hold every picture at every size.
TEST(ShippedThemePacks, HoldEveryIconAtEverySize) {
  // The build supplies RASTREL_GFX_DIR, and at least two packs are expected there.
  const std::vector<ThemePack> packs = ScanThemePacks(RASTREL_GFX_DIR);
  ASSERT_GE(packs.size(), 2u);
  for (const ThemePack& pack : packs) {
    // Each shipped pack names itself within the first 255 bytes of its theme.cfg.
    EXPECT_NE(pack.displayName, pack.name) << pack.name;
    // Covers all five UI sizes, so every toolbar size from 16 to 64 pixels is checked.
    for (int size = 0; size <= 4; ++size) {
      ImageSets loaded;
      std::string theme = pack.name;
      ASSERT_TRUE(LoadThemeImages(loaded, theme, size, kThemeAll, RASTREL_GFX_DIR, packs));
      const int pixels = ToolbarIconPixels(size);
      for (std::string_view key : kIconKeys) {
        EXPECT_EQ(loaded.toolbar[std::string(key)].width, pixels) << pack.name << " " << key;
        EXPECT_EQ(loaded.icons[std::string(key)].width, 16) << pack.name << " " << key;
        // A 32-pixel file for every icon means loading never erases a shipped pack's icons2x
        // entries.
        EXPECT_EQ(loaded.icons2x[std::string(key)].width, 32) << pack.name << " " << key;
      }
      for (std::string_view key : kButtonKeys) EXPECT_TRUE(loaded.buttons[std::string(key)].usable()) << key;
    }
  }
}

// With no pack loaded, the toolbar pictures are 16 pixels and the buttons and banner keep their
// own fixed sizes.
TEST(LoadBuiltInImages, EveryPictureAtItsSize) {
  ImageSets images;
  LoadBuiltInImages(images);
  for (std::string_view key : kIconKeys) {
    EXPECT_EQ(images.icons[std::string(key)].width, 16) << key;
    EXPECT_EQ(images.toolbar[std::string(key)].height, 16) << key;
    EXPECT_EQ(images.icons2x[std::string(key)].width, 32) << key;
  }
  EXPECT_EQ(images.buttons["Convert"].width, 64);
  EXPECT_EQ(images.buttons["InFiles"].width, 48);
  EXPECT_EQ(images.buttons["InFolder"].height, 48);
  EXPECT_EQ(images.banner.width, 360);
  EXPECT_EQ(images.banner.height, 40);
}

}  // namespace
}  // namespace rastrel
