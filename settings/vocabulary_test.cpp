/*
 * Tests for the keyword lists, the number parsers, the whole-value checks and the local-date
 * reader, plus the blank-trimming and quote-stripping helpers. Most tests are tables of input and
 * expected result, so a new case is one more row. The loops walk every list number from 0 to
 * kKeywordListCount, so a list added to the table is checked in both directions without new code.
 */
#include "settings/vocabulary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace rastrel {
namespace {

// Casting to unsigned char first keeps std::tolower defined for bytes above 127.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lowers only the even positions of an upper-case keyword, so "BICUBIC" becomes "bIcUbIc": a
// spelling that is neither all upper nor all lower case.
std::string MixedCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); i += 2)
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

TEST(KeywordToCode, EveryKeywordOfEveryListParsesInAnyCase) {
  for (int list = 0; list < kKeywordListCount; ++list) {
    // The two reverse-only lists parse nothing, so each of their own keywords must give 0.
    const bool reverseOnly = list == kFrameKindList || list == kWatermarkKindList;
    ASSERT_FALSE(KeywordList(list).empty()) << list;
    // Code 0 is what KeywordToCode returns for unmatched text, so it must also be the code of each
    // list's first entry.
    EXPECT_EQ(KeywordList(list).front().code, 0) << "an unmatched keyword must select the first entry";
    for (const KeywordEntry& entry : KeywordList(list)) {
      const int expected = reverseOnly ? 0 : entry.code;
      EXPECT_EQ(KeywordToCode(list, entry.keyword), expected) << list << " " << entry.keyword;
      EXPECT_EQ(KeywordToCode(list, Lower(entry.keyword)), expected) << list << " " << entry.keyword;
      EXPECT_EQ(KeywordToCode(list, MixedCase(entry.keyword)), expected) << list << " " << entry.keyword;
    }
  }
}

// Round trip: code to lower-case name and back to the same code. The reverse-only lists are
// skipped because their names never parse.
TEST(CodeToKeyword, EveryCodeEchoesANameThatParsesBackToIt) {
  for (int list = 0; list < kKeywordListCount; ++list) {
    if (list == kFrameKindList || list == kWatermarkKindList) continue;
    for (const KeywordEntry& entry : KeywordList(list)) {
      const std::string name = CodeToKeyword(list, entry.code);
      ASSERT_FALSE(name.empty()) << list << " " << entry.code;
      EXPECT_EQ(name, Lower(name));
      EXPECT_EQ(KeywordToCode(list, name), entry.code) << list << " " << name;
    }
  }
}

// Where several keywords share one code, the echo is the first of them in parse order. Codes
// absent from a list, and list numbers outside the table, give the empty string.
TEST(CodeToKeyword, NamesTheFirstKeywordOfACode) {
  // Compression codes mean different things per format but echo one name each.
  const char* compression[] = {"none", "rle", "piz", "pxr24", "b44", "adobedeflate", "lzw", "jpeg", "logluv"};
  for (int code = 0; code < 9; ++code) EXPECT_EQ(CodeToKeyword(4, code), compression[code]) << code;

  struct Case {
    int list, code;
    const char* name;
  } cases[] = {{1, 4, "48hs"},
               {1, 5, "48"},
               {14, 1, "solid"},
               {15, 2, "image"},
               {17, 2, "strikethrought"},
               {20, 8, "bottomright"},
               {22, 2, "custom"},
               {21, 1, ""},
               {4, 9, ""},
               {12, -1, ""},
               {-1, 0, ""},
               {kExistingList, 2, "rename"},
               {kKeywordListCount, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(CodeToKeyword(c.list, c.code), c.name) << c.list << " " << c.code;
}

// "1.5" is not a whole integer because the integer reader stops at the dot. "%2" has no binary
// digit, and "5 0" has a blank inside. "inf" is not one of the three special words, so no decimal
// is read.
TEST(Vocabulary, WholeValuesAndLocalDates) {
  for (const char* whole : {"50", " 50 ", "-7", "$1F", "%101", "+3"})
    EXPECT_TRUE(IsWholeInteger(whole)) << whole;
  for (const char* part : {"50abc", "", "abc", "1.5", "$", "%2", "5 0"})
    EXPECT_FALSE(IsWholeInteger(part)) << part;
  for (const char* whole : {"1.5", " 2 ", ".5", "-0.25", "NaN", "+Infinity", "1e3"})
    EXPECT_TRUE(IsWholeDecimal(whole)) << whole;
  for (const char* part : {"1,5", "1.5x", "", "x", "inf"}) EXPECT_FALSE(IsWholeDecimal(part)) << part;

  struct Case {
    const char* text;
    std::optional<std::int32_t> seconds;  // counted in local time, as dates are kept
  } cases[] = {
      {"1970-01-01", 0},
      {"2024-01-01", 1704067200},
      {"2024-01-01T12:30", 1704067200 + 12 * 3600 + 30 * 60},
      {"2024-01-01T12:30:05", 1704067200 + 12 * 3600 + 30 * 60 + 5},
      {"2024-01-01 12:30:05", 1704067200 + 12 * 3600 + 30 * 60 + 5},
      {"2024-02-29", 1709164800},
      {"2023-02-29", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-01-01T24:00", std::nullopt},
      {"2024-1-1", std::nullopt},
      {"1704067200", std::nullopt},
      {"2100-01-01", std::nullopt},  // beyond the 32-bit count
      {"1901-12-13", std::nullopt},
  };
  // Bad calendar days, hour 24, one-digit months and bare second counts are refused. 2100 lies
  // past the largest signed 32-bit count, and 1901-12-13 at midnight lies before the smallest.
  for (const Case& c : cases) EXPECT_EQ(ParseLocalDateTime(c.text), c.seconds) << c.text;
  EXPECT_EQ(KeywordNames(kExistingList), "overwrite, skip, rename");
}

// Matching is whole-text and trims nothing, so "BI CUBIC", "BICUBIC " and the prefix "4" of "48"
// all fall to code 0, as do reverse-only lists and list numbers outside the table.
TEST(KeywordToCode, UnmatchedTextSelectsCodeZero) {
  struct Case {
    int list;
    const char* text;
    int code;
  } cases[] = {
      {12, "Lanczos", 5}, {12, "BICUBIC", 3}, {12, "BI CUBIC", 0}, {12, "BICUBIC ", 0},
      {12, "", 0},        {4, "ZIP", 1},      {4, "LZW", 6},       {4, "zlib9", 3},
      {20, "MIDDLE", 0},  {21, "SCALE", 0},   {13, "NONE", 0},     {13, "bayer8", 2},
      {14, "SOLID", 0},   {15, "IMAGE", 0},   {-1, "AUTO", 0},     {23, "AUTO", 0},
      {1, "48HS", 4},     {1, "48", 5},       {1, "4", 0},         {17, "STRIKETHROUGH", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeywordToCode(c.list, c.text), c.code) << c.list << " '" << c.text << "'";
}

// "$5A" is 5 * 16 + 10 = 90. "%102" reads binary "10", which is 2, and stops at the '2'. A sign
// must come before the "$" or "%" prefix and only once, so "%-1" and "+-5" give 0. 10^20 - 1
// exceeds five times 2^64 by 7766279631452241919, which is what wrapping keeps.
TEST(ParseIntegerValue, ReadsHexBinaryAndDecimalPrefixes) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"80", 80},
      {"$5A", 90},
      {"$5a", 90},
      {"%1010", 10},
      {"12px", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"$", 0},
      {"%", 0},
      {"$G1", 0},
      {"%102", 2},
      {" \t-20", -20},
      {"+7", 7},
      {"-$10", -16},
      {"+-5", 0},
      {"- 5", 0},
      {"5 6", 5},
      {"%-1", 0},
      {"1.9", 1},
      {"4294967297", 4294967297LL},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"$FFFFFFFFFFFFFFFF", -1},
      // Past 64 bits the value wraps around instead of overflowing.
      {"99999999999999999999", 7766279631452241919LL},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerValue(c.text), c.value) << "'" << c.text << "'";
}

