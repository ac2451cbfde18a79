/*
 * Maps the keywords of each enumerated setting to the numbers stored for it and back, and parses
 * the text forms of integers, floats and local date-times. Each keyword table is reached through
 * kLists by a list number from vocabulary.h, and a compile-time check ties the two together.
 * KeywordToCode matches without regard to ASCII case, while CodeToKeyword and KeywordNames return
 * lower-case names. ParseIntegerValue and ParseGammaValue read as much of a value as they can and
 * fall back to 0, and IsWholeInteger and IsWholeDecimal tell whether the whole text is such a
 * value. ParseLocalDateTime turns a fixed-width date and time into seconds counted from
 * 1970-01-01.
 */
#include "settings/vocabulary.h"

#include "platform/ascii.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rastrel {
namespace {

using E = KeywordEntry;

// Each table pairs an upper-case keyword with its stored code; lookups compare without letter case
// and give 0 for an unknown word.
constexpr E kDdsLoadAs[] = {{"AUTO", 0}, {"BGRA", 1}, {"RGBA", 2}};
constexpr E kRawLoadAs[] = {{"AUTO", 0}, {"8", 1}, {"16", 2}, {"24", 3}, {"48HS", 4}, {"48", 5}};
constexpr E kFrameLoading[] = {{"ALL", 0}, {"FIRST", 1}, {"MIDDLE", 2}, {"LAST", 3}, {"RANDOM", 4}};
constexpr E kToneMapping[] = {{"NONE", 0}, {"LINEAR", 1}, {"AL", 2}, {"DRR", 3}, {"GD", 4}};
// One list serves five compression settings, so several keywords share a code; the first
// keyword of a code is the name the echo prints for all of them.
constexpr E kCompression[] = {
    {"NONE", 0},    {"RLE", 1},          {"ZIP", 1},   {"PIZ", 2},       {"PXR24", 3},     {"B44", 4},
    {"ZLIB1", 1},   {"ZLIB6", 2},        {"ZLIB9", 3}, {"CCITTFAX3", 1}, {"CCITTFAX4", 2}, {"PACKBITS", 3},
    {"DEFLATE", 4}, {"ADOBEDEFLATE", 5}, {"LZW", 6},   {"JPEG", 7},      {"LOGLUV", 8}};
constexpr E kColorTable[] = {{"AUTO", 0}, {"EXACT", 1}};
constexpr E kColorMode[] = {{"RGB", 0}, {"CMYK", 1}, {"LAB", 2}};
constexpr E kChroma[] = {{"NONE", 0}, {"LOW", 1}, {"MEDIUM", 2}, {"HIGH", 3}};
constexpr E kSaveAs[] = {{"STANDARD", 0}, {"SIMPLE", 1}, {"OPTIMIZED", 2}, {"PROGRESSIVE", 3}};
constexpr E kRotationType[] = {{"SIMPLE", 0}, {"ADVANCED", 1}};
constexpr E kUnit[] = {{"PIXELS", 0}, {"PERCENT", 1}};
constexpr E kResizeType[] = {{"ALLIMAGES", 0}, {"LARGEIMAGES", 1}};
constexpr E kResizeAlgorithm[] = {{"BOX", 0},     {"BILINEAR", 1},   {"BSPLINE", 2},
                                  {"BICUBIC", 3}, {"CATMULLROM", 4}, {"LANCZOS", 5}};
constexpr E kDither[] = {{"FS", 0},       {"BAYER4", 1},   {"BAYER8", 2},   {"BAYER16", 3},
                         {"CLUSTER6", 4}, {"CLUSTER8", 5}, {"CLUSTER16", 6}};
constexpr E kFrameKind[] = {{"NONE", 0}, {"SOLID", 1}};
constexpr E kWatermarkKind[] = {{"NONE", 0}, {"TEXT", 1}, {"IMAGE", 2}};
constexpr E kFontStyle[] = {{"REGULAR", 0}, {"BOLD", 1}, {"ITALIC", 2}, {"BOLDITALIC", 3}};
constexpr E kFontEffect[] = {{"NONE", 0}, {"UNDERLINE", 1}, {"STRIKETHROUGHT", 2}};
constexpr E kAlignment[] = {{"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2}};
constexpr E kBoundary[] = {{"IMAGE", 0}, {"FRAME", 1}};
constexpr E kPosition[] = {{"TOPLEFT", 0},    {"TOPCENTER", 1},    {"TOPRIGHT", 2},
                           {"MIDDLELEFT", 3}, {"MIDDLECENTER", 4}, {"MIDDLERIGHT", 5},
                           {"BOTTOMLEFT", 6}, {"BOTTOMCENTER", 7}, {"BOTTOMRIGHT", 8}};
constexpr E kSize[] = {{"FIXED", 0}};
constexpr E kTimestamp[] = {{"CURRENT", 0}, {"ORIGINAL", 1}, {"CUSTOM", 2}};
constexpr E kExisting[] = {{"OVERWRITE", 0}, {"SKIP", 1}, {"RENAME", 2}};

// Indexed by list number. A table inserted in the middle shifts every later one and fails the
// static_assert below until the numbers in vocabulary.h follow.
constexpr std::array<std::span<const E>, kKeywordListCount> kLists = {
    kDdsLoadAs,       kRawLoadAs, kFrameLoading, kToneMapping,   kCompression, kColorTable,
    kColorMode,       kChroma,    kSaveAs,       kRotationType,  kUnit,        kResizeType,
    kResizeAlgorithm, kDither,    kFrameKind,    kWatermarkKind, kFontStyle,   kFontEffect,
    kAlignment,       kBoundary,  kPosition,     kSize,          kTimestamp,   kExisting};

// The named list numbers (vocabulary.h) pick the lists they name.
static_assert(kLists[kDdsLoadAsList].data() == kDdsLoadAs && kLists[kRawLoadAsList].data() == kRawLoadAs &&
              kLists[kFrameLoadingList].data() == kFrameLoading &&
              kLists[kToneMappingList].data() == kToneMapping &&
              kLists[kCompressionList].data() == kCompression &&
              kLists[kColorTableList].data() == kColorTable && kLists[kColorModeList].data() == kColorMode &&
              kLists[kChromaList].data() == kChroma && kLists[kSaveAsList].data() == kSaveAs &&
              kLists[kRotationTypeList].data() == kRotationType && kLists[kSizeUnitList].data() == kUnit &&
              kLists[kResizeTypeList].data() == kResizeType &&
              kLists[kResizeAlgorithmList].data() == kResizeAlgorithm &&
              kLists[kDitherList].data() == kDither && kLists[kFrameKindList].data() == kFrameKind &&
              kLists[kWatermarkKindList].data() == kWatermarkKind &&
              kLists[kFontStyleList].data() == kFontStyle && kLists[kFontEffectList].data() == kFontEffect &&
              kLists[kAlignmentList].data() == kAlignment && kLists[kBoundaryList].data() == kBoundary &&
              kLists[kPositionList].data() == kPosition && kLists[kSizeModeList].data() == kSize &&
              kLists[kTimestampList].data() == kTimestamp && kLists[kExistingList].data() == kExisting);

// Gives 99 for any non-digit. That is above every base used (2, 10 and 16), so the callers' `>=
// base` test stops or rejects on it, and `< 10` selects decimal digits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

// An out-of-range number gives an empty list, so KeywordToCode then returns 0, CodeToKeyword ""
// and KeywordNames "".
std::span<const KeywordEntry> KeywordList(int list) {
  if (list < 0 || list >= kKeywordListCount) return {};
  return kLists[static_cast<std::size_t>(list)];
}

int KeywordToCode(int list, std::string_view text) {
  // Words for the frame-kind and watermark-kind lists are not looked up: any text gives code 0.
  if (list == kFrameKindList || list == kWatermarkKindList) return 0;
  for (const KeywordEntry& entry : KeywordList(list)) {
    if (EqualsIgnoringAsciiCase(entry.keyword, text)) return entry.code;
  }
  return 0;
}

// The first entry with the code wins. In kCompression, code 1 reads back as "rle", never as "zip",
// "zlib1" or "ccittfax3", and code 2 reads back as "piz". An unknown code gives "".
std::string CodeToKeyword(int list, int code) {
  for (const KeywordEntry& entry : KeywordList(list)) {
    if (entry.code != code) continue;
    std::string lower(entry.keyword);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
  }
  return {};
}

// Skips leading blanks, takes one sign, then '$' for base 16 or '%' for base 2, and reads digits
// until the first character that is not a digit of that base. For example, "$ff" gives 255, "%101"
// gives 5, "-12x" gives −12, and "high" or "" give 0. No blank may stand between the sign, the
// prefix and the digits.
std::int64_t ParseIntegerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  // Unsigned arithmetic wraps, so an absurdly long number gives a defined result.
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
    value = value * base + static_cast<unsigned>(digit);
  }
  // Two's-complement negation in unsigned arithmetic: 12 becomes 2^64 − 12, which the conversion
  // below turns into −12.
  if (negative) value = ~value + 1u;
  return static_cast<std::int64_t>(value);
}

// The named values are compared on the trimmed text without letter case, but they need their sign:
// "-infinity" gives negative infinity, while "Infinity" fails the digit check below and gives 0.
float ParseGammaValue(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (EqualsIgnoringAsciiCase(trimmed, "+Infinity")) return std::numeric_limits<float>::infinity();
  if (EqualsIgnoringAsciiCase(trimmed, "-Infinity")) return -std::numeric_limits<float>::infinity();
  if (EqualsIgnoringAsciiCase(trimmed, "NaN")) return std::numeric_limits<float>::quiet_NaN();

  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars alone would also accept "inf" and "nan"; a decimal number starts with a
  // digit or the separator.
  if (i >= text.size() || !(DigitValue(text[i]) < 10 || text[i] == '.')) return 0.0f;

  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // On out_of_range, from_chars leaves value untouched but still sets end past the number, so the
  // text itself is inspected. A negative exponent, or an all-zero part before the point, counts as
  // tiny. For example, "1e400" gives infinity and "1e-400" gives 0.
  if (error == std::errc::result_out_of_range) {
    // Too large becomes infinity, too small zero, as a float conversion would give.
    const std::string_view number(first, static_cast<std::size_t>(end - first));
    const std::size_t e = number.find_first_of("eE");
    const bool tiny =
        (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') ||
        number.substr(0, number.find_first_of(".eE")).find_first_not_of('0') == std::string_view::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc{}) {
    return 0.0f;
  }
  // Converting a double beyond the float range is undefined; it is infinity here.
  if (value > static_cast<double>(std::numeric_limits<float>::max())) {
    value = std::numeric_limits<double>::infinity();
  }
  // The sign is applied after the magnitude, so "-0" gives negative zero.
  return static_cast<float>(negative ? -value : value);
}

// True only when the trimmed text is an optional sign, an optional '$' or '%', and at least one
// digit of that base with nothing after it. "12x", "-" and "$" are false, although
// ParseIntegerValue reads 12, 0 and 0 from them.
bool IsWholeInteger(std::string_view text) {
  std::string_view rest = TrimBlanks(text);
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  unsigned base = 10;
  if (!rest.empty() && (rest.front() == '$' || rest.front() == '%')) {
    base = rest.front() == '$' ? 16 : 2;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return false;
  for (const char c : rest) {
    const int digit = DigitValue(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return false;
  }
  return true;
}

// Accepts the same named values as ParseGammaValue; otherwise from_chars must use up the whole
// rest, so "1e" and "2.5x" are false. An out-of-range number still counts, since ParseGammaValue
// turns it into infinity or zero.
bool IsWholeDecimal(std::string_view text) {
  std::string_view rest = TrimBlanks(text);
  if (EqualsIgnoringAsciiCase(rest, "+Infinity") || EqualsIgnoringAsciiCase(rest, "-Infinity") ||
      EqualsIgnoringAsciiCase(rest, "NaN"))
    return true;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  if (rest.empty() || !(DigitValue(rest.front()) < 10 || rest.front() == '.')) return false;
  double value = 0.0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  return end == rest.data() + rest.size() &&
         (error == std::errc{} || error == std::errc::result_out_of_range);
}

namespace {

// Reads exactly `width` decimal digits at `at`.
std::optional<int> FixedDigits(std::string_view text, std::size_t at, std::size_t width) {
  // At most four digits are read by the callers, so value cannot overflow an int.
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  // For negative years the division alone would round toward zero; subtracting 399 first makes it
  // round down.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // Counts from March 1: March gives 0, and January (month + 9 = 10) gives (1530 + 2) / 5 = 306.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// month must be 1 to 12, which the caller checks first; 1900 is not a leap year, 2000 is.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::int32_t> ParseLocalDateTime(std::string_view text) {
  text = TrimBlanks(text);
  // YYYY-MM-DD, then optionally T or a space and HH:MM, then optionally :SS.
  if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
  const auto year = FixedDigits(text, 0, 4);
  const auto month = FixedDigits(text, 5, 2);
  const auto day = FixedDigits(text, 8, 2);
  if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
  // The day is checked against the month's length, so "1900-02-29" is rejected while "2000-02-29"
  // is accepted.
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  if (text.size() > 10) {
    const auto h = FixedDigits(text, 11, 2);
    const auto m = FixedDigits(text, 14, 2);
    // The separator may be 'T', 't' or a space; hours run to 23 and minutes and seconds to 59, so
    // a second of 60 is refused.
    if ((text[10] != 'T' && text[10] != 't' && text[10] != ' ') || text[13] != ':' || !h || !m || *h > 23 ||
        *m > 59)
      return std::nullopt;
    hour = *h;
    minute = *m;
    if (text.size() == 19) {
      const auto s = FixedDigits(text, 17, 2);
      if (text[16] != ':' || !s || *s > 59) return std::nullopt;
      second = *s;
    }
  }
  const std::int64_t seconds =
      DaysFromCivil(*year, *month, *day) * 86400 + hour * 3600 + minute * 60 + second;
  if (seconds < std::numeric_limits<std::int32_t>::min() ||
      seconds > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(seconds);
}

// Joins every entry's keyword in lower case with ", ", including entries that repeat a code; kUnit
// gives "pixels, percent".
std::string KeywordNames(int list) {
  std::string names;
  for (const KeywordEntry& entry : KeywordList(list)) {
    if (!names.empty()) names += ", ";
    for (const char c : entry.keyword) names += AsciiLower(c);
  }
  return names;
}

}  // namespace rastrel
