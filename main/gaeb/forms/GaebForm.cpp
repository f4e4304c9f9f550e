/*
 * Runs the window that imports and exports GAEB90 files, either for projects or, in award mode,
 * for an award's own tables. An exchange has two steps: a toolbar button or one of the SetupAward
 * methods prepares it and shows the parameter panel, then the panel's start button reads the
 * options from the widgets and runs it. Imports pass the bytes of the file to a TGaeb90Reader made
 * for that run, while exports go through the one exporter_, which takes the project lock in
 * Prepare and gives it up with HandOver. The window, reader and exporter share state_, and all
 * project steps use the head record in tables_.fkt. detailRecord_ holds the chain position behind
 * the detail fields, with 0 for none, so edits must be stored before the fields or that number
 * change.
 */
#include "gaeb/forms/GaebForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <span>
#include <utility>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "calc/core/PosKalk.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

using gaeb::gaeb90::ReaderOptions;
using projects::fields::Text;
using projects::fields::Trimmed;

namespace {

const QString kFilter8183 =
    QStringLiteral("GAEB90 - Dateien (*.D81;*.D83;*.P81;*.P83)|*.D81;*.D83;*.P81;*.P83");
const QString kFilter84 = QStringLiteral("GAEB90 - Dateien (*.D84;*.P84)|*.D84;*.P84");
const QString kFilter86 = QStringLiteral("GAEB90 - Dateien (*.D86;*.P86)|*.D86;*.P86");

using OptionSpec = TGaebExchangeFrame::OptionSpec;
// The first entry of each row becomes the object name by which ReadOptions finds the box again, so
// a name changed here must change there too. CBPreis is the import box; the export panel has its
// own CBPreise.
const OptionSpec kImportOptions[] = {{"CBHinweistexte", "Hinweistexte übernehmen", true},
                                     {"CBLV_GruppeLos", "LV-Gruppe als Los übernehmen", true},
                                     {"CBPreis", "Preise übernehmen", true},
                                     {"CBPunkte", "Punkte verwenden", true},
                                     {"CBDosWin", "Dos -> Windows Konvertierung", true}};
// WriteOptions, PrepareExport and SetupAwardExport look these boxes up by name, and the last two
// also show, hide or tick some of them for the kind of export.
const OptionSpec kExportOptions[] = {{"CBPreise", "Preise ausgeben", false},
                                     {"CBKenn82", "Zeilenart 82 ausgeben", false},
                                     {"CBKenn83", "Zeilenart 83 ausgeben", false},
                                     {"CB_11als10", "ZA 10 (Los) als 11 ausgeben", true},
                                     {"CB_KiLaus", "Kurztext in Langtext ausgeben", false},
                                     {"CBStkL", "Stückliste ausgeben", false},
                                     {"CBPunkteAus", "mit Punkten ausgeben", false},
                                     {"cbxOriginalOZ", "Original OZ-Maske verwenden", true},
                                     {"CB_Euro", "Ausgabe in EURO", false},
                                     {"CBWin_Dos", "Windows->DOS Konvertierung", true}};

}  // namespace

// The base class is initialised before services_, so it still reads Controll and Dialogs from the
// parameter before std::move empties it. Moving services any earlier would hand the frame emptied
// callbacks.
TGaeb_Form::TGaeb_Form(TGaebFormServices services, QWidget* parent)
    : TGaebExchangeFrame(services.Controll ? &services.Controll->Messages() : nullptr, kCaption,
                         services.Dialogs, parent),
      services_(std::move(services)) {
  setObjectName(kWindowName);
  state_.OutputLevel = 1;
  state_.CurrencyMode = gaeb::kCurrencyAsIs;
  state_.ImportResult = gaeb::kResultNone;
  gaeb::gaeb90::ExportServices exportServices;
  // Taking and releasing the lock work on the same lockHeld_ and the same fkt table, so both
  // callbacks must go on sharing these members.
  exportServices.LockProject = gaeb::ViewProjectLock(tables_.fkt, services_.LockBias, lockHeld_);
  exportServices.ReleaseLock = gaeb::ViewProjectUnlock(tables_.fkt, lockHeld_);
  // Looks up the stored mask by project number, left-justified to 10 characters to match the key.
  // No value means that the table is closed or has no such record; a record with a blank OZ gives
  // an empty string instead, which is a different answer.
  exportServices.StoredGaeMask = [this](const QString& projectNo) -> std::optional<QString> {
    TVAccess& gae = tables_.gae;
    if (!gae.Active()) return std::nullopt;
    gae.SetIndexNumber(0);
    gae.Clear();
    gae.SetFieldValue("KommNr", TControllKeys::LeftJustify(projectNo, 10).toStdString());
    if (gae.GetEqual() != 0) return std::nullopt;
    return Trimmed(gae, "OZ");
  };
  exporter_ = std::make_unique<gaeb::gaeb90::TGaeb90Export>(state_, *this, exportServices);
  BuildToolbar();
  BuildImportPanel();
  BuildExportPanel();
  ApplyFirmExportOptions(services_.Controll);
  SetToolbarMode(1);
  ShowPage(Projektinfo);
  resize(640, 560);
}

