// The render begun ahead: the first Render takes its pixels only when the
// table and the picture are still those it colored, once, and nothing of it
// shows before Render.
#include <gtest/gtest.h>

#include <cstring>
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

TEST_F(RenderAheadTest, NoPictureBeginsNothing) {
  BeginRenderAhead();
  EXPECT_FALSE(TakeRenderAhead());
}

}  // namespace
