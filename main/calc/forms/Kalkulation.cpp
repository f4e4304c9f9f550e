/*
 * Runs the calculation dialog: it moves values between the form's fields, the position record
 * posklk_, the project record fkt_ and the project sums in totals_. InitPosition has to be called
 * before the window is used; it reads both records and prepares the worker that adds up the
 * project. loaded_ tells the handlers that a position stands behind the fields. Entering a cost
 * field takes the position's share out of the project sums and leaving it puts the new share back,
 * so the two calls must stay paired. TButtonESCClick saves position, parts list and project, and
 * reprices the positions when multipliers or level changed.
 */
#include "calc/forms/Kalkulation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/core/CalcState.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PartsList.h"
#include "calc/core/PosKalk.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/KalkGridModel.h"
#include "calc/forms/KalkPartsGrid.h"
#include "calc/forms/KalkulationReprice.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/WKSummaryController.h"

namespace {

const QString kCaption = QStringLiteral("Kalkulation");

// The level is appended to the base name: ("ZEIT1", 2) gives "ZEIT12", where the 1 belongs to the
// base.
std::string FieldName(const char* base, int level) {
  return base + std::to_string(level);
}
// The cost kind stands before the level: ("NETTO", 3, 2) gives "NETTO32", the net of kind 3 on
// level 2.
std::string FieldName(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

QString Fixed2(double value) {
  return QString::fromStdString(controll::FixedText(value, 2));
}

// The print status as the header shows it: four blanks, the text, padded to 22 characters.
QString StatusText(int statDr) {
  static const char* const texts[] = {"",
                                      "Zwischensumme",
                                      "Menge/Einheit",
                                      "alternativ",
                                      "L/M/F/G/S",
                                      "Pauschalpreis",
                                      "nur Material",
                                      "eventual",
                                      "alternativ L/M",
                                      "eventual L/M",
                                      "Zeit"};
  // Status 0 and values outside the table give an empty text without padding.
  if (statDr <= 0 || statDr > 10) return {};
  return (QStringLiteral("    ") + QString::fromUtf8(texts[statDr])).leftJustified(22, u' ');
}

// Decides whether the header shows the position's total price. For the others, such as 3
// (alternativ) or 7 (eventual), RecalcPosition leaves StaticPosGP empty.
bool CountsInTotal(int statDr) {
  return statDr == 0 || statDr == 2 || statDr == 4 || statDr == 5 || statDr == 6;
}

using projects::fields::Trimmed;

}  // namespace

TKalkulation::TKalkulation(TKalkulationServices services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      ownState_(calc::CalcState::FromFirm(services_.Firm)),
      totals_(services_.Firm.QuickKalk) {
  setObjectName(QStringLiteral("Kalkulation"));
  // With a State from the caller, choices such as the time entry unit are kept in the caller's
  // object; otherwise they live in ownState_ and end with the window.
  state_ = services_.State ? services_.State : &ownState_;
  engine_ = std::make_unique<TPos_Kalk>(services_.Engine);
  BuildForm();
  formPosition1_ = new TFormPosition(this);
  formPosition1_->SetIniFileName(services_.SettingsIniFile);
  formPosition1_->SetBereich(QStringLiteral("Kalkulation"));
  formPosition2_ = new TFormPosition(this);
  formPosition2_->SetIniFileName(services_.SettingsIniFile);
  formPosition2_->SetBereich(QStringLiteral("Kalkulation1"));
  OpenViews();
  worker_ = new editor::TWKSummaryController(this);
  connect(worker_, &editor::TWKSummaryController::Completed, this,
          [this](const editor::TWKSummaryTotals& totals) { SummaryDone(totals); });
  CreatePartsList();
  Connect();
}

TKalkulation::~TKalkulation() {
  // Stopped first, so that no result arrives in a window that is being taken down.
  if (worker_) worker_->Stop();
  // The fields are destroyed after the views: their focus leaving must not reach the handlers.
  disconnect(qApp, nullptr, this, nullptr);
  for (TOvcPictureField* f : fields_) {
    f->OnExit = nullptr;
    f->removeEventFilter(this);
  }
  grid_->removeEventFilter(this);
  grid_->viewport()->removeEventFilter(this);
  // Handlers that test these two return at once if one still runs during the destruction.
  loaded_ = false;
  fkt_ = nullptr;
}

// The position table gets two views: the worker walks posklkTth_ while posklk_ stays on the record
// being edited. The catalogue views are just created and named here; OpenCatalogues opens them on
// demand.
void TKalkulation::OpenViews() {
  auto open = [this](const char* name, const char* table, TableId number) {
    auto view = std::make_unique<TVAccess>(name);
    view->SetTableName(table);
    if (services_.Controll) services_.Controll->OpenTable(number, *view);
    return view;
  };
  posklkTth_ = open("POSKLK_TTH", "POS_Table", kTablePosition);
  posklk_ = open("POSKLK", "POS_Table", kTablePosition);
  pstk_ = open("PSTK", "PMA_Table", kTablePositionParts);
  lha_ = std::make_unique<TVAccess>("StkLHA");
  lha_->SetTableName("LHA_Table");
  mat_ = std::make_unique<TVAccess>("StkMAT");
  mat_->SetTableName("MAT_Table");
  lei_ = std::make_unique<TVAccess>("StkLEI");
  lei_->SetTableName("LEI_Table");
  ger_ = std::make_unique<TVAccess>("StkGER");
  ger_->SetTableName("GER_Table");
  frm_ = std::make_unique<TVAccess>("StkFRM");
  frm_->SetTableName("FRM_Table");
  lma_ = std::make_unique<TVAccess>("StkLMA");
  lma_->SetTableName("LMA_Table");
}

void TKalkulation::OpenCatalogues() {
  // Without Controll the flag stays false, so a later call tries again; after a success further
  // calls do nothing.
  if (catalogueOpen_ || !services_.Controll) return;
  services_.Controll->OpenTable(kTableWageKind, *lha_);
  services_.Controll->OpenTable(kTableMaterial, *mat_);
  services_.Controll->OpenTable(kTableService, *lei_);
  services_.Controll->OpenTable(kTableDevice, *ger_);
  services_.Controll->OpenTable(kTableOutsideService, *frm_);
  services_.Controll->OpenTable(kTableServiceParts, *lma_);
  catalogueOpen_ = true;
}

// Gives null for an unknown name. The calls in this class use the result directly, so the name
// passed must be the objectName of a label in headerLabels_.
QLabel* TKalkulation::Header(const char* name) const {
  for (QLabel* l : headerLabels_)
    if (l->objectName() == QLatin1String(name)) return l;
  return nullptr;
}

TOvcPictureField* TKalkulation::Field(const QString& name) const {
  for (TOvcPictureField* f : fields_)
    if (f->objectName() == name) return f;
  return nullptr;
}

QAction* TKalkulation::Action(Button button) const {
  return actions_[size_t(button)];
}

void TKalkulation::Connect() {
  connect(tabSet1_, &QTabBar::currentChanged, this, [this](int i) { TabSet1Change(i); });
  connect(tabSet2_, &QTabBar::currentChanged, this, [this](int i) { TabSet2Change(i); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int i) { PageControl1Change(i); });
  // In a dialog an auto-default button would answer the Enter key, which here moves between
  // fields.
  beenden_->setAutoDefault(false);
  sbutKalkJetzt_->setAutoDefault(false);
  connect(beenden_, &QPushButton::clicked, this, [this] { TButtonESCClick(); });
  connect(sbutKalkJetzt_, &QPushButton::clicked, this, [this] { sbutKalkJetztClick(); });
  for (int k = 1; k <= 5; ++k) {
    klkNetto_[k]->OnExit = [this, k] { KLKNettoExit(k); };
    klkFaktor_[k]->OnExit = [this, k] { KLKFaktorExit(k); };
    connect(klkFaktor_[k], &QLineEdit::textChanged, this, [this, k] {
      // textChanged also comes when the program fills the field; InUserInput tells typing apart,
      // so showing a factor does not mark it as changed.
      if (klkFaktor_[k]->InUserInput()) factorChanged_ = true;
    });
    epkMult_[k]->OnExit = [this, k] { EPKMultExit(k); };
    connect(epkMult_[k], &QLineEdit::textChanged, this, [this, k] {
      if (!epkMult_[k]->InUserInput()) return;
      // Two marks for two readers: epkModified_ tells EPKMultExit that this field was typed in,
      // the call below tells totals_ which kind and level changed.
      epkModified_[size_t(k)] = true;
      totals_.MarkMultiplierChanged(k, level_);
    });
  }
  klkZeit1_->OnExit = [this] { KLKZeit1Exit(); };
  connect(klkZeit1_, &QLineEdit::textChanged, this, [this] {
    if (klkZeit1_->InUserInput()) zeitModified_ = true;
  });
  klkMittellohn_->OnExit = [this] { KLKMittellohnExit(); };
  // Watches the focus of the whole application, because a cell editor is a child of the grid and
  // moving into it must not count as leaving. GridExit runs just when the focus goes to another
  // widget of this window; switching to another window or application does not end the work in the
  // grid.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
    auto inGrid = [this](QWidget* w) { return w && (w == grid_ || grid_->isAncestorOf(w)); };
    if (!inGrid(from) && inGrid(to)) GridEnter();
    if (inGrid(from) && !inGrid(to) && to && isAncestorOf(to)) GridExit();
  });
  ConnectGrid();
}

