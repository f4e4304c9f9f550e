/*
 * Builds a landscape statement of a project's invoices with their payments and hands it to the
 * preview. PreparePrint loads the invoice parts, starts a PaymentStatementRun over them and reads
 * the project record again for the page header. StatementReport then lays out the bands in code
 * and lets the engine pull records from the run, which says which band comes next. Cells read the
 * run at the moment they print, so the run, the report object and the engine must live together
 * until the pages are finished.
 */
#include "receivables/forms/PaymentStatementPrint.h"

#include <exception>
#include <functional>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentArithmetic.h"
#include "receivables/core/PaymentStatement.h"
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"

namespace receivables {

namespace {

using namespace print::layoutkit;
using print::TAlignment;
using print::TQRBand;
using print::TQRBandType;

const QString kCaption = QStringLiteral("Werkora");
const QString kTitle = QStringLiteral("Rechnungs- / Zahlungsaufstellung");
const QString kCurrency = QStringLiteral("EURO");
const QString kTitlePrefix = QStringLiteral("Zahlungsaufstellung ");
constexpr int kProjectNoLength = 10;

constexpr double kLandscapeWidth = 297;
constexpr double kLandscapeLength = 210;
// The last column takes what is left after 268 mm, so the two side margins together must stay
// below 29 mm or its width is no longer positive.
constexpr double kWidth = kLandscapeWidth - print::kDefaultLeftMargin - print::kDefaultRightMargin;
constexpr double kLine = 4.5;  // an 8-point line
// Has to hold the tallest block and the headings: the order values end at 61.5 mm, "Zahlungen"
// stands at 64, the column headings at 68.5 and the rule at 73.5.
constexpr double kHeaderHeight = 75;

// The columns of the invoice and payment lines: left edge and width (mm from the band's left).
struct Column {
  double left;
  double width;
  // True aligns the column's cells and its heading to the right, false to the left.
  bool number;
};
// Columns up to kRetention belong to the invoice line and end at 174 mm; those from kPaymentDate
// at 182 belong to the payment line. A right-aligned column needs a gap before a left-aligned one:
// kNumber ends at 16 and kInvoiceDate begins at 20.
constexpr Column kKind{0, 8, false};
constexpr Column kNumber{8, 8, true};
constexpr Column kInvoiceDate{20, 20, false};
constexpr Column kInvoiceNo{40, 26, false};
constexpr Column kNet{66, 24, true};
constexpr Column kVat{90, 22, true};
constexpr Column kVatPercent{112, 12, true};
constexpr Column kGross{124, 26, true};
constexpr Column kRetention{150, 24, true};
constexpr Column kPaymentDate{182, 20, false};
constexpr Column kPaid{202, 24, true};
constexpr Column kDiscount{226, 20, true};
constexpr Column kDiscountPercent{246, 12, true};
constexpr Column kRefNr{258, 8, true};
constexpr Column kPaymentGross{268, kWidth - 268, true};

QString Text(const TVAccess& view, const char* field) {
  return projects::fields::Trimmed(view, field);
}

// Serves a single run. The handlers it installs capture this, so the object must exist until the
// engine has returned; the finished pages are handed back by value.
class StatementReport {
 public:
  StatementReport(const TStatementSource& source, PaymentStatementRun& run)
      : source_(source), run_(run), b_(form_) {}