// 4294967297 is 2^32 + 1, so 32 bits keep 1. For 8 bits, 300 - 256 = 44, and $C8 = 200 reads as
// 200 - 256 = -56.
TEST(ParseIntegerValue, FieldWidthKeepsTheLowBits) {
  EXPECT_EQ(ToInt32(ParseIntegerValue("4294967297")), 1);
  EXPECT_EQ(ToInt32(ParseIntegerValue("2147483648")), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ToInt32(ParseIntegerValue("-1")), -1);
  EXPECT_EQ(ToInt8(ParseIntegerValue("300")), 44);
  EXPECT_EQ(ToInt8(ParseIntegerValue("$C8")), -56);
}

// "2,2" stops at the comma and gives 2. "Infinity" without its sign is not a special word and
// gives 0. 1e39 exceeds the float range and becomes infinity, while 1e-999 underflows to 0.
TEST(ParseGammaValue, ReadsDecimalsAndTheThreeSpecialWords) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"1.5", 1.5f},      {"2,2", 2.0f},    {"0.01", 0.01f},    {"9.99", 9.99f},    {".5", 0.5f},
      {"-0.25", -0.25f},  {"+3", 3.0f},     {" \t3", 3.0f},     {"1e1", 10.0f},     {"2.5x", 2.5f},
      {"abc", 0.0f},      {"", 0.0f},       {".", 0.0f},        {"-", 0.0f},        {"inf", 0.0f},
      {"Infinity", 0.0f}, {"nanx", 0.0f},   {"+Infinity", inf}, {"+INFINITY", inf}, {"-infinity", -inf},
      {"1e999", inf},     {"-1e999", -inf}, {"1e-999", 0.0f},   {"1e39", inf},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGammaValue(c.text), c.value) << "'" << c.text << "'";
  EXPECT_TRUE(std::isnan(ParseGammaValue("NaN")));
  EXPECT_TRUE(std::isnan(ParseGammaValue("nan")));
}

// Quotes at both ends are removed while a quote inside stays. When a blank sits outside the
// quotes, the text is returned unchanged.
TEST(TextValues, TrimAndQuoteStripping) {
  EXPECT_EQ(TrimBlanks(" \tLANCZOS \t"), "LANCZOS");
  EXPECT_EQ(TrimBlanks("  "), "");
  EXPECT_EQ(StripDoubleQuotes("\"\"a \"b\"\""), "a \"b");
  EXPECT_EQ(StripDoubleQuotes("\"\""), "");
  EXPECT_EQ(StripDoubleQuotes(" \"a\" "), " \"a\" ");
}

}  // namespace
}  // namespace rastrel
