/*
 * Runs the batch's own checks in the window's order and maps the first failure to a message key
 * and its fill-in value. CheckConversion wraps its arguments in a CheckSubject, asks
 * FirstFailedCheck for the first failure and returns nothing when all pass.
 */
#include "gui/conversion_checks.h"

#include "batch/batch_checks.h"
#include "engine/overlay_stages.h"

namespace rastrel {
namespace {

// The window's words for a failed check: the key of its message in group Msg.
const char* MessageKey(BatchCheck check) {
  switch (check) {
    case BatchCheck::NoInputs:
      return "Empty input files";
    case BatchCheck::EmptyOutputFolder:
      return "Empty output folder";
    case BatchCheck::InvalidOutputFolder:
      return "Invalid output folder";
    case BatchCheck::Width:
      return "Invalid width";
    case BatchCheck::Height:
      return "Invalid height";
    case BatchCheck::WatermarkFont:
      return "Invalid watermark font";
    case BatchCheck::EmptyWatermarkImage:
      return "Empty watermark image";
    case BatchCheck::WatermarkImage:
      return "Invalid watermark image";
    default:
      // The window asks none of the others.
      return "Invalid settings";
  }
}

}  // namespace

std::optional<ConversionProblem> CheckConversion(std::size_t inputCount, const std::string& outputFolder,
                                                 const Settings& settings,
                                                 const std::function<bool()>& fontLoads) {
  const CheckSubject subject{settings, {}, inputCount, outputFolder, fontLoads};
  const std::optional<CheckFailure> failure = FirstFailedCheck(subject, CheckOrder::Window);
  if (!failure) return std::nullopt;
  // failure->subject becomes the message's value, such as the trimmed folder or the font name.
  return ConversionProblem{MessageKey(failure->check), failure->subject};
}

bool WatermarkFontLoads(const Settings& settings) {
  std::string error;
  // The error text is discarded; only whether a non-null result came back counts.
  return OverlayStages::Load(settings, error) != nullptr;
}

}  // namespace rastrel
