// Turning the plain pictures of image_set.h into the toolkit's bitmaps.
#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include "gui/image_set.h"

namespace rastrel {

// The picture at `pixels` x `pixels` (scaled when it has another size); a transparent square
// for a slot whose picture did not decode, so layouts keep their shape.
wxBitmap SquareBitmap(const RgbaImage& image, int pixels);
wxBitmapBundle SquareBundle(const RgbaImage& image, int pixels);
// The picture as it is; a transparent 1 x 1 bitmap for an unusable one.
wxBitmap PlainBitmap(const RgbaImage& image);

// The 16-pixel icon of `key`, with its 32-pixel drawing for scaled desktops when there is one.
wxBitmapBundle IconBundle(const ImageSets& images, std::string_view key);

// The image of `key` in `set`, or an unusable one when the set has none.
const RgbaImage& ImageOf(const std::map<std::string, RgbaImage, std::less<>>& set, std::string_view key);

}  // namespace rastrel