// The body runs before the members are destroyed, so exporter_ and the tables its lock callbacks
// use still exist when the lock is given back.
TGaeb_Form::~TGaeb_Form() {
  ReleaseExportLock();
}

// The two import buttons show the exchange kind themselves because PrepareImport does not;
// PrepareExport sets its own heading from the data kind.
void TGaeb_Form::BuildToolbar() {
  AddToolButton(QStringLiteral("TButtonImp83"), QStringLiteral("Import 81/83"),
                QStringLiteral("Angebotsanforderung 83"), [this] {
                  ShowExchangeKind(QStringLiteral("Angebotsanforderung"));
                  PrepareImport(gaeb::kImport8183);
                });
  AddToolButton(QStringLiteral("TButtonImp86"), QStringLiteral("Import 86"),
                QStringLiteral("Auftragserteilung 86"), [this] {
                  ShowExchangeKind(QStringLiteral("Auftragserteilung"));
                  PrepareImport(gaeb::kImport86);
                });
  AddToolButton(QStringLiteral("TButtonExp83"), QStringLiteral("Export 83"),
                QStringLiteral("Angebotsausgabe 83"), [this] { PrepareExport(gaeb::kExport83); });
  AddToolButton(QStringLiteral("TButtonExp84"), QStringLiteral("Export 84"),
                QStringLiteral("Angebotsabgabe 84"), [this] { PrepareExport(gaeb::kExport84); });
  AddQuickEditButtons({QStringLiteral("TButtonImp83"), QStringLiteral("TButtonImp86"),
                       QStringLiteral("TButtonExp83"), QStringLiteral("TButtonExp84")});
  // Edits in the detail fields are stored before close(), since closeEvent itself does not store
  // them.
  AddCloseButton([this] {
    StoreDetailFields();
    close();
  });
}

void TGaeb_Form::BuildImportPanel() {
  QWidget* panel =
      AddParameterPanel(QStringLiteral("PanelEinPara"), QStringLiteral("Übernahmeparameter"));
  AddOptions(panel, kImportOptions);
  // Radio buttons with the same parent exclude each other in Qt, so ReadOptions needs to read only
  // CBFestPreis: unchecked means that RBSonst is chosen.
  auto* fixed = new QRadioButton(QStringLiteral("in Festpreis"), panel);
  fixed->setObjectName(QStringLiteral("CBFestPreis"));
  fixed->setChecked(true);
  auto* other = new QRadioButton(QStringLiteral("in Kalkart Sonstiges"), panel);
  other->setObjectName(QStringLiteral("RBSonst"));
  panel->layout()->addWidget(fixed);
  panel->layout()->addWidget(other);
  QCheckBox* quantity =
      AddOption(panel, QStringLiteral("CB_Menge"), QStringLiteral("Menge eintragen"), false);
  auto* amount = new QLineEdit(QStringLiteral("0"), panel);
  amount->setObjectName(QStringLiteral("EintragMenge"));
  amount->hide();
  panel->layout()->addWidget(amount);
  // The quantity field is shown only while its box is ticked; it starts hidden to match the
  // unticked box, because toggled fires on changes only.
  connect(quantity, &QCheckBox::toggled, amount, &QWidget::setVisible);
  AddOption(panel, QStringLiteral("CBKiLEin"), QStringLiteral("Kurz- in Langtext übernehmen"),
            false);
  AddOption(panel, QStringLiteral("CBNNH"), QStringLiteral("NNH Pos als Text übernehmen"), false);
  // Created hidden, as it concerns the award price import alone; SetupAwardImport shows it.
  AddOption(panel, QStringLiteral("cbxNullenLeerzeichen"),
            QStringLiteral("Nullen mit Leerzeichen ersetzen"), false)
      ->hide();
  auto* start = new QPushButton(QStringLiteral("Übernahme starten"), panel);
  start->setObjectName(QStringLiteral("UebernahmeStart"));
  panel->layout()->addWidget(start);
  connect(start, &QPushButton::clicked, this, [this] {
    if (!Busy()) UebernahmeStartClick();
  });
  // The cast is unchecked and relies on AddParameterPanel giving the panel a QVBoxLayout. With
  // another layout type this would be undefined behaviour.
  static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
}

