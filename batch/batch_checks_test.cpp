/*
 * Tests the batch checks in both orders and against the settings table's ranges. The first test
 * runs each case through both faces with "jpg" as the type, a font loader that counts its calls,
 * and the scratch folder as output unless the case names another. A case whose settings fail
 * several checks shows which failure each order meets first. The last test sets each ranged field
 * to its two ends and to the nearest value beyond each, and expects only the values beyond to be
 * refused.
 */
#include "batch/batch_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "settings/setting_table.h"
#include "tests/support/temp_folder.h"

namespace rastrel {
namespace {

// One row: the change to default settings, the expected first failure on each face, whether the
// font loads, the input count and the output folder text.
struct Case {
  Case(std::string what_, std::function<void(Settings&)> change_, std::optional<CheckFailure> console_,
       std::optional<CheckFailure> window_, bool fontLoads_ = true, std::size_t inputs_ = 1,
       std::string output_ = {})
      : what(std::move(what_)),
        change(std::move(change_)),
        console(std::move(console_)),
        window(std::move(window_)),
        fontLoads(fontLoads_),
        inputs(inputs_),
        output(std::move(output_)) {}

  std::string what;
  std::function<void(Settings&)> change;
  std::optional<CheckFailure> console;
  std::optional<CheckFailure> window;
  bool fontLoads;
  std::size_t inputs;
  std::string output;  // "" means the scratch folder
};

// One set of checks, asked in two orders: the console as it echoes its settings, the window
// as its Convert command asks. A settings record that fails several checks shows the order.
TEST(FirstFailedCheck, EachFaceMeetsTheFirstFailureInItsOwnOrder) {
  fixtures::TempFolder temp;
  // A non-empty file, so its size passes the watermark image check.
  const std::string image = temp.Write("logo.png", "png bytes");
  // A zero-byte file, for the case where FileSize must refuse an existing watermark image.
  temp.Write("empty.png", "");
  const auto fail = [](BatchCheck check, std::string subject = {}) {
    return CheckFailure{check, std::move(subject)};
  };
  const std::vector<Case> cases = {
      {"defaults", [](Settings&) {}, std::nullopt, std::nullopt},
      {"quality 0", [](Settings& s) { s.output.jpgQuality = 0; }, fail(BatchCheck::Quality, "jpg"),
       std::nullopt},
      {"quality 101 and no width",
       [](Settings& s) {
         // The console meets Quality before Width. The window asks no quality check, so it meets
         // Width.
         s.output.jpgQuality = 101;
         s.transform.doImageResize = 1;
         s.transform.imageWidth = 0;
       },
       fail(BatchCheck::Quality, "jpg"), fail(BatchCheck::Width)},
      {"depth 16", [](Settings& s) { s.output.jpgBpp = 16; }, fail(BatchCheck::Depth, "jpg"), std::nullopt},
      {"no height",
       [](Settings& s) {
         // Only the height is missing, and both orders ask Height, so both faces report it.
         s.transform.doImageResize = 1;
         s.transform.imageWidth = 800;
         s.transform.imageHeight = 0;
       },
       fail(BatchCheck::Height), fail(BatchCheck::Height)},
      {"sizes without resize", [](Settings& s) { s.transform.imageWidth = 0; }, std::nullopt, std::nullopt},
      {"brightness 101",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         // Colour correction must be on, or the brightness range is never asked.
         s.adjustment.imageBrightness = 101;
       },
       fail(BatchCheck::Brightness), std::nullopt},
      {"contrast -101",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         s.adjustment.imageContrast = -101;
       },
       fail(BatchCheck::Contrast), std::nullopt},
      {"gamma NaN",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         // NaN fails both range comparisons, so it is refused although it is no number outside the
         // range.
         s.adjustment.imageGamma = std::nanf("");
       },
       fail(BatchCheck::Gamma), std::nullopt},
      {"gamma 0 without colour correction", [](Settings& s) { s.adjustment.imageGamma = 0.f; }, std::nullopt,
       std::nullopt},
      {"gamma bounds pass",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         // A gamma inside the table's range passes on both faces.
         s.adjustment.imageGamma = 9.99f;
       },
       std::nullopt, std::nullopt},
      {"font and gamma",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         // The console refuses gamma 0 before it reaches the font. The window asks no gamma check,
         // so it meets the font, which fails because this case's loader returns false.
         s.adjustment.imageGamma = 0.f;
         s.watermark.doWatermark = 1;
         s.watermark.font = "No Such Font";
       },
       fail(BatchCheck::Gamma), fail(BatchCheck::WatermarkFont, "No Such Font"), false},
      {"image watermark without a file",
       [](Settings& s) {
         s.watermark.doWatermark = 2;
         // The console has no emptiness check for the image and fails WatermarkImage with an empty
         // subject. The window meets EmptyWatermarkImage first.
         s.watermark.image = "";
       },
       fail(BatchCheck::WatermarkImage), fail(BatchCheck::EmptyWatermarkImage)},
      {"image watermark empty file",
       [&](Settings& s) {
         s.watermark.doWatermark = 2;
         // A zero-byte file fails the size test on both faces, and both name it.
         s.watermark.image = temp.path() + "empty.png";
       },
       fail(BatchCheck::WatermarkImage, temp.path() + "empty.png"),
       fail(BatchCheck::WatermarkImage, temp.path() + "empty.png")},
      {"image watermark present",
       [&](Settings& s) { s.watermark.doWatermark = 2, s.watermark.image = image; }, std::nullopt,
       std::nullopt},
      {"no inputs and no width",
       [](Settings& s) {
         s.transform.doImageResize = 1;
         // Zero inputs is asked only by the window, first in its order. The console meets Width
         // instead.
         s.transform.imageWidth = 0;
       },
       fail(BatchCheck::Width), fail(BatchCheck::NoInputs), true, 0},
      {"blank output folder", [](Settings&) {}, std::nullopt, fail(BatchCheck::EmptyOutputFolder), true, 1,
       "   "},
      {"missing output folder", [](Settings&) {}, std::nullopt,
       fail(BatchCheck::InvalidOutputFolder, temp.path() + "missing/"), true, 1,
       " " + temp.path() + "missing "},
  };
  for (const Case& c : cases) {
    Settings settings;
    // Each case starts from a fresh default Settings, so the cases do not affect one another.
    c.change(settings);
    int fontLoads = 0;
    // An empty output in a case means the scratch folder, so the blank-folder case passes spaces,
    // which trim to empty.
    CheckSubject subject{settings, "jpg", c.inputs, c.output.empty() ? temp.path() : c.output, [&] {
                           ++fontLoads;
                           return c.fontLoads;
                         }};
    EXPECT_EQ(FirstFailedCheck(subject, CheckOrder::Console), c.console) << c.what;
    EXPECT_EQ(FirstFailedCheck(subject, CheckOrder::Window), c.window) << c.what;
    // Each face asks the font check at most once, so the loader runs at most twice in all.
    EXPECT_LE(fontLoads, 2) << c.what;
  }
}

