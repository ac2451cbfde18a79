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

#include "settings/batch_check.h"
#include "settings/settings.h"

namespace rastrel {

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

// One check on its own: the failure when it fails, none when it passes.
std::optional<CheckFailure> RunCheck(BatchCheck check, const CheckSubject& subject);

// The first check of `order` that fails, or none.
std::optional<CheckFailure> FirstFailedCheck(const CheckSubject& subject, CheckOrder order);

}  // namespace rastrel
