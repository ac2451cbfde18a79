#include "codec/tiff_sample_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "codec/colour_profile.h"
#include "codec/tiff_colour.h"
#include "codec/tiff_decoder.h"
#include "codec/tiff_sample_rows.h"

namespace rastrel {
namespace {

enum class Model { Grey, Rgb, Palette, Cmyk, CieLab, IccLab, ItuLab, Xyz, Luminance };

struct Plan {
  Model model = Model::Grey;
  int colourChannels = 1;  // channels the model reads
  int alphaChannel = -1;   // sample index of the alpha channel, -1 without
  bool associated = false;
  bool invert = false;            // min-is-white
  std::vector<double> low, high;  // per sample: the values shown as 0 and as full intensity
  std::vector<double> scale;      // 1 / (high - low)
  std::array<std::vector<std::uint8_t>, 3> palette;
  Triple white = D65White();
  // ITU L*a*b* (colour fax): the L*, a* and b* shown by the lowest and highest stored
  // values, from the Decode tag or the fax standard's defaults.
  std::array<double, 6> ituRange = {0, 100, -85, 85, -75, 125};
  // No-data: the page's declared no-data value, and for floating-point pages the bounds
  // beyond which values are taken for no-data markers. Such pixels are shown black.
  std::optional<double> noData;
  // Four inks go to sRGB through a colour profile when one can be had.
  std::unique_ptr<InkConverter> inks;
  double validLow = -std::numeric_limits<double>::infinity();
  double validHigh = std::numeric_limits<double>::infinity();

  bool IsNoData(double value) const {
    if (noData && (value == *noData || (std::isnan(value) && std::isnan(*noData)))) return true;
    return value < validLow || value > validHigh;
  }
};

// The GDAL_NODATA tag (42113): the value that marks pixels without data, as text.
constexpr ttag_t kNoDataTag = 42113;

std::optional<double> DeclaredNoData(TIFF* tif) {
  const TIFFField* field = TIFFFindField(tif, kNoDataTag, TIFF_ANY);
  if (field == nullptr) return std::nullopt;
  const char* text = nullptr;
  int found = 0;
  if (!TIFFFieldPassCount(field)) {
    found = TIFFGetField(tif, kNoDataTag, &text);
  } else if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
    std::uint32_t count = 0;
    found = TIFFGetField(tif, kNoDataTag, &count, &text);
  } else {
    std::uint16_t count = 0;
    found = TIFFGetField(tif, kNoDataTag, &count, &text);
  }
  if (!found || text == nullptr) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text) return std::nullopt;
  return value;
}

bool ModelFor(const TiffPageFacts& facts, Model& model, int& channels) {
  switch (facts.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      model = Model::Grey;
      channels = 1;
      return true;
    case PHOTOMETRIC_RGB:
      model = Model::Rgb;
      channels = 3;
      return true;
    case PHOTOMETRIC_PALETTE:
      model = Model::Palette;
      channels = 1;
      return true;
    case PHOTOMETRIC_SEPARATED:
      model = Model::Cmyk;
      channels = std::min(4, facts.ColourChannels());
      return true;
    case PHOTOMETRIC_CIELAB:
      model = Model::CieLab;
      channels = 3;
      return true;
    case PHOTOMETRIC_ICCLAB:
      model = Model::IccLab;
      channels = 3;
      return true;
    case PHOTOMETRIC_ITULAB:
      model = Model::ItuLab;
      channels = 3;
      return true;
    case PHOTOMETRIC_LOGLUV:
      model = Model::Xyz;
      channels = 3;
      return true;
    case PHOTOMETRIC_LOGL:
      model = Model::Luminance;
      channels = 1;
      return true;
    default:
      return false;
  }
}

bool IsGreyOutput(Model model) { return model == Model::Grey || model == Model::Luminance; }

bool HasSampleRange(TIFF* tif) {
  double smin = 0, smax = 0;
  return TIFFGetField(tif, TIFFTAG_SMINSAMPLEVALUE, &smin) &&
         TIFFGetField(tif, TIFFTAG_SMAXSAMPLEVALUE, &smax) && smax > smin;
}

