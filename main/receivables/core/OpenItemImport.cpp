/*
 * Takes booked invoices from the journal or the receipts book into the open items and marks them
 * in their source. A run first walks the whole source and notes the positions of unmarked entries,
 * then locks them one by one, reads them afresh, writes the item and last of all the mark. The
 * receipts book must be opened by Prepare before a run and stays open after it; the journal and
 * the item table are opened for one run. Counts and answers for all entries are reset when a run
 * starts. An engine error ends the run through Failed.
 */
#include "receivables/core/OpenItemImport.h"

#include <QDate>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "BTRVErrors.h"
#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/ReceiptsBook.h"

namespace receivables {

namespace {

namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Werkora");

const QString kBadLayoutText = QStringLiteral(
    "Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei\n"
    "des Rechnungsbuches, welche für die Offenen Posten benötigt wird, nicht\n"
    "verwendet werden kann.\n"
    "\n"
    "Bitte führen Sie eine Reorganisation des Rechnungsbuches durch.\n"
    "Anschließend können Sie die Offenen Posten wieder verwenden.");
const QString kBookInUseText = QStringLiteral(
    "Das Rechnungsbuch wird zurzeit verwendet. Somit kann das Modul\n"
    "Offene Posten nicht geöffnet werden. Das Fenster wird geschlossen.");
const QString kImportFailedText = QStringLiteral(
    "Auf die Datenbank vom Rechnungsbuch bzw. Offene Posten wird momentan zugegriffen.\n"
    "Somit kann das Modul Offene Posten nicht geöffnet werden. Das Fenster wird geschlossen.");

// 1 January 1900 is therefore day 2. Day 0 stands for no date in an item, which is why DayNumber
// gives 0 for an invalid date.
const QDate kDayZero(1899, 12, 30);

// std::round takes halves away from zero, so a credit note rounds like the invoice it mirrors:
// 2.375 gives 2.38 and -2.375 gives -2.38.
double Round2(double value) {
  return std::round(value * 100.0) / 100.0;
}

double DayNumber(const QDate& date) {
  return date.isValid() ? double(kDayZero.daysTo(date)) : 0.0;
}

// The dates derived from a document date; no document date gives none of them.
double After(double day, int days) {
  // Day 45000 with 30 days gives 45030, while day 0 stays 0 and does not turn into day 30.
  return day == 0 ? 0 : day + days;
}

// The item's discount field holds whole percent; its amount travels in SkontoWert.
int WholePercent(double percent) {
  return int(std::trunc(percent));
}
int WholePercent(const QString& text) {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  return WholePercent(t.toDouble());
}

// A field may arrive as integer, real or logical value depending on its type in the file; a real
// loses its fraction and a text value gives 0. The tests of the taken-over mark rely on a logical
// true becoming 1.
int64_t Whole(const TFieldValue& value) {
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return int64_t(*d);
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

// An engine date; 0 for none.
int64_t Day(const TVAccess& view, const char* field) {
  return Whole(view.FieldValue(field));
}

// Decodes the record the view holds at this moment, so it is called after LockAgain has read the
// entry under its lock; the item is then built from what is stored now, not from what the walk
// saw.
ReceiptsBookEntry BookEntryOf(const TVAccess& book) {
  ReceiptsBookEntry e;
  e.EA = TrimmedField(book, "EA");
  e.Datum = Day(book, "Datum");
  e.BelegNr = TrimmedField(book, "BelegNr");
  e.Projektnr = TrimmedField(book, "Projektnr");
  e.ZielDatum = Day(book, "ZielDatum");
  e.SkontoDatum = Day(book, "SkontoDatum");
  e.SkontoProz = RealField(book, "SkontoProz");
  e.SkontoWert = RealField(book, "SkontoWert");
  e.Konto = TrimmedField(book, "Konto");
  e.Name = TrimmedField(book, "Name");
  e.Netto = RealField(book, "Netto");
  e.Mwst = RealField(book, "Mwst");
  e.MwStProz = RealField(book, "MwStProz");
  e.Brutto = RealField(book, "Brutto");
  e.nachOP = int(Whole(book.FieldValue("nachOP")));
  e.MwStNachforderung = RealField(book, "MwStNachforderung");
  e.Gesamtsumme = RealField(book, "Gesamtsumme");
  return e;
}

// What is owed on the item once its money fields came from the source: a new item owes the
// source's total; an item written again keeps its payments, and owes the new gross less them.
void Settle(OpenItem& item, double total, const OpenItem* existing) {
  // The caller must have set Brutto[0] before, as the branch for an existing item works from it
  // and leaves total unused. With a new gross of 1190.00, 500.00 paid and 10.00 discount, 680.00
  // stays open.
  if (!existing) {
    item.Nochoffen = total;
    item.Bezahlt = 0;
    item.BezahltSkonto = 0;
    item.DTA = false;
    return;
  }
  item.Nochoffen = Round2(item.Brutto[0] - (item.Bezahlt + item.BezahltSkonto));
}

bool HeldElsewhere(int16_t status) {
  return status == st::kRecordLocked || status == st::kFileLocked;
}

}  // namespace

TOpenItemImport::TOpenItemImport(TForm_Controll& controll, MessageService& messages, bool mitREBuch)
    : controll_(controll), messages_(messages), mitREBuch_(mitREBuch) {}

TOpenItemImport::~TOpenItemImport() {
  Close();
}

// ---- The receipts book

bool TOpenItemImport::Prepare() {
  // A second call starts from a closed view, whatever the first one left behind.
  Close();
  const TTableDef* def = TControllTables::TableDef(kTableRea);
  const QString stem = QString::fromLatin1(def->Stem);
  book_.SetTableName(def->DdfTable);
  QString failure;
  try {
    // The structure first, so that only the file's own record length can refuse it below.
    book_.SetDdfPath(
        controll_.ResolveTableFile(otNormal, {}, kTableRea, stem).DdfPath.toStdString());
    book_.Init();
    // An EVAccessError is taken for an old layout only when it comes from opening the data file.
    // Errors from resolving the path or from Init arise before this inner block and go to the
    // outer handler, which reports the book as in use.
    try {
      const bool opened = controll_.OpenDataFile(otNormal, {}, book_, kTableRea, stem, def->PageNew,
                                                 def->PageOld, def->VarRecs);
      if (!opened || !book_.Active())
        failure = QString::fromStdString(StatusText(
            book_.Name(), book_.Status() ? book_.Status() : st::kFileNotOpen, book_.Location()));
    } catch (const EVAccessError&) {
      // The file's records are shorter than the entry: an older layout of the book.
      book_.Close();
      messages_.Show(MessageKind::Error, kCaption, kBadLayoutText);
      return false;
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure.isEmpty()) {
    book_.SetIndexNumber(2);
    const int16_t status = book_.GetFirst();
    // An empty book is usable too: end of file on the first read counts as success.
    if (status == st::kSuccess || status == st::kEndOfFile) return true;
    failure = QString::fromStdString(StatusText(book_.Name(), status, book_.Location()));
  }
  // The view can still be open here, when the file opened but its first record could not be read.
  if (book_.Active()) book_.Close();
  // The engine's words on a line of their own, for the administrator.
  messages_.Show(MessageKind::Error, kCaption, kBookInUseText + u'\n' + failure);
  return false;
}

void TOpenItemImport::Close() {
  if (!book_.Active()) return;
  book_.Unlock();
  book_.Close();
}

// ---- The import

TOpenItemImport::TOutcome TOpenItemImport::ImportInvoices(
    const std::function<void(int done)>& progress) {
  // Answers such as "yes to all" must not reach into the next run, so they are dropped along with
  // the counts.
  counts_ = {};
  done_ = 0;
  updateAll_.reset();
  markAll_.reset();
  if (!print::OpenCatalogueView(controll_, kTableOp, items_)) return Failed(items_);
  items_.SetIndexNumber(kOpKeyId);
  const TOutcome outcome = mitREBuch_ ? WalkReceiptsBook(progress) : WalkJournal(progress);
  // Reached after a failed walk as well, since both walks report failure by their return value.
  items_.Close();
  return outcome;
}

// A write between two reads of a walk costs the engine its read-ahead: the walk notes the entries
// to take up, and they are taken over after it.
TOpenItemImport::TOutcome TOpenItemImport::WalkJournal(const std::function<void(int)>& progress) {
  // Decides both which table is opened and how ReadJournalEntry decodes its records, so it has to
  // be known before either.
  oldJournal_ = print::JournalHasOldLayout(controll_);
  TVAccess journal("JOU_OpenItems");
  if (!print::OpenCatalogueView(controll_, oldJournal_ ? kTableJournalOld : kTableJournal, journal))
    return Failed(journal);
  journal.SetIndexNumber(0);
  const int mark = journal.FieldIndex("OPUebernahme");
  std::vector<uint32_t> entries;
  if (!Walk(journal, progress, [&] {
        if (Whole(journal.FieldValue(mark)) != 1) entries.push_back(journal.Position());
      }))
    return Failed(journal);
  for (const uint32_t position : entries) {
    bool take = false;
    // Success does not yet mean that there is work: take stays false for an entry that is held
    // elsewhere or was marked meanwhile, and the loop goes on to the next one.
    if (LockAgain(journal, position, mark, take) != st::kSuccess) return Failed(journal);
    if (take) {
      const print::TJournalEntry entry = print::ReadJournalEntry(journal, oldJournal_);
      if (Take(journal, mark, kOutgoing, entry.debKonto, entry.number,
               [&entry](const OpenItem* existing) { return ItemFromJournal(entry, existing); }) !=
          st::kSuccess)
        return Failed(journal);
    }
    Report(progress);
  }
  // Gives the exact final number, which is seldom a multiple of kProgressEvery: 600 records walked
  // and 20 taken up are reported as 250, 500 and then 620.
  if (progress) progress(done_);
  return TOutcome::Done;
}

TOpenItemImport::TOutcome TOpenItemImport::WalkReceiptsBook(
    const std::function<void(int)>& progress) {
  // Without a successful Prepare there is nothing to walk; Failed copes with a view that is not
  // open.
  if (!book_.Active()) return Failed(book_);
  book_.SetIndexNumber(2);
  const int direction = book_.FieldIndex("EA");
  const int mark = book_.FieldIndex("nachOP");
  std::vector<uint32_t> entries;
  if (!Walk(book_, progress, [&] {
        // An entry of another direction than the two would be an item of neither side.
        const QString ea = QString::fromStdString(book_.FieldText(direction)).trimmed();
        if ((ea == kOutgoing || ea == kIncoming) && Whole(book_.FieldValue(mark)) != 1)
          entries.push_back(book_.Position());
      }))
    return Failed(book_);
  for (const uint32_t position : entries) {
    bool take = false;
    if (LockAgain(book_, position, mark, take) != st::kSuccess) return Failed(book_);
    if (take) {
      const ReceiptsBookEntry entry = BookEntryOf(book_);
      if (Take(book_, mark, entry.EA, entry.Konto, entry.BelegNr,
               [&entry](const OpenItem* existing) {
                 return ItemFromReceiptsBook(entry, existing);
               }) != st::kSuccess)
        return Failed(book_);
    }
    Report(progress);
  }
  if (progress) progress(done_);
  return TOutcome::Done;
}

bool TOpenItemImport::Walk(TVAccess& source, const std::function<void(int)>& progress,
                           const std::function<void()>& note) {
  // End of file is the one regular way out, and an empty source reaches it at once. Any other
  // status but success stops the walk before note sees the record.
  for (int16_t status = source.GetFirst(); status != st::kEndOfFile; status = source.GetNext()) {
    if (status != st::kSuccess) return false;
    ++counts_.walked;
    note();
    Report(progress);
  }
  return true;
}

void TOpenItemImport::Report(const std::function<void(int)>& progress) {
  // The increment stands first in the condition so that done_ counts on even when no progress
  // function was given.
  if (++done_ % kProgressEvery == 0 && progress) progress(done_);
}

int16_t TOpenItemImport::LockAgain(TVAccess& source, uint32_t position, int markField, bool& take) {
  take = false;
  source.SetPosition(position);
  const int16_t status = source.GetDirect(btrieve::op::kBiasSingleNoWait);
  // A lock held elsewhere is turned into success with take false; returned as it is, it would make
  // the callers end the whole import.
  if (HeldElsewhere(status)) {
    ++counts_.heldElsewhere;
    return st::kSuccess;
  }
  if (status != st::kSuccess) return status;
  // Another workstation may have taken it over since the walk read it.
  if (Whole(source.FieldValue(markField)) == 1) {
    // Nothing will be written to this entry, so its lock is given back here. With take true the
    // lock stays, and Take has to end it.
    source.Unlock();
    return st::kSuccess;
  }
  take = true;
  return st::kSuccess;
}

int16_t TOpenItemImport::Take(TVAccess& source, int markField, const QString& direction,
                              const QString& account, const QString& number,
                              const std::function<OpenItem(const OpenItem*)>& itemOf) {
  // Leaves the found item as the current record of items_, which the update below depends on. The
  // status picks the path: not found creates, found asks the user, anything else is an error for
  // the caller.
  int16_t status = FindOpenItem(items_, direction, account, number);
  if (status == st::kKeyNotFound) {
    // Empties the buffer so that nothing of the record read before gets into the new item.
    items_.Clear();
    OpenItemToBuffer(itemOf(nullptr), items_);
    if ((status = items_.Insert()) != st::kSuccess) return status;
    ++counts_.created;
  } else if (status == st::kSuccess) {
    switch (AskTakeOver(number)) {
      case TDecision::Write: {
        // The stored item is copied out before OpenItemToBuffer overwrites the buffer; its
        // payments would otherwise be lost to itemOf.
        const OpenItem existing = OpenItemFromBuffer(items_);
        OpenItemToBuffer(itemOf(&existing), items_);
        if ((status = items_.Update()) != st::kSuccess) return status;
        ++counts_.updated;
        break;
      }
      case TDecision::MarkOnly:
        ++counts_.markedOnly;
        break;
      // The entry stays unmarked, so the next import takes it up and asks again.
      case TDecision::Nothing:
        source.Unlock();
        return st::kSuccess;
    }
  } else {
    return status;
  }
  // The mark comes after the item on purpose. If this write fails, the item exists and the next
  // import finds it and asks; with the mark first, a failed item write would leave an invoice that
  // no later import takes up.
  source.SetFieldValue(markField, int64_t(1));
  return source.Update();
}

TOpenItemImport::TOutcome TOpenItemImport::Failed(TVAccess& source) {
  // When writing an item failed, the walks still pass the source here, because it is the source
  // that holds the entry's lock.
  if (source.Active()) source.Unlock();
  messages_.Show(MessageKind::Error, kCaption, kImportFailedText);
  return TOutcome::Failed;
}

TOpenItemImport::TDecision TOpenItemImport::AskTakeOver(const QString& number) {
  const QString source = mitREBuch_ ? QStringLiteral("Rechnungsbuch") : QStringLiteral("Journal");
  const auto ask = [this](const QString& text) {
    return messages_.Ask(MessageKind::Question, kCaption, text, MessageButtons::YesNoCancelAll,
                         MessageAnswer::Yes);
  };
  // An empty updateAll_ means the question is still open for each entry. "No" and "no to all" both
  // lead on to the second question, whose answer is remembered separately: after "no to all" and
  // then "yes to all", the remaining entries with an item are marked without another box.
  if (!updateAll_) {
    switch (ask(QStringLiteral("Rechnung Nr. %1 wurde im %2 geändert.\n"
                               "Sollen die Daten aktualisiert werden?")
                    .arg(number, source))) {
      case MessageAnswer::YesToAll:
        updateAll_ = true;
        [[fallthrough]];
      case MessageAnswer::Yes:
        return TDecision::Write;
      case MessageAnswer::NoToAll:
        updateAll_ = false;
        break;
      case MessageAnswer::No:
        break;
      default:  // closed without an answer
        return TDecision::Nothing;
    }
  } else if (*updateAll_) {
    return TDecision::Write;
  }
  if (markAll_) return *markAll_ ? TDecision::MarkOnly : TDecision::Nothing;
  switch (ask(QStringLiteral("Soll die Rechnung Nr. %1 für die OP-Übernahme\n"
                             "trotzdem als übernommen gekennzeichnet werden?")
                  .arg(number))) {
    case MessageAnswer::YesToAll:
      markAll_ = true;
      [[fallthrough]];
    case MessageAnswer::Yes:
      return TDecision::MarkOnly;
    case MessageAnswer::NoToAll:
      markAll_ = false;
      return TDecision::Nothing;
    default:
      return TDecision::Nothing;
  }
}

// ---- The item of a source entry

OpenItem TOpenItemImport::ItemFromJournal(const print::TJournalEntry& e, const OpenItem* existing) {
  // Starting from a copy keeps the fields that are not assigned below, payments among them.
  OpenItem item = existing ? *existing : OpenItem{};
  item.EinAus = kOutgoing;
  item.Konto = e.debKonto;
  item.Name = e.debName;
  item.BelegNr = e.number;
  // The prefix follows the sign of the total. A negative gross is accepted by NegativeGrossRefused
  // only with a text beginning "G, ", which "G,  " satisfies.
  item.Buchtext = (e.gesamtpreis < 0 ? QStringLiteral("G,  ") : QStringLiteral("AR, ")) + e.debName;
  item.KommNr = e.auftragsNr;
  item.Repeat = 0;
  item.Belegdatum = DayNumber(print::JournalDate(e.druckDatum));
  item.Faellig = e.faelligTage;
  item.Zieldatum = After(item.Belegdatum, e.faelligTage);
  item.ZlGerWartet = item.Zieldatum;
  item.SkontoDatum = After(item.Belegdatum, e.skontoTage);
  item.SkontoProz = WholePercent(e.skonto);
  item.SkontoWert = e.skontoWert;
  item.Brutto[0] = e.gesamtpreis;
  for (size_t i = 0; i < 3; ++i) {
    item.MwSt[i] = e.mwstProzent[i];
    item.Steuer[i] = e.mwstWert[i];
    item.Netto[i] = e.einzelBtr[i];
  }
  // Without a first net amount the net is worked out from the total and the three taxes: 1190.00
  // less 190.00, 0 and 0 gives 1000.00.
  if (e.einzelBtr[0] == 0)
    item.Netto[0] = Round2(e.gesamtpreis - e.mwstWert[0] - e.mwstWert[1] - e.mwstWert[2]);
  Settle(item, e.gesamtpreis, existing);
  return item;
}

OpenItem TOpenItemImport::ItemFromReceiptsBook(const ReceiptsBookEntry& e,
                                               const OpenItem* existing) {
  OpenItem item = existing ? *existing : OpenItem{};
  const bool incoming = e.EA == kIncoming;
  item.EinAus = e.EA;
  item.Konto = e.Konto;
  item.Name = e.Name;
  item.Belegdatum = double(e.Datum);
  item.BelegNr = e.BelegNr;
  // The sign of the grand total decides here, not that of Brutto. An empty name leaves the bare
  // "ER" or "AR" without a trailing comma.
  if (e.Gesamtsumme < 0)
    item.Buchtext = QStringLiteral("G,  ") + e.Name;
  else
    item.Buchtext = (incoming ? QStringLiteral("ER") : QStringLiteral("AR")) +
                    (e.Name.isEmpty() ? QString() : QStringLiteral(", ") + e.Name);
  item.KommNr = e.Projektnr;
  item.Repeat = 0;
  item.Faellig = 0;
  // A missing due date falls back to the document date, and so does the discount date below. The
  // book delivers dates instead of a number of days, hence Faellig 0 above.
  item.Zieldatum = e.ZielDatum != 0 ? double(e.ZielDatum) : item.Belegdatum;
  item.ZlGerWartet = item.Zieldatum;
  item.SkontoDatum = e.SkontoDatum != 0 ? double(e.SkontoDatum) : item.Belegdatum;
  item.SkontoProz = WholePercent(e.SkontoProz);
  item.SkontoWert = e.SkontoWert;
  // The VAT extra claim belongs to the gross and to the first rate's tax.
  const bool claim = e.MwStNachforderung != 0;
  // A gross of 1000.00 with a claim of 190.00 becomes 1190.00, and a tax of 0 becomes 190.00; the
  // net stays as booked.
  item.Brutto[0] = claim ? Round2(e.Brutto + e.MwStNachforderung) : e.Brutto;
  // The book knows one VAT rate. Slots two and three are set to 0 explicitly, since a copied
  // existing item could still carry old values there.
  item.Steuer = {claim ? Round2(e.Mwst + e.MwStNachforderung) : e.Mwst, 0, 0};
  item.MwSt = {e.MwStProz, 0, 0};
  item.Netto = {e.Netto, 0, 0};
  Settle(item, e.Gesamtsumme, existing);
  return item;
}

}  // namespace receivables
