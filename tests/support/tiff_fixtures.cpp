/*
 * Writes multi-page TIFF fixtures whose pages show a grid of kCells by kCells cells, each with a
 * colour or grey level derived from its cell index and page index, and checks decoded images
 * against that grid. WritePage sets the tags for one PageKind, fills the rows through libtiff's
 * scanline interface and ends the directory; WriteTiff calls it page by page. WriteOldJpegTiff
 * assembles old-style JPEG TIFFs byte by byte around FreeImage-encoded JPEG streams of the same
 * grid. ExpectedColour and PatternDifference reuse CellIndex, CellColour and CellGrey, so writer
 * and checker cannot disagree about the pattern.
 */
#include "tests/support/tiff_fixtures.h"

#include "tests/support/colour_reference.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rastrel::fixtures {
namespace {

// Deleters for unique_ptr, so each libtiff or FreeImage handle is released on every early return.
struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct BitmapUnloader {
  void operator()(FIBITMAP* image) const { FreeImage_Unload(image); }
};
struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapUnloader>;

// Maps a pixel to its cell, row-major from the top left; x * kCells / width picks the column. The
// max keeps a zero width from dividing by zero, and the min puts coordinates at or past the edge
// into the last cell.
int CellIndex(int x, int y, int width, int height) {
  const int cx = std::min(kCells - 1, x * kCells / std::max(1, width));
  const int cy = std::min(kCells - 1, y * kCells / std::max(1, height));
  return cx + kCells * cy;
}

// For example, cell 0 on page 0 is (20, 90, 160) and cell 1 is (87, 241, 189). The page index
// shifts every channel, so a reader that shows the wrong page fails.
Rgb CellColour(int cell, int pageIndex) {
  return Rgb{static_cast<std::uint8_t>((cell * 67 + pageIndex * 101 + 20) % 256),
             static_cast<std::uint8_t>((cell * 151 + pageIndex * 37 + 90) % 256),
             static_cast<std::uint8_t>((cell * 29 + pageIndex * 211 + 160) % 256)};
}

// Steps of 16 per cell and 40 per page; for example, cell 3 on page 1 is 48 + 40 + 8 = 96.
std::uint8_t CellGrey(int cell, int pageIndex) {
  return static_cast<std::uint8_t>((cell * 16 + pageIndex * 40 + 8) % 256);
}

// Checkerboard by the parity of column plus row; odd pages invert it, so the top left cell is
// white on page 0 and black on page 1.
bool CellIsWhite(int x, int y, int width, int height, int pageIndex) {
  const int cell = CellIndex(x, y, width, height);
  return (cell % kCells + cell / kCells + pageIndex) % 2 == 0;
}

// Returns false as soon as a row or the directory fails to write. pageIndex drives the colours and
// the page number, and pageCount decides whether page tags are written.
bool WritePage(TIFF* tif, const PageSpec& page, int pageIndex, int pageCount) {
  const int w = page.width;
  const int h = page.height;
  int samples = 1;
  int bits = 8;
  int photometric = PHOTOMETRIC_MINISBLACK;
  int compression = COMPRESSION_NONE;
  // Defaults are 8-bit single-sample grey without compression; each kind overrides only what
  // differs.
  switch (page.kind) {
    case PageKind::BilevelMinIsWhiteG4:
      bits = 1, photometric = PHOTOMETRIC_MINISWHITE, compression = COMPRESSION_CCITTFAX4;
      break;
    case PageKind::BilevelMinIsBlackG4:
      bits = 1, photometric = PHOTOMETRIC_MINISBLACK, compression = COMPRESSION_CCITTFAX4;
      break;
    case PageKind::Grey8:
      break;
    case PageKind::Grey16:
      bits = 16;
      break;
    case PageKind::Rgb24Lzw:
      samples = 3, photometric = PHOTOMETRIC_RGB, compression = COMPRESSION_LZW;
      break;
    case PageKind::Rgb48:
      samples = 3, bits = 16, photometric = PHOTOMETRIC_RGB, compression = COMPRESSION_ADOBE_DEFLATE;
      break;
    case PageKind::Palette8:
      photometric = PHOTOMETRIC_PALETTE, compression = COMPRESSION_PACKBITS;
      break;
    case PageKind::Cmyk32:
      samples = 4, photometric = PHOTOMETRIC_SEPARATED;
      break;
    case PageKind::YCbCrJpeg:
      samples = 3, photometric = PHOTOMETRIC_YCBCR, compression = COMPRESSION_JPEG;
      break;
    case PageKind::Grey8MinIsWhite:
      photometric = PHOTOMETRIC_MINISWHITE, compression = COMPRESSION_LZW;
      break;
  }
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(samples));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(photometric));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(compression));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<std::uint16_t>(PLANARCONFIG_CONTIG));
  // Several strips where the codec allows, so that readers have to join them.
  const bool oneStrip = bits == 1;
  // bits is 1 only for the G4 kinds. Other pages use 16 rows per strip, so a 50-row page takes
  // four strips and the last holds 2 rows.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(oneStrip ? h : 16));
  TIFFSetField(tif, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(ORIENTATION_TOPLEFT));
  if (page.resolution > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.resolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.resolution);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(page.resolutionUnit));
  }
  // The JPEG quality and colour-mode pseudo-tags exist only once Compression is JPEG, so they must
  // follow it. With JPEGCOLORMODE_RGB, libtiff converts the rows to subsampled YCbCr as it writes
  // them.
  if (page.kind == PageKind::YCbCrJpeg) {
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, static_cast<std::uint16_t>(2), static_cast<std::uint16_t>(2));
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // the rows below are RGB
  }
  // Single-page files carry neither SubfileType nor PageNumber.
  if (pageCount > 1) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, static_cast<std::uint32_t>(FILETYPE_PAGE));
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(pageIndex),
                 static_cast<std::uint16_t>(pageCount));
  }
  if (page.kind == PageKind::Cmyk32)
    TIFFSetField(tif, TIFFTAG_INKSET, static_cast<std::uint16_t>(INKSET_CMYK));
  // libtiff colormaps hold 16-bit values; multiplying by 257 maps 255 to 65535 and 0 to 0. Only
  // the first kCells * kCells entries are filled and the rest stay black, and each pixel stores
  // its own cell index.
  std::vector<std::uint16_t> red(256), green(256), blue(256);
  if (page.kind == PageKind::Palette8) {
    for (int i = 0; i < kCells * kCells; ++i) {
      const Rgb c = CellColour(i, pageIndex);
      red[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(c.r * 257);
      green[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(c.g * 257);
      blue[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(c.b * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }

  // Rows are packed into whole bytes: a 33-pixel bilevel row needs (33 + 7) / 8 = 5 bytes, and a
  // 10-pixel Rgb48 row needs 60.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(w) * static_cast<std::size_t>(samples * bits) + 7) / 8;
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = 0; y < h; ++y) {
    // Clearing each row matters for the bilevel kinds, where pixels only OR bits in.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < w; ++x) {
      const int cell = CellIndex(x, y, w, h);
      const Rgb c = CellColour(cell, pageIndex);
      const auto ux = static_cast<std::size_t>(x);
      switch (page.kind) {
        case PageKind::BilevelMinIsWhiteG4:
        case PageKind::BilevelMinIsBlackG4: {
          const bool white = CellIsWhite(x, y, w, h, pageIndex);
          // MinIsBlack stores 1 for white and MinIsWhite stores 1 for black, so the bit is set
          // exactly when the kind's sense and the cell's whiteness agree. The leftmost pixel is
          // the high bit: x = 9 sets mask 0x40 in byte 1.
          const bool bitSet = (page.kind == PageKind::BilevelMinIsBlackG4) == white;
          if (bitSet) row[ux / 8] = static_cast<std::uint8_t>(row[ux / 8] | (0x80 >> (ux % 8)));
          break;
        }
        case PageKind::Grey8:
          row[ux] = CellGrey(cell, pageIndex);
          break;
        case PageKind::Grey8MinIsWhite:
          // Stored inverted, so a reader that honours MinIsWhite shows the same grey as Grey8.
          row[ux] = static_cast<std::uint8_t>(255 - CellGrey(cell, pageIndex));
          break;
        case PageKind::Grey16: {
          // The Grey8 level scaled to 16 bits; for example, 96 * 257 = 24672.
          const int v = CellGrey(cell, pageIndex) * 257;
          row[ux * 2] = static_cast<std::uint8_t>(v & 0xFF);  // native little-endian order
          row[ux * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        }
        case PageKind::Rgb24Lzw:
        case PageKind::YCbCrJpeg:
          row[ux * 3] = c.r, row[ux * 3 + 1] = c.g, row[ux * 3 + 2] = c.b;
          break;
        case PageKind::Rgb48: {
          // For example, 200 * 257 = 51400 = 0xC8C8.
          const std::uint8_t v[3] = {c.r, c.g, c.b};
          for (std::size_t s = 0; s < 3; ++s) {
            row[ux * 6 + s * 2] = v[s];  // v * 257: both bytes equal
            row[ux * 6 + s * 2 + 1] = v[s];
          }
          break;
        }
        case PageKind::Palette8:
          row[ux] = static_cast<std::uint8_t>(cell);
          break;
        case PageKind::Cmyk32:
          // Inks are the complement of the cell colour with no black, so (20, 90, 160) becomes
          // (235, 165, 95, 0).
          row[ux * 4] = static_cast<std::uint8_t>(255 - c.r);
          row[ux * 4 + 1] = static_cast<std::uint8_t>(255 - c.g);
          row[ux * 4 + 2] = static_cast<std::uint8_t>(255 - c.b);
          row[ux * 4 + 3] = 0;
          break;
      }
    }
    // With compression, libtiff takes scanlines only in ascending order, which this loop keeps;
    // sample 0 is the only one for contiguous planes.
    if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
  }
  // TIFFWriteDirectory finishes this page and starts a fresh directory, which is why WritePage
  // sets every tag again for the next page.
  return TIFFWriteDirectory(tif) != 0;
}

// FreeImage scan lines run bottom up, so row y from the top is scan line height - 1 - y, and the
// FI_RGBA_* offsets place the channels in FreeImage's byte order. Returns an empty pointer when
// allocation fails.
BitmapPtr PatternBitmap(int width, int height, int pageIndex) {
  BitmapPtr image(FreeImage_Allocate(width, height, 24));
  if (!image) return image;
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(image.get(), height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const Rgb c = CellColour(CellIndex(x, y, width, height), pageIndex);
      line[x * 3 + FI_RGBA_RED] = c.r;
      line[x * 3 + FI_RGBA_GREEN] = c.g;
      line[x * 3 + FI_RGBA_BLUE] = c.b;
    }
  }
  return image;
}

// Little-endian, to match the 'II' header. Put32 writes the low half first, so 0x00010001 becomes
// bytes 01 00 01 00.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

// Bilevel kinds give pure black or white. All grey kinds give CellGrey, since a reader undoes the
// MinIsWhite inversion. Cmyk32 goes through the reference conversion, and the others give
// CellColour.
Rgb ExpectedColour(PageKind kind, int pageIndex, int x, int y, int width, int height) {
  switch (kind) {
    case PageKind::BilevelMinIsWhiteG4:
    case PageKind::BilevelMinIsBlackG4: {
      const std::uint8_t v = CellIsWhite(x, y, width, height, pageIndex) ? 255 : 0;
      return Rgb{v, v, v};
    }
    case PageKind::Grey8:
    case PageKind::Grey8MinIsWhite:
    case PageKind::Grey16: {
      const std::uint8_t v = CellGrey(CellIndex(x, y, width, height), pageIndex);
      return Rgb{v, v, v};
    }
    case PageKind::Cmyk32: {
      // Inks have no colour of their own: the page shows them through the standard profile.
      const Rgb c = CellColour(CellIndex(x, y, width, height), pageIndex);
      // The inks are fractions from 0 to 1; for example, a red of 20 gives cyan 1 - 20/255, about
      // 0.92. The cast to 8 bits truncates.
      const auto rgb = testing::InksToSrgbReference({1 - c.r / 255.0, 1 - c.g / 255.0, 1 - c.b / 255.0, 0});
      return Rgb{static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                 static_cast<std::uint8_t>(rgb[2])};
    }
    default:
      return CellColour(CellIndex(x, y, width, height), pageIndex);
  }
}

// Each page becomes its own directory. The TIFF is closed on every path, including after a failed
// page, which leaves the pages written so far in the file.
bool WriteTiff(const std::string& path, const std::vector<PageSpec>& pages) {
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "w"));
  if (!tif) return false;
  const int count = static_cast<int>(pages.size());
  for (int i = 0; i < count; ++i) {
    if (!WritePage(tif.get(), pages[static_cast<std::size_t>(i)], i, count)) return false;
  }
  return true;
}