// The stored values that mean black and full intensity for integer samples.
void IntegerRange(const TiffPageFacts& facts, TIFF* tif, double& low, double& high) {
  const int bits = facts.bitsPerSample;
  if (facts.sampleFormat == SAMPLEFORMAT_INT) {
    low = -std::ldexp(1.0, bits - 1);
    high = std::ldexp(1.0, bits - 1) - 1;
    double smin = 0, smax = 0;
    if (TIFFGetField(tif, TIFFTAG_SMINSAMPLEVALUE, &smin) &&
        TIFFGetField(tif, TIFFTAG_SMAXSAMPLEVALUE, &smax) && smax > smin) {
      low = smin;
      high = smax;
    }
    return;
  }
  low = 0;
  high = std::ldexp(1.0, bits) - 1;
}

// Floating-point pages carry no fixed range: SMin/SMaxSampleValue when the file gives them,
// else 0 to 1 when the data stays inside it (the usual convention), else the data's own range.
// Signed and 32-bit integer pages get the same, with their own conventions instead of
// 0 to 1: values within 0 to 255 are 8-bit greys, values reaching the upper half of the type
// are greys scaled to it, and anything else (elevations, counts, measurements, which rarely
// come near the ends of their type and spread over it would show as one flat grey) is shown
// over its own range.
//
// Values marked no-data are left out. On floating-point pages without such a mark, the
// lowest or highest value is a no-data marker too when it lies beyond any measurement
// (magnitude 1e30 and more: -3.4e38) or is a round number of magnitude 999 or more standing
// farther from the next value in than the rest of the values spread (9999 among
// elevations up to 3000) (docs/sample-formats.md).
bool DataRange(TIFF* tif, const TiffPageFacts& facts, Plan& plan, std::uint64_t maxBlockBytes,
               std::vector<std::string>& diagnostics, double& low, double& high) {
  double smin = 0, smax = 0;
  if (TIFFGetField(tif, TIFFTAG_SMINSAMPLEVALUE, &smin) &&
      TIFFGetField(tif, TIFFTAG_SMAXSAMPLEVALUE, &smax) && smax > smin && std::isfinite(smin) &&
      std::isfinite(smax)) {
    low = smin;
    high = smax;
    return true;
  }
  TiffSampleRows rows(tif, facts, maxBlockBytes, diagnostics);
  if (!rows.ok()) return false;
  double seenLow = std::numeric_limits<double>::infinity(), seenHigh = -seenLow;
  std::vector<double> row;
  const auto spp = static_cast<std::size_t>(facts.samplesPerPixel);
  const bool floating = facts.sampleFormat == SAMPLEFORMAT_IEEEFP;
  // The next values in from either end, to see how far the extremes stand from the rest.
  double nextLow = std::numeric_limits<double>::infinity(), nextHigh = -nextLow;
  for (std::uint32_t y = 0; y < facts.height; ++y) {
    rows.ReadRow(y, row);
    for (std::size_t i = 0; i < row.size(); i += spp)
      for (std::size_t c = 0; c < static_cast<std::size_t>(plan.colourChannels); ++c) {
        const double v = row[i + c];
        if (!std::isfinite(v) || plan.IsNoData(v)) continue;
        if (v < seenLow) {
          nextLow = seenLow;
          seenLow = v;
        } else if (v > seenLow && v < nextLow) {
          nextLow = v;
        }
        if (v > seenHigh) {
          nextHigh = seenHigh;
          seenHigh = v;
        } else if (v < seenHigh && v > nextHigh) {
          nextHigh = v;
        }
      }
  }
  if (floating && !plan.noData && std::isfinite(nextLow) && std::isfinite(nextHigh) && nextHigh >= nextLow) {
    const double inner = nextHigh - nextLow;
    const auto marker = [inner](double extreme, double gap) {
      // Beyond any measurement, or a round number set apart from the data (9999, -32768).
      const bool round = extreme == std::trunc(extreme) && std::abs(extreme) >= 999;
      return std::abs(extreme) >= 1e30 || (round && gap > inner);
    };
    const bool lowMarker = marker(seenLow, nextLow - seenLow);
    const bool highMarker = marker(seenHigh, seenHigh - nextHigh);
    if (lowMarker || highMarker) {
      if (lowMarker) plan.validLow = nextLow;
      if (highMarker) plan.validHigh = nextHigh;
      diagnostics.push_back(std::string("values ") + (lowMarker ? std::to_string(seenLow) : "") +
                            (lowMarker && highMarker ? " and " : "") +
                            (highMarker ? std::to_string(seenHigh) : "") +
                            " taken for no-data and shown black");
      seenLow = lowMarker ? nextLow : seenLow;
      seenHigh = highMarker ? nextHigh : seenHigh;
    }
  }
  if (!(seenHigh >= seenLow)) {  // nothing finite at all
    low = 0;
    high = 1;
  } else if (facts.sampleFormat == SAMPLEFORMAT_IEEEFP && seenLow >= 0.0 && seenHigh <= 1.0 + 1e-3) {
    low = 0;
    high = 1;
  } else if (facts.sampleFormat != SAMPLEFORMAT_IEEEFP && seenLow >= 0.0 && seenHigh <= 255.0) {
    // 8-bit greys cast to a wider type, as imaging libraries write them.
    low = 0;
    high = 255;
  } else if (facts.sampleFormat != SAMPLEFORMAT_IEEEFP &&
             seenHigh >=
                 std::ldexp(1.0, facts.bitsPerSample - (facts.sampleFormat == SAMPLEFORMAT_INT ? 2 : 1))) {
    // Reaching into the upper half of its type: greys scaled to the type's own range.
    IntegerRange(facts, tif, low, high);
  } else {
    low = seenLow;
    high = seenHigh > seenLow ? seenHigh : seenLow + 1;
  }
  return true;
}

