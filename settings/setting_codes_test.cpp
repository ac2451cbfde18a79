/*
 * Checks that every enumerator of setting_codes.h names the code of its keyword. Each case pairs a
 * keyword list from settings/vocabulary.h with a code, taken through CodeOf, and the keyword that
 * CodeToKeyword must give back for it. If an enumeration and its keyword list drift apart, the run
 * fails.
 */
#include "settings/setting_codes.h"

#include <gtest/gtest.h>

#include "settings/vocabulary.h"

namespace rastrel {
namespace {

// The names the code compares with are the codes the user's keywords give.
TEST(SettingCodes, NameTheCodesOfTheirKeywords) {
  // One case per enumerator, covering every value of all fifteen enumerations. Two lists,
  // kNoneThing-style "none" and "image", appear in several lists, so the list index is needed to
  // tell them apart.
  struct Case {
    // Index of a keyword list, one of the k...List constants of settings/vocabulary.h.
    int list;
    const char* keyword;
    // Held as int so that 32-bit codes (FrameLoading, Compression, ColorMode) and 8-bit codes
    // share one case type; CodeOf's result widens into it without change.
    int code;
  } cases[] = {
      {kExistingList, "overwrite", CodeOf(ExistingOutput::Overwrite)},
      {kExistingList, "skip", CodeOf(ExistingOutput::Skip)},
      {kExistingList, "rename", CodeOf(ExistingOutput::Rename)},
      {kFrameLoadingList, "all", CodeOf(FrameLoading::All)},
      {kFrameLoadingList, "first", CodeOf(FrameLoading::First)},
      {kFrameLoadingList, "middle", CodeOf(FrameLoading::Middle)},
      {kFrameLoadingList, "last", CodeOf(FrameLoading::Last)},
      {kFrameLoadingList, "random", CodeOf(FrameLoading::Random)},
      {kCompressionList, "none", CodeOf(Compression::None)},
      {kCompressionList, "rle", CodeOf(Compression::Rle)},
      {kColorModeList, "rgb", CodeOf(ColorMode::Rgb)},
      {kColorModeList, "cmyk", CodeOf(ColorMode::Cmyk)},
      {kColorModeList, "lab", CodeOf(ColorMode::Lab)},
      {kRotationTypeList, "simple", CodeOf(RotationType::Simple)},
      {kRotationTypeList, "advanced", CodeOf(RotationType::Advanced)},
      {kSizeUnitList, "pixels", CodeOf(SizeUnit::Pixels)},
      {kSizeUnitList, "percent", CodeOf(SizeUnit::Percent)},
      {kResizeTypeList, "allimages", CodeOf(ResizeType::AllImages)},
      {kResizeTypeList, "largeimages", CodeOf(ResizeType::LargeImages)},
      {kFrameKindList, "none", CodeOf(FrameKind::None)},
      {kFrameKindList, "solid", CodeOf(FrameKind::Solid)},
      {kWatermarkKindList, "none", CodeOf(WatermarkKind::None)},
      {kWatermarkKindList, "text", CodeOf(WatermarkKind::Text)},
      {kWatermarkKindList, "image", CodeOf(WatermarkKind::Image)},
      {kFontStyleList, "regular", CodeOf(FontStyle::Regular)},
      {kFontStyleList, "bold", CodeOf(FontStyle::Bold)},
      {kFontStyleList, "italic", CodeOf(FontStyle::Italic)},
      {kFontStyleList, "bolditalic", CodeOf(FontStyle::BoldItalic)},
      {kFontEffectList, "none", CodeOf(FontEffect::None)},
      {kFontEffectList, "underline", CodeOf(FontEffect::Underline)},
      {kFontEffectList, "strikethrought", CodeOf(FontEffect::Strikethrough)},
      {kAlignmentList, "left", CodeOf(TextAlignment::Left)},
      {kAlignmentList, "center", CodeOf(TextAlignment::Center)},
      {kAlignmentList, "right", CodeOf(TextAlignment::Right)},
      {kBoundaryList, "image", CodeOf(WatermarkBoundary::Image)},
      {kBoundaryList, "frame", CodeOf(WatermarkBoundary::Frame)},
      {kPositionList, "topleft", CodeOf(WatermarkAnchor::TopLeft)},
      {kPositionList, "topcenter", CodeOf(WatermarkAnchor::TopCenter)},
      {kPositionList, "topright", CodeOf(WatermarkAnchor::TopRight)},
      {kPositionList, "middleleft", CodeOf(WatermarkAnchor::MiddleLeft)},
      {kPositionList, "middlecenter", CodeOf(WatermarkAnchor::MiddleCenter)},
      {kPositionList, "middleright", CodeOf(WatermarkAnchor::MiddleRight)},
      {kPositionList, "bottomleft", CodeOf(WatermarkAnchor::BottomLeft)},
      {kPositionList, "bottomcenter", CodeOf(WatermarkAnchor::BottomCenter)},
      {kPositionList, "bottomright", CodeOf(WatermarkAnchor::BottomRight)},
      {kTimestampList, "current", CodeOf(FileTimestamp::Current)},
      {kTimestampList, "original", CodeOf(FileTimestamp::Original)},
      {kTimestampList, "custom", CodeOf(FileTimestamp::Custom)},
  };
  // A loop of EXPECT_EQ shows no case index, so the list and code are streamed to name the failing
  // case. For example, "1 2" for a list index of 1 and code 2.
  for (const Case& c : cases) EXPECT_EQ(CodeToKeyword(c.list, c.code), c.keyword) << c.list << " " << c.code;
}

}  // namespace
}  // namespace rastrel
