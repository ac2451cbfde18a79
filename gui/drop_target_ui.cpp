/*
 * Converts each dropped name to UTF-8, hands all of them to the receiver in one call and accepts
 * the drop.
 */
#include "gui/drop_target_ui.h"

namespace rastrel {

bool PathDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const wxString& name : names) paths.emplace_back(name.utf8_str());
  receiver_(paths);
  return true;
}

}  // namespace rastrel
