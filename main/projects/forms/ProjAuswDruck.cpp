/*
 * Prints or previews a project list from a layout file, with the figures computed while the report
 * runs. The constructor opens the table views, hands them to the evaluation and builds the layout
 * and printer tabs; callers set the inputs first and then SetMode, which writes the heading. Both
 * buttons go through Prepare, which ties the loaded layout to the views and hooks two report
 * events; the run then pulls one project per ReportNeedData call. Printing turns the finished
 * pages over to PrintPages, which reads the settings the printer tab keeps in printer_. Filling
 * the tab's boxes from code is shielded by filling_, so that only the user's choices reach the
 * handlers.
 */
#include "projects/forms/ProjAuswDruck.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

#include "BTRVTables.h"
#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/QRStandardPreview.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

// Dates are kept as day counts from this day: 1 January 2000 is 36526. The count 0 doubles as "no
// date", so 30 December 1899 itself cannot be expressed.
const QDate kDayZero(1899, 12, 30);
// Given to the chooser and compared with each label's BaseName in Prepare; the spelling must match
// the one stored in the layouts, or their labels get no view.
const QString kBaseName = QStringLiteral("Projektübersicht");

int32_t DayOf(const QDate& date) {
  return date.isValid() ? int32_t(kDayZero.daysTo(date)) : 0;
}

// The caller owns the view, and the destructor closes it. For an id without a table definition the
// table name stays unset, yet OpenTable is still called.
std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, TableId n, const char* name) {
  const TTableDef* def = TControllTables::TableDef(n);
  auto view = std::make_unique<TVAccess>(name);
  if (def) view->SetTableName(def->DdfTable);
  controll.OpenTable(n, *view);
  return view;
}

// Every data-bound text element of the report's bands of that type.
template <class Each>
void ForEachLabel(print::TWKQuickRep& report, print::TQRBandType type, Each each) {
  // Elements that are not TWKDBLabel, such as plain ones without a VarName, fail the cast and are
  // skipped.
  for (print::TQRBand* band : report.Bands()) {
    if (band->BandType != type) continue;
    for (print::TQRPrintable* element : band->Elements())
      if (auto* label = dynamic_cast<print::TWKDBLabel*>(element)) each(*label);
  }
}

QComboBox* Box(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// The pages first..last of the print, copies times one after the other.
print::TReportPages InRange(const print::TReportPages& pages, int first, int last, int copies) {
  // Copying the whole object first keeps the title and whatever else belongs to the print; only
  // the page list is rebuilt.
  print::TReportPages range = pages;
  range.pages.clear();
  const int count = int(pages.pages.size());
  // Page numbers count from 1 and are cut to what exists: first 2, last 9999 and two copies of a
  // 3-page print give 2, 3, 2, 3. A last page below the first gives no pages.
  for (int copy = 0; copy < copies; ++copy)
    for (int n = std::max(1, first); n <= std::min(count, last); ++n)
      range.pages.push_back(pages.pages[size_t(n - 1)]);
  return range;
}

}  // namespace

// printerSet_ is a reference bound here for the dialog's life, so a shared printer list must
// outlive the dialog. It relies on services_ and ownPrinters_ being declared before it in the
// class.
TProjAuswDruck::TProjAuswDruck(TForm_Controll& controll, const calc::KalkSettings& settings,
                               TProjAuswDruckServices services, QWidget* parent)
    : QDialog(parent),
      controll_(controll),
      services_(std::move(services)),
      printerSet_(services_.Printers ? *services_.Printers : ownPrinters_) {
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
  // Chooser() goes through this panel, so it has to exist before the first call further down.
  chooserPanel_ = new print::TWKGetReportPanel(&controll_, services_.Output, pages_);
  chooserPanel_->setObjectName(QStringLiteral("WKGetReport1"));
  chooserPanel_->setMinimumSize(260, 250);
  pages_->addTab(chooserPanel_, QStringLiteral("Formular"));
  pages_->addTab(BuildPrinterPage(), QStringLiteral("Drucker"));
  layout->addWidget(pages_, 1);

  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  drucken_ = buttons.drucken;
  anzeigen_ = buttons.anzeigen;
  beenden_ = buttons.beenden;
  connect(drucken_, &QAbstractButton::clicked, this, &TProjAuswDruck::Drucken);
  connect(anzeigen_, &QAbstractButton::clicked, this, &TProjAuswDruck::Anzeigen);
  connect(beenden_, &QAbstractButton::clicked, this, &QDialog::reject);

  projects_ = OpenView(controll_, kTableProject, "FKT_Druck");
  positions_ = OpenView(controll_, kTablePosition, "POS_Druck");
  positions2_ = OpenView(controll_, kTablePosition, "POS_Druck2");
  lines_ = OpenView(controll_, kTableInvoiceLine, "ZAHL_Druck");
  bookings_ = std::make_unique<TBTRVTable>();
  engine_ = std::make_unique<TPos_Kalk>(settings);

  // The evaluation gets plain pointers to views that the dialog owns; this is why the destructor
  // drops the evaluation before it closes them.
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
  // Gives the heading a first text from the default inputs. The setters do not refresh it, so a
  // caller has to call SetMode again after them.
  SetMode(0);

  // A public member, so a caller can put another way of asking in place of the save dialog.
  AskPdfFile = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("PDF-Datei speichern"), suggested,
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
  };
  printers_ = print::OrderPrinters(printerSet_.List(), printerSet_.current,
                                   print::PdfPrinterName(controll_.Environment().RootDir));
  // Adding the first entry to an empty combo box selects it and fires currentIndexChanged. Without
  // the flag that would run SetupPrinter(true) and replace the shared current printer merely by
  // opening the dialog.
  filling_ = true;
  for (const print::TPrinterDevice& device : printers_) printersBox_->addItem(device.name);
  filling_ = false;
  // Loads papers and trays for the entry now selected, which the muted signal did not do, and
  // leaves the shared current printer alone.
  SetupPrinter(false);
}

