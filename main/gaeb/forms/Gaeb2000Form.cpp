/*
 * Runs the window that reads GAEB 2000 files and writes projects or awards out as such files.
 * InitTables must open the tables first. A toolbar click then prepares an exchange by choosing the
 * project and data kind and enabling the start button; in award mode the SetupAward methods do
 * this. The start click gathers the panel's options and hands over to TDa2000Reader or
 * TDa2000Export, which work on the shared state_. A project lock taken in PrepareExport lasts
 * until the hand-over, another preparation or the window's end.
 */
#include "gaeb/forms/Gaeb2000Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "calc/core/PosKalk.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "projectdata/core/FieldReads.h"

using gaeb::da2000::ExportOptions;
using gaeb::da2000::ReaderOptions;
using projects::fields::Real;
using projects::fields::Text;
using projects::fields::Trimmed;

namespace {

// Caption and patterns are parted by a bar. UebernahmeStartClick picks one of the three filters by
// the data kind.
const QString kFilter8183 =
    QStringLiteral("GAEB2000 - Dateien (*.p81;*.p83;*.d81;*.d83)|*.p81;*.p83;*.d81;*.d83");
const QString kFilter84 = QStringLiteral("GAEB2000 - Dateien (*.p84;*.d84)|*.p84;*.d84");
const QString kFilter86 = QStringLiteral("GAEB2000 - Dateien (*.p86;*.d86)|*.p86;*.d86");

using OptionSpec = TGaebExchangeFrame::OptionSpec;
// The first string is the name by which the rest of the code looks the box up, in WriteOptions for
// instance, so a renamed box must be renamed there too.
const OptionSpec kExportOptions[] = {{"CBWin_Dos", "Nach DOS konvertieren", false},
                                     {"CBPreise", "Preise ausgeben", false},
                                     {"CBMitTexten", "Kurz-/Langtext ausgeben", true},
                                     {"cbxEPAnteile", "Mit Einzelpreisanteilen", false},
                                     {"CB_Euro", "Ausgabe in Euro", false},
                                     {"CB_KiLaus", "Kurztext in Langtext", false},
                                     {"cbxMitRTF", "Texte mit RTF-Formatierung", false},
                                     {"cbxOriginalOZ", "Original OZ-Maske verwenden", true}};

std::string S(const QString& s) {
  return s.toStdString();
}

// The cost shares of the position the walk stands on in the second chain cursor, after its
// recalculation: Netto × Faktor of the position × Multipl of the project, at the level.
std::array<double, 5> ViewCostShares(gaeb::TGaebTables& tables, int level) {
  std::array<double, 5> shares{};
  // A field name ends in the share's number and then the level. Share 3 at level 2 reads NETTO32,
  // FAKTOR32 and MULTIPL32, so 10 × 1.2 × 1.5 puts 18 into shares[2]. Levels outside 1 to 3 are
  // clamped, so a name with another level is never built.
  const std::string l = std::to_string(std::clamp(level, 1, 3));
  for (int k = 1; k <= 5; ++k) {
    const std::string kl = std::to_string(k) + l;
    const double multipl = Real(tables.fkt, "MULTIPL" + kl);
    shares[size_t(k - 1)] =
        Real(tables.temp, "NETTO" + kl) * Real(tables.temp, "FAKTOR" + kl) * multipl;
  }
  return shares;
}

// The RTF source of an item's text in PXN: by its text kind and numbers, else of kind "T" under
// its record position; none when neither is stored.
std::optional<QString> ViewRtfSource(gaeb::TGaebTables& tables, const gaeb::da2000::ChainItem& i) {
  TVAccess& pxn = tables.ptxn;
  const TextStore store;
  // A failed read gives nullopt and not an empty text, which is what lets the second key be tried.
  const auto read = [&](const QString& kind, const QString& los, const QString& titel,
                        const QString& pos) -> std::optional<QString> {
    QByteArray rtf;
    if (!TextStore::ReadChunks(pxn, TextStore::OwnerOf(pxn, kind, los, titel, pos, i.kommNr),
                               store.MaxBytes(), rtf))
      return std::nullopt;
    // One byte becomes one character, so the bytes of the source come through unchanged.
    return QString::fromLatin1(rtf);
  };
  if (!i.kennung.trimmed().isEmpty())
    if (auto source = read(i.kennung.trimmed(), i.losNr, i.titelNr, i.posNr)) return source;
  return read(QStringLiteral("T"), {}, {}, QString::number(i.position));
}

}  // namespace

