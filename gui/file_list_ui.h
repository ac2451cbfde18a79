// The main window's file list: a virtual report view that shows the rows of FileListModel,
// so a list of 100,000 files costs no more than the rows on screen.
#pragma once

#include <wx/listctrl.h>

#include <cstddef>
#include <vector>

#include "gui/file_list_model.h"

namespace rastrel {

class FileListCtrl : public wxListCtrl {
 public:
  FileListCtrl(wxWindow* parent, const FileListModel& model, const wxString& header);

  // After the model changed: the row count, and a repaint.
  void SyncRowCount();
  std::vector<std::size_t> SelectedRows() const;
  void SelectOnly(std::size_t row);
  void SelectAllRows();
  void ClearSelection();

 protected:
  wxString OnGetItemText(long item, long column) const override;

 private:
  void OnSize(wxSizeEvent& event);

  const FileListModel& model_;
};

}  // namespace rastrel
