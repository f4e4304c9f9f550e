// Hands each message on to the service installed at that moment: an object a fixture makes before
// SetUp installs the recorder, and is handed this, still reaches the recorder.
#pragma once

#include "MessageService.h"

class CurrentMessages final : public MessageService {
 public:
  void Show(MessageKind kind, const QString& caption, const QString& text) override {
    CurrentMessageService().Show(kind, caption, text);
  }
  MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                    MessageButtons buttons, MessageAnswer preset) override {
    return CurrentMessageService().Ask(kind, caption, text, buttons, preset);
  }
};
