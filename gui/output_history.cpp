/*
 * Keeps the recent output folders as one TAB-separated string: adding a folder rebuilds the string
 * with that folder in front, and filling the box splits the same string back into entries. Both go
 * through SplitTabs, which keeps empty fields so that each caller decides how to treat them.
 */
#include "gui/output_history.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cctype>

namespace rastrel {

namespace {

// Always returns at least one field: an empty text gives one empty field, and "a\t\tb" gives "a",
// "", "b". The loop ends after the first field with no TAB after it.
std::vector<std::string> SplitTabs(const std::string& text) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  while (true) {
    const auto tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

}  // namespace

std::string AddOutputFolderToHistory(const std::string& history, const std::string& folder, int limit) {
  // The new folder fills the first slot before the limit is checked, so a limit of 1 or less
  // yields just the folder.
  std::vector<std::string> kept{folder};
  for (const std::string& entry : SplitTabs(history)) {
    if (static_cast<int>(kept.size()) >= limit) break;
    // Skipped entries never reach `kept`, so empty entries and the old copy of the folder do not
    // use up the limit.
    if (entry.empty() || EqualsIgnoringAsciiCase(entry, folder)) continue;
    kept.push_back(entry);
  }
  std::string joined;
  for (const std::string& entry : kept) {
    if (!joined.empty()) joined += '\t';
    joined += entry;
  }
  return joined;
}

FolderListFill FillOutputFolderList(const std::string& history, int limit, const std::string& current) {
  FolderListFill fill;
  if (history.empty()) return fill;
  fill.replace = true;
  const std::vector<std::string> fields = SplitTabs(history);
  // The limit counts raw fields, empty ones included. With limit 3, " /a/ \t\t/b/\t/c/" yields
  // only /a/ and /b/.
  for (int i = 0; i < limit && i < static_cast<int>(fields.size()); ++i) {
    std::string entry(TrimSpaces(fields[static_cast<std::size_t>(i)]));
    if (!entry.empty()) fill.entries.push_back(std::move(entry));
  }
  // Every field within the limit was blank, so the result is replace true, no entries and
  // selection -1.
  if (fill.entries.empty()) return fill;
  // This is an exact, case-sensitive match against the trimmed entries; when nothing matches, the
  // first entry (index 0) is selected.
  const auto found = std::find(fill.entries.begin(), fill.entries.end(), current);
  fill.selection = found == fill.entries.end() ? 0 : static_cast<int>(found - fill.entries.begin());
  return fill;
}

}  // namespace rastrel
