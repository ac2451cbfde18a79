// The pictures built into the window module, decoded at start-up before any theme pack.
#pragma once

#include <span>
#include <string_view>

#include "gui/image_set.h"

namespace rastrel {

struct EmbeddedPicture {
  std::string_view name;   // "icon_Copy", "button_Convert", "banner"
  std::string_view bytes;  // a PNG file
};

// Made at build time from gui/art (builtin_images_data.cpp).
std::span<const EmbeddedPicture> EmbeddedPictures();

// Every icon at 16 pixels (for the toolbar too, until a pack gives its own size) and at 32 for
// scaled desktops, the buttons (Convert 64, InFiles and InFolder 48) and the banner.
void LoadBuiltInImages(ImageSets& images);

}  // namespace rastrel
