// The layout of the position calculation form: the header panel, the pages "Position" and
// "Endpreis" (and the two never shown), the parts-list toolbar and grid.
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "OvcFields.h"
#include "calc/core/TimeUnits.h"
#include "calc/forms/CalcPageWidgets.h"
#include "calc/forms/KalkPartsGrid.h"
#include "calc/forms/Kalkulation.h"

namespace {

// Builds the widget tree of the form and keeps pointers to the fields in members, so other code
// can fill and read them. BuildForm stacks three parts, each made by its own function: the header,
// the tab pages and the parts-list panel. Nearly all fields come from NumberField, which also
// records them in fields_. On both pages a cost kind from 1 to 5 is at once the grid row, the
// index into the field arrays and the number in the object name. The code sets up layout, masks
// and captions but fills in no calculated figures.
const char* const kKindCaptions[] = {"", "L:", "M:", "F:", "G:", "S:"};

using calc::Caption;
using calc::LevelTabs;

// A tab page of the window: its grid of fields at the top, held close to the edges.
QGridLayout* PageGrid(QWidget* page, const QString& name, QVBoxLayout*& outer) {
  page->setObjectName(name);
  // The outer layout goes back to the caller through the reference, because the level tabs and the
  // closing stretch are added below the grid later.
  outer = new QVBoxLayout(page);
  outer->setContentsMargins(2, 2, 2, 0);
  outer->setSpacing(0);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(1);
  outer->addLayout(grid);
  return grid;
}

}  // namespace

// Creates one numeric field and appends it to fields_, so a loop over fields_ reaches input and
// display fields alike. An editable field passes the form itself as the last argument, a display
// field passes nullptr. The form is the first parent; adding the field to a page's layout moves it
// to that page.
TOvcPictureField* TKalkulation::NumberField(const QString& name, const QString& mask,
                                            bool editable) {
  auto* field = calc::NumberField(this, name, mask, 74, editable ? this : nullptr);
  fields_.push_back(field);
  return field;
}

