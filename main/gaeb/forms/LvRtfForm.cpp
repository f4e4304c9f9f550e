/*
 * Exports the bill of quantities of one project as an RTF file. ChooseProject takes the project's
 * lock, reads its record into the fkt buffer and shows the recipient; StartExport asks for the
 * file, collects the settings and hands everything to RunLvRtfExport with callbacks into this
 * window. The run stays on the calling thread: StepProgress processes events between steps, so a
 * click on "Abbruch" can set the flag the export polls. running_ keeps other actions out
 * meanwhile, and locked_ records whether a lock has to be given back.
 */
#include "gaeb/forms/LvRtfForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "calc/core/PosKalk.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "gaeb/core/word/LvRtfViews.h"
#include "projectdata/core/FieldReads.h"

namespace {

namespace w = gaeb::word;

// One check box of the export group. Options() looks the box up by this name and uses the result
// unchecked, so a name must be the same in both places.
struct Option {
  const char* name;
  const char* caption;
  bool on;
};
// The page "Einstellungen" with its defaults; nothing of it is stored.
constexpr Option kOptions[] = {
    {"cbxMitKurztext", "Kurztext ausgeben", true},  {"cbxMitLangtext", "Langtext ausgeben", true},
    {"cbxMitVortext", "Vortext ausgeben", true},    {"cbxMitEndtext", "Endtext ausgeben", true},
    {"cbxTitelsumme", "Titelsumme ausgeben", true}, {"cbxLossumme", "Lossumme ausgeben", true},
    {"cbxTextAufloesen", "Text auflösen", true},
};

constexpr int kInformation = 0, kError = 1;

}  // namespace

TLvRtf_Form::TLvRtf_Form(TLvRtfFormServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(kWindowName);
  setWindowTitle(kCaption);
  setMinimumSize(370, 390);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // Created without a parent; addTab below hands the page to the tab widget, which then owns it.
  auto* exportPage = new QWidget;
  exportPage->setObjectName(QStringLiteral("TabSheet1"));
  settings_ = new QWidget;
  settings_->setObjectName(QStringLiteral("TabSheet2"));
  pages_->addTab(exportPage, QStringLiteral("Exportieren"));
  pages_->addTab(settings_, QStringLiteral("Einstellungen"));
  BuildExportPage(exportPage);
  BuildSettingsPage(settings_);
  layout->addWidget(pages_);

  toolbar_ = new QToolBar(QStringLiteral("Steuerung"), this);
  toolbar_->setObjectName(QStringLiteral("Steuerung"));
  const auto button = [this](const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    toolbar_->addWidget(b);
    return b;
  };
  butBeenden_ = button("TButtonBeenden", QStringLiteral("Be&enden"), {});
  butProjekt_ = button("butProjekt", QStringLiteral("Projekt auswählen"),
                       QStringLiteral("Projekt aus der Projektübersicht wählen"));
  butExport_ =
      button("butExport", QStringLiteral("Export starten"), QStringLiteral("Export starten"));
  layout->addWidget(toolbar_);
  connect(butBeenden_, &QPushButton::clicked, this, &QWidget::close);
  connect(butProjekt_, &QPushButton::clicked, this, &TLvRtf_Form::ChooseProject);
  connect(butExport_, &QPushButton::clicked, this, &TLvRtf_Form::StartExport);
  // Both start disabled: InitTables enables the project choice once the views are open, and
  // ChooseProject enables the export once a project is locked and read.
  butProjekt_->setEnabled(false);
  butExport_->setEnabled(false);
}

TLvRtf_Form::~TLvRtf_Form() {
  // Covers a window that is destroyed without having been closed; after closeEvent it does
  // nothing, as locked_ is false by then.
  ReleaseLock();
}

