/*
 * A virtual report list with one column that shows the model's rows: the control stores only a row
 * count and asks OnGetItemText for each visible row's text. After the model changes, SyncRowCount
 * must be called so the count and the drawing follow it.
 */
#include "gui/file_list_ui.h"

namespace rastrel {

FileListCtrl::FileListCtrl(wxWindow* parent, const FileListModel& model, const wxString& header)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
      model_(model) {
  AppendColumn(header);
  Bind(wxEVT_SIZE, &FileListCtrl::OnSize, this);
  SyncRowCount();
}

void FileListCtrl::SyncRowCount() {
  SetItemCount(static_cast<long>(model_.RowCount()));
  Refresh();
}

std::vector<std::size_t> FileListCtrl::SelectedRows() const {
  std::vector<std::size_t> rows;
  // Walks the selection from -1, each call returning the next selected index, until -1 ends it.
  for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    rows.push_back(static_cast<std::size_t>(item));
  }
  return rows;
}

void FileListCtrl::SelectOnly(std::size_t row) {
  // Clearing first leaves exactly one selected row, which also takes the focus.
  ClearSelection();
  const long item = static_cast<long>(row);
  SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  EnsureVisible(item);
}

void FileListCtrl::SelectAllRows() {
  // Item -1 applies the state to every row; an empty list is skipped.
  if (GetItemCount() > 0) SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void FileListCtrl::ClearSelection() {
  if (GetItemCount() > 0) SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

wxString FileListCtrl::OnGetItemText(long item, long) const {
  if (item < 0 || static_cast<std::size_t>(item) >= model_.RowCount()) return {};
  return wxString::FromUTF8(model_.RowText(static_cast<std::size_t>(item)));
}

void FileListCtrl::OnSize(wxSizeEvent& event) {
  // The one column fills the list, so a long path is cut only at the list's edge.
  SetColumnWidth(0, std::max(GetClientSize().GetWidth() - 4, 50));
  event.Skip();
}

}  // namespace rastrel
