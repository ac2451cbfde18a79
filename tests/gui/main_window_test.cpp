// The main window on a virtual display, driven through its commands, its drop target and
// simulated keys.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "gui/drop_target_ui.h"
#include "gui/file_list_ui.h"
#include "settings/settings_file.h"
#include "tests/support/temp_folder.h"
#include "window_harness.h"

namespace rastrel::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' bookkeeping of every allocation makes a long list several times slower.
constexpr std::chrono::seconds kResponsiveLimit(30);
#else
// Without the sanitizers, the whole hundred-thousand-row sequence must finish within five seconds,
// timed from the row-count sync to the delete.
constexpr std::chrono::seconds kResponsiveLimit(5);
#endif

// Each test gets its own temporary folder, which holds the settings file and the input files. It
// is a fixture member, so it outlives every session and window the test body opens.
struct MainWindowTest : ::testing::Test {
  // The settings file sits in the test's folder, so whatever the window writes on closing can be
  // read back by SavedSettings. The position 20,20 is what
  // ClosingWhileMinimisedKeepsTheSavedPlacement expects to find saved.
  Settings StartSettings() const {
    Settings settings;
    ApplyDefaults(settings, false);
    settings.settingsFilePath = folder.path() + "config.ini";
    settings.general.updateRange = 5;
    settings.window.x = 20;
    settings.window.y = 20;
    return settings;
  }
  // `count` files named in order, each a few bytes, under `sub`.
  std::vector<std::string> MakeInputs(const std::string& sub, int count) const {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      char name[32];
      // Two-digit numbers (scan-01.tif … scan-12.tif) keep name order equal to creation order,
      // which the tests compare rows against.
      std::snprintf(name, sizeof name, "scan-%02d.tif", i + 1);
      paths.push_back(folder.Write(sub + name, "II*\0tiff"));
    }
    return paths;
  }
  // Reads config.ini into fresh settings, the way a later start would. The tests call it only
  // after CloseMainWindow, once the window has written the file.
  Settings SavedSettings() const {
    Settings saved;
    saved.settingsFilePath = folder.path() + "config.ini";
    LoadSettings(saved, 0, 1280, 1024);
    return saved;
  }
  // The rows' texts from top to bottom, as UTF-8. Tests compare them with the full paths returned
  // by folder.Write.
  static std::vector<std::string> Rows(MainFrame* frame) {
    std::vector<std::string> rows;
    for (long i = 0; i < frame->fileList()->GetItemCount(); ++i)
      rows.emplace_back(frame->fileList()->GetItemText(i).utf8_str());
    return rows;
  }
  // AddInputPaths finishes in the background, so this waits until Busy() is false and then
  // settles, letting the list take in the new rows.
  static void AddAndWait(MainFrame* frame, const std::vector<std::string>& paths) {
    frame->AddInputPaths(paths);
    ASSERT_TRUE(WaitFor([frame] { return !frame->Busy(); }));
    Settle();
  }

  fixtures::TempFolder folder;
};

// Twelve images plus a text file and a repeat of the first image. Only the twelve images are
// listed, once each, and their folder becomes the proposed output folder and ends up in the saved
// history.
TEST_F(MainWindowTest, FilesAreListedAndProposeTheirFolderForOutput) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  const std::vector<std::string> files = MakeInputs("in/", 12);
  std::vector<std::string> named = files;
  named.push_back(folder.Write("in/readme.txt", "not an image"));
  named.push_back(files[0]);  // already listed
  AddAndWait(frame, named);
  EXPECT_EQ(Rows(frame), files);
  EXPECT_EQ(frame->OutputFolderText(), folder.path() + "in/");
  SaveScreenshot(frame, "main-12-files");
  CloseMainWindow(frame);

  const Settings saved = SavedSettings();
  EXPECT_EQ(saved.file.recentOutFolders, folder.path() + "in/");
}

