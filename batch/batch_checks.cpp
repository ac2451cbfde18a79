/*
 * Runs the checks a batch must pass, for both faces. RunCheck evaluates one BatchCheck against a
 * CheckSubject, and FirstFailedCheck walks one of two fixed orders and returns the first failure.
 * Range checks take their bounds from the product settings table through OutsideRange, so a batch
 * accepts exactly what the table's range allows. A check on a feature that is switched off
 * (resize, colour correction, watermark) passes.
 */
#include "batch/batch_checks.h"

#include <span>

#include "formats/format_registry.h"
#include "platform/ascii.h"
#include "platform/filesystem.h"
#include "settings/setting_table.h"

namespace rastrel {
namespace {

// The console order has no input or output-folder checks, since its subject leaves those unfilled.
// The window order has no type, depth, quality or colour-correction checks.
constexpr BatchCheck kConsoleOrder[] = {
    BatchCheck::ConversionType, BatchCheck::Depth,          BatchCheck::Quality,  BatchCheck::Width,
    BatchCheck::Height,         BatchCheck::Brightness,     BatchCheck::Contrast, BatchCheck::Gamma,
    BatchCheck::WatermarkFont,  BatchCheck::WatermarkImage,
};
// Each emptiness check runs before the check that would also catch the same value, so an empty
// field reports itself rather than a missing folder or file.
constexpr BatchCheck kWindowOrder[] = {
    BatchCheck::NoInputs,
    BatchCheck::EmptyOutputFolder,
    BatchCheck::InvalidOutputFolder,
    BatchCheck::Width,
    BatchCheck::Height,
    BatchCheck::WatermarkFont,
    BatchCheck::EmptyWatermarkImage,
    BatchCheck::WatermarkImage,
};

// Whether `value` is outside the range the settings table gives the field: the one range a
// window offers and a batch accepts. The ends are compared in the field's own type (0.01
// as a float is 0.01f), and NaN is outside every range.
template <auto Group, auto Member, typename T>
bool OutsideRange(T value) {
  // A field with no row, or a row with no range, is never refused.
  const SettingRow* row = FindSettingRow(ProductSettingTable(), FieldOf<Group, Member>());
  if (row == nullptr || !row->range) return false;
  // Written as a negated in-range test so that NaN, which fails both comparisons, counts as
  // outside. The ends are cast to T, so for an int32 field a fractional end is truncated toward
  // zero.
  return !(value >= static_cast<T>(row->range->min) && value <= static_cast<T>(row->range->max));
}

bool OutsideQualityRange(const Settings& s, std::string_view type) {
  // A type whose quality field is neither the jpg nor the webp one passes.
  const auto field = QualityField(type);
  if (field == &OutputSettings::jpgQuality)
    return OutsideRange<&Settings::output, &OutputSettings::jpgQuality>(s.output.jpgQuality);
  if (field == &OutputSettings::webpQuality)
    return OutsideRange<&Settings::output, &OutputSettings::webpQuality>(s.output.webpQuality);
  return false;
}

std::string WithSlash(std::string folder) {
  // "/out" becomes "/out/"; an empty string becomes "/", which is why EmptyOutputFolder must be
  // asked before InvalidOutputFolder.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::optional<CheckFailure> RunCheck(BatchCheck check, const CheckSubject& subject) {
  const Settings& s = subject.settings;
  const auto fail = [check](std::string what = {}) { return CheckFailure{check, std::move(what)}; };
  const bool resize = s.transform.doImageResize != 0;
  const bool correct = s.adjustment.doImageColorCorrection != 0;
  switch (check) {
    case BatchCheck::NoInputs:
      if (subject.inputCount == 0) return fail();
      break;
    case BatchCheck::EmptyOutputFolder:
      // A folder of spaces alone counts as empty.
      if (TrimSpaces(subject.outputFolder).empty()) return fail();
      break;
    case BatchCheck::InvalidOutputFolder: {
      // The folder is trimmed and given a slash before the test, and the failure names that form:
      // " /tmp/missing " reports "/tmp/missing/".
      const std::string folder = WithSlash(std::string(TrimSpaces(subject.outputFolder)));
      if (!IsFolder(folder)) return fail(folder);
      break;
    }
    case BatchCheck::ConversionType:
      if (!IsProductOutputFormat(subject.conversionType)) return fail(subject.conversionType);
      break;
    case BatchCheck::Depth: {
      const auto field = DepthSettingField(subject.conversionType);
      // A type with no depth field is tested with depth 0.
      const std::int32_t depth = field != nullptr ? s.output.*field : 0;
      if (!IsDepthAllowed(subject.conversionType, depth)) return fail(subject.conversionType);
      break;
    }
    case BatchCheck::Quality:
      if (OutsideQualityRange(s, subject.conversionType)) return fail(subject.conversionType);
      break;
    case BatchCheck::Width:
      if (resize && s.transform.imageWidth == 0) return fail();
      break;
    case BatchCheck::Height:
      if (resize && s.transform.imageHeight == 0) return fail();
      break;
    case BatchCheck::Brightness:
      if (correct && OutsideRange<&Settings::adjustment, &AdjustmentSettings::imageBrightness>(
                         s.adjustment.imageBrightness))
        return fail();
      break;
    case BatchCheck::Contrast:
      if (correct &&
          OutsideRange<&Settings::adjustment, &AdjustmentSettings::imageContrast>(s.adjustment.imageContrast))
        return fail();
      break;
    case BatchCheck::Gamma:
      if (correct &&
          OutsideRange<&Settings::adjustment, &AdjustmentSettings::imageGamma>(s.adjustment.imageGamma))
        return fail();
      break;
    case BatchCheck::WatermarkFont:
      // The font is loaded only when doWatermark is 1, and an empty fontLoads counts as a failed
      // load.
      if (s.watermark.doWatermark == 1 && !(subject.fontLoads && subject.fontLoads()))
        return fail(s.watermark.font);
      break;
    case BatchCheck::EmptyWatermarkImage:
      if (s.watermark.doWatermark == 2 && s.watermark.image.empty()) return fail();
      break;
    case BatchCheck::WatermarkImage:
      // FileSize <= 0 catches both a missing file and an empty one. On the console, which has no
      // EmptyWatermarkImage check, it also catches an empty name.
      if (s.watermark.doWatermark == 2 && FileSize(s.watermark.image) <= 0) return fail(s.watermark.image);
      break;
  }
  return std::nullopt;
}

std::optional<CheckFailure> FirstFailedCheck(const CheckSubject& subject, CheckOrder order) {
  const std::span<const BatchCheck> checks = order == CheckOrder::Console
                                                 ? std::span<const BatchCheck>(kConsoleOrder)
                                                 : std::span<const BatchCheck>(kWindowOrder);
  for (const BatchCheck check : checks) {
    // Returns at the first failure, so later checks, including the font load, do not run.
    if (std::optional<CheckFailure> failure = RunCheck(check, subject)) return failure;
  }
  return std::nullopt;
}

}  // namespace rastrel
