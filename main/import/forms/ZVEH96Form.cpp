/*
 * Lets the user choose a ZVEH file, shows its text and header data, and takes it over into five
 * tables through a TZvehRun working in the background. Choosing a file fills fileName_ and
 * currency_ and enables "Daten übernehmen"; that click checks the preconditions, gathers options
 * and firm values, and starts the run. While it works, its signals feed the import page, and Ended
 * leads to FinishRun, which resets the controls and shows the collected notices. Widgets are
 * registered by object name in maps, through which the handlers reach them. run_ lives as long as
 * the window, so reference data read from one file is there for the next.
 */
#include "import/forms/ZVEH96Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "Controll.h"
#include "DurationEstimate.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/ImportRunSupport.h"

namespace {

constexpr int kPfad23 = 9;  // FirmPaths: Pfad1..Pfad9, then Pfad23

struct ViewSpec {
  TableId table;
  const char* name;
};
// The constructor fetches each of these tables from views_ with at(), which throws on a missing
// key, so an entry removed here must go there too.
constexpr ViewSpec kViews[] = {{kTableService, "LEI_Table"},
                               {kTableLongText, "LTX_Table"},
                               {kTableLongTextRich, "LTX_Neu_Table"},
                               {kTableMaterial, "MAT_Table"},
                               {kTableServiceParts, "LMA_Table"}};

// Compares only the part after the last dot, without regard to case: "zvehnorm.097" matches "097",
// "zvehnorm.097.bak" does not.
bool HasExtension(const QString& fileName, std::initializer_list<const char*> suffixes) {
  const QString suffix = QFileInfo(fileName).suffix();
  for (const char* s : suffixes)
    if (suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

TZVEH96_Form::TZVEH96_Form(TZVEH96FormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ZVEH96_Form"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(kWidth, kHeight);
  // The views must exist before the run is made, because the run receives plain pointers to them;
  // views_ stays the owner.
  OpenViews();
  run_ = std::make_unique<zveh::TZvehRun>(Messages());
  run_->Files = {views_.at(kTableService).get(), views_.at(kTableLongText).get(),
                 views_.at(kTableLongTextRich).get(), views_.at(kTableMaterial).get(),
                 views_.at(kTableServiceParts).get()};

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  toolBar_ = new QWidget(central);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  auto* bar = new QHBoxLayout(toolBar_);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  const auto addButton = [&](const char* name, const QString& caption, const QString& hint,
                             void (TZVEH96_Form::*click)()) {
    auto* button = new QPushButton(caption, toolBar_);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // A null click leaves the button without an action, as the filler button needs.
    if (click) connect(button, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    buttons_[QLatin1String(name)] = button;
    bar->addWidget(button);
    return button;
  };
  addButton("T_Button_Beenden", QStringLiteral("Be&enden"), QStringLiteral("ZVEH-Import beenden!"),
            &TZVEH96_Form::T_Button_BeendenClick);
  addButton("T_Button_Neu", QStringLiteral("Datei wählen"), QStringLiteral("Neue Datei einlesen"),
            &TZVEH96_Form::T_Button_NeuClick);
  addButton("T_Button_Bearbeiten", QStringLiteral("Daten übernehmen"),
            QStringLiteral("Angezeigte Daten verändern"), &TZVEH96_Form::T_Button_BearbeitenClick)
      ->setEnabled(false);
  // A disabled, blank button that fills the rest of the tool bar; SizeEmptyButton sets its width.
  addButton("T_Button_Leer", QString(), QString(), nullptr)->setEnabled(false);
  buttons_.at(QStringLiteral("T_Button_Beenden"))
      ->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
  layout->addWidget(toolBar_);

  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildSettingsPage(), QStringLiteral("Einstellungen"));
  pages_->addTab(BuildDataPage(), QStringLiteral("Datenansicht"));
  pages_->addTab(BuildImportPage(), QStringLiteral("Importvorgang"));
  // The data page appears once a file is chosen and the import page once a run has started. The
  // page constants are used as tab indexes, so they must match the order of the addTab calls.
  pages_->setTabVisible(Datenansicht, false);
  pages_->setTabVisible(Importvorgang, false);
  pages_->setCurrentIndex(Einstellungen);
  layout->addWidget(pages_, 1);
  setCentralWidget(central);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(run_.get(), &zveh::TZvehRun::Progress, this, [this](int line) {
    if (takeOver_) progress_->setValue(std::min(line, progress_->maximum()));
  });
  connect(run_.get(), &zveh::TZvehRun::ServiceShown, this,
          [this](const zveh::TZvehShownService& service) { ShowService(service); });
  connect(run_.get(), &zveh::TZvehRun::Ended, this,
          [this](bool cancelled) { FinishRun(cancelled); });
}

// Ending the run here makes the order independent of how the members are declared.
TZVEH96_Form::~TZVEH96_Form() {
  // The worker ends before the views it copied go.
  run_.reset();
}

// Without a Controll, all windows of this class share one fallback service, created at the first
// call.
MessageService& TZVEH96_Form::Messages() const {
  static ErrorStreamMessageService noMessages;
  return services_.Controll ? services_.Controll->Messages() : noMessages;
}

// Creates all five views even without a Controll, so that the lookups in the constructor succeed;
// opened_ is then false.
void TZVEH96_Form::OpenViews() {
  TForm_Controll* controll = services_.Controll;
  opened_ = controll != nullptr;
  for (const ViewSpec& spec : kViews) {
    auto view = std::make_unique<TVAccess>(std::string(spec.name) + "_ZVEH");
    view->SetTableName(spec.name);
    // OpenTable stands before opened_ in the condition so that every table is tried even after one
    // has failed. A single failure keeps opened_ false to the end.
    if (controll) opened_ = controll->OpenTable(spec.table, *view) && opened_;
    views_[spec.table] = std::move(view);
  }
}

// The name serves as object name and as key in options_, and ReadOptions and the click handlers
// look the box up by it. Renaming one means changing those places as well. The parent widget owns
// the box; the map only points to it.
QCheckBox* TZVEH96_Form::AddOption(QWidget* parent, const QString& name, const QString& caption,
                                   bool checked, const QString& hint) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  box->setToolTip(hint);
  options_[name] = box;
  return box;
}

// The header fields and the service fields share one map, so their names must differ between the
// two pages: a second field with the same name would replace the first entry.
QLineEdit* TZVEH96_Form::AddField(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  fields_[name] = edit;
  return edit;
}

QLabel* TZVEH96_Form::AddLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  labels_[name] = label;
  return label;
}

// Builds the header fields, the options and the search term choice. The states set here are the
// defaults of a new window; this class neither loads nor stores them.
QWidget* TZVEH96_Form::BuildSettingsPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TabEinstellungen"));
  auto* layout = new QHBoxLayout(page);

