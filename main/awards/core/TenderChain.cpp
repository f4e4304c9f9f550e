/*
 * Keeps a tender's rows as a doubly linked list of records and carries out the operations on it:
 * taking over project entries, moving, deleting, inserting and editing. Writes go through the
 * positions view, whose link operations report new chain ends to handlers that put them into the
 * head's buffer; FlushHead then stores the head. Reads that must not disturb that view use lookup
 * views. Take-over and deletion wrap their records in an OperationTransaction and, on failure,
 * abort it before setting the ends back. A record's position serves as the row's identity, with 0
 * standing for none.
 */
#include "awards/core/TenderChain.h"

#include <QLocale>
#include <array>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectPositionTree.h"

namespace awards {

namespace st = btrieve::status;
namespace fr = projects::fields;
using projects::ChainOutcome;
using projects::ChainWalker;

namespace {

const QChar Q = u'"';

// Lots and titles are justified by different functions. A search key has to be built by the same
// helper as the stored field, or equal numbers do not meet.
QString LotKey(const QString& lot) {
  return TControllKeys::LeftJustify(lot.trimmed(), kLotWidth);
}
QString NumberKey(const QString& number) {
  return TControllKeys::JustifyKey(number.trimmed(), kTitleWidth);
}

bool Broken(ChainOutcome outcome) {
  return outcome == ChainOutcome::kLinkBack || outcome == ChainOutcome::kSelfLink;
}

// Reads the project chain record (KOMMNR, SELBST) on key 4; the engine's status.
int16_t FindEntry(TVAccess& chain, const QString& project, uint32_t selbst) {
  chain.SetIndexNumber(kChainByPosition);
  chain.Clear();
  chain.SetFieldValue("KOMMNR", projects::ProjectKey(project).toStdString());
  chain.SetFieldValue("SELBST", int64_t(selbst));
  // On 0 the view stands on the entry, and callers read or update its fields straight away. The
  // next search on the same view replaces that record.
  return chain.GetEqual();
}

// A key search that answers false for what the engine did not find as well as for a raise.
bool Find(TBTRVTable& table, const char* index, const std::vector<TFieldValue>& values) {
  try {
    // Changes the table's index and its current record, so pass a view whose place is not needed
    // afterwards.
    table.SetIndexName(index);
    return table.FindKey(values);
  } catch (const std::exception&) {
    return false;
  }
}

// One engine transaction around an operation of many records: over the client of the tender's
// tables and over the client of the project's views (begun once when the two are one). A failure
// takes back every record the operation wrote, the marks in the project included.
class OperationTransaction {
 public:
  explicit OperationTransaction(TBTRVTable& table) : table_(table) {}
  // Leaving before Commit, by return or by exception, takes the records back here. After Commit
  // both flags are false and nothing happens.
  ~OperationTransaction() { Abort(); }
  OperationTransaction(const OperationTransaction&) = delete;
  OperationTransaction& operator=(const OperationTransaction&) = delete;

  // True also covers a transaction that was open beforehand: own_ then stays false, so neither
  // Commit nor Abort ends what somebody else began. On false the callers carry on without a common
  // transaction, record by record.
  bool Begin() {
    if (views_.Begin() != 0) return false;
    viewsBegun_ = true;
    TBTRVDatabase& db = table_.GetDatabase();
    if (db.InTransaction()) return true;
    // Adding 1000 to the begin operation asks the engine for a concurrent transaction instead of
    // an exclusive one.
    const uint16_t code = db.TransactionType() == ttConcurent
                              ? uint16_t(btrieve::op::kBeginTransaction + 1000)
                              : btrieve::op::kBeginTransaction;
    const int16_t status = Request(code);
    if (status == 0) {
      own_ = true;
    } else if (status != st::kTransactionActive) {
      // The views' transaction was begun first and must not stay open alone.
      Abort();
      return false;
    }
    return true;
  }
  int16_t Commit() {
    int16_t status = 0;
    if (own_) status = Request(btrieve::op::kEndTransaction);
    own_ = false;
    if (viewsBegun_) {
      const int16_t views = views_.Commit();
      // The tables' status takes precedence, so the caller sees the first error of the two.
      if (status == 0) status = views;
    }
    viewsBegun_ = false;
    return status;
  }
  void Abort() {
    if (own_) Request(btrieve::op::kAbortTransaction);
    own_ = false;
    if (viewsBegun_) views_.Abort();
    viewsBegun_ = false;
  }

 private:
  int16_t Request(uint16_t code) {
    // The engine finds the transaction by the client id; position block, data and key are blank
    // scratch buffers for this call.
    std::array<uint8_t, btrieve::kPositionBlockSize> block{};
    uint8_t none = 0;
    uint16_t length = 0;
    std::array<uint8_t, 255> key{};
    return BTRVID(code, block.data(), &none, length, key.data(), 0,
                  table_.GetDatabase().ClientRec().data());
  }

  TBTRVTable& table_;
  TVAccessTransaction views_;
  bool own_ = false;
  bool viewsBegun_ = false;
};

TenderRow RowOf(const TBTRVTable& t, uint32_t position) {
  TenderRow r;
  // The address comes from the caller, and t must already stand on that record, after a GetDirect
  // or a walker step.
  r.selbst = position;
  r.vor = uint32_t(Integer(t, "VOR"));
  r.naechst = uint32_t(Integer(t, "NAECHST"));
  r.kz = Text(t, "KZ");
  r.project = Text(t, "KommNr");
  r.lot = Text(t, "LosNr");
  r.title = Text(t, "Titelnr");
  r.position = Text(t, "PosNr");
  r.posSelbst = uint32_t(Integer(t, "PosSelbst"));
  r.kennung = Text(t, "Kennung");
  r.bez1 = Text(t, "Bez1");
  r.bez2 = Text(t, "Bez2");
  r.einheit = Text(t, "Einheit");
  r.statDr = Integer(t, "StatDr");
  r.menge = Real(t, "Menge");
  r.ep = Real(t, "EP");
  r.gesamt = Real(t, "Gesamt");
  static const char* const kShares[] = {"Lohn", "Material", "Fremdlei", "Geraet", "Sonstiges"};
  for (int i = 0; i < 5; ++i) r.shares[i] = Real(t, kShares[i]);
  return r;
}

// The tender's rows as a take-over needs them, read once at its start and kept up to date as it
// inserts: the numbers already there, the row of each project entry and the links. Nobody else
// writes this tender's rows meanwhile: its head is locked.
struct TenderIndex {
  std::unordered_map<QString, QString> numbers;  // kind and numbers -> stored PosNr
  // Maps a project entry to the tender row made from it, for finding insertion points. Manual rows
  // and rows of other projects are left out.
  std::unordered_map<uint32_t, uint32_t> rowOfEntry;
  // A neighbour of 0 marks the chain's end on that side; operator[] gives the same 0 for a row it
  // does not know.
  std::unordered_map<uint32_t, uint32_t> next, prev;
  uint32_t last = 0;

