/*
 * Reads and writes table fields by name and converts day counts and bookmarks into dates and
 * record positions; the readers turn a missing or null field into an empty text or 0.
 */
#include "awards/core/AwardTables.h"

#include "BTRVTables.h"

namespace awards {

namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

QString Text(const TBTRVTable& table, const char* field) {
  const TField* f = table.FindField(field);
  if (!f || f->IsNull()) return {};
  return QString::fromStdString(f->AsString()).trimmed();
}

int32_t Integer(const TBTRVTable& table, const char* field) {
  const TField* f = table.FindField(field);
  return !f || f->IsNull() ? 0 : f->AsInteger();
}

double Real(const TBTRVTable& table, const char* field) {
  const TField* f = table.FindField(field);
  return !f || f->IsNull() ? 0 : f->AsFloat();
}

void SetText(TBTRVTable& table, const char* field, const QString& value) {
  table.FieldByName(field)->SetAsString(value.toStdString());
}

void SetInteger(TBTRVTable& table, const char* field, int32_t value) {
  table.FieldByName(field)->SetAsInteger(value);
}

void SetReal(TBTRVTable& table, const char* field, double value) {
  table.FieldByName(field)->SetAsFloat(value);
}

double DateDays(const QDate& date) {
  return double(kDayZero.daysTo(date));
}

QDate DaysDate(double days) {
  // The cast drops the time of day: 45292.75 gives 01.01.2024.
  return kDayZero.addDays(qint64(days));
}

uint32_t CurrentRecordPosition(const TBTRVTable& table) {
  const TBookmark b = table.GetBookmark();
  if (b.size() < 4) return 0;
  // Low byte first: 01 02 00 00 gives 513. The uint8_t casts keep bytes from 0x80 up from being
  // sign-extended.
  return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}

}  // namespace awards
