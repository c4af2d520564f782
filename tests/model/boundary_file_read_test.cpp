// Reading BOUNDS.QVL: the line forms, the closing lines, the capacity and
// the lines the reader refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/boundary_file.h"
#include "model/boundary_line.h"
#include "tests/model/temp_folder.h"
#include "tests/support/table_expectations.h"

namespace {

// These marks stand for "not written by the reader". Where an expected record holds them, the read
// must have left that field as it was. A line of four or seven numbers sets the stripe to 0 but
// leaves both alt colors, so such records expect 0 beside kKeptAlt. A closing record the reader
// adds by itself keeps the stripe mark as well.
constexpr Rgb kKeptAlt = {7, 7, 7};
constexpr std::int16_t kKeptStripe = 99;

// Every slot starts with marks, so that what the reader leaves alone shows.
BoundaryTable MarkedTable() {
  BoundaryTable table{};
  // The threshold comes first in Boundary and the fraction second, the reverse of Expected below,
  // so values can't be copied from one list to the other unchanged.
  for (Boundary& r : table.records) r = {-5, 0.33f, {1, 1, 1}, {2, 2, 2}, kKeptStripe, kKeptAlt, kKeptAlt};
  // A wrong count on purpose: the reader has to set last itself, down to 0 for an empty file.
  table.last = 17;
  return table;
}

struct Expected {
  float fraction;
  std::int32_t threshold;
  Rgb rgbLo;
  Rgb rgbHi;
  std::int16_t stripe;
  Rgb altLo;
  Rgb altHi;
};

// The ASSERT on the count leaves only this helper, before a record is compared against a list of
// another length; the calling loop still goes on to its next case. Fractions are compared exactly,
// so the reader's float must equal the literal, not merely lie near it.
void ExpectRecords(const BoundaryTable& table, const std::vector<Expected>& expected,
                   const std::string& label) {
  ASSERT_EQ(table.last + 1, static_cast<int>(expected.size())) << label;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Boundary& got = table.records[i];
    const Expected& want = expected[i];
    EXPECT_EQ(got.fraction, want.fraction) << label << " record " << i;
    EXPECT_EQ(got.threshold, want.threshold) << label << " record " << i;
    EXPECT_EQ(got.rgbLo, want.rgbLo) << label << " record " << i;
    EXPECT_EQ(got.rgbHi, want.rgbHi) << label << " record " << i;
    EXPECT_EQ(got.stripe, want.stripe) << label << " record " << i;
    EXPECT_EQ(got.altLo, want.altLo) << label << " record " << i;
    EXPECT_EQ(got.altHi, want.altHi) << label << " record " << i;
  }
}

class ReadBoundsTest : public TempFolderTest {};

// One file and the table it must give. The records list the whole table including its closing
// record, and the thresholds in it hold for this pixelCount alone.
struct ReadCase {
  const char* name;
  std::string file;
  std::uint32_t pixelCount;
  bool complains;  // the unreadable-line message on standard error
  std::vector<Expected> records;
};

