// Watches for modal dialogs coming up, ours and Qt's own (the overwrite
// question inside the save dialog), and runs the next queued test action
// inside the dialog's loop once it is shown.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <deque>

#include "platform/qt/layer.h"
#include "platform/qt/inspect/modal_watch.h"

namespace layer {
namespace {

std::deque<std::function<void()>> gActions;

class ModalWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && !gActions.empty()) {
      auto* dialog = qobject_cast<QDialog*>(object);
      if (dialog && dialog->isWindow() &&
          (dialog->windowModality() != Qt::NonModal || dialog->property(kModalProperty).toBool())) {
        QPointer<QDialog> shown = dialog;
        // Run once the dialog's own loop has started.
        QTimer::singleShot(0, dialog, [shown] {
          std::function<void()> action;
          if (shown && shown->isVisible() && TakeModalAction(&action)) action();
        });
      }
    }
    return false;
  }
};

}  // namespace

bool TakeModalAction(std::function<void()>* action) {
  if (gActions.empty()) return false;
  *action = std::move(gActions.front());
  gActions.pop_front();
  return true;
}

void QueueModalAction(std::function<void()> action) {
  InstallModalWatcher();
  gActions.push_back(std::move(action));
}
int ModalActionCount() { return static_cast<int>(gActions.size()); }

void InstallModalWatcher() {
  static ModalWatcher* watcher = nullptr;
  if (watcher || !qApp) return;
  watcher = new ModalWatcher(qApp);
  qApp->installEventFilter(watcher);
}

}  // namespace layer
