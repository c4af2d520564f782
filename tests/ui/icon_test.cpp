// The crayon icon: three upright crayons, red, green and blue from left to
// right, outlined in black on a transparent background, at every size.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "ui/icon_drawing.h"

namespace {

// Pixel counts by class; each pixel lands in exactly one counter. Partly transparent pixels and
// ties for the strongest channel go to other, so expecting other to be 0 rules out blended edges.
struct Tally {
  int red = 0, green = 0, blue = 0, black = 0, transparent = 0, other = 0;
};

// Tallies the full height of columns firstColumn up to but not including lastColumn. Pixels are
// row by row, size to a row, with alpha in the top byte, then red, green and blue.
Tally Count(const std::vector<std::uint32_t>& pixels, int size, int firstColumn, int lastColumn) {
  Tally tally;
  for (int y = 0; y < size; ++y) {
    for (int x = firstColumn; x < lastColumn; ++x) {
      const std::uint32_t pixel = pixels[y * size + x];
      const int alpha = pixel >> 24, r = (pixel >> 16) & 255, g = (pixel >> 8) & 255, b = pixel & 255;
      if (alpha == 0) {
        ++tally.transparent;
      } else if (alpha != 255) {
        ++tally.other;
      } else if (r == 0 && g == 0 && b == 0) {
        // Only pure black counts as outline: 0xFF000001 would be tallied as blue.
        ++tally.black;
      } else if (r > g && r > b) {
        ++tally.red;
      } else if (g > r && g > b) {
        ++tally.green;
      } else if (b > r && b > g) {
        ++tally.blue;
      } else {
        ++tally.other;
      }
    }
  }
  return tally;
}

TEST(CrayonIcon, ThreeOutlinedCrayonsOnATransparentGroundAtEverySize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint32_t> pixels = DrawCrayonIcon(size);
    // Fatal on a mismatch, because the indexing below relies on size * size pixels.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size));
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[size * size - 1] >> 24, 0u);
    // The middle takes the remainder: size 16 gives third 5, so columns 0-4, 5-10 and 11-15.
    const int third = size / 3;
    const Tally left = Count(pixels, size, 0, third);
    const Tally middle = Count(pixels, size, third, size - third);
    const Tally right = Count(pixels, size, size - third, size);
    // At size 16 the bound is 256 / 30 = 8, so at least 9 red pixels.
    EXPECT_GT(left.red, size * size / 30);
    EXPECT_EQ(left.green + left.blue, 0);
    EXPECT_GT(middle.green, size * size / 30);
    EXPECT_EQ(middle.red + middle.blue, 0);
    EXPECT_GT(right.blue, size * size / 30);
    EXPECT_EQ(right.red + right.green, 0);
    for (const Tally& column : {left, middle, right}) {
      EXPECT_GT(column.black, size / 2);
      EXPECT_GT(column.transparent, size);
      EXPECT_EQ(column.other, 0);
    }
    // Every colored pixel touches no transparent one: the outline closes.
    for (int y = 1; y + 1 < size; ++y) {
      for (int x = 1; x + 1 < size; ++x) {
        const std::uint32_t pixel = pixels[y * size + x];
        if (pixel >> 24 == 0 || (pixel & 0xFFFFFF) == 0) continue;
        // Left, right, up and down. The loops skip the border pixels, so no offset leaves the
        // vector or wraps into another row.
        for (int d : {-1, 1, -size, size}) {
          ASSERT_NE(pixels[y * size + x + d] >> 24, 0u) << x << "," << y;
        }
      }
    }
  }
  EXPECT_TRUE(DrawCrayonIcon(0).empty());
}

TEST(CrayonIcon, IsTheModulesIconFoundWithoutRegardToCase) {
  const IconTemplate* icon = FindIconResource("zudivuz");
  ASSERT_NE(icon, nullptr);
  // Compares pointers: both spellings must find the same entry, not an equal copy.
  EXPECT_EQ(icon, FindIconResource("ZUDIVUZ"));
  ASSERT_GE(icon->count, 2u);
  for (std::size_t i = 0; i < icon->count; ++i) {
    const IconImage& image = icon->images[i];
    ASSERT_EQ(image.width, image.height);
    const std::vector<std::uint32_t> drawn = DrawCrayonIcon(image.width);
    // The length comes from drawn, so argb must hold at least width * width pixels.
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), image.argb)) << image.width;
  }
}

}  // namespace
