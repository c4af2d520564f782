// The main window as a user sees it: caption, size, menu, the painted picture,
// the file commands, Save, the load failure and unhandled commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "image/early_load.h"
#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/common_dialogs.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/message_box.h"
#include "platform/windowing.h"
#include "tests/support/bitmap_file_bytes.h"
#include "tests/support/fault_injection.h"
#include "tests/support/message_capture.h"
#include "tests/support/table_expectations.h"
#include "tests/ui/ui_test_support.h"
#include "ui/command_ids.h"
#include "ui/main_window.h"

// The test executable links with --wrap on DefWindowProc, so the calls the
// window procedure hands on can be seen.
namespace {
struct HandedOn {
  HWND window;
  UINT message;
  WPARAM wParam;
};
std::vector<HandedOn> handedOn;
}  // namespace

extern "C" LRESULT __real__Z13DefWindowProc6HandleI13WindowKindTagEjtl(HWND, UINT, WPARAM,
                                                                       LPARAM);
extern "C" LRESULT __wrap__Z13DefWindowProc6HandleI13WindowKindTagEjtl(HWND window, UINT message,
                                                                       WPARAM wParam,
                                                                       LPARAM lParam) {
  handedOn.push_back({window, message, wParam});
  return __real__Z13DefWindowProc6HandleI13WindowKindTagEjtl(window, message, wParam, lParam);
}

namespace {

constexpr int kWidth = 61;   // odd: rows carry a pad byte
constexpr int kHeight = 37;
constexpr const char* kTitle = "Seahorse valley, 61 x 37";

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    handedOn.clear();
    // The window system's own dialogs, given back after each test.
    StartWindowSystem();
    realBox_ = SetMessageBoxHandler(nullptr);
    SetMessageBoxHandler(realBox_);
    realSave_ = SetSaveFileNameHandler(nullptr);
    SetSaveFileNameHandler(realSave_);
  }
  void TearDown() override {
    messages.reset();
    SetMessageBoxHandler(realBox_);
    SetSaveFileNameHandler(realSave_);
    ResetProgramState();
  }
  MessageBoxHandler realBox_ = nullptr;
  SaveFileNameHandler realSave_ = nullptr;
  void OpenWithPicture() {
    WriteRampDwellFile(kWidth, kHeight, kTitle);
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
    messages.emplace();  // after the window layer installed its own boxes
  }
  void ExpectPictureShown() {
    const Grab grab = GrabClient(window);
    ASSERT_GE(grab.width, kWidth);
    ASSERT_GE(grab.height, kHeight);
    const std::vector<std::uint32_t> expected = PicturePixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if ((grab.At(x, y) | 0xFF000000u) != expected[y * kWidth + x]) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the bitmap";
  }

  ScratchFolder folder;
  HWND window = 0;
  std::optional<MessageCapture> messages;
};

