/*
 * Expands placeholders in watermark text, splits it into lines at %eol%, and lays out and renders
 * it through pango and cairo. LayOut is the shared core: it measures each line as raster text on a
 * scratch surface to size the box, then positions every line, remeasuring with vector layouts in
 * antialiased mode. LayOutTextBox keeps only that geometry; RenderTextWatermark draws the lines as
 * coverage on an A8 surface and blends the font colour over the back colour pixel by pixel.
 */
#include "overlay/text_watermark.h"

#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/naming.h"
#include "overlay/blend.h"
#include "overlay/cairo_handles.h"
#include "overlay/colour_text.h"
#include "settings/setting_codes.h"

namespace rastrel {
namespace {

// Matched case-insensitively, since SplitWatermarkLines searches a lowercased copy.
constexpr std::string_view kLineBreak = "%eol%";

// In the order the file-name mask expands them; a value inserted by an earlier one is
// searched by the later ones.
constexpr std::array<std::string_view, 19> kPlaceholders = {
    "%filename%", "%filename[u]%", "%filename[l]%", "%filename[t]%", "%ext%", "%ext[u]%", "%ext[t]%",
    "%yyyy%",     "%mm%",          "%dd%",          "%hh%",          "%ii%",  "%ss%",     "%bpp%",
    "%width%",    "%height%",      "%frame%",       "%rnd%",         "%n%"};

// Smallest width and line height of a box of several lines.
constexpr int kMinimumMultiLineExtent = 10;

// Geometry plus what drawing needs; lines and layouts run parallel to box.lineX and box.lineY, one
// entry per line.
struct LaidOutText {
  TextBoxLayout box;
  TextMode mode = TextMode::kRaster;
  std::vector<std::string> lines;
  std::vector<PangoLayoutHandle> layouts;  // in the drawing mode, one per line
};

std::optional<LaidOutText> LayOut(const std::string& text, const WatermarkFont& font,
                                  const WatermarkSettings& settings) {
  // The scratch context only creates and measures layouts; nothing is drawn on it.
  CairoSurface scratchSurface = MakeImageSurface(CAIRO_FORMAT_A8, 1, 1);
  if (!scratchSurface) return std::nullopt;
  CairoContext scratch = MakeContext(scratchSurface.get());
  if (!scratch) return std::nullopt;

  LaidOutText out;
  out.mode = settings.textAntialiasing == 0 ? TextMode::kRaster : TextMode::kVector;
  out.lines = SplitWatermarkLines(text);
  const int padding = std::max(0, settings.textPadding);
  // SplitWatermarkLines returns at least one line, so count is never negative.
  const int count = static_cast<int>(out.lines.size()) - 1;  // line breaks

  // The box is measured with raster text whichever way it is drawn.
  std::vector<TextExtent> raster;
  for (const std::string& line : out.lines) {
    PangoLayoutHandle layout = MakeLineLayout(scratch.get(), font, line, TextMode::kRaster);
    if (!layout) return std::nullopt;
    raster.push_back(MeasureLine(layout.get(), line, TextMode::kRaster));
    if (out.mode == TextMode::kRaster) out.layouts.push_back(std::move(layout));
  }
  int width = 0;
  int height = 0;
  int step = 0;
  // A single line sets the box alone, with no minimum; an empty line and no padding leads to none
  // below.
  if (count == 0) {
    const TextExtent only = raster.empty() ? TextExtent{} : raster.front();
    width = only.width;
    height = only.height;
  } else {
    // Several lines: widest and tallest line, each at least 10. Example: widths 40, 60, 50, height
    // 12, leading 3: step 15, height 12 + 2 x 15 = 42, width 60.
    int lineHeight = kMinimumMultiLineExtent;
    width = kMinimumMultiLineExtent;
    for (const TextExtent& extent : raster) {
      width = std::max(width, extent.width);
      lineHeight = std::max(lineHeight, extent.height);
    }
    // A negative leading pulls lines together and shrinks the box.
    step = lineHeight + settings.fontLeading;
    height = lineHeight + count * step;
  }
  out.box.width = width + 2 * padding;
  out.box.height = height + 2 * padding;
  // None for an empty or negative box.
  if (out.box.width <= 0 || out.box.height <= 0) return std::nullopt;

  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    int lineWidth = raster[i].width;
    // Vector lines are aligned by their own width while the box keeps raster measurements.
    if (out.mode == TextMode::kVector) {
      PangoLayoutHandle layout = MakeLineLayout(scratch.get(), font, out.lines[i], TextMode::kVector);
      if (!layout) return std::nullopt;
      lineWidth = MeasureLine(layout.get(), out.lines[i], TextMode::kVector).width;
      out.layouts.push_back(std::move(layout));
    }
    // A single line sits at the padding whatever the alignment.
    out.box.lineX.push_back(
        count == 0 ? padding : LineStartX(lineWidth, out.box.width, settings.textAlignment, padding));
    // Line i's top is padding plus i steps; step stays 0 for one line.
    out.box.lineY.push_back(padding + static_cast<int>(i) * step);
  }
  return out;
}

}  // namespace

