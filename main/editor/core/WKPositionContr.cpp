/*
 * Deletes, moves and copies the rows that four dependent tables hold under the numbers of one
 * chain position. An operation picks the view with Table and the matching column names with
 * LayoutOf, reads the position's current numbers from its record buffer, seeks the first row with
 * Search and steps on with GetNext while Belongs holds. Numbers are compared trimmed but written
 * in fixed width. The status of each seek, read and write passes through Done, so the last request
 * decides what LastStatus returns. The position view is read, while the cursor of the dependent
 * view moves.
 */
#include "editor/core/WKPositionContr.h"

#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

const QString kCaption = QStringLiteral("Werkora");

// The key fields of a dependent table.
struct Layout {
  const char* kommNr;
  const char* losNr;
  const char* title;
  const char* posNr;
  const char* running;
  bool byKind;  // texts: only those of the position's text kind
};

// Returns null outside 3 to 6. The entries stand in the order of the table numbers, because t is
// turned into an index by subtracting kLangtext: the parts list, t = 5, takes entry 2.
const Layout* LayoutOf(int t) {
  static const Layout kLayouts[] = {
      {"KommNr", "Losnr", "Titel", "PosNR", "Naechst", true},
      {"KommNr", "Losnr", "TitelNr", "PosNr", "Naechst", true},
      {"KommNr", "Losnr", "Titel", "PosNR", "Naechst", false},
      {"KOMMNR", "LOSNR", "TITELNR", "POSNR", "LFDNR", false},
  };
  if (t < TWKPositionContr::kLangtext || t > TWKPositionContr::kMassen) return nullptr;
  return &kLayouts[t - TWKPositionContr::kLangtext];
}

const char* const kKind = "kennung";

// Numbers of a position or of a dependent record, trimmed.
struct Numbers {
  QString kommNr, losNr, titelNr, posNr;
};

struct PositionValues {
  QString kennung;
  Numbers numbers;
};

PositionValues Read(const TVAccess& position) {
  using projects::fields::Trimmed;
  return {Trimmed(position, "KENNUNG"),
          {Trimmed(position, "KOMMNR"), Trimmed(position, "LOSNR"), Trimmed(position, "TITELNR"),
           Trimmed(position, "POSNR")}};
}

void Set(TVAccess& table, const char* field, const QString& text) {
  table.SetFieldValue(field, text.toStdString());
}

// Writes the numbers into the record buffer in fixed width.
void SetNumbers(TVAccess& table, const Layout& layout, const Numbers& n) {
  // Search and the writing operations share these widths, so a seek key has the same form as the
  // stored keys. Padding one of them differently would make the seek miss its rows.
  Set(table, layout.kommNr, TControllKeys::LeftJustify(n.kommNr, 10));
  Set(table, layout.losNr, TControllKeys::LeftJustify(n.losNr, 2));
  Set(table, layout.title, TControllKeys::JustifyKey(n.titelNr, 10));
  Set(table, layout.posNr, TControllKeys::JustifyKey(n.posNr, 10));
}

// Positions table t on its first record >= the numbers, the text kind and the running number.
int16_t Search(TVAccess& table, const Layout& layout, const Numbers& n, const QString& kind,
               int64_t running) {
  table.SetIndexNumber(0);
  table.Clear();
  if (layout.byKind) Set(table, kKind, kind);
  SetNumbers(table, layout, n);
  table.SetFieldValue(layout.running, running);
  // Where the numbers own no row, this lands on the next greater key, which may belong to another
  // position. The caller therefore has to test Belongs before it touches the record.
  return table.GetGreaterOrEqual();
}

// The record on which table stands belongs to the numbers (and, for texts with byKind, to the
// kind).
bool Belongs(const TVAccess& table, const Layout& layout, const Numbers& n, const QString& kind,
             bool byKind = true) {
  using projects::fields::Trimmed;
  // The table side is trimmed here, so n must come in trimmed as well; Read and TrimmedNumbers see
  // to that.
  return Trimmed(table, layout.kommNr) == n.kommNr && Trimmed(table, layout.losNr) == n.losNr &&
         Trimmed(table, layout.title) == n.titelNr && Trimmed(table, layout.posNr) == n.posNr &&
         (!byKind || !layout.byKind || Trimmed(table, kKind) == kind);
}

Numbers TrimmedNumbers(const QString& kommNr, const QString& losNr, const QString& titelNr,
                       const QString& posNr) {
  return {kommNr.trimmed(), losNr.trimmed(), titelNr.trimmed(), posNr.trimmed()};
}

// The marks of the first renumbering pass: "99" followed by n = 1, 2, ...
int64_t Marked(int64_t n) {
  // The digits are joined, not added: 1 gives 991, 9 gives 999, 10 gives 9910. The results still
  // rise with n, so the second pass meets the rows in the order of the first.
  return QString(QStringLiteral("99%1")).arg(n).toLongLong();
}

// 99 alone is too short to be a mark, and 990 is none either, because n starts at 1 and so has no
// leading zero.
bool IsMarked(int64_t running) {
  const QString text = QString::number(running);
  return text.size() >= 3 && text.startsWith(QStringLiteral("99")) && text[2] != u'0';
}

void ShowError(MessageService& messages, int t, int16_t status, const char* operation) {
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Es ist ein Fehler aufgetreten.\r\nBaseNr: ") + QString::number(t) +
                    QStringLiteral("\r\n") + QStringLiteral("Status: ") + QString::number(status) +
                    QStringLiteral(" (") + QLatin1String(operation) + QStringLiteral(")"));
}

}  // namespace

