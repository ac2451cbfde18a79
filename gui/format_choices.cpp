/*
 * Builds the format box's entries from the registry's output formats, and finds the entry that
 * matches a stored extension.
 */
#include "gui/format_choices.h"

#include <cctype>

namespace rastrel {

std::vector<FormatChoice> OutputFormatChoices(const FormatRegistry& registry) {
  std::vector<FormatChoice> choices;
  for (const std::string& extension : registry.OutputFormats()) {
    choices.push_back({extension, registry.OutputFormatLabel(extension)});
  }
  return choices;
}

int FormatChoiceIndex(const std::vector<FormatChoice>& choices, const std::string& extension) {
  std::string lowered = extension;
  // Lowers the extension so that "JPG" matches the stored "jpg"; the unsigned char cast keeps
  // tolower defined for bytes above 127.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].extension == lowered) return static_cast<int>(i);
  }
  return choices.empty() ? -1 : 0;
}

}  // namespace rastrel
