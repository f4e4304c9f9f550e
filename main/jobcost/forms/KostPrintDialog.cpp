/*
 * Runs a layout picked by the user over the rows of the cost grid and hands the pages to the
 * printer or the preview. ShowKostPrint looks up the project's record position and opens the
 * dialog with it. Drucken and Anzeigen share Output, which has PrepareReport load the layout and
 * bind a new TKostReport to it before the pages are made. Run and layout belong together, so the
 * old run is dropped before the next layout is loaded.
 */
#include "jobcost/forms/KostPrintDialog.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"

namespace jobcost {

namespace {

const QString kTitle = QStringLiteral("Kostenauswertung drucken");

}  // namespace

// services.Controll is dereferenced at once and must be set. rows is kept as a reference;
// ShowKostPrint meets that by running the dialog modally while its caller still holds them.
TKostPrint::TKostPrint(TKostPrintServices services, const TKostRows& rows, uint32_t projectPosition,
                       QWidget* parent)
    : TListPrintDialog(*services.Controll, parent, services.Printers, services.Output),
      services_(services),
      rows_(rows),
      projectPosition_(projectPosition) {
  setObjectName(QStringLiteral("KostPrint"));
  setWindowTitle(kTitle);
  fkt_ = OpenListView(kTableProject, "FKT_DK");
  // The booking view is the layouts' record source; the rows never reach the file.
  TVAccess* bel = OpenListView(kTableCostBooking, "BEL_DK");

  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  AddChooserPanel(*top);
  auto* right = new QVBoxLayout;
  AddPrinterBox(*right);
  right->addStretch(1);
  top->addLayout(right);
  v->addLayout(top, 1);
  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *v);
  progress_ = print::NewPrintProgressBar(this);
  v->addWidget(progress_);
  connect(buttons.drucken, &QPushButton::clicked, this, [this] { Drucken(); });
  connect(buttons.anzeigen, &QPushButton::clicked, this, [this] { Anzeigen(); });
  connect(buttons.beenden, &QPushButton::clicked, this, &QDialog::reject);

  print::TWKGetReport& chooser = Chooser();
  chooser.VAccess1 = bel;
  chooser.VAccess2 = fkt_;
  chooser.SetDBName(QStringLiteral("Nachkalk"));
  resize(560, 420);
}

TKostPrint::~TKostPrint() {
  // The run's events go before the layout they sit on.
  run_.reset();
}

void TKostPrint::Shown() {
  print::TWKGetReport& chooser = Chooser();
  // The directory must be set before ShowFirstLayout, which needs to know where the layouts lie.
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.ShowFirstLayout();
}

print::TWKQuickRep* TKostPrint::PrepareReport() {
  progress_->setValue(0);
  // The last run sits on the layout that GetReportForm is about to replace, so it goes first. A
  // pointer from LastRun is void from here on.
  run_.reset();
  print::TWKGetReport& chooser = Chooser();
  print::TWKLayoutForm* form = chooser.GetReportForm();
  if (!form) {
    // The chooser names every reason but a file that holds no report.
    if (chooser.BandStore())
      CurrentMessageService().Show(
          MessageKind::Error, kTitle,
          QStringLiteral("Das Formular %1 enthält keinen Report.").arg(chooser.FileName));
    return nullptr;
  }
  progress_->setValue(20);
  // The record is read again for every run. If that fails, the buffer is cleared, so that the
  // layout prints empty project fields and not those of a record read earlier.
  fkt_->SetPosition(projectPosition_);
  if (fkt_->GetDirect() != 0) fkt_->Clear();
  const TFirmSettings& firm = controll_.Firm().Settings;
  run_ = std::make_unique<TKostReport>(*form, rows_, *fkt_, firm.EuroKurs, firm.Steuernummer);
  run_->OnFormulaError = [](const QString& text) {
    CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Hinweis"), text);
  };
  progress_->setValue(50);
  return form->Report();
}

// The result tells whether pages were made and handed on; it stays false without an Output
// service, without a report or when RunListReport gives no pages. Only the preview gets a title,
// such as "Nachkalkulation 4711" for the key "4711".
bool TKostPrint::Output(bool preview) {
  print::TWKQuickRep* report = PrepareReport();
  bool out = false;
  if (report && services_.Output) {
    if (preview)
      report->reportTitle =
          QStringLiteral("Nachkalkulation ") + projects::fields::Trimmed(*fkt_, "KEY");
    if (std::optional<print::TReportPages> pages = print::RunListReport(*report)) {
      if (preview) {
        print::TPreviewOptions options;
        options.showSave = true;
        // The Output service is borrowed and outlives this call, so a recipient left from an
        // earlier document must not carry over into this preview.
        services_.Output->MailRecipient.clear();
        services_.Output->Preview(*pages, options);
      } else {
        services_.Output->Print(*pages);
      }
      out = true;
    }
  }
  progress_->setValue(0);
  return out;
}

bool TKostPrint::Drucken() {
  return Output(false);
}

bool TKostPrint::Anzeigen() {
  return Output(true);
}

void ShowKostPrint(const TKostPrintServices& services, QWidget* parent, const TKostRows& rows,
                   const QString& project) {
  // 0 stands for "not found": the function then returns without a message and without a dialog.
  uint32_t position = 0;
  {
    // A view of its own serves the lookup and is closed before the dialog opens its own views;
    // only the position is passed on.
    TVAccess fkt("FKT_Kost");
    fkt.SetTableName("FKT_Table");
    services.Controll->OpenTable(kTableProject, fkt);
    fkt.SetIndexNumber(6);
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(project, 10).toStdString());
    if (fkt.GetEqual() == 0) position = fkt.Position();
    fkt.Close();
  }
  if (position == 0) return;
  TKostPrint dialog(services, rows, position, parent);
  dialog.exec();
}

}  // namespace jobcost