  static QString NumbersKey(const QString& kz, const QString& lot, const QString& title,
                            const QString& position) {
    // The separator keeps neighbouring fields apart: lot 1 with title 23 must not give the same
    // key as lot 12 with title 3.
    return kz + u'\x1f' + lot.trimmed() + u'\x1f' + title.trimmed() + u'\x1f' + position.trimmed();
  }
  void Add(const TenderRow& r, const QString& project) {
    // emplace keeps the first row when several share their numbers.
    numbers.emplace(NumbersKey(r.kz, r.lot, r.title, r.position), r.position);
    if (r.posSelbst != 0 && r.project == project) rowOfEntry.emplace(r.posSelbst, r.selbst);
  }
  // Links row in front of before (0: at the end).
  void Link(uint32_t row, int64_t before) {
    // With 10 and 20 linked, Link(15, 20) finds p = 10, then sets prev[15] = 10, next[15] = 20,
    // prev[20] = 15 and next[10] = 15. The old predecessor has to be fetched before prev[b] is
    // overwritten.
    if (before > 0) {
      const uint32_t b = uint32_t(before);
      const uint32_t p = prev[b];
      prev[row] = p;
      next[row] = b;
      prev[b] = row;
      if (p != 0) next[p] = row;
    } else {
      // Reached for 0 and for -1 alike. In an empty tender last is 0, so the row gets no
      // neighbours and becomes the last one.
      prev[row] = last;
      next[row] = 0;
      if (last != 0) next[last] = row;
      last = row;
    }
  }
};

}  // namespace

PositionKeys SplitPositionNumber(const QString& text) {
  QString title, lot;
  const qsizetype dot = text.lastIndexOf(u'.');
  if (dot >= 0) {
    title = text.left(dot);
    const qsizetype inner = title.lastIndexOf(u'.');
    if (inner >= 0) lot = title.left(inner);
  }
  // "01.02.0030" gives title "01.02" and lot "01", while the position key keeps the whole text.
  // Without a dot, title and lot are keys of an empty text.
  return {LotKey(lot), NumberKey(title), TControllKeys::JustifyKey(text.trimmed(), kPositionWidth)};
}

struct TenderChain::Impl {
  TenderViews v;
  QString project;
  AwardServices services;
  uint32_t headPosition = 0;

  // Lookups on the keys by numbers and by project entry, each on a view of its own, so that no
  // lookup changes another's index (which reads the current record again).
  std::unique_ptr<TBTRVTable> byNumbers, byEntry;

  TBTRVTable& P() const { return *v.positions; }
  TBTRVTable& L() const { return *v.lookup; }
  TBTRVTable& H() const { return *v.heads; }
  TBTRVTable& Lookup(const char* index) const {
    // Compares addresses, not characters: pass the named constants themselves. Another index, or a
    // lookup view that was not active at construction, ends at the general lookup.
    if (index == kPositionByNumbers && byNumbers) return *byNumbers;
    if (index == kPositionInTender && byEntry) return *byEntry;
    return L();
  }

  // The chain ends go into the head's buffer as the chain events report them; each operation
  // stores them once at its end (FlushHead).
  void StoreEnd(const char* field, int ofs) {
    TBTRVTable& h = H();
    // The first report opens the edit and later ones just overwrite the field, so an operation
    // that shifts the ends many times still posts the head once.
    if (h.State() == TDataSetState::dsBrowse) h.Edit();
    SetInteger(h, field, ofs);
  }
  // The chain's ends before an operation, to set back when its transaction is taken back.
  struct Ends {
    int first = 0, last = 0;
  };
  Ends SaveEnds() const { return {P().FirstOFS(), P().LastOFS()}; }
  void RestoreEnds(const Ends& e) {
    P().SetFirstOFS(e.first);
    P().SetLastOFS(e.last);
    TBTRVTable& h = H();
    // The cancel follows the setting of the ends, so whatever edit the head holds by then is
    // dropped. The read after it brings the stored head back into the buffer, so call this after
    // the transaction has been aborted.
    if (h.State() != TDataSetState::dsBrowse) h.Cancel();
    if (headPosition != 0) h.GetDirect(headPosition);
  }
  // Posts the head and reads it under its lock again (the update ended it).
  void FlushHead() {
    TBTRVTable& h = H();
    // No edit is open, so no end has changed and there is nothing to store.
    if (h.State() == TDataSetState::dsBrowse) return;
    h.Post();
    if (headPosition != 0) h.GetDirect(headPosition);
  }

  // The rows of the chain in order; ok false at a record met twice.
  Rows Walk() const {
    Rows out;
    projects::TableChainSource source(L());
    // Starts from the end the positions view holds, which may be newer than the stored head, and
    // reads through the lookup view so that the positions view keeps its place.
    ChainWalker walker(source, uint32_t(P().FirstOFS()));
    while (walker.Next()) out.rows.push_back(RowOf(L(), walker.Current().position));
    out.status = walker.Status();
    out.ok = !Broken(walker.Outcome()) && walker.Outcome() != ChainOutcome::kReadFailed;
    // A partial list must not pass for a short tender, since deletion and take-over build on it.
    if (!out.ok) out.rows.clear();
    return out;
  }

