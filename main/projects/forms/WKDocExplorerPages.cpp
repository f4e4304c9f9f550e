// The layout of the project explorer: the overview panel, the five pages with their bound fields,
// the surcharge table, the payment-terms grid with its navigator bar and the toolbar.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "VAccess.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "WKStringEdit.h"
#include "projects/forms/WKDocExplorer.h"
#include "projects/forms/WKDocExplorerTerms.h"

namespace {

// A hint "short|long": the short part is the tooltip, the long one the hint line's text.
void Hinted(QWidget* widget, const QString& hint) {
  // Without a bar, indexOf returns -1 and both places get the whole hint; the hints passed in
  // below are of that kind. With one, "Save|Stores the project" gives the tooltip "Save" and the
  // status tip "Stores the project", the bar itself dropped by the + 1.
  const qsizetype bar = hint.indexOf(u'|');
  widget->setToolTip(bar < 0 ? hint : hint.left(bar));
  widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// Only builds the button: the caller connects its signal and places it in a layout. The name goes
// through QLatin1String, so it has to stay plain ASCII, while the text may hold umlauts.
QToolButton* FlatButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setObjectName(QLatin1String(name));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// Makes the bound fields of one view on one page and keeps them in the window's lists.
struct FieldMaker {
  // Raw pointer, not owned: the fields made here are attached to this view, so it must be set
  // before the maker is built. A view assigned to the window later would not reach fields that
  // already exist.
  TVAccess* view;
  // Qt parent of the edits and labels made here, so it deletes them; the two lists below merely
  // point at them.
  QWidget* parent;
  // Receives each field that Keep handles, read-only ones included.
  std::vector<QWidget*>* bound;
  // Receives just the fields the user may change. The window also pushes widgets into its own
  // writers list directly, such as radio buttons, which have no view field and so are missing from
  // the bound list.
  std::vector<QWidget*>* writers;

  // Common last step of Text, Number and Date: names the edit after its field, ties it to the view
  // and files it in the lists. Field "MWST" becomes object "DocEditMWST". Two edits on the same
  // field would thus share a name, which is why the calculation page appends a level number to
  // some of them.
  template <class T>
  T* Keep(T* edit, const char* field, bool writes) const {
    edit->setObjectName(QStringLiteral("DocEdit") + QLatin1String(field));
    edit->SetVAccess(view);
    edit->SetVAccessField(QLatin1String(field));
    bound->push_back(edit);
    if (writes) writers->push_back(edit);
    return edit;
  }
  // Passing false for writes makes the edit read-only and keeps it out of the writers list, yet it
  // stays bound and so still belongs to the view's fields.
  TWKStringEdit* Text(const char* field, int length, bool writes = true) const {
    auto* edit = new TWKStringEdit(parent);
    edit->setMaxLength(length);
    if (!writes) edit->setReadOnly(true);
    return Keep(edit, field, writes);
  }
  // The mask and data type belong together: a pftReal field gets a mask with decimals, the integer
  // types one without. The width limits are defaults that a caller may narrow afterwards.
  TWKNumericEdit* Number(const char* field, TPictureFieldType type, const char* mask,
                         bool writes = true) const {
    auto* edit = new TWKNumericEdit(parent);
    edit->SetDataType(type);
    edit->SetPictureMask(QLatin1String(mask));
    edit->SetCurrencyBase(curNone);
    edit->setMinimumWidth(64);
    edit->setMaximumWidth(90);
    if (!writes) edit->setReadOnly(true);
    return Keep(edit, field, writes);
  }
  // Unlike Text and Number this has no read-only form, so a date made here is in both lists. It
  // starts as teString; a field that needs another date type must be switched after this call, as
  // the guarantee start is.
  TWKDateEdit* Date(const char* field) const {
    auto* edit = new TWKDateEdit(parent);
    edit->setMinimumWidth(110);
    edit->setMaximumWidth(130);
    edit->SetDateType(teString);
    return Keep(edit, field, true);
  }
  QLabel* Label(const QString& text) const { return new QLabel(text, parent); }
};

// Label and field pairs, one pair a row, in a column pair of a grid.
class Rows {
 public:
  // Takes the left column of the pair: labels go to column, fields to column + 1. Two Rows on one
  // grid count their rows separately, so columns 0 and 2 give two independent blocks side by side.
  Rows(QGridLayout* grid, int column) : grid_(grid), column_(column) {}
  // A null label leaves its cell empty but still uses up the row, which keeps the field aligned
  // with those above. The label may be any widget, for instance a check box. The span counts grid
  // columns for the field alone.
  void Add(QWidget* label, QWidget* field, int span = 1) {
    if (label) grid_->addWidget(label, row_, column_);
    grid_->addWidget(field, row_, column_ + 1, 1, span);
    ++row_;
  }
  // For several widgets in one field cell. The grid takes ownership of the layout passed in.
  void Add(QWidget* label, QLayout* fields) {
    if (label) grid_->addWidget(label, row_, column_);
    grid_->addLayout(fields, row_, column_ + 1);
    ++row_;
  }

 private:
  QGridLayout* grid_;
  int column_;
  // Next free row. It is private to this object, so code that sets a row stretch on the grid has
  // to know how many Add calls came before.
  int row_ = 0;
};

// The layout returned has no parent, so the caller must add it to another one or it leaks. Widgets
// are placed in list order, and the trailing stretch keeps them packed to the left instead of
// spreading over the cell.
QHBoxLayout* Line(std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) line->addWidget(w);
  if (stretch) line->addStretch(1);
  return line;
}

// Passing the parent to the constructor installs the grid as that widget's layout, so the parent
// must not have one yet. Pages that nest a grid inside an outer box layout create theirs without
// this helper.
QGridLayout* Grid(QWidget* parent) {
  auto* grid = new QGridLayout(parent);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  return grid;
}

}  // namespace

