#include "settings/image_options.h"

#include <string>

#include "settings/vocabulary.h"

namespace rastrel {
namespace {

using K = OptionValueKind;

ImageOption OptionOf(const SettingRow& row) {
  ImageOption option;
  option.name = row.option;
  option.profileName = row.profileOption;
  option.field = row.field;
  option.kind = row.optionKind;
  option.keywordList = row.keywordList;
  option.switchValue = row.switchValue;
  option.stage = row.stage.flag;
  option.stageValue = row.stage.value;
  return option;
}

// Stores an already converted number in the width of the field that receives it.
void StoreInteger(const SettingField& field, std::int64_t value, Settings& settings) {
  if (const auto* wide = std::get_if<FieldAccess<std::int32_t>>(&field)) {
    wide->get(settings) = ToInt32(value);
  } else if (const auto* narrow = std::get_if<FieldAccess<std::int8_t>>(&field)) {
    narrow->get(settings) = ToInt8(value);
  }
}

void StoreDecimal(const SettingField& field, float value, Settings& settings) {
  if (const auto* access = std::get_if<FieldAccess<float>>(&field)) access->get(settings) = value;
}

void StoreText(const SettingField& field, std::string_view text, Settings& settings) {
  if (const auto* access = std::get_if<FieldAccess<std::string>>(&field)) access->get(settings) = text;
}

}  // namespace

std::vector<ImageOption> ImageOptionsOf(SettingTable table) {
  std::vector<ImageOption> options;
  for (const SettingRow& row : table) {
    if (!row.option.empty()) options.push_back(OptionOf(row));
  }
  return options;
}

std::span<const ImageOption> ImageOptions() {
  static const std::vector<ImageOption> options = ImageOptionsOf(ProductSettingTable());
  return options;
}

const ImageOption* FindImageOption(std::string_view upperName, std::span<const ImageOption> options) {
  for (const ImageOption& option : options) {
    if (option.name == upperName) return &option;
  }
  return nullptr;
}

const ImageOption* FindProfileOption(std::string_view upperName, std::span<const ImageOption> options) {
  for (const ImageOption& option : options) {
    if (ImageOptionName(option, OptionSource::Profile) == upperName) return &option;
  }
  return nullptr;
}

std::string_view ImageOptionName(const ImageOption& option, OptionSource source) {
  return source == OptionSource::Profile && !option.profileName.empty() ? option.profileName : option.name;
}

bool ImageOptionTakesText(const ImageOption& option) {
  return option.kind == K::Text || option.kind == K::Mask;
}

bool ImageOptionIsSwitch(const ImageOption& option) { return option.kind == K::Switch; }

void ApplyImageOption(const ImageOption& option, std::string_view value, Settings& settings,
                      OptionSource source) {
  if (option.stage.get != nullptr) option.stage.get(settings) = option.stageValue;
  switch (option.kind) {
    case K::Number:
      StoreInteger(option.field, ParseIntegerValue(value), settings);
      break;
    case K::Decimal:
      StoreDecimal(option.field, ParseGammaValue(value), settings);
      break;
    case K::Keyword:
      StoreInteger(option.field, KeywordToCode(option.keywordList, TrimBlanks(value)), settings);
      break;
    case K::Text:
      StoreText(option.field, source == OptionSource::Profile ? value : StripDoubleQuotes(value), settings);
      break;
    case K::Mask:
      StoreText(option.field, StripDoubleQuotes(value), settings);
      break;
    case K::Switch:
      StoreInteger(option.field, option.switchValue, settings);
      break;
  }
}

}  // namespace rastrel
