/*
 * Turns the choices made on the tab into one settings record and prints the run's finished pages
 * with it. The constructor builds the controls and hands the run two callbacks, one for printing
 * and one for the fax number. FillPrinterList loads the printers, then SetupPrinter fills the
 * lists that depend on the chosen one, with filling_ keeping the change reactions quiet meanwhile.
 * Later changes of the controls go into settings_, and the copies also into the run's state. When
 * the run prints, Print takes one of three ways, depending on what the last SetupPrinter found.
 */
#include "documents/forms/DocPrinterPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "FormPosi.h"
#include "documents/core/DocPrintRun.h"
#include "report/core/ReportPainter.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/QRStandardPreview.h"

namespace print {

namespace {

const QString kCaption = QStringLiteral("Dokumente drucken (Drucker: %1)");

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// The pictures of "Sortierung".
QPixmap CollationPicture(bool collated) {
  return SheetStackPicture(collated, {QSize(72, 28), Qt::transparent, 2, 13, 6});
}

}  // namespace

// ---- The tab

TDocPrinterPage::TDocPrinterPage(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent,
                                 TPrinters* printers)
    : QWidget(parent),
      controll_(controll),
      run_(run),
      printerSet_(printers ? *printers : ownPrinters_) {
  setObjectName(QStringLiteral("DruckerPage"));
  // A public member that PrintPdf looks up at each print, so a replacement set after construction
  // takes effect at once.
  AskPdfFile = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("PDF-Datei speichern"), suggested,
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
  };
  Build();
  // The run may outlive the page (and the page the run): its calls check that the page is there.
  const QPointer<TDocPrinterPage> self(this);
  // The QPointer turns null when the page is destroyed, so a later print returns false with this
  // text instead of calling into a dead widget.
  run_.SetPrintOutput([self](const TReportPages& pages, QString& error) {
    if (self) return self->Print(pages, error);
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
    return false;
  });
  // The printer name is read when the step runs, not now, so the fax number goes with whatever
  // printer the list shows by then.
  run_.Steps().StoreFaxNumber = [self](const QString& fax) {
    if (self) StoreFaxNumber(self->printersBox_->currentText(), fax);
  };
}

TDocPrinterPage::~TDocPrinterPage() = default;

