// The gradient view as a user works it: handles dragged by the mouse (one
// undo step a drag, the picture following with live preview), clicks that
// select, double-clicks that recolor, the context menu's insert and delete
// with INS's and DEL's limits, Spread by picture, and what the window shows.
#include "ui/gradient_view.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/picture.h"
#include "model/table_history.h"
#include "model/thousandths.h"
#include "platform/common_dialogs.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/menus.h"
#include "platform/pointer.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/qt/inspect/inspect_drag.h"
#include "platform/qt/inspect/inspect_input.h"
#include "platform/qt/inspect/inspect_popup.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_expectations.h"
#include "tests/ui/ui_test_support.h"
#include "ui/boundary_editor.h"
#include "ui/color_pick.h"
#include "ui/command_ids.h"
#include "ui/main_window.h"
#include "ui/table_changes.h"

namespace {

constexpr int kSide = 100;  // 10,000 pixels, values 0 .. 9999 once each

class GradientViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ClearTableHistory(tableHistory);
    SetLivePreview(false);
    WriteDwellFile(kSide, kSide, "gradient", [](int x, int row) { return row * kSide + x; });
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(boundaryTable.last, 2);  // the default table: 0, 0.5, 1.0
    OpenGradientView(window);
    PumpMessages();
    view = gradientView.window;
    ASSERT_TRUE(view);
    // The first size, whatever the test screen's width.
    SetWindowPos(view, 0, 0, 0, kGradientClientWidth + kFrameExtraWidth,
                 kGradientClientHeight + kFrameExtraHeight, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    ASSERT_EQ(gradientView.layout.stripWidth, 1000);  // a column a thousandth
  }
  void TearDown() override {
    SetChooseColorHandler(nullptr);
    DismissShownPopup();
    CloseGradientView();
    SetLivePreview(false);
    EXPECT_EQ(CloseProgramWindow(window), 0);
    ResetProgramState();
    ClearTableHistory(tableHistory);
  }
  const GradientLayout& Layout() const { return gradientView.layout; }
  int Column(int thousandths) const { return Layout().stripLeft + thousandths * 1000 / 1000; }
  int StripY() const { return Layout().stripTop + Layout().stripHeight / 2; }
  int HandleY() const { return Layout().handleTop + Layout().handleHeight / 2; }
  void Drag(int fromX, int toX) { DragClient(view, fromX, HandleY(), toX, HandleY()); }
  void Click(int x, int y) { ClickClient(view, x, y); }
  int Thousandths(int record) const {
    return NearestThousandth(boundaryTable.records[record].fraction);
  }
  ScratchFolder folder;
  HWND window = 0;
  HWND view = 0;
};

TEST_F(GradientViewTest, ADragMovesTheBoundaryByItsPixelsInOneUndoStep) {
  const BoundaryTable before = boundaryTable;
  Drag(Column(500), Column(537));
  EXPECT_EQ(boundaryTable.records[1].fraction, FractionOfThousandths(537));
  EXPECT_EQ(WindowTextOf(view), "Gradient - boundary 1 at 0.537");
  EXPECT_EQ(boundaryTable.records[1].threshold, TruncatedThreshold(FractionOfThousandths(537), 10000));
  EXPECT_EQ(GetCapture(), HWND{});
  ASSERT_EQ(tableHistory.undo.size(), 1u);  // one step for the whole drag
  // Grabbed off its column, the handle keeps the offset: 3 pixels right of
  // it and 40 to the left gives 497.
  Drag(Column(537) + 3, Column(537) - 37);
  EXPECT_EQ(Thousandths(1), 497);
  ASSERT_EQ(tableHistory.undo.size(), 2u);
  ASSERT_TRUE(UndoTable());
  ASSERT_TRUE(UndoTable());
  EXPECT_TRUE(SameTable(boundaryTable, before));
}

