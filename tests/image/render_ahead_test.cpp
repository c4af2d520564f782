// The render begun ahead: the first Render takes its pixels only when the
// table and the picture are still those it colored, once, and nothing of it
// shows before Render.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "image/picture.h"
#include "image/render.h"
#include "image/render_ahead.h"
#include "tests/image/dwell_file_fixture.h"

namespace {

class RenderAheadTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPicture(); }
  void TearDown() override {
    SetRenderAheadRestDelay(100);
    ResetPicture();
    boundaryTable = {};
  }
  // Large enough for the pass to run on several parts.
  void MakePicture(std::int32_t seed) {
    ASSERT_EQ(ObtainPictureBlocks(601, 500), kLoadOk);
    InitBitmapHeader();
    for (std::uint32_t k = 0; k < picture.pixelCount; ++k) {
      picture.dwells[k] = static_cast<std::int32_t>((k * 7919u + static_cast<std::uint32_t>(seed)) % 3000u);
    }
    boundaryTable = {};
    boundaryTable.records[0] = {0, 0.0f, {0, 40, 200}, {250, 200, 10}, 0, kBlack, kBlack};
    boundaryTable.records[1] = {1200, 0.4f, {10, 90, 30}, {255, 255, 255}, 7, {200, 0, 0}, {0, 0, 90}};
    boundaryTable.records[2] = {3000, 1.0f, kBlack, kBlack, 0, kBlack, kBlack};
    boundaryTable.last = 2;
  }
  std::vector<std::uint8_t> Pixels() const {
    return std::vector<std::uint8_t>(picture.pixels, picture.pixels + picture.height * picture.stride);
  }
  std::vector<std::uint8_t> PlainPixels() {
    const std::vector<std::uint8_t> kept = Pixels();
    RenderPicturePlain();
    std::vector<std::uint8_t> plain = Pixels();
    std::memcpy(picture.pixels, kept.data(), kept.size());
    return plain;
  }
};

TEST_F(RenderAheadTest, RenderTakesWhatWasMadeAheadWithTheSameTableAndOnlyOnce) {
  MakePicture(1);
  BeginRenderAhead();
  FinishRenderAhead();
  EXPECT_FALSE(picture.rendered) << "nothing may show before Render";
  EXPECT_EQ(Pixels(), PlainPixels());

  // A mark in the pixels tells a taken render from one made again.
  picture.pixels[0] ^= 0xFF;
  RenderPicture();
  EXPECT_TRUE(picture.rendered);
  EXPECT_NE(Pixels(), PlainPixels()) << "the colors made ahead were not taken";

  RenderPicture();
  EXPECT_EQ(Pixels(), PlainPixels()) << "a render made ahead was taken twice";
}

TEST_F(RenderAheadTest, TableChangedMeanwhileIsRenderedAgain) {
  MakePicture(2);
  BeginRenderAhead();
  // The pass works from its own copy of the bands, so the table may change
  // while it runs.
  boundaryTable.records[1].rgbHi = {1, 2, 3};
  RenderPicture();
  EXPECT_TRUE(picture.rendered);
  EXPECT_EQ(Pixels(), PlainPixels());

  ReleasePicture();
  MakePicture(3);
  BeginRenderAhead();
  boundaryTable.records[1].stripe = 0;
  RenderPicture();
  EXPECT_EQ(Pixels(), PlainPixels());
}

TEST_F(RenderAheadTest, ReleasedPictureForgetsIt) {
  MakePicture(4);
  BeginRenderAhead();
  ReleasePicture();
  // New blocks may come at the same addresses; their pixels are not colored.
  MakePicture(5);
  RenderPicture();
  EXPECT_EQ(Pixels(), PlainPixels());
}

// Render with the rows in view first: they hold their colors when the window
// is told to show them, and every row does by the end, whether a render
// begun ahead colored them first, colored others first, or was made with a
// table changed since.
struct RowsFirstCase {
  const char* what;
  bool ahead;
  RowSpan aheadFirst;
  RowSpan shown;
  bool tableChanged;
};

class RowsFirstTest : public RenderAheadTest, public ::testing::WithParamInterface<RowsFirstCase> {};

constexpr std::uint8_t kMark = 0x5A;

struct ShowCheck {
  const std::vector<std::uint8_t>* plain;
  RowSpan rows;
  bool othersUntouched;  // no render ahead: the other rows are colored after
  int calls = 0;
  bool rowsRight = false;
  bool othersRight = false;
  bool rendered = false;
};

void CheckShownRows(void* context) {
  auto* check = static_cast<ShowCheck*>(context);
  ++check->calls;
  check->rendered = picture.rendered;
  const std::size_t end = std::min<std::size_t>(check->rows.end, picture.height);
  const std::size_t from = check->rows.first * picture.stride;
  check->rowsRight = std::equal(picture.pixels + from, picture.pixels + end * picture.stride, check->plain->begin() + from);
  if (!check->othersUntouched) return;
  check->othersRight = true;
  for (std::size_t r = 0; r < picture.height; ++r) {
    if (r >= check->rows.first && r < end) continue;
    const std::uint8_t* row = picture.pixels + r * picture.stride;
    check->othersRight &= std::all_of(row, row + 3 * picture.width, [](std::uint8_t byte) { return byte == kMark; });
  }
}

