// Menus from the resource: the popup tells the window before it opens, plain
// items post their command, grayed items do nothing, mnemonics work.
#include <gtest/gtest.h>

#include "platform/qt/inspect/inspect.h"
#include "platform/menus.h"
#include "tests/platform/test_resources.h"

namespace {

// Drives the menu of a shown window through the inspection calls and checks which messages its
// procedure gets. The procedure records into the shared list received, and the tests read it
// through Only. SetUp empties that list after the window is shown, so counts start at zero for the
// test's own actions. TearDown destroys the window and drains the queue, so nothing is left for
// the next test.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    DrainQueue();
    window = CreateWindow(kTestClass, "Menus", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                          640, 480, 0, 0, kTestInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    PumpMessages();
    received.clear();
  }
  void TearDown() override {
    DestroyWindow(window);
    DrainQueue();
  }
  // Returns copies in order of arrival, so a list fetched earlier does not grow; call it again
  // after each new action.
  std::vector<Received> Only(UINT message) const {
    std::vector<Received> found;
    for (const Received& r : received) {
      if (r.window == window && r.message == message) found.push_back(r);
    }
    return found;
  }
  HWND window = 0;
};

TEST_F(MenuTest, BarHoldsTheResourceItemsInOrderWithTheirMnemonics) {
  EXPECT_EQ(MenuBarText(window, 0), "&File");
  EXPECT_EQ(MenuBarText(window, 1), "&Edit");
  EXPECT_EQ(MenuBarText(window, 2), "&Render");
  EXPECT_EQ(MenuBarText(window, 3), "");
  EXPECT_EQ(MenuItemText(window, 13), "Save .BMP picture");
  EXPECT_EQ(MenuItemState(window, 99), -1);
  const HMENU bar = GetMenu(window);
  const HMENU file = GetSubMenu(bar, 0);
  EXPECT_TRUE(file);
  EXPECT_EQ(GetSubMenu(bar, 1), HMENU());  // a plain item
  // For an item with a popup GetMenuState also packs the number of its entries into the high byte,
  // so the flag is masked out before comparing.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
  // MF_ENABLED is zero, so equality means that no state flag is set.
  EXPECT_EQ(GetMenuState(file, 12, MF_BYCOMMAND), MF_ENABLED);
  EXPECT_EQ(GetMenuState(file, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, OpeningTheFilePopupSendsInitMenuPopupWithItsHandleAndPosition) {
  OpenPopup(window, 0);
  const auto init = Only(WM_INITMENUPOPUP);
  ASSERT_EQ(init.size(), 1u);
  // wParam carries the popup's handle as a number, and lParam the position of File in the bar,
  // which is 0.
  EXPECT_EQ(HMENU(init[0].wParam), GetSubMenu(GetMenu(window), 0));
  EXPECT_EQ(init[0].lParam, 0);
}

TEST_F(MenuTest, GrayedItemsDoNothingEnabledOnesPostTheirCommand) {
  const HMENU file = GetSubMenu(GetMenu(window), 0);
  // EnableMenuItem returns the state before the change: enabled here, and grayed when the item is
  // enabled again below.
  EXPECT_EQ(EnableMenuItem(file, 13, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(MenuItemState(window, 13), MF_GRAYED);
  TriggerMenuCommand(window, 13);
  EXPECT_TRUE(Only(WM_COMMAND).empty());
  EXPECT_EQ(Only(WM_INITMENUPOPUP).size(), 1u);  // choosing opens the popup first

  EXPECT_EQ(EnableMenuItem(file, 13, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  TriggerMenuCommand(window, 13);
  const auto commands = Only(WM_COMMAND);
  // The list was not emptied after the grayed attempt, so a count of one covers both attempts.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 13);
  EXPECT_EQ(EnableMenuItem(file, 77, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, PlainBarItemsPostTheirCommandToTheQueue) {
  TriggerMenuCommand(window, 3);
  const auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 3);
  EXPECT_EQ(commands[0].lParam, 0);
  EXPECT_TRUE(Only(WM_INITMENUPOPUP).empty());
}

TEST_F(MenuTest, AltMnemonicsOpenThePopupAndChooseBarItems) {
  PressAltKey(window, 'r');
  PumpMessages();
  // The bar item's command is posted, so it has to be dispatched before the procedure can record
  // it.
  DispatchPending();
  const auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 3);

  PressAltKey(window, 'f');
  PumpMessages();
  // One popup message in all: Alt+F sent it, and Alt+R before it sent none.
  EXPECT_EQ(Only(WM_INITMENUPOPUP).size(), 1u);
  PumpMessages();
}

}  // namespace
