/*
 * Holds the main window's fixed command data: one CommandInfo per command with its menu text key,
 * shortcut and icon key, plus entry lists for the four menus, the list's context menu and the
 * toolbar. Menus and toolbar refer to commands only by Command value, and InfoOf resolves each to
 * its texts. Separators are entries flagged separator, so a consumer must test that flag before
 * reading command.
 */
#include "gui/commands.h"

#include <array>

namespace rastrel {

namespace {

// The size must equal the number of rows listed; with fewer, the remaining elements are
// value-initialized to Command::New with empty strings.
constexpr std::array<CommandInfo, 18> kCommands = {{
    {Command::New, "New", "Ctrl+N", "New"},
    {Command::Exit, "Exit", "Alt+X", "Exit"},
    {Command::AddInput, "Select Input Files", "", "Add"},
    {Command::SelectOutputFolder, "Select Output Folder", "", "OutFolder"},
    {Command::OutputFormatOptions, "Output Format Options", "", "OutFormat"},
    {Command::ImportList, "Import Input Files", "", "ImportFiles"},
    {Command::ExportList, "Export Input Files", "", "ExportFiles"},
    {Command::Copy, "Copy", "Ctrl+C", "Copy"},
    {Command::Delete, "Delete", "Ctrl+Del", "Delete"},
    {Command::SelectAll, "Select All", "Ctrl+A", "SelectAll"},
    {Command::Convert, "Convert", "F5", "Convert"},
    {Command::ConverterSearch, "Custom Converter", "", "CustomConverter"},
    {Command::Preferences, "Preferences", "", "Preferences"},
    {Command::Manual, "Manual", "F1", "Help"},
    {Command::SendFeedback, "Send Feedback", "", "Email"},
    {Command::HomePage, "Visit Homepage", "", "Web"},
    {Command::CheckForUpdate, "Check For New Version", "", "Updates"},
    {Command::About, "About", "", "About"},
}};

constexpr MenuEntry Item(Command command) { return {false, command}; }
// The command of a separator is a placeholder; only the flag matters.
constexpr MenuEntry kSeparator{true, Command::New};

constexpr MenuEntry kFileMenu[] = {
    Item(Command::New), Item(Command::AddInput),   Item(Command::SelectOutputFolder),
    kSeparator,         Item(Command::ImportList), Item(Command::ExportList),
    kSeparator,         Item(Command::Exit)};
constexpr MenuEntry kEditMenu[] = {Item(Command::Copy), Item(Command::Delete), kSeparator,
                                   Item(Command::SelectAll)};
constexpr MenuEntry kConverterMenu[] = {Item(Command::Convert), Item(Command::ConverterSearch), kSeparator,
                                        Item(Command::Preferences)};
constexpr MenuEntry kHelpMenu[] = {Item(Command::Manual),
                                   Item(Command::SendFeedback),
                                   Item(Command::HomePage),
                                   Item(Command::CheckForUpdate),
                                   kSeparator,
                                   Item(Command::About)};
constexpr MenuInfo kMenus[] = {
    {"File", kFileMenu}, {"Edit", kEditMenu}, {"Converter", kConverterMenu}, {"Help", kHelpMenu}};

constexpr MenuEntry kToolbar[] = {Item(Command::New),
                                  Item(Command::AddInput),
                                  Item(Command::SelectOutputFolder),
                                  kSeparator,
                                  Item(Command::Preferences),
                                  kSeparator,
                                  Item(Command::Convert),
                                  kSeparator,
                                  Item(Command::Manual),
                                  Item(Command::SendFeedback),
                                  Item(Command::HomePage),
                                  Item(Command::CheckForUpdate)};

}  // namespace

// A linear search over the table; a command with no row falls back to the first entry, New, rather
// than failing.
const CommandInfo& InfoOf(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return info;
  }
  return kCommands.front();
}

std::span<const MenuInfo> MainMenus() { return kMenus; }
// The context menu is the Edit menu itself, so changing kEditMenu changes both.
std::span<const MenuEntry> ListContextMenu() { return kEditMenu; }
std::span<const MenuEntry> MainToolbar() { return kToolbar; }

bool IsListCommand(Command command) {
  return command == Command::Copy || command == Command::Delete || command == Command::SelectAll;
}

// Both conditions are needed: with an unfocused list or zero rows the list commands do nothing.
bool ListCommandActs(bool listHasFocus, std::size_t rowCount) { return listHasFocus && rowCount > 0; }

}  // namespace rastrel