// The base class is initialised before services is moved into services_, so it still finds its
// values there. In the body the panels must be built before Option looks up their boxes, and the
// exporter exists before a button can reach it.
TGaeb2000_Form::TGaeb2000_Form(TGaebFormServices services, QWidget* parent)
    : TGaebExchangeFrame(services.Controll ? &services.Controll->Messages() : nullptr, kCaption,
                         services.Dialogs, parent),
      services_(std::move(services)) {
  setObjectName(kWindowName);
  state_.OutputLevel = 1;
  state_.CurrencyMode = gaeb::kCurrencyAsIs;
  state_.ImportResult = gaeb::kResultNone;
  gaeb::da2000::HandOverServices exportServices;
  exportServices.LockProject = gaeb::ViewProjectLock(tables_.fkt, services_.LockBias, lockHeld_);
  exportServices.ReleaseLock = gaeb::ViewProjectUnlock(tables_.fkt, lockHeld_);
  exportServices.StoredGaeRecord =
      [this](const QString& projectNo) -> std::optional<gaeb::da2000::StoredGae> {
    TVAccess& gae = tables_.gae;
    // The tables are opened later, in InitTables, so this is asked at each call.
    if (!gae.Active()) return std::nullopt;
    gae.SetIndexNumber(0);
    gae.Clear();
    gae.SetFieldValue("KommNr", S(TControllKeys::LeftJustify(projectNo, 10)));
    // 0 means the record was found; anything else is taken as nothing stored for this project.
    if (gae.GetEqual() != 0) return std::nullopt;
    gaeb::da2000::StoredGae stored;
    stored.oz = Trimmed(gae, "OZ");
    for (int n = 1; n <= 7; ++n) {
      const std::string i = std::to_string(n);
      gaeb::da2000::StoredLevel level{Trimmed(gae, "Typ" + i), Trimmed(gae, "Bez" + i),
                                      int(projects::fields::Whole(gae, "len" + i))};
      // The levels end at the first slot with neither type nor length, even if a later one is
      // filled: slots 1 and 2 filled and slot 3 empty give two levels.
      if (level.typ.isEmpty() && level.len == 0) break;
      stored.levels << level;
    }
    return stored;
  };
  exporter_ = std::make_unique<gaeb::da2000::TDa2000Export>(state_, *this, exportServices);
  BuildToolbar();
  BuildImportPanel();
  BuildExportPanel();
  // Hidden until PrepareExport shows it. WriteOptions reads its tick even while it is hidden.
  Option(QStringLiteral("cbxOriginalOZ"))->hide();
  ApplyFirmExportOptions(services_.Controll);
  SetToolbarMode(1);
  // Setting a tick in code does not send clicked, so the rules for the dependent boxes are run by
  // hand on the ticks as they now stand.
  PricesClicked(Option(QStringLiteral("CBPreise"))->isChecked());
  TextsClicked(Option(QStringLiteral("CBMitTexten"))->isChecked());
  AddStatusLine(kReady);
  ShowPage(Projektinfo);
  setMinimumSize(585, 510);
  resize(640, 560);
}

TGaeb2000_Form::~TGaeb2000_Form() {
  // Done in the destructor's body, while the members the exporter was built with still exist.
  ReleaseExportLock();
}

// The object names given here are the keys by which UpdateButtons finds the buttons again.
void TGaeb2000_Form::BuildToolbar() {
  AddToolButton(QStringLiteral("TButtonImp83"), QStringLiteral("Import 81/83"),
                QStringLiteral("Angebotsanforderung 83"),
                [this] { PrepareImport(gaeb::kImport8183); });
  AddToolButton(QStringLiteral("TButtonImp86"), QStringLiteral("Import 86"),
                QStringLiteral("Auftragserteilung 86"), [this] { PrepareImport(gaeb::kImport86); });
  AddToolButton(QStringLiteral("TButtonExp83"), QStringLiteral("Export 83"),
                QStringLiteral("Angebotsausgabe 83"), [this] { PrepareExport(gaeb::kExport83); });
  AddToolButton(QStringLiteral("TButtonExp84"), QStringLiteral("Export 84"),
                QStringLiteral("Angebotsabgabe 84"), [this] { PrepareExport(gaeb::kExport84); });
  AddQuickEditButtons({QStringLiteral("TButtonImp83"), QStringLiteral("TButtonImp86"),
                       QStringLiteral("TButtonExp83"), QStringLiteral("TButtonExp84")});
  AddCloseButton([this] {
    // Fields still being edited are stored before the window goes.
    StoreDetailFields();
    close();
  });
}

