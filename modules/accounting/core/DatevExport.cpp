/*
 * Exports chosen invoices to DATEV carriers: first the master data of their accounts, then the
 * bookings, each pass opening and closing the same writer. Run prepares the state the other
 * methods read: database, entries, period, settings, target folder and the account numbers found
 * while checking the entries. The two export methods send their fields through a small wrapper
 * that stops at the first failure, with dates, amounts and tax keys formatted by free functions.
 * Writer errors are collected into a log file, and invoices are marked as exported only after the
 * bookings carrier has been closed.
 */
#include "DatevExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

#include "BTRVCodePage.h"
#include "BTRVTables.h"
#include "KundenLieferanten.h"
#include "MessageService.h"
#include "Rechnungsbuch.h"
#include "WKDatenbank.h"
#include "common/core/LibHelpers.h"

namespace accounting {

namespace {

const QString kBookingFormat = QStringLiteral("Datev-FBOP-BW-KNE");
const QString kMasterFormat = QStringLiteral("Datev-OPOS-ST-KNE");
const QString kVersion = QStringLiteral("1,4,4,SELF");

// An empty path stays empty, because Run recognises a missing choice by it; a lone slash would
// point to the root folder.
QString WithSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\')) path += u'/';
  return path;
}

// Pads to two digits and cuts higher ones: 7 gives 07, and 107 gives 07 as well.
QString TwoDigits(int n) {
  return QStringLiteral("%1").arg(n % 100, 2, 10, QChar(u'0'));
}

// The semicolon is part of the prefix, so account 840 does not match a line for 8400. The number
// must stand at the very start of the line.
bool IsAutoAccount(const QStringList& autoAccounts, int account) {
  const QString prefix = QString::number(account) + u';';
  for (const QString& line : autoAccounts)
    if (line.startsWith(prefix)) return true;
  return false;
}

// The writer's calls of one carrier under its running status: once an operation fails, no field
// or record is set any more.
class TCarrier {
 public:
  explicit TCarrier(TDatevWriter& writer) : writer_(writer) {}

  // The caller stores the result of Open here before the first call. A negative value then stays
  // to the end, because no method calls the writer after it.
  int16_t status = 0;
  int errors = 0;  // of the last WriteRecord

  void Record(const QString& kind) {
    if (status >= 0) status = writer_.NewRecord(kind);
  }
  void Set(const QString& field, const QString& value) {
    if (status < 0) return;
    int count = 0;
    status = writer_.SetField(field, value, count);
    // The count is a second sign of trouble: a field with errors fails the carrier even if the
    // call itself returned a good status.
    if (count > 0 && status >= 0) status = -1;
  }
  void Write() {
    // Cleared before the status check, so after a skipped write errors reads 0 and only status
    // tells of the failure.
    errors = 0;
    if (status < 0) return;
    status = writer_.WriteRecord(errors);
    if (errors > 0 && status >= 0) status = -1;
  }
  void NextBooking() {
    if (status >= 0) status = writer_.NextBooking();
  }

 private:
  TDatevWriter& writer_;
};

}  // namespace

// 5 March 1998 gives 050398 and 5 March 2007 gives 050307.
QString FormatDateDDMMYY(const QDate& date) {
  const int year = date.year() < 2000 ? date.year() - 1900 : date.year() - 2000;
  return TwoDigits(date.day()) + TwoDigits(date.month()) + TwoDigits(year);
}

QString FormatDateDDMM(const QDate& date) {
  return TwoDigits(date.day()) + TwoDigits(date.month());
}

// Only strips the separators, so the text must carry exactly two decimals: 1.250,00 gives 125000,
// but 12,5 would give 125.
QString AmountToCents(const QString& text) {
  QString out = text;
  out.remove(u',');
  out.remove(u'.');
  return out;
}

