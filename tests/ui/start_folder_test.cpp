// The start folder: an argument is entered, a bad one ends with 1, and with
// no argument and no ODWELLS.MAT a folder dialog asks (Cancel ends with 0).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image/early_load.h"
#include "image/picture.h"
#include "platform/memory.h"
#include "platform/program.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/support/dwell_file_bytes.h"
#include "tests/support/scratch_folder.h"

namespace {

class StartFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { StartWindowSystem(); }
  void TearDown() override { EXPECT_EQ(PendingModalActions(), 0); }
  ScratchFolder scratch;
  const std::filesystem::path folder = std::filesystem::current_path();
};

TEST_F(StartFolderTest, EntersTheFolderGivenAsArgument) {
  std::filesystem::create_directory("picture one");
  EXPECT_EQ(EnterStartFolder({"quorvel", "picture one"}), -1);
  EXPECT_EQ(std::filesystem::current_path(), folder / "picture one");
}

// Names are bytes: one that is not valid UTF-8 is entered as given.
TEST_F(StartFolderTest, EntersAFolderWhoseNameIsNotUtf8) {
  const std::string name = "pict\xe9\xff";
  std::filesystem::create_directory(name);
  EXPECT_EQ(EnterStartFolder({"quorvel", name}), -1);
  EXPECT_EQ(std::filesystem::current_path(), folder / name);
}

TEST_F(StartFolderTest, ABadFolderOrTooManyArgumentsEndTheProgram) {
  ModalInfo box;
  WhenNextModalShows([&] {
    box = ActiveModal();
    AcceptModal();
  });
  EXPECT_EQ(EnterStartFolder({"quorvel", "no such folder"}), 1);
  EXPECT_NE(box.text.find("no such folder: No such file or directory"), std::string::npos) << box.text;
  EXPECT_TRUE(box.stopIcon);
  EXPECT_EQ(EnterStartFolder({"quorvel", "a", "b"}), 2);
  EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(StartFolderTest, AFolderWithThePictureNeedsNoQuestion) {
  std::ofstream("ODWELLS.MAT") << "x";
  EXPECT_EQ(EnterStartFolder({"quorvel"}), -1);
  EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(StartFolderTest, WithoutThePictureAsksForAFolderAndCancelEndsWithZero) {
  std::filesystem::create_directory("chosen");
  WhenNextModalShows([] { RejectModal(); });
  EXPECT_EQ(EnterStartFolder({"quorvel"}), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder);

  ModalInfo asked;
  WhenNextModalShows([&] {
    asked = ActiveModal();
    SetSaveFileText((folder / "chosen").string());
    AcceptModal();
  });
  EXPECT_EQ(EnterStartFolder({"quorvel"}), -1);
  EXPECT_EQ(asked.kind, ModalKind::SaveFile);
  EXPECT_NE(asked.caption.find("ODWELLS.MAT"), std::string::npos);
  EXPECT_EQ(std::filesystem::current_path(), folder / "chosen");
}

// The picture is loaded beside the window system's start only where the
// command line already names its folder plainly; the start takes it, and an
// early end gives it back.
TEST_F(StartFolderTest, LoadsBesideTheWindowSystemOnlyForAPlainFolder) {
  const std::string matrix = DwellFileBytes(2, 2, "early", {1, 2, 3, 4});
  std::filesystem::create_directory("picture");
  std::ofstream("picture/ODWELLS.MAT", std::ios::binary) << matrix;
  std::ofstream("ODWELLS.MAT", std::ios::binary) << matrix;
  struct Case {
    std::vector<std::string> arguments;
    const char* loaded;  // the file the start then takes, or null
  };
  const Case cases[] = {
      {{"quorvel"}, "ODWELLS.MAT"},
      {{"quorvel", "picture"}, "picture/ODWELLS.MAT"},
      {{"quorvel", "-platform", "offscreen"}, nullptr},  // the window system's options
      {{"quorvel", "-reverse"}, nullptr},
      {{"quorvel", "no such folder"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "no argument");
    BeginBesideWindowSystem(c.arguments);
    EXPECT_EQ(TakeEarlyLoad(c.loaded != nullptr ? c.loaded : "ODWELLS.MAT"), c.loaded != nullptr);
    ReleasePicture();
    EXPECT_EQ(GlobalBlocksHeld(), 0u);
  }

  ModalInfo box;
  WhenNextModalShows([&] {
    box = ActiveModal();
    AcceptModal();
  });
  BeginBesideWindowSystem({"quorvel", "picture/"});
  std::filesystem::remove_all("picture");
  EXPECT_EQ(EnterStartFolder({"quorvel", "picture/"}), 1);
  EXPECT_EQ(GlobalBlocksHeld(), 0u);
}

}  // namespace
