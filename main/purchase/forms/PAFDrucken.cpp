/*
 * Prints price enquiries, one document per supplier, from a sorted list whose entries name a
 * supplier and the place of an order position. The run object finds the supplier and project, fits
 * the address into the layout, then feeds the report engine one row at a time through callbacks.
 * The dialog owns the five table views, copies its controls into the run, and starts it either for
 * the whole list or for one supplier picked for preview. Both ways walk the list from its end to
 * its start. Views stay on the record last read, so lookups, address filling and row output depend
 * on their order.
 */
#include "purchase/forms/PAFDrucken.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "ControllTables.h"

#include "VAccess.h"
#include "WKClasses.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/PriceEnquiry.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace purchase {
namespace {

using print::TWKDBLabel;
using print::TWKLayoutForm;
using print::TWKQuickRep;
using print::TWKRichText;

// The supplier's address fields, put into the project's buffer under the same names.
constexpr const char* kAddressFields[] = {"Anrede",   "Bezeichn", "Branche",
                                          "Postfach", "Strasse",  "Ort"};

}  // namespace

TEnquiryPrintRun::TEnquiryPrintRun(const TEnquiryPrintViews& views, const TSortList& list)
    : v_(views), list_(list) {}

// Offers each run of equal neighbouring entries once, with the index of its first entry. Only
// neighbours are compared, so the list must be sorted for a text to appear once.
std::vector<TOfferedSupplier> TEnquiryPrintRun::Suppliers() const {
  std::vector<TOfferedSupplier> offered;
  QString before;
  for (int i = 0; i < list_.Count(); ++i) {
    const QString text = list_.Get(i);
    // The test of i is needed because a null QString equals an empty one: without it an empty
    // first entry would count as a repeat.
    if (i > 0 && text == before) continue;
    before = text;
    // The text is remembered before this test, so repeated entries without a supplier are also
    // skipped by the comparison above.
    if (text.trimmed() != QLatin1String(kNoSupplier)) offered.push_back({text, i});
  }
  return offered;
}

// Looks up the address by its full key: kind "K", account number and extension 0. On success the
// address view stays on that record, which PutAddress and CloseUpAddress then read.
bool TEnquiryPrintRun::FindSupplier(const QString& number) {
  TVAccess& adr = *v_.adr;
  adr.SetIndexNumber(0);
  adr.Clear();
  adr.SetFieldValue("KZ", std::string("K"));
  adr.SetFieldValue("Konto", number.toStdString());
  adr.SetFieldValue("Extension", int64_t(0));
  return adr.GetEqual() == btrieve::status::kSuccess;
}

// Loads the position behind a list entry into the position view. False means either that the entry
// carries no position (0) or that the record can no longer be read.
bool TEnquiryPrintRun::ReadEntry(int index) {
  const uint32_t position = EntryPosition(list_, index);
  if (position == 0) return false;
  v_.pos->SetPosition(position);
  return v_.pos->GetDirect() == btrieve::status::kSuccess;
}

// Writes only into the buffer of the project view, where labels with the base name "Dokumente"
// pick the address up. It must follow the reading of the project record, which would overwrite
// these fields.
void TEnquiryPrintRun::PutAddress() {
  for (const char* field : kAddressFields)
    v_.fkt->SetFieldValue(field, FieldString(*v_.adr, field).toStdString());
}

