/*
 * Tests the settings echo against the console defaults: which lines print for each enabled stage
 * and in what order, where each batch check stands among them, and how EchoLinesBefore cuts the
 * lines at a failed check. Steps are rendered to plain strings, checks as "check <name>", so a
 * misplaced check shows up as a difference in a list of strings.
 */
#include "settings/debug_echo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace rastrel {
namespace {

Settings ConsoleDefaults() {
  Settings settings;
  // Every test starts from these defaults, which give, among others, jpg quality 95, frame loading
  // "all" and the default filename mask.
  ApplyDefaults(settings, true, 1000, 0, 0);
  return settings;
}

// Checks the echo never places fall to "other"; only placed ones need a distinct name for failure
// messages.
std::string CheckName(BatchCheck check) {
  switch (check) {
    case BatchCheck::Depth:
      return "depth";
    case BatchCheck::Quality:
      return "quality";
    case BatchCheck::Width:
      return "width";
    case BatchCheck::Height:
      return "height";
    case BatchCheck::Brightness:
      return "brightness";
    case BatchCheck::Contrast:
      return "contrast";
    case BatchCheck::Gamma:
      return "gamma";
    case BatchCheck::WatermarkFont:
      return "font";
    case BatchCheck::WatermarkImage:
      return "image";
    default:
      return "other";
  }
}

// Steps as one text each: lines as they print, checks marked so that a misplaced check shows.
std::vector<std::string> Render(const std::vector<EchoStep>& steps) {
  std::vector<std::string> out;
  for (const EchoStep& step : steps) {
    switch (step.kind) {
      case EchoStepKind::Line:
        out.push_back(step.text);
        break;
      case EchoStepKind::Check:
        out.push_back("check " + CheckName(step.check));
        break;
    }
  }
  return out;
}

// With rotation, resize, colour correction, threshold, dither, frame and watermark off, only the
// format lines, flips, greyscale, frame and watermark switches and naming lines remain; both jpg
// checks follow the last jpg format line.
TEST(SettingsEchoSteps, ConsoleDefaultsEchoOnlyTheAlwaysShownSettings) {
  const std::vector<std::string> expected = {
      "TIFF Frame Loading: all",
      "JPG BPP: 0",
      "JPG Quality: 95",
      "JPG Chroma Subsampling: none",
      "JPG Save As: standard",
      "Alpha Background: FFFFFF",
      "check depth",
      "check quality",
      "Flip Horizontal: 0",
      "Flip Vertical: 0",
      "Greyscale: 0",
      "Frame: none",
      "Watermark: none",
      "Filename Mask: %filename%.%ext%",
      "File Timestamp: current",
      "Keep Subfolders: 1",
  };
  EXPECT_EQ(Render(SettingsEchoSteps(ConsoleDefaults(), "tiff", "jpg")), expected);
}

// Each stage is switched on with values that test formatting: width unit 1 prints "percent", a
// negative height prints as given because the echo does not judge it, gamma 2.345 rounds to
// "2.35", and timestamp code 2 brings the custom timestamp line.
TEST(SettingsEchoSteps, EveryStageThatIsOnEchoesItsSettings) {
  Settings s = ConsoleDefaults();
  s.transform.doImageRotation = 1;
  s.transform.imageRotationType = 1;
  s.transform.imageRotation = 90;
  s.transform.imageRotationBackColor = "FF0000";
  s.transform.doImageResize = 1;
  s.transform.imageWidth = 50;
  s.transform.imageWidthUnit = 1;
  s.transform.imageHeight = -640;
  s.transform.imageResizeAlgorithm = 5;
  s.transform.doImageFlipVertical = 1;
  s.adjustment.doImageColorCorrection = 1;
  s.adjustment.imageBrightness = -100;
  s.adjustment.imageContrast = 100;
  s.adjustment.imageGamma = 2.345f;
  s.adjustment.doImageThreshold = 1;
  s.adjustment.imageThreshold = 128;
  s.adjustment.doImageDither = 1;
  s.adjustment.imageDitherAlgorithm = 6;
  s.frame.doFrame = 1;
  s.frame.solidLeft = 5;
  s.frame.solidTopColor = "00ff00";
  s.watermark.doWatermark = 1;
  s.watermark.text = "\"Sample\"";
  s.watermark.fontStyle = 3;
  s.watermark.fontEffect = 2;
  s.watermark.textXOffset = -3;
  s.advanced.fileTimestamp = 2;
  s.advanced.customTimestamp = 1700000000;
  s.advanced.keepSubfolders = 0;
  // Compression code 4 maps to the keyword "b44" in the TIFF format lines, which lead the echo
  // because the output type is tiff.
  s.output.tiffCompression = 4;
  const std::vector<std::string> expected = {
      "TIFF BPP: 0",
      "TIFF Compression: b44",
      "TIFF Color Mode: rgb",
      "check depth",
      "Image Rotation Type: advanced",
      "Image Rotation: 90",
      "Image Rotation Back Color: FF0000",
      "Width: 50 percent",
      "check width",
      "Height: -640 pixels",
      "check height",
      "Keep Aspect Ratio: 0",
      "Image Resize Type: allimages",
      "Image Resize Algorithm: lanczos",
      "Flip Horizontal: 0",
      "Flip Vertical: 1",
      "Brightness: -100",
      "check brightness",
      "Contrast: 100",
      "check contrast",
      "Gamma: 2.35",
      "check gamma",
      "Invert: 0",
      "Greyscale: 0",
      "Image Threshold: 128",
      "Image Dithering Algorithm: cluster16",
      "Frame: solid",
      "Frame left: 5",
      "Frame right: 0",
      "Frame top: 0",
      "Frame bottom: 0",
      "Frame left color: 000000",
      "Frame right color: 000000",
      "Frame top color: 00ff00",
      "Frame bottom color: 000000",
      "Frame opacity: 255",
      "Watermark: text",
      "Watermark text: \"Sample\"",
      "Watermark font: Arial",
      "Watermark font size: 14",
      "Watermark font leading: 0",
      "Watermark font color: FFFFFF",
      "Watermark font style: bolditalic",
      "Watermark font effect: strikethrought",
      "Watermark text antialiasing: 0",
      "Watermark text alignment: left",
      "Watermark text padding: 0",
      "Watermark text opacity: 255",
      "Watermark background color: 000000",
      "Watermark background opacity: 1",
      "Watermark boundary: image",
      "Watermark position: bottomright",
      "Watermark offset (x/y): -3/10",
      "Watermark rotation: 0",
      "Watermark size/mode: fixed",
      "check font",
      "Filename Mask: %filename%.%ext%",
      "File Timestamp: custom",
      "Custom Timestamp: 1700000000",
      "Keep Subfolders: 0",
  };
  // The family has no echo of its own here: only the output format's lines lead.
  EXPECT_EQ(Render(SettingsEchoSteps(s, "bmp", "tiff")), expected);
}

TEST(SettingsEchoSteps, ImageWatermarkEchoesItsSettingsThenAsksForTheFile) {
  Settings s = ConsoleDefaults();
  s.watermark.doWatermark = 2;
  s.watermark.image = "/tmp/logo.png";
  s.watermark.imageGreyscale = 1;
  s.watermark.imageRotation = 45;
  const std::vector<std::string> steps = Render(SettingsEchoSteps(s, "tiff", "jpg"));
  // Keeps the last 14 steps; the comparison below drops the first of them, so it covers the last
  // 13 from the watermark switch onward.
  const std::vector<std::string> tail(steps.end() - 14, steps.end());
  const std::vector<std::string> expected = {
      "Watermark: image",
      "Watermark image: /tmp/logo.png",
      "Watermark greyscale: 1",
      "Watermark opacity: 255",
      "Watermark boundary: image",
      "Watermark position: bottomright",
      "Watermark offset (x/y): 10/10",
      "Watermark rotation: 45",
      "Watermark size/mode: fixed",
      "check image",
      "Filename Mask: %filename%.%ext%",
      "File Timestamp: current",
      "Keep Subfolders: 1",
  };
  EXPECT_EQ(std::vector<std::string>(tail.begin() + 1, tail.end()), expected);
}

// Each check stands right after the value it judges, so that a failed check ends the echo
// with that value's line; where it stands, nothing else is judged.
TEST(SettingsEchoSteps, AFailedCheckEndsTheEchoAfterTheValueItJudges) {
  // Each case turns on the stage its check sits in and names the line that must end the echo when
  // that check fails.
  struct Case {
    const char* type;
    std::function<void(Settings&)> enable;
    BatchCheck check;
    const char* lastLine;
  } cases[] = {
      {"jpg", [](Settings&) {}, BatchCheck::Depth, "Alpha Background: FFFFFF"},
      {"jpg", [](Settings& s) { s.output.jpgQuality = 0; }, BatchCheck::Quality, "Alpha Background: FFFFFF"},
      {"webp", [](Settings& s) { s.output.webpQuality = 0; }, BatchCheck::Quality, "WEBP Quality: 0"},
      {"jpg", [](Settings& s) { s.transform.doImageResize = 1; }, BatchCheck::Width, "Width: 0 pixels"},
      {"jpg",
       [](Settings& s) {
         s.transform.doImageResize = 1;
         s.transform.imageWidth = 800;
       },
       BatchCheck::Height, "Height: 0 pixels"},
      {"jpg",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         s.adjustment.imageBrightness = 101;
       },
       BatchCheck::Brightness, "Brightness: 101"},
      {"jpg",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         s.adjustment.imageContrast = -101;
       },
       BatchCheck::Contrast, "Contrast: -101"},
      {"jpg",
       [](Settings& s) {
         s.adjustment.doImageColorCorrection = 1;
         // NaN passes through the fixed formatter as "nan" and the line still prints before the
         // gamma check.
         s.adjustment.imageGamma = std::numeric_limits<float>::quiet_NaN();
       },
       BatchCheck::Gamma, "Gamma: nan"},
      {"jpg", [](Settings& s) { s.watermark.doWatermark = 1; }, BatchCheck::WatermarkFont,
       "Watermark size/mode: fixed"},
      {"jpg", [](Settings& s) { s.watermark.doWatermark = 2; }, BatchCheck::WatermarkImage,
       "Watermark size/mode: fixed"},
  };
  for (const Case& c : cases) {
    Settings s = ConsoleDefaults();
    c.enable(s);
    const std::vector<EchoStep> steps = SettingsEchoSteps(s, "tiff", c.type);
    const std::vector<std::string> lines = EchoLinesBefore(steps, c.check);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.lastLine) << CheckName(c.check);
    // With no failed check, every case still runs to the final naming line, so no check step cuts
    // the lines.
    EXPECT_EQ(EchoLinesBefore(steps, std::nullopt).back(), "Keep Subfolders: 1");
  }
  // Resize and colour correction off: their checks have no place, nothing is judged there.
  const std::vector<EchoStep> plain = SettingsEchoSteps(ConsoleDefaults(), "tiff", "jpg");
  // These checks have no step in the plain echo, so asking for lines before them yields the full
  // echo.
  for (const BatchCheck off : {BatchCheck::Width, BatchCheck::Gamma, BatchCheck::WatermarkFont})
    EXPECT_EQ(EchoLinesBefore(plain, off), EchoLinesBefore(plain, std::nullopt)) << CheckName(off);
}

