/*
 * Converts RgbaImage pixels into toolkit images by splitting interleaved RGBA into separate RGB
 * and alpha buffers, then wraps them as bitmaps or bundles at a square size. Unusable pictures
 * become fully transparent, and ImageOf returns a shared empty image for a missing key, which the
 * other functions treat as unusable.
 */
#include "gui/images_ui.h"

#include <wx/image.h>

#include <cstring>

namespace rastrel {

namespace {

wxImage ToImage(const RgbaImage& image) {
  if (!image.usable()) {
    wxImage empty(1, 1);
    empty.InitAlpha();
    empty.SetAlpha(0, 0, 0);
    return empty;
  }
  // The image owns its buffers from the start: nothing to hand over or to lose on the way.
  wxImage picture(image.width, image.height, false);
  picture.InitAlpha();
  unsigned char* rgb = picture.GetData();
  unsigned char* alpha = picture.GetAlpha();
  if (rgb == nullptr || alpha == nullptr) return picture;
  // Since usable() holds, pixels has exactly width*height*4 bytes, so index i*4+3 stays in range;
  // a 16 x 16 icon copies 256 pixels.
  const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(rgb + i * 3, &image.pixels[i * 4], 3);
    alpha[i] = image.pixels[i * 4 + 3];
  }
  return picture;
}

}  // namespace

wxBitmap SquareBitmap(const RgbaImage& image, int pixels) {
  wxImage picture = ToImage(image);
  if (!image.usable()) {
    // ToImage's 1 x 1 placeholder is replaced by a fresh square of the requested size with every
    // alpha at zero.
    picture = wxImage(pixels, pixels);
    picture.InitAlpha();
    std::memset(picture.GetAlpha(), 0, std::size_t(pixels) * std::size_t(pixels));
  } else if (picture.GetWidth() != pixels || picture.GetHeight() != pixels) {
    picture.Rescale(pixels, pixels, wxIMAGE_QUALITY_HIGH);
  }
  return wxBitmap(picture);
}

wxBitmapBundle SquareBundle(const RgbaImage& image, int pixels) {
  return wxBitmapBundle::FromBitmap(SquareBitmap(image, pixels));
}

wxBitmapBundle IconBundle(const ImageSets& images, std::string_view key) {
  const wxBitmap normal = SquareBitmap(ImageOf(images.icons, key), 16);
  const RgbaImage& twice = ImageOf(images.icons2x, key);
  // Without a 32-pixel drawing, the bundle holds only the 16-pixel bitmap.
  if (!twice.usable()) return wxBitmapBundle::FromBitmap(normal);
  return wxBitmapBundle::FromBitmaps(normal, SquareBitmap(twice, 32));
}

wxBitmap PlainBitmap(const RgbaImage& image) { return wxBitmap(ToImage(image)); }

const RgbaImage& ImageOf(const std::map<std::string, RgbaImage, std::less<>>& set, std::string_view key) {
  // The static empty image lets a reference be returned for a missing key.
  static const RgbaImage kNone;
  const auto found = set.find(key);
  return found == set.end() ? kNone : found->second;
}

}  // namespace rastrel