// Runs inside the constructor before printers_ is filled. The signals are connected last, so that
// building the controls triggers none of the handlers.
QWidget* TProjAuswDruck::BuildPrinterPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("DruckerPage"));
  auto* layout = new QVBoxLayout(page);

  auto* printerGroup = new QGroupBox(QStringLiteral(" Drucker "), page);
  auto* printerLayout = new QGridLayout(printerGroup);
  printerLayout->addWidget(new QLabel(QStringLiteral("Name:"), printerGroup), 0, 0);
  printersBox_ = Box("PrintersBox", printerGroup);
  printerLayout->addWidget(printersBox_, 0, 1);
  // The system's printer pages are not offered from here.
  auto* properties = new QPushButton(QStringLiteral("Eigenschaften"), printerGroup);
  properties->setObjectName(QStringLiteral("PropertiesButton"));
  properties->setVisible(false);
  printerLayout->addWidget(properties, 0, 2);
  status_ = print::AddPrinterStatusLines(printerLayout, printerGroup, 1, 2);
  printerLayout->setColumnStretch(1, 1);
  layout->addWidget(printerGroup);

  const print::TPaperParts paper = print::BuildPaperGroup(page, QStringLiteral("folgende:"));
  paperSizeBox_ = paper.size;
  tray1Box_ = paper.tray1;
  tray2Box_ = paper.tray2;
  layout->addWidget(paper.group);

  auto* lower = new QHBoxLayout;
  auto* copiesGroup = new QGroupBox(QStringLiteral("Kopien"), page);
  auto* copiesLayout = new QHBoxLayout(copiesGroup);
  auto* copiesLabel = new QLabel(QStringLiteral("Exemplare:"), copiesGroup);
  copies_ = print::NamedSpin("ExSpinEdit", 1, 100, 1, copiesGroup);
  copiesLabel->setBuddy(copies_);
  copiesLayout->addWidget(copiesLabel);
  copiesLayout->addWidget(copies_);
  lower->addWidget(copiesGroup);

  const print::TPageRangeParts range =
      print::BuildPageRangeGroup(page, QStringLiteral("von:"), 5, 99);
  allPages_ = range.allPages;
  fromTo_ = range.fromTo;
  fromPage_ = range.fromPage;
  toPage_ = range.toPage;
  lower->addWidget(range.group);
  layout->addLayout(lower);
  layout->addStretch();

  // "Alle" ticked at the start prints all pages: the fields' 1 to 99 count once "Seiten" is.
  allPages_->setChecked(true);
  // The toggled signal is not connected yet, so the range has to be put into printer_ by hand.
  RangeClicked();

  connect(printersBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) SetupPrinter(true);
  });
  connect(paperSizeBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (filling_) return;
    const QString name = printersBox_->currentText();
    // The box holds only paper names, so the device is looked up again by the printer's name to
    // match against its own papers.
    for (const print::TPrinterDevice& device : printers_)
      if (device.name == name)
        print::MatchPaper(paperSizeBox_->currentText(), device.papers, printer_);
  });
  // Matched by the tray code in the item data, since the visible text may be cut short.
  connect(tray1Box_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) print::MatchTray(trays_, tray1Box_->currentData().toString(), printer_.tray1);
  });
  connect(tray2Box_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) print::MatchTray(trays_, tray2Box_->currentData().toString(), printer_.tray2);
  });
  // Needs no filling_ check: SetupPrinter leaves the copies alone, so the number survives a change
  // of printer.
  connect(copies_, &QSpinBox::valueChanged, this, [this](int value) { printer_.copies = value; });
  connect(allPages_, &QRadioButton::toggled, this, [this] { RangeClicked(); });
  connect(fromPage_, &QSpinBox::valueChanged, this, [this] { RangeClicked(); });
  connect(toPage_, &QSpinBox::valueChanged, this, [this] { RangeClicked(); });
  return page;
}