  auto* header = new QGroupBox(QStringLiteral("Kopfdaten"), page);
  auto* form = new QFormLayout(header);
  // The captions are narrow strings with umlauts, hence fromUtf8 below. The names are plain ASCII,
  // for which QLatin1String is enough.
  const std::pair<const char*, const char*> rows[] = {{"EditInfo1", "Infotext 1"},
                                                      {"EditInfo2", "Infotext 2"},
                                                      {"EditWaehrung", "Währung"},
                                                      {"EditVersion", "Version"},
                                                      {"EditILNErsteller", "ILN Ersteller"},
                                                      {"EditNameErsteller", "Name Ersteller"},
                                                      {"EditILNEmpfaenger", "ILN Empfänger"},
                                                      {"EditNameEmpfaenger", "Name Empfänger"},
                                                      {"EditReferenz", "Referenzdatei"}};
  for (const auto& [name, caption] : rows)
    form->addRow(QString::fromUtf8(caption), AddField(header, QLatin1String(name)));
  QLabel* copyright = AddLabel(header, QStringLiteral("LabelCopyright"));
  copyright->setWordWrap(true);
  form->addRow(copyright);
  layout->addWidget(header, 3);

  auto* right = new QVBoxLayout;
  auto* options = new QGroupBox(QStringLiteral("Einstellungen"), page);
  auto* optionLayout = new QVBoxLayout(options);
  optionLayout->addWidget(
      AddOption(options, QStringLiteral("CBDosWin"), QStringLiteral("Dos -> Windows Konvertierung"),
                true, QStringLiteral("Konvertiert die Umlaute in das Windowsformat!")));
  optionLayout->addWidget(AddOption(
      options, QStringLiteral("CBDataRead"), QStringLiteral("Zvehnormdaten in den Speicher"), false,
      QStringLiteral("Zu schnelleren Übernahme können bei genügend Speicher die Daten in "
                     "den Speicher geladen werden!\nDaten vorher in der Speicher laden?")));
  optionLayout->addWidget(AddOption(
      options, QStringLiteral("cbUeberschreiben"), QStringLiteral("Vorhandene Daten überschreiben"),
      true, QStringLiteral("Sollen bereits existierende Daten überschrieben werden?")));
  optionLayout->addWidget(AddOption(options, QStringLiteral("cbCanDelete"),
                                    QStringLiteral("Löschen zulassen"), false,
                                    QStringLiteral("Dürfen Daten gelöscht werden?")));
  optionLayout->addWidget(
      AddOption(options, QStringLiteral("cbVaralsKurz"),
                QStringLiteral("Variantentext in Kurztext übernehmen"), true,
                QStringLiteral("Soll der Variantentext als Kurztext übernommen werden?")));
  optionLayout->addWidget(AddOption(options, QStringLiteral("cbLangtextalsKurz"),
                                    QStringLiteral("Langtextzeile 1+2 als Kurztext"), false));
  QCheckBox* komplett = AddOption(options, QStringLiteral("cbLangtextkomplett"),
                                  QStringLiteral("Langtext komplett übernehmen"), false);
  // Hidden until cbLangtextalsKurz is ticked, since it only refines that option.
  komplett->setVisible(false);
  optionLayout->addWidget(komplett);
  // Both connections use clicked, which setChecked does not emit. One handler can therefore untick
  // the other box without starting the other handler.
  connect(options_.at(QStringLiteral("cbVaralsKurz")), &QCheckBox::clicked, this,
          [this] { cbVaralsKurzClick(); });
  connect(options_.at(QStringLiteral("cbLangtextalsKurz")), &QCheckBox::clicked, this,
          [this] { cbLangtextalsKurzClick(); });
  right->addWidget(options);

