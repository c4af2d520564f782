// 256-entry text palettes into boundary files: band starts at k / N with
// entry round(255 k / N), and the lines a bad palette is reported at.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/palette/palette_test_support.h"
#include "tools/palette/text_palette.h"

namespace {

// Tests the import with an artificial palette whose colors follow from their index: entry 17 is
// (17, 238, 119). Red equals the index, so no two entries share a color and a band that took the
// wrong entry shows at once. PaletteText writes the 256 entries as a file would hold them; the
// band tests send that text through the tool and compare the table with RoundedEntry, while the
// bad-line tests spoil one line and hand the result straight to the reader.
Rgb EntryColor(int i) {
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
          static_cast<std::uint8_t>((i * 7) % 256)};
}

// Trailing names on some lines and CR LF on others, as palettes in the wild have.
std::string PaletteText() {
  std::ostringstream text;
  for (int i = 0; i < 256; ++i) {
    Rgb c = EntryColor(i);
    // The casts matter: streaming an 8-bit value would write a character, not its number.
    text << "  " << int(c.red) << '\t' << int(c.green) << ' ' << int(c.blue);
    if (i % 3 == 0) text << "   entry " << i;
    text << (i % 2 ? "\r\n" : "\n");
  }
  return text.str();
}

// Rounds halves up: entry 8 of 16 is 127.5 and becomes 128. For k = n the result is 255, so the
// last band ends on the last entry.
int RoundedEntry(int k, int n) { return static_cast<int>(std::floor(255.0 * k / n + 0.5)); }

class PaletteBands : public ::testing::TestWithParam<int> {};

TEST_P(PaletteBands, BandKStartsAtKOverNWithItsEntry) {
  int bands = GetParam();
  ProgramFolder folder;
  WriteWholeFile(folder.path / "wild.map", PaletteText());
  std::vector<std::string> args = {"wild.map", "BOUNDS.QVL"};
  // The default count is run without the option, so that the default itself is tested; the other
  // counts are passed explicitly.
  if (bands != kDefaultPaletteBands) args = {"--bands", std::to_string(bands), "wild.map", "BOUNDS.QVL"};
  ProgramResult result = RunPalette(args, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  BoundaryTable table = ReadTable(folder.path / "BOUNDS.QVL");
  ASSERT_EQ(table.last, bands);
  for (int k = 0; k < bands; ++k) {
    // Positions are rounded to hundredths: with 7 bands, band 1 starts at 14.29 hundredths and is
    // stored as 0.14. The tolerance covers only the float.
    EXPECT_NEAR(table.records[k].fraction, std::floor(100.0 * k / bands + 0.5) / 100.0, 1e-6) << k;
    EXPECT_EQ(table.records[k].rgbLo, EntryColor(RoundedEntry(k, bands))) << k;
    // A band ends on the entry the next one starts with, so the colors run on without a jump.
    EXPECT_EQ(table.records[k].rgbHi, EntryColor(RoundedEntry(k + 1, bands))) << k;
  }
  // The render between the band starts, seen at the band ends.
  auto entryAt = [&](double x) {
    // Recovers k from a rounded position: 0.06 * 16 = 0.96 gives 1. Rounding moves x by at most
    // 0.005, which at 49 bands is 0.245 of a band, so the nearest whole number is still the right
    // one.
    int k = static_cast<int>(std::lround(x * bands));
    return EntryColor(RoundedEntry(k, bands));
  };
  ExpectRenderFollows(table, entryAt, entryAt);
}

INSTANTIATE_TEST_SUITE_P(Counts, PaletteBands, ::testing::Values(16, 1, 7, 49));

// One spoiled line in an otherwise good palette. Null text and empty text differ: null ends the
// palette before that line, empty leaves a blank line in its place.
struct BadPalette {
  int line;         // the line spoiled
  const char* text; // what stands there instead
  const char* message;
  friend void PrintTo(const BadPalette& c, std::ostream* out) { *out << c.message; }
};

class BadPaletteInput : public ::testing::TestWithParam<BadPalette> {};

TEST_P(BadPaletteInput, NamesTheLine) {
  const BadPalette& c = GetParam();
  std::istringstream lines(PaletteText());
  std::ostringstream text;
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (n == c.line) {
      if (c.text == nullptr) break;
      line = c.text;
    }
    text << line << '\n';
  }
  std::istringstream in(text.str());
  TextPalette palette;
  InputProblem problem;
  ASSERT_FALSE(ReadTextPalette(in, &palette, &problem));
  EXPECT_EQ(problem.line, c.line);
  EXPECT_NE(problem.text.find(c.message), std::string::npos) << problem.text;
}

// A line without three numbers is told apart from one with three numbers that are out of range or
// not whole, so each mistake gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadPaletteInput,
    ::testing::Values(BadPalette{7, "12 34", "\"R G B\""},
                      BadPalette{1, "", "\"R G B\""},
                      BadPalette{30, "12 300 4", "0 to 255"},
                      BadPalette{31, "12 -1 4", "0 to 255"},
                      BadPalette{32, "12 3.5 4", "whole numbers"},
                      BadPalette{33, "red green blue", "\"R G B\""},
                      BadPalette{201, nullptr, "expected 256 colors, found 200"}));

// Takes 0 and 50 as the nearest values outside the range, then a negative, a number with a
// trailing letter and an empty argument. The input is valid, and the message must name the option
// at fault.
TEST(PaletteProgram, BandCountOutsideOneTo49IsAUsageError) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "wild.map", PaletteText());
  for (const char* count : {"0", "50", "-3", "16x", ""}) {
    ProgramResult result = RunPalette({"--bands", count, "wild.map", "out.qvl"}, folder.path);
    EXPECT_EQ(result.exitCode, 2) << count;
    EXPECT_NE(result.err.find("--bands"), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path / "out.qvl"));
}

}  // namespace
