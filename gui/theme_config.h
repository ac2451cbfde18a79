// Reading a theme pack's theme.cfg and forming the names of its pictures. Packs made for the
// format rely on the reader's exact behaviour, odd corners included, so it is kept as is.
#pragma once

#include <string>
#include <string_view>

namespace rastrel {

// The value of `key` in `section` of a theme.cfg text (CR LF line ends). The section header
// is found ignoring case and ends at the next '['; the key is the first line of the section
// that begins with its letters (ignoring case), so "NewFolder=x" before "New=y" answers for
// New, and a key on the text's first line is never found. The value runs from the first
// '=' to a second '=' or the line end, trimmed of blanks, TABs, CR and LF. Empty when absent.
std::string ReadThemeValue(std::string_view text, std::string_view section, std::string_view key);

// The archive entry for a value at a pixel size: value + "_" + size + ".png", or the value
// itself when it contains ".png" in any letter case.
std::string ThemeImageFileName(std::string_view value, int pixels);

// The main toolbar's icon size for `UI Size` 0..4; 16 for anything else.
int ToolbarIconPixels(int uiSize);

}  // namespace rastrel