void TLvRtf_Form::BuildExportPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* info = new QGroupBox(QStringLiteral("Projektinfo"), page);
  auto* form = new QFormLayout(info);
  // Widths in characters; the texts are shown whole.
  const auto field = [&](const char* name, const QString& label, int width) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * width);
    form->addRow(label, edit);
  };
  field("PNr", QStringLiteral("Projektnummer:"), 8);
  field("PDatum", QStringLiteral("Datum:"), 10);
  field("Name1", QStringLiteral("Anschrift:"), 30);
  // The rows without a label continue the address begun by "Name1".
  for (const char* name : {"Name2", "Name3", "Strasse", "Ort"}) field(name, QString(), 30);
  layout->addWidget(info);
  status_ = new QLabel(page);
  status_->setObjectName(QStringLiteral("labStatus"));
  status_->setWordWrap(true);
  layout->addWidget(status_);
  dauer_ = new QLabel(page);
  dauer_->setObjectName(QStringLiteral("labDauer"));
  dauer_->hide();
  layout->addWidget(dauer_);
  progress_ = new QProgressBar(page);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, 100);
  progress_->hide();
  layout->addWidget(progress_);
  auto* row = new QHBoxLayout;
  butAbbruch_ = new QPushButton(QStringLiteral("Abbruch"), page);
  butAbbruch_->setObjectName(QStringLiteral("butAbbruch"));
  butAbbruch_->setToolTip(QStringLiteral("Übernahme abbrechen!"));
  // Shown by StartExport for the length of a run.
  butAbbruch_->hide();
  butEinstellungen_ = new QPushButton(QStringLiteral("Exporteinstellungen festlegen"), page);
  butEinstellungen_->setObjectName(QStringLiteral("butExportEinstellungen"));
  butDaten_ = new QPushButton(QStringLiteral("Daten"), page);
  butDaten_->setObjectName(QStringLiteral("Button2"));
  row->addWidget(butAbbruch_);
  row->addStretch();
  row->addWidget(butEinstellungen_);
  row->addWidget(butDaten_);
  layout->addLayout(row);
  layout->addStretch();
  connect(butAbbruch_, &QPushButton::clicked, this, &TLvRtf_Form::RequestCancel);
  connect(butEinstellungen_, &QPushButton::clicked, this,
          [this] { pages_->setCurrentWidget(settings_); });
  connect(butDaten_, &QPushButton::clicked, this, [this] {
    if (projectNo_.trimmed().isEmpty() || !services_.ShowProjectData) return;
    // Passes the position of the fkt view, so the view must still stand on the chosen project; the
    // check above turns the click away while no project is chosen.
    services_.ShowProjectData(this, tables_.fkt.Position());
  });
}

