// The program's entry and its one top-level window: the window procedure that
// loads, sizes, paints and turns menu commands into calls of the other parts.
#pragma once

#include "model/message_texts.h"
#include "platform/windowing.h"

constexpr const char* kMainClassName = "Quorvel";
constexpr const char* kMainCaption = "Quorvel";
constexpr const char* kMenuName = "Quorvel";
constexpr const char* kIconName = "zudivuz";
constexpr const char* kEditorTemplateName = "BoundEdit";
constexpr const char* kHelpFileName = "QUORVEL.HLP";
constexpr int kMainWidth = kDefaultWindowWidth;  // 640 x 480
constexpr int kMainHeight = kDefaultWindowHeight;
// The old frame around a picture of width x height: width + 8 by height + 62.
constexpr int kFrameExtraWidth = kFrameWidth;
constexpr int kFrameExtraHeight = kFrameHeightWithMenu;

// Set once while the main window is created; the Edit command needs both.
extern HINSTANCE moduleInstance;
extern DialogProc editorProcInstance;

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WinMain's two halves: register the class (first instance only), create and
// show the main window; then run the loop and return the quit message's code.
HWND OpenMainWindow(HINSTANCE instance, HINSTANCE previousInstance, int showCommand);
int RunMessageLoop();
// One message as the loop handles it: accelerator keys become commands.
void DispatchProgramMessage(const MSG& message);