TEST(SettingsEchoSteps, CodesWithoutAKeywordPrintNothingAfterTheLabel) {
  Settings s = ConsoleDefaults();
  s.output.jpgChroma = 9;
  s.frame.doFrame = 2;  // no solid frame: its settings stay unechoed
  s.watermark.doWatermark = -1;
  const std::vector<std::string> steps = Render(SettingsEchoSteps(s, "tiff", "jpg"));
  // Index 3 is the chroma line after frame loading, depth and quality; indices 11 and 12 are the
  // frame and watermark switches, since frame code 2 and watermark code -1 bring no sections.
  EXPECT_EQ(steps[3], "JPG Chroma Subsampling: ");
  EXPECT_EQ(steps[11], "Frame: ");
  EXPECT_EQ(steps[12], "Watermark: ");
  EXPECT_EQ(steps[13], "Filename Mask: %filename%.%ext%");
}

TEST(SettingsEchoSteps, EveryOutputTypeLeadsWithItsDepthAndChecksIt) {
  const char* types[] = {"bmp", "dds", "exr", "gif",  "hdr",  "ico",  "j2k", "jng",
                         "jp2", "jpg", "jxr", "pbm",  "pcx",  "pfm",  "pgm", "png",
                         "ppm", "psd", "tga", "tiff", "wbmp", "webp", "xpm"};
  for (const char* type : types) {
    // Input family "none" has no rows, so the type's depth line must be the very first step.
    const std::vector<EchoStep> steps = SettingsEchoSteps(ConsoleDefaults(), "none", type);
    std::string upper(type);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_FALSE(steps.empty()) << type;
    EXPECT_EQ(steps.front().text, upper + " BPP: 0");
    int depthChecks = 0;
    for (const EchoStep& step : steps) {
      if (step.kind == EchoStepKind::Check && step.check == BatchCheck::Depth) ++depthChecks;
    }
    EXPECT_EQ(depthChecks, 1) << type;
  }
  // A type outside the table has no depth to echo or check.
  for (const EchoStep& step : SettingsEchoSteps(ConsoleDefaults(), "tiff", "xyz")) {
    // An unknown output type yields only line steps: no depth or quality check anywhere.
    EXPECT_EQ(step.kind, EchoStepKind::Line);
  }
}

}  // namespace
}  // namespace rastrel
