/*
 * Builds the stock list dialog, turns its controls into a selection and runs the list as a preview
 * or a print. The constructor opens the material and stock views and binds both to the layout
 * chooser, so the chooser and the report read through the same two views. Each click on a button
 * goes through Run, which reads the controls afresh, builds a new report object and hooks it into
 * the layout chosen at that moment. Those hooks outlast the run, so the destructor has to take
 * them off before the report object goes.
 */
#include "purchase/forms/Lagerdruck.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"

namespace {

const QString kPositionSection = QStringLiteral("Lagerdruck");

// One range field: the object name Edit searches for, the label text and the longest input in
// characters. The position in kEdits matters as well, since it decides the grid cell and the
// selection member a field fills.
struct TRangeEdit {
  const char* name;
  const char* caption;
  int length;
};
// In pairs "von" and "bis", in the order of Edit's names.
constexpr TRangeEdit kEdits[] = {
    {"vonMATnr", "von Materialnr.:", 15}, {"bisMATNr", "bis:", 15},
    {"vonMatKey", "von Suchbegr..:", 30}, {"bisMatKey", "bis:", 30},
    {"vonLAGNr", "von Lagernr.:", 10},    {"bisLAGNr", "bis:", 10},
    {"vonGruppe", "von Gruppe:", 10},     {"bisGruppe", "bis:", 10},
};

}  // namespace

// The base class is initialised before services_, so it reads the printers and output before the
// struct is moved from. The body must use services_, not the parameter.
TLagerdruck::TLagerdruck(TForm_Controll& controll, TLagerdruckServices services, QWidget* parent)
    : print::TListPrintDialog(controll, parent, services.printers, services.output),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("Lagerdruck"));
  setWindowTitle(QStringLiteral("Lagerdruck"));

  materials_ = OpenListView(kTableMaterial);
  stock_ = OpenListView(kTableStock);

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildSelectionPage(), QStringLiteral("Druckselektion"));
  const print::TPrintSettingsForm form = print::ListPrintForm();
  // Has to come before the panel is built from services_.panel. A printer list set for the panel
  // itself wins; otherwise the window and the panel share one.
  if (!services_.panel.printers) services_.panel.printers = services_.printers;
  panel_ = new print::TPrintSettingsPanel(form, services_.panel, pages_);
  // The system's printer pages are not offered from here.
  panel_->PropertiesButton()->setVisible(false);
  pages_->addTab(panel_, form.pageCaption);
  layout->addWidget(pages_);
  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  connect(buttons.drucken, &QPushButton::clicked, this, &TLagerdruck::Drucken);
  connect(buttons.anzeigen, &QPushButton::clicked, this, &TLagerdruck::Anzeigen);
  connect(buttons.beenden, &QPushButton::clicked, this, &QDialog::reject);

  print::TWKGetReport& chooser = Chooser();
  // The chooser binds a clicked layout the same way: "Lager" the stock, the rest the material.
  chooser.VAccess1 = materials_;
  chooser.VAccess4 = stock_;
}

// Gives back the wait cursor, then empties the callbacks of the layout's report before report_ is
// destroyed, so that none is left there pointing at a dead object. The chooser may be without a
// report, hence the test.
TLagerdruck::~TLagerdruck() {
  SetBusy(false);
  if (print::TWKQuickRep* report = Chooser().Report()) {
    report->BeforePrint = nullptr;
    report->OnNeedData = nullptr;
  }
  report_.reset();
}

QWidget* TLagerdruck::BuildSelectionPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Druckselektion"));
  auto* layout = new QHBoxLayout(page);
  AddChooserPanel(*layout);

  auto* box = new QGroupBox(QStringLiteral("Druckselektion"), page);
  auto* grid = new QGridLayout(box);
  sort_ = new QComboBox(box);
  sort_->setObjectName(QStringLiteral("CBSort"));
  for (const char* text : purchase::kStockOrderTexts) sort_->addItem(QString::fromUtf8(text));
  grid->addWidget(new QLabel(QStringLiteral("sortiert nach:"), box), 0, 0);
  grid->addWidget(sort_, 0, 1, 1, 3);
  // Two fields share a row, each with its label to the left. For i = 5 (bisLAGNr) the row is 1 + 5
  // / 2 = 3 and the column 1 * 2 = 2, so the label sits in column 2 and the edit in column 3.
  // Eight fields fill rows 1 to 4, which is why the quantity follows in row 5.
  for (size_t i = 0; i < std::size(kEdits); ++i) {
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(kEdits[i].name));
    edit->setMaxLength(kEdits[i].length);
    const int row = 1 + int(i / 2);
    const int column = int(i % 2) * 2;
    auto* label = new QLabel(QString::fromUtf8(kEdits[i].caption), box);
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    edits_[i] = edit;
  }
  quantity_ = new QComboBox(box);
  quantity_->setObjectName(QStringLiteral("CBLM"));
  for (const char* text : purchase::kStockQuantityTexts)
    quantity_->addItem(QString::fromUtf8(text));
  grid->addWidget(new QLabel(QStringLiteral("Lagermenge:"), box), 5, 0);
  grid->addWidget(quantity_, 5, 1, 1, 3);
  grid->setRowStretch(6, 1);
  layout->addWidget(box);
  return page;
}

