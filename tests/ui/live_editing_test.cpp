// Working on a table with the picture in view: live preview, every record of
// a long table in reach, undo, redo and Revert, the blank row after DEL, the
// status line, picking a record on the picture, and the editor's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/picture.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "model/table_history.h"
#include "platform/common_dialogs.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/inspect/inspect_input.h"
#include "platform/scroll_bars.h"
#include "tests/support/table_expectations.h"
#include "tests/ui/ui_test_support.h"
#include "ui/boundary_editor.h"
#include "ui/command_ids.h"
#include "ui/table_changes.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 25;  // pixelCount 1000
constexpr int kPixels = kWidth * kHeight;

// Dwell value = the pixel's index from the top-left: value v lies in the
// band of the last record whose threshold is at most v.
std::int32_t DwellAt(int x, int row) { return row * kWidth + x; }

COLORREF chosenColor = 0;
BOOL ChooseFixedColor(CHOOSECOLOR* dialog) {
  dialog->rgbResult = chosenColor;
  return TRUE;
}

// A table of `count` records evenly spaced from 0 to 1, each band its own
// color, written to BOUNDS.QVL before the window opens.
void WriteEvenTable(int count) {
  BoundaryTable table{};
  for (int i = 0; i < count; ++i) {
    Boundary& record = table.records[i];
    record.fraction = static_cast<float>(i) / static_cast<float>(count - 1);
    const auto shade = static_cast<std::uint8_t>(i * 9);
    record.rgbLo = Rgb{shade, 40, static_cast<std::uint8_t>(255 - shade)};
    record.rgbHi = Rgb{shade, 200, static_cast<std::uint8_t>(255 - shade)};
  }
  table.last = static_cast<std::int16_t>(count - 1);
  table.records[count - 1].rgbHi = table.records[count - 1].rgbLo;
  ASSERT_TRUE(WriteBoundsTo(kBoundsFileName, table));
}

class LiveEditing : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    WriteDwellFile(kWidth, kHeight, "live", DwellAt);
  }
  void TearDown() override {
    SetChooseColorHandler(nullptr);
    ProgramWindowTest::TearDown();
  }
  void Open() {
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
  }
};

TEST_F(LiveEditing, WithLivePreviewIncRepaintsThePictureAndTheEditorStaysOpen) {
  Open();
  EXPECT_EQ(MenuItemState(window, IDM_LIVEPREVIEW), static_cast<int>(MF_ENABLED));
  TriggerMenuCommand(window, IDM_LIVEPREVIEW);
  ASSERT_TRUE(picture.rendered) << "turning live preview on shows the table";
  const Grab before = GrabClient(window);
  RunInEditor(window, [&](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_INC);  // 0.50 to 0.75
    EXPECT_EQ(ActiveDialog(), dialog);
    const Grab after = GrabClient(window);
    const std::vector<std::uint32_t> expected = PicturePixels();
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(after.At(x, y) | 0xFF000000u, expected[y * kWidth + x]);
        changed += after.At(x, y) != before.At(x, y);
      }
    }
    // Values 500 to 749 changed band; a few more shades shift in the first.
    EXPECT_GE(changed, 250);
  });
}

TEST_F(LiveEditing, WithoutLivePreviewTheWindowWaitsForRender) {
  Open();
  TriggerMenuCommand(window, IDM_RENDER);
  const Grab before = GrabClient(window);
  RunInEditor(window, [&](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_INC);
  });
  const Grab after = GrabClient(window);
  EXPECT_EQ(after.argb, before.argb);
}

