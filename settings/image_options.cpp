/*
 * Turns the product's setting table into named image options and applies one option's text value
 * to Settings. ImageOptionsOf copies each row that has an option name and puts non-batch options
 * before batch ones; SettingOptions builds that list once, and ImageOptions returns its non-batch
 * prefix. ApplyImageOption parses a value by the option's kind, stores it through the row's field
 * access and returns a warning text, empty when the value was accepted as given.
 */
#include "settings/image_options.h"

#include <algorithm>
#include <optional>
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
  option.doc = row.doc;
  option.batchOption = row.batchOption;
  return option;
}

std::string Quoted(std::string_view value) {
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted.push_back('"');
  quoted.append(value);
  quoted.push_back('"');
  return quoted;
}

std::string KeywordProblem(const ImageOption& option, std::string_view value, int code) {
  const std::string used = CodeToKeyword(option.keywordList, code);
  return LowerOptionName(option.name) + ": " + Quoted(value) + " is not one of its keywords; using " + used +
         " (accepted: " + KeywordNames(option.keywordList) + ")";
}

// Stores an already converted number in the width of the field that receives it.
void StoreInteger(const SettingField& field, std::int64_t value, Settings& settings) {
  // Only 32-bit and 8-bit integer fields are written; a field of any other type is left unchanged.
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
  // Stable, so table order is kept within each group; ImageOptions relies on every batch option
  // coming after all others.
  std::stable_partition(options.begin(), options.end(), [](const ImageOption& o) { return !o.batchOption; });
  return options;
}

std::span<const ImageOption> SettingOptions() {
  // Built from the product table on first use; C++ runs this static initialisation once, even with
  // concurrent callers.
  static const std::vector<ImageOption> options = ImageOptionsOf(ProductSettingTable());
  return options;
}

std::span<const ImageOption> ImageOptions() {
  const std::span<const ImageOption> all = SettingOptions();
  const auto firstBatch =
      std::find_if(all.begin(), all.end(), [](const ImageOption& o) { return o.batchOption; });
  // The prefix up to the first batch option; with no batch option it is the whole list.
  return all.first(static_cast<std::size_t>(firstBatch - all.begin()));
}

std::string LowerOptionName(std::string_view upperName) {
  std::string lower(upperName);
  // ASCII-only: bytes outside A-Z are kept as they are.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

const ImageOption* FindImageOption(std::string_view upperName, std::span<const ImageOption> options) {
  for (const ImageOption& option : options) {
    if (option.name == upperName) return &option;
  }
  return nullptr;
}

const ImageOption* FindProfileOption(std::string_view upperName, std::span<const ImageOption> options) {
  for (const ImageOption& option : options) {
    // An option without a profile name matches by its plain name, since ImageOptionName falls back
    // to it.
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

std::string ApplyImageOption(const ImageOption& option, std::string_view value, Settings& settings,
                             OptionSource source) {
  // The option's stage flag is set before parsing, so giving the option turns its stage on even
  // when its value is then reported as a problem.
  if (option.stage.get != nullptr) option.stage.get(settings) = option.stageValue;
  std::string problem;
  switch (option.kind) {
    case K::Number: {
      // The parsed number is stored even when the value is not a whole number, and the warning
      // reports it through ToInt32.
      const std::int64_t number = ParseIntegerValue(value);
      StoreInteger(option.field, number, settings);
      if (!IsWholeInteger(value)) {
        problem = LowerOptionName(option.name) + ": " + Quoted(value) + " is not a whole number; using " +
                  std::to_string(ToInt32(number));
      }
      break;
    }
    case K::LocalDate: {
      // A local date and time wins; otherwise the value is read as seconds, with the same warning
      // rule as a plain number.
      if (const std::optional<std::int32_t> date = ParseLocalDateTime(value)) {
        StoreInteger(option.field, *date, settings);
        break;
      }
      const std::int64_t number = ParseIntegerValue(value);
      StoreInteger(option.field, number, settings);
      if (!IsWholeInteger(value)) {
        problem = LowerOptionName(option.name) + ": " + Quoted(value) +
                  " is neither a local date and time (2024-01-01, 2024-01-01T12:30:00) nor a number of "
                  "seconds since 1970; using " +
                  std::to_string(ToInt32(number));
      }
      break;
    }
    case K::Decimal: {
      const float number = ParseGammaValue(value);
      StoreDecimal(option.field, number, settings);
      if (!IsWholeDecimal(value)) {
        std::string shown = std::to_string(number);
        // Trims std::to_string's six places: 2.5f gives "2.500000", then "2.5"; 3.0f gives
        // "3.000000", then "3.", then "3".
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.ends_with('.')) shown.pop_back();
        problem = LowerOptionName(option.name) + ": " + Quoted(value) +
                  " is not a number with \".\" as its separator; using " + shown;
      }
      break;
    }
    case K::Keyword: {
      const std::string_view keyword = TrimBlanks(value);
      // The code is stored whether or not the keyword is known; unknown keywords get the code
      // KeywordToCode falls back to, which the warning names.
      const int code = KeywordToCode(option.keywordList, keyword);
      StoreInteger(option.field, code, settings);
      bool known = false;
      for (const KeywordEntry& entry : KeywordList(option.keywordList)) {
        // Compared lower-cased on both sides, so "Lanczos" and "LANCZOS" count as known.
        known = known || LowerOptionName(entry.keyword) == LowerOptionName(keyword);
      }
      if (!known) problem = KeywordProblem(option, value, code);
      break;
    }
    case K::Text:
      // Profile values keep their double quotes; values from other sources have them stripped,
      // while masks are stripped whatever the source.
      StoreText(option.field, source == OptionSource::Profile ? value : StripDoubleQuotes(value), settings);
      break;
    case K::Mask:
      StoreText(option.field, StripDoubleQuotes(value), settings);
      break;
    case K::Switch:
      // A switch ignores the given value and stores the row's fixed switchValue.
      StoreInteger(option.field, option.switchValue, settings);
      break;
  }
  return problem;
}

}  // namespace rastrel
