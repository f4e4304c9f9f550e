// Draws the payment statement of a project with a down payment, a partial invoice at two VAT
// rates without payments and a final invoice paid with discount and an old line payment, in the
// preview (paymentstatement-vorschau.png), and writes it as paymentstatement.pdf into the folder
// given as the first argument (for looking at them).
#include <QApplication>
#include <QLocale>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/tests/ShotFirm.h"
#include "receivables/core/PaymentList.h"
#include "receivables/forms/PaymentStatementPrint.h"
#include "report/core/ReportPainter.h"

namespace {

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// The plain project number. The project and line records store it through ProjectKey, while the
// payments and the print call take it as it is.
const QString kProject = QStringLiteral("2026-0042");

// Stores one record from name and value pairs and turns the status 0 into true. If a name comes
// twice, the later value wins, which Line relies on for its additions.
bool Insert(TVAccess& view, const Fields& fields) {
  view.Clear();
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
  return view.Insert() == 0;
}

// Stores one invoice line under number n. The number is padded with blanks on the left, so that
// text keys sort like numbers: " 2" comes before "10", while an unpadded "2" would come after it.
bool Line(TVAccess& lines, int n, const char* kind, const char* invoice, const char* date,
          double gross, double vat, double retention, const Fields& more = {}) {
  const QString number = QString::number(n);
  Fields f = {{"KZ", std::string("Z")},
              {"KOMMNR", projects::ProjectKey(kProject).toStdString()},
              {"LOSNR", number.rightJustified(2).toStdString()},
              {"TITELNR", number.rightJustified(10).toStdString()},
              {"ART", int64_t(0)},
              {"R_ART", std::string(kind)},
              {"RECHNNR", std::string(invoice)},
              {"REDATUM", std::string(date)},
              {"TEILBETRAG", gross},
              {"MWSTBETRAG", vat},
              {"MWSTPRO", 19.0},
              {"SICHERHEIT", retention}};
  // Extra fields come last, so they can also replace one of the values above.
  f.insert(f.end(), more.begin(), more.end());
  return Insert(lines, f);
}

// Stores one payment and works back from the money received to the amount it settles. 5662 paid at
// 2 percent discount is 5662 / 0.98, rounded to 5777.55, so the discount is 115.55. At 0 percent
// both amounts are equal and the discount is 0. The percentage must stay below 100 because of the
// division.
bool Payment(TVAccess& payments, const char* invoice, int refNr, const char* date, double paid,
             double percent) {
  receivables::TPayment p;
  p.RefNr = refNr;
  p.KommNr = kProject;
  p.RechnNr = QString::fromLatin1(invoice);
  p.Datum = QString::fromLatin1(date);
  p.Gezahlt = paid;
  p.SkontoProz = percent;
  p.Brutto = percent != 0 ? TControllKeys::Round2(paid / (1 - percent / 100)) : paid;
  p.Skonto = p.Brutto - paid;
  return receivables::InsertPayment(payments, p) == 0;
}

// Writes the project, its three invoice lines and the payments in one chain that stops at the
// first failed insert. The records are tied together by the project number and by the invoice
// numbers, which must be spelled the same in lines and payments.
bool WriteProject(TForm_Controll& controll) {
  TVAccess project("VA_FKT"), lines("VA_ZAHL"), payments("VA_ZAD");
  project.SetTableName("FKT_Table");
  lines.SetTableName("ZAHL_Table");
  payments.SetTableName("ZAD_Table");
  if (!controll.OpenTable(kTableProject, project) ||
      !controll.OpenTable(kTableInvoiceLine, lines) ||
      !controll.OpenTable(kTablePaymentReceived, payments))
    return false;
  // The second invoice splits its VAT of 2780 into 2660 and 120, and its retention of 760 is 5
  // percent of the net 15200. The third carries an old payment of 5000 in the line itself. Only
  // the first has payment records of its own.
  return Insert(project, {{"KEY", projects::ProjectKey(kProject).toStdString()},
                          {"KONTO", std::string("10000")},
                          {"AUFTRAGSNR", std::string("AU-26-118")},
                          {"DATUM", std::string("12.01.2026")},
                          {"ANREDE", std::string("Firma")},
                          {"BEZEICHN", std::string("Bäckerei Korn GmbH")},
                          {"STRASSE", std::string("Mühlweg 3")},
                          {"ORT", std::string("12345 Musterstadt")},
                          {"BAUSTELLE", std::string("Neubau Backstube")},
                          {"BETR1", std::string("Elektroinstallation Backstube")},
                          {"BETR2", std::string("gemäß Auftrag vom 12.01.2026")},
                          {"AUFWNETTO", 48500.0},
                          {"GRRABATT1", 3.0},
                          {"MWST", 19.0},
                          {"SICHERHEIT", 5.0}}) &&
         Line(lines, 1, "A", "R2026-0107", "02.02.26", 11900, 1900, 0) &&
         Line(lines, 2, "T", "R2026-0188", "16.03.26", 17980, 2780, 760,
              {{"E_MWST_B1", 2660.0}, {"E_MWST_B2", 120.0}}) &&
         Line(lines, 3, "S", "R2026-0241", "20.04.26", 26154.81, 4176.01, 2351.44,
              {{"ZAHLBETRAG", 5000.0}, {"ZAHLDATUM", std::string("22.04.26")}}) &&
         Payment(payments, "R2026-0107", 1, "10.02.2026", 6000, 0) &&
         Payment(payments, "R2026-0107", 2, "24.02.2026", 5662, 2);
}

// Catches the pages on their way to the preview, so that one print run gives both the PDF and the
// picture.
class PdfAndPreview : public shots::PreviewShotOutput {
 public:
  // The base class is initialised before the member, so the folder is still intact for the
  // picture's path and may be moved afterwards.
  PdfAndPreview(TForm_Controll& controll, QString folder)
      : PreviewShotOutput(controll, folder + QStringLiteral("paymentstatement-vorschau.png"),
                          QSize(1200, 860)),
        folder_(std::move(folder)) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions& options) override {
    // Only noted here, so the picture is still made if the PDF fails. The exit code takes both
    // results into account.
    written = print::WriteReportPdf(pages, folder_ + QStringLiteral("paymentstatement.pdf"));
    PreviewShotOutput::Preview(pages, options);
  }
  // Stays false until a preview has come through, so a print that never delivers pages ends as a
  // failure.
  bool written = false;

 private:
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  // Installed before the firm and the form exist, so messages are recorded from the start and no
  // message box can hold up the run.
  SetMessageService(std::make_unique<RecordingMessageService>());
  shots::ShotFirm firm;
  if (!WriteProject(firm.controll)) return 1;
  {
    // The statement of a firm without flat VAT shows the invoice at two rates without percentage.
    TGetFir_Para parameters(firm.controll);
    // Called for its effect, with the result dropped: the firm record has to be loaded before a
    // field in it is changed and updated.
    parameters.GetMwStPauschal();
    parameters.FIR_Get().SetFieldValue("MwStPauschal", std::string("False"));
    if (parameters.FIR_Get().Update() != 0) return 1;
  }
  // The form keeps no pages for this function. It is handed a pointer to this object, which must
  // therefore outlive it.
  PdfAndPreview output(firm.controll, out);
  receivables::TZahlForm form(firm.controll, &output, CurrentMessageService());
  // The whole print happens in this call, which ends in the Preview override above. Its results
  // are read from the output object afterwards.
  form.PreparePrint(kProject);
  return output.saved && output.written ? 0 : 1;
}
