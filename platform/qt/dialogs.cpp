// Modal dialogs from the module's templates: dialog units become pixels with
// the dialog font's base units, scaled by one factor so every text fits; a
// nested loop runs until EndDialog; only the procedure closes the dialog.
#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/qt/dialog_layout.h"
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"
#include "platform/qt/window_manager_hints.h"
#include "platform/resources.h"

namespace layer {

DialogWidget::DialogWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

void DialogWidget::closeEvent(QCloseEvent* event) {
  event->ignore();  // nothing but the procedure closes the dialog
}

// Enter and Esc become the IDOK and IDCANCEL commands, with no control handle in the last
// argument. The procedure decides whether they end the dialog.
void DialogWidget::keyPressEvent(QKeyEvent* event) {
  const HWND dialog = HandleOf(this);
  int command = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) command = IDOK;
  if (event->key() == Qt::Key_Escape) command = IDCANCEL;
  if (command && dialog) {
    event->accept();
    Deliver(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return;
  }
  // Calls QWidget's handler and not QDialog's, which would react to Esc and Enter on its own and
  // bypass the procedure.
  QWidget::keyPressEvent(event);
}

// DialogBox installs this filter on the dialog and on its controls, so the procedure sees a key
// press before the focused widget does.
bool DialogWidget::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Qt draws the focus frame only after a Tab; the old platform always
    // showed which control has the focus. A click took it away: put it back.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (auto* widget = qobject_cast<QWidget*>(object)) widget->update();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const int virtualKey = VirtualKeyOf(key->key());
  const HWND dialog = HandleOf(this);
  // Tab keeps moving the focus; Enter and Esc go to keyPressEvent.
  if (!virtualKey || virtualKey == VK_TAB || !dialog) return false;
  LPARAM state = 0;
  if (key->modifiers() & Qt::ShiftModifier) state |= kKeyShift;
  if (key->modifiers() & Qt::ControlModifier) state |= kKeyControl;
  if (key->modifiers() & Qt::AltModifier) state |= kKeyAlt;
  // A non-zero answer swallows the key; zero lets the focused widget handle it as usual.
  return Deliver(dialog, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), state) != 0;
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const HWND dialog = HandleOf(this);
  if (!dialog) return;
  // The pushed context is how BeginPaint, called inside WM_PAINT, finds this painter. It must be
  // popped before the painter goes out of scope, or a later lookup would return a dangling
  // pointer.
  PushPaint(PaintContext{dialog, &painter, event->rect()});
  Deliver(dialog, WM_PAINT, 0, 0);
  PopPaint();
}

CanvasWidget::CanvasWidget(QWidget* parent, DWORD style) : QWidget(parent), style(style) {
  // The image covers the whole widget, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  WindowRecord* record = FindWindow(HandleOf(this));
  if (!record) return;
  // Erasing is put off until here when a flag asks for it. A size mismatch also forces it, because
  // the image must match the widget before it is drawn.
  if (record->erasePending || image.size() != size()) EraseCanvas(*record);
  painter.drawImage(0, 0, image);
  if (!text.isEmpty()) {
    // The low two style bits choose the alignment; whatever is not SS_CENTER is drawn from the
    // left.
    const Qt::Alignment alignment = (style & 0x3) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(rect(), static_cast<int>(alignment | Qt::AlignTop | Qt::TextWordWrap), text);
  }
}

// A new size means a new, blank image, so earlier drawing on the canvas is lost and has to be
// repeated.
void CanvasWidget::resizeEvent(QResizeEvent*) {
  if (WindowRecord* record = FindWindow(HandleOf(this))) EraseCanvas(*record);
}

