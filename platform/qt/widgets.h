// The Qt widgets that stand for our windows: a top-level frame with its menu
// bar and client area, the client area that sends WM_PAINT, a dialog that
// only its procedure closes, and a control that keeps what GetDC drew on it.
#pragma once

#include <QDialog>
#include <QMenuBar>
#include <QImage>
#include <QWidget>

class QScrollBar;

#include "platform/types.h"

namespace layer {

class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

class FrameWidget : public QWidget {
 public:
  FrameWidget();
  QMenuBar* bar = nullptr;  // null when the window has no menu
  ClientWidget* client = nullptr;
  // Made when first asked for; each takes its room from the client area.
  QScrollBar* scrollBars[2] = {nullptr, nullptr};  // SB_HORZ, SB_VERT
  QWidget* statusLine = nullptr;
  int BarHeight(int width) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* parent);
  // Keys on the controls reach the procedure as WM_KEYDOWN first.
  bool eventFilter(QObject* object, QEvent* event) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A static control: shows its text and what was drawn on it through GetDC.
class CanvasWidget : public QWidget {
 public:
  CanvasWidget(QWidget* parent, DWORD style);
  DWORD style;
  QString text;
  QImage image;  // what GetDC drew; owned here so a held DC stays valid

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace layer
