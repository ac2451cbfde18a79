// The entries of the output-format box: every output format of the product.
#pragma once

#include <string>
#include <vector>

#include "formats/format_registry.h"

namespace rastrel {

struct FormatChoice {
  std::string extension;  // lower case, as `Output`/`Format` stores it
  std::string label;      // "JPG (JPEG File Format)"
};

std::vector<FormatChoice> OutputFormatChoices(const FormatRegistry& registry);

// The entry of `extension` (letter case ignored), else the first; -1 when there are none.
int FormatChoiceIndex(const std::vector<FormatChoice>& choices, const std::string& extension);

}  // namespace rastrel
