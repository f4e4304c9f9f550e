#include "projects/core/FirmCounter.h"

#include "GetFir_Para.h"
#include "btrieve_api.h"
#include "projects/core/DocumentNumbers.h"

namespace projects {

FirmCounterDraw DrawFirmCounter(TVAccess& firm, const QString& counterField,
                                const QString& emptyBase) {
  const TCounterStepper step = [&emptyBase](const QString& value) {
    const CounterDraw next = NextCounterValue(value, emptyBase);
    // A counter that cannot be counted up stays; the field receives the empty base.
    if (next.result != next.counter) return TCounterStep{next.result, QString()};
    return TCounterStep{next.result, next.counter};
  };
  const TCounterDraw draw =
      DrawLockedCounter(firm, counterField.toStdString(), btrieve::op::kBiasSingleNoWait, step);
  switch (draw.outcome) {
    case TCounterDraw::Outcome::Drawn:
    case TCounterDraw::Outcome::Refused:
      return {0, draw.number};
    case TCounterDraw::Outcome::TooLong:
      // Stored, the cut counter would hand out its number again: nothing is drawn.
      return {btrieve::status::kDataBufferLength, QString()};
    case TCounterDraw::Outcome::ReadFailed:
    case TCounterDraw::Outcome::UpdateFailed:
      break;
  }
  return {draw.status, QString()};
}

QString FirmRecordBusyMessage() {
  return QStringLiteral(
      "Firmenstammdaten werden bearbeitet!\nAuf Freigabe warten oder Nummer manuell vergeben!");
}

}  // namespace projects