// ---- Opening

void TKalkulation::InitPosition(TVAccess& fkt, uint32_t positionRecord, bool hideEndPrice, int mode,
                                const QString& callerText, uint32_t erstePos) {
  // Project values are read first, as the totals, the parts list and the position display depend
  // on them. If the position cannot be read, or its KZ does not begin with P, loaded_ stays false,
  // just the project totals are shown and the cost handlers change nothing.
  fkt_ = &fkt;
  if (hideEndPrice) pages_->setTabVisible(kPageEndpreis, false);
  level_ = int(controll::NumberOf(fkt, "AUFEBENE"));
  // level_ indexes arrays and builds field names, so anything outside 1..3 becomes 1.
  if (level_ < 1 || level_ > 3) level_ = 1;
  for (int l = 1; l <= 3; ++l) angebLohn_[l] = controll::NumberOf(fkt, FieldName("ANGEBLOHN", l));
  gemKosten_ = controll::NumberOf(fkt, "GEMKOSTEN");
  gemKostenDM_ = controll::NumberOf(fkt, "GEMKOSTENDM");
  totals_.ReadMultipliers(fkt);
  mode_ = mode == kPartsListMode ? kPartsListMode : kCalculationMode;
  if (mode_ == kCalculationMode) setWindowFlag(Qt::Tool, true);
  callerText_ = callerText;
  erstePos_ = erstePos;
  SyncPartsHost();

  posklkTth_->SetPosition(positionRecord);
  if (posklkTth_->GetDirect() == 0) {
    captionLos_ = Trimmed(*posklkTth_, "LOSNR");
    captionTitel_ = Trimmed(*posklkTth_, "TITELNR");
  }
  // Needs the multipliers and the lot and title numbers read above, as the worker gets both in its
  // setup.
  StartTotals();

  posklk_->SetPosition(positionRecord);
  if (posklk_->GetDirect() != 0) {
    Header("StaticPosBez1")->setText(QStringLiteral("Keine Position ausgewählt!"));
    ShowProjectTotals();
    return;
  }
  kommNr_ = QString::fromStdString(posklk_->FieldText("KOMMNR"));
  losNr_ = QString::fromStdString(posklk_->FieldText("LOSNR"));
  titelNr_ = QString::fromStdString(posklk_->FieldText("TITELNR"));
  posNr_ = QString::fromStdString(posklk_->FieldText("POSNR"));
  if (QString::fromStdString(posklk_->FieldText("KZ")).startsWith(u'P')) {
    fixedPrice_ = FestOn(level_);
    SetFixedPriceMode();
    // Has to be set before the values are shown: ShowPositionTime returns while it is false, and
    // the time field would stay unfilled.
    loaded_ = true;
    pages_->setCurrentIndex(kPagePosition);
    rememberedHeight_ = mode_ == kCalculationMode ? 258 : 406;
    menge_ = controll::FormattedNumberOf(*posklk_, "MENGE01", "0.000");
    statDr_ = int(PosNumber("STATDR"));
    ShowHeaderPosition();
    SyncPartsHost();
    parts_->SumPartsList(level_);
    RecalcPosition();
    parts_->Clear();
    parts_->LoadPartsList(kommNr_, losNr_, level_, posNr_, titelNr_);
    gridModel_->Reset();
  }
  ShowProjectTotals();
}

