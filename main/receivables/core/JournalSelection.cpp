/*
 * Selects invoice journal entries, walks them in key order and changes or deletes them.
 * JournalScan drives the reading: the first Next seeks to the lower bound of the sort key, later
 * calls step on, and an entry is handed out when it passes CostCentreFilter and JournalRanges.
 * FillDeleteList turns a scan into rows that keep the record position; deletions, mark resets and
 * field edits return to the record through such a position and read it again before writing.
 * DeleteWholeJournal stands apart: it opens the file itself with raw engine calls and uses no
 * view.
 */
#include "receivables/core/JournalSelection.h"

#include <array>
#include <cstring>

#include "BTRVAPI32.h"
#include "BTRVCodePage.h"
#include "BTRVDatabase.h"
#include "WinPath.h"
#include "btrieve_api.h"

namespace receivables {

namespace st = btrieve::status;

bool JournalRanges::AnyFilled() const {
  return !customerFrom.isEmpty() || !customerTo.isEmpty() || !numberFrom.isEmpty() ||
         !numberTo.isEmpty() || dateFrom != 0 || dateTo != 0;
}

// Compares the encoded bytes because QString orders by Unicode value: in cp850 ü (0x81) comes
// before ä (0x84), in Unicode after it. With the wrong order a scan could stop before its upper
// bound is reached.
bool KeyTextLess(const QString& a, const QString& b) {
  return EncodeCodePage(TCodePageTable::cp850, a.toStdString()) <
         EncodeCodePage(TCodePageTable::cp850, b.toStdString());
}

bool JournalRanges::Contains(const print::TJournalEntry& e) const {
  // Both bounds are tested as "not less", which makes them inclusive; an empty bound lets
  // everything through. A range from "B" to "A" admits nothing.
  const auto inside = [](const QString& value, const QString& from, const QString& to) {
    return (from.isEmpty() || !KeyTextLess(value, from)) &&
           (to.isEmpty() || !KeyTextLess(to, value));
  };
  return inside(e.debKonto, customerFrom, customerTo) &&
         inside(e.drucknummer, numberFrom, numberTo) && (dateFrom == 0 || e.datumKey >= dateFrom) &&
         (dateTo == 0 || e.datumKey <= dateTo);
}

CostCentreFilter::CostCentreFilter(const QString& edit) {
  // The outer semicolons let Passes look for whole elements: "10;200" becomes ";10;200;", in which
  // ";20;" is not found. Blank input leaves text_ empty, which means no filter.
  if (!edit.trimmed().isEmpty()) text_ = u';' + edit + u';';
}

bool CostCentreFilter::Passes(int32_t kostenstelle) const {
  if (!Set()) return true;
  // Cost centre 0 is searched as the empty element ";;". The edit "100;;200" contains it, and so
  // does "100;", stored as ";100;;".
  const QString own = kostenstelle == 0 ? QString() : QString::number(kostenstelle);
  return text_.contains(u';' + own + u';');
}

JournalScan::JournalScan(TVAccess& view, int key, JournalRanges ranges, CostCentreFilter filter)
    : view_(view), key_(key), ranges_(std::move(ranges)), filter_(std::move(filter)) {}

// Only the bound of the sort key may end the scan, because the entries ascend in that key alone.
// After an entry outside another range there can still be matching ones, so Contains rejects those
// one by one.
bool JournalScan::PastUpperBound() const {
  switch (key_) {
    case kJournalKeyCustomer:
      return !ranges_.customerTo.isEmpty() && KeyTextLess(ranges_.customerTo, entry_.debKonto);
    case kJournalKeyNumber:
      return !ranges_.numberTo.isEmpty() && KeyTextLess(ranges_.numberTo, entry_.drucknummer);
    case kJournalKeyDate:
      return ranges_.dateTo != 0 && entry_.datumKey > ranges_.dateTo;
    default:
      return false;
  }
}

bool JournalScan::Next() {
  for (;;) {
    if (!started_) {
      started_ = true;
      // Cleared first so that no field of an earlier record takes part in the seek.
      view_.Clear();
      view_.SetIndexNumber(key_);
      if (key_ == kJournalKeyCustomer && !ranges_.customerFrom.isEmpty())
        view_.SetFieldValue("DebKonto", ranges_.customerFrom.toStdString());
      else if (key_ == kJournalKeyNumber && !ranges_.numberFrom.isEmpty())
        view_.SetFieldValue("Drucknummer", ranges_.numberFrom.toStdString());
      else if (key_ == kJournalKeyDate && ranges_.dateFrom != 0)
        view_.SetFieldValue("DatumKey", int64_t(ranges_.dateFrom));
      status_ = view_.GetGreaterOrEqual();
    } else {
      // Steps on from where the view stands, so code sharing the view must not leave it on another
      // record between two calls.
      status_ = view_.GetNext();
    }
    if (status_ != st::kSuccess) return false;
    entry_ = print::ReadJournalEntry(view_, false);
    position_ = view_.Position();
    if (PastUpperBound()) {
      // The end of the range is reported like the end of the file, so that Status() tells it from
      // an engine error.
      status_ = st::kEndOfFile;
      return false;
    }
    if (filter_.Passes(entry_.kostenstelle) && ranges_.Contains(entry_)) return true;
  }
}

QString MissingNumberMessage(const QString& number) {
  QString text = QStringLiteral(
      "Es ist ein Problem aufgetreten. Mindestens eine Rechnung\n"
      "wurde nicht korrekt verarbeitet. Bitte prüfen Sie das Journal, die Zahlungen und das "
      "Rechnungsbuch (falls aktiv).");
  if (!number.isEmpty()) text += QStringLiteral("\nRechnungsnr.: ") + number;
  return text;
}

std::vector<DeleteListRow> FillDeleteList(JournalScan& scan,
                                          const std::function<void()>& emptyNumber) {
  std::vector<DeleteListRow> rows;
  // The size is tested before Next, so a full list does not read a further entry.
  while (rows.size() < size_t(kDeleteListRows) && scan.Next()) {
    const print::TJournalEntry& e = scan.Entry();
    if (e.drucknummer.isEmpty() && emptyNumber) emptyNumber();
    DeleteListRow row;
    row.position = scan.Position();
    row.debKonto = e.debKonto;
    row.debName = e.debName;
    row.number = e.drucknummer;
    const QDate date = print::JournalDate(e.druckDatum);
    row.date = date.isValid() ? date.toString(u"dd.MM.yyyy") : QString();
    row.netto = e.warenwert;
    row.brutto = e.gesamtpreis;
    row.handedOver = e.fMerk > 0;
    rows.push_back(row);
  }
  return rows;
}

RowDeletion DeleteRowEntry(TVAccess& view, const DeleteListRow& row, int16_t* status) {
  view.SetPosition(row.position);
  int16_t s = view.GetDirect();
  // The position may hold another record by now, hence the comparison of the number. The -1 is no
  // engine status; it tells a changed number from a failed read.
  if (s == st::kSuccess &&
      QString::fromStdString(view.FieldText("Drucknummer")).trimmed() != row.number)
    s = -1;
  if (status) *status = s;
  if (s != st::kSuccess) return RowDeletion::kChanged;
  s = view.Delete();
  if (status) *status = s;
  return s == st::kSuccess ? RowDeletion::kDeleted : RowDeletion::kFailed;
}

int DeleteListedEntries(TVAccess& view, const std::vector<DeleteListRow>& rows) {
  int deleted = 0;
  for (const DeleteListRow& row : rows)
    if (DeleteRowEntry(view, row) == RowDeletion::kDeleted) ++deleted;
  return deleted;
}

int16_t DeleteWholeJournal(const QString& path) {
  const QByteArray name = FindExistingPath(MapWinPath(path)).toUtf8();
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  // A name filling the whole buffer would leave no room for its terminating zero.
  if (name.size() >= qsizetype(key.size())) return st::kFileNotFound;
  std::memcpy(key.data(), name.constData(), size_t(name.size()));
  std::array<uint8_t, 4096> record{};
  uint16_t length = 0;
  const uint8_t* client = TBTRVDatabase::DefaultDatabase().ClientRec().data();
  int16_t status = BTRVID(btrieve::op::kOpen, block.data(), record.data(), length, key.data(),
                          btrieve::mode::kExclusive, client);
  if (status != st::kSuccess) return status;
  for (;;) {
    // The engine writes the record's length back into this variable, so the full buffer size is
    // set again before each call.
    length = uint16_t(record.size());
    status =
        BTRVID(btrieve::op::kGetFirst, block.data(), record.data(), length, key.data(), 0, client);
    if (status != st::kSuccess) break;
    length = uint16_t(record.size());
    status =
        BTRVID(btrieve::op::kDelete, block.data(), record.data(), length, key.data(), 0, client);
    if (status != st::kSuccess) break;
  }
  length = 0;
  BTRVID(btrieve::op::kClose, block.data(), record.data(), length, key.data(), 0, client);
  // Running out of records is the normal end of the loop. Any other status is passed on, and the
  // entries deleted before it stay deleted.
  return status == st::kEndOfFile ? int16_t(st::kSuccess) : status;
}

QString JournalHeldMessage() {
  return QStringLiteral(
      "Das Rechnungsjournal wird an einem anderen Arbeitsplatz benutzt.\n"
      "Es kann erst gelöscht werden, wenn kein anderer Arbeitsplatz es geöffnet hat.");
}

namespace {

const char* MarkField(JournalMark mark) {
  switch (mark) {
    case JournalMark::kOpenItems:
      return "OPUebernahme";
    case JournalMark::kTurnover:
      return "DMerk";
    case JournalMark::kAccounting:
      return "FMerk";
  }
  return "FMerk";
}

}  // namespace

bool ResetMark(TVAccess& view, uint32_t position, JournalMark mark) {
  view.SetPosition(position);
  if (view.GetDirect() != st::kSuccess) return false;
  view.SetFieldValue(MarkField(mark), int64_t(0));
  return view.Update() == st::kSuccess;
}

void ResetMarks(TVAccess& view, std::vector<DeleteListRow>& rows, JournalMark mark) {
  // Only the exact set value is cleared: 1 for the open items mark, 255 for the other two. Entries
  // that cannot be read or carry another value are skipped without a write.
  const int64_t set = mark == JournalMark::kOpenItems ? 1 : 255;
  for (DeleteListRow& row : rows) {
    view.SetPosition(row.position);
    if (view.GetDirect() != st::kSuccess) continue;
    const TFieldValue value = view.FieldValue(MarkField(mark));
    const int64_t* current = std::get_if<int64_t>(&value);
    if (!current || *current != set) continue;
    view.SetFieldValue(MarkField(mark), int64_t(0));
    if (view.Update() == st::kSuccess && mark == JournalMark::kAccounting) row.handedOver = false;
  }
}

QString InvalidNumberMessage() {
  return QStringLiteral("Bitte eine gültige Zahl eintragen.");
}

std::optional<int32_t> ParseFieldAnswer(const QString& answer) {
  // The cut comes before the digit test: "123456789" gives 12345678, while "-5" gives none. Eight
  // digits fit into int32_t.
  const QString text = answer.trimmed().left(8);
  if (text.isEmpty()) return std::nullopt;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return std::nullopt;
  return int32_t(text.toInt());
}

const char* FieldName(JournalNumberField field) {
  switch (field) {
    case JournalNumberField::kKostenstelle:
      return "Kostenstelle";
    case JournalNumberField::kKostentraeger:
      return "Kostentraeger";
    case JournalNumberField::kErloeskonto:
      return "Erloeskonto";
  }
  return "Kostenstelle";
}

bool StoreNumberField(TVAccess& view, uint32_t position, JournalNumberField field, int32_t value,
                      int32_t* stored) {
  view.SetPosition(position);
  if (view.GetDirect() != st::kSuccess) return false;
  view.SetFieldValue(FieldName(field), int64_t(value));
  if (view.Update() != st::kSuccess) return false;
  // Read back so that stored shows what the field kept, not what was passed in. False here means
  // the reading failed, although the update went through.
  if (view.GetDirect() != st::kSuccess) return false;
  if (stored) *stored = int32_t(std::get<int64_t>(view.FieldValue(FieldName(field))));
  return true;
}

}  // namespace receivables
