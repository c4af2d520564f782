// Writing BOUNDS.QVL: the line formats, the rounding of fractions, reading
// back, the user's locale, and what becomes of the old file.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "model/boundary_file.h"
#include "tests/model/temp_folder.h"
#include "tests/support/message_capture.h"

namespace {

// The write tests run in a fresh folder that is also the current directory, so the bare file name
// used by WriteBounds and ReadBounds lands there. TableOf builds a table from a list of records,
// and Written saves it and hands back the bytes for comparison with literal text. Other tests read
// the file back into a second table, or look at the folder itself for links, permissions and
// leftovers. Message boxes are collected in boxes_ rather than judged by return values alone.
class WriteBoundsTest : public TempFolderTest {
 protected:
  // The boxes shown since the last Clear, newest last.
  int BoxCount() const { return static_cast<int>(boxes_.shown().size()); }
  // An empty ShownMessage stands in when no box was shown, because back() on an empty container is
  // undefined.
  ShownMessage LastBox() const {
    return boxes_.shown().empty() ? ShownMessage{} : boxes_.shown().back();
  }
  MessageCapture boxes_;
};

// last is the index of the final record, not the count: three records give last 2, and an empty
// list gives -1. Slots past the list stay zeroed. The list must fit in the record array, since the
// index is not checked here.
BoundaryTable TableOf(std::initializer_list<Boundary> records) {
  BoundaryTable table{};
  int i = 0;
  for (const Boundary& r : records) table.records[i++] = r;
  table.last = static_cast<std::int16_t>(i - 1);
  return table;
}

std::string Written(const BoundaryTable& table) {
  WriteBounds(table);
  return TempFolderTest::TakeFile(kBoundsFileName);
}

TEST_F(WriteBoundsTest, DefaultTableAfterNoFile) {
  BoundaryTable table{};
  // The folder is still empty, so ReadBounds has no file to read and fills in the default table.
  ReadBounds(table, 1000);
  EXPECT_EQ(Written(table),
            "0.00   255 255 255   128 128 128\n"
            "0.50   128 128 128   192 192 192\n"
            "1.00     0   0   0     0   0   0\n");
  // Covers both calls: neither the missing file nor the write may bring up a box.
  EXPECT_EQ(BoxCount(), 0);
}

TEST_F(WriteBoundsTest, FractionDecimals) {
  // 0.125 and 0.875 are exact in binary, so two decimals are true ties and go to the even digit:
  // 0.12 and 0.88. 0.005f lies just below 0.005 and gives 0.00. A fraction under 1 must not be
  // written as 1.00, so 0.995f, which two decimals would round up, gets a third. 0.9996f needs
  // four, because three would give 1.000.
  const std::pair<float, const char*> cases[] = {
      {0.125f, "0.12"},  {0.875f, "0.88"},   {0.004f, "0.00"},  {0.005f, "0.00"},
      {0.994f, "0.99"},  {0.995f, "0.995"},  {0.999f, "0.999"}, {0.9995f, "0.999"}, {0.9996f, "0.9996"},
      {0.99999994f, "0.9999999"}, {-0.25f, "-0.25"},  {1.0f, "1.00"},
  };
  for (const auto& [fraction, text] : cases) {
    BoundaryTable table = TableOf({{0, fraction, {1, 2, 3}, {4, 5, 6}, 0, kBlack, kBlack}});
    EXPECT_EQ(Written(table), std::string(text) + "     1   2   3     4   5   6\n") << fraction;
  }
}

TEST_F(WriteBoundsTest, StripedRecordIsAFourteenNumberLine) {
  // A stripe other than 0 selects the long form: the fraction, four colors of three numbers each,
  // then the stripe, 1 + 12 + 1 = 14. The threshold of 1000 does not appear in the text.
  BoundaryTable table = TableOf({
      {0, 0.25f, {1, 2, 3}, {4, 5, 6}, -300, {7, 8, 9}, {250, 251, 252}},
      {1000, 1.0f, {0, 0, 0}, {0, 0, 0}, 12, {255, 255, 255}, {1, 1, 1}},
  });
  std::string text = Written(table);
  EXPECT_EQ(text,
            "0.25     1   2   3     4   5   6     7   8   9   250 251 252   -300\n"
            "1.00     0   0   0     0   0   0   255 255 255     1   1   1   12\n");
  // The reader takes 79 characters a line; the longest striped line fits.
  BoundaryTable longest = TableOf({{0, 0.99999994f, {255, 255, 255}, {255, 255, 255}, -32768,
                                    {255, 255, 255}, {255, 255, 255}}});
  // Nine characters of fraction, four colors at 14 each with their gaps, three spaces and the six
  // of -32768 make 74, or 75 with the newline.
  std::string line = Written(longest);
  EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(WriteBoundsTest, StripedLineWithAHugeFractionReadsBackWhole) {
  // With two decimals -3e38 alone takes 43 characters, and the whole line would come to 108, past
  // the 79 the reader takes. A line cut there would lose its stripe or push the records after it
  // out of place.
  BoundaryTable table = TableOf({
      {0, -3e38f, {255, 255, 255}, {255, 255, 255}, -32768, {255, 255, 255}, {255, 255, 255}},
      {0, 0.5f, {1, 2, 3}, {4, 5, 6}, 0, kBlack, kBlack},
      {0, 1.0f, {0, 0, 0}, {0, 0, 0}, 0, kBlack, kBlack},
  });
  WriteBounds(table);
  BoundaryTable back{};
  ReadBounds(back, 1000);
  ASSERT_EQ(back.last, 2);
  // Only the size is checked, as the text form need not give back the very same float.
  EXPECT_LT(back.records[0].fraction, -2.9e38f);
  EXPECT_EQ(back.records[0].stripe, -32768);
  EXPECT_EQ(back.records[1].fraction, 0.5f);
  EXPECT_EQ(back.records[1].rgbHi, (Rgb{4, 5, 6}));
}

TEST_F(WriteBoundsTest, ReadsBackAsWritten) {
  BoundaryTable table = TableOf({
      {0, 0.0f, {255, 255, 255}, {10, 20, 30}, 0, {1, 1, 1}, {2, 2, 2}},
      {0, 0.125f, {10, 20, 30}, {40, 50, 60}, 4, {3, 3, 3}, {4, 4, 4}},
      {0, 0.997f, {40, 50, 60}, {0, 0, 0}, 0, {5, 5, 5}, {6, 6, 6}},
      {0, 1.0f, {0, 0, 0}, {0, 0, 0}, 0, {7, 7, 7}, {8, 8, 8}},
  });
  WriteBounds(table);
  // Starting from a copy matters for the records with stripe 0: their short lines hold no altLo or
  // altHi, so the checks below pass only if ReadBounds leaves those fields as they were.
  BoundaryTable back = table;
  ReadBounds(back, 1000);

  ASSERT_EQ(back.last, 3);  // no boundary lost, no extra black record
  // 0.125 comes back as 0.12 because two decimals were written, while 0.997 kept its third
  // decimal. The thresholds were 0 in the table, so 120 and 997 are worked out by the reader from
  // 1000 pixels.
  const float fractions[] = {0.0f, 0.12f, 0.997f, 1.0f};
  const int thresholds[] = {0, 120, 997, 1000};
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(back.records[i].fraction, fractions[i]) << i;
    EXPECT_EQ(back.records[i].threshold, thresholds[i]) << i;
    EXPECT_EQ(back.records[i].rgbLo, table.records[i].rgbLo) << i;
    EXPECT_EQ(back.records[i].rgbHi, table.records[i].rgbHi) << i;
    EXPECT_EQ(back.records[i].stripe, table.records[i].stripe) << i;
    EXPECT_EQ(back.records[i].altLo, table.records[i].altLo) << i;
    EXPECT_EQ(back.records[i].altHi, table.records[i].altHi) << i;
  }
}

// A locale whose decimal separator is a comma: installed, or made here from
// the system's locale sources. Returns false when neither is possible.
bool UseCommaLocale(const std::filesystem::path& folder) {
  const char* name = "de_DE.UTF-8";
  if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
  std::string made = (folder / "locales").string();
  std::filesystem::create_directories(made);
  std::string command =
      "localedef -i de_DE -f UTF-8 '" + made + "/" + name + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  // The C library looks in LOCPATH while setlocale runs, so the variable is needed only around
  // that call. A locale once loaded stays in force after it is unset.
  setenv("LOCPATH", made.c_str(), 1);
  bool ok = std::setlocale(LC_NUMERIC, name) != nullptr;
  unsetenv("LOCPATH");
  return ok;
}

// The locale belongs to the whole process. Restoring it in a destructor also covers the early
// returns of GTEST_SKIP and a failed ASSERT, so later tests see the decimal point again.
struct RestoreCNumeric {
  ~RestoreCNumeric() { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(WriteBoundsTest, PointWhateverTheUsersLocale) {
  RestoreCNumeric restore;
  if (!UseCommaLocale(folder_)) GTEST_SKIP() << "no locale with a decimal comma can be had";
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.2f", 0.5);
  // Without this check the test could pass under a locale that prints a point and so prove
  // nothing.
  ASSERT_STREQ(shown, "0,50") << "the locale is in force";

  BoundaryTable table = TableOf({{0, 0.0f, {1, 1, 1}, {1, 1, 1}, 0, kBlack, kBlack},
                                 {0, 0.75f, {2, 2, 2}, {2, 2, 2}, 0, kBlack, kBlack},
                                 {0, 1.0f, {0, 0, 0}, {0, 0, 0}, 0, kBlack, kBlack}});
  std::string text = Written(table);
  BoundaryTable back{};
  ReadBounds(back, 1000);

  EXPECT_NE(text.find("0.75   "), std::string::npos) << text;
  ASSERT_EQ(back.last, 2);
  EXPECT_EQ(back.records[1].fraction, 0.75f);
}

TEST_F(WriteBoundsTest, KeepsLinkAndPermissions) {
  PutFile("real.qvl", "old\n");
  ASSERT_EQ(chmod("real.qvl", 0640), 0);
  ASSERT_EQ(symlink("real.qvl", kBoundsFileName), 0);
  BoundaryTable table{};
  SetDefaultTable(table, 10);
  WriteBounds(table);

  struct stat st;
  // lstat looks at the link itself, where stat would follow it to real.qvl. A writer that replaced
  // the name with a new file would fail here.
  ASSERT_EQ(lstat(kBoundsFileName, &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat("real.qvl", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TakeFile("real.qvl").substr(0, 5), "0.00 ");
  // The link and its target; a temporary file left behind would make three.
  EXPECT_EQ(EntryCount(), 2);
  EXPECT_EQ(BoxCount(), 0);
}

TEST_F(WriteBoundsTest, RefusedOpenShowsTheBox) {
  std::filesystem::create_directory(kBoundsFileName);  // nothing can write over a folder
  BoundaryTable table{};
  SetDefaultTable(table, 10);
  EXPECT_FALSE(WriteBoundsTo(kBoundsFileName, table));
  EXPECT_EQ(BoxCount(), 1);
  EXPECT_EQ(LastBox().text, kBoundsOpenForWriteMessage);
  EXPECT_EQ(LastBox().caption, kFileErrorCaption);
  EXPECT_EQ(LastBox().style, MB_ICONHAND);
  EXPECT_TRUE(std::filesystem::is_directory(kBoundsFileName));
  EXPECT_EQ(EntryCount(), 1);
}

}  // namespace
