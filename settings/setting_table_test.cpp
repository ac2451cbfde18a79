#include "settings/setting_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "settings/debug_echo.h"

namespace rastrel {
namespace {

// Two rows under one key would read and write each other's value.
TEST(SettingTable, KeysAreUniqueWithinTheirGroup) {
  std::set<std::pair<SettingGroup, std::string_view>> keys;
  for (const SettingRow& row : ProductSettingTable()) {
    if (row.storage == FileStorage::None) continue;
    EXPECT_TRUE(keys.insert({row.group, row.key}).second) << SettingGroupName(row.group) << " " << row.key;
  }
}

// Stores `value` in a number field of either kind.
void SetNumber(const SettingField& field, double value, Settings& settings) {
  if (const auto* decimal = std::get_if<FieldAccess<float>>(&field)) {
    decimal->get(settings) = static_cast<float>(value);
  } else {
    std::get<FieldAccess<std::int32_t>>(field).get(settings) = static_cast<std::int32_t>(value);
  }
}

// The next value beyond the range's end in the field's own type.
double Beyond(const SettingField& field, double end, double direction) {
  if (std::holds_alternative<FieldAccess<float>>(field)) {
    return std::nextafter(static_cast<float>(end), static_cast<float>(direction * 1e30));
  }
  return end + direction;
}

// The ranges the settings table gives (and a preferences window offers) are the values a
// console run accepts.
TEST(SettingTable, RangesAreWhatTheConsoleAccepts) {
  using S = Settings;
  const auto colourCorrection = [](Settings& s) { s.adjustment.doImageColorCorrection = 1; };
  const auto nothing = [](Settings&) {};
  struct Case {
    SettingField field;
    const char* type;
    std::function<void(Settings&)> enable;
    const char* refusal;
  } cases[] = {
      {FieldOf<&S::output, &OutputSettings::jpgQuality>(), "jpg", nothing,
       "Error: Invalid jpg-quality value"},
      {FieldOf<&S::output, &OutputSettings::webpQuality>(), "webp", nothing,
       "Error: Invalid webp-quality value"},
      {FieldOf<&S::adjustment, &AdjustmentSettings::imageBrightness>(), "jpg", colourCorrection,
       "Error: Invalid brightness value"},
      {FieldOf<&S::adjustment, &AdjustmentSettings::imageContrast>(), "jpg", colourCorrection,
       "Error: Invalid contrast value"},
      {FieldOf<&S::adjustment, &AdjustmentSettings::imageGamma>(), "jpg", colourCorrection,
       "Error: Invalid gamma value"},
  };
  for (const Case& c : cases) {
    const SettingRow* row = FindSettingRow(ProductSettingTable(), c.field);
    ASSERT_NE(row, nullptr) << c.refusal;
    ASSERT_TRUE(row->range.has_value()) << c.refusal;
    const std::pair<double, bool> values[] = {
        {row->range->min, false},
        {row->range->max, false},
        {Beyond(c.field, row->range->min, -1), true},
        {Beyond(c.field, row->range->max, +1), true},
    };
    for (const auto& [value, refused] : values) {
      Settings s;
      ApplyDefaults(s, true, 1000, 0, 0);
      c.enable(s);
      SetNumber(c.field, value, s);
      const std::vector<EchoStep> steps = SettingsEchoSteps(s, "tiff", c.type);
      const bool wasRefused = steps.back().kind == EchoStepKind::Refusal && steps.back().text == c.refusal;
      EXPECT_EQ(wasRefused, refused) << c.refusal << " at " << value;
    }
  }
}

}  // namespace
}  // namespace rastrel
