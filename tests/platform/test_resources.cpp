/*
 * Gives the layer's tests their named resources and a window procedure that logs what it gets.
 * RegisterTestClasses ties the two together: windows of both classes run RecordingProcedure, which
 * appends to the shared list received and consults keepOnClose. A test clears the list, acts on
 * its window, then reads the list whole or through MessagesOf. DrainQueue empties what an earlier
 * test left behind, and ScopedFolder moves the process into a temporary folder and back.
 */
#include "tests/platform/test_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/gdi.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/resources.h"

namespace {

// The list is flat: the entries after the popup belong to it up to the one with kMenuEnd, so Edit
// and Render stand on the bar again and the second kMenuEnd closes the bar.
const MenuItemTemplate kMenuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 11, "Read BOUNDS.QVL"},
    {MF_STRING, 12, "Write BOUNDS.QVL"},
    {MF_STRING | kMenuEnd, 13, "Save .BMP picture"},
    {MF_STRING, 21, "&Edit"},
    {MF_STRING | kMenuEnd, 3, "&Render"},
};
const MenuTemplate kMenus[] = {{"TESTMENU", kMenuItems, std::size(kMenuItems)}};

const DialogItemTemplate kDialogItems[] = {
    {-1, "BUTTON", 0x50000007, 5, 10, 30, 60, ""},
    {100, "BUTTON", 0x50020004, 10, 20, 20, 10, "0.50"},
    {101, "BUTTON", 0x50020004, 10, 40, 20, 10, "    "},
    {500, "STATIC", 0x50020001, 45, 20, 100, 10, ""},
    {202, "BUTTON", 0x50030000, 80, 75, 16, 12, "DEL"},
    {300, "BUTTON", 0x50030000, 125, 72, 18, 14, "OK"},
};
const DialogTemplate kDialogs[] = {
    {"TESTDIALOG", 0x80C00000, 10, 10, 150, 90, "Test Dialog", kDialogItems,
     std::size(kDialogItems)},
};

// Alpha, red, green, blue from the high byte down: three opaque pixels and a fully transparent
// one.
const std::uint32_t kIconPixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
const IconImage kIconImages[] = {{2, 2, kIconPixels}};
const IconTemplate kIcons[] = {{"TESTICON", kIconImages, 1}};

// No folders of its own: the tests name them (SetUserGuideFolders).
const HelpGuideTemplate kHelpGuide = {"Test Help", "user-guide.md", nullptr,
                                      "the test user guide is not there"};

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  received.push_back(Received{window, message, wParam, lParam});
  // Returning before DefWindowProc is what keeps the window, since the default handling of
  // WM_CLOSE destroys it.
  if (message == WM_CLOSE && keepOnClose) return 0;
  if (message == WM_DESTROY) PostQuitMessage(5);
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

const ModuleResources moduleResources = {kMenus,  std::size(kMenus), kDialogs,   std::size(kDialogs),
                                         kIcons,  std::size(kIcons), &kHelpGuide,
                                         nullptr, nullptr};

const char* const kTestClass = "TestWindow";
const char* const kPlainClass = "PlainWindow";
std::vector<Received> received;
bool keepOnClose = false;

void RegisterTestClasses() {
  StartWindowSystem();
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = RecordingProcedure;
  windowClass.hInstance = kTestInstance;
  // Lookup has to ignore case for this to find TESTICON, and for "TestMenu" to find TESTMENU.
  windowClass.hIcon = LoadIcon(kTestInstance, "testicon");
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = "TestMenu";
  windowClass.lpszClassName = kTestClass;
  RegisterClass(&windowClass);
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kPlainClass;
  RegisterClass(&windowClass);
}

std::vector<UINT> MessagesOf(HWND window) {
  std::vector<UINT> messages;
  for (const Received& r : received) {
    if (r.window == window) messages.push_back(r.message);
  }
  return messages;
}

void DrainQueue() {
  PumpMessages();
  constexpr UINT kMarker = WM_USER + 77;
  // Posted messages come out in order, so once the marker returns, those posted before it are
  // gone. They are taken but not dispatched, and the loop ignores GetMessage's result so that a
  // WM_QUIT does not end it early.
  PostMessage(0, kMarker, 0, 0);
  MSG message{};
  do {
    GetMessage(&message, 0, 0, 0);
  } while (message.message != kMarker);
}

ScopedFolder::ScopedFolder() {
  previous_ = std::filesystem::current_path();
  // mkdtemp writes the chosen name over the X characters, so it needs this writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-qt-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScopedFolder::~ScopedFolder() {
  // Leaves the folder before deleting it; the removal reports through an error code, because a
  // destructor must not throw.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