// Deleting row 2 of three moves the selection to index 1, the new last row, and also shrinks the
// session's input map.
TEST_F(MainWindowTest, DeletingTheLastRowSelectsTheNewLastRow) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  const std::vector<std::string> files = MakeInputs("", 3);
  AddAndWait(frame, files);
  FileListCtrl* list = frame->fileList();
  // List commands act only while the list has the focus, so the test waits until the focus has
  // actually arrived before selecting.
  list->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
  list->SelectOnly(2);
  frame->RunCommand(Command::Delete);
  EXPECT_EQ(Rows(frame), (std::vector<std::string>{files[0], files[1]}));
  EXPECT_EQ(list->SelectedRows(), std::vector<std::size_t>{1});
  EXPECT_EQ(test.session.inputs.size(), 2u);
  CloseMainWindow(frame);
}

// With the folder box focused, Ctrl+A goes to the box, and the SelectAll and Delete commands leave
// the list alone. Once the list has the focus, the same keys select all four rows.
TEST_F(MainWindowTest, ListCommandsActOnlyWhileTheListHasTheFocus) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  AddAndWait(frame, MakeInputs("", 4));
  FileListCtrl* list = frame->fileList();

  frame->folderBox()->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() != list; }));
  wxUIActionSimulator keys;
  keys.Char('A', wxMOD_CONTROL);
  Settle();
  frame->RunCommand(Command::SelectAll);
  EXPECT_TRUE(list->SelectedRows().empty());
  frame->RunCommand(Command::Delete);
  EXPECT_EQ(Rows(frame).size(), 4u);

  list->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
  keys.Char('A', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return list->SelectedRows().size() == 4; }));
  CloseMainWindow(frame);
}

// Rows go straight into the session's map, without the file checks of AddInputPaths. SyncRowCount
// then makes the control show all 100000.
TEST_F(MainWindowTest, AHundredThousandRowsStayResponsive) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  // The map is the list: rows put into it show once the control is told their number.
  for (int i = 0; i < 100000; ++i) test.session.inputs.Add("/scans/page-" + std::to_string(i) + ".tif", "");
  FileListCtrl* list = frame->fileList();
  const auto start = std::chrono::steady_clock::now();
  list->SyncRowCount();
  list->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
  frame->RunCommand(Command::SelectAll);
  Settle();
  EXPECT_EQ(list->GetSelectedItemCount(), 100000);
  // Clearing row 0's selection means Delete removes the other 99999 rows, so only page-0 should be
  // left.
  list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
  frame->RunCommand(Command::Delete);
  Settle();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(Rows(frame), std::vector<std::string>{"/scans/page-0.tif"});
  EXPECT_LT(took, kResponsiveLimit);
  CloseMainWindow(frame);
}

// Rows 0 and 2 are selected. The clipboard should hold their paths in list order, joined by CRLF
// with no trailing line break, and row 1 skipped.
TEST_F(MainWindowTest, CopyPutsTheSelectedRowsOnTheClipboard) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  const std::vector<std::string> files = MakeInputs("", 3);
  AddAndWait(frame, files);
  FileListCtrl* list = frame->fileList();
  list->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  frame->RunCommand(Command::Copy);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTextDataObject text;
  EXPECT_TRUE(wxTheClipboard->GetData(text));
  wxTheClipboard->Close();
  EXPECT_EQ(text.GetText().utf8_string(), files[0] + "\r\n" + files[2]);
  CloseMainWindow(frame);
}

// At a client width of 510 the layout works out as 10 margin + 380 list + 10 gap = 400 for the
// button. The button is 100 wide and ends at 500, leaving a 10 margin. The folder box matches the
// list's width.
TEST_F(MainWindowTest, AtTheSmallestWidthTheButtonStandsAt400AndTheListIs380Wide) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  frame->SetClientSize(510, frame->GetClientSize().y);
  ASSERT_TRUE(WaitFor([frame] { return frame->GetClientSize().x == 510; }));
  Settle();
  EXPECT_EQ(frame->convertButton()->GetPosition(), wxPoint(400, 10));
  EXPECT_EQ(frame->convertButton()->GetSize(), wxSize(100, 100));
  EXPECT_EQ(frame->fileList()->GetPosition(), wxPoint(10, 10));
  EXPECT_EQ(frame->fileList()->GetSize().x, 380);
  EXPECT_EQ(frame->folderBox()->GetSize().x, 380);
  CloseMainWindow(frame);
}

