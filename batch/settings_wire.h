// The whole settings record as bytes, for the worker processes: every row of the settings
// table in table order, so that a field added to the table reaches the workers with no
// other change (the tests compare each group's rows with the group's own member count).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "batch/wire_format.h"
#include "settings/setting_field.h"
#include "settings/setting_table.h"
#include "settings/settings.h"

namespace rastrel {

struct SettingsWireGroup {
  std::string_view name;  // the member of Settings
  std::vector<SettingField> fields;
};

// The groups of the product's table in the order of the record.
std::span<const SettingsWireGroup> SettingsWireGroups();

void WriteSettings(WireWriter& writer, const Settings& settings, SettingTable table = ProductSettingTable());
// False when the bytes do not hold a whole record.
bool ReadSettings(WireReader& reader, Settings& settings, SettingTable table = ProductSettingTable());

}  // namespace rastrel