namespace {

constexpr DWORD kButtonTypeMask = 0x0F;

struct RunningDialog {
  HWND dialog;
  QPointer<DialogWidget> widget;
};
// Used as a stack with the innermost dialog last. An entry is added before WM_INITDIALOG and taken
// out once the dialog's loop has ended.
std::vector<RunningDialog> gRunning;

bool IsClass(LPCSTR className, const char* name) {
  return className && !IS_INTRESOURCE(className) && strcasecmp(className, name) == 0;
}

// The order of the tests matters: group boxes and radio buttons are also of class BUTTON, so they
// are picked out before the general push button case. A class that matches nothing becomes a
// canvas. The parent widget owns the result; the record is passed in so that hasCanvas is set
// before the caller stores it in the window table.
QWidget* MakeControl(const DialogItemTemplate& item, QWidget* parent, HWND dialog,
                     WindowRecord* record) {
  const QString text = FromText(item.text);
  const DWORD type = item.style & kButtonTypeMask;
  if (IsClass(item.className, "BUTTON") && type == BS_GROUPBOX) {
    return new QGroupBox(text, parent);
  }
  if (IsClass(item.className, "BUTTON") && type == BS_RADIOBUTTON) {
    auto* radio = new QRadioButton(text, parent);
    // Qt would otherwise uncheck sibling buttons by itself and drift away from the checked flags
    // in the window records.
    radio->setAutoExclusive(false);
    const int id = item.id;
    // Qt has already checked the button when this runs, so the recorded state is put back first
    // and the procedure then changes it, for instance through CheckRadioButton. The lambda keeps
    // the dialog and id because the control has no handle yet: AddWindow runs after MakeControl
    // returns.
    QObject::connect(radio, &QAbstractButton::clicked, radio, [dialog, id, radio] {
      // A plain radio button does not check itself: the procedure decides.
      const HWND control = ControlOf(dialog, id);
      if (const WindowRecord* own = FindWindow(control)) radio->setChecked(own->checked);
      Deliver(dialog, WM_COMMAND, static_cast<WPARAM>(id), static_cast<LPARAM>(control.value));
    });
    return radio;
  }
  if (IsClass(item.className, "EDIT")) {
    auto* edit = new QLineEdit(text, parent);
    edit->setMaxLength(255);
    return edit;
  }
  if (IsClass(item.className, "SCROLLBAR")) {
    return MakeScrollBarControl(parent, item.style, dialog, item.id);
  }
  if (IsClass(item.className, "BUTTON")) {
    auto* button = new QPushButton(text, parent);
    // Inside a dialog a push button is auto-default from the start and would take Enter as a click
    // on itself.
    button->setAutoDefault(false);
    button->setDefault(false);
    const int id = item.id;
    QObject::connect(button, &QAbstractButton::clicked, button, [dialog, id] {
      Deliver(dialog, WM_COMMAND, static_cast<WPARAM>(id),
              static_cast<LPARAM>(ControlOf(dialog, id).value));
    });
    return button;
  }
  auto* canvas = new CanvasWidget(parent, item.style);
  canvas->text = text;
  record->hasCanvas = true;
  return canvas;
}

// Clears the table entries only; the widgets are deleted separately by DialogBox.
void RemoveDialogRecords(HWND dialog) {
  for (HWND child : ChildrenOf(dialog)) RemoveWindow(child);
  RemoveWindow(dialog);
}

}  // namespace

// Entries on top whose window record is gone are dropped first, so the result names a dialog that
// still exists, or 0 when none runs.
HWND InnermostDialog() {
  while (!gRunning.empty() && !FindWindow(gRunning.back().dialog)) gRunning.pop_back();
  return gRunning.empty() ? 0 : gRunning.back().dialog;
}

}  // namespace layer

using namespace layer;