TEST_F(GradientViewTest, ADragStopsShortOfTheNeighboursAndFixedRecordsDoNotMove) {
  Drag(Column(500), Column(1000) + 200);
  EXPECT_EQ(Thousandths(1), 999);
  Drag(Column(999), Layout().stripLeft - 50);
  EXPECT_EQ(Thousandths(1), 1);
  const BoundaryTable before = boundaryTable;
  const std::size_t steps = tableHistory.undo.size();
  Drag(Layout().stripLeft + 20, Column(300));  // nothing to grab there: a band
  Drag(Layout().closingLeft + 3, Column(300));  // the closing record's block
  EXPECT_TRUE(SameTable(boundaryTable, before));
  EXPECT_EQ(tableHistory.undo.size(), steps);  // a click makes no undo step
}

TEST_F(GradientViewTest, WithLivePreviewThePictureFollowsTheDragBeforeTheButtonIsUp) {
  // Two flat bands, so that only the values that change band change color.
  boundaryTable.records[0].rgbLo = boundaryTable.records[0].rgbHi = {200, 0, 0};
  boundaryTable.records[1].rgbLo = boundaryTable.records[1].rgbHi = {0, 0, 200};
  SetLivePreview(true);
  const std::vector<std::uint32_t> before = PicturePixels();
  PressClient(view, Column(500), HandleY());
  MoveHeldMouse(view, Column(700), HandleY());
  const std::vector<std::uint32_t> during = PicturePixels();
  EXPECT_NE(during, before);
  EXPECT_TRUE(tableHistory.undo.empty());  // not yet a step
  // Values 5000 .. 6999 moved from band 1 to band 0: rows 50 to 69 from the
  // top changed, no other.
  for (int y = 0; y < kSide; ++y) {
    const int value = y * kSide + 10;
    const bool moved = value >= 5000 && value < 7000;
    EXPECT_EQ(during[y * kSide + 10] != before[y * kSide + 10], moved) << "row " << y;
  }
  ReleaseClient(view, Column(700), HandleY());
  EXPECT_EQ(tableHistory.undo.size(), 1u);
  ASSERT_TRUE(UndoTable());
  EXPECT_EQ(PicturePixels(), before);
}

TEST_F(GradientViewTest, AClickSelectsTheRecordOfTheBandOrHandle) {
  Click(Column(700), StripY());
  EXPECT_EQ(selectedBoundary, 1);
  Click(Column(200), Layout().histogramTop + 5);
  EXPECT_EQ(selectedBoundary, 0);
  Click(Layout().closingLeft + 2, StripY());
  EXPECT_EQ(selectedBoundary, 2);
  EXPECT_TRUE(tableHistory.undo.empty());
}

// The chooser as a scripted user: it notes where it started and answers the
// next color.
COLORREF nextColor = 0;
COLORREF shownStart = 0;
HWND chooserOwner{};
BOOL ChooseNextColor(CHOOSECOLOR* dialog) {
  shownStart = dialog->rgbResult;
  chooserOwner = dialog->hwndOwner;
  dialog->rgbResult = nextColor;
  return TRUE;
}

TEST_F(GradientViewTest, ADoubleClickOnABandsEndPicksThatColor) {
  SetChooseColorHandler(ChooseNextColor);
  const struct {
    int x;
    int record;
    bool upper;
  } cases[] = {{Column(550), 1, false}, {Column(950), 1, true}, {Column(100), 0, false}};
  nextColor = 0x00332211;
  for (const auto& c : cases) {
    const BoundaryTable before = boundaryTable;
    chooserOwner = HWND{};
    DoubleClickClient(view, c.x, StripY());
    const Boundary& was = before.records[c.record];
    const Boundary& r = boundaryTable.records[c.record];
    EXPECT_EQ(chooserOwner, view) << c.x;
    EXPECT_EQ(shownStart, RgbToColorref(c.upper ? was.rgbHi : was.rgbLo)) << c.x;
    EXPECT_EQ(c.upper ? r.rgbHi : r.rgbLo, ColorrefToRgb(nextColor)) << c.x;
    EXPECT_EQ(c.upper ? r.rgbLo : r.rgbHi, c.upper ? was.rgbLo : was.rgbHi) << c.x;
    nextColor += 0x010101;
  }
  // The closing block: its rgbLo, and rgbHi with it.
  nextColor = 0x00405060;
  DoubleClickClient(view, Layout().closingLeft + 4, StripY());
  EXPECT_EQ(boundaryTable.records[2].rgbLo, (Rgb{0x60, 0x50, 0x40}));
  EXPECT_EQ(boundaryTable.records[2].rgbHi, (Rgb{0x60, 0x50, 0x40}));
  EXPECT_EQ(tableHistory.undo.size(), 4u);
  ASSERT_TRUE(UndoTable());
  EXPECT_EQ(boundaryTable.records[2].rgbLo, kBlack);
}

