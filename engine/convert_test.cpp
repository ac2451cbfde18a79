/*
 * Tests for converting single TIFF files to JPEG through the fixture batch: each test writes input
 * TIFFs with the fixture writers, converts them and checks the FileResult (converted flag,
 * outputPath, writtenPaths, diagnostics) against what the output folder really holds. Written
 * JPEGs are loaded again and measured against the generated pattern within a tolerance, because
 * JPEG loses detail. SelectPages and PageSelectionRandom are also tested directly with seeded
 * generators, as are the lookups of old-style JPEG streams inside a TIFF's directories.
 */
#include "engine/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "codec/encoding.h"
#include "codec/old_jpeg.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "tests/support/conversion_batch.h"
#include "tests/support/odd_tiffs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tiff_fixtures.h"

namespace rastrel {
namespace {

using fixtures::PageKind;
using fixtures::PageSpec;

// Bound for every PatternDifference check below; for the quadrant families it is added to each
// family's own tolerance.
constexpr int kTolerance = 12;  // JPEG at quality 95, 4:4:4, sampled away from cell edges

using Batch = fixtures::ConversionBatch;

// The difference starts at 256, above any tolerance used here, so a JPEG that does not load fails
// every difference check while its sizes and depth stay 0.
struct Saved {
  unsigned width = 0, height = 0, bpp = 0;
  int difference = 256;
};
// pageIndex chooses which page of the generated pattern the loaded JPEG is measured against.
Saved Inspect(const std::string& jpeg, PageKind kind, int pageIndex) {
  Saved saved;
  Bitmap image(FreeImage_Load(FIF_JPEG, jpeg.c_str(), 0));
  if (!image) return saved;
  saved.width = image.width();
  saved.height = image.height();
  saved.bpp = image.bpp();
  saved.difference = fixtures::PatternDifference(image.get(), kind, pageIndex);
  return saved;
}

// Each common layout is written as one 64 x 48 page and must come back with the same size, the
// expected automatic depth and the same picture within its tolerance.
TEST(ConvertOneFile, EveryCommonLayoutBecomesAJpegOfTheSamePicture) {
  const struct {
    PageKind kind;
    const char* name;
    unsigned bpp;  // automatic depth; 0: either (the decoder chosen for the page decides)
    // Cases that name no tolerance get kTolerance; only the YCbCr case widens it to 20.
    int tolerance = kTolerance;
  } cases[] = {
      {PageKind::BilevelMinIsWhiteG4, "fax-white", 8},
      {PageKind::BilevelMinIsBlackG4, "fax-black", 8},
      {PageKind::Grey8, "grey8", 8},
      {PageKind::Grey16, "grey16", 0},
      {PageKind::Rgb24Lzw, "rgb24", 24},
      {PageKind::Rgb48, "rgb48", 24},
      {PageKind::Palette8, "palette", 24},
      {PageKind::Cmyk32, "cmyk", 24},
      {PageKind::YCbCrJpeg, "ycbcr", 24, 20},  // stored with halved chroma, then encoded again
      {PageKind::Grey8MinIsWhite, "grey-white", 8},
  };
  // One batch serves every case; the distinct input names keep the outputs from replacing each
  // other.
  Batch b;
  for (const auto& c : cases) {
    const std::string input = b.Input(std::string(c.name) + ".tif");
    ASSERT_TRUE(fixtures::WriteTiff(input, PageSpec{c.kind, 64, 48}));
    const FileResult result = b.Convert(input);
    EXPECT_TRUE(result.converted) << c.name;
    EXPECT_EQ(result.outputPath, b.Out(std::string(c.name) + ".jpg"));
    // A single page gets no page marker, so the one written path is outputPath itself.
    EXPECT_EQ(result.writtenPaths, std::vector{result.outputPath});
    const Saved saved = Inspect(result.outputPath, c.kind, 0);
    EXPECT_EQ(saved.width, 64u) << c.name;
    EXPECT_EQ(saved.height, 48u) << c.name;
    if (c.bpp != 0) {
      EXPECT_EQ(saved.bpp, c.bpp) << c.name;
    }
    EXPECT_LE(saved.difference, c.tolerance) << c.name;
  }
  // The conversions above chose 8 and 24 bits, yet the target's depth stays 0.
  EXPECT_EQ(b.target.depth, 0) << "the shared target is never written";
}

// Three pages of different layouts and sizes; each must be written under the base name plus a
// 1-based marker in brackets.
TEST(ConvertOneFile, AllPagesOfAMultiPageFileGetMarkedNames) {
  Batch b;
  const std::vector<PageSpec> pages{
      {PageKind::Rgb24Lzw, 64, 48}, {PageKind::Grey8, 40, 32}, {PageKind::BilevelMinIsWhiteG4, 80, 24}};
  const std::string input = b.Input("name.tif");
  ASSERT_TRUE(fixtures::WriteTiff(input, pages));
  const FileResult result = b.Convert(input);
  ASSERT_TRUE(result.converted);
  EXPECT_EQ(result.outputPath, b.Out("name.jpg"));  // as built, without the marker
  ASSERT_EQ(result.writtenPaths.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Page i of the file is compared with pattern page i, so a swapped order would show up as a
    // large difference.
    const auto& page = pages[static_cast<std::size_t>(i)];
    EXPECT_EQ(result.writtenPaths[static_cast<std::size_t>(i)],
              b.Out("name[" + std::to_string(i + 1) + "].jpg"));
    const Saved saved = Inspect(result.writtenPaths[static_cast<std::size_t>(i)], page.kind, i);
    EXPECT_EQ(saved.width, static_cast<unsigned>(page.width));
    EXPECT_EQ(saved.height, static_cast<unsigned>(page.height));
    EXPECT_LE(saved.difference, kTolerance) << "page " << i + 1;
  }

  // With %frame% in the mask the 1-based page number goes where the mask puts it, giving
  // name_1.jpg to name_3.jpg.
  b.settings.advanced.filenameMask = "%filename%_%frame%.%ext%";
  ASSERT_TRUE(b.Convert(input).converted);
  for (const char* name : {"name_1.jpg", "name_2.jpg", "name_3.jpg"})
    EXPECT_GE(FileSize(b.Out(name)), 0) << name;
}

// Codes as the table uses them: 0 all pages, 1 first, 2 middle, 3 last, anything else all. The
// expected middle page is index (n - 1) / 2 rounded down: 5 pages give index 2 (page 3), 4 pages
// index 1 (page 2), 2 pages index 0 (page 1).
TEST(ConvertOneFile, FrameLoadingSelectsThePages) {
  const struct {
    int pages;
    std::int32_t code;
    std::vector<int> converted;  // 1-based
    // Pages get markers only when more than one is written: ALL on a 1-page file gives plain
    // doc.jpg.
    bool marked;
  } cases[] = {
      {5, 2, {3}, false},
      {4, 2, {2}, false},
      {1, 2, {1}, false},
      {2, 2, {1}, false},
      {5, 1, {1}, false},
      {5, 3, {5}, false},
      {3, 0, {1, 2, 3}, true},
      {1, 0, {1}, false},
      // A code this program does not know converts every page, and the pages keep
      // separate names rather than replacing each other.
      {3, 9, {1, 2, 3}, true},
  };
  for (const auto& c : cases) {
    // A fresh batch for each case, so no output of an earlier case is left to be found.
    Batch b;
    b.settings.input.tiffFrameLoading = c.code;
    std::vector<PageSpec> pages(static_cast<std::size_t>(c.pages), PageSpec{PageKind::Grey8, 32, 24});
    const std::string input = b.Input("doc.tif");
    ASSERT_TRUE(fixtures::WriteTiff(input, pages));
    const FileResult result = b.Convert(input);
    ASSERT_TRUE(result.converted);
    ASSERT_EQ(result.writtenPaths.size(), c.converted.size()) << c.pages << " pages, code " << int{c.code};
    for (std::size_t i = 0; i < c.converted.size(); ++i) {
      const int page = c.converted[i];
      const std::string name = c.marked ? "doc[" + std::to_string(page) + "].jpg" : "doc.jpg";
      EXPECT_EQ(result.writtenPaths[i], b.Out(name));
      // The table is 1-based; the pattern's page index is 0-based.
      EXPECT_LE(Inspect(result.writtenPaths[i], PageKind::Grey8, page - 1).difference, kTolerance)
          << c.pages << " pages, code " << int{c.code} << ", page " << page;
    }
  }
}

// Code 4 is RANDOM. From the fixed seed 11, 200 draws on 4 pages must each be one page in 0..3,
// and between them reach all four.
TEST(SelectPages, RandomPicksOnePageAndReachesEveryPage) {
  RandomIntegers random(11);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    const PageRange range = SelectPages(4, 4, random);
    ASSERT_EQ(range.Count(), 1);
    ASSERT_GE(range.first, 0);
    ASSERT_LE(range.first, 3);
    seen.insert(range.first);
  }
  EXPECT_EQ(seen.size(), 4u);
  // Zero pages give an empty range, whatever the code.
  EXPECT_EQ(SelectPages(0, 0, random).Count(), 0);
}

// The page a RANDOM batch picks is the batch's choice for the file: the same in any worker
// and on a second try, different between batches and between files.
TEST(SelectPages, ARandomPageIsAFunctionOfTheBatchSeedAndTheFile) {
  // With 1000 pages, two different seeds or paths seldom pick the same page; needing more than 10
  // distinct picks out of 20 leaves room for some collisions.
  const auto pick = [](std::uint64_t seed, const std::string& path) {
    RandomIntegers random = PageSelectionRandom(seed, path);
    return SelectPages(4, 1000, random).first;
  };
  // The same seed and path must give the same page, so a retry or another worker converts the same
  // page.
  EXPECT_EQ(pick(42, "/in/a.tif"), pick(42, "/in/a.tif"));
  std::set<int> acrossBatches;
  std::set<int> acrossFiles;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) acrossBatches.insert(pick(seed, "/in/a.tif"));
  for (int i = 0; i < 20; ++i) acrossFiles.insert(pick(42, "/in/" + std::to_string(i) + ".tif"));
  EXPECT_GT(acrossBatches.size(), 10u);
  EXPECT_GT(acrossFiles.size(), 10u);
  // The header promises DrawBatchSeed never returns 0.
  EXPECT_NE(DrawBatchSeed(), 0u);
}

