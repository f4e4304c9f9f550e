// The message service of the programs with windows: a modal QMessageBox with the icon of the kind
// and an OK button, over the active window; without a QApplication (a console program) what
// ErrorStreamMessageService does. InstallBTRVQtHooks makes it the default service.
#pragma once

#include "MessageService.h"

class MessageBoxService : public ErrorStreamMessageService {
 public:
  void Show(MessageKind kind, const QString& caption, const QString& text) override;
  MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                    MessageButtons buttons, MessageAnswer preset) override;
};
