#include "ui/icon_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kOutline = 0xFF000000;

struct CrayonColors {
  std::uint32_t body;
  std::uint32_t tip;      // a lighter shade: the worn point
  std::uint32_t wrapper;  // a darker shade: the paper band
};

constexpr CrayonColors kCrayons[3] = {
    {0xFFE02020, 0xFFFF7060, 0xFF901010},  // red
    {0xFF20B030, 0xFF70E070, 0xFF106818},  // green
    {0xFF2040E0, 0xFF7090FF, 0xFF102080},  // blue
};

// The shape of one crayon, in pixels, around its centre line.
struct CrayonShape {
  double centre;
  double halfWidth;     // of the body
  double pointHalf;     // of the flat top of the point
  double pointTop;
  double bodyTop;       // where the point meets the body
  double bottom;
  double wrapperTop;
  double wrapperBottom;
};

CrayonShape ShapeOf(int crayon, int size) {
  const double column = size / 3.0;
  CrayonShape shape{};
  shape.centre = (crayon + 0.5) * column;
  shape.halfWidth = column * 0.34;
  shape.pointHalf = column * 0.10;
  shape.pointTop = size * 0.05;
  shape.bodyTop = size * 0.30;
  shape.bottom = size * 0.95;
  shape.wrapperTop = size * 0.48;
  shape.wrapperBottom = size * 0.80;
  return shape;
}

// Half the crayon's width at height y, or a negative value above the point.
double HalfWidthAt(const CrayonShape& shape, double y) {
  if (y < shape.pointTop || y > shape.bottom) return -1.0;
  if (y >= shape.bodyTop) return shape.halfWidth;
  const double along = (y - shape.pointTop) / (shape.bodyTop - shape.pointTop);
  return shape.pointHalf + along * (shape.halfWidth - shape.pointHalf);
}

std::uint32_t FillOf(const CrayonShape& shape, const CrayonColors& colors, double y) {
  if (y < shape.bodyTop) return colors.tip;
  if (y >= shape.wrapperTop && y < shape.wrapperBottom) return colors.wrapper;
  return colors.body;
}

// How far from its centre line a crayon reaches on one row, grown by a margin;
// negative where the row misses the crayon.
double ReachOnRow(const CrayonShape& shape, double y, double margin) {
  if (y < shape.pointTop - margin || y > shape.bottom + margin) return -1.0;
  return HalfWidthAt(shape, std::clamp(y, shape.pointTop, shape.bottom)) + margin;
}

}  // namespace

void DrawCrayonIconInto(int size, std::uint32_t* pixels) {
  // One pixel of outline at 32 px and below, growing with the size.
  const double outline = std::max(1.0, size / 32.0);
  CrayonShape shapes[3];
  for (int crayon = 0; crayon < 3; ++crayon) shapes[crayon] = ShapeOf(crayon, size);
  // Everything but the column is worked out once a row: the icon is drawn
  // before main, on the way to the first window.
  for (int row = 0; row < size; ++row) {
    const double y = row + 0.5;
    double fillReach[3], outlineReach[3];
    std::uint32_t fill[3];
    for (int crayon = 0; crayon < 3; ++crayon) {
      fillReach[crayon] = ReachOnRow(shapes[crayon], y, -outline);
      outlineReach[crayon] = ReachOnRow(shapes[crayon], y, 0.0);
      fill[crayon] = FillOf(shapes[crayon], kCrayons[crayon], y);
    }
    for (int column = 0; column < size; ++column) {
      const double x = column + 0.5;
      std::uint32_t pixel = kTransparent;
      for (int crayon = 0; crayon < 3; ++crayon) {
        const double offset = std::fabs(x - shapes[crayon].centre);
        if (offset <= fillReach[crayon]) {
          pixel = fill[crayon];
        } else if (offset <= outlineReach[crayon]) {
          pixel = kOutline;
        }
      }
      pixels[static_cast<std::size_t>(row) * size + column] = pixel;
    }
  }
}

std::vector<std::uint32_t> DrawCrayonIcon(int size) {
  if (size <= 0) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  DrawCrayonIconInto(size, pixels.data());
  return pixels;
}
