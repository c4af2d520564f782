// Swatch painting: the end blocks with their outline, the 20 gradient steps
// where the geometry puts them, in the colors the arithmetic gives.
#include <gtest/gtest.h>

#include "model/boundary_table.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/inspect/inspect_canvas.h"
#include "platform/windowing.h"
#include "tests/ui/ui_test_support.h"
#include "ui/swatch.h"

namespace {

TEST(SwatchGeometry, StepsOfA200PixelControl) {
  // The two blocks take 40 pixels each, which leaves 120 for 20 steps, 6 apiece. Step 2 starts at
  // 40 + 1 * 120 / 20 = 46 and has its right edge at 41 + 2 * 120 / 20 = 53. The edge lies beyond
  // the last painted column, 51, because a rectangle leaves out its right edge and the null pen
  // gives up one more.
  const struct {
    int step, left, right;
  } cases[] = {{1, 40, 47}, {2, 46, 53}, {10, 94, 101}, {19, 148, 155}, {20, 154, 161}};
  for (const auto& c : cases) {
    EXPECT_EQ(SwatchStepLeft(0, 200, c.step), c.left) << c.step;
    EXPECT_EQ(SwatchStepRight(0, 200, c.step), c.right) << c.step;
  }
  EXPECT_EQ(SwatchStepLeft(5, 200, 1), 45);  // offset by the client's left edge
  // At width 60 the room between the blocks is 60 - 80 = -20, so both edges come to 41 - step.
  for (int step = 1; step <= kSwatchSteps; ++step) {
    // Narrower than both blocks: every step is empty; narrower still, the
    // truncation toward zero shows.
    EXPECT_EQ(SwatchStepLeft(0, 60, step), SwatchStepRight(0, 60, step)) << step;
  }
  // -50 / 20 is -2.5 and becomes -2; rounding down instead would give 37 here and 38 in the next
  // check.
  EXPECT_EQ(SwatchStepLeft(0, 30, 2), 38);   // 40 + (-50) / 20
  EXPECT_EQ(SwatchStepRight(0, 30, 1), 39);  // 41 + (-50) / 20
}

TEST(SwatchGeometry, StepColorsByTheArithmetic) {
  const Rgb lo{255, 0, 40}, hi{128, 200, 240};
  // The weighted sum is formed first and then cut to a whole number. Red at step 1 is (255 * 19 +
  // 128) / 20 = 248.65, so 248; cutting the difference first would give 249. Step 20 is exactly
  // hi, while step 1 already lies one part away from lo.
  const struct {
    int step;
    Rgb color;
  } cases[] = {{1, {248, 10, 50}}, {3, {235, 30, 70}}, {10, {191, 100, 140}}, {20, hi}};
  for (const auto& c : cases) EXPECT_EQ(SwatchStepColor(lo, hi, c.step), c.color) << c.step;
  EXPECT_EQ(SwatchStepColor(Rgb{255, 255, 255}, Rgb{128, 128, 128}, 10), (Rgb{191, 191, 191}));
  EXPECT_EQ(SwatchStepColor(Rgb{7, 7, 7}, Rgb{7, 7, 7}, 13), (Rgb{7, 7, 7}));
}

// The frame only has to hold the controls, so the default handling is enough.
LRESULT FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// Used both as the color black and as a mask that sets the alpha byte before a comparison.
constexpr std::uint32_t kBlack = 0xFF000000u;

class SwatchPaint : public ::testing::Test {
 protected:
  // The window system must run before any window is made. The class is registered again for every
  // test, so that result is not checked; the frame's handle is what counts. With last = 1, record
  // 0 is the one before the closing record.
  void SetUp() override {
    StartWindowSystem();
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = FrameProcedure;
    frameClass.hInstance = HINSTANCE(1);
    frameClass.lpszClassName = "SwatchTestFrame";
    RegisterClass(&frameClass);
    frame = CreateWindow("SwatchTestFrame", "swatches", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, 0, 0,
                         HINSTANCE(1), nullptr);
    ASSERT_TRUE(frame);
    ShowWindow(frame, SW_SHOWNORMAL);
    boundaryTable = BoundaryTable{};
    boundaryTable.last = 1;
  }
  void TearDown() override { DestroyWindow(frame); }

