// TKundeLieferant: one customer (accounts 10001..69999, view DEB) or supplier (70000..99999,
// view KRE) of the address file, read by account number. Texts are empty and numbers -1 after
// Clear; Read fills them from the address record.
#pragma once

#include <QString>

namespace accounting {

class TWerkoraDatenbank;

class TKundeLieferant {
 public:
  TKundeLieferant(TWerkoraDatenbank& database, QString folder);
  // Closes KRE and DEB when open.
  ~TKundeLieferant();

  void Clear();
  // False for a text that is not all digits, a number outside both ranges or no such address.
  bool Read(const QString& accountText);

  TWerkoraDatenbank& Database;
  QString Folder;
  QString Konto, Key, Bezeichn, Gruppe, Strasse, Ort, Anrede, Branche, Postfach, Telefon, Telex,
      BTX, Ansprech, Telefon1, Bank, KontoNr, BLZ, Bemerkung, Bemerkung1, Land;
  int Kostenstelle = -1, Pers_Anrede = -1;
  QString AutoTelefon, URL, EMail, KZ;
  int Status = -1;
};

}  // namespace accounting
