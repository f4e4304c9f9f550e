// The page "Position" of the calculation editor: the current row's costs, factors, gross values
// and differences on the level, its time and wage rate, the project's totals beside them, and
// the area of the parts list below.
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "FieldNumbers.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "WKPageControl.h"
#include "calc/core/DMKalk.h"
#include "calc/core/PosKalkRules.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/CalcPageWidgets.h"
#include "calc/forms/KalkForm.h"

namespace {

// Indexed by cost kind, which is also the row in the field grid. Kinds start at 1, so entry 0 is
// only a filler.
const char* const kRowCaptions[] = {"", "L:", "M:", "F:", "G:", "S:", "~:", "%:"};
const QString kAmount = QStringLiteral("#,###,###.##");
const QString kProject = QStringLiteral("##,###,###.##");

QString Fixed2(double value) {
  return QString::fromStdString(controll::FixedText(value, 2));
}

// The head's status text of StatDr, 16 characters each; nothing for 0.
QString StatusText(int statDr) {
  static const char* const texts[] = {"",
                                      " Zwischensumme  ",
                                      " Menge/Einheit  ",
                                      " alternativ     ",
                                      " L/M/F/G/S      ",
                                      " Pauschalpreis  ",
                                      " nur Material   ",
                                      " eventual       ",
                                      " alternativ L/M ",
                                      " eventual L/M   ",
                                      " Zeit           "};
  // The range test guards the table. StatDr 2 gives " Menge/Einheit  ", while 0, 11 or a negative
  // value gives an empty string.
  return statDr >= 1 && statDr <= 10 ? QString::fromLatin1(texts[statDr]) : QString();
}

using calc::Caption;

}  // namespace

// Enters each new field in fields_, which is how Field() finds it later by its object name. The
// form itself is passed on for editable fields only; the others get a null pointer.
TOvcPictureField* TKalkForm::NumberField(QWidget* parent, const QString& name, const QString& mask,
                                         bool editable) {
  auto* field = calc::NumberField(parent, name, mask, 56, editable ? this : nullptr);
  fields_.push_back(field);
  return field;
}

// Searches the fields in the order they were made, so with equal names the first one wins. An
// unknown name gives null, which the caller has to expect.
TOvcPictureField* TKalkForm::Field(const QString& name) const {
  for (TOvcPictureField* f : fields_)
    if (f->objectName() == name) return f;
  return nullptr;
}

QWidget* TKalkForm::BuildPositionPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(2, 2, 2, 0);
  outer->setSpacing(1);

  // The position head.
  auto* head = new QFrame(page);
  head->setObjectName(QStringLiteral("PosPanel"));
  head->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(4, 1, 4, 1);
  // ShowPositionHead fetches the labels by these same names, so a label renamed here has to be
  // renamed there as well.
  calc::AddPositionHead(head, row, {"StaticPosNr", 40, Qt::AlignLeft}, 150,
                        {{"StaticPosMenge", 56, Qt::AlignRight},
                         {"StaticPosEinheit", 30, Qt::AlignLeft},
                         {"StaticPosEP", 60, Qt::AlignRight},
                         {"StaticPosGP", 66, Qt::AlignRight},
                         {"StatLabel", 110, Qt::AlignLeft}},
                        true, headLabels_);
  head->setFixedHeight(34);
  outer->addWidget(head);

  outer->addWidget(BuildPositionFields(page));

  tabSetPOS_ = calc::LevelTabs(page, QStringLiteral("TabSetPOS"));
  // Connected once the tabs exist, so no signal sent while LevelTabs builds them reaches
  // TabSetPOSChange.
  connect(tabSetPOS_, &QTabBar::currentChanged, this, [this](int i) { TabSetPOSChange(i); });
  outer->addWidget(tabSetPOS_);

  partsGridArea_ = new QWidget(page);
  partsGridArea_->setObjectName(QStringLiteral("PartsGridArea"));
  // The area starts empty but must have its layout already: AttachParts puts the parts list into
  // this layout without testing that there is one.
  partsGridArea_->setLayout(new QVBoxLayout);
  partsGridArea_->layout()->setContentsMargins(0, 0, 0, 0);
  // The only stretch factor on the page, so the parts list takes the spare height when the window
  // grows.
  outer->addWidget(partsGridArea_, 1);
  return page;
}