  auto* search = new QGroupBox(QStringLiteral("Suchbegriff"), page);
  search->setObjectName(QStringLiteral("GroupSuchbegriff"));
  auto* searchLayout = new QVBoxLayout(search);
  // Radio buttons with the same parent exclude each other, so the group box alone makes this a
  // choice of one. ReadOptions needs to read only rbutInfotext.
  for (const auto& [name, caption] : {std::pair{"rbutInfotext", "Infotext (Hauptsatz)"},
                                      std::pair{"rbutVariantentext", "Variantentext"}}) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), search);
    radio->setObjectName(QLatin1String(name));
    radios_[QLatin1String(name)] = radio;
    searchLayout->addWidget(radio);
  }
  radios_.at(QStringLiteral("rbutVariantentext"))->setChecked(true);
  right->addWidget(search);
  right->addStretch(1);
  right->addWidget(
      AddLabel(page, QStringLiteral("LabelVersion"), QStringLiteral("ZVEH-Version 1.01")));
  layout->addLayout(right, 2);
  return page;
}

QWidget* TZVEH96_Form::BuildDataPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TabDatenansicht"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(
      AddLabel(page, QStringLiteral("LabelDateiname"), QStringLiteral("Dateiname: ")));
  dataView_ = new QPlainTextEdit(page);
  dataView_->setObjectName(QStringLiteral("DatenMemo"));
  dataView_->setReadOnly(true);
  // Without wrapping, each line of the file stays one line of the view, and the fixed-width font
  // keeps columns aligned.
  dataView_->setLineWrapMode(QPlainTextEdit::NoWrap);
  dataView_->setFont(QFont(QStringLiteral("Monospace")));
  layout->addWidget(dataView_, 1);
  return page;
}