// Marks every pixel, leaving the rows' pad bytes as the render leaves them.
void MarkPixels() {
  for (std::size_t r = 0; r < picture.height; ++r) std::memset(picture.pixels + r * picture.stride, kMark, 3 * picture.width);
}

TEST_P(RowsFirstTest, ShownRowsHoldTheirColorsAndTheRestFollows) {
  const RowsFirstCase& c = GetParam();
  MakePicture(6);
  if (c.ahead) BeginRenderAhead(c.aheadFirst);
  if (c.tableChanged) boundaryTable.records[1].rgbLo = {9, 8, 7};
  FinishRenderAhead();
  const std::vector<std::uint8_t> plain = PlainPixels();
  if (!c.ahead || c.tableChanged) MarkPixels();
  // A render begun ahead is joined above, so that the marks stay put; the
  // one taken while it runs is RenderTakesTheShownRowsWhileTheRestIsColored.
  ShowCheck check{&plain, c.shown, !c.ahead || c.tableChanged};
  RenderPictureRowsFirst(c.shown, CheckShownRows, &check);
  EXPECT_EQ(check.calls, 1);
  EXPECT_TRUE(check.rendered);
  EXPECT_TRUE(check.rowsRight);
  if (check.othersUntouched) {
    EXPECT_TRUE(check.othersRight) << "the other rows were colored before the shown ones";
  }
  EXPECT_EQ(Pixels(), plain);
  EXPECT_TRUE(picture.rendered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowsFirstTest,
    ::testing::Values(RowsFirstCase{"NoAhead", false, {}, {100, 300}, false},
                      RowsFirstCase{"NoAheadLastRows", false, {}, {450, 9999}, false},
                      RowsFirstCase{"AheadSameRows", true, {100, 300}, {100, 300}, false},
                      RowsFirstCase{"AheadWiderRows", true, {50, 400}, {100, 300}, false},
                      RowsFirstCase{"AheadOtherRows", true, {0, 50}, {100, 300}, false},
                      RowsFirstCase{"AheadAllRows", true, kAllRows, {100, 300}, false},
                      RowsFirstCase{"AheadTableChanged", true, {100, 300}, {100, 300}, true},
                      RowsFirstCase{"AllRowsShown", false, {}, kAllRows, false}),
    [](const ::testing::TestParamInfo<RowsFirstCase>& info) { return std::string(info.param.what); });

TEST_F(RenderAheadTest, RenderTakesTheShownRowsWhileTheRestIsColored) {
  MakePicture(7);
  const std::vector<std::uint8_t> plain = PlainPixels();
  MarkPixels();
  BeginRenderAhead({200, 260});
  ShowCheck check{&plain, {200, 260}, false};
  RenderPictureRowsFirst({200, 260}, CheckShownRows, &check);
  EXPECT_EQ(check.calls, 1);
  EXPECT_TRUE(check.rowsRight);
  EXPECT_EQ(Pixels(), plain);
  EXPECT_FALSE(TakeRenderAhead()) << "a render made ahead was taken twice";
}

TEST_F(RenderAheadTest, TheOtherRowsWaitUntilSomethingWaitsForThem) {
  MakePicture(8);
  const std::vector<std::uint8_t> plain = PlainPixels();
  MarkPixels();
  SetRenderAheadRestDelay(3600 * 1000);  // longer than any run: only being wanted starts them
  BeginRenderAhead({200, 260});
  ASSERT_TRUE(TakeRenderAheadRows({200, 260}));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!RenderAheadAwaitsTheRest() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  ASSERT_TRUE(RenderAheadAwaitsTheRest()) << "the pass went on with the other rows";
  const std::vector<std::uint8_t> shown = Pixels();
  const std::size_t from = 200 * picture.stride, to = 260 * picture.stride;
  EXPECT_TRUE(std::equal(shown.begin() + from, shown.begin() + to, plain.begin() + from));
  EXPECT_TRUE(std::all_of(shown.begin(), shown.begin() + 3 * picture.width, [](std::uint8_t b) { return b == kMark; }))
      << "the first row was colored before anything wanted it";
  EXPECT_TRUE(std::all_of(shown.end() - picture.stride, shown.end() - picture.stride + 3 * picture.width,
                          [](std::uint8_t b) { return b == kMark; }))
      << "the last row was colored before anything wanted it";
  FinishRenderAhead();
  EXPECT_EQ(Pixels(), plain);
}

TEST_F(RenderAheadTest, NoPictureBeginsNothing) {
  BeginRenderAhead();
  EXPECT_FALSE(TakeRenderAhead());
}

}  // namespace
