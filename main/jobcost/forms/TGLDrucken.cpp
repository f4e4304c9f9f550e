/*
 * Builds the print dialogs of the day-wage orders over one shared base, which offers the layout
 * files of the form directory and hands the work to a print run it owns. Where the print concerns
 * one order, the caller sets the head position first; PrintClick and PreviewClick then pass the
 * chosen layout file and the dialog's fields to the run before it starts. Subclasses add their
 * fields to the form page and override TakeOptions to turn them into run options. The invoice
 * dialog also writes the discount terms back to the order head.
 */
#include "jobcost/forms/TGLDrucken.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "jobcost/core/DayWageRecords.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

using namespace daywage;
namespace fields = projects::fields;

namespace {

// Stands for "no date" in the archive dialog: the date fields carry it as their minimum, and
// TakeOptions turns it into a null QDate.
const QDate kNoDate(1900, 1, 1);

// Takes the shared list form and replaces the two values that differ here: the page caption and
// the printer name each dialog passes in, for example "Regieliste" from both list dialogs.
print::TPrintSettingsForm PrinterForm(const QString& assignment) {
  print::TPrintSettingsForm form = print::ListPrintForm();
  form.pageCaption = QStringLiteral("Drucker");
  form.formPrinterName = assignment;
  return form;
}

}  // namespace

