#include "platform/qt/window_manager_hints.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(QUORVEL_HAVE_XCB)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#endif

namespace layer {

#if defined(QUORVEL_HAVE_XCB)
namespace {
// Qt's own connection to the X server; null off X11 or before Qt is up.
xcb_connection_t* XConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}
}  // namespace
#endif

void AskForCaptionOnly(QWidget* window) {
#if defined(QUORVEL_HAVE_XCB)
  xcb_connection_t* connection = window ? XConnection() : nullptr;
  if (!connection) return;
  constexpr char kName[] = "_MOTIF_WM_HINTS";
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return;
  // The Motif hints: functions and decorations given; move only; border and title.
  constexpr std::uint32_t kFunctions = 1, kDecorations = 2;
  constexpr std::uint32_t kMove = 4, kBorder = 2, kTitle = 8;
  const std::uint32_t hints[5] = {kFunctions | kDecorations, kMove, kBorder | kTitle, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      reply->atom, reply->atom, 32, 5, hints);
  std::free(reply);
  xcb_flush(connection);
#else
  (void)window;
#endif
}

void AwaitWindowSystem() {
#if defined(QUORVEL_HAVE_XCB)
  xcb_connection_t* connection = XConnection();
  if (!connection) return;
  // The server answers in order: once this is answered, all before it is done.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

}  // namespace layer
