// The receipts book ("Rechnungs - Eingangs-/Ausgangsbuch", REA_Table, catalogue table 58,
// "WR_REA_" + firm digit + ".DAT"): one entry per invoice received from a supplier ("E") or sent
// to a customer ("A"), as a table of the table layer that the data module opened by file number.
// Here: the entry, the running numbers per direction and calendar year, the check of the file's
// layout when the book is opened, and the one-time conversion of the invoice journal that opening
// the book triggers.
//
// Messages go through the service the caller hands in; nothing here shows a window.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class MessageService;
class TBTRVTable;

namespace receivables {

// The book's keys, named by their numbers in the schema.
inline constexpr char kReaKeyIncomingNumber[] = "0";  // lfdNrE, EA
inline constexpr char kReaKeyOutgoingNumber[] = "1";  // lfdNrA, EA
inline constexpr char kReaKeyDate[] = "2";            // Datum: every scan of the book
inline constexpr char kReaKeyAccount[] = "3";         // Konto
inline constexpr char kReaKeyNumber[] = "4";          // BelegNr

// Datev_Status.
inline constexpr int kDatevNotExported = 0;
inline constexpr int kDatevChanged = 1;
inline constexpr int kDatevExported = 2;

// One entry; dates are day numbers (0 = none), texts trimmed of their padding.
struct ReceiptsBookEntry {
  int32_t lfdNrE = 0;  // running number of an incoming invoice, 0 on outgoing ones
  int32_t lfdNrA = 0;  // ... of an outgoing invoice, 0 on incoming ones
  int32_t ID = 0;
  QString EA;  // "E" or "A"
  int64_t Datum = 0;
  QString BelegNr;
  QString Projektnr;
  int64_t ZielDatum = 0;
  int64_t SkontoDatum = 0;
  double SkontoProz = 0;
  double SkontoWert = 0;
  QString Konto;
  QString Name;
  double Netto = 0;
  int MwStKZ = 0;
  double Mwst = 0;
  double MwStProz = 0;
  double Brutto = 0;  // without the VAT extra claim
  int ausJournal = 0;
  int ausOP = 0;
  int ausFibu = 0;
  int nachJour = 0;
  int nachOP = 0;  // 1: taken over into the open items
  int nachFibu = 0;
  int32_t Sachkonto = 0;
  QString Suchbegriff;
  int Datev_Status = kDatevNotExported;
  double MwStNachforderung = 0;
  int32_t SachkontoMwStNF = 0;
  double Gesamtsumme = 0;  // Brutto + MwStNachforderung

  // The running number of the entry's direction.
  int32_t RunningNumber() const { return EA == QStringLiteral("E") ? lfdNrE : lfdNrA; }

  bool operator==(const ReceiptsBookEntry&) const = default;
};

// The current record of the book.
ReceiptsBookEntry ReceiptsBookEntryFromTable(const TBTRVTable& book);
// Every field into the current record, which the caller has put into insert or edit and posts.
void ReceiptsBookEntryToTable(const ReceiptsBookEntry& entry, TBTRVTable& book);

// The running numbers while the book's window is open: one counter per calendar year and
// direction, counting from 1; a year without a counter has drawn no number yet.
class ReceiptNumberCounters {
 public:
  // A two-digit year below 81 is 20yy, 81 to 99 is 19yy; other years stay.
  static int FullYear(int year);

  // Starts over from the stored entries, read in date order (key 2, filter off; the book's key
  // and filter are as before afterwards): each counter is raised to the highest number of its
  // year and direction. Entries of another direction count nowhere. The table layer's errors
  // pass to the caller.
  void Build(TBTRVTable& book);
  // Raises the counter of year and direction to at least number (a missing one starts there).
  void Raise(int year, const QString& direction, int number);

  // The number of a new entry: the counter increased by one (a missing one becomes 1). 0, after
  // the error "Kann keine automaitsche Nr. vergeben.", when that gives no number.
  int Draw(int year, const QString& direction, MessageService& messages);
  // A new entry that was not kept gives its number back: the counter goes back by one, but only
  // while it still stands at that number, so that no later entry's number is handed out again.
  void GiveBack(int year, const QString& direction, int number);

  // The number a journal entry taken over gets (the counter plus one, 1 without a counter), and
  // the step once it is stored.
  int NextForTakeOver(int year, const QString& direction) const;
  void TakenOver(int year, const QString& direction);

  // A deleted year starts again at 1.
  void ClearYear(int year, const QString& direction);

  // The counter, -1 when the year and direction have none.
  int Counter(int year, const QString& direction) const;

 private:
  using Slot = std::pair<int, QString>;
  static Slot SlotOf(int year, const QString& direction);
  std::map<Slot, int> counters_;
};

// What opening the book found.
enum class BookOpening {
  Ready,                // open, and its layout is the current one
  BadLayout,            // the file's records are shorter than the entry (an older layout)
  Unavailable,          // any other failure to open or read
  NeedsReorganisation,  // the first entry's Datev_Status is no whole number
};

// Opens the book through open (which defines the table's fields and opens file number 58; false
// or an exception: not opened) and checks its layout: a file of an older, shorter layout is
// refused without reading a field, and so is a book whose first entry's Datev_Status reads as no
// whole number (or as no value). Each refusal shows its error through messages and leaves the
// table closed; no entry is touched.
BookOpening OpenReceiptsBook(TBTRVTable& book, const std::function<bool(TBTRVTable&)>& open,
                             MessageService& messages);

// The per-user registry value under "konvertiert" that marks the journal of a firm converted:
// "EINAUSBUCH KZ 6.6 " followed directly by the firm digit.
QString JournalConversionMarker(const QString& firmNo);

// The one-time conversion of the invoice journal after the book has opened: when the firm's
// marker is not set (missing or unreadable counts as not set), convertJournal runs; on success the
// marker is set, on failure the error "Konvertierung der Daten fehlgeschlagen!" ... is shown and
// the marker stays unset. True when the journal is converted, now or before.
bool ConvertJournalOnce(const QString& firmNo, const std::function<bool()>& convertJournal,
                        MessageService& messages);

}  // namespace receivables