// Creates the controls, gives them their start values and connects the signals last, so that
// setting a start value here runs no reaction. The printer, paper and tray lists stay empty until
// FillPrinterList.
void TDocPrinterPage::Build() {
  auto* layout = new QVBoxLayout(this);
  warning_ = Label(QString(), "DruckerWarnung", this);
  warning_->setAutoFillBackground(true);
  layout->addWidget(warning_);

  auto* printerGroup = new QGroupBox(QStringLiteral(" Drucker "), this);
  printerGroup->setObjectName(QStringLiteral("PrinterGroup"));
  auto* printerLayout = new QGridLayout(printerGroup);
  printersBox_ = new QComboBox(printerGroup);
  printersBox_->setObjectName(QStringLiteral("PrintersBox"));
  printerLayout->addWidget(printersBox_, 0, 0, 1, 2);
  status_ = AddPrinterStatusLines(printerLayout, printerGroup, 1, 1);
  printerLayout->setColumnStretch(1, 1);
  layout->addWidget(printerGroup);

  const TPaperParts paper = BuildPaperGroup(this, QStringLiteral("Folgeseiten:"));
  paper.group->setObjectName(QStringLiteral("PaperGroup"));
  paperSizeBox_ = paper.size;
  tray1Box_ = paper.tray1;
  tray2Box_ = paper.tray2;
  layout->addWidget(paper.group);

  auto* lower = new QHBoxLayout;
  auto* sortGroup = new QGroupBox(QStringLiteral("Sortierung"), this);
  sortGroup->setObjectName(QStringLiteral("SortGroup"));
  auto* sortLayout = new QGridLayout(sortGroup);
  auto* copiesLabel = Label(QStringLiteral("Exemplare:"), "ExLabel", sortGroup);
  // The same range, 1 to 100, to which SetupPrinter clamps the run's copies.
  copies_ = NamedSpin("ExSpinEdit", 1, 100, 1, sortGroup);
  copiesLabel->setBuddy(copies_);
  sortBox_ = new QCheckBox(QStringLiteral("Sortierung"), sortGroup);
  sortBox_->setObjectName(QStringLiteral("SortBox"));
  sortPicture_ = Label(QString(), "SortPicture", sortGroup);
  sortLayout->addWidget(copiesLabel, 0, 0);
  sortLayout->addWidget(copies_, 0, 1);
  sortLayout->addWidget(sortBox_, 1, 0);
  sortLayout->addWidget(sortPicture_, 1, 1);
  lower->addWidget(sortGroup);

  const TPageRangeParts range = BuildPageRangeGroup(this, QStringLiteral("von: "), 4, 9999);
  range.group->setObjectName(QStringLiteral("RangeGroup"));
  allPages_ = range.allPages;
  fromTo_ = range.fromTo;
  fromPage_ = range.fromPage;
  toPage_ = range.toPage;
  lower->addWidget(range.group);
  layout->addLayout(lower);
  layout->addStretch();

  allPages_->setChecked(true);
  fromPage_->setEnabled(false);
  toPage_->setEnabled(false);
  {
    const QSignalBlocker quiet(sortBox_);
    // Restores the choice that SortBoxClick stores under the same key. It lives in the run's
    // options, not in settings_.
    sortBox_->setChecked(run_.Options().Checked("SortBox"));
  }
  sortPicture_->setPixmap(CollationPicture(sortBox_->isChecked()));

  connect(printersBox_, &QComboBox::currentIndexChanged, this, [this] { PrintersBoxChange(); });
  connect(tray1Box_, &QComboBox::currentIndexChanged, this, [this] { Schacht1BoxChange(); });
  connect(tray2Box_, &QComboBox::currentIndexChanged, this, [this] { Schacht2BoxChange(); });
  connect(paperSizeBox_, &QComboBox::currentIndexChanged, this, [this] { PaperSizeBoxChange(); });
  connect(copies_, &QSpinBox::valueChanged, this, [this] { ExSpinEditChange(); });
  // The buttons use clicked, which setChecked does not emit, so the reactions can check their own
  // button again without calling themselves.
  connect(allPages_, &QRadioButton::clicked, this, [this] { allPageCheckedClick(); });
  connect(fromTo_, &QRadioButton::clicked, this, [this] { fromtoCheckedClick(); });
  connect(fromPage_, &QSpinBox::valueChanged, this, [this] { fromPageSpinChange(); });
  connect(toPage_, &QSpinBox::valueChanged, this, [this] { toPageSpinChange(); });
  connect(sortBox_, &QCheckBox::clicked, this, [this] { SortBoxClick(); });
}

// Finds the device by the name shown in the list; of equal names the first wins. The pointer leads
// into printers_ and holds only until FillPrinterList loads that list anew. It is null when the
// list is empty.
const TPrinterDevice* TDocPrinterPage::Device() const {
  const QString name = printersBox_->currentText();
  const auto it = std::find_if(printers_.begin(), printers_.end(),
                               [&name](const TPrinterDevice& d) { return d.name == name; });
  return it == printers_.end() ? nullptr : &*it;
}

void TDocPrinterPage::FillPrinterList() {
  printers_ = OrderPrinters(printerSet_.List(), printerSet_.current,
                            PdfPrinterName(controll_.Environment().RootDir));
  {
    // Clearing the box and adding the first item both change its index. Without the flag
    // PrintersBoxChange would run in mid-fill and make the first printer the current one.
    filling_ = true;
    printersBox_->clear();
    for (const TPrinterDevice& device : printers_) printersBox_->addItem(device.name);
    filling_ = false;
  }
  SetupPrinter(true);
}

