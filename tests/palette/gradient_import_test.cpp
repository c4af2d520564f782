// GIMP gradients into boundary files: every blending and coloring, the band
// limit, and the lines a bad gradient is reported at.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/palette/gradient_sampler.h"
#include "tests/palette/palette_test_support.h"
#include "tools/palette/gimp_gradient.h"

namespace {

// Red, yellow, green, cyan, blue, magenta and white through every blending
// function, off-centre middles, both HSV directions; one end half transparent.
constexpr const char* kEveryBlending = R"(GIMP Gradient
Name: Every blending
8
0.000000 0.050000 0.100000 1 0 0 1 1 1 0 1 0 0 0 0
0.100000 0.130000 0.200000 1 1 0 1 0 1 0 1 1 0 0 0
0.200000 0.250000 0.300000 0 1 0 1 0 1 1 0.5 2 0 0 0
0.300000 0.350000 0.400000 0 1 1 1 0 0 1 1 3 0 0 0
0.400000 0.420000 0.500000 0 0 1 1 1 0 1 1 4 0 0 0
0.500000 0.520000 0.600000 1 0 1 1 1 1 1 1 0 0 0 0
0.600000 0.700000 0.800000 1 0 0 1 0 0 1 1 0 1 0 0
0.800000 0.900000 1.000000 1 0.5 0 1 0.5 0 1 1 0 2 0 0
)";

// The older form: no name line, 13 numbers; a step at three quarters.
constexpr const char* kStep =
    "GIMP Gradient\r\n"
    "2\r\n"
    "0.0 0.25 0.5 0 0 0 1 1 1 1 1 0 0\r\n"
    "0.5 0.75 1.0 1 0 0 1 0 0 1 1 5 0\r\n";

// A segment of two thousandths, in one color, between two plain ones.
constexpr const char* kTinySegment = R"(GIMP Gradient
Name: Tiny
3
0.000 0.250 0.500 0 0 0 1 1 0 0 1 0 0
0.500 0.501 0.502 0 1 0 1 0 1 0 1 0 0
0.502 0.751 1.000 0 1 0 1 0 0 1 1 0 0
)";

// 20 curved segments: 80 bands before the limit of 49.
std::string ManySegments() {
  // Each segment has blending 1 with its middle at 0.4 of its width (0.02 of 0.05) and counts for
  // four bands, so 20 segments give 80 and 31 must go. Red and blue swap ends with the parity of
  // i, while green climbs from 0.2 to 0.9 and drops back at each joint, so neighboring segments
  // never meet in one color.
  std::ostringstream text;
  text << "GIMP Gradient\nName: Many\n20\n";
  for (int i = 0; i < 20; ++i) {
    double left = i * 0.05;
    // The stream's default six digits hide the rounding noise in i * 0.05, so the right end of one
    // segment and the left end of the next print as the same text, which the reader's check that
    // segments join relies on. The last right end is written as 1.0 outright because the gradient
    // must end at 1.
    text << left << ' ' << left + 0.02 << ' ' << (i == 19 ? 1.0 : left + 0.05) << ' '
         << (i % 2) << " 0.2 " << (1 - i % 2) << " 1 " << (1 - i % 2) << " 0.9 " << (i % 2)
         << " 1 1 0\n";
  }
  return text.str();
}

// One gradient and what the import should make of it. The text is a std::string, not a pointer,
// because ManySegments builds its gradient at run time.
struct GradientCase {
  const char* name;
  std::string text;
  // Compared with table.last, the index of the closing record, so the table holds one record more
  // than this number.
  int bands;
  const char* warning;  // a fragment of stderr, or empty for none
  // Found by googletest through the argument's type; a failing case then prints its short name
  // instead of the object's contents.
  friend void PrintTo(const GradientCase& c, std::ostream* out) { *out << c.name; }
};

class GradientImport : public ::testing::TestWithParam<GradientCase> {};

