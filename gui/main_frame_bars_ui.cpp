// The main window's menu bar, toolbar and pictures, rebuilt whenever the theme or the
// toolbar size changes.
#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "gui/images_ui.h"
#include "gui/main_frame_ui.h"
#include "gui/theme_config.h"
#include "gui/window_state.h"
#include "gui/wx_text_ui.h"

namespace rastrel {

void MainFrame::BuildMenuBar() {
  auto* bar = new wxMenuBar;
  const auto makeItem = [this](wxMenu* menu, const MenuEntry& entry) {
    if (entry.separator) {
      menu->AppendSeparator();
      return;
    }
    const CommandInfo& info = InfoOf(entry.command);
    wxString label = Text("Menu", info.menuKey);
    if (!info.shortcut.empty())
      label += "\t" + wxString::FromUTF8(info.shortcut.data(), info.shortcut.size());
    auto* item = new wxMenuItem(menu, CommandId(entry.command), label);
    item->SetBitmap(IconBundle(session_.images, info.iconKey));
    menu->Append(item);
  };
  for (const MenuInfo& menuInfo : MainMenus()) {
    auto* menu = new wxMenu;
    for (const MenuEntry& entry : menuInfo.entries) makeItem(menu, entry);
    bar->Append(menu, Text("Menu", menuInfo.titleKey));
  }
  // The frame never deletes a menu bar it is given a replacement for.
  wxMenuBar* old = GetMenuBar();
  SetMenuBar(nullptr);
  delete old;
  SetMenuBar(bar);
  contextMenu_ = std::make_unique<wxMenu>();
  for (const MenuEntry& entry : ListContextMenu()) makeItem(contextMenu_.get(), entry);
}

void MainFrame::BuildToolBar() {
  if (wxToolBar* old = GetToolBar()) {
    SetToolBar(nullptr);
    old->Destroy();
  }
  const int pixels = ToolbarIconPixels(session_.settings.interface.uiSize);
  wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  bar->SetToolBitmapSize(wxSize(pixels, pixels));
  for (const MenuEntry& entry : MainToolbar()) {
    if (entry.separator) {
      bar->AddSeparator();
      continue;
    }
    const CommandInfo& info = InfoOf(entry.command);
    wxString tip = Text("Menu", info.menuKey);
    bar->AddTool(CommandId(entry.command), tip,
                 SquareBundle(ImageOf(session_.images.toolbar, info.iconKey), pixels), tip);
  }
  bar->Realize();
  // GTK would fold the tools that do not fit into an overflow menu; the window keeps them
  // all in sight instead, and its minimum width follows.
  GtkWidget* box = static_cast<GtkWidget*>(bar->GetHandle());
  GtkWidget* tools = GTK_IS_BIN(box) ? gtk_bin_get_child(GTK_BIN(box)) : box;
  if (GTK_IS_TOOLBAR(tools)) gtk_toolbar_set_show_arrow(GTK_TOOLBAR(tools), FALSE);
}

void MainFrame::ApplyPicturesToControls() {
  const ImageSets& images = session_.images;
  convertButton_->SetBitmap(SquareBundle(ImageOf(images.buttons, "Convert"), 64));
  folderButton_->SetBitmap(IconBundle(images, "OutFolder"));
  formatButton_->SetBitmap(IconBundle(images, "OutFormat"));
  const wxBitmapBundle favourite = IconBundle(images, "FavFolder");
  for (unsigned i = 0; i < folderBox_->GetCount(); ++i) folderBox_->SetItemBitmap(i, favourite);
  const wxBitmapBundle format = IconBundle(images, "New");
  for (unsigned i = 0; i < formatBox_->GetCount(); ++i) formatBox_->SetItemBitmap(i, format);
}

void MainFrame::UpdateMinimumSize() {
  // The minimum is the smallest size at which nothing is cut: at least 510 x 330, more when
  // the desktop's fonts or the toolbar's icon size need it.
  wxSize best = ClientToWindowSize(panel_->GetSizer()->GetMinSize());
  if (wxToolBar* bar = GetToolBar()) best.x = std::max(best.x, ClientToWindowSize(bar->GetBestSize()).x);
  const wxSize minimum(std::max(best.x, kMinWindowWidth), std::max(best.y, kMinWindowHeight));
  if (minimum == GetMinSize()) return;
  SetMinSize(minimum);
  // The window system enforces the minimum itself. Setting a size here as well would race
  // with the first sizes the window manager reports and undo the size the settings asked for.
}

}  // namespace rastrel
