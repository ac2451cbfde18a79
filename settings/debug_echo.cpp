/*
 * Builds the ordered steps a console run prints about its settings, each either a formatted line
 * of a table row or the place of a batch check. SettingsEchoSteps drives a Script, which finds
 * rows in the given table, formats them against the settings it holds by reference and appends
 * steps in call order. EchoLinesBefore later cuts the finished steps at a failed check.
 */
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

// Fixed notation with two places: 2.345f prints "2.35" and NaN prints "nan"; 64 bytes hold the
// largest float's 39 integer digits, sign and places.
std::string FormatFloat(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

// A code prints as its keyword, a decimal with two places.
std::string FormatValue(const SettingRow& row, const Settings& settings) {
  return std::visit(
      [&](const auto& access) -> std::string {
        // Integer fields reach the last branch; an int8_t promotes to int in std::to_string, so it
        // prints as digits, not as a character.
        const auto& value = access.read(settings);
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, float>) {
          return FormatFloat(value);
        } else {
          // A code missing from its keyword list leaves only the label, as with chroma code 9
          // printing "JPG Chroma Subsampling: ".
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
  // Following rows with a non-empty echoJoin join this line, up to the first row without one; the
  // x and y offsets print as "Watermark offset (x/y): -3/10".
  for (std::size_t next = index + 1; next < table.size() && !table[next].echoJoin.empty(); ++next) {
    line += table[next].echoJoin;
    line += FormatValue(table[next], settings);
  }
  return line;
}

// The output types whose settings the echo knows; each has a depth to check.
constexpr std::string_view kOutputTypes[] = {"bmp", "dds", "exr", "gif",  "hdr",  "ico",  "j2k", "jng",
                                             "jp2", "jpg", "jxr", "pbm",  "pcx",  "pfm",  "pgm", "png",
                                             "ppm", "psd", "tga", "tiff", "wbmp", "webp", "xpm"};

class Script {
 public:
  Script(const Settings& settings, SettingTable table) : settings_(settings), table_(table) {}

  // The line of the row that holds `field`.
  template <auto Group, auto Member>
  void Line() {
    const SettingRow* row = FindSettingRow(table_, FieldOf<Group, Member>());
    // A field with no row adds nothing; the row's index is its distance from the table's start,
    // which FormatLine needs to reach the joined rows.
    if (row != nullptr) Add(static_cast<std::size_t>(row - table_.data()));
  }
  // The lines of every row of `section` in table order; for the format sections, the rows
  // of `format` only.
  void Lines(EchoSection section, std::string_view format = {}) {
    // The default empty format matches only rows with an empty format, so a family without rows of
    // its own, such as "bmp", adds no lines.
    for (std::size_t i = 0; i < table_.size(); ++i) {
      if (table_[i].echo == section && table_[i].format == format) Add(i);
    }
  }
  void Check(BatchCheck check) { steps_.push_back({EchoStepKind::Check, {}, check}); }
  std::vector<EchoStep> Take() { return std::move(steps_); }

 private:
  void Add(std::size_t index) {
    steps_.push_back({EchoStepKind::Line, FormatLine(table_, index, settings_)});
  }

  const Settings& settings_;
  SettingTable table_;
  std::vector<EchoStep> steps_;
};

// An unknown type adds neither lines nor checks; both checks follow all of the type's lines, so a
// failed depth or quality check still prints the whole format section.
void EchoOutputFormat(Script& script, std::string_view type) {
  for (const std::string_view known : kOutputTypes) {
    if (known != type) continue;
    script.Lines(EchoSection::OutputFormat, type);
    script.Check(BatchCheck::Depth);
    if (QualityField(type) != nullptr) script.Check(BatchCheck::Quality);
  }
}

}  // namespace

std::vector<EchoStep> SettingsEchoSteps(const Settings& s, std::string_view inputFamily,
                                        std::string_view conversionType, SettingTable table) {
  Script script(s, table);
  script.Lines(EchoSection::InputFamily, inputFamily);
  EchoOutputFormat(script, conversionType);

  if (s.transform.doImageRotation != 0) script.Lines(EchoSection::Rotation);
  if (s.transform.doImageResize != 0) {
    // Each size check stands right after the value it judges, so a failed width check prints
    // nothing from the height onward.
    script.Line<&S::transform, &Tr::imageWidth>();
    script.Check(BatchCheck::Width);
    script.Line<&S::transform, &Tr::imageHeight>();
    script.Check(BatchCheck::Height);
    script.Lines(EchoSection::Resize);
  }
  script.Lines(EchoSection::Flip);
  if (s.adjustment.doImageColorCorrection != 0) {
    script.Line<&S::adjustment, &Adj::imageBrightness>();
    script.Check(BatchCheck::Brightness);
    script.Line<&S::adjustment, &Adj::imageContrast>();
    script.Check(BatchCheck::Contrast);
    script.Line<&S::adjustment, &Adj::imageGamma>();
    script.Check(BatchCheck::Gamma);
    script.Line<&S::adjustment, &Adj::imageInvert>();
  }
  script.Line<&S::adjustment, &Adj::doImageGreyscale>();
  if (s.adjustment.doImageThreshold != 0) script.Line<&S::adjustment, &Adj::imageThreshold>();
  if (s.adjustment.doImageDither != 0) script.Line<&S::adjustment, &Adj::imageDitherAlgorithm>();

  script.Line<&S::frame, &Fr::doFrame>();
  // Only the Solid kind prints the frame's details; any other code, known or not, prints just the
  // frame line.
  if (CodeAs<FrameKind>(s.frame.doFrame) == FrameKind::Solid) script.Lines(EchoSection::SolidFrame);

  script.Line<&S::watermark, &Wm::doWatermark>();
  const WatermarkKind watermark = CodeAs<WatermarkKind>(s.watermark.doWatermark);
  // Codes other than Text and Image add no section and no check, and EmptyWatermarkImage is never
  // placed, so its failure prints every line.
  if (watermark == WatermarkKind::Text) {
    script.Lines(EchoSection::TextWatermark);
    script.Check(BatchCheck::WatermarkFont);
  } else if (watermark == WatermarkKind::Image) {
    script.Lines(EchoSection::ImageWatermark);
    script.Check(BatchCheck::WatermarkImage);
  }

  script.Line<&S::advanced, &Adv::filenameMask>();
  script.Line<&S::advanced, &Adv::fileTimestamp>();
  if (CodeAs<FileTimestamp>(s.advanced.fileTimestamp) == FileTimestamp::Custom) {
    script.Line<&S::advanced, &Adv::customTimestamp>();
  }
  script.Line<&S::advanced, &Adv::keepSubfolders>();
  return script.Take();
}

std::vector<std::string> EchoLinesBefore(const std::vector<EchoStep>& steps,
                                         std::optional<BatchCheck> failed) {
  std::vector<std::string> lines;
  // Check steps never print; the first one equal to the failed check ends the scan.
  for (const EchoStep& step : steps) {
    if (step.kind == EchoStepKind::Line) {
      lines.push_back(step.text);
    } else if (failed && step.check == *failed) {
      break;
    }
  }
  return lines;
}

}  // namespace rastrel
