// Test and inspection calls (inspect.h): they reach the widgets
// behind our handles and act on them the way input from a user would.
#include "platform/qt/inspect/inspect.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QBackingStore>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <sys/mman.h>

#include <algorithm>
#include <vector>

#include "platform/dialogs.h"
#include "platform/menus.h"

#include "platform/qt/help_viewer.h"
#include "platform/qt/layer.h"
#include "platform/qt/inspect/modal_watch.h"
#include "platform/qt/start.h"
#include "platform/qt/widgets.h"

using namespace layer;

namespace {

// Drives and reads the program's windows for tests by turning handles into Qt widgets. Window
// calls go from the handle through FindWindow to a widget, control calls add ControlOf before
// that, and menu calls go through FindItem to a menu record and its action. The modal calls start
// from InnermostModal and then branch on the kind of dialog found. StartWindowSystem has to come
// first, because it makes the application object and installs the modal watcher. Where a widget is
// missing, calls return false, zero or nothing instead of failing.
QWidget* WidgetOf(HWND window) {
  const WindowRecord* record = FindWindow(window);
  return record ? record->widget.data() : nullptr;
}

QWidget* ControlWidget(HWND dialog, int id) { return WidgetOf(ControlOf(dialog, id)); }

// Copies an image into a packed array; each output pointer may be null and is then skipped. The
// size is in device pixels, so a 100 by 50 widget grabbed at scale 2 gives 200 by 100.
bool ToPixels(const QImage& grabbed, std::vector<std::uint32_t>* argb, int* width, int* height) {
  if (grabbed.isNull()) return false;
  // Plain ARGB32 makes each pixel one 0xAARRGGBB integer with color not multiplied by alpha,
  // whatever format the grab had.
  const QImage image = grabbed.convertToFormat(QImage::Format_ARGB32);
  if (width) *width = image.width();
  if (height) *height = image.height();
  if (argb) {
    argb->resize(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      // Row y starts at y * width in the output: with a width of 100, row 3 starts at 300. The
      // source goes by scan line, so its own row stride does not matter.
      std::copy(row, row + image.width(), argb->begin() + static_cast<std::ptrdiff_t>(y) * image.width());
    }
  }
  return true;
}

// A Qt modal (a message box, a chooser) or else our innermost DialogBox,
// which Qt sees as modeless.
QWidget* InnermostModal() {
  // Asked first because a message box or chooser can stand on top of one of our dialogs, and then
  // it is the innermost.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return WidgetOf(InnermostDialog());
}

QMenuBar* BarOf(HWND window) {
  const WindowRecord* record = FindWindow(window);
  // The kind check is what makes the cast to FrameWidget below valid; a dialog or control must not
  // reach it.
  if (!record || record->kind != WindowKind::TopLevel || !record->widget) return nullptr;
  return static_cast<FrameWidget*>(record->widget.data())->bar;
}

// Callers use owner and index only after a true result.
bool FindItem(HWND window, UINT id, HMENU* owner, std::size_t* index) {
  const WindowRecord* record = FindWindow(window);
  return record && record->menu && FindMenuItem(record->menu, id, owner, index);
}

}  // namespace

void StartWindowSystem() {
  StartApplication(nullptr, nullptr);
  InstallModalWatcher();
}

void PumpMessages() {
  if (!QApplication::instance()) return;
  // One round can queue work for the next, such as a repaint, and the fixed count ends even if
  // events keep posting more. Deferred deletions are sent explicitly because processEvents leaves
  // them waiting.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool GrabClientArea(HWND window, std::vector<std::uint32_t>* argb, int* width, int* height) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return false;
  // A window without a separate client widget is grabbed whole.
  QWidget* target = record->client ? record->client.data() : record->widget.data();
  return target && ToPixels(target->grab().toImage(), argb, width, height);
}

bool GrabWindow(HWND window, std::vector<std::uint32_t>* argb, int* width, int* height) {
  QWidget* widget = WidgetOf(window);
  return widget && ToPixels(widget->grab().toImage(), argb, width, height);
}

HWND ActiveDialog() { return InnermostDialog(); }

void ClickControl(HWND dialog, int id) {
  QWidget* widget = ControlWidget(dialog, id);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  // A visible button gets a real press and release at its center. A hidden one is clicked through
  // its own method, and a disabled one or a control that is no button is left alone.
  if (button && button->isEnabled() && button->isVisible()) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  } else if (button && button->isEnabled()) {
    button->click();
  }
}

