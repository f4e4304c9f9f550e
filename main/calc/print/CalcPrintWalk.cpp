/*
 * Walks linked records row by row and supplies the reads a print needs at each stop. The chain
 * walk keeps the record it stands on and the set of records passed, so that a link leading back
 * ends it. The parts-list walk is a small state machine over two views: one step code drives the
 * position's own lines, the other a service's lines, and the first is 0 while the second is in
 * charge. The caller looks at each line found and may enter a service before asking for the next
 * one. Both walks need Start before they are used again.
 */
#include "calc/print/CalcPrintWalk.h"

#include <QTextDocument>
#include <algorithm>
#include <string>
#include <vector>

#include "FieldNumbers.h"
#include "TextStore.h"
#include "VAccess.h"
#include "calc/core/PercentBase.h"
#include "documents/core/DocPrintPercent.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace {

using projects::fields::Text;
using projects::fields::Trimmed;

// The quantities of a position as the prints read them.
class PrintedQuantities : public PositionQuantities {
 public:
  explicit PrintedQuantities(const TVAccess& view) : view_(view) {}
  QString Unit() const override {
    const QString unit = Text(view_, "EM");
    return unit.isEmpty() ? QStringLiteral(" ") : unit;
  }
  // n counts from 1 here but from 0 in QuantityOf: Menge(1) reads index 0, the field `Menge01`,
  // and Menge(4) reads `Menge04`.
  double Menge(int n) const override { return QuantityOf(view_, n - 1); }

 private:
  // Held by reference, so the view must outlive this object; PartsQuantity creates it as a
  // temporary for a single call.
  const TVAccess& view_;
};

}  // namespace

// ---------------------------------------------------------------- chain steps

void CalcChainSteps::Start(uint32_t first) {
  passed_.clear();
  current_ = first;
  ended_ = first == 0;
  linkedBack_ = false;
  // The first record counts as passed too, so a later link back to it is also caught.
  if (first != 0) passed_.insert(first);
}

bool CalcChainSteps::MoveTo(uint32_t next) {
  if (ended_) return false;
  // The insert tests and marks in one go: its second is false when next was already in the set.
  // Position 0 is tested before it and so never enters the set. After Start(5) and MoveTo(8),
  // MoveTo(5) returns false, Current() stays 8 and LinkedBack() is true.
  if (next == 0 || !passed_.insert(next).second) {
    ended_ = true;
    linkedBack_ = next != 0;
    return false;
  }
  current_ = next;
  return true;
}

// ---------------------------------------------------------------- records

QChar KindOf(const TVAccess& record) {
  const QString kz = Trimmed(record, "KZ");
  return kz.isEmpty() ? QChar(u' ') : kz.front();
}

bool IsSelected(const QStringList& selection, QChar kind, uint32_t position) {
  return selection.isEmpty() ||
         selection.contains(QString(kind) + u';' + QString::number(position));
}

double QuantityOf(const TVAccess& position, int n) {
  return print::PartialQuantity(position, n);
}

double PartsQuantity(const TVAccess& position, int partialCount, bool vob) {
  if (partialCount < 1) return QuantityOf(position, 0);
  return PartialQuantity(PrintedQuantities(position), partialCount + 1, vob);
}

bool HasLongText(const TVAccess& position, TVAccess& pxn, TVAccess& ptx) {
  const QString kennung = Text(position, "KENNUNG");
  const QString kind = kennung.isEmpty() ? QStringLiteral(" ") : kennung.left(1);
  const QString kommNr = Trimmed(position, "KOMMNR");
  const QString losNr = Trimmed(position, "LOSNR");
  const QString titelNr = Trimmed(position, "TITELNR");
  const QString posNr = Trimmed(position, "POSNR");
  const TextStore store;
  QTextDocument doc;
  // The plain text is looked up only when no formatted one loads. The document merely receives the
  // text and is dropped; just the finding counts.
  return store.LoadRTFText(pxn, kind, losNr, titelNr, posNr, kommNr, doc) ||
         store.LoadPlainText(ptx, kind, losNr, titelNr, posNr, kommNr, doc).found;
}

// ---------------------------------------------------------------- parts lists

PartsLineOwner PartsLineOwner::Of(const TVAccess& position) {
  return {Text(position, "KOMMNR"), Text(position, "LOSNR"), Text(position, "TITELNR"),
          Text(position, "POSNR"), Text(position, "POS_KONTO")};
}

