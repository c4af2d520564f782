// WinHelp: a readable help file from the current folder, else the user
// guide, else a plain message; never a hang.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/help.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/platform/test_resources.h"

namespace {

// Puts help files and a user guide into a scratch folder, calls WinHelp and reads the result back
// from the viewer or the message box. SetUp names the guide subfolder as the place to search but
// leaves it without a guide, so a test that wants the fallback calls WriteGuide first. TearDown
// closes the viewer, clears the search folders and checks that no modal action is still pending.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    std::filesystem::create_directory(folder.path() / "guide");
    SetUserGuideFolders({(folder.path() / "guide").string()});
  }
  void TearDown() override {
    CloseHelpViewer();
    SetUserGuideFolders({});
    EXPECT_EQ(PendingModalActions(), 0);
  }
  void WriteGuide() {
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // WinHelp reads it.
    std::ofstream(folder.path() / "guide" / "user-guide.md")
        << "# Quorvel user guide\n\nMake a picture with **quorvel-dwells**.\n";
  }
  ScopedFolder folder;
};

TEST_F(HelpTest, ShowsAPlainTextHelpFileFromTheCurrentFolder) {
  std::ofstream("QUORVEL.HLP") << "Render colors the picture.\nSave writes a .BMP file.\n";
  EXPECT_TRUE(WinHelp(0, "QUORVEL.HLP", HELP_INDEX, 0));
  EXPECT_TRUE(HelpViewerShown());
  EXPECT_NE(HelpViewerText().find("Save writes a .BMP file."), std::string::npos);
  EXPECT_NE(HelpViewerTitle().find("QUORVEL.HLP"), std::string::npos);
  // The same call with HELP_QUIT closes the viewer instead of showing the file.
  EXPECT_TRUE(WinHelp(0, "QUORVEL.HLP", HELP_QUIT, 0));
  EXPECT_FALSE(HelpViewerShown());
}

TEST_F(HelpTest, RendersAnHtmlHelpFile) {
  std::ofstream("QUORVEL.HLP") << "<!DOCTYPE html><html><body><h1>Help</h1><p>Use "
                                  "<b>Render</b>.</p></body></html>";
  EXPECT_TRUE(WinHelp(0, "QUORVEL.HLP", HELP_INDEX, 0));
  const std::string text = HelpViewerText();
  // The file has a tag between "Use" and "Render", so these words meet only if the markup was
  // rendered.
  EXPECT_NE(text.find("Use Render."), std::string::npos);
  EXPECT_EQ(text.find("<b>"), std::string::npos);
}

TEST_F(HelpTest, FallsBackToTheUserGuideForAnOldBinaryHelpFileOrNone) {
  WriteGuide();
  const char binary[] = {0x3F, 0x5F, 0x03, 0x00, 0x10, 0x00, 0x00, 0x00};
  // Binary mode and an explicit length keep the zero bytes, at which a string write would stop.
  std::ofstream("QUORVEL.HLP", std::ios::binary).write(binary, sizeof binary);
  EXPECT_TRUE(WinHelp(0, "QUORVEL.HLP", HELP_INDEX, 0));
  EXPECT_NE(HelpViewerText().find("Make a picture with quorvel-dwells."), std::string::npos);
  // Closed in between, so that the second text comes from the second call and not from a viewer
  // left open.
  CloseHelpViewer();
  std::filesystem::remove("QUORVEL.HLP");
  EXPECT_TRUE(WinHelp(0, "QUORVEL.HLP", HELP_INDEX, 0));
  EXPECT_NE(HelpViewerText().find("Quorvel user guide"), std::string::npos);
}

TEST_F(HelpTest, SaysSoPlainlyWhenThereIsNoHelpAtAll) {
  ModalInfo box;
  // The message box is modal and WinHelp waits for it, so the action that copies its text and
  // accepts it must be armed beforehand.
  WhenNextModalShows([&] {
    box = ActiveModal();
    AcceptModal();
  });
  EXPECT_FALSE(WinHelp(0, "QUORVEL.HLP", HELP_INDEX, 0));
  EXPECT_EQ(box.kind, ModalKind::MessageBox);
  EXPECT_NE(box.text.find("QUORVEL.HLP"), std::string::npos);
  EXPECT_NE(box.text.find("user guide"), std::string::npos);
  EXPECT_FALSE(HelpViewerShown());
}

}  // namespace