// Through the whole pipeline at the automatic depth: every layout the decoders know comes
// out of the JPEG file upright and in its colours, however the page was widened on the way.
TEST(ConvertOneFile, EveryOddLayoutKeepsItsColoursAtTheAutomaticDepth) {
  // Every odd family goes through one batch at the automatic depth and is compared quadrant by
  // quadrant.
  Batch b;
  for (const testing::OddTiffFamily& family : testing::OddTiffFamilies()) {
    SCOPED_TRACE(family.name);
    std::string name = family.name;
    // Family names hold spaces and other signs; each character that is not a letter or digit
    // becomes '_' so the name works as a file name.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    const std::string input = b.Input(name + ".tif");
    ASSERT_TRUE(family.write(input));
    const FileResult result = b.Convert(input);
    ASSERT_TRUE(result.converted) << ::testing::PrintToString(result.diagnostics);
    const std::string written =
        b.Out(family.pageCount > 1 ? name + "[" + std::to_string(family.page + 1) + "].jpg" : name + ".jpg");
    const Bitmap jpeg(FreeImage_Load(FIF_JPEG, written.c_str(), 0));
    ASSERT_TRUE(jpeg) << written;
    testing::OddTiffFamily expected = family;
    // JPEG has no alpha: transparent areas show white, as on paper.
    if (family.checkAlpha) expected.quadrants = testing::OverBackground(family.quadrants, {255, 255, 255});
    expected.checkAlpha = false;
    // The family's own tolerance plus what JPEG encoding loses.
    expected.tolerance += kTolerance;
    // CompareQuadrants returns an empty string on a match, so a failure prints its description of
    // the mismatch.
    EXPECT_EQ(testing::CompareQuadrants(jpeg.get(), expected), "");
  }
}

