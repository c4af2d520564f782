// The boundary editor as a user sees it: labels, check marks, enabled
// buttons, the swatches' order, and what each button does to the table.
#include <gtest/gtest.h>

#include <string>

#include "image/picture.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/common_dialogs.h"
#include "platform/dialogs.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/ui/ui_test_support.h"
#include "ui/boundary_editor.h"
#include "ui/color_pick.h"
#include "ui/command_ids.h"
#include "ui/swatch.h"
#include "tests/support/table_expectations.h"

namespace {

constexpr int kWidth = 25;
constexpr int kHeight = 20;  // pixelCount 500

// The order here fixes what each position in the EnabledStates text means, so changing it changes
// every expected string below.
const int kOperationIds[] = {IDC_INC, IDC_DEC, IDC_DEL, IDC_INS, IDC_RGBLO, IDC_RGBHI};

// Enabled states of Inc, Dec, DEL, INS, RGB-lo, RGB-hi as one text: "+" or "-".
std::string EnabledStates(HWND dialog) {
  std::string states;
  for (int id : kOperationIds) states += IsControlEnabled(dialog, id) ? '+' : '-';
  return states;
}

// The swatch of a row shows its record: rgbLo at the far left inside the
// outline, rgbHi at the far right inside it.
void ExpectSwatchShows(HWND dialog, int row, int index) {
  // row picks the control on screen and index the record it should show. A failed ASSERT leaves
  // only this helper, and the calling test goes on.
  const Grab grab = GrabControl(GetDlgItem(dialog, IDC_SWATCH0 + row));
  ASSERT_GT(grab.width, 2 * kSwatchBlockWidth);
  ASSERT_GE(grab.height, 3);
  const int middle = grab.height / 2;
  // Setting the top byte on the grabbed pixel leaves only red, green and blue to decide the
  // comparison with the opaque color.
  EXPECT_EQ(grab.At(5, middle) | 0xFF000000u, Opaque(boundaryTable.records[index].rgbLo))
      << "row " << row;
  EXPECT_EQ(grab.At(grab.width - 5, middle) | 0xFF000000u,
            Opaque(boundaryTable.records[index].rgbHi))
      << "row " << row;
}

// A table of count records with the fractions of fractions[], read the way a
// user would: from BOUNDS.QVL through the File menu.
void ReadTable(HWND window, std::initializer_list<float> fractions) {
  // Begins as a copy of the table in use, so slots past the listed fractions keep what they held.
  BoundaryTable table = boundaryTable;
  int index = 0;
  for (float fraction : fractions) {
    Boundary& record = table.records[index];
    record = Boundary{};
    record.fraction = fraction;
    // Gives each record colors of its own, so a swatch showing the wrong record fails. Index 0
    // gets shade 10, with rgbLo {10, 245, 60} and rgbHi {60, 10, 245}; index 9 gets 190. The shade
    // fits a byte up to index 12, where it is 250.
    const auto shade = static_cast<std::uint8_t>(20 * index + 10);
    record.rgbLo = Rgb{shade, static_cast<std::uint8_t>(255 - shade), 60};
    record.rgbHi = Rgb{60, shade, static_cast<std::uint8_t>(255 - shade)};
    ++index;
  }
  // last is the index of the closing record, not a count: eight fractions give 7.
  table.last = static_cast<std::int16_t>(index - 1);
  ASSERT_TRUE(WriteBoundsTo(kBoundsFileName, table));
  TriggerMenuCommand(window, IDM_READBOUNDS);
  ASSERT_EQ(boundaryTable.last, index - 1);
}

// Shared between the scripted chooser and the tests. SetUp resets the run count and the owner but
// not chosenColor, so a test sets that before it installs ChooseFixedColor.
COLORREF chosenColor = 0;
int chooserRuns = 0;
HWND chooserOwner = 0;
BOOL ChooseFixedColor(CHOOSECOLOR* dialog) {
  ++chooserRuns;
  chooserOwner = dialog->hwndOwner;
  dialog->rgbResult = chosenColor;
  return TRUE;
}

// Each test starts with the program window open on a 25 by 20 picture and the three default
// records 0.00, 0.50 and 1.00. The picture file is written before the window opens. TearDown takes
// the chooser handler out again, so a later test cannot run into it.
class BoundaryEditor : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    chooserRuns = 0;
    chooserOwner = 0;
    WriteRampDwellFile(kWidth, kHeight, "editor");
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(boundaryTable.last, 2);  // the default table
  }
  void TearDown() override {
    SetChooseColorHandler(nullptr);
    ProgramWindowTest::TearDown();
  }
};