  // Clears the mark of the project entry when no tender row refers to it any more.
  void ClearEntryMark(const TenderRow& row) {
    // Manual rows have no entry, and without a project chain there is no mark to clear.
    if (row.posSelbst == 0 || !v.chain) return;
    const QString key = projects::ProjectKey(row.project);
    // The row itself must be gone before this search, or it would find itself and keep the mark.
    // The key holds no tender number, so a row in another tender keeps the mark as well.
    if (Find(L(), kPositionByEntry, {key.toStdString(), int64_t(row.posSelbst)})) return;
    if (FindEntry(*v.chain, row.project, row.posSelbst) != 0) return;
    if (fr::Whole(*v.chain, "Ausgeschrieben") == 0) return;
    v.chain->SetFieldValue("Ausgeschrieben", int64_t(0));
    v.chain->Update();
  }

  // Deletes one row: unlinked in one transaction, then its mark and its price lines.
  int16_t DeleteRow(const TenderRow& row, const QString& tender) {
    // A failed read with status 0 is reported as -1; otherwise the callers would count the row as
    // deleted.
    if (!P().GetDirect(row.selbst)) return P().Status() ? P().Status() : int16_t(-1);
    if (const int status = P().DeleteKettung(); status != 0) return int16_t(status);
    ClearEntryMark(row);
    // The row's values were copied before the record went, so its numbers are still at hand to
    // name the price lines.
    if (services.DeletePositionPriceLines)
      services.DeletePositionPriceLines(tender, {row.kz, row.lot, row.title, row.position});
    return 0;
  }

