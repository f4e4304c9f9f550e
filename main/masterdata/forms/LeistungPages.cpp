// The layout of the services window: the header, the fields with the fixed-price panel, the long
// text, the search panel, and the bottom of the splitter where the parts grid and the search list
// take turns.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "WKComboBox.h"
#include "WKLangtextEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/CatalogueFields.h"
#include "masterdata/forms/CatalogueParts.h"
#include "masterdata/forms/LeistungNotebook.h"

using masterdata::FlatButton;

namespace {

constexpr char kMoney[] = "######.##";
constexpr char kTime[] = "#####.##";
constexpr char kFixedFactor[] = "###.##";
constexpr char kVatCode[] = "#";
constexpr int kLongTextHeight = 110;

const QString kComboHint = QStringLiteral(
    "Blättern = Pfeil hoch/runter; Strg + Entf = Eintrag löschen; Einfg = Eintrag einfügen (in "
    "Datenbank)");

// Sets the hint twice because Qt shows a tooltip at the pointer and a status tip in the main
// window's status bar.
void Hinted(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

}  // namespace

// Creates a text field bound to the service record and enters it in both bound_ and editable_. A
// caller whose field follows another edit rule takes it out of editable_ again with pop_back,
// which must come before the next field is created, since it removes whatever was added last.
TWKStringEdit* TLei_Notebook::Text(QWidget* parent, const char* field, int maxLength) {
  TWKStringEdit* edit = masterdata::BoundText(parent, &lei, field, maxLength);
  bound_.push_back(edit);
  editable_.push_back(edit);
  return edit;
}

// The counterpart of Text for numbers, with the same double registration. The mask sets the format
// and also the minimum width.
TWKNumericEdit* TLei_Notebook::Number(QWidget* parent, const char* field, const char* mask) {
  TWKNumericEdit* edit = masterdata::BoundNumber(parent, &lei, field, mask, curDM);
  const qsizetype digits = QLatin1String(mask).size();
  // Room for two digits more than the mask has characters, plus 12 pixels: "######.##" has 9
  // characters, so the field is at least as wide as 11 nines plus 12; the one-character VAT mask
  // still gets 3 nines. The width follows the field's own font.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, u'9')) + 12);
  bound_.push_back(edit);
  editable_.push_back(edit);
  return edit;
}

// Stacks the header, the fields beside the fixed-price panel, and the long text. The builders
// called here fill bound_, editable_ and the widget pointers, which are null until then.
void TLei_Notebook::BuildRecordArea() {
  auto* layout = new QVBoxLayout(RecordArea());
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  header_ = BuildHeader();
  layout->addWidget(header_);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  fields_ = BuildFields();
  // Stretch 1 gives the fields all the spare width; the panel beside them keeps its own size and
  // takes no room while hidden.
  middle->addWidget(fields_, 1);
  fixedPanel_ = BuildFixedPricePanel();
  middle->addWidget(fixedPanel_);
  layout->addLayout(middle);

  auto* textLine = new QHBoxLayout;
  longTextLabel_ = new QLabel(QStringLiteral("Langtext:"), RecordArea());
  longTextLabel_->setObjectName(QStringLiteral("LangtextLabel"));
  Hinted(longTextLabel_, QStringLiteral("Klick = Langtext bearbeiten oder klicken Sie gleich auf "
                                        "den Langtext!"));
  longTextLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  textLine->addWidget(longTextLabel_);
  longText_ = new TLTX_Edit(
      RecordArea(),
      services_.Controll ? TLTX_Edit::InitialFontSize(services_.Controll->Firm().Settings) : 8);
  longText_->setObjectName(QStringLiteral("LTX_Edit"));
  longText_->AutoSpeichern = true;
  longText_->setFixedHeight(kLongTextHeight);
  // The editor gets plain pointers to the window's own views. They stay valid for it because
  // TLeiViews is the first base class: it is built before the widget base and destroyed after it,
  // and thus after the widget's children.
  longText_->_LTXAlt_Access = &ltx;
  longText_->_LTXNeu_Access = &lxn;
  longText_->_DTX_Access = &dtx;
  longText_->OnEnter = [this](TLTX_Edit&) { LongTextEntered(); };
  longText_->OnExit = [this](TLTX_Edit&) { LongTextLeft(); };
  textLine->addWidget(longText_, 1);
  layout->addLayout(textLine);
  // The long text stands at a fixed place: the splitter rule measures from its bottom.
  layout->addStretch(1);
}

QWidget* TLei_Notebook::BuildHeader() {
  QFrame* header = masterdata::RecordHeader(RecordArea());
  number_ = Text(header, "L_Konto", 15);
  // Takes the number field just created out of editable_; it remains in bound_. After the next
  // line this would remove the search term instead.
  editable_.pop_back();  // its own rule
  searchTerm_ = Text(header, "Key", 30);
  masterdata::AddNumberAndTerm(header, QStringLiteral("Leistungsnr.:"), number_, searchTerm_);
  kalkButton_ = FlatButton(QStringLiteral("G/W"), QStringLiteral("KalkButton"),
                           QStringLiteral("Gewinn-/Wagnis berechnen/anzeigen!"), header);
  connect(kalkButton_, &QAbstractButton::clicked, this, [this] { KalkButtonClick(); });
  fixedButton_ = FlatButton(QStringLiteral("Festpreise"), QStringLiteral("FestpreisButton"),
                            QStringLiteral("Festpreise anzeigen an/aus! "), header);
  connect(fixedButton_, &QAbstractButton::clicked, this, [this] { ToggleFixedPrices(); });
  header->layout()->addWidget(kalkButton_);
  header->layout()->addWidget(fixedButton_);
  return header;
}

// Lays the fields out in four columns, label and field twice per line. The variable row is the
// current line and is advanced by the last widget placed on it.
QWidget* TLei_Notebook::BuildFields() {
  auto* area = new QWidget(RecordArea());
  area->setObjectName(QStringLiteral("Stammdaten"));
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Beschreibung:"), area), row, 0);
  grid->addWidget(Text(area, "Bezeichn", 40), row++, 1, 1, 3);
  description2_ = Text(area, "Bez2", 40);
  grid->addWidget(description2_, row++, 1, 1, 3);

  grid->addWidget(new QLabel(QStringLiteral("Gruppe:"), area), row, 0);
  group_ = masterdata::GroupBox(area, lei, "Gruppe", grp);
  // The group box does not come from Text or Number, so it has to be registered in both lists by
  // hand.
  bound_.push_back(group_);
  editable_.push_back(group_);
  grid->addWidget(group_, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Einheit:"), area), row, 2);
  // The unit is a plain combo box that is not in bound_: its text reaches the record only through
  // the store function below.
  unit_ = new QComboBox(area);
  unit_->setObjectName(QStringLiteral("Einheit"));
  unit_->setEditable(true);
  // Names are trimmed and blank ones skipped, so a position in the box is not the number of the
  // unit: with the second name blank, the third stands at index 1. That is why the text is stored
  // and not an index.
  for (const QString& name : services_.UnitNames)
    if (!name.trimmed().isEmpty()) unit_->addItem(name.trimmed());
  Hinted(unit_, kComboHint);
  // A unit holds at most five characters after its length byte.
  const auto store = [this](const QString& text) {
    if (syncing_) return;
    // Longer input is cut before it is stored: "Stunden" goes into the record as "Stund".
    lei.SetFieldValue("Einheit", TFieldValue(text.left(5).toStdString()));
    ApplyUnitRule();
  };
  // One signal covers picking from the list, the other typing. Both are sent for user actions
  // only, not when the program sets the text. The line edit exists only because the box was made
  // editable above.
  connect(unit_, &QComboBox::textActivated, this, store);
  connect(unit_->lineEdit(), &QLineEdit::textEdited, this, store);
  editable_.push_back(unit_);
  grid->addWidget(unit_, row++, 3);

  grid->addWidget(new QLabel(QStringLiteral("MwSt - KZ:"), area), row, 0);
  grid->addWidget(Number(area, "MwSt", kVatCode), row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Zeit / Min.:"), area), row, 2);
  time_ = Number(area, "Zeit1", kTime);
  grid->addWidget(time_, row++, 3);

  // The order must match Netto1 to Netto5, as the loop pairs label k with field k + 1.
  const char* const labels[] = {"Lohn:", "Material:", "Fremdlei.:", "Gerät:", "Sonstiges:"};
  for (int k = 0; k < 5; ++k) {
    const int r = row + k / 2 + (k == 4 ? 0 : 0);
    // Even k goes to the left pair of columns, odd k to the right: k = 3 (Gerät) lands on the
    // second cost line in columns 2 and 3, k = 4 on the third line at the left.
    const int column = (k % 2) * 2;
    grid->addWidget(new QLabel(QString::fromUtf8(labels[k]), area), r, column);
    costs_[size_t(k)] = Number(area, ("Netto" + std::to_string(k + 1)).c_str(), kMoney);
    grid->addWidget(costs_[size_t(k)], r, column + 1);
  }
  wage_ = costs_[0];
  // Two lines further, not three: the fifth cost leaves the right half of its line free, and the
  // unit price goes there.
  row += 2;
  grid->addWidget(new QLabel(QStringLiteral("E.-Preis:"), area), row, 2);
  TWKNumericEdit* ep = Number(area, "EP", kMoney);
  editable_.pop_back();  // shown only
  ep->setReadOnly(true);
  // Without focus, tabbing and clicking pass over the unit price, which is a calculated sum.
  ep->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(ep, row++, 3);
  salesLabel_ = new QLabel(QStringLiteral("Verkaufspreis:"), area);
  grid->addWidget(salesLabel_, row, 0);
  sales_ = Number(area, "VK", kMoney);
  grid->addWidget(sales_, row, 1);
  // Label and field of the factor go into the same two cells as the selling price, so only one
  // pair may be visible at a time. The line is advanced only after the second pair.
  factorLabel_ = new QLabel(QStringLiteral("Faktor:"), area);
  grid->addWidget(factorLabel_, row, 0);
  factor_ = Number(area, "Netto10", kMoney);
  editable_.pop_back();  // shown only
  factor_->setReadOnly(true);
  factor_->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(factor_, row++, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return area;
}

// Builds ten lines of factor and price, bound to Festfakt1 to Festfakt10 and Festpr1 to Festpr10.
// The headings occupy grid row 0, so price k stands in row k.
QFrame* TLei_Notebook::BuildFixedPricePanel() {
  auto* panel = new QFrame(RecordArea());
  panel->setObjectName(QStringLiteral("FestpreisPanel"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(0);
  grid->addWidget(new QLabel(QStringLiteral("Nr."), panel), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Faktor"), panel), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Preis"), panel), 0, 2);
  for (int k = 1; k <= 10; ++k) {
    grid->addWidget(new QLabel(QString::number(k), panel), k, 0);
    TWKNumericEdit* factor = Number(panel, ("Festfakt" + std::to_string(k)).c_str(), kFixedFactor);
    // The array counts from 0, the prices from 1: factor 10 is fixedFactors_[9].
    fixedFactors_[size_t(k - 1)] = factor;
    grid->addWidget(factor, k, 1);
    grid->addWidget(Number(panel, ("Festpr" + std::to_string(k)).c_str(), kMoney), k, 2);
  }
  // The tenth takes its price on every change.
  connect(fixedFactors_[9], &QLineEdit::textEdited, this, [this] {
    // textEdited reports typing, not text set by the program, so showing another service does not
    // recalculate. The test also confines it to the states new and edit.
    if (Editing()) FixedPrice(10);
  });
  panel->hide();
  return panel;
}

// The index i of a search field is used throughout: 0 number, 1 search term, 2 search tree.
// SearchEnter receives it unchanged, as does SucheLEI for the first two.
void TLei_Notebook::BuildSearchPanel() {
  QFrame* panel = SearchPanel();
  auto* content = new QWidget(panel);
  panel->layout()->addWidget(content);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  const struct {
    const char* label;
    const char* name;
    // The first two limits equal those of the number and search term fields in the header, 15 and
    // 30.
    int length;
  } fields[] = {
      {"Leistungsnr.:", "SuchLeistungsnr", 15},
      {"Suchbegriff:", "SuchBegriff", 30},
      {"Suchbaum:", "SuchBaum", 70},
  };
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromUtf8(fields[i].label), content);
    auto* field = new QLineEdit(content);
    field->setObjectName(QLatin1String(fields[i].name));
    field->setMaxLength(fields[i].length);
    searchFields_[size_t(i)] = field;
    if (i < 2) {
      grid->addWidget(label, 0, i * 2);
      grid->addWidget(field, 0, i * 2 + 1);
    } else {
      grid->addWidget(label, 1, 0);
      grid->addWidget(field, 1, 1, 1, 3);
      // Label and field are kept together so that the whole search tree line can be shown or
      // hidden at once.
      searchTreeRow_ = {label, field};
    }
    connect(field, &QLineEdit::returnPressed, this, [this, i] { SearchEnter(i); });
    connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      Controller().SearchTextChanged();
      // The number and the search term pass their index as the key, 0 or 1; the search tree passes
      // the list's variant key instead of 2.
      SucheLEI(text, i == 2 ? int(TBTR_ListBox::kSearchVariant) : i);
    });
  }
  QToolButton* more = FlatButton(QStringLiteral("Erweitert"), QStringLiteral("SBErweiterteSuche"),
                                 QStringLiteral("Erweiterete Suche!"), content);
  connect(more, &QAbstractButton::clicked, this, [this] { ToggleSearchTree(); });
  grid->addWidget(more, 0, 4);
  QToolButton* dialog = FlatButton(QStringLiteral("..."), QStringLiteral("SBFragment"),
                                   QStringLiteral("F2 oder Klick = Suchdialog"), content);
  // Decided once, while building: a hook set later would not enable the button.
  dialog->setEnabled(bool(services_.FragmentSearch));
  connect(dialog, &QAbstractButton::clicked, this, [this] { FragmentSearch(); });
  grid->addWidget(dialog, 0, 5);
  grid->setColumnStretch(3, 1);
  for (QWidget* w : searchTreeRow_) w->hide();
}