// Rebuilds what depends on the printer: the status lines, paper sizes, trays and their settings.
// The page range is left as it is. Without a matching device the paper and tray lists stay empty.
void TDocPrinterPage::SetupPrinter(bool useAssignment) {
  TDocRunState& state = run_.State();
  // Starts as false and turns true only at the end of the branch that has a device.
  state.PrinterFound = false;
  filling_ = true;
  if (useAssignment) {
    // Without an assignment the list shows the current printer and nothing else changes.
    const QString current = settings_.printer.isEmpty() ? printerSet_.current : settings_.printer;
    // Once a printer has been set up its name is in settings_ and goes before the system's current
    // printer. A name that is not in the list gives -1 and leaves the entry already shown, which
    // after a fresh filling is the first.
    const int index = printersBox_->findText(current);
    if (index >= 0) printersBox_->setCurrentIndex(index);
  } else {
    // printerSet_ is a reference, so with a TPrinters handed in the choice is written to the
    // caller's object.
    printerSet_.current = printersBox_->currentText();
  }
  // Read back from the list, so the settings name the printer that is really shown, even when the
  // wanted one was not found.
  settings_.printer = printersBox_->currentText();

  const TPrinterDevice* device = Device();
  paperSizeBox_->clear();
  tray1Box_->clear();
  tray2Box_->clear();
  // Print chooses the way through lp by this list, so trays of the previous printer must not
  // remain.
  trays_.clear();
  ShowPrinterStatus(status_, device);
  if (!device) {
    settings_.pdf = false;
  } else {
    settings_.pdf = device->pdf;
    // The number comes from the run's state: 0 becomes 1, 250 becomes 100.
    settings_.copies = std::clamp(state.Copies, 1, 100);

    const int paper = FillPaperBox(paperSizeBox_, *device);
    // Cleared first, so that no paper of the previous printer stays in the settings when the new
    // one offers none.
    settings_.paper.clear();
    settings_.paperCode = 0;
    if (paper >= 0) MatchPaper(paperSizeBox_->currentText(), device->papers, settings_);

    QString defaultTray;
    // The PDF printer is not asked for trays, so both tray lists stay empty for it.
    if (!device->pdf) trays_ = ReadTrays(device->name, &defaultTray);
    for (const TPrinterTray& tray : trays_) {
      tray1Box_->addItem(tray.name, tray.code);
      tray2Box_->addItem(tray.name, tray.code);
    }
    settings_.tray1.clear();
    settings_.tray2.clear();
    if (!trays_.empty()) {
      // The boxes were filled in the order of trays_, so one index fits both. If the default tray
      // is the third entry, the index is 2 and both settings take the code of trays_[2]. If it is
      // not found, findData gives -1 and the first tray is taken.
      const int index = std::max(0, tray1Box_->findData(defaultTray));
      tray1Box_->setCurrentIndex(index);
      tray2Box_->setCurrentIndex(index);
      settings_.tray1 = settings_.tray2 = trays_[size_t(index)].code;
    }
    state.PrinterFound = true;
  }
  filling_ = false;
  // window() is the top-level widget around the page, so inside a dialog it is the dialog's
  // caption that changes.
  window()->setWindowTitle(kCaption.arg(printersBox_->currentText()));
}

// ---- Reactions

void TDocPrinterPage::PrintersBoxChange() {
  if (filling_) return;
  SetupPrinter(false);
  copies_->setValue(1);
  // Called directly because setValue emits nothing when the box already shows 1. With 3 copies in
  // the run's state SetupPrinter has just put 3 into the settings, and this call brings both back
  // to 1.
  ExSpinEditChange();
  // No assignment chose a printer, so there is nothing to warn of.
  warning_->clear();
  QPalette palette = warning_->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  warning_->setPalette(palette);
}