  print::TReportPages Run() {
    print::TWKQuickRep& report = b_.Report(QStringLiteral("Zahlungen"), false);
    report.orientation = print::TPrinterOrientation::poLandscape;
    report.pageWidth = kLandscapeWidth;
    report.pageLength = kLandscapeLength;
    report.reportTitle = source_.title;
    PageHeader();
    TQRBand& head = InvoiceHead();
    TQRBand& payment = PaymentLine();
    TQRBand& foot = InvoiceFoot();
    Summary();
    // Indexed by the number of run_.Band(), so the order of head, payment and foot must agree with
    // that enumeration.
    TQRBand* const details[] = {&head, &payment, &foot};
    report.OnNeedData = [&](print::TWKQuickRep& sender, bool& more) {
      // Moves the run one record on; the cells printed afterwards read this record. When nothing
      // follows, the bands are left as they are.
      more = run_.Next();
      if (!more) return;
      // The engine prints the first detail band of the list: the record's band goes first.
      TQRBand* wanted = details[int(run_.Band())];
      // All three bands are taken out and put back with the wanted one in front. For a payment
      // record the list becomes payment, head, foot.
      for (TQRBand* band : details) sender.RemoveBand(*band);
      sender.AppendBand(*wanted);
      for (TQRBand* band : details)
        if (band != wanted) sender.AppendBand(*band);
    };
    print::TReportPages pages = engine_.Run(report);
    pages.title = source_.title;
    return pages;
  }

 private:
  using Value = std::function<QString()>;

