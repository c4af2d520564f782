// Mouse capture and the menu shown at the pointer.
#include "platform/pointer.h"

#include <gtest/gtest.h>

#include "platform/menus.h"
#include "platform/input.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/inspect/inspect_drag.h"
#include "tests/platform/test_resources.h"

namespace {

// Checks mouse capture, a tracked popup and the button messages on two shown windows whose
// procedures record into the shared list received. SetUp empties the list again once both windows
// are up, so each test counts only what it causes. TearDown gives up the capture before it
// destroys the windows, so a test that stopped halfway does not hand it on to the next one.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    DrainQueue();
    received.clear();
    first = CreateWindow(kTestClass, "first", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0,
                         kTestInstance, nullptr);
    second = CreateWindow(kPlainClass, "second", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0,
                          kTestInstance, nullptr);
    ShowWindow(first, SW_SHOWNORMAL);
    ShowWindow(second, SW_SHOWNORMAL);
    PumpMessages();
    received.clear();
  }
  void TearDown() override {
    ReleaseCapture();
    DestroyWindow(first);
    DestroyWindow(second);
    DrainQueue();
  }
  int CaptureChangesOf(HWND window) {
    int count = 0;
    // Each comparison adds 0 or 1, so this is the number of capture losses that window was told of
    // since the list was last emptied.
    for (const Received& r : received) count += r.window == window && r.message == WM_CAPTURECHANGED;
    return count;
  }
  HWND first = 0, second = 0;
};

TEST_F(PointerTest, CaptureMovesBetweenWindowsAndTheLoserIsTold) {
  EXPECT_FALSE(GetCapture());
  // SetCapture returns the window that had the capture before: none here, and first when second
  // takes over.
  EXPECT_FALSE(SetCapture(first));
  EXPECT_EQ(GetCapture(), first);
  EXPECT_EQ(SetCapture(second), first);
  EXPECT_EQ(GetCapture(), second);
  EXPECT_EQ(CaptureChangesOf(first), 1);
  ASSERT_TRUE(ReleaseCapture());
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(CaptureChangesOf(second), 1);
  // A window that goes away takes its capture with it.
  SetCapture(first);
  DestroyWindow(first);
  EXPECT_FALSE(GetCapture());
  // No window holds the capture by now, so there is no previous one to return.
  EXPECT_FALSE(SetCapture(HWND{}));
}

TEST_F(PointerTest, APopupOfTheWindowsMenuShowsAtThePointer) {
  POINT at{10, 20};
  // TrackPopupMenu takes screen coordinates, so the client point is converted first.
  ASSERT_TRUE(ClientToScreen(first, &at));
  const HMENU file = GetSubMenu(GetMenu(first), 0);
  ASSERT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, first, nullptr));
  bool initialised = false;
  for (const Received& r : received)
    initialised |= r.window == first && r.message == WM_INITMENUPOPUP && r.lParam == 0;
  EXPECT_TRUE(initialised);
  EXPECT_FALSE(TrackPopupMenu(HMENU{}, 0, 0, 0, 0, first, nullptr));
}

// The mouse's buttons as the procedure gets them, with the point in lParam.
TEST_F(PointerTest, ButtonsArriveAsPressReleaseAndDoubleClickMessages) {
  std::vector<UINT> mouse;
  auto collect = [&] {
    // Keeps only mouse messages of the first window, in order, and then empties the record so that
    // the next gesture starts afresh.
    mouse.clear();
    for (const Received& r : received)
      if (r.window == first && r.message >= WM_MOUSEMOVE && r.message <= WM_RBUTTONUP)
        mouse.push_back(r.message);
    received.clear();
  };
  DragClient(first, 10, 20, 50, 20, 2);
  collect();
  // The drag was asked for in 2 steps, which gives the two moves between press and release.
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP}));
  DoubleClickClient(first, 30, 40);
  collect();
  // The second press comes as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN, and still has
  // its own release.
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  RightClickClient(first, 7, 9);
  bool pointSeen = false;
  // Has to run before collect, which empties received and keeps the message numbers without their
  // points.
  for (const Received& r : received)
    pointSeen |= r.message == WM_RBUTTONUP && GET_X_LPARAM(r.lParam) == 7 && GET_Y_LPARAM(r.lParam) == 9;
  collect();
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
  EXPECT_TRUE(pointSeen);
}

}  // namespace
