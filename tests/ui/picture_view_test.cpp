// Large pictures in the main window: the first size kept on the screen,
// scroll bars and the wheel, fit to window as an area average, zoom in by
// blocks about the pointer, and none of it until the picture does not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "image/picture.h"
#include "image/render.h"
#include "platform/input.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/inspect/inspect_input.h"
#include "platform/screen.h"
#include "platform/scroll_bars.h"
#include "platform/windowing.h"
#include "tests/support/message_capture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/command_ids.h"
#include "ui/picture_view.h"

namespace {

// Colors that change from pixel to pixel, so that a shifted, cut or wrongly
// averaged view shows.
void WriteBusyDwellFile(int width, int height) {
  // The remainder keeps each value from 0 to count - 1, so the narrowing cast loses nothing at the
  // sizes used here: 3000 x 2000 gives at most 5,999,999. One step right adds 7919 and one step
  // down adds 104729 before the remainder, so neighbors differ in both directions.
  const std::int64_t count = std::int64_t{width} * height;
  WriteDwellFile(width, height, "busy", [=](int x, int row) {
    const std::int64_t scramble = (std::int64_t{x} * 7919 + std::int64_t{row} * 104729) % count;
    return static_cast<std::int32_t>(scramble);
  });
}

class PictureViewTest : public ProgramWindowTest {
 protected:
  // The file has to exist before the window opens, because opening loads it; the width check shows
  // that this picture was taken. Rendering comes last, since the tests compare colored pixels. A
  // failed ASSERT here ends Open alone, and the calling test runs on.
  void Open(int width, int height) {
    WriteBusyDwellFile(width, height);
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(picture.width, width);
    TriggerMenuCommand(window, IDM_RENDER);
    ASSERT_TRUE(picture.rendered);
  }
  // The structure starts zeroed, so a call that fills nothing in reads as position 0. A test that
  // expects 0 should therefore have seen the bar move as well.
  int ScrollPos(int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(window, bar, &info);
    return info.nPos;
  }
};

TEST_F(PictureViewTest, ALargePictureOpensOnTheScreenAndScrollsToItsCornerAtOneToOne) {
  Open(3000, 2000);
  RECT work{}, frame{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  ASSERT_TRUE(GetWindowRect(window, &frame));
  // The frame must lie inside the work area on all four sides. Since both bars must show too, the
  // test needs a work area too small for 3000 x 2000.
  EXPECT_GE(frame.left, work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_LE(frame.right, work.right);
  EXPECT_LE(frame.bottom, work.bottom);
  ASSERT_TRUE(IsScrollBarShown(window, SB_HORZ));
  ASSERT_TRUE(IsScrollBarShown(window, SB_VERT));

  // The saved bitmap serves as the reference for the screen. A row is 3000 * 3 = 9000 bytes,
  // already a multiple of four, so no pad bytes enter the size; the 54 bytes in front are the two
  // bitmap headers.
  MessageCapture capture;
  capture.ChoosePath(folder / "whole.bmp");
  TriggerMenuCommand(window, IDM_SAVEBMP);
  const std::vector<std::uint8_t> saved = ReadFileBytes(folder / "whole.bmp");
  ASSERT_EQ(saved.size(), 54u + 2000u * 9000u);

  // SB_BOTTOM has the same value as SB_RIGHT, so one code drives both bars to their far end.
  ScrollWith(window, SB_HORZ, SB_BOTTOM);
  ScrollWith(window, SB_VERT, SB_BOTTOM);
  const Grab grab = GrabClient(window);
  ASSERT_GT(grab.width, 100);
  ASSERT_GT(grab.height, 100);
  // The last position is the picture's size less the client's, measured with the bars in place: a
  // client 800 wide would stop at 2200.
  EXPECT_EQ(ScrollPos(SB_HORZ), 3000 - grab.width);
  EXPECT_EQ(ScrollPos(SB_VERT), 2000 - grab.height);
  // Client pixel (x, y) is picture pixel (3000 - width + x, 2000 - height + y);
  // the file's rows run bottom-up, so that is file row height - 1 - y.
  for (int y = 0; y < grab.height; ++y) {
    const std::size_t row = 54 + static_cast<std::size_t>(grab.height - 1 - y) * 9000;
    for (int x = 0; x < grab.width; ++x) {
      const std::uint8_t* bgr = &saved[row + 3 * static_cast<std::size_t>(3000 - grab.width + x)];
      // A bitmap stores blue, green, red. The alpha byte is forced to 0xFF on both sides, so only
      // the colors decide.
      const std::uint32_t expected = 0xFF000000u | (std::uint32_t{bgr[2]} << 16) |
                                     (std::uint32_t{bgr[1]} << 8) | bgr[0];
      ASSERT_EQ(grab.At(x, y) | 0xFF000000u, expected) << x << "," << y;
    }
  }
}

TEST_F(PictureViewTest, APictureThatFitsHasNoScrollBarsAndTheWheelMovesNothing) {
  Open(61, 37);
  EXPECT_FALSE(IsScrollBarShown(window, SB_HORZ));
  EXPECT_FALSE(IsScrollBarShown(window, SB_VERT));
  // After the wheel, client pixel (0, 0) must still be picture pixel (0, 0). The loops run over
  // the picture's 61 x 37 and not over the client, which may be larger.
  TurnWheelAt(window, 10, 10, -WHEEL_DELTA);
  const Grab grab = GrabClient(window);
  const std::vector<std::uint32_t> expected = PicturePixels();
  for (int y = 0; y < 37; ++y) {
    for (int x = 0; x < 61; ++x) ASSERT_EQ(grab.At(x, y) | 0xFF000000u, expected[y * 61 + x]);
  }
}

TEST_F(PictureViewTest, TheWheelScrollsDownAndShiftWheelAcrossAndKeysReachTheCorners) {
  Open(1500, 1200);
  // One End must reach the far corner on both axes. The client rectangle starts at 0, so right and
  // bottom are its width and height.
  PressKeyWith(window, VK_END, 0);
  DispatchPending();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(ScrollPos(SB_HORZ), 1500 - client.right);
  EXPECT_EQ(ScrollPos(SB_VERT), 1200 - client.bottom);
  PressKeyWith(window, VK_UP, 0);
  DispatchPending();
  // An arrow key moves by 32 pixels, counted back from the lower end where End left the view.
  EXPECT_EQ(ScrollPos(SB_VERT), 1200 - client.bottom - 32);
  PressKeyWith(window, VK_HOME, 0);
  DispatchPending();
  EXPECT_EQ(ScrollPos(SB_HORZ), 0);
  EXPECT_EQ(ScrollPos(SB_VERT), 0);
  // The wheel checks start from the zero that Home left. How far a notch goes is left open; only
  // its direction and axis are checked.
  TurnWheelAt(window, 50, 50, -WHEEL_DELTA);
  const int down = ScrollPos(SB_VERT);
  EXPECT_GT(down, 0);
  EXPECT_EQ(ScrollPos(SB_HORZ), 0);
  TurnWheelAt(window, 50, 50, -WHEEL_DELTA, MK_SHIFT);
  EXPECT_GT(ScrollPos(SB_HORZ), 0);
  // Ten notches up after a single one down must stop at 0 and not run below it.
  TurnWheelAt(window, 50, 50, 10 * WHEEL_DELTA);
  EXPECT_EQ(ScrollPos(SB_VERT), 0);
}

// Render paints the rows in view before it colors the others: what the
// client area shows then is already the picture, wherever it is scrolled to.
struct InViewCheck {
  HWND window;
  const std::vector<std::uint8_t>* colored;  // the pixel block once rendered
  // The scroll position read before the render starts: client pixel (x, y) is picture pixel
  // (scrollX + x, scrollY + y).
  int scrollX, scrollY;
  // Stays -1 until the callback runs, so a render that never calls it fails the check for 0 as
  // well.
  int wrong = -1;
};

// Runs in the middle of a render, through a plain function pointer with its data behind context.
// GrabClient handles pending messages first, so paints already asked for are on the screen when
// the pixels are compared. Differences are counted, not asserted one by one, and the test judges
// the sum.
void CheckClientShowsThePicture(void* context) {
  auto* check = static_cast<InViewCheck*>(context);
  const Grab grab = GrabClient(check->window);
  check->wrong = 0;
  for (int y = 0; y < grab.height; ++y) {
    // The block's rows run from the picture's bottom up.
    const std::size_t row = static_cast<std::size_t>(picture.height - 1 - (check->scrollY + y));
    for (int x = 0; x < grab.width; ++x) {
      // With 1200 rows and scrollY 300, client row 0 is block row 1200 - 1 - 300 = 899.
      const std::uint8_t* bgr = &(*check->colored)[row * picture.stride + 3 * static_cast<std::size_t>(check->scrollX + x)];
      const std::uint32_t expected = 0xFF000000u | (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
      if ((grab.At(x, y) | 0xFF000000u) != expected) ++check->wrong;
    }
  }
}

TEST_F(PictureViewTest, RenderShowsTheRowsInViewBeforeTheOthersAreColored) {
  Open(1500, 1200);
  // This copy must be taken before the pixels are wiped below; it is the reference both for the
  // callback and for the finished block.
  const std::vector<std::uint8_t> colored(picture.pixels, picture.pixels + picture.height * picture.stride);
  ScrollWith(window, SB_VERT, SB_PAGEDOWN);
  ScrollWith(window, SB_HORZ, SB_PAGEDOWN);
  ASSERT_GT(ScrollPos(SB_VERT), 0);
  ASSERT_LT(ScrollPos(SB_VERT) + 300, 1200) << "the view must leave rows out below";
  // Only the 3 * width color bytes of a row are cleared. Any pad bytes keep their values, because
  // the last check compares whole strides.
  for (std::size_t r = 0; r < picture.height; ++r) std::memset(picture.pixels + r * picture.stride, 0, 3 * picture.width);
  InViewCheck check{window, &colored, ScrollPos(SB_HORZ), ScrollPos(SB_VERT)};
  RenderPictureRowsFirst(RowsInView(window), CheckClientShowsThePicture, &check);
  EXPECT_EQ(check.wrong, 0) << "client pixels that were not yet the picture's";
  // The rows out of view must be colored by the time the call returns, to the same bytes as the
  // first render gave.
  EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels, picture.pixels + picture.height * picture.stride), colored);
}

// The area average a test computes on its own: every picture pixel weighted
// by the share of it that the screen pixel covers.
std::uint32_t AreaAverage(const std::vector<std::uint32_t>& argb, int width, int height,
                          int shownWidth, int shownHeight, int x, int y) {
  // The span of the picture under one screen pixel. With 997 columns shown as 331, screen column 0
  // covers 0 to about 3.012: columns 0, 1 and 2 in full and column 3 by 0.012.
  const double x0 = double(x) * width / shownWidth, x1 = double(x + 1) * width / shownWidth;
  const double y0 = double(y) * height / shownHeight, y1 = double(y + 1) * height / shownHeight;
  double sum[3] = {0, 0, 0};
  double total = 0;
  for (int row = int(y0); row < height && row < y1; ++row) {
    // The overlap of this row with the span: 1 inside it, a fraction at its two ends.
    const double wy = std::min<double>(row + 1, y1) - std::max<double>(row, y0);
    for (int column = int(x0); column < width && column < x1; ++column) {
      const double w = wy * (std::min<double>(column + 1, x1) - std::max<double>(column, x0));
      const std::uint32_t pixel = argb[std::size_t(row) * width + column];
      for (int c = 0; c < 3; ++c) sum[c] += w * ((pixel >> (16 - 8 * c)) & 0xFF);
      total += w;
    }
  }
  std::uint32_t result = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    // Dividing by the weight actually summed keeps a channel within 0 to 255, so the shifted
    // values cannot run into each other.
    result |= std::uint32_t(std::lround(sum[c] / total)) << (16 - 8 * c);
  }
  return result;
}

TEST_F(PictureViewTest, FitShowsTheWholePictureAsAnAreaAverageOfIt) {
  Open(997, 601);
  SetWindowPos(window, 0, 0, 0, 331 + 8, 260 + 62, SWP_NOMOVE | SWP_NOZORDER);
  TriggerMenuCommand(window, IDM_ZOOMFIT);
  EXPECT_FALSE(IsScrollBarShown(window, SB_HORZ));
  EXPECT_FALSE(IsScrollBarShown(window, SB_VERT));
  const Grab grab = GrabClient(window);
  // The whole picture at the largest size that fits: here the width limits.
  ASSERT_LT(grab.width * 601, grab.height * 997);
  const int shownWidth = grab.width;
  // Rounded down: a client 331 wide gives 601 * 331 / 997 = 199 rows, and rows from 199 on must be
  // white.
  const int shownHeight = 601 * grab.width / 997;
  const std::vector<std::uint32_t> argb = PicturePixels();
  int worst = 0;
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      const std::uint32_t shown = grab.At(x, y) | 0xFF000000u;
      if (y >= shownHeight) {
        ASSERT_EQ(shown, 0xFFFFFFFFu) << "below the picture at " << x << "," << y;
        continue;
      }
      const std::uint32_t expected = AreaAverage(argb, 997, 601, shownWidth, shownHeight, x, y);
      for (int c = 0; c < 3; ++c) {
        const int difference = std::abs(int((shown >> (8 * c)) & 0xFF) -
                                        int((expected >> (8 * c)) & 0xFF));
        worst = std::max(worst, difference);
      }
    }
  }
  // One level per channel is allowed, for rounding that differs between the two computations.
  EXPECT_LE(worst, 1);
}