  void Label(TQRBand& band, const QString& caption, double left, double top, double width,
             uint8_t style = 0, TAlignment align = TAlignment::taLeftJustify) {
    b_.Label(band, caption, left, top, width, kPt8, style, align);
  }
  // For values that change from record to record: the label is created empty and asks for its text
  // when it prints. Label fixes its text while the layout is built. The column is read here and
  // not kept, so a temporary one will do.
  void Cell(TQRBand& band, const Column& c, double top, Value value, uint8_t style = 0) {
    auto& label = b_.Label(band, {}, c.left, top, c.width, kPt8, style,
                           c.number ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    label.OnPrint = [value = std::move(value)](print::TWKCustomLabel&, QString& text) {
      text = value();
    };
  }
  void Heading(TQRBand& band, const Column& c, double top, const char* text) {
    Label(band, S(text), c.left, top, c.width, print::fsBold,
          c.number ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
  }

  void PageHeader() {
    const TVAccess& p = source_.project;
    TQRBand& band = b_.Band(TQRBandType::rbPageHeader, QStringLiteral("Kopf"), kHeaderHeight);
    b_.Label(band, kTitle, 0, 0, 150, kPt14, print::fsBold);
    // Date, sheet and currency at the right.
    const double right = 215;
    Label(band, S("Datum:"), right, 0, 22);
    Label(band, source_.today.toString(QStringLiteral("dd.MM.yyyy")), right + 22, 0, 50);
    Label(band, S("Blatt:"), right, kLine, 22);
    // A cell and not a label, because the page number is known only while the engine runs.
    Cell(band, {right + 22, 50, false}, kLine,
         [this] { return QString::number(engine_.PageNumber()); });
    Label(band, S("Werte in:"), right, 2 * kLine, 22);
    Label(band, kCurrency, right + 22, 2 * kLine, 50);

    // The project and its customer.
    const double top = 12;
    const auto row = [&](int n, const char* caption, const QString& value) {
      // A null caption leaves the left side blank, as for the address lines under "Kunde:".
      if (caption) Label(band, S(caption), 0, top + n * kLine, 32, print::fsBold);
      Label(band, value, 32, top + n * kLine, 72);
    };
    row(0, "Projektnummer:", Text(p, "KEY"));
    row(1, "Auftragsnummer:", Text(p, "AUFTRAGSNR"));
    row(2, "Auftragsdatum:", Text(p, "DATUM"));
    row(3, "Kunde:", Text(p, "KONTO"));
    int n = 4;
    // Fills rows 4 to 8 and leaves n at 9, so "Baustelle:" follows directly at 12 + 9 * 4.5 = 52.5
    // mm. An empty field keeps its blank row.
    for (const char* field : {"ANREDE", "BEZEICHN", "BRANCHE", "STRASSE", "ORT"})
      row(n++, nullptr, Text(p, field));
    row(n, "Baustelle:", Text(p, "BAUSTELLE"));

    // The subject lines.
    Label(band, S("Betr.:"), 110, top, 14, print::fsBold);
    // BETR1 to BETR5, from 12 mm down to 30 mm.
    for (int i = 1; i <= 5; ++i)
      Label(band, Text(p, ("BETR" + std::to_string(i)).c_str()), 124, top + (i - 1) * kLine, 86);

    // The order values as the statement reckons them.
    const TProjectValues values = ProjectValuesFromRecord(p);
    const TOrderValues order = StatementOrderValues(values, source_.flatVat);
    const double boxTop = top + 4 * kLine;
    Label(band, S("Auftragswerte:"), right, boxTop, 40, print::fsBold);
    const auto value = [&](int n, const char* caption, double amount, int digits,
                           const QString& percent) {
      // One line further down than n, because the box's heading takes the first line: row 5 stands
      // at 30 + 6 * 4.5 = 57 mm.
      const double y = boxTop + (n + 1) * kLine;
      Label(band, S(caption), right, y, 24);
      // Rows without a percentage pass an empty text and also get no "%" sign.
      if (!percent.isEmpty()) {
        Label(band, percent, right + 24, y, 14, 0, TAlignment::taRightJustify);
        Label(band, S("%"), right + 39, y, 4);
      }
      Label(band, StatementAmount(amount, digits), right + 42, y, kWidth - right - 42, 0,
            TAlignment::taRightJustify);
    };
    value(0, "Netto", values.N, 15, {});
    value(1, "Nachlass", order.P, 15, StatementAmount(values.R, 7));
    value(2, "Zw.-Summe", order.Z, 15, {});
    value(3, "MwSt", order.V, 12, StatementAmount(values.M, 7));
    value(4, "Gesamt", order.G, 15, {});
    value(5, "Sicherheit", order.Retention, 15, StatementAmount(values.S, 7));

    // The column headings.
    const double headings = kHeaderHeight - kLine - 2;
    // Centred over the payment columns, one line above their headings.
    Label(band, S("Zahlungen"), kPaymentDate.left, headings - kLine, kWidth - kPaymentDate.left,
          print::fsBold, TAlignment::taCenter);
    Heading(band, kKind, headings, "Art");
    Heading(band, kNumber, headings, "Nr.");
    Heading(band, kInvoiceDate, headings, "Datum");
    Heading(band, kInvoiceNo, headings, "Rechn.-Nr.");
    Heading(band, kNet, headings, "Netto");
    Heading(band, kVat, headings, "MwSt");
    Heading(band, kVatPercent, headings, "%");
    Heading(band, kGross, headings, "Brutto");
    Heading(band, kRetention, headings, "Sicherheit");
    Heading(band, kPaymentDate, headings, "Datum");
    Heading(band, kPaid, headings, "gezahlt");
    Heading(band, kDiscount, headings, "Skonto");
    Heading(band, kDiscountPercent, headings, "%");
    Heading(band, kRefNr, headings, "Nr.");
    Heading(band, kPaymentGross, headings, "Z.-Brutto");
    b_.Line(band, 0, headings + kLine + 0.5, kWidth);
  }

  TQRBand& InvoiceHead() {
    // One millimetre higher than the text line; together with the top offset of 1 this sets each
    // invoice off from what stands above it.
    TQRBand& band = b_.Band(TQRBandType::rbDetail, QStringLiteral("Rechnung"), kLine + 1);
    const double y = 1;
    Cell(band, kKind, y, [this] { return run_.Part().R_Art; });
    Cell(band, kNumber, y, [this] { return QString::number(run_.PartNumber()); });
    // An invalid date prints as an empty cell, since QDate gives an empty text for it.
    Cell(band, kInvoiceDate, y,
         [this] { return run_.Part().ReDatum.toString(QStringLiteral("dd.MM.yyyy")); });
    Cell(band, kInvoiceNo, y, [this] { return run_.Part().RechnNr; });
    Cell(band, kNet, y, [this] { return StatementAmount(run_.Part().NettoBetrag); });
    Cell(band, kVat, y, [this] { return StatementAmount(run_.Part().MwStBetrag); });
    Cell(band, kVatPercent, y, [this] { return run_.VatPercentage(); });
    Cell(band, kGross, y, [this] { return StatementAmount(run_.Part().TeilBetrag); });
    Cell(band, kRetention, y, [this] { return StatementAmount(run_.Part().SichWert); });
    return band;
  }

  TQRBand& PaymentLine() {
    TQRBand& band = b_.Band(TQRBandType::rbDetail, QStringLiteral("Zahlung"), kLine);
    // A payment's date is already text in its record and is printed trimmed, unlike the invoice
    // date, which is formatted.
    Cell(band, kPaymentDate, 0, [this] { return run_.Payment().Datum.trimmed(); });
    Cell(band, kPaid, 0, [this] { return StatementAmount(run_.Payment().Gezahlt); });
    Cell(band, kDiscount, 0, [this] { return StatementAmount(run_.Payment().Skonto); });
    Cell(band, kDiscountPercent, 0, [this] { return StatementAmount(run_.Payment().SkontoProz); });
    Cell(band, kRefNr, 0, [this] { return QString::number(run_.Payment().RefNr); });
    Cell(band, kPaymentGross, 0, [this] { return StatementAmount(run_.Payment().Brutto); });
    return band;
  }

  // Closes an invoice with the subtotals of its payments, so the rule and the figures cover the
  // payment columns alone.
  TQRBand& InvoiceFoot() {
    TQRBand& band = b_.Band(TQRBandType::rbDetail, QStringLiteral("Zwischensumme"), kLine + 2);
    b_.Line(band, kPaymentDate.left, 0.3, kWidth - kPaymentDate.left);
    Cell(band, kPaid, 0.8, [this] { return StatementAmount(run_.Subtotals().paid, 15); });
    Cell(band, kDiscount, 0.8, [this] { return StatementAmount(run_.Subtotals().discount, 10); });
    Cell(band, kPaymentGross, 0.8,
         [this] { return StatementAmount(run_.Subtotals().paymentsGross, 15); });
    return band;
  }

  void Summary() {
    TQRBand& band = b_.Band(TQRBandType::rbSummary, QStringLiteral("Summen"), kLine + 4);
    b_.Line(band, 0, 1, kWidth);
    const double y = 2.5;
    Label(band, S("Summen:"), 0, y, 30, print::fsBold);
    const TStatementTotals& t = run_.Totals();
    // The value is captured by reference on purpose: the summary is laid out before the engine
    // runs, and a copy would keep the figures of that moment. Totals() must therefore refer to an
    // object that lives as long as the run. The digits are copied, as they are gone when this
    // function returns.
    const auto total = [&](const Column& c, const double& value, int digits) {
      Cell(
          band, c, y, [&value, digits] { return StatementAmount(value, digits); }, print::fsBold);
    };
    total(kNet, t.net, 15);
    total(kVat, t.vat, 12);
    total(kGross, t.gross, 15);
    total(kRetention, t.retention, 10);
    total(kPaid, t.paid, 15);
    total(kDiscount, t.discount, 10);
    total(kPaymentGross, t.paymentsGross, 10);
  }

  // Neither the source nor the run is owned; the caller keeps both alive for the whole run.
  const TStatementSource& source_;
  PaymentStatementRun& run_;
  // Declared before b_, which is constructed with it; members are initialised in the order of
  // their declaration.
  print::TWKLayoutForm form_;
  TLayoutBuilder b_;
  print::TReportEngine engine_;
};

// Returns a view even when opening fails; the outcome goes into opened. Once that is false, the &&
// skips OpenTable for the following tables, so one failure marks the whole set as unusable.
std::unique_ptr<TVAccess> Opened(TForm_Controll& controll, TableId table, const char* name,
                                 const char* ddf, bool& opened) {
  auto view = std::make_unique<TVAccess>(name);
  view->SetTableName(ddf);
  opened = opened && controll.OpenTable(table, *view);
  return view;
}

}  // namespace

print::TReportPages PaymentStatementPages(const TStatementSource& source,
                                          PaymentStatementRun& run) {
  // No pages are the sign for an empty statement; PreparePrint turns them into a message.
  if (run.Empty()) return {};
  return StatementReport(source, run).Run();
}

TZahlForm::TZahlForm(TForm_Controll& controll, print::TReportOutput* output,
                     MessageService& messages)
    : output_(output), messages_(messages) {
  // Must be true before the first call, because Opened can only lower it.
  opened_ = true;
  project_ = Opened(controll, kTableProject, "FKTAccess", "FKT_Table", opened_);
  lines_ = Opened(controll, kTableInvoiceLine, "ZAHLAccess", "ZAHL_Table", opened_);
  payments_ = Opened(controll, kTablePaymentReceived, "ZADAccess", "ZAD_Table", opened_);
  TGetFir_Para firm(controll);
  // Read once here, so the form keeps this value for its lifetime.
  flatVat_ = firm.GetMwStPauschal();
}

TZahlForm::~TZahlForm() = default;

// Loads the project into project_, which the page header later reads. The result is true for
// status 0 alone, so callers stop on an unknown number as well as on a failed read.
bool TZahlForm::ReadProjectOrSay(const QString& number) {
  const int16_t status = projects::ReadProject(*project_, number);
  // An unknown number shows nothing; a failed read is said.
  if (status != 0 && status != btrieve::status::kKeyNotFound &&
      status != btrieve::status::kEndOfFile)
    messages_.Show(MessageKind::Error, kCaption, QStringLiteral("Fehler:%1").arg(status));
  return status == 0;
}

void TZahlForm::PreparePrint(const QString& projectNo) {
  // Cleared first, so that an early return does not leave the invoices of the project before.
  parts_.clear();
  if (!opened_ || projectNo.trimmed().isEmpty()) return;
  // Brings the number to the key's ten characters; the same form serves the read, the loader and
  // the run.
  const QString number = TControllKeys::LeftJustify(projectNo, kProjectNoLength);
  if (!ReadProjectOrSay(number)) return;

  TInvoicePartViews views{*project_, *lines_, *payments_};
  TInvoicePartsLoad load = LoadInvoiceParts(views, number, flatVat_, messages_);
  // The loader has said what failed; a statement of part of the invoices would mislead.
  if (load.status != 0) return;
  // Stays filled from here on, even when the statement itself fails or comes out empty.
  parts_ = std::move(load.parts);

  PaymentStatementRun run(*lines_, *payments_, flatVat_);
  // The run must be started before the report asks it for records; a status other than 0 is
  // reported and ends the print.
  if (const int16_t status = run.Start(number, parts_); status != 0) {
    messages_.Show(MessageKind::Error, kCaption, QStringLiteral("Fehler:%1").arg(status));
    return;
  }
  // The loader left the project record; the head reads it.
  if (!ReadProjectOrSay(number)) return;
  // The payments window hands its number padded to the key's length.
  const TStatementSource source{*project_, flatVat_, kTitlePrefix + projectNo.trimmed(),
                                QDate::currentDate()};
  // Declared outside the try block because the pages are still needed after it.
  print::TReportPages pages;
  try {
    pages = PaymentStatementPages(source, run);
  } catch (const std::exception& e) {
    messages_.Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
    return;
  }
  if (pages.pages.empty()) {
    messages_.Show(MessageKind::Information, kCaption, print::kEmptyReportMessage);
    return;
  }
  // Without an output nothing is shown, though the pages have been built.
  if (output_) output_->Preview(pages, {});
}

}  // namespace receivables
