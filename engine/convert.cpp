#include "engine/convert.h"

#include <FreeImage.h>

#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "codec/diagnostics.h"
#include "codec/direct_jpeg.h"
#include "codec/encoding.h"
#include "codec/page_limit.h"
#include "codec/page_source.h"
#include "engine/alpha.h"
#include "engine/colour.h"
#include "engine/geometry.h"
#include "engine/naming.h"
#include "engine/overlay_stages.h"
#include "engine/save.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "settings/setting_codes.h"

namespace rastrel {
namespace {

// 1-bit, 8-bit and wider greyscale pages continue as standard 8-bit (or 1-bit) bitmaps.
Bitmap NormaliseGreyscale(Bitmap image) {
  if (!image) return image;
  const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(image.get());
  if (type != FIC_MINISWHITE && type != FIC_MINISBLACK) return image;
  // On an ordinary bitmap the library's conversion is an exact copy: skip it.
  if (FreeImage_GetImageType(image.get()) == FIT_BITMAP) return image;
  return Bitmap(FreeImage_ConvertToStandardType(image.get(), TRUE));
}

constexpr unsigned kLargestJpegSide = 65500;  // libjpeg's JPEG_MAX_DIMENSION

struct PageSize {
  int width = 0;
  int height = 0;
};
PageSize Measure(const Bitmap& image) {
  return {static_cast<int>(image.width()), static_cast<int>(image.height())};
}

// Stages 13 and 14: the page's path, then its save. Empty when it saved, else why not.
template <typename Save>
std::string NameAndSave(bool marker, ConversionContext& context, Save&& save) {
  const BatchContext& batch = context.batch;
  const std::string& extension = batch.target.extension;
  std::string folder = batch.outputFolder;
  if (batch.settings.advanced.keepSubfolders != 0) folder += context.relativeSubfolder;
  context.outputPath = folder + ExpandFilenameMask(context);
  PageDestination destination;
  destination.unmarkedPath = context.outputPath;
  destination.markerPage = marker ? context.page.number : 0;
  destination.path =
      marker ? AddFrameMarker(context.outputPath, context.page.number, extension) : context.outputPath;
  // A mask is text from a profile or a command line: it must not reach other folders.
  if (std::string problem = OutputPathProblem(destination.path, folder); !problem.empty())
    return problem + ": " + destination.path;
  std::string reason;
  if (!CreateFoldersForPath(destination.path, folder, reason)) return reason;
  std::string systemError;
  const SaveOutcome outcome = save(destination, systemError);
  if (outcome != SaveOutcome::Saved) {
    reason = std::string(DescribeSaveOutcome(outcome)) + ": " + destination.path;
    if (!systemError.empty()) reason += ": " + systemError;
    return reason;
  }
  context.writtenPaths.push_back(destination.path);
  return {};
}

// A page that no stage changes, encoded straight from the file; nullopt when it has to
// take the general path. Else empty when it saved, or why not.
std::optional<std::string> ConvertPageDirectly(int index, bool marker, ConversionContext& context,
                                               DiagnosticsCapture& diagnostics) {
  const BatchContext& batch = context.batch;
  diagnostics.ResetErrors();
  std::optional<DirectPage> page =
      EncodePageDirectly(context.currentInputPath, index, batch.target, MaxDecodedPageBytes(batch.settings));
  if (!page) return std::nullopt;
  // Strips that libtiff could not read come out as blank bands: not the picture.
  if (diagnostics.errorCount() > 0) return diagnostics.firstError();
  context.page = PageFacts{page->sourceDepth, page->width, page->height, index + 1, page->depth};
  return NameAndSave(marker, context, [&](const PageDestination& destination, std::string& systemError) {
    return SaveEncodedPage(page->jpeg, destination, batch, &systemError);
  });
}

// Stages 1 to 14 for one page; empty when its save succeeded, else why not.
std::string ConvertPage(Bitmap image, int index, bool marker, ConversionContext& context) {
  const Settings& settings = context.batch.settings;
  const ConversionTarget& target = context.batch.target;
  std::string profile;
  if (const FIICCPROFILE* stored = FreeImage_GetICCProfile(image.get());
      stored != nullptr && stored->size > 0)
    profile.assign(static_cast<const char*>(stored->data), stored->size);

  image = RotateImage(std::move(image), settings);
  PageSize size = Measure(image);
  image = ResizeImage(std::move(image), size.width, size.height, settings);
  size = Measure(image);
  image = NormaliseGreyscale(std::move(image));
  if (image) FlipImage(image, settings);
  image = CorrectColors(std::move(image), settings);
  image = GreyscaleImage(std::move(image), settings);
  image = ThresholdImage(std::move(image), settings);
  image = DitherImage(std::move(image), settings);
  const OverlayStages* overlay = context.batch.overlay;  // present whenever a stage of its is on
  if (overlay != nullptr) image = overlay->ApplyFrame(std::move(image), size.width, size.height, settings);

  context.page.width = size.width;
  context.page.height = size.height;
  context.page.number = index + 1;
  // Chosen from the depth as loaded, before the watermark, so that its text shows the
  // depth the page is written in.
  context.page.depth = OutputDepthForImage(target, context.page.sourceDepth, image);

  if (overlay != nullptr) {
    image = overlay->ApplyWatermark(std::move(image), size.width, size.height, context);
    // A coloured watermark on a grey page keeps its colour.
    context.page.depth = OutputDepthForImage(target, context.page.depth, image);
  }
  image = ConvertToOutputDepth(std::move(image), context.page.depth, target.extension);
  MatchColourProfile(image.get(), profile);

  return NameAndSave(marker, context, [&](const PageDestination& destination, std::string& systemError) {
    if (target.extension == "jpg" &&
        (image.width() > kLargestJpegSide || image.height() > kLargestJpegSide)) {
      systemError = "the page is " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                    " pixels, and a JPEG file holds at most " + std::to_string(kLargestJpegSide) +
                    " on a side: resize it (--width, --height)";
      return SaveOutcome::EncodeFailed;
    }
    return SavePage(image, destination, context.batch, &systemError);
  });
}

// Why a file that opens as no image at all was not converted.
std::string UnreadableFileReason(const std::string& path, const DiagnosticsCapture& diagnostics) {
  if (std::string problem = FileReadProblem(path); !problem.empty()) return problem;
  std::string reason = "not a TIFF file that can be read";
  if (diagnostics.errorCount() > 0) reason += " (" + diagnostics.firstError() + ")";
  return reason;
}

// Every selected page, each converted or failed on its own: a file counts as converted only
// when every page did, while the pages that converted stay written.
bool ConvertPages(ConversionContext& context, DiagnosticsCapture& diagnostics) {
  if (context.batch.overlay == nullptr && OverlayStages::Needed(context.batch.settings)) {
    // Written without its frame or watermark, the file would pass for a finished one.
    context.reason = "the frame and watermark stages were not loaded for this batch";
    diagnostics.Add(context.reason);
    return false;
  }
  const TransformSettings& transform = context.batch.settings.transform;
  ResizeTarget resize;
  resize.on = transform.doImageResize != 0;
  resize.width = transform.imageWidth;
  resize.widthPercent = CodeAs<SizeUnit>(transform.imageWidthUnit) == SizeUnit::Percent;
  resize.height = transform.imageHeight;
  resize.heightPercent = CodeAs<SizeUnit>(transform.imageHeightUnit) == SizeUnit::Percent;
  PageSource source(context.currentInputPath, context.batch.libtiffOnly,
                    MaxDecodedPageBytes(context.batch.settings), resize);
  const int pageCount = source.PageCount();
  if (pageCount == 0) {
    context.reason = UnreadableFileReason(context.currentInputPath, diagnostics);
    diagnostics.Add(context.reason);
    return false;
  }
  RandomIntegers random = PageSelectionRandom(context.batch.randomSeed, context.currentInputPath);
  const PageRange pages = SelectPages(context.batch.settings.input.tiffFrameLoading, pageCount, random);
  const bool marker = NeedsFrameMarker(context.batch.settings, pages.Count());

  // The second attempt at a file that ended its worker uses the careful decoder alone.
  const bool direct = StagesLeavePagesUnchanged(context.batch.settings) && !context.batch.libtiffOnly;

  int failedPages = 0;
  const auto pageFailed = [&](int index, const std::string& why) {
    diagnostics.Add(why);
    if (failedPages++ == 0)
      context.reason = pageCount > 1 ? "page " + std::to_string(index + 1) + ": " + why : why;
  };
  for (int index = pages.first; index <= pages.last; ++index) {
    if (pageCount > 1) diagnostics.SetPrefix("page " + std::to_string(index + 1) + ": ");
    if (direct) {
      if (const std::optional<std::string> failure =
              ConvertPageDirectly(index, marker, context, diagnostics)) {
        if (!failure->empty()) pageFailed(index, *failure);
        continue;
      }
    }
    Bitmap image = source.Load(index, diagnostics);
    context.page = PageFacts{};
    context.page.sourceDepth = source.SourceDepth();
    if (!source.LoadError().empty() || image.width() == 0 || image.height() == 0) {
      // A page the decoder called broken is not written: it would pass for the picture.
      pageFailed(index, source.LoadError().empty() ? "the page has no image" : source.LoadError());
      continue;
    }
    // Before any stage: resizing and rotating straight alpha would bleed the colour stored
    // under transparent pixels into their neighbours.
    image = FlattenAlpha(std::move(image), source.HasAlpha(), context.batch.settings.output.alphaBackground);
    if (!image) {
      pageFailed(index, "not enough memory to paint the page's transparent areas");
      continue;
    }
    if (std::string failure = ConvertPage(std::move(image), index, marker, context); !failure.empty())
      pageFailed(index, failure);
  }
  diagnostics.SetPrefix({});
  if (failedPages > 1) context.reason += " (" + std::to_string(failedPages) + " pages not converted)";
  return failedPages == 0 && pages.Count() > 0;
}

}  // namespace

std::uint64_t DrawBatchSeed() {
  RandomIntegers random;
  // Never 0, which stands for "draw one".
  return static_cast<std::uint64_t>(random.Between(1, std::numeric_limits<std::int64_t>::max()));
}

RandomIntegers PageSelectionRandom(std::uint64_t batchSeed, std::string_view path) {
  // FNV-1a over the path: the same file gets the same draw within a batch, whichever worker
  // converts it and however often it is tried.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return RandomIntegers(batchSeed ^ hash);
}

PageRange SelectPages(std::int32_t frameLoading, int pageCount, RandomIntegers& random) {
  if (pageCount <= 0) return PageRange{};
  int page = 0;
  switch (CodeAs<FrameLoading>(frameLoading)) {
    case FrameLoading::First:
      page = 0;
      break;
    case FrameLoading::Middle:  // page 1 of 1 or 2, page 2 of 3 or 4, page 3 of 5
      page = (pageCount + 1) / 2 - 1;
      break;
    case FrameLoading::Last:
      page = pageCount - 1;
      break;
    case FrameLoading::Random:
      page = static_cast<int>(random.Between(1, pageCount)) - 1;
      break;
    default:  // All, and any code this program does not know
      return PageRange{0, pageCount - 1};
  }
  return PageRange{page, page};
}

bool ConvertOneFile(ConversionContext& context) {
  DiagnosticsCapture diagnostics(context.diagnostics);
  try {
    return ConvertPages(context, diagnostics);
  } catch (const std::exception& error) {
    context.reason = std::string("conversion stopped: ") + error.what();
    diagnostics.Add(context.reason);
  } catch (...) {
    context.reason = "conversion stopped by an unknown error";
    diagnostics.Add(context.reason);
  }
  return false;
}

FileResult ConvertInputFile(const BatchContext& batch, const InputEntry& entry,
                            const FileCounters& counters) {
  if (batch.settings.advanced.keepSubfolders != 0) CreateOutputSubfolders(batch, entry.relativeSubfolder);
  ConversionContext context{batch, entry.path, entry.relativeSubfolder, counters, {}, {}, {}, {}, {}};
  FileResult result;
  result.converted = ConvertOneFile(context);
  // Staged pages get their time when they are moved into place.
  if (result.converted && batch.staging == nullptr) StampOutputFileTime(context);
  result.outputPath = std::move(context.outputPath);
  result.writtenPaths = std::move(context.writtenPaths);
  result.diagnostics = std::move(context.diagnostics);
  if (!result.converted) result.reason = context.reason.empty() ? "not converted" : std::move(context.reason);
  return result;
}

}  // namespace rastrel
