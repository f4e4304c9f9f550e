/*
 * Asks for a sort order, ranges of dates, customers and projects and a layout, then prints or
 * previews the project list. Drucken and Anzeigen both go through PrepareReport, which hands the
 * selection to run_ and hooks the report's callbacks, and then through RunReport, where the engine
 * steps through the projects by calling FirstProject and NextProject. run_ and the layout's labels
 * share the same open views, so the labels read the record the run stands on. For that reason the
 * hooks and the label links are cut before the views close.
 */
#include "projects/forms/Projektprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "Controll.h"
#include "ConvertError.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "calc/core/PosKalk.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrintOptionsPanel.h"
#include "report/forms/SystemPrinterCapabilities.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

const QString kArea = QStringLiteral("Projektübersicht");
// The two names are matched against a label's VarName, so a layout has to spell them exactly like
// this to get the computed sums.
const QString kTotal = QStringLiteral("GesamtBetrag");
const QString kRunningTotal = QStringLiteral("GesamtSumme");
const QString kCaptionMask = QStringLiteral("##,###,###.##");
const QString kNoData = QStringLiteral(
    "Die Reporterstellung ist beendet.\r\nEs wurden keine Daten zur Anzeige gefunden.");

// Names the view's table from the catalogue before opening it; the caller owns the view and closes
// it.
std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, TableId n, const char* name) {
  const TTableDef* def = TControllTables::TableDef(n);
  auto view = std::make_unique<TVAccess>(name);
  if (def) view->SetTableName(def->DdfTable);
  controll.OpenTable(n, *view);
  return view;
}

void ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

bool Computed(const print::TWKDBCustomLabel& label) {
  return label.VarName == kTotal || label.VarName == kRunningTotal;
}

// The date of a date field as a day number; 0 for an empty field.
int32_t DayOf(const TWKDateEdit& edit) {
  // floor drops the time of day: 45000.75 becomes 45000. GetDate can throw EConvertError for a bad
  // entry, which ReadSelection catches.
  return int32_t(std::floor(edit.GetDate()));
}

}  // namespace

TProjektprint::TProjektprint(TForm_Controll& controll, const calc::KalkSettings& settings,
                             TProjektprintServices services, QWidget* parent)
    : QDialog(parent), controll_(controll), services_(std::move(services)) {
  setObjectName(QStringLiteral("Projektprint"));
  setWindowTitle(QStringLiteral("Projektübersicht"));
  setProperty("HelpContext", kHelpContext);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  projects_ = OpenView(controll_, kTableProject, "FKT_PList");
  customers_ = OpenView(controll_, kTableCustomer, "DEB_PList");
  positions_ = OpenView(controll_, kTablePosition, "POS_PList");
  // The engine is made before run_, which is given a reference to it, so it has to exist as long
  // as the run does.
  engine_ = std::make_unique<TPos_Kalk>(settings);
  projects::ProjectListViews views;
  views.projects = projects_.get();
  views.customers = customers_.get();
  views.positions = positions_.get();
  run_ = std::make_unique<projects::ProjectListRun>(views, *engine_);

  const masterdata::TPrinterCapabilities* printers = services_.printers;
  printerList_ = services_.printerList;
  // Without a printer list from the services the dialog makes its own. This comes before the
  // capabilities below, which are built on whichever list is in use.
  if (!printerList_) {
    ownPrinterList_ = std::make_unique<print::TPrinters>();
    printerList_ = ownPrinterList_.get();
  }
  if (!printers) {
    ownPrinters_ = std::make_unique<print::TSystemPrinterCapabilities>(*printerList_);
    printers = ownPrinters_.get();
  }

  auto* layout = new QVBoxLayout(this);
  // The layout sets the dialog's size, so the user cannot resize it and it follows its contents,
  // such as the check box that comes and goes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // Has to run before Chooser() is used below, because it creates chooserPanel_.
  pages_->addTab(BuildSelectionPage(), QStringLiteral("Vorauswahl"));
  panel_ = new TPrintOptionsPanel(*printers, pages_, printerList_);
  pages_->addTab(panel_, QStringLiteral("Druckereinstellung"));
  layout->addWidget(pages_);

  progress_ = print::NewPrintProgressBar(this);
  layout->addWidget(progress_);

  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  print_ = buttons.drucken;
  preview_ = buttons.anzeigen;
  escape_ = buttons.beenden;
  print_->setObjectName(QStringLiteral("TButtonPrint"));
  preview_->setObjectName(QStringLiteral("TButtonPreview"));
  escape_->setObjectName(QStringLiteral("TButtonESC"));
  connect(print_, &QAbstractButton::clicked, this, &TProjektprint::Drucken);
  connect(preview_, &QAbstractButton::clicked, this, &TProjektprint::Anzeigen);
  connect(escape_, &QAbstractButton::clicked, this, &QDialog::reject);

  // The chooser gets the same project and customer views as the run, not views of its own.
  print::TWKGetReport& chooser = Chooser();
  chooser.VAccess1 = projects_.get();
  chooser.VAccess2 = customers_.get();
  chooser.IndexNumber = 0;
  // The project lists of the area are its "P" layouts.
  chooser.VASelect = u'l';
}