// uiSize 0 gives 16-pixel tools and uiSize 4 gives 64. A refresh with (false, true) changes only
// the toolbar images, so the Copy menu icon keeps its pixels. A later refresh with (true, false)
// after switching theme changes the menu icons, and the menu still holds Copy.
TEST_F(MainWindowTest, ChangingTheToolbarSizeReloadsOnlyTheToolbar) {
  Settings settings = StartSettings();
  settings.interface.uiTheme = "tango";
  settings.interface.uiSize = 0;
  TestSession test(settings);
  MainFrame* frame = OpenAndShow(test);
  EXPECT_EQ(frame->GetToolBar()->GetToolBitmapSize(), wxSize(16, 16));
  const RgbaImage menuIcon = test.session.images.icons["Copy"];
  test.session.settings.interface.uiSize = 4;
  frame->RefreshMainWindow(false, true);
  Settle();
  EXPECT_EQ(frame->GetToolBar()->GetToolBitmapSize(), wxSize(64, 64));
  EXPECT_EQ(test.session.images.toolbar["Copy"].width, 64);
  EXPECT_EQ(test.session.images.icons["Copy"].pixels, menuIcon.pixels);
  // Every tool in sight: the toolbar gets all the width it asks for.
  EXPECT_GE(frame->GetClientSize().x, frame->GetToolBar()->GetBestSize().x);

  test.session.settings.interface.uiTheme = "grey";
  frame->RefreshMainWindow(true, false);
  Settle();
  EXPECT_NE(test.session.images.icons["Copy"].pixels, menuIcon.pixels);
  EXPECT_NE(frame->GetMenuBar()->FindItem(CommandId(Command::Copy)), nullptr);
  SaveScreenshot(frame, "main-refreshed-grey-size4");
  CloseMainWindow(frame);
}

// Entries are tab-separated, newest first. Adding out6 to [out1..out5] gives [out6, out1, out2,
// out3, out4]: out5, the oldest, is dropped and the count stays at five.
TEST_F(MainWindowTest, HistoryOfFiveDropsTheOldestForASixth) {
  Settings settings = StartSettings();
  std::string history;
  for (int i = 1; i <= 5; ++i) {
    if (i > 1) history += '\t';
    history += folder.MakeFolder("out" + std::to_string(i));
  }
  settings.file.recentOutFolders = history;
  TestSession test(settings);
  MainFrame* frame = OpenAndShow(test);
  EXPECT_EQ(frame->folderBox()->GetCount(), 5u);
  EXPECT_EQ(frame->folderBox()->GetSelection(), wxNOT_FOUND);  // New clears the choice

  const std::string sixth = folder.MakeFolder("out6");
  frame->AddOutputFolderToHistory(sixth);
  frame->FillOutputFolderList();
  ASSERT_EQ(frame->folderBox()->GetCount(), 5u);
  EXPECT_EQ(frame->folderBox()->GetString(0).utf8_string(), sixth);
  EXPECT_EQ(frame->folderBox()->GetString(4).utf8_string(), folder.path() + "out4/");

  // A folder already there, in another letter case, moves to the top.
  std::string upper = folder.path() + "OUT3/";
  // OUT3 matches out3 apart from letter case. It replaces that entry at the top, in its new
  // spelling, and the count stays at five.
  frame->AddOutputFolderToHistory(upper);
  frame->FillOutputFolderList();
  EXPECT_EQ(frame->folderBox()->GetString(0).utf8_string(), upper);
  EXPECT_EQ(frame->folderBox()->GetCount(), 5u);
  CloseMainWindow(frame);
  // The saved history starts with the moved entry and then the sixth folder: [OUT3, out6, out1,
  // out2, out4].
  EXPECT_EQ(SavedSettings().file.recentOutFolders.rfind(upper + "\t" + sixth, 0), 0u);
}

