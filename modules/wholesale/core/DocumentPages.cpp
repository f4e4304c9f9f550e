/*
 * Translates between the fields of the document pages and the records they edit. The setters
 * create an optional record on first input, write one field through an index table and drop the
 * record again once nothing is left in it, so an existing record means there is content. The date
 * functions share one tick test, so what is shown and what counts as set agree.
 */
#include "wholesale/core/DocumentPages.h"

#include <cmath>

#include "common/core/LibHelpers.h"

namespace wholesale {

QString HeadKindLabel(const QString& code) {
  switch (TUGL3::KindNumber(code)) {
    case 1:
      return QStringLiteral("Abrufauftrag");
    case 2:
      return QStringLiteral("Preisanfrage");
    case 3:
      return QStringLiteral("Bestellauftrag");
    case 4:
      return QStringLiteral("Preisangebot");
    case 5:
      return QStringLiteral("Auftragsbestätigung");
    default:
      return {};
  }
}

bool DeliveryDateTicked(int lieferDatum) {
  return lieferDatum >= 20050001;
}

QDate DeliveryDateShown(int lieferDatum, const QDate& today) {
  if (!DeliveryDateTicked(lieferDatum)) return today;
  // Splits the number by division: 20240315 gives 2024, 3 and 15. 20240231 passes the tick test
  // but is no real day, so today is shown.
  const QDate d(lieferDatum / 10000, lieferDatum % 10000 / 100, lieferDatum % 100);
  return d.isValid() ? d : today;
}

int DeliveryDateToStore(bool ticked, const QDate& date, const QDateTime& now) {
  // Today's midnight has already passed, so today is stored as 0 as well; tomorrow is the earliest
  // date kept.
  if (!ticked || !date.isValid() || date.startOfDay() <= now) return 0;
  return date.year() * 10000 + date.month() * 100 + date.day();
}

void SetPositionText(TPOS& pos, int line, const QString& text) {
  // Clearing a line of a position without a record must not create one.
  if (!pos.POT && !text.isEmpty()) pos.POT = POT_set();
  if (!pos.POT) return;
  QString* lines[] = {&pos.POT->Text1, &pos.POT->Text2, &pos.POT->Text3};
  if (line < 0 || line > 2) return;
  *lines[line] = text.left(40);
  if (pos.POT->Text1.isEmpty() && pos.POT->Text2.isEmpty() && pos.POT->Text3.isEmpty()) {
    pos.POT.reset();
    return;
  }
  pos.POT->PosNr2 = pos.POA.PosNr2;
  pos.POT->PosNr = pos.POA.PosNr;
}

void SetPositionSize(TPOS& pos, int which, const QString& text) {
  if (!pos.POZ && !text.isEmpty()) pos.POZ = POZ_set();
  if (!pos.POZ) return;
  int* sizes[] = {&pos.POZ->Breite, &pos.POZ->Hoehe, &pos.POZ->Staerke};
  if (which < 0 || which > 2) return;
  *sizes[which] = libframe::StrToIntOrZero(text);
  if (pos.POZ->Hoehe + pos.POZ->Breite + pos.POZ->Staerke > 0) {
    pos.POZ->PosNr2 = pos.POA.PosNr2;
    pos.POZ->PosNr = pos.POA.PosNr;
    pos.POA.MassKennung = QStringLiteral("J");
  } else {
    pos.POZ.reset();
    pos.POA.MassKennung.clear();
  }
}

void ToggleDeleted(TPOS& pos) {
  pos.POA.PosStatus = pos.POA.PosStatus == u"L" ? QString() : QStringLiteral("L");
}

bool AcceptAlternative(TPosList& list, int index) {
  TPOS* alternative = list.Items(index);
  TPOS* before = list.Items(index - 1);
  if (!alternative || !before || alternative->POA.PosStatus != u"A") return false;
  alternative->POA.PosNr = before->POA.PosNr;
  alternative->POA.PosStatus.clear();
  before->POA.PosStatus = QStringLiteral("L");
  return true;
}

QString PriceUnitText(const QString& pe) {
  bool ok = false;
  const int code = pe.trimmed().toInt(&ok);
  // "2" gives 100; text that is no number counts as a unit of 1.
  return libframe::FloatText(ok ? std::pow(10.0, code) : 1.0);
}

}  // namespace wholesale