void TGaeb2000_Form::BuildImportPanel() {
  QWidget* panel =
      AddParameterPanel(QStringLiteral("PanelEinPara"), QStringLiteral("Übernahmeparameter"));
  AddOption(panel, QStringLiteral("CBHinweistexte"), QStringLiteral("Hinweistexte übernehmen"),
            true);
  QCheckBox* prices =
      AddOption(panel, QStringLiteral("CBPreis"), QStringLiteral("Preise übernehmen"), true);
  AddOption(panel, QStringLiteral("CBPunkte"), QStringLiteral("Punkte verwenden"), true);
  AddOption(panel, QStringLiteral("CBDosWin"), QStringLiteral("Nach Windows konvertieren"), true);
  AddPriceKinds(panel, prices);
  // The result of findChild is used unchecked, so rbutWREPs must exist by now; keep this after the
  // calls that fill the panel.
  panel->findChild<QRadioButton*>(QStringLiteral("rbutWREPs"))
      ->setToolTip(QStringLiteral("Preise werden in die je nach Werkora-EP übernommen"));
  AddFixedQuantity(panel)->setToolTip(
      QStringLiteral("Für alle Positionen die gleiche Menge eintragen"));
  AddOption(panel, QStringLiteral("CBKiLEin"), QStringLiteral("Kurz- in Langtext übernehmen"),
            false);
  AddOption(panel, QStringLiteral("cbxLangInKurztext"),
            QStringLiteral("Lang- in Kurztext übernehmen"), false);
  // This box and the next belong to award mode: they start hidden and SetupAwardImport shows them.
  AddOption(panel, QStringLiteral("cbxOriginalOZVergabe"),
            QStringLiteral("Original OZ-Maske beachten"), true)
      ->hide();
  AddOption(panel, QStringLiteral("cbxNullenLeerzeichen"),
            QStringLiteral("Nullen mit Leerzeichen ersetzen"), false)
      ->hide();
  auto* start = new QPushButton(QStringLiteral("Übernahme starten"), panel);
  start->setObjectName(QStringLiteral("SB_Uebernahme"));
  // Stays off until PrepareImport or SetupAwardImport has a project to read into.
  start->setEnabled(false);
  panel->layout()->addWidget(start);
  // Events can be handled while an exchange runs, so a click may arrive in the middle of one; Busy
  // keeps it from starting a second.
  connect(start, &QPushButton::clicked, this, [this] {
    if (!Busy()) UebernahmeStartClick();
  });
  // The cast is unchecked and relies on the panel's layout being a QVBoxLayout. The stretch takes
  // the spare height, so the controls stay at the top.
  static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
}

void TGaeb2000_Form::BuildExportPanel() {
  QWidget* panel =
      AddParameterPanel(QStringLiteral("PanelAusPara"), QStringLiteral("Übergabeparameter"));
  AddOptions(panel, kExportOptions);
  AddCopperOption(panel, true);
  AddLevelSwitch(panel);
  // The rules follow the user's clicks; the window's own ticks go through them where it says so.
  connect(Option(QStringLiteral("CBPreise")), &QCheckBox::clicked, this,
          &TGaeb2000_Form::PricesClicked);
  connect(Option(QStringLiteral("CBMitTexten")), &QCheckBox::clicked, this,
          &TGaeb2000_Form::TextsClicked);
  connect(Option(QStringLiteral("cbxMitRTF")), &QCheckBox::clicked, this,
          &TGaeb2000_Form::RtfClicked);
  auto* start = new QPushButton(QStringLiteral("Übergabe starten"), panel);
  start->setObjectName(QStringLiteral("SB_Uebergabe"));
  // Comes on in ShowExportPanel, the last step of both export preparations.
  start->setEnabled(false);
  panel->layout()->addWidget(start);
  connect(start, &QPushButton::clicked, this, [this] {
    if (!Busy()) UebergabeStartClick();
  });
  static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
}

// ---- Option rules

void TGaeb2000_Form::PricesClicked(bool on) {
  QCheckBox* prices = Option(QStringLiteral("CBPreise"));
  if (!on && state_.DataKind == gaeb::kExport84) {
    // An 84 goes out with its prices, so the tick is put back. setChecked sends no clicked, so
    // this does not call itself again.
    prices->setChecked(true);
    Information(kPricesFor84);
    return;
  }
  for (const char* name : {"cbxEPAnteile", "CB_Euro", "CB_CU"}) {
    QCheckBox* box = Option(QString::fromLatin1(name));
    box->setEnabled(on);
    if (!on) box->setChecked(false);
  }
  // Switching the prices on resets CB_CU to the firm's setting, whatever was ticked before;
  // without Controll it goes off. In award mode the tick is left as it is.
  if (on && !state_.AwardMode)
    Option(QStringLiteral("CB_CU"))
        ->setChecked(services_.Controll && services_.Controll->Firm().Settings.mitCU);
}

void TGaeb2000_Form::TextsClicked(bool on) {
  // Outside award mode an 83 must carry its texts, so unticking is refused; an award's 83 may go
  // out without them.
  if (!on && state_.DataKind == gaeb::kExport83 && !state_.AwardMode) {
    Option(QStringLiteral("CBMitTexten"))->setChecked(true);
    Information(kTextsFor83);
    return;
  }
  QCheckBox* shortInLong = Option(QStringLiteral("CB_KiLaus"));
  shortInLong->setEnabled(on);
  if (!on) shortInLong->setChecked(false);
}

