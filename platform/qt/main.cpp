// The program's start-up: the application object, the start folder, then
// the program's WinMain, whose result is the exit code.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/start.h"
#include "platform/program.h"
#include "platform/windowing.h"

int main(int argc, char** argv) {
  // Answered before the window system is needed, so it works without a display.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(StartUsage(), stdout);
    return 0;
  }
  const std::string noDisplay = layer::UnreachableDisplay();
  if (!noDisplay.empty()) {
    std::fprintf(stderr, "quorvel: %s, so the window cannot open\n", noDisplay.c_str());
    return layer::kNoDisplayExitCode;
  }
  BeginBesideWindowSystem(std::vector<std::string>(argv, argv + argc));
  static int applicationArgc = argc;  // Qt keeps a reference to it
  layer::StartApplication(&applicationArgc, argv);

  // The bytes as given, after Qt took its own options out: a folder name
  // that is not valid UTF-8 must reach the program unchanged.
  std::vector<std::string> arguments(argv, argv + applicationArgc);
  const int early = EnterStartFolder(arguments);
  if (early >= 0) return early;

  std::string commandLine;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += arguments[i];
  }
  constexpr HINSTANCE kInstance{1};
  return WinMain(kInstance, 0, commandLine.data(), SW_SHOWNORMAL);
}
