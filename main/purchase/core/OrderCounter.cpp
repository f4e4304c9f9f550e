/*
 * Hands the order-number field and its start value to the firm record's counter, choosing the
 * message-showing draw only when a message service is given; a nonzero status returns with an
 * empty number and stored false.
 */
#include "purchase/core/OrderCounter.h"

#include "projectdata/core/FirmCounter.h"

namespace purchase {

TOrderNumberDraw DrawOrderNumber(TVAccess& firm, MessageService* messages, const QString& caption) {
  const QString field = QString::fromLatin1(kOrderCounterField);
  const QString base = QString::fromLatin1(kOrderCounterBase);
  const projects::FirmCounterDraw draw =
      messages ? projects::DrawFirmCounterShown(firm, field, base, *messages, caption)
               : projects::DrawFirmCounter(firm, field, base);
  if (draw.status != 0) return {draw.status, QString(), false};
  return {0, draw.number, draw.stored};
}

}  // namespace purchase
