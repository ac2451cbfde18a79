// Profile files: a console user's image options kept in an INI file. The keys of group
// "CLI" are option names with their dashes; every other group is ignored.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "settings/image_options.h"
#include "settings/ini.h"
#include "settings/settings.h"

namespace rastrel {

// Applies the profile at `path` to `settings`, key by key in file order. True when the file
// could be read, whatever it held; false for an empty path or a file that cannot be read.
// Each value not taken as written adds a line to `warnings` when given.
bool LoadProfile(const std::string& path, Settings& settings,
                 std::span<const ImageOption> options = SettingOptions(),
                 std::vector<std::string>* warnings = nullptr);

// Applies the "CLI" group of an already read profile. Keys that name no image option of a
// profile are ignored.
void ApplyProfile(const IniDocument& profile, Settings& settings,
                  std::span<const ImageOption> options = SettingOptions(),
                  std::vector<std::string>* warnings = nullptr);

}  // namespace rastrel