void TKalkulation::ShowHeaderPosition() {
  Header("StaticPosNr")->setText(Trimmed(*posklk_, "POSNR"));
  Header("StaticPosEinheit")->setText(QString::fromStdString(posklk_->FieldText("EM")));
  Header("StaticPosMenge")->setText(QString::fromStdString(controll::FixedText(menge_, 3)));
  Header("StaticPosBez1")->setText(QString::fromStdString(posklk_->FieldText("POSBEZ1")));
  Header("StaticPosBez2")->setText(QString::fromStdString(posklk_->FieldText("POSBEZ2")));
  Header("StatLabel")->setText(StatusText(statDr_));
}

void TKalkulation::StartTotals() {
  worker_->Setup(*posklkTth_, erstePos_, captionLos_, captionTitel_);
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 5; ++k) worker_->SetMultiplier(k, l, totals_.StoredMultipliers[k][l]);
  // In this mode the worker is set up but not started; a panel covers the totals until
  // sbutKalkJetztClick starts the calculation.
  if (services_.Firm.QuickKalk) {
    panOhneText_->setText(
        QStringLiteral("Die Berechnung der Gesamtwerte ist deaktiviert. Daher werden diese Werte "
                       "nicht angezeigt."));
    panOhneBerechnung_->show();
    panOhneBerechnung_->raise();
    return;
  }
  totals_.StartWorker();
  worker_->Restart();
}

void TKalkulation::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example after minimising. They must
  // not reset tabs, units and opening level in the middle of the work.
  if (!event->spontaneous()) FormShow();
}

void TKalkulation::FormShow() {
  pages_->setTabVisible(kPageTitel, false);
  pages_->setTabVisible(kPageLos, false);
  const bool placed = !services_.SettingsIniFile.isEmpty();
  if (mode_ == kCalculationMode) {
    if (placed) formPosition2_->RestorePosition();
    resize(width(), 258);
  } else if (placed) {
    formPosition1_->RestorePosition();
  }
  SetPartsToolbarVisible(false);
  panelNetto_->hide();
  SetTabIndex(tabSet1_, level_ - 1);
  SetTabIndex(tabSet2_, level_ - 1);
  // TButtonESCClick compares with this level to decide whether to ask about a level change.
  openingLevel_ = level_;
  partsListChanged_ = false;
  diffTimesQuantity_ = false;
  totalTimeUnit_ = calc::kHours;
  ShowTimeUnit();
  ShowTotalTime();
  // Leaving is barred while the worker adds up; SummaryDone enables the button again.
  beenden_->setEnabled(!totals_.Running());
  // Otherwise SummaryDone sets the focus once the totals are there. In this mode no result is on
  // its way, so it is done here.
  if (services_.Firm.QuickKalk) FocusFirstField();
}

// Moves the tab without running its change handler, for cases where level_ is already right and
// just the display has to follow.
void TKalkulation::SetTabIndex(QTabBar* tabs, int index) {
  const QSignalBlocker block(tabs);
  tabs->setCurrentIndex(index);
}

void TKalkulation::FocusFirstField() {
  if (mode_ == kCalculationMode)
    klkZeit1_->setFocus();
  else
    grid_->setFocus();
}

// ---- The position's values

double TKalkulation::PosNumber(const std::string& field) const {
  return controll::NumberOf(*posklk_, field);
}

// Changes the position's fields in the view; the record itself is written by Update() in
// TButtonESCClick.
void TKalkulation::SetPosNumber(const std::string& field, double value) {
  calc::ViewFields(*posklk_).SetNumber(field.c_str(), value);
}

bool TKalkulation::FestOn(int level) const {
  return posklk_->FieldText(FieldName("FESTON", level)) == "True";
}

