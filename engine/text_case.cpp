/*
 * Changes the case of text that is usually UTF-8 but may not be. Valid UTF-8 goes through GLib's
 * Unicode case mapping; any other byte string falls back to an ASCII mapping applied byte by byte,
 * so invalid input is still mapped rather than rejected. ToTitleText is built from the upper and
 * lower mappers, and FindIgnoringAsciiCase is a separate search that folds ASCII only.
 */
#include "engine/text_case.h"

#include "platform/ascii.h"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace rastrel {
namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};

bool IsUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != 0;
}

// If GLib returns null, the text comes back unchanged. A mapped result may differ in byte length
// from the input.
std::string Mapped(std::string_view text, gchar* (*map)(const gchar*, gssize), char (*ascii)(char)) {
  if (!IsUtf8(text)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii);
    return out;
  }
  std::unique_ptr<gchar, GFreeDeleter> mapped(map(text.data(), static_cast<gssize>(text.size())));
  return mapped ? std::string(mapped.get()) : std::string(text);
}

}  // namespace

std::string ToUpperText(std::string_view text) { return Mapped(text, g_utf8_strup, AsciiUpper); }
std::string ToLowerText(std::string_view text) { return Mapped(text, g_utf8_strdown, AsciiLower); }

std::string ToTitleText(std::string_view text) {
  if (text.empty()) return {};
  std::size_t first = 1;
  if (IsUtf8(text)) {
    // g_utf8_skip gives the byte length of the character that starts with this lead byte, so the
    // whole first character is upper-cased: for "élan", first is 2. Text that is not UTF-8 uses
    // one byte.
    first = static_cast<std::size_t>(g_utf8_skip[static_cast<unsigned char>(text.front())]);
  }
  return ToUpperText(text.substr(0, first)) + ToLowerText(text.substr(first));
}

std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view needle, std::size_t from) {
  // An empty needle matches at `from` itself when `from` is within the text, and nowhere past its
  // end.
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  // Every start position is tried in turn, comparing byte by byte after ASCII lowering, so the
  // cost grows with the text length times the needle length.
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && AsciiLower(text[i + k]) == AsciiLower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace rastrel
