/*
 * Writes small TIFF files whose four quadrants each hold one known colour, in many sample layouts,
 * and checks what a decoder made of them. A QuadrantPage gives the tags and a sample function per
 * quadrant and channel. WritePage maps every stored pixel back to its upright quadrant, packs
 * samples with RowPacker and writes strips or tiles through libtiff. BendLastLink can afterwards
 * patch the last directory link to make a loop. BuildFamilies pairs each page with the upright
 * colours expected back and a tolerance. OddTiffFamilies builds that list once, and
 * CompareQuadrants reads each quadrant's centre from a FreeImage bitmap and reports mismatches.
 */
#include "tests/support/odd_tiffs.h"

#include "tests/support/colour_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace rastrel::testing {
namespace {

// Lets TiffPtr close the file with TIFFClose when it leaves scope, which also flushes a file
// opened for writing; WriteQuadrantTiff relies on that before BendLastLink reopens the file.
struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Swallows libtiff errors and warnings; returning nonzero marks them handled, so the default
// handlers do not print them.
int Silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Attaches the silent handlers to this one handle only; the options object is needed only during
// TIFFOpenExt, so it is freed right after, and a failed open gives an empty pointer.
TiffPtr OpenQuiet(const std::string& path, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, Silent, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Silent, nullptr);
  TiffPtr tif(TIFFOpenExt(path.c_str(), mode, options));
  TIFFOpenOptionsFree(options);
  return tif;
}

// Converts a float to half-precision bits for 16-bit floating-point samples: the sign moves from
// bit 31 to bit 15, the exponent is rebiased from 127 to 15 and the top ten mantissa bits are
// kept. Example: 0.25 has biased exponent 125, which becomes 13 and encodes as 13 << 10 = 0x3400;
// 1.0 gives 0x3C00.
std::uint16_t FloatToHalf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  if (exponent <= 0) {  // the fixtures only need normal numbers and zero
    return static_cast<std::uint16_t>(sign);
  }
  // Values too large for half precision become infinity with their sign kept.
  if (exponent >= 31) return static_cast<std::uint16_t>(sign | 0x7C00u);
  mantissa += 0x1000u;  // round to nearest
  // Adding half of the lowest kept bit can carry out of the 23-bit mantissa; the value is then the
  // next power of two, so the exponent goes up by one with a zero mantissa.
  if (mantissa & 0x800000u) return static_cast<std::uint16_t>(sign | ((exponent + 1) << 10));
  return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13));
}

// Upright coordinates of stored pixel (sx, sy) for a page whose stored size is sw x sh.
void StoredToUpright(int orientation, unsigned sx, unsigned sy, unsigned sw, unsigned sh, unsigned& ux,
                     unsigned& uy) {
  // Values follow the TIFF orientation tag: 1, and anything unknown including 0 for no tag, is
  // upright; 2 to 4 mirror or turn 180 degrees; 5 to 8 swap the axes, so sw and sh are the stored
  // size, not the upright one. Example for 6 on a stored 2 x 3 page: stored (0, 0) lands at
  // upright (2, 0), the top-right corner of the 3 x 2 upright page.
  switch (orientation) {
    case 2:
      ux = sw - 1 - sx;
      uy = sy;
      break;
    case 3:
      ux = sw - 1 - sx;
      uy = sh - 1 - sy;
      break;
    case 4:
      ux = sx;
      uy = sh - 1 - sy;
      break;
    case 5:
      ux = sy;
      uy = sx;
      break;
    case 6:
      ux = sh - 1 - sy;
      uy = sx;
      break;
    case 7:
      ux = sh - 1 - sy;
      uy = sw - 1 - sx;
      break;
    case 8:
      ux = sy;
      uy = sw - 1 - sx;
      break;
    default:
      ux = sx;
      uy = sy;
      break;
  }
}

// Orientations 5 to 8 store columns as rows, so the stored width is the upright height.
bool Transposed(int orientation) { return orientation >= 5 && orientation <= 8; }

// Appends one sample to a row being packed, most significant bit first for sizes that are
// not whole bytes, host byte order otherwise (libtiff swaps when the file wants it).
class RowPacker {
 public:
  // Writes into the caller's vector, which must outlive the packer; bits and format are the page's
  // bits per sample and sample format.
  RowPacker(std::vector<std::uint8_t>& out, int bits, int format) : out_(out), bits_(bits), format_(format) {}

  // Floating-point formats store the value as is, at 16, 32 or otherwise 64 bits; every other
  // format is rounded to an integer and cut to the sample width.
  void Put(double value) {
    if (format_ == SAMPLEFORMAT_IEEEFP) {
      if (bits_ == 16) return PutBytes(FloatToHalf(static_cast<float>(value)));
      if (bits_ == 32) return PutBytes(static_cast<float>(value));
      return PutBytes(value);
    }
    const auto integer = static_cast<std::int64_t>(std::llround(value));
    // Masking keeps the low bits of the two's-complement integer, so negative signed samples come
    // out right at any width: -100 at 16 bits is 0xFF9C.
    const std::uint64_t raw = static_cast<std::uint64_t>(integer) & Mask();
    if (bits_ == 8) return PutBytes(static_cast<std::uint8_t>(raw));
    if (bits_ == 16) return PutBytes(static_cast<std::uint16_t>(raw));
    if (bits_ == 32) return PutBytes(static_cast<std::uint32_t>(raw));
    if (bits_ == 64) return PutBytes(raw);
    // Three-byte samples are written lowest byte first.
    if (bits_ == 24) {
      for (int i = 0; i < 3; ++i) out_.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
      return;
    }
    // Other widths are packed bit by bit, most significant first, opening a new zero byte whenever
    // the last one is full. Example: three 5-bit samples take 15 bits, so a one-pixel RGB row uses
    // two bytes with the last bit left zero.
    for (int bit = bits_ - 1; bit >= 0; --bit) {
      if (bitFill_ == 0) out_.push_back(0);
      if ((raw >> bit) & 1u) out_.back() |= static_cast<std::uint8_t>(0x80u >> bitFill_);
      bitFill_ = (bitFill_ + 1) % 8;
    }
  }

  // Rows of packed samples start on a byte boundary, so each row must end with this call; the next
  // Put then opens a fresh byte.
  void EndRow() { bitFill_ = 0; }

 private:
  // A shift by 64 would be undefined, so at 64 bits the whole word is kept.
  std::uint64_t Mask() const { return bits_ >= 64 ? ~0ull : (1ull << bits_) - 1; }
  // Appends the value's bytes, its type deciding how many a sample takes: 2 for a half, 4 for a
  // float, 8 for a double.
  template <typename T>
  void PutBytes(T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.insert(out_.end(), bytes, bytes + sizeof(T));
  }

  std::vector<std::uint8_t>& out_;
  int bits_;
  int format_;
  // Bits already used in the row's last byte, 0 to 7; 0 means the next bit needs a new byte.
  int bitFill_ = 0;
};

// Width and height as the pixels lie in the file; for transposed orientations they are the upright
// size swapped.
struct StoredLayout {
  unsigned width = 0, height = 0;  // stored
};

StoredLayout LayoutOf(const QuadrantPage& page) {
  if (Transposed(page.orientation)) return {page.height, page.width};
  return {page.width, page.height};
}

