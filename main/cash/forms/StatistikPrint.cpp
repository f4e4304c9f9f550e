/*
 * Builds the selection fields shared by the statistics window and its print, turns them into a
 * cash::StatSelection, and runs the list print. The print dialog opens its four table views first,
 * then the pages, and last gives the layout chooser its view, directory and name. SetInit fills
 * the fields from the window; Drucken and Anzeigen both go through Run, which reads the fields
 * afresh, lets the core's report feed the chosen layout and delivers the finished pages. Without
 * the statistics view or a usable layout Run stops before any page is made.
 */
#include "cash/forms/StatistikPrint.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <iterator>

#include "Controll.h"
#include "ConvertError.h"
#include "MessageService.h"
#include "TableIds.h"
#include "WKDateEdit.h"
#include "cash/core/StatisticsPrint.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"

namespace {

// The three arrays run in parallel, and their order is also that of the edits, of the texts in
// ReadStatSelection and of those in SetInit; a field moved in one place only would land in another
// bound.
const char* const kRangeNames[] = {"KundeVon",   "KundeBis", "ProjektVon",
                                   "ProjektBis", "KontoVon", "KontoBis"};
const char* const kRangeLabels[] = {
    "von Kunde:", "bis Kunde:", "von Projekt:", "bis Projekt:", "von Konto:", "bis Konto:"};
const int kRangeLengths[] = {10, 10, 10, 10, 15, 15};

// Just under a day: a date bound takes in its whole day, whatever time a record carries.
constexpr double kWholeDay = 1 - 1.0 / (24 * 60 * 60 * 10);

// An empty field, day 0 and a text that GetDate rejects with EConvertError all mean "no bound", so
// a half-typed date doesn't stop the list. The floor drops any time of day.
std::optional<double> DayOf(const TWKDateEdit& edit) {
  if (!edit.HasDate()) return std::nullopt;
  try {
    const double day = edit.GetDate();
    if (day == 0) return std::nullopt;
    return std::floor(day);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

}  // namespace

TStatSelectionControls AddStatSelection(QWidget& parent, QGridLayout& grid,
                                        const QString& kindLabel) {
  TStatSelectionControls c;
  c.sort = new QComboBox(&parent);
  c.sort->setObjectName(QStringLiteral("CBSort"));
  for (const char* text : cash::kStatSortTexts) c.sort->addItem(QString::fromUtf8(text));
  c.kind = new QComboBox(&parent);
  c.kind->setObjectName(QStringLiteral("CBKz"));
  for (const char* text : cash::kStatKindTexts) c.kind->addItem(QString::fromUtf8(text));
  c.from = new TWKDateEdit(&parent);
  c.from->setObjectName(QStringLiteral("DEvon"));
  c.from->SetDateType(teDate);
  c.to = new TWKDateEdit(&parent);
  c.to->setObjectName(QStringLiteral("DEbis"));
  c.to->SetDateType(teDate);
  grid.addWidget(new QLabel(QStringLiteral("Sortierung nach:"), &parent), 0, 0);
  grid.addWidget(c.sort, 0, 1);
  grid.addWidget(new QLabel(kindLabel, &parent), 0, 2);
  grid.addWidget(c.kind, 0, 3);
  grid.addWidget(new QLabel(QStringLiteral("von Datum:"), &parent), 1, 0);
  grid.addWidget(c.from, 1, 1);
  grid.addWidget(new QLabel(QStringLiteral("bis Datum:"), &parent), 1, 2);
  grid.addWidget(c.to, 1, 3);
  for (size_t i = 0; i < std::size(kRangeNames); ++i) {
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(QLatin1String(kRangeNames[i]));
    edit->setMaxLength(kRangeLengths[i]);
    // Two fields share a row below the sort and date rows: i = 3 (ProjektBis) gives row 3 and
    // column 2, so its label stands in column 2 and its field in column 3.
    const int row = 2 + int(i / 2);
    const int column = int(i % 2) * 2;
    grid.addWidget(new QLabel(QString::fromUtf8(kRangeLabels[i]), &parent), row, column);
    grid.addWidget(edit, row, column + 1);
    c.edits.push_back(edit);
  }
  return c;
}

cash::StatSelection ReadStatSelection(const TStatSelectionControls& c) {
  cash::StatSelection s;
  // A box without a current entry reports -1, which is raised to the first sort.
  s.sort = cash::StatSort(std::max(c.sort->currentIndex(), 0));
  s.kind = cash::StatKindLetter(c.kind->currentIndex());
  s.from = DayOf(*c.from);
  // The upper bound moves to a tenth of a second before midnight: day 45000 becomes about
  // 45000.9999988, so a record of 45000.75 is still inside and one of 45001 is not.
  if (const std::optional<double> to = DayOf(*c.to)) s.to = *to + kWholeDay;
  QString* texts[] = {&s.kundeVon,   &s.kundeBis, &s.projektVon,
                      &s.projektBis, &s.kontoVon, &s.kontoBis};
  for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = c.edits[i]->text();
  return s;
}

QLineEdit* StatRangeEdit(const TStatSelectionControls& c, const char* name) {
  for (QLineEdit* edit : c.edits)
    if (edit->objectName() == QLatin1String(name)) return edit;
  return nullptr;
}

// The base class is built first and reads printers and output from services before the move into
// services_ empties it; the body must use services_ only.
TStatistikPrint::TStatistikPrint(TForm_Controll& controll, TStatistikPrintServices services,
                                 QWidget* parent)
    : print::TListPrintDialog(controll, parent, services.printers, services.output),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("StatistikPrint"));
  setWindowTitle(QStringLiteral("Statistik"));
  setWindowFlags(windowFlags() | Qt::Tool);