// The background under transparent areas is a setting; extra channels that the file does
// not call alpha are no transparency at all.
TEST(ConvertOneFile, TransparentAreasShowTheChosenBackground) {
  const auto familyNamed = [](std::string_view name) {
    const auto& all = testing::OddTiffFamilies();
    return *std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.name == name; });
  };
  struct Case {
    std::string_view family;
    std::string background;
    testing::Rgba under;
  };
  // Each case pairs a background setting, upper or lower case hex, with the colour expected where
  // the page is transparent.
  const Case cases[] = {
      {"rgba 8-bit unassociated alpha", "FFFFFF", {255, 255, 255}},
      {"rgba 8-bit unassociated alpha", "336699", {0x33, 0x66, 0x99}},
      {"cmyk+alpha 8-bit associated", "000000", {0, 0, 0}},
      {"rgba 16-bit unassociated alpha", "ff8000", {255, 128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " over " + c.background);
    Batch b;
    // Each case has its own batch, because the background is a batch setting.
    b.settings.output.alphaBackground = c.background;
    const testing::OddTiffFamily& family = familyNamed(c.family);
    const std::string input = b.Input("alpha.tif");
    ASSERT_TRUE(family.write(input));
    const FileResult result = b.Convert(input);
    ASSERT_TRUE(result.converted) << ::testing::PrintToString(result.diagnostics);
    const Bitmap jpeg(FreeImage_Load(FIF_JPEG, b.Out("alpha.jpg").c_str(), 0));
    testing::OddTiffFamily expected = family;
    expected.quadrants = testing::OverBackground(family.quadrants, c.under);
    expected.checkAlpha = false;
    expected.tolerance += kTolerance;
    EXPECT_EQ(testing::CompareQuadrants(jpeg.get(), expected), "");
  }
  // An extra channel of unspecified meaning (the grey level again: zero where the page is
  // black) is not alpha: the colours stay as they are.
  Batch b;
  // The expected quadrants stay those of the family itself, not composed over any background.
  const testing::OddTiffFamily& extra = familyNamed("grey 8-bit extra channel");
  const std::string input = b.Input("extra.tif");
  ASSERT_TRUE(extra.write(input));
  ASSERT_TRUE(b.Convert(input).converted);
  const Bitmap jpeg(FreeImage_Load(FIF_JPEG, b.Out("extra.jpg").c_str(), 0));
  testing::OddTiffFamily expected = extra;
  expected.tolerance += kTolerance;
  EXPECT_EQ(testing::CompareQuadrants(jpeg.get(), expected), "");
}

