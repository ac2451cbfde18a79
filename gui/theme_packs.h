// Theme packs: ZIP archives in gfx/ beside the program, each a theme.cfg and PNG icons that
// replace the built-in pictures.
#pragma once

#include <string>
#include <vector>

#include "gui/image_set.h"

namespace rastrel {

struct ThemePack {
  std::string name;         // file name without ".zip"
  std::string displayName;  // theme.cfg's [Theme] Name, or the name
};

// Every "*.zip" file of `gfxFolder` (ends in '/'), in file-name order ignoring case. The
// display name is read from the first 255 bytes of theme.cfg only: a Name further down, a
// missing theme.cfg or an archive that does not open leaves the pack's name.
std::vector<ThemePack> ScanThemePacks(const std::string& gfxFolder);

enum ThemeGroups : unsigned { kThemeButtons = 1, kThemeIcons = 2, kThemeToolbar = 4, kThemeAll = 7 };

// Loads the requested groups from the pack `uiTheme` names. When no such file exists and
// `packs` is not empty, the last pack is used and `uiTheme` takes its name. An image the pack
// names and holds replaces the one in `images` (one that does not decode leaves an unusable
// slot); every other image stays as it was. An icon replaced from the pack takes the pack's
// 32-pixel file for scaled desktops when there is one. False when no pack could be read.
bool LoadThemeImages(ImageSets& images, std::string& uiTheme, int uiSize, unsigned groups,
                     const std::string& gfxFolder, const std::vector<ThemePack>& packs);

}  // namespace rastrel
