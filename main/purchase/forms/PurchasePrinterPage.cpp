#include "purchase/forms/PurchasePrinterPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "report/core/ReportPainter.h"
#include "report/forms/QRStandardPreview.h"

namespace purchase {

TPurchasePrinterPage::TPurchasePrinterPage(TPurchasePrinterServices services, QString assignment,
                                           print::TQRPrinterSettings& report, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      assignment_name_(std::move(assignment)),
      report_(report),
      printers_(services_.Printers ? *services_.Printers : ownPrinters_) {
  setObjectName(QStringLiteral("DruckerPage"));
  Build();
}

void TPurchasePrinterPage::FillPrinterList() {
  devices_ =
      print::OrderPrinters(printers_.List(), printers_.current, print::PdfPrinterName(Root()));
  {
    const QSignalBlocker quiet(printersBox_);
    printersBox_->clear();
    for (const print::TPrinterDevice& d : devices_) printersBox_->addItem(d.name);
  }
  copies_->setValue(1);
  SetupPrinter(true);
  ShowWarning(assignment_.has_value());
}

QString TPurchasePrinterPage::Root() const {
  return services_.Controll ? services_.Controll->Environment().RootDir : QDir::currentPath();
}

const print::TPrinterDevice* TPurchasePrinterPage::Device() const {
  const QString name = printersBox_->currentText();
  for (const print::TPrinterDevice& d : devices_)
    if (d.name == name) return &d;
  return nullptr;
}

void TPurchasePrinterPage::Build() {
  auto* layout = new QVBoxLayout(this);
  warning_ = new QLabel(this);
  warning_->setObjectName(QStringLiteral("WarnungLabel"));
  warning_->setAutoFillBackground(true);
  layout->addWidget(warning_);
  auto* group = new QGroupBox(QStringLiteral(" Drucker "), this);
  auto* grid = new QGridLayout(group);
  printersBox_ = new QComboBox(group);
  printersBox_->setObjectName(QStringLiteral("PrintersBox"));
  grid->addWidget(printersBox_, 0, 0, 1, 2);
  status_ = print::AddPrinterStatusLines(grid, group, 1, 1);
  layout->addWidget(group);
  const print::TPaperParts paper = print::BuildPaperGroup(this, QStringLiteral("folgende:"));
  paperBox_ = paper.size;
  tray1_ = paper.tray1;
  tray2_ = paper.tray2;
  layout->addWidget(paper.group);
  auto* lower = new QHBoxLayout;
  auto* copiesGroup = new QGroupBox(QStringLiteral("Exemplare"), this);
  auto* copiesLayout = new QGridLayout(copiesGroup);
  copies_ = print::NamedSpin("ExSpinEdit", 1, 100, 1, copiesGroup);
  copiesLayout->addWidget(new QLabel(QStringLiteral("Exemplare:"), copiesGroup), 0, 0);
  copiesLayout->addWidget(copies_, 0, 1);
  sortBox_ = new QCheckBox(QStringLiteral("Sortierung"), copiesGroup);
  sortBox_->setObjectName(QStringLiteral("SortBox"));
  copiesLayout->addWidget(sortBox_, 1, 0);
  lower->addWidget(copiesGroup);
  const print::TPageRangeParts range =
      print::BuildPageRangeGroup(this, QStringLiteral("von:"), 4, 99);
  allPages_ = range.allPages;
  fromTo_ = range.fromTo;
  fromPage_ = range.fromPage;
  toPage_ = range.toPage;
  lower->addWidget(range.group);
  layout->addLayout(lower);
  layout->addStretch();
  // "Alle" prints every page from the start.
  allPages_->setChecked(true);
  fromPage_->setEnabled(false);
  toPage_->setEnabled(false);

  connect(printersBox_, &QComboBox::currentIndexChanged, this, [this] { PrintersBoxChange(); });
  connect(paperBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (const print::TPrinterDevice* d = Device(); d && !filling_)
      print::MatchPaper(paperBox_->currentText(), d->papers, settings_);
  });
  connect(tray1_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) print::MatchTray(trays_, tray1_->currentData().toString(), settings_.tray1);
  });
  connect(tray2_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) print::MatchTray(trays_, tray2_->currentData().toString(), settings_.tray2);
  });
  connect(copies_, &QSpinBox::valueChanged, this, [this](int v) {
    settings_.copies = v;
    report_.Copies = v;
  });
  connect(sortBox_, &QCheckBox::toggled, this, [this](bool on) { report_.Collate = on; });
  connect(allPages_, &QRadioButton::clicked, this, [this] { SetRange(true); });
  connect(fromTo_, &QRadioButton::clicked, this, [this] { SetRange(false); });
  connect(fromPage_, &QSpinBox::valueChanged, this, [this](int v) {
    settings_.fromPage = v;
    report_.FirstPage = v;
  });
  connect(toPage_, &QSpinBox::valueChanged, this, [this](int v) {
    settings_.toPage = v;
    report_.LastPage = v;
  });
}

void TPurchasePrinterPage::SetRange(bool all) {
  allPages_->setChecked(all);
  fromTo_->setChecked(!all);
  fromPage_->setEnabled(!all);
  toPage_->setEnabled(!all);
  settings_.fromPage = all ? 1 : fromPage_->value();
  settings_.toPage = all ? 9999 : toPage_->value();
  report_.FirstPage = settings_.fromPage;
  report_.LastPage = settings_.toPage;
}

