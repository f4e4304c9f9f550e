#pragma once
// The invoice journal as the document print meets it: one file in two record layouts
// (kTableJournalOld with dates as text, kTableJournal with dates as numbers), which of the two
// a file holds, and its entries read in either layout.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "TableIds.h"
#include "VAccess.h"

class MessageService;
class TForm_Controll;

namespace print {

// Year * 65536 + month * 256 + day; a year below 1940 gets 100 added; 0 for an invalid date.
int32_t DateTimeToBtrvDate(const QDate& date);

// Opens view on a catalogue table (its dictionary name taken from the catalogue); false when the
// table is unknown or does not open.
bool OpenCatalogueView(TForm_Controll& controll, TableId table, TVAccess& view);

// Whether the journal file holds records of the old layout: read through the new layout, the
// first record by print date shows a year above 2300 (the text bytes of an old date). An empty
// file, or one that does not open, is of the new layout.
bool JournalHasOldLayout(TForm_Controll& controll);

// The test behind JournalHasOldLayout on the first entry's DruckDatum read as a number: above
// year 2300, month 255, day 255 it can only be the text of an old date.
inline constexpr int64_t kLastJournalDateNumber = 150798335;
inline bool IsOldLayoutPrintDate(int64_t druckDatum) {
  return int64_t(uint32_t(druckDatum)) > kLastJournalDateNumber;
}

// The date of a date number; invalid for 0, for a year from 2300 on and for an impossible date.
QDate JournalDate(int32_t dateNumber);

// The date number of an old entry's text date ("dd.mm.yy", or "dd.mm.yyyy"); 0 for an empty
// text, for one of zeros only and for one that is no date (then *valid is false).
int32_t JournalDateNumber(const QString& text, bool* valid = nullptr);

// One journal entry in the new layout's terms, whichever layout it was read from. Texts are
// trimmed; dates are date numbers (old text dates converted, 0 for none); money in the stored
// currency. Fields the old layout lacks stay 0 or empty there.
struct TJournalEntry {
  bool oldLayout = false;
  // The document number the journal shows, selects and hands over: Drucknummer, and for an
  // entry of the old layout (which has none) its NrKey.
  QString number;

  int firma = 0;
  int status = 0;
  int dMerk = 0;  // 255: customer turnover booked
  QString debKonto, auftragsNr, debName, debKey, debBranche;
  int32_t auftragsDat = 0;
  QString druckNr;  // at most 8 characters
  int32_t druckDatum = 0;
  double provision = 0, warenwert = 0, rabattWert = 0;
  std::array<double, 5> mwstProzent{}, mwstWert{}, einzelBtr{};
  std::array<int, 5> mwstSchl{};
  double gesamtpreis = 0;  // negative for a credit note
  QString skonto;
  double skontoWert = 0;
  std::array<double, 5> konto1{};
  double konto2 = 0;
  int fMerk = 0;  // 255: handed to financial accounting
  QString herkunft;
  int opUebernahme = 0;  // 1: taken over into the open items
  QString nrKey;         // at most 9 characters (8 in the old layout)
  int32_t datumKey = 0;
  int tRechNr = 0;
  int eaBuch = 0;
  int merker = 0;
  QString uZchn;
  int32_t erloeskonto = 0, kostenstelle = 0;
  int faelligTage = 0;
  double mwstNachf = 0;
  QString rArt;
  int dbWaehrung = 0;
  bool euroJn = false;
  int skontoTage = 0;
  int32_t kostentraeger = 0;
  QString drucknummer;  // as stored; empty in the old layout
};

// The entry on the view's current record, the view being of table 36 (oldLayout) or 37.
TJournalEntry ReadJournalEntry(const TVAccess& view, bool oldLayout);

// Reads the journal in the layout its file holds: table 36 when the probe finds the old layout,
// else table 37. Main thread; the file stays open until Close or the reader's end.
class TJournalReader {
 public:
  explicit TJournalReader(TForm_Controll& controll) : controll_(controll) {}

  // False when the journal does not open (Status() tells the engine's answer).
  bool Open();
  void Close();
  bool OldLayout() const { return old_; }

  // The first entry in the order of key (0 customer, 1 NrKey, 2 date, 3 document number; the old
  // layout has no key 3), then the following ones; false at the end or on an engine error
  // (Status() is then not 9).
  bool First(int key = 2);
  bool Next();
  const TJournalEntry& Entry() const { return entry_; }
  int16_t Status() const { return status_; }

 private:
  bool Took(int16_t status);

  TForm_Controll& controll_;
  TVAccess view_{"JOU_Reader"};
  bool old_ = false;
  int16_t status_ = 0;
  TJournalEntry entry_;
};

// Writing one entry: what became of it.
enum class JournalWrite {
  Inserted,
  Overwritten,  // the user agreed to replace the entry of the same number and customer
  Kept,         // the user kept the entry there was
  Failed,       // the journal or the write failed; the message names the status
};
struct TJournalWriteResult {
  JournalWrite outcome = JournalWrite::Failed;
  int16_t status = 0;
};

// Enters the entry of customer konto and document number nr (both trimmed) into the journal in
// the layout its file holds. An entry of that number and customer is overwritten only when the
// user agrees ("Beleg im Journal schon vorhanden!"), keeps the marks other parts of the system set
// on it, and is followed by the hint on the open items unless the firm keeps them outside. fill
// sets the entry's fields on the cleared record and is called only when it is written. Errors go
// to messages with the engine's status.
TJournalWriteResult EnterJournalEntry(
    TForm_Controll& controll, MessageService& messages, const QString& konto, const QString& nr,
    const std::function<void(TVAccess& journal, bool oldLayout)>& fill);

}  // namespace print
