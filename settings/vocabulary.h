// The keyword vocabulary of the enumerated settings and the rules that turn option values
// (command line and profile files alike) into numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace rastrel {

inline constexpr int kKeywordListCount = 24;

// The keyword lists by name; a setting's table row and the option it parses name its list.
inline constexpr int kDdsLoadAsList = 0;
inline constexpr int kRawLoadAsList = 1;
inline constexpr int kFrameLoadingList = 2;
inline constexpr int kToneMappingList = 3;
inline constexpr int kCompressionList = 4;
inline constexpr int kColorTableList = 5;
inline constexpr int kColorModeList = 6;
inline constexpr int kChromaList = 7;
inline constexpr int kSaveAsList = 8;
inline constexpr int kRotationTypeList = 9;
inline constexpr int kSizeUnitList = 10;
inline constexpr int kResizeTypeList = 11;
inline constexpr int kResizeAlgorithmList = 12;
inline constexpr int kDitherList = 13;
inline constexpr int kFrameKindList = 14;      // names codes for the debug echo, parses nothing
inline constexpr int kWatermarkKindList = 15;  // names codes for the debug echo, parses nothing
inline constexpr int kFontStyleList = 16;
inline constexpr int kFontEffectList = 17;
inline constexpr int kAlignmentList = 18;
inline constexpr int kBoundaryList = 19;
inline constexpr int kPositionList = 20;
inline constexpr int kSizeModeList = 21;
inline constexpr int kTimestampList = 22;
inline constexpr int kExistingList = 23;  // what a batch does with an output name already on disk

struct KeywordEntry {
  std::string_view keyword;  // upper-case ASCII
  int code;
};

// The entries of one list in parse order, empty for a list number outside 0..22.
std::span<const KeywordEntry> KeywordList(int list);

// The code of `text` (any letter case, matched whole) in `list`; 0 when nothing matches,
// for the reverse-only lists and for list numbers outside the table.
int KeywordToCode(int list, std::string_view text);

// The lower-case keyword of `code` (the first keyword with that code), "" when none.
std::string CodeToKeyword(int list, int code);

// Leading blanks and tabs, an optional sign, then "$" and hexadecimal digits, "%" and
// binary digits, or decimal digits; stops at the first character that does not fit; no
// digits give 0. Computed in 64 bits, wrapping around rather than overflowing.
std::int64_t ParseIntegerValue(std::string_view text);

// The low 32 bits of a 64-bit result, read as signed: what a 32-bit field keeps.
constexpr std::int32_t ToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// "+Infinity", "-Infinity" and "NaN" in any letter case give those values; anything else
// is read as a decimal number with "." as separator whatever the locale, stopping at the
// first character that does not fit; text that is no number gives 0.
float ParseGammaValue(std::string_view text);

// True when ParseIntegerValue reads the whole of `text` (blanks around it aside) and finds
// digits: "50" and " $1F " are whole, "50abc", "abc" and "" are not.
bool IsWholeInteger(std::string_view text);

// The same for ParseGammaValue: "1.5" and "NaN" are whole, "1,5" and "1.5x" are not.
bool IsWholeDecimal(std::string_view text);

// An ISO 8601 local date, with or without a time: "2024-01-01", "2024-01-01T12:30",
// "2024-01-01 12:30:00". Returns the seconds since 1970-01-01 00:00:00 counted in local
// time (as the settings record keeps dates); none for anything else or a date outside the
// 32-bit range.
std::optional<std::int32_t> ParseLocalDateTime(std::string_view text);

// Every keyword of a list in lower case, in parse order, joined by ", ".
std::string KeywordNames(int list);

}  // namespace rastrel