// Builds the whole widget tree and fills bound_, writers_ and positionFields_ on the way. It is
// meant to run once: a second run would append to those lists again. The project_ and positions_
// views must be set beforehand, because the page builders take their raw pointers.
void TDocExplorer::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  splitter_->setChildrenCollapsible(true);
  // First into the splitter, so the overview has index 0 and the pages index 1; the stretch factor
  // and the sizes below rely on that.
  splitter_->addWidget(BuildOverview());
  pages_ = new QTabWidget(splitter_);
  pages_->setObjectName(QStringLiteral("WKPageControl1"));
  // The order of these calls fixes the page indexes that WKPageControl1Change receives: 0 for the
  // address up to 4 for the positions. Each builder creates its page under the window and addTab
  // moves it into the tab widget.
  pages_->addTab(BuildAddressPage(), QStringLiteral("Adresse"));
  pages_->addTab(BuildDefaultsPage(), QStringLiteral("Vorgaben"));
  pages_->addTab(BuildCalculationPage(), QStringLiteral("Kalkulation"));
  pages_->addTab(BuildSitePage(), QStringLiteral("Baustelle"));
  pages_->addTab(BuildPositionsPage(), QStringLiteral("Positionen"));
  // The window has no document preview.
  auto* document = new QWidget(pages_);
  document->setObjectName(QStringLiteral("TSDokument"));
  const int documentIndex = pages_->addTab(document, QStringLiteral("Dokument"));
  // Hiding the tab instead of leaving it out keeps its index, 5, taken.
  pages_->setTabVisible(documentIndex, false);
  splitter_->addWidget(pages_);
  // Connected after the tabs are in, since adding the first tab to an empty QTabWidget already
  // emits currentChanged and would call the handler in the middle of the build.
  connect(pages_, &QTabWidget::currentChanged, this,
          [this](int index) { WKPageControl1Change(index); });
  // Index 1 is the page area: it takes the extra width when the window grows, while the overview
  // keeps its own.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kOverviewWidth, 640});
  outer->addWidget(splitter_, 1);
  // Has to come before the next line, because it is what creates toolbar_.
  BuildToolbar();
  outer->addWidget(toolbar_);
}

