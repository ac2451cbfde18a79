#include "gui/theme_packs.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "gui/theme_config.h"
#include "gui/zip_reader.h"
#include "platform/filesystem.h"

namespace rastrel {

namespace {

constexpr std::string_view kConfigName = "theme.cfg";
// Only the start of theme.cfg names the pack; the rest is the image table.
constexpr std::int64_t kDisplayNameBytes = 255;
// A picture larger than this is no icon; it is listed but not read.
constexpr std::int64_t kMaxEntryBytes = 16 * 1024 * 1024;

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

bool HasZipExtension(const std::string& name) {
  return name.size() > 4 && Lowered(name.substr(name.size() - 4)) == ".zip";
}

std::string DisplayNameOf(const std::string& path, const std::string& packName) {
  ZipReader reader(path);
  std::string head;
  reader.Walk(
      [](const std::string& name, std::int64_t size) -> std::int64_t {
        if (name != kConfigName) return 0;
        return std::min(size > 0 ? size : kDisplayNameBytes, kDisplayNameBytes);
      },
      [&head](const std::string&, std::string bytes) { head = std::move(bytes); });
  std::string display = ReadThemeValue(head, "Theme", "Name");
  return display.empty() ? packName : display;
}

struct GroupPlan {
  unsigned flag;
  const char* section;
  std::map<std::string, RgbaImage, std::less<>>* slots;
  int pixels;
};

}  // namespace

std::vector<ThemePack> ScanThemePacks(const std::string& gfxFolder) {
  std::vector<ThemePack> packs;
  for (const DirEntry& entry : ListFolder(gfxFolder)) {
    if (entry.isFolder || !HasZipExtension(entry.name)) continue;
    const std::string path = gfxFolder + entry.name;
    if (LookAtPath(path).kind != PathKind::File) continue;
    const std::string name = entry.name.substr(0, entry.name.size() - 4);
    packs.push_back({name, DisplayNameOf(path, name)});
  }
  // The order the pack list shows, and which pack counts as the last one.
  std::sort(packs.begin(), packs.end(), [](const ThemePack& a, const ThemePack& b) {
    const std::string la = Lowered(a.name);
    const std::string lb = Lowered(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return packs;
}

bool LoadThemeImages(ImageSets& images, std::string& uiTheme, int uiSize, unsigned groups,
                     const std::string& gfxFolder, const std::vector<ThemePack>& packs) {
  std::string path = gfxFolder + uiTheme + ".zip";
  if (FileSize(path) == kFileMissing && !packs.empty()) {
    uiTheme = packs.back().name;
    path = gfxFolder + uiTheme + ".zip";
  }
  if (FileSize(path) <= 0) return false;
  ZipReader reader(path);
  if (!reader.opened()) return false;

  // The archive is read once: every entry's size is listed and the small ones kept, so a
  // missing picture costs a lookup.
  std::map<std::string, std::string, std::less<>> contents;
  const bool complete = reader.Walk(
      [](const std::string&, std::int64_t size) -> std::int64_t {
        return size > 0 && size <= kMaxEntryBytes ? size : 0;
      },
      [&contents](const std::string& name, std::string bytes) { contents.emplace(name, std::move(bytes)); });
  if (!complete && contents.empty()) return false;

  const auto config = contents.find(kConfigName);
  const std::string cfg = config == contents.end() ? std::string() : config->second;
  const GroupPlan plans[] = {
      {kThemeButtons, "Buttons", &images.buttons, 16},
      {kThemeIcons, "Icons", &images.icons, 16},
      {kThemeToolbar, "Icons", &images.toolbar, ToolbarIconPixels(uiSize)},
  };
  for (const GroupPlan& plan : plans) {
    if ((groups & plan.flag) == 0) continue;
    const auto replace = [&](std::string_view key) {
      const std::string file = ThemeImageFileName(ReadThemeValue(cfg, plan.section, key), plan.pixels);
      const auto found = contents.find(file);
      if (found == contents.end() || found->second.empty()) return;
      (*plan.slots)[std::string(key)] = DecodePng(found->second).value_or(RgbaImage{});
      if (plan.flag != kThemeIcons) return;
      // The pack's own drawing at twice the size, or none: a scaled desktop never shows the
      // built-in picture beside the pack's.
      const auto twice = contents.find(ThemeImageFileName(ReadThemeValue(cfg, plan.section, key), 32));
      std::optional<RgbaImage> larger;
      if (twice != contents.end()) larger = DecodePng(twice->second);
      if (larger && larger->width == 32) {
        images.icons2x[std::string(key)] = std::move(*larger);
      } else {
        images.icons2x.erase(std::string(key));
      }
    };
    if (plan.flag == kThemeButtons) {
      for (std::string_view key : kButtonKeys) replace(key);
    } else {
      for (std::string_view key : kIconKeys) replace(key);
    }
  }
  return true;
}

}  // namespace rastrel