void TGaeb_Form::BuildExportPanel() {
  QWidget* panel =
      AddParameterPanel(QStringLiteral("PanelAusPara"), QStringLiteral("Übergabeparameter"));
  AddOptions(panel, kExportOptions);
  // Stays hidden until PrepareExport shows it for a project export.
  Option(QStringLiteral("cbxOriginalOZ"))->hide();
  AddCopperOption(panel, false);
  AddLevelSwitch(panel);
  for (auto [name, caption] : {std::pair{"MatBez", "Material:"}, std::pair{"LohnBez", "Lohn:"}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), panel);
    // Comparing through string_view compares the characters; two const char pointers would compare
    // addresses. The label names matter because SetupAwardExport hides the labels together with
    // their fields.
    label->setObjectName(std::string_view(name) == "MatBez" ? QStringLiteral("Label23")
                                                            : QStringLiteral("Label24"));
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    panel->layout()->addWidget(label);
    panel->layout()->addWidget(edit);
  }
  auto* start = new QPushButton(QStringLiteral("Übergabe starten"), panel);
  start->setObjectName(QStringLiteral("SB_Uebergabestart"));
  // There is nothing to hand over yet. ShowExportPanel enables the button once a project or an
  // award is ready.
  start->setEnabled(false);
  panel->layout()->addWidget(start);
  connect(start, &QPushButton::clicked, this, [this] {
    if (!Busy()) UebergabeStartClick();
  });
  static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
}

// Settles the mode first, because the visibility of the level switch and the window title depend
// on it. Call it once per window, as the title suffix is appended to the current title. The result
// tells whether the tables are open; without a Controll they are not even tried.
bool TGaeb_Form::InitTables() {
  // Award mode only with the award's tables handed in.
  if (state_.AwardMode && !award_) state_.AwardMode = false;
  if (QWidget* levels =
          Panel(QStringLiteral("PanelAusPara"))->findChild<QWidget*>(QStringLiteral("OBHeader1")))
    levels->setVisible(!state_.AwardMode);
  if (QLabel* label = findChild<QLabel*>(QStringLiteral("Label26")))
    label->setVisible(!state_.AwardMode);
  if (state_.AwardMode) setWindowTitle(windowTitle() + QStringLiteral(" [Ausschreibung]"));
  opened_ = services_.Controll && tables_.Open(*services_.Controll);
  SetToolbarMode(1);
  UpdateButtons();
  return opened_;
}

// An exchange button needs both open tables and the callback that supplies its project: HeadData
// for imports, ChooseProject for exports. The note button needs only a Controll, so it can work
// while the tables are closed. Names without a button are passed over.
void TGaeb_Form::UpdateButtons() {
  auto enable = [this](const char* name, bool on) {
    if (QPushButton* b = Button(QString::fromLatin1(name))) b->setEnabled(on);
  };
  enable("TButtonImp83", opened_ && bool(services_.HeadData));
  enable("TButtonImp86", opened_ && bool(services_.HeadData));
  enable("TButtonExp83", opened_ && bool(services_.ChooseProject));
  enable("TButtonExp84", opened_ && bool(services_.ChooseProject));
  for (const char* name : {"TButtonBaum", "TButtonMenuIMP", "TButtonTreeIN", "TButtonTreeAUS"})
    enable(name, opened_);
  enable("NotizButtonDEB", bool(services_.Controll));
}

QString TGaeb_Form::GaebFolder() const {
  return GaebFolderOf(services_.Controll);
}

void TGaeb_Form::RestoreFolder() const {
  RestoreRootFolder(services_.Controll);
}

