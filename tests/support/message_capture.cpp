/*
 * Puts two recording handlers in place of the message box and the save dialog, and puts the former
 * handlers back at the end. The records are file-level state that a new MessageCapture clears, so
 * keep one alive at a time. shown() and offeredNames() return references into that state, which
 * change as more dialogs open.
 */
#include "tests/support/message_capture.h"

#include <cstring>

#include "platform/common_dialogs.h"
#include "platform/message_box.h"

namespace {

std::vector<ShownMessage> gShown;
std::string gChosenPath;
std::vector<std::string> gOffered;
MessageBoxHandler gPreviousBox = nullptr;
SaveFileNameHandler gPreviousSave = nullptr;

int RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  gShown.push_back({text ? text : "", caption ? caption : "", style, owner});
  return IDOK;
}

BOOL ChooseSavePath(OPENFILENAME* dialog) {
  // The offered name is kept before the chosen path overwrites the same buffer.
  gOffered.emplace_back(dialog->lpstrFile ? dialog->lpstrFile : "");
  // The path needs room for its closing zero: with nMaxFile 260, 259 characters fit and 260 are
  // answered as a cancel.
  if (gChosenPath.empty() || gChosenPath.size() >= dialog->nMaxFile) return FALSE;
  std::memcpy(dialog->lpstrFile, gChosenPath.c_str(), gChosenPath.size() + 1);
  return TRUE;
}

}  // namespace

MessageCapture::MessageCapture() {
  gShown.clear();
  gChosenPath.clear();
  gOffered.clear();
  gPreviousBox = SetMessageBoxHandler(RecordBox);
  gPreviousSave = SetSaveFileNameHandler(ChooseSavePath);
}

MessageCapture::~MessageCapture() {
  SetMessageBoxHandler(gPreviousBox);
  SetSaveFileNameHandler(gPreviousSave);
}

const std::vector<ShownMessage>& MessageCapture::shown() const { return gShown; }
void MessageCapture::Clear() { gShown.clear(); }
void MessageCapture::ChoosePath(const std::string& path) { gChosenPath = path; }
const std::vector<std::string>& MessageCapture::offeredNames() const { return gOffered; }

void PrintTo(const ShownMessage& message, std::ostream* out) {
  *out << '"' << message.caption << ": " << message.text << "\" (style " << message.style << ")";
}
