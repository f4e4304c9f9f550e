// The open items' hand-over of a booked customer payment to its project: the invoice line of the
// item's document number in the project's invoice parts (an old payment it holds carried into the
// payment file first, as loading the parts does), then the payment list of that invoice in
// quick-payment mode with the payment as a new entry; on every way out of the list the invoice
// line gets the totals of its payments. A project whose invoices lack the number is reported only
// when it has invoices at all. Main thread only.
#pragma once
#include "receivables/core/OpenItemBooking.h"
class QWidget;
class TForm_Controll;

namespace receivables {

void HandOverPaymentToProject(TForm_Controll& controll, QWidget* parent,
                              const TPaymentHandOver& payment);

}  // namespace receivables
