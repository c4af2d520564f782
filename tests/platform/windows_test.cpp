// Windows and messages: what is sent inside which call, how closing and the
// quit request flow, and how the asked outer size maps to the client area.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/cursors.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/platform/test_resources.h"

namespace {

// Starts each test with both classes registered, an empty queue and an empty record, and cleans up
// the one window a test stores in its member.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    DrainQueue();
    received.clear();
    keepOnClose = false;
  }
  void TearDown() override {
    // Some tests destroy the window themselves, so the handle is checked first. Destroying it here
    // makes the procedure post a quit request, which the drain below removes before it can end
    // another test's loop.
    if (IsWindow(window)) DestroyWindow(window);
    DrainQueue();
  }
  HWND window = 0;
};

TEST_F(WindowTest, CreateSendsWmCreateInsideWithTheCreationData) {
  int marker = 0;
  // The class was registered as "TestWindow"; the lower-case name checks that class lookup ignores
  // case.
  window = CreateWindow("testwindow", "Caption", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 640, 480, 0, 0, kTestInstance, &marker);
  ASSERT_TRUE(window);
  // One message exactly: WM_CREATE has run before CreateWindow returns, and nothing else was sent
  // along with it.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, WM_CREATE);
  // The creation data no longer lives, but it was seen inside the call:
  // check what the procedure could read through a second window.
  struct Seen {
    HINSTANCE instance;
    void* param;
    int cx;
    int cy;
  };
  // Static, because the procedure below must convert to a plain function pointer, so it cannot
  // capture a local variable.
  static Seen seen{};
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CREATE) {
      const auto* creation = reinterpret_cast<const CREATESTRUCT*>(lp);
      seen = Seen{creation->hInstance, creation->lpCreateParams, creation->cx, creation->cy};
    }
    return DefWindowProc(w, m, wp, lp);
  };
  windowClass.lpszClassName = "CreationProbe";
  RegisterClass(&windowClass);
  const HWND probe = CreateWindow("CreationProbe", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 300, 200, 0, 0, kTestInstance, &marker);
  EXPECT_EQ(seen.instance, kTestInstance);
  EXPECT_EQ(seen.param, &marker);
  EXPECT_EQ(seen.cx, 300);
  EXPECT_EQ(seen.cy, 200);
  DestroyWindow(probe);
  EXPECT_EQ(WindowTextOf(window), "Caption");
}

TEST_F(WindowTest, UnknownClassMakesNoWindow) {
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, 0, 0, kTestInstance, nullptr), HWND());
  EXPECT_TRUE(received.empty());
}

TEST_F(WindowTest, ShownWindowCarriesItsClassIcon) {
  window = CreateWindow(kTestClass, "Iconic", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        320, 240, 0, 0, kTestInstance, nullptr);
  ASSERT_TRUE(window);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  PumpMessages();
  // 2 is the width of the only image in TESTICON, which reaches the window through the hIcon of
  // its class.
  EXPECT_EQ(WindowIconWidths(window), std::vector<int>{2});
}

