// Handles of every kind with a table (windows, menus, device contexts,
// brushes, accelerator tables, memory blocks): a handle kept after its object
// is gone is refused, also once its slot holds a new object, and the new
// object's handle differs from the old one. Kinds are distinct types, so one
// cannot pass for another.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/qt/inspect/inspect.h"
#include "tests/platform/test_resources.h"

static_assert(!std::is_convertible_v<HMENU, HWND>);
static_assert(!std::is_convertible_v<HWND, HMENU>);
static_assert(!std::is_convertible_v<HDC, HWND>);
static_assert(!std::is_convertible_v<HBRUSH, HDC>);
static_assert(!std::is_convertible_v<HGLOBAL, HWND>);
static_assert(!std::is_convertible_v<HGDIOBJ, HBRUSH>);
static_assert(!std::is_convertible_v<HBRUSH, HPEN>);
static_assert(!std::is_convertible_v<int, HWND>);
static_assert(!std::is_convertible_v<HACCEL, HMENU>);
static_assert(std::is_convertible_v<HBRUSH, HGDIOBJ>);  // SelectObject, DeleteObject

namespace {

// One kind of object, seen through the calls the program makes. Handles
// travel as their numbers so that one table holds every kind.
struct Kind {
  std::string name;
  std::function<std::uint16_t()> make;          // 0 when the table is full
  std::function<void(std::uint16_t)> release;
  std::function<bool(std::uint16_t)> accepted;  // the calls take the handle
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

HWND host = 0;  // a window for the device contexts and brushes
HDC hostDc = 0;
std::map<std::uint16_t, HWND> menuWindows;

HWND NewWindow(const char* windowClass) {
  return CreateWindow(windowClass, "handles", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                      kTestInstance, nullptr);
}

std::vector<Kind> Kinds() {
  return {
      {"Window", [] { return NewWindow(kPlainClass).value; },
       [](std::uint16_t h) { DestroyWindow(HWND(h)); },
       [](std::uint16_t h) { return IsWindow(HWND(h)) == TRUE; }},
      {"Menu",
       [] {
         const HWND window = NewWindow(kTestClass);
         const HMENU menu = GetMenu(window);
         if (!menu || !GetSubMenu(menu, 0)) {  // no room left for the bar and its popup
           DestroyWindow(window);
           return std::uint16_t{0};
         }
         menuWindows[menu.value] = window;
         return menu.value;
       },
       [](std::uint16_t h) {
         DestroyWindow(menuWindows[h]);
         menuWindows.erase(h);
       },
       [](std::uint16_t h) { return GetMenuState(HMENU(h), 0, MF_BYPOSITION) != UINT(-1); }},
      {"DeviceContext", [] { return GetDC(host).value; },
       [](std::uint16_t h) { ReleaseDC(host, HDC(h)); },
       [](std::uint16_t h) { return Rectangle(HDC(h), 0, 0, 2, 2) == TRUE; }},
      {"Brush", [] { return CreateSolidBrush(RGB(1, 2, 3)).value; },
       [](std::uint16_t h) { DeleteObject(HBRUSH(HGDIOBJ(h))); },
       [](std::uint16_t h) {
         const HGDIOBJ previous = SelectObject(hostDc, HGDIOBJ(h));
         if (previous) SelectObject(hostDc, previous);
         return bool(previous);
       }},
      {"AcceleratorTable",
       [] {
         const ACCEL entry = {FVIRTKEY, VK_F1, 4242};
         return CreateAcceleratorTable(&entry, 1).value;
       },
       [](std::uint16_t h) { DestroyAcceleratorTable(HACCEL(h)); },
       [](std::uint16_t h) {
         const MSG key = {host, WM_KEYDOWN, VK_F1, 0};
         return TranslateAccelerator(host, HACCEL(h), &key) == 1;
       }},
      {"MemoryBlock", [] { return GlobalAlloc(GMEM_MOVEABLE, 16).value; },
       [](std::uint16_t h) { GlobalFree(HGLOBAL(h)); },
       [](std::uint16_t h) {
         if (!GlobalLock(HGLOBAL(h))) return false;
         GlobalUnlock(HGLOBAL(h));
         return true;
       }},
  };
}

class StaleHandle : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    host = NewWindow(kPlainClass);
    hostDc = GetDC(host);
    ASSERT_TRUE(hostDc);
  }
  void TearDown() override {
    ReleaseDC(host, hostDc);
    DestroyWindow(host);
    PumpMessages();
    DrainQueue();
  }
};

TEST_P(StaleHandle, IsRefusedAfterItsObjectIsGoneAndAfterItsSlotIsTakenAgain) {
  const Kind& kind = GetParam();
  const std::uint16_t gone = kind.make();
  ASSERT_NE(gone, 0);
  ASSERT_TRUE(kind.accepted(gone));
  kind.release(gone);
  EXPECT_FALSE(kind.accepted(gone));

  // Take every slot, the one of the gone object among them.
  std::vector<std::uint16_t> live;
  for (int i = 0; i < 0x10000; ++i) {
    const std::uint16_t made = kind.make();
    if (made == 0) break;
    live.push_back(made);
  }
  ASSERT_FALSE(live.empty());
  ASSERT_LT(live.size(), 0x10000u) << "the table never fills";
  EXPECT_FALSE(kind.accepted(gone)) << "a stale handle names the object in its old slot";
  for (const std::uint16_t made : live) EXPECT_NE(made, gone);

  // With one slot free, the next object takes it under a new handle.
  const std::uint16_t last = live.back();
  live.pop_back();
  kind.release(last);
  const std::uint16_t again = kind.make();
  ASSERT_NE(again, 0);
  EXPECT_NE(again, last);
  EXPECT_TRUE(kind.accepted(again));
  EXPECT_FALSE(kind.accepted(last));
  live.push_back(again);
  for (const std::uint16_t made : live) kind.release(made);
  PumpMessages();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StaleHandle, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