// Builds the dialog, runs it in a nested loop and returns what EndDialog was given. It returns -1
// when the template or procedure is missing or the dialog gets no handle. Record pointers are
// looked up again after steps that can change the window table, and new code here must do the
// same.
int DialogBox(HINSTANCE, LPCSTR templateName, HWND owner, DialogProc procedure) {
  const DialogTemplate* source = FindDialogResource(templateName);
  if (!source || !procedure) return -1;
  WindowRecord* ownerRecord = FindWindow(owner);
  QWidget* ownerWidget = ownerRecord ? ownerRecord->widget.data() : nullptr;

  auto* widget = new DialogWidget(ownerWidget);
  widget->setWindowTitle(FromText(source->caption));
  // Qt's modality stays off; the owner is blocked through EnableWindow further down.
  widget->setWindowModality(Qt::NonModal);
  widget->setProperty(kModalProperty, true);
  // Filtering itself as well catches keys that arrive while the dialog, not a control, has the
  // focus.
  widget->installEventFilter(widget);
  const DialogLayout layout = LayOutDialog(*source, QApplication::font(), widget->style());

  WindowRecord record;
  record.kind = WindowKind::Dialog;
  record.widget = widget;
  record.dialogProcedure = procedure;
  record.parent = owner;
  record.className = "#32770";
  record.style = source->style;
  const HWND dialog = AddWindow(record);
  if (!dialog) {
    delete widget;
    return -1;
  }
  widget->setFixedSize(layout.size);
  HWND firstTabStop = 0;
  for (std::size_t i = 0; i < source->count; ++i) {
    const DialogItemTemplate& item = source->items[i];
    WindowRecord control;
    control.kind = WindowKind::Control;
    control.parent = dialog;
    control.id = item.id;
    control.className = item.className && !IS_INTRESOURCE(item.className) ? item.className : "";
    control.style = item.style;
    QWidget* child = MakeControl(item, widget, dialog, &control);
    control.widget = child;
    // The layout holds one rectangle per template item in the same order, so the index fits both.
    child->setGeometry(layout.items[i]);
    // Without WS_TABSTOP a control can still take the focus by a click, but Tab passes over it.
    child->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (!(item.style & WS_VISIBLE)) child->hide();
    child->installEventFilter(widget);
    const HWND handle = AddWindow(control);
    // Remembers the first tab stop in template order, which WM_INITDIALOG receives as its first
    // argument.
    if (handle && !firstTabStop && (item.style & WS_TABSTOP)) firstTabStop = handle;
  }
  // Adding the controls may have moved the window table: look the owner up again.
  ownerRecord = FindWindow(owner);
  if (ownerRecord && ownerRecord->client) {
    widget->move(ownerRecord->client->mapToGlobal(layout.origin));
  }

  // The owner takes no input while the dialog runs.
  const bool ownerWasDisabled = owner && EnableWindow(owner, FALSE);
  // Registered before WM_INITDIALOG, so InnermostDialog already names this dialog while the
  // procedure sets it up.
  gRunning.push_back(RunningDialog{dialog, widget});

  // The procedure fills the controls before anything is shown. It may call EndDialog right here;
  // there is no loop to leave yet, so the ended flag makes the code below skip showing and
  // waiting.
  const LRESULT focusDefault =
      Deliver(dialog, WM_INITDIALOG, static_cast<WPARAM>(firstTabStop), 0);
  WindowRecord* running = FindWindow(dialog);
  if (running && !running->ended) {
    // Before mapping, for the window manager's first look, and again after
    // Qt has set its own hints on showing.
    widget->winId();
    AskForCaptionOnly(widget);
    widget->show();
    AskForCaptionOnly(widget);
    widget->activateWindow();
    // A non-zero answer asks for the default focus: the first enabled tab stop. Zero means the
    // procedure has placed the focus itself.
    if (focusDefault) {
      for (HWND child : ChildrenOf(dialog)) {
        const WindowRecord* control = FindWindow(child);
        if (control && (control->style & WS_TABSTOP) && control->widget &&
            control->widget->isEnabled()) {
          control->widget->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
    QEventLoop loop;
    // EndDialog leaves the loop through this pointer. The loop lives on this stack frame, so the
    // pointer is cleared again below.
    running->loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // Messages handled in the loop may have moved or removed the record, so the old pointer can't
    // be used. If it is gone, the result is 0.
    running = FindWindow(dialog);
  }
  const int result = running ? running->result : 0;
  if (running) running->loop = nullptr;
  // Removed by handle and not with pop_back, because InnermostDialog may already have dropped this
  // entry.
  gRunning.erase(std::remove_if(gRunning.begin(), gRunning.end(),
                                [dialog](const RunningDialog& r) { return r.dialog == dialog; }),
                 gRunning.end());
  RemoveDialogRecords(dialog);
  if (QPointer<DialogWidget> guard = widget) {
    guard->hide();
    delete guard.data();
  }
  // An owner that was disabled before this call stays so, as another dialog may still be holding
  // it.
  if (owner && !ownerWasDisabled) EnableWindow(owner, TRUE);
  if (WindowRecord* again = FindWindow(owner)) {
    if (again->widget) again->widget->activateWindow();
  }
  return result;
}

// Stores the result and asks the loop to stop, but destroys nothing. The handle and the controls
// stay valid for the rest of the procedure's call, until DialogBox cleans up.
BOOL EndDialog(HWND dialog, int result) {
  WindowRecord* record = FindWindow(dialog);
  if (!record || record->kind != WindowKind::Dialog) return FALSE;
  record->ended = true;
  record->result = result;
  if (record->loop) record->loop->exit(0);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return ControlOf(dialog, id); }

DialogProc MakeProcInstance(DialogProc procedure, HINSTANCE) { return procedure; }

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  return SetWindowText(ControlOf(dialog, id), text);
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  return static_cast<UINT>(GetWindowText(ControlOf(dialog, id), buffer, size));
}

// Sets record and widget together, so the click handler in MakeControl restores the right state.
// With ids 10 to 12 and checkId 11, only 11 ends up checked; a checkId outside the range clears
// the whole group. Ids without a control are skipped.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) {
    WindowRecord* record = FindWindow(ControlOf(dialog, id));
    if (!record) continue;
    record->checked = id == checkId;
    if (auto* button = qobject_cast<QAbstractButton*>(record->widget.data())) {
      button->setChecked(record->checked);
    }
  }
  return TRUE;
}