// Lays out one grid in which the row number is the cost kind: row 0 holds the captions, rows 1 to
// 7 the kinds and row 8 the totals. Column 0 is the time column, 1 the row caption, 2 the net
// cost, 3 the factor, 4 the multiplier, 5 the gross value, 6 the difference, and 7 and 8 the
// project's values.
QWidget* TKalkForm::BuildPositionFields(QWidget* page) {
  auto* panel = new QWidget(page);
  panel->setObjectName(QStringLiteral("Panel2"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(1);

  // Unit 0 is only the caption at the start; ShowTimeEntry replaces it with that of the chosen
  // unit.
  labelZeit_ = Caption(panel, calc::EntryUnitLabel(0), QStringLiteral("LabelZeit"));
  grid->addWidget(labelZeit_, 0, 0);
  label3_ = Caption(panel, QStringLiteral("Netto"), QStringLiteral("Label3"));
  grid->addWidget(label3_, 0, 2);
  grid->addWidget(Caption(panel, QStringLiteral("Faktor")), 0, 3);
  grid->addWidget(Caption(panel, QStringLiteral("EP.-Multi")), 0, 4);
  label12_ = Caption(panel, QStringLiteral("Brutto"), QStringLiteral("Label12"));
  grid->addWidget(label12_, 0, 5);
  grid->addWidget(Caption(panel, QStringLiteral("Differenz")), 0, 6);
  grid->addWidget(Caption(panel, QStringLiteral("Projekt gesamt")), 0, 7);
  grid->addWidget(Caption(panel, QStringLiteral("Rohgewinn")), 0, 8);

  // k serves as array index, grid row and name suffix at once. Element 0 of the arrays is not
  // filled here, so loops over them have to start at 1.
  for (int k = 1; k <= 7; ++k) {
    grid->addWidget(Caption(panel, QString::fromLatin1(kRowCaptions[k])), k, 1);
    // Rows 6 and 7 are worked out from the rows, never typed.
    klkNetto_[size_t(k)] = NumberField(panel, QStringLiteral("KLKNetto%1").arg(k), kAmount, k <= 5);
    klkBrutto_[size_t(k)] =
        NumberField(panel, QStringLiteral("KLKBrutto%1").arg(k), kAmount, false);
    klkDiff_[size_t(k)] = NumberField(panel, QStringLiteral("KLKDiff%1").arg(k), kAmount, false);
    gGes_[size_t(k)] = NumberField(panel, QStringLiteral("GGes%1").arg(k), kProject, false);
    gGesDif_[size_t(k)] = NumberField(panel, QStringLiteral("GGesDif%1").arg(k), kProject, false);
    grid->addWidget(klkNetto_[size_t(k)], k, 2);
    grid->addWidget(klkBrutto_[size_t(k)], k, 5);
    grid->addWidget(klkDiff_[size_t(k)], k, 6);
    grid->addWidget(gGes_[size_t(k)], k, 7);
    grid->addWidget(gGesDif_[size_t(k)], k, 8);
    // Kinds 6 and 7 get no factor and no multiplier field. Any loop that touches klkFaktor_ or
    // klkMulti_ must therefore stop at 5, as the one in ShowPosition does.
    if (k > 5) continue;
    klkFaktor_[size_t(k)] =
        NumberField(panel, QStringLiteral("KLKFaktor%1").arg(k), QStringLiteral("###.###"), true);
    klkMulti_[size_t(k)] =
        NumberField(panel, QStringLiteral("KlkMulti%1").arg(k), QStringLiteral("#.#####"), false);
    grid->addWidget(klkFaktor_[size_t(k)], k, 3);
    grid->addWidget(klkMulti_[size_t(k)], k, 4);
  }
  klkNettoG_ = NumberField(panel, QStringLiteral("KLKNettoG"), kAmount, false);
  klkFaktorG_ = NumberField(panel, QStringLiteral("KLKFaktorG"), QStringLiteral("###.###"), false);
  klkBruttoG_ = NumberField(panel, QStringLiteral("KlkBruttoG"), kAmount, false);
  klkDiffG_ = NumberField(panel, QStringLiteral("KLKDiffG"), kAmount, false);
  gGesT_ = NumberField(panel, QStringLiteral("GGes"), kProject, false);
  gGesDifT_ = NumberField(panel, QStringLiteral("GGesDif"), kProject, false);
  grid->addWidget(Caption(panel, QStringLiteral("Ges.:")), 8, 1);
  grid->addWidget(klkNettoG_, 8, 2);
  grid->addWidget(klkFaktorG_, 8, 3);
  grid->addWidget(klkBruttoG_, 8, 5);
  grid->addWidget(klkDiffG_, 8, 6);
  grid->addWidget(gGesT_, 8, 7);
  grid->addWidget(gGesDifT_, 8, 8);

  // The time column.
  klkZeit1_ = NumberField(panel, QStringLiteral("KLKZeit1"), QStringLiteral("#####.##"), true);
  klkZeit1_->setToolTip(QStringLiteral("Eingabeeinheit umschalten = rechte Mausetaste!"));
  klkMinLohn_ = NumberField(panel, QStringLiteral("KLKMinLohn"), QStringLiteral("##.####"), false);
  klkMittellohn_ =
      NumberField(panel, QStringLiteral("KLKMittellohn"), QStringLiteral("###.##"), true);
  grid->addWidget(klkZeit1_, 1, 0);
  grid->addWidget(Caption(panel, QStringLiteral("Wert/Min.")), 2, 0);
  grid->addWidget(klkMinLohn_, 3, 0);
  grid->addWidget(Caption(panel, QStringLiteral("Wert/Std.")), 4, 0);
  grid->addWidget(klkMittellohn_, 5, 0);
  grid->addWidget(Caption(panel, QStringLiteral("Ges.Zeit")), 7, 0);
  gesamtZeit_ = Caption(panel, {}, QStringLiteral("GesamtZeit"));
  gesamtZeit_->setToolTip(QStringLiteral("Zeitanzeige wechseln = rechte Maustaste!"));
  gesamtZeit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A label has no signal for a right click, so the form watches its events and opens the display
  // menu in eventFilter.
  gesamtZeit_->installEventFilter(this);
  QPalette blue = gesamtZeit_->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 128));
  gesamtZeit_->setPalette(blue);
  grid->addWidget(gesamtZeit_, 8, 0);

  // The parts-list split lies over the "Netto" and "Faktor" columns while a netto field or the
  // parts list has the focus.
  auto* split = new QFrame(panel);
  panelNetto_ = split;
  split->setObjectName(QStringLiteral("PanelNetto"));
  split->setAutoFillBackground(true);
  split->setFrameShape(QFrame::StyledPanel);
  auto* splitGrid = new QGridLayout(split);
  splitGrid->setContentsMargins(1, 0, 1, 0);
  splitGrid->setHorizontalSpacing(3);
  splitGrid->setVerticalSpacing(1);
  splitGrid->addWidget(Caption(split, QStringLiteral("Stückliste")), 0, 0);
  splitGrid->addWidget(Caption(split, QStringLiteral("Kalk.Netto")), 0, 1);
  for (int k = 1; k <= 7; ++k) {
    // The split by parts list exists for kinds 1 to 5 only. Rows 6 and 7 show just the calculated
    // cost, and stkNetto_ is not set for them.
    if (k <= 5) {
      stkNetto_[size_t(k)] =
          NumberField(split, QStringLiteral("KLKStkNetto%1").arg(k), kAmount, false);
      splitGrid->addWidget(stkNetto_[size_t(k)], k, 0);
    }
    gesNetto_[size_t(k)] =
        NumberField(split, QStringLiteral("KLKGesNetto%1").arg(k), kAmount, false);
    splitGrid->addWidget(gesNetto_[size_t(k)], k, 1);
  }
  stkNettoGes_ = NumberField(split, QStringLiteral("KLKStkNettoGes"), kAmount, false);
  gesNettoG_ = NumberField(split, QStringLiteral("KLKGesNettoG"), kAmount, false);
  splitGrid->addWidget(stkNettoGes_, 8, 0);
  splitGrid->addWidget(gesNettoG_, 8, 1);
  // Starts at row 0, column 3 and spans nine rows and two columns. The frame thus lies over the
  // factor and multiplier fields, and the net cost being typed in column 2 stays in view beside
  // it.
  grid->addWidget(split, 0, 3, 9, 2);
  // Hidden until ShowNetPanel turns it on. ShowPosition asks for this visibility to decide whether
  // the split has to be filled.
  split->hide();
  return panel;
}

