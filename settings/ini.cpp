/*
 * Reads and writes INI-style text. Input bytes become UTF-8 text: after a byte-order mark they are
 * kept as they are, valid UTF-8 is kept, and anything else is read as Latin-1. ParseIni splits
 * that text into bracketed groups of key/value entries, with limits on groups, entries and line
 * length. The lookups, which ignore letter case, and the integer and float parsers work on the
 * resulting IniDocument. IniWriter builds the reverse: a byte-order mark, then CRLF lines that
 * ParseIni reads back.
 */
#include "settings/ini.h"

#include "platform/ascii.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/bounded_read.h"

namespace rastrel {
namespace {

// IniWriter puts the UTF-8 byte-order mark first, and DecodeText takes it as the sign to keep the
// rest unchecked.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What the C library's isspace() accepts in the "C" locale.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    // The limits of the second byte shut out overlong forms after E0 and F0, surrogates after ED
    // and code points above U+10FFFF after F4; E0 80 80 fails because after E0 the second byte
    // must be at least A0.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A multi-byte sequence cut off by the end of the text makes the whole text invalid.
    if (end - p < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Each byte becomes the code point of the same value in two UTF-8 bytes: 0xE9 gives 0xC0|3 =
      // C3 and 0x80|0x29 = A9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

// Text of the file as UTF-8. Bytes after a byte-order mark are kept exactly, so that a
// path that is not valid UTF-8 survives a save and a load unchanged.
std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) return std::string(bytes.substr(kByteOrderMark.size()));
  // Text that has no mark and is not valid UTF-8 is taken as Latin-1, one character per byte.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Latin1ToUtf8(bytes);
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

IniDocument ParseIni(std::string_view bytes) {
  const std::string text = DecodeText(bytes);
  IniDocument document;
  // A group name seen before, in any letter case, opens no new group, and the lines under it are
  // dropped until the next header.
  std::unordered_set<std::string> seenGroups;  // upper case
  IniGroup* current = nullptr;
  std::size_t entryCount = 0;

  std::size_t pos = 0;
  while (pos < text.size()) {
    // A CR or an LF ends a line; a CRLF pair leaves an empty line between them, which the blank
    // check skips.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;

    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    // Lines that start with ';' after leading blanks are comments.
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      line.remove_prefix(1);
      // The name runs to the first ']', or to the end of the line when there is none; text after
      // ']' is ignored, and the name is not trimmed.
      const std::string_view name = line.substr(0, line.find(']'));
      current = nullptr;
      // Headers past kIniMaxGroups open nothing, so their entries are dropped as well.
      if (document.groups.size() < kIniMaxGroups && seenGroups.insert(ToAsciiUpper(name)).second) {
        document.groups.push_back(IniGroup{std::string(name), {}});
        current = &document.groups.back();
      }
      continue;
    }

    // Drops entries before any group, lines longer than the limit (measured after leading blanks
    // are removed) and every entry after the document-wide limit.
    if (current == nullptr || line.size() > kIniMaxLineBytes || entryCount >= kIniMaxEntries) continue;
    const std::size_t equals = line.find('=');
    // A line without '=' becomes a key with an empty value; repeated keys are all kept, and
    // lookups return the first.
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(equals + 1));
    current->entries.push_back(IniEntry{std::string(key), std::string(value)});
    ++entryCount;
  }
  return document;
}

std::optional<IniDocument> ReadIniFile(const std::string& path) {
  std::optional<BoundedRead> read = ReadFileUpTo(path, kIniMaxFileBytes);
  if (!read) return std::nullopt;
  std::string_view bytes = read->bytes;
  if (read->truncated) {
    // The last line was cut by the limit: its value would be wrong, so it is left out.
    const std::size_t lastBreak = bytes.find_last_of("\r\n");
    // When the read limit cut the file, everything after the last line break is left out, and a
    // file with no line break at all parses as empty.
    bytes = lastBreak == std::string_view::npos ? std::string_view() : bytes.substr(0, lastBreak + 1);
  }
  return ParseIni(bytes);
}

const IniGroup* FindIniGroup(const IniDocument& document, std::string_view name) {
  for (const IniGroup& group : document.groups) {
    if (EqualsIgnoringAsciiCase(group.name, name)) return &group;
  }
  return nullptr;
}

const std::string* FindIniValue(const IniGroup* group, std::string_view key) {
  if (group == nullptr) return nullptr;
  for (const IniEntry& entry : group->entries) {
    if (EqualsIgnoringAsciiCase(entry.key, key)) return &entry.value;
  }
  return nullptr;
}

const std::string* FindIniValue(const IniDocument& document, std::string_view group, std::string_view key) {
  return FindIniValue(FindIniGroup(document, group), key);
}

