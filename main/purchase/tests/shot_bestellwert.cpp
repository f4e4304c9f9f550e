// Draws the invoice values dialog as a delivered order offers it (net 150 at 19 %, 30 days, 2 %
// cash discount within 10 days) and saves it as a PNG into the folder given as the first argument
// (for looking at it).
#include <QApplication>
#include <memory>

#include "MessageService.h"
#include "Shots.h"
#include "purchase/forms/BestellWert.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetMessageService(std::make_unique<RecordingMessageService>());
  const QString out = ShotFolder(argc, argv);
  purchase::TInvoiceValues values;
  values.project = QStringLiteral("2026-0147");
  values.invoiceNumber = QStringLiteral("ER-4711");
  values.invoiceDate = QDate(2026, 4, 20);
  values.dueDays = 30;
  values.net = 150;
  values.vatPercent = 19;
  values.discountPercent = 2;
  values.discountDays = 10;

  TBestellwerte offered;
  offered.Fill(values);
  return SaveShot(offered, out + QStringLiteral("bestellwert.png")) ? 0 : 1;
}
