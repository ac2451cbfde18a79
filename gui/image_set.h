// The pictures of the window interface, held as plain RGBA pixels so that choosing and
// loading them needs no toolkit; the window turns them into bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastrel {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, rows top down, not premultiplied

  // False for a slot whose picture did not decode: the window shows nothing there.
  bool usable() const { return width > 0 && height > 0 && pixels.size() == std::size_t(width) * height * 4; }
};

// The keys of each set, as theme.cfg names them.
inline constexpr std::array<std::string_view, 3> kButtonKeys = {"Convert", "InFiles", "InFolder"};
inline constexpr std::array<std::string_view, 21> kIconKeys = {
    "New",         "Add",   "InFiles", "InFolder", "OutFolder", "OutFormat", "FavFolder",   "ImportFiles",
    "ExportFiles", "Exit",  "Copy",    "Delete",   "SelectAll", "Convert",   "Preferences", "CustomConverter",
    "Help",        "Email", "Web",     "Updates",  "About"};

struct ImageSets {
  std::map<std::string, RgbaImage, std::less<>> buttons;
  std::map<std::string, RgbaImage, std::less<>> icons;    // 16 pixels: menus, lists, small toolbars
  std::map<std::string, RgbaImage, std::less<>> toolbar;  // the main toolbar's size
  // The icons drawn at 32 pixels, for desktops scaled to 200 %; a key without one is scaled up.
  std::map<std::string, RgbaImage, std::less<>> icons2x;
  RgbaImage banner;  // 360 x 40, never from a pack
};

// A PNG file's pixels; none when the bytes are not a PNG that decodes.
std::optional<RgbaImage> DecodePng(std::string_view bytes);

}  // namespace rastrel