void TDocPrinterPage::Schacht1BoxChange() {
  if (filling_) return;
  // The item's data is the tray code that SetupPrinter stored, so trays are matched by code and
  // not by the shown name.
  MatchTray(trays_, tray1Box_->currentData().toString(), settings_.tray1);
}

void TDocPrinterPage::Schacht2BoxChange() {
  if (filling_) return;
  MatchTray(trays_, tray2Box_->currentData().toString(), settings_.tray2);
}

void TDocPrinterPage::PaperSizeBoxChange() {
  if (filling_) return;
  if (const TPrinterDevice* device = Device())
    MatchPaper(paperSizeBox_->currentText(), device->papers, settings_);
}

void TDocPrinterPage::ExSpinEditChange() {
  settings_.copies = copies_->value();
  // The state needs the number too, since SetupPrinter takes the copies from there when the
  // printer changes.
  run_.State().Copies = copies_->value();
}

// The range 1 to 9999 stands for the whole document. The spin boxes are only disabled and keep
// their numbers, which fromtoCheckedClick takes up again.
void TDocPrinterPage::allPageCheckedClick() {
  allPages_->setChecked(true);
  fromPage_->setEnabled(false);
  toPage_->setEnabled(false);
  settings_.fromPage = 1;
  settings_.toPage = 9999;
}

void TDocPrinterPage::fromtoCheckedClick() {
  fromTo_->setChecked(true);
  fromPage_->setEnabled(true);
  toPage_->setEnabled(true);
  settings_.fromPage = fromPage_->value();
  settings_.toPage = toPage_->value();
}

void TDocPrinterPage::fromPageSpinChange() {
  settings_.fromPage = fromPage_->value();
}

void TDocPrinterPage::toPageSpinChange() {
  settings_.toPage = toPage_->value();
}

void TDocPrinterPage::SortBoxClick() {
  run_.Options().SetChecked("SortBox", sortBox_->isChecked());
  sortPicture_->setPixmap(CollationPicture(sortBox_->isChecked()));
}

// ---- The output of "&Drucken"

bool TDocPrinterPage::Print(const TReportPages& pages, QString& error) {
  if (settings_.pdf) return PrintPdf(pages, error);
  if (!trays_.empty()) return PrintLp(pages, error);
  return PrintPrinter(pages, error);
}

bool TDocPrinterPage::PrintPdf(const TReportPages& pages, QString& error) {
  QString folder = controll_.GetFirmPath(10);
  if (folder.isEmpty()) folder = controll_.Environment().RootDir;
  const QString file = AskPdfFile ? AskPdfFile(PdfFileName(folder, pages.title)) : QString();
  // An empty name means cancelled, or that no AskPdfFile is set: nothing is written and error
  // stays as it came.
  if (file.isEmpty()) return false;
  // The page range is applied here by cutting the pages beforehand; the copies play no part in a
  // PDF file.
  return WriteReportPdf(PagesInRange(pages, settings_.fromPage, settings_.toPage), file, &error);
}

// Hands over all pages uncut. PlanLpJobs gets the page range with the other settings, together
// with the file and its page count, when the callback is called.
bool TDocPrinterPage::PrintLp(const TReportPages& pages, QString& error) {
  return PrintPagesThroughLp(
      pages,
      [this](const QString& file, int pageCount) { return PlanLpJobs(settings_, file, pageCount); },
      &error);
}

bool TDocPrinterPage::PrintPrinter(const TReportPages& pages, QString& error) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(settings_.printer);
  // QPrinter switches to PDF output when it is given an empty printer name, so the native format
  // is checked as well as validity.
  if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
    return false;
  }
  printer.setCopyCount(settings_.copies);
  // A range is set only when it leaves something out. For 5 pages, 1 to 9999 sets none, while 2 to
  // 9999 or 1 to 3 does.
  if (settings_.fromPage > 1 || settings_.toPage < int(pages.pages.size())) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(settings_.fromPage, settings_.toPage);
  }
  return PrintReportPages(printer, pages, true, &error);
}

}  // namespace print
