/*
 * Reads the tags of a TIFF page that decide its decoding, without touching pixels, and judges
 * which loader should decode it. ReadTiffPageFacts works on whatever directory is current, so
 * ProbeTiffPage and TiffFileProbe::Facts select the page first. ProbeTiffPage opens a fresh handle
 * on each call, while TiffFileProbe keeps one handle and its message list for every page.
 * ShouldPreferLibtiff judges the facts before loading; CanReachOutputDepth and HoldsAlphaChannel
 * examine a bitmap FreeImage has already produced.
 */
#include "codec/tiff_probe.h"

#include <algorithm>
#include <utility>

#include "codec/tiff_handle.h"

namespace rastrel {

bool TiffPageFacts::HasAssociatedAlpha() const {
  return std::find(extraSamples.begin(), extraSamples.end(), EXTRASAMPLE_ASSOCALPHA) != extraSamples.end();
}

bool TiffPageFacts::HasAlpha() const {
  return std::any_of(extraSamples.begin(), extraSamples.end(), [](std::uint16_t kind) {
    return kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA;
  });
}

bool ReadTiffPageFacts(TIFF* tif, TiffPageFacts& facts) {
  // Reset first so that a page missing its size leaves no values behind from an earlier page.
  facts = TiffPageFacts{};
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &facts.width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &facts.height))
    return false;
  std::uint16_t value = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &value);
  facts.bitsPerSample = value;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &value);
  facts.samplesPerPixel = value;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &value);
  facts.sampleFormat = value;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &value);
  facts.planar = value;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &value);
  facts.compression = value;
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &value);
  facts.inkSet = value;
  if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &value) && value >= 1 && value <= 8) facts.orientation = value;

  std::uint16_t extraCount = 0;
  std::uint16_t* extraKinds = nullptr;
  // Kept only when there are fewer extra samples than SamplesPerPixel, so ColourChannels stays at
  // least 1: 4 samples with 1 extra give 3 colour channels.
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraKinds != nullptr &&
      extraCount < facts.samplesPerPixel)
    facts.extraSamples.assign(extraKinds, extraKinds + extraCount);

  if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &value)) {
    facts.photometric = value;
  } else {
    facts.photometricMissing = true;
    // ColourChannels depends on extraSamples, which is why those are read before this guess: 4
    // samples with 1 extra give 3 channels, so RGB; 2 samples with 1 extra give 1, so
    // min-is-black.
    facts.photometric = facts.ColourChannels() >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }

  facts.tiled = TIFFIsTiled(tif) != 0;
  if (facts.tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &facts.tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &facts.tileLength);
  } else {
    std::uint32_t rows = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    // A value of 0, or one beyond the page, means a single strip: a height of 100 with 500 rows
    // per strip gives 100.
    facts.rowsPerStrip = rows == 0 ? facts.height : std::min(rows, facts.height);
  }
  return true;
}

bool ProbeTiffPage(const std::string& path, int pageIndex, TiffPageFacts& facts,
                   std::vector<std::string>& diagnostics) {
  TiffHandle tif = OpenTiffForReading(path, diagnostics);
  if (!tif || pageIndex < 0 || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(pageIndex))) return false;
  return ReadTiffPageFacts(tif.get(), facts);
}

// messages_ is declared before tif_, so the vector exists when the handle is given its address and
// is destroyed only after the handle has closed; being on the heap, it keeps that address if the
// probe is moved.
TiffFileProbe::TiffFileProbe(const std::string& path) : tif_(OpenTiffForReading(path, *messages_)) {}

int TiffFileProbe::PageCount() { return tif_ ? static_cast<int>(TIFFNumberOfDirectories(tif_.get())) : 0; }

bool TiffFileProbe::Facts(int pageIndex, TiffPageFacts& facts) {
  if (!tif_ || pageIndex < 0 || !TIFFSetDirectory(tif_.get(), static_cast<tdir_t>(pageIndex))) return false;
  return ReadTiffPageFacts(tif_.get(), facts);
}

// The vector is emptied rather than replaced, so the handle's handlers go on filling the same
// object.
std::vector<std::string> TiffFileProbe::TakeMessages() { return std::exchange(*messages_, {}); }

bool ShouldPreferLibtiff(const TiffPageFacts& facts) {
  // These two checks come before the colour space and decide regardless of it.
  if (facts.photometricMissing) return true;
  if (facts.HasAssociatedAlpha()) return true;
  switch (facts.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      return facts.bitsPerSample > 8 || facts.sampleFormat == SAMPLEFORMAT_IEEEFP ||
             facts.sampleFormat == SAMPLEFORMAT_INT;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
      return facts.sampleFormat == SAMPLEFORMAT_IEEEFP && facts.bitsPerSample == 16;
    case PHOTOMETRIC_SEPARATED:
      // Inks go to colours through the page's colour profile, which FreeImage ignores; it
      // also leaves tiled CMYK as inks and misreads signed samples.
      return true;
    case PHOTOMETRIC_YCBCR:
      return facts.orientation != ORIENTATION_TOPLEFT;
    default:
      return true;  // CIELab, ICCLab, LogLuv and the rest
  }
}

bool CanReachOutputDepth(FIBITMAP* image, int outputDepth) {
  if (image == nullptr || !FreeImage_HasPixels(image)) return false;
  switch (FreeImage_GetImageType(image)) {
    case FIT_BITMAP:
      return true;
    case FIT_UINT16:
    case FIT_INT16:
    case FIT_UINT32:
    case FIT_INT32:
    case FIT_FLOAT:
    case FIT_DOUBLE: {
      const auto colour = FreeImage_GetColorType(image);
      return colour == FIC_MINISBLACK || colour == FIC_MINISWHITE;
    }
    case FIT_RGB16:
    case FIT_RGBA16:
      // For example, 16-bit RGB asked for 8 bits gives false.
      return outputDepth >= 24;
    case FIT_RGBF:
    case FIT_RGBAF:
      return outputDepth >= 96;
    default:
      return false;
  }
}

bool HoldsAlphaChannel(FIBITMAP* image) {
  if (image == nullptr) return false;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
  return (type == FIT_BITMAP && FreeImage_GetBPP(image) == 32) || type == FIT_RGBA16;
}

}  // namespace rastrel
