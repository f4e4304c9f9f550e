// The journal report's run: the entries of a selection handed out one per printed row, and the
// hand-over of each entry not yet handed to accounting: the revenue split, the booking in the
// accounting program (through a hook), the lines of the booking file and the customer turnover.
//
// What a caller may rely on:
// - Only a run started with handOver set changes anything (the print does, the preview does not).
// - An entry gets FMerk 255 only after its booking-file lines reached the file, or after the hook
//   reports its whole booking as done; an entry without a valid document date gets neither, and
//   is named once when the run finishes.
// - The customer turnover (address sums and the entry's DMerk) is written in one engine
//   transaction per entry: both or neither.
// - A write error of the booking file stops the file output for the run; the file is named.
// Messages go through the service handed in. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/BookingFile.h"
#include "receivables/core/JournalSelection.h"

class MessageService;
class TForm_Controll;

namespace receivables {

struct JournalRunOptions {
  int key = kJournalKeyCustomer;
  JournalRanges ranges;
  CostCentreFilter filter;
  bool showBooked = false;  // "Verbuchte ausgeben"
  bool accounting = false;  // "Übergabe Ledgra"
  bool turnover = true;     // "Kundenumsatz verbuchen"
  QString bookingFile;      // "Ausgabe in Datei": the chosen file; empty: none
  bool handOver = false;    // the print hands over; a preview only shows
};

struct JournalRunServices {
  MessageService* messages = nullptr;
  // Books one entry into the accounting program; true when its whole booking succeeded (the run
  // then marks it). Unset: no bookings (the option is disabled).
  std::function<bool(const print::TJournalEntry&, const RevenueSplit&)> BookEntry;
};

// The running totals of the printed rows, in cents as shown.
struct JournalTotals {
  int64_t netto = 0, mwst = 0, skonto = 0, brutto = 0;
};

// One printed row.
struct JournalRow {
  QString konto, name, branche, number, date;
  int64_t netto = 0, mwst = 0, skonto = 0, brutto = 0;
  bool booked = false;  // "verbucht"
  int32_t kostenstelle = 0, kostentraeger = 0, erloeskonto = 0;
};

// The firm's values of a run, read from the firm record and settings.
BookingFirmValues ReadBookingFirmValues(TForm_Controll& controll, bool euroOutput);

class TJournalRun {
 public:
  // journal: the journal window's open view of table 37. The run opens its own views of the
  // addresses, projects, chain, parts lists and materials.
  TJournalRun(TForm_Controll& controll, TVAccess& journal, JournalRunServices services);
  ~TJournalRun();

  // Starts a run; false (with a message) when the booking file cannot be opened: the run then
  // goes on without file output.
  bool Start(const JournalRunOptions& options, const BookingFirmValues& firm);
  // The next row to print, its entry processed; false at the end.
  bool Next();
  const JournalRow& Row() const { return row_; }
  const JournalTotals& Totals() const { return totals_; }
  // Closes the booking file and names the entries that could not be handed over.
  void Finish();

  // The revenue split of an entry from its project's positions (for tests and the hook).
  void BuildSplit(const print::TJournalEntry& entry, RevenueSplit& split);

 private:
  void Process(const print::TJournalEntry& entry);
  bool ReadCustomer(const QString& konto);
  bool CustomerExists(const QString& konto);
  QString Subject(const QString& auftragsNr);
  bool BookTurnover(const print::TJournalEntry& entry);
  bool MarkHandedOver();
  JournalRow RowOf(const print::TJournalEntry& entry) const;
  int64_t Shown(double stored) const;

  TForm_Controll& controll_;
  TVAccess& journal_;
  JournalRunServices services_;
  struct Views;
  std::unique_ptr<Views> views_;
  JournalRunOptions options_;
  BookingFirmValues firm_;
  std::unique_ptr<JournalScan> scan_;
  BookingFile file_;
  RevenueSplit split_;
  JournalRow row_;
  JournalTotals totals_;
  bool askEmptyNumber_ = true;
  bool askMissingCustomer_ = true;
  bool toldNoCustomerNumber_ = false;  // once while the window is open
  QStringList undated_;
  QString knownCustomer_;  // the customer found last in this run
  QString subjectProject_, subject_;
};

// The messages of a run.
QString NoCustomerNumberMessage();
QString CustomerNotFoundMessage(const QString& konto);
QString UndatedEntriesMessage(const QStringList& numbers);

}  // namespace receivables
