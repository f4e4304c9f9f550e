// TDatev: one export call of the accounting export. Run checks the chosen invoices of the
// receipts book, asks for the export folder, writes one carrier with the customers and suppliers
// concerned and one with the bookings through the carrier writer, logs what the writer refused
// into "Data/Datev_Fehler.dat" in the program folder and marks the exported invoices
// (Datev_Status 2). An invoice is marked only when its bookings were written without error and
// the carrier was closed successfully.
//
// Everything outside the core comes through TDatevServices: the messages, the settings dialog and
// the folder choice (windows of the forms), the writer connection and the clock. A missing dialog
// counts as cancelled, a missing writer as one that could not be started.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "DatevSettings.h"
#include "DatevWriter.h"

class MessageService;

namespace accounting {

class TWerkoraDatenbank;

struct TDatevServices {
  MessageService* Messages = nullptr;
  // The settings dialog on settings; true when the user saved (settings then changed).
  std::function<bool(TWerkoraDatenbank&, TDatevSettings&)> ShowSettings;
  // The folder selection starting at start; empty when cancelled.
  std::function<QString(const QString& start)> ChooseFolder;
  // A connected writer, or nullptr when it cannot be started.
  std::function<std::unique_ptr<TDatevWriter>()> ConnectWriter;
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
  QString PasswordKey;
};

// Text routines of the carrier values.
QString FormatDateDDMMYY(const QDate& date);  // 311207
QString FormatDateDDMM(const QDate& date);    // 3112
QString AmountToCents(const QString& text);   // "1234,50" -> "123450"
// The amount rounded to cents as the carrier's "Umsatz": -12.5 -> "-1250".
QString AmountCents(double amount);
// The tax key of an invoice of kind by its VAT rate in the year of its date; empty for none.
QString TaxKey(const QString& kind, double rate, const QDate& invoiceDate);

// The message of a writer or format description missing in the program folder; empty when both
// are there.
QString InstallationError(const QString& programFolder);

class TDatev {
 public:
  static constexpr int kAppId = 16423;

  explicit TDatev(TDatevServices services);
  ~TDatev();

  void Run(const QString& entryList, const QString& datevIni, const QDate& dateFrom,
           const QDate& dateTo, TWerkoraDatenbank& database);

  static QStringList SplitEntries(const QString& text);
  QStringList LoadAutoAccounts() const;
  bool InitWriter();
  void CountInvoiceStates(int& exported, int& unexported, int& changed);
  void CountAccountStates(int& exported, int& unexported, int& changed);
  bool ExportMasterData(int appId, const QString& datentraeger, bool reexport,
                        const QString& passwort, const QString& abrechnungsnummer,
                        const QString& berater, const QString& dfvKennzeichen,
                        const QString& mandant);
  bool ExportBookings(int appId, const QString& datentraeger, bool reexport, const QString& pnSeite,
                      const QString& passwort, const QString& abrechnungsnummer,
                      const QString& berater, const QString& dfvKennzeichen,
                      const QString& mandant);
  bool CollectErrors();
  void LogInitError(const QString& text);

  // For the tests: what the run worked on.
  const QStringList& Entries() const { return entries_; }
  const QStringList& Accounts() const { return accounts_; }
  const QString& TargetFolder() const { return targetFolder_; }
  const TDatevSettings& Settings() const { return settings_; }

 private:
  void ShowInfo(const QString& text) const;
  bool AskYesNo(const QString& text) const;
  void SaveSettings();
  void AppendLog(const QString& text);

  TDatevServices services_;
  TWerkoraDatenbank* database_ = nullptr;
  QStringList entries_, accounts_;
  std::unique_ptr<TDatevWriter> writer_;
  QString datevIni_, targetFolder_;
  QDate dateFrom_, dateTo_;
  TDatevSettings settings_;
};

}  // namespace accounting