// A missing salutation hides the first line; an empty name line is hidden; the lines below move
// up by what was hidden above them.
void TEnquiryPrintRun::CloseUpAddress(TWKLayoutForm& layout) const {
  double shift = 0;
  for (const auto& component : layout.Components()) {
    auto* label = dynamic_cast<TWKDBLabel*>(component.get());
    if (!label) continue;
    const QString& name = label->VarName;
    if (name == u"AdrName1") {
      // Each AdrName1 starts the count afresh, so a second address block in a layout is not moved
      // by gaps in the first.
      shift = 0;
      if (FieldString(*v_.adr, "Anrede").isEmpty()) {
        label->Visible = false;
        shift = label->size.height;
      }
    } else if (name == u"AdrName2" || name == u"AdrName3" || name == u"AdrName4") {
      const char* field = name == u"AdrName2"   ? "Bezeichn"
                          : name == u"AdrName3" ? "Branche"
                                                : "Postfach";
      if (!FieldString(*v_.adr, field).isEmpty()) {
        label->size.top -= shift;
      } else {
        label->Visible = false;
        shift += label->size.height;
      }
    } else if (name == u"AdrStrasse" || name == u"AdrOrt") {
      label->size.top -= shift;
    }
  }
}

// Connects the layout's fields to this run's views by their base names. Components with another
// base name keep the views they have.
void TEnquiryPrintRun::Bind(TWKLayoutForm& layout) const {
  for (const auto& component : layout.Components()) {
    if (auto* rich = dynamic_cast<TWKRichText*>(component.get())) {
      if (rich->DocBaseName != u"Positions-Text") continue;
      rich->VAccess = v_.pos;
      rich->TXTAccess = v_.ptx;
      rich->RTFAccess = v_.pxn;
      rich->LangText = true;
    } else if (auto* label = dynamic_cast<TWKDBLabel*>(component.get())) {
      if (label->BaseName == u"Dokumente")
        label->VAccess = v_.fkt;
      else if (label->BaseName == u"Position")
        label->VAccess = v_.pos;
    }
  }
}

// Sets up the layout for the supplier of entry start and returns its report, or null when the
// index is out of range, the supplier or project cannot be read, or the layout has no report. The
// report's callbacks point back to this object, so it must outlive their use, and a new Prepare
// resets the walk they share.
TWKQuickRep* TEnquiryPrintRun::Prepare(TWKLayoutForm& layout, int start, bool collective) {
  if (start < 0 || start >= list_.Count()) return nullptr;
  if (OnProgress) OnProgress(10);
  supplier_ = EntrySupplier(list_.Get(start));
  // The supplier and project are both read before the layout is touched, so a failure here leaves
  // the form unchanged.
  if (!FindSupplier(supplier_)) return nullptr;
  v_.fkt->SetPosition(ProjectPosition);
  if (v_.fkt->GetDirect() != btrieve::status::kSuccess) return nullptr;
  TWKQuickRep* report = layout.Report();
  if (!report) return nullptr;
  PutAddress();
  CloseUpAddress(layout);
  Bind(layout);
  if (OnProgress) OnProgress(20);
  bands_.Prepare(report);
  bands_.ParkRoleBands({calc::roles::kPosition, calc::roles::kLangtext, calc::roles::kPageHeader,
                        calc::roles::kPageHeader2});
  if (OnProgress) OnProgress(20);
  collective_ = collective;
  // A collective run begins at start, the last entry of the supplier's group, and ends at the next
  // supplier. A single run begins at the end of the list and passes over foreign entries, so start
  // only tells it which supplier is meant.
  walk_ = collective ? start : list_.Count() - 1;
  index_ = -1;
  first_ = true;
  longTextPending_ = false;
  report->BeforePrint = [](TWKQuickRep&, bool& print) { print = true; };
  report->OnNeedData = [this](TWKQuickRep&, bool& more) { more = NeedData(); };
  page_ = 0;
  // Counts before the call, so the first page is 1 and the end handler receives the same number as
  // the start handler.
  report->OnStartPage = [this](TWKQuickRep&) { StartPage(++page_); };
  report->OnEndPage = [this](TWKQuickRep&) { EndPage(page_); };
  // The settings are copied here, so changes made to them later do not reach this report.
  report->PrinterSettings.Copies = Settings.copies;
  report->PrinterSettings.Collate = Settings.collate;
  report->PrinterSettings.FirstPage = Settings.fromPage;
  report->PrinterSettings.LastPage = Settings.toPage;
  // The title also serves as the base of the suggested PDF file name, which keeps the suppliers'
  // files apart.
  report->reportTitle = QStringLiteral("Preisanfrage ") + supplier_;
  return report;
}