bool LoadPalette(TIFF* tif, const TiffPageFacts& facts, Plan& plan, std::vector<std::string>& diagnostics) {
  if (facts.bitsPerSample > 16 || facts.sampleFormat == SAMPLEFORMAT_IEEEFP) {
    diagnostics.push_back("TIFF palette page has " + std::to_string(facts.bitsPerSample) + "-bit indexes");
    return false;
  }
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
    diagnostics.push_back("TIFF palette page has no colour map");
    return false;
  }
  const std::size_t entries = std::size_t{1} << facts.bitsPerSample;
  // Some writers store 8-bit values in the 16-bit map; libtiff's own reader accepts them too.
  bool eightBit = true;
  for (std::size_t i = 0; i < entries && eightBit; ++i)
    eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
  const std::uint16_t* maps[3] = {red, green, blue};
  for (std::size_t c = 0; c < 3; ++c) {
    plan.palette[c].resize(entries);
    for (std::size_t i = 0; i < entries; ++i)
      plan.palette[c][i] = static_cast<std::uint8_t>(eightBit ? maps[c][i] : (maps[c][i] + 128) / 257);
  }
  return true;
}

double Signed(double value, int bits) {
  const double half = std::ldexp(1.0, bits - 1);
  return value >= half ? value - 2 * half : value;
}

Triple LabOf(const Plan& plan, const TiffPageFacts& facts, const double* px) {
  if (facts.sampleFormat == SAMPLEFORMAT_IEEEFP) return {px[0], px[1], px[2]};
  const int bits = facts.bitsPerSample;
  const double full = std::ldexp(1.0, bits) - 1;
  const double scale = bits > 8 ? 256.0 : 1.0;  // a* and b* steps per unit
  // Whatever the Sample Format tag says, L* (and every channel of the offset encodings) is
  // stored unsigned; writers that declare Lab signed would otherwise turn light areas black.
  const auto stored = [range = full + 1](double value) { return value < 0 ? value + range : value; };
  const double lightness = stored(px[0]) * 100.0 / full;
  if (plan.model == Model::IccLab)
    return {lightness, stored(px[1]) / scale - 128.0, stored(px[2]) / scale - 128.0};
  if (plan.model == Model::ItuLab) {
    const auto& r = plan.ituRange;
    return {r[0] + stored(px[0]) * (r[1] - r[0]) / full, r[2] + stored(px[1]) * (r[3] - r[2]) / full,
            r[4] + stored(px[2]) * (r[5] - r[4]) / full};
  }
  return {lightness, Signed(px[1], bits) / scale, Signed(px[2], bits) / scale};
}

std::uint8_t ToByte(double unit) {
  if (!(unit > 0.0)) return 0;
  if (unit >= 1.0) return 255;
  return static_cast<std::uint8_t>(unit * 255.0 + 0.5);
}

double Normalised(const Plan& plan, std::size_t channel, double value) {
  const double unit = (value - plan.low[channel]) * plan.scale[channel];
  return std::isfinite(unit) ? std::clamp(unit, 0.0, 1.0) : 0.0;
}