void TKalkulation::BuildForm() {
  setWindowTitle(QStringLiteral("Kalkulation"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(BuildHeader());

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The order of the addTab calls fixes the page indexes: Position 0, Titel 1, Los 2, Endpreis 3.
  // The two empty pages keep their places, and GridEvent compares the current index with
  // kPageEndpreis, so removing or moving a page shifts that comparison.
  pages_->addTab(BuildPositionPage(), QStringLiteral("Position"));
  pages_->addTab(new QWidget(pages_), QStringLiteral("  Titel   "));
  pages_->addTab(new QWidget(pages_), QStringLiteral("   Los    "));
  pages_->addTab(BuildEndPricePage(), QStringLiteral("Endpreis"));
  layout->addWidget(pages_);
  // Stretch 1 against the pages' 0 gives the parts list the extra height when the window grows.
  layout->addWidget(BuildPartsListPanel(), 1);
  // The window's minimum is its layout's (at least 557 x 257): the pages keep their rows, and a
  // low window shows less of the grid.
  pages_->setMinimumWidth(557 - 4);
  // grid_ is null until BuildPartsListPanel has run, so this must come after it. An explicit
  // minimum takes precedence over the table's own minimum size hint, which would otherwise keep
  // the window taller.
  grid_->setMinimumHeight(1);
}

QWidget* TKalkulation::BuildHeader() {
  header_ = new QFrame(this);
  header_->setObjectName(QStringLiteral("Panel1"));
  // The cast is valid because header_ was created as a QFrame just above; the member's declared
  // type has no frame functions.
  static_cast<QFrame*>(header_)->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(4, 1, 4, 1);
  calc::AddPositionHead(header_, row, {"StaticPosNr", 70, Qt::AlignLeft}, 200,
                        {{"StaticPosEinheit", 40, Qt::AlignLeft},
                         {"StaticPosMenge", 70, Qt::AlignRight},
                         {"StaticPosEP", 80, Qt::AlignRight},
                         {"StaticPosGP", 90, Qt::AlignRight},
                         {"StatLabel", 150, Qt::AlignLeft}},
                        false, headerLabels_);
  // With a fixed height the header takes no share of the vertical space the other two parts
  // compete for.
  header_->setFixedHeight(32);
  return header_;
}

// Row 0 holds the headings, rows 1 to 5 the cost kinds and row 6 the totals. Columns 3 and 4 and
// columns 7 and 8 can each be covered by a panel laid over the same cells.
QWidget* TKalkulation::BuildPositionPage() {
  auto* page = new QWidget;
  QVBoxLayout* outer = nullptr;
  QGridLayout* grid = PageGrid(page, QStringLiteral("TabPosition"), outer);

  grid->addWidget(Caption(page, QStringLiteral("KA")), 0, 0);
  // The heading starts with the label of entry unit 0 and is kept in a member, since the unit can
  // be switched while the form is open.
  labelZeit_ = Caption(page, calc::EntryUnitLabel(0), QStringLiteral("LabelZeit"));
  grid->addWidget(labelZeit_, 0, 1);
  label11_ = Caption(page, QStringLiteral("Netto"), QStringLiteral("Label11"));
  grid->addWidget(label11_, 0, 2);
  grid->addWidget(Caption(page, QStringLiteral("Faktor")), 0, 3);
  grid->addWidget(Caption(page, QStringLiteral("EP.-Multi")), 0, 4);
  label13_ = Caption(page, QStringLiteral("Brutto"), QStringLiteral("Label13"));
  grid->addWidget(label13_, 0, 5);
  label14_ = Caption(page, QStringLiteral("Differenz  "), QStringLiteral("Label14"));
  label14_->setToolTip(QStringLiteral("Anzeige Differenz*Menge = Klick!"));
  label14_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the form watches the label's events through its own
  // eventFilter.
  label14_->installEventFilter(this);
  grid->addWidget(label14_, 0, 6);
  grid->addWidget(Caption(page, QStringLiteral("Projekt gesamt")), 0, 7);
  grid->addWidget(Caption(page, QStringLiteral("Rohgewinn")), 0, 8);

  // The project mask has one more integer place than the amount mask, eight instead of seven, for
  // the larger project figures.
  const QString amount = QStringLiteral("#,###,###.##");
  const QString project = QStringLiteral("##,###,###.##");
  // Counting starts at 1, so element 0 of these arrays is not set here. With k = 3 the row gets
  // the caption "F:", the field KLKNetto3 stands in row 3, column 2, and its pointer is in
  // klkNetto_[3].
  for (int k = 1; k <= 5; ++k) {
    grid->addWidget(Caption(page, QString::fromUtf8(kKindCaptions[k])), k, 0);
    // In this loop just the net amount and the factor take input; the other five fields are for
    // display.
    klkNetto_[k] = NumberField(QStringLiteral("KLKNetto%1").arg(k), amount, true);
    klkFaktor_[k] =
        NumberField(QStringLiteral("KLKFaktor%1").arg(k), QStringLiteral("###.###"), true);
    klkMulti_[k] =
        NumberField(QStringLiteral("KlkMulti%1").arg(k), QStringLiteral("#.#####"), false);
    klkBrutto_[k] = NumberField(QStringLiteral("KLKBrutto%1").arg(k), amount, false);
    klkDiff_[k] =
        NumberField(QStringLiteral("KLKDiff%1").arg(k), QStringLiteral("###,###.##"), false);
    gGes_[k] = NumberField(QStringLiteral("GGes%1").arg(k), project, false);
    gGesDif_[k] = NumberField(QStringLiteral("GGesDif%1").arg(k), project, false);
    grid->addWidget(klkNetto_[k], k, 2);
    grid->addWidget(klkFaktor_[k], k, 3);
    grid->addWidget(klkMulti_[k], k, 4);
    grid->addWidget(klkBrutto_[k], k, 5);
    grid->addWidget(klkDiff_[k], k, 6);
    grid->addWidget(gGes_[k], k, 7);
    grid->addWidget(gGesDif_[k], k, 8);
  }
  // The time column: the wage time, its value per minute and the hourly wage.
  klkZeit1_ = NumberField(QStringLiteral("KLKZeit1"), QStringLiteral("#####.##"), true);
  klkZeit1_->setToolTip(QStringLiteral("Eingabeeinheit umschalten = rechte Mausetaste!"));
  klkMinLohn_ = NumberField(QStringLiteral("KLKMinLohn"), QStringLiteral("##.####"), false);
  klkMittellohn_ = NumberField(QStringLiteral("KLKMittellohn"), QStringLiteral("###.##"), true);
  grid->addWidget(klkZeit1_, 1, 1);
  // In column 1 a caption in row 2 or 4 describes the field below it, not the cost kind of its own
  // row. "Wert/Min." stands in the "M:" row but belongs to klkMinLohn_ in row 3.
  grid->addWidget(Caption(page, QStringLiteral("Wert/Min.")), 2, 1);
  grid->addWidget(klkMinLohn_, 3, 1);
  grid->addWidget(Caption(page, QStringLiteral("Wert/Std.")), 4, 1);
  grid->addWidget(klkMittellohn_, 5, 1);

  grid->addWidget(Caption(page, QStringLiteral("Gesamt:")), 6, 0);
  gesamtZeit_ = Caption(page, {}, QStringLiteral("GesamtZeit"));
  gesamtZeit_->setToolTip(QStringLiteral("Zeitanzeige wechseln = rechte Maustaste!"));
  gesamtZeit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The right click that switches the time display also reaches the form through the event filter,
  // as this is a plain label.
  gesamtZeit_->installEventFilter(this);
  grid->addWidget(gesamtZeit_, 6, 1);
  klkNettoG_ = NumberField(QStringLiteral("KLKNettoG"), amount, false);
  klkFaktorG_ = NumberField(QStringLiteral("KLKFaktorG"), QStringLiteral("###.###"), false);
  klkBruttoG_ = NumberField(QStringLiteral("KlkBruttoG"), amount, false);
  klkDiffG_ = NumberField(QStringLiteral("KLKDiffG"), QStringLiteral("###,###.##"), false);
  gGesT_ = NumberField(QStringLiteral("GGes"), project, false);
  gGesDifT_ = NumberField(QStringLiteral("GGesDif"), project, false);
  grid->addWidget(klkNettoG_, 6, 2);
  grid->addWidget(klkFaktorG_, 6, 3);
  // Column 4 stays empty in this row, because the multiplier has no total field.
  grid->addWidget(klkBruttoG_, 6, 5);
  grid->addWidget(klkDiffG_, 6, 6);
  grid->addWidget(gGesT_, 6, 7);
  grid->addWidget(gGesDifT_, 6, 8);

  // The net split panel lies over the factor and multiplier columns while a cost field or the
  // grid has the focus.
  panelNetto_ = new QFrame(page);
  panelNetto_->setObjectName(QStringLiteral("PanelNetto"));
  panelNetto_->setAutoFillBackground(true);
  panelNetto_->setFrameShape(QFrame::StyledPanel);
  auto* split = new QGridLayout(panelNetto_);
  split->setContentsMargins(1, 0, 1, 0);
  split->setHorizontalSpacing(3);
  split->setVerticalSpacing(1);
  split->addWidget(Caption(panelNetto_, QStringLiteral("Stückliste")), 0, 0);
  split->addWidget(Caption(panelNetto_, QStringLiteral("    Kalk.Netto")), 0, 1);
  for (int k = 1; k <= 5; ++k) {
    stkNetto_[k] = NumberField(QStringLiteral("KLKStkNetto%1").arg(k), amount, false);
    gesNetto_[k] = NumberField(QStringLiteral("KLKGesNetto%1").arg(k), amount, false);
    // The fields move from the form to the panel, so hiding or showing panelNetto_ takes all
    // twelve split fields along. They remain in fields_ as well.
    stkNetto_[k]->setParent(panelNetto_);
    gesNetto_[k]->setParent(panelNetto_);
    split->addWidget(stkNetto_[k], k, 0);
    split->addWidget(gesNetto_[k], k, 1);
  }
  stkNettoGes_ = NumberField(QStringLiteral("KLKStkNettoGes"), amount, false);
  gesNettoG_ = NumberField(QStringLiteral("KLKGesNettoG"), amount, false);
  stkNettoGes_->setParent(panelNetto_);
  gesNettoG_->setParent(panelNetto_);
  split->addWidget(stkNettoGes_, 6, 0);
  split->addWidget(gesNettoG_, 6, 1);
  // Seven rows from row 0 and two columns from column 3 cover the headings, the five kinds and the
  // total row. QGridLayout allows several widgets in one cell, so the fields below keep their
  // places.
  grid->addWidget(panelNetto_, 0, 3, 7, 2);
  // An explicit hide keeps the panel closed when the page itself is shown; GridEnter opens it
  // through ShowNetPanel.
  panelNetto_->hide();

  // The covering panel of the project columns when the totals are not worked out on opening.
  panOhneBerechnung_ = new QFrame(page);
  panOhneBerechnung_->setObjectName(QStringLiteral("panOhneBerechnung"));
  panOhneBerechnung_->setAutoFillBackground(true);
  panOhneBerechnung_->setFrameShape(QFrame::StyledPanel);
  auto* cover = new QVBoxLayout(panOhneBerechnung_);
  // The label starts without text and wraps, so a longer message stays within the two columns.
  panOhneText_ = Caption(panOhneBerechnung_, {}, QStringLiteral("panOhneBerechnungText"));
  panOhneText_->setWordWrap(true);
  panOhneText_->setAlignment(Qt::AlignCenter);
  cover->addWidget(panOhneText_, 1);
  sbutKalkJetzt_ = new QPushButton(QStringLiteral("Werte jetzt berechnen"), panOhneBerechnung_);
  sbutKalkJetzt_->setObjectName(QStringLiteral("sbutKalkJetzt"));
  sbutKalkJetzt_->setToolTip(QStringLiteral("Startet die Berechnung der Gesamtwerte"));
  cover->addWidget(sbutKalkJetzt_, 0, Qt::AlignHCenter);
  // The span matches the net split panel's height but starts at column 7, hiding "Projekt gesamt"
  // and "Rohgewinn" together with their headings.
  grid->addWidget(panOhneBerechnung_, 0, 7, 7, 2);
  panOhneBerechnung_->hide();

  tabSet1_ = LevelTabs(page, QStringLiteral("TabSet1"));
  outer->addWidget(tabSet1_);
  // The stretch takes up surplus height, so the field rows stay together at the top.
  outer->addStretch(1);
  return page;
}

// Rows 1 to 5 are the cost kinds, rows 6 and 7 have only some of the columns, and row 8 holds the
// totals. Cells without a field are left empty on purpose of layout, so row and column numbers
// stay the same throughout.
QWidget* TKalkulation::BuildEndPricePage() {
  auto* page = new QWidget;
  QVBoxLayout* outer = nullptr;
  QGridLayout* grid = PageGrid(page, QStringLiteral("TabEndpreis"), outer);
  for (int c = 0; c < 8; ++c)
    grid->addWidget(Caption(page, QString::fromUtf8(calc::kEndPriceHeadings[c])), 0, c);
  // Row captions are read from index 1 to 8, so entry 0 of kEndPriceRows is not used here, and the
  // table must have at least nine entries.
  for (int r = 1; r <= 8; ++r)
    grid->addWidget(Caption(page, QString::fromUtf8(calc::kEndPriceRows[r])), r, 0);

  const QString amount = QStringLiteral("#,###,###.##");
  const QString gross = QStringLiteral("##,###,###.##");
  // Returning the field lets one statement create it, place it and store its pointer.
  auto place = [&](TOvcPictureField* f, int row, int column) {
    grid->addWidget(f, row, column);
    return f;
  };
  for (int k = 1; k <= 5; ++k) {
    epkNetto_[k] = place(NumberField(QStringLiteral("EPKNetto%1").arg(k), amount, false), k, 1);
    epkFaktor_[k] = place(
        NumberField(QStringLiteral("EPKFaktor%1").arg(k), QStringLiteral("#.###"), false), k, 2);
    epkBrutto_[k] = place(NumberField(QStringLiteral("EPKBrutto%1").arg(k), gross, false), k, 3);
    epkDiff_[k] = place(NumberField(QStringLiteral("EPKDiff%1").arg(k), amount, false), k, 4);
    // The multiplier is the one column on this page that takes input, which is why Escape in the
    // grid jumps to epkMult_[1].
    epkMult_[k] = place(
        NumberField(QStringLiteral("EPKMult%1").arg(k), QStringLiteral("#.#####"), true), k, 5);
    epkBruttoN_[k] = place(NumberField(QStringLiteral("EPKBruttoN%1").arg(k), gross, false), k, 6);
    epkDiffN_[k] = place(NumberField(QStringLiteral("EPKDiffN%1").arg(k), gross, false), k, 7);
  }
  // Row 6 has just the two gross fields and a difference. The gross arrays run on to index 7,
  // while epkDiffN_ is filled only up to 5, so rows 6 and 7 use the separate members epkDiffNF_
  // and epkDiffNP_ in column 7.
  epkBrutto_[6] = place(NumberField(QStringLiteral("EPKBrutto6"), gross, false), 6, 3);
  epkBruttoN_[6] = place(NumberField(QStringLiteral("EPKBruttoN6"), gross, false), 6, 6);
  epkDiffNF_ = place(NumberField(QStringLiteral("EPKDiffNF"), gross, false), 6, 7);
  // Row 7 adds net and difference to the gross fields but has no factor or multiplier, so columns
  // 2 and 5 stay empty.
  epkNetto_[7] = place(NumberField(QStringLiteral("EPKNetto7"), amount, false), 7, 1);
  epkBrutto_[7] = place(NumberField(QStringLiteral("EPKBrutto7"), gross, false), 7, 3);
  epkDiff_[7] = place(NumberField(QStringLiteral("EPKDiff7"), amount, false), 7, 4);
  epkBruttoN_[7] = place(NumberField(QStringLiteral("EPKBruttoN7"), gross, false), 7, 6);
  epkDiffNP_ = place(NumberField(QStringLiteral("EPKDiffNP"), gross, false), 7, 7);
  epkNettoG_ = place(NumberField(QStringLiteral("EPKNettoG"), amount, false), 8, 1);
  epkFaktorG_ =
      place(NumberField(QStringLiteral("EPKFaktorG"), QStringLiteral("#.###"), false), 8, 2);
  epkBruttoG_ = place(NumberField(QStringLiteral("EPKBruttoG"), gross, false), 8, 3);
  epkDiffG_ = place(NumberField(QStringLiteral("EPKDiffG"), amount, false), 8, 4);
  epkBruttoNG_ = place(NumberField(QStringLiteral("EPKBruttoNG"), gross, false), 8, 6);
  epkDiffNG_ = place(NumberField(QStringLiteral("EPKDiffNG"), gross, false), 8, 7);

  tabSet2_ = LevelTabs(page, QStringLiteral("TabSet2"));
  outer->addWidget(tabSet2_);
  outer->addStretch(1);
  return page;
}

QWidget* TKalkulation::BuildPartsListPanel() {
  auto* panel = new QWidget(this);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  auto* bar = new QHBoxLayout;
  toolbar_ = new QToolBar(panel);
  toolbar_->setObjectName(QStringLiteral("ToolBar"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Captions and names run in parallel, and their position is the index into actions_, which is
  // also addressed by Button values. A new action therefore needs an entry in both arrays, a
  // matching enum value and a higher loop bound.
  const char* const captions[] = {"&Suchen ", "Mehrfach",  "&Löschen", "Einfüge&n",
                                  "&DiGiS",   "&Auflösen", "&Kopieren"};
  const char* const names[] = {"TButtonSearch", "TButtonMehrfach", "TButtonDelete", "TButtonInsert",
                               "SBDigis",       "SBAufloesen",     "SBKopie"};
  for (int i = 0; i < 7; ++i) {
    actions_[size_t(i)] = toolbar_->addAction(QString::fromUtf8(captions[i]));
    actions_[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
  }
  // This action works as a switch: its checked state is read by TButtonSearchClick when a search
  // starts.
  actions_[size_t(Button::Mehrfach)]->setCheckable(true);
  bar->addWidget(toolbar_, 1);
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), panel);
  beenden_->setObjectName(QStringLiteral("TButtonESC"));
  bar->addWidget(beenden_);
  layout->addLayout(bar);

  // Only the view is made here. CreatePartsList later puts the PartsGrid object on top of it, so
  // the form must be built first.
  grid_ = calc::PartsGrid::NewView(panel, this);
  layout->addWidget(grid_, 1);

  // Both time menus report the chosen entry by index to a handler of the form.
  timeUnitMenu_ = calc::TimeMenu(this, QStringLiteral("TimeUnitMenu"), calc::EntryUnitMenu(),
                                 [this](int index) { TimeUnitMenuClick(index); });
  totalTimeMenu_ = calc::TimeMenu(this, QStringLiteral("TotalTimeMenu"), calc::TotalTimeMenu(),
                                  [this](int index) { TotalTimeMenuClick(index); });
  return panel;
}
