/*
 * Prints or previews dunning letters and keeps the RTF texts they use. The constructor builds the
 * three pages and opens the tables, and FormShow sets the defaults whenever the window is shown.
 * Both buttons lead to Run, which takes the options from the controls, lets TDunningLetters build
 * the pages and sends them to the preview or a printer; the changes to the items wait in the
 * letters' plan until the print has succeeded. The text page works on one level at a time, held in
 * textLevel_, and writes its editors back when the focus, the level, the page or the window is
 * left.
 */
#include "receivables/forms/MahnPrint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "PathLookup.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TableIds.h"
#include "VAccess.h"
#include "documents/core/DocBookingPlan.h"
#include "receivables/core/DunningLetters.h"
#include "report/core/ReportOutput.h"
#include "report/forms/WKGetReportPanel.h"

using namespace receivables;

namespace {

// Dates are exchanged as day numbers counted from here: 30.12.1899 is 0 and 01.01.1900 is 2.
const QDate kEpoch(1899, 12, 30);

// Ends a path with a slash so that a file name can be appended. An empty path stays empty, because
// a lone slash would point to the root folder.
QString Folder(const QString& path) {
  if (path.isEmpty() || path.endsWith(u'/')) return path;
  return path + u'/';
}

// The index is not checked. The one caller passes 0 to 4, the same numbers that serve as button
// ids and as the sort option.
QString SortCaptionText(int sort) {
  static const char* const kSorts[] = {"Konto / Datum", "Datum / Konto", "Belegnummer",
                                       "noch offen", "Zahlung erwartet"};
  return QString::fromUtf8(kSorts[sort]);
}

}  // namespace

TMahnPrint::TMahnPrint(TMahnPrintServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("MahnPrint"));
  setWindowTitle(kDunningCaption);
  resize(620, 520);
  auto* layout = new QVBoxLayout(this);
  // The order of the tabs is fixed: PageChanged, FormShow and SelectSort go by the indexes 0 for
  // the selection and 1 for the texts.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildSelectionPage(), QStringLiteral("Auswahl"));
  pages_->addTab(BuildTextsPage(), QStringLiteral("Mahntexte"));
  if (services_.PrinterPanel) {
    printerPanel_ =
        new print::TPrintSettingsPanel(print::DunningPrintForm(), *services_.PrinterPanel, pages_);
    pages_->addTab(printerPanel_, QStringLiteral("Drucker"));
  } else {
    // An empty page keeps the tab in its place at index 2, where it is then disabled.
    pages_->addTab(new QWidget(pages_), QStringLiteral("Drucker"));
    pages_->setTabEnabled(2, false);
  }
  layout->addWidget(pages_, 1);
  // Connected only after the pages are added: adding the first tab already changes the current
  // index, and PageChanged would then use buttons and a progress bar that do not exist yet.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });

  auto* bar = new QHBoxLayout;
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  // The bar shows steps, not letters: Run sets 10, 30, 50 and 60 and goes back to 0 at the end.
  progress_->setRange(0, 70);
  progress_->setValue(0);
  bar->addWidget(progress_, 1);
  preview_ = new QPushButton(QStringLiteral("&Anzeigen"), this);
  preview_->setObjectName(QStringLiteral("TButtonPreview"));
  preview_->setToolTip(
      QStringLiteral("Anzeige der OPs! Keine Verbuchung und erhöhung der Mahnstufe im "
                     "Anzeigemodus!"));
  print_ = new QPushButton(QStringLiteral("&Drucken"), this);
  print_->setObjectName(QStringLiteral("TButtonPrint"));
  print_->setToolTip(QStringLiteral("Drucken und verbuchen der OPs!"));
  close_ = new QPushButton(QStringLiteral("Be&enden"), this);
  close_->setObjectName(QStringLiteral("TButtonESC"));
  bar->addWidget(preview_);
  bar->addWidget(print_);
  bar->addWidget(close_);
  layout->addLayout(bar);
  connect(preview_, &QPushButton::clicked, this, &TMahnPrint::TButtonPreviewClick);
  connect(print_, &QPushButton::clicked, this, &TMahnPrint::TButtonPrintClick);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  TForm_Controll* controll = services_.Controll;
  items_ = std::make_unique<TVAccess>("OPM_OPs");
  items_->SetTableName("OP_Table");
  customers_ = std::make_unique<TVAccess>("OPM_DEB");
  customers_->SetTableName("DEB_Table");
  projects_ = std::make_unique<TVAccess>("OPM_FKT");
  projects_->SetTableName("FKT_Table");
  // Open items and customers are both required; Run does nothing while opened_ is false.
  opened_ = controll && controll->OpenTable(kTableOp, *items_) &&
            controll->OpenTable(kTableCustomer, *customers_);
  // Projects are optional. If their table does not open, the pointer is emptied and the letters
  // get a null project source.
  if (controll && !controll->OpenTable(kTableProject, *projects_)) projects_.reset();
}

