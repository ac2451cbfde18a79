/*
 * Unit tests for the option table and ApplyImageOption, each starting from the settings that
 * ConsoleDefaults() returns. The small helpers find an option by its upper-case name, apply a
 * value as the command line would, and read or write an integer field of either width through its
 * SettingField variant. The tests cover the names and lookups, how each value kind is converted
 * and reported, which fields and stage flags each option writes, how quotes are handled for each
 * source, and the split between image options and batch options in SettingOptions().
 */
#include "settings/image_options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <set>
#include <string>
#include <variant>

#include "settings/settings.h"
#include "settings/vocabulary.h"

namespace rastrel {
namespace {

Settings ConsoleDefaults() {
  Settings settings;
  ApplyDefaults(settings, true, 1000, 0, 0);
  return settings;
}

// Falls back to the first option after a failed lookup so that the test keeps running and reports
// the bad name, instead of dereferencing null.
const ImageOption& Option(std::string_view name) {
  const ImageOption* option = FindImageOption(name);
  EXPECT_NE(option, nullptr) << name;
  return option != nullptr ? *option : ImageOptions().front();
}

void Apply(Settings& settings, std::string_view name, std::string_view value,
           OptionSource source = OptionSource::CommandLine) {
  ApplyImageOption(Option(name), value, settings, source);
}

TEST(ImageOptions, NamesAreUniqueUpperCaseAndFoundUnderTheirSource) {
  // ASSERT rather than EXPECT: every later count in this file assumes this table size.
  ASSERT_EQ(ImageOptions().size(), 106u);  // the 105 of the format family and --alpha-background
  std::set<std::string_view> commandLine, profile;
  int renamed = 0;
  for (const ImageOption& option : ImageOptions()) {
    EXPECT_TRUE(commandLine.insert(option.name).second) << option.name;
    // Profile names must be unique too; for all but the one renamed option the profile name is the
    // command-line name.
    EXPECT_TRUE(profile.insert(ImageOptionName(option, OptionSource::Profile)).second) << option.name;
    EXPECT_EQ(option.name.substr(0, 2), "--");
    for (char c : option.name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << option.name;
    EXPECT_EQ(FindImageOption(option.name), &option);
    EXPECT_EQ(FindProfileOption(ImageOptionName(option, OptionSource::Profile)), &option);
    if (!option.profileName.empty()) {
      ++renamed;
      // The profile knows the frame opacity only under its own key, and the command line
      // does not know that key.
      EXPECT_EQ(FindProfileOption(option.name), nullptr);
      EXPECT_EQ(FindImageOption(option.profileName), nullptr);
    }
  }
  // Exactly one option has a profile key of its own.
  EXPECT_EQ(renamed, 1);
  // Lookups are exact and expect the upper-case form, so the lower-case spelling fails, as do
  // options handled outside this table, the empty name and a bare "--".
  for (std::string_view other :
       {"--INPUT", "-I", "--PROFILE", "--DEBUG", "--HELP", "--jpg-quality", "", "--"}) {
    EXPECT_EQ(FindImageOption(other), nullptr) << other;
    EXPECT_EQ(FindProfileOption(other), nullptr) << other;
  }
}

TEST(ImageOptions, KindsMatchTheValueRules) {
  int text = 0, switches = 0, decimals = 0, keywords = 0;
  for (const ImageOption& option : ImageOptions()) {
    text += ImageOptionTakesText(option);
    switches += ImageOptionIsSwitch(option);
    decimals += option.kind == OptionValueKind::Decimal;
    if (option.kind == OptionValueKind::Keyword) {
      ++keywords;
      // A keyword option needs a non-empty list, and it must not use the frame-kind or
      // watermark-kind lists.
      EXPECT_FALSE(KeywordList(option.keywordList).empty()) << option.name;
      EXPECT_NE(option.keywordList, kFrameKindList) << option.name;
      EXPECT_NE(option.keywordList, kWatermarkKindList) << option.name;
    }
    if (option.kind == OptionValueKind::Switch) {
      // A switch stores its switchValue, which is an int8, so its field must be the int8
      // alternative.
      EXPECT_TRUE(std::holds_alternative<FieldAccess<std::int8_t>>(option.field)) << option.name;
    }
  }
  EXPECT_EQ(
      text,
      12);  // colours (the alpha background among them), texts, the font, the watermark image and the mask
  EXPECT_EQ(switches, 9);
  EXPECT_EQ(decimals, 1);
  EXPECT_EQ(keywords, 32);
}

// Integer fields come in two widths; the test writes the expected value into either.
void SetInteger(const SettingField& field, Settings& settings, std::int64_t value) {
  if (const auto* wide = std::get_if<FieldAccess<std::int32_t>>(&field)) {
    wide->get(settings) = ToInt32(value);
  } else {
    std::get<FieldAccess<std::int8_t>>(field).get(settings) = ToInt8(value);
  }
}

std::int64_t GetInteger(const SettingField& field, const Settings& settings) {
  if (const auto* wide = std::get_if<FieldAccess<std::int32_t>>(&field)) return wide->read(settings);
  return std::get<FieldAccess<std::int8_t>>(field).read(settings);
}

// Applies every option on its own and checks that it writes exactly its field and its stage
// flag, nothing else.
TEST(ImageOptions, EveryOptionWritesItsFieldAndSwitchesItsStage) {
  for (const ImageOption& option : ImageOptions()) {
    SCOPED_TRACE(std::string(option.name));
    const Settings defaults = ConsoleDefaults();
    Settings actual = defaults;
    Settings expected = defaults;
    std::string value;
    switch (option.kind) {
      case OptionValueKind::Number:
      case OptionValueKind::LocalDate:
        // The leading blank and the "$" prefix check that numbers skip blanks and read
        // hexadecimal: $2A is 42. A LocalDate option takes a plain number as seconds, so the same
        // value works for it.
        value = " $2A";
        SetInteger(option.field, expected, 42);
        break;
      case OptionValueKind::Decimal:
        value = "2.5";
        std::get<FieldAccess<float>>(option.field).get(expected) = 2.5f;
        break;
      case OptionValueKind::Keyword: {
        // A keyword other than the default's, where the list has one.
        KeywordEntry pick = KeywordList(option.keywordList).front();
        // Keeps the last entry whose code differs from the default. When every entry has the
        // default's code, as in a one-entry list, the front entry stays.
        for (const KeywordEntry& entry : KeywordList(option.keywordList)) {
          if (entry.code != GetInteger(option.field, defaults)) pick = entry;
        }
        // The blank and tab around the keyword check that keywords are trimmed before matching.
        value = " " + std::string(pick.keyword) + "\t";
        SetInteger(option.field, expected, pick.code);
        break;
      }
      case OptionValueKind::Text:
      case OptionValueKind::Mask:
        // On the command line the surrounding double quotes are removed, so "Ab c" is stored
        // without them.
        value = "\"Ab c\"";
        std::get<FieldAccess<std::string>>(option.field).get(expected) = "Ab c";
        break;
      case OptionValueKind::Switch:
        value = "0";  // a switch ignores its value
        SetInteger(option.field, expected, option.switchValue);
        break;
    }
    // The stage flag is the only other field that applying an option may change.
    if (option.stage.get != nullptr) option.stage.get(expected) = option.stageValue;
    ApplyImageOption(option, value, actual, OptionSource::CommandLine);
    // Comparing whole Settings objects catches a write to any field other than the two expected
    // here.
    EXPECT_TRUE(actual == expected);
    // The option must change something (a switch to its default would be a dead entry),
    // unless its list has no second keyword.
    if (option.kind != OptionValueKind::Keyword || KeywordList(option.keywordList).size() > 1) {
      EXPECT_FALSE(actual == defaults);
    }
  }
}

const void* FieldAddress(const SettingField& field, const Settings& settings) {
  // Takes the field's address through read(); two options that reach the same member would give
  // the same address.
  return std::visit([&](const auto& access) -> const void* { return &access.read(settings); }, field);
}

TEST(ImageOptions, EachOptionOwnsOneField) {
  const Settings s = ConsoleDefaults();
  std::set<const void*> fields;
  for (const ImageOption& option : ImageOptions()) {
    EXPECT_TRUE(fields.insert(FieldAddress(option.field, s)).second) << option.name << " shares its field";
  }
}

TEST(ImageOptions, OnlyTheseOptionsSwitchAStageOn) {
  // Default-constructed because only member addresses are compared here, never their values.
  Settings s;
  struct Case {
    const char* name;
    const std::int8_t* flag;
    std::int8_t value;
  } cases[] = {
      {"--ROTATION", &s.transform.doImageRotation, 1},
      {"--WIDTH", &s.transform.doImageResize, 1},
      {"--HEIGHT", &s.transform.doImageResize, 1},
      {"--BRIGHTNESS", &s.adjustment.doImageColorCorrection, 1},
      {"--CONTRAST", &s.adjustment.doImageColorCorrection, 1},
      {"--GAMMA", &s.adjustment.doImageColorCorrection, 1},
      {"--INVERT", &s.adjustment.doImageColorCorrection, 1},
      {"--THRESHOLD", &s.adjustment.doImageThreshold, 1},
      {"--DITHER", &s.adjustment.doImageDither, 1},
      {"--FR-SOLID-LEFT", &s.frame.doFrame, 1},
      {"--FR-SOLID-RIGHT", &s.frame.doFrame, 1},
      {"--FR-SOLID-TOP", &s.frame.doFrame, 1},
      {"--FR-SOLID-BOTTOM", &s.frame.doFrame, 1},
      {"--WM-TEXT", &s.watermark.doWatermark, 1},
      {"--WM-IMAGE", &s.watermark.doWatermark, 2},
  };
  std::size_t staged = 0;
  // The count ties the list below to the table: an option that switches a stage on but is missing
  // from the list makes the two sizes differ.
  for (const ImageOption& option : ImageOptions()) staged += option.stage.get != nullptr;
  EXPECT_EQ(staged, std::size(cases));
  for (const Case& c : cases) {
    const ImageOption& option = Option(c.name);
    ASSERT_NE(option.stage.get, nullptr) << c.name;
    // Compares addresses, which proves the option writes that exact flag and not merely one
    // holding the same value.
    EXPECT_EQ(&option.stage.read(s), c.flag) << c.name;
    EXPECT_EQ(option.stageValue, c.value) << c.name;
  }
}

TEST(ImageOptions, StagesFollowTheLastOptionAndAreNeverSwitchedOff) {
  Settings s = ConsoleDefaults();
  Apply(s, "--DITHER", "none");  // NONE is no dither keyword: Floyd-Steinberg, and dithering on
  EXPECT_EQ(s.adjustment.doImageDither, 1);
  EXPECT_EQ(s.adjustment.imageDitherAlgorithm, 0);
  Apply(s, "--DITHER", "bayer8");
  EXPECT_EQ(s.adjustment.imageDitherAlgorithm, 2);

  Apply(s, "--WM-TEXT", "Sample");
  Apply(s, "--WM-IMAGE", "logo.png");
  // The stage value follows the last option applied: the image sets 2, then the text sets 1 again,
  // and the image path stays stored.
  EXPECT_EQ(s.watermark.doWatermark, 2);
  Apply(s, "--WM-TEXT", "Sample");
  EXPECT_EQ(s.watermark.doWatermark, 1);
  EXPECT_EQ(s.watermark.image, "logo.png");

  // A switch ignores "0" and stores its switchValue of 1.
  Apply(s, "--INVERT", "0");
  EXPECT_EQ(s.adjustment.imageInvert, 1);
  EXPECT_EQ(s.adjustment.doImageColorCorrection, 1);
  // Gamma shares the colour-correction stage but leaves brightness and contrast alone.
  Apply(s, "--GAMMA", "1.5");
  EXPECT_EQ(s.adjustment.imageBrightness, 0);
  EXPECT_EQ(s.adjustment.imageContrast, 0);

  // A switch whose switchValue is 0: it clears keepSubfolders whatever value it is given.
  Apply(s, "--NO-SUBFOLDERS", "1");
  EXPECT_EQ(s.advanced.keepSubfolders, 0);
  Apply(s, "--NO-SUBFOLDERS", "0");
  EXPECT_EQ(s.advanced.keepSubfolders, 0);

  Apply(s, "--FR-SOLID-LEFT", "0");  // a zero width still switches the frame on
  EXPECT_EQ(s.frame.doFrame, 1);
}

TEST(ImageOptions, NumbersAreStoredInTheFieldWidth) {
  struct Case {
    const char* name;
    const char* value;
    std::int32_t stored;
  } cases[] = {
      {"--JPG-QUALITY", "$5A", 90},
      {"--WIDTH", "%1010", 10},
      {"--WIDTH", "12px", 12},
      {"--WIDTH", "abc", 0},
      {"--BRIGHTNESS", "-20", -20},
      {"--HEIGHT", "4294967297", 1},
      {"--WM-TEXT-ROTATION", "-$10", -16},
      {"--FILE-TIMESTAMP-CUSTOM", "1700000000", 1700000000},
  };
  // Expected values traced: "$5A" is hexadecimal 90, "%1010" is binary 10, "12px" stops at the
  // first letter, "abc" gives 0, and 4294967297 is 2^32 + 1, so it is stored as 1 in a 32-bit
  // field.
  for (const Case& c : cases) {
    Settings s = ConsoleDefaults();
    const ImageOption& option = Option(c.name);
    ApplyImageOption(option, c.value, s, OptionSource::CommandLine);
    // Every case names a 32-bit field; std::get throws bad_variant_access when the field has
    // another type.
    EXPECT_EQ(std::get<FieldAccess<std::int32_t>>(option.field).get(s), c.stored) << c.name << "=" << c.value;
  }
}

TEST(ImageOptions, GammaIsReadWithADotWhateverFollows) {
  Settings s = ConsoleDefaults();
  // Reading stops at the comma, so "2,2" gives 2; "-Infinity" is taken as a spelled-out infinity.
  Apply(s, "--GAMMA", "2,2");
  EXPECT_EQ(s.adjustment.imageGamma, 2.0f);
  Apply(s, "--GAMMA", "-Infinity");
  EXPECT_EQ(s.adjustment.imageGamma, -std::numeric_limits<float>::infinity());
}

TEST(ImageOptions, TextKeepsItsQuotesOnlyInAProfile) {
  struct Case {
    const char* name;
    OptionSource source;
    const char* value;
    const char* stored;
  } cases[] = {
      {"--WM-TEXT", OptionSource::CommandLine, "\"Hello world\"", "Hello world"},
      {"--WM-TEXT", OptionSource::Profile, "\"Hello world\"", "\"Hello world\""},
      {"--WM-TEXT", OptionSource::Profile, "  padded ", "  padded "},
      {"--FILENAME-MASK", OptionSource::CommandLine, "\"%filename%\"", "%filename%"},
      {"--FILENAME-MASK", OptionSource::Profile, "\"\"%filename%_x\"", "%filename%_x"},
      {"--WM-IMAGE", OptionSource::CommandLine, "\"/tmp/a b.png\"", "/tmp/a b.png"},
  };
  // A profile keeps the quotes and padding of free text, but the mask loses leading and trailing
  // quotes even from a profile: "\"\"%filename%_x\"" loses both leading quotes and the trailing
  // one.
  for (const Case& c : cases) {
    Settings s = ConsoleDefaults();
    const ImageOption& option = Option(c.name);
    ApplyImageOption(option, c.value, s, c.source);
    EXPECT_EQ(std::get<FieldAccess<std::string>>(option.field).get(s), c.stored) << c.name << " " << c.value;
  }
}

// A value not taken as written is stored as the rules say and named, with the value used
// and, for keywords, what would have been accepted.
TEST(ImageOptions, ValuesNotTakenAsWrittenAreNamed) {
  struct Case {
    const char* name;
    const char* value;
    const char* problem;  // "" when the value is taken as written
  } cases[] = {
      {"--JPG-QUALITY", "80", ""},
      {"--JPG-QUALITY", "50abc", "--jpg-quality: \"50abc\" is not a whole number; using 50"},
      {"--WIDTH", "", "--width: \"\" is not a whole number; using 0"},
      {"--JPG-CHROMA", "low", ""},
      {"--JPG-CHROMA", "420",
       "--jpg-chroma: \"420\" is not one of its keywords; using none (accepted: none, low, medium, high)"},
      {"--TIFF-FRAME-LOADING", "bogus",
       "--tiff-frame-loading: \"bogus\" is not one of its keywords; using all (accepted: all, first, middle, "
       "last, random)"},
      {"--DITHER", " Bayer8 ", ""},
      {"--GAMMA", "1.5", ""},
      {"--GAMMA", "2,2", "--gamma: \"2,2\" is not a number with \".\" as its separator; using 2"},
      {"--FILE-TIMESTAMP-CUSTOM", "2024-01-01", ""},
      {"--FILE-TIMESTAMP-CUSTOM", "1704067200", ""},
      {"--FILE-TIMESTAMP-CUSTOM", "yesterday",
       "--file-timestamp-custom: \"yesterday\" is neither a local date and time (2024-01-01, "
       "2024-01-01T12:30:00) nor a number of seconds since 1970; using 0"},
      {"--EXISTING", "skip", ""},
      {"--WM-TEXT", "anything at all", ""},
  };
  // An unknown keyword falls back to the first keyword in its list (code 0), and the message ends
  // with the whole accepted list in table order.
  for (const Case& c : cases) {
    Settings s = ConsoleDefaults();
    EXPECT_EQ(ApplyImageOption(Option(c.name), c.value, s, OptionSource::CommandLine), c.problem)
        << c.name << "=" << c.value;
  }
}

TEST(ImageOptions, DatesAreLocalDatesOrSecondsAndBatchOptionsComeLast) {
  Settings s = ConsoleDefaults();
  // The time of day adds 12 × 3600 + 30 × 60 = 45000 seconds to the value expected for the date
  // alone.
  Apply(s, "--FILE-TIMESTAMP-CUSTOM", "2024-01-01T12:30:00");
  EXPECT_EQ(s.advanced.customTimestamp, 1704067200 + 12 * 3600 + 30 * 60);
  Apply(s, "--FILE-TIMESTAMP-CUSTOM", "2024-01-01");
  EXPECT_EQ(s.advanced.customTimestamp, 1704067200);
  // A bare "2024" is read as a number, so it means 2024 seconds and not a year.
  Apply(s, "--FILE-TIMESTAMP-CUSTOM", "2024");
  EXPECT_EQ(s.advanced.customTimestamp, 2024);  // a number stays seconds since 1970
  Apply(s, "--EXISTING", "rename");
  EXPECT_EQ(s.advanced.existingOutputs, 2);
  Apply(s, "--MAX-PAGE-MEGABYTES", "4096");
  EXPECT_EQ(s.advanced.maxPageMegabytes, 4096);

  const std::span<const ImageOption> all = SettingOptions();
  // SettingOptions() is the image options followed by exactly two batch options, stored in one
  // array, so ImageOptions() is a prefix of the same storage.
  ASSERT_EQ(all.size(), ImageOptions().size() + 2);
  EXPECT_EQ(all.data(), ImageOptions().data());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // batchOption is true only for the entries after the image options, and every entry has a
    // manual line.
    EXPECT_EQ(all[i].batchOption, i >= ImageOptions().size()) << all[i].name;
    EXPECT_FALSE(all[i].doc.empty()) << all[i].name;
  }
}

}  // namespace
}  // namespace rastrel
