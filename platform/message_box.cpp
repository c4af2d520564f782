/*
 * Sends each message box through one replaceable handler pointer, which SetMessageBoxHandler never
 * leaves null.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace {

int StandardErrorBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
  // Printing a null pointer with %s is undefined, so empty strings stand in.
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return IDOK;
}

MessageBoxHandler gHandler = StandardErrorBox;

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  return gHandler(owner, text, caption, style);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandler old = gHandler;
  gHandler = handler ? handler : StandardErrorBox;
  return old;
}
