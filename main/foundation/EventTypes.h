// Every custom event type of the program, in one place so that no two share a number. A new
// event type gets its name here and nowhere else a number.
//
// The window messages keep the offsets of the original messages (QEvent::User is the counterpart
// of WM_USER); the attached-label query keeps its message number. The call monitor's events are
// posted from its receiving thread to the main thread.
#pragma once

#include <QEvent>
#include <algorithm>
#include <array>

// A form's record changed: its bound controls read their fields again (FieldMessages.h).
constexpr QEvent::Type WM_READFIELDS = QEvent::Type(QEvent::User + 400);
// Amounts are to be shown in another currency (FieldMessages.h).
constexpr QEvent::Type WM_CURRENCYCHANGE = QEvent::Type(QEvent::User + 401);
// The focus moves to the next or previous control (FieldMessages.h).
constexpr QEvent::Type WM_NEXTDLGCTL = QEvent::Type(QEvent::User + 402);
// Asks a control for its attached label (AttachedLabel.h).
constexpr QEvent::Type WM_QUERYATTACHEDLABEL = QEvent::Type(0x7F04);
// The call monitor: a message received, and the last connection ended (CapiCallBack.h).
constexpr QEvent::Type kCapiReceivedEvent = QEvent::Type(QEvent::User + 410);
constexpr QEvent::Type kCapiAllDisconnectedEvent = QEvent::Type(QEvent::User + 411);

namespace event_types {

inline constexpr std::array kAll = {WM_READFIELDS,      WM_CURRENCYCHANGE,
                                    WM_NEXTDLGCTL,      WM_QUERYATTACHEDLABEL,
                                    kCapiReceivedEvent, kCapiAllDisconnectedEvent};

constexpr bool AllDistinctAndUser() {
  for (size_t i = 0; i < kAll.size(); ++i) {
    if (kAll[i] < QEvent::User || kAll[i] > QEvent::MaxUser) return false;
    for (size_t j = i + 1; j < kAll.size(); ++j)
      if (kAll[i] == kAll[j]) return false;
  }
  return true;
}
static_assert(AllDistinctAndUser(), "every custom event type needs a number of its own");

}  // namespace event_types
