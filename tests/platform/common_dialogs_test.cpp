// The real message box, save dialog and color chooser, driven through the
// next-modal hook as a user would answer them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/common_dialogs.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/message_box.h"
#include "tests/platform/test_resources.h"

namespace {

// Drives real modal dialogs from inside the call that shows them. A dialog call returns only once
// it is answered, so a test first registers an action with WhenNextModalShows, and that action
// inspects the open dialog, fills it in and accepts or rejects it. Actions registered together are
// used up in order, one for each dialog that appears. What an action sees is stored in locals
// captured by reference and checked after the call returns. TearDown requires that none is left,
// since a pending action means an expected dialog never came up.
class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  void TearDown() override { EXPECT_EQ(PendingModalActions(), 0); }
};

// Compares two boxes, so the stop icon is seen both present with MB_ICONHAND and absent with
// MB_OK.
TEST_F(CommonDialogTest, MessageBoxShowsCaptionTextAndStopIconWithoutOwner) {
  ModalInfo stop;
  ModalInfo plain;
  WhenNextModalShows([&] {
    stop = ActiveModal();
    AcceptModal();
  });
  EXPECT_EQ(MessageBox(0, "Cannot open ODWELLS.MAT", "Readfiles Failure", MB_ICONHAND), IDOK);
  WhenNextModalShows([&] {
    plain = ActiveModal();
    AcceptModal();
  });
  // Qt message boxes can interpret text that looks like markup, so this text has to come back with
  // its tags intact.
  MessageBox(0, "<b>not bold</b>", "QUORVEL", MB_OK);
  EXPECT_EQ(stop.kind, ModalKind::MessageBox);
  EXPECT_EQ(stop.caption, "Readfiles Failure");
  EXPECT_EQ(stop.text, "Cannot open ODWELLS.MAT");
  EXPECT_TRUE(stop.stopIcon);
  EXPECT_FALSE(stop.hasOwner);
  EXPECT_EQ(plain.text, "<b>not bold</b>");
  EXPECT_FALSE(plain.stopIcon);
}

// A save request with its own buffers. The dialog structure points into this same object, so a
// copy would still write to the buffers of the original; use it in place.
struct SaveRequest {
  char file[kMaxSavePath] = "";
  char title[kMaxSavePath] = "";
  OPENFILENAME dialog{};
  SaveRequest() {
    dialog.lStructSize = sizeof dialog;
    // Filters are pairs of description and pattern, each ended by a NUL, with an empty string
    // closing the list.
    dialog.lpstrFilter = "Bitmap pictures\0*.bmp\0\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = sizeof title;
    dialog.lpstrDefExt = "bmp";
    // Asks for the question before an existing file is replaced, which the overwrite test depends
    // on.
    dialog.Flags = OFN_OVERWRITEPROMPT;
  }
};

// A folder path far longer than the old 80-byte buffer.
std::filesystem::path LongFolder(const std::filesystem::path& base) {
  std::filesystem::path folder = base;
  // Four names of 60 letters with their separators add 244 characters to the base, while each
  // single name stays well within the usual 255-character limit.
  for (int i = 0; i < 4; ++i) folder /= std::string(60, static_cast<char>('a' + i));
  std::filesystem::create_directories(folder);
  return folder;
}

TEST_F(CommonDialogTest, SaveAddsTheDefaultSuffixAndKeepsALongPathWhole) {
  ScopedFolder folder;
  const std::filesystem::path target = LongFolder(folder.path());
  SaveRequest request;
  std::vector<std::string> filters;
  WhenNextModalShows([&] {
    filters = SaveFilterTexts();
    // Typed without a suffix, so the .bmp in the result can only come from lpstrDefExt.
    SetSaveFileText((target / "seahorse").string());
    AcceptModal();
  });
  ASSERT_TRUE(GetSaveFileName(&request.dialog));
  const std::string expected = (target / "seahorse.bmp").string();
  // Guards the test itself: the path really is long enough to show any cutting.
  EXPECT_GT(expected.size(), 240u);
  EXPECT_EQ(std::string(request.file), expected);
  EXPECT_STREQ(request.title, "seahorse.bmp");
  // The offset is where the bare file name begins within the full path, here 12 characters before
  // its end.
  EXPECT_EQ(request.dialog.nFileOffset, expected.size() - std::strlen("seahorse.bmp"));
  EXPECT_EQ(filters, std::vector<std::string>{"Bitmap pictures (*.bmp)"});
}

