// The main window's commands: menu items, toolbar buttons and shortcuts all produce these
// numbers, and the rules for when the list commands act.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace rastrel {

enum class Command : int {
  New = 0,
  Exit = 3,
  AddInput = 4,
  SelectOutputFolder = 7,
  OutputFormatOptions = 8,
  ImportList = 9,
  ExportList = 10,
  Copy = 11,
  Delete = 12,
  SelectAll = 13,
  Convert = 14,
  ConverterSearch = 16,
  Preferences = 17,
  Manual = 18,
  SendFeedback = 21,
  HomePage = 22,
  CheckForUpdate = 23,
  About = 24,
};

struct CommandInfo {
  Command command;
  std::string_view menuKey;   // group Menu of the language table
  std::string_view shortcut;  // shown after a TAB in the menu, "" for none
  std::string_view iconKey;
};

const CommandInfo& InfoOf(Command command);

// An empty entry is a separator.
struct MenuEntry {
  bool separator = false;
  Command command = Command::New;
};
struct MenuInfo {
  std::string_view titleKey;  // group Menu
  std::span<const MenuEntry> entries;
};
std::span<const MenuInfo> MainMenus();
std::span<const MenuEntry> ListContextMenu();
std::span<const MenuEntry> MainToolbar();

// Copy, Delete and Select all act only on a focused, non-empty list.
bool IsListCommand(Command command);
bool ListCommandActs(bool listHasFocus, std::size_t rowCount);

}  // namespace rastrel