// Called by the engine for each further row; false ends the document. For entries A, A, B, B a
// collective run from index 3 prints 3 and 2 and stops at 1, while a single run for A passes over
// 3 and 2 and prints 1 and 0.
bool TEnquiryPrintRun::NeedData() {
  bands_.ParkDetail();
  // The long text is due one call after its position, before the next entry is read, so the
  // position view still holds the record it belongs to. Without a long text band the walk simply
  // goes on.
  if (longTextPending_) {
    longTextPending_ = false;
    if (bands_.ShowRow(calc::roles::kLangtext)) return true;
  }
  if (!bands_.Has(calc::roles::kPosition)) return false;
  for (;;) {
    // The first call takes the starting entry itself, later ones the entry below. Going under 0
    // ends the document, which also covers an empty rest of the list.
    const int next = first_ ? walk_ : index_ - 1;
    first_ = false;
    if (next < 0) return false;
    index_ = next;
    // A position gone since the list was made is passed over rather than ending the document.
    if (!ReadEntry(index_)) continue;
    if (EntrySupplier(list_.Get(index_)) != supplier_) {
      if (collective_) return false;
      continue;
    }
    bands_.ShowRow(calc::roles::kPosition);
    longTextPending_ = WithLongText;
    return true;
  }
}

// Prints group by group from the end of the list, asking for the layout again for each supplier
// found, and returns the suppliers to be named in the closing notice. For A, A, B the groups start
// at 2 and then at 1.
QStringList TEnquiryPrintRun::PrintAll(
    const std::function<TWKLayoutForm*()>& layout,
    const std::function<void(TWKQuickRep&, const print::TReportPages&)>& print) {
  QStringList missing;
  for (int i = list_.Count() - 1; i >= 0;) {
    const QString supplier = EntrySupplier(list_.Get(i));
    // The walk goes on at the next entry of another supplier, whatever the run consumed.
    int next = i - 1;
    while (next >= 0 && EntrySupplier(list_.Get(next)) == supplier) --next;
    // Looked up here as well as in Prepare, because a null report does not tell whether the
    // supplier or something else was missing.
    if (!FindSupplier(supplier)) {
      if (!missing.contains(supplier)) missing << supplier;
    } else if (TWKLayoutForm* form = layout()) {
      if (TWKQuickRep* report = Prepare(*form, i, true)) {
        try {
          print::TReportEngine engine;
          // The engine pulls the rows through NeedData during this call, so the views must not be
          // moved by others until it returns.
          const print::TReportPages pages = engine.Run(*report);
          print(*report, pages);
        } catch (const std::exception&) {
          // A field that does not convert ends this supplier's run; the notice names it.
          missing << supplier;
        }
      }
    }
    i = next;
  }
  return missing;
}

// The texts are UTF-8 bytes, hence fromUtf8 for the umlauts. An ampersand in the text marks the
// shortcut letter, and the parent owns the button.
QToolButton* NewTextButton(QWidget* parent, const char* text, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(hint));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

QString EnquiryPrintEndNotice(const QStringList& missing) {
  QString notice = QStringLiteral("Sammeldruck beendet!");
  for (const QString& supplier : missing)
    notice += QStringLiteral("\r\nKeine Preisanfrage für Lieferant ") + supplier +
              QStringLiteral(": nicht in den Adressen gefunden.");
  return notice;
}

}  // namespace purchase

// ---- The window

