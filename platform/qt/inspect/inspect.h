// Calls for the window tests: start the window system, let queued work run,
// and look at and act on windows, menus and dialogs as a user would, without
// sleeping. Plain C++, so the tests include no Qt; implemented beside it in
// inspect.cpp, which alone in the tree uses QtTest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// Virtual key codes that PressKey understands.
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;

// Makes the application object when there is none (tests run with
// QT_QPA_PLATFORM=offscreen) and installs the real message box, save and
// color dialogs and cursors. Safe to call more than once.
void StartWindowSystem();

// Handles pending window-system events, including paints, without blocking.
// Posted messages stay queued for GetMessage.
void PumpMessages();

// Pixels as 0xAARRGGBB, rows top-down, width * height of them.
// The client area of a top-level window (below its menu bar) after a paint.
bool GrabClientArea(HWND window, std::vector<std::uint32_t>* argb, int* width, int* height);
// The whole widget of a window, dialog or control.
bool GrabWindow(HWND window, std::vector<std::uint32_t>* argb, int* width, int* height);

// The innermost dialog running in DialogBox, or 0.
HWND ActiveDialog();
// Clicks the control as the mouse would (a disabled control ignores it).
void ClickControl(HWND dialog, int id);
// Delivers a key press to the window's widget, as the keyboard would.
void PressKey(HWND window, int key);
// Alt + letter, as the keyboard would: opens a menu by its mnemonic.
void PressAltKey(HWND window, char letter);
bool IsChecked(HWND dialog, int id);
bool IsControlEnabled(HWND dialog, int id);
std::string ControlText(HWND dialog, int id);
// True when the control's text fits inside the control in its font.
bool ControlTextFits(HWND dialog, int id);
// The control's rectangle in its dialog's client pixels.
bool ControlRect(HWND dialog, int id, RECT* rect);

// Menu items by command id, across the bar and its popups: MF_ENABLED or
// MF_GRAYED, or -1 when no item has the id. Texts keep their '&'.
int MenuItemState(HWND window, UINT id);
std::string MenuItemText(HWND window, UINT id);
// The text of the bar's item at a position ("&File", "&Edit", ...).
std::string MenuBarText(HWND window, int position);
// Opens the popup at a position of the bar as a user does, so that the window
// gets WM_INITMENUPOPUP, and closes it again.
void OpenPopup(HWND window, int index);
// Chooses the item the way a user does: an item in a popup opens that popup
// first (WM_INITMENUPOPUP); a grayed item does nothing; the command is posted.
// Then handles what that posted, dispatching queued messages, until the queue
// is empty (a WM_QUIT stays queued).
void TriggerMenuCommand(HWND window, UINT id);
// Dispatches queued messages until none is left, leaving a WM_QUIT queued.
// Returns false when a WM_QUIT is waiting.
bool DispatchPending();

// Work for GetMessage to do once no message waits, before it waits itself.
void RunWhenIdle(void (*work)());

// Asks the window to close as the window manager's close button does.
void RequestClose(HWND window);
std::string WindowTextOf(HWND window);
bool ClientSize(HWND window, int* width, int* height);
bool OuterSize(HWND window, int* width, int* height);
bool IsWindowShown(HWND window);
// The widths of the images in the icon the window shows, smallest first.
std::vector<int> WindowIconWidths(HWND window);
// The window system's id of the window's native window (an X11 window id).
std::uintptr_t NativeWindowId(HWND window);
// Whether the shown top-level window's backing store already has the
// window's size with every page of it in memory, once the helpers that
// fault its pages in have ended (before any paint, this is ShowWindow's
// doing).
bool BackingStoreFaultedIn(HWND window);
// True while the wait cursor is shown over the application.
bool IsWaitCursorShown();

// ---- modal dialogs -----------------------------------------------------------
// The next modal dialog to come up (DialogBox, a message box, the save dialog,
// the color chooser) runs the action once it is shown, inside its own loop; so
// a test can answer it, and further actions queue for later dialogs in order.
// The action must end the dialog it was given (or leave it to a later action).
void WhenNextModalShows(std::function<void()> action);
// Actions still waiting for a dialog.
int PendingModalActions();

enum class ModalKind { None, Dialog, MessageBox, SaveFile, ChooseColor };
struct ModalInfo {
  ModalKind kind = ModalKind::None;
  std::string caption;
  std::string text;       // a message box's text
  bool stopIcon = false;  // a message box with the stop icon
  bool hasOwner = false;  // shown modal to a window of ours
};
// The innermost modal dialog that is up.
ModalInfo ActiveModal();
// OK / Save / Open on the innermost modal dialog; Cancel / Esc.
void AcceptModal();
void RejectModal();
// The save dialog: its name field, filter texts, and the suffix it adds.
bool SetSaveFileText(const std::string& path);
std::string SaveFileText();
std::vector<std::string> SaveFilterTexts();
// The color chooser: the current color and the custom colors it shows.
bool SetChooserColor(COLORREF color);
COLORREF ChooserColor();
bool SetChooserCustomColor(int index, COLORREF color);
COLORREF ChooserCustomColor(int index);

// ---- help -----------------------------------------------------------------------
// The help viewer window that WinHelp opened last: its caption and plain text.
bool HelpViewerShown();
std::string HelpViewerTitle();
std::string HelpViewerText();
void CloseHelpViewer();
// Where WinHelp looks for the program's guide, instead of the folders its
// resource names; an empty list restores those.
void SetUserGuideFolders(const std::vector<std::string>& folders);
