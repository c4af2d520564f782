// The program's folder at start: an optional folder argument, or, when the
// current folder holds no ODWELLS.MAT, a folder chosen in a folder dialog.
// Ends with 0 when the user cancels the folder dialog, 1 for a folder that
// cannot be entered, 2 for a usage error.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "image/early_load.h"
#include "image/picture.h"
#include "model/message_texts.h"
#include "platform/common_dialogs.h"
#include "platform/message_box.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage = "usage: quorvel [FOLDER]\n"
                               "Opens the picture in FOLDER (default: the current folder),\n"
                               "which holds ODWELLS.MAT and, optionally, BOUNDS.QVL.\n";

// Empty when the folder was entered, else the system's reason.
std::string Enter(const std::string& folder) {
  std::error_code error;
  std::filesystem::current_path(folder, error);
  return error ? error.message() : std::string();
}

// The folder from the arguments, or from the folder dialog.
int ChooseStartFolder(const std::vector<std::string>& arguments) {
  if (arguments.size() > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (arguments.size() == 2) {
    const std::string& folder = arguments[1];
    if (folder == "--help" || folder == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (const std::string reason = Enter(folder); !reason.empty()) {
      const std::string text = kCannotEnterFolderText + folder + ": " + reason;
      std::fprintf(stderr, "quorvel: %s\n", text.c_str());
      MessageBox(0, text.c_str(), kStartFolderCaption, MB_ICONHAND);
      return 1;
    }
    return -1;
  }
  std::error_code error;
  if (std::filesystem::exists(kDwellsFileName, error)) return -1;
  // Started from a desktop, in a folder without a picture: ask for one.
  const std::string here = std::filesystem::current_path(error).string();
  char chosen[kMaxSavePath] = {};
  if (!ChooseFolder(kChooseFolderTitle, here.c_str(), chosen, sizeof chosen)) return 0;
  if (const std::string reason = Enter(chosen); !reason.empty()) {
    const std::string text = std::string(kCannotEnterFolderText) + chosen + ": " + reason;
    MessageBox(0, text.c_str(), kStartFolderCaption, MB_ICONHAND);
    return 1;
  }
  return -1;
}

}  // namespace

const char* StartUsage() { return kUsage; }

// The picture is loaded while the window system starts wherever the folder
// is already plain from the command line: none given, or one that is no
// option (the window system's all begin with '-'). The load at start takes
// it only if it read the file that the start would read.
void BeginBesideWindowSystem(const std::vector<std::string>& arguments) {
  if (arguments.size() > 2) return;
  std::string path = kDwellsFileName;
  if (arguments.size() == 2) {
    if (arguments[1].empty() || arguments[1][0] == '-') return;
    path = arguments[1] + "/" + kDwellsFileName;
  }
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) BeginEarlyLoad(path.c_str());
}

int EnterStartFolder(const std::vector<std::string>& arguments) {
  const int code = ChooseStartFolder(arguments);
  if (code >= 0) AbandonEarlyLoad();
  return code;
}