  // A swatch control of the given client size, painted with record 0.
  Grab Paint(int width, int height, Rgb lo, Rgb hi) {
    const HWND control = CreateCanvasControl(frame, 10, 10, width, height);
    EXPECT_TRUE(control);
    RECT client{};
    GetClientRect(control, &client);
    EXPECT_EQ(client.right - client.left, width);
    EXPECT_EQ(client.bottom - client.top, height);
    boundaryTable.records[0].rgbLo = lo;
    boundaryTable.records[0].rgbHi = hi;
    // Messages are handled before the direct paint, so that the control's own first paint does not
    // come afterwards and cover the swatch.
    PumpMessages();
    PaintSwatch(control, 0);
    return GrabControl(control);
  }

  HWND frame = 0;
};

TEST_F(SwatchPaint, A200PixelControlShowsBlocksAndStepsWhereTheGeometrySays) {
  const Rgb lo{255, 0, 40}, hi{128, 200, 240};
  const int height = 12;
  const Grab grab = Paint(200, height, lo, hi);
  ASSERT_EQ(grab.width, 200);
  ASSERT_EQ(grab.height, height);
  for (int y = 0; y < height; ++y) {
    // The sampled columns are a block's two edges, their inner neighbors and its middle. The left
    // block spans 0 to 39, the right one 160 to 199.
    const bool edgeRow = y == 0 || y == height - 1;
    // The blocks: outlined on all four edges, filled inside.
    for (int x : {0, 1, 20, 38, 39}) {
      const bool outline = edgeRow || x == 0 || x == 39;
      EXPECT_EQ(grab.At(x, y) | kBlack, outline ? kBlack : Opaque(lo)) << x << "," << y;
    }
    for (int x : {160, 161, 180, 198, 199}) {
      const bool outline = edgeRow || x == 160 || x == 199;
      EXPECT_EQ(grab.At(x, y) | kBlack, outline ? kBlack : Opaque(hi)) << x << "," << y;
    }
  }
  // Steps with no outline: step p covers 40 + 6(p - 1) to 45 + 6(p - 1), all
  // rows but the bottom one, which the null pen leaves to the background.
  for (int step = 1; step <= kSwatchSteps; ++step) {
    const std::uint32_t color = Opaque(SwatchStepColor(lo, hi, step));
    for (int x = 40 + 6 * (step - 1); x < 40 + 6 * step; ++x) {
      for (int y = 0; y < height - 1; ++y) {
        ASSERT_EQ(grab.At(x, y) | kBlack, color) << "step " << step << " at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(grab.At(40, 5) | kBlack, Opaque(Rgb{248, 10, 50}));
  EXPECT_EQ(grab.At(159, 5) | kBlack, Opaque(hi));
  // The bottom row under the steps must show one color that is not black, at the first step as in
  // the middle: no outline runs along there.
  const std::uint32_t background = grab.At(100, height - 1);
  EXPECT_NE(background | kBlack, kBlack);
  EXPECT_EQ(grab.At(40, height - 1), background);
}

TEST_F(SwatchPaint, EqualColorsPaintOneColorInsideTheOutlines) {
  const Rgb color{30, 140, 90};
  const int height = 10;
  const Grab grab = Paint(200, height, color, color);
  ASSERT_EQ(grab.width, 200);
  // With equal colors, a gap or seam between steps would stand out. Columns 39 and 160 are the
  // blocks' inner outlines, and the outermost rows and columns are left out.
  for (int y = 1; y < height - 1; ++y) {
    for (int x = 1; x < 199; ++x) {
      if (x == 39 || x == 160) continue;
      ASSERT_EQ(grab.At(x, y) | kBlack, Opaque(color)) << x << "," << y;
    }
  }
}

TEST_F(SwatchPaint, NarrowControlsDrawWhatTheFormulasGive) {
  const Rgb lo{200, 0, 0}, hi{0, 0, 200};
  // 60 wide: the right block covers the left one from column 20 on, every
  // step is empty.
  const Grab grab = Paint(60, 10, lo, hi);
  ASSERT_EQ(grab.width, 60);
  for (int y = 1; y < 9; ++y) {
    EXPECT_EQ(grab.At(0, y) | kBlack, kBlack);
    for (int x = 1; x < 20; ++x) ASSERT_EQ(grab.At(x, y) | kBlack, Opaque(lo)) << x;
    EXPECT_EQ(grab.At(20, y) | kBlack, kBlack);
    for (int x = 21; x < 59; ++x) ASSERT_EQ(grab.At(x, y) | kBlack, Opaque(hi)) << x;
    EXPECT_EQ(grab.At(59, y) | kBlack, kBlack);
  }
  // Widths below one block put the right block's left edge under zero. Only the control's size is
  // checked here, along with the painting getting through.
  for (int width : {30, 10, 1}) {
    const Grab narrow = Paint(width, 10, lo, hi);
    EXPECT_EQ(narrow.width, width);
  }
}

}  // namespace
