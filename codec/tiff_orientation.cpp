/*
 * Reads a page's Orientation tag through libtiff and turns a FreeImage bitmap upright to match it.
 * Orientations 2 to 4 are done with flips in place; 5 to 8 first go through RotateClockwise, which
 * returns a new bitmap and lets go of its input, and are then flipped as needed.
 */
#include "codec/tiff_orientation.h"

#include <utility>
#include <vector>

#include "codec/tiff_handle.h"

namespace rastrel {
namespace {

// Quarter turn clockwise. FreeImage cannot rotate every bit depth (4-bit pages, for one), so
// those go through a 32-bit copy first.
Bitmap RotateClockwise(Bitmap image) {
  Bitmap rotated(FreeImage_Rotate(image.get(), -90.0));
  // Only standard bitmaps get the 32-bit retry; for other pixel types a failed first rotation
  // gives an empty result.
  if (!rotated && FreeImage_GetImageType(image.get()) == FIT_BITMAP) {
    Bitmap wide(FreeImage_ConvertTo32Bits(image.get()));
    if (wide) rotated.reset(FreeImage_Rotate(wide.get(), -90.0));
  }
  if (rotated) {
    // The page's resolution turns with it.
    FreeImage_SetDotsPerMeterX(rotated.get(), FreeImage_GetDotsPerMeterY(image.get()));
    FreeImage_SetDotsPerMeterY(rotated.get(), FreeImage_GetDotsPerMeterX(image.get()));
  }
  return rotated;
}

}  // namespace

int ReadTiffOrientation(const std::string& path, int pageIndex) {
  std::vector<std::string> ignored;
  TiffHandle tif = OpenTiffForReading(path, ignored);
  // A negative index is refused before the cast to tdir_t and, like an unreadable file or missing
  // page, reads as 1; libtiff's messages are dropped.
  if (!tif || pageIndex < 0 || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(pageIndex))) return 1;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  if (!TIFFGetField(tif.get(), TIFFTAG_ORIENTATION, &orientation)) return 1;
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

Bitmap ApplyOrientation(Bitmap image, int orientation) {
  // Empty images and orientation 1 come back untouched.
  if (!image || orientation < 2 || orientation > 8) return image;
  switch (orientation) {
    case ORIENTATION_TOPRIGHT:
      FreeImage_FlipHorizontal(image.get());
      return image;
    case ORIENTATION_BOTRIGHT:
      FreeImage_FlipHorizontal(image.get());
      FreeImage_FlipVertical(image.get());
      return image;
    case ORIENTATION_BOTLEFT:
      FreeImage_FlipVertical(image.get());
      return image;
    default:
      break;
  }
  // 5 to 8 store the page transposed: stored rows run down the upright page.
  if (orientation == ORIENTATION_LEFTBOT) {
    // A clockwise turn and then both flips (a half turn) add up to a quarter turn anticlockwise.
    Bitmap turned = RotateClockwise(std::move(image));
    if (turned) {
      FreeImage_FlipHorizontal(turned.get());
      FreeImage_FlipVertical(turned.get());
    }
    return turned;
  }
  // Only 5, 6 and 7 are left here: 6 needs just the turn, 5 adds a horizontal flip and 7 a
  // vertical one.
  Bitmap turned = RotateClockwise(std::move(image));
  if (!turned) return turned;
  if (orientation == ORIENTATION_LEFTTOP) FreeImage_FlipHorizontal(turned.get());
  if (orientation == ORIENTATION_RIGHTBOT) FreeImage_FlipVertical(turned.get());
  return turned;
}

}  // namespace rastrel
