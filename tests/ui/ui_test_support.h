// What the window tests share: a temporary working folder with a small
// ODWELLS.MAT written by the test, the program's window opened and closed as
// WinMain does it, and the editor run from the Edit command.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/boundary_table.h"
#include "platform/types.h"
#include "tests/support/scratch_folder.h"

// Writes ODWELLS.MAT in the stored layout: columns left to right, each top row
// first. dwellAt(x, rowFromTop) gives the values.
void WriteDwellFile(int width, int height, const std::string& title,
                    const std::function<std::int32_t(int x, int rowFromTop)>& dwellAt);
// A picture whose dwell values climb from 0 through every band of the default
// table, with odd width so its rows carry pad bytes.
void WriteRampDwellFile(int width, int height, const std::string& title);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Back to the state of a fresh start: picture, table, selection, custom colors.
void ResetProgramState();

// The window as WinMain opens it, with pending paints done.
HWND OpenProgramWindow();
// Closes it as the user would and runs the rest of the message loop; returns
// the exit code.
int CloseProgramWindow(HWND window);

// The rendered picture as a grab would show it: top-down 0xFFRRGGBB.
std::vector<std::uint32_t> PicturePixels();
struct Grab {
  std::vector<std::uint32_t> argb;
  int width = 0;
  int height = 0;
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};
Grab GrabClient(HWND window);
Grab GrabControl(HWND window);
// 0xFFRRGGBB of an Rgb.
std::uint32_t Opaque(Rgb color);

// Opens the editor through the Edit command, runs body while it is up, then
// closes it with OK (unless body closed it already).
void RunInEditor(HWND mainWindow, const std::function<void(HWND dialog)>& body);

// The editor's row labels joined by '|', and the row whose button carries the
// check mark: -1 for none, -2 for several.
std::string EditorRowLabels(HWND dialog);
int CheckedEditorRow(HWND dialog);

// A test of the program's window in a scratch folder of its own: starts from a
// fresh state, and at the end closes the window, if one was opened, expecting
// exit code 0, and resets the state again.
class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override {
    if (window) {
      EXPECT_EQ(CloseProgramWindow(window), 0);
    }
    ResetProgramState();
  }
  ScratchFolder folder;
  HWND window = 0;
};
