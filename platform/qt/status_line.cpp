// The status line: a label along the bottom of the frame. Showing or hiding
// it gives its room back to the client area, which then gets WM_SIZE.
#include <QEvent>
#include <QLabel>

#include <algorithm>

#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"
#include "platform/status_line.h"
#include "platform/windowing.h"

namespace layer {
namespace {

class StatusLabel : public QLabel {
 public:
  explicit StatusLabel(FrameWidget* frame) : QLabel(frame), frame_(frame) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    setMargin(2);
  }

 protected:
  bool event(QEvent* event) override {
    const bool result = QLabel::event(event);
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
      LayOutFrame(*frame_);
      // The room the line gave or took may leave the client area's size as
      // it was (both cut to nothing): tell the procedure all the same.
      if (const HWND window = HandleOf(frame_)) {
        RECT client{};
        GetClientRect(window, &client);
        Deliver(window, WM_SIZE, 0,
                (std::min(client.bottom, 0xFFFF) << 16) | std::min(client.right, 0xFFFF));
      }
    }
    return result;
  }

 private:
  FrameWidget* frame_;
};

LRESULT StatusProcedure(HWND window, UINT message, WPARAM, LPARAM lParam) {
  WindowRecord* record = FindWindow(window);
  if (!record || !record->widget || message != SB_SETTEXT) return 0;
  static_cast<QLabel*>(record->widget.data())->setText(FromText(reinterpret_cast<LPCSTR>(lParam)));
  return TRUE;
}

}  // namespace

QString StatusTextOf(HWND window) {
  const WindowRecord* record = FindWindow(window);
  if (!record || record->kind != WindowKind::TopLevel || !record->widget) return QString();
  const auto* frame = static_cast<const FrameWidget*>(record->widget.data());
  const auto* label = qobject_cast<const QLabel*>(frame->statusLine);
  return label && !label->isHidden() ? label->text() : QString();
}

}  // namespace layer

using namespace layer;

HWND CreateStatusWindow(DWORD style, LPCSTR text, HWND parent, UINT id) {
  WindowRecord* owner = FindWindow(parent);
  if (!owner || owner->kind != WindowKind::TopLevel || !owner->widget) return 0;
  auto* frame = static_cast<FrameWidget*>(owner->widget.data());
  if (frame->statusLine) return HandleOf(frame->statusLine);
  auto* label = new StatusLabel(frame);
  label->setText(FromText(text));
  label->setVisible((style & WS_VISIBLE) != 0);
  WindowRecord record;
  record.kind = WindowKind::Control;
  record.widget = label;
  record.procedure = StatusProcedure;
  record.parent = parent;
  record.id = static_cast<int>(id);
  record.className = "msctls_statusbar32";
  record.style = style;
  const HWND status = AddWindow(record);
  if (!status) {
    delete label;
    return 0;
  }
  frame->statusLine = label;
  LayOutFrame(*frame);
  return status;
}