// One pixel to straight RGBA fractions.
void ConvertPixel(const Plan& plan, const TiffPageFacts& facts, const double* px, Triple& rgb,
                  double& alpha) {
  alpha = plan.alphaChannel >= 0
              ? Normalised(plan, static_cast<std::size_t>(plan.alphaChannel), px[plan.alphaChannel])
              : 1.0;
  const bool measuredModel =
      plan.model == Model::Grey || plan.model == Model::Rgb || plan.model == Model::Cmyk;
  if (measuredModel && (plan.noData || std::isfinite(plan.validLow) || std::isfinite(plan.validHigh))) {
    for (int c = 0; c < plan.colourChannels; ++c)
      if (plan.IsNoData(px[c])) {
        rgb = {0, 0, 0};
        return;
      }
  }
  switch (plan.model) {
    case Model::Grey: {
      double v = Normalised(plan, 0, px[0]);
      if (plan.invert) v = 1.0 - v;
      rgb = {v, v, v};
      break;
    }
    case Model::Rgb:
      rgb = {Normalised(plan, 0, px[0]), Normalised(plan, 1, px[1]), Normalised(plan, 2, px[2])};
      break;
    case Model::Palette: {
      const auto last = static_cast<double>(plan.palette[0].size() - 1);
      const auto index = static_cast<std::size_t>(std::clamp(std::isfinite(px[0]) ? px[0] : 0.0, 0.0, last));
      rgb = {plan.palette[0][index] / 255.0, plan.palette[1][index] / 255.0, plan.palette[2][index] / 255.0};
      return;  // palette colours are final
    }
    case Model::Cmyk: {
      double ink[4] = {0, 0, 0, 0};
      for (int c = 0; c < plan.colourChannels; ++c)
        ink[c] = Normalised(plan, static_cast<std::size_t>(c), px[c]);
      if (plan.colourChannels == 1) std::swap(ink[0], ink[3]);  // a single ink is black
      // Premultiplied inks are undone before the colour conversion, which is not linear.
      if (plan.associated && !(alpha > 0.0)) {
        rgb = {0, 0, 0};  // nothing is left of a colour premultiplied by zero
        return;
      }
      if (plan.associated)
        for (double& i : ink) i = std::min(1.0, i / alpha);
      if (plan.inks) {
        std::array<std::uint16_t, 4> stored{};
        for (std::size_t c = 0; c < 4; ++c) stored[c] = static_cast<std::uint16_t>(ink[c] * 65535.0 + 0.5);
        const auto srgb = plan.inks->ToSrgb(stored);
        rgb = {srgb[0] / 65535.0, srgb[1] / 65535.0, srgb[2] / 65535.0};
        return;
      }
      rgb = CmykToRgb(ink[0], ink[1], ink[2], ink[3]);
      return;
    }
    case Model::CieLab:
    case Model::IccLab:
    case Model::ItuLab:
      rgb = LabToSrgb(LabOf(plan, facts, px), plan.white);
      return;
    case Model::Xyz:
      rgb = XyzToSrgb({px[0], px[1], px[2]});
      return;
    case Model::Luminance: {
      const double v = EncodeSrgb(px[0]);
      rgb = {v, v, v};
      return;
    }
  }
  if (plan.associated && alpha > 0.0) {
    for (double& c : rgb) c = std::min(1.0, c / alpha);
  } else if (plan.associated) {
    rgb = {0, 0, 0};
  }
}

// Greyscale and RGB integers of up to 16 bits: every stored value maps to one byte, so a
// table does the whole conversion (scans and faxes take this path).
bool UsesLookup(const Plan& plan, const TiffPageFacts& facts) {
  return (plan.model == Model::Grey || plan.model == Model::Rgb) && facts.bitsPerSample <= 16 &&
         facts.sampleFormat != SAMPLEFORMAT_IEEEFP;
}

std::uint8_t Unpremultiplied(unsigned colour, unsigned alpha) {
  if (alpha == 0) return 0;
  return static_cast<std::uint8_t>(std::min(255u, (colour * 255 + alpha / 2) / alpha));
}

