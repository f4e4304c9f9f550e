#include "editor/core/LotNumbers.h"

#include <QSet>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/WKPositionContr.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr int16_t kNoRecord = 43;

using projects::fields::Text;
using projects::fields::Trimmed;

int16_t ReadAt(TVAccess& view, uint32_t position) {
  if (position == 0) return kNoRecord;
  view.SetPosition(position);
  return view.GetDirect();
}

QString StepLot(const QString& lot) {
  return ChainEdit::StepNumber(kStepUp, lot, QString(), 1, 1);
}

}  // namespace

QString ProposedLotNumber(TVAccess& view, uint32_t anchor) {
  const QString none = QStringLiteral("00");
  if (ReadAt(view, anchor) != 0) return none;
  const QString kind = Trimmed(view, "KZ");
  // Lots, titles and the other records start a new lot from the beginning.
  const QString lot = kind == u"P" || kind == u"X" ? Text(view, "LOSNR") : QString();
  return lot.trimmed().isEmpty() ? none : lot;
}

QString NextFreeLotNumber(TVAccess& view, const QString& proposed, const QString& kommNr,
                          MessageService& messages) {
  const int index = view.IndexNumber();
  view.SetIndexNumber(0);
  // A number is taken when any record of the project carries it, so one pass over the project's
  // records on key 0 answers every candidate.
  QSet<QString> taken;
  const QString project = kommNr.trimmed();
  view.Clear();
  view.SetFieldValue("KOMMNR", kommNr.toStdString());
  for (int16_t status = view.GetGreaterOrEqual(); status == 0; status = view.GetNext()) {
    if (Trimmed(view, "KOMMNR") != project) break;
    taken.insert(Trimmed(view, "LOSNR"));
  }
  view.SetIndexNumber(index);

  QString lot = proposed;
  do {
    QString next = StepLot(lot);
    // A number without digits does not step: the search starts over from the first lot.
    if (next == lot) next = StepLot(QStringLiteral("00"));
    lot = next;
  } while (taken.contains(lot.trimmed()));
  if (lot.trimmed().toInt() >= kLotNumberLimit) {
    messages.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die automatische LosNr. ist größer als 99\r\nund somit nicht erlaubt. Das "
                       "Los kann nicht gespeichert werden."));
    return QStringLiteral("?");
  }
  return lot;
}

LotText SplitLotText(const QString& line1, const QString& line2) {
  LotText text;
  const QString first = line1.trimmed();
  QString carried;
  if (first.size() > kLotTextLine) carried = first.mid(kLotTextLine) + u' ';
  text.bez1 = first.left(kLotTextLine);
  const QString second = carried + line2.trimmed();
  text.cut = second.size() > kLotTextLine;
  text.bez2 = second.left(kLotTextLine);
  return text;
}

LotRenumbering RenumberLotRecords(TVAccess& view, uint32_t lotPosition, const QString& newLot,
                                  TWKPositionContr* dependents, MessageService& messages,
                                  const std::function<void(int records)>& progress) {
  LotRenumbering result;
  if (ReadAt(view, lotPosition) != 0) return result;
  const QString lot = TControllKeys::LeftJustify(newLot.trimmed(), 2);
  const int64_t after = projects::fields::Whole(view, "NAECHST");
  projects::VAccessChainSource source(view);
  projects::ChainWalker walker(source, after > 0 ? uint32_t(after) : 0);
  QString oldLot, previousKind;
  int visited = 0;
  while (walker.Next()) {
    const QString kind = Trimmed(view, "KZ");
    // The first record is judged by its own kind: a lot or a closing text right behind the lot
    // is not the lot's.
    if (visited == 0) {
      oldLot = Text(view, "LOSNR");
      previousKind = kind;
    }
    if (Trimmed(view, "LOSNR") != oldLot.trimmed() || previousKind == u"L" || previousKind == u"A")
      break;
    ++visited;
    if (progress) progress(visited);
    oldLot = Text(view, "LOSNR");
    const QString titelNr = Text(view, "TITELNR");
    const QString posNr = Text(view, "POSNR");
    previousKind = kind;
    view.SetFieldValue("LOSNR", lot.toStdString());
    const int16_t status = view.Update();
    if (status != 0) {
      // The records from this one on keep their lot together, so renumbering again reaches them.
      result.status = status;
      messages.Show(MessageKind::Error, kCaption,
                    QStringLiteral(
                        "Es ist ein Problem beim Umnummerieren des Loses aufgetreten.\r\nAb dem ") +
                        QString::number(visited) +
                        QStringLiteral(". Datensatz nach dem Los bleibt die Losnummer \"") +
                        oldLot.trimmed() + QStringLiteral("\" stehen.\r\n\r\nStatus: ") +
                        QString::number(status));
      break;
    }
    ++result.records;
    if (dependents)
      dependents->MoveAllDependents(view, TWKPositionContr::kDirect, posNr, titelNr, oldLot);
  }
  ReadAt(view, lotPosition);
  return result;
}

}  // namespace editor