QWidget* TProjektprint::BuildSelectionPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Vorauswahl"));
  auto* layout = new QHBoxLayout(page);

  chooserPanel_ = new print::TWKGetReportPanel(&controll_, services_.output, page);
  chooserPanel_->setObjectName(QStringLiteral("WKGetReport1"));
  chooserPanel_->setFixedSize(240, 260);
  layout->addWidget(chooserPanel_, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout;
  auto* grid = new QGridLayout;
  const auto caption = [&](const char* text, QWidget* buddy, int row) {
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setBuddy(buddy);
    grid->addWidget(label, row, 0);
    grid->addWidget(buddy, row, 1);
  };
  cbSort_ = new QComboBox(page);
  cbSort_->setObjectName(QStringLiteral("CBSort"));
  // The position in this list is the sort number: ReadSelection passes the index on, and
  // CBSortChange compares it with the kSortBy constants.
  cbSort_->addItems(projects::ProjectListSortNames());
  caption("Sortierung nach:", cbSort_, 0);
  deVon_ = new TWKDateEdit(page);
  deVon_->setObjectName(QStringLiteral("DEvon"));
  caption("von Datum:", deVon_, 1);
  deBis_ = new TWKDateEdit(page);
  deBis_->setObjectName(QStringLiteral("DEbis"));
  caption("bis Datum:", deBis_, 2);
  kundeVon_ = RangeField("KundeVon", "Doppelklick = suchen!", page);
  caption("von Kunde:", kundeVon_, 3);
  kundeBis_ = RangeField("KundeBis", "Doppelklick = suchen!", page);
  caption("bis Kunde:", kundeBis_, 4);
  projektVon_ = RangeField("ProjektVon", "Projekt suchen = doppelklick!", page);
  caption("von Projekt:", projektVon_, 5);
  projektBis_ = RangeField("ProjektBis", "Projekt suchen = doppelklick!", page);
  caption("bis Projekt:", projektBis_, 6);
  cbNurAR_ = new QCheckBox(QStringLiteral("nur Angebote"), page);
  cbNurAR_->setObjectName(QStringLiteral("CBnurAR"));
  grid->addWidget(cbNurAR_, 7, 1);
  right->addLayout(grid);
  right->addStretch();
  auto* hint = new QLabel(
      QStringLiteral("Achtung: Das Berechnen der Werte kann je nach Datenmenge einige Zeit in "
                     "Anspruch nehmen."),
      page);
  hint->setObjectName(QStringLiteral("Label13"));
  hint->setWordWrap(true);
  right->addWidget(hint);
  layout->addLayout(right, 1);
  page->setMinimumWidth(560);

  // Connected last: filling the combo box already changes its index, and CBSortChange would then
  // touch cbNurAR_ before it exists.
  connect(cbSort_, &QComboBox::currentIndexChanged, this, [this] { CBSortChange(); });
  return page;
}

// Makes one end of a customer or project range, limited to 10 characters. The event filter is what
// lets the dialog see the double click that starts a search.
QLineEdit* TProjektprint::RangeField(const char* name, const char* hint, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setMaxLength(10);
  field->setToolTip(QString::fromUtf8(hint));
  field->installEventFilter(this);
  return field;
}

TProjektprint::~TProjektprint() {
  // Comes before the views close, so that no callback or label reaches a closed view.
  Unhook();
  for (TVAccess* view : {projects_.get(), customers_.get(), positions_.get()}) view->Close();
  // The current directory belongs to the whole process, so it is put back to the root directory;
  // an empty root leaves it as it is.
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
}

