/*
 * Drives a modal record chooser from one table of kinds: the letter in Art selects a KindDef row
 * that names the view, table, caption, search fields, panel and the source field of each result.
 * showEvent opens that table and binds it to the list; typing in a search field restarts the list
 * on that field's key, and clicking a row reads its record into the view and fills the panel.
 * Choosing reads the row once more and copies the record's fields into the Ergebnis members before
 * done closes the table. Art, ZielTabelle and StartText therefore have to be set before the dialog
 * is shown.
 */
#include "search/forms/SearchDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FieldMessages.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "WKNotifyPanel.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "projectdata/core/FieldReads.h"

namespace {

const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// The family decides which search fields and which detail panel a kind gets. Address and External
// share the address panel, and Service and Device share the catalogue fields.
enum class Family { Address, Material, Service, Device, External };

// The search fields of a family: label, width in pixels, maximum length; no label: hidden.
struct FieldDef {
  const char* label;
  int width;
  int length;
};

// The place in the array is also the key number: the field at index i searches with key i, so
// "PLZ/Ort:" at index 3 lists by key 3. Reordering entries changes what is searched, not only the
// look.
const FieldDef kAddressFields[4] = {
    {"Kontonr.:", 80, 10}, {"Suchbegriff:", 220, 30}, {"Straße:", 220, 30}, {"PLZ/Ort:", 220, 30}};
const FieldDef kMaterialFields[4] = {{"Kontonr.:", 115, 15},
                                     {"Suchbegriff:", 220, 30},
                                     {"Lagerplatz:", 80, 10},
                                     {"EAN-Nummer:", 115, 15}};
// The two entries without a label hide the third and fourth field, so these kinds can be searched
// by keys 0 and 1 only.
const FieldDef kCatalogueFields[4] = {
    {"Kontonr.:", 115, 15}, {"Suchbegriff:", 220, 30}, {nullptr, 0, 0}, {nullptr, 0, 0}};
const FieldDef kExternalFields[4] = {
    {"Kontonr.:", 80, 10}, {"Suchbegriff:", 220, 30}, {nullptr, 0, 0}, {nullptr, 0, 0}};

// Where ErgKennung comes from: the one-character marker (character code 0) or KreKennung.
enum class Kennung { Marker, Supplier };

}  // namespace

// One row of the kind table. The view is a pointer to member, so the single static table serves
// every dialog instance: this->*view yields that dialog's own TVAccess.
struct TSearchDialog::KindDef {
  char art;
  TVAccess TSearchDialog::*view;
  const char* table;
  TableId number;
  const char* caption;
  Family family;
  // Ergebnis1..Ergebnis14; nullptr leaves the slot as it is.
  std::array<const char*, 14> results;
  const char* zahlung;  // ErgZahlung and ErgFaellig (from Faellig) when set
  Kennung kennung;
};

namespace {

// Service and Device have no case of their own and get the catalogue fields through the default
// branch.
const FieldDef* FieldsOf(Family family) {
  switch (family) {
    case Family::Address:
      return kAddressFields;
    case Family::Material:
      return kMaterialFields;
    case Family::External:
      return kExternalFields;
    default:
      return kCatalogueFields;
  }
}

// The physical position of the record of the list's current row; 0 without a row.
uint32_t RowPosition(const TBTR_ListBox& list) {
  const int line = list.CurrentLine();
  const std::vector<TListRow>& rows = list.Rows();
  // The current line can be negative or lie past the loaded rows. Both give 0, which
  // ReadCurrentRow and Choose take as "no row".
  if (line < 0 || line >= int(rows.size())) return 0;
  return rows[size_t(line)].Position;
}

// The exception text is decoded as UTF-8, so umlauts in it appear correctly only when it was built
// in that encoding.
void ShowError(const QString& caption, const std::exception& e) {
  CurrentMessageService().Show(MessageKind::Error, caption, QString::fromUtf8(e.what()));
}

QLabel* PanelLabel(const char* text, QWidget* panel) {
  return new QLabel(QString::fromUtf8(text), panel);
}

// Creates a read-only text edit tied to one field of the view. The object name is the field name,
// which is how BuildMaterialPanel later finds the "Neudatum" edit with findChild.
TWKStringEdit* BoundText(TVAccess& view, const char* field, QWidget* panel) {
  auto* edit = new TWKStringEdit(panel);
  edit->setObjectName(QLatin1String(field));
  edit->SetVAccess(&view);
  edit->SetVAccessField(QLatin1String(field));
  edit->setReadOnly(true);
  return edit;
}

// money: the amount follows the currency switch.
TWKNumericEdit* BoundNumber(TVAccess& view, const char* field, bool money, QWidget* panel) {
  auto* edit = new TWKNumericEdit(panel);
  // CalcGrossPrices finds the "Verkauf" and "Einkauf" edits by this name, so it has to stay equal
  // to the field name.
  edit->setObjectName(QLatin1String(field));
  edit->SetVAccess(&view);
  edit->SetVAccessField(QLatin1String(field));
  // Quantities such as "Lagermenge" or "Zeit1" get no currency as their base; the amounts keep the
  // control's own setting.
  if (!money) edit->SetCurrencyBase(curNone);
  edit->setReadOnly(true);
  return edit;
}

// Makes an unconnected button. The builders put each one into currencyButtons_, and the
// constructor connects them together once all panels exist.
QToolButton* CurrencyButton(QWidget* panel) {
  auto* button = new QToolButton(panel);
  button->setObjectName(QStringLiteral("EuroButton"));
  button->setText(QStringLiteral("EURO / DM"));
  button->setToolTip(QStringLiteral("Anzeige EURO / DM"));
  button->setStatusTip(QStringLiteral("Anzeige EURO / DM"));
  return button;
}

}  // namespace

