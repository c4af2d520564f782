// Test actions that run once the next modal dialog is up (see inspect.h).
#pragma once

#include <functional>

class QWidget;

namespace layer {
bool TakeModalAction(std::function<void()>* action);
void QueueModalAction(std::function<void()> action);
int ModalActionCount();
}  // namespace layer
