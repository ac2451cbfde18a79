/*
 * Turns a batch's output settings and a page's depth into what FreeImage needs to write the page.
 * ComputeSaveFlags maps per-format setting codes through lookup tables into save flags. The depth
 * functions pick bits per pixel, in automatic mode from the format's ascending list of allowed
 * depths, and OutputDepthForImage rechecks that choice by scanning the pixels for colour.
 * ConvertToOutputDepth then converts through the depth switch, going through a standard bitmap for
 * wide sample types. MatchColourProfile, given the converted page, keeps the ICC profile only when
 * its colour space fits the result.
 */
#include "codec/encoding.h"

#include <FreeImage.h>

#include <array>
#include <utility>

#include "codec/colour_profile.h"
#include "formats/format_registry.h"
#include "settings/setting_codes.h"

namespace rastrel {
namespace {

// A setting's code as an index into a flag table; codes outside the table add nothing.
template <std::size_t N>
std::int32_t FlagForCode(const std::array<std::int32_t, N>& table, std::int32_t code) {
  // A negative code fails the first test; code 9 against a four-entry table gives 0. An unknown
  // setting leaves the flags unchanged instead of reading past the table.
  return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)] : 0;
}

// In each table, an entry's position is the setting code that selects it, so reordering entries
// changes what a stored setting means.
constexpr std::array<std::int32_t, 5> kExrCompression{EXR_NONE, EXR_ZIP, EXR_PIZ, EXR_PXR24, EXR_B44};
constexpr std::array<std::int32_t, 4> kJpegSubsampling{JPEG_SUBSAMPLING_444, JPEG_SUBSAMPLING_422,
                                                       JPEG_SUBSAMPLING_420, JPEG_SUBSAMPLING_411};
// Code 0 adds no flag, leaving the save mode to FreeImage.
constexpr std::array<std::int32_t, 4> kJpegSaveAs{0, JPEG_BASELINE, JPEG_OPTIMIZE, JPEG_PROGRESSIVE};
constexpr std::array<std::int32_t, 4> kPngCompression{PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED,
                                                      PNG_Z_DEFAULT_COMPRESSION, PNG_Z_BEST_COMPRESSION};
// Nine entries, so code 9 and above give 0.
constexpr std::array<std::int32_t, 9> kTiffCompression{TIFF_NONE,     TIFF_CCITTFAX3, TIFF_CCITTFAX4,
                                                       TIFF_PACKBITS, TIFF_DEFLATE,   TIFF_ADOBE_DEFLATE,
                                                       TIFF_LZW,      TIFF_JPEG,      TIFF_LOGLUV};

bool IsOneOf(std::string_view extension, std::initializer_list<std::string_view> list) {
  for (std::string_view item : list) {
    if (extension == item) return true;
  }
  return false;
}

// The depth table proper; no image when FreeImage cannot convert this kind of image.
FIBITMAP* ConvertBits(FIBITMAP* image, int depth, std::string_view extension, Bitmap& intermediate) {
  // Each case returns a new bitmap; the caller still owns and frees the input.
  switch (depth) {
    case 1:
      // One bit per pixel uses Floyd–Steinberg dithering rather than a plain threshold.
      return FreeImage_Dither(image, FID_FS);
    case 4:
      return FreeImage_ConvertTo4Bits(image);
    case 8:
      // The JPEG family gets 8-bit grey, not a palette; the tests expect FIC_MINISBLACK for jpg
      // but FIC_PALETTE for png.
      if (IsOneOf(extension, {"jpg", "j2k", "jp2", "jxr"})) return FreeImage_ConvertTo8Bits(image);
      // The quantiser is given only 24-bit input here. Other depths go through a 24-bit copy kept
      // in `intermediate`, which the caller owns, so the copy lives until the quantised result
      // exists.
      if (FreeImage_GetBPP(image) != 24) {
        intermediate.reset(FreeImage_ConvertTo24Bits(image));
        if (!intermediate) return nullptr;
        image = intermediate.get();
      }
      // Wu quantisation to 256 colours, with no reserved palette entries.
      return FreeImage_ColorQuantizeEx(image, FIQ_WUQUANT, 256, 0, nullptr);
    case 16:
      // Pages above 32 bits, such as 48-bit RGB, are first narrowed to 24 bits before the 16-bit
      // conversion.
      if (FreeImage_GetBPP(image) > 32) {
        intermediate.reset(FreeImage_ConvertTo24Bits(image));
        if (!intermediate) return nullptr;
        image = intermediate.get();
      }
      // ICO and TGA get 5-5-5; every other extension gets 5-6-5, which the tests check through the
      // green mask.
      return IsOneOf(extension, {"ico", "tga"}) ? FreeImage_ConvertTo16Bits555(image)
                                                : FreeImage_ConvertTo16Bits565(image);
    case 24:
      return FreeImage_ConvertTo24Bits(image);
    case 32:
      return FreeImage_ConvertTo32Bits(image);
    case 48:
      return FreeImage_ConvertToRGB16(image);
    case 96:
      return FreeImage_ConvertToRGBF(image);
    // A depth outside the table, such as 12, yields no image, and ConvertToOutputDepth passes that
    // on as failure.
    default:
      return nullptr;
  }
}