// With outFoldersHistory at 0, the loaded entry still shows while the window is open, but the
// history is saved empty.
TEST_F(MainWindowTest, HistoryIsForgottenAtExitWhenNotKept) {
  Settings settings = StartSettings();
  settings.advanced.outFoldersHistory = 0;
  settings.file.recentOutFolders = folder.MakeFolder("out");
  TestSession test(settings);
  MainFrame* frame = OpenAndShow(test);
  EXPECT_EQ(frame->folderBox()->GetCount(), 1u);
  CloseMainWindow(frame);
  EXPECT_EQ(SavedSettings().file.recentOutFolders, "");
}

// Converting an empty list raises exactly this warning and sets the status text. With two inputs
// there is no new warning, and the proposed folder enters the in-memory history before the window
// closes.
TEST_F(MainWindowTest, ConvertWarnsInOrderAndAcceptsAValidBatch) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  frame->RunCommand(Command::Convert);
  ASSERT_EQ(test.warnings.size(), 1u);
  EXPECT_EQ(test.warnings[0], "No input file(s) found. Please, add valid file(s) and try again!");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText().utf8_string(), "Preparing...");

  AddAndWait(frame, MakeInputs("in/", 2));
  frame->RunCommand(Command::Convert);
  EXPECT_EQ(test.warnings.size(), 1u);
  EXPECT_EQ(test.session.settings.file.recentOutFolders, folder.path() + "in/");
  CloseMainWindow(frame);
}

// OnDropFiles is called directly, as a drop at 10,10 would call it. The folder's files come first,
// marked with their subfolder relative to it. Loose files follow in drop order, and inFolder[0],
// dropped twice, is listed once. The dropped folder becomes the proposed output folder.
TEST_F(MainWindowTest, DroppingAFolderAndThreeFiles) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  const std::vector<std::string> inFolder = MakeInputs("tree/sub/", 2);
  const std::vector<std::string> loose = MakeInputs("loose/", 2);
  auto* target = dynamic_cast<PathDropTarget*>(frame->GetDropTarget());
  ASSERT_NE(target, nullptr);
  wxArrayString dropped;
  dropped.Add(wxString::FromUTF8(folder.path() + "tree"));
  dropped.Add(wxString::FromUTF8(loose[1]));
  dropped.Add(wxString::FromUTF8(inFolder[0]));  // already brought by the folder
  dropped.Add(wxString::FromUTF8(loose[0]));
  EXPECT_TRUE(target->OnDropFiles(10, 10, dropped));
  ASSERT_TRUE(WaitFor([frame] { return !frame->Busy(); }));
  Settle();
  EXPECT_EQ(Rows(frame), (std::vector<std::string>{inFolder[0], inFolder[1], loose[1], loose[0]}));
  EXPECT_EQ(test.session.inputs.entries()[0].relativeSubfolder, "sub/");
  EXPECT_EQ(frame->OutputFolderText(), folder.path() + "tree/");
  CloseMainWindow(frame);
}

// New clears both the rows and the session's input map, empties the output folder text and puts
// the status back to Ready.
TEST_F(MainWindowTest, NewEmptiesTheListAndTheFolderChoice) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  AddAndWait(frame, MakeInputs("", 2));
  EXPECT_NE(frame->OutputFolderText(), "");
  frame->RunCommand(Command::New);
  EXPECT_TRUE(Rows(frame).empty());
  EXPECT_TRUE(test.session.inputs.empty());
  EXPECT_EQ(frame->OutputFolderText(), "");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText().utf8_string(), "Ready");
  CloseMainWindow(frame);
}

// All three help commands go through the session's open prompt, which TestSession records. The
// manual lies under programFolder, and the feedback subject is built from the title text with its
// spaces encoded.
TEST_F(MainWindowTest, HelpCommandsOpenThroughTheDesktop) {
  TestSession test(StartSettings());
  MainFrame* frame = OpenAndShow(test);
  frame->RunCommand(Command::Manual);
  frame->RunCommand(Command::SendFeedback);
  frame->RunCommand(Command::HomePage);
  ASSERT_EQ(test.opened.size(), 3u);
  EXPECT_EQ(test.opened[0], test.session.request.programFolder + "docs/manual.html");
  EXPECT_EQ(test.opened[1], "mailto:support@pixvane.com?subject=Rastrel%203.3%20Feedback");
  EXPECT_EQ(test.opened[2], "https://www.pixvane.com/");
  CloseMainWindow(frame);
}