// Builds the page that is filled while a run works. The progress bar, the time estimate and the
// cancel button start hidden; the take-over shows them and FinishRun puts them away again.
QWidget* TZVEH96_Form::BuildImportPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TabImportvorgang"));
  auto* layout = new QVBoxLayout(page);
  QLabel* text = AddLabel(page, QStringLiteral("LabelFortschritt"));
  text->setWordWrap(true);
  layout->addWidget(text);
  progress_ = new QProgressBar(page);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setVisible(false);
  layout->addWidget(progress_);
  QLabel* estimate = AddLabel(page, QStringLiteral("LabelDauer"));
  estimate->setVisible(false);
  layout->addWidget(estimate);

  auto* service = new QGroupBox(QStringLiteral("Leistung"), page);
  auto* form = new QFormLayout(service);
  const std::pair<const char*, const char*> rows[] = {{"EditLeistungsNr", "Leistungsnummer"},
                                                      {"EditKurztext1", "Kurztext 1"},
                                                      {"EditKurztext2", "Kurztext 2"},
                                                      {"EditSuchbegriff", "Suchbegriff"},
                                                      {"EditILN", "ILN"},
                                                      {"EditZeit", "Zeit"},
                                                      {"EditLohn", "Lohn"},
                                                      {"EditMaterial", "Material"}};
  for (const auto& [name, caption] : rows)
    form->addRow(QString::fromUtf8(caption), AddField(service, QLatin1String(name)));
  layout->addWidget(service);
  layout->addStretch(1);

  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), page);
  cancel->setObjectName(QStringLiteral("AbbruchButton"));
  cancel->setToolTip(QStringLiteral("Übernahme abbrechen!"));
  cancel->setVisible(false);
  connect(cancel, &QPushButton::clicked, this, [this] { AbbruchButtonClick(); });
  // This button sits outside the tool bar and so bypasses addButton; it is registered by hand so
  // that the lookups by name find it.
  buttons_[cancel->objectName()] = cancel;
  layout->addWidget(cancel, 0, Qt::AlignRight);
  return page;
}

// This and the four lookups below return null for an unknown name, whereas the code inside the
// class uses at(), which throws. Callers from outside must check the result.
QPushButton* TZVEH96_Form::Button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}
QCheckBox* TZVEH96_Form::Option(const QString& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? nullptr : it->second;
}
QRadioButton* TZVEH96_Form::Radio(const QString& name) const {
  auto it = radios_.find(name);
  return it == radios_.end() ? nullptr : it->second;
}
QLineEdit* TZVEH96_Form::Field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}
QLabel* TZVEH96_Form::Label(const QString& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

// Gives the filler what the three real buttons leave over. With a bar of 800 and buttons of 100,
// 120 and 150, used is 13 + 370 = 383 and the filler gets 417. In a bar narrower than used the
// width is 0, not negative.
void TZVEH96_Form::SizeEmptyButton() {
  int used = 13;
  for (const char* name : {"T_Button_Beenden", "T_Button_Neu", "T_Button_Bearbeiten"})
    used += buttons_.at(QLatin1String(name))->width();
  buttons_.at(QStringLiteral("T_Button_Leer"))
      ->setFixedWidth(std::max(0, toolBar_->width() - used));
}

void TZVEH96_Form::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  SizeEmptyButton();
  if (activated_) return;
  // Set before the call is posted, so the notice is queued once per window, however often it is
  // hidden and shown again.
  activated_ = true;
  // After the window is up: the notice belongs over it.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TZVEH96_Form::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  SizeEmptyButton();
}

