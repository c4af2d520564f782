#include "ui/main_window.h"

#include "image/picture.h"
#include "image/render.h"
#include "image/save_dialog.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "ui/boundary_editor.h"
#include "ui/command_ids.h"

HINSTANCE moduleInstance = 0;
DialogProc editorProcInstance = nullptr;

namespace {

LRESULT OnCreate(HWND window, const CREATESTRUCT* creation) {
  PrepareSaveDialog(window);
  moduleInstance = creation->hInstance;
  editorProcInstance = MakeProcInstance(BOUNDEDITDLGPROC, moduleInstance);
  const int result = ReadFiles();
  if (result == kLoadOk) {
    SetWindowPos(window, 0, 0, 0, picture.width + kFrameExtraWidth,
                 picture.height + kFrameExtraHeight, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowText(window, picture.title);
    return 0;
  }
  MessageBox(0, LoadResultText(result), kLoadFailureCaption, MB_ICONHAND);
  ReleasePicture();
  PostQuitMessage(0);
  return 0;
}

LRESULT OnPaint(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  if (picture.rendered) {
    SetDIBitsToDevice(dc, 0, 0, picture.width, picture.height, 0, 0, 0, picture.height,
                      picture.pixels, reinterpret_cast<const BITMAPINFO*>(picture.bitmap),
                      DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
  return 0;
}

LRESULT OnInitMenuPopup(WPARAM popup, LPARAM position) {
  // Only the File popup (position 0, not the system menu) holds the Save item.
  if (position == 0) {
    EnableMenuItem(static_cast<HMENU>(popup), IDM_SAVEBMP,
                   MF_BYCOMMAND | (picture.rendered ? MF_ENABLED : MF_GRAYED));
  }
  return 0;
}

// False when the id is not one of the menu's commands.
bool OnCommand(HWND window, WPARAM id) {
  switch (id) {
    case IDM_RENDER:
      RenderPicture();
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case IDM_ABOUT:
      MessageBox(0, kAboutText, kAboutCaption, MB_OK);
      return true;
    case IDM_HELP:
      WinHelp(window, kHelpFileName, HELP_INDEX, 0);
      return true;
    case IDM_READBOUNDS:
      ReadBounds(boundaryTable, picture.pixelCount);
      return true;
    case IDM_WRITEBOUNDS:
      WriteBounds(boundaryTable);
      return true;
    case IDM_SAVEBMP:
      SaveBitmap(saveDialog, saveFileName);
      return true;
    case IDM_EDIT:
      DialogBox(moduleInstance, kEditorTemplateName, window, editorProcInstance);
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      ReleasePicture();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      return 0;
    case WM_PAINT:
      return OnPaint(window);
    case WM_INITMENUPOPUP:
      return OnInitMenuPopup(wParam, lParam);
    case WM_COMMAND:
      if (OnCommand(window, wParam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