// Defined here because the header only declares TVAccess, and unique_ptr needs the complete type
// to delete it.
TMahnPrint::~TMahnPrint() = default;

QWidget* TMahnPrint::BuildSelectionPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  chooser_ = new print::TWKGetReportPanel(services_.Controll, services_.Output, page);
  chooser_->setObjectName(QStringLiteral("WKGetReport1"));
  chooser_->setMinimumWidth(220);
  layout->addWidget(chooser_, 1);

  auto* options = new QVBoxLayout;
  auto* sorts = new QGroupBox(QStringLiteral("Sortierung nach"), page);
  sorts->setObjectName(QStringLiteral("RG_Mahn"));
  auto* sortLayout = new QVBoxLayout(sorts);
  sort_ = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    auto* item = new QRadioButton(SortCaptionText(i), sorts);
    // The loop index becomes the button id, which Options passes on as the sort.
    sort_->addButton(item, i);
    sortLayout->addWidget(item);
  }
  sort_->button(0)->setChecked(true);
  options->addWidget(sorts);

  auto* kinds = new QGroupBox(QStringLiteral("Mahnart"), page);
  kinds->setObjectName(QStringLiteral("RGMahnart"));
  auto* kindLayout = new QVBoxLayout(kinds);
  kind_ = new QButtonGroup(this);
  const char* const kindNames[] = {"alle fälligen", "gekennzeichnete"};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(kindNames[i]), kinds);
    kind_->addButton(item, i);
    kindLayout->addWidget(item);
  }
  // Id 1 is what Options reads as markedOnly, so by default just the marked items are dunned.
  kind_->button(1)->setChecked(true);
  options->addWidget(kinds);

  auto* letters = new QGroupBox(QStringLiteral("Mahnungen"), page);
  auto* grid = new QGridLayout(letters);
  collect_ = new QCheckBox(QStringLiteral("sammeln"), letters);
  collect_->setObjectName(QStringLiteral("CBsammeln"));
  collect_->setChecked(true);
  raise_ = new QCheckBox(QStringLiteral("Mahnstufe erhöhen"), letters);
  raise_->setObjectName(QStringLiteral("CBMSerhoehen"));
  raise_->setChecked(true);
  minimum_ = new QDoubleSpinBox(letters);
  minimum_->setObjectName(QStringLiteral("Mindestbetrag"));
  minimum_->setRange(0, 9999999.99);
  minimum_->setDecimals(2);
  cutOff_ = new QDateEdit(letters);
  cutOff_->setObjectName(QStringLiteral("ZahlDateBis"));
  cutOff_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  cutOff_->setCalendarPopup(true);
  grace_ = new QSpinBox(letters);
  grace_->setObjectName(QStringLiteral("Zahlfrist"));
  grace_->setRange(0, 999);
  grid->addWidget(collect_, 0, 0);
  grid->addWidget(raise_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Mindestbetrag:"), letters), 1, 0);
  grid->addWidget(minimum_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("berücksichtigt bis:"), letters), 2, 0);
  grid->addWidget(cutOff_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Frist in Tagen:"), letters), 3, 0);
  grid->addWidget(grace_, 3, 1);
  options->addWidget(letters);

  auto* interest = new QGroupBox(QStringLiteral("Verzugszinsen"), page);
  auto* igrid = new QGridLayout(interest);
  interest_ = new QCheckBox(QStringLiteral("berechnen"), interest);
  interest_->setObjectName(QStringLiteral("CBVZinsen"));
  fromLevel_ = new QSpinBox(interest);
  fromLevel_->setObjectName(QStringLiteral("WKSEabMahnstufe"));
  fromLevel_->setRange(0, 9);
  rate_ = new QDoubleSpinBox(interest);
  rate_->setObjectName(QStringLiteral("Zinsen"));
  rate_->setRange(0, 100);
  rate_->setDecimals(2);
  igrid->addWidget(interest_, 0, 0, 1, 2);
  igrid->addWidget(new QLabel(QStringLiteral("ab Mahnstufe:"), interest), 1, 0);
  igrid->addWidget(fromLevel_, 1, 1);
  igrid->addWidget(new QLabel(QStringLiteral("Zinssatz p.a.:"), interest), 2, 0);
  igrid->addWidget(rate_, 2, 1);
  // The first level and the rate can be edited only while interest is ticked.
  connect(interest_, &QCheckBox::toggled, this, [this](bool on) {
    fromLevel_->setEnabled(on);
    rate_->setEnabled(on);
  });
  options->addWidget(interest);
  options->addStretch(1);
  layout->addLayout(options);
  return page;
}

