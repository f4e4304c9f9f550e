// The tender window's messages: through the message service, under the window's caption.
#pragma once

#include <QString>

#include "MessageService.h"
#include "awards/core/TenderHead.h"

namespace awards {

inline MessageService& Messages() {
  return CurrentMessageService();
}

// The notice as an error or an information; nothing for an empty one.
inline void Tell(const Notice& notice, const QString& caption = QStringLiteral("Ausschreibung")) {
  if (!notice.Shown()) return;
  Messages().Show(
      notice.kind == Notice::Kind::Error ? MessageKind::Error : MessageKind::Information, caption,
      notice.text);
}

}  // namespace awards
