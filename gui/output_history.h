// The recent output folders: a TAB-separated text in the settings, newest first, and the
// entries the output-folder box shows from it.
#pragma once

#include <string>
#include <vector>

namespace rastrel {

// `folder` first, then the earlier entries without empty ones and without any equal to it
// ignoring letter case, cut to `limit` entries; TAB-separated.
std::string AddOutputFolderToHistory(const std::string& history, const std::string& folder, int limit);

struct FolderListFill {
  bool replace = false;              // false: the box keeps what it shows
  std::vector<std::string> entries;  // when replacing
  int selection = -1;                // index into entries
};

// What the output-folder box shows: the first `limit` fields of the history with spaces
// trimmed and empty ones skipped, selecting `current` when present, else the first. An empty
// history leaves the box as it is.
FolderListFill FillOutputFolderList(const std::string& history, int limit, const std::string& current);

}  // namespace rastrel