std::optional<masterdata::TFormPrinterEntry> TPurchasePrinterPage::Assignment() {
  masterdata::TGetFormularPrinter* table = services_.FormPrinters;
  if (!table || !table->HasFormPrinter(assignment_name_)) return std::nullopt;
  masterdata::TFormPrinterEntry entry;
  table->GetFormEntry(assignment_name_, entry);
  return entry;
}

void TPurchasePrinterPage::SetupPrinter(bool assignmentAllowed) {
  filling_ = true;
  assignment_ = assignmentAllowed ? Assignment() : std::nullopt;
  if (assignment_) {
    for (int i = 0; i < printersBox_->count(); ++i)
      if (printersBox_->itemText(i).compare(assignment_->PrinterName, Qt::CaseInsensitive) == 0) {
        printersBox_->setCurrentIndex(i);
        break;
      }
  } else if (assignmentAllowed) {
    const int index = printersBox_->findText(printers_.current);
    if (index >= 0) printersBox_->setCurrentIndex(index);
  }
  if (assignment_ || !assignmentAllowed) printers_.current = printersBox_->currentText();
  settings_.printer = printersBox_->currentText();
  const print::TPrinterDevice* device = Device();
  print::ShowPrinterStatus(status_, device);
  paperBox_->clear();
  tray1_->clear();
  tray2_->clear();
  trays_.clear();
  settings_.pdf = device && device->pdf;
  if (device) {
    const int paper = print::FillPaperBox(paperBox_, *device);
    if (assignment_) {
      const int at = paperBox_->findText(masterdata::PaperIndexName(assignment_->PaperSize));
      if (at >= 0) paperBox_->setCurrentIndex(at);
    }
    settings_.paper.clear();
    settings_.paperCode = 0;
    if (paper >= 0) print::MatchPaper(paperBox_->currentText(), device->papers, settings_);
    QString defaultTray;
    if (!device->pdf) trays_ = print::ReadTrays(device->name, &defaultTray);
    for (const print::TPrinterTray& t : trays_) {
      tray1_->addItem(t.name, t.code);
      tray2_->addItem(t.name, t.code);
    }
    if (!trays_.empty()) {
      // The assignment keeps trays as their place in the printer's list, from 1.
      const int first =
          assignment_ && assignment_->Bin1 >= 1 && assignment_->Bin1 <= int(trays_.size())
              ? assignment_->Bin1 - 1
              : std::max(0, tray1_->findData(defaultTray));
      const int second =
          assignment_ && assignment_->Bin2 >= 1 && assignment_->Bin2 <= int(trays_.size())
              ? assignment_->Bin2 - 1
              : first;
      tray1_->setCurrentIndex(first);
      tray2_->setCurrentIndex(second);
      settings_.tray1 = trays_[size_t(first)].code;
      settings_.tray2 = trays_[size_t(second)].code;
    }
  }
  if (assignment_ && assignment_->Duplicates >= 1)
    copies_->setValue(std::min(100, int(assignment_->Duplicates)));
  settings_.copies = copies_->value();
  filling_ = false;
}

void TPurchasePrinterPage::ShowWarning(bool on) {
  warning_->setText(on ? QStringLiteral("ACHTUNG: Automatische Druckersteuerung eingeschaltet!")
                       : QString());
  warning_->setVisible(on);
  QPalette palette = warning_->palette();
  palette.setColor(QPalette::Window, on ? QColor(255, 128, 128) : QColor(192, 192, 192));
  warning_->setPalette(palette);
}

void TPurchasePrinterPage::PrintersBoxChange() {
  if (filling_) return;
  const std::optional<masterdata::TFormPrinterEntry> entry = Assignment();
  SetupPrinter(false);
  if (!entry || entry->PrinterName.compare(printersBox_->currentText(), Qt::CaseInsensitive))
    ShowWarning(false);
  copies_->setValue(1);
}

bool TPurchasePrinterPage::Print(const print::TReportPages& pages, QString& error) {
  if (settings_.pdf) {
    QString folder = services_.Controll ? services_.Controll->GetFirmPath(10) : QString();
    if (folder.isEmpty()) folder = Root();
    const QString suggested = print::PdfFileName(folder, pages.title);
    const QString file =
        services_.AskPdfFile
            ? services_.AskPdfFile(suggested)
            : QFileDialog::getSaveFileName(this, QStringLiteral("PDF-Datei speichern"), suggested,
                                           QStringLiteral("PDF-Dateien (*.pdf)"));
    if (file.isEmpty()) return false;
    return print::WriteReportPdf(print::PagesInRange(pages, settings_.fromPage, settings_.toPage),
                                 file, &error);
  }
  if (!trays_.empty())
    return print::PrintPagesThroughLp(
        pages,
        [this](const QString& file, int count) {
          return print::PlanLpJobs(settings_, file, count);
        },
        &error);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(settings_.printer);
  if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
    return false;
  }
  printer.setCopyCount(settings_.copies);
  printer.setCollateCopies(sortBox_->isChecked());
  if (settings_.fromPage > 1 || settings_.toPage < int(pages.pages.size())) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(settings_.fromPage, settings_.toPage);
  }
  return print::PrintReportPages(printer, pages, true, &error);
}

}  // namespace purchase