// Shows the required reading order of the files. The title changes for the time of the message and
// returns to kCaption afterwards.
void TZVEH96_Form::FormActivate() {
  setWindowTitle(QStringLiteral("Bitte Hinweis beachten..."));
  const QStringList lines = {
      QStringLiteral("Bitte beachten Sie folgenden Hinweis."),
      QString(),
      QStringLiteral("Um einen korrekten Import der ZVEH-Daten zu gewährleisten, ist es zwingend"),
      QStringLiteral("erforderlich, folgende Reihenfolge beim Einlesen der Dateien einzuhalten."),
      QString(),
      QStringLiteral("1. Einlesen der Materiallisten mit Hilfe der Eldanorm"),
      QStringLiteral("2. Einlesen der Basisartikel (Leistungen) (zvehnorm.000)"),
      QStringLiteral("   oder"),
      QStringLiteral("2. Einlesen der Kalkulationshilfen (zvehnorm.001 bzw. 020)"),
      QStringLiteral("3. Einlesen der Referenzartikel (zvehnorm.099 bzw. 029)"),
      QStringLiteral("4. Einlesen der Stücklisten (zvehnorm.097 bzw. 027)")};
  Messages().Show(MessageKind::Information, kCaption, lines.join(u'\n'));
  setWindowTitle(kCaption);
}

void TZVEH96_Form::closeEvent(QCloseEvent* event) {
  // The window goes only after its worker.
  if (run_->Running()) {
    Messages().Show(MessageKind::Warning, kCaption, kInArbeit);
    // An ignored close event keeps the window open, whether the request came from the button or
    // from the title bar.
    event->ignore();
    return;
  }
  RestoreFolder();
  QMainWindow::closeEvent(event);
}

// True means a run is working and the user has already been told, so the caller just returns.
bool TZVEH96_Form::Refused() {
  if (!run_->Running()) return false;
  Messages().Show(MessageKind::Warning, kCaption, kInArbeit);
  return true;
}

// The current directory belongs to the whole process and a file dialog may change it. It is set
// back to the root folder after the dialog, after a start attempt and on closing; without a root
// folder it stays as it is.
void TZVEH96_Form::RestoreFolder() const {
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
}

void TZVEH96_Form::T_Button_BeendenClick() {
  if (Refused()) return;
  close();
}

// Together with the next handler this keeps the two sources of the short text exclusive: ticking
// one unticks the other. Unticking one does not tick the other, so both may be off.
void TZVEH96_Form::cbVaralsKurzClick() {
  if (options_.at(QStringLiteral("cbVaralsKurz"))->isChecked()) {
    options_.at(QStringLiteral("cbLangtextalsKurz"))->setChecked(false);
    options_.at(QStringLiteral("cbLangtextkomplett"))->setVisible(false);
  }
}

void TZVEH96_Form::cbLangtextalsKurzClick() {
  const bool on = options_.at(QStringLiteral("cbLangtextalsKurz"))->isChecked();
  if (on) options_.at(QStringLiteral("cbVaralsKurz"))->setChecked(false);
  // The box follows the option in both directions. Hiding it leaves its tick in place, which
  // ReadOptions allows for.
  options_.at(QStringLiteral("cbLangtextkomplett"))->setVisible(on);
}

// Copies the states into a plain structure, so the run gets values and needs no widget.
zveh::TZvehOptions TZVEH96_Form::ReadOptions() const {
  zveh::TZvehOptions o;
  const auto on = [this](const char* name) {
    return options_.at(QLatin1String(name))->isChecked();
  };
  o.CBDosWin = on("CBDosWin");
  o.CBDataRead = on("CBDataRead");
  o.cbUeberschreiben = on("cbUeberschreiben");
  o.cbCanDelete = on("cbCanDelete");
  o.cbVaralsKurz = on("cbVaralsKurz");
  o.cbLangtextalsKurz = on("cbLangtextalsKurz");
  // A hidden box can still be ticked. If the user ticks cbLangtextalsKurz and cbLangtextkomplett
  // and then cbVaralsKurz, the first is cleared, the second is only hidden, and the result here is
  // false.
  o.cbLangtextkomplett = o.cbLangtextalsKurz && on("cbLangtextkomplett");
  o.rbutInfotext = radios_.at(QStringLiteral("rbutInfotext"))->isChecked();
  return o;
}

