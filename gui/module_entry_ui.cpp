// The window module's one way in (app/windowed_run.h loads it).
#include "gui/gui_app_ui.h"
#include "gui/gui_module.h"

namespace rastrel {
namespace {

GuiOutcome Run(const GuiRequest& request, std::string& error) { return RunGuiSession(request, error); }

constexpr GuiFunctions kFunctions{kGuiFunctionsVersion, sizeof(GuiRequest), &Run};

}  // namespace
}  // namespace rastrel

extern "C" __attribute__((visibility("default"))) const rastrel::GuiFunctions* rastrel_gui_functions() {
  return &rastrel::kFunctions;
}