// With all pages chosen, 9999 stands for an open end. For a 12-page print InRange cuts it to 12,
// and PrintPages sees that it is not below 12 and sets no range. The values in the two fields are
// kept for when the range is switched on again.
void TProjAuswDruck::RangeClicked() {
  const bool all = allPages_->isChecked();
  fromPage_->setEnabled(!all);
  toPage_->setEnabled(!all);
  printer_.fromPage = all ? 1 : fromPage_->value();
  printer_.toPage = all ? 9999 : toPage_->value();
}

// Rebuilds everything that depends on the printer, so paper and trays chosen for the previous one
// are lost. A name not found in printers_ leaves the boxes empty and shows the status without a
// device.
void TProjAuswDruck::SetupPrinter(bool makeCurrent) {
  const QString name = printersBox_->currentText();
  if (makeCurrent) printerSet_.current = name;
  const auto device =
      std::find_if(printers_.begin(), printers_.end(),
                   [&name](const print::TPrinterDevice& d) { return d.name == name; });
  // Clearing and refilling the boxes changes their index; unguarded, the handlers would write
  // half-filled choices into printer_.
  filling_ = true;
  paperSizeBox_->clear();
  tray1Box_->clear();
  tray2Box_->clear();
  trays_.clear();
  printer_.printer = name;
  printer_.paper.clear();
  // Code 0 means no paper was matched; PrintPages then leaves the printer's own page size in
  // force.
  printer_.paperCode = 0;
  printer_.tray1.clear();
  printer_.tray2.clear();
  printer_.pdf = device != printers_.end() && device->pdf;
  print::ShowPrinterStatus(status_, device == printers_.end() ? nullptr : &*device);
  if (device != printers_.end()) {
    // The box's signal is muted here, so the paper it has selected is carried into printer_
    // directly. A negative result means there is nothing to select.
    if (print::FillPaperBox(paperSizeBox_, *device) >= 0)
      print::MatchPaper(paperSizeBox_->currentText(), device->papers, printer_);
    // The PDF printer keeps an empty tray list; for the others, whether trays were found decides
    // in PrintPages between lp and QPrinter.
    if (!device->pdf) trays_ = print::ReadTrays(device->name, nullptr);
    for (const print::TPrinterTray& tray : trays_) {
      // Only the shown name is shortened to 24 characters; the full code travels as item data for
      // the tray handlers.
      tray1Box_->addItem(tray.name.left(24), tray.code);
      tray2Box_->addItem(tray.name.left(24), tray.code);
    }
    // Matches what the boxes show, as each selects its first entry when filled.
    if (!trays_.empty()) printer_.tray1 = printer_.tray2 = trays_.front().code;
  }
  filling_ = false;
}

// Takes one of three ways: a PDF file, lp for a printer with trays, otherwise QPrinter. A false
// result with an empty error means the user cancelled, and Drucken then stays silent.
bool TProjAuswDruck::PrintPages(const print::TReportPages& pages, QString& error) {
  const print::TDocPrinterSettings& s = printer_;
  if (s.pdf) {
    QString folder = controll_.GetFirmPath(10);
    if (folder.isEmpty()) folder = controll_.Environment().RootDir;
    // Without a callback the name stays empty and counts as cancelled.
    const QString file =
        AskPdfFile ? AskPdfFile(print::PdfFileName(folder, pages.title)) : QString();
    if (file.isEmpty()) return false;
    // A file has no copy count or page range of its own, so both are worked into the page list.
    return print::WriteReportPdf(InRange(pages, s.fromPage, s.toPage, s.copies), file, &error);
  }
  if (!trays_.empty()) {
    // lp takes a copy of the file into the queue before it returns.
    QTemporaryDir dir;
    if (!dir.isValid()) {
      error = QStringLiteral("Der Druck kann nicht vorbereitet werden: kein temporärer Ordner.");
      return false;
    }
    const QString file = dir.filePath(QStringLiteral("Druck.pdf"));
    // The file holds all pages once; range, copies and trays are left to the lp jobs, which are
    // planned from the settings and the page count.
    if (!print::WriteReportPdf(pages, file, &error)) return false;
    return print::RunLpJobs(print::PlanLpJobs(s, file, int(pages.pages.size())), &error);
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(s.printer);
  // Qt switches a QPrinter with an empty name to PDF output, so the format is tested as well as
  // validity; otherwise the print could end up in a file instead of on paper.
  if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
    return false;
  }
  printer.setCopyCount(s.copies);
  // QPageSize::id reads the code as a Windows paper number, for example 9 for A4.
  if (s.paperCode != 0) printer.setPageSize(QPageSize(QPageSize::id(s.paperCode)));
  // A range is set only if it leaves pages out: 1 to 9999 on 12 pages prints whole, 2 to 9999 sets
  // one.
  if (s.fromPage > 1 || s.toPage < int(pages.pages.size())) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(s.fromPage, s.toPage);
  }
  return print::PrintReportPages(printer, pages, true, &error);
}