TEST_F(BoundaryEditor, FirstOpeningShowsTheDefaultTable) {
  RunInEditor(window, [](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Color Boundary Editor");
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.50|1.00|    |    |    |    |    ");
    EXPECT_EQ(CheckedEditorRow(dialog), 0);
    // INS is enabled here although record 0 is checked. A click on that same record gives
    // "----++", as the next test shows, so the opening states are not those of a click.
    EXPECT_EQ(EnabledStates(dialog), "---+++");
    for (int id : {IDC_BOUND0, IDC_INC, IDC_DEC, IDC_DEL, IDC_INS, IDC_OKBUTTON, IDC_RGBLO,
                   IDC_RGBHI}) {
      EXPECT_TRUE(ControlTextFits(dialog, id)) << "control " << id;
    }
    for (int row = 0; row <= 2; ++row) ExpectSwatchShows(dialog, row, row);
  });
}

TEST_F(BoundaryEditor, EnablesTheButtonsThatFitTheSelectedRecord) {
  RunInEditor(window, [](HWND dialog) {
    // All steps run in one open dialog, so each one starts from the states the last one left.
    // Coming back to record 1 at the end shows that buttons disabled for the first and closing
    // records are enabled again.
    const struct {
      int row;
      const char* states;
    } cases[] = {{1, "++++++"}, {0, "----++"}, {2, "---++-"}, {1, "++++++"}};
    for (const auto& step : cases) {
      ClickControl(dialog, IDC_BOUND0 + step.row);
      EXPECT_EQ(selectedBoundary, step.row);
      EXPECT_EQ(CheckedEditorRow(dialog), step.row);
      EXPECT_EQ(EnabledStates(dialog), step.states) << "record " << step.row;
    }
    // A blank button is refused, but the rules are applied again.
    ClickControl(dialog, IDC_BOUND0);
    EXPECT_EQ(EnabledStates(dialog), "----++");
    // Disabling RGB-hi by hand makes the refused click visible: row 5 lies above last, which is 2,
    // so the selection stays at 0, yet the button comes back enabled.
    EnableWindow(GetDlgItem(dialog, IDC_RGBHI), FALSE);
    ClickControl(dialog, IDC_BOUND0 + 5);
    EXPECT_EQ(selectedBoundary, 0);
    EXPECT_EQ(CheckedEditorRow(dialog), 0);
    EXPECT_EQ(EnabledStates(dialog), "----++");
  });
}

TEST_F(BoundaryEditor, IncMovesTheLabelHalfwayUp) {
  RunInEditor(window, [](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_INC);
    EXPECT_EQ(ControlText(dialog, IDC_BOUND0 + 1), "0.75");
    // Dec goes halfway to the record below, from the 0.75 that Inc left: (0.00 + 0.75) / 2 =
    // 0.375, not back to 0.50.
    ClickControl(dialog, IDC_DEC);
    EXPECT_EQ(ControlText(dialog, IDC_BOUND0 + 1), "0.38");  // 375 thousandths
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.38|1.00|    |    |    |    |    ");
  });
  // 500 * 0.375 is 187.5, and the threshold drops the half.
  EXPECT_EQ(boundaryTable.records[1].threshold, 187);  // trunc(500 * 0.375)
}

