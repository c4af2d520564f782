// On X11 the dialog asks the window manager for a caption without buttons:
// a child run on a private X server reads its own dialog's Motif hints.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dialogs.h"
#include "platform/qt/inspect/inspect.h"

namespace {

// Path of this executable, set at the start of main, so that the test can run the same program
// again as its child.
std::string gSelf;

BOOL EndOnInit(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// 0 when the hints give functions without close and a title; 3 otherwise.
int ChildRun() {
  StartWindowSystem();
  // Stays 4 if the callback does not run, which tells a dialog that was not shown apart from wrong
  // hints, 3.
  int verdict = 4;
  // Must be set up before DialogBox, which does not return until the dialog ends; the callback
  // ends it after reading the hints.
  WhenNextModalShows([&] {
    const HWND dialog = ActiveDialog();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const char name[] = "_MOTIF_WM_HINTS";
    // The 1 asks for the atom only if it already exists, so the question does not create it.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* reply = nullptr;
    if (atom) {
      reply = xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, static_cast<xcb_window_t>(NativeWindowId(dialog)),
                           atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 5),
          nullptr);
    }
    verdict = 3;
    // Three 32-bit words are needed: which fields are valid, the functions and the decorations.
    if (reply && xcb_get_property_value_length(reply) >= 12) {
      const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      const bool functionsGiven = hints[0] & 1;
      // Either bit counts as allowing close, so a hint that grants all functions fails too.
      const bool closeAllowed = hints[1] & (1 | 32);  // all, or close
      const bool titled = hints[2] & 8;
      if (functionsGiven && !closeAllowed && titled) verdict = 0;
    }
    free(reply);
    free(atom);
    xcb_disconnect(connection);
    EndDialog(dialog, 0);
  });
  DialogBox(HINSTANCE(1), "TestDialog", 0, EndOnInit);
  return verdict;
}

// Starts Xvfb on a free display; returns its pid, or -1.
pid_t StartServer(std::string* display) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t server = fork();
  if (server == 0) {
    close(pipeEnds[0]);
    // Xvfb picks a free display itself and writes its number, ended by a newline, to this
    // descriptor.
    const std::string fd = std::to_string(pipeEnds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy of the write end open, the read below would not see the end of the pipe if Xvfb
  // exits without writing.
  close(pipeEnds[1]);
  char number[16] = {};
  std::size_t length = 0;
  while (length < sizeof number - 1) {
    const ssize_t got = read(pipeEnds[0], number + length, 1);
    // Stops at the newline, the end of the pipe or an error; "99" and a newline give length 2 and
    // the display ":99".
    if (got <= 0 || number[length] == '\n') break;
    ++length;
  }
  close(pipeEnds[0]);
  if (length == 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return -1;
  }
  number[length] = '\0';
  *display = std::string(":") + number;
  return server;
}

TEST(X11Hints, DialogAsksForACaptionWithoutAClosingFunction) {
  std::string display;
  const pid_t server = StartServer(&display);
  if (server < 0) GTEST_SKIP() << "Xvfb could not start here";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Starting the program afresh lets Qt come up with the two variables set above.
    execl(gSelf.c_str(), gSelf.c_str(), "--child-run", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

int main(int argc, char** argv) {
  gSelf = std::filesystem::canonical("/proc/self/exe").string();
  // Decided before the test framework starts, so the child only checks the dialog and returns its
  // verdict as the exit status.
  if (argc == 2 && std::strcmp(argv[1], "--child-run") == 0) return ChildRun();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
