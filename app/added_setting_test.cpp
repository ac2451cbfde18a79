// A setting added to the settings table as one row reaches every place that reads the
// table — the settings file, the worker bytes, the debug echo, the command line and
// profiles — with no other change. Only the app area sees all of them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "batch/settings_wire.h"
#include "settings/debug_echo.h"
#include "settings/image_options.h"
#include "settings/setting_table.h"
#include "settings/settings_file.h"

namespace rastrel {
namespace {

constexpr Date kNow = 1'700'000'000;

// The record has no member for a made-up setting, so its value lives here. Each test
// clears it before the code under test runs, so only that code can have set it.
std::int32_t madeUp = 0;
constexpr FieldAccess<std::int32_t> kMadeUpField{
    [](Settings&) -> std::int32_t& { return madeUp; },
    [](const Settings&) -> const std::int32_t& { return madeUp; }};

class AddedSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.assign(ProductSettingTable().begin(), ProductSettingTable().end());
    // The one line.
    rows_.push_back(MakeSetting(SettingGroup::Privacy, kMadeUpField, "Made Up")
                        .Range(0, 50)
                        .Option("--MADE-UP")
                        .Echo(EchoSection::Flip, "Made up: "));

    char pattern[] = "/tmp/rastrel-added-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    madeUp = 0;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  SettingTable Table() const { return rows_; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ + name, std::ios::binary) << text;
    return folder_ + name;
  }
  static Settings ConsoleDefaults() {
    Settings settings;
    ApplyDefaults(settings, true, kNow, 0, 0);
    return settings;
  }

  std::vector<SettingRow> rows_;
  std::string folder_;
};

TEST_F(AddedSetting, IsWrittenToAndReadFromTheSettingsFile) {
  Settings settings;
  ApplyDefaults(settings, false, kNow, 1920, 1080);
  madeUp = 37;
  const std::string text = SettingsFileText(settings, Table());
  // Its group gains the key after its keys; nothing else changes.
  const std::string line = "Made Up = 37\r\n";
  ASSERT_TRUE(text.ends_with("[Privacy]\r\nClean Recent Files = 0\r\n" + line + "; \r\n")) << text;
  EXPECT_EQ(std::string(text).erase(text.rfind(line), line.size()), SettingsFileText(settings));

  madeUp = 0;
  Settings loaded;
  loaded.settingsFilePath = Write("config.ini", text);
  LoadSettings(loaded, kNow, 1920, 1080, Table());
  EXPECT_EQ(madeUp, 37);
  loaded.settingsFilePath = settings.settingsFilePath;
  EXPECT_TRUE(loaded == settings);
}

TEST_F(AddedSetting, TravelsToTheWorkers) {
  const Settings sent = ConsoleDefaults();
  madeUp = -123456;
  WireWriter writer;
  WriteSettings(writer, sent, Table());
  madeUp = 0;
  Settings received;
  WireReader reader(writer.bytes());
  ASSERT_TRUE(ReadSettings(reader, received, Table()));
  EXPECT_TRUE(reader.Finished());
  EXPECT_EQ(madeUp, -123456);
  EXPECT_TRUE(received == sent);

  // The product's table leaves it out, so those bytes hold one field more than a record.
  WireReader product(writer.bytes());
  ASSERT_TRUE(ReadSettings(product, received));
  EXPECT_FALSE(product.Finished());
}

TEST_F(AddedSetting, IsEchoedInItsSection) {
  const Settings settings = ConsoleDefaults();
  madeUp = 12;
  std::vector<EchoStep> expected = SettingsEchoSteps(settings, "tiff", "jpg");
  std::size_t flip = 0;
  while (flip < expected.size() && expected[flip].text != "Flip Vertical: 0") ++flip;
  ASSERT_LT(flip, expected.size());
  expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(flip) + 1,
                  EchoStep{EchoStepKind::Line, "Made up: 12"});

  const std::vector<EchoStep> actual = SettingsEchoSteps(settings, "tiff", "jpg", Table());
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
    EXPECT_EQ(actual[i].text, expected[i].text) << i;
    EXPECT_EQ(actual[i].check, expected[i].check) << i;
  }
}

TEST_F(AddedSetting, IsAnOptionOfTheCommandLineAndOfProfiles) {
  const std::vector<ImageOption> options = ImageOptionsOf(Table());
  ASSERT_EQ(options.size(), SettingOptions().size() + 1);

  const CommandLine parsed = ParseCommandLine({"--made-up=$2A"}, ConsoleDefaults(), options);
  EXPECT_EQ(parsed.errorText, "");
  EXPECT_EQ(madeUp, 42);

  madeUp = 0;
  const std::string profile = Write("profile.ini", "[CLI]\n--MADE-UP = 7\n");
  const CommandLine profiled = ParseCommandLine({"--profile=" + profile}, ConsoleDefaults(), options);
  EXPECT_EQ(profiled.errorText, "");
  EXPECT_EQ(madeUp, 7);

  // The product's options do not know it.
  madeUp = 0;
  ParseCommandLine({"--made-up=5", "--profile=" + profile}, ConsoleDefaults());
  EXPECT_EQ(madeUp, 0);
}

}  // namespace
}  // namespace rastrel
