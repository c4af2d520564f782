/*
 * Gives the window tests a picture file to load, a known program state to start from, and ways to
 * drive the window and read back its pixels. The usual path writes ODWELLS.MAT into the current
 * folder, opens the window, which loads it, renders by a menu command, and compares a grab of the
 * screen with PicturePixels. The picture, the boundary table and the editor's state are globals
 * shared by all tests in the process, so they must be reset between tests.
 */
#include "tests/ui/ui_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "image/picture.h"
#include "image/save_dialog.h"
#include "model/table_history.h"
#include "platform/dialogs.h"
#include "platform/qt/inspect/inspect.h"
#include "platform/windowing.h"
#include "tests/support/dwell_file_bytes.h"
#include "ui/boundary_editor.h"
#include "ui/color_pick.h"
#include "ui/command_ids.h"
#include "ui/main_window.h"
#include "ui/picture_status.h"
#include "ui/picture_view.h"
#include "ui/table_changes.h"

namespace {

constexpr HINSTANCE kTestInstance{1};

}  // namespace

void WriteDwellFile(int width, int height, const std::string& title,
                    const std::function<std::int32_t(int, int)>& dwellAt) {
  DwellFileFields fields{.height = static_cast<std::uint32_t>(height),
                         .width = static_cast<std::uint32_t>(width),
                         .title = title,
                         .stored = {}};
  // Columns form the outer loop, so the value for (x, row) lands at x * height + row.
  for (int x = 0; x < width; ++x) {
    for (int row = 0; row < height; ++row) fields.stored.push_back(dwellAt(x, row));
  }
  const std::vector<std::uint8_t> bytes = DwellFileBytes(fields);
  std::ofstream out("ODWELLS.MAT", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteRampDwellFile(int width, int height, const std::string& title) {
  const int count = width * height;
  WriteDwellFile(width, height, title, [=](int x, int row) {
    // Apart from the zeros the values climb from 0 to count: at 31 x 17 the last index, 526, gives
    // 526 * 527 / 526 = 527. The picture needs at least two pixels, or the divisor is 0.
    const int index = row * width + x;
    // A few pixels inside the set; 64-bit, so that tall pictures do not overflow.
    return index % 11 == 5 ? 0 : static_cast<int>(std::int64_t{index} * count / (count - 1));
  });
}

// A file that cannot be opened gives an empty vector, so callers check the size before they index.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ResetProgramState() {
  // Must come before the assignment below, which overwrites the record of what the picture holds.
  ReleasePicture();
  picture = Picture{};
  boundaryTable = BoundaryTable{};
  selectedBoundary = 0;
  editorTopRecord = 0;
  for (COLORREF& color : customColors) color = 0;
  ClearTableHistory(tableHistory);
  saveFileName[0] = '\0';  // the Save dialog's last name
  livePreview = false;
  statusLineShown = false;
  ResetPictureView();
}

HWND OpenProgramWindow() {
  StartWindowSystem();
  const HWND window = OpenMainWindow(kTestInstance, 0, SW_SHOWNORMAL);
  PumpMessages();
  return window;
}

int CloseProgramWindow(HWND window) {
  PostMessage(window, WM_CLOSE, 0, 0);
  return RunMessageLoop();
}

std::vector<std::uint32_t> PicturePixels() {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stored from the bottom up and are stride bytes apart, which can be more than 3 *
    // width.
    const std::uint8_t* row = picture.pixels + static_cast<std::size_t>(picture.height - 1 - y) *
                                                   picture.stride;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* bgr = row + 3 * x;
      argb[static_cast<std::size_t>(y) * picture.width + x] =
          0xFF000000u | (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
    }
  }
  return argb;
}

// Pending paints are handled first, so the grab shows the window's current state.
Grab GrabClient(HWND window) {
  PumpMessages();
  Grab grab;
  EXPECT_TRUE(GrabClientArea(window, &grab.argb, &grab.width, &grab.height));
  return grab;
}

Grab GrabControl(HWND window) {
  PumpMessages();
  Grab grab;
  EXPECT_TRUE(GrabWindow(window, &grab.argb, &grab.width, &grab.height));
  return grab;
}

std::uint32_t Opaque(Rgb color) {
  return 0xFF000000u | (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) |
         color.blue;
}

// The handler must be set before the command, which runs the dialog until it closes. ran tells an
// editor that never opened from one that closed properly.
void RunInEditor(HWND mainWindow, const std::function<void(HWND)>& body) {
  bool ran = false;
  WhenNextModalShows([&] {
    const HWND dialog = ActiveDialog();
    ran = true;
    body(dialog);
    if (ActiveDialog() == dialog) ClickControl(dialog, IDC_OKBUTTON);
  });
  TriggerMenuCommand(mainWindow, IDM_EDIT);
  EXPECT_TRUE(ran) << "the editor did not come up";
  EXPECT_EQ(ActiveDialog(), HWND()) << "the editor is still open";
}

std::string EditorRowLabels(HWND dialog) {
  std::string labels;
  for (int row = 0; row < kEditorRows; ++row) {
    if (row) labels += '|';
    labels += ControlText(dialog, IDC_BOUND0 + row);
  }
  return labels;
}

int CheckedEditorRow(HWND dialog) {
  int checked = -1;
  for (int row = 0; row < kEditorRows; ++row) {
    // Once two rows are checked the result is -2, and further ones leave it there.
    if (IsChecked(dialog, IDC_BOUND0 + row)) checked = checked == -1 ? row : -2;
  }
  return checked;
}