void TProjektprint::Unhook() {
  print::TWKGetReport& chooser = Chooser();
  if (print::TWKQuickRep* report = chooser.Report()) {
    // Both callbacks capture this dialog and must not stay on the report once it goes.
    report->BeforePrint = nullptr;
    report->OnNeedData = nullptr;
  }
  // The loaded layout's labels must not read the views after they closed.
  for (const auto& component : chooser.Container().Components())
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get()))
      if (label->VAccess == projects_.get() || label->VAccess == customers_.get())
        label->VAccess = nullptr;
}

print::TWKGetReport& TProjektprint::Chooser() const {
  return chooserPanel_->Chooser();
}

void TProjektprint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event from the window system, for example after minimizing, must not reset the user's
  // choices.
  if (event->spontaneous()) return;
  // Centred once, so a later showing keeps the place the user moved it to. move() takes the corner
  // of the frame, which is why the frame's rectangle is centred and not the inner one.
  if (!centred_) {
    centred_ = true;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  panel_->Show();
  panel_->PropertiesButton()->setVisible(false);
  print::TWKGetReport& chooser = Chooser();
  // Directory and area are set before the first layout is asked for. The date and range fields are
  // not touched, so they keep their entries from one showing to the next.
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.SetDBName(kArea);
  chooser.ShowFirstLayout();
  // Reset by hand because setCurrentIndex(0) sends no signal when the index is 0 already, and
  // CBSortChange would then not run.
  cbNurAR_->setChecked(false);
  cbNurAR_->setVisible(false);
  cbSort_->setCurrentIndex(0);
}

bool TProjektprint::eventFilter(QObject* watched, QEvent* event) {
  // Any other event, and a double click elsewhere, only goes on to the base class. The casts hold
  // because watched has just been compared with the line edits.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == kundeVon_ || watched == kundeBis_)
      SearchInto(static_cast<QLineEdit*>(watched), services_.SearchCustomer);
    else if (watched == projektVon_ || watched == projektBis_)
      SearchInto(static_cast<QLineEdit*>(watched), services_.SearchProject);
  }
  return QDialog::eventFilter(watched, event);
}

// An empty result counts as nothing chosen and leaves the field as it was; a missing search makes
// the double click do nothing here.
void TProjektprint::SearchInto(QLineEdit* field, const std::function<QString(QWidget*)>& search) {
  if (!search) return;
  const QString chosen = search(this);
  if (!chosen.isEmpty()) field->setText(chosen);
}

void TProjektprint::CBSortChange() {
  // One check box serves two sorts, so it is unticked on each change: a tick for "nur Angebote"
  // must not carry over to "nur Aufträge". Hiding alone would not do, since ReadSelection reads
  // the tick of a hidden box too.
  cbNurAR_->setChecked(false);
  cbNurAR_->setVisible(false);
  if (cbSort_->currentIndex() == projects::kSortByOffer) {
    cbNurAR_->setText(QStringLiteral("nur Angebote"));
    cbNurAR_->setVisible(true);
  } else if (cbSort_->currentIndex() == projects::kSortByOrder) {
    cbNurAR_->setText(QStringLiteral("nur Aufträge"));
    cbNurAR_->setVisible(true);
  }
}

// Fills s from the fields and returns false, after a message, when a date cannot be read. By then
// s is only partly filled, so the caller must not use it.
bool TProjektprint::ReadSelection(projects::ProjectListSelection& s) const {
  s = {};
  // currentIndex() is -1 when nothing is selected; that falls back to sort 0.
  s.sort = std::max(cbSort_->currentIndex(), 0);
  s.restricted = cbNurAR_->isChecked();
  try {
    s.dateFrom = DayOf(*deVon_);
    s.dateTo = DayOf(*deBis_);
  } catch (const EConvertError&) {
    ShowError(QStringLiteral("Datum falsch!"));
    return false;
  }
  s.customerFrom = kundeVon_->text();
  s.customerTo = kundeBis_->text();
  s.projectFrom = projektVon_->text();
  s.projectTo = projektBis_->text();
  return true;
}

// ---- The run

