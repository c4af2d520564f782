// Picking a color: the field after OK and Cancel, the custom colors kept from
// one pick to the next, the chooser started at the field's color.
#include <gtest/gtest.h>

#include "platform/common_dialogs.h"
#include "platform/qt/inspect/inspect.h"
#include "ui/color_pick.h"

namespace {

struct Run {
  COLORREF start;
  DWORD flags;
  HWND owner;
  COLORREF custom[kCustomColorCount];
};
std::vector<Run> runs;
// What the next runs do: confirm a color (true) or cancel (false).
bool confirm = true;
COLORREF answer = 0;
int customToDefine = -1;
COLORREF customColor = 0;

BOOL ScriptedChooser(CHOOSECOLOR* dialog) {
  Run run{dialog->rgbResult, dialog->Flags, dialog->hwndOwner, {}};
  for (int i = 0; i < kCustomColorCount; ++i) run.custom[i] = dialog->lpCustColors[i];
  runs.push_back(run);
  if (customToDefine >= 0) dialog->lpCustColors[customToDefine] = customColor;
  if (!confirm) return FALSE;
  dialog->rgbResult = answer;
  return TRUE;
}

class PickColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (COLORREF& color : customColors) color = 0;
    runs.clear();
    confirm = true;
    customToDefine = -1;
    SetChooseColorHandler(ScriptedChooser);
  }
  void TearDown() override { SetChooseColorHandler(nullptr); }
};

TEST(ColorConversion, PutsRedLowAndIgnoresTheTopByte) {
  EXPECT_EQ(RgbToColorref(Rgb{0x12, 0x34, 0x56}), 0x00563412u);
  EXPECT_EQ(ColorrefToRgb(0xFF563412u), (Rgb{0x12, 0x34, 0x56}));
  EXPECT_EQ(ColorrefToRgb(RgbToColorref(Rgb{255, 0, 128})), (Rgb{255, 0, 128}));
}

TEST_F(PickColorTest, ConfirmedColorReplacesTheField) {
  Rgb field{1, 2, 3};
  answer = RGB(200, 100, 50);
  PickColor(field, HWND(7));
  EXPECT_EQ(field, (Rgb{200, 100, 50}));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].start, RGB(1, 2, 3));
  EXPECT_EQ(runs[0].flags, CC_RGBINIT | CC_FULLOPEN);
  EXPECT_EQ(runs[0].owner, HWND(7));
}

TEST_F(PickColorTest, WithoutAChooserTheFieldKeepsItsColor) {
  SetChooseColorHandler(nullptr);
  Rgb field{9, 8, 7};
  PickColor(field, 0);
  EXPECT_EQ(field, (Rgb{9, 8, 7}));
}

TEST_F(PickColorTest, CustomColorsStartBlackAndCarryToTheNextPick) {
  Rgb first{0, 0, 0}, second{50, 50, 50};
  customToDefine = 5;
  customColor = RGB(11, 22, 33);
  confirm = false;
  PickColor(first, 0);
  customToDefine = -1;
  PickColor(second, 0);
  ASSERT_EQ(runs.size(), 2u);
  for (COLORREF color : runs[0].custom) EXPECT_EQ(color, 0u);
  EXPECT_EQ(runs[1].custom[5], RGB(11, 22, 33));
  EXPECT_EQ(runs[1].start, RGB(50, 50, 50));
  EXPECT_EQ(customColors[5], RGB(11, 22, 33));
}

// The same through the layer's own chooser, answered as a user would.
TEST(PickColorChooser, OffersTheCustomColorOfTheLastPickAndStartsAtTheField) {
  StartWindowSystem();
  for (COLORREF& color : customColors) color = 0;
  Rgb field{10, 20, 30};
  COLORREF shownStart = 0, shownCustom = 1;
  WhenNextModalShows([&] {
    shownStart = ChooserColor();
    shownCustom = ChooserCustomColor(2);
    SetChooserCustomColor(2, RGB(90, 80, 70));
    SetChooserColor(RGB(1, 2, 3));
    AcceptModal();
  });
  PickColor(field, 0);
  EXPECT_EQ(shownStart, RGB(10, 20, 30));
  EXPECT_EQ(shownCustom, 0u);
  EXPECT_EQ(field, (Rgb{1, 2, 3}));

  WhenNextModalShows([&] {
    shownCustom = ChooserCustomColor(2);
    SetChooserColor(RGB(200, 200, 200));
    RejectModal();
  });
  PickColor(field, 0);
  EXPECT_EQ(shownCustom, RGB(90, 80, 70));
  EXPECT_EQ(field, (Rgb{1, 2, 3})) << "Cancel took the color the chooser showed";

  // OK without a change gives the field back through the chooser's own
  // colors, each channel where it was.
  Rgb uneven{9, 8, 7};
  WhenNextModalShows([] { AcceptModal(); });
  PickColor(uneven, 0);
  EXPECT_EQ(uneven, (Rgb{9, 8, 7}));
  EXPECT_EQ(PendingModalActions(), 0);
}

}  // namespace
