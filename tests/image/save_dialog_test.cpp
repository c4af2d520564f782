// The Save command: its dialog settings, the refusal before a render, a
// cancelled dialog, and the chosen path kept for the next save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/picture.h"
#include "image/save_dialog.h"
#include "platform/message_box.h"
#include "tests/image/dwell_file_fixture.h"

namespace {

std::vector<std::string> shownBoxes;
std::vector<std::string> initialNames;
std::string chosenPath;
BOOL dialogAnswer = TRUE;

int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  shownBoxes.push_back(std::string(caption) + ": " + text + " " + std::to_string(style));
  return IDOK;
}

BOOL FakeSaveDialog(OPENFILENAME* dialog) {
  initialNames.emplace_back(dialog->lpstrFile);
  if (!dialogAnswer) return FALSE;
  std::strncpy(dialog->lpstrFile, chosenPath.c_str(), dialog->nMaxFile - 1);
  return TRUE;
}

class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPicture();
    shownBoxes.clear();
    initialNames.clear();
    dialogAnswer = TRUE;
    std::memset(saveFileName, 0, sizeof saveFileName);
    previousBox = SetMessageBoxHandler(RecordBox);
    previousDialog = SetSaveFileNameHandler(FakeSaveDialog);
    PrepareSaveDialog(HWND(42));
  }
  void TearDown() override {
    SetMessageBoxHandler(previousBox);
    SetSaveFileNameHandler(previousDialog);
    ResetPicture();
  }
  MessageBoxHandler previousBox = nullptr;
  SaveFileNameHandler previousDialog = nullptr;
  ScratchFolder folder;
};

TEST_F(SaveDialogTest, SettingsOfferOneFilterAndAskBeforeReplacing) {
  EXPECT_EQ(saveDialog.lStructSize, sizeof(OPENFILENAME));
  EXPECT_EQ(saveDialog.hwndOwner, HWND(42));
  EXPECT_EQ(std::memcmp(saveDialog.lpstrFilter, "Bitmap Files (*.BMP)\0*.bmp\0", 28), 0);
  EXPECT_EQ(saveDialog.lpstrFile, saveFileName);
  EXPECT_EQ(saveDialog.nMaxFile, kMaxSavePath);
  EXPECT_EQ(saveDialog.lpstrFileTitle, saveFileTitle);
  EXPECT_EQ(saveDialog.nMaxFileTitle, kMaxSavePath);
  EXPECT_STREQ(saveDialog.lpstrDefExt, "bmp");
  EXPECT_EQ(saveDialog.Flags, OFN_OVERWRITEPROMPT);
  EXPECT_EQ(saveDialog.hInstance, HINSTANCE());
  EXPECT_EQ(saveDialog.lpstrCustomFilter, nullptr);
  EXPECT_EQ(saveDialog.nFilterIndex, 0u);
  EXPECT_EQ(saveDialog.lpstrInitialDir, nullptr);
  EXPECT_EQ(saveDialog.lpstrTitle, nullptr);
  EXPECT_EQ(saveDialog.lpfnHook, nullptr);
  EXPECT_EQ(saveDialog.lpTemplateName, nullptr);
  EXPECT_EQ(saveFileName[0], '\0');
}

TEST_F(SaveDialogTest, BeforeTheFirstRenderNoDialogOpens) {
  ASSERT_EQ(ObtainPictureBlocks(2, 2), kLoadOk);
  SaveBitmap(saveDialog, saveFileName);
  EXPECT_TRUE(initialNames.empty());
  EXPECT_EQ(shownBoxes, std::vector<std::string>{"Not Rendered: No picture to Save! 0"});
}

TEST_F(SaveDialogTest, CancelledDialogWritesNothingAndSaysNothing) {
  ASSERT_EQ(ObtainPictureBlocks(2, 2), kLoadOk);
  InitBitmapHeader();
  picture.rendered = true;
  dialogAnswer = FALSE;
  chosenPath = folder / "never.bmp";
  SaveBitmap(saveDialog, saveFileName);
  EXPECT_EQ(initialNames.size(), 1u);
  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_TRUE(ReadFileBytes(chosenPath).empty());
}

TEST_F(SaveDialogTest, SecondSaveStartsFromTheFirstPathAndLongPathsAreWhole) {
  ASSERT_EQ(ObtainPictureBlocks(3, 1), kLoadOk);
  InitBitmapHeader();
  picture.rendered = true;
  // Far longer than the old 80-byte buffer.
  const std::string deep = folder.path() + "/" + std::string(120, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  chosenPath = deep + "/first.bmp";
  SaveBitmap(saveDialog, saveFileName);
  chosenPath = folder / "second.bmp";
  SaveBitmap(saveDialog, saveFileName);
  EXPECT_EQ(initialNames, (std::vector<std::string>{"", deep + "/first.bmp"}));
  EXPECT_EQ(ReadFileBytes(deep + "/first.bmp").size(), 54 + 12u);
  EXPECT_EQ(ReadFileBytes(folder / "second.bmp").size(), 54 + 12u);
  EXPECT_TRUE(shownBoxes.empty());
}

}  // namespace