bool NextPartsLine(TVAccess& pma, TVAccess& lma, char step, const PartsLineOwner& owner,
                   const QString& serviceAccount) {
  switch (step) {
    case 'F':
      pma.Clear();
      pma.SetIndexNumber(0);
      pma.SetFieldValue("Konto", owner.account.toStdString());
      pma.SetFieldValue("KommNr", owner.kommNr.toStdString());
      pma.SetFieldValue("Losnr", owner.losNr.toStdString());
      pma.SetFieldValue("Titel", owner.titelNr.toStdString());
      pma.SetFieldValue("PosNR", owner.posNr.toStdString());
      pma.SetFieldValue("Naechst", int64_t(1));
      // An exact search on the fields set above: a position without a line whose `Naechst` is 1
      // counts as having no parts list.
      return pma.GetEqual() == 0;
    case 'N':
      // The record that follows may already belong to another position, so its numbers are
      // compared again, trimmed on both sides so that padding does not matter. This step needs pma
      // to stand on the line found before.
      return pma.GetNext() == 0 && Trimmed(pma, "KommNr") == owner.kommNr.trimmed() &&
             Trimmed(pma, "Losnr") == owner.losNr.trimmed() &&
             Trimmed(pma, "Titel") == owner.titelNr.trimmed() &&
             Trimmed(pma, "PosNR") == owner.posNr.trimmed();
    case '1':
      lma.Clear();
      lma.SetIndexNumber(0);
      lma.SetFieldValue("Kennung", std::string("S"));
      lma.SetFieldValue("Pos_konto", serviceAccount.toStdString());
      lma.SetFieldValue("Naechst", int64_t(1));
      return lma.GetEqual() == 0;
    case '2':
      return lma.GetNext() == 0 && Text(lma, "Kennung") == u"S" &&
             Trimmed(lma, "Pos_konto") == serviceAccount.trimmed();
    default:
      return false;
  }
}

double LineQuantity(const TVAccess& line, int level) {
  if (level < 1 || level > 3) return 0;
  return controll::NumberOf(line, "Menge" + std::to_string(level));
}

void PartsListWalk::Start() {
  step1_ = 'F';
  step2_ = '1';
  serviceAccount_.clear();
  multiplier_ = 1.0;
}

PartsListWalk::Step PartsListWalk::Next(TVAccess& pma, TVAccess& lma, const PartsLineOwner& owner) {
  // On level 1 the code is 'F' for one step and 'N' from then on. The multiplier goes back to 1
  // here, so a service's factor cannot carry over to the position's next own line.
  if (step1_ != 0) {
    const bool found = NextPartsLine(pma, lma, step1_, owner, serviceAccount_);
    step1_ = 'N';
    step2_ = '1';
    multiplier_ = 1.0;
    return found ? Step::kLine : Step::kEnd;
  }
  const bool found = NextPartsLine(pma, lma, step2_, owner, serviceAccount_);
  step2_ = '2';
  if (found) return Step::kLine;
  // The service steps move only lma, so pma still stands on the service line and 'N' goes on with
  // the line after it. The multiplier keeps the service's value until that next step.
  step1_ = 'N';
  return Step::kServiceEnded;
}

void PartsListWalk::EnterService(const TVAccess& pmaLine, int level) {
  // 0 switches Next and Level to level 2, and '1' makes the next step search anew instead of
  // continuing in a service walked earlier. Account and multiplier are taken out of the line now,
  // so the caller may overwrite pma's buffer afterwards.
  step1_ = 0;
  step2_ = '1';
  serviceAccount_ = Text(pmaLine, "Konto");
  multiplier_ = controll::Stored(LineQuantity(pmaLine, level));
}

QString StatusText(int statDr) {
  switch (statDr) {
    case 1:
      return QStringLiteral("Zwischens.");
    case 2:
      return QStringLiteral("Menge/Einh");
    case 3:
      return QStringLiteral("alternativ");
    case 4:
      return QStringLiteral("L/M/F/G/S ");
    case 5:
      return QStringLiteral("Pauschal  ");
    case 6:
      return QStringLiteral("nur Mater.");
    case 7:
      return QStringLiteral("eventual  ");
    case 8:
      return QStringLiteral("altern.L/M");
    case 9:
      return QStringLiteral("event.L/M ");
    case 10:
      return QStringLiteral("Zeit      ");
    default:
      return {};
  }
}

QString FixedPriceStatusText(int statDr) {
  switch (statDr) {
    case 1:
      return QStringLiteral("Zwisch. EP");
    case 3:
      return QStringLiteral("altern. EP");
    case 7:
      return QStringLiteral("event.  EP");
    case 8:
      return QStringLiteral("alt.L/M EP");
    case 9:
      return QStringLiteral("eve.L/M EP");
    default:
      return {};
  }
}

bool IsNonAdding(int statDr) {
  // The same five statuses that FixedPriceStatusText has a text for.
  return statDr == 1 || statDr == 3 || statDr == 7 || statDr == 8 || statDr == 9;
}

void CopyServiceLine(const TVAccess& lma, TVAccess& pma) {
  // At most the 5,120 bytes a record buffer of the kit holds.
  std::vector<uint8_t> bytes(5120);
  // The length is capped at the local buffer's size, and only the number of bytes the read reports
  // is passed on to pma.
  const size_t length = std::min<size_t>(lma.RecordLength(), bytes.size());
  const size_t got = BufferToVariable(lma, bytes.data(), length, 0);
  VariableToBuffer(pma, bytes.data(), got, 0);
}

}  // namespace calc
