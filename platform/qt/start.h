// Bringing the window system up: the application object, the settings that
// must never be written, and the real dialogs and cursors installed over the
// headless ones.
#pragma once

namespace layer {
// Makes the QApplication when there is none; argc and argv must outlive it.
void StartApplication(int* argc, char** argv);
void InstallCursors();
void InstallDialogs();  // message box, save dialog, color chooser
bool WaitCursorShown();
}  // namespace layer
