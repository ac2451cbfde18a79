// What Convert checks before a batch may start: the batch's own checks in the window's
// order, the first failure worded as the window's warning; nothing else happens then.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace rastrel {

struct ConversionProblem {
  std::string messageKey;  // group Msg of the language table
  std::string value;       // fills %s1%, when the message has it
};

// `outputFolder` as the output-folder box shows it; surrounding spaces do not count.
// `fontLoads` answers whether the text watermark's font can be loaded.
std::optional<ConversionProblem> CheckConversion(std::size_t inputCount, const std::string& outputFolder,
                                                 const Settings& settings,
                                                 const std::function<bool()>& fontLoads);

// Loads the watermark's font through the drawing module, as a batch would.
bool WatermarkFontLoads(const Settings& settings);

}  // namespace rastrel
