#include "batch/batch_checks.h"

#include <span>

#include "formats/format_registry.h"
#include "platform/filesystem.h"

namespace rastrel {
namespace {

constexpr BatchCheck kConsoleOrder[] = {
    BatchCheck::ConversionType, BatchCheck::Depth,          BatchCheck::Quality,  BatchCheck::Width,
    BatchCheck::Height,         BatchCheck::Brightness,     BatchCheck::Contrast, BatchCheck::Gamma,
    BatchCheck::WatermarkFont,  BatchCheck::WatermarkImage,
};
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

bool OutsidePercent(std::int32_t value) { return value < -100 || value > 100; }

const std::int32_t* QualityOf(const Settings& settings, std::string_view type) {
  if (type == "jpg") return &settings.output.jpgQuality;
  if (type == "webp") return &settings.output.webpQuality;
  return nullptr;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The subject of the failure when `check` fails, none when it passes.
std::optional<CheckFailure> Run(BatchCheck check, const CheckSubject& subject) {
  const Settings& s = subject.settings;
  const auto fail = [check](std::string what = {}) { return CheckFailure{check, std::move(what)}; };
  const bool resize = s.transform.doImageResize != 0;
  const bool correct = s.adjustment.doImageColorCorrection != 0;
  switch (check) {
    case BatchCheck::NoInputs:
      if (subject.inputCount == 0) return fail();
      break;
    case BatchCheck::EmptyOutputFolder:
      if (Trimmed(subject.outputFolder).empty()) return fail();
      break;
    case BatchCheck::InvalidOutputFolder: {
      const std::string folder = WithSlash(Trimmed(subject.outputFolder));
      if (!IsFolder(folder)) return fail(folder);
      break;
    }
    case BatchCheck::ConversionType:
      if (!IsProductOutputFormat(subject.conversionType)) return fail(subject.conversionType);
      break;
    case BatchCheck::Depth: {
      const auto field = DepthSettingField(subject.conversionType);
      const std::int32_t depth = field != nullptr ? s.output.*field : 0;
      if (!IsDepthAllowed(subject.conversionType, depth)) return fail(subject.conversionType);
      break;
    }
    case BatchCheck::Quality:
      if (const std::int32_t* quality = QualityOf(s, subject.conversionType);
          quality != nullptr && (*quality < 1 || *quality > 100))
        return fail(subject.conversionType);
      break;
    case BatchCheck::Width:
      if (resize && s.transform.imageWidth == 0) return fail();
      break;
    case BatchCheck::Height:
      if (resize && s.transform.imageHeight == 0) return fail();
      break;
    case BatchCheck::Brightness:
      if (correct && OutsidePercent(s.adjustment.imageBrightness)) return fail();
      break;
    case BatchCheck::Contrast:
      if (correct && OutsidePercent(s.adjustment.imageContrast)) return fail();
      break;
    case BatchCheck::Gamma:
      // Written so that NaN is refused too: no comparison with NaN holds.
      if (correct && !(s.adjustment.imageGamma >= 0.01f && s.adjustment.imageGamma <= 9.99f)) return fail();
      break;
    case BatchCheck::WatermarkFont:
      if (s.watermark.doWatermark == 1 && !(subject.fontLoads && subject.fontLoads()))
        return fail(s.watermark.font);
      break;
    case BatchCheck::EmptyWatermarkImage:
      if (s.watermark.doWatermark == 2 && s.watermark.image.empty()) return fail();
      break;
    case BatchCheck::WatermarkImage:
      if (s.watermark.doWatermark == 2 && FileSize(s.watermark.image) <= 0) return fail(s.watermark.image);
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CheckFailure> FirstFailedCheck(const CheckSubject& subject, CheckOrder order) {
  const std::span<const BatchCheck> checks = order == CheckOrder::Console
                                                 ? std::span<const BatchCheck>(kConsoleOrder)
                                                 : std::span<const BatchCheck>(kWindowOrder);
  for (const BatchCheck check : checks) {
    if (std::optional<CheckFailure> failure = Run(check, subject)) return failure;
  }
  return std::nullopt;
}

}  // namespace rastrel