// Names the quadrant a stored pixel shows once the page is upright: 0 top left, 1 top right, 2
// bottom left, 3 bottom right. Example: on an upright page 40 wide, columns 0 to 19 are left and
// 20 to 39 right.
int QuadrantAt(const QuadrantPage& page, const StoredLayout& stored, unsigned sx, unsigned sy) {
  unsigned ux = 0, uy = 0;
  StoredToUpright(page.orientation, sx, sy, stored.width, stored.height, ux, uy);
  return (uy >= page.height / 2 ? 2 : 0) + (ux >= page.width / 2 ? 1 : 0);
}

// Packs stored rows [row0, row0 + rows) of columns [col0, col0 + cols) of one plane (-1: all
// channels interleaved). Columns outside the image (tile padding) repeat nothing: zeros.
std::vector<std::uint8_t> PackBlock(const QuadrantPage& page, const StoredLayout& stored, unsigned row0,
                                    unsigned rows, unsigned col0, unsigned cols, int plane) {
  // The result holds rows x cols pixels, each with all channels or only `plane`, every row packed
  // to whole bytes.
  std::vector<std::uint8_t> out;
  RowPacker packer(out, page.bitsPerSample, page.sampleFormat);
  // first and last bound the channels written per pixel: all of them when interleaved, one when a
  // plane is asked for.
  const int first = plane < 0 ? 0 : plane;
  const int last = plane < 0 ? page.samplesPerPixel : plane + 1;
  for (unsigned y = row0; y < row0 + rows; ++y) {
    for (unsigned x = col0; x < col0 + cols; ++x) {
      // Pixels outside the stored size occur only in edge tiles; they get zero samples, and
      // QuadrantAt is not asked about them.
      const bool inside = x < stored.width && y < stored.height;
      const int quadrant = inside ? QuadrantAt(page, stored, x, y) : 0;
      for (int c = first; c < last; ++c) packer.Put(inside ? page.sample(quadrant, c) : 0.0);
    }
    packer.EndRow();
  }
  return out;
}

// 2x2 subsampled YCbCr without compression: data units of four luma and two chroma samples.
std::vector<std::uint8_t> PackYCbCrStrip(const QuadrantPage& page, const StoredLayout& stored, unsigned row0,
                                         unsigned rows) {
  // Each data unit covers a 2 x 2 block: four luma samples in row order, then one Cb and one Cr,
  // all as 8-bit values; the sample function must give Y, Cb and Cr as channels 0 to 2.
  std::vector<std::uint8_t> out;
  for (unsigned y = row0; y < row0 + rows; y += 2) {
    for (unsigned x = 0; x < stored.width; x += 2) {
      for (unsigned dy = 0; dy < 2; ++dy)
        for (unsigned dx = 0; dx < 2; ++dx) {
          // At an odd right or bottom edge the block runs past the page, so the missing luma
          // repeats the last column or row.
          const unsigned px = std::min(x + dx, stored.width - 1), py = std::min(y + dy, stored.height - 1);
          out.push_back(
              static_cast<std::uint8_t>(std::lround(page.sample(QuadrantAt(page, stored, px, py), 0))));
        }
      // Chroma is not averaged: the block takes the Cb and Cr of its top-left pixel's quadrant, so
      // blocks that straddle a quadrant boundary take one side's chroma; the comparison reads
      // quadrant centres, away from those boundaries.
      const int quadrant = QuadrantAt(page, stored, x, y);
      out.push_back(static_cast<std::uint8_t>(std::lround(page.sample(quadrant, 1))));
      out.push_back(static_cast<std::uint8_t>(std::lround(page.sample(quadrant, 2))));
    }
  }
  return out;
}

// Writes one directory: standard tags, then the caller's extra tags, then the pixel data as tiles
// when tileSize is set and as strips otherwise, and finally TIFFWriteDirectory. Returns false at
// the first failing libtiff write.
bool WritePage(TIFF* tif, const QuadrantPage& page, int pageIndex, int pageCount) {
  const StoredLayout stored = LayoutOf(page);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, stored.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, stored.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bitsPerSample);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel);
  // A negative photometric leaves the tag out, for the families that test files without it; a
  // predictor or orientation of 0 likewise leaves its tag out.
  if (page.photometric >= 0) TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, page.sampleFormat);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, page.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
  if (page.predictor != 0) TIFFSetField(tif, TIFFTAG_PREDICTOR, page.predictor);
  if (page.orientation != 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, page.orientation);
  if (!page.extraSamples.empty())
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(page.extraSamples.size()),
                 page.extraSamples.data());
  // Multi-page files mark each directory as a page and number it; single-page files carry neither
  // tag.
  if (pageCount > 1) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, pageIndex, pageCount);
  }
  // Extra tags run after the compression tag, so codec pseudo-tags such as JPEG quality, JPEG
  // colour mode and the SGI log data format exist when they are set, and before any data is
  // written.
  if (page.extraTags) page.extraTags(tif);

  // Uncompressed YCbCr needs its samples packed into subsampled data units here; with JPEG
  // compression the page's samples go in as plain pixels and the codec does the rest.
  const bool subsampledRaw = page.photometric == PHOTOMETRIC_YCBCR && page.compression != COMPRESSION_JPEG;
  // With separate planes each channel is a plane of its own, written completely before the next
  // one.
  const int planes = page.planar == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
  if (page.tileSize != 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, page.tileSize);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, page.tileSize);
    for (int plane = 0; plane < planes; ++plane)
      for (unsigned y = 0; y < stored.height; y += page.tileSize)
        for (unsigned x = 0; x < stored.width; x += page.tileSize) {
          // Every tile is packed at full size, even at the right and bottom edges, because libtiff
          // takes whole tiles; the part outside the page is zero. Example: width 40 with 16-pixel
          // tiles gives three tile columns, the last holding 8 image columns and 8 of padding.
          auto data = PackBlock(page, stored, y, page.tileSize, x, page.tileSize, planes > 1 ? plane : -1);
          // The plane number selects the tile's sample plane; for interleaved pages it is 0.
          const auto tile = TIFFComputeTile(tif, x, y, 0, static_cast<std::uint16_t>(plane));
          if (TIFFWriteEncodedTile(tif, tile, data.data(), static_cast<tmsize_t>(data.size())) < 0)
            return false;
        }
  } else {
    // Strip numbers run through plane 0 first, then plane 1 and so on, the way libtiff numbers
    // separate-plane strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page.rowsPerStrip);
    // Rounds up so that a last, shorter strip covers leftover rows: 50 rows in strips of 16 make
    // (50 + 15) / 16 = 4 strips.
    const unsigned stripsPerPlane = (stored.height + page.rowsPerStrip - 1) / page.rowsPerStrip;
    for (int plane = 0; plane < planes; ++plane)
      for (unsigned s = 0; s < stripsPerPlane; ++s) {
        const unsigned strip = static_cast<unsigned>(plane) * stripsPerPlane + s;
        // Strips listed in emptyStrips are skipped, so no data is written for them; their numbers
        // count across planes as computed above.
        if (std::find(page.emptyStrips.begin(), page.emptyStrips.end(), strip) != page.emptyStrips.end())
          continue;
        const unsigned row0 = s * page.rowsPerStrip;
        // The last strip stops at the page's end: with 50 rows and strips of 16 it starts at row
        // 48 and holds 2 rows.
        const unsigned rows = std::min(page.rowsPerStrip, stored.height - row0);
        auto data = subsampledRaw
                        ? PackYCbCrStrip(page, stored, row0, rows)
                        : PackBlock(page, stored, row0, rows, 0, stored.width, planes > 1 ? plane : -1);
        if (TIFFWriteEncodedStrip(tif, strip, data.data(), static_cast<tmsize_t>(data.size())) < 0)
          return false;
      }
  }
  // Writing the directory ends the page; later TIFFSetField calls belong to a new directory.
  return TIFFWriteDirectory(tif) != 0;
}

