// Random clicks on the real boundary editor, as a user makes them: radio
// buttons (also blank ones), Inc, Dec, DEL, INS, RGB-lo with the chooser
// cancelled, Enter and Esc; between openings the table is sometimes read
// anew from a shorter or longer file. After every click the table keeps its
// invariants and the dialog shows the table: each label, the check mark and
// the enabled buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "image/picture.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/support/dwell_file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_expectations.h"
#include "tests/ui/ui_test_support.h"
#include "ui/boundary_editor.h"
#include "ui/command_ids.h"

namespace {

constexpr int kButtons[] = {IDC_INC, IDC_DEC, IDC_DEL, IDC_INS, IDC_RGBLO, IDC_RGBHI};

// Which of the six buttons a user can press, as the dialog last set them.
using Enabled = std::array<bool, 6>;

// The enabling rules for the selected record, applied on a radio click, as
// the editor's description writes them down.
Enabled AfterRadioClick(Enabled now, int selected, int last) {
  if (selected == 0) return {false, false, false, false, now[4], true};
  if (selected == last) return {false, false, false, true, now[4], false};
  return {true, true, true, true, true, true};
}

// Files read between openings: shorter and longer tables than the editor shows.
const char* const kTables[] = {
    "0.0 255 255 255 128 128 128\n0.5 128 128 128 192 192 192\n1.0 0 0 0 0 0 0\n",
    "0.0 1 1 1\n1.0 2 2 2\n",
    "1.0 9 9 9\n",
    "0.0 1 1 1\n0.1 2 2 2\n0.2 3 3 3\n0.3 4 4 4\n0.4 5 5 5\n0.5 6 6 6\n0.6 7 7 7\n"
    "0.7 8 8 8\n0.8 9 9 9\n0.9 10 10 10\n1.0 0 0 0\n",
    "0.0 1 1 1 2 2 2 3 3 3 4 4 4 50\n0.25 5 5 5\n0.999 6 6 6\n1.0 0 0 0\n",
};

class EditorProperties : public testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    ResetProgramState();
    WriteRampDwellFile(25, 20, "editor properties");
    window_ = OpenProgramWindow();
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    if (window_ != 0) CloseProgramWindow(window_);
    ResetProgramState();
  }

  void CheckDialog(HWND dialog, const Enabled& enabled, const std::string& step) {
    SCOPED_TRACE(step);
    const BoundaryTable& t = boundaryTable;
    ASSERT_GE(t.last, 0);
    ASSERT_LT(t.last, kBoundaryCapacity);
    EXPECT_EQ(t.records[t.last].fraction, 1.0f);
    EXPECT_EQ(t.records[t.last].threshold, static_cast<std::int32_t>(picture.pixelCount));
    for (int row = 0; row < kEditorRows; ++row) {
      // A record's label is its fraction with two decimals; a row past the
      // table is blank.
      const std::string label = ControlText(dialog, IDC_BOUND0 + row);
      if (row <= t.last) {
        char* end = nullptr;
        const float shown = std::strtof(label.c_str(), &end);
        EXPECT_TRUE(*end == '\0' && label.size() >= 4 && label[label.size() - 3] == '.')
            << "label of row " << row << ": \"" << label << "\"";
        EXPECT_LE(std::fabs(shown - t.records[row].fraction), 0.005f + 1e-6f)
            << "label of row " << row << ": \"" << label << "\" for " << t.records[row].fraction;
      } else {
        EXPECT_EQ(label, "    ") << "label of row " << row;
      }
      if (selectedBoundary <= t.last) {
        EXPECT_EQ(IsChecked(dialog, IDC_BOUND0 + row), row == selectedBoundary) << "row " << row;
      }
    }
    for (int b = 0; b < 6; ++b) {
      EXPECT_EQ(IsControlEnabled(dialog, kButtons[b]), enabled[b]) << "button " << kButtons[b];
    }
  }

  HWND window_ = 0;
  ScratchFolder folder_;
};

TEST_P(EditorProperties, DialogShowsTheTableAfterEveryClick) {
  std::mt19937 random(GetParam());
  int clicks = 0, changes = 0;
  for (int opening = 0; opening < 8 && !HasFailure(); ++opening) {
    if (opening > 0 && random() % 2 == 0) {
      WriteFile(kBoundsFileName, kTables[random() % std::size(kTables)]);
      TriggerMenuCommand(window_, IDM_READBOUNDS);
    }
    RunInEditor(window_, [&](HWND dialog) {
      Enabled enabled = {false, false, false, true, true, true};
      CheckDialog(dialog, enabled, "opening");
      for (int step = 0; step < 80 && !HasFailure(); ++step) {
        const int last = boundaryTable.last;
        const BoundaryTable tableBefore = boundaryTable;
        std::string what;
        switch (random() % 8) {
          case 0:
          case 1: {
            // Mostly a record that can move, sometimes any row, blank ones too.
            const int movable = std::min(last, kEditorRows - 1);
            const int row = random() % 3 != 0 && movable > 1
                                ? 1 + static_cast<int>(random() % (movable - 1))
                                : static_cast<int>(random() % kEditorRows);
            what = "radio " + std::to_string(row);
            ClickControl(dialog, IDC_BOUND0 + row);
            enabled = AfterRadioClick(enabled, selectedBoundary, last);
            break;
          }
          case 2:
          case 3: {
            const int b = static_cast<int>(random() % 4);  // Inc, Dec, DEL, INS
            what = "button " + std::to_string(kButtons[b]);
            const BoundaryTable before = boundaryTable;
            ClickControl(dialog, kButtons[b]);
            if (!enabled[b]) {
              EXPECT_TRUE(SameTable(boundaryTable, before))
                  << "a disabled button changed the table";
            }
            break;
          }
          case 4:
            what = "Inc";
            ClickControl(dialog, IDC_INC);
            break;
          case 5:
            what = "RGB-lo, chooser cancelled";
            if (enabled[4]) WhenNextModalShows([] { RejectModal(); });
            ClickControl(dialog, IDC_RGBLO);
            EXPECT_EQ(PendingModalActions(), 0);
            break;
          case 6:
            what = "Enter";
            PressKey(dialog, VK_RETURN);
            break;
          default:
            what = "Esc";
            PressKey(dialog, VK_ESCAPE);
            break;
        }
        PumpMessages();
        ASSERT_EQ(ActiveDialog(), dialog) << what << " closed the editor";
        if (!SameTable(boundaryTable, tableBefore)) ++changes;
        CheckDialog(dialog, enabled, "opening " + std::to_string(opening) + ", step " +
                                         std::to_string(step) + ": " + what);
        ++clicks;
      }
    });
  }
  EXPECT_GT(clicks, 500);
  EXPECT_GT(changes, 30) << "the clicks hardly ever reached the table";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditorProperties, testing::Values(11u, 12u, 13u));

}  // namespace
