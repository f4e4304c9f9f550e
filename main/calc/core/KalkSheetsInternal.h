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
inline MessageAnswer AskYesNo(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Information, QStringLiteral("Information"), text,
                                     MessageButtons::YesNo, MessageAnswer::Yes);
}

inline void ShowSheetMessage(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, QStringLiteral("Kalkulation"), text);
}

}  // namespace calc
