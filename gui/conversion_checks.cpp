#include "gui/conversion_checks.h"

#include "engine/overlay_stages.h"
#include "platform/filesystem.h"

namespace rastrel {

std::optional<ConversionProblem> CheckConversion(std::size_t inputCount, const std::string& outputFolder,
                                                 const Settings& settings,
                                                 const std::function<bool()>& fontLoads) {
  if (inputCount == 0) return ConversionProblem{"Empty input files", {}};
  const auto first = outputFolder.find_first_not_of(' ');
  const std::string folder = first == std::string::npos
                                 ? std::string()
                                 : outputFolder.substr(first, outputFolder.find_last_not_of(' ') - first + 1);
  if (folder.empty()) return ConversionProblem{"Empty output folder", {}};
  const std::string withSlash = folder.back() == '/' ? folder : folder + "/";
  if (!IsFolder(withSlash)) return ConversionProblem{"Invalid output folder", withSlash};

  const TransformSettings& transform = settings.transform;
  if (transform.doImageResize != 0) {
    if (transform.imageWidth == 0) return ConversionProblem{"Invalid width", {}};
    if (transform.imageHeight == 0) return ConversionProblem{"Invalid height", {}};
  }
  const WatermarkSettings& watermark = settings.watermark;
  if (watermark.doWatermark == 1 && !fontLoads())
    return ConversionProblem{"Invalid watermark font", watermark.font};
  if (watermark.doWatermark == 2) {
    if (watermark.image.empty()) return ConversionProblem{"Empty watermark image", {}};
    if (FileSize(watermark.image) <= 0) return ConversionProblem{"Invalid watermark image", watermark.image};
  }
  return std::nullopt;
}

bool WatermarkFontLoads(const Settings& settings) {
  std::string error;
  return OverlayStages::Load(settings, error) != nullptr;
}

}  // namespace rastrel