// Points the last directory's next-IFD link at directory `target`.
bool BendLastLink(const std::string& path, int target) {
  // The writer must have closed the file first. The reading pass collects every directory's offset
  // and whether the file is BigTIFF; its handle closes at the end of that block, before the file
  // is patched with plain stream I/O.
  std::vector<std::uint64_t> offsets;
  bool big = false;
  {
    TiffPtr tif = OpenQuiet(path, "r");
    if (!tif) return false;
    big = TIFFIsBigTIFF(tif.get()) != 0;
    // The offset is recorded before each TIFFReadDirectory, so offsets come out in chain order and
    // the loop ends at the last directory, whose offset is offsets.back().
    do offsets.push_back(TIFFCurrentDirOffset(tif.get()));
    while (TIFFReadDirectory(tif.get()));
  }
  // Fails without touching the file when the target is not an existing directory index.
  if (target < 0 || static_cast<std::size_t>(target) >= offsets.size()) return false;
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offsets.back()));
  std::uint64_t count = 0;
  // A directory starts with its entry count: 2 bytes in classic TIFF, 8 in BigTIFF.
  file.read(reinterpret_cast<char*>(&count), big ? 8 : 2);  // host order: files are written in it
  // The next-directory link follows the entries, 12 bytes each in classic TIFF and 20 in BigTIFF.
  // Example: a classic directory at offset 1000 with 15 entries has its link at 1000 + 2 + 180 =
  // 1182.
  const std::uint64_t link = offsets.back() + (big ? 8 + 20 * count : 2 + 12 * count);
  file.seekp(static_cast<std::streamoff>(link));
  const std::uint64_t value = offsets[static_cast<std::size_t>(target)];
  // The link is 4 bytes in classic TIFF and 8 in BigTIFF; pointing it at an earlier directory
  // turns the chain into a loop.
  file.write(reinterpret_cast<const char*>(&value), big ? 8 : 4);
  // True only if the open, seeks, read and write all left the stream good.
  return static_cast<bool>(file);
}

// --- the families -------------------------------------------------------------------------

constexpr std::array<Rgba, 4> kColours = {{{200, 30, 30}, {30, 180, 40}, {40, 50, 190}, {230, 220, 60}}};

// Turns four grey levels into four neutral colours, one per quadrant.
std::array<Rgba, 4> Greys(std::array<int, 4> levels) {
  std::array<Rgba, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = {levels[i], levels[i], levels[i]};
  return out;
}