void PressKey(HWND window, int key) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  // Keys go to the child that holds the focus within this window, as typing would, or to the
  // window itself when none does.
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  // Only Return and Escape are translated. Other values are taken as Qt key codes, which equal the
  // ASCII codes for letters and digits, so 0x41 is A.
  const Qt::Key qtKey = key == VK_RETURN ? Qt::Key_Return : key == VK_ESCAPE ? Qt::Key_Escape
                                                                             : Qt::Key(key);
  QTest::keyClick(target, qtKey);
}

void PressAltKey(HWND window, char letter) {
  QWidget* widget = WidgetOf(window);
  if (!widget || TopLevelDisabled(window)) return;
  // The window has to be active, since Qt matches menu mnemonics only in the active window.
  widget->activateWindow();
  QApplication::setActiveWindow(widget);
  QTest::keyClick(widget, letter, Qt::AltModifier);
}

// Any nonzero state counts as checked.
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) != 0; }

bool IsControlEnabled(HWND dialog, int id) {
  QWidget* widget = ControlWidget(dialog, id);
  return widget && widget->isEnabled();
}

std::string ControlText(HWND dialog, int id) {
  return TextOf(ControlOf(dialog, id)).toStdString();
}

bool ControlTextFits(HWND dialog, int id) {
  QWidget* widget = ControlWidget(dialog, id);
  if (!widget) return false;
  // The mark of a mnemonic takes no width, so "&Open" is measured as "Open".
  const QString text = TextOf(ControlOf(dialog, id)).remove('&');
  const QFontMetrics metrics(widget->font());
  // What the style leaves for the label once an indicator or margins are taken.
  int room = widget->width();
  // Tested before QAbstractButton, which a radio button also is. With a width of 100, an indicator
  // of 16 and a spacing of 6, the label has 78 pixels left.
  if (qobject_cast<QRadioButton*>(widget)) {
    room -= widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
            widget->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
  } else if (qobject_cast<QAbstractButton*>(widget)) {
    room -= widget->style()->pixelMetric(QStyle::PM_ButtonMargin);
  }
  // Without text there is no line to fit, so the height is not tested.
  const bool tallEnough = text.isEmpty() || metrics.height() <= widget->height();
  return metrics.horizontalAdvance(text) <= room && tallEnough;
}

bool ControlRect(HWND dialog, int id, RECT* rect) {
  QWidget* widget = ControlWidget(dialog, id);
  if (!widget || !rect) return false;
  // Right and bottom are exclusive in a RECT: left 10 and width 50 give 60, where QRect::right()
  // would give 59.
  const QRect g = widget->geometry();
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return true;
}

int MenuItemState(HWND window, UINT id) {
  HMENU owner = 0;
  std::size_t index = 0;
  if (!FindItem(window, id, &owner, &index)) return -1;
  return FindMenu(owner)->items[index].action->isEnabled() ? MF_ENABLED : MF_GRAYED;
}

std::string MenuItemText(HWND window, UINT id) {
  HMENU owner = 0;
  std::size_t index = 0;
  if (!FindItem(window, id, &owner, &index)) return {};
  return FindMenu(owner)->items[index].action->text().toStdString();
}

std::string MenuBarText(HWND window, int position) {
  QMenuBar* bar = BarOf(window);
  // The position counts the bar's actions from 0; one outside them gives an empty text.
  if (!bar || position < 0 || position >= bar->actions().size()) return {};
  return bar->actions().at(position)->text().toStdString();
}

void OpenPopup(HWND window, int index) {
  const HMENU popup = GetSubMenu(GetMenu(window), index);
  const MenuRecord* record = FindMenu(popup);
  if (!record || !record->popupMenu || TopLevelDisabled(window)) return;
  QMenu* menu = record->popupMenu;
  // popup() returns at once, unlike exec(), so the menu can be hidden on the next line without a
  // loop of its own.
  menu->popup(QPoint(0, 0));  // tells the window first (aboutToShow)
  menu->hide();
}

bool DispatchPending() {
  // The quit test comes before each message is taken, so a WM_QUIT posted by a handler ends the
  // loop and stays in the queue.
  MSG message{};
  while (!QuitPending() && TakeMessage(&message, 0, 0, 0)) DispatchMessage(&message);
  return !QuitPending();
}