QWidget* TDocExplorer::BuildOverview() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PanelUebersicht"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* title = new QLabel(QStringLiteral("Projektübersicht"), panel);
  title->setObjectName(QStringLiteral("LabelUebersicht"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  const FieldMaker f{project_.get(), panel, &bound_, &writers_};
  // Shown but not editable: the key is bound, yet false keeps it out of writers_. Taking away the
  // focus as well makes the tab key skip it, which being read-only alone would not do.
  projectNumber_ = f.Text("KEY", 10, false);
  projectNumber_->setFocusPolicy(Qt::NoFocus);
  projectNumber_->setMinimumWidth(100);
  layout->addLayout(Line({f.Label(QStringLiteral(" Projekt-Nr.:")), projectNumber_}));
  overview_ = new QTreeWidget(panel);
  overview_->setObjectName(QStringLiteral("ProjektTreeView1"));
  overview_->setHeaderHidden(true);
  overview_->setColumnCount(1);
  // Long document lines scroll sideways instead of being cut.
  overview_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // With the last section stretched, the single column would be fitted to the viewport and the
  // sizing by contents would have no effect. The header is hidden but still decides the column
  // width.
  overview_->header()->setStretchLastSection(false);
  connect(overview_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { ProjektTreeView1DblClick(item); });
  layout->addWidget(overview_, 1);
  return panel;
}

QWidget* TDocExplorer::BuildAddressPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TSAdresse"));
  const FieldMaker f{project_.get(), page, &bound_, &writers_};
  auto* outer = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  outer->addLayout(grid);
  Rows rows(grid, 0);

  customer_ = f.Text("KONTO", 15, false);
  customer_->setFocusPolicy(Qt::NoFocus);
  customer_->setMaximumWidth(110);
  customerSearch_ = FlatButton(QStringLiteral("Kunde &suchen"), "DebSearchButton", page);
  connect(customerSearch_, &QToolButton::clicked, this, [this] { DebSearchButtonClick(); });
  extendedAddress_ = FlatButton(QStringLiteral("Erweiterte &Adresse"), "sbutErwAdr", page);
  connect(extendedAddress_, &QToolButton::clicked, this, [this] { sbutErwAdrClick(); });
  rows.Add(f.Label(QStringLiteral("Kunde:")), Line({customer_, customerSearch_, extendedAddress_}));
  // Pairs of label and field name; the two often differ, so "Name1:" edits ANREDE and "Name4:"
  // edits POSTFACH. The position in this table is also the index in addressLines_: 4 is the street
  // and 5 the town. Reordering the rows changes what that index means, and adding one needs a
  // larger addressLines_.
  const struct {
    const char* label;
    const char* field;
  } lines[] = {{"Name1:", "ANREDE"},   {"Name2:", "BEZEICHN"},    {"Name3:", "BRANCHE"},
               {"Name4:", "POSTFACH"}, {"Anschrift:", "STRASSE"}, {"PLZ / Ort:", "ORT"}};
  for (size_t i = 0; i < std::size(lines); ++i) {
    // Each address line is limited to 30 characters.
    addressLines_[i] = f.Text(lines[i].field, 30);
    rows.Add(f.Label(QString::fromUtf8(lines[i].label)), addressLines_[i]);
  }
  docDate_ = f.Date("DATUM");
  docDate_->OnChange = [this] { PEDocDateChange(); };
  rows.Add(f.Label(QStringLiteral("Datum:")), Line({docDate_}));
  QLineEdit* ours = f.Text("U_ZCHN", 15);
  QLineEdit* theirs = f.Text("I_ZCHN", 15);
  ours->setMaximumWidth(130);
  theirs->setMaximumWidth(130);
  rows.Add(f.Label(QStringLiteral("Unser Z.:")),
           Line({ours, f.Label(QStringLiteral("Ihr Zeichen:")), theirs}));
  // The five subject lines sit in one nested layout, so they take a single grid row and share one
  // label. That label is aligned to the top, or it would be centred beside the block.
  auto* subject = new QVBoxLayout;
  subject->setSpacing(2);
  for (const char* field : {"BETR1", "BETR2", "BETR3", "BETR4", "BETR5"})
    subject->addWidget(f.Text(field, 50));
  auto* subjectLabel = f.Label(QStringLiteral("Betrifft:"));
  subjectLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  rows.Add(subjectLabel, subject);
  grid->setColumnStretch(1, 1);

  auto* billing = new QGroupBox(page);
  billing->setObjectName(QStringLiteral("PanelRechnungsanschrift"));
  auto* billingLayout = new QVBoxLayout(billing);
  billingHeading_ = new QLabel(billing);
  billingHeading_->setObjectName(QStringLiteral("LabelRAUeberschrift"));
  QFont bold = billingHeading_->font();
  bold.setBold(true);
  billingHeading_->setFont(bold);
  billingState_ = new QLabel(billing);
  billingState_->setObjectName(QStringLiteral("LabelRAStatus"));
  billingText_ = new QPlainTextEdit(billing);
  billingText_->setObjectName(QStringLiteral("MemoRA"));
  billingText_->setReadOnly(true);
  // Room for six text lines in the current font plus 12 pixels for frame and margins: a line
  // spacing of 16 gives 6 * 16 + 12 = 108. Longer text scrolls.
  billingText_->setFixedHeight(billingText_->fontMetrics().lineSpacing() * 6 + 12);
  billingChoose_ = FlatButton(QStringLiteral("Rechnungsanschrift &wählen"), "butRASuche", billing);
  billingNew_ = FlatButton(QStringLiteral("Rechnungsanschrift &neu"), "butRANeu", billing);
  billingNone_ = FlatButton(QStringLiteral("&Keine Rechnungsanschrift"), "butKeineRA", billing);
  // Choosing and creating share one handler; the flag tells them apart, true for choosing and
  // false for new.
  connect(billingChoose_, &QToolButton::clicked, this, [this] { butRASucheClick(true); });
  connect(billingNew_, &QToolButton::clicked, this, [this] { butRASucheClick(false); });
  connect(billingNone_, &QToolButton::clicked, this, [this] { butKeineRAClick(); });
  billingLayout->addWidget(billingHeading_);
  billingLayout->addWidget(billingState_);
  billingLayout->addWidget(billingText_);
  billingLayout->addLayout(Line({billingChoose_, billingNew_, billingNone_}));
  // The box starts hidden, with its widgets already built, so other code can fill and show it
  // without creating anything.
  billing->hide();
  outer->addWidget(billing);
  outer->addStretch(1);
  return page;
}

