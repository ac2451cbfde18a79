#include "gui/file_list_model.h"

#include <algorithm>

namespace rastrel {

std::optional<std::size_t> FileListModel::DeleteRows(std::vector<std::size_t> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::lower_bound(rows.begin(), rows.end(), inputs_.size()), rows.end());
  if (rows.empty()) return std::nullopt;

  // One rebuild instead of a removal per row: deleting thousands of selected rows of a long
  // list stays linear.
  std::vector<InputEntry> kept;
  kept.reserve(inputs_.size() - rows.size());
  auto next = rows.begin();
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    if (next != rows.end() && *next == i) {
      ++next;
      continue;
    }
    kept.push_back(inputs_.entries()[i]);
  }
  inputs_.Clear();
  for (InputEntry& entry : kept) inputs_.Add(std::move(entry.path), std::move(entry.relativeSubfolder));

  if (inputs_.empty()) return std::nullopt;
  // Each removal shifts the later rows up, so the last removed row's position is its index
  // less the rows removed before it.
  const std::size_t position = rows.back() - (rows.size() - 1);
  return std::min(position, inputs_.size() - 1);
}

std::string FileListModel::CopyText(const std::vector<std::size_t>& rows) const {
  std::string text;
  for (const std::size_t row : rows) {
    if (row >= inputs_.size()) continue;
    if (!text.empty()) text += "\r\n";
    text += RowText(row);
  }
  return text;
}

}  // namespace rastrel
