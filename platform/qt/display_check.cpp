// Whether the window system can be reached before Qt is asked to: Qt ends
// the program with an abort when its platform finds no display.
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef QUORVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "platform/qt/start.h"

namespace layer {
namespace {

bool Empty(const char* value) { return !value || !*value; }

}  // namespace

std::string UnreachableDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Another platform (offscreen, wayland...) is Qt's to judge.
  if (!Empty(platform) && std::strncmp(platform, "xcb", 3) != 0) return {};
  const char* display = std::getenv("DISPLAY");
  if (Empty(display)) {
    if (Empty(platform) && !Empty(std::getenv("WAYLAND_DISPLAY"))) return {};
    return "no display (DISPLAY is empty)";
  }
#ifdef QUORVEL_HAVE_XCB
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) return std::string("the display ") + display + " cannot be reached";
#endif
  return {};
}

}  // namespace layer