// The first paint of a large window would otherwise make its backing store
// and fault in every page of it, after the window manager has mapped it.
bool KernelFaultsInOnRequest() {
#if defined(MADV_POPULATE_WRITE)
  // The macro only tells that the build's headers know the request. The running kernel may still
  // refuse it, so one anonymous page is mapped and tried.
  const long page = sysconf(_SC_PAGESIZE);
  void* probe = mmap(nullptr, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  const bool granted = madvise(probe, static_cast<std::size_t>(page), MADV_POPULATE_WRITE) == 0;
  munmap(probe, static_cast<std::size_t>(page));
  return granted;
#else
  return false;
#endif
}

TEST_F(WindowTest, ShowingALargeWindowFaultsInItsBackingStoreBeforeItsFirstPaint) {
  if (!KernelFaultsInOnRequest()) GTEST_SKIP() << "this kernel faults pages in only when they are touched";
  window = CreateWindow(kTestClass, "Large", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        1200, 900, 0, 0, kTestInstance, nullptr);
  ASSERT_TRUE(window);
  ShowWindow(window, SW_SHOWNORMAL);
  // Taken straight after ShowWindow, before any events are pumped, so the store checked below
  // cannot owe its pages to a paint.
  const std::vector<UINT> beforePaint = MessagesOf(window);
  EXPECT_EQ(std::count(beforePaint.begin(), beforePaint.end(), UINT{WM_PAINT}), 0);
  EXPECT_TRUE(BackingStoreFaultedIn(window));
  // Given another size, the window gets a store of that size at its next
  // paint, as Qt makes it.
  SetWindowPos(window, 0, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
  UpdateWindow(window);
  PumpMessages();
  const std::vector<UINT> afterPaint = MessagesOf(window);
  // The record was not cleared in between, but it held no WM_PAINT before, so whatever is counted
  // here came after the first check.
  EXPECT_GT(std::count(afterPaint.begin(), afterPaint.end(), UINT{WM_PAINT}), 0);
  EXPECT_TRUE(BackingStoreFaultedIn(window));
}

TEST_F(WindowTest, CloseDestroysThroughTheDefaultProcedureAndQuitEndsTheLoop) {
  window = CreateWindow(kTestClass, "Close me", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        640, 480, 0, 0, kTestInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  PumpMessages();
  // Drops what creating and showing the window recorded, so the list compared at the end starts
  // with the two posted messages.
  received.clear();
  PostMessage(window, WM_COMMAND, 42, 0);
  PostMessage(window, WM_CLOSE, 0, 0);

  MSG message{};
  int dispatched = 0;
  // GetMessage returns 0 for WM_QUIT, so the quit request ends the loop without being counted, yet
  // its fields stay in message for the checks below.
  while (GetMessage(&message, 0, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 5);  // the code the procedure passed to PostQuitMessage
  // Three messages against two dispatched: WM_DESTROY is sent from inside the handling of
  // WM_CLOSE, when DefWindowProc destroys the window, and does not pass through the loop.
  EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_COMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, WindowManagerCloseGoesThroughTheProcedure) {
  keepOnClose = true;
  window = CreateWindow(kTestClass, "Keep", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        640, 480, 0, 0, kTestInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  PumpMessages();
  received.clear();
  RequestClose(window);  // the procedure keeps the window
  EXPECT_EQ(MessagesOf(window), std::vector<UINT>{WM_CLOSE});
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowShown(window));
  // From here the procedure passes WM_CLOSE on to DefWindowProc, so the same request now destroys
  // the window.
  keepOnClose = false;
  RequestClose(window);
  EXPECT_FALSE(IsWindow(window));
  // The record still holds the refused request, hence two WM_CLOSE; only the second is followed by
  // WM_DESTROY.
  EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_CLOSE, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowTest, SentMessagesRunInsideTheCallPostedOnesWaitForTheLoop) {
  window = CreateWindow(kTestClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  received.clear();
  PostMessage(window, WM_USER + 1, 1, 2);
  SendMessage(window, WM_USER + 2, 3, 4);
  // The message posted first is still waiting, while the one sent after it has already been
  // handled.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, WM_USER + 2);
  EXPECT_EQ(received[0].wParam, 3);
  EXPECT_EQ(received[0].lParam, 4);
  PumpMessages();  // window-system events only: the posted message stays queued
  EXPECT_EQ(received.size(), 1u);
  // This is the step that hands the queued message to the procedure, so the record grows from one
  // to two.
  EXPECT_TRUE(DispatchPending());
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].message, WM_USER + 1);
}

// What the idle work saw: the messages handled before it ran.
static std::vector<UINT> gHandledBeforeIdle;
// The idle work captures nothing, so the handle of the fixture's window reaches it through this
// variable.
static HWND gIdleWindow = 0;

TEST_F(WindowTest, IdleWorkWaitsForThePostedMessages) {
  window = CreateWindow(kTestClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  gIdleWindow = window;
  received.clear();
  PostMessage(window, WM_USER + 1, 0, 0);
  PostMessage(window, WM_USER + 2, 0, 0);
  // Registered after both posts and before the loop starts; the work runs from within the loop
  // once the queue has nothing left to hand out.
  RunWhenIdle([] {
    // A snapshot of the record at this moment. Had the work run too early, WM_USER + 1 or WM_USER
    // + 2 would be absent from it.
    gHandledBeforeIdle = MessagesOf(gIdleWindow);
    PostMessage(gIdleWindow, WM_USER + 3, 0, 0);
    // Lets the loop below end: closing destroys the window, and WM_DESTROY posts the quit request.
    // Without it GetMessage would go on waiting.
    PostMessage(gIdleWindow, WM_CLOSE, 0, 0);
  });
  MSG message{};
  while (GetMessage(&message, 0, 0, 0)) DispatchMessage(&message);
  EXPECT_EQ(gHandledBeforeIdle, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // What the work posted is handled after it.
  EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_CLOSE, WM_DESTROY}));
}

// The client size in pixels that a window should have once its outer size is set to match.
struct SizeCase {
  int pictureWidth;
  int pictureHeight;
};

// Joins the fixture with the parameter, so the set-up and clean-up run anew for each size.
class OuterSizeTest : public WindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OuterSizeTest, AskedOuterSizeGivesAClientThatHoldsThePicture) {
  const SizeCase size = GetParam();
  window = CreateWindow(kTestClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  // The frame takes 8 pixels of width, and the frame, caption and menu row take 62 of height. A
  // 320 x 200 picture therefore asks for 328 x 262 and must get a client area of exactly 320 x
  // 200.
  SetWindowPos(window, 0, 0, 0, size.pictureWidth + 8, size.pictureHeight + 62,
               SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOWNORMAL);
  PumpMessages();
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right - client.left, size.pictureWidth);
  EXPECT_EQ(client.bottom - client.top, size.pictureHeight);
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window, &outer));
  EXPECT_EQ(outer.right - outer.left, size.pictureWidth + 8);
  EXPECT_EQ(outer.bottom - outer.top, size.pictureHeight + 62);
  // What is grabbed below the menu bar is the client area, of the same size.
  int width = 0;
  int height = 0;
  ASSERT_TRUE(GrabClientArea(window, nullptr, &width, &height));
  EXPECT_EQ(width, size.pictureWidth);
  EXPECT_EQ(height, size.pictureHeight);
}