// The comparison is exact, including case: "vonMATnr" and "bisMATNr" are spelled differently. An
// unknown name gives null.
QLineEdit* TLagerdruck::Edit(const char* name) const {
  for (size_t i = 0; i < std::size(kEdits); ++i)
    if (qstrcmp(kEdits[i].name, name) == 0) return edits_[i];
  return nullptr;
}

purchase::StockSelection TLagerdruck::Selection() const {
  purchase::StockSelection s;
  // A combo box without a current entry reports -1, which is raised to the first entry. The index
  // is cast straight to the enum, so the texts must stay in the order of the enum's values.
  s.order = purchase::StockOrder(std::max(sort_->currentIndex(), 0));
  s.quantity = purchase::StockQuantity(std::max(quantity_->currentIndex(), 0));
  // Same order as kEdits: texts[i] receives edits_[i]. Moving an entry in one list alone would put
  // a range into the wrong member.
  QString* texts[] = {&s.fromMat,   &s.toMat,   &s.fromKey,   &s.toKey,
                      &s.fromStore, &s.toStore, &s.fromGroup, &s.toGroup};
  for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = edits_[i]->text();
  return s;
}

void TLagerdruck::Shown() {
  PlaceFromSettings(*this, kPositionSection, UserSettingsIniFile(services_.settingsDir), false);
  panel_->Show();
  // Order and quantity start at their first entry at each showing, while the range fields are left
  // as they are.
  sort_->setCurrentIndex(0);
  quantity_->setCurrentIndex(0);
  print::TWKGetReport& chooser = Chooser();
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.SetDocName({});
  chooser.SetDBName(QStringLiteral("Lager"));
  chooser.ShowFirstLayout();
}

// QDialog's accept and reject both end here, so the position is handled once for either way of
// closing.
void TLagerdruck::done(int result) {
  PlaceFromSettings(*this, kPositionSection, UserSettingsIniFile(services_.settingsDir), true);
  print::TListPrintDialog::done(result);
}

void TLagerdruck::SetBusy(bool busy) {
  // Qt stacks override cursors, and each one set needs its own restore. Ignoring a repeated state
  // keeps the pair balanced: two calls with true push one cursor, and the next false removes it.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

bool TLagerdruck::Run(bool preview) {
  if (!materials_ || !stock_) return false;
  print::TWKGetReport& chooser = Chooser();
  print::TWKLayoutForm* form = chooser.GetReportForm();
  print::TWKQuickRep* report = form ? form->Report() : nullptr;
  if (!report) return false;

  const purchase::StockSelection selection = Selection();
  const int32_t records = stock_->RecordCount();
  // Asked before anything is built or installed, so a refusal leaves the report of an earlier run
  // untouched.
  if (purchase::StockNeedsConfirmation(selection, records) &&
      CurrentMessageService().Ask(MessageKind::Question, QStringLiteral("Werkora"),
                                  purchase::StockConfirmationText(records), MessageButtons::YesNo,
                                  MessageAnswer::Yes) != MessageAnswer::Yes)
    return false;

  // The assignment destroys the report of the previous run; Install comes afterwards, once the
  // selection and both callbacks are set.
  report_ = std::make_unique<purchase::StockListReport>(*materials_, *stock_, *report);
  report_->SetSelection(selection);
  report_->Busy = [this](bool busy) { SetBusy(busy); };
  report_->ClearTotals = [&chooser] { chooser.ClearTotals(); };
  report_->Install();
  panel_->ApplyPanelToReport(*report);
  if (preview) report->reportTitle = windowTitle();

  const std::optional<print::TReportPages> pages = print::RunListReport(*report);
  // The normal cursor also after a failed run.
  SetBusy(false);
  if (!pages) return false;
  return print::DeliverListPages(*pages, preview, {}, *panel_, services_.output);
}

void TLagerdruck::Drucken() {
  Run(false);
}

void TLagerdruck::Anzeigen() {
  Run(true);
}

void ShowLagerdruck(TForm_Controll& controll, TLagerdruckServices services, QWidget* parent) {
  TLagerdruck window(controll, std::move(services), parent);
  window.exec();
}