// Finds the row for a kind letter by linear search and gives nullptr for an unknown one, including
// the initial Art of 0. The place in results fixes the Ergebnis number, and it differs between
// kinds: Ergebnis5 is "Branche" for 'D' and 'K' but "Strasse" for 'P'. A nullptr slot is skipped
// by TakeOver, so 'K' never writes Ergebnis9 to Ergebnis12.
const TSearchDialog::KindDef* TSearchDialog::FindKind(char art) {
  using D = TSearchDialog;
  // The kinds as the callers name them; the address kinds share the address file.
  static const KindDef kinds[] = {
      {'D',
       &D::DEBS,
       "DEB_Table",
       kTableCustomer,
       "Kundenadressen suchen",
       Family::Address,
       {"Konto", "Key", "Anrede", "Bezeichn", "Branche", "Strasse", "Ort", "Telefon", "Rabatt1",
        "Rabatt2", "Rabatt3", "KundenStdLohn", "Postfach", nullptr},
       "Zahlung",
       Kennung::Marker},
      {'K',
       &D::KRES,
       "KRE_Table",
       kTableSupplier,
       "Lieferantenadressen suchen",
       Family::Address,
       {"Konto", "Key", "Anrede", "Bezeichn", "Branche", "Strasse", "Ort", "Telefon", nullptr,
        nullptr, nullptr, nullptr, "Postfach", nullptr},
       "KZahlung",
       Kennung::Supplier},
      {'P',
       &D::PERS,
       "PER_Table",
       kTableStaff,
       "Monteur suchen",
       Family::Address,
       {"Konto", "Key", "Anrede", "Bezeichn", "Strasse", "Ort", "Telefon", nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr},
       nullptr,
       Kennung::Marker},
      {'M',
       &D::MATS,
       "MAT_Table",
       kTableMaterial,
       "Material suchen",
       Family::Material,
       {"M_Konto", "Key", "Bezeichn", "Bez2", "Bez3", "Gruppe", "Verkauf", "Einkauf", "ErloesKto",
        "Preiseinheit", "Einheit", "Warengr", "Rabattgr", nullptr},
       nullptr,
       Kennung::Marker},
      {'S',
       &D::LEIS,
       "LEI_Table",
       kTableService,
       "Leistung suchen",
       Family::Service,
       {"L_Konto", "Key", "Bezeichn", "Bez2", "Einheit", "Gruppe", "Zeit1", "Netto1", "Netto2",
        "Netto3", "Netto4", "Netto5", "VK", nullptr},
       nullptr,
       Kennung::Marker},
      {'G',
       &D::GERS,
       "GER_Table",
       kTableDevice,
       "Geräte suchen",
       Family::Device,
       {"G_Konto", "Key", "Bezeichn", "Bez2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr},
       nullptr,
       Kennung::Marker},
      {'F',
       &D::FRMS,
       "FRM_Table",
       kTableOutsideService,
       "Fremdleistungen suchen",
       Family::External,
       {"F_Konto", "Key", "Bezeichn", "Bez2", "LTEXT01", "LTEXT02", "LTEXT03", "LTEXT04", "LTEXT05",
        "LTEXT06", "LTEXT07", "LTEXT08", "LTEXT09", "LTEXT10"},
       nullptr,
       Kennung::Marker},
  };
  for (const KindDef& k : kinds)
    if (k.art == art) return &k;
  return nullptr;
}

// Builds the widgets for all kinds, because Art is set only after construction. Which fields and
// which panel appear is decided later by ArrangeFields.
TSearchDialog::TSearchDialog(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent), controll_(controll) {
  setObjectName(QStringLiteral("SearchDialog"));
  setWindowTitle(QStringLiteral("Suchen"));
  resize(880, 440);
  const QString ini = UserSettingsIniFile(controll_.Environment().UserSettingsDir);
  // File and section have to be set before showEvent calls RestorePosition and done calls
  // SavePosition.
  position_ = new TFormPosition(this);
  position_->SetIniFileName(ini);
  position_->SetBereich(QStringLiteral("SearchDialog"));

  // The layout has to exist before BuildSearchPanel runs, since that method adds its panel through
  // layout().
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildSearchPanel();

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  list_ = new TBTR_ListBox(splitter_);
  // The list is given the address of the firm's settings, so controll_ has to outlive the dialog.
  list_->Firm = &controll_.Firm().Settings;
  list_->setObjectName(QStringLiteral("BTR_ListBox1"));
  // A click only shows the record beside the list; a double click takes it over and normally
  // closes the dialog.
  list_->OnClick = [this](TBTR_ListBox&) { ShowRecord(); };
  list_->OnDblClick = [this](TBTR_ListBox&) { Choose(); };
  list_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) { ListKey(key); };
  auto* right = new QWidget(splitter_);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  BuildAddressPanel();
  BuildMaterialPanel();
  BuildServicePanel();
  BuildDevicePanel();
  // The builders create the panels as children of the dialog; here they move into the right half
  // of the splitter. All start hidden until ArrangeFields shows the one that belongs to the kind.
  for (TWKNotifyPanel* panel : {dkpPanel_, matPanel_, leiPanel_, gerPanel_}) {
    panel->setParent(right);
    rightLayout->addWidget(panel);
    panel->hide();
  }
  rightLayout->addStretch();
  // Only the list has a stretch factor, so extra width goes to it when the window grows.
  splitter_->setStretchFactor(0, 1);
  layout->addWidget(splitter_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 4, 4, 4);
  uebernehmen_ = new QPushButton(QStringLiteral("&Übernehmen"), this);
  uebernehmen_->setObjectName(QStringLiteral("BUebernehmen"));
  zoomButton_ = new QPushButton(QStringLiteral("&Zoom"), this);
  zoomButton_->setObjectName(QStringLiteral("BZoom"));
  beenden_ = new QPushButton(QStringLiteral("&Beenden"), this);
  beenden_->setObjectName(QStringLiteral("BBeenden"));
  // Push buttons in a QDialog are auto-default and would react to Enter. Enter in a search field
  // is handled by eventFilter instead.
  for (QPushButton* b : {uebernehmen_, zoomButton_, beenden_}) b->setAutoDefault(false);
  buttons->addWidget(uebernehmen_);
  buttons->addWidget(zoomButton_);
  buttons->addStretch();
  buttons->addWidget(beenden_);
  layout->addLayout(buttons);
  connect(uebernehmen_, &QPushButton::clicked, this, [this] { Choose(); });
  connect(zoomButton_, &QPushButton::clicked, this, [this] { ToggleZoom(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { reject(); });
  // Runs after BuildMaterialPanel and BuildServicePanel, which fill currencyButtons_; a button
  // added later would stay without effect.
  for (QToolButton* b : currencyButtons_)
    connect(b, &QToolButton::clicked, this, [this] { ToggleCurrency(); });
}

TSearchDialog::~TSearchDialog() = default;

// Creates four label and edit pairs once. Their texts, widths and lengths come from ArrangeFields,
// because they depend on the kind.
void TSearchDialog::BuildSearchPanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("SearchPanel"));
  // A child widget paints its own palette background only with this switched on; without it the
  // yellow would not show.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::yellow);
  panel->setPalette(palette);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(4, 4, 4, 4);
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("Edit97%1").arg(i + 1));
    // The filter delivers focus changes and the Enter and Escape keys of the field to eventFilter.
    edit->installEventFilter(this);
    // textChanged also fires when the program sets a text. SetFieldText raises settingText_ for
    // that case, so that FieldChanged starts no search.
    connect(edit, &QLineEdit::textChanged, this, [this, i] { FieldChanged(i + 1); });
    grid->addWidget(label, 0, i);
    grid->addWidget(edit, 1, i);
    labels_[size_t(i)] = label;
    fields_[size_t(i)] = edit;
  }
  // The empty fifth column takes the spare width and keeps the fields together on the left.
  grid->setColumnStretch(4, 1);
  // The cast relies on the constructor having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addWidget(panel);
}