QString AmountCents(double amount) {
  // Commercial rounding to cents: halves away from zero.
  const double cents = std::round(amount * 100.0);
  // QString::number writes a point whatever the locale, and the two fixed decimals keep trailing
  // zeros: 119.5 becomes 119.50 and then 11950. A minus sign is kept.
  return AmountToCents(QString::number(cents / 100.0, 'f', 2));
}

// The invoice date decides what a rate means. For kind A, 16 percent gives 3 as the full rate in
// 2006 but 5 as the middle rate in 2008, where 19 gives 3. An empty result means that no key
// applies, as for kind E at 0 percent, and the caller then leaves the field out.
QString TaxKey(const QString& kind, double rate, const QDate& invoiceDate) {
  const int r = int(std::lround(rate));
  // An invoice without a valid date is treated by the rates before 2007.
  const bool from2007 = invoiceDate.isValid() && invoiceDate.year() >= 2007;
  const int reduced = 7, middle = from2007 ? 16 : 15, full = from2007 ? 19 : 16;
  if (kind == u"A") {
    if (r == 0) return QStringLiteral("1");
    if (r == reduced) return QStringLiteral("2");
    if (r == middle) return QStringLiteral("5");
    if (r == full) return QStringLiteral("3");
  } else if (kind == u"E") {
    if (r == reduced) return QStringLiteral("8");
    if (r == middle) return QStringLiteral("7");
    if (r == full) return QStringLiteral("9");
  }
  return {};
}

// Names the first missing file; an empty text means that both are there. Only their presence is
// tested, and whether the writer can be started shows in InitWriter.
QString InstallationError(const QString& programFolder) {
  if (!QFileInfo::exists(programFolder + QStringLiteral("libSelf32.so")))
    return QStringLiteral("Datev wurde nicht korrekt installiert! (Fehler: libSelf32.so fehlt)");
  if (!QFileInfo::exists(programFolder + QStringLiteral("Datev.ini")))
    return QStringLiteral("Datev wurde nicht korrekt installiert! (Fehler: Datev.ini fehlt)");
  return {};
}

// Messages and Now are used without a check and must be usable, while ShowSettings, ChooseFolder
// and ConnectWriter may be left empty: Run then ends with a message.
TDatev::TDatev(TDatevServices services) : services_(std::move(services)) {}

TDatev::~TDatev() = default;

void TDatev::ShowInfo(const QString& text) const {
  services_.Messages->Show(MessageKind::Information, QStringLiteral("Information"), text);
}