void TGaeb_Form::ClearForExchange() {
  // Must come first: the lines below empty the fields and set detailRecord_ to 0, after which an
  // edit could no longer be assigned to its position. PrepareImport and PrepareExport also call
  // this method before they clear fkt.
  StoreDetailFields();
  // The last run's hints stay on top; they would cover the dialogs of the next preparation.
  if (HintWindow()) HintWindow()->hide();
  state_.AskBeforeTakeOver = true;
  ClearReview();
  state_.TreePositions.clear();
  ShowPage(Projektinfo);
  ClearEntryFields();
  detailRecord_ = 0;
  state_.PositionShown = false;
}

// Undoes what an earlier round left behind: a start hides this panel, and a cancelled head dialog
// disables it. The ampersand makes the button's first letter its keyboard shortcut.
void TGaeb_Form::ShowImportPanel() {
  state_.CurrentChainPos = 0;
  Panel(QStringLiteral("PanelAusPara"))->hide();
  QWidget* in = Panel(QStringLiteral("PanelEinPara"));
  in->show();
  in->setEnabled(true);
  findChild<QPushButton*>(QStringLiteral("UebernahmeStart"))
      ->setText(QStringLiteral("&Übernahme starten"));
}

void TGaeb_Form::ShowExportPanel() {
  state_.CurrentChainPos = 0;
  Panel(QStringLiteral("PanelEinPara"))->hide();
  Panel(QStringLiteral("PanelAusPara"))->show();
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"));
  start->setText(QStringLiteral("&Übergabe starten"));
  // Reached only after a successful preparation, so an enabled button means that there is
  // something to export.
  start->setEnabled(true);
}

// ---- Import

void TGaeb_Form::PrepareImport(int dataKind) {
  // Prepares an import without reading a file: HeadData lets the user fill the head record, and
  // the panel then waits for the start button.
  if (!opened_ || !services_.HeadData) return;
  // An earlier export may still hold its project. The lock is released before fkt is cleared for
  // the new head, because the release callback works on that same table.
  ReleaseExportLock();
  ClearForExchange();
  tables_.fkt.Clear();
  const bool confirmed = services_.HeadData(this, tables_.fkt);
  findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->setText(QStringLiteral("0"));
  QWidget* in = Panel(QStringLiteral("PanelEinPara"));
  // On cancel the project number is emptied and the panel disabled, so the import cannot be
  // started from it. DataKind keeps its earlier value.
  if (!confirmed) {
    state_.ProjectNo.clear();
    in->setEnabled(false);
    return;
  }
  // The number is taken from the head that HeadData left in fkt and cut to the 10 characters used
  // for key lookups.
  state_.ProjectNo = Text(tables_.fkt, "KEY").left(10);
  state_.DataKind = uint8_t(dataKind);
  ShowProjectHead();
  ShowImportPanel();
  // Sets a default that the user can still change: an 81/83 import starts with prices off, an 86
  // import with prices on.
  Option(QStringLiteral("CBPreis"))->setChecked(dataKind != gaeb::kImport8183);
  ToolBar()->setFocus();
}

// Takes a snapshot of the panel, so the reader works with values and not with widgets. Each lookup
// is used without a null check, so every name here must exist in the import panel.
ReaderOptions TGaeb_Form::ReadOptions() const {
  ReaderOptions o;
  auto ticked = [this](const char* name) { return Option(QString::fromLatin1(name))->isChecked(); };
  o.hinweistexte = ticked("CBHinweistexte");
  o.gruppeAlsLos = ticked("CBLV_GruppeLos");
  o.preise = ticked("CBPreis");
  o.punkte = ticked("CBPunkte");
  o.dosWin = ticked("CBDosWin");
  o.festpreis = findChild<QRadioButton*>(QStringLiteral("CBFestPreis"))->isChecked();
  o.mengeEintragen = ticked("CB_Menge");
  o.eintragMenge = FieldNumber(findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->text());
  o.kurzInLang = ticked("CBKiLEin");
  o.nnhAlsText = ticked("CBNNH");
  o.nullenLeerzeichen = ticked("cbxNullenLeerzeichen");
  return o;
}