void TriggerMenuCommand(HWND window, UINT id) {
  HMENU owner = 0;
  std::size_t index = 0;
  if (TopLevelDisabled(window) || !FindItem(window, id, &owner, &index)) return;
  // Showing the popup runs the window's own code, which may rebuild the menu. These guarded
  // pointers turn null if their object is deleted, hence the test before each use.
  QPointer<QMenu> popup = FindMenu(owner)->popupMenu;
  QPointer<QAction> action = FindMenu(owner)->items[index].action;
  if (popup) popup->popup(QPoint(0, 0));  // the window updates the items first
  if (action) action->trigger();          // does nothing when the item is grayed
  if (popup) popup->hide();
  // If the command opens a modal dialog, this does not return until the dialog ends, so the action
  // that answers it must be queued beforehand.
  DispatchPending();
}

void RunWhenIdle(void (*work)()) { WhenIdle(work); }

void RequestClose(HWND window) {
  // Goes through the close event, so the window can still refuse.
  if (QWidget* widget = WidgetOf(window)) widget->close();
}

std::string WindowTextOf(HWND window) { return TextOf(window).toStdString(); }

bool ClientSize(HWND window, int* width, int* height) {
  RECT rect{};
  if (!GetClientRect(window, &rect)) return false;
  if (width) *width = rect.right - rect.left;
  if (height) *height = rect.bottom - rect.top;
  return true;
}

bool OuterSize(HWND window, int* width, int* height) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  if (width) *width = rect.right - rect.left;
  if (height) *height = rect.bottom - rect.top;
  return true;
}

bool IsWindowShown(HWND window) {
  QWidget* widget = WidgetOf(window);
  return widget && widget->isVisible();
}

std::vector<int> WindowIconWidths(HWND window) {
  std::vector<int> widths;
  QWidget* widget = WidgetOf(window);
  if (!widget) return widths;
  // The icon is read from the top-level window, so a control's handle reports the icon of the
  // window around it.
  for (const QSize& size : widget->window()->windowIcon().availableSizes()) widths.push_back(size.width());
  std::sort(widths.begin(), widths.end());
  return widths;
}

std::uintptr_t NativeWindowId(HWND window) {
  QWidget* widget = WidgetOf(window);
  // Asking for the id creates the native window if there is none yet.
  return widget ? static_cast<std::uintptr_t>(widget->window()->winId()) : 0;
}

bool BackingStoreFaultedIn(HWND window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  // The helpers must have ended before the pages are counted, or the answer would depend on
  // timing.
  layer::AwaitBackingStores();
  QBackingStore* store = widget->window()->backingStore();
  if (!store || store->size() != widget->window()->size()) return false;
  QPaintDevice* device = store->paintDevice();
  // Only a store that paints into a QImage can be cast below; other kinds of device count as not
  // ready.
  if (!device || device->devType() != QInternal::Image) return false;
  const layer::ImagePages pages = layer::PagesOf(*static_cast<const QImage*>(device));
  // One byte for each page, rounded up: 10000 bytes in pages of 4096 need 3.
  std::vector<unsigned char> resident((pages.bytes + pages.pageBytes - 1) / pages.pageBytes);
  if (mincore(reinterpret_cast<void*>(pages.first), pages.bytes, resident.data()) != 0) return false;
  // Only the lowest bit of each byte tells whether the page is in memory; the others have to be
  // masked off.
  return std::all_of(resident.begin(), resident.end(), [](unsigned char p) { return (p & 1) != 0; });
}

bool IsWaitCursorShown() { return WaitCursorShown(); }

void WhenNextModalShows(std::function<void()> action) { QueueModalAction(std::move(action)); }
int PendingModalActions() { return ModalActionCount(); }

ModalInfo ActiveModal() {
  ModalInfo info;
  QWidget* modal = InnermostModal();
  if (!modal) return info;
  info.caption = modal->windowTitle().toStdString();
  // The owner is the Qt parent. Caption and owner are filled in even for a modal of no known kind,
  // which leaves kind at None.
  info.hasOwner = modal->parentWidget() != nullptr;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    info.kind = ModalKind::MessageBox;
    info.text = box->text().toStdString();
    info.stopIcon = box->icon() == QMessageBox::Critical;
  } else if (qobject_cast<QFileDialog*>(modal)) {
    info.kind = ModalKind::SaveFile;
  } else if (qobject_cast<QColorDialog*>(modal)) {
    info.kind = ModalKind::ChooseColor;
  } else if (HandleOf(modal)) {
    info.kind = ModalKind::Dialog;
  }
  return info;
}

