// Dialogs from templates: every text fits, Enter and Esc reach the procedure
// and nothing but the procedure closes the dialog, plain radio buttons wait
// for the procedure to check them, and the owner is held while it runs.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/platform/test_resources.h"

namespace {

// Runs template dialogs modally under RecordingDialog, which logs init, command and paint messages
// in gDialogMessages and ends the dialog with 17 on command 300. DialogBox does not return until
// the dialog ends, so a test that acts on an open dialog arms a WhenNextModalShows callback first.
// The callback drives the controls and leaves what it saw in locals, which are checked once
// DialogBox is back. The log is shared by the tests and emptied in SetUp, so Got speaks of the
// current test alone.
std::vector<std::pair<UINT, WPARAM>> gDialogMessages;

BOOL RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG || message == WM_COMMAND) {
    gDialogMessages.emplace_back(message, wParam);
  }
  // Logged with 0 in place of wParam, so that Got(WM_PAINT, 0) matches whatever value came with
  // the message.
  if (message == WM_PAINT) gDialogMessages.emplace_back(message, 0);
  // Enter and Esc arrive as IDOK and IDCANCEL, not 300, so they are logged and the dialog stays. A
  // callback has to click 300 last, or DialogBox would not return.
  if (message == WM_COMMAND && wParam == 300) EndDialog(dialog, 17);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Matches message and wParam together and says nothing of order or number of arrivals.
bool Got(UINT message, WPARAM wParam) {
  return std::find(gDialogMessages.begin(), gDialogMessages.end(),
                   std::make_pair(message, wParam)) != gDialogMessages.end();
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    DrainQueue();
    gDialogMessages.clear();
  }
  void TearDown() override { DrainQueue(); }
};

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
  // -1 cannot be mistaken for a dialog that ran, since the procedures here end with 17 or 4.
  EXPECT_EQ(DialogBox(kTestInstance, "NoSuchDialog", 0, RecordingDialog), -1);
  EXPECT_TRUE(gDialogMessages.empty());
}

TEST_F(DialogTest, TemplateIsFoundWithoutRegardToCaseAndEveryTextFits) {
  // Slots 0 to 3 hold the text checks of the four ids, 4 the layout and 5 the label. All start
  // false, so a callback that never ran fails every one.
  bool fits[6] = {};
  std::string caption;
  WhenNextModalShows([&] {
    const HWND dialog = ActiveDialog();
    caption = ActiveModal().caption;
    const int ids[] = {100, 101, 202, 300};
    for (int i = 0; i < 4; ++i) fits[i] = ControlTextFits(dialog, ids[i]);
    // The layout keeps the template's proportions: the button row below the radios.
    RECT radio{};
    RECT del{};
    RECT ok{};
    // The && chain compares the rectangles only after all three controls were found.
    fits[4] = ControlRect(dialog, 100, &radio) && ControlRect(dialog, 202, &del) &&
              ControlRect(dialog, 300, &ok) && radio.bottom <= del.top && del.right <= ok.left;
    fits[5] = ControlText(dialog, 202) == "DEL";
    ClickControl(dialog, 300);
  });
  EXPECT_EQ(DialogBox(kTestInstance, "testdialog", 0, RecordingDialog), 17);
  EXPECT_EQ(caption, "Test Dialog");
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(fits[i]) << i;
  ASSERT_FALSE(gDialogMessages.empty());
  EXPECT_EQ(gDialogMessages.front().first, WM_INITDIALOG);
}

TEST_F(DialogTest, EnterAndEscReachTheProcedureAndTheDialogStays) {
  bool stillOpen = false;
  bool closeIgnored = false;
  WhenNextModalShows([&] {
    const HWND dialog = ActiveDialog();
    PressKey(dialog, VK_RETURN);
    PressKey(dialog, VK_ESCAPE);
    RequestClose(dialog);
    // Lets anything the keys and the close request have queued be handled before the dialog is
    // looked at.
    PumpMessages();
    stillOpen = ActiveDialog() == dialog && IsWindowShown(dialog);
    closeIgnored = ActiveModal().kind == ModalKind::Dialog;
    ClickControl(dialog, 300);
  });
  EXPECT_EQ(DialogBox(kTestInstance, "TestDialog", 0, RecordingDialog), 17);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(closeIgnored);
  EXPECT_TRUE(Got(WM_COMMAND, IDOK));
  EXPECT_TRUE(Got(WM_COMMAND, IDCANCEL));
  EXPECT_TRUE(Got(WM_PAINT, 0));
  EXPECT_EQ(ActiveDialog(), HWND());
}

