// Message boxes and save dialogs answered by the test: every box is recorded
// instead of shown, and the save dialog "chooses" a path the test names.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct ShownMessage {
  std::string text;
  std::string caption;
  UINT style;
};

// While alive, message boxes are recorded and the save dialog returns
// `chosenPath` (or reports a cancel when it is empty).
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<ShownMessage>& shown() const;
  void Clear();
  void ChoosePath(const std::string& path);
};