INSTANTIATE_TEST_SUITE_P(Pictures, OuterSizeTest,
                         ::testing::Values(SizeCase{60, 40}, SizeCase{320, 200}, SizeCase{801, 601},
                                           SizeCase{1200, 1000}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           // Names the case after its size, such as 320x200. The names must be
                           // unique and may hold only letters, digits and underscores, so a sign
                           // like "*" would not do.
                           return std::to_string(info.param.pictureWidth) + "x" +
                                  std::to_string(info.param.pictureHeight);
                         });

TEST_F(WindowTest, DefaultSizeIsTheOldDefaultOuterSize) {
  window = CreateWindow(kPlainClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(OuterSize(window, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  ASSERT_TRUE(ClientSize(window, &width, &height));
  EXPECT_EQ(width, 632);
  // A window with a menu loses 62 pixels of height, as the size cases above show; without one it
  // loses 42, so the menu row accounts for 20.
  EXPECT_EQ(height, 480 - 42);  // no menu row
}

TEST_F(WindowTest, ResizingSendsWmSizeWithTheClientSize) {
  window = CreateWindow(kTestClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  PumpMessages();
  // Showing the window may record sizes of its own; clearing here makes the first WM_SIZE found
  // below belong to the resize.
  received.clear();
  // Outer size for a client area of 400 x 300: 408 - 8 and 362 - 62, as this class has a menu.
  SetWindowPos(window, 0, 0, 0, 408, 362, SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages();
  const auto found = std::find_if(received.begin(), received.end(),
                                  [](const Received& r) { return r.message == WM_SIZE; });
  ASSERT_NE(found, received.end());
  // WM_SIZE packs the client width into the low 16 bits of lParam and the height into the next 16.
  EXPECT_EQ(found->lParam & 0xFFFF, 400);
  EXPECT_EQ((found->lParam >> 16) & 0xFFFF, 300);
}

TEST_F(WindowTest, TextRoundTripsAndIsCutToTheBuffer) {
  window = CreateWindow(kTestClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  SetWindowText(window, "Seahorse valley");
  char buffer[8];
  // Eight bytes hold seven characters and the terminating zero, and the returned count leaves the
  // zero out.
  EXPECT_EQ(GetWindowText(window, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Seahors");
  // Only the copy was cut; the window keeps its full text.
  EXPECT_EQ(WindowTextOf(window), "Seahorse valley");
}

TEST_F(WindowTest, StaleHandlesAreRefused) {
  window = CreateWindow(kTestClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                        480, 0, 0, kTestInstance, nullptr);
  // The handle is kept past the window's life. Each call below must then report failure, and a
  // message sent to it must yield 0, instead of reaching a destroyed window.
  const HWND old = window;
  DestroyWindow(old);
  EXPECT_FALSE(IsWindow(old));
  RECT rect{};
  EXPECT_FALSE(GetClientRect(old, &rect));
  EXPECT_FALSE(SetWindowText(old, "x"));
  EXPECT_FALSE(DestroyWindow(old));
  EXPECT_EQ(SendMessage(old, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, WaitCursorShowsWhileItIsCurrent) {
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  const HCURSOR wait = LoadCursor(0, IDC_WAIT);
  ASSERT_NE(arrow, wait);
  const HCURSOR before = SetCursor(wait);
  EXPECT_TRUE(IsWaitCursorShown());
  // SetCursor returns the cursor it replaces, so this call both restores the earlier one and
  // proves that the wait cursor was current.
  EXPECT_EQ(SetCursor(before), wait);
  EXPECT_FALSE(IsWaitCursorShown());
}

}  // namespace