TTGLPrintDialog::TTGLPrintDialog(TTGLPrintServices services, TDayWagePrintKind kind,
                                 const QString& heading, const QString& mask,
                                 const QString& assignment, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Drucken"));
  setObjectName(QStringLiteral("TGLDrucken"));
  // Reads from services_, because the parameter was moved from in the initialiser list and no
  // longer holds its values.
  run_ = std::make_unique<TDayWagePrintRun>(*services_.Controll, CurrentMessageService(), kind,
                                            services_.Output);
  auto* v = new QVBoxLayout(this);
  auto* head = new QLabel(heading);
  head->setObjectName(QStringLiteral("HeadPanel"));
  QFont f = head->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  head->setFont(f);
  v->addWidget(head);
  tabs_ = new QTabWidget;
  formPage_ = new QWidget;
  auto* fv = new QVBoxLayout(formPage_);
  layouts_ = new QListWidget;
  layouts_->setObjectName(QStringLiteral("WKGetReport1"));
  fv->addWidget(new QLabel(QStringLiteral("Formular:")));
  fv->addWidget(layouts_, 1);
  // The layouts of the data area in the form directory.
  const QDir forms(services_.Controll->GetFirmPath(9));
  // Files only, sorted by name without regard to case, so the entry preselected below is the
  // alphabetically first match.
  for (const QString& name : forms.entryList({mask}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    layouts_->addItem(name);
  // Without a match no row is current, and ChosenLayout returns an empty string.
  if (layouts_->count() > 0) layouts_->setCurrentRow(0);
  tabs_->addTab(formPage_, QStringLiteral("Formular"));
  // With neither service there is no printer page; printer_ stays null and Output leaves the run
  // with the output it got at construction.
  if (services_.PrintPanel.printers || services_.PrintPanel.capabilities) {
    printer_ = new print::TPrintSettingsPanel(PrinterForm(assignment), services_.PrintPanel);
    tabs_->addTab(printer_, QStringLiteral("Drucker"));
  }
  v->addWidget(tabs_, 1);
  auto* buttons = new QHBoxLayout;
  auto* print = new QPushButton(QStringLiteral("&Drucken"));
  print->setObjectName(QStringLiteral("TButtonPrint"));
  auto* preview = new QPushButton(QStringLiteral("&Anzeigen"));
  preview->setObjectName(QStringLiteral("TButtonPreview"));
  auto* close = new QPushButton(QStringLiteral("Be&enden"));
  close->setObjectName(QStringLiteral("TButtonESC"));
  buttons->addWidget(print);
  buttons->addWidget(preview);
  buttons->addStretch(1);
  buttons->addWidget(close);
  v->addLayout(buttons);
  connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(preview, &QPushButton::clicked, this, [this] { PreviewClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(560, 460);
}

TTGLPrintDialog::~TTGLPrintDialog() = default;

void TTGLPrintDialog::SetHeadPosition(uint32_t position) {
  run_->SetHead(position);
}

// The list holds plain file names, so the form directory is put in front again to get a full path.
QString TTGLPrintDialog::ChosenLayout() const {
  if (!layouts_->currentItem()) return QString();
  return QDir(services_.Controll->GetFirmPath(9)).filePath(layouts_->currentItem()->text());
}

// Both buttons end here. Layout and options are set anew on each call, so a change made between
// two prints takes effect. AfterPrint follows only a print that ended with Done, not a preview or
// a failed run.
TDayWagePrintOutcome TTGLPrintDialog::Output(bool preview) {
  run_->SetLayoutFile(ChosenLayout());
  TakeOptions(run_->Options());
  // For prints the printer page takes the place of the run's own output. The lambda asks the panel
  // when the run delivers its pages, so the settings of that moment count; it may hold this
  // because the dialog owns the run.
  if (printer_ && !preview) {
    run_->SetPrintOutput([this](const print::TReportPages& pages, QString& error) {
      return printer_->Print(pages, services_.Output, &error);
    });
  }
  const TDayWagePrintOutcome outcome = preview ? run_->Preview() : run_->Print();
  if (!preview && outcome == TDayWagePrintOutcome::Done) AfterPrint();
  return outcome;
}

TDayWagePrintOutcome TTGLPrintDialog::PrintClick() {
  return Output(false);
}

TDayWagePrintOutcome TTGLPrintDialog::PreviewClick() {
  return Output(true);
}

// ---- TTGLDrucken

TTGLDrucken::TTGLDrucken(TTGLPrintServices services, const QString& mode, QWidget* parent)
    : TTGLPrintDialog(
          std::move(services), TDayWagePrintKind::Document,
          mode == u"RE" ? QStringLiteral("Rechnung") : QStringLiteral("Lieferschein"),
          mode == u"RE" ? QStringLiteral("Regierec*.FDT") : QStringLiteral("Lief*.FDT"),
          mode == u"RE" ? QStringLiteral("Regierechnung") : QStringLiteral("Regielieferschein"),
          parent),
      invoice_(mode == u"RE") {
  // The booking fields are built in both modes, so that TakeOptions and SetHeadPosition can use
  // them without a null check; for a delivery note the panel around them is merely hidden.
  auto* form = new QFormLayout;
  bookingDate_ = new QDateEdit;
  bookingDate_->setObjectName(QStringLiteral("BucDate"));
  bookingDate_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  bookingDate_->setDate(services_.Today ? services_.Today() : QDate::currentDate());
  book_ = new QCheckBox(QStringLiteral("verbuchen"));
  book_->setObjectName(QStringLiteral("VerbuchBox"));
  book_->setToolTip(QStringLiteral("Verbuchung nur bei Druck aktiv!"));
  material_ = new QCheckBox(QStringLiteral("Material verbuchen"));
  material_->setObjectName(QStringLiteral("MaterialBox"));
  costCentre_ = new QLineEdit;
  costCentre_->setObjectName(QStringLiteral("TGLKostenstelle"));
  costCentre_->setMaxLength(8);
  revenue_ = new QLineEdit;
  revenue_->setObjectName(QStringLiteral("TGLErloeskonto"));
  revenue_->setMaxLength(8);
  skontoPro_ = new QDoubleSpinBox;
  skontoPro_->setObjectName(QStringLiteral("TGLSkontoPro"));
  skontoPro_->setDecimals(2);
  skontoPro_->setRange(0, 9.99);
  days_ = new QSpinBox;
  days_->setObjectName(QStringLiteral("TGLTage"));
  days_->setRange(0, 999);
  euro_ = new QCheckBox(QStringLiteral("Ausgabe Euro"));
  euro_->setObjectName(QStringLiteral("EuroBox"));
  form->addRow(QStringLiteral("Buchungsdatum:"), bookingDate_);
  form->addRow(book_);
  form->addRow(material_);
  form->addRow(QStringLiteral("Kostenstelle:"), costCentre_);
  form->addRow(QStringLiteral("Erlöskonto:"), revenue_);
  form->addRow(QStringLiteral("Skonto % :"), skontoPro_);
  form->addRow(QStringLiteral("Tage:"), days_);
  form->addRow(euro_);
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("BucPanel"));
  panel->setLayout(form);
  panel->setVisible(invoice_);
  formPage_->layout()->addWidget(panel);
  // With the conversion on, amounts are in euro already.
  if (services_.Controll->Firm().Settings.EuroKonv) euro_->hide();
  // editingFinished comes on Enter or when the field loses the focus, so the head record is not
  // rewritten for each keystroke.
  connect(skontoPro_, &QDoubleSpinBox::editingFinished, this, [this] { StoreDiscount(); });
  connect(days_, &QSpinBox::editingFinished, this, [this] { StoreDiscount(); });
}

// Fills the discount fields from the head record; if it cannot be read they keep their values. The
// name hides the base's method, which is not virtual, so the fields are filled only when the call
// goes through TTGLDrucken.
void TTGLDrucken::SetHeadPosition(uint32_t position) {
  head_ = position;
  TTGLPrintDialog::SetHeadPosition(position);
  TVAccess heads("TGH_Dialog");
  if (!print::OpenCatalogueView(*services_.Controll, kTableTglh, heads)) return;
  heads.SetPosition(position);
  if (heads.GetDirect() != 0) return;
  skontoPro_->setValue(fields::Real(heads, "SkontoPro"));
  // The record's "Skonto" holds the days and "SkontoPro" the percentage: 2 % within 14 days is
  // SkontoPro 2.0 and Skonto 14.
  days_->setValue(int(fields::Real(heads, "Skonto")));
}

// Writes both terms back. The record is read by position before the two fields are set, so Update
// returns its other fields as they were read. Without a head, or when the record cannot be read,
// nothing is written.
void TTGLDrucken::StoreDiscount() {
  if (head_ == 0) return;
  TVAccess heads("TGH_Dialog");
  if (!print::OpenCatalogueView(*services_.Controll, kTableTglh, heads)) return;
  heads.SetPosition(head_);
  if (heads.GetDirect() != 0) return;
  heads.SetFieldValue("SkontoPro", skontoPro_->value());
  heads.SetFieldValue("Skonto", double(days_->value()));
  heads.Update();
}

void TTGLDrucken::TakeOptions(TDayWagePrintOptions& options) {
  // Stored first, so that the head record agrees with the options below even if neither field has
  // raised editingFinished yet.
  StoreDiscount();
  const auto& settings = services_.Controll->Firm().Settings;
  // isVisible is false when the box itself is hidden, when its panel is hidden for a delivery
  // note, and while the dialog is not shown; a tick has no effect then.
  options.outputEuro = euro_->isVisible() && euro_->isChecked();
  options.euroRate = settings.EuroKurs;
  options.taxNumber = services_.Controll->Firm().Settings.Steuernummer;
  TDayWageBookingRequest& b = options.booking;
  b.bookInvoice = invoice_ && book_->isChecked();
  b.bookStock = material_->isChecked();
  b.bookingDate = bookingDate_->date();
  b.skontoPro = skontoPro_->value();
  b.skontoTage = days_->value();
  b.erloeskonto = revenue_->text().trimmed();
  b.kostenstelle = costCentre_->text().trimmed();
  b.BookJournal = services_.BookJournal;
}

// Sets layout and options directly instead of going through TakeOptions, so the dialog's fields
// play no part and no discount is written back.
TDayWagePrintOutcome TTGLDrucken::PrintProject(const QString& layoutFile, const QString& status) {
  Run().SetLayoutFile(QDir(services_.Controll->GetFirmPath(9)).filePath(layoutFile));
  // Emptying the options drops a booking request left by an earlier print of this dialog. It drops
  // the tax number too, which is why that is set again afterwards.
  Run().Options() = {};
  Run().Options().taxNumber = services_.Controll->Firm().Settings.Steuernummer;
  (void)status;
  return Run().Preview();
}

void TTGLDrucken::PreviewDocument(const TTGLPrintServices& services, QWidget* parent,
                                  uint32_t head) {
  QString status;
  {
    // The block ends the view's life before the dialog opens its own on the same table; only the
    // status is carried out of it.
    TVAccess heads("TGH_Preview");
    if (!print::OpenCatalogueView(*services.Controll, kTableTglh, heads)) return;
    heads.SetPosition(head);
    if (heads.GetDirect() != 0) return;
    status = fields::Trimmed(heads, "Status");
  }
  // Both delivery statuses, unprinted and printed, lead to the delivery note's layout; any other
  // status gets the invoice's.
  const bool note = status == QLatin1String(kDelivery) || status == QLatin1String(kDeliveryPrinted);
  TTGLDrucken dialog(services, status, parent);
  dialog.SetHeadPosition(head);
  dialog.PrintProject(
      note ? QStringLiteral("Lieferschein.FDT") : QStringLiteral("Regierechnung.FDT"), status);
}

// ---- TTGLListen

TTGLListen::TTGLListen(TTGLPrintServices services, QWidget* parent)
    : TTGLPrintDialog(std::move(services), TDayWagePrintKind::DayList, QStringLiteral("Tagesliste"),
                      QStringLiteral("Regie*.FRT"), QStringLiteral("Regieliste"), parent) {}

// ---- TTGLArchivListe

TTGLArchivListe::TTGLArchivListe(TTGLPrintServices services, QWidget* parent)
    : TTGLPrintDialog(std::move(services), TDayWagePrintKind::ArchiveList,
                      QStringLiteral("Archivliste"), QStringLiteral("RgAr*.FRT"),
                      QStringLiteral("Regieliste"), parent) {
  auto* form = new QFormLayout;
  auto* dates = new QHBoxLayout;
  from_ = new QDateEdit;
  from_->setObjectName(QStringLiteral("TGLARDate"));
  to_ = new QDateEdit;
  to_->setObjectName(QStringLiteral("WKDateEdit1"));
  // Qt shows the special value text only while the date equals the minimum, so the minimum and the
  // start value must be the same date for the field to look empty.
  for (QDateEdit* d : {from_, to_}) {
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(kNoDate);
    dates->addWidget(d);
  }
  // The second date takes no part in the selection.
  to_->setEnabled(false);
  form->addRow(QStringLiteral("Datum von .. bis:"), dates);
  invoice_ = new QComboBox;
  invoice_->setObjectName(QStringLiteral("TGLARReNr"));
  invoice_->setEditable(true);
  // The blank first entry is the start value and leaves the invoice number in the options empty.
  invoice_->addItem(QString());
  TVAccess archive("TGA_List");
  if (print::OpenCatalogueView(*services_.Controll, kTableTgla, archive)) {
    QStringList seen;
    // Reads rows until the status is no longer 0. An invoice can have several rows, so each number
    // is taken once, in the order of its first appearance: A1, A1, A2 gives A1, A2.
    for (int16_t s = archive.GetFirst(); s == 0; s = archive.GetNext()) {
      const QString number = fields::Trimmed(archive, "RechnungsNr");
      if (!number.isEmpty() && !seen.contains(number)) seen << number;
    }
    invoice_->addItems(seen);
  }
  form->addRow(QStringLiteral("Rechnungsnummer:"), invoice_);
  kind_ = new QComboBox;
  kind_->setObjectName(QStringLiteral("Typ"));
  kind_->addItems({QStringLiteral("Alle"), QStringLiteral("Material"), QStringLiteral("Personal"),
                   QStringLiteral("Lohnart")});
  form->addRow(QStringLiteral("Buchungsart:"), kind_);
  auto* panel = new QWidget;
  panel->setLayout(form);
  formPage_->layout()->addWidget(panel);
}

void TTGLArchivListe::TakeOptions(TDayWagePrintOptions& options) {
  options.archiveFrom = from_->date() == kNoDate ? QDate() : from_->date();
  options.archiveInvoice = invoice_->currentText().trimmed();
  const QString kind = kind_->currentText();
  // The texts must equal the entries added in the constructor. A text that matches none of the
  // three, such as "Alle", gives a null QChar.
  options.archiveKind = kind == u"Material"   ? QChar(u'M')
                        : kind == u"Personal" ? QChar(u'P')
                        : kind == u"Lohnart"  ? QChar(u'L')
                                              : QChar();
}

}  // namespace jobcost
