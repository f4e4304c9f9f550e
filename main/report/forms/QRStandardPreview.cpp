#include "report/forms/QRStandardPreview.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <stdexcept>
#include <utility>

#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "UserRegistry.h"
#include "WinPath.h"
#include "report/core/ExportFilters.h"
#include "report/core/ReportFile.h"
#include "report/core/ReportPainter.h"

namespace print {

namespace {

constexpr char kSection[] = "QRPreview";
constexpr char kViewKey[] = "View";
constexpr int kViewFit = 0;
constexpr int kView100 = 1;
constexpr int kViewWidth = 2;
constexpr int kWheelStep = 100;
constexpr char kReportExtension[] = "WRR";
// The export entry after the registered filters, and the file a print without a printer asks for.
constexpr char kPdfFilterName[] = "PDF-Datei";
constexpr char kPdfExtension[] = "PDF";

QString PdfFilter() {
  const QString extension = QString::fromLatin1(kPdfExtension);
  return QString::fromLatin1(kPdfFilterName) + QStringLiteral(" (*.") + extension +
         QStringLiteral(")|*.") + extension;
}

// An existing file is replaced only on Yes.
bool MayWrite(const QString& fileName) {
  return !QFileInfo::exists(fileName) ||
         CurrentMessageService().Ask(
             MessageKind::Question, QStringLiteral("Werkora"),
             QStringLiteral("Datei existiert bereits! Überschreiben?\n\r") + fileName,
             MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
}

// ---- The button glyphs, by the names of the bitmaps they replace

constexpr int kGlyphSize = 16;

void SheetGlyph(QPainter& p, const QRectF& r) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(QPen(QColor(120, 120, 120), 1));
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void TriangleGlyph(QPainter& p, qreal x, bool right) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  const qreal tip = right ? x + 5 : x;
  const qreal base = right ? x : x + 5;
  p.drawPolygon(QPolygonF({QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)}));
}

void PrinterGlyph(QPainter& p) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(190, 190, 190));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  p.setPen(QColor(0, 160, 0));
  p.drawPoint(QPointF(12.5, 8.5));
}

QIcon Glyph(const char* name) {
  const QString n = QString::fromLatin1(name);
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (n == QLatin1String("QRZOOMTOFITBITMAP")) {
    SheetGlyph(p, QRectF(4.5, 1.5, 7, 13));
  } else if (n == QLatin1String("QRZOOMTO100BITMAP")) {
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(0, 0, kGlyphSize, kGlyphSize), Qt::AlignCenter, QStringLiteral("1:1"));
  } else if (n == QLatin1String("QRZOOMTOWIDTHBITMAP")) {
    SheetGlyph(p, QRectF(1.5, 3.5, 13, 12));
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.drawLine(QPointF(3, 9), QPointF(13, 9));
    p.drawLine(QPointF(3, 9), QPointF(5.5, 6.5));
    p.drawLine(QPointF(3, 9), QPointF(5.5, 11.5));
    p.drawLine(QPointF(13, 9), QPointF(10.5, 6.5));
    p.drawLine(QPointF(13, 9), QPointF(10.5, 11.5));
  } else if (n == QLatin1String("QRFIRSTPAGEBITMAP")) {
    p.fillRect(QRectF(3, 3, 2, 10), QColor(0, 0, 128));
    TriangleGlyph(p, 6, false);
  } else if (n == QLatin1String("QRPREVPAGEBITMAP")) {
    TriangleGlyph(p, 5, false);
  } else if (n == QLatin1String("QRNEXTPAGEBITMAP")) {
    TriangleGlyph(p, 6, true);
  } else if (n == QLatin1String("QRLASTPAGEBITMAP")) {
    TriangleGlyph(p, 5, true);
    p.fillRect(QRectF(11, 3, 2, 10), QColor(0, 0, 128));
  } else if (n == QLatin1String("QRPRINTBITMAP")) {
    PrinterGlyph(p);
  } else if (n == QLatin1String("QRPRINTSETUPBITMAP")) {
    PrinterGlyph(p);
    p.setPen(QPen(QColor(160, 0, 0), 1.5));
    p.drawLine(QPointF(9, 15), QPointF(15, 9));
  } else if (n == QLatin1String("QRSAVEBITMAP")) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 60, 150));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
  } else if (n == QLatin1String("QROPENBITMAP")) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(230, 190, 80));
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5.5),
                             QPointF(14.5, 5.5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
  }
  p.end();
  return QIcon(pixmap);
}