bool TZVEH96_Form::LoadFileView(const QString& fileName) {
  QFile file(fileName);
  // Opened only to find out whether the file can be read, so that a failure gets its message; the
  // lines themselves come from TZvehLines below.
  if (!file.open(QIODevice::ReadOnly)) {
    Messages().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Datei kann z.Z nicht geöffnet werden!\nevtl. ist diese Datei in "
                       "Arbeit!?"));
    return false;
  }
  zveh::TZvehLines lines;
  // The conversion applies as the box stands at this moment. Changing it later does not redraw the
  // text; the file has to be chosen again.
  const bool oem = options_.at(QStringLiteral("CBDosWin"))->isChecked();
  QStringList text;
  if (lines.Open(fileName, true)) {
    QByteArray bytes;
    while (lines.Next(bytes)) text << importcore::DecodeLine(bytes, oem);
  }
  dataView_->setPlainText(text.join(u'\n'));
  return true;
}

void TZVEH96_Form::ShowHeader(const zveh::TZvehHeader& header) {
  const auto set = [this](const char* name, const QString& value) {
    QLineEdit* field = fields_.at(QLatin1String(name));
    field->setText(value);
    // Puts the cursor at the start, so a value longer than its field shows its beginning and not
    // its end.
    field->setCursorPosition(0);
  };
  set("EditInfo1", header.V.Infotext1);
  set("EditInfo2", header.V.Infotext2);
  set("EditWaehrung", header.V.Waehrung);
  set("EditVersion", header.V.Version);
  set("EditILNErsteller", header.K.ILNErsteller);
  set("EditNameErsteller", header.K.NameErsteller);
  set("EditILNEmpfaenger", header.K.ILNEmpfaenger);
  set("EditNameEmpfaenger", header.K.NameEmpfaenger);
  set("EditReferenz", run_->References().Empty() ? QStringLiteral("Noch nicht eingelesen")
                                                 : QStringLiteral("Bereits eingelesen"));
  labels_.at(QStringLiteral("LabelCopyright"))->setText(header.V.Copyright);
  // Kept for the take-over, which asks about the conversion to Euro when this is "DEM".
  currency_ = header.V.Waehrung;
}

void TZVEH96_Form::T_Button_NeuClick() {
  if (Refused()) return;
  // The notice window is created by the first take-over, so it may still be null here.
  if (info_) info_->InfoBox->clear();
  const QString folder =
      services_.Controll ? services_.Controll->FirmSettings().FirmPaths[kPfad23] : QString();
  const QString title = QStringLiteral("Datei wählen");
  const QString chosen = services_.ChooseFile
                             ? services_.ChooseFile(this, title, folder, kFilter)
                             : QFileDialog::getOpenFileName(this, title, folder, kFilter);
  // Comes before the test for a cancelled dialog, because the directory may have changed in that
  // case too.
  RestoreFolder();
  if (chosen.isEmpty()) return;
  // From here on the take-over works on this file. A cancelled dialog returns earlier and leaves
  // the previous choice in place.
  fileName_ = chosen;
  LoadFileView(chosen);
  buttons_.at(QStringLiteral("T_Button_Bearbeiten"))->setEnabled(true);
  pages_->setTabVisible(Datenansicht, true);
  pages_->setCurrentIndex(Datenansicht);
  labels_.at(QStringLiteral("LabelDateiname"))->setText(QStringLiteral("Dateiname: ") + chosen);
  // The display run reads up to the first K record and writes nothing.
  const std::optional<zveh::TZvehHeader> header =
      zveh::ReadHeader(chosen, options_.at(QStringLiteral("CBDosWin"))->isChecked());
  // If no header was found, an empty one clears the fields and currency_, so the values of the
  // file chosen before do not carry over.
  ShowHeader(header.value_or(zveh::TZvehHeader{}));
  pages_->setCurrentIndex(Einstellungen);
}

