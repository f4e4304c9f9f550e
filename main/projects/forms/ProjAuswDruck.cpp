#include "projects/forms/ProjAuswDruck.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "BTRVTables.h"
#include "Controll.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "print/core/WKGetReport.h"
#include "print/core/WKLabel.h"
#include "print/forms/ListPrintDialog.h"
#include "print/forms/WKGetReportPanel.h"

namespace {

const QDate kDayZero(1899, 12, 30);
const QString kBaseName = QStringLiteral("Projektübersicht");

int32_t DayOf(const QDate& date) {
  return date.isValid() ? int32_t(kDayZero.daysTo(date)) : 0;
}

std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, uint8_t n, const char* name) {
  const TTableDef* def = TControllTables::TableDef(n);
  auto view = std::make_unique<TVAccess>(name);
  if (def) view->SetTableName(def->DdfTable);
  controll.OpenTable(n, *view);
  return view;
}

// Every data-bound text element of the report's bands of that type.
template <class Each>
void ForEachLabel(print::TWKQuickRep& report, print::TQRBandType type, Each each) {
  for (print::TQRBand* band : report.Bands()) {
    if (band->BandType != type) continue;
    for (print::TQRPrintable* element : band->Elements())
      if (auto* label = dynamic_cast<print::TWKDBLabel*>(element)) each(*label);
  }
}

}  // namespace

TProjAuswDruck::TProjAuswDruck(TForm_Controll& controll, const calc::KalkSettings& settings,
                               TProjAuswDruckServices services, QWidget* parent)
    : QDialog(parent), controll_(controll), services_(std::move(services)) {
  setObjectName(QStringLiteral("ProjAuswDruck"));
  setWindowTitle(QStringLiteral("Drucken"));

  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("Heading"));
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  layout->addWidget(heading_);
  information_ = new QLabel(this);
  information_->setObjectName(QStringLiteral("Information"));
  layout->addWidget(information_);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  chooserPanel_ = new print::TWKGetReportPanel(&controll_, pages_);
  chooserPanel_->setObjectName(QStringLiteral("WKGetReport1"));
  chooserPanel_->setMinimumSize(260, 250);
  pages_->addTab(chooserPanel_, QStringLiteral("Formular"));
  layout->addWidget(pages_, 1);

  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  drucken_ = buttons.drucken;
  anzeigen_ = buttons.anzeigen;
  beenden_ = buttons.beenden;
  connect(drucken_, &QAbstractButton::clicked, this, &TProjAuswDruck::Drucken);
  connect(anzeigen_, &QAbstractButton::clicked, this, &TProjAuswDruck::Anzeigen);
  connect(beenden_, &QAbstractButton::clicked, this, &QDialog::reject);

  projects_ = OpenView(controll_, 17, "FKT_Druck");
  positions_ = OpenView(controll_, 20, "POS_Druck");
  positions2_ = OpenView(controll_, 20, "POS_Druck2");
  lines_ = OpenView(controll_, 25, "ZAHL_Druck");
  bookings_ = std::make_unique<TBTRVTable>();
  engine_ = std::make_unique<TPos_Kalk>(settings);

  projects::EvaluationViews views;
  views.projects = projects_.get();
  views.positions = positions_.get();
  views.lines = lines_.get();
  views.bookings = bookings_.get();
  views.OpenBookings = services_.OpenBookings;
  evaluation_ = std::make_unique<projects::ProjectEvaluation>(views, *engine_);

  print::TWKGetReport& chooser = Chooser();
  chooser.VASelect = u'd';
  chooser.SetDBName(kBaseName);
  SetMode(0);
}

TProjAuswDruck::~TProjAuswDruck() {
  print::TWKGetReport& chooser = Chooser();
  if (print::TWKQuickRep* report = chooser.Report()) {
    report->BeforePrint = nullptr;
    report->OnNeedData = nullptr;
  }
  // The loaded layout's labels must not read the views after they closed.
  for (const auto& component : chooser.Container().Components())
    if (auto* label = dynamic_cast<print::TWKDBLabel*>(component.get()))
      if (label->VAccess == projects_.get()) label->VAccess = nullptr;
  evaluation_.reset();
  try {
    if (bookings_->Active()) bookings_->Close();
  } catch (const std::exception&) {
  }
  for (TVAccess* view : {projects_.get(), positions_.get(), positions2_.get(), lines_.get()})
    view->Close();
}

print::TWKGetReport& TProjAuswDruck::Chooser() const {
  return chooserPanel_->Chooser();
}

void TProjAuswDruck::SetYear(int year) {
  inputs_.year = std::clamp(year, 1990, 2300);
}