// Ties leaving a field to its commit method. The text signal also fires when the program fills a
// field, so a change is noted only while InUserInput() holds. Without that test a mere redisplay
// would pass for an edit, and the shown value, cut to the mask's places, could replace the stored
// one on exit.
void TKalkForm::ConnectPositionFields() {
  for (int k = 1; k <= 5; ++k) {
    klkNetto_[size_t(k)]->OnExit = [this, k] { KLKNettoExit(k); };
    klkFaktor_[size_t(k)]->OnExit = [this, k] { KLKFaktorExit(k); };
    connect(klkNetto_[size_t(k)], &QLineEdit::textChanged, this, [this, k] {
      if (klkNetto_[size_t(k)]->InUserInput()) nettoChanged_[size_t(k)] = true;
    });
    connect(klkFaktor_[size_t(k)], &QLineEdit::textChanged, this, [this, k] {
      if (klkFaktor_[size_t(k)]->InUserInput()) faktorChanged_[size_t(k)] = true;
    });
  }
  klkMittellohn_->OnExit = [this] { KLKMittellohnExit(); };
  klkZeit1_->OnExit = [this] { KLKZeit1Exit(); };
  connect(klkZeit1_, &QLineEdit::textChanged, this, [this] {
    if (klkZeit1_->InUserInput()) zeitChanged_ = true;
  });
}