TEST_F(PictureViewTest, CtrlWheelZoomsInByBlocksAboutThePointerAndOutAgain) {
  Open(300, 200);
  SetWindowPos(window, 0, 0, 0, 200 + 8, 150 + 62, SWP_NOMOVE | SWP_NOZORDER);
  const std::vector<std::uint32_t> argb = PicturePixels();
  TurnWheelAt(window, 50, 40, WHEEL_DELTA, MK_CONTROL);
  // The picture point under the pointer stays: (50 + scroll) / 2 == 50.
  EXPECT_EQ(ScrollPos(SB_HORZ), 50);
  EXPECT_EQ(ScrollPos(SB_VERT), 40);
  const Grab grab = GrabClient(window);
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      // At double size a picture pixel fills a 2 x 2 block without blending. With scroll 50,
      // client columns 0 and 1 both show picture column 25, and the pointer's column 50 shows 50.
      const int column = (x + 50) / 2, row = (y + 40) / 2;
      ASSERT_EQ(grab.At(x, y) | 0xFF000000u, argb[std::size_t(row) * 300 + column])
          << x << "," << y;
    }
  }
  // A walk through the zoom commands that ends at actual size; the pixels must then be exact
  // again, with nothing left of the steps between.
  TurnWheelAt(window, 50, 40, -WHEEL_DELTA, MK_CONTROL);
  TriggerMenuCommand(window, IDM_ZOOMACTUAL);
  TriggerMenuCommand(window, IDM_ZOOMOUT);
  TriggerMenuCommand(window, IDM_ZOOMIN);
  TriggerMenuCommand(window, IDM_ZOOMACTUAL);
  // The zooms may leave the view anywhere, and the comparison below takes client pixel (x, y) as
  // picture pixel (x, y). For the same reason the client must not be larger than 300 x 200.
  ScrollWith(window, SB_HORZ, SB_TOP);
  ScrollWith(window, SB_VERT, SB_TOP);
  const Grab actual = GrabClient(window);
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      ASSERT_EQ(actual.At(x, y) | 0xFF000000u, argb[std::size_t(y) * 300 + x]) << x << "," << y;
    }
  }
}

}  // namespace