// These eight edits are bound to no view. ShowRecord writes them itself, which lets address and
// external kinds share them with different fields.
void TSearchDialog::BuildAddressPanel() {
  dkpPanel_ = new TWKNotifyPanel(this);
  dkpPanel_->setObjectName(QStringLiteral("DKPPanel"));
  auto* column = new QVBoxLayout(dkpPanel_);
  for (int i = 0; i < 8; ++i) {
    auto* edit = new QLineEdit(dkpPanel_);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    edit->setReadOnly(true);
    column->addWidget(edit);
    infoEdits_[size_t(i)] = edit;
  }
}

// Most fields here are bound to MATS and are refreshed through SendReadFields. The two gross
// prices and the unit label are not bound; ShowRecord sets them after the bound fields.
void TSearchDialog::BuildMaterialPanel() {
  matPanel_ = new TWKNotifyPanel(this);
  matPanel_->setObjectName(QStringLiteral("MATPanel"));
  auto* grid = new QGridLayout(matPanel_);
  QWidget* p = matPanel_;
  grid->addWidget(PanelLabel("Lieferant:", p), 0, 0);
  grid->addWidget(BoundText(MATS, "LiefName", p), 0, 1, 1, 3);
  grid->addWidget(PanelLabel("Bestell-Nr.:", p), 1, 0);
  grid->addWidget(BoundText(MATS, "Bestell_Nr", p), 1, 1, 1, 3);
  grid->addWidget(PanelLabel("VK:", p), 2, 0);
  grid->addWidget(BoundNumber(MATS, "Verkauf", true, p), 2, 1);
  grid->addWidget(PanelLabel("inkl.MwSt:", p), 2, 2);
  grossSale_ = new TOvcPictureField(p);
  grossPurchase_ = new TOvcPictureField(p);
  for (TOvcPictureField* gross : {grossSale_, grossPurchase_}) {
    gross->SetDataType(pftDouble);
    gross->SetPictureMask(QStringLiteral("#,###,###.##"));
    gross->SetRightJustify(true);
    gross->setReadOnly(true);
  }
  grossSale_->setObjectName(QStringLiteral("VKBrutto"));
  grossPurchase_->setObjectName(QStringLiteral("EKBrutto"));
  grid->addWidget(grossSale_, 2, 3);
  grid->addWidget(PanelLabel("EK:", p), 3, 0);
  grid->addWidget(BoundNumber(MATS, "Einkauf", true, p), 3, 1);
  grid->addWidget(PanelLabel("inkl.MwSt:", p), 3, 2);
  grid->addWidget(grossPurchase_, 3, 3);
  grid->addWidget(PanelLabel("Bestand:", p), 4, 0);
  grid->addWidget(BoundNumber(MATS, "Lagermenge", false, p), 4, 1);
  // The text is only a start value; ShowRecord replaces it with the "Einheit" of the record.
  stockUnit_ = new QLabel(QStringLiteral("Stück"), p);
  stockUnit_->setObjectName(QStringLiteral("LabelEinheit"));
  grid->addWidget(stockUnit_, 4, 2);
  grid->addWidget(PanelLabel("letzte Preisänderung:", p), 5, 0);
  grid->addWidget(BoundText(MATS, "Neudatum", p), 5, 1);
  QToolButton* currency = CurrencyButton(p);
  currencyButtons_.push_back(currency);
  grid->addWidget(currency, 6, 0);
  // Amounts and the date are shown whole.
  for (TOvcPictureField* field : p->findChildren<TOvcPictureField*>()) field->setMinimumWidth(90);
  // The lookup result is used without a check, so an edit named "Neudatum" has to exist on this
  // panel by now.
  p->findChild<QLineEdit*>(QStringLiteral("Neudatum"))->setMinimumWidth(90);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

void TSearchDialog::BuildServicePanel() {
  leiPanel_ = new TWKNotifyPanel(this);
  leiPanel_->setObjectName(QStringLiteral("LEIPanel"));
  auto* grid = new QGridLayout(leiPanel_);
  QWidget* p = leiPanel_;
  // One line per row of the panel. The flag separates the time in minutes from the amounts, which
  // take part in the currency switch.
  const struct {
    const char* label;
    const char* field;
    bool money;
  } rows[] = {{"Zeit / Min.:", "Zeit1", false}, {"Lohn:", "Netto1", true},
              {"Material:", "Netto2", true},    {"Fremdlei.:", "Netto3", true},
              {"Gerät:", "Netto4", true},       {"Sonstiges:", "Netto5", true},
              {"E.-Preis:", "EP", true}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(PanelLabel(r.label, p), row, 0);
    grid->addWidget(BoundNumber(LEIS, r.field, r.money, p), row, 1);
    ++row;
  }
  // After the loop row is 7, the first free grid line below the seven values.
  QToolButton* currency = CurrencyButton(p);
  currencyButtons_.push_back(currency);
  grid->addWidget(currency, row, 0);
}

void TSearchDialog::BuildDevicePanel() {
  gerPanel_ = new TWKNotifyPanel(this);
  gerPanel_->setObjectName(QStringLiteral("GERPanel"));
  auto* grid = new QGridLayout(gerPanel_);
  QWidget* p = gerPanel_;
  // The flag picks a numeric or a text edit. None of the numbers is an amount, so this panel has
  // no currency button and SendCurrency leaves it out.
  const struct {
    const char* label;
    const char* field;
    bool number;
  } rows[] = {{"Gruppe:", "GRUPPE", false},        {"Typ:", "Type", false},
              {"Antr.-Art:", "TREIBSTART", false}, {"Kenngröße:", "KENNGR", false},
              {"Leistung kW:", "LEIKW", true},     {"Gewicht:", "GEWICHT", true},
              {"Leistung PS:", "LEIPS", true},     {"Einsatz:", "EINSATZ", true}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(PanelLabel(r.label, p), row, 0);
    if (r.number)
      grid->addWidget(BoundNumber(GERS, r.field, false, p), row, 1);
    else
      grid->addWidget(BoundText(GERS, r.field, p), row, 1);
    ++row;
  }
}

// The row is looked up anew on each call, so it always matches the present value of Art and no
// second copy of the choice has to be kept in step.
const TSearchDialog::KindDef* TSearchDialog::Kind() const {
  return FindKind(Art);
}

// A reference has to refer to something, so an unknown kind yields DEBS. The methods here test
// Kind() before they act on the result.
TVAccess& TSearchDialog::Table() {
  const KindDef* kind = Kind();
  return kind ? this->*(kind->view) : DEBS;
}

// Reads from the record now in the view's buffer, so the record has to be read first, as
// ShowRecord and TakeOver do through ReadCurrentRow.
QString TSearchDialog::Text(const char* field) const {
  const KindDef* kind = Kind();
  return projects::fields::Text(kind ? this->*(kind->view) : DEBS, field);
}

// ---- Showing and closing

void TSearchDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Running the rest then would throw away the user's search.
  if (event->spontaneous()) return;
  position_->RestorePosition();
  zoom_ = false;
  euro_ = controll_.Firm().Settings.Euro;
  MwStSatz = controll_.Firm().Settings.MwStS[0] == 0 ? 19.0 : controll_.Firm().Settings.MwStS[0];
  const KindDef* kind = Kind();
  // With an unknown Art the window appears, but no table is opened and no list is filled.
  if (!kind) return;
  ArrangeFields();
  TVAccess& table = Table();
  table.SetTableName(kind->table);
  // An already open table is kept. If opening fails, the list is not bound to it and no search
  // starts.
  if (!table.Active() && !controll_.OpenTable(kind->number, table)) return;
  list_->SetListKind(kind->art);
  list_->SetBTR_Access(&table);
  setWindowTitle(QString::fromUtf8(kind->caption));
  // The account field shows a caller's start text; its first entering keeps it.
  SetFieldText(1, StartText);
  Suche(0, StartText);
  if (euro_) SendCurrency();
  // Has to be set before setFocus: gaining the focus calls FieldEntered(1), which would otherwise
  // empty the start text and list from the beginning.
  keepOnEnter_ = true;
  fields_[0]->setFocus();
  // The layout is applied at once so that the splitter has its real width when SetSplitter
  // computes the remainder.
  layout()->activate();
  SetSplitter(kSplitterPosition);
}