void TGaeb_Form::UebernahmeStartClick() {
  if (!opened_ || Busy()) return;
  // Forgets the place reached by the previous import, so that the new file starts without a
  // current lot, title or position.
  state_.CurrentKind.clear();
  state_.CurrentLotNo.clear();
  state_.CurrentTitleNo.clear();
  state_.CurrentPosNo.clear();
  findChild<QPushButton*>(QStringLiteral("UebernahmeStart"))
      ->setText(QStringLiteral("Übernahme starten"));
  Panel(QStringLiteral("PanelEinPara"))->hide();
  state_.SeenOZ.clear();
  // The 81/83 filter is the fallback for every kind other than the award price import and 86.
  const QString& filter = state_.DataKind == gaeb::kAwardPriceImport ? kFilter84
                          : state_.DataKind == gaeb::kImport86       ? kFilter86
                                                                     : kFilter8183;
  const QString file = ChooseOpenFile(GaebFolder(), filter, QString());
  if (file.isEmpty()) {
    // Records a cancelled file dialog as a stopped import; ReadFile resets the flag when a file is
    // really read.
    state_.StopReading = true;
  } else {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
      Error(QStringLiteral("Datei kann nicht geöffnet werden: ") + file);
    } else {
      // The whole file is loaded and closed before reading starts, so it is not kept open during a
      // long import.
      const QByteArray bytes = in.readAll();
      in.close();
      ReadFile(bytes);
    }
  }
  // This clean-up runs after a finished import, a cancelled dialog and a file that could not be
  // opened alike, which is why none of these cases returns early.
  RestoreFolder();
  findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->hide();
  ToolBar()->setFocus();
}

void TGaeb_Form::ReadFile(const QByteArray& bytes) {
  if (!opened_ || Busy()) return;
  ReaderOptions options = ReadOptions();
  const gaeb::gaeb90::ReaderFirm firm = ReaderFirmOf(services_.Controll);
  gaeb::gaeb90::ReaderServices readerServices;
  readerServices.RemoveProject = services_.RemoveProject;
  // The reader gets the award tables in award mode only; a null pointer means an import into a
  // project.
  readerServices.award = state_.AwardMode ? award_ : nullptr;
  state_.StopReading = false;
  // The reader fills the detail fields itself, so they no longer belong to the position shown
  // before. With 0 here, their new content cannot be stored into that old record.
  detailRecord_ = 0;
  OpenHintWindow();
  SetBusy(true);
  {
    // The inner block destroys the reader while the window still counts as busy, so no second run
    // can start before it is gone.
    gaeb::gaeb90::TGaeb90Reader reader(state_, tables_, *this, options, firm, readerServices);
    reader.Read(bytes);
  }
  SetBusy(false);
  SetProgress(0);
  // Skipped after a stopped or failed import and in award mode; detailRecord_ then stays 0.
  if (!state_.AwardMode && state_.ImportResult == gaeb::kResultDone) TakeLastPositionRead();
}

// Links the fields left by the import to a record so that they can be edited at once. It finds the
// head by KEY, follows the chain from ERSTEPOS and keeps the latest record whose KZ is P. With P
// 01, P 02 and then a record of another KZ, 02 is the result.
void TGaeb_Form::TakeLastPositionRead() {
  // The reader appends in file order: the last position of the chain is the one read last, and
  // the detail fields still show it.
  tables_.fkt.SetIndexNumber(6);
  tables_.fkt.Clear();
  tables_.fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(state_.ProjectNo, 10).toStdString());
  if (tables_.fkt.GetEqual() != 0) return;
  projects::VAccessChainSource source(tables_.temp);
  projects::ChainWalker walker(source,
                               editor::chainrecords::PositionField(tables_.fkt, "ERSTEPOS"));
  uint32_t last = 0;
  QString lastNo;
  while (walker.Next())
    if (Trimmed(tables_.temp, "KZ") == u"P") {
      last = walker.Current().position;
      lastNo = Trimmed(tables_.temp, "POSNR");
    }
  // The number on screen must match the one found. If it differs, or the chain has no position,
  // detailRecord_ stays 0 and later edits are not written to a wrong record.
  if (last != 0 && lastNo == Field(QStringLiteral("OZ"))->text().trimmed()) detailRecord_ = last;
  // The reader filled the fields, not the user, so they do not count as edited.
  state_.DetailEdited = false;
}

// ---- Export

void TGaeb_Form::ReleaseExportLock() {
  // Called before each preparation, on closing and again from the destructor, so Close must
  // tolerate being called with no lock held.
  if (exporter_) exporter_->Close();
}