bool TDatev::AskYesNo(const QString& text) const {
  return services_.Messages->Ask(MessageKind::Question, QStringLiteral("Bestätigen"), text,
                                 MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
}

QStringList TDatev::SplitEntries(const QString& text) {
  // split returns at least one part even for an empty text, so removeLast has something to take.
  // "A12;E7;" gives three parts, of which A12 and E7 remain.
  QStringList entries = text.split(u';');
  // What follows the last ";" is dropped; the caller appends one.
  entries.removeLast();
  return entries;
}

QStringList TDatev::LoadAutoAccounts() const {
  return ReadTextLines(database_->InterfaceFolder + QStringLiteral("DATEV_AutoKonten.dat"));
}

// A null writer only returns false, while an exception is also shown and logged. Run adds its own
// message in both cases.
bool TDatev::InitWriter() {
  try {
    writer_ = services_.ConnectWriter ? services_.ConnectWriter() : nullptr;
    return writer_ != nullptr;
  } catch (const std::exception& e) {
    ShowInfo(QStringLiteral("initExport"));
    LogInitError(QStringLiteral("Init-Export: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void TDatev::SaveSettings() {
  SaveDatevSettings(database_->InterfaceFolder, services_.PasswordKey, settings_);
}

void TDatev::Run(const QString& entryList, const QString& datevIni, const QDate& dateFrom,
                 const QDate& dateTo, TWerkoraDatenbank& database) {
  // Only the address is kept for the helper methods, so the database must live until the run is
  // over.
  database_ = &database;
  entries_ = SplitEntries(entryList + u';');
  if (entries_.isEmpty()) return;
  // Account numbers of an earlier run on the same object must not get into this run's master data.
  accounts_.clear();
  datevIni_ = datevIni;
  dateFrom_ = dateFrom;
  dateTo_ = dateTo;

  settings_ = {};
  LoadDatevSettings(database.InterfaceFolder, services_.PasswordKey, settings_);
  const QDate today = services_.Now().date();
  // The running number goes from 1 to 69 and starts again with each year: 0 after the reset
  // becomes 1, and 69 becomes 70 and therefore 1. The new value is stored by SaveSettings further
  // down.
  if (settings_.Datum_laufendeNr.year() != today.year()) settings_.laufendeNr = 0;
  if (++settings_.laufendeNr > 69) settings_.laufendeNr = 1;
  settings_.Datum_laufendeNr = today;

  // Fewer than four characters count as not set up, so 0 or 123 leads straight to the settings
  // without the question.
  bool askSettings = QString::number(settings_.BeraterNr).size() < 4;
  if (settings_.PasswortUnlesbar) {
    // A password of another pass phrase would go to DATEV as garbage.
    ShowInfo(
        QStringLiteral("Das gespeicherte Datev-Passwort konnte nicht gelesen werden.\n"
                       "Bitte geben Sie es in den Einstellungen erneut ein."));
    askSettings = true;
  }
  if (!askSettings)
    askSettings =
        !AskYesNo(QStringLiteral("Wollen Sie den Datev-Export nun starten,\n"
                                 "ohne die Einstellung zu verändern?"));
  if (askSettings) {
    // A missing dialog and a cancelled one both end the run before anything is written to a
    // carrier.
    if (!services_.ShowSettings || !services_.ShowSettings(database, settings_)) {
      ShowInfo(QStringLiteral("Export wurde durch den Benutzer abgebrochen!"));
      return;
    }
    settings_.PasswortUnlesbar = false;
  }

  // Completeness: the index advances only past an entry that stays in the list.
  TRechnungsbuch book(database, database.InterfaceFolder);
  bool incomplete = false;
  for (qsizetype i = 0; i < entries_.size();) {
    const QString entry = entries_[i];
    // Empty entries, from an empty list or a doubled semicolon, may stay, since the later passes
    // skip them.
    if (entry.isEmpty()) {
      ++i;
      continue;
    }
    // One letter for the kind, then the number: A123 is kind A, number 123.
    const QString kind = entry.left(1), number = entry.mid(1);
    // Filter 1 keeps kind E, 2 keeps kind A and 0 keeps both; with another value no entry remains.
    if ((settings_.FilterEA == 1 && kind.toUpper() != u"E") ||
        (settings_.FilterEA == 2 && kind != u"A") ||
        (settings_.FilterEA != 0 && settings_.FilterEA != 1 && settings_.FilterEA != 2)) {
      entries_.removeAt(i);
      continue;
    }
    // Not found in the period: the entry stays listed, and the later passes search again and skip
    // it too.
    if (!book.Find(number, kind, dateFrom_, dateTo_)) {
      ++i;
      continue;
    }
    // A single invoice without Sachkonto or Konto stops the whole run, before a folder or carrier
    // is created.
    if (book.Sachkonto == 0 || book.Konto.isEmpty()) {
      entries_.removeAt(i);
      incomplete = true;
      break;
    }
    accounts_ << book.Konto;
    ++i;
  }
  if (incomplete) {
    ShowInfo(QStringLiteral(
        "In einigen Rechnungen fehlen für den Datev-Export wichtige Informationen.\n\n"
        "Folgende Daten sind für Rechnungen Wichtig:\n"
        "Datum\nKunden- bzw. Lieferanten-Nr.\nSachkonto\n'Betrag' darf nicht 0 Euro sein\n"
        "Der Exportvorgang wurde abgebrochen!"));
    return;
  }

  // With notExported set, invoices already exported are left out. Otherwise they are included for
  // now, and the user is asked again below if there are any.
  bool reexport = !settings_.notExported;
  int exported = 0, unexported = 0, changed = 0;
  CountInvoiceStates(exported, unexported, changed);
  // With 3 exported, 0 open and 0 changed the run ends here. With 3, 1 and 0 it goes on, and
  // ExportBookings leaves out the three.
  if (exported > 0 && settings_.notExported && unexported == 0 && changed == 0) {
    SaveSettings();
    ShowInfo(QStringLiteral("Alle Rechnungen wurden bereits früher exportiert!"));
    return;
  }

  targetFolder_ = settings_.lastPfad;
  if (settings_.StandardPfad_verwenden) {
    targetFolder_ = WithSlash(settings_.StandardPfad);
    // The year is that of the period's first day, not today's: a period from 2008 goes into the
    // subfolder 2008.
    if (settings_.JahrePfad) targetFolder_ += QString::number(dateFrom_.year()) + u'/';
  } else {
    const QString chosen =
        services_.ChooseFolder ? services_.ChooseFolder(settings_.lastPfad) : QString();
    targetFolder_ = WithSlash(chosen);
  }
  if (targetFolder_.isEmpty()) {
    ShowInfo(
        QStringLiteral("Es wurde kein Export-Verzeichnis ausgewählt!\n"
                       "Der Export wurde abgebrochen!"));
    return;
  }
  if (!libframe::ForceFolder(targetFolder_)) {
    ShowInfo(QStringLiteral("Das Verzeichnis für den Export konnte nicht angelegt werden!\n"
                            "Der Export wurde abgebrochen!\n") +
             (settings_.StandardPfad_verwenden
                  ? QStringLiteral("Bitte überprüfen Sie das in den Einstellungen angegebenen "
                                   "Standard-Verzeichnis!")
                  : QStringLiteral("Bitte überprüfen Sie das gewählte Verzeichnis!")));
    SaveSettings();
    return;
  }
  // Taken over only once the folder exists, so a path that could not be created is not offered at
  // the next choice.
  settings_.lastPfad = targetFolder_;
  // Saved before the writer starts, so the running number is used up even if the export fails
  // later.
  SaveSettings();

  if (entries_.isEmpty()) {
    ShowInfo(
        QStringLiteral("Vorgang abgebrochen!\nBei allen Rechnungen fehlten wichtige Angaben!"));
  } else if (!InitWriter()) {
    ShowInfo(
        QStringLiteral("Die Datev-Schnittstelle konnte nicht gestartet werden!\n"
                       "Der Export wurde abgebrochen!"));
    return;
  } else {
    const QString yy = TwoDigits(today.year() - 2000);
    const QString berater = QString::number(settings_.BeraterNr),
                  mandant = QString::number(settings_.Mandant);
    int accountsExported = 0, accountsUnexported = 0, accountsChanged = 0;
    CountAccountStates(accountsExported, accountsUnexported, accountsChanged);
    // A failure here is reported but does not hold back the bookings, which go to a carrier of
    // their own.
    if (!accounts_.isEmpty() &&
        !ExportMasterData(kAppId, settings_.Datentraeger, reexport, settings_.Passwort,
                          QStringLiteral("0189") + yy, berater, settings_.Namenskuerzel, mandant))
      ShowInfo(QStringLiteral("Beim Exportieren der Stammdaten\nist ein Fehler aufgetreten!"));
    // Answering no makes ExportBookings skip the exported invoices; if nothing is open or changed
    // either, no bookings carrier is opened.
    if (!settings_.notExported && exported > 0)
      reexport =
          AskYesNo(QStringLiteral("Es wurden bereits exportierte Rechnungen gefunden.\n"
                                  "Sollen diese erneut exportiert werden? (nicht empfohlen)"));
    if (reexport || unexported > 0 || changed > 0) {
      // Four digits of running number and two of the year: number 7 in 2009 gives 000709.
      const QString abrechnung =
          QStringLiteral("%1").arg(settings_.laufendeNr, 4, 10, QChar(u'0')) + yy;
      if (!ExportBookings(kAppId, settings_.Datentraeger, reexport, QStringLiteral("001"),
                          settings_.Passwort, abrechnung, berater, settings_.Namenskuerzel,
                          mandant))
        ShowInfo(QStringLiteral("Beim Exportieren der Buchungssätze\nist ein Fehler aufgetreten!"));
    } else {
      ShowInfo(QStringLiteral("Alle Rechnungen wurden bereits früher exportiert!"));
    }
  }
  ShowInfo(QStringLiteral("Der Datev-Export-Vorgang wurde abgeschlossen!\nVerzeichnis: ") +
           targetFolder_);
}

void TDatev::CountInvoiceStates(int& exported, int& unexported, int& changed) {
  exported = unexported = changed = 0;
  int faulty = 0;
  if (entries_.isEmpty()) return;
  database_->OpenTable("REA");
  MessageService& messages = *services_.Messages;
  for (const QString& entry : entries_) {
    // Only the status is needed: the search without copying the whole record, and without
    // telling again of a number the check already reported missing.
    bool found = false, isNull = false;
    // A lone kind letter has no number to search for. Invoices not found are left out as well, so
    // the counts may add up to less than the number of entries.
    if (entry.size() <= 1 ||
        !PositionInvoice(*database_, entry.mid(1), entry.left(1), dateFrom_, dateTo_, found))
      continue;
    const int status = ReadIntField(messages, database_->View("REA"), "Datev_Status", isNull);
    // ExportBookings writes the 2 that is counted as exported here; a value above 2 only leads to
    // the message below.
    if (status <= 0)
      ++unexported;
    else if (status == 1)
      ++changed;
    else if (status == 2)
      ++exported;
    else
      ++faulty;
  }
  if (faulty > 0)
    ShowInfo(QStringLiteral("Es wurden fehlerhafte Statis für die Bestellungen gefunden!"));
}

void TDatev::CountAccountStates(int& exported, int& unexported, int& changed) {
  exported = 0;
  unexported = 1;
  changed = 0;
}

bool TDatev::ExportMasterData(int appId, const QString& datentraeger, bool, const QString& passwort,
                              const QString& abrechnungsnummer, const QString& berater,
                              const QString& dfvKennzeichen, const QString& mandant) {
  writer_->Reset();
  TCarrier c(*writer_);
  c.status = writer_->Open(kMasterFormat, datevIni_, targetFolder_, 2, appId);
  if (c.status < 0) {
    CollectErrors();
    return false;
  }
  c.Record(QStringLiteral("Datev-OPOS-Kurzvorlauf-KNE"));
  c.Set(QStringLiteral("Datentraegernummer"), datentraeger);
  c.Set(QStringLiteral("DFV-Kennzeichen"), dfvKennzeichen);
  c.Set(QStringLiteral("Berater"), berater);
  c.Set(QStringLiteral("Mandant"), mandant);
  c.Set(QStringLiteral("Abrechnungsnummer"), abrechnungsnummer);
  // An empty password leaves the field out instead of sending it blank.
  if (!passwort.isEmpty()) c.Set(QStringLiteral("Passwort"), passwort);
  c.Write();
  c.Record(QStringLiteral("Datev-OPOS-Versionssatz"));
  c.Set(QStringLiteral("Versionskennzeichen"), kVersion);
  c.Write();
  TKundeLieferant account(*database_, database_->InterfaceFolder);
  for (const QString& number : accounts_) {
    if (c.status < 0) break;
    // An account that cannot be read is passed over, and the others still get their records.
    if (!account.Read(number)) continue;
    c.Record(QStringLiteral("Datev-Stammsatz-KNE"));
    // Writes one record per property, with its code in Kennziffer and its content in Wert. An
    // empty value writes nothing, so an account without Branche simply has no 203.
    const auto pair = [&](const char* code, const QString& value) {
      if (value.isEmpty()) return;
      c.Set(QStringLiteral("Kennziffer"), QString::fromLatin1(code));
      c.Set(QStringLiteral("Wert"), value);
      c.Write();
    };
    pair("101", QStringLiteral("1"));
    pair("102", number);
    pair("103", account.Bezeichn);
    pair("203", account.Branche);
    pair("108", account.Strasse);
    if (!account.Ort.isEmpty()) {
      QString postcode, town;
      // Ort holds postcode and town in one text; they go out as 106 and 107, and pair drops
      // whichever part is empty.
      SplitPostcodeTown(account.Ort, postcode, town);
      pair("106", postcode);
      pair("107", town);
    }
  }
  c.Record(QStringLiteral("Datev-Mandantenende"));
  c.Write();
  // A carrier that lost a record is no success, even when what it holds was written.
  const bool complete = c.status >= 0;
  // Close stands first so that it runs even after a failed record; with the operands swapped, the
  // short circuit would leave the carrier open.
  const bool result = writer_->Close() >= 0 && complete;
  CollectErrors();
  return result;
}

// Writes one booking per invoice and a second one where MwStNachforderung is not zero. writer_ is
// used unchecked, so InitWriter must have succeeded before.
bool TDatev::ExportBookings(int appId, const QString& datentraeger, bool reexport,
                            const QString& pnSeite, const QString& passwort,
                            const QString& abrechnungsnummer, const QString& berater,
                            const QString& dfvKennzeichen, const QString& mandant) {
  const QStringList autoAccounts = LoadAutoAccounts();
  bool result = false;
  TCarrier c(*writer_);
  c.status = writer_->Open(kBookingFormat, datevIni_, targetFolder_, 2, appId);
  // Reads result at the moment of the call, so an early exit returns false, and the writer's
  // errors are logged on each way out.
  const auto finish = [&] {
    CollectErrors();
    return result;
  };
  if (c.status < 0) return finish();
  c.Record(QStringLiteral("Datev-FBOP-Vollvorlauf-KNE"));
  c.Set(QStringLiteral("Datentraegernummer"), datentraeger);
  c.Set(QStringLiteral("DFV-Kennzeichen"), dfvKennzeichen);
  c.Set(QStringLiteral("Berater"), berater);
  c.Set(QStringLiteral("Mandant"), mandant);
  c.Set(QStringLiteral("Abrechnungsnummer"), abrechnungsnummer);
  c.Set(QStringLiteral("Datum-von"), FormatDateDDMMYY(dateFrom_));
  c.Set(QStringLiteral("Datum-bis"), FormatDateDDMMYY(dateTo_));
  c.Set(QStringLiteral("PN-Seite"), pnSeite);
  if (!passwort.isEmpty()) c.Set(QStringLiteral("Passwort"), passwort);
  c.Write();
  if (c.errors != 0) return finish();
  c.Record(QStringLiteral("Datev-FBOP-Versionssatz"));
  c.Set(QStringLiteral("Versionskennzeichen"), kVersion);
  c.Write();
  if (c.errors != 0) return finish();

  // Entries whose bookings all reached the carrier; marked once it is closed.
  QStringList written;
  if (!entries_.isEmpty()) {
    // Set up once for all bookings; NextBooking after each write leads on to the next one.
    c.Record(QStringLiteral("Datev-FBOP-Buchungssatz-KNE"));
    TRechnungsbuch book(*database_, database_->InterfaceFolder);
    accounts_.clear();
    for (const QString& entry : entries_) {
      if (entry.isEmpty() || c.status < 0) continue;
      const QString kind = entry.left(1), number = entry.mid(1);
      if (!book.Find(number, kind, dateFrom_, dateTo_)) continue;
      // Status 2 is left out unless a repeat is wanted; new and changed invoices go on.
      if (!reexport && book.Datev_Status > 1) continue;
      const QString nr = QString::number(book.lfdNrE + book.lfdNrA);
      // This check and the two after it come before the first Set, so a skipped invoice leaves no
      // half-filled booking behind for the next one.
      if (book.Brutto == 0) {
        ShowInfo(QStringLiteral("Die Buchung Nr. ") + nr +
                 QStringLiteral(" kann nicht exportiert werden, da kein Umsatz erzielt wurde!\n"
                                "Diese muss dem Steuerberater manuell mitgeteilt werden,\n"
                                "da DATEV keine Buchungen ohne Umsatz zulässt."));
        continue;
      }
      if (book.Sachkonto == 0) {
        ShowInfo(
            QStringLiteral("Die Buchung Nr. ") + nr +
            QStringLiteral(" kann nicht exportiert werden, da kein Sachkonto angegeben wurde!"));
        continue;
      }
      if (book.Konto.isEmpty()) {
        ShowInfo(QStringLiteral("Die Buchung Nr. ") + nr +
                 QStringLiteral(" kann nicht exportiert werden, da kein Konto angegeben wurde!"));
        continue;
      }
      // Kind A puts the ledger into Gegenkonto and the invoice's account into Konto; otherwise the
      // two change places. The ledger is a parameter because the Nachforderung has its own.
      const auto accountPair = [&](int ledger) {
        if (kind == u"A") {
          c.Set(QStringLiteral("Gegenkonto"), QString::number(ledger));
          c.Set(QStringLiteral("Konto"), book.Konto);
        } else {
          c.Set(QStringLiteral("Konto"), QString::number(ledger));
          c.Set(QStringLiteral("Gegenkonto"), book.Konto);
        }
      };
      // Shared by both bookings of an invoice. Datum carries day and month only, Belegfeld2 the
      // year as well: 5 March 2007 is 0503 in one and 050307 in the other.
      const auto documentFields = [&] {
        if (!book.BelegNr.isEmpty()) c.Set(QStringLiteral("Belegfeld1"), book.BelegNr);
        if (book.ZielDatum.isValid())
          c.Set(QStringLiteral("Belegfeld2"), FormatDateDDMMYY(book.ZielDatum));
        if (book.Datum.isValid()) c.Set(QStringLiteral("Datum"), FormatDateDDMM(book.Datum));
      };
      c.Set(QStringLiteral("Umsatz"), AmountCents(book.Brutto));
      accountPair(book.Sachkonto);
      accounts_ << book.Konto;
      // Accounts listed in the file of automatic accounts get no BU-Schluessel, whatever the
      // invoice's rate.
      if (!IsAutoAccount(autoAccounts, book.Sachkonto)) {
        const QString key = TaxKey(kind, book.MwStProz, book.Datum);
        if (!key.isEmpty()) c.Set(QStringLiteral("BU-Schluessel"), key);
      }
      documentFields();
      if (!book.Suchbegriff.isEmpty()) c.Set(QStringLiteral("Text"), book.Suchbegriff);
      c.Set(QStringLiteral("Waehrungskennung"), QStringLiteral("EUR"));
      c.Write();
      c.NextBooking();
      if (book.MwStNachforderung != 0) {
        if (book.SachkontoMwStNF < 1) {
          ShowInfo(QStringLiteral("Die Nachforderung der Buchung Nr. ") + nr +
                   QStringLiteral(" kann nicht exportiert werden, da kein Sachkonto(-NF) "
                                  "angegeben wurde!"));
          // The main booking is already written at this point, but the entry does not get into the
          // list of written ones and so keeps its status.
          continue;
        }
        c.Set(QStringLiteral("Umsatz"), AmountCents(book.MwStNachforderung));
        accountPair(book.SachkontoMwStNF);
        documentFields();
        c.Set(QStringLiteral("Text"), QStringLiteral("MwStNachforderung"));
        c.Set(QStringLiteral("Waehrungskennung"), QStringLiteral("EUR"));
        c.Write();
        c.NextBooking();
      }
      // A failed status does not recover, so a good one here covers all calls made for this
      // invoice.
      if (c.status >= 0) written << entry;
    }
  }
  c.Record(QStringLiteral("Datev-Mandantenende"));
  c.Write();
  const bool complete = c.status >= 0;
  const bool closed = writer_->Close() >= 0;
  result = closed && complete;

  // A closed carrier is enough, even an incomplete one: if the tenth invoice failed, the nine
  // before it are marked although the method returns false.
  if (closed && !written.isEmpty()) {
    if (!database_->View("REA")->Active()) database_->OpenTable("REA");
    TBTRVTable* rea = database_->View("REA");
    for (const QString& entry : written) {
      bool found = false;
      // Moves REA to the invoice, so that Edit and Post change this record; without a hit nothing
      // may be edited.
      if (!PositionInvoice(*database_, entry.mid(1), entry.left(1), dateFrom_, dateTo_, found))
        continue;
      rea->Edit();
      rea->FieldByName("Datev_Status")->SetAsInteger(2);
      rea->Post();
    }
  }
  return finish();
}

// Puts the writer's whole error list into one log entry. Returns true only if there was something
// to log.
bool TDatev::CollectErrors() {
  if (!writer_) return false;
  QString text;
  TDatevError e;
  writer_->FirstError(e);
  // The list ends at an entry with neither a field name nor a positive number; one of the two is
  // enough to go on.
  while (!e.FieldName.isEmpty() || e.Number > 0) {
    // The password is never written anywhere in clear, the error log included.
    const bool secret = e.FieldName == u"Passwort";
    const QString lead = QStringLiteral("\n\t");
    text += lead + QStringLiteral("Fehlernummer : ") + QString::number(e.Number) + lead +
            QStringLiteral("Satznummer : ") + QString::number(e.RecordNumber) + lead +
            QStringLiteral("Kategorie : ") + QString::number(e.Category) + lead +
            QStringLiteral("Korrigiert : ") +
            (e.Corrected > 0 ? QStringLiteral("Ja") : QStringLiteral("Nein")) + lead +
            QStringLiteral("Feldname : ") + e.FieldName + lead + QStringLiteral("Beschreibung : ") +
            e.Description + lead + QStringLiteral("Feldinhalt : ") +
            (secret ? QStringLiteral("****") : e.Content) + lead +
            QStringLiteral("Inhalt korrigiert : ") + (secret ? QString() : e.CorrectedContent) +
            QStringLiteral("\n\n");
    writer_->NextError(e);
  }
  if (text.isEmpty()) return false;
  AppendLog(text);
  return true;
}

void TDatev::LogInitError(const QString& text) {
  AppendLog(text);
}

// Adds to the end of the log and keeps earlier entries. A file that cannot be opened is passed
// over, so logging does not stop the export.
void TDatev::AppendLog(const QString& text) {
  const QString folder = database_->ProgramFolder + QStringLiteral("Data/");
  libframe::ForceFolder(folder);
  const QString path = folder + QStringLiteral("Datev_Fehler.dat");
  QString item =
      QStringLiteral("Datum: ") + services_.Now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
      QStringLiteral("/ZielPfad: ") + targetFolder_ + u'\n' + QString(52, u'-') + u'\n' + text;
  // Converted once for the whole entry, so callers must pass plain line feeds; text that already
  // had CR LF would get a second CR.
  item.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // The file is in code page 1252, one byte per character: ü is written as FC.
  const std::string bytes =
      EncodeCodePage(TCodePageTable::cp1252, (item + QStringLiteral("\r\n")).toStdString());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append))
    file.write(bytes.data(), qint64(bytes.size()));
}

}  // namespace accounting