TEST_F(MainWindow, TakesThePicturesTitleAndSizeAndShowsItsMenu) {
  OpenWithPicture();
  EXPECT_EQ(WindowTextOf(window), kTitle);
  int outerWidth = 0, outerHeight = 0, clientWidth = 0, clientHeight = 0;
  ASSERT_TRUE(OuterSize(window, &outerWidth, &outerHeight));
  EXPECT_EQ(outerWidth, kWidth + 8);
  EXPECT_EQ(outerHeight, kHeight + 62);
  ASSERT_TRUE(ClientSize(window, &clientWidth, &clientHeight));
  EXPECT_GE(clientWidth, kWidth);
  EXPECT_GE(clientHeight, kHeight);
  EXPECT_TRUE(IsWindowShown(window));

  const char* bar[] = {"&File", "&Edit", "&Render", "&About..", "&Help"};
  for (int position = 0; position < 5; ++position) {
    EXPECT_EQ(MenuBarText(window, position), bar[position]);
  }
  EXPECT_EQ(MenuItemText(window, IDM_READBOUNDS), "Read BOUNDS.QVL");
  EXPECT_EQ(MenuItemText(window, IDM_WRITEBOUNDS), "Write BOUNDS.QVL");
  EXPECT_EQ(MenuItemText(window, IDM_SAVEBMP), "Save .BMP picture");
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, IsWhiteAndCannotSaveUntilRendered) {
  OpenWithPicture();
  const Grab before = GrabClient(window);
  ASSERT_FALSE(before.argb.empty());
  for (std::uint32_t pixel : before.argb) ASSERT_EQ(pixel | 0xFF000000u, 0xFFFFFFFFu);
  OpenPopup(window, 0);
  EXPECT_EQ(MenuItemState(window, IDM_SAVEBMP), static_cast<int>(MF_GRAYED));

  TriggerMenuCommand(window, IDM_RENDER);
  EXPECT_TRUE(picture.rendered);
  OpenPopup(window, 0);
  EXPECT_EQ(MenuItemState(window, IDM_SAVEBMP), static_cast<int>(MF_ENABLED));
  ExpectPictureShown();
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

// Begun before the window system, as the program begins it: the window
// opens on the picture's size and title, possibly before its values are in,
// and Render shows the same picture.
TEST_F(MainWindow, PictureLoadedBesideTheStartShowsTheSame) {
  WriteRampDwellFile(kWidth, kHeight, kTitle);
  BeginEarlyLoad("ODWELLS.MAT");
  window = OpenProgramWindow();
  ASSERT_TRUE(window);
  messages.emplace();
  EXPECT_EQ(WindowTextOf(window), kTitle);
  TriggerMenuCommand(window, IDM_RENDER);
  EXPECT_FALSE(EarlyLoadPending());
  EXPECT_TRUE(picture.rendered);
  ExpectPictureShown();
  const std::vector<std::uint32_t> shown = PicturePixels();
  RenderPicturePlain();
  EXPECT_EQ(shown, PicturePixels()) << "Render's colors are not those of its values";
  EXPECT_TRUE(messages->shown().empty());
  const std::vector<std::int32_t> values(picture.dwells, picture.dwells + picture.pixelCount);
  EXPECT_EQ(CloseProgramWindow(window), 0);
  ASSERT_EQ(LoadDwellMatrixFrom("ODWELLS.MAT"), kLoadOk);
  EXPECT_EQ(values, std::vector<std::int32_t>(picture.dwells, picture.dwells + picture.pixelCount))
      << "the window's values are not the file's";
}

// A tall picture's top rows come in first: Render shows them while the
// others may still be read, and the picture ends up whole; a failure among
// the other rows is then said as a failed load is, and the program ends.
TEST_F(MainWindow, TallPictureLoadedBesideTheStartRendersWholeOrSaysItsFailure) {
  constexpr int kTallWidth = 64, kTallHeight = 3200;
  WriteRampDwellFile(kTallWidth, kTallHeight, kTitle);
  BeginEarlyLoad("ODWELLS.MAT");
  window = OpenProgramWindow();
  ASSERT_TRUE(window);
  messages.emplace();
  TriggerMenuCommand(window, IDM_RENDER);
  EXPECT_FALSE(EarlyLoadPending());
  ASSERT_TRUE(picture.rendered);
  const std::vector<std::uint32_t> shown = PicturePixels();
  const Grab grab = GrabClient(window);  // the rows in view, left of the scroll bar
  ASSERT_GT(grab.width, 0);
  ASSERT_GT(grab.height, 0);
  int wrong = 0;
  for (int y = 0; y < std::min(grab.height, kTallHeight); ++y) {
    for (int x = 0; x < std::min(grab.width, kTallWidth); ++x) {
      if ((grab.At(x, y) | 0xFF000000u) != shown[y * kTallWidth + x]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels in view that differ from the bitmap";
  RenderPicturePlain();
  EXPECT_EQ(shown, PicturePixels()) << "Render's colors are not those of its values";
  EXPECT_TRUE(messages->shown().empty());
  EXPECT_EQ(CloseProgramWindow(window), 0);

  ResetProgramState();
  {
    // The head of each column is read first, one read each; the next read
    // is the first of the other rows.
    ScopedFaults seam({Call::Pread, kTallWidth + 1});
    BeginEarlyLoad("ODWELLS.MAT");
    window = OpenProgramWindow();
    ASSERT_TRUE(window);
    messages.emplace();
    TriggerMenuCommand(window, IDM_RENDER);
    EXPECT_TRUE(seam.Fired());
  }
  ASSERT_EQ(messages->shown().size(), 1u);
  EXPECT_EQ(messages->shown()[0].text, "Cannot open ODWELLS.MAT");
  EXPECT_EQ(messages->shown()[0].style, MB_ICONHAND);
  EXPECT_FALSE(picture.rendered);
  EXPECT_EQ(picture.dwells, nullptr);
  EXPECT_EQ(RunMessageLoop(), 0) << "the program ends after saying it";
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, PaintsThePictureAtItsCornerAndWhiteBeyondIt) {
  OpenWithPicture();
  TriggerMenuCommand(window, IDM_RENDER);
  SetWindowPos(window, 0, 0, 0, kWidth + 108, kHeight + 112, SWP_NOMOVE | SWP_NOZORDER);
  ExpectPictureShown();
  const Grab grab = GrabClient(window);
  ASSERT_GT(grab.width, kWidth + 50);
  ASSERT_GT(grab.height, kHeight + 20);
  int notWhite = 0;
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      if ((x >= kWidth || y >= kHeight) && (grab.At(x, y) | 0xFF000000u) != 0xFFFFFFFFu) ++notWhite;
    }
  }
  EXPECT_EQ(notWhite, 0);

  // Smaller than the picture: cut at the right and bottom, corner kept.
  SetWindowPos(window, 0, 0, 0, kWidth - 20 + 8, kHeight - 10 + 62, SWP_NOMOVE | SWP_NOZORDER);
  const Grab cut = GrabClient(window);
  const std::vector<std::uint32_t> expected = PicturePixels();
  ASSERT_GT(cut.width, 0);
  ASSERT_GT(cut.height, 0);
  for (int y = 0; y < std::min(cut.height, kHeight); ++y) {
    for (int x = 0; x < std::min(cut.width, kWidth); ++x) {
      ASSERT_EQ(cut.At(x, y) | 0xFF000000u, expected[y * kWidth + x]) << x << "," << y;
    }
  }
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, BoundaryFileCommandsChangeNothingOnScreenUntilTheNextRender) {
  OpenWithPicture();
  TriggerMenuCommand(window, IDM_RENDER);
  const Grab rendered = GrabClient(window);

  BoundaryTable other = boundaryTable;
  other.records[0].rgbLo = Rgb{200, 10, 10};
  other.records[0].rgbHi = Rgb{10, 200, 10};
  ASSERT_TRUE(WriteBoundsTo(kBoundsFileName, other));
  TriggerMenuCommand(window, IDM_READBOUNDS);
  EXPECT_EQ(boundaryTable.records[0].rgbLo, (Rgb{200, 10, 10}));
  InvalidateRect(window, nullptr, TRUE);
  EXPECT_EQ(GrabClient(window).argb, rendered.argb);

  std::filesystem::remove(kBoundsFileName);
  TriggerMenuCommand(window, IDM_WRITEBOUNDS);
  EXPECT_TRUE(std::filesystem::exists(kBoundsFileName));
  InvalidateRect(window, nullptr, TRUE);
  EXPECT_EQ(GrabClient(window).argb, rendered.argb);
  EXPECT_TRUE(messages->shown().empty());

  TriggerMenuCommand(window, IDM_RENDER);
  EXPECT_NE(GrabClient(window).argb, rendered.argb);
  ExpectPictureShown();
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, EditorChangesShowOnlyAfterTheNextRender) {
  OpenWithPicture();
  TriggerMenuCommand(window, IDM_RENDER);
  const Grab rendered = GrabClient(window);
  const std::vector<std::uint32_t> before = PicturePixels();
  RunInEditor(window, [](HWND dialog) {
    ClickControl(dialog, IDC_BOUND0 + 1);
    ClickControl(dialog, IDC_INC);
  });
  EXPECT_EQ(boundaryTable.records[1].fraction, 0.75f);
  InvalidateRect(window, nullptr, TRUE);
  EXPECT_EQ(GrabClient(window).argb, rendered.argb);
  TriggerMenuCommand(window, IDM_RENDER);
  EXPECT_NE(PicturePixels(), before);
  ExpectPictureShown();
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

// Bands of one color each, so that every pixel's color can be written down:
// value 0 and values from pixelCount on take the closing color, values below
// 30% of pixelCount red, the rest green and gray in stripes of three values.
constexpr const char* kSolidBounds =
    "0.0 255 0 0 255 0 0\n"
    "0.3 0 255 0 0 255 0 10 10 10 10 10 10 3\n"
    "1.0 40 50 60 40 50 60 0 0 0 0 0 0 0\n";

TEST_F(MainWindow, SavesThePicturesBytesToALongPath) {
  std::ofstream("BOUNDS.QVL") << kSolidBounds;
  constexpr int kCount = kWidth * kHeight;  // 2257; the second band starts at 677
  const auto dwellAt = [](int x, int row) { return (row * kWidth + x) * 13 % 2300 - 20; };
  WriteDwellFile(kWidth, kHeight, kTitle, dwellAt);
  window = OpenProgramWindow();
  ASSERT_TRUE(window);
  messages.emplace();
  TriggerMenuCommand(window, IDM_RENDER);
  // Far longer than the old 80-byte buffer: the path must be used whole.
  const std::filesystem::path deep = std::filesystem::path(folder.path()) / std::string(120, 'd') / std::string(90, 'e');
  std::filesystem::create_directories(deep);
  const std::string chosenSavePath = (deep / "picture.bmp").string();
  messages->ChoosePath(chosenSavePath);
  TriggerMenuCommand(window, IDM_SAVEBMP);
  EXPECT_TRUE(messages->shown().empty());
  const std::vector<std::uint8_t> expected = BitmapFileBytes(kWidth, kHeight, [&](int x, int row) {
    const int value = dwellAt(x, row);
    if (value == 0 || value >= kCount) return Rgb{40, 50, 60};
    if (value < 677) return Rgb{255, 0, 0};
    return value / 3 % 2 == 1 ? Rgb{0, 255, 0} : Rgb{10, 10, 10};
  });
  EXPECT_EQ(ReadFileBytes(chosenSavePath), expected);
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

// The .BMP filter comes first, as the older single filter did; PNG follows.
TEST_F(MainWindow, SaveOffersBitmapFirstAddsTheSuffixAndAsksBeforeReplacing) {
  OpenWithPicture();
  SetSaveFileNameHandler(realSave_);  // the window system's dialog, boxes still recorded
  TriggerMenuCommand(window, IDM_RENDER);
  std::ofstream("old.bmp") << "what the user had";
  ModalInfo dialog, question;
  std::vector<std::string> filters;
  WhenNextModalShows([&] {
    dialog = ActiveModal();
    filters = SaveFilterTexts();
    SetSaveFileText((std::filesystem::path(folder.path()) / "old").string());
    AcceptModal();  // the question comes up and is answered inside this call
  });
  WhenNextModalShows([&] {
    question = ActiveModal();
    AcceptModal();
  });
  TriggerMenuCommand(window, IDM_SAVEBMP);
  EXPECT_EQ(PendingModalActions(), 0);
  EXPECT_EQ(dialog.kind, ModalKind::SaveFile);
  EXPECT_TRUE(dialog.hasOwner);
  EXPECT_EQ(filters, (std::vector<std::string>{"Bitmap Files (*.BMP) (*.bmp)",
                                                "PNG Pictures (*.PNG) (*.png)"}));
  EXPECT_EQ(question.kind, ModalKind::MessageBox);
  EXPECT_NE(question.text.find("old.bmp"), std::string::npos) << question.text;
  EXPECT_EQ(ReadFileBytes("old.bmp").size(), 14u + 40u + kHeight * StrideOf(kWidth));
  EXPECT_TRUE(messages->shown().empty());
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, AboutShowsTheAuthorshipAndTitle) {
  OpenWithPicture();
  TriggerMenuCommand(window, IDM_ABOUT);
  ASSERT_EQ(messages->shown().size(), 1u);
  EXPECT_EQ(messages->shown()[0].owner, HWND());
  EXPECT_EQ(messages->shown()[0].caption, "QUORVEL");
  EXPECT_EQ(messages->shown()[0].style, MB_OK);
  EXPECT_NE(messages->shown()[0].text.find("2026\n\nQuorvel - Mandelbrot Color Boundary Editor"),
            std::string::npos);
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, HelpOpensTheHelpFileOfTheFolder) {
  OpenWithPicture();
  {
    std::ofstream help("QUORVEL.HLP");
    help << "Boundaries start at a share of the picture.\n";
  }
  TriggerMenuCommand(window, IDM_HELP);
  EXPECT_TRUE(messages->shown().empty());
  ASSERT_TRUE(HelpViewerShown());
  EXPECT_NE(HelpViewerText().find("Boundaries start at a share of the picture."), std::string::npos);
  CloseHelpViewer();
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, UnknownCommandsGoToTheDefaultProcedure) {
  OpenWithPicture();
  const BoundaryTable before = boundaryTable;
  std::vector<WPARAM> unknown = {0, 1, 2, 22, 100, 300, 0xFFFF};
  for (WPARAM id = 6; id <= 20; ++id) {
    if (id < 11 || id > 13) unknown.push_back(id);
  }
  for (WPARAM id : unknown) {
    handedOn.clear();
    SendMessage(window, WM_COMMAND, id, 0);
    ASSERT_EQ(handedOn.size(), 1u) << "id " << id;
    EXPECT_EQ(handedOn[0].window, window);
    EXPECT_EQ(handedOn[0].message, WM_COMMAND);
    EXPECT_EQ(handedOn[0].wParam, id);
  }
  handedOn.clear();
  SendMessage(window, WM_COMMAND, IDM_WRITEBOUNDS, 0);
  EXPECT_TRUE(handedOn.empty()) << "a known command was handed on";
  EXPECT_TRUE(SameTable(boundaryTable, before));
  EXPECT_TRUE(messages->shown().empty());
  EXPECT_EQ(CloseProgramWindow(window), 0);
}

TEST_F(MainWindow, MissingDwellFileShowsOneStopBoxAndEndsWithZero) {
  StartWindowSystem();
  messages.emplace();
  char commandLine[] = "";
  EXPECT_EQ(WinMain(HINSTANCE(1), 0, commandLine, SW_SHOWNORMAL), 0);
  ASSERT_EQ(messages->shown().size(), 1u);
  EXPECT_EQ(messages->shown()[0].owner, HWND());
  EXPECT_EQ(messages->shown()[0].text, "Cannot open ODWELLS.MAT");
  EXPECT_EQ(messages->shown()[0].caption, "Readfiles Failure");
  EXPECT_EQ(messages->shown()[0].style, MB_ICONHAND);
  EXPECT_EQ(picture.dwells, nullptr);
  EXPECT_EQ(picture.bitmap, nullptr);
}

}  // namespace