// The warning comes once for each preparation, as PrepareExport resets the flag.
void TGaeb2000_Form::RtfClicked(bool on) {
  if (!on || rtfWarned_) return;
  rtfWarned_ = true;
  Information(kRtfWarning);
}

// ---- Buttons and status

bool TGaeb2000_Form::InitTables() {
  // Award mode only with the award's tables handed in.
  if (state_.AwardMode && !award_) state_.AwardMode = false;
  for (const char* name : {"OBHeader1", "Label26"})
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
      w->setVisible(!state_.AwardMode);
  // Without Controll nothing is opened. The result is kept before UpdateButtons reads it, and the
  // preparing and starting methods use it as their guard.
  opened_ = services_.Controll && tables_.Open(*services_.Controll);
  SetToolbarMode(1);
  UpdateButtons();
  return opened_;
}

// Import depends on HeadData and export on ChooseProject: if the window was not given the
// function, those buttons stay off. With closed tables TButtonBeenden is the one button named here
// that still works.
void TGaeb2000_Form::UpdateButtons() {
  auto enable = [this](const char* name, bool on) {
    if (QPushButton* b = Button(QString::fromLatin1(name))) b->setEnabled(on);
  };
  enable("TButtonImp83", opened_ && bool(services_.HeadData));
  enable("TButtonImp86", opened_ && bool(services_.HeadData));
  enable("TButtonExp83", opened_ && bool(services_.ChooseProject));
  enable("TButtonExp84", opened_ && bool(services_.ChooseProject));
  for (const char* name : {"TButtonBaum", "TButtonMenuIMP", "TButtonTreeIN", "TButtonTreeAUS"})
    enable(name, opened_);
  enable("TButtonBeenden", true);
}

// Switching on goes through UpdateButtons, so a button whose service is missing does not come on
// after an exchange.
void TGaeb2000_Form::EnableToolbarButtons(bool on) {
  if (on) {
    UpdateButtons();
    return;
  }
  QStringList names = ToolbarButtons();
  names << QStringLiteral("TButtonBeenden");
  for (const QString& name : names)
    if (QPushButton* b = Button(name)) b->setEnabled(false);
}

void TGaeb2000_Form::ProcessEvents() {
  // Each pass counts as one step before the base class handles the events. The call below must
  // stay qualified, or the method would call itself.
  CountStep();
  TGaebExchangeFrame::ProcessEvents();
}

QString TGaeb2000_Form::GaebFolder() const {
  return GaebFolderOf(services_.Controll);
}

void TGaeb2000_Form::RestoreFolder() const {
  RestoreRootFolder(services_.Controll);
}

void TGaeb2000_Form::ClearForExchange() {
  // Must come first: it stores the edited fields of detailRecord_, and both the fields and that
  // number are reset below.
  StoreDetailFields();
  state_.StopReading = false;
  ClearReview();
  state_.TreePositions.clear();
  ShowPage(Projektinfo);
  ClearEntryFields();
  LongText()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  detailRecord_ = 0;
  state_.PositionShown = false;
}

// ---- Import

void TGaeb2000_Form::PrepareImport(int dataKind) {
  if (!opened_ || !services_.HeadData || Busy()) return;
  // An export prepared earlier may still hold its project's lock, and the unlocking works on fkt,
  // which is about to be used for another record.
  ReleaseExportLock();
  state_.ProjectNo.clear();
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"));
  start->setEnabled(false);
  ShowStatus(QStringLiteral("Importieren gewählt"));
  ClearForExchange();
  tables_.fkt.Clear();
  // The number and the head are read from fkt afterwards, so HeadData has to leave the chosen
  // project in it.
  const bool confirmed = services_.HeadData(this, tables_.fkt);
  findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->setText(QStringLiteral("0"));
  if (confirmed) {
    state_.ProjectNo = Text(tables_.fkt, "KEY").left(10);
    state_.DataKind = uint8_t(dataKind);
    ShowProjectHeadOf(tables_.fkt);
    state_.CurrentChainPos = 0;
    Panel(QStringLiteral("PanelAusPara"))->hide();
    findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"))
        ->setText(QStringLiteral("Übergabe starten"));
    Panel(QStringLiteral("PanelEinPara"))->show();
    start->setText(QStringLiteral("&Übernahme starten"));
  }
  start->setEnabled(!state_.ProjectNo.isEmpty());
  ToolBar()->setFocus();
}

ReaderOptions TGaeb2000_Form::ReadOptions() const {
  ReaderOptions o = ReadImportPanel();
  // The box counts in award mode alone, so a tick on it has no effect on an ordinary import.
  o.nullenLeerzeichen =
      state_.AwardMode && Option(QStringLiteral("cbxNullenLeerzeichen"))->isChecked();
  return o;
}