QWidget* TDocExplorer::BuildDefaultsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TSVorgaben"));
  const FieldMaker f{project_.get(), page, &bound_, &writers_};
  auto* outer = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  outer->addLayout(grid);
  // Both count their rows from 0: left fills columns 0 and 1, right fills 2 and 3. The stretches
  // on columns 1 and 3 further down give both field columns the same share of spare width.
  Rows left(grid, 0);
  Rows right(grid, 2);

  left.Add(f.Label(QStringLiteral("Grundrabatt %:")), f.Number("GRRABATT1", pftReal, "###.##"));
  // The wage and material discounts are not offered here.
  for (const char* field : {"GRRABATT2", "GRRABATT3"}) {
    // Still bound and listed as writers, so these two values belong to the project's fields like
    // the visible ones. They are in no layout; without the explicit hide they would appear in the
    // page's top left corner once it is shown.
    TWKNumericEdit* hidden = f.Number(field, pftReal, "###.##");
    hidden->hide();
  }
  vat_ = f.Number("MWST", pftReal, "##.##");
  vat2_ = f.Number("MwSt7", pftReal, "##.##");
  left.Add(f.Label(QStringLiteral("MwSt.Satz %:")), vat_);
  left.Add(f.Label(QStringLiteral("MwSt.2 %:")), vat2_);
  fromGross_ = new QRadioButton(QStringLiteral("von Brutto"), page);
  fromGross_->setObjectName(QStringLiteral("RBvonBrutto"));
  net_ = new QRadioButton(QStringLiteral("Netto"), page);
  net_->setObjectName(QStringLiteral("RBNetto"));
  guarantee_ = new QRadioButton(QStringLiteral("Bürgschaft"), page);
  guarantee_->setObjectName(QStringLiteral("RBBuergschaft"));
  guarantee_->hide();
  for (QRadioButton* b : {fromGross_, net_, guarantee_}) {
    // The clicked signal comes from the user's action and not from setChecked, so code that sets
    // the buttons from stored values does not run GetOuterFields.
    connect(b, &QRadioButton::clicked, this, [this] { GetOuterFields(); });
    // Pushed by hand because FieldMaker makes only bound edits; a radio button has no view field
    // and therefore is not in bound_.
    writers_.push_back(b);
  }
  left.Add(f.Label(QStringLiteral("Sicherheit %:")),
           Line({f.Number("SICHERHEIT", pftReal, "##.##"), fromGross_, net_, guarantee_}));
  left.Add(f.Label(QStringLiteral("Erlöskonto:")), f.Number("ErloesKto", pftLongInt, "########"));
  left.Add(f.Label(QStringLiteral("Kostenstelle:")),
           f.Number("KOSTENSTELLE", pftLongInt, "########"));
  TWKNumericEdit* carrier = f.Number("Kostentraeger", pftLongInt, "########");
  Hinted(carrier, QStringLiteral("Zur Übergabe des Kostenträgers bitte die Übergabedatei im "
                                 "ASCII - Format nutzen!"));
  left.Add(f.Label(QStringLiteral("Kostenträger:")), carrier);
  copperLabel_ = f.Label(QStringLiteral("DEL-Notiz:"));
  copperField_ = f.Number("KUPFERWERT", pftReal, "####.##");
  left.Add(copperLabel_, copperField_);

  posStep_ = f.Number("PosAbstand", pftInteger, "##");
  posStep_->setMaximumWidth(40);
  // Runs when the user leaves the field rather than on each keystroke, so a half-typed number is
  // not handled.
  posStep_->AfterExit = [this] { DocEditPosAbstandAfterExit(); };
  right.Add(f.Label(QStringLiteral("Posi.-Abstand:")), posStep_);
  levelSentence_ = f.Label(QString());
  levelSentence_->setObjectName(QStringLiteral("LabelKalkEbene"));
  right.Add(f.Label(QStringLiteral("Kalk.-Ebene:")), levelSentence_);
  unitPrices_ = new QRadioButton(QStringLiteral("Einheitpreise"), page);
  unitPrices_->setObjectName(QStringLiteral("RBEinheitpreise"));
  splitPrices_ = new QRadioButton(QStringLiteral("Lohn/Mat. getrennt"), page);
  splitPrices_->setObjectName(QStringLiteral("RBLohnMatGetrennt"));
  // Radio buttons with the same parent exclude one another. Adding the two print kinds to this
  // widget's layout moves them from the page to printKind and makes them a group of their own;
  // left on the page, choosing one would clear the choice between "von Brutto" and "Netto".
  auto* printKind = new QWidget(page);
  auto* printLayout = new QHBoxLayout(printKind);
  printLayout->setContentsMargins(0, 0, 0, 0);
  for (QRadioButton* b : {unitPrices_, splitPrices_}) {
    printLayout->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this] { GetOuterFields(); });
    writers_.push_back(b);
  }
  printLayout->addStretch(1);
  right.Add(nullptr, printKind);
  billingKind_ = new QComboBox(page);
  billingKind_->setObjectName(QStringLiteral("RGMwStBerechnung"));
  // The item order is the value: RGMwStBerechnungClick gets 0, 1 or 2 for these three, so new
  // entries should go at the end.
  billingKind_->addItems(
      {QStringLiteral("Standard"), QStringLiteral("Netto"), QStringLiteral("MwSt getrennt")});
  // The activated signal is sent only for a choice by the user; setting the index in code does not
  // reach the handler.
  connect(billingKind_, &QComboBox::activated, this,
          [this](int index) { RGMwStBerechnungClick(index); });
  writers_.push_back(billingKind_);
  right.Add(f.Label(QStringLiteral("Abrechnungsart:")), Line({billingKind_}));
  cumulative_ = new QCheckBox(QStringLiteral("Kumulierte Abrechnung "), page);
  cumulative_->setObjectName(QStringLiteral("CBVOBRechn"));
  connect(cumulative_, &QCheckBox::clicked, this, [this] { GetOuterFields(); });
  writers_.push_back(cumulative_);
  right.Add(nullptr, cumulative_);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // The guarantee is not offered: its panel stays hidden, its fields follow SH_BR_NE.
  guaranteeBox_ = new QGroupBox(QStringLiteral("Bürgschaft"), page);
  guaranteeBox_->setObjectName(QStringLiteral("PanelBuergschaft"));
  {
    // A second maker with the group box as parent, so hiding the box hides its fields too. They go
    // into the same bound_ and writers_ lists as those of the page.
    const FieldMaker g{project_.get(), guaranteeBox_, &bound_, &writers_};
    auto* gl = new QHBoxLayout(guaranteeBox_);
    gl->addWidget(g.Number("BuergProz", pftReal, "##.##"));
    gl->addWidget(g.Number("BuergWert", pftReal, "#######.##"));
    guaranteeStart_ = g.Date("BuergVonDate");
    // Replaces the teString type that Date has just set; the order matters.
    guaranteeStart_->SetDateType(teDate);
    gl->addWidget(guaranteeStart_);
  }
  guaranteeBox_->hide();
  outer->addWidget(guaranteeBox_);

  defaultsTabs_ = new QTabWidget(page);
  defaultsTabs_->setObjectName(QStringLiteral("PageControlVorgaben"));
  // The three panels are made as children of the window and moved into this tab widget by addTab.
  defaultsTabs_->addTab(BuildSurcharges(), QStringLiteral("Zu-/Abzugsart"));
  defaultsTabs_->addTab(BuildPaymentTerms(), QStringLiteral("Skonto / Fälligkeit"));
  defaultsTabs_->addTab(BuildResubmission(), QStringLiteral("Wiedervorlage"));
  outer->addWidget(defaultsTabs_, 1);
  return page;
}