// Picks red for 0, green for 1 and blue for any other channel.
int Channel(const Rgba& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

// Writes the same colours at any depth and sample format, scaled from 8 bits.
SampleFunction ScaledColours(const std::array<Rgba, 4>& colours, int bits, int format) {
  // The closure gives the sample for quadrant q and channel c; channels 3 and above reuse red,
  // green and blue through c % 3.
  return [colours, bits, format](int q, int c) {
    const double unit = Channel(colours[static_cast<std::size_t>(q)], c % 3) / 255.0;
    if (format == SAMPLEFORMAT_IEEEFP) return unit;
    // Integer samples scale 0..255 to the full range of the width: 200 at 10 bits is 200 / 255 ×
    // 1023 ≈ 802.4, which the packer rounds to 802; floating-point samples stay in 0..1.
    const double max = std::ldexp(1.0, bits) - 1;
    // Signed samples are shifted down by half the range, so 0 maps to the most negative value and
    // 255 to the most positive: -32768 and 32767 at 16 bits.
    if (format == SAMPLEFORMAT_INT) return unit * max - std::ldexp(1.0, bits - 1);
    return unit * max;
  };
}

// Four-colour page at any width and sample format; every other field keeps the QuadrantPage
// default.
QuadrantPage Rgb(int bits = 8, int format = SAMPLEFORMAT_UINT) {
  QuadrantPage page;
  page.bitsPerSample = bits;
  page.sampleFormat = format;
  page.sample = ScaledColours(kColours, bits, format);
  return page;
}

// Grey page, min-is-black with one sample, whose quadrants hold the given raw values unscaled, so
// each family states exactly what the file holds.
QuadrantPage Grey(int bits, std::array<double, 4> raw, int format = SAMPLEFORMAT_UINT) {
  QuadrantPage page;
  page.bitsPerSample = bits;
  page.samplesPerPixel = 1;
  page.photometric = PHOTOMETRIC_MINISBLACK;
  page.sampleFormat = format;
  page.sample = [raw](int q, int) { return raw[static_cast<std::size_t>(q)]; };
  return page;
}

// Captures a copy of the page, so the family can write its file later and more than once.
std::function<bool(const std::string&)> Writes(QuadrantPage page) {
  return [page](const std::string& path) { return WriteQuadrantTiff(path, page); };
}

// The expected size is the page's upright width and height, the expected colours are listed in
// upright quadrant order, and the tolerance applies to each channel in 8-bit steps.
OddTiffFamily Family(std::string name, QuadrantPage page, std::array<Rgba, 4> expected, int tolerance = 2) {
  OddTiffFamily family;
  family.name = std::move(name);
  family.width = page.width;
  family.height = page.height;
  // A page without an orientation tag is reported as orientation 1, the TIFF default.
  family.orientation = page.orientation == 0 ? 1 : page.orientation;
  family.write = Writes(std::move(page));
  family.quadrants = expected;
  family.tolerance = tolerance;
  return family;
}

// sRGB colour to CIE L*a*b* (D65), the white point libtiff assumes when the file names none.
std::array<double, 3> SrgbToLab(const Rgba& c) {
  // sRGB decoding to linear light: a straight segment up to 0.04045, the 2.4 power curve above it.
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  // X and Z are divided by the D65 white's X and Z, Y already being 1 for white, so white gives x
  // = y = z ≈ 1, L* = 100 and a* = b* ≈ 0.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // The CIE f function: cube root above (6/29)^3, and below it a straight line that meets the
  // curve there.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// 8-bit CIE L*a*b* page: L* 0..100 scaled to 0..255, a* and b* as signed bytes.
QuadrantPage Lab(int orientation = 0) {
  QuadrantPage page;
  page.photometric = PHOTOMETRIC_CIELAB;
  page.orientation = orientation;
  page.sample = [](int q, int c) {
    const auto lab = SrgbToLab(kColours[static_cast<std::size_t>(q)]);
    // Example: L* 50 is stored as round(127.5) = 128.
    if (c == 0) return std::round(lab[0] * 255.0 / 100.0);
    // An a* of -20 goes in as 236, its two's-complement byte.
    const double v = std::round(lab[static_cast<std::size_t>(c)]);
    return v < 0 ? v + 256 : v;  // signed a* and b* stored in a byte
  };
  return page;
}

// 16-bit CIE L*a*b*: L* over the whole unsigned range, a* and b* signed in 1/256 steps.
// Some writers declare the samples signed; L* is unsigned all the same.
QuadrantPage Lab16(int sampleFormat) {
  // The sample format changes only the tag; the packer masks negative a* and b* into 16 bits
  // either way. Example: a* = -20 gives -5120, stored as 0xEC00.
  QuadrantPage page;
  page.photometric = PHOTOMETRIC_CIELAB;
  page.bitsPerSample = 16;
  page.sampleFormat = sampleFormat;
  page.sample = [](int q, int c) {
    const auto lab = SrgbToLab(kColours[static_cast<std::size_t>(q)]);
    // L* 100 maps to 65535, and 50 to round(32767.5) = 32768.
    if (c == 0) return std::round(lab[0] * 65535.0 / 100.0);
    return std::round(lab[static_cast<std::size_t>(c)] * 256.0);  // two's complement when stored
  };
  return page;
}

// Colour-fax L*a*b* with the standard's default ranges (L* 0 to 100, a* -85 to 85, b* -75
// to 125). Neutral greys only: their look does not depend on the white point.
QuadrantPage ItuLab(std::array<int, 4> levels) {
  // ITU L*a*b* bytes: L* 0..100 over 0..255, a* and b* offset so that their default ranges fill
  // the byte.
  QuadrantPage page;
  page.photometric = PHOTOMETRIC_ITULAB;
  page.sample = [levels](int q, int c) {
    const int level = levels[static_cast<std::size_t>(q)];
    if (c == 0) return std::round(SrgbToLab({level, level, level})[0] * 255.0 / 100.0);
    // a* = 0 sits 85 of 170 along its range, 127.5 rounded to 128; b* = 0 sits 75 of 200 along,
    // 95.625 rounded to 96.
    return std::round(c == 1 ? 85.0 * 255.0 / 170.0 : 75.0 * 255.0 / 200.0);  // a* = b* = 0
  };
  return page;
}

// Full-range YCbCr with BT.601 luma weights and chroma centred on 128; a grey (v, v, v) gives (v,
// 128, 128).
std::array<double, 3> YCbCrOf(const Rgba& c) {
  const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  return {y, (c.b - y) / 1.772 + 128, (c.r - y) / 1.402 + 128};
}

// CMYK with K taken out first, so a naive C = 1 - R conversion gives the colours back.
QuadrantPage Cmyk(int bits) {
  // Channels 0 to 2 are C, M and Y after K is removed, channel 3 is K, each over the full range of
  // `bits`. Example for (200, 30, 30) at 8 bits: K = 55/255 ≈ 0.216, C = 0, M = Y = 0.85, stored
  // as 0, about 217, about 217 and 55.
  QuadrantPage page;
  page.bitsPerSample = bits;
  page.samplesPerPixel = 4;
  page.photometric = PHOTOMETRIC_SEPARATED;
  page.sample = [bits](int q, int c) {
    const Rgba& rgb = kColours[static_cast<std::size_t>(q)];
    const double k = 1.0 - std::max({rgb.r, rgb.g, rgb.b}) / 255.0;
    double v = k;
    if (c < 3) v = (1.0 - Channel(rgb, c) / 255.0 - k) / (1.0 - k);
    return v * (std::ldexp(1.0, bits) - 1);
  };
  return page;
}

// The inks Cmyk() writes for a colour, from 0 to 1.
std::array<double, 4> InksOf(const Rgba& rgb) {
  // Gives the same inks as Cmyk() as fractions; pure black (K = 1) gets zero C, M and Y instead of
  // a division by zero.
  const double k = 1.0 - std::max({rgb.r, rgb.g, rgb.b}) / 255.0;
  std::array<double, 4> inks{0, 0, 0, k};
  for (int c = 0; c < 3; ++c)
    inks[static_cast<std::size_t>(c)] = k >= 1.0 ? 0.0 : (1.0 - Channel(rgb, c) / 255.0 - k) / (1.0 - k);
  return inks;
}

// What the ink pages show: their inks through the standard CMYK profile.
std::array<Rgba, 4> CmykColours() {
  // Expected colours for ink pages come from the colour-managed reference rather than kColours; on
  // a machine without the profile its fallback formula returns kColours.
  std::array<Rgba, 4> out{};
  for (std::size_t q = 0; q < 4; ++q) {
    const auto rgb = InksToSrgbReference(InksOf(kColours[q]));
    out[q] = {rgb[0], rgb[1], rgb[2]};
  }
  return out;
}

// Alpha for each quadrant in 8-bit units, from opaque in quadrant 0 to fully transparent in
// quadrant 3.
constexpr std::array<double, 4> kAlphas = {255, 128, 64, 0};

// Adds one alpha channel after the colour channels; the extra-samples tag then lists only that
// one, replacing any earlier extra samples.
QuadrantPage WithAlpha(QuadrantPage page, std::uint16_t kind) {
  const int colourChannels = page.samplesPerPixel;
  page.samplesPerPixel += 1;
  page.extraSamples = {kind};
  const double max = std::ldexp(1.0, page.bitsPerSample) - 1;
  auto colour = page.sample;
  page.sample = [colour, colourChannels, kind, max](int q, int c) {
    const double alpha = kAlphas[static_cast<std::size_t>(q)] / 255.0;
    // Alpha is scaled to the page's width: quadrant 1 stores 128 at 8 bits and 128/255 × 65535 =
    // 32896 at 16 bits.
    if (c == colourChannels) return alpha * max;
    const double v = colour(q, c);
    // Associated alpha premultiplies the colour, rounded: red 200 under alpha 128/255 becomes 100;
    // unassociated colour is kept as is.
    return kind == EXTRASAMPLE_ASSOCALPHA ? std::round(v * alpha) : v;
  };
  return page;
}

// Premultiplied colour under zero alpha is lost; it reads back as black.
std::array<Rgba, 4> WithAlphas(std::array<Rgba, 4> colours, bool associated) {
  // Expected colours with the quadrant alphas filled in, quadrant 3 getting alpha 0.
  for (std::size_t i = 0; i < 4; ++i) colours[i].a = static_cast<int>(kAlphas[i]);
  if (associated) colours[3] = {0, 0, 0, 0};
  return colours;
}

// Palette page: each quadrant stores an index, and the colour map holds the four colours at those
// indices.
QuadrantPage Palette(int bits) {
  QuadrantPage page;
  page.bitsPerSample = bits;
  page.samplesPerPixel = 1;
  page.photometric = PHOTOMETRIC_PALETTE;
  // Example: 4 bits give 16 entries and indices {1, 5, 9, 15}; 8 bits give {1, 85, 129, 255}.
  const unsigned entries = 1u << bits;
  // Spread over the palette, so that an index read with the wrong width shows; a 2-bit
  // palette has room for nothing but all four.
  const std::array<unsigned, 4> index =
      entries == 4 ? std::array<unsigned, 4>{0, 1, 2, 3}
                   : std::array<unsigned, 4>{1, entries / 3, entries / 2 + 1, entries - 1};
  page.sample = [index](int q, int) { return index[static_cast<std::size_t>(q)]; };
  // Colour-map entries are 16 bits, so multiplying by 257 maps 255 to 65535; entries no quadrant
  // uses stay black.
  page.extraTags = [entries, index](TIFF* tif) {
    std::vector<std::uint16_t> r(entries, 0), g(entries, 0), b(entries, 0);
    for (std::size_t q = 0; q < 4; ++q) {
      r[index[q]] = static_cast<std::uint16_t>(kColours[q].r * 257);
      g[index[q]] = static_cast<std::uint16_t>(kColours[q].g * 257);
      b[index[q]] = static_cast<std::uint16_t>(kColours[q].b * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  };
  return page;
}

// Each family pairs a writer with the upright colours expected at the four quadrant centres, in
// 8-bit units, and a per-channel tolerance; the name labels the case.
std::vector<OddTiffFamily> BuildFamilies() {
  std::vector<OddTiffFamily> out;
  auto add = [&out](OddTiffFamily family) { out.push_back(std::move(family)); };

  add(Family("rgb 8-bit strips", Rgb(), kColours));
  {
    auto page = Rgb();
    page.compression = COMPRESSION_LZW;
    page.predictor = PREDICTOR_HORIZONTAL;
    add(Family("rgb 8-bit lzw predictor", page, kColours));
  }
  add(Family("rgb 16-bit", Rgb(16), kColours));
  {
    auto page = Rgb(16);
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    page.predictor = PREDICTOR_HORIZONTAL;
    add(Family("rgb 16-bit deflate predictor", page, kColours));
  }
  add(Family("rgb 10-bit", Rgb(10), kColours));
  // Five bits leave 31 steps of about 8.2 in 8-bit terms, so rounding can be off by about 4; the
  // tolerance is 5.
  add(Family("rgb 5-bit", Rgb(5), kColours, 5));
  add(Family("rgb 24-bit", Rgb(24), kColours));
  add(Family("rgb 32-bit", Rgb(32), kColours));
  add(Family("rgb float32", Rgb(32, SAMPLEFORMAT_IEEEFP), kColours));
  add(Family("rgb float16", Rgb(16, SAMPLEFORMAT_IEEEFP), kColours));
  add(Family("rgb float64", Rgb(64, SAMPLEFORMAT_IEEEFP), kColours));
  add(Family("rgb signed 16-bit", Rgb(16, SAMPLEFORMAT_INT), kColours));
  {
    auto page = Rgb(32, SAMPLEFORMAT_IEEEFP);
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    page.predictor = PREDICTOR_FLOATINGPOINT;
    add(Family("rgb float32 deflate float predictor", page, kColours));
  }
  {
    auto page = Rgb();
    page.planar = PLANARCONFIG_SEPARATE;
    add(Family("rgb 8-bit planar", page, kColours));
    page = Rgb(16);
    page.planar = PLANARCONFIG_SEPARATE;
    add(Family("rgb 16-bit planar", page, kColours));
    page = WithAlpha(Rgb(), EXTRASAMPLE_UNASSALPHA);
    page.planar = PLANARCONFIG_SEPARATE;
    auto family = Family("rgba 8-bit planar", page, WithAlphas(kColours, false));
    family.checkAlpha = true;
    add(family);
  }
  {
    auto page = Rgb();
    page.width = 40;  // partial tiles on the right and at the bottom
    page.tileSize = 16;
    add(Family("rgb 8-bit tiled", page, kColours));
    page = Rgb(16);
    page.tileSize = 16;
    page.planar = PLANARCONFIG_SEPARATE;
    add(Family("rgb 16-bit tiled planar", page, kColours));
  }

  // Min-is-white inverts the levels: raw 1 is black and raw 0 white.
  add(Family(
      "grey 1-bit min-is-white",
      [] {
        auto page = Grey(1, {1, 0, 0, 1});
        page.photometric = PHOTOMETRIC_MINISWHITE;
        return page;
      }(),
      Greys({0, 255, 255, 0})));
  add(Family("grey 2-bit", Grey(2, {0, 1, 2, 3}), Greys({0, 85, 170, 255})));
  // 4-bit levels scale by 255 / 15 = 17, so 1 shows as 17 and 5 as 85.
  add(Family("grey 4-bit", Grey(4, {1, 5, 10, 15}), Greys({17, 85, 170, 255})));
  add(Family("grey 6-bit", Grey(6, {0, 21, 42, 63}), Greys({0, 85, 170, 255})));
  add(Family(
      "grey 8-bit min-is-white",
      [] {
        auto page = Grey(8, {0, 85, 170, 255});
        page.photometric = PHOTOMETRIC_MINISWHITE;
        return page;
      }(),
      Greys({255, 170, 85, 0})));
  // Scaling by 255 / 4095 turns 100, 1000 and 2500 into 6.2, 62.3 and 155.7, rounded to the
  // expected 6, 62 and 156.
  add(Family("grey 12-bit", Grey(12, {100, 1000, 2500, 4095}), Greys({6, 62, 156, 255})));
  add(Family("grey 14-bit", Grey(14, {0, 5461, 10922, 16383}), Greys({0, 85, 170, 255})));
  add(Family("grey 16-bit", Grey(16, {0, 21845, 43690, 65535}), Greys({0, 85, 170, 255})));
  // This 16-bit grey is expected over the full 16-bit range, not stretched over 1000..4000: 1000 ×
  // 255 / 65535 ≈ 3.9 gives 4.
  add(Family("grey 16-bit narrow range", Grey(16, {1000, 2000, 3000, 4000}), Greys({4, 8, 12, 16})));
  add(Family("grey 24-bit", Grey(24, {0, 5592405, 11184810, 16777215}), Greys({0, 85, 170, 255})));
  add(Family("grey 32-bit", Grey(32, {0, 1431655765, 2863311530, 4294967295}), Greys({0, 85, 170, 255})));
  // Measurements far from the ends of their type (counts, elevations) are shown over their
  // own range, or they would be one flat grey.
  add(Family("grey 32-bit counts", Grey(32, {0, 100, 200, 300}), Greys({0, 85, 170, 255})));
  // Expected over its own range -100..1400: 400 is a third of the way up, so 85.
  add(Family("grey signed 16-bit elevations", Grey(16, {-100, 400, 900, 1400}, SAMPLEFORMAT_INT),
             Greys({0, 85, 170, 255})));
  // These are expected unchanged, neither stretched over 10..240 nor scaled down from the 32-bit
  // range.
  add(Family("grey 32-bit holding 8-bit values", Grey(32, {10, 85, 170, 240}), Greys({10, 85, 170, 240})));
  // Full-range signed samples are expected offset by 32768 and scaled to 0..255: -10000 gives
  // about 88.6 and 10000 about 166.4, within tolerance of the expected 88 and 167.
  add(Family("grey signed 16-bit", Grey(16, {-32768, -10000, 10000, 32767}, SAMPLEFORMAT_INT),
             Greys({0, 88, 167, 255})));
  // Floats in 0..1 scale to 0..255: 0.25 gives 63.75, expected as 64.
  add(Family("grey float32", Grey(32, {0.0, 0.25, 0.5, 1.0}, SAMPLEFORMAT_IEEEFP), Greys({0, 64, 128, 255})));
  add(Family("grey float16", Grey(16, {0.0, 0.25, 0.5, 1.0}, SAMPLEFORMAT_IEEEFP), Greys({0, 64, 128, 255})));
  add(Family("grey float64", Grey(64, {0.0, 0.25, 0.5, 1.0}, SAMPLEFORMAT_IEEEFP), Greys({0, 64, 128, 255})));
  {
    // Elevations and imagery with no-data areas: no-data shows black and stays out of the
    // range the rest is shown over, whether the file names it (GDAL_NODATA) or not.
    auto tagged = Grey(32, {-9999, 100, 200, 300}, SAMPLEFORMAT_IEEEFP);
    // Registers tag 42113 as a custom ASCII field named GDALNoDataValue, so TIFFSetField accepts
    // it, then writes the no-data value as text.
    tagged.extraTags = [](TIFF* tif) {
      static const TIFFFieldInfo noData[] = {
          {42113, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALNoDataValue")}};
      TIFFMergeFieldInfo(tif, noData, 1);
      TIFFSetField(tif, 42113, "-9999");
    };
    // Quadrant 0 holds no-data and is black; the others span 100..300, so 100 is 0, 200 is 127.5
    // (expected 128) and 300 is 255.
    add(Family("grey float32 no-data tag", tagged, Greys({0, 0, 128, 255})));
    // No tag here: a value at the far negative end of float32 is expected to count as no-data on
    // its own.
    add(Family("grey float32 no-data -3.4e38", Grey(32, {-3.4e38, 100, 200, 300}, SAMPLEFORMAT_IEEEFP),
               Greys({0, 0, 128, 255})));
    // The no-data value can also sit above the data: 9999 in quadrant 3 shows black while 100..300
    // spreads over the full range.
    add(Family("grey float32 no-data 9999", Grey(32, {100, 200, 300, 9999}, SAMPLEFORMAT_IEEEFP),
               Greys({0, 128, 255, 0})));
    // For signed 16-bit elevations the tag names the type's minimum; 0..1000 are the data, so 500
    // is 127.5, expected as 128.
    auto elevations = Grey(16, {-32768, 0, 500, 1000}, SAMPLEFORMAT_INT);
    elevations.extraTags = [](TIFF* tif) {
      static const TIFFFieldInfo noData[] = {
          {42113, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALNoDataValue")}};
      TIFFMergeFieldInfo(tif, noData, 1);
      TIFFSetField(tif, 42113, "-32768");
    };
    add(Family("grey signed 16-bit no-data tag", elevations, Greys({0, 0, 128, 255})));
  }
  {
    // Width 48 fills exactly three 16-pixel tiles across.
    auto page = Grey(32, {0.0, 0.25, 0.5, 1.0}, SAMPLEFORMAT_IEEEFP);
    page.width = 48;
    page.tileSize = 16;
    add(Family("grey float32 tiled", page, Greys({0, 64, 128, 255})));
  }
  {
    // Grey's sample function ignores the channel, so the unspecified extra channel repeats the
    // grey level.
    auto page = Grey(8, {0, 85, 170, 255});
    page.samplesPerPixel = 2;
    page.extraSamples = {EXTRASAMPLE_UNSPECIFIED};
    add(Family("grey 8-bit extra channel", page, Greys({0, 85, 170, 255})));
    page = Rgb();
    // ScaledColours fills channels 3 and 4 with red and green again.
    page.samplesPerPixel = 5;
    page.extraSamples = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
    add(Family("rgb 8-bit two extra channels", page, kColours));
  }
  {
    auto page = Grey(8, {0, 85, 170, 255});
    // Photometric -1 makes WritePage leave the tag out; one sample is expected to read as grey and
    // three as RGB.
    page.photometric = -1;
    add(Family("no photometric, one sample", page, Greys({0, 85, 170, 255})));
    page = Rgb();
    page.photometric = -1;
    add(Family("no photometric, three samples", page, kColours));
  }

  add(Family("cielab 8-bit", Lab(), kColours, 10));
  // The unsigned and signed 16-bit variants store the same samples; only the sample-format tag
  // differs.
  add(Family("cielab 16-bit", Lab16(SAMPLEFORMAT_UINT), kColours, 10));
  add(Family("cielab 16-bit declared signed", Lab16(SAMPLEFORMAT_INT), kColours, 10));
  add(Family("itulab 8-bit greys", ItuLab({0, 60, 150, 255}), Greys({0, 60, 150, 255}), 6));
  {
    // LogLuv data goes through the SGI log codec as float XYZ triples; the 32-bit float format
    // makes the packer write floats.
    QuadrantPage page;
    page.bitsPerSample = 32;
    page.sampleFormat = SAMPLEFORMAT_IEEEFP;
    page.photometric = PHOTOMETRIC_LOGLUV;
    page.compression = COMPRESSION_SGILOG;
    // Neutral XYZ (D65 white) at luminances 0, 1/16, 1/4 and 1; sRGB shows them as 0, 71, 137, 255.
    page.sample = [](int q, int c) {
      const double y = std::array<double, 4>{0.0, 1.0 / 16, 0.25, 1.0}[static_cast<std::size_t>(q)];
      return y * std::array<double, 3>{0.9505, 1.0, 1.089}[static_cast<std::size_t>(c)];
    };
    page.extraTags = [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT); };
    add(Family("logluv", page, Greys({0, 71, 137, 255}), 4));
  }
  add(Family("cmyk 8-bit", Cmyk(8), CmykColours(), 3));
  add(Family("cmyk 16-bit", Cmyk(16), CmykColours(), 3));
  {
    auto page = Cmyk(8);
    page.planar = PLANARCONFIG_SEPARATE;
    add(Family("cmyk 8-bit planar", page, CmykColours(), 3));
  }
  {
    auto family = Family("rgba 8-bit associated alpha", WithAlpha(Rgb(), EXTRASAMPLE_ASSOCALPHA),
                         WithAlphas(kColours, true), 3);
    family.checkAlpha = true;
    add(family);
    family = Family("rgba 8-bit unassociated alpha", WithAlpha(Rgb(), EXTRASAMPLE_UNASSALPHA),
                    WithAlphas(kColours, false));
    family.checkAlpha = true;
    add(family);
    family = Family("rgba 16-bit associated alpha", WithAlpha(Rgb(16), EXTRASAMPLE_ASSOCALPHA),
                    WithAlphas(kColours, true), 3);
    family.checkAlpha = true;
    add(family);
    family =
        Family("grey+alpha 8-bit associated", WithAlpha(Grey(8, {0, 85, 170, 255}), EXTRASAMPLE_ASSOCALPHA),
               WithAlphas(Greys({0, 85, 170, 255}), true), 3);
    family.checkAlpha = true;
    add(family);
    // Every layout alpha comes in: strips and tiles, planes, 8 and 16 bits, grey, colour and
    // inks, associated and not.
    struct AlphaCase {
      const char* name;
      QuadrantPage page;
      std::array<Rgba, 4> colours;
      std::uint16_t kind;
      unsigned tileSize;
      int planar;
    };
    // tileSize 0 selects strips; the loop below adds alpha, tiling, planar layout and width to
    // each case.
    const AlphaCase cases[] = {
        {"rgba 8-bit unassociated alpha tiled", Rgb(), kColours, EXTRASAMPLE_UNASSALPHA, 16,
         PLANARCONFIG_CONTIG},
        {"rgba 8-bit associated alpha tiled planar", Rgb(), kColours, EXTRASAMPLE_ASSOCALPHA, 16,
         PLANARCONFIG_SEPARATE},
        {"rgba 16-bit unassociated alpha", Rgb(16), kColours, EXTRASAMPLE_UNASSALPHA, 0, PLANARCONFIG_CONTIG},
        {"grey+alpha 8-bit unassociated", Grey(8, {0, 85, 170, 255}), Greys({0, 85, 170, 255}),
         EXTRASAMPLE_UNASSALPHA, 0, PLANARCONFIG_CONTIG},
        {"grey+alpha 16-bit unassociated", Grey(16, {0, 21845, 43690, 65535}), Greys({0, 85, 170, 255}),
         EXTRASAMPLE_UNASSALPHA, 0, PLANARCONFIG_CONTIG},
        {"cmyk+alpha 8-bit unassociated", Cmyk(8), CmykColours(), EXTRASAMPLE_UNASSALPHA, 0,
         PLANARCONFIG_CONTIG},
        {"cmyk+alpha 8-bit associated", Cmyk(8), CmykColours(), EXTRASAMPLE_ASSOCALPHA, 0,
         PLANARCONFIG_CONTIG},
        {"cmyk+alpha 16-bit unassociated planar tiled", Cmyk(16), CmykColours(), EXTRASAMPLE_UNASSALPHA, 16,
         PLANARCONFIG_SEPARATE},
    };
    for (const AlphaCase& c : cases) {
      QuadrantPage page = WithAlpha(c.page, c.kind);
      page.tileSize = c.tileSize;
      page.planar = c.planar;
      // Tiled cases are made 48 wide, three whole 16-pixel tiles across.
      if (c.tileSize != 0) page.width = 48;
      // Associated alpha also gives quadrant 3 an expected black through WithAlphas, and a
      // tolerance of 4 instead of 3.
      family = Family(c.name, page, WithAlphas(c.colours, c.kind == EXTRASAMPLE_ASSOCALPHA),
                      c.kind == EXTRASAMPLE_ASSOCALPHA ? 4 : 3);
      family.checkAlpha = true;
      add(family);
    }
  }
  {
    // Signed 8-bit samples hold ordinary pictures whose bytes were tagged signed.
    auto grey = Grey(8, {10, 85, 170, 240}, SAMPLEFORMAT_INT);
    // The packer masks every value to the byte, so these files carry the same bytes as unsigned
    // ones and are expected to show the same.
    add(Family("grey signed 8-bit", grey, Greys({10, 85, 170, 240})));
    auto rgb = Rgb();
    // The format changes after Rgb() built the sample function, so the samples stay scaled as
    // unsigned; only the tag says signed.
    rgb.sampleFormat = SAMPLEFORMAT_INT;
    add(Family("rgb signed 8-bit", rgb, kColours));
    auto cmyk = Cmyk(8);
    cmyk.sampleFormat = SAMPLEFORMAT_INT;
    add(Family("cmyk signed 8-bit", cmyk, CmykColours(), 3));
  }
  add(Family("palette 2-bit", Palette(2), kColours));
  add(Family("palette 4-bit", Palette(4), kColours));
  add(Family("palette 8-bit", Palette(8), kColours));
  add(Family("palette 16-bit", Palette(16), kColours));
  {
    // JPEG-compressed YCbCr: the page gives RGB samples, JPEG colour mode RGB lets the codec
    // convert and subsample them, and the lossy codec gets a tolerance of 12.
    QuadrantPage page;
    page.photometric = PHOTOMETRIC_YCBCR;
    page.compression = COMPRESSION_JPEG;
    // With 2 x 2 subsampling JPEG works on 16 x 16 blocks, so strips of 16 rows and a 64 x 48 page
    // divide into whole blocks.
    page.rowsPerStrip = 16;
    page.width = 64;
    page.height = 48;
    page.sample = [](int q, int c) { return Channel(kColours[static_cast<std::size_t>(q)], c); };
    page.extraTags = [](TIFF* tif) {
      TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
      TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
      TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    };
    add(Family("ycbcr jpeg 4:2:0", page, kColours, 12));
    // libtiff's RGBA interface, which FreeImage uses for YCbCr, flips for some orientations.
    page.orientation = 6;
    add(Family("ycbcr jpeg 4:2:0 orientation 6", page, kColours, 12));
  }
  {
    // Uncompressed 4:2:0 YCbCr packed by PackYCbCrStrip; the sample function gives Y, Cb and Cr
    // rounded to whole values.
    QuadrantPage page;
    page.photometric = PHOTOMETRIC_YCBCR;
    // An even strip height makes every strip start on a whole row of 2 x 2 data units.
    page.rowsPerStrip = 8;
    page.sample = [](int q, int c) {
      return std::round(YCbCrOf(kColours[static_cast<std::size_t>(q)])[static_cast<std::size_t>(c)]);
    };
    page.extraTags = [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2); };
    add(Family("ycbcr raw 4:2:0", page, kColours, 4));
    page.orientation = 3;
    add(Family("ycbcr raw 4:2:0 orientation 3", page, kColours, 4));
  }
  {
    // Same page as the plain 8-bit strips, written as BigTIFF through WriteQuadrantTiff's third
    // argument.
    auto family = Family("bigtiff", Rgb(), kColours);
    family.write = [](const std::string& path) { return WriteQuadrantTiff(path, {Rgb()}, true); };
    add(family);
  }
  {
    auto page = Rgb();
    page.rowsPerStrip = 4;
    page.emptyStrips = {5};  // rows 20 to 23; quadrant centres sit on rows 6 and 18
    add(Family("zero-length strip", page, kColours));
  }
  {
    auto page = Rgb();
    // Half the width is 0, so the only pixel counts as quadrant 3; the sample function ignores the
    // quadrant, and the comparison reads pixel (0, 0) four times.
    page.width = page.height = 1;
    page.sample = [](int, int c) { return Channel(kColours[1], c); };
    add(Family("1x1 page", page, {kColours[1], kColours[1], kColours[1], kColours[1]}));
  }
  {
    // Three pages whose colours differ, the last linking back to the first.
    auto pageWith = [](int shift) {
      auto page = Rgb();
      page.sample = [shift](int q, int c) {
        return Channel(kColours[static_cast<std::size_t>((q + shift) % 4)], c);
      };
      return page;
    };
    // Written with loopToPage 0, so the last directory links back to the first; the test expects
    // page 2 to read with that page's colours.
    OddTiffFamily family;
    family.name = "three pages, ifd loop";
    family.write = [pageWith](const std::string& path) {
      return WriteQuadrantTiff(path, {pageWith(0), pageWith(1), pageWith(2)}, false, 0);
    };
    // Page 2 puts kColours[(q + 2) % 4] in quadrant q, so quadrant 0 shows colour 2 and quadrant 2
    // colour 0.
    family.quadrants = {kColours[2], kColours[3], kColours[0], kColours[1]};
    family.page = 2;
    family.pageCount = 3;
    add(family);
  }
  {
    auto page = Rgb(16);
    // These two write through WritePage directly, since WriteQuadrantTiff offers no choice of byte
    // order.
    OddTiffFamily family = Family("rgb 16-bit big-endian", page, kColours);
    family.write = [page](const std::string& path) {
      // 'b' asks libtiff for a big-endian file; samples are still handed over in host order.
      TiffPtr tif = OpenQuiet(path, "wb");
      return tif && WritePage(tif.get(), page, 0, 1);
    };
    add(family);
    auto grey = Grey(12, {100, 1000, 2500, 4095});
    family = Family("grey 12-bit big-endian", grey, Greys({6, 62, 156, 255}));
    family.write = [grey](const std::string& path) {
      TiffPtr tif = OpenQuiet(path, "wb");
      return tif && WritePage(tif.get(), grey, 0, 1);
    };
    add(family);
  }
  // Each colour is placed by its upright quadrant, so the expected colours are the same for all
  // eight orientations.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    auto page = Rgb();
    page.orientation = orientation;
    add(Family("rgb 8-bit orientation " + std::to_string(orientation), page, kColours));
  }
  for (int orientation = 1; orientation <= 8; ++orientation)
    add(Family("cielab orientation " + std::to_string(orientation), Lab(orientation), kColours, 10));
  // Packed sub-byte samples under a 180-degree turn (3) and an axis swap (6).
  for (int orientation : {3, 6}) {
    auto page = Palette(4);
    page.orientation = orientation;
    add(Family("palette 4-bit orientation " + std::to_string(orientation), page, kColours));
  }
  for (int orientation : {3, 6}) {
    auto page = Grey(4, {1, 5, 10, 15});
    page.orientation = orientation;
    add(Family("grey 4-bit orientation " + std::to_string(orientation), page, Greys({17, 85, 170, 255})));
  }
  return out;
}

}  // namespace

// Writes the pages into one file, then, if loopToPage is not negative, bends the last directory's
// link to that page. The handle closes at the end of the inner block, flushing the file, before
// BendLastLink reopens it; mode "w8" asks libtiff for BigTIFF.
bool WriteQuadrantTiff(const std::string& path, const std::vector<QuadrantPage>& pages, bool bigTiff,
                       int loopToPage) {
  {
    TiffPtr tif = OpenQuiet(path, bigTiff ? "w8" : "w");
    if (!tif) return false;
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i)
      if (!WritePage(tif.get(), pages[static_cast<std::size_t>(i)], i, count)) return false;
  }
  return loopToPage < 0 || BendLastLink(path, loopToPage);
}

// One classic TIFF page with no loop, as Family's writer uses.
bool WriteQuadrantTiff(const std::string& path, const QuadrantPage& page) {
  return WriteQuadrantTiff(path, std::vector<QuadrantPage>{page});
}

// Composites each expected colour over an opaque background with integer rounding, giving opaque
// results. Example: red 200 at alpha 128 over 255 gives (25600 + 32385 + 127) / 255 = 227.
std::array<Rgba, 4> OverBackground(const std::array<Rgba, 4>& colours, const Rgba& background) {
  std::array<Rgba, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Rgba& c = colours[i];
    const auto over = [a = c.a](int colour, int under) {
      return (colour * a + under * (255 - a) + 127) / 255;
    };
    out[i] = {over(c.r, background.r), over(c.g, background.g), over(c.b, background.b), 255};
  }
  return out;
}

// Builds the list on first use and keeps it for the rest of the program; C++ makes that first
// initialisation thread-safe.
const std::vector<OddTiffFamily>& OddTiffFamilies() {
  static const std::vector<OddTiffFamily> families = BuildFamilies();
  return families;
}

// Reads one pixel in top-down coordinates: 24 and 32 bits read the bytes directly, 1, 4 and 8 bits
// look the index up in the palette, and any other depth or a missing palette gives -1 in every
// channel.
Rgba PixelAt(FIBITMAP* image, unsigned x, unsigned y) {
  const unsigned bpp = FreeImage_GetBPP(image);
  // FreeImage stores scan lines bottom-up, so row y from the top is scan line height - 1 - y.
  const BYTE* line = FreeImage_GetScanLine(image, static_cast<int>(FreeImage_GetHeight(image) - 1 - y));
  if (bpp == 24 || bpp == 32) {
    const BYTE* p = line + x * (bpp / 8);
    // Byte positions come from FreeImage's FI_RGBA_ constants, which follow its channel order on
    // the platform; 24-bit pixels are reported opaque.
    return {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], bpp == 32 ? p[FI_RGBA_ALPHA] : 255};
  }
  unsigned index = 0;
  // 4-bit pixels keep the even column in the high nibble; 1-bit pixels keep the leftmost in the
  // top bit.
  if (bpp == 8)
    index = line[x];
  else if (bpp == 4)
    index = (line[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
  else if (bpp == 1)
    index = (line[x / 8] >> (7 - x % 8)) & 1;
  else
    return {-1, -1, -1, -1};
  const RGBQUAD* palette = FreeImage_GetPalette(image);
  if (palette == nullptr) return {-1, -1, -1, -1};
  return {palette[index].rgbRed, palette[index].rgbGreen, palette[index].rgbBlue, 255};
}

std::string ToString(const Rgba& c) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  return text;
}

// Returns an empty string when size, type and all four quadrant centres match, otherwise text
// naming each difference; a size or type mismatch returns before any pixel is read.
std::string CompareQuadrants(FIBITMAP* image, const OddTiffFamily& family) {
  if (image == nullptr) return "no image";
  const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
  if (w != family.width || h != family.height)
    return "size " + std::to_string(w) + "x" + std::to_string(h) + ", expected " +
           std::to_string(family.width) + "x" + std::to_string(family.height);
  // Only standard bitmaps are compared; images kept as 16-bit or float types fail with their type
  // number.
  if (FreeImage_GetImageType(image) != FIT_BITMAP)
    return "image type " + std::to_string(FreeImage_GetImageType(image));
  std::string out;
  for (int q = 0; q < 4; ++q) {
    // Samples the middle of each quadrant, a quarter of the way in: for width 40, columns 10 and
    // 30.
    const unsigned x = (q % 2 == 0) ? w / 4 : (3 * w) / 4;
    const unsigned y = (q < 2) ? h / 4 : (3 * h) / 4;
    const Rgba got = PixelAt(image, x, y);
    const Rgba& want = family.quadrants[static_cast<std::size_t>(q)];
    const int tol = family.tolerance;
    bool ok =
        std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol;
    // Alpha is compared only for families that set checkAlpha.
    if (family.checkAlpha) ok = ok && std::abs(got.a - want.a) <= tol;
    if (!ok)
      out += "quadrant " + std::to_string(q) + " " + ToString(got) + " expected " + ToString(want) + "; ";
  }
  return out;
}

}  // namespace rastrel::testing
