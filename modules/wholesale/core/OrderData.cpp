/*
 * Splits an order line's text into two fields and lays out a supplier's details as label and value
 * rows for display.
 */
#include "wholesale/core/OrderData.h"

namespace wholesale {

void T_MAT_Data::SetText1(const QString& line) {
  if (line.size() <= 41) {
    Text1 = line;
    return;
  }
  // A text of 50 characters gives 41 in Text1 and 9 in Text2; the cut ignores word boundaries.
  Text1 = line.left(41);
  Text2 = line.mid(41);
}

QString T_KRE_Data::DetailText() const {
  const QString end = QStringLiteral("\r\n");
  auto row = [&](const char* label, const QString& value) {
    return QString::fromUtf8(label) + u'\t' + value;
  };
  // Double line ends put a blank row between groups; the last row ends without one.
  return row("Lief.Nr :\t", LiefNr) + end + end + row("Name1 : ", Name1) + end +
         row("Name2 : ", Name2) + end + row("Name3 : ", Name3) + end + row("Name4 : ", Name4) +
         end + end + row("Strasse : ", Strasse) + end + row("Plz/Ort : ", PlzOrt) + end + end +
         row("Kundennr : ", KundenNr) + end + end + row("Telefon : ", Telefon) + end + end +
         row("Ansprech. : ", Ansprech) + end + row("Durchwahl : ", Durchwahl);
}

}  // namespace wholesale
