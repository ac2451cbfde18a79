// The file list of the main window and the input map behind it are one set of data: the
// list shows the map's entries in order, and every change goes through here so the two
// never differ. The list control is virtual and asks for rows by index.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formats/input_map.h"

namespace rastrel {

class FileListModel {
 public:
  explicit FileListModel(InputMap& inputs) : inputs_(inputs) {}

  std::size_t RowCount() const { return inputs_.size(); }
  const std::string& RowText(std::size_t row) const { return inputs_.entries()[row].path; }

  // Removes the rows (any order, duplicates allowed, out-of-range ignored) and their map
  // entries. Returns the row to select afterwards: the one now at the position of the last
  // removed row, or the one before it when that position is past the end; none when the list
  // is empty or nothing was removed.
  std::optional<std::size_t> DeleteRows(std::vector<std::size_t> rows);

  // The texts of the rows, each followed by CR LF, without the final CR LF; empty for none.
  std::string CopyText(const std::vector<std::size_t>& rows) const;

  void Clear() { inputs_.Clear(); }

 private:
  InputMap& inputs_;
};

}  // namespace rastrel
