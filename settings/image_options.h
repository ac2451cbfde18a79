// The image options: every option a console user can give on the command line or in a
// profile, the setting it writes and the stage it switches on, taken from the rows of the
// settings table that name an option. The command-line parser, the profile reader and the
// tests all read these.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_field.h"
#include "settings/setting_table.h"
#include "settings/settings.h"

namespace rastrel {

enum class OptionSource { CommandLine, Profile };

struct ImageOption {
  std::string_view name;         // upper case with its two leading dashes
  std::string_view profileName;  // the key in a profile when it differs from `name`
  SettingField field;
  OptionValueKind kind = OptionValueKind::Number;
  int keywordList = -1;            // Keyword only
  std::int8_t switchValue = 1;     // Switch only
  FieldAccess<std::int8_t> stage;  // the stage flag it switches on; get == nullptr for none
  std::int8_t stageValue = 0;
  std::string_view doc;      // its line in the manual
  bool batchOption = false;  // how the batch runs (--existing), not what it draws
};

// The options of the rows of `table` that name one, in table order, the batch options after
// all image options.
std::vector<ImageOption> ImageOptionsOf(SettingTable table);

// Every option of the product's settings that the command line and profiles give with
// "--name=value": the image options, then the batch options.
std::span<const ImageOption> SettingOptions();

// The image options alone: the first part of SettingOptions().
std::span<const ImageOption> ImageOptions();

// The option of the command line named `upperName`, or null.
const ImageOption* FindImageOption(std::string_view upperName,
                                   std::span<const ImageOption> options = SettingOptions());

// The key of a profile named `upperName`, or null. An option with a profile name of its own
// (the frame opacity) is known to a profile by that name only.
const ImageOption* FindProfileOption(std::string_view upperName,
                                     std::span<const ImageOption> options = SettingOptions());

// The name under which `source` knows the option.
std::string_view ImageOptionName(const ImageOption& option, OptionSource source);

// Free-text options: the command line joins quoted stretches over several words for them.
bool ImageOptionTakesText(const ImageOption& option);

// Switches take no value; whatever follows "=" is ignored.
bool ImageOptionIsSwitch(const ImageOption& option);

// Converts `value` as the option's kind says, stores it and switches the option's stage on.
// `value` is what follows "=" (after quote joining on the command line) or the profile
// line's value. Text from the command line loses its leading and trailing double quotes
// here; a profile keeps them except in the file-name mask. Never fails: an unknown keyword
// gives code 0, text that is no number gives 0. Returns what the user should hear about a
// value that was not taken as written (the value used and what would have been accepted),
// empty when it was.
std::string ApplyImageOption(const ImageOption& option, std::string_view value, Settings& settings,
                             OptionSource source);

// The option's name as typed: "--jpg-quality".
std::string LowerOptionName(std::string_view upperName);

}  // namespace rastrel
