// The booking export file ("BUBE.TXT"): every journal entry the journal report processes becomes
// tab-separated booking lines for a financial accounting program to import. Here: the lines of one
// entry (a single line, or one line per row of its revenue split plus a balancing line, and a line
// of its own for a VAT extra claim), the revenue split table they are built from, and the file
// they are appended to.
//
// What a caller may rely on:
// - Money is carried in cents of the amounts as written (converted to euro first where that
//   applies, then rounded commercially), so a split entry's lines add up to its gross exactly.
// - BookingLines writes nothing and never raises; an entry without a valid document date yields
//   no lines (the caller names it and leaves it unmarked).
// - BookingFile::Write either puts an entry's lines whole onto the disk or answers false with the
//   reason; after a failure the file takes no more lines.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "projectdata/core/DocJournal.h"
#include "receivables/core/Cents.h"

namespace receivables {

// What the lines take from the firm and the run, read once when the report starts.
struct BookingFirmValues {
  int32_t revenueAccount = 0;   // Erloeskonto: for entries without one
  int32_t ekto1 = 0;            // contra account of the balancing line
  int32_t ekto2 = 0;            // for split rows without a revenue account
  int32_t vatClaimAccount = 0;  // Kto_Mwst_Nach
  bool mwstPauschal = false;
  bool euro = false;      // the firm works in euro
  bool euroKonv = false;  // the firm has converted to euro
  double euroKurs = 0;
  std::array<double, 5> mwstS{};  // the firm's rates of VAT keys 1 to 5
  int costCentreDigits = 0;       // the option word "KST" with its digit; 0 without
  bool euroOutput = false;        // "Ausgabe in EURO"

  // Amounts are divided by the euro rate (never by a rate of 0).
  bool Converts() const { return (euroOutput || euro) && !euroKonv && euroKurs != 0; }
  // The currency label is euro.
  bool InEuro() const { return euroOutput || euro || euroKonv; }
};

// One row of a revenue split: the net and VAT of one revenue account, material account, VAT key
// and partial invoice, in cents as stored (not converted).
struct RevenueSplitRow {
  int32_t revenueAccount = 0;
  QString materialAccount;
  int vatKey = 1;  // 1 to 5
  int64_t netCents = 0;
  int64_t vatCents = 0;
};

// The rows of one entry in the order their combinations first occurred. No row limit.
class RevenueSplit {
 public:
  void Clear();
  void Add(int32_t revenueAccount, const QString& materialAccount, int vatKey, int tRechNr,
           int64_t netCents, int64_t vatCents);
  const std::vector<RevenueSplitRow>& Rows() const { return rows_; }
  bool Empty() const { return rows_.empty(); }

 private:
  std::map<QString, size_t> index_;
  std::vector<RevenueSplitRow> rows_;
};

// "-119,00": fixed point, two decimals, decimal comma, no thousands separators.
QString MoneyText(int64_t cents);

// Field 15: due days, cash-discount days and cash-discount percentage, two digits each; empty
// when all are 0. Days above 99 give "99"; the percentage's digits are taken without its decimal
// separator ("2,5" gives "25", "3" gives "30").
QString PaymentTerms(int faelligTage, int skontoTage, const QString& skonto);

// A cost centre as the accounting gets it, in the booking file and the accounting program:
// zero-padded to digits characters (the option word "KST"; 0 pads nothing); empty for 0.
QString CostCentreText(int32_t kostenstelle, int digits);
// Field 9 (cost centre) and 10 (cost unit): 0 gives an empty field; a cost centre is
// CostCentreText; either keeps its last 7 characters when it has 8 or more.
QString CostCentreField(int32_t kostenstelle, int digits);
QString CostUnitField(int32_t kostentraeger);

// The lines of one entry, each without its line end. subject: the project's Betr1 (empty when it
// has none or the project is missing). split: the entry's revenue split, used when not empty.
// Empty when the entry's DruckDatum is no valid date.
QStringList BookingLines(const print::TJournalEntry& entry, const QString& subject,
                         const RevenueSplit& split, const BookingFirmValues& firm);

// The file the lines go to: opened for appending (created when missing), in the program's
// single-byte code page, lines ended by CR LF.
class BookingFile {
 public:
  // False with Error() when it cannot be opened.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return file_.isOpen(); }
  QString Path() const { return file_.fileName(); }
  // Appends the lines and flushes them; false with Error() when they did not all reach the file.
  // After a failure the file is closed.
  bool Write(const QStringList& lines);
  QString Error() const { return error_; }

 private:
  QFile file_;
  QString error_;
};

// The message naming a booking file that could not be written.
QString BookingFileErrorMessage(const QString& path, const QString& reason);

}  // namespace receivables
