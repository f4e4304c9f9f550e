// What the sheets of the calculation editor share inside calc_core.
#pragma once

#include <QString>

#include "MessageService.h"
#include "calc/core/PosKalkRules.h"

namespace calc {

// Raises std::invalid_argument for a level other than 1..3.
inline void CheckSheetLevel(int level) {
  CheckLevel(level);
}

// An information question with "Ja" and "Nein".
inline MessageAnswer AskYesNo(MessageService& messages, const QString& text) {
  return messages.Ask(MessageKind::Information, QStringLiteral("Information"), text,
                      MessageButtons::YesNo, MessageAnswer::Yes);
}

inline void ShowSheetMessage(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QStringLiteral("Kalkulation"), text);
}

}  // namespace calc
