/*
 * Paints pages with straight alpha over a solid background and returns a new opaque 24-bit bitmap.
 * FlattenAlpha chooses between the 8-bit-per-channel path (Over8) and the 16-bit path (Over16)
 * from the image type, then blends each colour channel with the parsed hex background.
 * KeepPageFacts then copies resolution, metadata and ICC profile onto the result.
 */
#include "engine/alpha.h"

#include <FreeImage.h>

#include <cstdint>

#include "settings/hex_colour.h"

namespace rastrel {
namespace {

// Blends in the stored (gamma-encoded) values, as print workflows and other converters do.
inline BYTE Over8(unsigned colour, unsigned alpha, unsigned background) {
  // Adding 127 before dividing rounds the blend: colour 200 at alpha 128 over white gives (25600 +
  // 32385 + 127) / 255 = 227. Alpha 255 yields the colour and alpha 0 the background.
  return static_cast<BYTE>((colour * alpha + background * (255 - alpha) + 127) / 255);
}

inline BYTE Over16(unsigned colour, unsigned alpha, unsigned background) {
  // The 8-bit background times 257 spans 0 to 65535 like the samples. The sum is brought back to
  // 16 bits, then (v + 128) / 257 rounds it to 8 bits, e.g. 65535 gives 255.
  const std::uint64_t mixed =
      std::uint64_t{colour} * alpha + std::uint64_t{background} * 257 * (65535 - alpha);
  return static_cast<BYTE>((mixed / 65535 + 128) / 257);
}

void KeepPageFacts(FIBITMAP* from, FIBITMAP* to) {
  // A fresh allocation carries none of these, so without this step the flattened page would lose
  // its resolution, metadata and colour profile.
  FreeImage_SetDotsPerMeterX(to, FreeImage_GetDotsPerMeterX(from));
  FreeImage_SetDotsPerMeterY(to, FreeImage_GetDotsPerMeterY(from));
  FreeImage_CloneMetadata(to, from);
  if (const FIICCPROFILE* profile = FreeImage_GetICCProfile(from); profile != nullptr && profile->size > 0)
    FreeImage_CreateICCProfile(to, profile->data, static_cast<long>(profile->size));
}

}  // namespace

Bitmap FlattenAlpha(Bitmap image, bool hasAlpha, std::string_view background) {
  if (!image || !hasAlpha) return image;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image.get());
  const bool rgba8 = type == FIT_BITMAP && image.bpp() == 32;
  if (!rgba8 && type != FIT_RGBA16) return image;

  const HexColour hex = ReadHexColour(background);
  const auto red = static_cast<unsigned>(hex.red), green = static_cast<unsigned>(hex.green),
             blue = static_cast<unsigned>(hex.blue);
  const unsigned width = image.width(), height = image.height();
  Bitmap flat(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24, FI_RGBA_RED_MASK,
                                 FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  // On allocation failure the input is dropped along with the result, not returned unblended.
  if (!flat) return Bitmap();
  for (unsigned y = 0; y < height; ++y) {
    BYTE* out = FreeImage_GetScanLine(flat.get(), static_cast<int>(y));
    if (rgba8) {
      const BYTE* in = FreeImage_GetScanLine(image.get(), static_cast<int>(y));
      for (unsigned x = 0; x < width; ++x, in += 4, out += 3) {
        // FI_RGBA_* are each channel's byte offset in the platform's pixel order, so the same
        // indices address the 4-byte input and the 3-byte output pixel.
        const unsigned a = in[FI_RGBA_ALPHA];
        out[FI_RGBA_RED] = Over8(in[FI_RGBA_RED], a, red);
        out[FI_RGBA_GREEN] = Over8(in[FI_RGBA_GREEN], a, green);
        out[FI_RGBA_BLUE] = Over8(in[FI_RGBA_BLUE], a, blue);
      }
    } else {
      const auto* in =
          reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(image.get(), static_cast<int>(y)));
      for (unsigned x = 0; x < width; ++x, ++in, out += 3) {
        out[FI_RGBA_RED] = Over16(in->red, in->alpha, red);
        out[FI_RGBA_GREEN] = Over16(in->green, in->alpha, green);
        out[FI_RGBA_BLUE] = Over16(in->blue, in->alpha, blue);
      }
    }
  }
  KeepPageFacts(image.get(), flat.get());
  return flat;
}

}  // namespace rastrel
