/*
 * Lets the user price a position by hand: typed wage rate, time and costs go into the fields of
 * the caller's position view, the engine reprices, and the results are read back for display.
 * LoadPosition has to come first; until then leaving a field does nothing. A changed entry runs
 * through FieldLeft, Apply, Reprice and ShowPosition. shown_ remembers what an editable field last
 * showed, which tells an edit from mere passing through, and minutes_ holds the time independently
 * of the unit on screen. No record update is called here; the changes stay in the view.
 */
#include "calc/forms/PosManuel.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "Controll.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PosKalk.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/CalcPageWidgets.h"

namespace {

const QString kCaption = QStringLiteral("Kalkulation manuell");
constexpr const char* kAmountMask = "#######.##";

// The level is appended to the stem: "ZEIT1" at level 2 gives "ZEIT12".
std::string LevelField(const char* stem, int level) {
  return stem + std::to_string(level);
}

// The kind comes before the level: "NETTO" with kind 1 and level 3 gives "NETTO13". Kind 1 is the
// wage; 2 to 5 are material, external work, equipment and other costs.
std::string KindField(const char* stem, int kind, int level) {
  return stem + std::to_string(kind) + std::to_string(level);
}

void Colour(QWidget* field, double value) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, value < 0 ? Qt::red : Qt::black);
  field->setPalette(palette);
}

}  // namespace

// ownState_ is the fallback for a caller that hands in no State; the time unit is then read from
// it and kept in it.
TManuelPreise::TManuelPreise(const TManuelPreiseServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services),
      ownState_(calc::CalcState::FromFirm(services.Firm)),
      engine_(std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(services.Firm))) {
  setObjectName(QStringLiteral("ManuelPreise"));
  setWindowTitle(kCaption);
  BuildWindow();
  mat_.SetTableName("MAT_Table");
  pma_.SetTableName("PMA_Table");
  // Copper only where it is not already in the purchase prices, and only with its two views.
  withCopper_ = services_.Firm.mitCU && !services_.Firm.Kupferinkl && services_.Controll &&
                services_.Controll->OpenTable(kTableMaterial, mat_) &&
                services_.Controll->OpenTable(kTablePositionParts, pma_);
  copperPanel_->setVisible(withCopper_);
  adjustSize();
}

TManuelPreise::~TManuelPreise() {
  // The fields outlive this part of the window; a focused one is left while it is torn down.
  for (TOvcPictureField* field : findChildren<TOvcPictureField*>()) field->OnExit = nullptr;
  // A view can be open although the copper panel is hidden, namely when only the first of the two
  // could be opened.
  if (mat_.Active()) mat_.Close();
  if (pma_.Active()) pma_.Close();
}

TOvcPictureField* TManuelPreise::Field(const char* name, const char* mask, bool editable) {
  auto* field = new TOvcPictureField(this);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(pftDouble);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  field->setReadOnly(!editable);
  // Only input fields report being left and are watched by eventFilter for Enter, Escape and the
  // right mouse button.
  if (editable) {
    field->installEventFilter(this);
    field->OnExit = [this, field] { FieldLeft(field); };
  } else {
    // The results read as such: drawn on the window's colour.
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
  }
  return field;
}