void TKalkulation::RecalcPosition() {
  // The engine needs the project record, so nothing is calculated before InitPosition.
  if (!fkt_) return;
  // Leaves its results in the engine's Erg... members, which the rest of this method reads.
  // Example: nets 100 and 50 with values 120 and 60 give cost 150, value 180, a total difference
  // of 30 and a factor of 1.2.
  engine_->CalcPosTotal(*fkt_, *posklk_, level_);
  ShowPositionValues();
  double cost = 0, value = 0, diffTotal = 0;
  double diff[6] = {};
  for (int k = 1; k <= 5; ++k) {
    diff[k] = engine_->ErgWert[k] - engine_->ErgNetto[k];
    cost += engine_->ErgNetto[k];
    value += engine_->ErgWert[k];
    diffTotal += diff[k];
  }
  // A fixed price replaces the sum of the kinds. With cost 150 and a fixed price of 170 the total
  // difference becomes 20 and the factor 1.133, while the differences of the single kinds stay as
  // calculated.
  if (fixedPrice_) {
    value = engine_->ErgPreis;
    diffTotal = engine_->ErgPreis - cost;
  }
  // Multiplies the differences alone; cost, value and factor remain per unit. A difference of 30
  // at quantity 10 shows as 300.
  if (diffTimesQuantity_) {
    for (int k = 1; k <= 5; ++k) diff[k] *= menge_;
    diffTotal *= menge_;
  }
  klkMinLohn_->SetAsFloat(engine_->ErgMinLohn[level_]);
  // A cost of 0 or less shows the factor 0 instead of dividing by it.
  klkFaktorG_->SetAsFloat(cost > 0 ? TControllKeys::RoundReal(value / cost, 3) : 0.0);
  for (int k = 1; k <= 5; ++k) {
    klkBrutto_[k]->SetAsFloat(engine_->ErgWert[k]);
    klkDiff_[k]->SetAsFloat(diff[k]);
    Colour(klkDiff_[k], diff[k] < 0);
  }
  klkNettoG_->SetAsFloat(cost);
  klkBruttoG_->SetAsFloat(value);
  klkDiffG_->SetAsFloat(diffTotal);
  Colour(klkDiffG_, diffTotal < 0);
  Header("StaticPosEP")->setText(Fixed2(engine_->ErgPreis));
  Header("StaticPosGP")->setText(CountsInTotal(statDr_) ? Fixed2(engine_->ErgGesamt) : QString());
  // Kept for OnPriceChanged, which reports it when the window is left: the fixed price if there is
  // one, else the sum of the kinds' values.
  newPrice_ = value;
}

void TKalkulation::ShowPositionValues() {
  for (int k = 1; k <= 5; ++k) {
    klkNetto_[k]->SetAsFloat(PosNumber(FieldName("NETTO", k, level_)));
    const double factor =
        controll::FormattedNumberOf(*posklk_, FieldName("FAKTOR", k, level_), "0.000000");
    klkFaktor_[k]->SetAsFloat(factor);
    klkFaktor_[k]->setToolTip(QStringLiteral("Faktor %1: ").arg(k) +
                              FormatGermanNumber(factor, 10, true));
  }
  klkMittellohn_->SetAsFloat(PosNumber(FieldName("STDLOHN", level_)));
  ShowPositionTime();
}

void TKalkulation::Colour(TOvcPictureField* field, bool red) {
  QPalette palette = field->palette();
  // A field that is not red returns to the colour SetFixedPriceMode stored in its baseColour
  // property; a field without that property becomes black.
  const QColor colour = red ? QColor(Qt::red) : field->property("baseColour").value<QColor>();
  palette.setColor(QPalette::Text, colour.isValid() ? colour : QColor(Qt::black));
  field->setPalette(palette);
}

void TKalkulation::SetFixedPriceMode() {
  QFont font = label13_->font();
  font.setBold(fixedPrice_);
  label13_->setFont(font);
  label13_->setText(fixedPrice_ ? QStringLiteral("Festpreis") : QStringLiteral("Brutto"));
  const QColor colour =
      fixedPrice_ ? palette().color(QPalette::Disabled, QPalette::WindowText) : QColor(Qt::black);
  // With a fixed price the single kinds no longer make up the price, so their gross values and
  // differences are greyed. This also overwrites the red of negative differences, so
  // RecalcPosition has to run afterwards, as it does in InitPosition and TabSet1Change.
  for (int k = 1; k <= 5; ++k) {
    for (TOvcPictureField* f : {klkBrutto_[k], klkDiff_[k]}) {
      f->setProperty("baseColour", colour);
      QPalette p = f->palette();
      p.setColor(QPalette::Text, colour);
      f->setPalette(p);
    }
  }
}

void TKalkulation::Label14Click() {
  // The label names what is shown now, its tooltip what the next click brings. The recalculation
  // redraws the differences either way.
  diffTimesQuantity_ = !diffTimesQuantity_;
  if (diffTimesQuantity_) {
    label14_->setText(QStringLiteral("Diff.*Menge"));
    label14_->setToolTip(QStringLiteral("Differenz pro Einheit = Klick!"));
  } else {
    label14_->setText(QStringLiteral("Differenz  "));
    label14_->setToolTip(QStringLiteral("Differenz*Menge anzeigen = Klick!"));
  }
  RecalcPosition();
}

void TKalkulation::ShowPartsListNet() {
  ShowPositionValues();
  // Splits each net cost into the parts list's share and the rest: net 100 with 60 from the parts
  // list leaves 40. The rests of the kinds are rounded for display, while their total is added up
  // from unrounded differences.
  const calc::CostKindTotals t = parts_->Totals(level_);
  double net = 0, stk = 0, rest = 0;
  for (int k = 1; k <= 5; ++k) {
    const double n = PosNumber(FieldName("NETTO", k, level_));
    stkNetto_[k]->SetAsFloat(t.T[k]);
    gesNetto_[k]->SetAsFloat(TControllKeys::Round2(n - t.T[k]));
    net += n;
    stk += t.T[k];
    rest += n - t.T[k];
  }
  klkNettoG_->SetAsFloat(net);
  stkNettoGes_->SetAsFloat(stk);
  gesNettoG_->SetAsFloat(rest);
}

// The panel is up while a net field has the focus: KLKNettoEnter shows it and KLKNettoExit hides
// it.
void TKalkulation::ShowNetPanel(bool on) {
  if (on) {
    label11_->setText(QStringLiteral("Ges.Netto"));
    ShowPartsListNet();
    panelNetto_->show();
    panelNetto_->raise();
  } else {
    panelNetto_->hide();
    label11_->setText(QStringLiteral("Netto"));
  }
}