// Where decoded rows go: straight into the image's scan lines, or through a one-row buffer
// into sums that become one reduced row per `factor` rows.
class RowSink {
 public:
  RowSink(FIBITMAP* image, const TiffPageFacts& facts, unsigned bytesPerPixel, int factor)
      : image_(image),
        width_(facts.width),
        height_(facts.height),
        bytesPerPixel_(bytesPerPixel),
        factor_(static_cast<std::uint32_t>(std::max(factor, 1))) {
    if (factor_ > 1) {
      row_.resize(std::size_t{width_} * bytesPerPixel_);
      sums_.assign(std::size_t{ReducedWidth()} * bytesPerPixel_, 0);
    }
  }

  BYTE* Line(std::uint32_t y) {
    if (factor_ == 1) return FreeImage_GetScanLine(image_, static_cast<int>(height_ - 1 - y));
    return row_.data();
  }

  void Done(std::uint32_t y) {
    if (factor_ == 1) return;
    for (std::uint32_t x = 0; x < width_; ++x) {
      const std::size_t to = std::size_t{x / factor_} * bytesPerPixel_;
      const std::size_t from = std::size_t{x} * bytesPerPixel_;
      for (unsigned c = 0; c < bytesPerPixel_; ++c) sums_[to + c] += row_[from + c];
    }
    if ((y + 1) % factor_ != 0 && y + 1 != height_) return;
    const std::uint32_t rows = y % factor_ + 1;
    const std::uint32_t reducedHeight = (height_ + factor_ - 1) / factor_;
    BYTE* line = FreeImage_GetScanLine(image_, static_cast<int>(reducedHeight - 1 - y / factor_));
    for (std::uint32_t rx = 0; rx < ReducedWidth(); ++rx) {
      const std::uint64_t columns = std::min(factor_, width_ - rx * factor_);
      const std::uint64_t count = columns * rows;
      for (unsigned c = 0; c < bytesPerPixel_; ++c) {
        std::uint64_t& sum = sums_[std::size_t{rx} * bytesPerPixel_ + c];
        line[std::size_t{rx} * bytesPerPixel_ + c] = static_cast<BYTE>((sum + count / 2) / count);
        sum = 0;
      }
    }
  }

 private:
  std::uint32_t ReducedWidth() const { return (width_ + factor_ - 1) / factor_; }

  FIBITMAP* image_;
  std::uint32_t width_;
  std::uint32_t height_;
  unsigned bytesPerPixel_;
  std::uint32_t factor_;
  std::vector<BYTE> row_;
  std::vector<std::uint64_t> sums_;
};

void FillByLookup(TiffSampleRows& rows, const Plan& plan, const TiffPageFacts& facts, RowSink& sink,
                  unsigned bytesPerPixel) {
  const std::size_t entries = std::size_t{1} << facts.bitsPerSample;
  std::vector<std::uint8_t> level(entries), colour(entries);
  for (std::size_t raw = 0; raw < entries; ++raw) {
    double value = static_cast<double>(raw);
    if (facts.sampleFormat == SAMPLEFORMAT_INT) value = Signed(value, facts.bitsPerSample);
    const double unit = Normalised(plan, 0, value);
    level[raw] = ToByte(unit);
    colour[raw] = plan.IsNoData(value) ? 0 : ToByte(plan.invert ? 1.0 - unit : unit);
  }
  const auto spp = static_cast<std::size_t>(facts.samplesPerPixel);
  const bool rgb = plan.model == Model::Rgb;
  const int alphaChannel = plan.alphaChannel;
  std::vector<std::uint32_t> row;
  for (std::uint32_t y = 0; y < facts.height; ++y) {
    rows.ReadRawRow(y, row);
    BYTE* line = sink.Line(y);
    const std::uint32_t* px = row.data();
    for (std::uint32_t x = 0; x < facts.width; ++x, px += spp) {
      if (bytesPerPixel == 1) {
        line[x] = colour[px[0]];
        continue;
      }
      unsigned r = colour[px[0]], g = r, b = r;
      if (rgb) {
        g = colour[px[1]];
        b = colour[px[2]];
      }
      BYTE* p = line + std::size_t{x} * bytesPerPixel;
      if (bytesPerPixel == 4) {
        const unsigned a = level[px[alphaChannel]];
        if (plan.associated) {
          r = Unpremultiplied(r, a);
          g = Unpremultiplied(g, a);
          b = Unpremultiplied(b, a);
        }
        p[FI_RGBA_ALPHA] = static_cast<BYTE>(a);
      }
      p[FI_RGBA_RED] = static_cast<BYTE>(r);
      p[FI_RGBA_GREEN] = static_cast<BYTE>(g);
      p[FI_RGBA_BLUE] = static_cast<BYTE>(b);
    }
    sink.Done(y);
  }
}

