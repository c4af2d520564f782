/*
 * Sends cursor calls through a table of functions that starts with a headless set, which only
 * tracks a handle and a count.
 */
#include "platform/cursors.h"

namespace {

HCURSOR gCurrent = 0;
int gShowCount = 0;

HCURSOR HeadlessLoad(HINSTANCE, LPCSTR name) {
  // The resource number sits in the pointer's low 16 bits, so IDC_ARROW yields 32512.
  return static_cast<HCURSOR>(reinterpret_cast<std::uintptr_t>(name) & 0xFFFF);
}
HCURSOR HeadlessSet(HCURSOR cursor) {
  HCURSOR old = gCurrent;
  gCurrent = cursor;
  return old;
}
int HeadlessShow(BOOL show) { return show ? ++gShowCount : --gShowCount; }

const CursorCalls kHeadless = {HeadlessLoad, HeadlessSet, HeadlessShow};
const CursorCalls* gCalls = &kHeadless;

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) { return gCalls->load(instance, name); }
HCURSOR SetCursor(HCURSOR cursor) { return gCalls->set(cursor); }
int ShowCursor(BOOL show) { return gCalls->show(show); }
// Only the pointer is kept, so the table must outlive its use.
void SetCursorCalls(const CursorCalls* calls) { gCalls = calls ? calls : &kHeadless; }