bool WriteOldJpegTiff(const std::string& path, const std::vector<OldJpegPage>& pages,
                      bool withInterchangeTags) {
  // Built by hand: libtiff does not write this compression. Layout: header, then for
  // each page its JPEG stream, its BitsPerSample values and its directory.
  std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
  // Bytes 4 to 7 of the header hold the first directory's offset. After each page, previousLink
  // points at that directory's next-directory field, so the following page patches its offset in
  // there.
  std::size_t previousLink = 4;  // where the offset of the next directory goes
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const int w = pages[p].width;
    const int h = pages[p].height;
    BitmapPtr image = PatternBitmap(w, h, static_cast<int>(p));
    std::unique_ptr<FIMEMORY, MemoryCloser> stream(FreeImage_OpenMemory());
    if (!image || !stream ||
        !FreeImage_SaveToMemory(FIF_JPEG, image.get(), stream.get(), 95 | JPEG_SUBSAMPLING_444)) {
      return false;
    }
    BYTE* bytes = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(stream.get(), &bytes, &size);
    // The whole JPEG stream becomes the single strip, with RowsPerStrip = h. It is copied into
    // `out` before `stream` closes at the end of the iteration.
    const auto jpegOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), bytes, bytes + size);
    // Padding to an even offset, since TIFF wants out-of-line values and directories word-aligned.
    if (out.size() % 2) out.push_back(0);
    const auto bitsOffset = static_cast<std::uint32_t>(out.size());
    // Three BitsPerSample shorts take 6 bytes, more than the 4-byte value field, so they are
    // stored here and their entry holds this offset.
    out.insert(out.end(), {8, 0, 8, 0, 8, 0});

    struct Entry {
      std::uint16_t tag, type;
      std::uint32_t count, value;
    };
    constexpr std::uint16_t kShort = 3, kLong = 4;
    // Tags must ascend within a directory, which is why 513 and 514 go in before 530 is appended.
    std::vector<Entry> entries = {
        {256, kLong, 1, static_cast<std::uint32_t>(w)},
        {257, kLong, 1, static_cast<std::uint32_t>(h)},
        {258, kShort, 3, bitsOffset},
        {259, kShort, 1, 6},  // old-style JPEG
        {262, kShort, 1, 6},  // YCbCr
        {273, kLong, 1, jpegOffset},
        {277, kShort, 1, 3},
        {278, kLong, 1, static_cast<std::uint32_t>(h)},
        {279, kLong, 1, size},
        {284, kShort, 1, 1},
        {512, kShort, 1, 1},  // baseline process
    };
    if (withInterchangeTags) {
      // JPEGInterchangeFormat and its length point at the same stream as the strip.
      entries.push_back({513, kLong, 1, jpegOffset});
      entries.push_back({514, kLong, 1, size});
    }
    // Written by Put32, 0x00010001 yields the two shorts 1 and 1, matching the 4:4:4 subsampling
    // the JPEG was saved with.
    entries.push_back({530, kShort, 2, 0x00010001});  // no chroma subsampling

    const auto ifdOffset = static_cast<std::uint32_t>(out.size());
    Put32(out, previousLink, ifdOffset);
    // A directory takes 2 + 12 per entry + 4 bytes: 12 entries make 150, and 14 with the
    // interchange tags make 174. resize zeroes the next-directory field.
    out.resize(out.size() + 2 + entries.size() * 12 + 4, 0);
    Put16(out, ifdOffset, static_cast<std::uint32_t>(entries.size()));
    std::size_t at = ifdOffset + 2;
    for (const Entry& e : entries) {
      Put16(out, at, e.tag);
      Put16(out, at + 2, e.type);
      Put32(out, at + 4, e.count);
      // A single short sits in the first two bytes of the value field; every other entry is
      // written as 32 bits.
      if (e.type == kShort && e.count == 1) {
        Put16(out, at + 8, e.value);
      } else {
        Put32(out, at + 8, e.value);
      }
      at += 12;
    }
    previousLink = at;  // stays 0 for the last page
  }
  // Nothing reaches the disk until every page has been built. The result is false on an open
  // failure, a short write or a close error.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && ok;
}