// Gives the list position pixels and the panels what is left after the handle. With a splitter 880
// wide and a handle of 5, position 450 leaves 425; a position beyond the width leaves 0 instead of
// a negative size.
void TSearchDialog::SetSplitter(int position) {
  const int rest = splitter_->width() - position - splitter_->handleWidth();
  splitter_->setSizes({position, std::max(rest, 0)});
}

// Requires a known kind, because the row is used unchecked; showEvent tests it before calling.
void TSearchDialog::ArrangeFields() {
  const KindDef* kind = Kind();
  const FieldDef* defs = FieldsOf(kind->family);
  for (size_t i = 0; i < 4; ++i) {
    const bool shown = defs[i].label != nullptr;
    labels_[i]->setVisible(shown);
    fields_[i]->setVisible(shown);
    if (!shown) continue;
    labels_[i]->setText(QString::fromUtf8(defs[i].label));
    fields_[i]->setFixedWidth(defs[i].width);
    fields_[i]->setMaxLength(defs[i].length);
  }
  dkpPanel_->setVisible(kind->family == Family::Address || kind->family == Family::External);
  matPanel_->setVisible(kind->family == Family::Material);
  leiPanel_->setVisible(kind->family == Family::Service);
  gerPanel_->setVisible(kind->family == Family::Device);
  // Indexes 5 to 7 are Edit6 to Edit8. External services fill only five lines, so the other three
  // would stand empty.
  for (size_t i = 5; i < 8; ++i) infoEdits_[i]->setVisible(kind->family != Family::External);
}

