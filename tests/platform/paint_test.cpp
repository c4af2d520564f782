// Painting: SetDIBitsToDevice shows a packed bottom-up block pixel for pixel,
// the class background is white, and Rectangle keeps the old pixel rules on a
// control drawn through GetDC.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/platform/test_resources.h"

namespace {

// A 5 x 3 picture: rows of 15 bytes padded to 16, bottom row first.
struct SmallDib {
  BITMAPINFO info{};
  std::vector<std::uint8_t> bits;
  int width = 5;
  int height = 3;
  SmallDib() {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of a DIB end on four-byte bounds. SetDIBitsToDevice is told no stride and has to work
    // out 16 from the width and the bit count.
    const int stride = 16;
    bits.assign(static_cast<std::size_t>(stride * height), 0xEE);  // pad bytes must not show
    for (int row = 0; row < height; ++row) {    // row 0 is the bottom one
      for (int x = 0; x < width; ++x) {
        // Row 1, x 2 starts at byte 16 + 6 = 22.
        std::uint8_t* pixel = &bits[static_cast<std::size_t>(row * stride + x * 3)];
        // Blue changes with the column, green with the row and red with both, so a shifted,
        // flipped or channel-swapped picture shows. The largest value is 200 + 4 + 2 = 206, which
        // fits a byte.
        pixel[0] = static_cast<std::uint8_t>(10 * x);        // blue
        pixel[1] = static_cast<std::uint8_t>(100 + row);     // green
        pixel[2] = static_cast<std::uint8_t>(200 + x + row); // red
      }
    }
  }
  // The color at (x, y) counted from the top, as 0xAARRGGBB.
  std::uint32_t Expected(int x, int y) const {
    // The top line of the picture is the last row stored: y 0 gives row 2. The pixel at (1, 0)
    // then has red 203, green 102 and blue 10, which is 0xFFCB660A.
    const int row = height - 1 - y;
    return 0xFF000000u | (static_cast<std::uint32_t>(200 + x + row) << 16) |
           (static_cast<std::uint32_t>(100 + row) << 8) | static_cast<std::uint32_t>(10 * x);
  }
};

SmallDib gDib;
// The window procedure has a fixed signature, so the test passes the origin through these globals
// and must set them before the window paints.
int gDestX = 0;
int gDestY = 0;

LRESULT PaintingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint mark the window as painted; without them WM_PAINT would keep coming.
    const HDC dc = BeginPaint(window, &paint);
    SetDIBitsToDevice(dc, gDestX, gDestY, gDib.width, gDib.height, 0, 0, 0, gDib.height,
                      gDib.bits.data(), &gDib.info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    // SetUp runs for each test, but a class name can be registered just once in the process.
    static bool registered = false;
    if (!registered) {
      registered = true;
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = PaintingProcedure;
      windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      windowClass.lpszMenuName = "TestMenu";
      windowClass.lpszClassName = "Painting";
      RegisterClass(&windowClass);
    }
  }
  void TearDown() override {
    // Tests that draw on the dialog's control create no window and leave this handle 0.
    if (IsWindow(window)) DestroyWindow(window);
    DrainQueue();
  }
  HWND window = 0;
};

struct Offset {
  int x;
  int y;
};
// Adds the parameter through WithParamInterface because PaintTest already derives from
// ::testing::Test, and TestWithParam would bring in a second copy of that base.
class DibPaintTest : public PaintTest, public ::testing::WithParamInterface<Offset> {};

TEST_P(DibPaintTest, ShowsEveryPixelOfAnOddStrideBitmapAndWhiteAroundIt) {
  gDestX = GetParam().x;
  gDestY = GetParam().y;
  // The frame with its menu bar takes 8 pixels across and 62 down, which leaves the client area of
  // 40 x 20 that is asserted below.
  window = CreateWindow("Painting", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 40 + 8,
                        20 + 62, 0, 0, kTestInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(GrabClientArea(window, &pixels, &width, &height));
  // Asserted rather than expected, because the loop indexes pixels by these sizes.
  ASSERT_EQ(width, 40);
  ASSERT_EQ(height, 20);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = x - gDestX;
      const int dy = y - gDestY;
      const bool inside = dx >= 0 && dx < gDib.width && dy >= 0 && dy < gDib.height;
      const std::uint32_t expected = inside ? gDib.Expected(dx, dy) : 0xFFFFFFFFu;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], expected) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Origins, DibPaintTest,
                         ::testing::Values(Offset{0, 0}, Offset{3, 2}, Offset{37, 18}),
                         [](const ::testing::TestParamInfo<Offset>& info) {
                           // Test names may hold only letters, digits and underscores, hence
                           // at3_2; a negative offset would need another spelling.
                           return "at" + std::to_string(info.param.x) + "_" +
                                  std::to_string(info.param.y);
                         });

TEST_F(PaintTest, RefusesWhatIsNotA24BitBlockAndToleratesABadContext) {
  // Works on a copy, since gDib is shared with the painting procedure.
  BITMAPINFO info = gDib.info;
  info.bmiHeader.biBitCount = 8;
  EXPECT_EQ(SetDIBitsToDevice(0, 0, 0, 5, 3, 0, 0, 0, 3, gDib.bits.data(), &gDib.info, 0), 0);
  EXPECT_EQ(SetDIBitsToDevice(0, 0, 0, 5, 3, 0, 0, 0, 3, gDib.bits.data(), &info, 0), 0);
  EXPECT_FALSE(Rectangle(0, 0, 0, 4, 4));
}

