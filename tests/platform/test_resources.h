// The module resources and helpers the layer's tests share: a menu like the
// program's, a small dialog template, an icon, and a window class whose
// procedure records every message it gets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/windowing.h"

constexpr HINSTANCE kTestInstance{7};
extern const char* const kTestClass;  // registered with the menu "TestMenu"
extern const char* const kPlainClass;  // no menu

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Every message the test procedure got, in order.
extern std::vector<Received> received;
// What the test procedure returns for WM_CLOSE: 0 hands it to DefWindowProc.
extern bool keepOnClose;

void RegisterTestClasses();
std::vector<UINT> MessagesOf(HWND window);
// Drops queued messages (a WM_QUIT from an earlier test included).
void DrainQueue();

// A fresh folder that is the current one while the object lives.
class ScopedFolder {
 public:
  ScopedFolder();
  ~ScopedFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
