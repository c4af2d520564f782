// What the window system's start leaves behind, seen from child runs of this
// test: no settings file in an empty HOME after the color chooser and the
// save dialog, and numbers written with a point under a comma locale.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/qt/inspect/inspect.h"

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

// 0 when numbers print with a point after start-up under the user's locale;
// 3 with a comma; 5 when the locale did not take (nothing to check then).
int LocaleRun() {
  StartWindowSystem();
  const char* numeric = std::setlocale(LC_CTYPE, nullptr);
  if (!numeric || std::strstr(numeric, "de_DE") == nullptr) return 5;
  char text[16];
  std::snprintf(text, sizeof text, "%04.2f", 0.5);
  return std::strcmp(text, "0.50") == 0 ? 0 : 3;
}

int RunChild(const char* mode, const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execl(gSelf.c_str(), gSelf.c_str(), mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Settings, NumbersKeepAPointUnderACommaLocale) {
  char pattern[] = "/tmp/quorvel-locale-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string make = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() +
                           "' >/dev/null 2>&1";
  const bool made = std::system(make.c_str()) == 0;
  const int result = made ? RunChild("--locale-run", {{"LOCPATH", folder.string()},
                                                      {"LC_ALL", "de_DE.UTF-8"}})
                          : 5;
  std::filesystem::remove_all(folder);
  if (result == 5) GTEST_SKIP() << "no German locale can be made here";
  EXPECT_EQ(result, 0);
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
  if (argc == 2 && std::strcmp(argv[1], "--locale-run") == 0) return LocaleRun();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