TPAFDrucken::TPAFDrucken(TPAFDruckenServices services, const TSortList& list,
                         uint32_t projectPosition, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), list_(list) {
  setWindowTitle(QStringLiteral("Drucken"));
  // Without a printer list from the caller the window keeps one of its own, so later code can use
  // the pointer without a test.
  if (!services_.Printers) {
    ownPrinters_ = std::make_unique<print::TPrinters>();
    services_.Printers = ownPrinters_.get();
  }
  for (auto [view, table] : {std::pair{&fkt_, kTableProject},
                             {&pos_, kTablePosition},
                             {&adr_, kTableSupplier},
                             {&ptx_, kTablePositionText},
                             {&pxn_, kTablePositionTextRich}}) {
    *view = std::make_unique<TVAccess>("PAF" + std::to_string(table));
    // Without a controller the views exist but are not opened here, and the run still gets valid
    // pointers.
    if (services_.Controll) print::OpenCatalogueView(*services_.Controll, table, **view);
  }
  // The run keeps plain pointers to the views, so they have to be created first and live as long
  // as it does.
  run_ = std::make_unique<purchase::TEnquiryPrintRun>(
      purchase::TEnquiryPrintViews{fkt_.get(), pos_.get(), adr_.get(), ptx_.get(), pxn_.get()},
      list_);
  run_->ProjectPosition = projectPosition;

  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildForm(), QStringLiteral("Formular"));
  tabs_->addTab(BuildPrinter(), QStringLiteral("Drucker"));
  layout->addWidget(tabs_, 1);

  auto* bar = new QHBoxLayout;
  meter_ = new QProgressBar(this);
  meter_->setRange(0, 100);
  // Steps add up and are capped at 100: a full Prepare reports 10, 20 and 20, so the bar is full
  // after two suppliers of a collective run.
  run_->OnProgress = [this](int step) { meter_->setValue(std::min(100, meter_->value() + step)); };
  auto button = [this](const char* text, const char* hint) {
    return purchase::NewTextButton(this, text, hint);
  };
  bPrint_ = button("&Drucken", "Formular mit den angewählen Optionen drucken!");
  bPreview_ = button("&Anzeigen", "Formular mit den angewählen Optionen anzeigen!");
  bEnd_ = button("Be&enden", "");
  bar->addWidget(meter_);
  bar->addWidget(bPrint_);
  bar->addWidget(bPreview_);
  bar->addStretch(1);
  bar->addWidget(bEnd_);
  layout->addLayout(bar);
  connect(bPrint_, &QToolButton::clicked, this, &TPAFDrucken::PrintAll);
  connect(bPreview_, &QToolButton::clicked, this, &TPAFDrucken::ListSuppliers);
  connect(bEnd_, &QToolButton::clicked, this, &QDialog::reject);
  resize(620, 460);
}

TPAFDrucken::~TPAFDrucken() = default;

// Valid only after BuildForm has created the panel.
print::TWKGetReport& TPAFDrucken::Chooser() const {
  return chooserPanel_->Chooser();
}

QString TPAFDrucken::RootDir() const {
  return services_.Controll ? services_.Controll->Environment().RootDir : QString();
}

QWidget* TPAFDrucken::BuildForm() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* heading = new QLabel(QStringLiteral("Preisanfrage"), page);
  QFont font = heading->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 4);
  heading->setFont(font);
  v->addWidget(heading);
  chooserPanel_ = new print::TWKGetReportPanel(services_.Controll, services_.Output, page);
  v->addWidget(chooserPanel_, 1);
  notice_ = new QLabel(QStringLiteral("Sammeldruck läuft bitte warten...."), page);
  notice_->hide();
  v->addWidget(notice_);
  supplierPanel_ = new QWidget(page);
  auto* sv = new QVBoxLayout(supplierPanel_);
  sv->setContentsMargins(0, 0, 0, 0);
  sv->addWidget(new QLabel(QStringLiteral("Lieferant auswählen ! Anzeigen = Doppelklick")));
  suppliers_ = new QListWidget(supplierPanel_);
  sv->addWidget(suppliers_);
  supplierPanel_->hide();
  v->addWidget(supplierPanel_, 1);
  // The row number is enough to find the supplier, because ListSuppliers fills the widget and
  // offered_ in the same order.
  connect(suppliers_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { PreviewSupplier(suppliers_->row(item)); });
  longText_ = new QCheckBox(QStringLiteral("mit Langtext ausgeben"), page);
  v->addWidget(longText_);
  return page;
}