// ---- Showing the position

bool TKalkForm::HasPartsList() const {
  // Both conditions must hold: a Kennung of 'S' with the unit "Stk" has a list, the same Kennung
  // with a unit beginning with '%' has none.
  return (current_.Kennung == 'S' || current_.Kennung == 'X') && !current_.Einheit.startsWith(u'%');
}

// The common last step of the edits: they change current_, and this method stores the row,
// recalculates it and fills the fields. With withPartsList it also reads the parts list; the edit
// handlers pass false, so the list is not read again on each exit.
void TKalkForm::ShowPosition(bool withPartsList) {
  // For a row that is not a position the fields keep what they show.
  if (current_.Art != 'P') return;
  const int L = level_;
  // The record is fetched first because ShowPositionHead and RefreshFactorHints read their texts
  // and factors from pos_.
  pos_->SetPosition(uint32_t(current_.Satz));
  pos_->GetDirect();
  // Edits so far exist only in current_. They go into the store and are recalculated before
  // anything is shown; an index below 0 means there is no row to write to.
  if (currentIndex_ >= 0) {
    dm_->SetRow(currentIndex_, current_);
    dm_->CalcRow(current_, currentIndex_, true);
  }
  // The hooks are set from outside after the page is built, so each is tested before it is called.
  if (parts_.SetGridEnabled) parts_.SetGridEnabled(HasPartsList());

  label3_->setText(QStringLiteral("Netto"));
  double netto = 0, brutto = 0;
  for (int k = 1; k <= 7; ++k) {
    const double n = current_.Netto[k][L], w = current_.Wert[k][L];
    klkNetto_[size_t(k)]->SetAsFloat(n);
    klkBrutto_[size_t(k)]->SetAsFloat(w);
    // The difference is gross less net: a net cost of 80 with a gross value of 100 shows 20.
    klkDiff_[size_t(k)]->SetAsFloat(w - n);
    netto += n;
    brutto += w;
    if (k <= 5) klkFaktor_[size_t(k)]->SetAsFloat(current_.Faktor[k][L]);
  }
  // With a fixed price on this level the gross total comes from kinds 6 and 7 alone. With Wert[6]
  // at 500 and Wert[7] at 20 it is 520, whatever kinds 1 to 5 add up to.
  if (current_.FestOn[L]) brutto = current_.Wert[6][L] + current_.Wert[7][L];
  klkNettoG_->SetAsFloat(netto);
  klkBruttoG_->SetAsFloat(brutto);

  double gesNetto = 0;
  const calc::CostKindTotals sums = parts_.Sums ? parts_.Sums(L) : calc::CostKindTotals{};
  // The split is filled only while it can be seen, so it must be made visible before this method
  // is called, as KLKNettoEnter does.
  if (panelNetto_->isVisible()) {
    label3_->setText(QStringLiteral("Ges.Netto"));
    double stk = 0;
    for (int k = 1; k <= 5; ++k) {
      stkNetto_[size_t(k)]->SetAsFloat(sums.T[k]);
      // What remains after the parts list's share is the cost calculated by hand: a net cost of
      // 100 with 30 from the list shows 70.
      gesNetto_[size_t(k)]->SetAsFloat(current_.Netto[k][L] - sums.T[k]);
      stk += sums.T[k];
    }
    gesNetto_[6]->SetAsFloat(current_.Netto[6][L]);
    gesNetto_[7]->SetAsFloat(current_.Netto[7][L]);
    stkNettoGes_->SetAsFloat(stk);
  }
  for (int k = 1; k <= 7; ++k) gesNetto += gesNetto_[size_t(k)]->AsFloat();
  gesNettoG_->SetAsFloat(gesNetto);
  // The overall factor is gross by net, for example 150 / 120 = 1.25. If either total is 0 it
  // shows 0, which also avoids dividing by zero.
  klkFaktorG_->SetAsFloat(brutto != 0 && netto != 0 ? brutto / netto : 0.0);
  klkDiffG_->SetAsFloat(brutto - netto);

  klkMittellohn_->SetAsFloat(current_.StdLohn[L]);
  klkMinLohn_->SetAsFloat(current_.MinLohn[L]);
  ShowTimeEntry();
  ShowPositionHead();

  if (withPartsList) {
    if (!HasPartsList()) {
      // Clearing partsLoaded_ also stops RefreshFactorHints from renewing the tooltips for a
      // position without a list.
      SetPartsToolbarVisible(false);
      partsLoaded_ = false;
    } else if (parts_.Load) {
      partsLoaded_ = parts_.Load(L);
      RefreshFactorHints();
      // Shows the position once more, now with the sums of the list just read. Passing false ends
      // the recursion after this one call.
      ShowPosition(false);
    }
  }
  // Comes after the row was stored and recalculated, so the project's totals are asked for with
  // the current edit in the store.
  ShowProjectColumns();
  grossTotal_ = brutto;
}