TEST_F(BoundaryEditor, InsAndDelRelabelAndRepaintInTheNewOrder) {
  RunInEditor(window, [](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_INS);
    // The inserted 0.25 lies halfway between 0.00 and 0.50 and takes index 1. The selection stays
    // at index 1, while the 0.50 record moves up to index 2.
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.25|0.50|1.00|    |    |    |    ");
    EXPECT_EQ(CheckedEditorRow(dialog), 1);
    for (int row = 0; row <= 3; ++row) ExpectSwatchShows(dialog, row, row);

    // Give the new record colors of its own, so the order shows after DEL.
    boundaryTable.records[2].rgbLo = Rgb{250, 0, 0};
    boundaryTable.records[2].rgbHi = Rgb{0, 0, 250};
    // Removes the 0.25 record at index 1, so the red and blue record labeled 0.50 moves down from
    // index 2 to 1. That is why records[1] is expected to be red below.
    ClickControl(dialog, IDC_DEL);
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.50|1.00|    |    |    |    |    ");
    EXPECT_EQ(CheckedEditorRow(dialog), 1);
    for (int row = 0; row <= 2; ++row) ExpectSwatchShows(dialog, row, row);
    EXPECT_EQ(boundaryTable.records[1].rgbLo, (Rgb{250, 0, 0}));

    // Deleting again leaves the closing record selected; Inc, Dec and DEL
    // stay enabled but change nothing.
    ClickControl(dialog, IDC_DEL);
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|1.00|    |    |    |    |    |    ");
    // These are still the states of a middle record; a click on the closing record would give
    // "---++-". The three clicks that follow therefore reach the commands, which have to leave the
    // table alone by themselves.
    EXPECT_EQ(EnabledStates(dialog), "++++++");
    const BoundaryTable before = boundaryTable;
    for (int id : {IDC_INC, IDC_DEC, IDC_DEL}) ClickControl(dialog, id);
    EXPECT_TRUE(SameTable(boundaryTable, before));
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|1.00|    |    |    |    |    |    ");
  });
}

TEST_F(BoundaryEditor, InsIsRefusedAtEightRecords) {
  ReadTable(window, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.0f});
  RunInEditor(window, [](HWND dialog) {
    const std::string labels = "0.00|0.10|0.20|0.30|0.40|0.50|0.60|1.00";
    EXPECT_EQ(EditorRowLabels(dialog), labels);
    ClickControl(dialog, IDC_BOUND0 + 3);
    // Comparing the whole table, not just the labels, also catches an insertion that was begun and
    // then dropped.
    const BoundaryTable before = boundaryTable;
    ClickControl(dialog, IDC_INS);
    EXPECT_TRUE(SameTable(boundaryTable, before));
    EXPECT_EQ(EditorRowLabels(dialog), labels);
    for (int row = 0; row < kEditorRows; ++row) ExpectSwatchShows(dialog, row, row);
  });
}

TEST_F(BoundaryEditor, ShowsTheFirstEightRecordsOfALongerTable) {
  // Ten records make last 9, so the records at indexes 8 and 9 have no row.
  ReadTable(window, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f});
  RunInEditor(window, [](HWND dialog) {
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.10|0.20|0.30|0.40|0.50|0.60|0.70");
    EXPECT_EQ(CheckedEditorRow(dialog), 0);
    ClickControl(dialog, IDC_BOUND0 + 7);
    // Row 7 is the last one on screen but not the closing record, so all six buttons are enabled
    // as for any middle record.
    EXPECT_EQ(EnabledStates(dialog), "++++++");
    ClickControl(dialog, IDC_INS);
    EXPECT_EQ(boundaryTable.last, 9);
    ClickControl(dialog, IDC_INC);
    // The upper neighbor is the hidden 0.80 record: halfway from 0.70 to it is 0.75.
    EXPECT_EQ(ControlText(dialog, IDC_BOUND0 + 7), "0.75");
    ClickControl(dialog, IDC_BOUND0 + 2);
    ClickControl(dialog, IDC_DEL);
    EXPECT_EQ(boundaryTable.last, 8);
    // With 0.20 gone, the later records move down one row and the hidden 0.80 comes into view in
    // row 7.
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.10|0.30|0.40|0.50|0.60|0.75|0.80");
    for (int row = 0; row < kEditorRows; ++row) ExpectSwatchShows(dialog, row, row);
  });
}