void TGaeb2000_Form::UebernahmeStartClick() {
  if (!opened_ || Busy() || state_.ProjectNo.isEmpty()) return;
  // The toolbar is off from the file dialog until the end of the read. Cancelling and a failed
  // open also run through to the end of the method, where it comes on again.
  EnableToolbarButtons(false);
  // With the panel hidden the start button is out of reach, so the next import needs a new
  // preparation.
  Panel(QStringLiteral("PanelEinPara"))->hide();
  findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))
      ->setText(QStringLiteral("Übernahme starten"));
  for (const char* name : {"Projekt", "Projektinfo"})
    ShowProjectField(QString::fromLatin1(name), {});
  const QString& filter = state_.DataKind == gaeb::kAwardPriceImport ? kFilter84
                          : state_.DataKind == gaeb::kImport86       ? kFilter86
                                                                     : kFilter8183;
  const QString file = ChooseOpenFile(GaebFolder(), filter, QString());
  if (file.isEmpty()) {
    // A cancelled choice counts as a stopped read; ReadFile and the next preparation reset the
    // flag.
    state_.StopReading = true;
  } else {
    QFile in(file);
    if (in.open(QIODevice::ReadOnly))
      ReadFile(in.readAll());
    else
      Error(QStringLiteral("Datei kann nicht geöffnet werden: ") + file);
  }
  RestoreFolder();
  ToolBar()->setFocus();
  EnableToolbarButtons(true);
}

void TGaeb2000_Form::ReadFile(const QByteArray& bytes) {
  if (!opened_ || Busy()) return;
  // Declared outside the reader's block, because the reader may change dosWin in it and the tick
  // is set from it afterwards.
  ReaderOptions options = ReadOptions();
  const gaeb::da2000::ReaderFirm firm = ReaderFirmOf(services_.Controll);
  gaeb::da2000::ReaderServices readerServices;
  readerServices.RemoveProject = services_.RemoveProject;
  readerServices.award = state_.AwardMode ? award_ : nullptr;
  state_.StopReading = false;
  // The record shown is forgotten, so that a later StoreDetailFields does not put old fields over
  // what the read has stored.
  detailRecord_ = 0;
  OpenHintWindow();
  // From here the start clicks and the preparing methods return at once, even if the user's clicks
  // are handled during the read.
  SetBusy(true);
  ShowStatus(QStringLiteral("Leistungsverzeichnis wird importiert..."));
  // Every element has its OZ: the reader counts one done per element.
  StartDuration(int32_t(bytes.toLower().count("[oz]")));
  {
    gaeb::da2000::TDa2000Reader reader(state_, tables_, *this, options, firm, readerServices);
    reader.Read(bytes);
    ShowStatus(reader.Status());
  }
  StopDuration();
  // An ANSI file unticked the conversion for what follows.
  Option(QStringLiteral("CBDosWin"))->setChecked(options.dosWin);
  SetBusy(false);
  SetProgress(0);
}

// ---- Export

void TGaeb2000_Form::ReleaseExportLock() {
  // Reached from several places, also when no lock is held, so Close has to bear being called
  // again.
  if (exporter_) exporter_->Close();
}

// Sets the options for the kind, asks for the project and has the exporter lock it. The start
// button goes off on the way and comes on in ShowExportPanel, so a cancelled choice or a refused
// lock leaves it off.
void TGaeb2000_Form::PrepareExport(int dataKind) {
  if (!opened_ || !services_.ChooseProject || Busy()) return;
  const bool mitCU = services_.Controll && services_.Controll->Firm().Settings.mitCU;
  Option(QStringLiteral("CB_CU"))->setChecked(mitCU);
  Option(QStringLiteral("cbxOriginalOZ"))->show();
  if (dataKind == gaeb::kExport83) {
    ShowExchangeKind(QStringLiteral("Angebotsausgabe 83"));
    // DataKind still holds the former kind while the option rules run here. That does no harm, as
    // both rules are called with true and look at the kind just to refuse an untick.
    Option(QStringLiteral("CBMitTexten"))->setChecked(true);
    TextsClicked(true);
    state_.ExchangePhase = QStringLiteral("83");
  } else {
    Option(QStringLiteral("CBMitTexten"))->setEnabled(true);
    Option(QStringLiteral("CBPreise"))->setChecked(true);
    PricesClicked(true);
    ShowExchangeKind(QStringLiteral("Angebotsabgabe 84"));
    state_.ExchangePhase = QStringLiteral("84");
  }
  ShowStatus(QStringLiteral("Exportieren gewählt"));
  rtfWarned_ = false;
  state_.ProjectNo.clear();
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"));
  start->setEnabled(false);
  // The former project's lock goes first: unlocking works on fkt, which is cleared and given
  // another project below.
  ReleaseExportLock();
  state_.DataKind = uint8_t(dataKind);
  ClearForExchange();
  tables_.fkt.Clear();
  state_.OutputLevel = 1;
  state_.ProjectNo = services_.ChooseProject(this).left(10);
  if (state_.ProjectNo.trimmed().isEmpty()) return;
  // The exporter reads the project with its lock and tells of another workstation's.
  if (!exporter_->Prepare(state_.ProjectNo.trimmed())) {
    SetToolbarMode(1);
    return;
  }
  TVAccess& fkt = tables_.fkt;
  // Read back from the record, so that ProjectNo holds the stored key and not the text the choice
  // returned.
  state_.ProjectNo = Text(fkt, "KEY").left(10);
  // Output levels run from 1 to 3: a stored 0 becomes 1 and a 5 becomes 3. The radio button is
  // looked up by the resulting number.
  state_.OutputLevel = std::clamp(int(projects::fields::Whole(fkt, "AUFEBENE")), 1, 3);
  if (auto* level =
          findChild<QRadioButton*>(QStringLiteral("OBHeader1_%1").arg(state_.OutputLevel)))
    level->setChecked(true);
  ShowProjectHeadOf(fkt);
  ShowExportPanel();
  ToolBar()->setFocus();
}