QWidget* TDocExplorer::BuildSurcharges() {
  surcharges_ = new QTableWidget(4, 4, this);
  surcharges_->setObjectName(QStringLiteral("OvcTable2"));
  surcharges_->setHorizontalHeaderLabels({QStringLiteral("Zu-/Abzugsart"),
                                          QStringLiteral("Zu-/Ab von"), QStringLiteral("Wert"),
                                          QStringLiteral("Prozent")});
  surcharges_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  surcharges_->setColumnWidth(1, 80);
  surcharges_->setColumnWidth(2, 100);
  surcharges_->setColumnWidth(3, 70);
  surcharges_->verticalHeader()->setDefaultSectionSize(22);
  // The table goes into writers_ as a whole. It is not tied to a view field, so its cells have to
  // be filled and read back by separate code.
  writers_.push_back(surcharges_);
  return surcharges_;
}

QWidget* TDocExplorer::BuildPaymentTerms() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("TSSkonto"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(1);
  // first, prior, next, last, insert, delete, edit, post, cancel
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } buttons[] = {
      {"NavFirst", "|<", "Erster Datensatz"},      {"NavPrior", "<", "Vorheriger Datensatz"},
      {"NavNext", ">", "Nächster Datensatz"},      {"NavLast", ">|", "Letzter Datensatz"},
      {"NavInsert", "+", "Datensatz einfügen"},    {"NavDelete", "-", "Datensatz löschen"},
      {"NavEdit", "^", "Datensatz bearbeiten"},    {"NavPost", "\u2713", "Datensatz speichern"},
      {"NavCancel", "x", "Bearbeitung abbrechen"},
  };
  for (const auto& b : buttons) {
    // The captions and hints are decoded as UTF-8, because the check mark and the umlauts would be
    // garbled by a Latin-1 conversion. The name is ASCII and stays a plain C string.
    auto* button = FlatButton(QString::fromUtf8(b.text), b.name, panel);
    button->setFixedWidth(28);
    Hinted(button, QString::fromUtf8(b.hint));
    bar->addWidget(button);
    navigator_.push_back(button);
  }
  bar->addStretch(1);
  layout->addLayout(bar);
  termsGrid_ = new QTableView(panel);
  termsGrid_->setObjectName(QStringLiteral("dxDBGridZBD"));
  termsGrid_->verticalHeader()->setDefaultSectionSize(22);
  termsGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  termsGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(termsGrid_, 1);
  return panel;
}

