// The one list of settings: a row per field of the record, in the order of the settings
// file, with everything the program knows about the field. The settings file, the bytes a
// worker receives, the image options of the command line and of profiles, the debug echo
// and the windowed defaults are all derived from a table of these rows, so a new setting
// is one row here. Each consumer takes the table as a parameter, the product's by default.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "settings/setting_field.h"
#include "settings/settings.h"

namespace rastrel {

// The groups of the record, in its order (which is also the order of the settings file).
enum class SettingGroup : std::uint8_t {
  General,
  Window,
  Interface,
  Input,
  Output,
  Transform,
  Adjustment,
  Frame,
  Watermark,
  Advanced,
  File,
  Privacy,
};
inline constexpr int kSettingGroupCount = 12;

// The group's name in the settings file ("General").
std::string_view SettingGroupName(SettingGroup group);
// The member of Settings that holds the group ("general").
std::string_view SettingGroupMember(SettingGroup group);

// How the settings file holds a field.
enum class FileStorage : std::uint8_t {
  Key,      // under its key; a file without the key leaves the default
  Version,  // always written as the current file version; a file without it reads as fileDefault
  None,     // never: the field lives for one run (it still reaches the workers)
};

// How an image option turns its value into the field.
enum class OptionValueKind {
  Number,     // integer: "$" hex, "%" binary or decimal, stored in the field's width
  Decimal,    // floating point with "." whatever the locale; +Infinity, -Infinity, NaN
  Keyword,    // a keyword of one keyword list, trimmed of blanks
  Text,       // free text; a profile keeps its double quotes
  Mask,       // free text that loses its leading and trailing double quotes everywhere
  Switch,     // takes no value; stores switchValue
  LocalDate,  // a local date and time "2024-01-01T12:30:00", or a number of seconds as Number
};

// Where the debug echo prints a field. Plain sections print their rows in table order;
// the other lines are named one by one by the echo, which places its checks between them.
enum class EchoSection : std::uint8_t {
  None,            // not echoed on a line of its own (a joined row is printed with its line)
  Alone,           // printed where the echo names it
  InputFamily,     // the input family's settings: rows whose format is that family
  OutputFormat,    // the output type's settings: rows whose format is that type
  Rotation,        // while rotation is on
  Resize,          // while resizing is on, after the width and height
  Flip,            // always
  SolidFrame,      // while the frame is solid
  TextWatermark,   // while the watermark is text
  ImageWatermark,  // while the watermark is an image
};

// The values a setting means something for; the record may hold others (a file or a
// profile can give any number). Integers and decimals alike.
struct SettingRange {
  double min = 0;
  double max = 0;
};

// The stage flag an option switches on when it is given, and the value it sets.
struct OptionStage {
  FieldAccess<std::int8_t> flag;  // get == nullptr for none
  std::int8_t value = 1;
};

struct SettingRow {
  SettingGroup group = SettingGroup::General;
  SettingField field;

  // The settings file.
  std::string_view key;  // "" when the file never holds the field
  FileStorage storage = FileStorage::Key;
  std::int32_t fileDefault = 0;  // Version only
  // Input and Output: the format these keys serve. Every format's keys are read; only the
  // product's formats are written.
  std::string_view format;

  // Defaults the record's initialisers do not give.
  std::optional<std::int32_t> windowDefault;  // the windowed program's, where it differs

  // For readers of values (the preferences window among them).
  std::optional<SettingRange> range;
  int keywordList = -1;  // the list that names the codes (settings/vocabulary.h), -1 for none

  // The image option of the command line and of profiles.
  std::string_view option;         // upper case with its two dashes; "" for none
  std::string_view profileOption;  // the profile's key when it differs from `option`
  OptionValueKind optionKind = OptionValueKind::Number;
  std::int8_t switchValue = 1;  // Switch only
  OptionStage stage;
  // One line for the help pages (the manual, the option reference): what the option does.
  std::string_view doc;
  // Changes how a batch runs or what it does with files on disk, not the pictures: not one
  // of the image options, though given the same way.
  bool batchOption = false;

  // The debug echo.
  EchoSection echo = EchoSection::None;
  std::string_view echoLabel;  // "Label: "
  std::string_view echoJoin;   // non-empty: printed after the line of the row before, after this text

