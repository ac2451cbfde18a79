#include "settings/settings_file.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <variant>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/filesystem.h"
#include "platform/user_folders.h"
#include "settings/ini.h"
#include "settings/product.h"
#include "settings/setting_table.h"
#include "settings/vocabulary.h"

namespace rastrel {
namespace {

constexpr std::string_view kInput = "Input";
constexpr std::string_view kOutput = "Output";

// The formats whose keys are written: the product's, in the product's order.
std::span<const std::string_view> WrittenFormats(SettingGroup group) {
  if (group == SettingGroup::Input) return kProductInputFamilies;
  if (group == SettingGroup::Output) return kProductOutputFormats;
  return {};
}

// A float field keeps what a double narrows to, with out-of-range values made infinite
// rather than left to undefined behaviour.
float ToFloat(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

void ReadRow(const IniDocument& document, const SettingRow& row, Settings& settings) {
  if (row.storage == FileStorage::None) return;
  const std::string* value = FindIniValue(document, SettingGroupName(row.group), row.key);
  std::visit(
      [&](const auto& access) {
        using T = std::remove_cvref_t<decltype(access.get(settings))>;
        T& field = access.get(settings);
        if constexpr (std::is_integral_v<T>) {
          if (value == nullptr && row.storage == FileStorage::Version)
            field = static_cast<T>(row.fileDefault);
        }
        if (value == nullptr) return;
        if constexpr (std::is_same_v<T, std::int32_t>) {
          field = ToInt32(ParseIniInteger(*value));
        } else if constexpr (std::is_same_v<T, std::int8_t>) {
          field = ToInt8(ParseIniInteger(*value));
        } else if constexpr (std::is_same_v<T, float>) {
          field = ToFloat(ParseIniFloat(*value));
        } else {
          field = *value;
        }
      },
      row.field);
}

void WriteRow(IniWriter& writer, const SettingRow& row, const Settings& settings) {
  if (row.storage == FileStorage::Version) {
    writer.WriteInteger(row.key, kSettingsFileVersion);
    return;
  }
  std::visit(
      [&](const auto& access) {
        const auto& field = access.read(settings);
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<T, float>) {
          writer.WriteFloat(row.key, field);
        } else if constexpr (std::is_same_v<T, std::string>) {
          writer.WriteString(row.key, field);
        } else {
          writer.WriteInteger(row.key, field);
        }
      },
      row.field);
}

// The rows of `group` that the file holds for `format` ("" for the keys of no format).
void WriteRows(IniWriter& writer, SettingTable table, SettingGroup group, std::string_view format,
               const Settings& settings) {
  for (const SettingRow& row : table) {
    if (row.group == group && row.format == format && row.storage != FileStorage::None) {
      WriteRow(writer, row, settings);
    }
  }
}

// The window's place is kept only when the user asks for it; the group stays, empty.
bool GroupKeysWritten(SettingGroup group, const Settings& settings) {
  return group != SettingGroup::Window || settings.general.saveWindowPosition != 0;
}

void UpgradeOlderVersions(const IniDocument& document, Settings& settings) {
  const std::int32_t version = settings.general.cfg;
  // Before version 11 the mask held no extension: the extension was always appended.
  if (version < 11 && settings.advanced.filenameMask.find("%ext%") == std::string::npos) {
    settings.advanced.filenameMask += ".%ext%";
  }
  // Version 14 put two new codes in front of the RAW load modes other than AUTO.
  if (version < 14 && settings.input.rawLoadAs != 0) {
    settings.input.rawLoadAs = ToInt32(std::int64_t{settings.input.rawLoadAs} + 2);
  }
  // Version 19 renamed the two colour-model keys.
  if (version < 19) {
    const std::int32_t psd = ToInt32(ReadIniInteger(document, kInput, "PSD Color Model", 0));
    if (psd != 0) settings.input.psdColorMode = psd;
    const std::int32_t tiff = ToInt32(ReadIniInteger(document, kOutput, "TIFF Color Model", 0));
    if (tiff != 0) settings.output.tiffColorMode = tiff;
  }
}

std::optional<IniDocument> ReadSettingsFile(const Settings& settings) {
  if (settings.settingsFilePath.empty()) return std::nullopt;
  return ReadIniFile(settings.settingsFilePath);
}

void FillFromFile(const IniDocument& document, Date now, SettingTable table, Settings& settings) {
  // Keys that are missing keep the defaults, with the window at 100, 100 (what an unknown
  // desktop gives) and no version, so that every upgrade applies.
  ApplyDefaults(settings, false, now, 0, 0);
  for (const SettingRow& row : table) ReadRow(document, row, settings);
  UpgradeOlderVersions(document, settings);
}

}  // namespace

std::string GetUserFolder(std::string_view family, std::string_view product) {
  std::string folder = UserConfigFolder();
  if (folder.empty()) return {};
  // The base itself may be missing on a fresh account; create it level by level.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    CreateFolder(folder.substr(0, slash));
  }
  folder.append(family).append("/");
  CreateFolder(folder);
  folder.append(product).append("/");
  CreateFolder(folder);
  return folder;
}

std::string SettingsFilePath() {
  const std::string folder = GetUserFolder(kSettingsFamilyName, kSettingsProductName);
  return folder.empty() ? std::string() : folder + std::string(kSettingsFileName);
}

void LoadSettings(Settings& settings, Date now, int desktopWidth, int desktopHeight, SettingTable table) {
  const std::optional<IniDocument> document = ReadSettingsFile(settings);
  if (document) {
    FillFromFile(*document, now, table, settings);
  } else {
    ApplyDefaults(settings, false, now, desktopWidth, desktopHeight);
  }
}

void LoadSettings(Settings& settings) {
  const std::optional<IniDocument> document = ReadSettingsFile(settings);
  if (document) {
    FillFromFile(*document, LocalNowAsDate(), ProductSettingTable(), settings);
  } else {
    ApplyDefaults(settings, false);  // only here is the desktop size needed
  }
}

std::string SettingsFileText(const Settings& settings, SettingTable table) {
  IniWriter writer;
  bool begun[kSettingGroupCount] = {};
  for (const SettingRow& row : table) {
    const auto group = static_cast<std::size_t>(row.group);
    if (begun[group]) continue;
    begun[group] = true;
    writer.BeginGroup(SettingGroupName(row.group));
    if (!GroupKeysWritten(row.group, settings)) continue;
    WriteRows(writer, table, row.group, {}, settings);
    for (const std::string_view format : WrittenFormats(row.group)) {
      WriteRows(writer, table, row.group, format, settings);
    }
  }
  return writer.Finish();
}

bool SaveSettings(const Settings& settings) {
  if (settings.settingsFilePath.empty()) return false;
  return WriteFileAtomically(settings.settingsFilePath, SettingsFileText(settings));
}

}  // namespace rastrel