void TManuelPreise::BuildWindow() {
  // Qt's Tab key follows the order of creation unless told otherwise, so the order of these lines
  // is also the order of entry.
  stdLohn_ = Field("MKLKStdLohn", kAmountMask, true);
  zeit_ = Field("MKLKZeit", "#######.##", true);
  zeit_->setToolTip(QStringLiteral("Eingabeeinheit umschalten = rechte Maustaste!"));
  // The right button opens the unit menu through eventFilter, so the field's own context menu must
  // not appear as well.
  zeit_->setContextMenuPolicy(Qt::PreventContextMenu);
  lohn_ = Field("MKLKLohn", kAmountMask, false);
  material_ = Field("MKLKMaterial", kAmountMask, true);
  fremdl_ = Field("MKLKFremdl", kAmountMask, true);
  geraet_ = Field("MKLKGeraet", kAmountMask, true);
  sonst_ = Field("MKLKSonst", kAmountMask, true);
  ep_ = Field("MKLK_EP", kAmountMask, false);
  gp_ = Field("MKLK_GP", kAmountMask, false);
  cuEinzel_ = Field("CUEinzel", kAmountMask, false);
  cuGes_ = Field("CUGes", kAmountMask, false);
  epCu_ = Field("EPCU", kAmountMask, false);
  gpCu_ = Field("GPCU", kAmountMask, false);

  zeitLabel_ = new QLabel(this);
  zeitLabel_->setObjectName(QStringLiteral("LabelZeit"));
  preisLabel_ = new QLabel(QStringLiteral("Einzelpreis:"), this);
  preisLabel_->setObjectName(QStringLiteral("LabelPreis"));

  auto* grid = new QGridLayout;
  const auto row = [&](int r, QLabel* label, QWidget* field) {
    grid->addWidget(label, r, 0);
    grid->addWidget(field, r, 1);
  };
  const auto text = [this](const char* caption) {
    return new QLabel(QString::fromUtf8(caption), this);
  };
  row(0, text("Stundenlohn:"), stdLohn_);
  row(1, zeitLabel_, zeit_);
  row(2, text("Lohn:"), lohn_);
  row(3, text("Material:"), material_);
  row(4, text("Fremdleistung:"), fremdl_);
  row(5, text("Geräte:"), geraet_);
  row(6, text("Sonstiges:"), sonst_);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  grid->addWidget(line, 7, 0, 1, 2);
  row(8, preisLabel_, ep_);
  row(9, text("Gesamtpreis:"), gp_);

  copperPanel_ = new QFrame(this);
  copperPanel_->setObjectName(QStringLiteral("CUPanel"));
  static_cast<QFrame*>(copperPanel_)->setFrameShape(QFrame::StyledPanel);
  auto* copper = new QGridLayout(copperPanel_);
  auto* copperTitle = new QLabel(QStringLiteral("Kupferzuschlag Position"), copperPanel_);
  QFont bold = copperTitle->font();
  bold.setBold(true);
  copperTitle->setFont(bold);
  copper->addWidget(copperTitle, 0, 0, 1, 2);
  // Adding a field to this layout makes it a child of the panel, so hiding the panel hides the
  // field too.
  const auto copperRow = [&](int r, const char* caption, QWidget* field) {
    copper->addWidget(new QLabel(QString::fromUtf8(caption), copperPanel_), r, 0);
    copper->addWidget(field, r, 1);
  };
  copperRow(1, "CU Einzel:", cuEinzel_);
  copperRow(2, "CU Gesamt:", cuGes_);
  copperRow(3, "EP inkl. CU:", epCu_);
  copperRow(4, "GP inkl. CU:", gpCu_);

  auto* close = new QPushButton(QStringLiteral("B&eenden"), this);
  close->setObjectName(QStringLiteral("BBeenden"));
  close->setToolTip(QStringLiteral("Manuelle Kalkulation beenden!"));
  // Keeps Enter from pressing this button as the dialog's default.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &TManuelPreise::Close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(copperPanel_);
  layout->addWidget(close, 0, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TManuelPreise::TimeUnit() const {
  const calc::CalcState& state = services_.State ? *services_.State : ownState_;
  return calc::ValidTimeUnit(state.TimeEntryUnit);
}

double TManuelPreise::HoursPerDay() const {
  return calc::HoursPerDay(services_.Firm.Std_Pro_Tag);
}

void TManuelPreise::SetShown(TOvcPictureField* field, double value) {
  field->SetAsFloat(value);
  // Remembered as the field gives it back, not as passed in, because FieldLeft compares with
  // AsFloat() again. A value changed by the mask would otherwise look like an edit.
  shown_[field] = field->AsFloat();
}

void TManuelPreise::LoadPosition(TVAccess& fkt, TVAccess& pos, int level) {
  // Both views are kept by address and used by later edits, so they must stay alive as long as the
  // window takes input.
  fkt_ = &fkt;
  pos_ = &pos;
  level_ = level >= 1 && level <= 3 ? level : 1;
  try {
    SetShown(stdLohn_, controll::NumberOf(pos, LevelField("STDLOHN", level_)));
    const std::pair<TOvcPictureField*, int> costs[] = {
        {material_, 2}, {fremdl_, 3}, {geraet_, 4}, {sonst_, 5}};
    for (const auto& [field, kind] : costs)
      SetShown(field, controll::NumberOf(pos, KindField("NETTO", kind, level_)));
    // Repricing comes before the time is read, so minutes_ holds what the engine left in the
    // record.
    Reprice(level_);
    minutes_ = controll::NumberOf(pos, LevelField("ZEIT1", level_));
    // The copper quotation comes from the project when its view is open, otherwise from the firm
    // settings.
    copperQuote_ = fkt.Active() ? controll::NumberOf(fkt, "KUPFERWERT") : services_.Firm.DEL1;
  } catch (const std::exception& e) {
    ShowError(e);
  }
  ShowPosition();
}

void TManuelPreise::Reprice(int level) {
  engine_->CalcPosTotal(*fkt_, *pos_, level);
}

// Refreshes what follows from an edit: results, time, copper and colours. The wage rate and the
// four cost fields are not refilled; they keep what was loaded or typed.
void TManuelPreise::ShowPosition() {
  if (!pos_) return;
  try {
    const TVAccess& pos = *pos_;
    const bool fixed = pos.FieldText(LevelField("FESTON", level_)) == "True";
    preisLabel_->setText(fixed ? QStringLiteral("Festpreis:") : QStringLiteral("Einzelpreis:"));
    lohn_->SetAsFloat(controll::NumberOf(pos, KindField("NETTO", 1, level_)));
    ep_->SetAsFloat(controll::NumberOf(pos, LevelField("PREIS", level_)));
    gp_->SetAsFloat(controll::NumberOf(pos, "GESAMT"));
    ShowTime();
    ShowCopper();
    ShowColours();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TManuelPreise::ShowTime() {
  const int unit = TimeUnit();
  zeitLabel_->setText(calc::ManualTimeLabel(unit));
  const int decimals = calc::ManualTimeDecimals(unit);
  zeit_->SetPictureMask(decimals == 2 ? QStringLiteral("#######.##")
                                      : QStringLiteral("######.###"));
  // No time shows as an empty field. Each display is converted from minutes_, so switching units
  // back and forth does not add up rounding.
  if (minutes_ == 0)
    zeit_->SetAsString(QString());
  else
    zeit_->SetAsFloat(calc::ShownTime(minutes_, unit, HoursPerDay()));
  // After a change of unit the same time reads as another number; without this line FieldLeft
  // would take that for an edit.
  shown_[zeit_] = zeit_->AsFloat();
}

void TManuelPreise::ShowCopper() {
  if (!withCopper_) return;
  double surcharge = 0, weight = 0;
  calc::PositionCopperValue(engine_->Settings().ControllSettings(), *pos_, mat_, pma_, level_,
                            copperQuote_, surcharge, weight);
  const double ep = controll::NumberOf(*pos_, LevelField("PREIS", level_));
  const double total = controll::NumberOf(*pos_, "GESAMT");
  const double quantity = controll::FormattedNumberOf(*pos_, "MENGE01", "0.000");
  // Example: unit price 10, surcharge 2, quantity 5 and stored total 50 give 12 per unit and 60 in
  // all, so the copper total is 60 - 50 = 10. As a difference it always fits the two totals shown.
  const double epCu = ep + surcharge;
  const double gpCu = epCu * quantity;
  cuEinzel_->SetAsFloat(surcharge);
  epCu_->SetAsFloat(epCu);
  gpCu_->SetAsFloat(gpCu);
  cuGes_->SetAsFloat(gpCu - total);
}

void TManuelPreise::ShowColours() {
  const TVAccess& pos = *pos_;
  // The colours follow the record's values and not the shown text, so a tiny negative amount is
  // red even if its decimals are cut.
  Colour(lohn_, controll::NumberOf(pos, KindField("NETTO", 1, level_)));
  Colour(ep_, controll::NumberOf(pos, LevelField("PREIS", level_)));
  Colour(gp_, controll::NumberOf(pos, "GESAMT"));
  const std::pair<TOvcPictureField*, int> costs[] = {
      {material_, 2}, {fremdl_, 3}, {geraet_, 4}, {sonst_, 5}};
  for (const auto& [field, kind] : costs)
    Colour(field, controll::NumberOf(pos, KindField("NETTO", kind, level_)));
}

void TManuelPreise::FieldLeft(TOvcPictureField* field) {
  if (!pos_) return;
  const double value = field->AsFloat();
  const auto shown = shown_.find(field);
  // Exact comparison works because both numbers come from AsFloat() of the same field. The early
  // return matters: Apply would lift a fixed price although the user only passed through.
  if (shown != shown_.end() && shown->second == value) return;
  if (field == zeit_)
    minutes_ = value == 0 ? 0 : calc::MinutesFromShown(value, TimeUnit(), HoursPerDay());
  // Stored before Apply, so that a second call with the same value, for example when a message
  // takes the focus, finds nothing new.
  shown_[field] = value;
  Apply();
}

void TManuelPreise::Apply() {
  TVAccess& pos = *pos_;
  try {
    // The wage rate goes to the current level only, while time and costs below go to all three. If
    // a step throws, the values already set stay in the view, and ShowPosition shows that state
    // after the message.
    pos.SetFieldValue(LevelField("STDLOHN", level_), stdLohn_->AsFloat());
    const double wage = lohn_->AsFloat();
    const double costs[] = {material_->AsFloat(), fremdl_->AsFloat(), geraet_->AsFloat(),
                            sonst_->AsFloat()};
    for (int i = 1; i <= 3; ++i) {
      const std::string fixed = LevelField("FESTON", i);
      // A manual entry ends the fixed price at all three levels; the flag is written only where it
      // was set.
      if (pos.FieldText(fixed) == "True") pos.SetFieldValue(fixed, false);
      pos.SetFieldValue(LevelField("ZEIT1", i), minutes_);
      pos.SetFieldValue(KindField("NETTO", 1, i), wage);
      // The array starts with kind 2, hence k - 2: kind 5 reads costs[3], the other costs.
      for (int k = 2; k <= 5; ++k) pos.SetFieldValue(KindField("NETTO", k, i), costs[k - 2]);
      if (i != level_) Reprice(i);
    }
    // The current level is priced last, so that its run is the last to touch fields without a
    // level number, such as GESAMT, before ShowPosition reads them.
    Reprice(level_);
    minutes_ = controll::NumberOf(pos, LevelField("ZEIT1", level_));
  } catch (const std::exception& e) {
    ShowError(e);
  }
  ShowPosition();
}

void TManuelPreise::ShowError(const std::exception& e) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
}

// FieldLeft returns at once for an unchanged field, so going through all six reprices only when an
// entry is still pending.
void TManuelPreise::Close() {
  // A change still in the field the user is in counts, as leaving the field would.
  for (TOvcPictureField* field : {stdLohn_, zeit_, material_, fremdl_, geraet_, sonst_})
    FieldLeft(field);
  accept();
}

void TManuelPreise::ChooseTimeUnit(int unit) {
  // With a State from the caller the choice outlives this window. Only the time display is redone,
  // since the minutes, and with them the price, stay the same.
  calc::CalcState& state = services_.State ? *services_.State : ownState_;
  state.TimeEntryUnit = calc::ValidTimeUnit(unit);
  ShowTime();
}

void TManuelPreise::OpenTimeMenu(const QPoint& globalPos) {
  // The typed value counts before the unit changes.
  FieldLeft(zeit_);
  if (!timeMenu_) {
    timeMenu_ = calc::TimeMenu(this, QStringLiteral("TimeMenu"), calc::ManualTimeMenu(),
                               [this](int i) { ChooseTimeUnit(i); });
  }
  timeMenu_->popup(globalPos);
}

bool TManuelPreise::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == zeit_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      OpenTimeMenu(mouse->globalPosition().toPoint());
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter walks wage rate, time, the four costs and back to the wage rate.
      TOvcPictureField* const walk[] = {stdLohn_, zeit_, material_, fremdl_, geraet_, sonst_};
      const auto* it = std::find(std::begin(walk), std::end(walk), watched);
      if (it != std::end(walk)) {
        auto* field = static_cast<TOvcPictureField*>(watched);
        // Applies the entry before the focus moves; the OnExit raised by the move then finds the
        // value unchanged and does nothing.
        FieldLeft(field);
        // Behind the last field the walk wraps round: Enter in sonst_ leads to stdLohn_.
        const auto* next = it + 1 == std::end(walk) ? std::begin(walk) : it + 1;
        (*next)->setFocus(Qt::TabFocusReason);
        (*next)->selectAll();
        return true;
      }
    }
    if (key->key() == Qt::Key_Escape) {
      // Unlike Close, this does not call FieldLeft first. Entries already applied stay in the
      // position; Escape does not take them back.
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TManuelPreise::keyPressEvent(QKeyEvent* event) {
  // Covers Escape while the focus is outside the input fields, for example on the button, where
  // eventFilter does not see the key.
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TManuelPreise::PlaceAbove(const QRect& priceField) {
  // The size must be settled first, because the position is computed from width and height.
  adjustSize();
  // Lines up the right edges and puts the window above the field, at least 10 from the left and
  // the top. With right 700, top 300 and a window of 260 by 400, x is 440 and y is max(10, -100) =
  // 10.
  move(std::max(10, priceField.right() - width()), std::max(10, priceField.top() - height()));
}
