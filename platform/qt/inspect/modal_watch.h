// Test actions that run once the next modal dialog is up (see inspect.h),
// and the watcher that runs them.
#pragma once

#include <functional>

class QWidget;

namespace layer {
// Watches for modal dialogs of any kind coming up and runs the next queued
// action inside the dialog's loop. Needs the application object; safe to
// call more than once.
void InstallModalWatcher();
bool TakeModalAction(std::function<void()>* action);
void QueueModalAction(std::function<void()> action);
int ModalActionCount();
}  // namespace layer