void TGaeb_Form::PrepareExport(int dataKind) {
  if (!opened_ || !services_.ChooseProject) return;
  const bool with83 = dataKind == gaeb::kExport83;
  QCheckBox* copper = Option(QStringLiteral("CB_CU"));
  // Set from the firm's settings at each preparation, so a choice made by hand for the last export
  // does not carry over. Without a Controll it is off.
  copper->setChecked(services_.Controll && services_.Controll->Firm().Settings.mitCU);
  ShowExchangeKind(with83 ? QStringLiteral("Angebotsausgabe 83")
                          : QStringLiteral("Angebotsabgabe 84"));
  Option(QStringLiteral("cbxOriginalOZ"))->show();
  for (const char* name : {"CBStkL", "CBPreise", "CBKenn83", "CBKenn82"})
    Option(QString::fromLatin1(name))->setVisible(with83);
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"));
  // Disabled before anything can fail: the early returns below then leave no way to start an
  // export without a prepared project.
  start->setEnabled(false);
  // The old project's lock has to go before the exporter prepares another one, and before fkt
  // loses the old head.
  ReleaseExportLock();
  state_.DataKind = uint8_t(dataKind);
  ClearForExchange();
  tables_.fkt.Clear();
  state_.OutputLevel = 1;
  state_.ProjectNo = services_.ChooseProject(this).left(10);
  // An empty choice means that no project was picked. The old lock is already released and the
  // button stays disabled.
  if (state_.ProjectNo.trimmed().isEmpty()) return;
  // The exporter reads the project with its lock and tells of another workstation's.
  if (!exporter_->Prepare(state_.ProjectNo.trimmed())) {
    SetToolbarMode(1);
    return;
  }
  TVAccess& fkt = tables_.fkt;
  // After Prepare, fkt holds the project's head, so the number is read back from the record in
  // place of the chosen text.
  state_.ProjectNo = Text(fkt, "KEY").left(10);
  // Keeps the stored level within the radio buttons OBHeader1_1 to OBHeader1_3: a stored 0 becomes
  // 1, and a 7 becomes 3.
  state_.OutputLevel = std::clamp(int(projects::fields::Whole(fkt, "AUFEBENE")), 1, 3);
  if (auto* level =
          findChild<QRadioButton*>(QStringLiteral("OBHeader1_%1").arg(state_.OutputLevel)))
    level->setChecked(true);
  ShowProjectHead();
  ShowExportPanel();
  // Both captions return to their defaults at each preparation; text typed for an earlier export
  // is dropped.
  findChild<QLineEdit*>(QStringLiteral("MatBez"))->setText(QStringLiteral("Material"));
  findChild<QLineEdit*>(QStringLiteral("LohnBez"))->setText(QStringLiteral("Lohn"));
  ToolBar()->setFocus();
}

// Collects the options from three places: tick boxes, the text fields for the copper quote and the
// award numbers, and state_ for the output level. Hidden or disabled boxes are read like the
// others, so their tick still counts.
gaeb::gaeb90::WriterOptions TGaeb_Form::WriteOptions() const {
  gaeb::gaeb90::WriterOptions o;
  auto ticked = [this](const char* name) { return Option(QString::fromLatin1(name))->isChecked(); };
  o.preise = ticked("CBPreise");
  o.kenn82 = ticked("CBKenn82");
  o.kenn83 = ticked("CBKenn83");
  o.lotsAsGroups = ticked("CB_11als10");
  o.kurzInLang = ticked("CB_KiLaus");
  o.stueckliste = ticked("CBStkL");
  o.punkteAus = ticked("CBPunkteAus");
  o.originalOZ = ticked("cbxOriginalOZ");
  o.euro = ticked("CB_Euro");
  o.kupfer = ticked("CB_CU");
  o.cuQuote = FieldNumber(findChild<QLineEdit*>(QStringLiteral("CUEdit"))->text());
  o.outputLevel = state_.OutputLevel;
  o.winDos = ticked("CBWin_Dos");
  o.vergNr = Field(QStringLiteral("VergNr"))->text();
  o.dvNr = Field(QStringLiteral("DVNr"))->text();
  o.bNr = Field(QStringLiteral("BNr"))->text();
  return o;
}

