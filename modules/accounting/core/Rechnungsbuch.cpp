#include "Rechnungsbuch.h"

#include <exception>

#include "BTRVTables.h"
#include "MessageService.h"
#include "WKDatenbank.h"

namespace accounting {

TRechnungsbuch::TRechnungsbuch(TWerkoraDatenbank& database, QString folder)
    : Database(database), Folder(std::move(folder)) {}

TRechnungsbuch::~TRechnungsbuch() {
  TBTRVTable* rea = Database.View("REA");
  try {
    if (rea && rea->Active()) rea->Close();
  } catch (const std::exception&) {
    // The view is closed at the end of a run; there is no one left to tell.
  }
}

void TRechnungsbuch::Clear() {
  lfdNrE = lfdNrA = ID = -1;
  EA.clear();
  Datum = ZielDatum = SkontoDatum = QDate();
  BelegNr.clear();
  Projektnr.clear();
  SkontoProz = SkontoWert = 0;
  Konto.clear();
  Name.clear();
  Netto = Mwst = MwStProz = Brutto = 0;
  MwStKZ = ausJournal = ausOP = ausFibu = nachJour = nachOP = nachFibu = Sachkonto = -1;
  Suchbegriff.clear();
  Datev_Status = SachkontoMwStNF = -1;
  MwStNachforderung = Gesamtsumme = 0;
}

bool PositionInvoice(TWerkoraDatenbank& database, const QString& number, const QString& kind,
                     const QDate& dateFrom, const QDate& dateTo, bool& found) {
  found = false;
  TBTRVTable* rea = database.View("REA");
  if (!rea || !rea->Active() || (kind != u"E" && kind != u"A")) return false;
  bool isNumber = false;
  const qint64 wanted = number.toLongLong(&isNumber);
  if (!isNumber) return false;
  rea->SetIndexName(kind == u"E" ? "0" : "1");
  if (!rea->FindKey({TFieldValue(int64_t(wanted)), TFieldValue(kind.toStdString())})) return false;
  found = true;
  MessageService& messages = database.Messages();
  const QString numberField = QStringLiteral("lfdNr") + kind;
  bool isNull = false;
  // Records of one number and kind stand together in key order: the first of another ends the
  // search.
  for (; !rea->Eof(); rea->Next()) {
    if (ReadIntField(messages, rea, numberField, isNull) != wanted || isNull ||
        ReadTextField(messages, rea, QStringLiteral("EA"), isNull).trimmed() != kind)
      return false;
    const QDate date = ReadDateField(messages, rea, QStringLiteral("Datum"));
    if (date.isValid() && date >= dateFrom && date <= dateTo) return true;
  }
  return false;
}

bool TRechnungsbuch::Find(const QString& number, const QString& kind, const QDate& dateFrom,
                          const QDate& dateTo) {
  Clear();
  if (kind != u"E" && kind != u"A") return false;
  MessageService& messages = Database.Messages();
  const auto showStatus = [&] {
    messages.Show(MessageKind::Information, QStringLiteral("Information"),
                  Database.FileStatusText("REA"));
  };
  // Opened once for a run: opening the book again for every invoice cost more than the search.
  const TBTRVTable* open = Database.View("REA");
  if (!(open && open->Active()) && !Database.OpenTable("REA")) {
    showStatus();
    return false;
  }
  bool found = false;
  if (!PositionInvoice(Database, number, kind, dateFrom, dateTo, found)) {
    if (!found) showStatus();
    return false;
  }
  const TBTRVTable* rea = Database.View("REA");
  bool n = false;
  const auto integer = [&](const char* f) { return ReadIntField(messages, rea, f, n); };
  const auto real = [&](const char* f) { return ReadRealField(messages, rea, f, n); };
  const auto text = [&](const char* f) { return ReadTextField(messages, rea, f, n).trimmed(); };
  lfdNrE = integer("lfdNrE");
  lfdNrA = integer("lfdNrA");
  ID = integer("ID");
  EA = kind;
  Datum = ReadDateField(messages, rea, QStringLiteral("Datum"));
  BelegNr = text("BelegNr");
  Projektnr = text("Projektnr");
  ZielDatum = ReadDateField(messages, rea, QStringLiteral("ZielDatum"));
  SkontoDatum = ReadDateField(messages, rea, QStringLiteral("SkontoDatum"));
  SkontoProz = real("SkontoProz");
  SkontoWert = real("SkontoWert");
  Konto = text("Konto");
  Name = text("Name");
  Netto = real("Netto");
  MwStKZ = integer("MwStKZ");
  Mwst = real("Mwst");
  MwStProz = real("MwStProz");
  Brutto = real("Brutto");
  ausJournal = integer("ausJournal");
  ausOP = integer("ausOP");
  ausFibu = integer("ausFibu");
  nachJour = integer("nachJour");
  nachOP = integer("nachOP");
  nachFibu = integer("nachFibu");
  Sachkonto = integer("Sachkonto");
  Suchbegriff = text("Suchbegriff");
  Datev_Status = integer("Datev_Status");
  MwStNachforderung = real("MwStNachforderung");
  SachkontoMwStNF = integer("SachkontoMwStNF");
  Gesamtsumme = real("Gesamtsumme");
  return true;
}

}  // namespace accounting
