// Bringing the window system up: the application object, the settings that
// must never be written, and the real dialogs and cursors installed over the
// headless ones.
#pragma once

#include <string>

namespace layer {
// What keeps the window system from coming up (no display, one that cannot
// be reached), said before Qt would abort on it; empty when it can start.
std::string UnreachableDisplay();
// The exit code of a program that could not open its window for that.
constexpr int kNoDisplayExitCode = 3;
// Makes the QApplication when there is none; argc and argv must outlive it.
void StartApplication(int* argc, char** argv);
void InstallCursors();
void InstallDialogs();  // message box, save dialog, color chooser
bool WaitCursorShown();
// Has Qt read the wait cursor's images, once, after the first window has
// painted itself.
void PrepareWaitCursor();
}  // namespace layer