// Swaps the panels and enables the start button. Call it when the project or award is ready, since
// nothing is checked here.
void TGaeb2000_Form::ShowExportPanel() {
  state_.CurrentChainPos = 0;
  Panel(QStringLiteral("PanelEinPara"))->hide();
  Panel(QStringLiteral("PanelAusPara"))->show();
  Panel(QStringLiteral("PanelAusPara"))->setEnabled(true);
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"));
  start->setText(QStringLiteral("&Übergabe starten"));
  start->setEnabled(true);
}

ExportOptions TGaeb2000_Form::WriteOptions() const {
  ExportOptions o;
  auto ticked = [this](const char* name) { return Option(QString::fromLatin1(name))->isChecked(); };
  o.winDos = ticked("CBWin_Dos");
  o.outputLevel = state_.OutputLevel;
  o.preise = ticked("CBPreise");
  // In award mode the copper option stays off, whatever the box says.
  o.kupfer = ticked("CB_CU") && !state_.AwardMode;
  o.cuQuote = FieldNumber(findChild<QLineEdit*>(QStringLiteral("CUEdit"))->text());
  o.mitTexten = ticked("CBMitTexten");
  o.epAnteile = ticked("cbxEPAnteile");
  o.euro = ticked("CB_Euro");
  o.kurzInLang = ticked("CB_KiLaus");
  o.mitRtf = ticked("cbxMitRTF");
  o.originalOZ = ticked("cbxOriginalOZ");
  o.phase = state_.ExchangePhase;
  o.awardMode = state_.AwardMode;
  return o;
}