// The paper of a recorded page (tenths of a millimetre), upright with the orientation.
QPageLayout PageLayoutOf(const TReportPage& page) {
  const double w = page.width / 10.0;
  const double h = page.height / 10.0;
  const bool landscape = w > h;
  const QPageSize size(landscape ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Millimeter);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The desktop's dialogs, for the hooks left empty.

// "Name (*.ext)|*.ext|..." as the dialog's list: each name (it carries its pattern in
// parentheses) and, per entry, its extension.
struct DialogFilters {
  QStringList names;
  QStringList extensions;
};

DialogFilters SplitFilter(const QString& filter) {
  DialogFilters result;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    result.names << parts[i];
    QString extension = parts[i + 1];
    const qsizetype dot = extension.lastIndexOf(u'.');
    result.extensions << (dot < 0 ? QString() : extension.mid(dot + 1));
  }
  return result;
}

std::optional<TSaveChoice> DesktopSaveFile(QWidget* parent, const QString& folder,
                                           const QString& filter, const QString& extension) {
  const DialogFilters filters = SplitFilter(filter);
  QFileDialog dialog(parent, QString(), folder, filters.names.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The preview asks about an existing file itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix(extension);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &filters](const QString& name) {
                     const qsizetype i = filters.names.indexOf(name);
                     if (i >= 0) dialog.setDefaultSuffix(filters.extensions[i]);
                   });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const qsizetype index = filters.names.indexOf(dialog.selectedNameFilter());
  return TSaveChoice{dialog.selectedFiles().first(), index < 0 ? 1 : int(index) + 1};
}

QString DesktopOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, QString(), folder,
                                      SplitFilter(filter).names.join(QStringLiteral(";;")));
}

bool DesktopPrinterSetup(QWidget* parent, QPrinter& printer, int pageCount) {
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, std::max(1, pageCount));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  return dialog.exec() == QDialog::Accepted;
}

// The trimmed last part of a title that may carry a path.
QString AttachmentName(const QString& title) {
  QString name = title.trimmed();
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  if (slash >= 0) name = name.mid(slash + 1);
  name = name.trimmed();
  if (!name.isEmpty() && !name.contains(u'.')) name += QStringLiteral(".") + kReportExtension;
  return name;
}

}  // namespace

namespace {

// The first and last page (1-based) of count that the printer's page range asks for, or all of
// them; first > last when the range holds none.
std::pair<int, int> PrintedPages(const QPrinter& printer, int count, bool useRange) {
  int first = 1;
  int last = count;
  if (useRange && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(first, printer.fromPage());
    last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
  }
  return {first, last};
}

}  // namespace