QWidget* TPAFDrucken::BuildPrinter() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  printersBox_ = new QComboBox(page);
  for (const print::TPrinterDevice& device :
       print::OrderPrinters(services_.Printers->List(), services_.Printers->current,
                            services_.PdfPrinter.isEmpty() ? print::PdfPrinterName(RootDir())
                                                           : services_.PdfPrinter)) {
    printersBox_->addItem(device.name);
    // Kept parallel to the combo box, so the current index answers whether the PDF printer is
    // chosen.
    pdfPrinters_.push_back(device.pdf);
  }
  // Connected after the box is filled: adding the first item already changes the current index,
  // and the handler uses copies_, which is created only below. Choosing another printer sets the
  // copies back to 1.
  connect(printersBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (printersBox_->currentIndex() >= 0)
      services_.Printers->current = printersBox_->currentText();
    copies_->setValue(1);
  });
  copies_ = new QSpinBox(page);
  copies_->setRange(1, 100);
  collate_ = new QCheckBox(QStringLiteral("Sortieren"), page);
  // Both radio buttons have the page as parent, so Qt lets only one of them be checked.
  allPages_ = new QRadioButton(QStringLiteral("Alle"), page);
  fromTo_ = new QRadioButton(QStringLiteral("Seiten"), page);
  allPages_->setChecked(true);
  fromPage_ = new QSpinBox(page);
  fromPage_->setRange(1, 1000);
  toPage_ = new QSpinBox(page);
  toPage_->setRange(1, 9999);
  toPage_->setValue(99);
  grid->addWidget(new QLabel(QStringLiteral("Drucker:")), 0, 0);
  grid->addWidget(printersBox_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Exemplare:")), 1, 0);
  grid->addWidget(copies_, 1, 1);
  grid->addWidget(collate_, 1, 2);
  grid->addWidget(allPages_, 2, 0);
  grid->addWidget(fromTo_, 3, 0);
  grid->addWidget(new QLabel(QStringLiteral("von:")), 3, 1);
  grid->addWidget(fromPage_, 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("bis:")), 3, 3);
  grid->addWidget(toPage_, 3, 4);
  grid->setRowStretch(4, 1);
  return page;
}

void TPAFDrucken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // They must not reset the chosen layout or hide the supplier list.
  if (event->spontaneous()) return;
  print::TWKGetReport& chooser = Chooser();
  if (services_.Controll) chooser.SetDirectory(services_.Controll->GetFirmPath(9));
  chooser.SetDBName(QStringLiteral("Preisanfrage"));
  chooser.SetDocName(QStringLiteral("Lieferpreis"));
  chooser.ShowFirstLayout();
  notice_->hide();
  supplierPanel_->hide();
}

// Accepting, rejecting and closing the dialog end here. The views are closed before the base class
// finishes the dialog; they are opened in the constructor, so another print needs a new window.
void TPAFDrucken::done(int result) {
  for (auto* view : {&fkt_, &pos_, &adr_, &ptx_, &pxn_})
    if (*view && (*view)->Active()) (*view)->Close();
  if (const QString root = RootDir(); !root.isEmpty()) QDir::setCurrent(root);
  QDialog::done(result);
}

// "Alle" prints every page from the first; otherwise the range typed.
void TPAFDrucken::TakeSettings() {
  // Has to run before Prepare, which copies these values into the report, and before NeedData,
  // which reads the long text choice for each position.
  run_->WithLongText = longText_->isChecked();
  run_->Settings.copies = copies_->value();
  run_->Settings.collate = collate_->isChecked();
  run_->Settings.fromPage = allPages_->isChecked() ? 1 : fromPage_->value();
  run_->Settings.toPage = allPages_->isChecked() ? 9999 : toPage_->value();
}

