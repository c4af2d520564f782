// Save as a user meets it: the title proposed as the name, PNG offered after
// .BMP and written with its table; and a boundary file that stopped early,
// said in a box at start and after Read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/picture.h"
#include "image/png_file.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/support/message_capture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/command_ids.h"
#include "ui/save_picture.h"

namespace {

// Must be a title that TitleAsFileName leaves unchanged, because the Save test compares the
// proposed name with this text itself.
constexpr const char* kTitle = "Seahorse valley, 31 x 17";

class SaveAndReport : public ProgramWindowTest {
 protected:
  // The base class resets the program's state first; the picture file must be in place before a
  // test opens the window.
  void SetUp() override {
    ProgramWindowTest::SetUp();
    // Before any MessageCapture: starting installs the real boxes.
    StartWindowSystem();
    WriteRampDwellFile(31, 17, kTitle);
  }
};

// A slash or tab inside a title becomes an underscore, while blanks at the ends are cut off.
TEST(TitleAsFileName, KeepsWhatANameCanHold) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {
      {"Seahorse valley, 31 x 17", "Seahorse valley, 31 x 17"},
      {"half/full", "half_full"},
      {"  spaced  ", "spaced"},
      {"tab\there", "tab_here"},
      {"..", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleAsFileName(c.title), c.name) << c.title;
}

TEST_F(SaveAndReport, SaveProposesTheTitleAndWritesAPngWithItsTable) {
  window = OpenProgramWindow();
  TriggerMenuCommand(window, IDM_RENDER);
  std::string proposed;
  std::vector<std::string> filters;
  // Set up before the command, because the dialog runs inside it. The proposed name must be read
  // before SetSaveFileText replaces it.
  WhenNextModalShows([&] {
    proposed = SaveFileText();
    filters = SaveFilterTexts();
    SetSaveFileText(folder / "valley.png");
    AcceptModal();
  });
  TriggerMenuCommand(window, IDM_SAVEBMP);
  EXPECT_EQ(proposed, kTitle);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_NE(filters[0].find("*.bmp"), std::string::npos) << ".BMP stays the first";
  EXPECT_NE(filters[1].find("*.png"), std::string::npos);

  const std::vector<std::uint8_t> bytes = ReadFileBytes(folder / "valley.png");
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file starts with the byte 0x89, and the three letters follow it.
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  std::string table, error;
  ASSERT_TRUE(ReadPngText((folder / "valley.png").c_str(), kPngBoundsKey, &table, &error)) << error;
  // The text stored in the picture equals what a boundary file of the current table would hold, so
  // the table can be recovered from the PNG.
  EXPECT_EQ(table, BoundsFileText(boundaryTable));

  // The next Save offers the last name again, and a name without a suffix
  // under the first filter gets .bmp.
  WhenNextModalShows([&] {
    proposed = SaveFileText();
    SetSaveFileText(folder / "again");
    AcceptModal();
  });
  TriggerMenuCommand(window, IDM_SAVEBMP);
  EXPECT_NE(proposed.find("valley.png"), std::string::npos) << proposed;
  const std::vector<std::uint8_t> bitmap = ReadFileBytes(folder / "again.bmp");
  ASSERT_GT(bitmap.size(), 2u);
  EXPECT_EQ(std::string(bitmap.begin(), bitmap.begin() + 2), "BM");
}

TEST_F(SaveAndReport, ABadLineAtStartIsSaidInABoxWithItsNumber) {
  WriteFile("BOUNDS.QVL", "0.00 255 255 255\n0.40 10 20 30\n0.60 1 2\n1.00 0 0 0\n");
  MessageCapture capture;
  window = OpenProgramWindow();
  ASSERT_EQ(capture.shown().size(), 1u);
  EXPECT_EQ(capture.shown()[0].caption, "BOUNDS.QVL");
  EXPECT_EQ(capture.shown()[0].text,
            "BOUNDS.QVL, line 3: 4, 7 or 14 numbers were expected, 3 were found. The table "
            "keeps the boundaries before that line and ends there.");
  // last is an index: the two lines read are records 0 and 1, and the closing record is 2.
  EXPECT_EQ(boundaryTable.last, 2) << "two read, a black closing record added";
}

TEST_F(SaveAndReport, ReadSaysHowFarAnOverlongFileWasTaken) {
  MessageCapture capture;
  window = OpenProgramWindow();
  EXPECT_TRUE(capture.shown().empty()) << "no file, the default table: nothing to say";
  std::string text;
  for (int i = 0; i < 60; ++i) text += std::to_string(i / 100.0) + " 1 2 3\n";
  WriteFile("BOUNDS.QVL", text + "1.00 0 0 0\n");
  TriggerMenuCommand(window, IDM_READBOUNDS);
  ASSERT_EQ(capture.shown().size(), 1u);
  EXPECT_EQ(capture.shown()[0].text,
            "BOUNDS.QVL holds more boundaries than the table's 50: 11 boundaries from line 50 on "
            "were left out, and the table ends with a black closing record.");
  // A good file says nothing.
  capture.Clear();
  // The capture was cleared just before, so the check for no box concerns this second Read alone.
  WriteFile("BOUNDS.QVL", "0.00 1 2 3\n1.00 0 0 0\n");
  TriggerMenuCommand(window, IDM_READBOUNDS);
  EXPECT_TRUE(capture.shown().empty());
}

}  // namespace