QWidget* TDocExplorer::BuildResubmission() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("TSWiedervorlage"));
  const FieldMaker f{project_.get(), panel, &bound_, &writers_};
  auto* grid = Grid(panel);
  Rows rows(grid, 0);
  resubmission_ = f.Date("FAELLIG");
  rows.Add(f.Label(QStringLiteral("Wiedervorlage am:")), Line({resubmission_}));
  resubmissionDays_ = new TWKSpinEdit(panel);
  resubmissionDays_->setObjectName(QStringLiteral("PEVorlageSpin"));
  resubmissionDays_->SetMinValue(0);
  resubmissionDays_->SetMaxValue(999);
  resubmissionDays_->setMaximumWidth(70);
  // Attached after the limits are set, so a change of value caused by setting them cannot call the
  // handler. The spin box has no view field; the date above is the bound one, and this shows the
  // same matter in days.
  resubmissionDays_->OnChange = [this] { PEVorlageSpinChange(); };
  writers_.push_back(resubmissionDays_);
  rows.Add(f.Label(QStringLiteral("in Tagen:")), Line({resubmissionDays_}));
  // Rows 0 and 1 are in use; the empty row 2 takes the spare height and keeps the fields at the
  // top.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
  return panel;
}

QWidget* TDocExplorer::BuildCalculationPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TSKalkulation"));
  auto* outer = new QHBoxLayout(page);
  const char* const factors[] = {"Lohn:", "Material:", "Fremdleist.:", "Geräte:", "Sonstiges:"};
  // One box per calculation level. The index e runs from 0 to 2 and is used for levels_ and the
  // handlers, while names and fields use level, which is e + 1.
  for (int e = 0; e < 3; ++e) {
    const QString level = QString::number(e + 1);
    auto* box = new QGroupBox(QStringLiteral("Ebene %1:").arg(level), page);
    box->setObjectName(QStringLiteral("DEbene") + level);
    const FieldMaker f{project_.get(), box, &bound_, &writers_};
    auto* grid = Grid(box);
    Rows rows(grid, 0);
    Level& l = levels_[size_t(e)];
    l.fixedPrice = new QCheckBox(QStringLiteral("Festpreis"), box);
    l.fixedPrice->setObjectName(QStringLiteral("CBFestpreis") + level);
    connect(l.fixedPrice, &QCheckBox::clicked, this, [this] { GetOuterFields(); });
    writers_.push_back(l.fixedPrice);
    // The joined string is a temporary that lives until the end of this statement, long enough for
    // the call to f.Number. A c_str() pointer stored from it would dangle on the next line.
    TWKNumericEdit* group = f.Number(("FESTGR" + level.toStdString()).c_str(), pftInteger, "##");
    group->setMaximumWidth(40);
    // The check box takes the label's place, so the fixed price switch and its group number share
    // row 0.
    rows.Add(l.fixedPrice, Line({f.Label(QStringLiteral("Nr.:")), group}));
    l.netWage = f.Number(("ANGEBLOHN" + level.toStdString()).c_str(), pftReal, "###.##");
    // Unlike the net wage, the two overhead fields carry no level in their name: the three boxes
    // bind to the same GEMKOSTEN and GEMKOSTENDM, so the levels share one value.
    l.overheadPercent = f.Number("GEMKOSTEN", pftReal, "###.##");
    l.overheadValue = f.Number("GEMKOSTENDM", pftReal, "###.##");
    for (TWKNumericEdit* edit : {l.netWage, l.overheadPercent, l.overheadValue}) {
      // Gives the shared overhead fields distinct names, DocEditGEMKOSTEN1 to DocEditGEMKOSTEN3.
      // The net wage already ends in its level and gets the digit twice: level 2 is
      // DocEditANGEBLOHN22.
      edit->setObjectName(edit->objectName() + level);
      // The level index is captured by value; a reference to the loop variable would be dead by
      // the time the user types.
      edit->OnChange = [this, e] { GrossWageChanged(e); };
    }
    // Unlocked only by a caller that sets CalcValuesChanged before showing.
    l.overheadPercent->setEnabled(false);
    l.overheadValue->setEnabled(false);
    rows.Add(f.Label(QStringLiteral("Nettolohn / Std.:")), l.netWage);
    rows.Add(f.Label(QStringLiteral("Lohnnebenkosten %:")), l.overheadPercent);
    rows.Add(f.Label(QStringLiteral("Lohnnebenk. Wert:")), l.overheadValue);
    // A plain line edit without a view field, in neither list: it displays a result and is not
    // stored. GrossWageChanged is called for its level when one of the three inputs above changes.
    l.grossWage = new QLineEdit(box);
    l.grossWage->setObjectName(QStringLiteral("Bruttolohn") + level);
    l.grossWage->setReadOnly(true);
    l.grossWage->setFocusPolicy(Qt::NoFocus);
    l.grossWage->setAlignment(Qt::AlignRight);
    l.grossWage->setMaximumWidth(90);
    rows.Add(f.Label(QStringLiteral("Bruttolohn je Stunde:")), l.grossWage);
    for (int k = 0; k < 5; ++k) {
      // The first digit is the factor and the second the level: material (k = 1) on level 3 is
      // FAKTOR23. The rows follow the order of the factors array, so changing that order would put
      // labels on the wrong fields.
      const std::string field = "FAKTOR" + std::to_string(k + 1) + level.toStdString();
      rows.Add(f.Label(QString::fromUtf8(factors[k])), f.Number(field.c_str(), pftReal, "#.###"));
    }
    // Five rows above the factors and five factors fill rows 0 to 9, so row 10 is empty and takes
    // the spare height. A further row needs a higher number here.
    grid->setRowStretch(10, 1);
    outer->addWidget(box);
  }
  return page;
}

