// The Save command: the refusal before a render, a cancelled dialog, and the
// chosen path kept for the next save. What the dialog shows is a window test
// (tests/ui/main_window_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/picture.h"
#include "image/save_dialog.h"
#include "tests/image/dwell_file_fixture.h"
#include "tests/support/message_capture.h"

namespace {


class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPicture();
    std::memset(saveFileName, 0, sizeof saveFileName);
    PrepareSaveDialog(HWND(42));
  }
  void TearDown() override { ResetPicture(); }
  MessageCapture messages;
  ScratchFolder folder;
};

TEST_F(SaveDialogTest, BeforeTheFirstRenderNoDialogOpens) {
  ASSERT_EQ(ObtainPictureBlocks(2, 2), kLoadOk);
  SaveBitmap(saveDialog, saveFileName);
  EXPECT_TRUE(messages.offeredNames().empty());
  EXPECT_EQ(messages.shown(), (std::vector<ShownMessage>{{"No picture to Save!", "Not Rendered", 0}}));
}

TEST_F(SaveDialogTest, CancelledDialogWritesNothingAndSaysNothing) {
  ASSERT_EQ(ObtainPictureBlocks(2, 2), kLoadOk);
  InitBitmapHeader();
  picture.rendered = true;
  messages.ChoosePath("");  // the user cancels
  SaveBitmap(saveDialog, saveFileName);
  EXPECT_EQ(messages.offeredNames().size(), 1u);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST_F(SaveDialogTest, SecondSaveStartsFromTheFirstPathAndLongPathsAreWhole) {
  ASSERT_EQ(ObtainPictureBlocks(3, 1), kLoadOk);
  InitBitmapHeader();
  picture.rendered = true;
  // Far longer than the old 80-byte buffer.
  const std::string deep = folder.path() + "/" + std::string(120, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  messages.ChoosePath(deep + "/first.bmp");
  SaveBitmap(saveDialog, saveFileName);
  messages.ChoosePath(folder / "second.bmp");
  SaveBitmap(saveDialog, saveFileName);
  EXPECT_EQ(messages.offeredNames(), (std::vector<std::string>{"", deep + "/first.bmp"}));
  EXPECT_EQ(ReadFileBytes(deep + "/first.bmp").size(), 54 + 12u);
  EXPECT_EQ(ReadFileBytes(folder / "second.bmp").size(), 54 + 12u);
  EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