void TLvRtf_Form::BuildSettingsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* exportGroup = new QGroupBox(QStringLiteral("Einstellungen für den Export"), page);
  auto* exportLayout = new QVBoxLayout(exportGroup);
  for (const Option& o : kOptions) {
    auto* box = new QCheckBox(QString::fromUtf8(o.caption));
    box->setObjectName(QString::fromLatin1(o.name));
    box->setChecked(o.on);
    exportLayout->addWidget(box);
  }
  layout->addWidget(exportGroup);

  auto* more = new QGroupBox(QStringLiteral("Weitere Einstellungen"), page);
  auto* moreLayout = new QVBoxLayout(more);
  const auto check = [&](const char* name, const QString& caption, bool on) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    moreLayout->addWidget(box);
    return box;
  };
  check("cbxOhneRahmen", QStringLiteral("Tabelle ohne Rahmen"), false);
  check("cbxOpenAfterExport", QStringLiteral("Nach Export aufrufen"), true);
  check("cbxAbbruchLoeschen", QStringLiteral("Bei Abbruch Datei löschen"), false);
  layout->addWidget(more);

  auto* levelGroup = new QGroupBox(QStringLiteral("Ausgabeebene"), page);
  levelGroup->setObjectName(QStringLiteral("OBHeader1"));
  levelGroup->setToolTip(
      QStringLiteral("Ebene umschalten!|Alt 1,2,3 oder Click = Ebene umschalten!"));
  auto* levelLayout = new QHBoxLayout(levelGroup);
  auto* group = new QButtonGroup(levelGroup);
  // The button ids run from 1 to 3, so idClicked delivers the output level itself: levels_[0] is
  // "&1" with id 1 and stands for level 1.
  for (int i = 0; i < 3; ++i) {
    levels_[i] = new QRadioButton(QStringLiteral("&%1").arg(i + 1));
    levels_[i]->setObjectName(QStringLiteral("OBHeader1_%1").arg(i + 1));
    group->addButton(levels_[i], i + 1);
    levelLayout->addWidget(levels_[i]);
  }
  levels_[0]->setChecked(true);
  // idClicked comes from the user's click, not from setChecked. Code that ticks a level button
  // must therefore set level_ as well, as ChooseProject does.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { level_ = id; });
  layout->addWidget(levelGroup);

  auto* prices = new QGroupBox(QStringLiteral("Preis - Einstellungen"), page);
  auto* priceLayout = new QHBoxLayout(prices);
  auto* copper = new QCheckBox(QStringLiteral("Mit Kupferanteil"));
  copper->setObjectName(QStringLiteral("cbxKupferanteil"));
  cuLabel_ = new QLabel(QStringLiteral("DEL:"));
  cuLabel_->setObjectName(QStringLiteral("CULabel"));
  cuEdit_ = new QLineEdit;
  cuEdit_->setObjectName(QStringLiteral("CUEdit"));
  cuEdit_->setAlignment(Qt::AlignRight);
  cuEdit_->setToolTip(
      QStringLiteral("mit welcher DEL - Notiz soll das Projekt ausgegeben werden?"));
  priceLayout->addWidget(copper);
  priceLayout->addWidget(cuLabel_);
  priceLayout->addWidget(cuEdit_);
  priceLayout->addStretch();
  layout->addWidget(prices);
  layout->addStretch();
  const auto showQuote = [this](bool on) {
    cuLabel_->setVisible(on);
    cuEdit_->setVisible(on);
  };
  connect(copper, &QCheckBox::toggled, this, showQuote);
  const bool mitCU = services_.Controll && services_.Controll->Firm().Settings.mitCU;
  copper->setChecked(mitCU);
  // Called directly because setChecked sends no signal when the state stays the same: with mitCU
  // false the box was already unticked and the quote field would remain visible.
  showQuote(mitCU);
}

// Can be called without Controll: the window then stays closed to project choice and export, and
// the copper quote is left empty.
bool TLvRtf_Form::InitTables() {
  opened_ = services_.Controll != nullptr && tables_.Open(*services_.Controll);
  butProjekt_->setEnabled(opened_ && bool(services_.ChooseProject));
  if (services_.Controll) {
    const std::optional<double> del1 = services_.Controll->FirmSettings().DEL1;
    // A firm without a DEL1 value gets "0,00"; otherwise the value is shown with two decimals in
    // German notation.
    cuEdit_->setText(QLocale(QLocale::German).toString(del1.value_or(0), 'f', 2));
  }
  return opened_;
}

