// The main window's keys: Ctrl+R, Ctrl+S, Ctrl+E, F1 and Ctrl+Q reach their
// commands only where the menu would, and File > Exit ends the program.
#include <gtest/gtest.h>

#include <string>

#include "image/picture.h"
#include "platform/input.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/inspect/inspect_input.h"
#include "platform/windowing.h"
#include "tests/support/message_capture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/command_ids.h"
#include "ui/main_window.h"

namespace {

// The program's own loop, one message at a time, until the queue is empty or
// holds the quit request; true when the quit request came, with its code.
bool RunQueuedMessages(int* exitCode = nullptr) {
  MSG message{};
  while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      if (exitCode) *exitCode = message.wParam;
      return true;
    }
    DispatchProgramMessage(message);
  }
  return false;
}

class Keyboard : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    WriteRampDwellFile(31, 17, "keys");
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
  }
};

TEST_F(Keyboard, CtrlSIsRefusedUntilCtrlRHasRenderedThenSaves) {
  MessageCapture capture;
  capture.ChoosePath(folder / "keys.bmp");
  PressKeyWith(window, 'S', MK_CONTROL);
  EXPECT_FALSE(RunQueuedMessages());
  EXPECT_FALSE(Exists(folder / "keys.bmp")) << "Save is grayed before the first Render";
  EXPECT_TRUE(capture.shown().empty());

  PressKeyWith(window, 'R', MK_CONTROL);
  RunQueuedMessages();
  EXPECT_TRUE(picture.rendered);
  PressKeyWith(window, 'S', MK_CONTROL);
  RunQueuedMessages();
  EXPECT_TRUE(Exists(folder / "keys.bmp"));
  // Without Ctrl the letter is no command.
  picture.rendered = false;
  PressKeyWith(window, 'R', 0);
  RunQueuedMessages();
  EXPECT_FALSE(picture.rendered);
}

TEST_F(Keyboard, CtrlEOpensTheEditorAndF1TheHelp) {
  bool opened = false;
  WhenNextModalShows([&] {
    opened = ActiveDialog() != 0;
    ClickControl(ActiveDialog(), IDC_OKBUTTON);
  });
  PressKeyWith(window, 'E', MK_CONTROL);
  RunQueuedMessages();
  EXPECT_TRUE(opened);
  WriteFile("QUORVEL.HLP", "The help of this folder.\n");
  PressKeyWith(window, VK_F1, 0);
  RunQueuedMessages();
  ASSERT_TRUE(HelpViewerShown());
  EXPECT_NE(HelpViewerText().find("The help of this folder."), std::string::npos);
  CloseHelpViewer();
}

TEST_F(Keyboard, CtrlQAndFileExitEndTheProgramWithZero) {
  EXPECT_EQ(MenuItemText(window, IDM_EXIT), "E&xit\tCtrl+Q");
  PressKeyWith(window, 'Q', MK_CONTROL);
  int exitCode = -1;
  EXPECT_TRUE(RunQueuedMessages(&exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(IsWindow(window));
  window = 0;

  ResetProgramState();
  window = OpenProgramWindow();
  TriggerMenuCommand(window, IDM_EXIT);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(RunMessageLoop(), 0);
  window = 0;
}

TEST_F(Keyboard, TheOlderMenuKeepsItsItemsAndTheAdditionsComeAfter) {
  const char* bar[] = {"&File", "&Edit", "&Render", "&About..", "&Help", "&Table", "&View"};
  for (int position = 0; position < 7; ++position) {
    EXPECT_EQ(MenuBarText(window, position), bar[position]);
  }
  EXPECT_EQ(MenuItemText(window, IDM_SAVEBMP), "Save .BMP picture");
  EXPECT_EQ(MenuItemText(window, IDM_LIVEPREVIEW), "&Live preview");
  EXPECT_EQ(MenuItemText(window, IDM_STATUSLINE), "&Status line");
}

}  // namespace
