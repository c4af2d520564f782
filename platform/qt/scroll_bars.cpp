// Scroll bars on Qt's QScrollBar. The layer keeps each bar's range, page and
// position itself: a user's scroll reaches the procedure first, and the bar
// then shows the position the procedure set, as on the old platform.
#include <QScrollBar>

#include <algorithm>

#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"
#include "platform/scroll_bars.h"

namespace layer {
namespace {

// The bar's state in the caller's terms: max is the last unit of the range, not the highest
// position, and track is where the user last moved the slider, which pos need not follow.
struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;
};

constexpr const char* kStateProperty = "quorvelScroll";

// A bar that was never stored reads as all zeros. The fields are taken by index, so their order
// must stay the same as in Store.
ScrollState StateOf(const QScrollBar* bar) {
  const QVariant value = bar->property(kStateProperty);
  ScrollState state;
  if (value.isValid()) {
    const QList<QVariant> fields = value.toList();
    state = ScrollState{fields[0].toInt(), fields[1].toInt(), fields[2].toUInt(),
                        fields[3].toInt(), fields[4].toInt()};
  }
  return state;
}

void Store(QScrollBar* bar, const ScrollState& state) {
  bar->setProperty(kStateProperty, QList<QVariant>{state.min, state.max, state.page, state.pos,
                                                   state.track});
}

// The last position at which a whole page still fits. For 0 to 99 with a page of 10 it is 99 - 9 =
// 90; without a page it is max, and a page longer than the range gives min.
int HighestPosition(const ScrollState& state) {
  const int span = state.page > 0 ? static_cast<int>(state.page) - 1 : 0;
  return std::max(state.min, state.max - span);
}

void ShowState(QScrollBar* bar, const ScrollState& state) {
  // Signals are held back so that a position set by the program is not taken for the user's
  // scrolling.
  const QSignalBlocker quiet(bar);
  // The range goes first, because Qt cuts the value to the range it has at that moment.
  bar->setRange(state.min, HighestPosition(state));
  bar->setPageStep(std::max(1, static_cast<int>(state.page)));
  // A tenth of a page, but at least 1: a page of 50 steps by 5, a page of 5 by 1.
  bar->setSingleStep(std::max(1, static_cast<int>(state.page) / 10));
  bar->setValue(state.pos);
  bar->setSliderPosition(state.pos);
}

WPARAM CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    // Dragging the slider arrives here, as a move action.
    default: return SB_THUMBTRACK;
  }
}

// Where the user's scrolling goes: to the frame's procedure for its own bars
// (controlId 0), or to the dialog with the control's handle in lParam.
void Connect(QScrollBar* bar, HWND target, int controlId) {
  const UINT message = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
  const auto tell = [bar, target, controlId, message](WPARAM code) {
    // Looked up at each scroll, because a control's bar is connected before it is even returned to
    // the code that makes the dialog.
    const HWND control = controlId ? ControlOf(target, controlId) : 0;
    Deliver(target, message, code, static_cast<LPARAM>(control.value));
    // The procedure has had its say; show the position it set.
    bar->setSliderPosition(StateOf(bar).pos);
  };
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, tell](int action) {
    if (action == QAbstractSlider::SliderNoAction) return;
    ScrollState state = StateOf(bar);
    // Qt sends this signal with the slider already moved but the value not yet changed. The new
    // place is stored first so that the procedure can ask for it with SIF_TRACKPOS. From 20 with a
    // page of 10, page down stores 30; if the procedure sets no position, tell puts the slider
    // back to 20.
    state.track = bar->sliderPosition();
    Store(bar, state);
    tell(CodeOf(action));
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar,
                   [tell] { tell(SB_THUMBPOSITION); });
}

FrameWidget* FrameOfWindow(HWND window) {
  WindowRecord* record = FindWindow(window);
  // The cast below is unchecked, so only top-level windows, whose widget is a FrameWidget, may
  // reach it.
  if (!record || record->kind != WindowKind::TopLevel || !record->widget) return nullptr;
  return static_cast<FrameWidget*>(record->widget.data());
}

// For SB_CTL the window is itself the bar; otherwise bar is the index into the frame's own bars.
// Those are made on first need and start hidden, and make is false for callers that only want to
// look.
QScrollBar* BarOf(HWND window, int bar, bool make) {
  if (bar == SB_CTL) {
    WindowRecord* record = FindWindow(window);
    return record ? qobject_cast<QScrollBar*>(record->widget.data()) : nullptr;
  }
  FrameWidget* frame = FrameOfWindow(window);
  if (!frame || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  if (!frame->scrollBars[bar] && make) {
    auto* made = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, frame);
    made->setFocusPolicy(Qt::NoFocus);
    made->hide();
    Connect(made, window, 0);
    frame->scrollBars[bar] = made;
  }
  return frame->scrollBars[bar];
}

}  // namespace

// A dialog's "SCROLLBAR" control.
QWidget* MakeScrollBarControl(QWidget* parent, DWORD style, HWND dialog, int id) {
  auto* bar = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
  bar->setFocusPolicy(Qt::NoFocus);
  Connect(bar, dialog, id);
  return bar;
}

}  // namespace layer

using namespace layer;

// Changes only the parts named in fMask and keeps the rest. Returns the position after clamping,
// which can differ from the one asked for, or 0 when there is no bar.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL) {
  QScrollBar* scrollBar = BarOf(window, bar, info != nullptr);
  if (!scrollBar || !info) return 0;
  ScrollState state = StateOf(scrollBar);
  if (info->fMask & SIF_RANGE) {
    state.min = info->nMin;
    // A reversed range becomes an empty one at nMin, which keeps min <= max for the clamp below.
    state.max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) state.page = info->nPage;
  if (info->fMask & SIF_POS) state.pos = info->nPos;
  // Done even when no position was given, since a new range or page can lower the limit: at 95 in
  // 0 to 99, setting a page of 10 moves the position to 90.
  state.pos = std::clamp(state.pos, state.min, HighestPosition(state));
  Store(scrollBar, state);
  ShowState(scrollBar, state);
  if (bar != SB_CTL) {
    // A window's bar shows while there is something to scroll.
    const bool needed = state.page > 0 ? static_cast<std::int64_t>(state.max) - state.min + 1 >
                                             static_cast<std::int64_t>(state.page)
                                       : state.max > state.min;
    // True only when the visibility has to change, so the frame is not laid out again at every
    // scroll.
    if (needed == scrollBar->isHidden()) {
      scrollBar->setVisible(needed);
      if (FrameWidget* frame = FrameOfWindow(window)) LayOutFrame(*frame);
    }
  }
  return state.pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  QScrollBar* scrollBar = BarOf(window, bar, false);
  if (!info) return FALSE;
  // A bar that does not exist is not made here: the asked fields are filled with zeros and the
  // result is FALSE.
  const ScrollState state = scrollBar ? StateOf(scrollBar) : ScrollState{};
  if (info->fMask & SIF_RANGE) {
    info->nMin = state.min;
    info->nMax = state.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = state.page;
  if (info->fMask & SIF_POS) info->nPos = state.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state.track;
  return scrollBar ? TRUE : FALSE;
}
