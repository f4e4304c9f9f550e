/*
 * Finds the invoice that a booked payment belongs to among its project's invoice parts and opens
 * the payment list on it with the payment entered. The three views are opened first and are shared
 * by loading and saving. When the list closes its payments, their totals go into a copy of the
 * invoice row, which is then saved.
 */
#include "receivables/forms/PaymentHandOver.h"
#include <memory>
#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/forms/Zahlliste.h"

namespace receivables {

namespace {

// The catalogue reports a file that cannot be opened.
std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (!print::OpenCatalogueView(controll, table, *view)) return nullptr;
  return view;
}

}  // namespace

void HandOverPaymentToProject(TForm_Controll& controll, QWidget* parent,
                              const TPaymentHandOver& payment) {
  const QString projectNo = payment.projectNumber.trimmed();
  const QString invoiceNo = payment.invoiceNumber.trimmed();
  // A payment without a project or document number has nothing to be handed to, so it ends
  // quietly.
  if (projectNo.isEmpty() || invoiceNo.isEmpty()) return;
  auto project = OpenView(controll, kTableProject, "FKT_OPUebergabe");
  auto lines = OpenView(controll, kTableInvoiceLine, "ZAHL_OPUebergabe");
  auto payments = OpenView(controll, kTablePaymentReceived, "ZAD_OPUebergabe");
  if (!project || !lines || !payments) return;
  TInvoicePartViews views{*project, *lines, *payments};
  MessageService& messages = controll.Messages();
  TInvoicePartsLoad load =
      LoadInvoiceParts(views, projectNo, controll.Firm().Settings.MwStPauschal, messages);
  // A failed read was reported; on a short list the invoice may be missing only seemingly.
  if (load.status != 0) return;
  // Both numbers are compared trimmed, so a stored "4711  " matches "4711"; the first match is
  // taken.
  auto part = load.parts.begin();
  while (part != load.parts.end() && part->RechnNr.trimmed() != invoiceNo) ++part;
  if (part == load.parts.end()) {
    if (!load.parts.empty())
      messages.Show(MessageKind::Warning, QString(),
                    QStringLiteral("Es wurden keine Zahlungen verbucht!\nBelegnummer: ") +
                        payment.invoiceNumber + QStringLiteral(" Projektnummer: ") +
                        payment.projectNumber);
    return;
  }
  TZahlliste list(TZahllisteServices{&controll}, parent);
  // The list gets the numbers as the found row holds them, not the trimmed ones used for the
  // search.
  list.SetProjectNo(part->KommNr);
  list.SetInvoiceNo(part->RechnNr);
  list.SetDefaultDiscountPercent(payment.discountPercent);
  list.SetInvoiceValues(payment.invoiceNet, payment.invoiceVat, payment.invoiceVatPercent,
                        payment.invoiceGross, part->SichWert);
  // The quick payment is dated from this text: the payment's own date.
  list.SetInvoiceDateText(payment.paymentDateText);
  list.SetQuickPayment(payment.amount);
  // The last saved state of the invoice row. Changes are made on a copy and taken over after a
  // successful save, so a failed one does not alter the base for the next closing. The handler
  // refers to these locals, which live until Exec has returned.
  TInvoicePart row = *part;
  list.OnPaymentsClosed = [&](TZahlliste&, const QString& dateText, double paid, double discount) {
    TInvoicePart changed = row;
    if (!ApplyPaymentTotals(changed, dateText, paid, discount, messages)) return;
    if (SaveInvoicePart(views, changed, messages) == 0) row = changed;
  };
  list.Exec();
}

}  // namespace receivables
