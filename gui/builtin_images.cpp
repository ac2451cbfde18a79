/*
 * Decodes every embedded PNG and files it by name prefix: icon_ into both the toolbar and icon
 * maps, icon2x_ and button_ into their own maps, and the exact name banner as the banner; other
 * names are skipped.
 */
#include "gui/builtin_images.h"

namespace rastrel {

void LoadBuiltInImages(ImageSets& images) {
  constexpr std::string_view kIcon = "icon_";
  constexpr std::string_view kButton = "button_";
  constexpr std::string_view kIcon2x = "icon2x_";
  for (const EmbeddedPicture& picture : EmbeddedPictures()) {
    // A PNG that fails to decode still gets its key, holding an empty image.
    RgbaImage image = DecodePng(picture.bytes).value_or(RgbaImage{});
    if (picture.name.starts_with(kIcon)) {
      const std::string key(picture.name.substr(kIcon.size()));
      images.toolbar[key] = image;
      images.icons[key] = std::move(image);
    } else if (picture.name.starts_with(kIcon2x)) {
      images.icons2x[std::string(picture.name.substr(kIcon2x.size()))] = std::move(image);
    } else if (picture.name.starts_with(kButton)) {
      images.buttons[std::string(picture.name.substr(kButton.size()))] = std::move(image);
    } else if (picture.name == "banner") {
      images.banner = std::move(image);
    }
  }
}

}  // namespace rastrel
