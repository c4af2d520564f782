// The start folder: an argument is entered, a bad one ends with 1, and with
// no argument and no ODWELLS.MAT a folder dialog asks (Cancel ends with 0).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/program.h"
#include "platform/qt/inspect/inspect.h"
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

}  // namespace