// %bpp% in the mask puts the chosen depth into the name, so outputPath shows it: a bilevel fax
// page becomes 8 bits and a 48-bit RGB page 24 bits.
TEST(ConvertOneFile, DepthFollowsThePageAsLoadedAndTheSetting) {
  Batch b;
  b.settings.advanced.filenameMask = "%filename%_%bpp%.%ext%";
  const std::string fax = b.Input("fax.tif");
  const std::string deep = b.Input("deep.tif");
  ASSERT_TRUE(fixtures::WriteTiff(fax, PageSpec{PageKind::BilevelMinIsBlackG4, 64, 48}));
  ASSERT_TRUE(fixtures::WriteTiff(deep, PageSpec{PageKind::Rgb48, 64, 48}));
  EXPECT_EQ(b.Convert(fax).outputPath, b.Out("fax_8.jpg"));
  EXPECT_EQ(b.Convert(deep).outputPath, b.Out("deep_24.jpg"));

  // With automatic depth off, a colour page is saved at the forced 8 bits, which the loaded JPEG
  // confirms.
  b.target.automatic = false;
  b.target.depth = 8;
  const FileResult grey = b.Convert(deep);
  ASSERT_TRUE(grey.converted);
  EXPECT_EQ(grey.outputPath, b.Out("deep_8.jpg"));
  EXPECT_EQ(Inspect(grey.outputPath, PageKind::Rgb48, 0).bpp, 8u);
}

// Old-style JPEG files with and without interchange tags; pages of different widths show that each
// page's own stream was decoded.
TEST(ConvertOneFile, OldStyleJpegPagesShowTheirOwnPictures) {
  for (const bool interchangeTags : {true, false}) {
    Batch b;
    const std::string input = b.Input("old.tif");
    ASSERT_TRUE(fixtures::WriteOldJpegTiff(input, {{64, 48}, {80, 40}}, interchangeTags));
    const FileResult result = b.Convert(input);
    ASSERT_TRUE(result.converted) << interchangeTags;
    ASSERT_EQ(result.writtenPaths.size(), 2u);
    const Saved first = Inspect(result.writtenPaths[0], PageKind::Rgb24Lzw, 0);
    const Saved second = Inspect(result.writtenPaths[1], PageKind::Rgb24Lzw, 1);
    EXPECT_EQ(first.width, 64u);
    EXPECT_EQ(second.width, 80u);
    EXPECT_LE(first.difference, kTolerance);
    EXPECT_LE(second.difference, kTolerance);
  }
}

// PageCompression reads each directory's compression, and FindOldJpegStream returns a page's
// stream bytes, empty past the last page (index 3 of 3 pages).
TEST(OldJpegStream, EachPageIsFoundInItsOwnDirectory) {
  fixtures::TempFolder temp;
  for (const bool interchangeTags : {true, false}) {
    const std::string path = temp.path() + "old.tif";
    ASSERT_TRUE(fixtures::WriteOldJpegTiff(path, {{64, 48}, {80, 40}, {32, 32}}, interchangeTags));
    const std::string bytes = *ReadWholeFile(path);
    for (int page = 0; page < 3; ++page) {
      EXPECT_EQ(PageCompression(bytes, page), kOldStyleJpegCompression);
      Bitmap image = DecodeJpegStream(FindOldJpegStream(bytes, page));
      ASSERT_TRUE(image) << page;
      EXPECT_LE(fixtures::PatternDifference(image.get(), PageKind::Rgb24Lzw, page), kTolerance) << page;
    }
    EXPECT_TRUE(FindOldJpegStream(bytes, 3).empty());
  }
  // A start-of-image marker followed by junk decodes to no bitmap, and text that is not a TIFF has
  // no compression at all.
  EXPECT_FALSE(DecodeJpegStream("\xFF\xD8 not really a JPEG"));
  EXPECT_EQ(PageCompression("not a TIFF", 0), std::nullopt);
}