// ---- Time

void TKalkulation::ShowTimeUnit() {
  labelZeit_->setText(calc::EntryUnitLabel(state_->TimeEntryUnit));
  ShowPositionTime();
}

double TKalkulation::HoursPerDay() const {
  return calc::HoursPerDay(services_.Firm.Std_Pro_Tag);
}

void TKalkulation::ShowPositionTime() {
  if (!loaded_) return;
  // ZEIT1 holds minutes whatever unit is shown; with hours chosen, 90 minutes appear as 1.5.
  // StorePositionTime goes the other way.
  const double shown =
      calc::ShownTime(PosNumber(FieldName("ZEIT1", level_)), state_->TimeEntryUnit, HoursPerDay());
  klkZeit1_->SetAsFloat(shown);
  klkZeit1_->setToolTip(calc::TimeHint(shown));
}

void TKalkulation::StorePositionTime() {
  SetPosNumber(FieldName("ZEIT1", level_),
               calc::MinutesFromShown(klkZeit1_->AsFloat(), state_->TimeEntryUnit, HoursPerDay()));
}

void TKalkulation::ShowTotalTime() {
  QPalette palette = gesamtZeit_->palette();
  QColor colour(0, 0, 128);
  double minutes = totals_.WageTime[level_];
  // The position's own time is shown once, in red and times the quantity: 30 minutes at quantity
  // 10 give 300 minutes. The flag is cleared below, so the next refresh shows the project's wage
  // time again.
  if (showPositionTimeOnce_ && loaded_) {
    minutes = PosNumber(FieldName("ZEIT1", level_)) * menge_;
    colour = Qt::red;
  }
  palette.setColor(QPalette::WindowText, colour);
  gesamtZeit_->setPalette(palette);
  gesamtZeit_->setText(calc::TotalTimeText(minutes, totalTimeUnit_, HoursPerDay()));
  showPositionTimeOnce_ = false;
}

void TKalkulation::TimeUnitMenuClick(int index) {
  state_->TimeEntryUnit = calc::ValidTimeUnit(index);
  ShowTimeUnit();
}

void TKalkulation::TotalTimeMenuClick(int index) {
  // This menu item is not a unit, so totalTimeUnit_ keeps its value and the position's time
  // appears in the unit chosen before.
  if (index == calc::kPositionTimeItem)
    showPositionTimeOnce_ = true;
  else
    totalTimeUnit_ = calc::ValidTimeUnit(index);
  ShowTotalTime();
}

// ---- The cost fields

void TKalkulation::AdjustProjectTotals(bool withTime, char op, double quantity, int level,
                                       int kind) {
  if (!loaded_) return;
  // '-' takes the position's share out of the project sums, '+' puts it in. As the share comes
  // from posklk_, '-' must run before a field of the record changes and '+' after the
  // recalculation; otherwise the old share would stay in the sums.
  if (totals_.AdjustProjectTotals(withTime, op, quantity, level, kind, *posklk_))
    ShowProjectTotals();
}

// The mark is cleared on entry, so it tells on exit whether the user typed during this visit.
void TKalkulation::KLKZeit1Enter() {
  zeitModified_ = false;
  AdjustProjectTotals(true, '-', menge_, level_, 1);
}

void TKalkulation::KLKZeit1Exit() {
  if (!loaded_) return;
  // An untouched time is not written back, because the shown value may be rounded and would alter
  // the stored minutes.
  if (zeitModified_) StorePositionTime();
  zeitModified_ = false;
  RecalcPosition();
  // Runs even when nothing was typed, since entering the field has taken the share out.
  AdjustProjectTotals(true, '+', menge_, level_, 1);
}

void TKalkulation::KLKMittellohnEnter() {
  AdjustProjectTotals(false, '-', menge_, level_, 1);
}

void TKalkulation::KLKMittellohnExit() {
  if (!loaded_) return;
  // Stored on each exit, typed or not; this field keeps no change mark.
  SetPosNumber(FieldName("STDLOHN", level_), klkMittellohn_->AsFloat());
  RecalcPosition();
  AdjustProjectTotals(false, '+', menge_, level_, 1);
}

void TKalkulation::KLKNettoEnter(int kind) {
  AdjustProjectTotals(kind == 1, '-', menge_, level_, kind);
  ShowNetPanel(true);
}

void TKalkulation::KLKNettoExit(int kind) {
  // Comes before the test for a loaded position, so the panel cannot stay open.
  ShowNetPanel(false);
  if (!loaded_) return;
  const double v = klkNetto_[kind]->AsFloat();
  if (kind == 1) {
    // The typed wage cost stands for a time at the loaded hourly rate; the rate without
    // overheads is a rate too, so GEMKOSTEN 0 derives the time as well.
    const double stdLohn = PosNumber(FieldName("STDLOHN", level_));
    // The hourly rate with overheads: a wage of 40, overheads of 20 percent and a fixed 2 give 40
    // + 8 + 2 = 50. A typed wage cost of 25 is then 25 / (50 / 60) = 30 minutes.
    const double rate = stdLohn + stdLohn * gemKosten_ / 100 + gemKostenDM_;
    // If wage, cost or rate is 0 no time can be derived, and the stored one is left as it was.
    if (stdLohn != 0 && v != 0 && rate != 0)
      SetPosNumber(FieldName("ZEIT1", level_), v / (rate / 60));
  }
  SetPosNumber(FieldName("NETTO", kind, level_), v);
  RecalcPosition();
  AdjustProjectTotals(kind == 1, '+', menge_, level_, kind);
  // The last net field leads back to the first field. While the window is closing this must not
  // happen, as it would take the focus back from the button.
  if (kind == 5 && mode_ == kCalculationMode && !closing_) klkZeit1_->setFocus();
}