// ---- Rectangle on a control drawn through GetDC ----------------------------

struct Drawn {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  // Pixels lie line by line from the top. The point is not checked, so it must be inside width and
  // height.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Never ends the dialog itself; the callback in WithSwatch does that.
BOOL QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Runs the test dialog and hands the swatch control to the action.
void WithSwatch(const std::function<void(HWND dialog, HWND control)>& action) {
  WhenNextModalShows([action] {
    const HWND dialog = ActiveDialog();
    // An ASSERT that fails in the action returns from the action only, so EndDialog below still
    // runs and the dialog does not stay open.
    action(dialog, GetDlgItem(dialog, 500));
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(DialogBox(kTestInstance, "TestDialog", 0, QuietDialog), 0);
}

// Grabbed pixels are 0xAARRGGBB, while RGB() puts red in the lowest byte, so the two forms cannot
// be compared directly.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlack = 0xFF000000u;

void DrawRectangle(HWND control, int left, int top, int right, int bottom, bool nullPen) {
  const HDC dc = GetDC(control);
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ previous = SelectObject(dc, brush);
  // Pen and brush are selected separately, so this leaves the red brush in place. Without it the
  // context keeps its default black pen, which draws the outline.
  if (nullPen) SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, left, top, right, bottom);
  // Puts the old brush back before the delete, since an object should not be deleted while a
  // context has it selected. Getting the red one in return shows that it was still selected.
  EXPECT_EQ(SelectObject(dc, previous), brush);
  EXPECT_TRUE(DeleteObject(brush));
  ReleaseDC(control, dc);
}

TEST_F(PaintTest, RectangleWithAPenOutlinesOnTheEdgesRightAndBottomExclusive) {
  Drawn drawn;
  std::uint32_t background = 0;
  WithSwatch([&](HWND, HWND control) {
    ASSERT_TRUE(GrabWindow(control, &drawn.pixels, &drawn.width, &drawn.height));
    // Taken before drawing, as the color expected outside the box.
    background = drawn.at(0, 0);
    DrawRectangle(control, 2, 1, 8, 6, false);
    ASSERT_TRUE(GrabWindow(control, &drawn.pixels, &drawn.width, &drawn.height));
  });
  ASSERT_GE(drawn.width, 10);
  ASSERT_GE(drawn.height, 7);
  // If the background were red or black, the loop could not tell a drawn pixel from an untouched
  // one.
  ASSERT_NE(background, kRed);
  ASSERT_NE(background, kBlack);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inBox = x >= 2 && x < 8 && y >= 1 && y < 6;
      const bool onEdge = x == 2 || x == 7 || y == 1 || y == 5;
      const std::uint32_t expected = !inBox ? background : onEdge ? kBlack : kRed;
      EXPECT_EQ(drawn.at(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(PaintTest, RectangleWithTheNullPenFillsOnePixelShortAtRightAndBottom) {
  Drawn drawn;
  std::uint32_t background = 0;
  WithSwatch([&](HWND, HWND control) {
    ASSERT_TRUE(GrabWindow(control, &drawn.pixels, &drawn.width, &drawn.height));
    background = drawn.at(0, 0);
    DrawRectangle(control, 2, 1, 8, 6, true);
    DrawRectangle(control, 9, 1, 9, 6, true);  // empty: draws nothing
    ASSERT_TRUE(GrabWindow(control, &drawn.pixels, &drawn.width, &drawn.height));
  });
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool filled = x >= 2 && x < 7 && y >= 1 && y < 5;
      EXPECT_EQ(drawn.at(x, y), filled ? kRed : background) << x << "," << y;
    }
  }
}

TEST_F(PaintTest, DrawingSurvivesRepaintsUntilInvalidatedWithErase) {
  Drawn before;
  Drawn kept;
  Drawn erased;
  WithSwatch([&](HWND, HWND control) {
    ASSERT_TRUE(GrabWindow(control, &before.pixels, &before.width, &before.height));
    DrawRectangle(control, 0, 0, 20, 8, false);
    // Gives any pending repaint the chance to run before the drawing is grabbed again.
    PumpMessages();
    ASSERT_TRUE(GrabWindow(control, &kept.pixels, &kept.width, &kept.height));
    InvalidateRect(control, nullptr, TRUE);
    // Paints at once instead of waiting for the queue, so the next grab sees the erased control.
    UpdateWindow(control);
    ASSERT_TRUE(GrabWindow(control, &erased.pixels, &erased.width, &erased.height));
  });
  EXPECT_EQ(kept.at(5, 4), kRed);
  EXPECT_EQ(kept.at(0, 0), kBlack);
  EXPECT_EQ(erased.pixels, before.pixels);
}

TEST_F(PaintTest, StockObjectsAreFixedAndSurviveDeleteObject) {
  const HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(white);
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  EXPECT_NE(GetStockObject(NULL_PEN), GetStockObject(BLACK_PEN));
  // Reports success for a stock object yet leaves it alive, whereas the created brush below is
  // really gone and its second delete fails.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
}

}  // namespace