bool IsPdfStandIn(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

bool PrinterFailed(const QPrinter& printer) {
  return !IsPdfStandIn(printer) &&
         (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat);
}

void PrintToPdfFile(QWidget* parent, const TPreviewHooks& hooks, const QString& folder,
                    const QPrinter& printer, const TReportPages& pages) {
  const QString extension = QString::fromLatin1(kPdfExtension);
  const std::optional<TSaveChoice> choice =
      hooks.chooseSaveFile ? hooks.chooseSaveFile(parent, folder, PdfFilter(), extension)
                           : DesktopSaveFile(parent, folder, PdfFilter(), extension);
  if (!choice || choice->fileName.isEmpty()) return;
  QString fileName = choice->fileName;
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += u'.' + extension;
  if (!MayWrite(fileName)) return;
  const auto [first, last] = PrintedPages(printer, int(pages.pages.size()), true);
  // A range that holds no page prints nothing.
  if (first > last) return;
  TReportPages range = pages;
  range.pages.assign(pages.pages.begin() + (first - 1), pages.pages.begin() + last);
  QString error;
  if (!WriteReportPdf(range, fileName, &error))
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
}

bool PrintReportPages(QPrinter& printer, const TReportPages& pages, bool useRange, QString* error) {
  const auto [first, last] = PrintedPages(printer, int(pages.pages.size()), useRange);
  if (first > last) return true;
  // The preview's printer has begun already and keeps the paper the window gave it.
  if (printer.printerState() != QPrinter::Active) {
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(pages.pages[size_t(first - 1)]));
  }
  if (!pages.title.isEmpty()) printer.setDocName(pages.title);
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error) *error = QStringLiteral("Der Drucker kann nicht geöffnet werden.");
    return false;
  }
  for (int n = first; n <= last; ++n) {
    const TReportPage& page = pages.pages[size_t(n - 1)];
    if (n > first) {
      if (!printer.newPage()) {
        painter.end();
        if (error) *error = QStringLiteral("Der Drucker nimmt keine weitere Seite an.");
        return false;
      }
    }
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    PaintReportPage(painter, page, QRectF(QPointF(0, 0), QSizeF(paper.size())));
  }
  if (!painter.end()) {
    if (error) *error = QStringLiteral("Der Druck konnte nicht abgeschlossen werden.");
    return false;
  }
  return true;
}

// ---- TMailFolder

TMailFolder::TMailFolder() = default;
TMailFolder::~TMailFolder() = default;

QString TMailFolder::NewMailDir() {
  if (!dir_) {
    dir_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/werkora-mail-XXXXXX"));
    if (!dir_->isValid()) {
      dir_.reset();
      return {};
    }
  }
  const QString path = dir_->path() + u'/' + QString::number(++mails_) + u'/';
  return QDir().mkpath(path) ? path : QString();
}

// ---- TQRStandardPreview

TQRStandardPreview::TQRStandardPreview(TForm_Controll& controll, QPrinter& printer,
                                       const TReportPages& pages, const TPreviewOptions& options,
                                       bool printerFailed, TMailFolder* mailFolder,
                                       QString* mailRecipient, TPreviewHooks hooks, QWidget* parent)
    : TQRStandardPreview(&controll, TPreviewPlaces{controll.Environment().UserSettingsDir, {}, {}},
                         printer, pages, options, printerFailed, mailFolder, mailRecipient,
                         std::move(hooks), parent) {}

TQRStandardPreview::TQRStandardPreview(QPrinter& printer, const TReportPages& pages,
                                       const TPreviewOptions& options, const TPreviewPlaces& places,
                                       bool printerFailed, TPreviewHooks hooks, QWidget* parent)
    : TQRStandardPreview(nullptr, places, printer, pages, options, printerFailed, nullptr, nullptr,
                         std::move(hooks), parent) {}