TEST_F(LiveEditing, TwentyFiveRecordsAreAllInReachAndAColorPickedOnTheLastRowsLands) {
  WriteEvenTable(25);
  Open();
  ASSERT_EQ(boundaryTable.last, 24);
  SetChooseColorHandler(ChooseFixedColor);
  RunInEditor(window, [&](HWND dialog) {
    // Eight rows as ever; the scroll bar says there are more.
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.04|0.08|0.12|0.17|0.21|0.25|0.29");
    ASSERT_TRUE(IsControlShown(dialog, IDC_RECORDSCROLL));
    ScrollWith(GetDlgItem(dialog, IDC_RECORDSCROLL), SB_CTL, SB_BOTTOM);
    EXPECT_EQ(EditorRowLabels(dialog), "0.71|0.75|0.79|0.83|0.88|0.92|0.96|1.00");
    EXPECT_EQ(CheckedEditorRow(dialog), -1) << "record 0 is out of view";

    ClickControl(dialog, IDC_BOUND0 + 6);
    EXPECT_EQ(selectedBoundary, 23);
    chosenColor = RGB(1, 2, 3);
    ClickControl(dialog, IDC_RGBHI);
    EXPECT_EQ(boundaryTable.records[23].rgbHi, (Rgb{1, 2, 3}));

    ClickControl(dialog, IDC_BOUND0 + 7);
    EXPECT_EQ(selectedBoundary, 24);
    EXPECT_EQ(CheckedEditorRow(dialog), 7);
    EXPECT_FALSE(IsControlEnabled(dialog, IDC_RGBHI)) << "the closing record's rules hold";
    chosenColor = RGB(4, 5, 6);
    ClickControl(dialog, IDC_RGBLO);
    EXPECT_EQ(boundaryTable.records[24].rgbLo, (Rgb{4, 5, 6}));
    EXPECT_EQ(boundaryTable.records[24].rgbHi, (Rgb{4, 5, 6}));
    // The swatch of the row shows the record it names.
    const Grab swatch = GrabControl(GetDlgItem(dialog, IDC_SWATCH0 + 7));
    EXPECT_EQ(swatch.At(5, swatch.height / 2) | 0xFF000000u, Opaque(Rgb{4, 5, 6}));

    // Hovering shows the fraction that the label rounds to 0.88, exactly.
    const std::string tip = ToolTipOf(GetDlgItem(dialog, IDC_BOUND0 + 4));
    EXPECT_NE(tip.find("Record 21: fraction 0.879999995, threshold 880"), std::string::npos) << tip;
    EXPECT_NE(tip.find("RGB-lo (189, 40, 66)"), std::string::npos) << tip;
  });
  // The next opening shows the selection where it is.
  RunInEditor(window, [&](HWND dialog) { EXPECT_EQ(CheckedEditorRow(dialog), 7); });
}

TEST_F(LiveEditing, TablesOfUpToEightRecordsShowNoScrollBar) {
  WriteEvenTable(8);
  Open();
  RunInEditor(window, [&](HWND dialog) {
    EXPECT_FALSE(IsControlShown(dialog, IDC_RECORDSCROLL));
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.14|0.29|0.43|0.57|0.71|0.86|1.00");
  });
}

TEST_F(LiveEditing, UndoAfterDelRestoresTheTableFieldForFieldAndRedoDeletesAgain) {
  WriteEvenTable(4);
  Open();
  BoundaryTable before{}, deleted{};
  RunInEditor(window, [&](HWND dialog) {
    before = boundaryTable;
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_DEL);
    deleted = boundaryTable;
    ASSERT_EQ(boundaryTable.last, 2);
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.67|1.00|    |    |    |    |    ");

    ClickControl(dialog, IDC_UNDO);
    EXPECT_TRUE(SameTable(boundaryTable, before));
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.33|0.67|1.00|    |    |    |    ");
    ClickControl(dialog, IDC_REDO);
    EXPECT_TRUE(SameTable(boundaryTable, deleted));
    EXPECT_EQ(EditorRowLabels(dialog), "0.00|0.67|1.00|    |    |    |    |    ");

    // Keys do the same, and Revert goes back to the opening table.
    PressKeyWith(dialog, 'Z', MK_CONTROL);
    EXPECT_EQ(boundaryTable.last, 3);
    PressKeyWith(dialog, 'Y', MK_CONTROL);
    EXPECT_EQ(boundaryTable.last, 2);
    ClickControl(dialog, IDC_REVERT);
    EXPECT_TRUE(SameTable(boundaryTable, before));
  });
  // Revert is a step of its own: undoing it gives the deleted table back.
  TriggerMenuCommand(window, IDM_UNDO);
  EXPECT_TRUE(SameTable(boundaryTable, deleted));
  TriggerMenuCommand(window, IDM_REDO);
  EXPECT_TRUE(SameTable(boundaryTable, before));
}

TEST_F(LiveEditing, UndoReachesBackAHundredStepsAndReadingTheFileIsAStep) {
  WriteEvenTable(4);
  Open();
  const BoundaryTable start = boundaryTable;
  RunInEditor(window, [&](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 2);
    for (int step = 0; step < 60; ++step) {
      ClickControl(dialog, IDC_DEC);
      ClickControl(dialog, IDC_INC);
    }
  });
  ASSERT_GE(tableHistory.undo.size(), 100u);
  WriteEvenTable(6);
  TriggerMenuCommand(window, IDM_READBOUNDS);
  ASSERT_EQ(boundaryTable.last, 5);
  TriggerMenuCommand(window, IDM_UNDO);
  EXPECT_EQ(boundaryTable.last, 3);
  OpenPopup(window, kTablePopup);
  EXPECT_EQ(MenuItemState(window, IDM_REDO), static_cast<int>(MF_ENABLED));
  while (!tableHistory.undo.empty()) TriggerMenuCommand(window, IDM_UNDO);
  EXPECT_TRUE(SameTable(boundaryTable, start));
  OpenPopup(window, kTablePopup);
  EXPECT_EQ(MenuItemState(window, IDM_UNDO), static_cast<int>(MF_GRAYED));
}

