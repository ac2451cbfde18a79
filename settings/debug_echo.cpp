#include "settings/debug_echo.h"

#include <charconv>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "settings/setting_codes.h"
#include "settings/setting_field.h"
#include "settings/setting_table.h"
#include "settings/vocabulary.h"

namespace rastrel {
namespace {

using S = Settings;
using Out = OutputSettings;
using Tr = TransformSettings;
using Adj = AdjustmentSettings;
using Fr = FrameSettings;
using Wm = WatermarkSettings;
using Adv = AdvancedSettings;

std::string FormatFloat(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

// A code prints as its keyword, a decimal with two places.
std::string FormatValue(const SettingRow& row, const Settings& settings) {
  return std::visit(
      [&](const auto& access) -> std::string {
        const auto& value = access.read(settings);
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, float>) {
          return FormatFloat(value);
        } else {
          return row.keywordList >= 0 ? CodeToKeyword(row.keywordList, value) : std::to_string(value);
        }
      },
      row.field);
}

// The line of table[index]: its label and value, then the values of the rows printed on
// the same line, each after its separator.
std::string FormatLine(SettingTable table, std::size_t index, const Settings& settings) {
  std::string line(table[index].echoLabel);
  line += FormatValue(table[index], settings);
  for (std::size_t next = index + 1; next < table.size() && !table[next].echoJoin.empty(); ++next) {
    line += table[next].echoJoin;
    line += FormatValue(table[next], settings);
  }
  return line;
}

// The checks need the output type's depth and, for some types, its quality.
struct FormatEcho {
  std::string_view type;
  FieldAccess<std::int32_t> depth;
  FieldAccess<std::int32_t> quality = {};  // refused outside 1..100
};
constexpr FormatEcho kFormats[] = {
    {"bmp", FieldOf<&S::output, &Out::bmpBpp>()},
    {"dds", FieldOf<&S::output, &Out::ddsBpp>()},
    {"exr", FieldOf<&S::output, &Out::exrBpp>()},
    {"gif", FieldOf<&S::output, &Out::gifBpp>()},
    {"hdr", FieldOf<&S::output, &Out::hdrBpp>()},
    {"ico", FieldOf<&S::output, &Out::icoBpp>()},
    {"j2k", FieldOf<&S::output, &Out::j2kBpp>()},
    {"jng", FieldOf<&S::output, &Out::jngBpp>()},
    {"jp2", FieldOf<&S::output, &Out::jp2Bpp>()},
    {"jpg", FieldOf<&S::output, &Out::jpgBpp>(), FieldOf<&S::output, &Out::jpgQuality>()},
    {"jxr", FieldOf<&S::output, &Out::jxrBpp>()},
    {"pbm", FieldOf<&S::output, &Out::pbmBpp>()},
    {"pcx", FieldOf<&S::output, &Out::pcxBpp>()},
    {"pfm", FieldOf<&S::output, &Out::pfmBpp>()},
    {"pgm", FieldOf<&S::output, &Out::pgmBpp>()},
    {"png", FieldOf<&S::output, &Out::pngBpp>()},
    {"ppm", FieldOf<&S::output, &Out::ppmBpp>()},
    {"psd", FieldOf<&S::output, &Out::psdBpp>()},
    {"tga", FieldOf<&S::output, &Out::tgaBpp>()},
    {"tiff", FieldOf<&S::output, &Out::tiffBpp>()},
    {"wbmp", FieldOf<&S::output, &Out::wbmpBpp>()},
    {"webp", FieldOf<&S::output, &Out::webpBpp>(), FieldOf<&S::output, &Out::webpQuality>()},
    {"xpm", FieldOf<&S::output, &Out::xpmBpp>()},
};

class Script {
 public:
  Script(const Settings& settings, SettingTable table) : settings_(settings), table_(table) {}

  // The line of the row that holds `field`.
  template <auto Group, auto Member>
  void Line() {
    const SettingRow* row = FindSettingRow(table_, FieldOf<Group, Member>());
    if (row != nullptr) Add(static_cast<std::size_t>(row - table_.data()));
  }
  // The lines of every row of `section` in table order; for the format sections, the rows
  // of `format` only.
  void Lines(EchoSection section, std::string_view format = {}) {
    for (std::size_t i = 0; i < table_.size(); ++i) {
      if (table_[i].echo == section && table_[i].format == format) Add(i);
    }
  }
  void Check(EchoStepKind kind, std::string text, std::int32_t depth = 0) {
    steps_.push_back({kind, std::move(text), depth});
  }
  // Records the refusal when `refused`; the script ends there.
  bool Refuse(bool refused, std::string_view text) {
    if (refused) steps_.push_back({EchoStepKind::Refusal, std::string(text)});
    return refused;
  }
  std::vector<EchoStep> Take() { return std::move(steps_); }