TQRStandardPreview::TQRStandardPreview(TForm_Controll* controll, const TPreviewPlaces& places,
                                       QPrinter& printer, const TReportPages& pages,
                                       const TPreviewOptions& options, bool printerFailed,
                                       TMailFolder* mailFolder, QString* mailRecipient,
                                       TPreviewHooks hooks, QWidget* parent)
    : QDialog(parent),
      controll_(controll),
      places_(places),
      printer_(printer),
      pages_(pages),
      options_(options),
      mailFolder_(mailFolder),
      hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("QRStandardPreview"));
  setWindowTitle(QStringLiteral("Report anzeigen"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  resize(800, 600);
  if (!hooks_.chooseSaveFile) hooks_.chooseSaveFile = DesktopSaveFile;
  if (!hooks_.chooseOpenFile) hooks_.chooseOpenFile = DesktopOpenFile;
  if (!hooks_.setUpPrinter) hooks_.setUpPrinter = DesktopPrinterSetup;
  if (!hooks_.sendMail && controll_) {
    hooks_.sendMail = [this](const TMailHandOver& m) {
      return controll_->SendMapiMail(m.subject, m.body, QString(), QString(), m.recipientName,
                                     m.recipientAddress, m.attachment1, m.attachment2, true);
    };
  }

  // The address a print set is this preview's; the next preview starts without one.
  if (mailRecipient) {
    mailRecipient_ = mailRecipient->left(255);
    mailRecipient->clear();
  }

  const QString ini =
      places_.userSettingsDir.isEmpty() ? QString() : UserSettingsIniFile(places_.userSettingsDir);
  if (!ini.isEmpty()) {
    FormPosition1 = new TFormPosition(this);
    FormPosition1->setObjectName(QStringLiteral("FormPosition1"));
    FormPosition1->SetIniFileName(ini);
    FormPosition1->SetBereich(QString::fromLatin1(kSection));
    // A setting that cannot be read or written changes nothing here.
    FormPosition1->OnError = [](TFormPosition*, bool, const QString&) {};
  }
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(10);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TQRStandardPreview::Timer1Timer);

  // ---- The pages
  if (!pages_.pages.empty()) printer_.setPageLayout(PageLayoutOf(pages_.pages.front()));
  printer_.setFullPage(true);
  QRPreview = new QPrintPreviewWidget(&printer_, this);
  QRPreview->setObjectName(QStringLiteral("QRPreview"));
  QRPreview->setToolTip(QStringLiteral("Blättern = Scrollrad (Shift oder Strg) hoch / runter"));
  connect(QRPreview, &QPrintPreviewWidget::paintRequested, this, &TQRStandardPreview::PaintPages);
  connect(QRPreview, &QPrintPreviewWidget::previewChanged, this,
          &TQRStandardPreview::UpdatePageStatus);
  if (auto* view = QRPreview->findChild<QGraphicsView*>())
    view->viewport()->installEventFilter(this);

  // ---- The toolbar
  Toolbar = new QWidget(this);
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  auto* tools = new QHBoxLayout(Toolbar);
  tools->setContentsMargins(2, 2, 2, 2);
  tools->setSpacing(2);
  Load = AddButton("Load", QStringLiteral("Ö&ffnen"), QStringLiteral("Öffnen"), "QROPENBITMAP");
  Save = AddButton("Save", QStringLiteral("E&xportieren"), QStringLiteral("Speichern"),
                   "QRSAVEBITMAP");
  Print =
      AddButton("Print", QStringLiteral("&Drucken"), QStringLiteral("Drucken"), "QRPRINTBITMAP");
  PrintSetup = AddButton("PrintSetup", QStringLiteral("&Setup"),
                         QStringLiteral("Drucker einstellen"), "QRPRINTSETUPBITMAP");
  FirstPage = AddButton("FirstPage", {}, QStringLiteral("Erste Seite"), "QRFIRSTPAGEBITMAP");
  PrevPage = AddButton("PrevPage", {}, QStringLiteral("Vorherige Seite"), "QRPREVPAGEBITMAP");
  NextPage = AddButton("NextPage", {}, QStringLiteral("Nächste Seite"), "QRNEXTPAGEBITMAP");
  LastPage = AddButton("LastPage", {}, QStringLiteral("Letzte Seite"), "QRLASTPAGEBITMAP");
  ZoomToFit =
      AddButton("ZoomToFit", {}, QStringLiteral("Ansicht ganze Seite"), "QRZOOMTOFITBITMAP");
  ZoomTo100 = AddButton("ZoomTo100", {}, QStringLiteral("Ansicht 100%"), "QRZOOMTO100BITMAP");
  ZoomToWidth = AddButton("ZoomToWidth", {}, QStringLiteral("Ansicht auf Seitenbreite anpassen"),
                          "QRZOOMTOWIDTHBITMAP");
  Mail = AddButton("Mail", QStringLiteral("&Mail"), {}, nullptr);
  Exit = AddButton("Exit", QStringLiteral("B&eenden"), {}, nullptr);
  for (QToolButton* b : {Load, Save, Print, PrintSetup}) tools->addWidget(b);
  tools->addSpacing(8);
  for (QToolButton* b : {FirstPage, PrevPage, NextPage, LastPage}) tools->addWidget(b);
  tools->addSpacing(8);
  zoomGroup_ = new QButtonGroup(this);
  zoomGroup_->setExclusive(true);
  for (QToolButton* b : {ZoomToFit, ZoomTo100, ZoomToWidth}) {
    b->setCheckable(true);
    zoomGroup_->addButton(b);
    tools->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, b] { ZoomToFitClick(b); });
  }
  ZoomToWidth->setChecked(true);
  tools->addWidget(Mail);
  // The layout keeps Exit at the right edge, 2 pixels in.
  tools->addStretch(1);
  tools->addWidget(Exit);
  connect(Load, &QToolButton::clicked, this, &TQRStandardPreview::LoadClick);
  connect(Save, &QToolButton::clicked, this, &TQRStandardPreview::SaveClick);
  connect(Print, &QToolButton::clicked, this, &TQRStandardPreview::PrintClick);
  connect(PrintSetup, &QToolButton::clicked, this, &TQRStandardPreview::PrintSetupClick);
  connect(FirstPage, &QToolButton::clicked, this, &TQRStandardPreview::FirstPageClick);
  connect(PrevPage, &QToolButton::clicked, this, &TQRStandardPreview::PrevPageClick);
  connect(NextPage, &QToolButton::clicked, this, &TQRStandardPreview::NextPageClick);
  connect(LastPage, &QToolButton::clicked, this, &TQRStandardPreview::LastPageClick);
  connect(Mail, &QToolButton::clicked, this, &TQRStandardPreview::MailClick);
  connect(Exit, &QToolButton::clicked, this, &TQRStandardPreview::ExitClick);

  // ---- The status panel
  auto* statusPanel = new QWidget(this);
  statusPanel->setObjectName(QStringLiteral("StatusPanel"));
  auto* status = new QHBoxLayout(statusPanel);
  status->setContentsMargins(4, 2, 4, 2);
  labPrintername = new QLabel(statusPanel);
  labPrintername->setObjectName(QStringLiteral("labPrintername"));
  labWichtigerHinweis = new QLabel(QStringLiteral("Wichtiger Hinweis zum Drucker."), statusPanel);
  labWichtigerHinweis->setObjectName(QStringLiteral("labWichtigerHinweis"));
  labWichtigerHinweis->setCursor(Qt::PointingHandCursor);
  QPalette warning = labWichtigerHinweis->palette();
  warning.setColor(QPalette::WindowText, Qt::red);
  labWichtigerHinweis->setPalette(warning);
  labWichtigerHinweis->installEventFilter(this);
  Status = new QLabel(statusPanel);
  Status->setObjectName(QStringLiteral("Status"));
  Status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  status->addWidget(labPrintername);
  status->addWidget(labWichtigerHinweis);
  status->addStretch(1);
  status->addWidget(Status);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(QRPreview, 1);
  layout->addWidget(Toolbar);
  layout->addWidget(statusPanel);

  // ---- Paging keys; the letters of the buttons
  AddKey(QKeySequence(Qt::Key_PageUp), &TQRStandardPreview::PrevPageClick);
  AddKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &TQRStandardPreview::FirstPageClick);
  AddKey(QKeySequence(Qt::Key_PageDown), &TQRStandardPreview::NextPageClick);
  AddKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &TQRStandardPreview::LastPageClick);
  AddKey(QKeySequence(Qt::Key_End), &TQRStandardPreview::LastPageClick);
  AddKey(QKeySequence(Qt::Key_Home), &TQRStandardPreview::FirstPageClick);
  for (QToolButton* b : {Load, Save, Print, PrintSetup, Mail, Exit}) AddAccelerator(b);

  // ---- CreatePreview
  labWichtigerHinweis->setVisible(printerFailed);
  Load->setVisible(options_.showOpen);
  Save->setVisible(options_.showSave);
  Print->setVisible(options_.printAllowed);
  Print->setEnabled(options_.printAllowed);
  PrintSetup->setVisible(false);
  Mail->setVisible(false);
  // Nothing to hand a mail to, nor a folder for its file.
  Mail->setEnabled(bool(hooks_.sendMail) && mailFolder_);
  UpdatePrinterName();
  UpdateCaption(pages_.title.isEmpty() ? QStringLiteral("Report") : pages_.title);
  UpdatePageStatus();
}