TEST_F(CommonDialogTest, SaveOffersTheLastPathAgainAndAsksBeforeOverwriting) {
  ScopedFolder folder;
  const std::filesystem::path existing = folder.path() / "old.bmp";
  std::ofstream(existing) << "x";
  SaveRequest request;
  // The buffer is input as well as output: a path already in it is what the dialog offers, shown
  // as the bare name "old.bmp".
  std::strcpy(request.file, existing.c_str());

  // "No" to the question keeps the save dialog up; the user then cancels.
  std::string offered;
  ModalInfo question;
  ModalKind afterNo = ModalKind::None;
  // The two actions nest. Accepting the save dialog raises the question, the second action answers
  // it with No, and only then does AcceptModal return here, where the active dialog must be the
  // save dialog again.
  WhenNextModalShows([&] {
    offered = SaveFileText();
    AcceptModal();  // the question comes up and is answered inside this call
    afterNo = ActiveModal().kind;
    RejectModal();
  });
  WhenNextModalShows([&] {
    question = ActiveModal();
    RejectModal();
  });
  EXPECT_FALSE(GetSaveFileName(&request.dialog));
  EXPECT_EQ(offered, "old.bmp");
  EXPECT_EQ(question.kind, ModalKind::MessageBox);
  EXPECT_NE(question.text.find("already exists"), std::string::npos);
  EXPECT_EQ(afterNo, ModalKind::SaveFile);

  // "Yes" replaces it.
  WhenNextModalShows([] { AcceptModal(); });
  // The first action accepts the save dialog and this one answers the overwrite question.
  WhenNextModalShows([] { AcceptModal(); });
  EXPECT_TRUE(GetSaveFileName(&request.dialog));
  EXPECT_EQ(std::string(request.file), existing.string());
}

// Both refusals return false and leave the caller's buffer as it was: "keep.bmp" after a cancel,
// and an empty string when the path does not fit.
TEST_F(CommonDialogTest, CancelLeavesTheBufferAndTooSmallABufferIsRefused) {
  ScopedFolder folder;
  SaveRequest request;
  std::strcpy(request.file, "keep.bmp");
  WhenNextModalShows([] { RejectModal(); });
  EXPECT_FALSE(GetSaveFileName(&request.dialog));
  EXPECT_STREQ(request.file, "keep.bmp");

  // Twelve bytes cannot hold even the 13 letters of "a-longer-name", let alone its folder and
  // suffix.
  char small[12] = "";
  request.dialog.lpstrFile = small;
  request.dialog.nMaxFile = sizeof small;
  WhenNextModalShows([&] {
    SetSaveFileText((folder.path() / "a-longer-name").string());
    AcceptModal();
  });
  EXPECT_FALSE(GetSaveFileName(&request.dialog));  // never cut to fit
  EXPECT_STREQ(small, "");
}

// Slot 3 of the custom colors travels into the dialog and slot 5 travels back out, while slot 3
// must still hold its color afterwards.
TEST_F(CommonDialogTest, ChooserStartsAtTheColorAndCarriesCustomColorsBothWays) {
  COLORREF custom[16] = {};
  custom[3] = RGB(9, 8, 7);
  CHOOSECOLOR request{};
  request.lStructSize = sizeof request;
  request.rgbResult = RGB(10, 20, 30);
  request.lpCustColors = custom;
  // CC_RGBINIT makes rgbResult the starting color as well as the result.
  request.Flags = CC_RGBINIT | CC_FULLOPEN;
  COLORREF startedAt = 0;
  COLORREF offered = 0;
  WhenNextModalShows([&] {
    startedAt = ChooserColor();
    offered = ChooserCustomColor(3);
    SetChooserCustomColor(5, RGB(1, 2, 3));
    SetChooserColor(RGB(200, 100, 50));
    AcceptModal();
  });
  EXPECT_TRUE(ChooseColor(&request));
  EXPECT_EQ(startedAt, RGB(10, 20, 30));
  EXPECT_EQ(offered, RGB(9, 8, 7));
  EXPECT_EQ(request.rgbResult, RGB(200, 100, 50));
  EXPECT_EQ(custom[5], RGB(1, 2, 3));
  EXPECT_EQ(custom[3], RGB(9, 8, 7));
}

// Gives the chooser a real window as owner and expects the dialog to report one, unlike the
// message boxes above, which pass 0.
TEST_F(CommonDialogTest, CancelledChooserLeavesTheResultAndIsModalToItsOwner) {
  RegisterTestClasses();
  const HWND owner = CreateWindow(kTestClass, "Owner", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 640, 480, 0, 0, kTestInstance, nullptr);
  COLORREF custom[16] = {};
  CHOOSECOLOR request{};
  request.hwndOwner = owner;
  request.rgbResult = RGB(10, 20, 30);
  request.lpCustColors = custom;
  request.Flags = CC_RGBINIT | CC_FULLOPEN;
  ModalInfo info;
  WhenNextModalShows([&] {
    info = ActiveModal();
    // A color is picked before the cancel; otherwise an unchanged result would prove nothing.
    SetChooserColor(RGB(1, 1, 1));
    RejectModal();
  });
  EXPECT_FALSE(ChooseColor(&request));
  EXPECT_EQ(request.rgbResult, RGB(10, 20, 30));
  EXPECT_EQ(info.kind, ModalKind::ChooseColor);
  EXPECT_TRUE(info.hasOwner);
  DestroyWindow(owner);
  // Handles messages still queued after the window is destroyed, so that they do not carry over
  // into a later test.
  DrainQueue();
}

}  // namespace