QWidget* TMahnPrint::BuildTextsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* head = new QHBoxLayout;
  levels_ = new QButtonGroup(this);
  head->addWidget(new QLabel(QStringLiteral("Mahnstufe:"), page));
  for (int level = 1; level <= 3; ++level) {
    auto* button = new QPushButton(QString::number(level), page);
    button->setObjectName(QStringLiteral("Mahnstufe%1").arg(level));
    button->setCheckable(true);
    // The id is the level itself, 1 to 3, so the fee of a level stands at fees_[level - 1].
    levels_->addButton(button, level);
    head->addWidget(button);
  }
  levels_->setExclusive(true);
  connect(levels_, &QButtonGroup::idClicked, this, [this](int level) { MahnstufeClick(level); });
  head->addSpacing(20);
  head->addWidget(new QLabel(QStringLiteral("Mahngebühr:"), page));
  fee_ = new QLineEdit(page);
  fee_->setObjectName(QStringLiteral("WKNEMahngeb"));
  fee_->setReadOnly(true);
  fee_->setToolTip(QStringLiteral("Voreinstellung der Mahngebühren in Betriebsdaten möglich!"));
  head->addWidget(fee_);
  head->addStretch(1);
  layout->addLayout(head);
  layout->addWidget(new QLabel(QStringLiteral("Vortext:"), page));
  intro_ = new QTextEdit(page);
  intro_->setObjectName(QStringLiteral("RichEdit1"));
  // The event filter is what saves the text once the editor loses the focus.
  intro_->installEventFilter(this);
  layout->addWidget(intro_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Abschlußtext:"), page));
  closing_ = new QTextEdit(page);
  closing_->setObjectName(QStringLiteral("RichEdit2"));
  closing_->installEventFilter(this);
  layout->addWidget(closing_, 1);
  auto* note =
      new QLabel(QStringLiteral("Mahntexte werden bei verlassen automatisch gespeichert!"), page);
  layout->addWidget(note);
  return page;
}

// The service, when set, replaces the clock for the cut-off date and for the letters alike.
double TMahnPrint::Today() const {
  if (services_.Today) return services_.Today();
  return double(kEpoch.daysTo(QDate::currentDate()));
}

// Each show event runs FormShow, so interest, cut-off date and grace days return to their
// defaults, while sort, kind and minimum amount keep the user's choice.
void TMahnPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TMahnPrint::FormShow() {
  if (printerPanel_) printerPanel_->Show();
  interest_->setChecked(false);
  // Disabled by hand, because toggled is not emitted when the box was unticked already, as it is
  // at the first show.
  fromLevel_->setEnabled(false);
  rate_->setEnabled(false);
  // The cast drops a fraction of the day number: 46000.75 gives day 46000.
  cutOff_->setDate(kEpoch.addDays(qint64(Today())));
  grace_->setValue(14);
  if (services_.Controll) {
    TGetFir_Para firm(*services_.Controll);
    const std::array<double, 3> fees = firm.GetDunningFees();
    // Fees are held in whole cents and divided by 100 for display, so 500 is shown as 5.00.
    for (size_t i = 0; i < 3; ++i) fees_[i] = Cents(fees[i]);
  }
  if (services_.Output) services_.Output->MailRecipient.clear();
  print::TWKGetReport& chooser = chooser_->Chooser();
  chooser.SetDBName(QStringLiteral("Mahnung"));
  if (services_.Controll) chooser.SetDirectory(services_.Controll->GetFirmPath(9));
  // The layout is shown after the data area and the directory are set. On another page this waits
  // until PageChanged gets page 0.
  if (pages_->currentIndex() == 0) chooser.ShowFirstLayout();
}