void AcceptModal() {
  QWidget* modal = InnermostModal();
  if (!modal) return;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // Yes is preferred, then OK, then the default button. Clicking it, instead of accepting the
    // box, lets the box record which button was chosen.
    QAbstractButton* button = box->button(QMessageBox::Yes);
    if (!button) button = box->button(QMessageBox::Ok);
    if (!button) button = box->defaultButton();
    if (button) {
      button->click();
    } else {
      box->accept();
    }
  } else if (const HWND dialog = HandleOf(modal)) {
    // Return goes through the dialog's own key handling, so the focused control has a say in what
    // happens.
    PressKey(dialog, VK_RETURN);
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->accept();
  }
}

void RejectModal() {
  QWidget* modal = InnermostModal();
  if (!modal) return;
  if (const HWND dialog = HandleOf(modal)) {
    PressKey(dialog, VK_ESCAPE);
  } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // In a box with Yes, No and Cancel this presses No; the escape button serves only where there
    // is no No.
    QAbstractButton* button = box->button(QMessageBox::No);
    if (!button) button = box->escapeButton();
    if (button) {
      button->click();
    } else {
      box->reject();
    }
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  }
}

namespace {
// Null unless the innermost modal is a file dialog, so a message box on top of the save dialog
// hides it from the calls below.
QFileDialog* ActiveFileDialog() { return qobject_cast<QFileDialog*>(InnermostModal()); }
QColorDialog* ActiveColorDialog() { return qobject_cast<QColorDialog*>(InnermostModal()); }
}  // namespace

bool SetSaveFileText(const std::string& path) {
  QFileDialog* dialog = ActiveFileDialog();
  if (!dialog) return false;
  const QString text = QFile::decodeName(QByteArray::fromStdString(path));
  // These are object names inside Qt's own file dialog. Where the field is not found, selectFile
  // sets the name instead, and SaveFileText then returns an empty string.
  if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
    // Typing into the focused field drops the files selected in the list (a
    // name offered again, say); the field has no focus here, so drop them.
    if (auto* list = dialog->findChild<QAbstractItemView*>("listView")) list->clearSelection();
    if (auto* tree = dialog->findChild<QAbstractItemView*>("treeView")) tree->clearSelection();
    edit->setText(text);
  } else {
    dialog->selectFile(text);
  }
  return true;
}

std::string SaveFileText() {
  QFileDialog* dialog = ActiveFileDialog();
  if (!dialog) return {};
  if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) return edit->text().toStdString();
  return {};
}

std::vector<std::string> SaveFilterTexts() {
  std::vector<std::string> texts;
  if (QFileDialog* dialog = ActiveFileDialog()) {
    for (const QString& filter : dialog->nameFilters()) texts.push_back(filter.toStdString());
  }
  return texts;
}

bool SetChooserColor(COLORREF color) {
  QColorDialog* dialog = ActiveColorDialog();
  if (!dialog) return false;
  dialog->setCurrentColor(QColorOf(color));
  return true;
}

COLORREF ChooserColor() {
  QColorDialog* dialog = ActiveColorDialog();
  // 0 is also black, so it does not by itself tell that no chooser is up.
  return dialog ? ColorrefOf(dialog->currentColor()) : 0;
}

bool SetChooserCustomColor(int index, COLORREF color) {
  // Custom colors belong to the whole application, not to one dialog. Setting one still requires
  // an open chooser, while ChooserCustomColor reads them at any time.
  if (!ActiveColorDialog() || index < 0 || index >= QColorDialog::customCount()) return false;
  QColorDialog::setCustomColor(index, QColorOf(color));
  return true;
}

COLORREF ChooserCustomColor(int index) {
  if (index < 0 || index >= QColorDialog::customCount()) return 0;
  return ColorrefOf(QColorDialog::customColor(index));
}

bool HelpViewerShown() { return HelpViewerVisible(); }
std::string HelpViewerTitle() { return HelpViewerCaption().toStdString(); }
std::string HelpViewerText() { return HelpViewerPlainText().toStdString(); }
void CloseHelpViewer() { CloseHelp(); }
void SetUserGuideFolders(const std::vector<std::string>& folders) {
  QStringList list;
  // The folder names are taken as UTF-8.
  for (const std::string& folder : folders) list << QString::fromStdString(folder);
  SetGuideFolders(list);
}