// Works like strtoll: skips C whitespace, takes one sign, and reads digits up to the first other
// character, so no digits gives 0 and "12px" gives 12. Values out of range saturate instead of
// wrapping.
std::int64_t ParseIniInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a negative number, whose range is one larger than the positive one.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Tests whether value * 10 - digit would go below kMin before it is computed. After the first
    // overflow the remaining digits are skipped and the result is clamped.
    if (value < (kMin + digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
  if (negative) return value;
  // A magnitude of exactly 2^63 fits only as a negative number, so "9223372036854775808" without a
  // minus sign gives the int64 maximum.
  return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

double ParseIniFloat(std::string_view text) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::string_view trimmed = TrimBlanks(text);
  // The spelled-out infinities and NaN are matched after trimming, in any letter case, and are the
  // forms FormatIniFloat writes.
  if (EqualsIgnoringAsciiCase(trimmed, "+Infinity")) return kInfinity;
  if (EqualsIgnoringAsciiCase(trimmed, "-Infinity")) return -kInfinity;
  if (EqualsIgnoringAsciiCase(trimmed, "NaN")) return std::numeric_limits<double>::quiet_NaN();

  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A second sign, as in "+-5", gives 0; the sign is handled here because from_chars takes neither
  // a leading '+' nor leading blanks.
  if (i < text.size() && text[i] == '-') return 0.0;  // from_chars would take a second sign
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  double value = 0.0;
  const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
  // Text with no number in it gives 0.
  if (error == std::errc::invalid_argument) return 0.0;
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide which from the written exponent, or
    // from the integer part when there is none.
    const std::string_view number(first, static_cast<std::size_t>(stop - first));
    const std::size_t exponent = number.find_first_of("eE");
    bool tiny;
    if (exponent != std::string_view::npos) {
      // "1e400" has a positive exponent and becomes infinity, while "1e-400" becomes 0. Without an
      // exponent, an integer part made only of zeros counts as tiny.
      tiny = exponent + 1 < number.size() && number[exponent + 1] == '-';
    } else {
      const std::string_view integer = number.substr(0, number.find('.'));
      tiny = integer.find_first_not_of('0') == std::string_view::npos;
    }
    value = tiny ? 0.0 : kInfinity;
  }
  return negative ? -value : value;
}

std::string FormatIniFloat(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
  // Fixed notation with six decimals: 309 digits, a sign, a point and six decimals fit easily in
  // 400 bytes.
  char buffer[400];  // the largest double has 309 integer digits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

std::string ReadIniString(const IniDocument& document, std::string_view group, std::string_view key,
                          std::string_view fallback) {
  const std::string* value = FindIniValue(document, group, key);
  return value != nullptr ? *value : std::string(fallback);
}

std::int64_t ReadIniInteger(const IniDocument& document, std::string_view group, std::string_view key,
                            std::int64_t fallback) {
  const std::string* value = FindIniValue(document, group, key);
  return value != nullptr ? ParseIniInteger(*value) : fallback;
}

double ReadIniFloat(const IniDocument& document, std::string_view group, std::string_view key,
                    double fallback) {
  const std::string* value = FindIniValue(document, group, key);
  return value != nullptr ? ParseIniFloat(*value) : fallback;
}

// Starting with the byte-order mark makes ParseIni keep the saved bytes exactly, so that paths
// which are not UTF-8 come back unchanged.
IniWriter::IniWriter() { Line(kByteOrderMark); }

void IniWriter::Line(std::string_view text) {
  text_ += text;
  text_ += "\r\n";
}

void IniWriter::BeginGroup(std::string_view name) {
  // A "; " line, which reads back as a comment, separates each group from the next and also
  // follows the last one (see Finish).
  if (groupOpen_) Line("; ");
  text_ += '[';
  text_ += name;
  Line("]");
  groupOpen_ = true;
}

void IniWriter::WriteString(std::string_view key, std::string_view value) {
  text_ += key;
  text_ += " = ";
  // Line breaks are dropped so that a value cannot start a new line and be read back as a separate
  // entry or header.
  for (const char c : value) {
    if (c != '\r' && c != '\n') text_ += c;
  }
  text_ += "\r\n";
}

void IniWriter::WriteInteger(std::string_view key, std::int64_t value) {
  WriteString(key, std::to_string(value));
}

void IniWriter::WriteFloat(std::string_view key, double value) { WriteString(key, FormatIniFloat(value)); }

std::string IniWriter::Finish() {
  // Closes the last group with the same separator that BeginGroup writes between groups, then
  // gives the text away by moving it out.
  if (groupOpen_) Line("; ");
  groupOpen_ = false;
  return std::move(text_);
}

}  // namespace rastrel
