/*
 * Loads, once per batch, what the chosen watermark kind needs: a font for text, a decoded picture
 * for an image, nothing otherwise. Only a text font that cannot load aborts with an error.
 */
#include "overlay/overlay_resources.h"

#include "engine/overlay_stages.h"
#include "overlay/image_watermark.h"
#include "settings/setting_codes.h"

namespace rastrel {

std::unique_ptr<OverlayResources> LoadOverlayResources(const Settings& settings, std::string& error) {
  auto resources = std::make_unique<OverlayResources>();
  const WatermarkSettings& watermark = settings.watermark;
  const WatermarkKind kind = CodeAs<WatermarkKind>(watermark.doWatermark);
  if (kind == WatermarkKind::Text) {
    resources->font = LoadWatermarkFont(watermark);
    if (!resources->font) {
      error = kInvalidWatermarkFont;
      return nullptr;
    }
  } else if (kind == WatermarkKind::Image) {
    resources->picture = DecodeWatermarkPicture(watermark.image);
  }
  return resources;
}

}  // namespace rastrel
