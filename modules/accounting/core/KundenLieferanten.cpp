/*
 * Looks up one customer or supplier by account number and keeps its master data as trimmed text.
 * The number range decides which view is searched, and that view stays open between reads until
 * the destructor closes it. The database is held by reference and must outlive the object.
 */
#include "KundenLieferanten.h"

#include <exception>

#include "BTRVTables.h"
#include "WKDatenbank.h"
#include "common/core/LibHelpers.h"

namespace accounting {

TKundeLieferant::TKundeLieferant(TWerkoraDatenbank& database, QString folder)
    : Database(database), Folder(std::move(folder)) {}

TKundeLieferant::~TKundeLieferant() {
  for (const char* name : {"KRE", "DEB"}) {
    TBTRVTable* view = Database.View(name);
    // An exception leaving a destructor would end the program, so a failed close is swallowed, and
    // the second view still gets its turn.
    try {
      if (view && view->Active()) view->Close();
    } catch (const std::exception&) {
      // Closed at the end of a run; nothing left to tell.
    }
  }
}

void TKundeLieferant::Clear() {
  for (QString* s :
       {&Konto,    &Key,       &Bezeichn,   &Gruppe, &Strasse,     &Ort,      &Anrede, &Branche,
        &Postfach, &Telefon,   &Telex,      &BTX,    &Ansprech,    &Telefon1, &Bank,   &KontoNr,
        &BLZ,      &Bemerkung, &Bemerkung1, &Land,   &AutoTelefon, &URL,      &EMail,  &KZ})
    s->clear();
  Kostenstelle = Pers_Anrede = Status = -1;
}

bool TKundeLieferant::Read(const QString& accountText) {
  // Clearing first means a failed read never leaves the previous account's data behind; Status
  // then stays -1.
  Clear();
  if (!libframe::IsDigits(accountText)) return false;
  // A number too long for 64 bits converts to 0 and falls outside both ranges below. Leading zeros
  // vanish, so "010001" is searched as "10001".
  const qint64 number = accountText.toLongLong();
  std::string view;
  QString kind;
  if (number >= 10001 && number <= 69999) {
    view = "DEB";
    kind = QStringLiteral("D");
  } else if (number >= 70000 && number <= 99999) {
    view = "KRE";
    kind = QStringLiteral("K");
  } else {
    return false;
  }
  // Opened once for a run, as the receipts book is.
  TBTRVTable* table = Database.View(view);
  if (!(table && table->Active()) && !Database.OpenTable(view)) return false;
  // The key values below must follow this field order: for 70000 they are "K", "70000" and
  // extension 0.
  table->SetIndexFieldNames("KZ;Konto;Extension");
  if (!table->FindKey({TFieldValue(kind.toStdString()),
                       TFieldValue(QString::number(number).toStdString()),
                       TFieldValue(int64_t(0))}))
    return false;
  MessageService& messages = Database.Messages();
  bool n = false;
  const auto text = [&](const char* f) { return ReadTextField(messages, table, f, n).trimmed(); };
  Konto = text("Konto");
  Key = text("Key");
  Bezeichn = text("Bezeichn");
  Gruppe = text("Gruppe");
  Strasse = text("Strasse");
  Ort = text("Ort");
  Anrede = text("Anrede");
  Branche = text("Branche");
  Postfach = text("Postfach");
  Telefon = text("Telefon");
  Telex = text("Telex");
  BTX = text("BTX");
  Ansprech = text("Ansprech");
  Telefon1 = text("Telefon1");
  Bank = text("Bank");
  KontoNr = text("KontoNr");
  BLZ = text("Blz");
  Bemerkung = text("Bemerkung");
  Bemerkung1 = text("Bemerkung1");
  Land = text("Land");
  Kostenstelle = ReadIntField(messages, table, QStringLiteral("Kostenstelle"), n);
  Pers_Anrede = ReadIntField(messages, table, QStringLiteral("Pers_Anrede"), n);
  AutoTelefon = text("AutoTelefon");
  URL = text("URL");
  EMail = text("EMail");
  KZ = kind;
  // Set after the fields are read, so 0 marks a complete record.
  Status = 0;
  return true;
}

}  // namespace accounting