print::TWKQuickRep* TProjektprint::PrepareReport() {
  // Makes the report ready to run, or returns null when there is no layout form, a date is wrong
  // or the form has no report. The report belongs to the form, so callers do not free it. The bar
  // goes from 0 to 20 once the labels are linked and to 50 once the report is found.
  progress_->setValue(0);
  run_->ResetTotals();
  print::TWKLayoutForm* form = Chooser().GetReportForm();
  if (!form) return nullptr;
  projects::ProjectListSelection selection;
  if (!ReadSelection(selection)) return nullptr;
  run_->SetSelection(selection);

  for (const auto& component : form->Components()) {
    auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get());
    if (!label) continue;
    // Links the layout's labels to this dialog's views by their base name; a label with another
    // name keeps the link it has. The test for computed labels comes last, so it also wins over a
    // link set just before.
    if (label->BaseName == u"Kunden")
      label->VAccess = customers_.get();
    else if (label->BaseName == u"Projekt")
      label->VAccess = projects_.get();
    // The run writes these captions; a record would overwrite them.
    if (Computed(*label)) label->VAccess = nullptr;
  }
  progress_->setValue(progress_->value() + 20);
  print::TWKQuickRep* report = form->Report();
  if (!report) return nullptr;
  progress_->setValue(progress_->value() + 30);

  // Set again for each run, as another layout may have been chosen since; Unhook takes them off at
  // the end.
  report->BeforePrint = [this](print::TWKQuickRep& r, bool& p) { FirstProject(r, p); };
  report->OnNeedData = [this](print::TWKQuickRep& r, bool& m) { NextProject(r, m); };
  panel_->HandOver(*report);
  return report;
}

void TProjektprint::FirstProject(print::TWKQuickRep&, bool& PrintReport) {
  // False means that no project fits the selection; the report is then not run and RunReport sees
  // no pages.
  PrintReport = run_->FirstProject();
  if (PrintReport)
    if (const QString root = controll_.Environment().RootDir; !root.isEmpty())
      QDir::setCurrent(root);
}

void TProjektprint::NextProject(print::TWKQuickRep& sender, bool& MoreData) {
  run_->NextProject(MoreData);
  // Filled as soon as the run stands on the next project, so its sums are in place for printing.
  // After the last project the captions stay, and a page footer can still show the final sums.
  if (MoreData) FillComputedLabels(sender);
}

void TProjektprint::FillComputedLabels(print::TWKQuickRep& report) {
  const QString total = print::FormatNumberByMask(kCaptionMask, run_->ProjectTotal());
  const QString running = print::FormatNumberByMask(kCaptionMask, run_->RunningTotal());
  for (print::TQRBand* band : report.Bands()) {
    // Only detail and page footer bands are filled. A "GesamtBetrag" label in another band keeps
    // its caption, although PrepareReport has cut it from the records too.
    if (band->BandType != print::TQRBandType::rbDetail &&
        band->BandType != print::TQRBandType::rbPageFooter)
      continue;
    for (print::TQRPrintable* element : band->Elements()) {
      auto* label = dynamic_cast<print::TWKDBCustomLabel*>(element);
      if (!label) continue;
      if (label->VarName == kTotal)
        label->Caption = total;
      else if (label->VarName == kRunningTotal)
        label->Caption = running;
    }
  }
}

// Runs the report into pages and passes them to the output. True means only that the pages were
// handed over; an error, an empty list or a missing output gives false.
bool TProjektprint::RunReport(print::TWKQuickRep& report, bool preview) {
  print::TReportPages pages;
  try {
    print::TReportEngine engine;
    // Calls FirstProject and NextProject through the hooks, so an exception from reading or
    // calculating a project can also end up in the handler below.
    pages = engine.Run(report);
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  if (pages.pages.empty()) {
    // No project passed the selection: the report was not run.
    if (preview)
      CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Werkora"), kNoData);
    return false;
  }
  print::TReportOutput* output = services_.output;
  if (!output) return false;
  if (preview) {
    print::TPreviewOptions options;
    options.showSave = true;
    output->Preview(pages, options);
  } else {
    output->Print(pages);
  }
  return true;
}

void TProjektprint::Drucken() {
  if (print::TWKQuickRep* report = PrepareReport()) RunReport(*report, false);
  // Runs whether or not a report was made, so the bar does not stay at a partial value after a
  // failure.
  progress_->setValue(0);
}

void TProjektprint::Anzeigen() {
  if (print::TWKQuickRep* report = PrepareReport()) {
    // Title and compression are set before RunReport, since the pages are made from the report as
    // it stands then.
    report->reportTitle =
        QStringLiteral("Projekt ") + QString::fromStdString(projects_->FieldText("KEY")).trimmed();
    // The report option 16 of the preview: compressed output.
    report->Compression = true;
    RunReport(*report, true);
  }
  progress_->setValue(0);
}
