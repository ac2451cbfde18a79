// What one windowed run holds from start to exit: the request it was started with, the
// settings record, the pictures, the theme packs and the files of the next batch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/input_map.h"
#include "gui/gui_module.h"
#include "gui/image_set.h"
#include "gui/theme_packs.h"
#include "settings/settings.h"

namespace rastrel {

// How the window talks to the person and the desktop; tests replace them so nothing modal
// stops a run.
struct Prompts {
  std::function<void(const std::string& title, const std::string& text)> warn;
  std::function<bool(const std::string& title, const std::string& text)> askYesNo;
  // Opens a web address, a mailto: address or a local file with the desktop's handler.
  std::function<bool(const std::string& target)> open;
};

struct GuiSession {
  GuiRequest request;
  Settings settings;
  ImageSets images;
  std::vector<ThemePack> packs;
  InputMap inputs;
  Prompts prompts;

  std::string GfxFolder() const { return request.programFolder + "gfx/"; }
};

// Built-in pictures, the pack list and the configured theme (start-up order).
void LoadSessionImages(GuiSession& session);

}  // namespace rastrel