void TGaeb2000_Form::UebergabeStartClick() {
  if (!opened_ || Busy() || state_.ProjectNo.trimmed().isEmpty()) return;
  // Pending edits are stored before the positions are walked, so the file gets them too.
  StoreDetailFields();
  gaeb::da2000::HandOverInput input;
  input.options = WriteOptions();
  // Date and time come from one reading, so they cannot fall on two sides of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  input.header.today = now.date();
  input.header.now = now.time();
  if (services_.Controll) {
    const TFirmSettings& firm = services_.Controll->Firm().Settings;
    // A rate of 0 or less is not taken over; the header then keeps the value it started with.
    if (services_.Controll->FirmSettings().EuroKurs > 0)
      input.header.euroKurs = services_.Controll->FirmSettings().EuroKurs;
    input.header.kupferinkl = firm.Kupferinkl;
    // A quote of 0 counts as not entered and is replaced by the firm's DEL1.
    if (input.options.cuQuote == 0) input.options.cuQuote = firm.DEL1;
  }
  // Declared at this level so that it lives until HandOver has returned; the calculation is built
  // with it and used during the hand-over.
  std::unique_ptr<TPos_Kalk> kalk;
  const gaeb::gaeb90::ViewCalculation calculation = FirmCalculation(services_.Controll, kalk);
  input.services.base = gaeb::gaeb90::ViewServices(tables_, calculation);
  // The item passed in is not looked at. The shares come from the record the tables stand on, so
  // this must be called while the walk is on that position.
  input.services.CostShares = [this](const gaeb::da2000::ChainItem&, int level) {
    return ViewCostShares(tables_, level);
  };
  input.services.RtfText = [this](const gaeb::da2000::ChainItem& item) {
    return ViewRtfSource(tables_, item);
  };
  input.folder = GaebFolder();
  TVAccess& fkt = tables_.fkt;
  bool projectRead = !state_.AwardMode;
  // award_ is used unchecked below. InitTables makes that possible by leaving award mode when no
  // award was handed in.
  if (state_.AwardMode) {
    input.award = award_;
    input.awardInput.awardNumber = state_.AwardNumber;
    input.awardInput.bidderAccount = state_.BidderAccount;
    input.awardInput.firstPos = state_.AwardFirstPos;
    if (services_.Controll) input.awardInput.textFolder = services_.Controll->GetFirmPath(5);
    // The award's project gives the OZ mask only.
    const std::optional<gaeb::AwardHead> head = award_->FindHead(state_.AwardNumber);
    fkt.Clear();
    fkt.SetIndexNumber(6);
    fkt.SetFieldValue("KEY", S(TControllKeys::LeftJustify(head ? head->kommNr : QString(), 10)));
    // The order of the tests matters: a missing head or a blank number ends them before the table
    // is asked, and 0 from GetEqual means found. Otherwise fkt is cleared, so no former project's
    // values get into the header.
    projectRead = head && !head->kommNr.trimmed().isEmpty() && fkt.GetEqual() == 0;
    if (!projectRead) fkt.Clear();
  }
  input.header.project = gaeb::gaeb90::ReadProjectValues(fkt);
  // Without its project an award's mask comes from its own positions.
  input.chain = projectRead
                    ? gaeb::gaeb90::ViewChainWalk(tables_, gaeb::gaeb90::FirstChainPosition(fkt))
                    : gaeb::da2000::AwardPositionsWalk(*award_, state_.AwardFirstPos);
  // A first walk does nothing but count the items for the progress display; returning true keeps
  // it going. In award mode the award's own positions are counted, even when input.chain walks the
  // project for its mask.
  int32_t items = 0;
  (state_.AwardMode ? gaeb::da2000::AwardPositionsWalk(*award_, state_.AwardFirstPos)
                    : input.chain)([&items](const gaeb::da2000::ChainItem&) {
    ++items;
    return true;
  });

  EnableToolbarButtons(false);
  Panel(QStringLiteral("PanelAusPara"))->hide();
  OpenHintWindow();
  SetBusy(true);
  ShowStatus(QStringLiteral("Exportieren vorbereiten..."));
  StartDuration(items);
  // The result is set to none for the hand-over, so that its outcome can be told from that of an
  // earlier exchange.
  const uint8_t before = state_.ImportResult;
  state_.ImportResult = gaeb::kResultNone;
  ShowStatus(QStringLiteral("Daten werden exportiert. Bitte warten..."));
  exporter_->HandOver(input);
  StopDuration();
  SetBusy(false);
  SetProgress(0);
  if (state_.ImportResult == gaeb::kResultNone)
    state_.ImportResult = before;  // the overwrite was declined: nothing happened
  else
    ShowStatus(state_.ImportResult == gaeb::kResultDone ? QStringLiteral("Übergabe erfolgreich.")
                                                        : QStringLiteral("Übergabe abgebrochen."));
  ShowHints();
  RestoreFolder();
  ShowPage(Projektinfo);
  EnableToolbarButtons(true);
  ToolBar()->setFocus();
  // The lock went with the hand-over: a second one needs a new preparation.
  if (!state_.AwardMode) findChild<QPushButton*>(QStringLiteral("SB_Uebergabe"))->setEnabled(false);
}

// ---- Review

void TGaeb2000_Form::TreeNodeClicked(QStandardItem* item) {
  // The edits belong to the record shown so far, so they are stored before ShowChainPosition
  // changes the fields. If it gives 0, detailRecord_ keeps its value.
  StoreDetailFields();
  if (const uint32_t position = ShowChainPosition(tables_, item)) detailRecord_ = position;
}

void TGaeb2000_Form::StoreDetailFields() {
  // Callers such as the close button do not check whether the tables are open; 0, this window's
  // value for no record, is passed when they are not.
  StoreDetailRecord(tables_, opened_ ? detailRecord_ : 0);
}

void TGaeb2000_Form::SaveTreeView() {
  // After a successful save no record counts as shown, so later stores do not reach the old one.
  // After a failed one detailRecord_ stays as it was.
  if (SaveTreeFile(services_.Controll, QStringLiteral(".TRE"))) detailRecord_ = 0;
}

void TGaeb2000_Form::LoadTreeView() {
  // A loaded tree replaces the one the record was chosen from, so the link to that record is
  // dropped.
  if (LoadTreeFile(tables_, services_.Controll)) detailRecord_ = 0;
}

void TGaeb2000_Form::NoteAsked() {
  OpenNoteWindow(services_.Controll, false);
}

void TGaeb2000_Form::LongTextLeft() {
  StoreLongText(tables_, detailRecord_, LongTextKind::kPlainWrapped);
}