void TKalkForm::ShowPositionHead() {
  Label("StaticPosNr")->setText(current_.PosNr.trimmed());
  Label("StaticPosMenge")->setText(Fixed2(current_.Menge));
  Label("StaticPosEinheit")->setText(current_.Einheit.trimmed());
  Label("StaticPosBez1")->setText(QString::fromStdString(pos_->FieldText("POSBEZ1")));
  Label("StaticPosBez2")->setText(QString::fromStdString(pos_->FieldText("POSBEZ2")));
  Label("StaticPosEP")->setText(Fixed2(current_.Preis[level_]));
  // A row that does not count towards the total shows its unit price but leaves the total price
  // blank.
  Label("StaticPosGP")->setText(current_.Counts() ? Fixed2(current_.Gesamt) : QString());
  // The text is the Kennung, a space and the status text, so 'S' with StatDr 5 reads "S
  // Pauschalpreis  ". StatDr 0 leaves the label empty, without the Kennung too.
  Label("StatLabel")
      ->setText(current_.StatDr == 0
                    ? QString()
                    : QString(QLatin1Char(current_.Kennung)) + u' ' + StatusText(current_.StatDr));
}

void TKalkForm::ShowProjectColumns() {
  const int L = level_;
  // Without a project or before its rows are loaded the store is not asked; all columns then show
  // 0 instead of values from an earlier state.
  const bool open = projectPos_ != 0 && rowsLoaded_;
  const calc::TKalkTotals totals = open ? dm_->Totals() : calc::TKalkTotals{};
  double ges = 0, dif = 0;
  for (int k = 1; k <= 7; ++k) {
    if (k <= 5) klkMulti_[size_t(k)]->SetAsFloat(open ? dm_->Multipl(k, L) : 0.0);
    // Kinds 1 to 5 take the sales value as it is, kinds 6 and 7 the value with factor, rounded
    // first. The total below adds these same figures, so it agrees with the rows shown.
    const double g = k <= 5 ? totals.Verkauf[k][L] : calc::Round2(totals.MitFaktor[k][L]);
    gGes_[size_t(k)]->SetAsFloat(g);
    gGesDif_[size_t(k)]->SetAsFloat(totals.Spanne[k][L]);
    ges += g;
    dif += totals.Spanne[k][L];
  }
  gGesT_->SetAsFloat(ges);
  gGesDifT_->SetAsFloat(dif);
  ShowTotalTime();
}

