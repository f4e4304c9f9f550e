// The order-number counter: the field BestellNr of firm record 1, stepped under the record's
// single-record no-wait lock like every number counter of the firm record, so that two
// workstations never get one number and a refused update hands out none. An empty counter starts
// from "00/0000"; a counter ending in a non-digit is not stepped and offers "00/0000".
#pragma once

#include <QString>
#include <cstdint>

class MessageService;
class TVAccess;

namespace purchase {

inline constexpr char kOrderCounterField[] = "BestellNr";
inline constexpr char kOrderCounterBase[] = "00/0000";

struct TOrderNumberDraw {
  // 0, or the engine's status: 84 while another workstation holds firm record 1. The number is
  // valid only with 0.
  int16_t status = 0;
  QString number;
  bool stored = false;  // the counter now holds number
};

// Draws the next order number from firm (a view of the firm table, catalogue table 0). With
// messages, the reason a number is not handed out is shown under caption (the firm-record
// information for 84).
TOrderNumberDraw DrawOrderNumber(TVAccess& firm, MessageService* messages = nullptr,
                                 const QString& caption = QStringLiteral("Bestellung"));

}  // namespace purchase
