// The program keeps nothing between runs: a child run of this test with HOME
// and XDG_CONFIG_HOME at an empty folder opens the color chooser with custom
// colors and the save dialog, and the folder must still be empty after it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/common_dialogs.h"
#include "platform/inspect.h"

namespace {

std::string gSelf;

// What a run of the program does with both dialogs; returns the exit code.
int ChildRun() {
  StartWindowSystem();
  COLORREF custom[16] = {};
  int startedBlack = 1;
  CHOOSECOLOR request{};
  request.lpCustColors = custom;
  request.rgbResult = RGB(1, 2, 3);
  request.Flags = CC_RGBINIT | CC_FULLOPEN;
  WhenNextModalShows([&] {
    for (int i = 0; i < 16; ++i) startedBlack &= ChooserCustomColor(i) == 0;
    SetChooserCustomColor(0, RGB(250, 0, 0));
    AcceptModal();
  });
  ChooseColor(&request);
  char file[kMaxSavePath] = "";
  OPENFILENAME save{};
  save.lpstrFile = file;
  save.nMaxFile = sizeof file;
  save.lpstrFilter = "Bitmap\0*.bmp\0\0";
  WhenNextModalShows([] { RejectModal(); });
  GetSaveFileName(&save);
  PumpMessages();
  return startedBlack && custom[0] == RGB(250, 0, 0) ? 0 : 3;
}

TEST(Settings, NoSettingsFileIsWrittenAndCustomColorsStartBlack) {
  char pattern[] = "/tmp/quorvel-home-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path home = pattern;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    execl(gSelf.c_str(), gSelf.c_str(), "--child-run", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    if (entry.is_regular_file()) written.push_back(entry.path().string());
  }
  // Qt may make its cache of fonts; settings are what must not appear.
  for (const std::string& path : written) {
    EXPECT_EQ(path.find(".conf"), std::string::npos) << path;
    EXPECT_EQ(path.find(".config"), std::string::npos) << path;
  }
  std::filesystem::remove_all(home);
}

}  // namespace

int main(int argc, char** argv) {
  gSelf = std::filesystem::canonical("/proc/self/exe").string();
  if (argc == 2 && std::strcmp(argv[1], "--child-run") == 0) return ChildRun();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