// accept, reject and closing the window all end here, so the placement is saved and the table
// closed however the dialog is left. The results are plain copies in the members and remain
// readable afterwards.
void TSearchDialog::done(int) {
  position_->SavePosition();
  // Kind() is tested first, because Table() falls back to DEBS for an unknown kind.
  if (Kind() && Table().Active()) Table().Close();
  // Callers decide by the results, never by the modal result.
  QDialog::done(QDialog::Rejected);
}

// ---- Searching

void TSearchDialog::Suche(int key, const QString& start) {
  const KindDef* kind = Kind();
  if (!kind) return;
  // Remembered so that ToggleZoom can list again on the same key.
  key_ = key;
  list_->SetListKind(kind->art);
  list_->ShowList(0, start, int16_t(key));
}

// Sets field n, counted from 1, without starting a search. setText emits textChanged before it
// returns, so the flag covers exactly this one change.
void TSearchDialog::SetFieldText(int n, const QString& text) {
  settingText_ = true;
  fields_[size_t(n - 1)]->setText(text);
  settingText_ = false;
}

// Entering a field begins a new search: all four fields are emptied and the list starts at the
// beginning of key n - 1, for example key 2 for the third field.
void TSearchDialog::FieldEntered(int n) {
  const bool keep = keepOnEnter_ && n == 1;
  // Cleared on entering whichever field comes first, so the start text is spared at most once per
  // showing.
  keepOnEnter_ = false;
  if (keep) return;
  for (int i = 1; i <= 4; ++i) SetFieldText(i, QString());
  Suche(n - 1, QString());
}