// Reads the record, not the widget; an unknown control counts as unchecked.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  const WindowRecord* record = FindWindow(ControlOf(dialog, id));
  return record && record->checked ? 1u : 0u;
}

namespace layer {
namespace {
std::vector<HWND> gDisabledWindows;  // top-level windows: Qt's modality blocks their input
}
bool TopLevelDisabled(HWND window) {
  return std::find(gDisabledWindows.begin(), gDisabledWindows.end(), window) !=
         gDisabledWindows.end();
}
}  // namespace layer

// Returns whether the window was disabled before the call, not whether the call worked; DialogBox
// relies on this. A top-level window is only noted in a list and its menu bar switched, while
// other windows use Qt's own enabled state.
BOOL EnableWindow(HWND window, BOOL enable) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  if (record->kind == WindowKind::TopLevel) {
    const bool wasDisabled = TopLevelDisabled(window);
    // Erasing before adding keeps one entry per window, so a single enable undoes repeated
    // disables.
    gDisabledWindows.erase(std::remove(gDisabledWindows.begin(), gDisabledWindows.end(), window),
                           gDisabledWindows.end());
    if (!enable) gDisabledWindows.push_back(window);
    // Qt sees our dialogs as modeless: the menu bar is blocked here, keys and
    // closing in the frame's own handlers.
    if (auto* frame = qobject_cast<QWidget*>(record->widget.data())) {
      if (QMenuBar* bar = frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->setEnabled(enable != FALSE);
      }
    }
    return wasDisabled ? TRUE : FALSE;
  }
  const bool wasDisabled = !record->widget->isEnabled();
  record->widget->setEnabled(enable != FALSE);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  const WindowRecord* record = FindWindow(window);
  if (!record || !record->widget) return FALSE;
  if (record->kind == WindowKind::TopLevel) return TopLevelDisabled(window) ? FALSE : TRUE;
  return record->widget->isEnabled() ? TRUE : FALSE;
}
