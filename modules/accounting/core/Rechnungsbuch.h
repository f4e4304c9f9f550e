// TRechnungsbuch: one invoice of the receipts book (REA), found by its running number, its kind
// ("E" incoming, "A" outgoing) and the export period, as a copy of its fields. A null field reads
// as 0, 0.0, "" or an invalid date. Works on the view "REA" of the database object, which it does
// not own; Find opens it when it is not open.
#pragma once

#include <QDate>
#include <QString>

namespace accounting {

class TWerkoraDatenbank;

class TRechnungsbuch {
 public:
  TRechnungsbuch(TWerkoraDatenbank& database, QString folder);
  // Closes REA when it is open.
  ~TRechnungsbuch();

  void Clear();
  // The record of number and kind whose invoice date lies in dateFrom..dateTo. A number that is
  // not in the book shows the data file with the search's status; a kind other than "E" or "A",
  // and a record only outside the period, give false without a message.
  bool Find(const QString& number, const QString& kind, const QDate& dateFrom, const QDate& dateTo);

  TWerkoraDatenbank& Database;
  QString Folder;
  int lfdNrE = -1, lfdNrA = -1, ID = -1;
  QString EA;
  QDate Datum;
  QString BelegNr, Projektnr;
  QDate ZielDatum, SkontoDatum;
  double SkontoProz = 0, SkontoWert = 0;
  QString Konto, Name;
  double Netto = 0;
  int MwStKZ = -1;
  double Mwst = 0, MwStProz = 0, Brutto = 0;
  int ausJournal = -1, ausOP = -1, ausFibu = -1, nachJour = -1, nachOP = -1, nachFibu = -1;
  int Sachkonto = -1;
  QString Suchbegriff;
  int Datev_Status = -1;
  double MwStNachforderung = 0;
  int SachkontoMwStNF = -1;
  double Gesamtsumme = 0;
};

// Positions the open view REA on the record of number and kind in the period (the current index
// becomes the kind's); false when there is none. found tells whether the key search found the
// number at all. Shared by the search and the marking of exported invoices.
bool PositionInvoice(TWerkoraDatenbank& database, const QString& number, const QString& kind,
                     const QDate& dateFrom, const QDate& dateTo, bool& found);

}  // namespace accounting
