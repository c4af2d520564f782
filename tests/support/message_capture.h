// Message boxes and save dialogs answered by the test: every box is recorded
// instead of shown, and the save dialog "chooses" a path the test names.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/types.h"

struct ShownMessage {
  std::string text;
  std::string caption;
  UINT style;
  HWND owner{};
  bool operator==(const ShownMessage&) const = default;
};
void PrintTo(const ShownMessage& message, std::ostream* out);

// While alive, message boxes are recorded and the save dialog returns
// `chosenPath` (or reports a cancel when it is empty); the name the dialog
// offered each time it opened is kept.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<ShownMessage>& shown() const;
  void Clear();
  void ChoosePath(const std::string& path);
  const std::vector<std::string>& offeredNames() const;
};