const Rgb kRed = {255, 0, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kGreen = {0, 255, 0};

std::vector<ReadCase> ReadCases() {
  // What the reader puts at the end when the file has no closing line of its own or the read stops
  // before one. Its threshold is the pixel count, so it fits only cases with 1000 pixels; the case
  // with 7 spells out its own.
  const Expected closingBlack = {1.0f, 1000, kBlack, kBlack, kKeptStripe, kKeptAlt, kKeptAlt};
  // Colors keep their low 8 bits: 300 gives 44, -1 gives 255, 70000 gives 112 and -70000 gives
  // 144. The stripe keeps 16, so 70000 gives 4464. The stripe is the last of fourteen numbers,
  // after both alt colors. A piece holds at most 79 characters: 11 characters and 68 spaces fill
  // one, so the 0.5 after them starts a new boundary, while 67 spaces leave room for the line
  // feed. A fraction of 1 or more, or nan, closes the table and is stored as 1.0; a later boundary
  // takes over that closing slot.
  return {
      {"four numbers give a band of one color",
       "0.0 255 0 0\n1.0 0 0 255\n", 1000, false,
       {{0.0f, 0, kRed, kRed, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, kBlue, kBlue, 0, kKeptAlt, kKeptAlt}}},
      {"seven numbers, rounded threshold",
       "0.0 255 0 0 0 255 0\n0.7 0 255 0 0 0 255\n1.00 0 0 0 0 0 0\n", 1000, false,
       {{0.0f, 0, kRed, kGreen, 0, kKeptAlt, kKeptAlt},
        {0.7f, 700, kGreen, kBlue, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, kBlack, kBlack, 0, kKeptAlt, kKeptAlt}}},
      {"fourteen numbers set every field",
       "0 1 2 3 4 5 6 7 8 9 10 11 12 -13\n1.0 1 2 3 4 5 6 7 8 9 10 11 12 40\n", 1000, false,
       {{0.0f, 0, {1, 2, 3}, {4, 5, 6}, -13, {7, 8, 9}, {10, 11, 12}},
        {1.0f, 1000, {1, 2, 3}, {4, 5, 6}, 40, {7, 8, 9}, {10, 11, 12}}}},
      {"half of seven rounds up",
       "0.5\t9 9 9\n", 7, false,
       {{0.5f, 4, {9, 9, 9}, {9, 9, 9}, 0, kKeptAlt, kKeptAlt},
        {1.0f, 7, kBlack, kBlack, kKeptStripe, kKeptAlt, kKeptAlt}}},
      {"CR LF and tabs",
       "0.0\t255\t0\t0\r\n1.0 0 0 255\r\n", 1000, false,
       {{0.0f, 0, kRed, kRed, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, kBlue, kBlue, 0, kKeptAlt, kKeptAlt}}},
      {"text after the 4th, 7th and 14th number, and a 15th, are ignored",
       "0.0 255 0 0 red\n0.25 0 255 0 0 0 255 ; blue\n"
       "1e0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n", 1000, false,
       {{0.0f, 0, kRed, kRed, 0, kKeptAlt, kKeptAlt},
        {0.25f, 250, kGreen, kBlue, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, {1, 2, 3}, {4, 5, 6}, 13, {7, 8, 9}, {10, 11, 12}}}},
      {"integers take their low bits",
       "0.0 300 -1 65536 70000 -70000 256 1 1 1 1 1 1 70000\n", 1000, false,
       {{0.0f, 0, {44, 255, 0}, {112, 144, 0}, 4464, {1, 1, 1}, {1, 1, 1}},
        closingBlack}},
      {"a line of more than 79 characters is read in two pieces",
       "0.0 255 0 0" + std::string(68, ' ') + "0.5 0 255 0\n", 1000, false,
       {{0.0f, 0, kRed, kRed, 0, kKeptAlt, kKeptAlt},
        {0.5f, 500, kGreen, kGreen, 0, kKeptAlt, kKeptAlt},
        closingBlack}},
      {"a line of 78 characters is one line",
       "0.0 255 0 0" + std::string(67, ' ') + "\n0.5 0 255 0\n", 1000, false,
       {{0.0f, 0, kRed, kRed, 0, kKeptAlt, kKeptAlt},
        {0.5f, 500, kGreen, kGreen, 0, kKeptAlt, kKeptAlt},
        closingBlack}},
      {"an empty file gives a black closing record alone",
       "", 1000, false, {closingBlack}},
      {"two closing lines: the second one's colors win",
       "0.0 1 1 1\n1.0 255 0 0\n2.5 0 0 255\n", 1000, false,
       {{0.0f, 0, {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, kBlue, kBlue, 0, kKeptAlt, kKeptAlt}}},
      {"not a number closes too",
       "0.0 1 1 1\nnan 0 0 255\n", 1000, false,
       {{0.0f, 0, {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, kBlue, kBlue, 0, kKeptAlt, kKeptAlt}}},
      {"a boundary after the closing line gets a black closing record after it",
       "0.0 1 1 1\n1.0 255 0 0\n0.5 0 0 255\n", 1000, false,
       {{0.0f, 0, {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt},
        {0.5f, 500, kBlue, kBlue, 0, kKeptAlt, kKeptAlt},
        closingBlack}},
      {"a huge negative fraction gives the indefinite threshold",
       "-1e40 1 1 1\n", 1000, false,
       {{-std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::min(),
         {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt},
        closingBlack}},
      {"a blank line ends the read, with a black closing record",
       "0.0 1 1 1\n\n0.5 2 2 2\n1.0 3 3 3\n", 1000, true,
       {{0.0f, 0, {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt}, closingBlack}},
      {"five numbers and text are unreadable",
       "0.0 1 1 1\n0.5 1 2 3 4 five\n", 1000, true,
       {{0.0f, 0, {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt}, closingBlack}},
      {"a first line that is not a number",
       "boundaries\n0.0 1 1 1\n", 1000, true, {closingBlack}},
      {"an unreadable line after the closing line keeps the closing record",
       "0.0 1 1 1\n1.0 255 0 0\n0.5 1 2\n", 1000, true,
       {{0.0f, 0, {1, 1, 1}, {1, 1, 1}, 0, kKeptAlt, kKeptAlt},
        {1.0f, 1000, kRed, kRed, 0, kKeptAlt, kKeptAlt}}},
      {"the worked example of the formats guide",
       "0.0    255 255 255   0 0 128\n"
       "0.30     0   0 128   0 255 255    ; sea to shallows\n"
       "0.75   255 255   0                ; one color\n"
       "0.90   255 0 0   255 128 0   0 0 0   64 64 64   20\n"
       "1.0      0   0   0\n",
       1000, false,
       {{0.0f, 0, kWhite, {0, 0, 128}, 0, kKeptAlt, kKeptAlt},
        {0.30f, 300, {0, 0, 128}, {0, 255, 255}, 0, kKeptAlt, kKeptAlt},
        {0.75f, 750, {255, 255, 0}, {255, 255, 0}, 0, kKeptAlt, kKeptAlt},
        {0.90f, 900, kRed, {255, 128, 0}, 20, kBlack, {64, 64, 64}},
        {1.0f, 1000, kBlack, kBlack, 0, kKeptAlt, kKeptAlt}}},
      {"a sign without digits stops the scan",
       "0.0 1 1 - 1\n", 1000, true, {closingBlack}},
  };
}

TEST_F(ReadBoundsTest, LineForms) {
  for (const ReadCase& c : ReadCases()) {
    PutFile(kBoundsFileName, c.file);
    // A fresh marked table for each case, or fields left alone would show the previous case's
    // values instead of the marks.
    BoundaryTable table = MarkedTable();
    testing::internal::CaptureStderr();
    ReadBounds(table, c.pixelCount);
    std::string errors = testing::internal::GetCapturedStderr();
    // The whole output is compared, so the message must come exactly once with nothing around it,
    // and a readable file must print nothing.
    EXPECT_EQ(errors, c.complains ? kBoundsLineMessage : "") << c.name;
    ExpectRecords(table, c.records, c.name);
  }
}

TEST_F(ReadBoundsTest, NoFileGivesTheDefaultTable) {
  BoundaryTable table = MarkedTable();
  testing::internal::CaptureStderr();
  ReadBounds(table, 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The expected table starts from the same marks, so a field that SetDefaultTable leaves alone
  // compares equal too.
  BoundaryTable expected = MarkedTable();
  SetDefaultTable(expected, 7);
  EXPECT_TRUE(SameTable(table, expected));
}

// 49 boundaries and a closing line fill the table; a 50th boundary ends the
// read there, and the boundaries left out are counted up to the closing line.
TEST_F(ReadBoundsTest, StopsAtTheFiftiethBoundary) {
  struct Case {
    int boundaries;
    Rgb closingColor;
    int firstDroppedLine;
    int droppedBoundaries;
  };
  for (Case c : {Case{49, kRed, 0, 0}, Case{50, kBlack, 50, 1}, Case{60, kBlack, 50, 11}}) {
    std::string file;
    // The fractions reach 0.59 at most, so none of these lines closes the table early, and the red
    // channel carries the line's index to show which line landed in which slot.
    for (int i = 0; i < c.boundaries; ++i) file += std::to_string(i / 100.0) + " " + std::to_string(i) + " 0 0\n";
    file += "1.0 255 0 0\n";
    PutFile(kBoundsFileName, file);
    BoundaryTable table = MarkedTable();
    ReadBounds(table, 100);
    ASSERT_EQ(table.last, 49);
    for (int i = 0; i < 49; ++i) EXPECT_EQ(table.records[i].rgbLo, (Rgb{std::uint8_t(i), 0, 0}));
    EXPECT_EQ(table.records[49].fraction, 1.0f);
    EXPECT_EQ(table.records[49].threshold, 100);
    EXPECT_EQ(table.records[49].rgbLo, c.closingColor);
    EXPECT_EQ(boundsReadReport.firstDroppedLine, c.firstDroppedLine);
    EXPECT_EQ(boundsReadReport.droppedBoundaries, c.droppedBoundaries);
    // Running out of slots is reported apart from unreadable lines, so badLine stays 0 here.
    EXPECT_EQ(boundsReadReport.badLine, 0);
  }
}

// What the read met, for the window to show; the standard-error line stays.
TEST_F(ReadBoundsTest, ReportsTheFirstBadLine) {
  // Lines count from 1, and a badLine of 0 means that none was met; numbersFound is then not
  // checked. In the long-line case the first line has 93 characters and is read in two pieces, yet
  // the line "0.5 x" must be reported as 2, not 3, with one number found.
  struct Case {
    const char* name;
    std::string file;
    int badLine;
    int numbersFound;
  };
  const Case cases[] = {
      {"a clean file", "0.0 1 2 3\n1.0 0 0 0\n", 0, 0},
      {"a blank third line", "0.0 1 2 3\n0.5 1 2 3\n\n1.0 0 0 0\n", 3, 0},
      {"five numbers on the second line", "0.0 1 2 3\r\n0.5 1 2 3 4\r\n", 2, 5},
      // A long line's second piece still counts as the line it belongs to.
      {"a long first line, then a bad one",
       "0.0 1 2 3" + std::string(75, ' ') + "0.1 1 2 3\n0.5 x\n", 2, 1},
  };
  for (const Case& c : cases) {
    PutFile(kBoundsFileName, c.file);
    BoundaryTable table = MarkedTable();
    testing::internal::CaptureStderr();
    ReadBounds(table, 100);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boundsReadReport.badLine, c.badLine) << c.name;
    EXPECT_EQ(errors, c.badLine != 0 ? kBoundsLineMessage : "") << c.name;
    if (c.badLine != 0) {
      EXPECT_EQ(boundsReadReport.numbersFound, c.numbersFound) << c.name;
      EXPECT_STREQ(boundsReadReport.expected, kBoundsLineExpected) << c.name;
    }
  }
}

// A NUL inside a 78-character CR LF line must not hide the line's length:
// its LF belongs to it and is no blank line that ends the file.
TEST_F(ReadBoundsTest, NulInsideAFullCrLfLine) {
  // Nine characters, the NUL and 68 fillers make 78, so the CR is the 79th and fills the piece,
  // leaving the LF for the next one. A length taken up to the NUL would be 9, and the LF left over
  // would then look like a blank line and end the read.
  std::string line = "0.0 1 2 3";
  // Appended as a single char, since a string literal would be cut at the NUL.
  line += '\0';
  line += std::string(78 - line.size(), 'x');
  PutFile(kBoundsFileName, line + "\r\n0.5 4 5 6\r\n1.0 7 8 9\r\n");
  BoundaryTable table = MarkedTable();
  testing::internal::CaptureStderr();
  ReadBounds(table, 100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Three records, with the colors of lines two and three, show that the read went on past the
  // long line to the closing one.
  ASSERT_EQ(table.last, 2);
  EXPECT_EQ(table.records[1].rgbLo, (Rgb{4, 5, 6}));
  EXPECT_EQ(table.records[2].rgbLo, (Rgb{7, 8, 9}));
}

TEST(ScanBoundaryLine, CountsWhatItConverts) {
  // The count is what was converted before the scan stopped, even where the reader would refuse
  // the line, as with 1 or 3. A comma stops it after the first number. In "3.7" the integer 3 is
  // the fourth number, and ".7" can't begin a fifth. The fraction may be written in hexadecimal,
  // as 0x1p-1 for 0.5.
  const std::pair<const char*, int> cases[] = {
      {"", 0},          {"   \n", 0},      {"x 1 2 3", 0},   {"0.5", 1},
      {"0.5 1 2", 3},   {"+.5e0 1 2 3", 4}, {"0.5 1 2 3.7", 4}, {"0x1p-1 1 2 3 4 5 6", 7},
      {"0.5,1,2,3", 1}, {"0.5 +1 -2 3", 4},
  };
  for (const auto& [text, count] : cases) {
    // Left without values, since only the count is checked here; the converted values are covered
    // by LineForms.
    ScannedLine line;
    EXPECT_EQ(ScanBoundaryLine(text, &line), count) << '"' << text << '"';
  }
}

}  // namespace