void FillByConversion(TiffSampleRows& rows, const Plan& plan, const TiffPageFacts& facts, RowSink& sink,
                      unsigned bytesPerPixel) {
  const auto spp = static_cast<std::size_t>(facts.samplesPerPixel);
  const bool grey = bytesPerPixel == 1;
  std::vector<double> row;
  for (std::uint32_t y = 0; y < facts.height; ++y) {
    rows.ReadRow(y, row);
    BYTE* line = sink.Line(y);
    for (std::uint32_t x = 0; x < facts.width; ++x) {
      Triple rgb{};
      double alpha = 1.0;
      ConvertPixel(plan, facts, row.data() + std::size_t{x} * spp, rgb, alpha);
      if (grey) {
        line[x] = ToByte(rgb[0]);
        continue;
      }
      BYTE* p = line + std::size_t{x} * bytesPerPixel;
      p[FI_RGBA_RED] = ToByte(rgb[0]);
      p[FI_RGBA_GREEN] = ToByte(rgb[1]);
      p[FI_RGBA_BLUE] = ToByte(rgb[2]);
      if (bytesPerPixel == 4) p[FI_RGBA_ALPHA] = ToByte(alpha);
    }
    sink.Done(y);
  }
}

// Signed 8-bit greys, colours and inks are ordinary pictures whose bytes a writer tagged
// signed: read as two's complement and moved up by 128, dark and light would swap halves
// and the picture would wrap round into noise. Their bytes are read as they are. Signed
// samples of 16 bits and more hold data centred on zero and keep their sign
// (docs/sample-formats.md).
TiffPageFacts AsShown(const TiffPageFacts& stored) {
  TiffPageFacts facts = stored;
  const bool pictureModel =
      facts.photometric == PHOTOMETRIC_MINISBLACK || facts.photometric == PHOTOMETRIC_MINISWHITE ||
      facts.photometric == PHOTOMETRIC_RGB || facts.photometric == PHOTOMETRIC_SEPARATED;
  if (pictureModel && facts.sampleFormat == SAMPLEFORMAT_INT && facts.bitsPerSample == 8)
    facts.sampleFormat = SAMPLEFORMAT_UINT;
  return facts;
}

}  // namespace

bool CanDecodeTiffSamples(const TiffPageFacts& facts) {
  Model model;
  int channels = 0;
  if (facts.compression == COMPRESSION_OJPEG) return false;
  if (!ModelFor(facts, model, channels)) return false;
  if (facts.sampleFormat == SAMPLEFORMAT_COMPLEXINT || facts.sampleFormat == SAMPLEFORMAT_COMPLEXIEEEFP)
    return false;
  return facts.ColourChannels() >= std::max(channels, 1);
}