  // Links the record being filled in front of before (0: at the end); its position, or 0.
  template <typename Fill>
  uint32_t InsertAt(int64_t before, Fill&& fill, int* status) {
    TBTRVTable& p = P();
    p.SetIndexName(kPositionBySelbst);
    if (before > 0) {
      if (!p.GetDirect(uint32_t(before))) throw std::runtime_error("Einfügepunkt nicht lesbar");
      p.SetInsertKettungArt(TBTRVInsertTyp::iPrior);
    } else {
      // After an append the view stands on the last record already.
      const uint32_t last = uint32_t(p.LastOFS());
      // In an empty chain last is 0 and no neighbour is read. Otherwise the new row is linked
      // behind the current record, so the view has to stand on the last one.
      if (last != 0 && CurrentRecordPosition(p) != last && !p.GetDirect(last))
        throw std::runtime_error("Kettenende nicht lesbar");
      p.SetInsertKettungArt(TBTRVInsertTyp::iNext);
    }
    p.Insert();
    fill(p);
    *status = p.InsertKettung();
    if (*status != 0) {
      // Leaves the insert state, so that the next operation finds the view browsing.
      if (p.State() != TDataSetState::dsBrowse) p.Cancel();
      return 0;
    }
    // The new record's address is taken from bytes 5 to 8, lowest first: 34 12 00 00 (hex) gives
    // 0x1234, or 4660.
    const TVSNBuffer& vsn = p.LastVSN();
    return uint32_t(vsn[5]) | uint32_t(vsn[6]) << 8 | uint32_t(vsn[7]) << 16 |
           uint32_t(vsn[8]) << 24;
  }
};

TenderChain::TenderChain(const TenderViews& views, const QString& tender, const QString& project,
                         AwardServices services)
    : d_(std::make_unique<Impl>()), tender_(tender.trimmed()) {
  d_->v = views;
  d_->project = project.trimmed();
  d_->services = std::move(services);
  // The heads view must already stand on the tender's head record; this address is used to read it
  // again later.
  d_->headPosition = CurrentRecordPosition(*views.heads);
  if (views.lookup->Active()) {
    d_->byNumbers = std::make_unique<TBTRVTable>();
    d_->byNumbers->Assign(*views.lookup);
    d_->byNumbers->SetIndexName(kPositionByNumbers);
    d_->byEntry = std::make_unique<TBTRVTable>();
    d_->byEntry->Assign(*views.lookup);
    d_->byEntry->SetIndexName(kPositionInTender);
  }
  TBTRVTable& p = *views.positions;
  p.SetKettung(true);
  // The ends are loaded before the handlers below are attached, so loading them cannot open an
  // edit on the head.
  p.SetFirstOFS(Integer(*views.heads, "ErstePos"));
  p.SetLastOFS(Integer(*views.heads, "LetztePos"));
  // The handlers hold the Impl, not the TenderChain. They replace handlers already set, so a
  // positions view serves one chain at a time.
  Impl* d = d_.get();
  p.OnFirstOfsChanged = [d](int ofs) { d->StoreEnd("ErstePos", ofs); };
  p.OnLastOfsChanged = [d](int ofs) { d->StoreEnd("LetztePos", ofs); };
  // A position without a number is never linked; lots, titles and texts carry theirs.
  p.OnRecordOK = [](bool& ok, TDataSet* set) {
    const TField* kz = set->FindField("KZ");
    const TField* nr = set->FindField("PosNr");
    const bool position = kz && QString::fromStdString(kz->AsString()).trimmed() == u"P";
    // Texts without a number pass, as do records without a KZ field. For a refused insertion
    // TakeOver sees status -1 and skips the entry.
    ok = !(position && (!nr || QString::fromStdString(nr->AsString()).trimmed().isEmpty()));
  };
}

TenderChain::~TenderChain() {
  // Stores ends still waiting in the head's buffer. An exception must not leave a destructor, so a
  // failed post goes unreported here.
  try {
    d_->FlushHead();
  } catch (const std::exception&) {
  }
  TBTRVTable& p = *d_->v.positions;
  // The handlers point into the Impl, which is about to be destroyed, while the view belongs to
  // the caller and lives on.
  p.OnFirstOfsChanged = nullptr;
  p.OnLastOfsChanged = nullptr;
  p.OnRecordOK = nullptr;
}

TenderChain::Rows TenderChain::ReadRows() const {
  return d_->Walk();
}

ChainCheck TenderChain::Check() const {
  ChainCheck check;
  // Starts from the head's field instead of the view's copy, because the two are compared at the
  // end.
  const uint32_t first = uint32_t(Integer(*d_->v.heads, "ErstePos"));
  const uint32_t last = uint32_t(Integer(*d_->v.heads, "LetztePos"));
  projects::TableChainSource source(d_->L());
  ChainWalker walker(source, first);
  walker.SetCheckLinks(true);
  while (walker.Next()) {
    const projects::ChainStep& step = walker.Current();
    // Recorded before the tests, so on a fault the list ends with the record that caused it.
    check.positions.push_back(step.position);
    if (step.selbstDisagrees || step.vorDisagrees) {
      check.fault =
          QStringLiteral("Verkettung bei %1: SELBST/VOR stimmen nicht").arg(step.position);
      return check;
    }
    if (Text(d_->L(), "AusNr") != tender_) {
      check.fault =
          QStringLiteral("Datensatz %1 gehört zu einer anderen Ausschreibung").arg(step.position);
      return check;
    }
  }
  // The walk can also stop on a loop or a failed read; only a proper end lets the ends be
  // compared.
  if (walker.Outcome() != ChainOutcome::kEnd) {
    check.fault = QStringLiteral("Verkettung endet mit %1 bei %2")
                      .arg(int(walker.Outcome()))
                      .arg(walker.EndPosition());
    return check;
  }
  // An empty chain counts as ending at 0, so the head must then hold 0 as well.
  const uint32_t end = check.positions.empty() ? 0 : check.positions.back();
  // Three sources have to agree: the head's fields, the ends held by the positions view and the
  // record the walk came to last.
  if (end != last || uint32_t(d_->P().LastOFS()) != last || uint32_t(d_->P().FirstOFS()) != first) {
    check.fault = QStringLiteral("Kettenenden: Kopf %1/%2, Kette %3/%4")
                      .arg(first)
                      .arg(last)
                      .arg(d_->P().FirstOFS())
                      .arg(end);
    return check;
  }
  check.ok = true;
  return check;
}

bool TenderChain::TakeOver(const std::vector<uint32_t>& entries, TakeOverQuestions& questions,
                           int calcLevel) {
  Impl& d = *d_;
  TVAccess& chain = *d.v.chain;
  // The calculation level is the last digit of the price fields' names; values outside 1 to 3 go
  // to the nearest level.
  const QString n = QString::number(std::clamp(calcLevel, 1, 3));
  const auto real = [&](const QString& name) { return fr::Real(chain, name.toStdString()); };
  bool ignoreDuplicates = false;
  // Ask holds until the user answers for all supplements at once; a plain yes or no settles one
  // entry.
  enum { Ask, AllYes, AllNo } supplements = Ask;
  bool added = false;
  const QString failure = QStringLiteral(
      "Es ist ein Fehler beim Hinzufügen der Positionen\r\nin die Ausschreibung aufgetreten. "
      "Sollte dieser\r\nFehler erneut auftreten, beenden Sie bitte das\r\n"
      "Ausschreibungsmodul oder starten Sie Werkora®\r\nerneut.");
  // The whole take-over is one transaction: a failure takes back every row and mark of it.
  OperationTransaction transaction(d.P());
  // Taken before the first insertion, while the view's ends still match the stored chain.
  const Impl::Ends ends = d.SaveEnds();
  const bool oneTransaction = transaction.Begin();
  bool failed = false;
  const Rows present = d.Walk();
  if (!present.ok) {
    questions.Error(QString::fromUtf8(kBrokenChain));
    // Returning here lets the transaction's destructor take it back.
    return false;
  }
  TenderIndex index;
  for (const TenderRow& r : present.rows) {
    index.Add(r, d.project);
    index.prev[r.selbst] = r.vor;
    index.next[r.selbst] = r.naechst;
  }
  index.last = present.rows.empty() ? 0 : present.rows.back().selbst;
  for (const uint32_t entry : entries) {
    // An entry that is no longer in the project is passed over without a message.
    if (entry == 0 || FindEntry(chain, d.project, entry) != 0) continue;
    const QString kz = fr::Trimmed(chain, "KZ");
    const QString kennung = fr::Trimmed(chain, "KENNUNG");
    if (kz == u"V") {
      questions.Inform(
          QStringLiteral("Der Vortext muss separat in den Projekteinstellungen\r\n"
                         "definiert werden und wird automatisch hinzugefügt."));
      continue;
    }
    if (kz == u"A") {
      questions.Inform(
          QStringLiteral("Der Abschlußtext muss separat in den Projekteinstellungen\r\n"
                         "definiert werden und wird automatisch hinzugefügt."));
      continue;
    }
    if (kz == u"P" && kennung == u"Z") {
      questions.Inform(QStringLiteral("Zwischensummen können nicht übernommen werden."));
      continue;
    }
    if (kz == u"B") {
      questions.Inform(QStringLiteral("Bilder/Grafiken können nicht übernommen werden."));
      continue;
    }
    const QString lot = LotKey(fr::Text(chain, "LOSNR"));
    const QString title = NumberKey(fr::Text(chain, "TITELNR"));
    const QString posnr = fr::Trimmed(chain, "POSNR");
    // Stored as the project holds it: the key form.
    const QString rawPosnr = fr::Text(chain, "POSNR");
    // Two forms of the number are in use: this justified key serves for comparing, while rawPosnr
    // is what gets stored.
    const QString position = TControllKeys::JustifyKey(posnr, kPositionWidth);
    const QString numbersKey = TenderIndex::NumbersKey(kz, lot, title, position);
    // Also catches a number that occurs twice within entries, since each inserted row is added to
    // the index. A lot or title already present is skipped silently, so choosing it again with its
    // positions is harmless.
    if (const auto found = index.numbers.find(numbersKey); found != index.numbers.end()) {
      if (kz == u"P" && !ignoreDuplicates)
        ignoreDuplicates = questions.Duplicate(QStringList{
            QStringLiteral("Der Eintrag mit der Nummer ") + Q + found->second.trimmed() + Q,
            QStringLiteral("ist bereits in dieser Ausschreibung vorhanden!"), QString(),
            QStringLiteral("Klicken Sie auf \"Ignorieren\", wenn Sie keine weitere"),
            QStringLiteral("Meldung über bereits vorhandene Positionen erhalten"),
            QStringLiteral("möchten.")}
                                                   .join(QStringLiteral("\r\n")));
      continue;
    }
    if (kz == u"P" && posnr.startsWith(u'N')) {
      // After "no to all", later supplements are dropped without a question.
      if (supplements == AllNo) continue;
      if (supplements == Ask) {
        const auto answer = questions.Supplement(QStringList{
            QStringLiteral("Hinweis für Nachtragsposition ") + Q + posnr + Q,
            QStringLiteral("Es wurde eine Position gefunden, die mit einem \"N\" beginnt."),
            QStringLiteral("Diese Position kann nicht per Gaeb-Schnittstelle verarbeitet,"),
            QStringLiteral("aber dennoch in die Ausschreibung übertragen werden."), QString(),
            QStringLiteral("Soll die Nachtragsposition mit übernommen werden?"), QString(),
            QStringLiteral("Ja alle = Diese und alle weiteren auch übernehmen"),
            QStringLiteral("Nein alle = Diese und keine weiteren übernehmen")}
                                                     .join(QStringLiteral("\r\n")));
        if (answer == TakeOverQuestions::Answer::NoToAll) supplements = AllNo;
        if (answer == TakeOverQuestions::Answer::YesToAll) supplements = AllYes;
        // Declining skips this entry; with the plain answer the next supplement is asked about
        // again.
        if (answer == TakeOverQuestions::Answer::No || answer == TakeOverQuestions::Answer::NoToAll)
          continue;
      }
    }
    // The entry's texts before the insertion point's walk moves the chain view.
    QString bez1 = fr::Trimmed(chain, "POSBEZ1"), bez2 = fr::Trimmed(chain, "POSBEZ2");
    if ((kz == u"L" && d.v.lots) || (kz == u"T" && d.v.titles)) {
      TVAccess& band = kz == u"L" ? *d.v.lots : *d.v.titles;
      const std::string prefix = kz == u"L" ? "L_BEZ" : "T_BEZ";
      // For lots and titles the texts come from their own view. They are cleared first, so a
      // missing record there gives empty texts, not those of the chain entry.
      bez1.clear();
      bez2.clear();
      if (FindEntry(band, d.project, entry) == 0) {
        bez1 = fr::Trimmed(band, prefix + "1");
        bez2 = fr::Trimmed(band, prefix + "2");
      }
    }
    // Everything needed from the entry is copied now, because without a chainLookup view the
    // search for the insertion point moves this one.
    const QString kommnr = fr::Trimmed(chain, "KOMMNR");
    const QString kennungStored = fr::Text(chain, "KENNUNG").left(1);
    const QString konto = fr::Trimmed(chain, "POS_KONTO");
    const int64_t statdr = fr::Whole(chain, "STATDR");
    const double menge = real(QStringLiteral("MENGE01"));
    const QString einheit = fr::Trimmed(chain, "EM");
    double shares[5];
    for (int i = 0; i < 5; ++i)
      shares[i] = real(QStringLiteral("NETTO%1").arg(i + 1) + n) *
                  real(QStringLiteral("FAKTOR%1").arg(i + 1) + n);
    const bool fest = fr::Flag(chain, ("FESTON" + n).toStdString());
    const double preis = real(QStringLiteral("PREIS") + n);
    const double epreis = real(QStringLiteral("EPREIS"));
    const double gesamt = real(QStringLiteral("GESAMT"));
    const int64_t marked = fr::Whole(chain, "Ausgeschrieben");

    // The insertion point, from the index: the walk back along the project chain reads only the
    // entries the tender does not hold.
    int64_t m = 0;
    {
      TVAccess& back = d.v.chainLookup ? *d.v.chainLookup : chain;
      // Remembers the entries visited, so links that run in a circle end the search.
      std::unordered_set<uint32_t> passed;
      uint32_t s = entry;
      // Read while the chain view still stands on the entry; the predecessors' links are read
      // inside the loop.
      uint32_t vor = uint32_t(fr::Whole(chain, "VOR"));
      while (s != 0 && passed.insert(s).second) {
        // Say the project runs 4, 5, 6 and the tender holds just 4: for entry 6 the walk passes 6
        // and 5, finds the row of 4 and inserts in front of that row's successor. If it has none,
        // m becomes -1 and the row is appended.
        if (const auto row = index.rowOfEntry.find(s); row != index.rowOfEntry.end()) {
          const uint32_t n = index.next[row->second];
          m = n == 0 ? -1 : int64_t(n);
          break;
        }
        if (s != entry) {
          // An unreadable predecessor ends the search with m still 0, as if no earlier entry were
          // in the tender.
          if (FindEntry(back, d.project, s) != 0) break;
          vor = uint32_t(fr::Whole(back, "VOR"));
        }
        s = vor;
      }
    }
    // No earlier entry of the project is in the tender, so the row goes to the front. In an empty
    // tender FirstOFS is 0 too, which InsertAt takes as appending.
    if (m == 0) m = d.P().FirstOFS();
    try {
      int status = 0;
      const uint32_t at = d.InsertAt(
          m,
          [&](TBTRVTable& p) {
            SetText(p, "AusNr", tender_);
            SetText(p, "KommNr", kommnr);
            SetText(p, "KZ", kz);
            SetText(p, "PosNr", rawPosnr);
            SetText(p, "Kennung", kennungStored);
            SetText(p, "Pos_Konto", konto);
            // Ties the row to its project entry. The insertion point search and the clearing of
            // marks depend on it.
            SetInteger(p, "PosSelbst", int32_t(entry));
            SetText(p, "LosNr", lot);
            SetText(p, "Titelnr", title);
            SetText(p, "Bez1", bez1);
            SetText(p, "Bez2", bez2);
            SetInteger(p, "StatDr", int32_t(statdr));
            SetReal(p, "Menge", menge);
            SetText(p, "Einheit", einheit);
            static const char* const kShares[] = {"Lohn", "Material", "Fremdlei", "Geraet",
                                                  "Sonstiges"};
            for (int i = 0; i < 5; ++i) SetReal(p, kShares[i], shares[i]);
            if (fest) SetReal(p, "Festpreis", preis);
            // The percentage is stored for units containing "%"; other rows leave the field unset
            // here.
            if (einheit.contains(u'%')) SetReal(p, "Prozent", epreis);
            SetReal(p, "EP", preis);
            SetReal(p, "Gesamt", gesamt);
          },
          &status);
      // -1: the record was not accepted (a position without a number): not taken.
      if (at == 0 && status == -1) continue;
      // Turned into an exception so that a failed insertion takes the same path as an unreadable
      // neighbour.
      if (at == 0) throw std::runtime_error("Status " + std::to_string(status));
      added = true;
      // The index follows once the row exists. Without these three steps later entries would miss
      // this row as a duplicate or as a predecessor.
      index.Link(at, m);
      index.numbers.emplace(numbersKey, position);
      index.rowOfEntry.emplace(entry, at);
      // The marks: the entry, and the project when it has none yet.
      // The chain view still stands on the entry (the insertion point walks a view of its own).
      if (d.v.chainLookup ? marked == 0
                          : FindEntry(chain, d.project, entry) == 0 &&
                                fr::Whole(chain, "Ausgeschrieben") == 0) {
        chain.SetFieldValue("Ausgeschrieben", int64_t(1));
        chain.Update();
      }
      // The project is written for the first row that finds it unmarked; after that the test fails
      // and the record is left alone. The read behind the update takes a single no-wait lock on it
      // again.
      if (d.v.project && d.v.project->Active() && fr::Whole(*d.v.project, "Ausgeschrieben") == 0) {
        d.v.project->SetFieldValue("Ausgeschrieben", int64_t(1));
        d.v.project->SetFieldValue("ShowExpImp", int64_t(0));
        if (d.v.project->Update() == 0) d.v.project->GetDirect(btrieve::op::kBiasSingleNoWait);
      }
    } catch (const std::exception&) {
      if (d.P().State() != TDataSetState::dsBrowse) d.P().Cancel();
      // Inside a transaction one failure ends the whole take-over. Without one, the error is
      // shown, the rows already inserted stay and the next entry is tried.
      if (oneTransaction) {
        failed = true;
        break;
      }
      questions.Error(failure);
    }
  }
  if (oneTransaction) {
    try {
      // The head is posted before the commit, so that the new chain ends and the rows they point
      // to become valid together.
      if (!failed) d.FlushHead();
    } catch (const std::exception&) {
      failed = true;
    }
    if (failed || transaction.Commit() != 0) {
      // Abort comes before RestoreEnds, which reads the head again and must find it as it was
      // before the operation.
      transaction.Abort();
      d.RestoreEnds(ends);
      questions.Error(failure);
      return false;
    }
  } else {
    d.FlushHead();
  }
  // Totals are asked for after the commit and when a row was really added; the result is false too
  // when each entry was skipped.
  if (added && d.services.UpdateOwnTotals) d.services.UpdateOwnTotals();
  return added;
}

Notice TenderChain::Move(uint32_t source, uint32_t target) {
  Impl& d = *d_;
  if (source == 0 || target == 0 || source == target)
    return {};  // nothing to move: no change, no message
  // Both rows are read through the lookup view, and copied, because the second read replaces the
  // first record.
  if (!d.L().GetDirect(source))
    return Notice::Error(
        QStringLiteral("Datenfehler beim Verschieben!\r\nStatus %1").arg(d.L().Status()));
  const TenderRow from = RowOf(d.L(), source);
  if (!d.L().GetDirect(target))
    return Notice::Error(
        QStringLiteral("Datenfehler beim Verschieben!\r\nStatus %1").arg(d.L().Status()));
  const TenderRow to = RowOf(d.L(), target);
  // Rows without a number are refused even when lot and title agree.
  if (from.lot != to.lot || from.title != to.title || from.position.isEmpty() ||
      to.position.isEmpty())
    return Notice::Error(QStringLiteral("Verschieben nur innerhalb vom gleichen Los/Titel!"));
  try {
    d.P().SetIndexName(kPositionBySelbst);
    // If the move changes the first or last row, the handlers put the new end into the head's
    // buffer; FlushHead stores it.
    d.P().KettungMove(int(source), int(target));
    d.FlushHead();
    if (d.P().Status() != 0)
      return Notice::Error(
          QStringLiteral("Datenfehler beim Verschieben!\r\nStatus %1").arg(d.P().Status()));
  } catch (const std::exception& e) {
    return Notice::Error(QStringLiteral("Datenfehler beim Verschieben!\r\n") +
                         QString::fromStdString(e.what()));
  }
  if (d.services.UpdateOwnTotals) d.services.UpdateOwnTotals();
  return {};
}

int TenderChain::DeleteSelected(const std::set<uint32_t>& selected, Notice* notice) {
  Impl& d = *d_;
  const Rows rows = d.Walk();
  if (!rows.ok) {
    if (notice) *notice = Notice::Error(QString::fromUtf8(kBrokenChain));
    return 0;
  }
  // Points into rows, which must stay unchanged until the deletion is over.
  std::vector<const TenderRow*> doomed;
  std::optional<QString> lotRun, titleRun;
  for (const TenderRow& r : rows.rows) {
    const bool chosen = selected.count(r.selbst) != 0;
    bool gone = false;
    // A chosen lot takes the rows behind it along until one has another lot number. Choosing the
    // heading of lot 01 in the order L 01, T, P, L 02 dooms the first three, given that T and P
    // carry lot 01.
    if (lotRun) {
      if (r.lot == *lotRun)
        gone = true;
      else
        lotRun.reset();
    }
    if (chosen && r.kz == u"L") {
      lotRun = r.lot;
      // The lot run already covers the titles below, so an older title run is dropped.
      titleRun.reset();
      gone = true;
    }
    // Works like the lot run, comparing title numbers. The row that ends a run is still judged on
    // its own and goes if it was chosen itself.
    if (titleRun) {
      if (r.title == *titleRun)
        gone = true;
      else
        titleRun.reset();
    }
    if (chosen && r.kz == u"T") {
      titleRun = r.title;
      gone = true;
    }
    if (gone || chosen) doomed.push_back(&r);
  }
  int deleted = 0;
  // One transaction: a row that cannot be deleted leaves every row as it was.
  OperationTransaction transaction(d.P());
  const Impl::Ends ends = d.SaveEnds();
  const bool oneTransaction = transaction.Begin();
  int16_t status = 0;
  for (const TenderRow* r : doomed) {
    if ((status = d.DeleteRow(*r, tender_)) != 0) break;
    ++deleted;
  }
  // Belongs in front of the commit, for the head's ends must change together with the rows.
  if (status == 0) d.FlushHead();
  // Commit is reached when the deletions succeeded; its status replaces the 0, so a failed commit
  // is reported like a failed row.
  if (oneTransaction && (status != 0 || (status = transaction.Commit()) != 0)) {
    transaction.Abort();
    d.RestoreEnds(ends);
    // The rows are back, so none counts as deleted and no totals are requested.
    deleted = 0;
  } else if (status != 0) {
    // Without a common transaction the rows deleted so far are gone, and the head must be given
    // the ends that remain.
    d.FlushHead();
  }
  if (status != 0 && notice)
    *notice = Notice::Error(
        QStringLiteral("Der Eintrag kann nicht gelöscht werden (Status: %1).").arg(status));
  if (deleted && d.services.UpdateOwnTotals) d.services.UpdateOwnTotals();
  return deleted;
}

bool TenderChain::DeleteAll(Notice* notice) {
  Impl& d = *d_;
  const Rows rows = d.Walk();
  if (!rows.ok) {
    if (notice) *notice = Notice::Error(QString::fromUtf8(kBrokenChain));
    return false;
  }
  OperationTransaction transaction(d.P());
  const Impl::Ends ends = d.SaveEnds();
  const bool oneTransaction = transaction.Begin();
  int16_t status = 0;
  // Follows DeleteSelected, with the whole chain as the selection: it stops at the first failure,
  // and an empty tender counts as success.
  for (const TenderRow& r : rows.rows)
    if ((status = d.DeleteRow(r, tender_)) != 0) break;
  if (status == 0) d.FlushHead();
  if (oneTransaction && (status != 0 || (status = transaction.Commit()) != 0)) {
    transaction.Abort();
    d.RestoreEnds(ends);
  } else if (status != 0) {
    d.FlushHead();
  }
  if (status != 0 && notice)
    *notice = Notice::Error(
        QStringLiteral("Die Positionen können nicht gelöscht werden (Status: %1).").arg(status));
  return status == 0;
}

Notice TenderChain::ManualInsertAllowed(uint32_t current) const {
  Impl& d = *d_;
  // An empty tender accepts a manual position as its first row.
  if (d.P().FirstOFS() == 0) return {};
  const auto textOrPosition = [](const QString& kz) { return kz == u"P" || kz == u"X"; };
  // At the end (the grid's new-item row) the last record is the predecessor and none follows.
  uint32_t vor = uint32_t(d.P().LastOFS());
  QString kz;
  if (current != 0) {
    // An unreadable row gives no objection here, and neither does the first row of the chain,
    // which has no predecessor to test.
    if (!d.L().GetDirect(current)) return {};
    const TenderRow row = RowOf(d.L(), current);
    if (row.vor == 0) return {};
    vor = row.vor;
    kz = row.kz;
  }
  bool before = false;
  if (d.L().GetDirect(vor)) before = textOrPosition(Text(d.L(), "KZ"));
  // One neighbour of kind P or X is enough: between a title and a position insertion is allowed,
  // between two titles it is refused. At the end kz is empty, so the last record decides alone.
  if (!before && !textOrPosition(kz))
    return Notice::Error(
        QStringLiteral("Einfügen von manuellen Positionen an\r\ndieser Stelle nicht erlaubt!"));
  return {};
}

Notice TenderChain::CheckManualNumber(const QString& typed, const QString& insertRowNumber,
                                      PositionKeys* keys) const {
  const QString trimmed = typed.trimmed();
  // The placeholder still stands in the number field, so no number was typed.
  if (trimmed == u"???")
    return Notice::Error(QStringLiteral(
        "Sie haben keine neue Positionsnummer vergeben!\r\nEinfügevorgang wird abgebrochen!"));
  if (trimmed.isEmpty())
    return Notice::Error(QStringLiteral(
        "Die Positionsnummer darf nicht leer sein!\r\nÄnderungen werden verworfen!"));
  const PositionKeys k = SplitPositionNumber(trimmed);
  const bool exists =
      Find(d_->Lookup(kPositionByNumbers), kPositionByNumbers,
           {tender_.toStdString(), std::string("P"), k.lot.toStdString(), k.title.toStdString(),
            k.position.toStdString()}) ||
      (!insertRowNumber.trimmed().isEmpty() && k.position.trimmed() == insertRowNumber.trimmed());
  if (exists)
    return Notice::Error(
        QStringLiteral("Die Positionsnummer existiert bereits.\r\nÄnderungen werden verworfen!"));
  // Filled on success only; after a refusal the caller's keys are unchanged.
  if (keys) *keys = k;
  return {};
}

uint32_t TenderChain::InsertManual(uint32_t before, const ManualPosition& position,
                                   Notice* notice) {
  Impl& d = *d_;
  const auto refuse = [&](const Notice& n) {
    if (notice) *notice = n;
    return 0u;
  };
  // The place is checked before the number, and both before the first write, so a refusal leaves
  // the chain as it was.
  if (Notice n = ManualInsertAllowed(before); n.Shown()) return refuse(n);
  QString rowNumber;
  if (before != 0 && d.L().GetDirect(before)) rowNumber = Text(d.L(), "PosNr");
  PositionKeys keys;
  if (Notice n = CheckManualNumber(position.number, rowNumber, &keys); n.Shown()) return refuse(n);
  try {
    int status = 0;
    const uint32_t at = d.InsertAt(
        before,
        [&](TBTRVTable& p) {
          SetText(p, "KZ", QStringLiteral("P"));
          SetReal(p, "Menge", position.menge);
          SetText(p, "Einheit", position.einheit);
          // An empty project number is what marks the row as manual: EditCell tests it to decide
          // which columns may be changed. PosSelbst 0 below goes with it, and deleting such a row
          // clears no project mark.
          SetText(p, "KommNr", QString());
          SetText(p, "AusNr", tender_);
          SetText(p, "LosNr", keys.lot);
          SetText(p, "Titelnr", keys.title);
          SetText(p, "PosNr", keys.position);
          SetText(p, "Kennung", QStringLiteral(" "));
          SetText(p, "Bez1", position.bez1);
          SetText(p, "Bez2", position.bez2);
          SetInteger(p, "StatDr", 0);
          for (const char* f :
               {"Lohn", "Material", "Fremdlei", "Geraet", "Sonstiges", "Festpreis", "Prozent"})
            SetReal(p, f, 0);
          SetReal(p, "EP", position.ep);
          SetReal(p, "Gesamt", position.ep * position.menge);
          SetInteger(p, "PosSelbst", 0);
        },
        &status);
    // Runs before the result is tested; when no end has changed it does nothing.
    d.FlushHead();
    if (at == 0)
      return refuse(Notice::Error(
          QStringLiteral("Die Position kann nicht eingefügt werden (Status: %1).").arg(status)));
    if (d.services.UpdateOwnTotals) d.services.UpdateOwnTotals();
    return at;
  } catch (const std::exception& e) {
    // An exception can come while the new record is being filled, which would leave the view in
    // its insert state.
    if (d.P().State() != TDataSetState::dsBrowse) d.P().Cancel();
    return refuse(Notice::Error(QString::fromStdString(e.what())));
  }
}

bool TenderChain::EditCell(uint32_t selbst, Column column, const QString& text, Notice* notice) {
  Impl& d = *d_;
  TBTRVTable& p = d.P();
  // A row that is gone, a row other than a position and a column that may not be edited give false
  // without a notice.
  if (!p.GetDirect(selbst)) return false;
  if (Text(p, "KZ") != u"P") return false;
  const bool manual = Text(p, "KommNr").isEmpty();
  // Rows taken over from a project let their two short texts be changed; numbers, quantities and
  // prices stay as taken over.
  if (!manual && column != Column::Bez1 && column != Column::Bez2) return false;
  const auto refuse = [&](const Notice& n) {
    if (notice) *notice = n;
    if (p.State() != TDataSetState::dsBrowse) p.Cancel();
    return false;
  };
  double number = 0;
  if (column == Column::Menge || column == Column::EP || column == Column::Gesamt) {
    bool ok = false;
    // The German reading comes first, so "1.234,50" gives 1234.5 and "1.234" gives 1234. A text it
    // refuses is tried once more with the point as decimal sign.
    number = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
    if (!ok) number = text.trimmed().toDouble(&ok);
    if (!ok) return refuse(Notice::Error(QStringLiteral("Die Eingabe ist keine gültige Zahl.")));
  }
  PositionKeys keys;
  if (column == Column::PosNr) {
    // The number it has already: nothing changes.
    const PositionKeys typed = SplitPositionNumber(text.trimmed());
    // Without this test the search for an existing number would find the row itself and refuse it.
    if (typed.position.trimmed() == Text(p, "PosNr") && typed.lot.trimmed() == Text(p, "LosNr") &&
        typed.title.trimmed() == Text(p, "Titelnr"))
      return false;
    if (Notice n = CheckManualNumber(text, QString(), &keys); n.Shown()) return refuse(n);
    // Makes sure the view stands on the row again after the number search, because the edit below
    // changes the current record.
    if (!p.GetDirect(selbst)) return false;
  }
  try {
    p.Edit();
    switch (column) {
      case Column::PosNr:
        // The three keys change together, since lot and title are part of the typed number. The
        // row is not linked anew and keeps its place in the chain.
        SetText(p, "LosNr", keys.lot);
        SetText(p, "Titelnr", keys.title);
        SetText(p, "PosNr", keys.position);
        break;
      case Column::Bez1:
        SetText(p, "Bez1", text);
        break;
      case Column::Bez2:
        SetText(p, "Bez2", text);
        break;
      case Column::Einheit:
        SetText(p, "Einheit", text.trimmed());
        break;
      case Column::Menge:
        SetReal(p, "Menge", number);
        break;
      case Column::EP:
        SetReal(p, "EP", number);
        break;
      case Column::Gesamt:
        SetReal(p, "Gesamt", number);
        break;
    }
    // Only what a manual position's quantity and unit price give is recomputed: a project row's
    // lump-sum or percentage total stays as it was taken over.
    if (manual && (column == Column::Menge || column == Column::EP))
      SetReal(p, "Gesamt", Real(p, "EP") * Real(p, "Menge"));
    p.Post();
  } catch (const std::exception& e) {
    return refuse(Notice::Error(QString::fromStdString(e.what())));
  }
  if (d.services.UpdateOwnTotals) d.services.UpdateOwnTotals();
  return true;
}

bool IsTendered(TBTRVTable& positions, const QString& project, uint32_t selbst) {
  // The key holds project and entry but no tender number, so a row in any tender counts. A failed
  // search also answers false, and the view's index and place change.
  return Find(positions, kPositionByEntry,
              {projects::ProjectKey(project).toStdString(), int64_t(selbst)});
}

Notice RefreshTenderMarks(TVAccess& project, TVAccess& chain, TBTRVTable& positions,
                          const QString& number) {
  // Lets the project side ask for tender rows without knowing the positions table. The table is
  // held by reference and has to outlive the hooks.
  const projects::TenderMarkHooks hooks{[&positions](const QString& key, uint32_t selbst) {
    return IsTendered(positions, key, selbst);
  }};
  const projects::TenderMarkRefresh refresh =
      projects::RefreshTenderMarks(project, chain, number, hooks);
  return refresh.error.isEmpty() ? Notice{} : Notice::Error(refresh.error);
}

}  // namespace awards