// An ordinary 8, 24 or 32-bit bitmap of a page held in a wider sample type, for the
// conversions that accept only those.
Bitmap ToStandardBitmap(FIBITMAP* image) {
  // The caller receives a new bitmap and the input stays untouched.
  switch (FreeImage_GetImageType(image)) {
    case FIT_RGB16:
      return Bitmap(FreeImage_ConvertTo24Bits(image));
    case FIT_RGBA16:
      return Bitmap(FreeImage_ConvertTo32Bits(image));
    case FIT_UINT16:
    case FIT_INT16:
    case FIT_UINT32:
    case FIT_INT32:
    case FIT_FLOAT:
    case FIT_DOUBLE:
      // TRUE scales sample values linearly into 0–255.
      return Bitmap(FreeImage_ConvertToStandardType(image, TRUE));
    case FIT_RGBF:
    case FIT_RGBAF:
      // Float RGB is tone-mapped with the Drago operator; the two zeros leave its parameters at
      // FreeImage's defaults.
      return Bitmap(FreeImage_ToneMapping(image, FITMO_DRAGO03, 0, 0));
    default:
      // Ordinary bitmaps and other types give no image, so the caller keeps its original failure.
      return Bitmap();
  }
}

}  // namespace

// Extensions are compared exactly, so they must arrive lowercase and without a dot.
std::int32_t ComputeSaveFlags(const Settings& settings, std::string_view extension) {
  const OutputSettings& o = settings.output;
  if (extension == "bmp") return CodeAs<Compression>(o.bmpCompression) == Compression::Rle ? BMP_SAVE_RLE : 0;
  if (extension == "exr") return FlagForCode(kExrCompression, o.exrCompression);
  if (extension == "jpg") {
    // Quality occupies the low bits, with the subsampling and save-mode flags ORed above it. For
    // example, quality 80, chroma 2 and save-as 2 give 80 | JPEG_SUBSAMPLING_420 | JPEG_OPTIMIZE.
    return o.jpgQuality | FlagForCode(kJpegSubsampling, o.jpgChroma) | FlagForCode(kJpegSaveAs, o.jpgSaveAs);
  }
  // JPEG XR is always written lossless; its settings are not read.
  if (extension == "jxr") return JXR_LOSSLESS;
  if (extension == "png") {
    // Only an interlace value of 1 adds the flag.
    return FlagForCode(kPngCompression, o.pngCompression) | (o.pngInterlaced == 1 ? PNG_INTERLACED : 0);
  }
  if (extension == "tga")
    return CodeAs<Compression>(o.tgaCompression) == Compression::Rle ? TARGA_SAVE_RLE : 0;
  // Only the CMYK colour mode adds a flag; other modes add none.
  if (extension == "tiff") {
    return FlagForCode(kTiffCompression, o.tiffCompression) |
           (CodeAs<ColorMode>(o.tiffColorMode) == ColorMode::Cmyk ? TIFF_CMYK : 0);
  }
  // Quality 100 becomes the lossless flag rather than the number 100; 75 passes through as 75.
  if (extension == "webp") return o.webpQuality == 100 ? WEBP_LOSSLESS : o.webpQuality;
  // gif, dds and unknown extensions take FreeImage's defaults.
  return 0;
}

// Relies on ascending order, so the first depth at least as deep as the source wins. With {8, 24},
// source 16 gives 24, while source 48 finds none and falls back to the last entry, 24.
int ChooseAutomaticDepth(std::span<const int> allowedDepths, int sourceDepth) {
  for (int depth : allowedDepths) {
    if (depth >= sourceDepth) return depth;
  }
  return allowedDepths.empty() ? 0 : allowedDepths.back();
}