QLineEdit* TLvRtf_Form::Info(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

void TLvRtf_Form::ClearProjectInfo() {
  for (const char* name : {"PNr", "PDatum", "Name1", "Name2", "Name3", "Strasse", "Ort"})
    Info(name)->clear();
}

void TLvRtf_Form::Message(int kind, const QString& text) {
  // Without Controll the messages go to the current message service, so the window can report in
  // either case.
  MessageService& messages =
      services_.Controll ? services_.Controll->Messages() : CurrentMessageService();
  messages.Show(kind == kError ? MessageKind::Error : MessageKind::Information, kCaption, text);
}

// Locks the project and reports whether the export may go on. It returns true with LockBias 0 too,
// although no lock is held then, so callers must go by the result and not by locked_.
bool TLvRtf_Form::TakeLock(const QString& projectNo) {
  // The window holds one lock at most; the former one is given back before another is asked for.
  ReleaseLock();
  const gaeb::gaeb90::ExportServices lock =
      gaeb::gaeb90::ViewExportServices(tables_, services_.LockBias != 0);
  const int16_t status = lock.LockProject(projectNo);
  // Status 84 means that the record is in use elsewhere. The user is told, and the caller gives
  // up.
  if (status == 84) {
    setStatusTip(QStringLiteral("Datensatz wird bearbeitet!"));
    Message(kInformation, QStringLiteral("Datensatz wird bearbeitet!\nAusgabe nicht möglich"));
    return false;
  }
  // Set just for a lock that was really taken, so ReleaseLock does not unlock anything after a
  // plain read.
  locked_ = status == 0 && services_.LockBias != 0;
  return status == 0;
}

// May be called at any time and repeatedly: the flag makes a second call do nothing.
void TLvRtf_Form::ReleaseLock() {
  if (locked_) tables_.fkt.Unlock();
  locked_ = false;
}

void TLvRtf_Form::ChooseProject() {
  if (!opened_ || running_ || !services_.ChooseProject) return;
  // The old lock goes before the fkt buffer is cleared and before the dialog opens, so no project
  // stays locked while the user searches.
  ReleaseLock();
  tables_.fkt.Clear();
  pages_->setCurrentIndex(0);
  ClearProjectInfo();
  level_ = 1;
  levels_[0]->setChecked(true);
  projectNo_ = services_.ChooseProject(this).left(10);
  // Disabled until the new project is locked and read; the early returns below thus leave no
  // export possible.
  butExport_->setEnabled(false);
  if (projectNo_.trimmed().isEmpty()) {
    projectNo_.clear();
    return;
  }
  // Each choice puts the firm's quote back, so a quote typed in for one project is not carried
  // over to the next.
  if (services_.Controll)
    cuEdit_->setText(QLocale(QLocale::German)
                         .toString(services_.Controll->FirmSettings().DEL1.value_or(0), 'f', 2));
  // Besides locking, this brings the project's record into the fkt buffer, which was cleared above
  // and which the following lines read.
  if (!TakeLock(projectNo_.trimmed())) {
    projectNo_.clear();
    return;
  }
  TVAccess& fkt = tables_.fkt;
  // Replaces the number from the dialog by the key as the record holds it.
  projectNo_ = projects::fields::Text(fkt, "KEY").left(10);
  level_ = w::ProjectLevel(fkt);
  // The level is used as an index here, so it has to lie between 1 and 3; level 2 ticks
  // levels_[1].
  levels_[level_ - 1]->setChecked(true);
  const w::LvRtfRecipient r = w::ReadLvRtfRecipient(fkt);
  Info("Name1")->setText(r.name1);
  Info("Name2")->setText(r.name2);
  Info("Name3")->setText(r.name3);
  Info("Strasse")->setText(r.strasse);
  Info("Ort")->setText(r.ort);
  Info("PNr")->setText(r.projectNo);
  Info("PDatum")->setText(r.date);
  toolbar_->setFocus();
  butExport_->setEnabled(true);
}

w::LvRtfOptions TLvRtf_Form::Options() const {
  const auto ticked = [this](const char* name) {
    return findChild<QCheckBox*>(QString::fromLatin1(name))->isChecked();
  };
  w::LvRtfOptions o;
  o.kurztext = ticked("cbxMitKurztext");
  o.langtext = ticked("cbxMitLangtext");
  o.vortext = ticked("cbxMitVortext");
  o.endtext = ticked("cbxMitEndtext");
  o.titelsumme = ticked("cbxTitelsumme");
  o.lossumme = ticked("cbxLossumme");
  o.textAufloesen = ticked("cbxTextAufloesen");
  o.kupfer = ticked("cbxKupferanteil");
  // Read in German notation: "185,50" gives 185.5. Text that is no number gives 0.
  o.cuQuote = QLocale(QLocale::German).toDouble(cuEdit_->text().trimmed());
  o.level = level_;
  o.ohneRahmen = ticked("cbxOhneRahmen");
  return o;
}

// Ends the paths of StartExport once its file dialog has been shown: the working folder goes back
// to the root folder and the focus to the toolbar.
void TLvRtf_Form::RestoreFolder() const {
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
  toolbar_->setFocus();
}

// Switches the window between running and idle. Going idle first enables all four buttons and then
// corrects two of them, since project choice needs open views and the export needs a chosen
// project.
void TLvRtf_Form::SetRunning(bool on) {
  running_ = on;
  settings_->setEnabled(!on);
  for (QPushButton* b : {butBeenden_, butProjekt_, butExport_, butDaten_}) b->setEnabled(!on);
  if (!on) {
    butProjekt_->setEnabled(opened_ && bool(services_.ChooseProject));
    butExport_->setEnabled(!projectNo_.isEmpty());
  }
  butEinstellungen_->setVisible(!on);
}

void TLvRtf_Form::StartExport() {
  if (!opened_ || running_ || projectNo_.isEmpty()) return;
  const QString folder = services_.Controll ? services_.Controll->GetFirmPath(1) : QString();
  const QString proposed = QStringLiteral("lv.rtf");
  QString path;
  if (services_.SaveFile) {
    path = services_.SaveFile(this, folder, proposed);
  } else {
    // The dialog's own overwrite question is switched off because the window asks it below, which
    // also covers a path delivered by SaveFile.
    path = QFileDialog::getSaveFileName(this, kCaption, QDir(folder).filePath(proposed),
                                        QStringLiteral("RTF-Dateien (*.rtf)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  }
  if (path.isEmpty()) return RestoreFolder();
  MessageService& messages =
      services_.Controll ? services_.Controll->Messages() : CurrentMessageService();
  const QStorageInfo drive(QFileInfo(path).absolutePath());
  // A drive that cannot be examined counts as 0 free bytes, and the question below is skipped for
  // 0.
  const qint64 free = drive.isValid() ? drive.bytesAvailable() : 0;
  if (free > 0 && free < 100000) {
    const qint64 size = drive.bytesTotal();
    // The occupied space is the difference: of 1000000 bytes with 80000 free, 920000 are reported
    // as used.
    const QString text =
        QStringLiteral("Überprüfen Sie Laufwerkskapazität!\n\nSpeichergröße    : ") +
        QString::number(size) + QStringLiteral("\nbelegter Speicher: ") +
        QString::number(size - free) + QStringLiteral("\n\nfreier Speicher    : ") +
        QString::number(free);
    if (messages.Ask(MessageKind::Information, kCaption, text, MessageButtons::OkCancel,
                     MessageAnswer::Ok) != MessageAnswer::Ok)
      return RestoreFolder();
  }
  if (QFile::exists(path) &&
      messages.Ask(MessageKind::Warning, kCaption,
                   QStringLiteral("Die Datei existiert bereits, überschreiben?\n\nDatei: ") + path,
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return RestoreFolder();
  // The lock released after the last export is taken again for this one.
  if (!locked_ && services_.LockBias != 0 && !TakeLock(projectNo_.trimmed()))
    return RestoreFolder();

  // Comes after every question that can end the method early, so those returns have no running
  // state to undo.
  SetRunning(true);
  pages_->setCurrentIndex(0);
  // A cancel left from the last run would otherwise end this one at its first check.
  cancel_ = false;
  butAbbruch_->setEnabled(true);
  butAbbruch_->show();
  start_ = QDateTime::currentDateTime();
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->show();
  ShowStatus(QStringLiteral("Exportvorgang vorbereiten..."));
  dauer_->clear();

  // The calculation is owned here and passed on as a plain pointer, so it must live until
  // RunLvRtfExport has returned. Without Controll both the calculation and the firm settings stay
  // null.
  std::unique_ptr<TPos_Kalk> kalk;
  const TControllFirmSettings* firm = nullptr;
  if (services_.Controll) {
    kalk = std::make_unique<TPos_Kalk>(
        calc::KalkSettings::FromFirm(services_.Controll->Firm().Settings));
    firm = &services_.Controll->FirmSettings();
  }
  w::LvRtfServices services = w::ViewLvRtfServices(tables_, kalk.get(), firm);
  // The callbacks capture this window and are used during the run below. The cancel callback reads
  // cancel_ anew at each call, so a click made in the meantime is seen.
  services.ShowStatus = [this](const QString& text) { ShowStatus(text); };
  services.StepProgress = [this] { StepProgress(); };
  services.CancelRequested = [this] { return cancel_; };
  // The recipient is taken from the fields on the page, which ChooseProject filled and which are
  // read-only.
  w::LvRtfRecipient recipient;
  recipient.name1 = Info("Name1")->text();
  recipient.name2 = Info("Name2")->text();
  recipient.name3 = Info("Name3")->text();
  recipient.strasse = Info("Strasse")->text();
  recipient.ort = Info("Ort")->text();
  recipient.projectNo = Info("PNr")->text();
  recipient.date = Info("PDatum")->text();
  const bool deleteOnCancel =
      findChild<QCheckBox*>(QStringLiteral("cbxAbbruchLoeschen"))->isChecked();
  const w::ExportResult result = w::RunLvRtfExport(
      path, recipient, w::ReadLvRtfProject(tables_.fkt), Options(), services, deleteOnCancel);
  // The error text comes first; the message for the way the run ended follows it in the switch
  // below.
  if (!result.error.isEmpty()) Message(kError, result.error);

  progress_->setValue(progress_->maximum());
  progress_->hide();
  progress_->setValue(0);
  butAbbruch_->hide();
  // Released before the closing messages, so the project is not kept locked while a message waits
  // for an answer. The next export takes the lock again.
  ReleaseLock();
  switch (result.end) {
    case w::ExportEnd::kDone:
      ShowStatus(QStringLiteral("Export beendet!"));
      Message(kInformation, QStringLiteral("Export beendet!"));
      // The file is opened after a complete export, not after a cancelled or failed one.
      if (findChild<QCheckBox*>(QStringLiteral("cbxOpenAfterExport"))->isChecked()) {
        if (services_.OpenFile)
          services_.OpenFile(path);
        else
          QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }
      break;
    case w::ExportEnd::kCancelled:
      ShowStatus(QStringLiteral("Vorgang durch Benutzer abgebrochen!"));
      Message(kError, QStringLiteral("Vorgang durch Benutzer abgebrochen!"));
      break;
    case w::ExportEnd::kFailed:
      ShowStatus(QStringLiteral("Export nicht erfolgreich!"));
      Message(kError, QStringLiteral("Export nicht erfolgreich!"));
      break;
  }
  // Placed after the messages: until they are answered the window still counts as running and can
  // be neither closed nor started again.
  SetRunning(false);
  RestoreFolder();
  pages_->setCurrentIndex(0);
}

// Sets a flag and nothing more; the export stops when it next asks for it. The button is disabled
// so that one request is enough, and StartExport enables it again.
void TLvRtf_Form::RequestCancel() {
  cancel_ = true;
  butAbbruch_->setEnabled(false);
  ShowStatus(QStringLiteral("Bitte warten..."));
}

void TLvRtf_Form::ShowStatus(const QString& text) {
  status_->setText(text);
}

// Advances the bar by one and starts over at the end, since the number of steps is not known here:
// with a maximum of 100, the step after 99 goes to 0.
void TLvRtf_Form::StepProgress() {
  const int next = progress_->value() + 1;
  progress_->setValue(next >= progress_->maximum() ? 0 : next);
  if (start_.isValid()) {
    const qint64 seconds = start_.secsTo(QDateTime::currentDateTime());
    // Minutes and seconds with two digits each: 75 seconds appear as "Dauer: 01:15". Hours are not
    // split off, so 3700 seconds appear as "61:40".
    dauer_->setText(QStringLiteral("Dauer: %1:%2")
                        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    dauer_->show();
  } else {
    dauer_->hide();
  }
  // Lets the window repaint and delivers clicks during the run. Without it a cancel would not
  // arrive before the export ends, and with it other slots can be entered, which is why they test
  // running_.
  QApplication::processEvents();
}

void TLvRtf_Form::closeEvent(QCloseEvent* event) {
  // Closing inside a run is refused, as the export still uses the views, the callbacks and the
  // widgets of this window.
  if (running_) {
    event->ignore();
    return;
  }
  ReleaseLock();
  QWidget::closeEvent(event);
}