bool TPAFDrucken::PdfChosen() const {
  const int i = printersBox_->currentIndex();
  // An empty printer list gives index -1 and counts as no PDF printer.
  return i >= 0 && size_t(i) < pdfPrinters_.size() && pdfPrinters_[i];
}

// The PDF printer writes each supplier's enquiry into a file of its own, named by its title.
void TPAFDrucken::Emit(print::TWKQuickRep& report, const print::TReportPages& pages) {
  if (PdfChosen()) {
    const QString suggested = print::PdfFileName(RootDir(), report.reportTitle);
    const QString file = services_.AskPdfFile ? services_.AskPdfFile(suggested)
                                              : QFileDialog::getSaveFileName(
                                                    this, QStringLiteral("PDF speichern"),
                                                    suggested, QStringLiteral("PDF (*.pdf)"));
    // An empty name means the file dialog was cancelled. Only this supplier's file is left out; a
    // collective run goes on with the next one.
    if (file.isEmpty()) return;
    // The file holds the pages of the range once.
    print::TReportPages range = pages;
    // Cuts the range to the pages that exist: of 12 pages, 3 to 5 copies offsets 2 up to but not
    // including 5, and an upper limit of 99 becomes 12. A start behind the end, such as 20, gives
    // no pages.
    const int from = std::max(1, range.printerSettings.FirstPage);
    const int to = std::min(int(range.pages.size()), range.printerSettings.LastPage);
    // The iterators come from the untouched pages, since assign must not be given a range of the
    // vector it is filling.
    range.pages.assign(from <= to ? pages.pages.begin() + (from - 1) : pages.pages.end(),
                       from <= to ? pages.pages.begin() + to : pages.pages.end());
    QString error;
    if (!print::WriteReportPdf(range, file, &error) && services_.Notify) services_.Notify(error);
    return;
  }
  // A real printer receives the full set of pages; the range and copies travel with it in the
  // printer settings.
  if (services_.Output) services_.Output->Print(pages);
}

void TPAFDrucken::PrintAll() {
  supplierPanel_->hide();
  notice_->setText(QStringLiteral("Sammeldruck läuft bitte warten...."));
  notice_->show();
  TakeSettings();
  meter_->setValue(0);
  // The layout is fetched once per supplier, and Emit runs inside the loop, so with the PDF
  // printer a file name is asked for between the suppliers.
  const QStringList missing =
      run_->PrintAll([this] { return Chooser().GetReportForm(); },
                     [this](print::TWKQuickRep& report, const print::TReportPages& pages) {
                       Emit(report, pages);
                     });
  meter_->setValue(0);
  notice_->setText(QStringLiteral("Sammeldruck beendet!"));
  if (!missing.isEmpty() && services_.Notify)
    services_.Notify(purchase::EnquiryPrintEndNotice(missing));
}

void TPAFDrucken::ListSuppliers() {
  supplierPanel_->show();
  notice_->hide();
  meter_->setValue(0);
  suppliers_->clear();
  // Kept as a member because a later double click refers to this list by row number.
  offered_ = run_->Suppliers();
  for (const purchase::TOfferedSupplier& s : offered_) suppliers_->addItem(s.text);
}

void TPAFDrucken::PreviewSupplier(int row) {
  // Guards the access to offered_ against a row that no longer matches it, including -1 for an
  // item not in the list.
  if (row < 0 || size_t(row) >= offered_.size()) return;
  TakeSettings();
  if (print::TWKLayoutForm* form = Chooser().GetReportForm())
    if (run_->Prepare(*form, offered_[row].first, false)) Chooser().Preview(true, false);
  // The panel is hidden whether or not a preview came up, so another supplier is chosen by
  // pressing "Anzeigen" again.
  supplierPanel_->hide();
  meter_->setValue(0);
}
