// What the document pages of the exchange window change in the document on screen: the text and
// cut records of a position, the marks of an offer's positions and the delivery date of the head
// data. Plain functions on the document's records.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "wholesale/core/UGLDocument.h"

namespace wholesale {

// The head data page's label of a document kind code; empty for other codes.
QString HeadKindLabel(const QString& code);

// "Lieferdatum:": ticked when the date is 20050001 or later; the date shown (today when not).
bool DeliveryDateTicked(int lieferDatum);
QDate DeliveryDateShown(int lieferDatum, const QDate& today);
// The stored yyyymmdd: the date when ticked and after now, else 0.
int DeliveryDateToStore(bool ticked, const QDate& date, const QDateTime& now);

// A text line (0..2) of the position's text record, made when needed and removed when all three
// lines are empty.
void SetPositionText(TPOS& pos, int line, const QString& text);
// A cut size (0 Breite, 1 Hoehe, 2 Staerke) in mm; a size record with some size marks the
// position "J", none removes record and mark.
void SetPositionSize(TPOS& pos, int which, const QString& text);

// An offer's marks: "Löschen" marks a position deleted ("L"), "Bestellen" takes the mark back.
void ToggleDeleted(TPOS& pos);
// "Alternative Position akzeptieren": the alternative ("A") at index takes the position number of
// the row before, loses its mark, and the row before is marked deleted. False when not possible.
bool AcceptAlternative(TPosList& list, int index);

// The price unit as the lists show it: 10 to the power of PE.
QString PriceUnitText(const QString& pe);

}  // namespace wholesale
