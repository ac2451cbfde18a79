// Files and folders dropped on the main window (a GTK file manager offers them as
// text/uri-list), handed over as local paths in the order dropped.
#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

namespace rastrel {

class PathDropTarget : public wxFileDropTarget {
 public:
  using Receiver = std::function<void(const std::vector<std::string>& paths)>;
  explicit PathDropTarget(Receiver receiver) : receiver_(std::move(receiver)) {}

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  Receiver receiver_;
};

}  // namespace rastrel