TEST_F(DialogTest, RadioButtonsDoNotCheckThemselves) {
  // Starts as the opposite of what is expected, so the test cannot pass unless the callback ran.
  bool checkedByClick = true;
  bool checkedByProcedure = false;
  bool othersCleared = false;
  WhenNextModalShows([&] {
    const HWND dialog = ActiveDialog();
    ClickControl(dialog, 101);
    checkedByClick = IsChecked(dialog, 101);
    // RecordingDialog checks no button itself, so the test makes the call here that a dialog
    // procedure would make.
    CheckRadioButton(dialog, 100, 101, 101);
    ClickControl(dialog, 101);  // clicking a checked one leaves it checked
    checkedByProcedure = IsChecked(dialog, 101);
    CheckRadioButton(dialog, 100, 101, 100);
    othersCleared = IsChecked(dialog, 100) && !IsChecked(dialog, 101);
    ClickControl(dialog, 300);
  });
  DialogBox(kTestInstance, "TestDialog", 0, RecordingDialog);
  EXPECT_FALSE(checkedByClick);
  EXPECT_TRUE(checkedByProcedure);
  EXPECT_TRUE(othersCleared);
  EXPECT_TRUE(Got(WM_COMMAND, 101));
}

TEST_F(DialogTest, DisabledControlsIgnoreClicksAndTextsChange) {
  bool wasDisabled = true;
  bool nowDisabled = false;
  std::string text;
  char buffer[3];
  UINT length = 0;
  WhenNextModalShows([&] {
    const HWND dialog = ActiveDialog();
    const HWND del = GetDlgItem(dialog, 202);
    // EnableWindow returns whether the control was disabled before the call, hence FALSE for a
    // button that was still enabled.
    wasDisabled = EnableWindow(del, FALSE);
    nowDisabled = !IsWindowEnabled(del) && !IsControlEnabled(dialog, 202);
    ClickControl(dialog, 202);
    SetDlgItemText(dialog, 101, "0.75");
    text = ControlText(dialog, 101);
    // Three bytes hold two characters and the terminator: "0.75" is cut to "0." and the length
    // returned is 2.
    length = GetDlgItemText(dialog, 101, buffer, sizeof buffer);
    ClickControl(dialog, 300);
  });
  DialogBox(kTestInstance, "TestDialog", 0, RecordingDialog);
  EXPECT_FALSE(wasDisabled);
  EXPECT_TRUE(nowDisabled);
  EXPECT_FALSE(Got(WM_COMMAND, 202));
  EXPECT_EQ(text, "0.75");
  EXPECT_EQ(length, 2u);
  EXPECT_STREQ(buffer, "0.");
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRunsAndTakesNoMenuCommands) {
  const HWND owner = CreateWindow(kTestClass, "Owner", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 640, 480, 0, 0, kTestInstance, nullptr);
  ShowWindow(owner, SW_SHOWNORMAL);
  PumpMessages();
  // Forgets the messages of creating and showing the owner, so the empty list checked below covers
  // just the time of the dialog.
  received.clear();
  bool ownerEnabled = true;
  WhenNextModalShows([&] {
    ownerEnabled = IsWindowEnabled(owner);
    // Command 3 is a plain bar item that an enabled window of this class would get as WM_COMMAND.
    TriggerMenuCommand(owner, 3);
    ClickControl(ActiveDialog(), 300);
  });
  DialogBox(kTestInstance, "TestDialog", owner, RecordingDialog);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(MessagesOf(owner).empty());
  DestroyWindow(owner);
}

TEST_F(DialogTest, EndDialogDuringInitReturnsAtOnce) {
  const DialogProc endAtOnce = [](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
    // No callback is armed here: the dialog has to end from its own init message, with 4 as the
    // result.
    if (message == WM_INITDIALOG) EndDialog(dialog, 4);
    return TRUE;
  };
  EXPECT_EQ(DialogBox(kTestInstance, "TestDialog", 0, endAtOnce), 4);
  EXPECT_EQ(PendingModalActions(), 0);
}

}  // namespace
