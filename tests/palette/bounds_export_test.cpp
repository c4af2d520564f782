// Boundary files out to GIMP gradients and back: the round trip keeps the
// table, what a gradient cannot hold is said, and bad lines are named.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/palette/gradient_sampler.h"
#include "tests/palette/palette_test_support.h"
#include "tools/palette/bounds_export.h"

namespace {

// Written by the program's own writer; the closing color is the last band's end.
constexpr const char* kTableText =
    "0.00   255 255 255   200 100   0\n"
    "0.25   200 100   0    10  20  30\n"
    "0.40    10  20  30    10  20  30\n"
    "0.41     0 128 255   255 128   0\n"
    "0.90   255   0   0    64  64  64\n"
    "1.00    64  64  64    64  64  64\n";

// last is asserted first because the loop runs up to it in both tables. The altLo and altHi colors
// are not compared, so two tables that differ only there pass.
void ExpectSameTable(const BoundaryTable& a, const BoundaryTable& b) {
  ASSERT_EQ(a.last, b.last);
  for (int k = 0; k <= a.last; ++k) {
    EXPECT_EQ(a.records[k].fraction, b.records[k].fraction) << k;
    EXPECT_EQ(a.records[k].threshold, b.records[k].threshold) << k;
    EXPECT_EQ(a.records[k].rgbLo, b.records[k].rgbLo) << k;
    EXPECT_EQ(a.records[k].rgbHi, b.records[k].rgbHi) << k;
    EXPECT_EQ(a.records[k].stripe, b.records[k].stripe) << k;
  }
}

TEST(BoundsExport, GradientReadsBackIntoTheSameTable) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "mine.qvl", kTableText);
  ProgramResult result = RunPalette({"mine.qvl", "mine.ggr"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  std::string gradientText = ReadWholeFile(folder.path / "mine.ggr");
  // Six records make five segments, since the closing record only ends the last band. Comparing
  // rfind from position 0 with 0 is a test for a prefix.
  EXPECT_EQ(gradientText.rfind("GIMP Gradient\nName: mine\n5\n", 0), 0u) << gradientText;
  // The gradient itself shows the table's colors, to another reader.
  BoundaryTable original = ReadTable(folder.path / "mine.qvl");
  // Parsed by the tests' own sampler and not by the tool, so that an error made alike in its
  // writing and its reading cannot cancel out.
  std::vector<sampler::Segment> gradient = sampler::Parse(gradientText);
  // Two lookups are passed because one position can have two colors: at 0.41 one band ends in 10
  // 20 30 and the next starts at 0 128 255.
  ExpectRenderFollows(
      original, [&](double x) { return sampler::StartColor(gradient, x); },
      [&](double x) { return sampler::EndColor(gradient, x); });

  result = RunPalette({"mine.ggr", "BOUNDS.QVL"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ExpectSameTable(ReadTable(folder.path / "BOUNDS.QVL"), original);
  // The bytes can match only because this table loses nothing on the way: it starts at 0, has no
  // stripes, and its closing color equals the end of the last band.
  EXPECT_EQ(ReadWholeFile(folder.path / "BOUNDS.QVL"), kTableText);
}

TEST(BoundsExport, SaysWhatTheGradientCannotCarry) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "striped.qvl",
                 "0.10   255 255 255   128 128 128\n"
                 "0.50   128 128 128   192 192 192     1 2 3   4 5 6   25\n"
                 "1.00     0   0   0     0   0   0\n");
  ProgramResult result = RunPalette({"striped.qvl", "striped.ggr"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("striped.qvl:1: warning: the first band is stretched to start at 0"),
            std::string::npos) << result.err;
  EXPECT_NE(result.err.find("striped.qvl:2: warning: stripes are not carried"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("striped.qvl: warning: the closing color 0 0 0"), std::string::npos)
      << result.err;
  std::vector<sampler::Segment> gradient =
      sampler::Parse(ReadWholeFile(folder.path / "striped.ggr"));
  // The first segment starts at 0 although the file says 0.10, and the last one ends in its own
  // color, not in the closing black.
  ASSERT_EQ(gradient.size(), 2u);
  EXPECT_EQ(gradient[0].left, 0.0);
  EXPECT_EQ(gradient[1].right, 1.0);
  EXPECT_EQ(sampler::EndColor(gradient, 1.0), (Rgb{192, 192, 192}));
}

TEST(BoundsExport, FractionsBelowZeroAreTakenAsZero) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "low.qvl",
                 "-0.50 10 10 10 20 20 20\n-0.20 30 30 30 40 40 40\n0.50 1 2 3 4 5 6\n1.00 4 5 6\n");
  ProgramResult result = RunPalette({"low.qvl", "low.ggr"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("low.qvl:1: warning: a fraction below 0"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("low.qvl:2: warning: a fraction below 0"), std::string::npos)
      << result.err;
  std::vector<sampler::Segment> gradient = sampler::Parse(ReadWholeFile(folder.path / "low.ggr"));
  // -0.50 and -0.20 both become 0, so the first band shrinks to zero width but keeps its segment.
  // The color at 0 is therefore the second band's 30 30 30.
  ASSERT_EQ(gradient.size(), 3u);
  EXPECT_EQ(gradient[0].left, 0.0);
  EXPECT_EQ(gradient[0].right, 0.0);
  EXPECT_EQ(gradient[1].left, 0.0);
  EXPECT_EQ(gradient[1].right, 0.5);
  EXPECT_EQ(sampler::StartColor(gradient, 0.0), (Rgb{30, 30, 30}));
}

struct BadBounds {
  const char* text;
  int line;
  const char* message;
  // Lets googletest name a failing case by its message instead of dumping the bytes of the struct.
  friend void PrintTo(const BadBounds& c, std::ostream* out) { *out << c.message; }
};

class BadBoundsInput : public ::testing::TestWithParam<BadBounds> {};

TEST_P(BadBoundsInput, NamesTheLine) {
  const BadBounds& c = GetParam();
  std::istringstream in(c.text);
  BoundsLines lines;
  InputProblem problem;
  ASSERT_FALSE(CheckBoundsText(in, &lines, &problem));
  EXPECT_EQ(problem.line, c.line);
  EXPECT_NE(problem.text.find(c.message), std::string::npos) << problem.text;
}

// Counting from 10 keeps two digits and a rising order, 0.10 to 0.59, so the number of boundaries
// is the only thing wrong. The fiftieth line is the first above the limit of 49.
std::string FiftyBoundaries() {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "0." + std::to_string(10 + i) + " 1 2 3\n";
  return text + "1.00 0 0 0\n";
}

const std::string kFifty = FiftyBoundaries();
// Ten characters and 70 spaces make 80, one more than allowed, while the line still holds four
// proper numbers.
const std::string kLongLine = "0.00 1 2 3" + std::string(70, ' ') + "\n1.00 0 0 0\n";

// A blank line is an error with 0 numbers found, not a line to skip. 0.50 after 1.00 is also out
// of order, but it must be reported as standing after the closing line.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadBoundsInput,
    ::testing::Values(
        BadBounds{"0.00 1 2 3\n0.50 1 2 3 4\n1.00 0 0 0\n", 2, "expected 4, 7 or 14 numbers"},
        BadBounds{"0.00 1 2 3\n\n1.00 0 0 0\n", 2, "found 0"},
        BadBounds{"0.00 1 2 3\n0.60 1 2 3\n0.50 1 2 3\n", 3, "below the one on the line before"},
        BadBounds{"0.00 1 2 3\n1.00 0 0 0\n0.50 1 2 3\n", 3, "after the closing line"},
        BadBounds{"1.00 0 0 0\n", 0, "no boundary below 1.00"},
        BadBounds{"", 0, "no boundary below 1.00"},
        BadBounds{kFifty.c_str(), 50, "more than 49"},
        BadBounds{kLongLine.c_str(), 1, "longer than 79"}));

TEST(BoundsExport, BadFileExitsWithItsLineAndWritesNothing) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "BOUNDS.QVL", "0.00 1 2 3\n0.50 1 2 3 4 5\n1.00 0 0 0\n");
  ProgramResult result = RunPalette({"BOUNDS.QVL", "out.ggr"}, folder.path);
  EXPECT_EQ(result.exitCode, 1);
  // The whole error output is compared, so exactly one problem is reported, under the name given
  // on the command line.
  EXPECT_EQ(result.err, "BOUNDS.QVL:2: expected 4, 7 or 14 numbers, found 6\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path / "out.ggr"));
}

}  // namespace