// A sort out of range is moved to the nearest valid one: 7 selects 4 and -1 selects 0.
void TMahnPrint::SelectSort(int sort) {
  pages_->setCurrentIndex(0);
  if (QAbstractButton* item = sort_->button(std::clamp(sort, 0, 4))) item->setChecked(true);
}

// Takes a snapshot of the controls. Run reads it once before the letters are built, so later
// changes in the window do not reach a run that is under way.
TDunningOptions TMahnPrint::Options() const {
  TDunningOptions options;
  options.sort = sort_->checkedId();
  options.markedOnly = kind_->checkedId() == 1;
  options.collect = collect_->isChecked();
  options.raiseLevel = raise_->isChecked();
  options.minimumCents = Cents(minimum_->value());
  options.cutOff = double(kEpoch.daysTo(cutOff_->date()));
  options.graceDays = grace_->value();
  options.interest = interest_->isChecked();
  options.interestFromLevel = fromLevel_->value();
  options.interestRate = rate_->value();
  options.feeCents = fees_;
  return options;
}

void TMahnPrint::TButtonPrintClick() {
  Run(false);
}

void TMahnPrint::TButtonPreviewClick() {
  Run(true);
}

// Preview and print share the way up to the finished pages. After that the preview returns without
// touching the plan, while the print executes it once the pages are out.
void TMahnPrint::Run(bool preview) {
  MessageService& messages = CurrentMessageService();
  // Cleared before the early returns, so that the recipient of an earlier run cannot remain when
  // this one makes no pages.
  if (services_.Output) services_.Output->MailRecipient.clear();
  if (!opened_) return;
  print::TWKGetReport& chooser = chooser_->Chooser();
  print::TWKLayoutForm* form = chooser.GetReportForm();
  if (!form || !form->Report()) return;
  print::TWKQuickRep& report = *form->Report();
  progress_->setValue(10);
  // The panel's printer settings have to be in the report before the letters are laid out with it.
  if (printerPanel_) printerPanel_->ApplyPanelToReport(report);
  TDunningLetterSources sources{items_.get(),
                                customers_.get(),
                                projects_.get(),
                                &messages,
                                services_.Controll ? services_.Controll->GetFirmPath(5) : QString(),
                                Today()};
  TDunningLetters letters(sources, Options(), preview);
  progress_->setValue(30);
  print::TReportPages pages = letters.Run(report, chooser.FileName);
  progress_->setValue(50);
  // No pages means nothing to print and nothing to write; the bar goes back and the window stays
  // as it was.
  if (pages.pages.empty()) {
    progress_->setValue(0);
    return;
  }
  // Set before the output is called and only when there are pages; the preview branch clears it
  // again afterwards.
  if (services_.Output) services_.Output->MailRecipient = letters.MailRecipient();
  if (preview) {
    pages.title = QStringLiteral("Mahnung");
    if (services_.Output) services_.Output->Preview(pages, {});
    if (services_.Output) services_.Output->MailRecipient.clear();
    progress_->setValue(0);
    return;
  }
  // The first available way is taken: the Print service, then the printer panel, then Output. With
  // none of them printed stays false, and the branch below drops the plan.
  QString error;
  bool printed = false;
  if (services_.Print)
    printed = services_.Print(pages, error);
  else if (printerPanel_)
    printed = printerPanel_->Print(pages, services_.Output, &error);
  else if (services_.Output) {
    services_.Output->Print(pages);
    printed = true;
  }
  progress_->setValue(60);
  if (!printed) {
    // The planned changes are discarded, so items whose letters did not come out keep their level.
    // The reason, if one was given, stands above the general message.
    letters.Plan().Clear();
    messages.Show(MessageKind::Error, kDunningCaption,
                  error.isEmpty() ? print::kPrintNotCompletedMessage
                                  : error + u'\n' + print::kPrintNotCompletedMessage);
    progress_->setValue(0);
    return;
  }
  // The items are written only at this point, after the letters have been printed.
  if (!letters.Plan().Execute(&error)) messages.Show(MessageKind::Error, kDunningCaption, error);
  progress_->setValue(0);
  // A second print must not raise the level again.
  raise_->setChecked(false);
}

