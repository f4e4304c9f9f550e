/*
 * Converts Qt values into what record buffers and messages take; PutText changes the buffer and
 * does not post the record itself.
 */
#include "editor/forms/BandRecords.h"

#include <QDate>

#include "MessageService.h"
#include "VAccess.h"

namespace editor {

void PutText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

int TodayDayNumber() {
  // The base day counts as 0, so 1 January 1900 is 2.
  return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

void ShowBandError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

QString QuotedNumber(const QString& number) {
  return u'"' + number + u'"';
}

}  // namespace editor
