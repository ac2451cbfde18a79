/*
 * Built-in pictures load first, then the pack list, which LoadThemeImages needs to load the
 * configured theme at its size.
 */
#include "gui/gui_session.h"

#include "gui/builtin_images.h"

namespace rastrel {

void LoadSessionImages(GuiSession& session) {
  LoadBuiltInImages(session.images);
  session.packs = ScanThemePacks(session.GfxFolder());
  LoadThemeImages(session.images, session.settings.interface.uiTheme, session.settings.interface.uiSize,
                  kThemeAll, session.GfxFolder(), session.packs);
}

}  // namespace rastrel