  statistics_ = OpenListView(kTableSalesStatistics);
  customers_ = OpenListView(kTableCustomer);
  projects_ = OpenListView(kTableProject);
  materials_ = OpenListView(kTableMaterial);

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildSelectionPage(), QStringLiteral("Vorauswahl"));
  const print::TPrintSettingsForm form = print::ListPrintForm();
  // Has to happen before the panel is created from services_.panel, so that dialog and panel work
  // on one printer list.
  if (!services_.panel.printers) services_.panel.printers = services_.printers;
  panel_ = new print::TPrintSettingsPanel(form, services_.panel, pages_);
  pages_->addTab(panel_, QStringLiteral("Druckereinstellung"));
  layout->addWidget(pages_);
  progress_ = print::NewPrintProgressBar(this);
  layout->addWidget(progress_);
  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  connect(buttons.drucken, &QPushButton::clicked, this, &TStatistikPrint::Drucken);
  connect(buttons.anzeigen, &QPushButton::clicked, this, &TStatistikPrint::Anzeigen);
  connect(buttons.beenden, &QPushButton::clicked, this, &QDialog::reject);

  print::TWKGetReport& chooser = Chooser();
  chooser.VAccess1 = statistics_;
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.SetDBName(QStringLiteral("Statistik"));
}

// Defined here because report_ points to a class the header only forward declares; deleting it
// needs the full type.
TStatistikPrint::~TStatistikPrint() = default;

QWidget* TStatistikPrint::BuildSelectionPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Vorauswahl"));
  auto* layout = new QHBoxLayout(page);
  AddChooserPanel(*layout);
  auto* box = new QGroupBox(QStringLiteral("Selektionskriterien"), page);
  auto* grid = new QGridLayout(box);
  controls_ = AddStatSelection(*box, *grid, QStringLiteral("Buchungs-KZ:"));
  // The fields take rows 0 to 4; the empty row 5 takes up the spare height and keeps them together
  // at the top.
  grid->setRowStretch(5, 1);
  layout->addWidget(box);
  return page;
}

void TStatistikPrint::SetInit(const TStatistikPrintInit& init) {
  controls_.sort->setCurrentIndex(init.sort);
  controls_.kind->setCurrentIndex(init.kind);
  controls_.from->SetDate(init.from);
  controls_.to->SetDate(init.to);
  const QString texts[] = {init.kundeVon,   init.kundeBis, init.projektVon,
                           init.projektBis, init.kontoVon, init.kontoBis};
  for (size_t i = 0; i < std::size(texts); ++i) controls_.edits[i]->setText(texts[i]);
}

cash::StatSelection TStatistikPrint::Selection() const {
  return ReadStatSelection(controls_);
}

void TStatistikPrint::Shown() {
  panel_->Show();
  Chooser().ShowFirstLayout();
}

// Prepares the report in a fixed order: layout, data views, selection, Install, panel settings,
// then the run. Returns false when the view, the layout or the pages are missing, otherwise what
// the delivery returns. The progress steps are fixed marks, not a measure of the records read.
bool TStatistikPrint::Run(bool preview) {
  progress_->setValue(0);
  if (!statistics_) return false;
  print::TWKLayoutForm* form = Chooser().GetReportForm();
  print::TWKQuickRep* report = form ? form->Report() : nullptr;
  if (!report) return false;
  progress_->setValue(20);

  // Kept as a member, so the object behind the report's events lives on after Run; the next run
  // replaces it.
  report_ = std::make_unique<cash::StatisticsListReport>(
      cash::StatisticsPrintViews{statistics_, customers_, projects_, materials_}, *report);
  progress_->setValue(30);
  report_->SetSelection(Selection());
  report_->Install();
  progress_->setValue(50);
  panel_->ApplyPanelToReport(*report);
  if (preview) report->reportTitle = windowTitle();

  const std::optional<print::TReportPages> pages = print::RunListReport(*report);
  if (!pages) return false;
  const QString file = Chooser().FileList().Selected();
  print::TPreviewOptions options;
  // The match ignores case, so a layout called "liste__csv.frs" gets the save button too.
  options.showSave = file.contains(QStringLiteral("__CSV"), Qt::CaseInsensitive) ||
                     file.contains(QStringLiteral("__EXL"), Qt::CaseInsensitive);
  return print::DeliverListPages(*pages, preview, options, *panel_, services_.output);
}

void TStatistikPrint::Drucken() {
  Run(false);
  // The bar goes back to 0 whether Run succeeded or not.
  progress_->setValue(0);
}

void TStatistikPrint::Anzeigen() {
  Run(true);
  progress_->setValue(0);
}