TEST_F(GradientViewTest, TheContextMenuInsertsAtThePointerAndDeletesTheHandleUnderIt) {
  RightClickClient(view, Column(250), StripY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));
  ASSERT_EQ(boundaryTable.last, 3);
  EXPECT_EQ(Thousandths(1), 250);
  EXPECT_EQ(selectedBoundary, 1);
  // Half way from white to (128, 128, 128): the band keeps its look.
  EXPECT_EQ(boundaryTable.records[1].rgbLo, (Rgb{191, 191, 191}));
  RightClickClient(view, Column(500) + 2, HandleY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_DELETE));
  ASSERT_EQ(boundaryTable.last, 2);
  EXPECT_EQ(Thousandths(1), 250);
  // Off any handle, Delete is grayed; on a fixed record too.
  RightClickClient(view, Column(600), StripY());
  EXPECT_EQ(MenuItemState(view, IDM_GV_DELETE), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(MenuItemState(view, IDM_GV_INSERT), static_cast<int>(MF_ENABLED));
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_DELETE));
  RightClickClient(view, Layout().stripLeft, HandleY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_DELETE));
  EXPECT_EQ(boundaryTable.last, 2);
  EXPECT_EQ(tableHistory.undo.size(), 2u);
}

TEST_F(GradientViewTest, InsertKeepsInsLimitOfEightRecords) {
  for (int k = 1; k <= 5; ++k) {
    RightClickClient(view, Column(100 * k + 50), StripY());
    EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));
  }
  ASSERT_EQ(boundaryTable.last, 7);
  const BoundaryTable full = boundaryTable;
  RightClickClient(view, Column(900), StripY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));
  EXPECT_TRUE(SameTable(boundaryTable, full));
  OpenPopup(view, kGradientBoundaryPopup);
  EXPECT_EQ(MenuItemState(view, IDM_GV_INSERT), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(MenuItemState(view, IDM_GV_DELETE), static_cast<int>(MF_ENABLED));  // selected record 5
}

TEST_F(GradientViewTest, SpreadByPictureEvensTheSelectedBoundariesOverThePixels) {
  // Two inserts give 0, 0.1, 0.2, 0.5, 1.0; all four bands then take a
  // quarter of the 9999 colored values.
  RightClickClient(view, Column(100), StripY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));
  RightClickClient(view, Column(200), StripY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));
  TriggerMenuCommand(view, IDM_GV_SELECTALL);
  TriggerMenuCommand(view, IDM_GV_SPREAD);
  EXPECT_EQ(Thousandths(1), 250);
  EXPECT_EQ(Thousandths(2), 500);
  EXPECT_EQ(Thousandths(3), 750);
  // Typed shares 1 1 2 4 over the same bands.
  WhenNextModalShows([] {
    const HWND dialog = ActiveDialog();
    SetDlgItemText(dialog, IDC_SHARES_TEXT, "1 1 2 4");
    ClickControl(dialog, IDC_SHARES_OK);
  });
  TriggerMenuCommand(view, IDM_GV_SPREADSHARES);
  EXPECT_EQ(Thousandths(1), 125);
  EXPECT_EQ(Thousandths(2), 250);
  EXPECT_EQ(Thousandths(3), 500);
  ASSERT_EQ(tableHistory.undo.size(), 4u);
  ASSERT_TRUE(UndoTable());
  EXPECT_EQ(Thousandths(1), 250);
}