// Stderr is captured around the conversion: a file that is not a TIFF must fail with diagnostics,
// write nothing and print nothing.
TEST(ConvertOneFile, AFileThatIsNotATiffFailsQuietly) {
  Batch b;
  const std::string input = b.Input("x.tif");
  ASSERT_TRUE(fixtures::WriteNotATiff(input));
  ::testing::internal::CaptureStderr();
  const FileResult result = b.Convert(input);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result.converted);
  EXPECT_TRUE(result.writtenPaths.empty());
  EXPECT_TRUE(b.OutputFiles().empty());
  EXPECT_FALSE(result.diagnostics.empty());
  EXPECT_EQ(printed, "") << "library messages belong to the file's diagnostics";
}

// Messages the libraries raise while reading a good file must not reach stderr either.
TEST(ConvertOneFile, LibraryMessagesOfAGoodFileStayInItsDiagnostics) {
  Batch b;
  const std::string input = b.Input("quiet.tif");
  ASSERT_TRUE(fixtures::WriteTiff(input, PageSpec{PageKind::Rgb24Lzw, 32, 32}));
  ::testing::internal::CaptureStderr();
  const FileResult result = b.Convert(input);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(result.converted);
}

// An existing keep.jpg holds known text, so any overwrite of it would show.
TEST(ConvertOneFile, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
  Batch b;
  const std::string input = b.Input("keep.tif");
  ASSERT_TRUE(fixtures::WriteTiff(input, PageSpec{PageKind::Rgb24Lzw, 64, 48}));
  const std::string target = b.temp.Write("out/keep.jpg", "previous contents");

  // JPEG cannot hold a 32-bit RGBA page: the encoder refuses it.
  b.target.automatic = false;
  // A forced 32-bit depth makes the encoder refuse the page, and the old contents must survive.
  b.target.depth = 32;
  FileResult result = b.Convert(input);
  EXPECT_FALSE(result.converted);
  EXPECT_EQ(ReadWholeFile(target), "previous contents");

  // The file system refuses the rename: a folder stands where the file would go.
  b.target.depth = 24;
  // A mask without %ext% names the output exactly "taken", where a folder already stands, so the
  // final rename fails.
  b.settings.advanced.filenameMask = "taken";
  b.temp.MakeFolder("out/taken");
  result = b.Convert(input);
  EXPECT_FALSE(result.converted);
  EXPECT_TRUE(IsFolder(b.Out("taken")));
  // Only the earlier file and the folder remain, so whatever the failed save wrote on the way was
  // removed.
  EXPECT_EQ(b.OutputFiles(), (std::vector<std::string>{"keep.jpg", "taken"})) << "no temporary file remains";
}

TEST(ConvertOneFile, NeverReplacesAnInputOfTheBatch) {
  Batch b;
  const std::string input = b.Input("scan.tif");
  const std::string other = b.Input("other.tif");
  ASSERT_TRUE(fixtures::WriteTiff(input, PageSpec{PageKind::Grey8, 32, 24}));
  ASSERT_TRUE(fixtures::WriteTiff(other, PageSpec{PageKind::Grey8, 32, 24}));
  const std::string before = *ReadWholeFile(input);
  const std::string otherBefore = *ReadWholeFile(other);
  b.settings.advanced.filenameMask = "%filename%.tif";
  // The same folder, spelled three ways.
  for (const std::string& folder :
       {b.temp.path() + "in/", b.temp.path() + "in/./", b.temp.path() + "out/../in/"}) {
    // Each spelling reaches the input folder, so each must be refused with diagnostics rather than
    // accepted by comparing text.
    b.batch.outputFolder = folder;
    const FileResult result = b.Convert(input);
    EXPECT_FALSE(result.converted) << folder;
    EXPECT_FALSE(result.diagnostics.empty());
  }
  // Naming the other input of the batch must be refused too; both inputs must keep their bytes.
  b.settings.advanced.filenameMask = "other.tif";  // another input of the same batch
  EXPECT_FALSE(b.Convert(input).converted);
  EXPECT_EQ(ReadWholeFile(input), before);
  EXPECT_EQ(ReadWholeFile(other), otherBefore);
}

}  // namespace
}  // namespace rastrel
