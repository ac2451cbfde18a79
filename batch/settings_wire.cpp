/*
 * Writes the settings record as the settings-file path followed by one field per table row, in
 * table order, each encoded by the type its accessor yields. Reading walks the same table the same
 * way, so the writer and reader must be given the same table. The grouped view collects
 * consecutive rows under the Settings member their group names, built from the product table.
 */
#include "batch/settings_wire.h"

#include <type_traits>
#include <variant>

namespace rastrel {
namespace {

std::vector<SettingsWireGroup> GroupsOf(SettingTable table) {
  std::vector<SettingsWireGroup> groups;
  for (const SettingRow& row : table) {
    const std::string_view name = SettingGroupMember(row.group);
    // Only adjacent rows merge: rows general, general, window give two groups of 2 and 1 fields,
    // and a group whose rows were split would appear twice.
    if (groups.empty() || groups.back().name != name) groups.push_back({name, {}});
    groups.back().fields.push_back(row.field);
  }
  return groups;
}

void WriteField(WireWriter& writer, const SettingField& field, const Settings& settings) {
  std::visit(
      [&](const auto& access) {
        using T = std::remove_cvref_t<decltype(access.read(settings))>;
        const T& value = access.read(settings);
        if constexpr (std::is_same_v<T, std::int32_t>) {
          writer.I32(value);
        } else if constexpr (std::is_same_v<T, std::int8_t>) {
          writer.I8(value);
        } else if constexpr (std::is_same_v<T, float>) {
          writer.F32(value);
        } else {
          // Every other value type goes out as length-prefixed text.
          writer.Text(value);
        }
      },
      field);
}

void ReadField(WireReader& reader, const SettingField& field, Settings& settings) {
  std::visit(
      [&](const auto& access) {
        using T = std::remove_cvref_t<decltype(access.get(settings))>;
        T& value = access.get(settings);
        if constexpr (std::is_same_v<T, std::int32_t>) {
          value = reader.I32();
        } else if constexpr (std::is_same_v<T, std::int8_t>) {
          value = reader.I8();
        } else if constexpr (std::is_same_v<T, float>) {
          value = reader.F32();
        } else {
          value = reader.Text();
        }
      },
      field);
}

}  // namespace

std::span<const SettingsWireGroup> SettingsWireGroups() {
  // Built on the first call only, and the span stays valid because the vector is static.
  static const std::vector<SettingsWireGroup> groups = GroupsOf(ProductSettingTable());
  return groups;
}

void WriteSettings(WireWriter& writer, const Settings& settings, SettingTable table) {
  writer.Text(settings.settingsFilePath);
  for (const SettingRow& row : table) WriteField(writer, row.field, settings);
}

bool ReadSettings(WireReader& reader, Settings& settings, SettingTable table) {
  settings.settingsFilePath = reader.Text();
  for (const SettingRow& row : table) ReadField(reader, row.field, settings);
  // ok() rather than Finished(): bytes after the record are left for the caller, as the setup
  // message goes on reading its own fields there.
  return reader.ok();
}

}  // namespace rastrel