void TKalkulation::KLKFaktorEnter(int kind) {
  factorChanged_ = false;
  AdjustProjectTotals(true, '-', menge_, level_, kind);
}

void TKalkulation::KLKFaktorExit(int kind) {
  if (!loaded_) return;
  // Just a typed factor is stored; the field may show fewer digits than the record holds, and
  // writing it back would lose them.
  if (factorChanged_) {
    SetPosNumber(FieldName("FAKTOR", kind, level_), klkFaktor_[kind]->AsFloat());
    RecalcPosition();
  }
  factorChanged_ = false;
  AdjustProjectTotals(true, '+', menge_, level_, kind);
}

// ---- Levels and pages

void TKalkulation::TabSet1Change(int index) {
  // Taking the focus first ends an open cost field while level_ is still the old one, so its value
  // and its share go to the level they were typed on.
  tabSet1_->setFocus();
  level_ = index + 1;
  // Without a position there are no fields to reload; the new level is merely remembered.
  if (!loaded_) return;
  fixedPrice_ = FestOn(level_);
  SetFixedPriceMode();
  SyncPartsHost();
  parts_->ShowLevel(level_);
  parts_->SumPartsList(level_);
  gridModel_->Refresh();
  ShowProjectTotals();
  RecalcPosition();
  if (panelNetto_->isVisible()) ShowPartsListNet();
}

void TKalkulation::TabSet2Change(int index) {
  // The position page is not updated here; PageControl1Change brings its tab and values to this
  // level when that page is shown.
  level_ = index + 1;
  SyncPartsHost();
  ShowEndPrice(0);
}

bool TKalkulation::WriteProject() {
  // Makes an end multiplier field lose the focus, so EPKMultExit takes a typed value before the
  // record is written.
  pages_->setFocus();
  const int16_t status = totals_.Update_FKT(*fkt_);
  if (status != 0) {
    ShowMessage(
        QStringLiteral("Das Projekt konnte nicht gespeichert werden (Status %1).").arg(status));
    return false;
  }
  // A level set in fkt_ by TButtonESCClick has gone out with this write. Clearing the mark also
  // keeps FKTChanged from asking for a second one.
  levelKept_ = false;
  return true;
}

void TKalkulation::PageControl1Change(int index) {
  if (!fkt_) return;
  // Changes made on the end price page are stored on a page change, and the position is
  // recalculated so that its prices follow the new multipliers.
  if (FKTChanged()) {
    WriteProject();
    if (loaded_) {
      parts_->SumPartsList(level_);
      RecalcPosition();
    }
    ShowProjectTotals();
  }
  if (index == kPagePosition) {
    header_->setFixedHeight(32);
    header_->show();
    // The signal is wanted here: TabSet1Change reloads the position on a level that was chosen on
    // the end price page.
    if (tabSet1_->currentIndex() != level_ - 1) tabSet1_->setCurrentIndex(level_ - 1);
    if (mode_ == kPartsListMode && catalogueOpen_) SetPartsToolbarVisible(true);
    // The calculation mode has one fixed height. With a parts list the page gets the larger of its
    // last height and rememberedHeight_, so it does not keep the small height of the end price
    // page.
    if (mode_ == kCalculationMode)
      resize(width(), 258);
    else
      resize(width(), std::max(positionPageHeight_, rememberedHeight_));
  } else if (index == kPageEndpreis) {
    SetTabIndex(tabSet2_, level_ - 1);
    header_->hide();
    resize(width(), mode_ == kPartsListMode ? 265 : 257);
    ShowEndPrice(0);
    if (mode_ == kPartsListMode) SetPartsToolbarVisible(false);
  }
}

// The level stored in the project, which can differ from level_ while the user looks at another
// one. A missing project or a value outside 1..3 gives 1.
int TKalkulation::ProjectLevel() const {
  const int level = fkt_ ? int(controll::NumberOf(*fkt_, "AUFEBENE")) : 1;
  return level >= 1 && level <= 3 ? level : 1;
}

bool TKalkulation::FKTChanged() const {
  // A new project level alone is reason enough to write the project, even with all multipliers
  // unchanged.
  return totals_.FKTChanged() || levelKept_;
}

// ---- The project totals

void TKalkulation::sbutKalkJetztClick() {
  sbutKalkJetzt_->setEnabled(false);
  panOhneText_->setText(QStringLiteral("Bitte warten Sie, die Berechnung wird durchgeführt..."));
  // Taken back in SummaryDone, or in FormClose if the window closes before the result arrives.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  beenden_->setEnabled(false);
  totals_.StartWorker();
  worker_->Restart();
}