// Collects the firm's calculation values in one structure before the run starts. Without a
// Controll it returns the structure's defaults.
zveh::TZvehFirm TZVEH96_Form::ReadFirm() const {
  zveh::TZvehFirm firm;
  TForm_Controll* controll = services_.Controll;
  if (!controll) return firm;
  TGetFir_Para para(*controll);
  firm.Lohnsatz = para.CalcBMLohn();
  // The order of the array matters: 0 goes to MittelLohn, 1 to NK_P_Direkt and 2 to NK_DM_Allgem.
  const std::array<double, 3> rates = para.GetPostCalcRates();
  firm.Calc.MittelLohn = rates[0];
  firm.Calc.NK_P_Direkt = rates[1];
  firm.Calc.NK_DM_Allgem = rates[2];
  firm.Calc.Geraet_Min = para.GetGeraetMin();
  firm.Settings = controll->FirmSettings();
  firm.Mit_PreisEinh = controll->Firm().Settings.Mit_PreisEinh;
  return firm;
}

void TZVEH96_Form::T_Button_BearbeitenClick() {
  if (Refused() || fileName_.isEmpty()) return;
  zveh::TZvehReferences& references = run_->References();
  // Parts lists need the references of a file read earlier in this window. The file's kind is told
  // from its extension alone, so a renamed parts list passes this check.
  if (references.Empty() && HasExtension(fileName_, {"097", "027"})) {
    Messages().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Sie wollen eine Stücklistendatei einlesen, haben aber noch keine "
                       "Referenzdatei importiert. Lesen Sie bitte zuerst die "
                       "Referenzdatei ein."));
    return;
  }
  // A new reference file replaces the old references, so they are cleared after the user agrees.
  // With no references loaded there is nothing to lose and no question.
  if (!references.Empty() && HasExtension(fileName_, {"099", "029"})) {
    if (Messages().Ask(MessageKind::Question, kCaption,
                       QStringLiteral("Eine Referenzdatei soll eingelesen werden. Dabei gehen die "
                                      "vorhandenen Referenzinformationen verloren. Vorgang "
                                      "fortsetzen?"),
                       MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
      return;
    references.Clear();
  }
  bool euro = false;
  // Only the exact text "DEM" leads to the question. Yes converts, No takes the amounts over as
  // they are, and Cancel ends the take-over before anything starts; for other currencies euro
  // stays false.
  if (currency_ == u"DEM") {
    const MessageAnswer answer = Messages().Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die vorliegenden Daten sind alle in der Währung D-Mark angegeben.\nSollen "
                       "diese Werte automatisch in Euro umgerechnet werden?"),
        MessageButtons::YesNoCancel, MessageAnswer::Yes);
    if (answer == MessageAnswer::Cancel) return;
    euro = answer == MessageAnswer::Yes;
  }
  // Created once and reused by later runs. The window is its parent and deletes it.
  if (!info_) {
    info_ = new TInfo(this);
    info_->setObjectName(QStringLiteral("Info"));
  }
  info_->InfoBox->clear();
  // UebernahmeRUN.
  if (!QFileInfo::exists(fileName_)) {
    Messages().Show(MessageKind::Error, kCaption,
                    QStringLiteral("Die Datei wurde nicht gefunden!\n") + fileName_);
    return;
  }
  const zveh::TZvehFirm firm = ReadFirm();
  // Every result other than Started gets the same message. The controls are switched to the
  // running state only below, so a failed start has nothing to undo there.
  if (run_->Start(fileName_, ReadOptions(), euro, firm) != zveh::TZvehRun::TStart::Started) {
    Messages().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Datei kann z.Z nicht geöffnet werden!\nevtl. ist diese Datei in "
                       "Arbeit!?"));
    RestoreFolder();
    return;
  }
  // Marks the run as a take-over: the Progress handler moves the bar only while this is set, and
  // FinishRun stops the time estimate only then.
  takeOver_ = true;
  buttons_.at(QStringLiteral("AbbruchButton"))->setVisible(true);
  pages_->setTabVisible(Importvorgang, true);
  pages_->setCurrentIndex(Importvorgang);
  StartDurationEstimate(estimateCount_, estimateStart_, timer_,
                        labels_.at(QStringLiteral("LabelDauer")));
  // The maximum is at least 1, because QProgressBar shows a range of 0 to 0 as a busy indicator
  // without end.
  progress_->setRange(0, std::max(1, run_->LineTotal()));
  progress_->setValue(0);
  progress_->setVisible(true);
  labels_.at(QStringLiteral("LabelFortschritt"))->setText(kLaeuft);
  RestoreFolder();
}