// An updateRange and updateDate of 0 make the update question due at once. screenshotMode is off,
// so ShowMainWindow is passed true. The recorded question is answered yes, and the new date is
// both held and saved.
TEST_F(MainWindowTest, TheScheduledUpdateQuestionIsAskedOnceWhenDue) {
  Settings settings = StartSettings();
  settings.general.updateRange = 0;
  settings.general.updateDate = 0;
  TestSession test(settings);
  test.session.request.screenshotMode = false;
  MainFrame* frame = OpenAndShow(test);
  EXPECT_TRUE(WaitFor([&] { return test.questions == 1; }));
  EXPECT_NE(test.session.settings.general.updateDate, 0);
  CloseMainWindow(frame);
  EXPECT_NE(SavedSettings().general.updateDate, 0);
}

// The inner block ends the session before the settings file is read back. The saved size and
// position are those of the last SetSize.
TEST_F(MainWindowTest, WindowSizeAndPositionComeBackAfterARun) {
  Settings settings = StartSettings();
  settings.window.width = 700;
  settings.window.height = 450;
  {
    TestSession test(settings);
    MainFrame* frame = OpenAndShow(test);
    EXPECT_EQ(frame->GetSize(), wxSize(700, 450));
    frame->SetSize(60, 70, 720, 480);
    Settle();
    CloseMainWindow(frame);
  }
  const Settings saved = SavedSettings();
  EXPECT_EQ(saved.window.isMaximized, 0);
  EXPECT_EQ(saved.window.width, 720);
  EXPECT_EQ(saved.window.height, 480);
  EXPECT_EQ(saved.window.x, 60);
  EXPECT_EQ(saved.window.y, 70);
}

// The saved size is the size to restore, 640x420, not the maximised one. Reopening brings the
// window back maximised, and un-maximising returns it to 640x420. Closing it un-maximised saves
// isMaximized as 0.
TEST_F(MainWindowTest, MaximisedRoundTripKeepsTheSizeToRestore) {
  Settings settings = StartSettings();
  settings.window.isMaximized = 1;
  settings.window.width = 640;
  settings.window.height = 420;
  {
    TestSession test(settings);
    MainFrame* frame = OpenAndShow(test);
    EXPECT_TRUE(WaitFor([frame] { return frame->IsMaximized(); }));
    CloseMainWindow(frame);
  }
  Settings saved = SavedSettings();
  EXPECT_EQ(saved.window.isMaximized, 1);
  EXPECT_EQ(saved.window.width, 640);
  EXPECT_EQ(saved.window.height, 420);

  TestSession again(saved);
  MainFrame* frame = OpenAndShow(again);
  EXPECT_TRUE(WaitFor([frame] { return frame->IsMaximized(); }));
  frame->Maximize(false);
  EXPECT_TRUE(WaitFor([frame] { return !frame->IsMaximized() && frame->GetSize() == wxSize(640, 420); }))
      << frame->GetSize().x << "x" << frame->GetSize().y;
  CloseMainWindow(frame);
  EXPECT_EQ(SavedSettings().window.isMaximized, 0);
}

// The 800x500 at 100,100 set before minimising is not saved. The saved values stay at the start's
// 650x430 and x of 20.
TEST_F(MainWindowTest, ClosingWhileMinimisedKeepsTheSavedPlacement) {
  Settings settings = StartSettings();
  settings.window.width = 650;
  settings.window.height = 430;
  TestSession test(settings);
  MainFrame* frame = OpenAndShow(test);
  frame->SetSize(100, 100, 800, 500);
  Settle();
  frame->Iconize(true);
  ASSERT_TRUE(WaitFor([frame] { return frame->IsIconized(); }));
  CloseMainWindow(frame);
  const Settings saved = SavedSettings();
  EXPECT_EQ(saved.window.width, 650);
  EXPECT_EQ(saved.window.height, 430);
  EXPECT_EQ(saved.window.x, 20);
}

}  // namespace
}  // namespace rastrel::testing
