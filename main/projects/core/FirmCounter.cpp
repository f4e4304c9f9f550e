/*
 * Draws the next number from a counter field of the firm record and, where wanted, tells the user
 * why none could be drawn. DrawFirmCounter hands the locked draw a step function that derives the
 * number and the counter's new value from the stored one, then turns the outcome into a status and
 * a number. DrawFirmCounterShown adds a message for a failure and returns the same result.
 */
#include "projects/core/FirmCounter.h"

#include "GetFir_Para.h"
#include "MessageService.h"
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
      // A refused draw also reports status 0, so DrawFirmCounterShown shows no message for it.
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

FirmCounterDraw DrawFirmCounterShown(TVAccess& firm, const QString& counterField,
                                     const QString& emptyBase, MessageService& messages,
                                     const QString& caption) {
  const FirmCounterDraw draw = DrawFirmCounter(firm, counterField, emptyBase);
  // Btrieve reports 84 for a record locked elsewhere. The user can wait or type a number, so this
  // is information and not an error.
  if (draw.status == 84) {
    messages.Show(MessageKind::Information, caption, FirmRecordBusyMessage());
  } else if (draw.status != 0) {
    messages.Show(
        MessageKind::Error, caption,
        QStringLiteral("Es kann keine neue Nummer vergeben werden (Status: %1).").arg(draw.status));
  }
  return draw;
}

}  // namespace projects