void TSearchDialog::FieldChanged(int n) {
  if (settingText_) return;
  Suche(n - 1, fields_[size_t(n - 1)]->text());
}

// The record is shown first, and Choose then reads the same row again for the take-over.
void TSearchDialog::ReturnInField() {
  ShowRecord();
  Choose();
}

// Watches the four search fields only; an event of another object runs through the loop without a
// match and goes to the base class.
bool TSearchDialog::eventFilter(QObject* watched, QEvent* event) {
  for (int n = 1; n <= 4; ++n) {
    if (watched != fields_[size_t(n - 1)]) continue;
    if (event->type() == QEvent::FocusIn) {
      // The window coming back to the front is no entering of the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) FieldEntered(n);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ReturnInField();
        // The key ends here. Passed on, Enter would also reach the dialog's own key handling.
        return true;
      }
      // Only the account field closes the dialog from here; in the other fields Escape takes the
      // ordinary path.
      if (key == Qt::Key_Escape && n == 1) {
        reject();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TSearchDialog::ListKey(int key) {
  if (key == Qt::Key_Escape) {
    reject();
  } else if (key == Qt::Key_F2) {
    ToggleZoom();
  }
}

// Switches between the list over the whole width and the list beside the panel. Zooming in also
// lists again from the start of the current key; zooming out leaves the rows alone.
void TSearchDialog::ToggleZoom() {
  if (!zoom_) {
    // The list gets everything but the handle, so the remainder in SetSplitter becomes 0: with 880
    // and 5, the position is 875 and 880 - 875 - 5 = 0.
    SetSplitter(splitter_->width() - splitter_->handleWidth());
    zoom_ = true;
    Suche(key_, QString());
  } else {
    SetSplitter(kSplitterPosition);
    zoom_ = false;
  }
}

// ---- The record of the current row

int TSearchDialog::ReadCurrentRow() {
  const uint32_t position = RowPosition(*list_);
  if (position == 0 || !Kind()) return 0;
  TVAccess& table = Table();
  // Kept so that a failed read can put the view back on the record it held, which is the one the
  // panel shows.
  const uint32_t before = table.Position();
  table.SetPosition(position);
  // A status of 0 means the record was read.
  if (table.GetDirect() == 0) return 1;
  // The table stays where it was.
  if (before != 0) {
    table.SetPosition(before);
    table.GetDirect();
  }
  return -1;
}

void TSearchDialog::ShowRecord() {
  const KindDef* kind = Kind();
  if (!kind) return;
  try {
    // The result is not needed: without a row, or after a failed read, the view still stands on
    // its former record and that one is shown.
    ReadCurrentRow();
    TVAccess& table = Table();
    // No record has been read yet, so there is nothing to show.
    if (table.Position() == 0) return;
    auto info = [this](int n, const char* field) {
      infoEdits_[size_t(n - 1)]->setText(Text(field));
    };
    switch (kind->family) {
      case Family::Address: {
        // The account field follows the chosen row for customers and suppliers, but not for
        // fitters. SetFieldText keeps this from starting a search.
        if (kind->art != 'P') SetFieldText(1, Text("Konto"));
        const char* lines[] = {"Anrede", "Bezeichn", "Branche", "Strasse",
                               "Ort",    "Telefon",  "Ansprech"};
        for (int i = 0; i < 7; ++i) info(i + 1, lines[i]);
        // The eighth line is written for customers only. It shows the internal note in red when
        // "I_Hinweis" reads "True", otherwise the ordinary remark.
        if (kind->art == 'D') {
          const bool note = Text("I_Hinweis") == u"True";
          QLineEdit* edit = infoEdits_[7];
          edit->setText(Text(note ? "Interner_Hinweis" : "Bemerkung"));
          QPalette palette = edit->palette();
          // The colour is set in both cases, since the same edit serves the next record and would
          // otherwise stay red after one with a note.
          palette.setColor(QPalette::Text,
                           note ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
          edit->setPalette(palette);
        }
        // The address panel holds unbound edits only, so the refresh of bound fields below is
        // skipped.
        return;
      }
      case Family::External: {
        const char* lines[] = {"LTEXT01", "LTEXT02", "LTEXT03", "LTEXT04", "LTEXT05"};
        for (int i = 0; i < 5; ++i) info(i + 1, lines[i]);
        break;
      }
      default:
        break;
    }
    // Only the kind's panel: the others are bound to views that are not open.
    SendReadFields(kind->family == Family::Material  ? matPanel_
                   : kind->family == Family::Service ? leiPanel_
                   : kind->family == Family::Device  ? gerPanel_
                                                     : nullptr);
    // Comes after SendReadFields, because CalcGrossPrices takes its net prices from the edits that
    // call has just refreshed.
    if (kind->family == Family::Material) {
      CalcGrossPrices();
      stockUnit_->setText(Text("Einheit").trimmed());
    }
  } catch (const std::exception& e) {
    ShowError(windowTitle(), e);
  }
}

// Reads the row again instead of relying on what the panel shows, so the results come from the
// file as it is at this moment. False tells Choose that nothing was taken.
bool TSearchDialog::TakeOver() {
  const KindDef* kind = Kind();
  if (!kind) return false;
  try {
    const int read = ReadCurrentRow();
    if (read == 0) return false;
    if (read < 0) {
      CurrentMessageService().Show(MessageKind::Warning, windowTitle(), kNotFound);
      return false;
    }
    // Runs parallel to KindDef::results: index 0 is Ergebnis1 and index 13 is Ergebnis14.
    QString* target[14] = {&Ergebnis1,  &Ergebnis2,  &Ergebnis3,  &Ergebnis4, &Ergebnis5,
                           &Ergebnis6,  &Ergebnis7,  &Ergebnis8,  &Ergebnis9, &Ergebnis10,
                           &Ergebnis11, &Ergebnis12, &Ergebnis13, &Ergebnis14};
    if (kind->family == Family::Address) {
      // Callers judge by Ergebnis2, so it is emptied before the read of ZielTabelle, which may
      // still fail and return.
      Ergebnis2.clear();
      if (ZielTabelle) {
        // The caller's own view is positioned on the chosen address; only its two keys are taken.
        ZielTabelle->SetPosition(Table().Position());
        if (ZielTabelle->GetDirect() != 0) {
          CurrentMessageService().Show(MessageKind::Warning, windowTitle(), kNotFound);
          return false;
        }
        // With a target view the method ends here: the other Ergebnis members, ErgZahlung,
        // ErgFaellig and ErgKennung keep their values.
        Ergebnis1 = projects::fields::Text(*ZielTabelle, "Konto");
        Ergebnis2 = projects::fields::Text(*ZielTabelle, "Key");
        return true;
      }
    }
    for (size_t i = 0; i < 14; ++i)
      if (kind->results[i]) *target[i] = Text(kind->results[i]);
    if (kind->zahlung) {
      ErgZahlung = Text(kind->zahlung);
      // toInt gives 0 for an empty or non-numeric text.
      ErgFaellig = Text("Faellig").trimmed().toInt();
    }
    // Without a supplier mark ErgKennung is a string of one character with code 0, so its length
    // is 1 and it is not empty.
    if (kind->kennung == Kennung::Supplier)
      ErgKennung = Text("KreKennung").left(1);
    else
      ErgKennung = QString(QChar(0));
    return true;
  } catch (const std::exception& e) {
    ShowError(windowTitle(), e);
    return false;
  }
}

void TSearchDialog::Choose() {
  // Without a row nothing is chosen and the dialog closes; a row that no longer reads keeps it.
  const bool row = RowPosition(*list_) != 0;
  // TakeOver has already shown its message when it fails on an existing row, and the dialog stays
  // open so that another row can be picked.
  if (TakeOver() || !row) accept();
}

// ---- Prices

void TSearchDialog::CalcGrossPrices() {
  // Takes the amount from the numeric edit on the material panel and not from MATS; a field
  // without such an edit counts as 0.
  const auto shown = [this](const char* field) {
    auto* edit = matPanel_->findChild<TWKNumericEdit*>(QLatin1String(field));
    return edit ? edit->AsFloat() : 0.0;
  };
  // Adds the VAT rate in percent: 100 at 19 gives 100 + 100 * 19 * 0.01 = 119.
  const auto gross = [this](double base) {
    return base == 0 ? 0.0 : base + base * MwStSatz * 0.01;
  };
  grossSale_->SetAsFloat(gross(shown("Verkauf")));
  grossPurchase_->SetAsFloat(gross(shown("Einkauf")));
}

// Tells the two panels that hold amounts which currency to display. The base is DM in both
// directions, and only the display currency follows euro_.
void TSearchDialog::SendCurrency() {
  TCurrencyChange change;
  change.Factor = controll_.Firm().Settings.EuroKurs;
  change.BaseCurrency = curDM;
  change.DisplayCurrency = euro_ ? curEuro : curDM;
  for (TWKNotifyPanel* panel : {matPanel_, leiPanel_}) SendCurrencyChange(panel, change);
}

void TSearchDialog::ToggleCurrency() {
  euro_ = !euro_;
  SendCurrency();
  // The gross prices are computed from the edits on the material panel, so they have to be worked
  // out again after the currency change has gone out.
  if (Art == 'M') CalcGrossPrices();
}

// The dialog lives on the stack for the length of this call. The return value of exec is ignored,
// since done always reports a rejection; a non-empty Ergebnis2 marks the choice.
bool ChooseAddressInSearchDialog(TForm_Controll& controll, QWidget* parent, char art,
                                 TVAccess& target, const QString& start) {
  TSearchDialog dialog(controll, parent);
  dialog.Art = art;
  dialog.ZielTabelle = &target;
  dialog.StartText = start;
  dialog.exec();
  return !dialog.Ergebnis2.isEmpty();
}