void TGaeb_Form::UebergabeStartClick() {
  if (!opened_ || Busy() || state_.ProjectNo.trimmed().isEmpty()) return;
  gaeb::gaeb90::WriterOptions options = WriteOptions();
  gaeb::gaeb90::HandOverInput input;
  // The input only points to options, so this local must live until HandOver returns. The same
  // goes for kalk and source below.
  input.options = &options;
  if (services_.Controll) {
    const TFirmSettings& firm = services_.Controll->Firm().Settings;
    input.firm.euroKonv = firm.EuroKonv;
    // A rate of 0 or less counts as not set and leaves the default of the input in place.
    if (firm.EuroKurs > 0) input.firm.euroKurs = firm.EuroKurs;
    input.firm.kupferinkl = firm.Kupferinkl;
    input.firm.del1 = firm.DEL1;
    input.firm.documentFolder = services_.Controll->GetFirmPath(5);
  }
  input.firm.today = QDate::currentDate();
  // FirmCalculation receives this pointer by reference and can place the calculator in it;
  // declaring it here keeps the calculator alive for the whole hand-over.
  std::unique_ptr<TPos_Kalk> kalk;
  const gaeb::gaeb90::ViewCalculation calculation = FirmCalculation(services_.Controll, kalk);
  input.services = gaeb::gaeb90::ViewServices(tables_, calculation);
  input.folder = GaebFolder();
  // Declared outside the else branch because the chain walk built there reads through it later,
  // during HandOver.
  projects::VAccessChainSource source(tables_.temp);
  // Exactly one source is filled: the award tables, or the project's head values with a walk over
  // its chain. The walk starts at the first position named in fkt, so the head must still be
  // loaded there.
  if (state_.AwardMode) {
    input.award = award_;
  } else {
    input.project = gaeb::gaeb90::ReadProjectValues(tables_.fkt);
    input.chain = gaeb::gaeb90::ProjectChainWalk(
        source, gaeb::gaeb90::FirstChainPosition(tables_.fkt),
        gaeb::gaeb90::ChainItemReader(tables_.temp, tables_.los, tables_.ttl));
  }
  OpenHintWindow();
  SetBusy(true);
  exporter_->HandOver(input);
  SetBusy(false);
  SetProgress(0);
  ShowHints();
  RestoreFolder();
  // The lock went with the hand-over: a second one needs a new preparation.
  if (!state_.AwardMode)
    findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"))->setEnabled(false);
}

// ---- Review

void TGaeb_Form::ShowProjectHead() {
  ShowProjectHeadOf(tables_.fkt);
}

void TGaeb_Form::TreeNodeClicked(QStandardItem* item) {
  // Stored before the clicked node is shown, since showing it replaces the field contents. A
  // result of 0 means that the node gave no position, and detailRecord_ keeps its value.
  StoreDetailFields();
  if (const uint32_t position = ShowChainPosition(tables_, item)) detailRecord_ = position;
}

// Called before the fields are refilled or cleared and before the close button closes the window.
// With closed tables it passes 0, the value for no record.
void TGaeb_Form::StoreDetailFields() {
  // Only the position the fields were filled from.
  StoreDetailRecord(tables_, opened_ ? detailRecord_ : 0);
}

void TGaeb_Form::LongTextLeft() {
  StoreLongText(tables_, detailRecord_, LongTextKind::kPlain);
}

void TGaeb_Form::PriceCalculationAsked() {
  // Without a stored position there is nothing to calculate, so the request is dropped.
  if (!services_.OpenCalculation || detailRecord_ == 0) return;
  calc::TPositionCalculationInput input;
  input.head = &tables_.fkt;
  input.position = detailRecord_;
  input.callerName = kWindowName;
  input.firstPosition = editor::chainrecords::PositionField(tables_.fkt, "ERSTEPOS");
  // Brings a calculated price back into the fields without writing the record. The total comes
  // from the quantity now on screen: a quantity of 12 at a price of 2.5 gives 30. Setting
  // DetailEdited marks the result as an edit. The callback captures this window, so it must not be
  // called after the window is gone.
  input.PriceChanged = [this](const QString&, TVAccess&, double price) {
    // TakeCalculatedPrice.
    Field(QStringLiteral("EP"))->setText(Amount(price));
    Field(QStringLiteral("GP"))
        ->setText(Amount(FieldNumber(Field(QStringLiteral("Menge"))->text()) * price));
    state_.DetailEdited = true;
  };
  services_.OpenCalculation(this, input);
}

// ---- Tree files

void TGaeb_Form::SaveTreeView() {
  // After a successful save the fields no longer count as belonging to a record; a failed or
  // cancelled one leaves the link as it was.
  if (SaveTreeFile(services_.Controll, QStringLiteral(".TRE"))) detailRecord_ = 0;
}

void TGaeb_Form::LoadTreeView() {
  if (LoadTreeFile(tables_, services_.Controll)) detailRecord_ = 0;
}

