#include "purchase/forms/BestellPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "Controll.h"
#include "masterdata/core/FormPrinterTable.h"
#include "purchase/core/OrderPrint.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKGetReport.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/QRStandardPreview.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace purchase {

namespace {

// The assignment the workstation may keep for order prints.
const QString kAssignment = QStringLiteral("Bestellung");
const QString kAutomatic = QStringLiteral("ACHTUNG: Automatische Druckersteuerung eingeschaltet!");

QCheckBox* Box(const QString& caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

// The tab "Druckereinstellung": printer, paper, trays, copies, collation and page range, with the
// workstation's assignment "Bestellung" preselecting printer, paper, trays and copies.
class TOrderPrinterPage : public QWidget {
 public:
  TOrderPrinterPage(const TBestellPrintServices& services, TOrderPrintRun& run, QWidget* parent)
      : QWidget(parent),
        services_(services),
        run_(run),
        printers_(services.Printers ? *services.Printers : ownPrinters_) {
    setObjectName(QStringLiteral("DruckerPage"));
    Build();
    run_.SetPrintOutput(
        [this](const print::TReportPages& pages, QString& error) { return Print(pages, error); });
  }

  void FillPrinterList() {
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

  QLabel* Warning() const { return warning_; }

 private:
  QString Root() const {
    return services_.Controll ? services_.Controll->Environment().RootDir : QDir::currentPath();
  }
  const print::TPrinterDevice* Device() const {
    const QString name = printersBox_->currentText();
    for (const print::TPrinterDevice& d : devices_)
      if (d.name == name) return &d;
    return nullptr;
  }

  void Build() {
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
    sortBox_ = Box(QStringLiteral("Sortierung"), "SortBox", copiesGroup);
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
      run_.PrinterSettings().Copies = v;
    });
    connect(sortBox_, &QCheckBox::toggled, this,
            [this](bool on) { run_.PrinterSettings().Collate = on; });
    connect(allPages_, &QRadioButton::clicked, this, [this] { SetRange(true); });
    connect(fromTo_, &QRadioButton::clicked, this, [this] { SetRange(false); });
    connect(fromPage_, &QSpinBox::valueChanged, this, [this](int v) {
      settings_.fromPage = v;
      run_.PrinterSettings().FirstPage = v;
    });
    connect(toPage_, &QSpinBox::valueChanged, this, [this](int v) {
      settings_.toPage = v;
      run_.PrinterSettings().LastPage = v;
    });
  }

  void SetRange(bool all) {
    allPages_->setChecked(all);
    fromTo_->setChecked(!all);
    fromPage_->setEnabled(!all);
    toPage_->setEnabled(!all);
    settings_.fromPage = all ? 1 : fromPage_->value();
    settings_.toPage = all ? 9999 : toPage_->value();
    run_.PrinterSettings().FirstPage = settings_.fromPage;
    run_.PrinterSettings().LastPage = settings_.toPage;
  }

  std::optional<masterdata::TFormPrinterEntry> Assignment() {
    masterdata::TGetFormularPrinter* table = services_.FormPrinters;
    if (!table || !table->HasFormPrinter(kAssignment)) return std::nullopt;
    masterdata::TFormPrinterEntry entry;
    table->GetFormEntry(kAssignment, entry);
    return entry;
  }

  void SetupPrinter(bool assignmentAllowed) {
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

  void ShowWarning(bool on) {
    warning_->setText(on ? kAutomatic : QString());
    warning_->setVisible(on);
    QPalette palette = warning_->palette();
    palette.setColor(QPalette::Window, on ? QColor(255, 128, 128) : QColor(192, 192, 192));
    warning_->setPalette(palette);
  }

  void PrintersBoxChange() {
    if (filling_) return;
    const std::optional<masterdata::TFormPrinterEntry> entry = Assignment();
    SetupPrinter(false);
    if (!entry || entry->PrinterName.compare(printersBox_->currentText(), Qt::CaseInsensitive))
      ShowWarning(false);
    copies_->setValue(1);
  }

  bool Print(const print::TReportPages& pages, QString& error) {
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

  const TBestellPrintServices& services_;
  TOrderPrintRun& run_;
  print::TPrinters ownPrinters_;
  print::TPrinters& printers_;
  std::vector<print::TPrinterDevice> devices_;
  std::vector<print::TPrinterTray> trays_;
  print::TDocPrinterSettings settings_;
  std::optional<masterdata::TFormPrinterEntry> assignment_;
  bool filling_ = false;

  QLabel* warning_ = nullptr;
  QComboBox* printersBox_ = nullptr;
  print::TPrinterStatusLines status_;
  QComboBox* paperBox_ = nullptr;
  QComboBox* tray1_ = nullptr;
  QComboBox* tray2_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QRadioButton* allPages_ = nullptr;
  QRadioButton* fromTo_ = nullptr;
  QSpinBox* fromPage_ = nullptr;
  QSpinBox* toPage_ = nullptr;
};

struct TBestellPrint::Impl {
  explicit Impl(TBestellPrintServices s)
      : services(std::move(s)),
        run(*services.Controll, services.Controll->Messages(), services.Output) {}

  TBestellPrintServices services;
  TOrderPrintRun run;
  QTabWidget* tabs = nullptr;
  print::TWKGetReportPanel* chooser = nullptr;
  TOrderPrinterPage* printerPage = nullptr;
  QCheckBox *vorText = nullptr, *endText = nullptr, *freigabe = nullptr, *rueckstand = nullptr,
            *sammel = nullptr, *buche = nullptr, *langtext = nullptr, *aufloesen = nullptr;
  QToolButton* liefSuch = nullptr;
  QPushButton *print = nullptr, *preview = nullptr;
  QProgressBar* progress = nullptr;

  // The boxes into the run's options before a run.
  void TakeOptions() {
    TOrderPrintOptions& o = run.Options();
    o.VorText = vorText->isChecked();
    o.EndText = endText->isChecked();
    o.Druckfreigabe = freigabe->isChecked();
    o.Rueckstand = rueckstand->isChecked();
    o.Sammel = sammel->isChecked();
    o.Buche = buche->isChecked() && !buche->isHidden();
    o.Langtext = langtext->isChecked();
    o.Aufloesen = aufloesen->isChecked();
    const QString file = chooser->Chooser().FileName;
    run.SetLayoutFile(file);
  }
};

TBestellPrint::TBestellPrint(TBestellPrintServices services, QWidget* parent)
    : QDialog(parent), d_(std::make_unique<Impl>(std::move(services))) {
  Impl& d = *d_;
  setObjectName(QStringLiteral("BestellPrint"));
  setWindowTitle(QStringLiteral("Bestelldruck"));
  auto* layout = new QVBoxLayout(this);
  d.tabs = new QTabWidget(this);
  layout->addWidget(d.tabs);

  auto* selection = new QWidget(d.tabs);
  selection->setObjectName(QStringLiteral("Vorauswahl"));
  auto* row = new QHBoxLayout(selection);
  auto* boxes = new QVBoxLayout;
  row->addLayout(boxes);
  d.vorText = Box(QStringLiteral("Vortext"), "VorTextBox", selection);
  d.endText = Box(QStringLiteral("Endtext"), "EndTextBox", selection);
  d.freigabe = Box(QStringLiteral("mit Druckfreigabe"), "CBDruckfreigabe", selection);
  d.freigabe->setToolTip(
      QStringLiteral("nur freigegebene Positionen werden gedruckt, sonst alle!"));
  d.rueckstand = Box(QStringLiteral("nur Rückstand"), "CBRueckstand", selection);
  d.sammel = Box(QStringLiteral("Bestellpositionen sammeln"), "CBSammel", selection);
  d.buche = Box(QStringLiteral("verbuchen"), "CBbuche", selection);
  d.buche->setToolTip(QStringLiteral("Bestellung und Positionen als \"bestellt\" markieren?"));
  d.langtext = Box(QStringLiteral("Langtext"), "PositionslangtextBox", selection);
  d.aufloesen = Box(QStringLiteral("Datanorm-Langtext auflösen"), "AufloesenBox", selection);
  for (QCheckBox* box :
       {d.vorText, d.endText, d.freigabe, d.rueckstand, d.sammel, d.buche, d.langtext, d.aufloesen})
    boxes->addWidget(box);
  d.liefSuch = new QToolButton(selection);
  d.liefSuch->setObjectName(QStringLiteral("sb_LiefSuch"));
  d.liefSuch->setText(QStringLiteral("Lieferant suchen"));
  d.liefSuch->setToolTip(QStringLiteral("Lieferantenauswahl (Bestellnummer wird nicht angepasst)"));
  d.liefSuch->setEnabled(bool(d.services.ChooseSupplier));
  boxes->addWidget(d.liefSuch);
  boxes->addStretch();
  d.chooser = new print::TWKGetReportPanel(d.services.Controll, d.services.Output, selection);
  row->addWidget(d.chooser, 1);
  d.tabs->addTab(selection, QStringLiteral("Vorauswahl"));
  d.printerPage = new TOrderPrinterPage(d.services, d.run, d.tabs);
  d.tabs->addTab(d.printerPage, QStringLiteral("Druckereinstellung"));

  d.progress = new QProgressBar(this);
  d.progress->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(d.progress);
  auto* buttons = new QHBoxLayout;
  d.print = new QPushButton(QStringLiteral("&Drucken"), this);
  d.print->setObjectName(QStringLiteral("TButtonPrint"));
  d.preview = new QPushButton(QStringLiteral("&Anzeigen"), this);
  d.preview->setObjectName(QStringLiteral("TButtonPreview"));
  auto* close = new QPushButton(QStringLiteral("Be&enden"), this);
  close->setObjectName(QStringLiteral("TButtonESC"));
  buttons->addStretch();
  for (QPushButton* b : {d.print, d.preview, close}) buttons->addWidget(b);
  layout->addLayout(buttons);

  d.aufloesen->hide();
  d.liefSuch->hide();
  connect(d.print, &QPushButton::clicked, this, [this] { TButtonPrintClick(); });
  connect(d.preview, &QPushButton::clicked, this, [this] { TButtonPreviewClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(d.freigabe, &QCheckBox::toggled, this, [this](bool on) {
    if (on) d_->sammel->setChecked(false);
  });
  connect(d.langtext, &QCheckBox::toggled, this,
          [this](bool on) { d_->aufloesen->setVisible(on && d_->run.Shown().Aufloesen); });
  connect(d.liefSuch, &QToolButton::clicked, this, [this] {
    Impl& i = *d_;
    i.run.ClearSupplier();
    const QString account = i.services.ChooseSupplier ? i.services.ChooseSupplier(this) : QString();
    if (!account.isEmpty()) i.run.SetSupplier(account);
    setWindowTitle(i.run.Caption());
  });
}

TBestellPrint::~TBestellPrint() {
  if (d_->services.Controll) QDir::setCurrent(d_->services.Controll->Environment().RootDir);
}

TOrderPrintRun& TBestellPrint::Run() {
  return d_->run;
}

bool TBestellPrint::PrepareOrder(const QString& Number, bool ShowCollect, int Mode,
                                 bool ProjectOrder) {
  Impl& d = *d_;
  const bool result = d.run.PrepareOrder(Number, ShowCollect, Mode, ProjectOrder);
  const TOrderPrintShown& s = d.run.Shown();
  d.buche->setChecked(false);
  d.rueckstand->setChecked(false);
  d.freigabe->setChecked(false);
  d.buche->setVisible(s.Buche);
  d.freigabe->setVisible(s.Druckfreigabe);
  d.rueckstand->setVisible(s.Rueckstand);
  d.langtext->setVisible(s.Langtext);
  d.sammel->setVisible(s.Sammel);
  d.vorText->setVisible(s.VorText);
  d.endText->setVisible(s.EndText);
  d.vorText->setChecked(d.run.Options().VorText);
  d.endText->setChecked(d.run.Options().EndText);
  d.liefSuch->setVisible(s.LiefSuch);
  d.print->setVisible(s.Drucken);
  setWindowTitle(d.run.Caption());
  return result;
}

void TBestellPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Impl& d = *d_;
  d.printerPage->FillPrinterList();
  print::TWKGetReport& chooser = d.chooser->Chooser();
  // The chooser takes the firm's form folder.
  chooser.SetDirectory(QString());
  chooser.VASelect = d.run.SelectionLetter();
  chooser.SetDBName(d.run.Area());
  chooser.ShowFirstLayout();
  if (d.services.Controll) QDir::setCurrent(d.services.Controll->Environment().RootDir);
}

void TBestellPrint::TButtonPrintClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.progress->setValue(0);
  d.run.PrintClick();
  d.progress->setValue(0);
  setWindowTitle(d.run.Caption());
}

void TBestellPrint::TButtonPreviewClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.run.PreviewClick();
  setWindowTitle(d.run.Caption());
}

bool ShowOrderPrint(QWidget* parent, const TBestellPrintServices& services, const QString& number,
                    int mode, bool showCollect, bool projectOrder) {
  if (!services.Controll) return false;
  TBestellPrint window(services, parent);
  if (!window.PrepareOrder(number, showCollect, mode, projectOrder)) return false;
  window.exec();
  return true;
}

}  // namespace purchase