void TKalkulation::SummaryDone(const editor::TWKSummaryTotals& result) {
  // totals_ must hold the result first, because the display calls below read from it.
  totals_.SummaryDone(calc::SummaryFrom(result));
  ShowProjectTotals();
  ShowEndPrice(0);
  ShowCaption();
  if (services_.Firm.QuickKalk) {
    panOhneText_->setText(
        QStringLiteral("Die Berechnung der Gesamtwerte ist deaktiviert. Daher werden diese Werte "
                       "nicht angezeigt."));
    panOhneBerechnung_->hide();
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  // Focusing a cost field takes the position's share out of the totals, so this waits until they
  // are complete and shown. A result can also come before the window is visible; then no focus is
  // set.
  if (isVisible()) FocusFirstField();
  beenden_->setEnabled(true);
}

void TKalkulation::ShowCaption() {
  setWindowTitle(totals_.CaptionText(captionLos_, captionTitel_, level_));
}

void TKalkulation::ShowProjectTotals() {
  const calc::ProjectColumnValues v = totals_.ProjectColumns(level_);
  for (int k = 1; k <= 5; ++k) {
    klkMulti_[k]->SetAsFloat(v.KlkMulti[k]);
    gGes_[k]->SetAsFloat(v.GGes[k]);
    gGesDif_[k]->SetAsFloat(v.GGesDif[k]);
    Colour(gGesDif_[k], v.GGesDif[k] < 0);
  }
  gGesT_->SetAsFloat(v.GGesTotal);
  gGesDifT_->SetAsFloat(v.GGesDifTotal);
  Colour(gGesDifT_, v.GGesDifTotal < 0);
  ShowTotalTime();
}

void TKalkulation::ShowEndPrice(int changedKind) {
  // changedKind is the kind whose multiplier was just changed, or 0 for a plain refresh. totals_
  // works out the rows before they are read back.
  totals_.ShowEndPrice(changedKind, level_);
  const calc::EndPriceValues v = totals_.EndPriceRows(level_);
  for (int k = 1; k <= 5; ++k) {
    epkNetto_[k]->SetAsFloat(v.Netto[k]);
    epkFaktor_[k]->SetAsFloat(v.Faktor[k]);
    epkBrutto_[k]->SetAsFloat(v.Brutto[k]);
    epkDiff_[k]->SetAsFloat(v.Diff[k]);
    epkMult_[k]->SetAsFloat(v.Mult[k]);
    epkBruttoN_[k]->SetAsFloat(v.BruttoN[k]);
    epkDiffN_[k]->SetAsFloat(v.DiffN[k]);
  }
  epkBrutto_[6]->SetAsFloat(v.Brutto6);
  epkBruttoN_[6]->SetAsFloat(v.BruttoN6);
  epkDiffNF_->SetAsFloat(v.DiffNF);
  epkBrutto_[7]->SetAsFloat(v.Brutto7);
  epkDiff_[7]->SetAsFloat(v.Diff7);
  epkBruttoN_[7]->SetAsFloat(v.BruttoN7);
  epkDiffNP_->SetAsFloat(v.DiffNP);
  epkNettoG_->SetAsFloat(v.NettoG);
  epkFaktorG_->SetAsFloat(v.FaktorG);
  epkBruttoG_->SetAsFloat(v.BruttoG);
  epkDiffG_->SetAsFloat(v.DiffG);
  epkBruttoNG_->SetAsFloat(v.BruttoNG);
  epkDiffNG_->SetAsFloat(v.DiffNG);
}

void TKalkulation::EPKMultExit(int kind) {
  // Leaving a multiplier that was only shown changes nothing.
  if (!epkModified_[size_t(kind)]) return;
  epkModified_[size_t(kind)] = false;
  // The new multiplier lives in totals_ for now; WriteProject brings it into the project record.
  totals_.SetWorkingMultiplier(kind, level_, epkMult_[kind]->AsFloat());
  ShowEndPrice(kind);
}

// ---- Leaving

bool TKalkulation::TButtonESCClick() {
  // Saving takes care of the parts list. If that fails the flag is set again, so that closing the
  // window still asks about it.
  partsListChanged_ = false;
  // The toolbar takes the focus: an open cell edit ends with its value, a cost field is left.
  closing_ = true;
  beenden_->setFocus();
  CommitGridEdit();
  closing_ = false;
  // Asked when the window is left on another level than it opened with. With No the project keeps
  // its level, and everything below is still saved.
  if (level_ != openingLevel_) {
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die Ebene wurde geändert!\rAktuelle Ebene für das Projekt verwenden?\r\r"
                       "Achtung: Bei Ebenenwechsel werden\ralle Festpreise gelöscht!"),
        MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes && fkt_) {
      state_->CurrentCalcLevel = level_;
      fkt_->SetFieldValue("AUFEBENE", int64_t(level_));
      // Makes FKTChanged() true, so the project is written below.
      levelKept_ = true;
    }
  }
  if (loaded_) {
    // On a failed write the form stays open with its values. The record must also be stored before
    // posklk_ is handed to the repricing further down.
    const int16_t status = posklk_->Update();
    if (status != 0) {
      ShowMessage(
          QStringLiteral("Die Position konnte nicht gespeichert werden (Status %1).").arg(status));
      return false;
    }
  }
  if (OnPriceChanged) OnPriceChanged(this, QStringLiteral("EP"), *posklk_, newPrice_);
  // A list that opened read-only is never saved from here; a failed save has shown its message.
  if (loaded_ && !parts_->ReadOnly() && !parts_->SavePartsList()) {
    partsListChanged_ = true;
    return false;
  }
  // Collected before WriteProject, which clears levelKept_; afterwards it could no longer be told
  // why the positions need new prices.
  bool changed[4] = {};
  for (int l = 1; l <= 3; ++l) changed[l] = totals_.MultipliersChanged(l);
  const bool kept = levelKept_;
  positionsRecalculated_ = FKTChanged() || changed[1] || changed[2] || changed[3];
  if (FKTChanged() && fkt_ && !WriteProject()) return false;
  if (positionsRecalculated_ && fkt_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Hint(QStringLiteral("Positionen werden aktualisiert!"));
    const calc::RepriceResult result = calc::RepricePositions(
        *engine_, *fkt_, *posklk_, erstePos_, QString::fromStdString(fkt_->FieldText("KEY")),
        calc::RepriceLevels(changed, kept, ProjectLevel()));
    Hint({});
    // The wait cursor is taken back before the result is tested, so that it does not stay over the
    // error message.
    QApplication::restoreOverrideCursor();
    if (result.status != 0) {
      ShowMessage(QStringLiteral("Die Position %1 konnte nicht aktualisiert werden (Status %2).")
                      .arg(result.failedPosNr)
                      .arg(result.status));
      return false;
    }
  }
  // Returns to the position page while the window is still open, so its size there is the one
  // FormClose saves.
  pages_->setCurrentIndex(kPagePosition);
  accept();
  return true;
}