// The fixed price is set for each level separately, so the look depends on the level as well as on
// the row and has to be renewed when either changes. The time, rate, net and factor fields are
// disabled, as the fixed price replaces what they would lead to.
void TKalkForm::SetFixedPriceLook() {
  fixedLook_ = current_.Art == 'P' && current_.FestOn[level_];
  QFont font = label12_->font();
  font.setBold(fixedLook_);
  label12_->setFont(font);
  label12_->setText(fixedLook_ ? QStringLiteral("Festpreis") : QStringLiteral("Brutto"));
  klkZeit1_->setEnabled(!fixedLook_);
  klkMittellohn_->setEnabled(!fixedLook_);
  // The gross and difference fields are read-only anyway, so a fixed price shows in their colour:
  // the rows turn pale because ShowPosition leaves kinds 1 to 5 out of the gross total.
  const QColor colour = fixedLook_ ? palette().color(QPalette::Inactive, QPalette::PlaceholderText)
                                   : QColor(Qt::black);
  for (int k = 1; k <= 5; ++k) {
    klkNetto_[size_t(k)]->setEnabled(!fixedLook_);
    klkFaktor_[size_t(k)]->setEnabled(!fixedLook_);
    for (TOvcPictureField* f : {klkBrutto_[size_t(k)], klkDiff_[size_t(k)]}) {
      QPalette p = f->palette();
      p.setColor(QPalette::Text, colour);
      f->setPalette(p);
    }
  }
}

void TKalkForm::ShowTimeEntry() {
  // The unit is a saved setting, so it is brought into the valid range before it picks a caption
  // or a conversion.
  const int unit = calc::ValidTimeUnit(state_->TimeEntryUnit);
  labelZeit_->setText(calc::EntryUnitLabel(unit));
  // The row keeps its time in minutes; only the display depends on the unit. KLKZeit1Exit converts
  // back with the same unit and hours per day, and the two must stay in step or a time would
  // change by being edited.
  const double minutes =
      current_.Art == 'P' && projectPos_ != 0 && dm_->RowCount() > 0 ? current_.Zeit1[level_] : 0;
  klkZeit1_->SetAsFloat(calc::ShownTime(minutes, unit, HoursPerDay()));
}

void TKalkForm::RefreshFactorHints() {
  if (!partsLoaded_) return;
  for (int k = 1; k <= 5; ++k) {
    const double factor =
        controll::NumberOf(*pos_, "FAKTOR" + std::to_string(k) + std::to_string(level_));
    // The tooltip gives the record's factor with ten decimal places, where the field's mask has
    // room for three.
    klkFaktor_[size_t(k)]->setToolTip(
        QStringLiteral("Faktor %1: ").arg(k) +
        QString::fromStdString(vaccess_text::FormatFloat("#,##0.0000000000", factor)));
  }
}

void TKalkForm::ShowNetPanel(bool on) {
  panelNetto_->setVisible(on);
  // The frame shares its grid cells with the factor and multiplier fields, so it has to be on top
  // to cover them.
  if (on) panelNetto_->raise();
  if (!on) label3_->setText(QStringLiteral("Netto"));
}

// ---- The edits

void TKalkForm::KLKNettoEnter(int kind) {
  // The flag is cleared first, so only typing from here on counts as a change. The panel then has
  // to be visible before ShowPosition, which otherwise skips the split.
  nettoChanged_[size_t(kind)] = false;
  ShowNetPanel(true);
  ShowPosition(false);
}

