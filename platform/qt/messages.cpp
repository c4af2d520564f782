// The message queue: posted messages wait in it, GetMessage pumps Qt's event
// loop until one is there, PeekMessage takes one only if it is there, and
// sent messages go straight to the procedure.
// TranslateMessage makes no character messages: nothing of ours reads them.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/qt/layer.h"
#include "platform/qt/start.h"

namespace layer {
namespace {

std::deque<MSG> gQueue;
std::vector<void (*)()> gIdleWork;

bool DoIdleWork() {
  if (gIdleWork.empty()) return false;
  const std::vector<void (*)()> work = std::move(gIdleWork);
  gIdleWork.clear();
  for (void (*step)() : work) step();
  return true;
}

}  // namespace

void WhenIdle(void (*work)()) { gIdleWork.push_back(work); }

void Post(const MSG& message) {
  gQueue.push_back(message);
  // GetMessage may be waiting inside the event loop: let it look again.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
}

bool TakeMessage(MSG* message, HWND window, UINT first, UINT last) {
  const auto matches = [&](const MSG& m) {
    if (m.message == WM_QUIT) return true;
    if (window != 0 && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
  };
  const auto found = std::find_if(gQueue.begin(), gQueue.end(), matches);
  if (found == gQueue.end()) return false;
  *message = *found;
  gQueue.erase(found);
  return true;
}

bool QuitPending() {
  return std::any_of(gQueue.begin(), gQueue.end(),
                     [](const MSG& m) { return m.message == WM_QUIT; });
}

}  // namespace layer

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  layer::Post(MSG{window, message, wParam, lParam});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  layer::Post(MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return layer::Deliver(window, message, wParam, lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // no WM_CHAR: nothing reads them

LRESULT DispatchMessage(const MSG* message) {
  if (!message) return 0;
  return layer::Deliver(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
  if (!QCoreApplication::instance()) layer::StartApplication(nullptr, nullptr);
  MSG taken{};
  while (!layer::TakeMessage(&taken, window, first, last)) {
    if (layer::DoIdleWork()) continue;  // it may have posted something
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (message) *message = taken;
  return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (!(remove & PM_REMOVE)) return FALSE;
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  MSG taken{};
  if (!layer::TakeMessage(&taken, window, first, last)) return FALSE;
  if (message) *message = taken;
  return TRUE;
}