void TZVEH96_Form::AbbruchButtonClick() {
  if (!run_->Running()) return;
  // The run waits while the question is open, so it writes no more data before the user has
  // decided. Each way out below must therefore resume it, cancel it or find it ended.
  run_->Suspend();
  // No is the default answer, so a hasty Enter does not cancel.
  const bool yes = Messages().Ask(MessageKind::Warning, kCaption, kAbbrechen, MessageButtons::YesNo,
                                  MessageAnswer::No) == MessageAnswer::Yes;
  // The run may have ended meanwhile: nothing is left to cancel.
  if (!run_->Running()) return;
  if (!yes) {
    run_->Resume();
    return;
  }
  // Set before Cancel; FinishRun leaves this text alone when it is told that the run was
  // cancelled.
  labels_.at(QStringLiteral("LabelFortschritt"))->setText(kAbgebrochen);
  buttons_.at(QStringLiteral("T_Button_Bearbeiten"))->setEnabled(false);
  // FinishRun follows once the worker has returned.
  run_->Cancel();
}

// Shows the service the run has just reported, overwriting the one before. Amounts get two
// decimals and a decimal point whatever the system language, since QString::number ignores the
// locale: 12.5 becomes "12.50".
void TZVEH96_Form::ShowService(const zveh::TZvehShownService& s) {
  const auto set = [this](const char* name, const QString& value) {
    fields_.at(QLatin1String(name))->setText(value);
  };
  const auto amount = [](double value) { return QString::number(value, 'f', 2); };
  set("EditLeistungsNr", s.LeistungsNr);
  set("EditKurztext1", s.Kurztext1);
  set("EditKurztext2", s.Kurztext2);
  set("EditSuchbegriff", s.Suchbegriff);
  set("EditILN", s.ILN);
  set("EditZeit", amount(s.Zeit));
  set("EditLohn", amount(s.Lohn));
  set("EditMaterial", amount(s.Material));
}

void TZVEH96_Form::Timer1Timer() {
  // A tick can still arrive when the run has ended; it then changes nothing.
  if (run_->Running())
    ShowEstimatedDuration(run_->LineCount(), run_->LineTotal(), timer_, estimateStart_,
                          labels_.at(QStringLiteral("LabelDauer")));
}

// The common end of completed and cancelled runs, reached through the Ended signal. It takes back
// what the start had shown, except the import page, which stays visible with its last text.
void TZVEH96_Form::FinishRun(bool cancelled) {
  if (takeOver_) {
    // Stays disabled until a file is chosen again, so the same file is not taken over twice by a
    // second click.
    buttons_.at(QStringLiteral("T_Button_Bearbeiten"))->setEnabled(false);
    StopDurationEstimate(estimateCount_, estimateStart_, timer_,
                         labels_.at(QStringLiteral("LabelDauer")));
  }
  takeOver_ = false;
  if (!cancelled) labels_.at(QStringLiteral("LabelFortschritt"))->setText(kAbgeschlossen);
  progress_->setVisible(false);
  buttons_.at(QStringLiteral("AbbruchButton"))->setVisible(false);
  // Fetched on every end, also after a cancel, so the user sees what was noted up to then. The
  // window appears only if there are notices.
  const QStringList notices = run_->TakeNotices();
  if (info_ && !notices.isEmpty()) {
    info_->setWindowTitle(QStringLiteral("Hinweis"));
    for (const QString& line : notices) info_->InfoBox->append(line);
    info_->show();
    info_->raise();
  }
  QApplication::beep();
}