TQRStandardPreview::~TQRStandardPreview() = default;

// The service object's folders as they are when asked: the firm may change while a window stays.
QString TQRStandardPreview::SaveFolder() const {
  return controll_ ? controll_->GetFirmPath(10) : places_.saveFolder;
}

QString TQRStandardPreview::OpenFolder() const {
  return controll_ ? controll_->Environment().RootDir : places_.openFolder;
}

QToolButton* TQRStandardPreview::AddButton(const char* name, const QString& text,
                                           const QString& hint, const char* glyph) {
  auto* button = new QToolButton(Toolbar);
  button->setObjectName(QLatin1String(name));
  button->setAutoRaise(true);
  if (glyph) button->setIcon(Glyph(glyph));
  if (!text.isEmpty()) {
    button->setText(text);
    button->setToolButtonStyle(glyph ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
  } else {
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  button->setToolTip(hint);
  return button;
}

void TQRStandardPreview::AddAccelerator(QToolButton* button) {
  const QKeySequence key = QKeySequence::mnemonic(button->text());
  // The window's shortcut reaches hidden buttons too; the button's own would be ambiguous.
  button->setShortcut(QKeySequence());
  auto* shortcut = new QShortcut(key, this);
  connect(shortcut, &QShortcut::activated, button, [button] {
    if (button->isEnabled()) button->click();
  });
}

void TQRStandardPreview::AddKey(const QKeySequence& key, void (TQRStandardPreview::*handler)()) {
  auto* shortcut = new QShortcut(key, this);
  connect(shortcut, &QShortcut::activated, this, handler);
}

void TQRStandardPreview::UpdateCaption(const QString& text) {
  setWindowTitle(options_.printAllowed ? text : text + QStringLiteral(" -- nur zur Ansicht"));
}

void TQRStandardPreview::UpdatePrinterName() {
  labPrintername->setText(QStringLiteral("Aktiver Drucker:  ") + printer_.printerName());
}

void TQRStandardPreview::PaintPages(QPrinter* printer) {
  QString error;
  if (!PrintReportPages(*printer, pages_, false, &error)) ShowError(error);
}

int TQRStandardPreview::CurrentPage() const {
  return pages_.pages.empty() ? 0 : QRPreview->currentPage();
}

void TQRStandardPreview::ShowError(const QString& text) const {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

// ---- Showing and closing

void TQRStandardPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (FormPosition1) FormPosition1->RestorePosition();
  Timer1->start();
  if (windowTitle().isEmpty()) setWindowTitle(QStringLiteral("Reportansicht"));
}

void TQRStandardPreview::Timer1Timer() {
  Timer1->stop();
  RestoreView();
}

void TQRStandardPreview::RestoreView() {
  const int view = FormPosition1
                       ? FormPosition1->ReadInteger(QString::fromLatin1(kSection),
                                                    QString::fromLatin1(kViewKey), kViewWidth)
                       : kViewWidth;
  if (view == kViewFit)
    ZoomToFit->click();
  else if (view == kView100)
    ZoomTo100->click();
  else
    ZoomToWidth->click();
}

void TQRStandardPreview::StoreView() {
  if (!FormPosition1) return;
  const int view = ZoomToFit->isChecked()   ? kViewFit
                   : ZoomTo100->isChecked() ? kView100
                                            : kViewWidth;
  FormPosition1->WriteInteger(QString::fromLatin1(kSection), QString::fromLatin1(kViewKey), view);
}

void TQRStandardPreview::done(int result) {
  if (shown_) {
    StoreView();
    if (FormPosition1) FormPosition1->SavePosition();
  }
  QDialog::done(result);
}

void TQRStandardPreview::ExitClick() {
  reject();
}

// ---- Zoom and paging

void TQRStandardPreview::ZoomToFitClick(QAbstractButton* sender) {
  sender->setChecked(true);
  if (sender == ZoomToFit)
    QRPreview->fitInView();
  else if (sender == ZoomTo100)
    QRPreview->setZoomFactor(1.0);  // the page at its paper size
  else
    QRPreview->fitToWidth();
}

void TQRStandardPreview::GoToPage(int page) {
  if (page >= 1 && page <= PageCount()) QRPreview->setCurrentPage(page);
  UpdatePageStatus();
}

void TQRStandardPreview::FirstPageClick() {
  GoToPage(1);
}

void TQRStandardPreview::PrevPageClick() {
  GoToPage(CurrentPage() - 1);
}

void TQRStandardPreview::NextPageClick() {
  GoToPage(CurrentPage() + 1);
}

void TQRStandardPreview::LastPageClick() {
  GoToPage(PageCount());
}

void TQRStandardPreview::UpdatePageStatus() {
  Status->setText(pages_.pages.empty()
                      ? QString()
                      : QStringLiteral("Seite %1 von %2").arg(CurrentPage()).arg(PageCount()));
}

QScrollBar* TQRStandardPreview::VerticalScrollBar() const {
  auto* view = QRPreview->findChild<QGraphicsView*>();
  return view ? view->verticalScrollBar() : nullptr;
}

void TQRStandardPreview::WheelPaging(int delta, Qt::KeyboardModifiers modifiers) {
  // Towards the user counts as Page Down.
  const bool down = delta < 0;
  if (modifiers & Qt::ControlModifier) {
    down ? LastPageClick() : FirstPageClick();
  } else if (modifiers & Qt::ShiftModifier) {
    down ? NextPageClick() : PrevPageClick();
  } else if (QScrollBar* bar = VerticalScrollBar()) {
    bar->setValue(bar->value() + (down ? kWheelStep : -kWheelStep));
  }
}

bool TQRStandardPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    // Alt or Shift may turn the wheel sideways on some desktops.
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    if (turn != 0) WheelPaging(turn, wheel->modifiers());
    return true;
  }
  if (watched == labWichtigerHinweis && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    labWichtigerHinweisClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TQRStandardPreview::labWichtigerHinweisClick() {
  CurrentMessageService().Show(
      MessageKind::Error, QStringLiteral("Fehler"),
      QStringLiteral("Fehler beim Initialisieren des Druckers.\r\n"
                     "Möglicherweise wird der ausgewählte Drucker nicht\r\n"
                     "für diese Druckroutine unterstützt.\r\n\r\n"
                     "Sollte der Fehler wiederholt auftreten, wenden Sie\r\n"
                     "sich bitte an Ihren Werkora®-Betreuer."));
}

// ---- Printing

void TQRStandardPreview::PrintClick() {
  if (!Print->isEnabled() || !options_.printAllowed) return;
  // Without a printer of the desktop the print goes to a PDF file of the user's choice.
  if (IsPdfStandIn(printer_)) {
    PrintToPdfFile(this, hooks_, SaveFolder(), printer_, pages_);
    return;
  }
  QString error;
  if (!PrintReportPages(printer_, pages_, true, &error)) ShowError(error);
}

void TQRStandardPreview::PrintSetupClick() {
  if (!PrintSetup->isEnabled()) return;
  PrinterSetupDialog();
}

void TQRStandardPreview::PrinterSetupDialog() {
  if (!printer_.isValid()) return;
  if (hooks_.setUpPrinter(this, printer_, PageCount())) UpdatePrinterName();
}

// ---- Report files

QString TQRStandardPreview::SaveFilter() {
  QString filter = QStringLiteral("Report(*.WRR)|*.WRR");
  for (const TExportFilterClass& f : RegisteredExportFilters())
    filter += u'|' + f.filterName + QStringLiteral(" (*.") + f.extension + QStringLiteral(")|*.") +
              f.extension;
  return filter + u'|' + PdfFilter();
}

void TQRStandardPreview::SaveClick() {
  if (!Save->isEnabled()) return;
  const std::optional<TSaveChoice> choice = hooks_.chooseSaveFile(
      this, SaveFolder(), SaveFilter(), QString::fromLatin1(kReportExtension));
  if (!choice || choice->fileName.isEmpty()) return;
  const auto& filters = RegisteredExportFilters();
  // 1 the report file, then the filters, then the PDF entry.
  const int pdfIndex = int(filters.size()) + 2;
  const int index =
      choice->filterIndex >= 1 && choice->filterIndex <= pdfIndex ? choice->filterIndex : 1;
  QString fileName = choice->fileName;
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += u'.' + (index == 1          ? QString::fromLatin1(kReportExtension)
                        : index == pdfIndex ? QString::fromLatin1(kPdfExtension)
                                            : filters[size_t(index - 2)].extension);
  if (!MayWrite(fileName)) return;
  if (index == 1 || index == pdfIndex) {
    QString error;
    const bool written = index == 1 ? SaveReportFile(pages_, fileName, &error)
                                    : WriteReportPdf(pages_, fileName, &error);
    if (!written) ShowError(error);
    return;
  }
  try {
    std::unique_ptr<TQRExportFilter> filter = filters[size_t(index - 2)].create(fileName);
    ExportReport(*filter, pages_);
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

void TQRStandardPreview::LoadClick() {
  if (!Load->isEnabled()) return;
  const QString fileName =
      hooks_.chooseOpenFile(this, OpenFolder(),
                            QStringLiteral("Werkora-Report file (*.") + kReportExtension +
                                QStringLiteral(")|*.") + kReportExtension);
  if (fileName.isEmpty()) return;
  if (!QFileInfo::exists(fileName)) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"),
                                 QStringLiteral("File does not exist"));
    return;
  }
  QString error;
  std::optional<TReportPages> loaded = LoadReportFile(fileName, &error);
  if (!loaded) {
    ShowError(error);
    return;
  }
  pages_ = std::move(*loaded);
  const QString name = QFileInfo(fileName).fileName();
  pages_.title = name.left(name.indexOf(u'.'));
  UpdateCaption(fileName);
  if (!pages_.pages.empty()) printer_.setPageLayout(PageLayoutOf(pages_.pages.front()));
  QRPreview->updatePreview();
  GoToPage(1);
}

// ---- Mail

QString TQRStandardPreview::MailBody(bool withArchive, const QString& downloadAddress) {
  QStringList lines{QStringLiteral("Um die angehängte \".WRR\"-Datei zu öffnen,"),
                    QStringLiteral("können Sie den freien VAVedizazazez installieren.")};
  if (withArchive) {
    lines << QStringLiteral("Entpacken Sie die beigefügte \"WRQView.ZIP\" in ein")
          << QStringLiteral("beliebiges Verzeichnis und führen die \"SETUP.EXE\" aus!")
          << QStringLiteral("Danach können Sie *.WRR-Dateien anzeigen und drucken.");
  } else {
    lines << QStringLiteral("Den Download finden Sie unter ") + downloadAddress;
  }
  return lines.join(QStringLiteral("\r\n"));
}

void TQRStandardPreview::MailClick() {
  if (!Mail->isEnabled() || pages_.title.isEmpty()) return;
  const QString name = AttachmentName(pages_.title);
  if (name.isEmpty()) return;

  const UserRegistry registry(QString::fromLatin1(kReportviewKey));
  QString archive;
  if (registry.ReadBool(QString::fromLatin1(kMailExeValue), false)) {
    archive = FindExistingPath(OpenFolder() + kViewerArchive);
    if (!QFileInfo(archive).isFile()) archive.clear();
  }

  const QString folder = mailFolder_ ? mailFolder_->NewMailDir() : QString();
  if (folder.isEmpty()) {
    ShowError(QStringLiteral("Der Ordner für die Mail-Anhänge kann nicht angelegt werden."));
    return;
  }
  const QString attachment = folder + name;
  QString error;
  if (!SaveReportFile(pages_, attachment, &error)) {
    ShowError(error);
    return;
  }
  if (mailRecipient_.isEmpty()) mailRecipient_ = QStringLiteral("Bitte auswählen!");

  TMailHandOver mail;
  mail.subject = QStringLiteral("Werkora® Divuzuvu ") + name + u' ' +
                 QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  mail.body = MailBody(!archive.isEmpty(),
                       registry.ReadString(QString::fromLatin1(kViewerDownloadValue),
                                           QString::fromLatin1(kDefaultViewerDownload)));
  mail.recipientName = mailRecipient_;
  mail.recipientAddress = mailRecipient_;
  mail.attachment1 = attachment;
  mail.attachment2 = archive;
  // The mail program reads the file later; it goes with the mail folder.
  hooks_.sendMail(mail);
}

}  // namespace print