bool WriteNotATiff(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const char text[] = "This file only pretends to be an image.\n";
  // sizeof text - 1 leaves out the terminating null.
  const bool ok = std::fwrite(text, 1, sizeof text - 1, file) == sizeof text - 1;
  return std::fclose(file) == 0 && ok;
}

// Returns the largest per-channel error over the middle of every cell. 256, above any 8-bit
// difference, means the image is null, not of type FIT_BITMAP, or not convertible to 24 bits.
int PatternDifference(FIBITMAP* image, PageKind kind, int pageIndex) {
  if (image == nullptr || FreeImage_GetImageType(image) != FIT_BITMAP) return 256;
  BitmapPtr rgb(FreeImage_ConvertTo24Bits(image));
  if (!rgb) return 256;
  const int w = static_cast<int>(FreeImage_GetWidth(rgb.get()));
  const int h = static_cast<int>(FreeImage_GetHeight(rgb.get()));
  int worst = 0;
  for (int cell = 0; cell < kCells * kCells; ++cell) {
    // Cell bounds follow the decoded image's own size. A quarter of each side is trimmed, so a
    // 40-pixel cell checks only its middle 20 pixels, and blending at cell borders from
    // compression or subsampling does not count.
    const int x0 = (cell % kCells) * w / kCells, x1 = (cell % kCells + 1) * w / kCells;
    const int y0 = (cell / kCells) * h / kCells, y1 = (cell / kCells + 1) * h / kCells;
    const int mx = (x1 - x0) / 4, my = (y1 - y0) / 4;
    for (int y = y0 + my; y < y1 - my; ++y) {
      // Scan lines are bottom up, so row y from the top is h - 1 - y.
      const BYTE* line = FreeImage_GetScanLine(rgb.get(), h - 1 - y);
      for (int x = x0 + mx; x < x1 - mx; ++x) {
        const Rgb want = ExpectedColour(kind, pageIndex, x, y, w, h);
        worst = std::max({worst, std::abs(line[x * 3 + FI_RGBA_RED] - want.r),
                          std::abs(line[x * 3 + FI_RGBA_GREEN] - want.g),
                          std::abs(line[x * 3 + FI_RGBA_BLUE] - want.b)});
      }
    }
  }
  return worst;
}

int PatternDifference(const std::string& imagePath, PageKind kind, int pageIndex) {
  // The type comes from the file's content. An unknown type gives 256, and a failed load reaches
  // the other overload as null, which also gives 256.
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(imagePath.c_str(), 0);
  if (format == FIF_UNKNOWN) return 256;
  BitmapPtr image(FreeImage_Load(format, imagePath.c_str(), 0));
  return PatternDifference(image.get(), kind, pageIndex);
}

}  // namespace rastrel::fixtures