TEST_F(BoundaryEditor, SelectionAboveAShorterTableChangesNothingUntilReselected) {
  ReadTable(window, {0.0f, 0.2f, 0.4f, 0.6f, 1.0f});
  // Leaves selectedBoundary at 3, which outlives both this dialog and the reading of a table whose
  // last is only 2.
  RunInEditor(window, [](HWND dialog) { ClickControl(dialog, IDC_BOUND0 + 3); });
  ReadTable(window, {0.0f, 0.5f, 1.0f});
  chosenColor = RGB(1, 2, 3);
  SetChooseColorHandler(ChooseFixedColor);
  RunInEditor(window, [](HWND dialog) {
    EXPECT_EQ(selectedBoundary, 3);
    EXPECT_EQ(CheckedEditorRow(dialog), -1);
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.50|1.00|    |    |    |    |    ");
    // Inc, Dec and DEL start disabled: their commands go to the procedure.
    const BoundaryTable before = boundaryTable;
    // Sending WM_COMMAND straight to the dialog gets past the disabled buttons and tests the
    // procedure's own handling of a selection above last.
    for (int id : {IDC_INC, IDC_DEC, IDC_DEL}) SendMessage(dialog, WM_COMMAND, id, 0);
    ClickControl(dialog, IDC_INS);
    EXPECT_TRUE(SameTable(boundaryTable, before));
    // The chooser works on the slot above last, which nothing shows.
    ClickControl(dialog, IDC_RGBHI);
    EXPECT_EQ(chooserRuns, 1);
    // The color does go into slot 3, so only the labels are compared after this, not the whole
    // table.
    EXPECT_EQ(boundaryTable.records[3].rgbHi, (Rgb{1, 2, 3}));
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.50|1.00|    |    |    |    |    ");
    ClickControl(dialog, IDC_BOUND0 + 1);
    EXPECT_EQ(selectedBoundary, 1);
    EXPECT_EQ(CheckedEditorRow(dialog), 1);
  });
}

TEST_F(BoundaryEditor, EnterAndEscLeaveItOpenAndTheSelectionStays) {
  RunInEditor(window, [](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 2);
    PressKey(dialog, VK_RETURN);
    PressKey(dialog, VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(ActiveDialog(), dialog);
    EXPECT_EQ(CheckedEditorRow(dialog), 2);
  });
  RunInEditor(window, [](HWND dialog) {
    EXPECT_EQ(CheckedEditorRow(dialog), 2);
    // The selection lasts from one opening to the next, but the button states do not: a click on
    // record 2 gives "---++-", while reopening on it gives "---+++" again.
    EXPECT_EQ(EnabledStates(dialog), "---+++");
  });
}

TEST_F(BoundaryEditor, ColorButtonsPickModallyAndTheClosingRecordKeepsOneColor) {
  chosenColor = RGB(10, 20, 30);
  SetChooseColorHandler(ChooseFixedColor);
  RunInEditor(window, [](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_RGBLO);
    EXPECT_EQ(chooserOwner, dialog);
    EXPECT_EQ(boundaryTable.records[1].rgbLo, (Rgb{10, 20, 30}));
    // Still the default color, which shows that RGB-lo on a middle record leaves rgbHi alone.
    EXPECT_EQ(boundaryTable.records[1].rgbHi, (Rgb{192, 192, 192}));
    chosenColor = RGB(40, 50, 60);
    ClickControl(dialog, IDC_RGBHI);
    EXPECT_EQ(boundaryTable.records[1].rgbHi, (Rgb{40, 50, 60}));
    // The swatch shows the new colors at the next paint.
    InvalidateRect(dialog, nullptr, TRUE);
    ExpectSwatchShows(dialog, 1, 1);

    ClickControl(dialog, IDC_BOUND0 + 2);
    chosenColor = RGB(70, 80, 90);
    ClickControl(dialog, IDC_RGBLO);
    EXPECT_EQ(boundaryTable.records[2].rgbLo, (Rgb{70, 80, 90}));
    // For the closing record one pick sets both ends, since RGB-hi is disabled there after a
    // click.
    EXPECT_EQ(boundaryTable.records[2].rgbHi, (Rgb{70, 80, 90}));
  });
  // Three color button clicks, one chooser run for each.
  EXPECT_EQ(chooserRuns, 3);
}

TEST(BoundaryLabel, FormatsTwoDecimalsWhateverTheFraction) {
  const struct {
    float fraction;
    // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the expected label takes
    // the even digit, just as 0.375 gives 0.38 above.
    const char* label;
  } cases[] = {{0.0f, "0.00"}, {0.5f, "0.50"}, {1.0f, "1.00"}, {0.125f, "0.12"},
               {0.999f, "1.00"}, {-0.25f, "-0.25"}, {12.5f, "12.50"}};
  for (const auto& c : cases) EXPECT_EQ(BoundaryLabel(c.fraction), c.label) << c.fraction;
  // A fraction read from a damaged file still gets its whole label.
  const std::string huge = BoundaryLabel(3.0e38f);
  // 3.0e38 has 39 digits before the point; the point and two decimals make 42 characters, so ".00"
  // starts at position 39.
  EXPECT_EQ(huge.size(), 42u);
  EXPECT_EQ(huge.substr(0, 3), "300");
  EXPECT_EQ(huge.substr(39), ".00");
}

}  // namespace