// Null stands for an unknown number as well as for a view not set yet; the operations return early
// on both.
TVAccess* TWKPositionContr::Table(int t) const {
  switch (t) {
    case kLangtext:
      return langtext_;
    case kRTF:
      return rtf_;
    case kParts:
      return parts_;
    case kMassen:
      return massen_;
    default:
      return nullptr;
  }
}

void TWKPositionContr::DeleteDependents(int t, TVAccess& position) {
  TVAccess* table = Table(t);
  const Layout* layout = LayoutOf(t);
  if (!table || !layout) return;
  const PositionValues pos = Read(position);
  int16_t status = Done(Search(*table, *layout, pos.numbers, pos.kennung, 1));
  // Every record under the position's numbers goes, whatever its text kind.
  while (status == 0 && Belongs(*table, *layout, pos.numbers, pos.kennung, false)) {
    Done(table->Delete());
    status = Done(table->GetNext());
  }
}

void TWKPositionContr::DeleteAllDependents(TVAccess& position) {
  for (int t : {kLangtext, kRTF, kParts, kMassen}) DeleteDependents(t, position);
}

// The position must already carry its new numbers, and the old ones come as arguments. Project and
// text kind are taken from the position, so rows are looked for under its present project and
// kind. Rows arriving under numbers that already own 1 and 2 can be parked as 991 and 992 with
// kFirstPass, which keeps the keys apart.
void TWKPositionContr::MoveDependents(int t, TVAccess& position, int mode, const QString& oldPosNr,
                                      const QString& oldTitle, const QString& oldLot) {
  TVAccess* table = Table(t);
  const Layout* layout = LayoutOf(t);
  if (!table || !layout) return;
  const PositionValues pos = Read(position);
  const Numbers old = TrimmedNumbers(pos.numbers.kommNr, oldLot, oldTitle, oldPosNr);
  const bool searchMarked = mode == kSecondPass;
  const bool writeMarked = mode == kFirstPass;

  // The records first, in key order (their running numbers), and then the updates: an updated
  // record may sort again behind the ones still to come.
  std::vector<uint32_t> records;
  int16_t status = Done(Search(*table, *layout, old, pos.kennung, searchMarked ? Marked(1) : 1));
  while (status == 0 && Belongs(*table, *layout, old, pos.kennung)) {
    // Starting at 991 does not replace this test, since an unmarked 1000 lies behind it. Rows of
    // the other series are stepped over without ending the loop.
    if (IsMarked(projects::fields::Whole(*table, layout->running)) == searchMarked)
      records.push_back(table->Position());
    status = Done(table->GetNext());
  }

  int64_t n = 0;
  for (uint32_t record : records) {
    // Counted before the read, so a row that cannot be read leaves its number unused: if the
    // second of three fails, the others get 1 and 3.
    ++n;
    table->SetPosition(record);
    if (Done(table->GetDirect()) != 0) continue;
    // A fresh copy for each row, so lot and title cleared for one row are back for the next.
    Numbers target = pos.numbers;
    if (projects::fields::Trimmed(*table, kKind) == QLatin1String("T")) {
      target.losNr.clear();
      target.titelNr.clear();
    }
    SetNumbers(*table, *layout, target);
    table->SetFieldValue(layout->running, writeMarked ? Marked(n) : n);
    if (const int16_t failed = Done(table->Update()))
      ShowError(*messages_, t, failed, "ChangePosNr");
  }
}

void TWKPositionContr::MoveAllDependents(TVAccess& position, int mode, const QString& oldPosNr,
                                         const QString& oldTitle, const QString& oldLot) {
  for (int t : {kRTF, kLangtext, kParts, kMassen})
    MoveDependents(t, position, mode, oldPosNr, oldTitle, oldLot);
}

void TWKPositionContr::CopyDependents(int t, TVAccess& position, const QString& sourcePosNr,
                                      const QString& sourceTitle, const QString& sourceLot,
                                      const QString& sourceProject) {
  TVAccess* table = Table(t);
  const Layout* layout = LayoutOf(t);
  if (!table || !layout) return;
  const PositionValues target = Read(position);
  const Numbers source = TrimmedNumbers(sourceProject, sourceLot, sourceTitle, sourcePosNr);
  bool informed = false;
  int64_t n = 0;
  int16_t status = Done(Search(*table, *layout, source, target.kennung, 1));
  while (status == 0 && Belongs(*table, *layout, source, target.kennung)) {
    // The insert moves the view to the new row. The place of the source row is kept so that
    // GetDirect can return to it and GetNext goes on among the source's rows.
    const uint32_t record = table->Position();
    // The buffer still holds the source row. Numbers and running number are replaced, and the
    // other fields travel to the copy unchanged.
    SetNumbers(*table, *layout, target.numbers);
    table->SetFieldValue(layout->running, ++n);
    if (const int16_t failed = Done(table->Insert())) {
      if (t == kParts) {
        // One notice for the whole list: every further row fails for the same reason.
        if (!informed)
          messages_->Show(
              MessageKind::Information, kCaption,
              QStringLiteral("Keine Übernahme möglich!\r\nStückliste schon vorhanden!"));
        informed = true;
      } else {
        ShowError(*messages_, t, failed, "CopySub");
      }
    }
    table->SetPosition(record);
    status = Done(table->GetDirect());
    if (status == 0) status = Done(table->GetNext());
  }
}

}  // namespace editor