TEST_F(GradientViewTest, ShiftClickSelectsARunAndSpreadMovesOnlyIt) {
  RightClickClient(view, Column(100), StripY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));
  RightClickClient(view, Column(200), StripY());
  EXPECT_TRUE(ChooseInShownPopup(view, IDM_GV_INSERT));  // 0, 0.1, 0.2, 0.5, 1.0
  Click(Column(100), HandleY());
  ClickClient(view, Column(200), HandleY(), MK_SHIFT);
  int first = 0, last = 0;
  ASSERT_TRUE(SpreadRange(&first, &last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  // Both handles of the run are drawn as selected.
  const Grab grab = GrabClient(view);
  const int middle = Layout().handleTop + Layout().handleHeight / 2;
  EXPECT_EQ(grab.At(Column(100), middle), grab.At(Column(200), middle));
  EXPECT_NE(grab.At(Column(100), middle), grab.At(Column(500), middle));
  // Three bands between 0 and 0.5 share the values 1 .. 4999.
  TriggerMenuCommand(view, IDM_GV_SPREAD);
  EXPECT_EQ(Thousandths(1), 167);
  EXPECT_EQ(Thousandths(2), 333);
  EXPECT_EQ(Thousandths(3), 500);
}

TEST_F(GradientViewTest, KeysMoveInsertAndDeleteTheSelectedBoundary) {
  Click(Column(500), HandleY());
  ASSERT_EQ(selectedBoundary, 1);
  PressKeyWith(view, VK_RIGHT, 0);
  DispatchPending();
  EXPECT_EQ(Thousandths(1), 501);
  PressKeyWith(view, VK_LEFT, MK_SHIFT);
  DispatchPending();
  EXPECT_EQ(Thousandths(1), 491);
  EXPECT_EQ(tableHistory.undo.size(), 2u);
  PressKeyWith(view, VK_INSERT, 0);  // in the middle of the selected band, 0.491 .. 1
  DispatchPending();
  ASSERT_EQ(boundaryTable.last, 3);
  EXPECT_EQ(Thousandths(2), 745);
  EXPECT_EQ(selectedBoundary, 2);
  PressKeyWith(view, VK_DELETE, 0);
  DispatchPending();
  EXPECT_EQ(boundaryTable.last, 2);
  // The first record does not move.
  Click(Column(100), StripY());
  ASSERT_EQ(selectedBoundary, 0);
  const BoundaryTable before = boundaryTable;
  PressKeyWith(view, VK_RIGHT, 0);
  DispatchPending();
  EXPECT_TRUE(SameTable(boundaryTable, before));
}

TEST_F(GradientViewTest, SharesMustBeOnePerBand) {
  double shares[3] = {};
  EXPECT_TRUE(ParseShares("1, 2:3", 3, shares));
  EXPECT_EQ(shares[2], 3.0);
  EXPECT_FALSE(ParseShares("1 2", 3, shares));
  EXPECT_FALSE(ParseShares("1 2 3 4", 3, shares));
  EXPECT_FALSE(ParseShares("1 0 3", 3, shares));
  EXPECT_FALSE(ParseShares("1 x 3", 3, shares));
  // In the dialog, a wrong count says so and keeps it open; Cancel changes nothing.
  const BoundaryTable before = boundaryTable;
  WhenNextModalShows([] {
    const HWND dialog = ActiveDialog();
    SetDlgItemText(dialog, IDC_SHARES_TEXT, "1 2 3");
    WhenNextModalShows([] { AcceptModal(); });  // the message box
    ClickControl(dialog, IDC_SHARES_OK);
    EXPECT_EQ(ActiveDialog(), dialog);
    ClickControl(dialog, IDC_SHARES_CANCEL);
  });
  TriggerMenuCommand(view, IDM_GV_SPREADSHARES);
  EXPECT_TRUE(SameTable(boundaryTable, before));
}

TEST_F(GradientViewTest, TheWindowShowsTheBandsTheHistogramAndThePointersMark) {
  Grab grab = GrabClient(view);
  ASSERT_EQ(grab.width, Layout().width);
  const int y = StripY();
  EXPECT_EQ(grab.At(Column(0), y), Opaque(boundaryTable.records[0].rgbLo));
  EXPECT_EQ(grab.At(Column(499), y), Opaque(boundaryTable.records[0].rgbHi));
  EXPECT_EQ(grab.At(Column(500), y), Opaque(boundaryTable.records[1].rgbLo));
  EXPECT_EQ(grab.At(Column(999), y), Opaque(boundaryTable.records[1].rgbHi));
  // An even picture: every column holds 9 to 11 values, so every bar
  // reaches above three quarters of the area.
  const int bottom = Layout().histogramTop + Layout().histogramHeight - 1;
  for (int k : {1, 300, 999}) {
    EXPECT_EQ(grab.At(Column(k), bottom), Opaque(kHistogramBar)) << k;
    EXPECT_EQ(grab.At(Column(k), bottom - Layout().histogramHeight * 3 / 4), Opaque(kHistogramBar)) << k;
  }
  // The pointer over the pixel of value 7000 marks 0.7.
  MarkPictureValueInGradientView(true, 7000);
  grab = GrabClient(view);
  EXPECT_EQ(grab.At(Column(700), y), Opaque(kPointerMark));
  MarkPictureValueInGradientView(false, 0);
  grab = GrabClient(view);
  EXPECT_NE(grab.At(Column(700), y), Opaque(kPointerMark));
  // Histogram > Log scale is checked while it is on.
  TriggerMenuCommand(view, IDM_GV_LOGSCALE);
  EXPECT_TRUE(gradientView.logScale);
  OpenPopup(view, kGradientHistogramPopup);
  const HMENU histogramMenu = GetSubMenu(GetMenu(view), kGradientHistogramPopup);
  EXPECT_TRUE(GetMenuState(histogramMenu, IDM_GV_LOGSCALE, MF_BYCOMMAND) & MF_CHECKED);
  TriggerMenuCommand(view, IDM_GV_LOGSCALE);
  OpenPopup(view, kGradientHistogramPopup);
  EXPECT_FALSE(GetMenuState(histogramMenu, IDM_GV_LOGSCALE, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(GradientViewTest, OpensFromTheViewMenuAndNeverWithTheEditor) {
  CloseGradientView();
  ASSERT_FALSE(GradientViewOpen());
  TriggerMenuCommand(window, IDM_GRADIENTVIEW);
  ASSERT_TRUE(GradientViewOpen());
  EXPECT_EQ(WindowTextOf(gradientView.window), "Gradient - boundary 0 at 0.000");
  bool openInEditor = true;
  RunInEditor(window, [&](HWND) {
    openInEditor = GradientViewOpen();
    TriggerMenuCommand(window, IDM_GRADIENTVIEW);  // the main window takes no commands now
    openInEditor = openInEditor || GradientViewOpen();
  });
  EXPECT_FALSE(openInEditor);
  TriggerMenuCommand(window, IDM_GRADIENTVIEW);
  EXPECT_TRUE(GradientViewOpen());
}

TEST_F(GradientViewTest, ThePointerOverThePictureIsMarkedAtItsValuesFraction) {
  // At 1:1 the client pixel (30, 70) shows the value 70 * 100 + 30.
  MoveMouse(window, 30, 70);
  EXPECT_EQ(gradientView.pointerColumn, ColumnOfFraction(Layout(), 7030.0 / 10000));
  EXPECT_FALSE(gradientView.pointerInside);
  MoveMouse(window, 0, 0);  // value 0: inside the set, the closing block is marked
  EXPECT_EQ(gradientView.pointerColumn, -1);
  EXPECT_TRUE(gradientView.pointerInside);
  MoveMouse(window, 500, 5);  // beyond the picture
  EXPECT_EQ(gradientView.pointerColumn, -1);
  EXPECT_FALSE(gradientView.pointerInside);
}

}  // namespace