Bitmap DecodeTiffSamples(TIFF* tif, const TiffPageFacts& stored, std::uint64_t maxBlockBytes,
                         std::vector<std::string>& diagnostics, int reduction) {
  const TiffPageFacts facts = AsShown(stored);
  Plan plan;
  if (!ModelFor(facts, plan.model, plan.colourChannels) || facts.ColourChannels() < plan.colourChannels) {
    diagnostics.push_back("TIFF page has too few samples for its colour space");
    return {};
  }
  plan.invert = facts.photometric == PHOTOMETRIC_MINISWHITE;
  for (std::size_t i = 0; i < facts.extraSamples.size(); ++i) {
    const auto kind = facts.extraSamples[i];
    if (kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA) {
      plan.alphaChannel = facts.ColourChannels() + static_cast<int>(i);
      plan.associated = kind == EXTRASAMPLE_ASSOCALPHA;
      break;
    }
  }
  if (plan.model == Model::Palette && !LoadPalette(tif, facts, plan, diagnostics)) return {};
  if (plan.model == Model::ItuLab) {
    // The fax standard's white is D50 unless the file says otherwise.
    plan.white = WhiteFromChromaticity(0.3457, 0.3585);
    std::uint16_t count = 0;
    float* decode = nullptr;
    if (TIFFGetField(tif, TIFFTAG_DECODE, &count, &decode) && count == 6 && decode != nullptr &&
        decode[1] > decode[0] && decode[3] > decode[2] && decode[5] > decode[4]) {
      for (std::size_t i = 0; i < 6; ++i) plan.ituRange[i] = decode[i];
    }
  }
  if (plan.model == Model::CieLab || plan.model == Model::IccLab || plan.model == Model::ItuLab) {
    float* chromaticity = nullptr;
    if (TIFFGetField(tif, TIFFTAG_WHITEPOINT, &chromaticity) && chromaticity != nullptr)
      plan.white = WhiteFromChromaticity(chromaticity[0], chromaticity[1]);
  }

  plan.noData = DeclaredNoData(tif);
  if (plan.model == Model::Cmyk && plan.colourChannels == 4 && facts.inkSet == INKSET_CMYK) {
    std::string described;
    plan.inks = std::make_unique<InkConverter>(EmbeddedProfile(tif), described);
    if (!plan.inks->usable()) plan.inks.reset();
    diagnostics.push_back("inks converted to sRGB through " + described);
  }
  const auto spp = static_cast<std::size_t>(facts.samplesPerPixel);
  plan.low.assign(spp, 0.0);
  plan.high.assign(spp, 1.0);
  const bool needsRange = plan.model == Model::Grey || plan.model == Model::Rgb || plan.model == Model::Cmyk;
  const bool measured = facts.sampleFormat == SAMPLEFORMAT_INT || facts.bitsPerSample >= 32;
  if (facts.sampleFormat == SAMPLEFORMAT_IEEEFP) {
    double low = 0, high = 1;
    if (needsRange && !DataRange(tif, facts, plan, maxBlockBytes, diagnostics, low, high)) return {};
    for (std::size_t c = 0; c < static_cast<std::size_t>(plan.colourChannels); ++c) {
      plan.low[c] = low;
      plan.high[c] = high;
    }  // extra channels, alpha among them, stay 0 to 1
  } else {
    double low = 0, high = 1;
    IntegerRange(facts, tif, low, high);
    std::fill(plan.low.begin(), plan.low.end(), low);
    std::fill(plan.high.begin(), plan.high.end(), high);
    // Greys only: stretching each colour channel would change the colours themselves.
    if (plan.model == Model::Grey && measured && !HasSampleRange(tif)) {
      if (!DataRange(tif, facts, plan, maxBlockBytes, diagnostics, low, high)) return {};
      for (std::size_t c = 0; c < static_cast<std::size_t>(plan.colourChannels); ++c) {
        plan.low[c] = low;
        plan.high[c] = high;
      }  // extra channels, alpha among them, keep their type's range
    }
  }

  plan.scale.resize(spp);
  for (std::size_t c = 0; c < spp; ++c) plan.scale[c] = 1.0 / (plan.high[c] - plan.low[c]);

  TiffSampleRows rows(tif, facts, maxBlockBytes, diagnostics);
  if (!rows.ok()) return {};
  const bool grey = IsGreyOutput(plan.model) && plan.alphaChannel < 0;
  const unsigned bpp = grey ? 8 : plan.alphaChannel >= 0 ? 32 : 24;
  const auto factor = static_cast<std::uint32_t>(std::max(reduction, 1));
  Bitmap image(FreeImage_Allocate(static_cast<int>((facts.width + factor - 1) / factor),
                                  static_cast<int>((facts.height + factor - 1) / factor),
                                  static_cast<int>(bpp), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                  FI_RGBA_BLUE_MASK));
  if (!image) {
    diagnostics.push_back("not enough memory for a " + std::to_string(facts.width) + " x " +
                          std::to_string(facts.height) + " page");
    return {};
  }
  if (grey) {
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<BYTE>(i);
      palette[i] = {v, v, v, 0};
    }
  }

  const unsigned bytesPerPixel = bpp / 8;
  RowSink sink(image.get(), facts, bytesPerPixel, reduction);
  if (UsesLookup(plan, facts)) {
    FillByLookup(rows, plan, facts, sink, bytesPerPixel);
  } else {
    FillByConversion(rows, plan, facts, sink, bytesPerPixel);
  }
  if (rows.failedBlocks() > 0) {
    diagnostics.push_back(std::string(kIncompletePage) + std::to_string(rows.failedBlocks()) + " of " +
                          std::to_string(rows.readBlocks()) + " blocks could not be decoded");
    if (rows.failedBlocks() == rows.readBlocks()) return {};
  }
  return image;
}

}  // namespace rastrel