void TKalkForm::KLKNettoExit(int kind) {
  // Hidden before the row is tested and shown again, so the panel also goes away on a row that is
  // no position, and the caption returns to "Netto".
  ShowNetPanel(false);
  if (current_.Art != 'P') return;
  const int L = level_;
  if (nettoChanged_[size_t(kind)]) {
    const double cost = klkNetto_[size_t(kind)]->AsFloat();
    current_.Netto[kind][L] = cost;
    if (kind == 1) {
      // The typed wage cost stands for a time at the position's hourly rate; without overheads
      // the rate alone counts, so GEMKOSTEN 0 derives the time as well.
      const double stdLohn = current_.StdLohn[L];
      const double rate = stdLohn + stdLohn * gemKosten_ / 100 + gemKostenDM_;
      // The rate is per hour, the time in minutes. With a wage of 50, overheads of 20 % and no
      // fixed addition the rate is 60, so a cost of 30 gives 30 / (60 / 60) = 30 minutes. The
      // tests above keep zeros out of the division; a cost of 0 leaves the time as it was.
      if (stdLohn != 0 && cost != 0 && rate != 0) current_.Zeit1[L] = cost / (rate / 60);
    }
  }
  nettoChanged_[size_t(kind)] = false;
  ShowPosition(false);
  // Kind 5 is the last net field, so the focus goes on to the time. With a parts list it is left
  // alone, and so it is while the window closes, when no field should take it again.
  if (kind == 5 && !HasPartsList() && !closing_) klkZeit1_->setFocus();
}

void TKalkForm::KLKFaktorExit(int kind) {
  if (current_.Art != 'P') return;
  // An untouched factor is not written back, since the field shows fewer decimal places than the
  // row may hold.
  if (faktorChanged_[size_t(kind)]) {
    current_.Faktor[kind][level_] = klkFaktor_[size_t(kind)]->AsFloat();
    ShowPosition(false);
  }
  faktorChanged_[size_t(kind)] = false;
}

void TKalkForm::KLKMittellohnExit() {
  if (current_.Art != 'P') return;
  current_.StdLohn[level_] = klkMittellohn_->AsFloat();
  ShowPosition(false);
}

void TKalkForm::KLKZeit1Exit() {
  if (current_.Art != 'P') return;
  if (zeitChanged_) {
    // Turns the typed figure back into minutes, the reverse of ShowTimeEntry, before the row is
    // recalculated.
    current_.Zeit1[level_] = calc::MinutesFromShown(
        klkZeit1_->AsFloat(), calc::ValidTimeUnit(state_->TimeEntryUnit), HoursPerDay());
    ShowPosition(false);
  }
  zeitChanged_ = false;
}

// ---- Keys and mouse of the sheet's fields

bool TKalkForm::IsSheetField(QObject* o) const {
  for (int k = 1; k <= 5; ++k)
    if (o == klkNetto_[size_t(k)] || o == klkFaktor_[size_t(k)]) return true;
  return o == klkZeit1_ || o == klkMittellohn_;
}

// Sees the events of the watched fields before they do. Returning true keeps an event from the
// field; the focus events are only noted and then passed on, so the field still gets its focus.
bool TKalkForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (int k = 1; k <= 5; ++k) {
      if (watched == klkNetto_[size_t(k)]) KLKNettoEnter(k);
      if (watched == klkFaktor_[size_t(k)]) faktorChanged_[size_t(k)] = false;
    }
    if (watched == klkZeit1_) zeitChanged_ = false;
  } else if (event->type() == QEvent::MouseButtonPress &&
             (watched == klkZeit1_ || watched == gesamtZeit_)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      // Taking the focus off the time field first makes it commit what was typed in the unit still
      // in force. If the menu changed the unit before that, the same figure would be converted as
      // another time.
      pages_->setFocus();
      (watched == klkZeit1_ ? timeEntryMenu_ : timeDisplayMenu_)
          ->popup(mouse->globalPosition().toPoint());
      return true;
    }
  } else if (event->type() == QEvent::ContextMenu &&
             (watched == klkZeit1_ || watched == gesamtZeit_)) {
    // The right button has already opened the form's own menu; without this the line edit's
    // standard menu would follow it.
    return true;
  } else if (event->type() == QEvent::KeyPress && IsSheetField(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Escape in any of the sheet's input fields closes the whole window; it does not just undo the
    // entry.
    if (key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    if (watched == klkZeit1_ && enter) {
      klkMittellohn_->setFocus();
      return true;
    }
    // Enter leads from the time to the hourly rate and from there to the first factor. Down does
    // the same from the rate only.
    if (watched == klkMittellohn_ && (enter || key->key() == Qt::Key_Down)) {
      klkFaktor_[1]->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
