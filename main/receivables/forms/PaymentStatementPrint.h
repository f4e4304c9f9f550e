// The payment statement of a project, "Rechnungs- / Zahlungsaufstellung": a fixed report of the
// program (A4 landscape), built in code and run by the report engine over the statement's walk
// (PaymentStatement.h). The page header shows the project, its customer, the subject lines and the
// order values with the column headings; per invoice its amounts, its payments and their
// subtotals; the totals at the end. A project without invoices makes no page.
//
// TZahlForm prints the statement of one project without the payments window: the document print
// calls it after printing a project's document. It owns its views and opens them when made.
#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "receivables/core/InvoicePart.h"
#include "report/core/ReportPages.h"

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {
class TReportOutput;
}

namespace receivables {

class PaymentStatementRun;

// What the statement shows of its project besides the walk.
struct TStatementSource {
  const TVAccess& project;  // FKT record of the project, current
  bool flatVat = false;     // firm setting MwStPauschal
  QString title;            // the report's title (the preview's caption)
  QDate today;
};

// The statement's pages: the run started on the project's invoice parts is walked to its end.
// No pages for a walk without records.
print::TReportPages PaymentStatementPages(const TStatementSource& source, PaymentStatementRun& run);

class TZahlForm {
 public:
  // Opens the project, invoice-line and payment views and reads MwStPauschal. output is where the
  // preview goes (none: nothing is shown); messages says what went wrong.
  TZahlForm(TForm_Controll& controll, print::TReportOutput* output, MessageService& messages);
  ~TZahlForm();
  TZahlForm(const TZahlForm&) = delete;
  TZahlForm& operator=(const TZahlForm&) = delete;

  // Shows the payment statement of the project in the preview. The number is looked up by its
  // first 10 characters; the title is "Zahlungsaufstellung " and the number as given. An empty or
  // unknown number shows nothing. Payments that old invoice lines hold only in their totals are
  // carried into the payment file first. A project without invoices reports an empty report; a
  // failed read says so with its status and shows no statement.
  void PreparePrint(const QString& projectNo);

  // The invoice parts of the last PreparePrint.
  const std::vector<TInvoicePart>& Parts() const { return parts_; }

 private:
  // The project of the number into the project view; false when it is not there (nothing said)
  // or the read failed (said with its status).
  bool ReadProjectOrSay(const QString& number);

  print::TReportOutput* output_ = nullptr;
  MessageService& messages_;
  std::unique_ptr<TVAccess> project_, lines_, payments_;
  bool opened_ = false;
  bool flatVat_ = false;
  std::vector<TInvoicePart> parts_;
};

}  // namespace receivables