QWidget* TDocExplorer::BuildSitePage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TSBaustelle"));
  const FieldMaker f{project_.get(), page, &bound_, &writers_};
  auto* grid = Grid(page);
  Rows rows(grid, 0);
  // Both helpers hold the maker by reference, so they may be used only inside this function.
  auto name = [&f](const char* field) {
    TWKStringEdit* edit = f.Text(field, 20);
    edit->setMinimumWidth(220);
    return edit;
  };
  auto phone = [&f](const char* field) {
    TWKStringEdit* edit = f.Text(field, 15);
    edit->setMaximumWidth(130);
    return edit;
  };
  rows.Add(f.Label(QStringLiteral("Baustelle:")),
           Line({name("BAUSTELLE"), f.Label(QStringLiteral("Telefon:")), phone("BTEL")}));
  // std::pair deduces const char* for both parts, so literals of different length give the same
  // type and can stand in one list.
  for (const auto& [label, field] :
       {std::pair{"Bauherr:", "BAUHERR"}, std::pair{"Strasse:", "BSTRASSE"},
        std::pair{"Plz / Ort:", "BORT"}})
    rows.Add(f.Label(QString::fromUtf8(label)), Line({name(field)}));
  rows.Add(f.Label(QStringLiteral("Architekt:")),
           Line({name("ARCHITEKT"), f.Label(QStringLiteral("Telefon:")), phone("ATEL")}));
  siteStart_ = f.Date("BAUBEGIN");
  auto* duration = new TWKSpinEdit(page);
  duration->setObjectName(QStringLiteral("SpinBauzeit"));
  duration->setMaximumWidth(70);
  rows.Add(f.Label(QStringLiteral("Baubeginn:")),
           Line({siteStart_, f.Label(QStringLiteral("Bauzeit:")), duration,
                 f.Label(QStringLiteral("Termin:")), f.Date("TERMIN")}));
  // Site manager, column and staff table are not offered.
  for (const char* title : {"Baustellenleiter", "Kolonne"}) {
    auto* hidden = new QGroupBox(QString::fromUtf8(title), page);
    hidden->setObjectName(QStringLiteral("GB") + QLatin1String(title));
    hidden->hide();
  }
  // Six Add calls fill rows 0 to 5; the stretch lies on an empty row below them.
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* TDocExplorer::BuildPositionsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TSPositionen"));
  auto* layout = new QVBoxLayout(page);
  positionTree_ = new QTreeWidget(page);
  positionTree_->setObjectName(QStringLiteral("PositionTreeView"));
  positionTree_->setHeaderHidden(true);
  positionTree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  positionTree_->header()->setStretchLastSection(false);
  // A single click is enough here, while the overview tree reacts to a double click.
  connect(positionTree_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { PositionTreeViewClick(item); });
  layout->addWidget(positionTree_, 1);
  busy_ = new QLabel(QStringLiteral("Positionen werden gelesen ..."), page);
  busy_->setObjectName(QStringLiteral("Animate1"));
  // Built hidden; the code that reads the positions has to show it and hide it again.
  busy_->hide();
  layout->addWidget(busy_);

  auto* head = new QLabel(
      QStringLiteral(" Position         Menge          Einheit                   EP          "
                     "      Gesamt"),
      page);
  head->setObjectName(QStringLiteral("LabelPosKopf"));
  layout->addWidget(head);
  // FieldMaker needs a writers list, but the fields below are made with writes set to false, so
  // this one stays empty. It is a local, which is fine because the maker does not outlive the
  // function.
  std::vector<QWidget*> unused;
  // Uses the positions view and a list of its own, so code that walks bound_ or writers_ for the
  // project does not touch the position fields.
  const FieldMaker f{positions_.get(), page, &positionFields_, &unused};
  auto* detail = new QHBoxLayout;
  // The order matches the columns named in the heading label above: number, quantity, unit, unit
  // price, total.
  detail->addWidget(f.Text("POSNR", 10, false));
  detail->addWidget(f.Number("MENGE01", pftReal, "#######.###", false));
  detail->addWidget(f.Text("EM", 6, false));
  detail->addWidget(f.Number("EPREIS", pftReal, "#######.##", false));
  detail->addWidget(f.Number("GESAMT", pftReal, "#########.##", false));
  // Relies on positionFields_ holding the five fields just made; they are for display, so the tab
  // key passes over them.
  for (QWidget* w : positionFields_) w->setFocusPolicy(Qt::NoFocus);
  layout->addLayout(detail);
  layout->addWidget(new QLabel(QStringLiteral("Positionstext:"), page));
  positionMemo_ = new QPlainTextEdit(page);
  positionMemo_->setObjectName(QStringLiteral("MemoPosText"));
  positionMemo_->setReadOnly(true);
  // Four text lines plus 12 pixels: a line spacing of 16 gives 76.
  positionMemo_->setFixedHeight(positionMemo_->fontMetrics().lineSpacing() * 4 + 12);
  layout->addWidget(positionMemo_);
  positionStatus_ = new QLabel(page);
  positionStatus_->setObjectName(QStringLiteral("LabelPosStatus"));
  layout->addWidget(positionStatus_);
  return page;
}

