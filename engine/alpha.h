// JPEG has no alpha channel. A page with transparency is painted over a background colour
// (white unless the settings say otherwise, as on paper) before any other stage sees it, so
// that fully transparent areas show the background rather than whatever colour happens to
// be stored under them, and half-transparent pixels show at their real strength.
#pragma once

#include <string_view>

#include "codec/bitmap.h"

namespace rastrel {

// Composites `image` (straight alpha: 32-bit RGBA or 64-bit RGBA16) onto `background`
// ("RRGGBB") and returns the opaque 24-bit result, resolution and colour profile kept. Any
// other image, or one whose alpha the file does not mark as alpha (`hasAlpha` false: an
// extra channel of unspecified meaning), is returned unchanged; no image when the result
// cannot be allocated.
Bitmap FlattenAlpha(Bitmap image, bool hasAlpha, std::string_view background);

}  // namespace rastrel
