/*
 * Resets the record to its defaults, keeping only the settings file path: the dates become `now`,
 * the window is centred on the desktop, the first product input family and output format are
 * chosen, and only the windowed program applies the table's window defaults.
 */
#include "settings/settings.h"

#include "platform/clock.h"
#include "platform/desktop.h"
#include "settings/product.h"
#include "settings/setting_table.h"

namespace rastrel {
namespace {

// Only 32-bit and 8-bit integer fields take a window default; a field of any other kind is left
// unchanged.
void StoreWindowDefault(const SettingField& field, std::int32_t value, Settings& settings) {
  if (const auto* wide = std::get_if<FieldAccess<std::int32_t>>(&field)) {
    wide->get(settings) = value;
  } else if (const auto* narrow = std::get_if<FieldAccess<std::int8_t>>(&field)) {
    narrow->get(settings) = ToInt8(value);
  }
}

}  // namespace

void ApplyDefaults(Settings& settings, bool forCommandLine, Date now, int desktopWidth, int desktopHeight) {
  // Kept aside because assigning a fresh record clears it too.
  const std::string path = settings.settingsFilePath;
  settings = Settings{};
  settings.settingsFilePath = path;

  settings.general.updateDate = now;
  // With a 1920-wide desktop, x = (1920 - 510) / 2 = 705; a desktop 510 or narrower, including 0
  // with no display, gives 100.
  settings.window.x = 510 < desktopWidth ? (desktopWidth - 510) / 2 : 100;
  settings.window.y = 330 < desktopHeight ? (desktopHeight - 330) / 2 : 100;
  settings.input.format = std::string(kProductInputFamilies.front());
  settings.output.format = std::string(kProductOutputFormats.front());
  if (!forCommandLine) {
    for (const SettingRow& row : ProductSettingTable()) {
      if (row.windowDefault) StoreWindowDefault(row.field, *row.windowDefault, settings);
    }
  }
  settings.advanced.customTimestamp = now;
}

void ApplyDefaults(Settings& settings, bool forCommandLine) {
  const DesktopSize desktop = QueryDesktopSize();
  ApplyDefaults(settings, forCommandLine, LocalNowAsDate(), desktop.width, desktop.height);
}

}  // namespace rastrel