TEST(FirstFailedCheck, TheConsoleRefusesATypeTheProductDoesNotWriteBeforeAnythingElse) {
  Settings settings;
  settings.output.jpgQuality = 0;
  // "JPG" in capitals is refused as a conversion type, the console's first check, before the
  // quality of 0 that would fail later.
  CheckSubject subject{settings, "JPG", 1, "/", {}};
  EXPECT_EQ(FirstFailedCheck(subject, CheckOrder::Console),
            (CheckFailure{BatchCheck::ConversionType, "JPG"}));
}

// Stores `value` in a number field of either kind.
void SetNumber(const SettingField& field, double value, Settings& settings) {
  // Number fields are either float or int32; the variant's alternative tells which setter to use.
  if (const auto* decimal = std::get_if<FieldAccess<float>>(&field)) {
    decimal->get(settings) = static_cast<float>(value);
  } else {
    // Any field that is not a float is taken as int32; std::get throws if it is neither.
    std::get<FieldAccess<std::int32_t>>(field).get(settings) = static_cast<std::int32_t>(value);
  }
}

// The next value beyond the range's end in the field's own type.
double Beyond(const SettingField& field, double end, double direction) {
  if (std::holds_alternative<FieldAccess<float>>(field)) {
    // For a float field this is the next representable float past the end, toward ±1e30. This
    // probes the exact edge in float, such as the value just below 0.01f, rather than 0.01 - 1.
    return std::nextafter(static_cast<float>(end), static_cast<float>(direction * 1e30));
  }
  // An integer field steps by one: just past 100 is 101.
  return end + direction;
}

// The ranges the settings table gives (and a preferences window offers) are the values a
// console run accepts.
TEST(FirstFailedCheck, TheSettingTableRangesAreWhatABatchAccepts) {
  using S = Settings;
  // Colour-correction fields are only checked while correction is on, so those cases switch it on
  // first.
  const auto colourCorrection = [](Settings& s) { s.adjustment.doImageColorCorrection = 1; };
  const auto nothing = [](Settings&) {};
  struct RangeCase {
    SettingField field;
    const char* type;
    std::function<void(Settings&)> enable;
    BatchCheck refusal;
  } cases[] = {
      {FieldOf<&S::output, &OutputSettings::jpgQuality>(), "jpg", nothing, BatchCheck::Quality},
      {FieldOf<&S::output, &OutputSettings::webpQuality>(), "webp", nothing, BatchCheck::Quality},
      {FieldOf<&S::adjustment, &AdjustmentSettings::imageBrightness>(), "jpg", colourCorrection,
       BatchCheck::Brightness},
      {FieldOf<&S::adjustment, &AdjustmentSettings::imageContrast>(), "jpg", colourCorrection,
       BatchCheck::Contrast},
      {FieldOf<&S::adjustment, &AdjustmentSettings::imageGamma>(), "jpg", colourCorrection,
       BatchCheck::Gamma},
  };
  for (const RangeCase& c : cases) {
    const SettingRow* row = FindSettingRow(ProductSettingTable(), c.field);
    ASSERT_NE(row, nullptr) << c.type;
    ASSERT_TRUE(row->range.has_value()) << c.type;
    // Each range is probed at min and max, which must pass, and one step beyond each, which must
    // be refused.
    const std::pair<double, bool> values[] = {
        {row->range->min, false},
        {row->range->max, false},
        {Beyond(c.field, row->range->min, -1), true},
        {Beyond(c.field, row->range->max, +1), true},
    };
    for (const auto& [value, refused] : values) {
      Settings s;
      // Each probe starts from defaults, so only the field under test can fail.
      ApplyDefaults(s, true, 1000, 0, 0);
      c.enable(s);
      SetNumber(c.field, value, s);
      const CheckSubject subject{s, c.type, 1, "/", {}};
      // RunCheck runs the one check alone, so no earlier check in either order can mask it.
      const bool wasRefused = RunCheck(c.refusal, subject).has_value();
      EXPECT_EQ(wasRefused, refused) << c.type << " " << static_cast<int>(c.refusal) << " at " << value;
    }
  }
}

}  // namespace
}  // namespace rastrel