// Needs the engine and the base window's splitter and list to exist already, because all three are
// used here without a test.
void TLei_Notebook::BuildBottom() {
  auto* splitter = findChild<QSplitter*>(QStringLiteral("Splitter"));
  bottom_ = new QWidget(splitter);
  bottom_->setObjectName(QStringLiteral("Unten"));
  auto* layout = new QVBoxLayout(bottom_);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter->addWidget(bottom_);
  // The list leaves the splitter for the bottom, where the grid takes its place while no search
  // runs.
  layout->addWidget(List());
  TServicePartsGridServices parts;
  parts.Controll = services_.Controll;
  parts.UseSupplierPrices = services_.UseSupplierPrices;
  parts.Euro = services_.Euro;
  parts.PickPart = services_.PickPart;
  parts.SupplierPrices = services_.SupplierPrices;
  // The grid works on the window's own engine and service record, not on copies. The parts
  // structure is moved from and must not be used afterwards.
  grid_ = new TServicePartsGrid(*engine_, lei, std::move(parts), bottom_);
  grid_->setObjectName(QStringLiteral("Stueckliste"));
  layout->addWidget(grid_);
  // Runs when the grid has changed the costs: the fields are read again, then the unit price is
  // summed anew, for example 10 + 20 + 0 + 5 + 0 = 35.
  grid_->CostsChanged = [this] {
    ReadFields();
    RechneGes();
  };
  // Entering the grid without a service number puts the toolbar back to browsing and moves the
  // focus out of the grid.
  grid_->EnteredWithoutNumber = [this] {
    Controller().SetToolbarMode(masterdata::ToolbarMode::Browse);
    Sync();
    Toolbar()->setFocus();
  };
  grid_->Hint = [this](const QString& text) { masterdata::SendHint(this, text); };
  grid_->EscapePressed = [this] { time_->setFocus(); };
  grid_->ZoomChanged = [this](bool zoomed) {
    // Stored before the splitter is placed, so that the new zoom state already holds there.
    zoomed_ = zoomed;
    PlaceSplitter();
  };
  // Keeps the user from dragging the splitter's first pane down to nothing.
  splitter->setCollapsible(0, false);
}