  // Builders, so that a row reads as one line of the table.
  constexpr SettingRow FileVersion(std::int32_t missing) const {
    SettingRow row = *this;
    row.storage = FileStorage::Version;
    row.fileDefault = missing;
    return row;
  }
  constexpr SettingRow NotInFile() const {
    SettingRow row = *this;
    row.storage = FileStorage::None;
    row.key = {};
    return row;
  }
  constexpr SettingRow For(std::string_view formatName) const {
    SettingRow row = *this;
    row.format = formatName;
    return row;
  }
  constexpr SettingRow WindowDefault(std::int32_t value) const {
    SettingRow row = *this;
    row.windowDefault = value;
    return row;
  }
  constexpr SettingRow Range(double min, double max) const {
    SettingRow row = *this;
    row.range = SettingRange{min, max};
    return row;
  }
  constexpr SettingRow Keywords(int list) const {
    SettingRow row = *this;
    row.keywordList = list;
    return row;
  }
  // An option whose kind follows from the field: a keyword when the row names a list (so
  // Keywords comes first), else a number, a decimal or text.
  constexpr SettingRow Option(std::string_view name, OptionStage optionStage = {}) const {
    SettingRow row = *this;
    row.option = name;
    row.stage = optionStage;
    if (keywordList >= 0) {
      row.optionKind = OptionValueKind::Keyword;
    } else if (std::holds_alternative<FieldAccess<float>>(field)) {
      row.optionKind = OptionValueKind::Decimal;
    } else if (std::holds_alternative<FieldAccess<std::string>>(field)) {
      row.optionKind = OptionValueKind::Text;
    } else {
      row.optionKind = OptionValueKind::Number;
    }
    return row;
  }
  constexpr SettingRow Mask(std::string_view name) const {
    SettingRow row = Option(name);
    row.optionKind = OptionValueKind::Mask;
    return row;
  }
  constexpr SettingRow Switch(std::string_view name, std::int8_t value, OptionStage optionStage = {}) const {
    SettingRow row = Option(name, optionStage);
    row.optionKind = OptionValueKind::Switch;
    row.switchValue = value;
    return row;
  }
  constexpr SettingRow DateOption(std::string_view name) const {
    SettingRow row = Option(name);
    row.optionKind = OptionValueKind::LocalDate;
    return row;
  }
  constexpr SettingRow Doc(std::string_view line) const {
    SettingRow row = *this;
    row.doc = line;
    return row;
  }
  constexpr SettingRow BatchOption() const {
    SettingRow row = *this;
    row.batchOption = true;
    return row;
  }
  constexpr SettingRow ProfileName(std::string_view name) const {
    SettingRow row = *this;
    row.profileOption = name;
    return row;
  }
  constexpr SettingRow Echo(EchoSection section, std::string_view label) const {
    SettingRow row = *this;
    row.echo = section;
    row.echoLabel = label;
    return row;
  }
  constexpr SettingRow EchoAfter(std::string_view separator) const {
    SettingRow row = *this;
    row.echoJoin = separator;
    return row;
  }
};

using SettingTable = std::span<const SettingRow>;

// The product's settings.
SettingTable ProductSettingTable();

// The row of a field kept in `group` under `key` ("" for none).
constexpr SettingRow MakeSetting(SettingGroup group, SettingField field, std::string_view key) {
  SettingRow row;
  row.group = group;
  row.field = field;
  row.key = key;
  return row;
}

template <typename Group>
constexpr SettingGroup SettingGroupOf() {
  using G = Group;
  if constexpr (std::is_same_v<G, GeneralSettings>) {
    return SettingGroup::General;
  } else if constexpr (std::is_same_v<G, WindowSettings>) {
    return SettingGroup::Window;
  } else if constexpr (std::is_same_v<G, InterfaceSettings>) {
    return SettingGroup::Interface;
  } else if constexpr (std::is_same_v<G, InputSettings>) {
    return SettingGroup::Input;
  } else if constexpr (std::is_same_v<G, OutputSettings>) {
    return SettingGroup::Output;
  } else if constexpr (std::is_same_v<G, TransformSettings>) {
    return SettingGroup::Transform;
  } else if constexpr (std::is_same_v<G, AdjustmentSettings>) {
    return SettingGroup::Adjustment;
  } else if constexpr (std::is_same_v<G, FrameSettings>) {
    return SettingGroup::Frame;
  } else if constexpr (std::is_same_v<G, WatermarkSettings>) {
    return SettingGroup::Watermark;
  } else if constexpr (std::is_same_v<G, AdvancedSettings>) {
    return SettingGroup::Advanced;
  } else if constexpr (std::is_same_v<G, FileSettings>) {
    return SettingGroup::File;
  } else {
    static_assert(std::is_same_v<G, PrivacySettings>, "a group of the record");
    return SettingGroup::Privacy;
  }
}

// Setting<&Settings::output, &OutputSettings::jpgQuality>("JPG Quality").
template <auto Group, auto Member>
constexpr SettingRow Setting(std::string_view key) {
  using G = std::remove_cvref_t<decltype(std::declval<Settings&>().*Group)>;
  return MakeSetting(SettingGroupOf<G>(), FieldOf<Group, Member>(), key);
}

// The row of `table` that holds `field`, or null.
const SettingRow* FindSettingRow(SettingTable table, const SettingField& field);

}  // namespace rastrel