TEST_F(LiveEditing, AfterDelTheEmptiedRowIsBlank) {
  WriteEvenTable(4);
  Open();
  RunInEditor(window, [&](HWND dialog) {
    // Row 7 was never painted: that is how a blank swatch looks.
    const Grab blank = GrabControl(GetDlgItem(dialog, IDC_SWATCH0 + 7));
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_DEL);
    const Grab emptied = GrabControl(GetDlgItem(dialog, IDC_SWATCH0 + 3));
    EXPECT_EQ(emptied.argb, blank.argb);
    EXPECT_EQ(ControlText(dialog, IDC_BOUND0 + 3), "    ");
  });
}

TEST_F(LiveEditing, TheStatusLineNamesThePixelItsDwellAndTheRecordThatColorsIt) {
  WriteEvenTable(5);  // thresholds 0, 250, 500, 750, 1000
  Open();
  TriggerMenuCommand(window, IDM_RENDER);
  EXPECT_EQ(StatusLineText(window), "") << "hidden at start";
  int widthBefore = 0, heightBefore = 0;
  ASSERT_TRUE(ClientSize(window, &widthBefore, &heightBefore));
  TriggerMenuCommand(window, IDM_STATUSLINE);
  MoveMouse(window, 13, 17);  // dwell 17 * 40 + 13 = 693: record 2
  const std::string text = StatusLineText(window);
  EXPECT_NE(text.find("x 13, y 17"), std::string::npos) << text;
  EXPECT_NE(text.find("dwell 693 = 0.6930 of 1000"), std::string::npos) << text;
  EXPECT_NE(text.find("record 2 (0.50)"), std::string::npos) << text;
  MoveMouse(window, 0, 0);  // dwell 0: the closing record colors it
  EXPECT_NE(StatusLineText(window).find("record 4 (1.00), the closing record"),
            std::string::npos);

  // Hiding it gives the room back.
  TriggerMenuCommand(window, IDM_STATUSLINE);
  EXPECT_EQ(StatusLineText(window), "");
  int widthAfter = 0, heightAfter = 0;
  ASSERT_TRUE(ClientSize(window, &widthAfter, &heightAfter));
  EXPECT_EQ(heightAfter, heightBefore);
}

TEST_F(LiveEditing, ACtrlClickOnThePictureSelectsTheRecordThatColorsIt) {
  WriteEvenTable(5);
  Open();
  TriggerMenuCommand(window, IDM_RENDER);
  TriggerMenuCommand(window, IDM_STATUSLINE);
  RunInEditor(window, [&](HWND dialog) {
    // The picture keeps its mouse while the editor runs; its menu does not.
    MoveMouse(window, 5, 20);  // dwell 805: record 3
    EXPECT_NE(StatusLineText(window).find("record 3 (0.75)"), std::string::npos)
        << StatusLineText(window);
    EXPECT_FALSE(IsWindowEnabled(window));
    ClickClient(window, 13, 17);  // no modifier: nothing
    EXPECT_EQ(selectedBoundary, 0);
    ClickClient(window, 13, 17, MK_CONTROL);
    EXPECT_EQ(selectedBoundary, 2);
    EXPECT_EQ(CheckedEditorRow(dialog), 2);
    EXPECT_TRUE(IsControlEnabled(dialog, IDC_DEL));
  });
}

TEST_F(LiveEditing, ArrowKeysMoveTheSelectionAndAControlHasTheFocus) {
  WriteEvenTable(12);
  Open();
  RunInEditor(window, [&](HWND dialog) {
    EXPECT_NE(FocusedControl(dialog), 0);
    PressKeyWith(dialog, VK_DOWN, 0);
    EXPECT_EQ(selectedBoundary, 1);
    EXPECT_EQ(CheckedEditorRow(dialog), 1);
    EXPECT_TRUE(IsControlEnabled(dialog, IDC_INC));
    PressKeyWith(dialog, VK_END, 0);
    EXPECT_EQ(selectedBoundary, 11);
    EXPECT_EQ(CheckedEditorRow(dialog), 7) << "scrolled so the closing record shows";
    EXPECT_EQ(ControlText(dialog, IDC_BOUND0 + 7), "1.00");
    PressKeyWith(dialog, VK_UP, 0);
    EXPECT_EQ(selectedBoundary, 10);
    PressKeyWith(dialog, VK_HOME, 0);
    EXPECT_EQ(selectedBoundary, 0);
    EXPECT_EQ(CheckedEditorRow(dialog), 0);
    PressKeyWith(dialog, VK_UP, 0);
    EXPECT_EQ(selectedBoundary, 0);
  });
}

}  // namespace