void TKalkulation::reject() {
  // Closing without "Be&enden" asks just about the parts list; with No its changes are dropped.
  if (partsListChanged_) {
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die Stückliste wurde geändert!\r\rÄnderungen speichern?"),
        MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes) {
      // A failed save keeps the form open, so that nothing is lost.
      TButtonESCClick();
      return;
    }
  }
  QDialog::reject();
}

// accept and reject both end here, so the window's place is saved and the worker stopped whichever
// way it is closed.
void TKalkulation::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TKalkulation::FormClose() {
  const bool placed = !services_.SettingsIniFile.isEmpty();
  if (mode_ == kPartsListMode) {
    // Gives the window its position page height back before saving, so the low end price page does
    // not set the height of the next opening.
    if (positionPageHeight_ > 0 && pages_->currentIndex() != kPagePosition)
      resize(width(), positionPageHeight_);
    if (placed) formPosition1_->SavePosition();
  } else if (placed) {
    formPosition2_->SavePosition();
  }
  worker_->Stop();
  // With the worker stopped, SummaryDone no longer comes to remove the wait cursor.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TKalkulation::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize can arrive before the pages exist, hence the test. Heights on the end price page are
  // not recorded.
  if (pages_ && pages_->currentIndex() == kPagePosition) positionPageHeight_ = height();
}

void TKalkulation::ShowMessage(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

void TKalkulation::Hint(const QString& text) {
  if (services_.ShowHint) services_.ShowHint(text);
}

// ---- Keys and mouse of the fields

bool TKalkulation::IsCostField(QObject* o) const {
  for (int k = 1; k <= 5; ++k)
    if (o == klkNetto_[k] || o == klkFaktor_[k] || o == epkMult_[k]) return true;
  return o == klkZeit1_ || o == klkMittellohn_;
}

bool TKalkulation::eventFilter(QObject* watched, QEvent* event) {
  if (grid_ && (watched == grid_ || watched == grid_->viewport())) return GridEvent(watched, event);
  // Entry handlers hang on FocusIn and exit handlers on OnExit; together they form the pair that
  // takes a share out and puts it back. The event is not consumed, so the field still handles its
  // focus itself.
  if (event->type() == QEvent::FocusIn) {
    for (int k = 1; k <= 5; ++k) {
      if (watched == klkNetto_[k]) KLKNettoEnter(k);
      if (watched == klkFaktor_[k]) KLKFaktorEnter(k);
    }
    if (watched == klkZeit1_) KLKZeit1Enter();
    if (watched == klkMittellohn_) KLKMittellohnEnter();
  } else if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && watched == label14_) {
      Label14Click();
      return true;
    }
    if (mouse->button() == Qt::RightButton && (watched == klkZeit1_ || watched == gesamtZeit_)) {
      // Leaving the time field first stores a typed time in the unit it was typed in; after the
      // menu the same digits would be read in the new unit.
      pages_->setFocus();
      (watched == klkZeit1_ ? timeUnitMenu_ : totalTimeMenu_)
          ->popup(mouse->globalPosition().toPoint());
      return true;
    }
  } else if (event->type() == QEvent::ContextMenu &&
             (watched == klkZeit1_ || watched == gesamtZeit_)) {
    // The right click has opened the window's own menu, so the field's standard one must not
    // follow.
    return true;
  } else if (event->type() == QEvent::KeyPress && IsCostField(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Escape) {
      // As "Be&enden" does, and not while it is disabled (the totals worker runs).
      if (beenden_->isEnabled()) TButtonESCClick();
      return true;
    }
    // Enter runs from the time to the hourly wage, then to the first factor, and from the last net
    // field back to the time. The end multipliers form a ring as well: Up from the first goes to
    // the fifth, and Down, Tab or Enter from the fifth to the first.
    if (watched == klkNetto_[5] && (enter || key->key() == Qt::Key_Down)) {
      klkZeit1_->setFocus();
      return true;
    }
    if (watched == klkZeit1_ && enter) {
      klkMittellohn_->setFocus();
      return true;
    }
    if (watched == klkMittellohn_ && enter) {
      klkFaktor_[1]->setFocus();
      return true;
    }
    if (watched == epkMult_[1] && key->key() == Qt::Key_Up) {
      epkMult_[5]->setFocus();
      return true;
    }
    if (watched == epkMult_[5] &&
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Tab || enter)) {
      epkMult_[1]->setFocus();
      return true;
    }
    // The remaining cost fields follow the form's tab order.
    if (enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TKalkulation::keyPressEvent(QKeyEvent* event) {
  // Enter moves on in the fields; it never presses a button of the dialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

calc::TPositionCalculationResult RunPositionCalculation(
    TKalkulationServices services, QWidget* owner, const calc::TPositionCalculationInput& input,
    const std::function<void(TKalkulation& window)>& run) {
  auto window = std::make_unique<TKalkulation>(std::move(services), owner);
  window->InitPosition(
      *input.head, input.position, false,
      input.partsList ? TKalkulation::kPartsListMode : TKalkulation::kCalculationMode,
      input.callerName, input.firstPosition);
  // Catching input by reference holds because the window does not outlive this call.
  window->OnPriceChanged = [&input](TKalkulation*, const QString& field, TVAccess& pos,
                                    double price) {
    if (input.PriceChanged) input.PriceChanged(field, pos, price);
  };
  // A given `run` takes the place of the modal loop and drives the window itself.
  if (run)
    run(*window);
  else
    window->exec();
  // The window has been left by now but still exists, so what it recorded on leaving can be read.
  return {window->FKTUpdated(), window->PositionsRecalculated()};
}
