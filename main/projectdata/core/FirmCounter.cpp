/*
 * Draws numbers from a counter field of the firm record and puts unused ones back. DrawFirmCounter
 * passes the stepping rule to DrawLockedCounter as a callback and turns the outcome into a status,
 * a number and whether the counter was written. GiveBackFirmCounter undoes a draw under a lock of
 * its own and needs the number and previous value which that draw returned.
 */
#include "projectdata/core/FirmCounter.h"

#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/DocumentNumbers.h"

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
      return {0, draw.number, draw.value, true};
    // The status is 0 although nothing was stored; only the stored flag tells this empty base from
    // a drawn number.
    case TCounterDraw::Outcome::Refused:
      return {0, draw.number, draw.value, false};
    case TCounterDraw::Outcome::TooLong:
      // Stored, the cut counter would hand out its number again: nothing is drawn.
      return {btrieve::status::kDataBufferLength, QString(), draw.value, false};
    case TCounterDraw::Outcome::ReadFailed:
    case TCounterDraw::Outcome::UpdateFailed:
      break;
  }
  return {draw.status, QString(), draw.value, false};
}

int16_t GiveBackFirmCounter(TVAccess& firm, const QString& counterField, const QString& number,
                            const QString& previous) {
  firm.SetIndexNumber(0);
  firm.SetFieldValue("FirNr", std::string("1"));
  int16_t status = firm.GetEqual(btrieve::op::kBiasSingleNoWait);
  if (status != btrieve::status::kSuccess) return status;
  const std::string field = counterField.toStdString();
  // Compared while the record is locked, so that no other draw comes between the test and Update.
  // With number "24/0008" and previous "24/0007", a counter still at "24/0008" goes back to
  // "24/0007"; one already at "24/0009" stays, and the status remains 0.
  if (QString::fromStdString(firm.FieldText(field)).trimmed() == number.trimmed()) {
    firm.SetFieldValue(field, previous.toStdString());
    status = firm.Update();
  }
  // Reached after a failed Update as well, whose status is still the one returned.
  firm.Unlock();
  return status;
}

QString FirmRecordBusyMessage() {
  return QStringLiteral(
      "Firmenstammdaten werden bearbeitet!\nAuf Freigabe warten oder Nummer manuell vergeben!");
}

FirmCounterDraw DrawFirmCounterShown(TVAccess& firm, const QString& counterField,
                                     const QString& emptyBase, MessageService& messages,
                                     const QString& caption) {
  // A refused step has status 0 and therefore brings no message.
  const FirmCounterDraw draw = DrawFirmCounter(firm, counterField, emptyBase);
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