int OutputDepthForPage(const ConversionTarget& target, int sourceDepth) {
  // In manual mode the source depth is ignored; the target is only read, never changed.
  if (!target.automatic) return target.depth;
  // The registry entry for the extension supplies the allowed depths.
  return ChooseAutomaticDepth(ProductRegistry().Output(target.extension).depths, sourceDepth);
}

bool HoldsColour(const Bitmap& image) {
  // Only FIT_BITMAP data at 3 or 4 bytes per pixel is scanned. Palette, grey and wide-sample pages
  // all count as grey here, even a palette that holds colour.
  if (!image || FreeImage_GetImageType(image.get()) != FIT_BITMAP) return false;
  const unsigned bytes = image.bpp() / 8;
  if (bytes != 3 && bytes != 4) return false;
  const unsigned width = image.width(), height = image.height();
  // Stops at the first pixel whose channels differ. A grey page costs a full scan; a coloured one
  // usually costs far less.
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* p = FreeImage_GetScanLine(image.get(), static_cast<int>(y));
    for (unsigned x = 0; x < width; ++x, p += bytes) {
      // FI_RGBA_* give the channel offsets in FreeImage's byte order; alpha is not looked at.
      if (p[FI_RGBA_RED] != p[FI_RGBA_GREEN] || p[FI_RGBA_GREEN] != p[FI_RGBA_BLUE]) return true;
    }
  }
  return false;
}

int OutputDepthForImage(const ConversionTarget& target, int sourceDepth, const Bitmap& image) {
  const int depth = OutputDepthForPage(target, sourceDepth);
  // The recheck runs only in automatic mode, below 24 bits, for an image wider than the chosen
  // depth. For example, a 24-bit page from a 1-bit source whose chosen depth is 8.
  if (!target.automatic || depth >= 24 || !image || static_cast<int>(image.bpp()) <= depth) return depth;
  // Asking again as if the source were 24 bits yields the first allowed depth that holds colour;
  // with {8, 24} that is 24.
  return HoldsColour(image) ? OutputDepthForPage(target, 24) : depth;
}

void MatchColourProfile(FIBITMAP* image, const std::string& profile) {
  if (image == nullptr) return;
  // A four-character ICC colour-space signature, hence the trailing space in "RGB ".
  const std::string space = ProfileColourSpace(profile);
  const unsigned bpp = FreeImage_GetBPP(image);
  // A grey profile fits a non-palette bitmap of 8 bits or fewer. An RGB profile fits 24 bits and
  // up, or any palette page. Wide sample types never keep one.
  const bool fits = FreeImage_GetImageType(image) == FIT_BITMAP &&
                    ((space == "GRAY" && bpp <= 8 && FreeImage_GetColorType(image) != FIC_PALETTE) ||
                     (space == "RGB " && (bpp >= 24 || FreeImage_GetColorType(image) == FIC_PALETTE)));
  // Any existing profile goes first, so a mismatch leaves the page with none rather than a stale
  // one.
  FreeImage_DestroyICCProfile(image);
  // FreeImage's signature takes a non-const pointer, hence the const_cast.
  if (fits)
    FreeImage_CreateICCProfile(image, const_cast<char*>(profile.data()), static_cast<long>(profile.size()));
}

Bitmap ConvertToOutputDepth(Bitmap image, int depth, std::string_view extension) {
  // An empty input returns empty.
  if (!image) return image;
  // At the same depth the very same bitmap comes back, which the test checks by pointer.
  if (static_cast<int>(image.bpp()) == depth) return image;
  // Declared here so a 24-bit copy made inside ConvertBits lives until the conversion from it
  // finishes, and is freed when this function returns.
  Bitmap intermediate;
  Bitmap converted(ConvertBits(image.get(), depth, extension, intermediate));
  // The fallback applies only to wide sample types; an ordinary bitmap that fails stays failed.
  if (!converted && FreeImage_GetImageType(image.get()) != FIT_BITMAP) {
    // FreeImage's depth conversions refuse most wide sample types; go through an
    // ordinary bitmap rather than failing the page.
    Bitmap standard = ToStandardBitmap(image.get());
    if (standard) {
      // The assignment frees the wide original. The standard copy may already have the requested
      // depth, for example RGB16 becoming 24 bits when 24 is asked for.
      image = std::move(standard);
      if (static_cast<int>(image.bpp()) == depth) return image;
      converted.reset(ConvertBits(image.get(), depth, extension, intermediate));
    }
  }
  // Returning releases the input image when it goes out of scope.
  return converted;
}

}  // namespace rastrel