// Runs the tool on the text, reads the written table back and compares its render with the
// sampler's own evaluation of the same text. The sampler checks nothing in its input, so the cases
// here must be well formed; malformed ones belong to BadGradientInput.
TEST_P(GradientImport, RenderMatchesTheGradientAtEveryBandEnd) {
  const GradientCase& c = GetParam();
  ProgramFolder folder;
  WriteWholeFile(folder.path / "source.ggr", c.text);
  ProgramResult result = RunPalette({"source.ggr", "BOUNDS.QVL"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A case without a warning requires stderr to be wholly empty, so an unexpected message fails it
  // too. With a warning only the fragment is looked for, and other text may stand around it.
  if (*c.warning == '\0') {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
  }
  BoundaryTable table = ReadTable(folder.path / "BOUNDS.QVL");
  EXPECT_EQ(table.last, c.bands);
  EXPECT_EQ(table.records[0].fraction, 0.0f);
  // The file holds hundredths, so two boundaries closer than that could round to the same
  // position. A strict rise shows that no band of zero width was written.
  for (int k = 1; k <= table.last; ++k) {
    EXPECT_LT(table.records[k - 1].fraction, table.records[k].fraction) << k;
  }
  std::vector<sampler::Segment> gradient = sampler::Parse(c.text);
  // Start and end colors come from different functions because a boundary can be a jump. In kStep
  // at 0.75 the second segment has m = p = 0.5: EndColor takes the limit from below, factor 0, and
  // gives red, while StartColor gets factor 1 and gives blue.
  ExpectRenderFollows(
      table, [&](double x) { return sampler::StartColor(gradient, x); },
      [&](double x) { return sampler::EndColor(gradient, x); });
}

// The counts follow from the shapes: the step makes two bands beside one linear band, hence 3, and
// the tiny segment from 0.500 to 0.502 falls within one hundredth, hence 2. Its green is also the
// start color of the segment after it, so the sampler still agrees at 0.50. The lambda turns each
// name into part of the test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Gradients, GradientImport,
    ::testing::Values(
        // One band for the plain linear segment, four for each of the others.
        GradientCase{"EveryBlending", kEveryBlending, 1 + 7 * 4,
                     "source.ggr:6: warning: transparency is dropped"},
        GradientCase{"Step", kStep, 3, ""},
        GradientCase{"TinySegment", kTinySegment, 2, "narrower than a hundredth left out: 1"},
        GradientCase{"TooManyBands", ManySegments(), 49, "31 shortest were merged"}),
    [](const auto& info) { return std::string(info.param.name); });

// The segment line has 15 numbers, and the 14th, the type of the left end color, is 1 instead of
// 0. That earns a warning and not a failure: the exit code stays 0 and the red stored in the line
// is used.
TEST(GradientImport, ForegroundEndColorsAreNamedAndTheStoredColorUsed) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "fg.ggr",
                 "GIMP Gradient\nName: fg\n1\n0 0.5 1 1 0 0 1 0 0 1 1 0 0 1 0\n");
  ProgramResult result = RunPalette({"fg.ggr", "fg.qvl"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("fg.ggr:4: warning: an end color follows the foreground"),
            std::string::npos)
      << result.err;
  BoundaryTable table = ReadTable(folder.path / "fg.qvl");
  // Stops the test here if the count is off, since records[1] is the closing record only when
  // there is exactly one band.
  ASSERT_EQ(table.last, 1);
  EXPECT_EQ(table.records[0].rgbLo, (Rgb{255, 0, 0}));
  EXPECT_EQ(table.records[0].rgbHi, (Rgb{0, 0, 255}));
  // The closing record carries the gradient's final color in rgbLo.
  EXPECT_EQ(table.records[1].rgbLo, (Rgb{0, 0, 255}));
}

// A malformed text, the line the reader must blame and a fragment of its message. The fragment
// also serves as the printed name of the case.
struct BadGradient {
  const char* text;
  int line;
  const char* message;
  friend void PrintTo(const BadGradient& c, std::ostream* out) { *out << c.message; }
};

class BadGradientInput : public ::testing::TestWithParam<BadGradient> {};

// Calls the reader directly on a string stream, so no folder or program run is involved. The
// assertion on failure comes first because problem is only worth reading after a refusal.
TEST_P(BadGradientInput, NamesTheLine) {
  const BadGradient& c = GetParam();
  std::istringstream in(c.text);
  GimpGradient gradient;
  InputProblem problem;
  ASSERT_FALSE(ReadGimpGradient(in, &gradient, &problem));
  EXPECT_EQ(problem.line, c.line);
  EXPECT_NE(problem.text.find(c.message), std::string::npos) << problem.text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadGradientInput,
    ::testing::Values(
        BadGradient{"", 1, "GIMP Gradient"},
        BadGradient{"GIMP Palette\n2\n", 1, "GIMP Gradient"},
        BadGradient{"GIMP Gradient\nName: x\n", 3, "number of segments"},
        BadGradient{"GIMP Gradient\nName: x\ntwo\n", 3, "number of segments"},
        BadGradient{"GIMP Gradient\nName: x\n0\n", 3, "number of segments"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0\n", 4,
                    "expected 13 numbers"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0 0\n", 4,
                    "expected 13 numbers"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0,5 1 0 0 0 1 1 1 1 1 0 0\n", 4,
                    "number 2 is not a number"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 nan 1 0 0\n", 4,
                    "number 10 is not a number"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0.5 0\n", 4,
                    "number 12 is not a whole number"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 1 6 0\n", 4,
                    "unknown blending type 6"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 3\n", 4,
                    "unknown coloring type 3"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0 5 0\n", 4,
                    "unknown end color type 5"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.7 0.5 0 0 0 1 1 1 1 1 0 0\n", 4,
                    "left <= middle <= right"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0.1 0.5 1 0 0 0 1 1 1 1 1 0 0\n", 4,
                    "first segment must start at 0"},
        BadGradient{"GIMP Gradient\nName: x\n2\n0 0.2 0.4 0 0 0 1 1 1 1 1 0 0\n"
                    "0.5 0.7 1 0 0 0 1 1 1 1 1 0 0\n",
                    5, "where the one before it ends"},
        BadGradient{"GIMP Gradient\nName: x\n1\n0 0.2 0.9 0 0 0 1 1 1 1 1 0 0\n", 4,
                    "last segment must end at 1"},
        BadGradient{"GIMP Gradient\nName: x\n3\n0 0.2 0.4 0 0 0 1 1 1 1 1 0 0\n", 5,
                    "expected segment 2 of 3"}));

TEST(GradientImport, BadFileExitsWithItsLineAndWritesNothing) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "palette.ggr",
                 "GIMP Gradient\nName: x\n1\n0 0.5 1 0 0 0 1 1 1 1\n");
  WriteWholeFile(folder.path / "BOUNDS.QVL", "0.00 1 2 3\n");
  ProgramResult result = RunPalette({"palette.ggr", "BOUNDS.QVL"}, folder.path);
  EXPECT_EQ(result.exitCode, 1);
  // Searching backwards from position 0 can match only at the start, so the message must begin
  // with the file name as given and the line.
  EXPECT_EQ(result.err.rfind("palette.ggr:4: expected 13 numbers", 0), 0u) << result.err;
  EXPECT_EQ(ReadWholeFile(folder.path / "BOUNDS.QVL"), "0.00 1 2 3\n");

  result = RunPalette({"palette.ggr", "NEW.QVL"}, folder.path);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path / "NEW.QVL"));
}

}  // namespace
