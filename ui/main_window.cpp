#include "ui/main_window.h"

#include <algorithm>

#include "image/dwell_record.h"
#include "image/early_load.h"
#include "image/picture.h"
#include "image/render.h"
#include "image/render_ahead.h"
#include "image/save_dialog.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "model/table_history.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/scroll_bars.h"
#include "ui/boundary_editor.h"
#include "ui/bounds_report.h"
#include "ui/command_ids.h"
#include "ui/gradient_view.h"
#include "ui/picture_status.h"
#include "ui/picture_view.h"
#include "ui/save_picture.h"
#include "ui/table_changes.h"

HINSTANCE moduleInstance = 0;
DialogProc editorProcInstance = nullptr;

namespace {

// The outer size that holds the picture at 1:1, cut to the screen's work
// area; a cut window also moves to the work area's corner, so that its
// caption and frame are on the screen.
void SizeToPicture(HWND window) {
  int width = picture.width + kFrameExtraWidth;
  int height = picture.height + kFrameExtraHeight;
  RECT work{};
  const bool cut = SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) &&
                   (width > work.right - work.left || height > work.bottom - work.top);
  if (cut) {
    width = std::min(width, static_cast<int>(work.right - work.left));
    height = std::min(height, static_cast<int>(work.bottom - work.top));
  }
  SetWindowPos(window, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  if (cut) SetWindowPos(window, 0, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Posted by the window's first paint after a picture is read: the window is
// on the screen by the time it begins the picture's colors ahead of Render.
// Begun any sooner, that render would take the memory and the cores that
// showing the window needs. It colors the rows in view once their values are
// in; values still arriving from the load begun at start are waited for
// where they are first needed (AwaitPicture).
constexpr UINT kPictureShownMessage = WM_USER + 0x100;
bool shownPosted = false;
bool renderAheadDue = false;
bool pictureLost = false;  // its values could not be had; the program is ending

// What the window makes of a picture just read: its colors begun once the
// window shows (Render shows them), its size, title and view, and what the
// table's reading met.
void ShowReadPicture(HWND window) {
  renderAheadDue = true;
  SizeToPicture(window);
  SetWindowText(window, picture.title);
  UpdatePictureView(window);
  ShowBoundsReport();
}

void GiveUpPicture(int result) {
  renderAheadDue = false;
  picture.rendered = false;  // a Render of the rows that came in may have shown them
  MessageBox(0, LoadResultText(result), kLoadFailureCaption, MB_ICONHAND);
  ReleasePicture();
  PostQuitMessage(0);
}

// The window opens on the picture's size and title while the load begun at
// start may still read its values; whatever reads them waits here first.
// False when they could not be had: that is said as a failed load at start
// is, and the program ends.
bool AwaitPicture(HWND window) {
  if (pictureLost) return false;
  if (!EarlyLoadPending()) return true;
  bool readAgain = false;
  int result = FinishEarlyLoad(&readAgain);
  if (readAgain) {  // the file changed while it was read: read what is there now
    result = ReadFiles();
    if (result == kLoadOk) ShowReadPicture(window);
  }
  if (result == kLoadOk) return true;
  pictureLost = true;
  GiveUpPicture(result);
  return false;
}

LRESULT OnCreate(HWND window, const CREATESTRUCT* creation) {
  mainWindow = window;
  ResetPictureView();
  PrepareSaveDialog(window);
  moduleInstance = creation->hInstance;
  editorProcInstance = MakeProcInstance(BOUNDEDITDLGPROC, moduleInstance);
  shownPosted = false;
  renderAheadDue = false;
  pictureLost = false;
  const int result = ReadFilesBeforeMatrix();
  if (result == kLoadOk) {
    ShowReadPicture(window);
    return 0;
  }
  GiveUpPicture(result);
  return 0;
}

LRESULT OnPaint(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  if (picture.rendered) PaintPicture(dc);
  EndPaint(window, &paint);
  if (renderAheadDue && !shownPosted) {
    shownPosted = true;
    PostMessage(window, kPictureShownMessage, 0, 0);
  }
  return 0;
}

UINT EnabledIf(bool enabled) { return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED); }
UINT CheckedIf(bool checked) { return MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED); }

LRESULT OnInitMenuPopup(WPARAM popup, LPARAM position) {
  const auto menu = static_cast<HMENU>(popup);
  // Only the File popup (position 0, not the system menu) holds the Save item.
  if (position == kFilePopup) {
    EnableMenuItem(menu, IDM_SAVEBMP, EnabledIf(picture.rendered));
  } else if (position == kTablePopup) {
    EnableMenuItem(menu, IDM_UNDO, EnabledIf(!tableHistory.undo.empty()));
    EnableMenuItem(menu, IDM_REDO, EnabledIf(!tableHistory.redo.empty()));
  } else if (position == kViewPopup) {
    CheckMenuItem(menu, IDM_STATUSLINE, CheckedIf(statusLineShown));
    CheckMenuItem(menu, IDM_LIVEPREVIEW, CheckedIf(livePreview));
  }
  return 0;
}

// Zooming from the menu keeps the middle of the client area in place.
void ZoomAboutMiddle(HWND window, int command) {
  RECT client{};
  GetClientRect(window, &client);
  ZoomPicture(window, command, client.right / 2, client.bottom / 2);
}

// A click with Ctrl or Shift while the editor is open selects the record
// that colors the pixel under the mouse.
void PickRecordAt(WPARAM keys, LPARAM point) {
  if (!(keys & (MK_CONTROL | MK_SHIFT)) || !picture.dwells) return;
  int x = 0, y = 0;
  if (!PicturePixelAt(GET_X_LPARAM(point), GET_Y_LPARAM(point), &x, &y)) return;
  const int record = RecordOfDwell(boundaryTable, picture.pixelCount, DwellAtPixel(x, y));
  if (record >= 0) SelectRecordInEditor(record);
}

// The gradient view marks the fraction of the picture pixel under the mouse.
void MarkPointerInGradientView(int clientX, int clientY) {
  if (!GradientViewOpen()) return;
  int x = 0, y = 0;
  const bool over = picture.dwells && PicturePixelAt(clientX, clientY, &x, &y);
  MarkPictureValueInGradientView(over, over ? DwellAtPixel(x, y) : 0);
}

// False when the id is not one of the menu's commands.
bool OnCommand(HWND window, WPARAM id) {
  switch (id) {
    case IDM_RENDER:
      RenderShowingRowsInView(window, TRUE);
      return true;
    case IDM_ABOUT:
      MessageBox(0, kAboutText, kAboutCaption, MB_OK);
      return true;
    case IDM_HELP:
      WinHelp(window, kHelpFileName, HELP_INDEX, 0);
      return true;
    case IDM_READBOUNDS: {
      const BoundaryTable before = boundaryTable;
      ReadBounds(boundaryTable, picture.pixelCount);
      ShowBoundsReport();
      CommitTableChange(before);
      return true;
    }
    case IDM_WRITEBOUNDS:
      WriteBounds(boundaryTable);
      return true;
    case IDM_SAVEBMP:
      SavePicture(saveDialog, saveFileName);
      return true;
    case IDM_EDIT:
      // The editor and the gradient view are never open together.
      CloseGradientView();
      DialogBox(moduleInstance, kEditorTemplateName, window, editorProcInstance);
      RefreshGradientView();
      return true;
    case IDM_GRADIENTVIEW:
      OpenGradientView(window);
      return true;
    case IDM_EXIT:
      SendMessage(window, WM_CLOSE, 0, 0);
      return true;
    case IDM_UNDO:
      UndoTable();
      return true;
    case IDM_REDO:
      RedoTable();
      return true;
    case IDM_ZOOMFIT:
    case IDM_ZOOMACTUAL:
    case IDM_ZOOMIN:
    case IDM_ZOOMOUT:
      ZoomAboutMiddle(window, id);
      return true;
    case IDM_STATUSLINE:
      SetStatusLineShown(window, !statusLineShown);
      return true;
    case IDM_LIVEPREVIEW:
      SetLivePreview(!livePreview);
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
    case WM_DESTROY: {
      // Closed before the picture's values were all in: they are waited
      // for, but a failure among them no longer needs saying.
      bool readAgain = false;
      FinishEarlyLoad(&readAgain);
      CloseGradientView();
      ReleasePicture();
      PostQuitMessage(0);
      return 0;
    }
    case WM_SIZE:
      // Nothing moves until the picture no longer fits; then scroll bars.
      UpdatePictureView(window);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      ScrollPicture(window, message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
      return 0;
    case WM_MOUSEWHEEL:
      TurnWheel(window, wParam, lParam);
      return 0;
    case kPictureShownMessage:
      shownPosted = false;
      if (renderAheadDue) {
        renderAheadDue = false;
        // A Render made meanwhile has colored the picture itself.
        if (!picture.rendered) BeginRenderAhead(RowsInView(window));
      }
      return 0;
    case WM_MOUSEMOVE:
      if (!AwaitPicture(window)) return 0;
      ShowStatusAt(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      MarkPointerInGradientView(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      if (!AwaitPicture(window)) return 0;
      PickRecordAt(wParam, lParam);
      return 0;
    case WM_KEYDOWN:
      if (ScrollPictureByKey(window, wParam, lParam)) return 0;
      break;
    case WM_PAINT:
      return OnPaint(window);
    case WM_INITMENUPOPUP:
      return OnInitMenuPopup(wParam, lParam);
    case WM_COMMAND:
      // Render shows the rows in view as soon as a render begun ahead has
      // colored them, before the other rows' values are all in where the
      // load begun at start still reads them; what that load met is said
      // after.
      if (wParam == IDM_RENDER && EarlyLoadPending() && RenderAheadColorsRows(RowsInView(window))) {
        RenderShowingRowsInView(window, TRUE);
        AwaitPicture(window);
        return 0;
      }
      // Commands use the picture's blocks and the worker pool; Render takes
      // a render begun ahead itself, the rows in view as soon as they are in.
      if (!AwaitPicture(window)) return 0;
      if (wParam != IDM_RENDER) FinishRenderAhead();
      if (OnCommand(window, wParam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
