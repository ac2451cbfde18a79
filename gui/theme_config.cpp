/*
 * Implements the theme.cfg lookup as plain string searches rather than a line parser. A case-blind
 * search finds the section header, a second case-blind search for CR LF plus the key finds the
 * line, and the value is cut out of that line. The image-name and icon-size helpers then turn a
 * found value into an archive entry name.
 */
#include "gui/theme_config.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rastrel {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Runs a case-blind std::search starting at `from`. An empty `what` returns `from` itself, because
// the end check rejects only non-empty patterns.
std::string_view::size_type FindIgnoringCase(std::string_view text, std::string_view what,
                                             std::string_view::size_type from) {
  // Guards the iterator arithmetic below; a start past the end finds nothing.
  if (from > text.size()) return std::string_view::npos;
  const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), what.begin(),
                                 what.end(), [](char a, char b) { return Lower(a) == Lower(b); });
  if (found == text.end() && !what.empty()) return std::string_view::npos;
  return static_cast<std::string_view::size_type>(found - text.begin());
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  // A text that is empty or all blanks gives an empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string ReadThemeValue(std::string_view text, std::string_view section, std::string_view key) {
  std::string header(1, '[');
  header.append(section).push_back(']');
  const auto sectionStart = FindIgnoringCase(text, header, 0);
  if (sectionStart == std::string_view::npos) return {};
  // The section ends at the next '[' anywhere after the header's own bracket; with no later '[',
  // it runs to the end of the text.
  auto sectionEnd = text.find('[', sectionStart + 1);
  if (sectionEnd == std::string_view::npos) sectionEnd = text.size();

  // Searching for CR LF followed by the key anchors the key at a line start. The search begins at
  // the header, and a match at or past sectionEnd belongs to a later section.
  std::string lineStart("\r\n");
  lineStart.append(key);
  const auto keyAt = FindIgnoringCase(text, lineStart, sectionStart);
  if (keyAt == std::string_view::npos || keyAt >= sectionEnd) return {};
  // Skips the CR LF, so `line` starts at the key's first letter.
  const auto from = keyAt + 2;
  auto lineEnd = text.find("\r\n", from);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  const std::string_view line = text.substr(from, lineEnd - from);

  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view value = line.substr(equals + 1);
  // Keeps only what lies before a second '=': "\tcopy=old" becomes "\tcopy", which is then trimmed
  // to "copy".
  value = value.substr(0, value.find('='));
  return std::string(Trim(value));
}

std::string ThemeImageFileName(std::string_view value, int pixels) {
  if (FindIgnoringCase(value, ".png", 0) != std::string_view::npos) return std::string(value);
  std::string name(value);
  name.append("_").append(std::to_string(pixels)).append(".png");
  return name;
}

int ToolbarIconPixels(int uiSize) {
  // The index is the UI Size, so size 3 gives 48 and size 1 gives 24.
  constexpr std::array<int, 5> kPixels = {16, 24, 32, 48, 64};
  return uiSize >= 0 && uiSize < static_cast<int>(kPixels.size()) ? kPixels[static_cast<std::size_t>(uiSize)]
                                                                  : 16;
}

}  // namespace rastrel
