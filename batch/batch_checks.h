// The checks a batch must pass before it starts, in one place for both faces. Each face asks
// them in its own order (the console as it echoes its settings, the window as its Convert
// command has always asked), and words the first failure its own way: a line on the console,
// a warning box in the window.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace rastrel {

enum class BatchCheck {
  NoInputs,             // nothing to convert
  EmptyOutputFolder,    // no output folder given
  InvalidOutputFolder,  // the output folder does not exist
  ConversionType,       // not an output format of the product
  Depth,                // the type's depth setting is not one it allows
  Quality,              // the type's quality setting is outside 1..100
  Width,                // resize on and no width
  Height,               // resize on and no height
  Brightness,           // colour correction on and brightness outside -100..100
  Contrast,             // the same for contrast
  Gamma,                // gamma outside 0.01..9.99 (NaN too)
  WatermarkFont,        // a text watermark whose font cannot be loaded
  EmptyWatermarkImage,  // an image watermark that names no file
  WatermarkImage,       // an image watermark whose file is missing or empty
};

enum class CheckOrder {
  Console,  // conversion type, depth, quality, size, colour correction, watermark
  Window,   // inputs, output folder, size, watermark
};

struct CheckFailure {
  BatchCheck check;
  // What the message names: the output folder, the font, the watermark image, or the
  // conversion type (for the depth and quality checks too).
  std::string subject;
  bool operator==(const CheckFailure&) const = default;
};

struct CheckSubject {
  const Settings& settings;
  std::string conversionType;
  std::size_t inputCount = 0;  // the window's list; not asked on the console
  std::string outputFolder;    // as the window's control holds it; not asked on the console
  // Loads the watermark font; true when it loads. The caller keeps what it loaded for the
  // batch, so the check costs no second load.
  std::function<bool()> fontLoads;
};

// The first check of `order` that fails, or none.
std::optional<CheckFailure> FirstFailedCheck(const CheckSubject& subject, CheckOrder order);

}  // namespace rastrel