// ---- "Mahntexte"

QString TMahnPrint::TextFile(bool intro, int level) const {
  // The name is made of the kind, the level and the extension: the intro of level 2 is
  // MahnEin2.RTF, its closing text MahnAus2.RTF. An entry that is found gives its own path;
  // otherwise the composed path is returned, under which SaveText creates the file.
  const QString folder =
      Folder(services_.Controll ? services_.Controll->GetFirmPath(5) : QString());
  const QString name = (intro ? QStringLiteral("MahnEin") : QStringLiteral("MahnAus")) +
                       QString::number(level) + QStringLiteral(".RTF");
  std::string found;
  if (files::FindEntry(folder.toStdString(), name.toStdString(), files::EntryKind::kFile, &found))
    return QString::fromStdString(found);
  return folder + name;
}

void TMahnPrint::PageChanged(int page) {
  // The text page has nothing to print, so both buttons and the bar are hidden there. Leaving it
  // saves the two editors; textLevel_ is 0 until the page was opened once, so earlier page changes
  // write nothing.
  const bool texts = page == 1;
  preview_->setVisible(!texts);
  print_->setVisible(!texts);
  progress_->setVisible(!texts);
  if (texts) {
    fee_->setText(GridAmountText(double(fees_[0]) / 100.0));
    MahnstufeClick(1);
  } else if (textLevel_ > 0) {
    SaveText(true);
    SaveText(false);
  }
  if (page == 0) chooser_->Chooser().ShowFirstLayout();
}

void TMahnPrint::MahnstufeClick(int level) {
  // The editors still hold the previous level's texts, and SaveText takes the file name from
  // textLevel_, so both are saved before it changes.
  if (textLevel_ > 0) {
    SaveText(true);
    SaveText(false);
  }
  level = std::clamp(level, 1, 3);
  textLevel_ = level;
  if (QAbstractButton* button = levels_->button(level)) {
    button->setChecked(true);
    button->setFocus();
  }
  fee_->setText(GridAmountText(double(fees_[size_t(level - 1)]) / 100.0));
  for (bool intro : {true, false}) {
    QTextEdit* editor = intro ? intro_ : closing_;
    // Emptied first, so that a level without a file shows empty editors and not the texts of the
    // level before.
    editor->clear();
    editor->document()->setModified(false);
    const QString file = TextFile(intro, level);
    if (!QFile::exists(file)) continue;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
      CurrentMessageService().Show(
          MessageKind::Error, kDunningCaption,
          (intro ? QStringLiteral("Vortext: ") : QStringLiteral("Abschlußtext: ")) +
              QStringLiteral("\"%1\"\rkann nicht geöffnet werden! Text schon geöffnet?").arg(file));
      // The editor stays empty after a failed opening. SaveText skips empty documents, so the file
      // that could not be read is not overwritten with nothing.
      continue;
    }
    rtf::ReadRtf(*editor->document(), in.readAll());
    editor->document()->setModified(false);
  }
}

void TMahnPrint::SaveText(bool intro) {
  QTextEdit* editor = intro ? intro_ : closing_;
  // Level 0 means that no text was ever loaded, so there is no file to write to. An empty editor
  // leaves the file as it is.
  if (textLevel_ < 1 || editor->document()->isEmpty()) return;
  const QString file = TextFile(intro, textLevel_);
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(rtf::WriteRtf(*editor->document())) < 0) {
    CurrentMessageService().Show(
        MessageKind::Error, kDunningCaption,
        QStringLiteral("Der Mahntext \"%1\" konnte nicht gespeichert werden.").arg(file));
    return;
  }
  editor->document()->setModified(false);
}

// Only the side effect is wanted here: the event goes on to the base class, so the editors handle
// the loss of focus as usual.
bool TMahnPrint::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == intro_) SaveText(true);
    if (watched == closing_) SaveText(false);
  }
  return QDialog::eventFilter(watched, event);
}

// Closing by button or Escape comes through here, so a text still being edited is saved even if
// its editor has not lost the focus. The current directory goes back to the program's root, if one
// is known.
void TMahnPrint::done(int result) {
  SaveText(true);
  SaveText(false);
  if (services_.Controll) {
    if (const QString root = services_.Controll->Environment().RootDir; !root.isEmpty())
      QDir::setCurrent(root);
  }
  QDialog::done(result);
}
