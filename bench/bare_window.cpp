// The least a window of the program's shape costs through the same layer: a
// main window with the program's frame (a caption, a menu bar, both scroll
// bars), sized for a picture as the program's window is, painted white, and
// filled black at Ctrl+R. It loads nothing and renders nothing, so the time
// to its first filled paint is what the window system alone takes; the
// first-picture script measures it beside the program.
//
// usage: quorvel-bare-window WIDTH HEIGHT CAPTION
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cursors.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/program.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/scroll_bars.h"
#include "platform/windowing.h"

namespace {

constexpr UINT kFillCommand = 1;
constexpr UINT kExitCommand = 2;
constexpr const char* kUsage = "usage: quorvel-bare-window WIDTH HEIGHT CAPTION\n";

const MenuItemTemplate kMenuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING | kMenuEnd, kExitCommand, "E&xit"},
    {MF_STRING, kFillCommand, "&Render"},
    {MF_STRING | kMenuEnd, kFillCommand, "&Help"},
};
const MenuTemplate kMenus[] = {{"BARE", kMenuItems, sizeof kMenuItems / sizeof kMenuItems[0]}};

const ACCEL kAccelerators[] = {{FVIRTKEY | FCONTROL, 'R', kFillCommand}};

int pictureWidth = 640;
int pictureHeight = 480;
std::string caption = "bare window";
bool filled = false;

// The outer size that holds the picture, cut to the work area, as the
// program sizes its window; the scroll bars cover the picture as its do.
void SizeForPicture(HWND window) {
  int width = pictureWidth + kFrameWidth;
  int height = pictureHeight + kFrameHeightWithMenu;
  RECT work{};
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) {
    width = std::min(width, static_cast<int>(work.right - work.left));
    height = std::min(height, static_cast<int>(work.bottom - work.top));
    SetWindowPos(window, 0, work.left, work.top, width, height, SWP_NOZORDER);
  } else {
    SetWindowPos(window, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  }
  for (const auto& [bar, extent] : {std::pair{SB_HORZ, pictureWidth}, std::pair{SB_VERT, pictureHeight}}) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = extent - 1;
    info.nPage = static_cast<UINT>(std::min(extent, bar == SB_HORZ ? width : height));
    SetScrollInfo(window, bar, &info, TRUE);
  }
}

LRESULT BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SizeForPicture(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      if (filled) {
        RECT client{};
        GetClientRect(window, &client);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == kFillCommand) {
        filled = true;
        InvalidateRect(window, nullptr, FALSE);
      } else if ((wParam & 0xFFFF) == kExitCommand) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

const ModuleResources moduleResources = {
    kMenus, sizeof kMenus / sizeof kMenus[0], nullptr, 0, nullptr, 0, nullptr, "quorvel-bare-window", nullptr,
};

const char* StartUsage() { return kUsage; }

void BeginBesideWindowSystem(const std::vector<std::string>&) {}

int EnterStartFolder(const std::vector<std::string>& arguments) {
  if (arguments.size() != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  pictureWidth = std::max(1, std::atoi(arguments[1].c_str()));
  pictureHeight = std::max(1, std::atoi(arguments[2].c_str()));
  caption = arguments[3];
  return -1;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  WNDCLASS windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = BareWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(0, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = "BARE";
  windowClass.lpszClassName = "BareWindow";
  RegisterClass(&windowClass);
  const HWND window = CreateWindow("BareWindow", caption.c_str(), WS_OVERLAPPEDWINDOW,
                                   CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, 0, 0, instance, nullptr);
  const HACCEL accelerators = CreateAcceleratorTable(kAccelerators, 1);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message{};
  while (GetMessage(&message, 0, 0, 0)) {
    if (TranslateAccelerator(window, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return static_cast<int>(message.wParam);
}