void TDocExplorer::BuildToolbar() {
  toolbar_ = new QToolBar(QStringLiteral("ToolBarPanel"), this);
  toolbar_->setObjectName(QStringLiteral("ToolBarPanel"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  beenden_ = FlatButton(QStringLiteral("Be&enden"), "SBBeenden", toolbar_);
  Hinted(beenden_, QStringLiteral("Diesen Dialog beenden"));
  zoom_ = FlatButton(QStringLiteral("&Zoom"), "ButtonZoom", toolbar_);
  zoom_->setCheckable(true);
  speichern_ = FlatButton(QStringLiteral("&Speichern"), "TButtonSpeichern", toolbar_);
  Hinted(speichern_, QStringLiteral("Projekteinstellungen speichern"));
  connect(beenden_, &QToolButton::clicked, this, [this] { SBBeendenClick(); });
  // The toggled signal also fires when code changes the checked state, so resetting the button
  // with setChecked runs ButtonZoomClick too. The clicked signals of the other two buttons do not
  // behave that way.
  connect(zoom_, &QToolButton::toggled, this, [this](bool down) { ButtonZoomClick(down); });
  connect(speichern_, &QToolButton::clicked, this, [this] { TButtonSpeichernClick(); });
  toolbar_->addWidget(beenden_);
  toolbar_->addWidget(zoom_);
  auto* filler = new QWidget(toolbar_);
  // The expanding filler takes the free width and pushes the save button to the right edge, away
  // from the button that closes the dialog.
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar_->addWidget(filler);
  toolbar_->addWidget(speichern_);
}