// ---- Award mode

void TGaeb2000_Form::SetupAwardExport(int kind) {
  // InitTables must have run with an award handed in. Otherwise, or for a kind not named here, the
  // window stays as it is.
  if (!state_.AwardMode || !award_ || !opened_) return;
  if (kind != gaeb::kAwardHandOver && kind != gaeb::kExport83 && kind != gaeb::kAwardOrder) return;
  // Set before PricesClicked runs: with a former kExport84 still in place, switching the prices
  // off for an 81 or 83 would be refused.
  state_.DataKind = uint8_t(kind);
  const bool order = kind == gaeb::kAwardOrder;
  // The order, phase 86, takes the bidder's prices and gives them out. The hand-over, phase 81,
  // and the request, phase 83, work from the award's positions and start without prices.
  state_.Source = order ? gaeb::AwardSource::kBidderPrices : gaeb::AwardSource::kPositions;
  state_.ExchangePhase = kind == gaeb::kAwardHandOver ? QStringLiteral("81")
                         : order                      ? QStringLiteral("86")
                                                      : QStringLiteral("83");
  ShowExchangeKind(kind == gaeb::kAwardHandOver ? QStringLiteral("LV-Übergabe")
                   : order                      ? QStringLiteral("Auftragsvergabe")
                                                : QStringLiteral("Angebotsanforderung"));
  ShowStatus(kind == gaeb::kAwardHandOver ? QStringLiteral("Ausschreibung / LV-Übergabe [p81]")
             : order                      ? QStringLiteral("Ausschreibung / Auftragsvergabe [p86]")
                     : QStringLiteral("Ausschreibung / Angebotsaufforderung [p83]"));
  Option(QStringLiteral("CBPreise"))->setChecked(order);
  PricesClicked(order);
  // In award mode PricesClicked leaves this tick alone when prices are on, so it is cleared here
  // before the box is hidden.
  Option(QStringLiteral("CB_CU"))->setChecked(false);
  for (const char* name : {"CB_CU", "CUEdit", "CULabel"})
    if (QWidget* w = Panel(QStringLiteral("PanelAusPara"))->findChild<QWidget*>(name)) w->hide();
  if (!ShowAwardForExport(award_)) return;  // no head: the window offers no export
  ShowExportPanel();
  ToolBar()->setFocus();
}

// Prepares the import of prices into an award. It sets by hand what PrepareImport gets from its
// dialog, with the award's number as ProjectNo; UebernahmeStartClick does nothing if that is
// empty.
void TGaeb2000_Form::SetupAwardImport(int kind) {
  if (!state_.AwardMode || !award_ || !opened_ || kind != gaeb::kAwardPriceImport) return;
  state_.DataKind = gaeb::kAwardPriceImport;
  ShowExchangeKind(QStringLiteral("Preisabgabe"));
  ShowStatus(QStringLiteral("Ausschreibung / Preisabgabe [p84]"));
  Option(QStringLiteral("cbxOriginalOZVergabe"))->show();
  Option(QStringLiteral("CBPreise"))->setChecked(true);
  PricesClicked(true);
  // CBPreis is the box of the import panel, CBPreise the one of the export panel. The import tick
  // is fixed on, since prices are what this exchange brings in.
  Option(QStringLiteral("CBPreis"))->setChecked(true);
  Option(QStringLiteral("CBPreis"))->setEnabled(false);
  QWidget* in = Panel(QStringLiteral("PanelEinPara"));
  // Hiding a box does not change its tick.
  for (const char* name : {"CBHinweistexte", "CBPunkte", "CB_Menge", "EintragMenge",
                           "cbxLangInKurztext", "CBKiLEin", "CBDosWin"})
    if (QWidget* w = in->findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
  Option(QStringLiteral("cbxNullenLeerzeichen"))->show();
  // ClearForExchange is not called on this path, so the stop flag of an earlier, cancelled read
  // has to be reset here.
  state_.StopReading = false;
  OpenHintWindow();
  ClearReview();
  ShowPage(Projektinfo);
  ClearEntryFields();
  state_.ProjectNo = state_.AwardNumber.left(10);
  ShowProjectHeadOf(tables_.fkt);
  state_.CurrentChainPos = 0;
  Panel(QStringLiteral("PanelAusPara"))->hide();
  in->show();
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"));
  start->setText(QStringLiteral("&Übernahme starten"));
  start->setEnabled(true);
  ToolBar()->setFocus();
}

void TGaeb2000_Form::closeEvent(QCloseEvent* event) {
  // The base class decides first and may refuse the close. The window then goes on, so the lock is
  // kept and nothing is reported.
  TGaebExchangeFrame::closeEvent(event);
  if (!event->isAccepted()) return;
  ReleaseExportLock();
  ReportClosed(award_, closedReported_);
}