void TProjAuswDruck::SetOrderPeriod(const QDate& from, const QDate& to) {
  inputs_.orderFrom = DayOf(from);
  inputs_.orderTo = DayOf(to);
}

void TProjAuswDruck::SetKeyDate(const QDate& keyDate) {
  inputs_.keyDate = DayOf(keyDate);
}

void TProjAuswDruck::SetConsiderFinalInvoice(bool on) {
  inputs_.considerFinalInvoice = on;
}

QString TProjAuswDruck::DateText(int32_t day) const {
  return day == 0 ? QString() : kDayZero.addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
}

void TProjAuswDruck::SetMode(int mode) {
  inputs_.mode =
      mode == 1 ? projects::EvaluationMode::Accrual : projects::EvaluationMode::Evaluation;
  if (inputs_.mode == projects::EvaluationMode::Evaluation) {
    heading_->setText(QStringLiteral("Auswertung"));
    information_->setText(QStringLiteral("Baubeginn ab Jahr ") + QString::number(inputs_.year) +
                          QStringLiteral(" berücksichtigen."));
  } else {
    heading_->setText(QStringLiteral("Abgrenzung"));
    information_->setText(QStringLiteral("Auftragszeitraum: ") + DateText(inputs_.orderFrom) +
                          QStringLiteral(" bis ") + DateText(inputs_.orderTo) +
                          QStringLiteral("\n\nStichtag: ") + DateText(inputs_.keyDate));
  }
}

void TProjAuswDruck::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  print::TWKGetReport& chooser = Chooser();
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.ShowFirstLayout();
}

void TProjAuswDruck::done(int result) {
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
  QDialog::done(result);
}

print::TWKQuickRep* TProjAuswDruck::Prepare() {
  print::TWKGetReport& chooser = Chooser();
  print::TWKLayoutForm* form = chooser.GetReportForm();
  if (!form) return nullptr;
  const QString listType =
      inputs_.mode == projects::EvaluationMode::Accrual
          ? QStringLiteral("Abgrenzung: Aufträge vom ") + DateText(inputs_.orderFrom) +
                QStringLiteral(" bis ") + DateText(inputs_.orderTo) +
                QStringLiteral(", Stichtag: ") + DateText(inputs_.keyDate)
          : QStringLiteral("Unfertige Arbeiten ab Baubeginn Jahr ") + QString::number(inputs_.year);
  for (const auto& component : form->Components()) {
    auto* label = dynamic_cast<print::TWKDBLabel*>(component.get());
    if (!label) continue;
    if (label->BaseName == kBaseName) label->VAccess = projects_.get();
    if (label->VarName == u"ListenType") label->Caption = listType;
  }
  print::TWKQuickRep* report = form->Report();
  if (!report) return nullptr;
  report->BeforePrint = [this](print::TWKQuickRep& r, bool& p) { ReportBeforePrint(r, p); };
  report->OnNeedData = [this](print::TWKQuickRep& r, bool& m) { ReportNeedData(r, m); };
  evaluation_->SetInputs(inputs_);
  // The chooser hands a refused run's empty pages on to the output: without a listed project
  // nothing is printed or shown.
  if (!evaluation_->Start()) return nullptr;
  return report;
}

void TProjAuswDruck::ReportBeforePrint(print::TWKQuickRep&, bool& PrintReport) {
  evaluation_->SetInputs(inputs_);
  PrintReport = evaluation_->Start();
}

void TProjAuswDruck::ReportNeedData(print::TWKQuickRep& sender, bool& MoreData) {
  MoreData = evaluation_->NextRow();
  if (!MoreData) return;
  const projects::ProjectFigures& figures = evaluation_->Figures();
  const projects::EvaluationTotals& totals = evaluation_->Totals();
  ForEachLabel(sender, print::TQRBandType::rbDetail, [&](print::TWKDBLabel& label) {
    if (double value = 0; figures.Value(label.VarName, &value))
      label.Caption = projects::FormatFigure(value);
  });
  ForEachLabel(sender, print::TQRBandType::rbPageFooter, [&](print::TWKDBLabel& label) {
    if (double value = 0; totals.Value(label.VarName, &value))
      label.Caption = projects::FormatFigure(value);
  });
}

void TProjAuswDruck::Drucken() {
  if (!Prepare()) return;
  Chooser().Print();
}

void TProjAuswDruck::Anzeigen() {
  print::TWKQuickRep* report = Prepare();
  if (!report) return;
  report->reportTitle =
      QStringLiteral("Projekt ") + QString::fromStdString(projects_->FieldText("KEY")).trimmed();
  Chooser().Preview(true, false);
}
