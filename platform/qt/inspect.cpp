// Test and inspection calls (platform/inspect.h): first cut, filled in as the
// layer grows.
#include "platform/inspect.h"

#include <deque>

namespace {
// Answers inspection calls without reaching any window: the acting calls return at once, and the
// queries give a fixed neutral value such as false, 0 or an empty string. The one state kept is
// this queue, which WhenNextModalShows fills and PendingModalActions counts. No order of calls
// matters apart from that pair.
std::deque<std::function<void()>> gModalActions;
}

void StartWindowSystem() {}
void PumpMessages() {}
bool GrabClientArea(HWND, std::vector<std::uint32_t>*, int*, int*) { return false; }
bool GrabWindow(HWND, std::vector<std::uint32_t>*, int*, int*) { return false; }
HWND ActiveDialog() { return 0; }
void ClickControl(HWND, int) {}
void PressKey(HWND, int) {}
void PressAltKey(HWND, char) {}
bool IsChecked(HWND, int) { return false; }
bool IsControlEnabled(HWND, int) { return false; }
std::string ControlText(HWND, int) { return {}; }
bool ControlTextFits(HWND, int) { return false; }
bool ControlRect(HWND, int, RECT*) { return false; }
// -1 stands for no such item, since 0 would read as MF_ENABLED.
int MenuItemState(HWND, UINT) { return -1; }
std::string MenuItemText(HWND, UINT) { return {}; }
std::string MenuBarText(HWND, int) { return {}; }
void OpenPopup(HWND, int) {}
void TriggerMenuCommand(HWND, UINT) {}
// True means that no quit message is waiting, so a caller's loop may go on.
bool DispatchPending() { return true; }
std::string WindowTextOf(HWND) { return {}; }
bool ClientSize(HWND, int*, int*) { return false; }
bool OuterSize(HWND, int*, int*) { return false; }
bool IsWindowShown(HWND) { return false; }
bool IsWaitCursorShown() { return false; }
// Each call adds one entry at the back, so after two calls PendingModalActions gives 2.
void WhenNextModalShows(std::function<void()> action) { gModalActions.push_back(std::move(action)); }
int PendingModalActions() { return static_cast<int>(gModalActions.size()); }
ModalInfo ActiveModal() { return {}; }
void AcceptModal() {}
void RejectModal() {}
bool SetSaveFileText(const std::string&) { return false; }
std::string SaveFileText() { return {}; }
std::vector<std::string> SaveFilterTexts() { return {}; }
bool SetChooserColor(COLORREF) { return false; }
COLORREF ChooserColor() { return 0; }
bool SetChooserCustomColor(int, COLORREF) { return false; }
COLORREF ChooserCustomColor(int) { return 0; }
bool HelpViewerShown() { return false; }
std::string HelpViewerTitle() { return {}; }
std::string HelpViewerText() { return {}; }
void CloseHelpViewer() {}
void SetUserGuideFolders(const std::vector<std::string>&) {}