std::string ExpandWatermarkText(const std::string& text, const ConversionContext& context) {
  // Fewer than two percent signs cannot hold a placeholder, so the text returns unchanged without
  // reading the clock.
  if (std::count(text.begin(), text.end(), '%') < 2) return text;
  // Presence is tested on a lowercased copy, so uppercase placeholders also trigger expansion.
  const std::string lower = ToAsciiLower(text);
  std::string expanded = text;
  // The clock is read once, so every date and time placeholder in one text shows the same moment.
  const LocalDateTime now = ReadClock(context.batch);
  for (std::string_view placeholder : kPlaceholders) {
    if (lower.find(placeholder) != std::string::npos) {
      expanded = ExpandPlaceholder(expanded, placeholder, context, now);
    }
  }
  return expanded;
}

std::vector<std::string> SplitWatermarkLines(const std::string& text) {
  const std::string lower = ToAsciiLower(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Markers are found in the lowered copy but cut from the original, so both must have equal
  // length. Example: "A%EOL%b%eol%" gives "A", "b" and an empty last line.
  for (std::size_t at = lower.find(kLineBreak); at != std::string::npos; at = lower.find(kLineBreak, start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + kLineBreak.size();
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Center ignores padding and rounds half the free space: a 50-wide line in an 81-wide box starts
// at lround(15.5) = 16. Right keeps padding at the right edge; unknown codes give 0.
int LineStartX(int lineWidth, int boxWidth, int alignment, int padding) {
  switch (alignment) {
    case CodeOf(TextAlignment::Left):
      return padding;
    case CodeOf(TextAlignment::Center):
      return static_cast<int>(std::lround(static_cast<float>(boxWidth - lineWidth) / 2.0f));
    case CodeOf(TextAlignment::Right):
      return boxWidth - lineWidth - padding;
    default:
      return 0;
  }
}

std::optional<TextBoxLayout> LayOutTextBox(const std::string& expandedText, const WatermarkFont& font,
                                           const WatermarkSettings& settings) {
  // The full layout is built, pango layouts included, and only the geometry is returned.
  std::optional<LaidOutText> laidOut = LayOut(expandedText, font, settings);
  if (!laidOut) return std::nullopt;
  return std::move(laidOut->box);
}

std::optional<Raster> RenderTextWatermark(const std::string& expandedText, const WatermarkFont* font,
                                          const WatermarkSettings& settings) {
  // Without a font there is nothing to draw.
  if (font == nullptr) return std::nullopt;
  std::optional<LaidOutText> laidOut = LayOut(expandedText, *font, settings);
  if (!laidOut) return std::nullopt;
  const TextBoxLayout& box = laidOut->box;

  // Glyph coverage of every line: 0 or 255 for raster text, antialiased for vector text.
  CairoSurface coverage = MakeImageSurface(CAIRO_FORMAT_A8, box.width, box.height);
  if (!coverage) return std::nullopt;
  {
    // The context lives in its own scope so it is released before the surface is flushed and read.
    CairoContext cr = MakeContext(coverage.get());
    if (!cr) return std::nullopt;
    // No antialiasing keeps raster coverage at 0 or 255.
    cairo_set_antialias(cr.get(),
                        laidOut->mode == TextMode::kRaster ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
    for (std::size_t i = 0; i < laidOut->lines.size(); ++i) {
      // Empty lines are not drawn but keep their lineY slot.
      if (laidOut->lines[i].empty()) continue;
      cairo_move_to(cr.get(), box.lineX[i], box.lineY[i]);
      pango_cairo_show_layout(cr.get(), laidOut->layouts[i].get());
    }
  }
  cairo_surface_flush(coverage.get());

  const int backOpacity = ClampToByte(settings.backOpacity);
  const int textOpacity = ClampToByte(settings.textOpacity);
  // Raster text fills the box with the back colour at its opacity, all four channels;
  // vector text draws the opaque background onto a transparent box at that opacity. They
  // differ only in the colour under a fully transparent background.
  const Rgba back = laidOut->mode == TextMode::kRaster
                        ? ParseHexColor(settings.backColor, backOpacity)
                        : BlendOver(0, ParseHexColor(settings.backColor, 255), backOpacity);
  const Rgba text = ParseHexColor(settings.fontColor, 255);
  // The raster starts filled with the back colour, so pixels without coverage stay background.
  std::optional<Raster> raster = MakeRaster(box.width, box.height, back);
  if (!raster) return std::nullopt;

  const unsigned char* data = cairo_image_surface_get_data(coverage.get());
  const int stride = cairo_image_surface_get_stride(coverage.get());
  // Rows are addressed through the stride, which may exceed the width.
  for (int y = 0; y < box.height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < box.width; ++x) {
      // The glyph's coverage is the text's alpha, faded to Text Opacity, laid over the back.
      if (row[x] != 0)
        raster->At(x, y) = BlendOver(back, (text & 0x00FFFFFFu) | Rgba{row[x]} << 24, textOpacity);
    }
  }
  return raster;
}

}  // namespace rastrel