 private:
  void Add(std::size_t index) {
    steps_.push_back({EchoStepKind::Line, FormatLine(table_, index, settings_)});
  }

  const Settings& settings_;
  SettingTable table_;
  std::vector<EchoStep> steps_;
};

bool OutsideQuality(std::int32_t quality) { return quality < 1 || quality > 100; }
bool OutsidePercent(std::int32_t value) { return value < -100 || value > 100; }

// Returns false when the script ended with a refusal.
bool EchoOutputFormat(Script& script, const Settings& s, std::string_view type) {
  for (const FormatEcho& format : kFormats) {
    if (format.type != type) continue;
    const std::string name(type);
    const std::int32_t depth = format.depth.read(s);
    script.Lines(EchoSection::OutputFormat, type);
    script.Check(EchoStepKind::DepthCheck, "Error: Invalid " + name + "-bpp value", depth);
    return format.quality.read == nullptr || !script.Refuse(OutsideQuality(format.quality.read(s)),
                                                            "Error: Invalid " + name + "-quality value");
  }
  return true;
}

}  // namespace

std::vector<EchoStep> SettingsEchoSteps(const Settings& s, std::string_view inputFamily,
                                        std::string_view conversionType, SettingTable table) {
  Script script(s, table);
  script.Lines(EchoSection::InputFamily, inputFamily);
  if (!EchoOutputFormat(script, s, conversionType)) return script.Take();

  if (s.transform.doImageRotation != 0) script.Lines(EchoSection::Rotation);
  if (s.transform.doImageResize != 0) {
    script.Line<&S::transform, &Tr::imageWidth>();
    if (script.Refuse(s.transform.imageWidth == 0, "Error: Invalid width value")) return script.Take();
    script.Line<&S::transform, &Tr::imageHeight>();
    if (script.Refuse(s.transform.imageHeight == 0, "Error: Invalid height value")) return script.Take();
    script.Lines(EchoSection::Resize);
  }
  script.Lines(EchoSection::Flip);
  if (s.adjustment.doImageColorCorrection != 0) {
    const AdjustmentSettings& a = s.adjustment;
    script.Line<&S::adjustment, &Adj::imageBrightness>();
    if (script.Refuse(OutsidePercent(a.imageBrightness), "Error: Invalid brightness value"))
      return script.Take();
    script.Line<&S::adjustment, &Adj::imageContrast>();
    if (script.Refuse(OutsidePercent(a.imageContrast), "Error: Invalid contrast value")) return script.Take();
    script.Line<&S::adjustment, &Adj::imageGamma>();
    // Written so that NaN is refused too: no comparison with NaN holds.
    const bool gammaInRange = a.imageGamma >= 0.01f && a.imageGamma <= 9.99f;
    if (script.Refuse(!gammaInRange, "Error: Invalid gamma value")) return script.Take();
    script.Line<&S::adjustment, &Adj::imageInvert>();
  }
  script.Line<&S::adjustment, &Adj::doImageGreyscale>();
  if (s.adjustment.doImageThreshold != 0) script.Line<&S::adjustment, &Adj::imageThreshold>();
  if (s.adjustment.doImageDither != 0) script.Line<&S::adjustment, &Adj::imageDitherAlgorithm>();

  script.Line<&S::frame, &Fr::doFrame>();
  if (CodeAs<FrameKind>(s.frame.doFrame) == FrameKind::Solid) script.Lines(EchoSection::SolidFrame);

  script.Line<&S::watermark, &Wm::doWatermark>();
  const WatermarkKind watermark = CodeAs<WatermarkKind>(s.watermark.doWatermark);
  if (watermark == WatermarkKind::Text) {
    script.Lines(EchoSection::TextWatermark);
    script.Check(EchoStepKind::WatermarkFontCheck, "Error: Invalid watermark font");
  } else if (watermark == WatermarkKind::Image) {
    script.Lines(EchoSection::ImageWatermark);
    script.Check(EchoStepKind::WatermarkImageCheck, "Error: Invalid watermark image");
  }

  script.Line<&S::advanced, &Adv::filenameMask>();
  script.Line<&S::advanced, &Adv::fileTimestamp>();
  if (CodeAs<FileTimestamp>(s.advanced.fileTimestamp) == FileTimestamp::Custom) {
    script.Line<&S::advanced, &Adv::customTimestamp>();
  }
  script.Line<&S::advanced, &Adv::keepSubfolders>();
  return script.Take();
}

}  // namespace rastrel