void TGaeb_Form::NoteAsked() {
  OpenNoteWindow(services_.Controll, true);
}

// ---- Award mode

void TGaeb_Form::ShowAwardHead(const QString& ausNr) {
  ShowAwardHeadOf(award_, ausNr);
}

void TGaeb_Form::SetupAwardExport(int kind) {
  // Award exports need award mode, the award tables and open project tables; any other kind than
  // the three listed is ignored and changes nothing.
  if (!state_.AwardMode || !award_ || !opened_) return;
  if (kind != gaeb::kAwardHandOver && kind != gaeb::kExport83 && kind != gaeb::kAwardOrder) return;
  state_.DataKind = uint8_t(kind);
  QCheckBox* prices = Option(QStringLiteral("CBPreise"));
  QCheckBox* copper = Option(QStringLiteral("CB_CU"));
  QStringList hidden{QStringLiteral("Label23"),  QStringLiteral("Label24"),
                     QStringLiteral("MatBez"),   QStringLiteral("LohnBez"),
                     QStringLiteral("CBKenn82"), QStringLiteral("CBKenn83"),
                     QStringLiteral("CB_Euro")};
  // The kind decides where prices come from. An order takes the bidder's prices and ticks the
  // price box; the other two kinds use the plain positions and leave it unticked.
  if (kind == gaeb::kAwardOrder) {
    state_.Source = gaeb::AwardSource::kBidderPrices;
    ShowExchangeKind(QStringLiteral("Auftragsvergabe"));
    prices->setChecked(true);
    hidden << QStringLiteral("CBWin_Dos") << QStringLiteral("CB_KiLaus");
  } else {
    state_.Source = gaeb::AwardSource::kPositions;
    ShowExchangeKind(kind == gaeb::kAwardHandOver ? QStringLiteral("LV-Übergabe")
                                                  : QStringLiteral("Angebotsanforderung"));
    prices->setChecked(false);
  }
  // The user must not override the price choice made by the kind. WriteOptions still reads the
  // tick of a disabled box.
  prices->setEnabled(false);
  copper->setChecked(false);
  copper->setEnabled(false);
  for (const QString& name : hidden)
    if (QWidget* w = Panel(QStringLiteral("PanelAusPara"))->findChild<QWidget*>(name)) w->hide();
  state_.AskBeforeTakeOver = true;
  if (!ShowAwardForExport(award_)) return;  // no head: the window offers no export
  ShowExportPanel();
  ToolBar()->setFocus();
}

void TGaeb_Form::SetupAwardImport(int kind) {
  // Accepts the award price import only, and leaves the window untouched in every other case.
  if (!state_.AwardMode || !award_ || !opened_ || kind != gaeb::kAwardPriceImport) return;
  state_.DataKind = gaeb::kAwardPriceImport;
  ShowExchangeKind(QStringLiteral("Preisabgabe"));
  Option(QStringLiteral("CBPreise"))->setChecked(true);
  Option(QStringLiteral("CBPreis"))->setEnabled(false);
  QWidget* in = Panel(QStringLiteral("PanelEinPara"));
  // These choices do not apply to a price import. Hidden boxes keep their ticks, and ReadOptions
  // still passes them on.
  for (const char* name : {"CBHinweistexte", "CBPunkte", "CBLV_GruppeLos", "CBFestPreis", "RBSonst",
                           "CB_Menge", "EintragMenge", "CBKiLEin", "CBDosWin"})
    if (QWidget* w = in->findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
  Option(QStringLiteral("cbxNullenLeerzeichen"))->show();
  state_.AskBeforeTakeOver = true;
  state_.StopReading = false;
  OpenHintWindow();
  ClearReview();
  ShowPage(Projektinfo);
  ClearEntryFields();
  // In award mode the award number takes the place of the project number, cut to 10 characters:
  // A12345678901 becomes A123456789. The head below is looked up with the full number.
  state_.ProjectNo = state_.AwardNumber.left(10);
  ShowAwardHead(state_.AwardNumber);
  ShowImportPanel();
  ToolBar()->setFocus();
}

void TGaeb_Form::closeEvent(QCloseEvent* event) {
  // The base class may refuse to close. The window then goes on working, so the lock is kept and
  // nothing is reported; otherwise the lock is released before the close is reported.
  TGaebExchangeFrame::closeEvent(event);
  if (!event->isAccepted()) return;
  ReleaseExportLock();
  ReportClosed(award_, closedReported_);
}
