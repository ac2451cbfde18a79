// Texts between the program (UTF-8) and the toolkit, and the language table's texts.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

#include "settings/language.h"

namespace rastrel {

// The size of menu, list and small-button icons.
inline constexpr int kMenuIconPixels = 16;

inline wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }
inline std::string FromWx(const wxString& text) { return std::string(text.utf8_str()); }
inline wxString Text(std::string_view group, std::string_view key) {
  const std::string_view text = LanguageText(group, key);
  return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace rastrel