// The chooser panel is a child widget and is deleted only by the base class, after this class's
// members are gone. Its report must therefore let go of the dialog and the views here.
TProjAuswDruck::~TProjAuswDruck() {
  print::TWKGetReport& chooser = Chooser();
  if (print::TWKQuickRep* report = chooser.Report()) {
    // Both callbacks capture this.
    report->BeforePrint = nullptr;
    report->OnNeedData = nullptr;
  }
  // The loaded layout's labels must not read the views after they closed.
  for (const auto& component : chooser.Container().Components())
    if (auto* label = dynamic_cast<print::TWKDBLabel*>(component.get()))
      if (label->VAccess == projects_.get()) label->VAccess = nullptr;
  evaluation_.reset();
  // Bookings may never have been opened, hence the Active test. An exception leaving a destructor
  // would end the program, so a failed close is swallowed.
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

// Years outside the range are pulled to its edge: 1985 becomes 1990.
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

// The reverse of DayOf: 36526 gives "01.01.2000", and 0 gives an empty text instead of the day
// zero.
QString TProjAuswDruck::DateText(int32_t day) const {
  return day == 0 ? QString() : kDayZero.addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
}

// Any mode other than 1 counts as the evaluation. The texts are a snapshot of the inputs at this
// moment.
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
  // Spontaneous events come from the window system, such as restoring a minimized window;
  // reloading then would throw away the layout the user picked.
  if (event->spontaneous()) return;
  print::TWKGetReport& chooser = Chooser();
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.ShowFirstLayout();
}

// Closing by accept or reject passes through here, so the working directory is back at the
// program's root whichever way the dialog ends.
void TProjAuswDruck::done(int result) {
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
  QDialog::done(result);
}

// Works on the layout selected at the time of the click, so the bindings are made anew for each
// run. Also returns null when the evaluation has no project to list.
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
    // Only labels of this dialog's base are given the project view; the destructor takes it away
    // again.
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
  // Prepare's Start only found out whether there is anything to list. The run starts the
  // evaluation again for itself, so its rows do not depend on that earlier check.
  evaluation_->SetInputs(inputs_);
  PrintReport = evaluation_->Start();
}

// Called for each detail row. When no project is left the captions stay as they are, so the footer
// keeps the last totals.
void TProjAuswDruck::ReportNeedData(print::TWKQuickRep& sender, bool& MoreData) {
  MoreData = evaluation_->NextRow();
  if (!MoreData) return;
  const projects::ProjectFigures& figures = evaluation_->Figures();
  const projects::EvaluationTotals& totals = evaluation_->Totals();
  ForEachLabel(sender, print::TQRBandType::rbDetail, [&](print::TWKDBLabel& label) {
    // A VarName the figures do not know leaves the label's caption untouched.
    if (double value = 0; figures.Value(label.VarName, &value))
      label.Caption = projects::FormatFigure(value);
  });
  // The footer labels are refreshed with every row, as the totals grow with each project.
  ForEachLabel(sender, print::TQRBandType::rbPageFooter, [&](print::TWKDBLabel& label) {
    if (double value = 0; totals.Value(label.VarName, &value))
      label.Caption = projects::FormatFigure(value);
  });
}

void TProjAuswDruck::Drucken() {
  print::TWKQuickRep* report = Prepare();
  if (!report) return;
  print::TReportPages pages;
  QString error;
  try {
    print::TReportEngine engine;
    pages = engine.Run(*report);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  // Leaves on success. An empty page list or a cancelled file question falls through with no error
  // text and so shows no message.
  if (error.isEmpty() && !pages.pages.empty() && PrintPages(pages, error)) return;
  if (!error.isEmpty())
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
}

void TProjAuswDruck::Anzeigen() {
  print::TWKQuickRep* report = Prepare();
  if (!report) return;
  // Prepare has to come first: the key is read from the record the project view stands on after
  // the evaluation's start.
  report->reportTitle =
      QStringLiteral("Projekt ") + QString::fromStdString(projects_->FieldText("KEY")).trimmed();
  Chooser().Preview(true, false);
}
