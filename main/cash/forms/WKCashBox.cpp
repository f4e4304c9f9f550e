/*
 * Runs the till window: positions are entered one after another, totalled and handed to the
 * payment, after which the next sale starts empty; a second section shows the cash book. A record
 * picked in a list or scanned passes through FillEntryLine into entry_, PriceChanged recalculates
 * it from the fields, and ConfirmPosition copies it to table_, from which the grid, the totals and
 * Sale() are fed. The input fields are found by object name, so these names tie the building code
 * to the rest. BuildSale must run before OpenViews, which attaches the views to its lists; if one
 * view fails to open, searching and paying stay off.
 */
#include "cash/forms/WKCashBox.h"

#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <variant>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "cash/forms/AdresseNeu.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OpenItemRecords.h"

namespace {

// Built once on first use and shared by the formatting functions, so amounts look the same
// whatever language the system is set to.
const QLocale& German() {
  static const QLocale locale(QLocale::German, QLocale::Germany);
  return locale;
}

}  // namespace

namespace cash {

// Gives two decimals with German separators: 1234.5 becomes "1.234,50", a text that NumberOf reads
// back as 1234.5.
QString MoneyText(double value) {
  return German().toString(value, 'f', 2);
}

// Reads what a user types: "1.234,50" gives 1234.5, "1.5" gives 1.5, but "1.234" without a comma
// gives 1.234. Empty or unreadable text counts as 0, so callers can't tell it from a typed zero.
double NumberOf(const QString& text) {
  QString t = text.trimmed();
  // With a comma the points group thousands; without one a point is the decimal point.
  if (t.contains(u',')) {
    t.remove(u'.');
    t.replace(u',', u'.');
  }
  bool ok = false;
  const double value = t.toDouble(&ok);
  return ok ? value : 0;
}

void TCashPositionModel::SetMarkedRow(int row) {
  const int before = marked_;
  marked_ = row;
  // Repaints the old and the new row, so the red moves along. The range check skips -1, which
  // means no mark, and a former row that has since gone.
  for (int r : {before, row})
    if (r >= 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, kColumns - 1));
}

int TCashPositionModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : table_.Count();
}

int TCashPositionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TCashPositionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= table_.Count()) return {};
  const SaleRow& row = table_.Rows()[size_t(index.row())];
  if (role == Qt::BackgroundRole && index.row() == marked_) return QBrush(Qt::red);
  if (role == Qt::TextAlignmentRole && index.column() != kEinheit && index.column() != kBezeichnung)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kAnzahl:
      // Up to twelve significant digits without trailing zeros: 3 shows as "3" and 2.5 as "2,5".
      return German().toString(row.quantity, 'g', 12);
    case kEinheit:
      return row.unit;
    case kBezeichnung:
      // The two text lines of a position are stored with a line break between them; the grid shows
      // them on one line.
      return QString(row.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    case kPreis:
      return MoneyText(row.price);
    case kRabatt:
      return MoneyText(row.discountAmount);
    case kGesamt:
      return MoneyText(row.total);
    default:
      return {};
  }
}

QVariant TCashPositionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The heads stand in the order of the column constants that data() switches on.
  static const char* const kHeads[kColumns] = {"Anzahl", "Einheit", "Bezeichnung",
                                               "Preis",  "Rabatt",  "VK inkl. MwSt"};
  return QString::fromUtf8(kHeads[section]);
}

}  // namespace cash

namespace {

namespace st = btrieve::status;

// The EAN mode lasts for the program run.
bool eanMode = false;

using receivables::TrimmedField;

// The address box's lines: Anrede, Branche and Postfach only when filled, then a blank line
// before the town.
QString AddressLines(const cash::SaleCustomer& c) {
  // The blank line before the town is the empty QString in the last step; it is there even when
  // the optional lines are missing.
  QStringList lines;
  if (!c.Anrede.isEmpty()) lines << c.Anrede;
  lines << c.Bezeichn;
  if (!c.Branche.isEmpty()) lines << c.Branche;
  if (!c.Postfach.isEmpty()) lines << c.Postfach;
  lines << c.Strasse << QString() << c.Ort;
  return lines.join(u'\n');
}

// A search field: which list kind, view and key it searches.
struct SearchField {
  // The object name of the input field; it must match the name given in BuildSale, where every
  // entry of the table is looked up without a null check.
  const char* name;
  // Passed to the list box as its list kind; ReturnIn also uses 'M' to recognise the article
  // fields.
  char kind;
  int tab;  // -1: the customers
  // The index number that ShowList searches, so typing in a number field and in a name field walks
  // the same table in different orders.
  int key;
};
constexpr SearchField kSearchFields[] = {
    {"KSKundenNr", 'D', -1, 0},
    {"KSKundenName", 'D', -1, 1},
    {"KSArtikelNr", 'M', TWKCashBox::kArticles, 0},
    {"KSArtikelBez", 'M', TWKCashBox::kArticles, 1},
    {"KSArtikelEAN", 'M', TWKCashBox::kArticles, 3},
    {"KSLohnartNr", 'L', TWKCashBox::kWageKinds, 0},
    {"KSLeistungsNr", 'S', TWKCashBox::kServices, 0},
    {"KSLeistungsName", 'S', TWKCashBox::kServices, 1},
};

// Returns nullptr for null and for every field that isn't in the table, such as KSPreis; callers
// use that to tell search fields from entry fields.
const SearchField* SearchFieldOf(const QObject* field) {
  if (!field) return nullptr;
  for (const SearchField& f : kSearchFields)
    if (field->objectName() == QLatin1String(f.name)) return &f;
  return nullptr;
}

}  // namespace

TWKCashBox::TWKCashBox(TWKCashBoxServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("WKCashBox"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);

  auto* layout = new QVBoxLayout(this);
  auto* toolbar = new QHBoxLayout;
  kassieren_ = new QPushButton(QStringLiteral("&Kassieren"), this);
  kassieren_->setObjectName(QStringLiteral("ButtonBearbeiten"));
  ausgabe_ = new QPushButton(QStringLiteral("Aus&gabe"), this);
  ausgabe_->setObjectName(QStringLiteral("ButtonDrucken"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden_->setObjectName(QStringLiteral("ButtonBeenden"));
  toolbar->addWidget(kassieren_);
  toolbar->addWidget(ausgabe_);
  toolbar->addStretch(1);
  toolbar->addWidget(beenden_);
  layout->addLayout(toolbar);
  // Both buttons start disabled: paying needs a confirmed position, printing needs the cash book
  // on show.
  kassieren_->setEnabled(false);
  ausgabe_->setEnabled(false);

  auto* body = new QHBoxLayout;
  outBar_ = new QListWidget(this);
  outBar_->setObjectName(QStringLiteral("OutBar1"));
  outBar_->addItem(QStringLiteral("Erfassen"));
  outBar_->addItem(QStringLiteral("Kassenbuch"));
  outBar_->setFixedWidth(110);
  // Without a way to create the cash book its entry can be neither selected nor clicked.
  if (!services_.CreateCashBook) outBar_->item(1)->setFlags(Qt::NoItemFlags);
  body->addWidget(outBar_);
  sections_ = new QStackedWidget(this);
  auto* salePage = new QWidget(sections_);
  BuildSale(salePage);
  sections_->addWidget(salePage);
  body->addWidget(sections_, 1);
  layout->addLayout(body, 1);

  // Listens to clicks, not to changes of the current row, because ShowSale and ShowCashBook set
  // the row themselves and would otherwise be called again.
  connect(outBar_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (outBar_->row(item) == 0)
      ShowSale();
    else
      ShowCashBook();
  });
  connect(kassieren_, &QPushButton::clicked, this, &TWKCashBox::Pay);
  connect(beenden_, &QPushButton::clicked, this, [this] { close(); });
  connect(ausgabe_, &QPushButton::clicked, this, [this] {
    if (services_.PrintCashBook && cashBook_) services_.PrintCashBook(this, cashBook_);
  });

  // The keys of the window reach it from every field and list.
  const std::pair<int, std::function<void()>> keys[] = {
      {Qt::Key_F2, [this] { ToggleCustomerArea(); }},
      {Qt::Key_F3, [this] { ActivateTab(kArticles); }},
      {Qt::Key_F4, [this] { ActivateTab(kWageKinds); }},
      {Qt::Key_F5, [this] { ActivateTab(kServices); }},
      {Qt::Key_F6, [this] { ConfirmPosition(); }},
      {Qt::Key_F8, [this] { Pay(); }},
  };
  for (const auto& [key, run] : keys) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, run);
  }
  // Comes last because it hands the firm settings and the customer view to the lists that
  // BuildSale has created.
  OpenViews();
}

// The views are owned by members, which are destroyed before QWidget deletes its child widgets; a
// list still attached would be left with a dangling view.
TWKCashBox::~TWKCashBox() {
  // The lists let go of the views before they close.
  customerList_->SetBTR_Access(nullptr);
  searchList_->SetBTR_Access(nullptr);
}

// Creates the whole sale page from top to bottom: customer, catalogues, entry line, positions and
// totals. Fields get their object name here and are reached later through Field(), so a renamed
// field must be renamed at every lookup too.
void TWKCashBox::BuildSale(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  const auto edit = [page](const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    // 0 leaves the line edit's own default limit in place.
    if (maxLength) e->setMaxLength(maxLength);
    return e;
  };

  // The customer.
  auto* customerLine = new QHBoxLayout;
  customerLine->addWidget(new QLabel(QStringLiteral(" Kunde:"), page));
  QLineEdit* number = edit("KSKundenNr", 8);
  QLineEdit* name = edit("KSKundenName");
  customerLine->addWidget(number);
  customerLine->addWidget(name, 1);
  const char* const captions[] = {"Kunde", "Suchen", "Manuell", "ohne Kunde"};
  for (size_t i = 0; i < 4; ++i) {
    customerButtons_[i] = new QPushButton(QString::fromUtf8(captions[i]), page);
    customerButtons_[i]->setObjectName(QStringLiteral("KSKundeMenue%1").arg(i));
    customerLine->addWidget(customerButtons_[i]);
    // The button's caption is what CustomerButton decides by, so a changed caption has to be
    // changed there as well.
    connect(customerButtons_[i], &QPushButton::clicked, this,
            [this, i] { CustomerButton(customerButtons_[i]->text()); });
  }
  layout->addLayout(customerLine);
  customerArea_ = new QWidget(page);
  customerArea_->setObjectName(QStringLiteral("KundenBereich"));
  auto* area = new QHBoxLayout(customerArea_);
  area->setContentsMargins(0, 0, 0, 0);
  addressMemo_ = new QPlainTextEdit(customerArea_);
  addressMemo_->setObjectName(QStringLiteral("AdressMemo"));
  addressMemo_->setReadOnly(true);
  customerList_ = new TBTR_ListBox(customerArea_);
  customerList_->setObjectName(QStringLiteral("KundenListBox"));
  customerList_->SetListKind('D');
  customerList_->SetAutoRead(true);
  area->addWidget(addressMemo_, 1);
  area->addWidget(customerList_, 2);
  layout->addWidget(customerArea_);

  // The catalogues.
  tabs_ = new QTabWidget(page);
  tabs_->setObjectName(QStringLiteral("KSPosAuswahl"));
  auto* articles = new QWidget(tabs_);
  auto* a = new QHBoxLayout(articles);
  eanButton_ = new QPushButton(articles);
  eanButton_->setObjectName(QStringLiteral("SBEAN"));
  // Wide enough for either caption.
  eanButton_->setMinimumWidth(
      eanButton_->fontMetrics().horizontalAdvance(QStringLiteral("EAN AUS")) + 24);
  a->addWidget(eanButton_);
  a->addWidget(edit("KSArtikelNr", 15));
  a->addWidget(edit("KSArtikelBez", 30), 1);
  a->addWidget(edit("KSArtikelEAN", 15));
  auto* wages = new QWidget(tabs_);
  auto* w = new QHBoxLayout(wages);
  w->addWidget(edit("KSLohnartNr", 15));
  w->addStretch(1);
  auto* services = new QWidget(tabs_);
  auto* s = new QHBoxLayout(services);
  s->addWidget(edit("KSLeistungsNr", 15));
  s->addWidget(edit("KSLeistungsName", 30), 1);
  // The order of the pages must be that of the Tab values, since the current index is cast to Tab
  // and also picks the number field to focus.
  tabs_->addTab(articles, QStringLiteral("Artikel"));
  tabs_->addTab(wages, QStringLiteral("Lohnarten"));
  tabs_->addTab(services, QStringLiteral("Leistungen"));
  layout->addWidget(tabs_);
  searchList_ = new TBTR_ListBox(page);
  searchList_->setObjectName(QStringLiteral("SearchListe"));
  searchList_->SetAutoRead(true);
  layout->addWidget(searchList_, 1);
  connect(eanButton_, &QPushButton::clicked, this, &TWKCashBox::ToggleEan);
  // Connected after the pages were added, so adding the first one does not move the focus. Later
  // the focus change itself refills the search list through eventFilter.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    static const char* const kNumbers[] = {"KSArtikelNr", "KSLohnartNr", "KSLeistungsNr"};
    if (QLineEdit* f = Field(kNumbers[tab])) f->setFocus();
  });

  // The entry line.
  auto* entry = new QGridLayout;
  const char* const heads[] = {"Anzahl",   "Einheit", "Bezeichnung", "",    "Preis",
                               "Rabatt %", "Gesamt",  "MwSt-Schl.",  "MwSt"};
  for (int i = 0; i < 9; ++i) entry->addWidget(new QLabel(QString::fromUtf8(heads[i]), page), 0, i);
  QLineEdit* quantity = edit("KSAnzahl");
  unit_ = new QComboBox(page);
  unit_->setObjectName(QStringLiteral("KSEinheit"));
  // Editable so that setEditText can show a unit that isn't among the entries, yet disabled so
  // that the user can't change it.
  unit_->setEditable(true);
  unit_->setEnabled(false);
  QLineEdit* text1 = edit("KSBez1", 40);
  QLineEdit* text2 = edit("KSBez2", 40);
  for (QLineEdit* line : {text1, text2}) line->setMinimumWidth(140);
  QLineEdit* price = edit("KSPreis");
  QLineEdit* discount = edit("KSRabatt");
  QLineEdit* total = edit("KSGesamt");
  total->setReadOnly(true);
  QLineEdit* key = edit("KSMwStSchl", 2);
  QLineEdit* vat = edit("KSMwSt");
  vat->setReadOnly(true);
  int column = 0;
  for (QWidget* widget : std::initializer_list<QWidget*>{quantity, unit_, text1, text2, price,
                                                         discount, total, key, vat})
    entry->addWidget(widget, 1, column++);
  entry->setColumnStretch(2, 2);
  entry->setColumnStretch(3, 2);
  layout->addLayout(entry);
  auto* confirmLine = new QHBoxLayout;
  auto* f6 = new QLabel(QStringLiteral("F6"), page);
  positionButton_ = new QPushButton(QStringLiteral("Position bestätigen"), page);
  positionButton_->setObjectName(QStringLiteral("PositionButton"));
  confirmLine->addWidget(f6);
  confirmLine->addWidget(positionButton_);
  confirmLine->addStretch(1);
  const char* const side[] = {"F2", "F3", "F4", "F5"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(side[i]), page);
    b->setObjectName(QStringLiteral("SB%1").arg(QString::fromLatin1(side[i])));
    confirmLine->addWidget(b);
    // The first button works the customer area; the others map to the tabs, F3 with i = 1 to
    // Tab(0), the articles.
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (i == 0)
        ToggleCustomerArea();
      else
        ActivateTab(Tab(i - 1));
    });
  }
  layout->addLayout(confirmLine);
  connect(positionButton_, &QPushButton::clicked, this, &TWKCashBox::ConfirmPosition);
  // textEdited fires for typing only. The recalculation and FillEntryLine write to these fields
  // with setText, which must not start another recalculation.
  for (QLineEdit* f : {quantity, price, discount, key})
    connect(f, &QLineEdit::textEdited, this, &TWKCashBox::PriceChanged);

  // The positions and the totals.
  model_ = new cash::TCashPositionModel(table_, this);
  grid_ = new QTableView(page);
  grid_->setObjectName(QStringLiteral("OvcTable1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setSectionResizeMode(cash::TCashPositionModel::kBezeichnung,
                                                  QHeaderView::Stretch);
  grid_->installEventFilter(this);
  // Must follow setModel, which gives the grid a new selection model; a connection made earlier
  // would hang on the old one.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TWKCashBox::CurrentCellChanged);
  layout->addWidget(grid_, 2);
  auto* totals = new QHBoxLayout;
  const char* const totalNames[] = {"KSMWST1", "KSMWST2", "KSGESMwSt", "KSGESSumme"};
  const char* const totalLabels[] = {"MwSt 1:", "MwSt 2:", "enthaltene MwSt.", "Gesamtpreis"};
  totals->addStretch(1);
  for (int i = 0; i < 4; ++i) {
    totals->addWidget(new QLabel(QString::fromUtf8(totalLabels[i]), page));
    totals_[i] = new QLabel(cash::MoneyText(0), page);
    totals_[i]->setObjectName(QString::fromLatin1(totalNames[i]));
    totals_[i]->setMinimumWidth(70);
    totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(totals_[i]);
  }
  layout->addLayout(totals);

  for (const SearchField& f : kSearchFields) {
    // Field() already finds the inputs here because they are descendants of the window through the
    // page.
    QLineEdit* field = Field(f.name);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this, field] { SearchTyped(field, false); });
  }
  // Taking a customer leads straight on to the articles, just as Enter in a customer field does.
  customerList_->OnDblClick = [this](TBTR_ListBox&) {
    TakeCustomer();
    ActivateTab(kArticles);
  };
  searchList_->OnDblClick = [this](TBTR_ListBox&) { TakeCatalogueRecord(); };
}

// Without Controll nothing is opened and viewsOpen_ keeps its value; the window can then be shown
// but finds no records.
void TWKCashBox::OpenViews() {
  if (!services_.Controll) return;
  TForm_Controll& controll = *services_.Controll;
  const auto open = [&controll](std::unique_ptr<TVAccess>& view, TableId table, const char* name) {
    view = std::make_unique<TVAccess>(name);
    return print::OpenCatalogueView(controll, table, *view);
  };
  // The single & is deliberate: unlike && it evaluates every operand, so all seven views are
  // created and tried even when one of them fails.
  viewsOpen_ = open(firmView_, kTableFirm, "Kasse_FIR") &
               open(customers_, kTableCustomer, "Kasse_DEB") &
               open(materials_, kTableMaterial, "Kasse_MAT") &
               open(wageKinds_, kTableWageKind, "Kasse_LHA") &
               open(serviceCatalogue_, kTableService, "Kasse_LEI") &
               open(heads_, kTableKsh, "Kasse_KSH") & open(positions_, kTableKsp, "Kasse_KSP");
  if (!viewsOpen_) return;
  customerList_->Firm = &controll.Firm().Settings;
  searchList_->Firm = &controll.Firm().Settings;
  customerList_->SetBTR_Access(customers_.get());
  // Exists only when all seven views are open; Pay tests this pointer before it starts.
  saleViews_ = std::make_unique<cash::SaleViews>(
      cash::SaleViews{*firmView_, *heads_, *positions_, *materials_, [this]() -> TVAccess* {
                        // The stock table is opened on the first article sold; a firm without one
                        // books only the materials.
                        if (!stockTried_) {
                          // Set before the attempt, so a table that can't be opened is tried once
                          // only; every later call then gets nullptr at once.
                          stockTried_ = true;
                          stock_ = std::make_unique<TVAccess>("Kasse_LAG");
                          if (!print::OpenCatalogueView(*services_.Controll, kTableStock, *stock_))
                            stock_.reset();
                        }
                        return stock_.get();
                      }});
}

void TWKCashBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The set-up runs on the first show only; hiding and showing the window again leaves a sale in
  // progress untouched.
  if (!shown_) FormShow();
}

void TWKCashBox::FormShow() {
  shown_ = true;
  eanButton_->setText(eanMode ? QStringLiteral("&EAN AN") : QStringLiteral("&EAN AUS"));
  ShowSale();
  ShowCustomerButtons(false);
  if (viewsOpen_) {
    // A firm record that can't be read is reported, but the window stays usable and goes on with
    // what firm_ holds.
    if (const int16_t status = cash::ReadSaleFirm(*firmView_, firm_); status != st::kSuccess)
      Show(MessageKind::Error,
           QStringLiteral("Die Firmenstammdaten können nicht gelesen werden (Status %1).")
               .arg(status));
    unit_->clear();
    // Reads the fields EM1 to EM10 and leaves out the empty ones, so the position in the box
    // needn't equal the field's number.
    for (int i = 1; i <= 10; ++i) {
      const QString unit = TrimmedField(*firmView_, ("EM" + std::to_string(i)).c_str());
      if (!unit.isEmpty()) unit_->addItem(unit);
    }
    const TFieldValue account = firmView_->FieldValue("Ekto6");
    // Only a whole-number value is taken; a field of another type yields nullptr here and the cost
    // centre "0".
    const int64_t* whole = std::get_if<int64_t>(&account);
    costCentre_ = QString::number(whole ? *whole : 0);
  }
  // Key 1 is the preset for every new position; ClearPositionEntry restores it after each one.
  Field("KSMwStSchl")->setText(QStringLiteral("1"));
  ClearManualCustomer();
  Field("KSArtikelNr")->setFocus();
}

QLineEdit* TWKCashBox::Field(const char* name) const {
  // Searches all descendants of the window by object name and gives nullptr for an unknown name.
  // Most callers use the result directly, so their names must exist.
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

QList<QPushButton*> TWKCashBox::CustomerButtons() const {
  return {customerButtons_.begin(), customerButtons_.end()};
}

// The pointer is null as long as the views haven't been created; callers check it before use.
TVAccess* TWKCashBox::CatalogueView(Tab tab) const {
  switch (tab) {
    case kArticles:
      return materials_.get();
    case kWageKinds:
      return wageKinds_.get();
    case kServices:
      return serviceCatalogue_.get();
  }
  return nullptr;
}

void TWKCashBox::Show(MessageKind kind, const QString& text) {
  // Without Controll there is no message service, and the message is dropped.
  if (services_.Controll) services_.Controll->Messages().Show(kind, kCaption, text);
}

void TWKCashBox::ShowSale() {
  sections_->setCurrentIndex(0);
  outBar_->setCurrentRow(0);
  ausgabe_->setEnabled(false);
  kassieren_->setEnabled(false);
}

void TWKCashBox::ShowCashBook() {
  if (!services_.CreateCashBook) return;
  // The cash book is created on first use and then kept; later visits only call ShowCashBook on
  // the same widget. If creation gives null, the sale stays in front and the next click tries
  // again.
  if (!cashBook_) {
    cashBook_ = services_.CreateCashBook(sections_);
    if (!cashBook_) return;
    sections_->addWidget(cashBook_);
  }
  if (services_.ShowCashBook) services_.ShowCashBook(cashBook_);
  sections_->setCurrentWidget(cashBook_);
  outBar_->setCurrentRow(1);
  kassieren_->setEnabled(false);
  ausgabe_->setEnabled(bool(services_.PrintCashBook));
}

// Closed, the line offers "Kunde" and "ohne Kunde"; open, "Kunde" gives way to "Suchen" and
// "Manuell". Only visibility changes here, the chosen customer is kept.
void TWKCashBox::ShowCustomerButtons(bool open) {
  customerAreaOpen_ = open;
  customerArea_->setVisible(open);
  customerButtons_[0]->setVisible(!open);
  customerButtons_[1]->setVisible(open);
  customerButtons_[2]->setVisible(open);
  customerButtons_[3]->setVisible(true);
}

void TWKCashBox::CustomerButton(const QString& caption) {
  // Each of the four buttons drops the values typed by hand first, so leaving the "Manuell" dialog
  // without using it also ends with none.
  ClearManualCustomer();
  if (caption == QLatin1String("Kunde")) {
    ShowCustomerButtons(true);
    Field("KSKundenNr")->setFocus();
  } else if (caption == QLatin1String("ohne Kunde")) {
    // An address taken over already stays.
    ShowCustomerButtons(false);
  } else if (caption == QLatin1String("Suchen")) {
    Field("KSKundenNr")->setFocus();
  } else if (caption == QLatin1String("Manuell") && services_.Controll) {
    TWKAdresseNeu dialog(*services_.Controll, addressMemo_, this);
    dialog.exec();
    if (dialog.Used()) SetManualCustomer(dialog.Values());
  }
}

void TWKCashBox::ToggleCustomerArea() {
  ShowCustomerButtons(!customerAreaOpen_);
  // ShowCustomerButtons has just updated the flag, so this tests the new state: the focus goes to
  // the customer number when the area has opened, to the articles when it has closed.
  if (customerAreaOpen_) {
    Field("KSKundenNr")->setFocus();
  } else {
    ActivateTab(kArticles);
  }
}

void TWKCashBox::ActivateTab(Tab tab) {
  static const char* const kNumbers[] = {"KSArtikelNr", "KSLohnartNr", "KSLeistungsNr"};
  tabs_->setCurrentIndex(tab);
  // Needed although a tab change sets the focus too: when the tab is already current,
  // currentChanged isn't emitted.
  Field(kNumbers[tab])->setFocus();
}

void TWKCashBox::SetManualCustomer(const std::array<QString, 11>& values) {
  manual_ = values;
  // Entry 10 is what Sale() passes on as payment terms; blank becomes "0" so that it always holds
  // a value.
  if (manual_[10].trimmed().isEmpty()) manual_[10] = QStringLiteral("0");
  // A customer typed by hand replaces the one taken from the list.
  listCustomer_.reset();
}

void TWKCashBox::ClearManualCustomer() {
  manual_ = {};
}

// Positions the list that belongs to the field. With fromStart, used when the field gains the
// focus, the list begins at the top whatever the field holds; otherwise it follows the typed text.
void TWKCashBox::SearchTyped(QLineEdit* field, bool fromStart) {
  const SearchField* f = SearchFieldOf(field);
  if (!f || !viewsOpen_) return;
  // Customers have a list of their own, while the three catalogues share searchList_, which
  // therefore has to be switched between views.
  TBTR_ListBox* list = f->tab < 0 ? customerList_ : searchList_;
  if (f->tab >= 0) {
    TVAccess* view = CatalogueView(Tab(f->tab));
    if (list->BTR_Access() != view || list->ListKind() != f->kind) {
      // The view is detached while the kind changes, so the list never pairs the new kind with the
      // old view. The test above skips all this while the user types on in the same catalogue.
      list->SetBTR_Access(nullptr);
      list->SetListKind(f->kind);
      list->SetBTR_Access(view);
    }
  }
  list->ShowList(0, fromStart ? QString() : field->text(), int16_t(f->key));
}

bool TWKCashBox::IsCatalogueField(QLineEdit* field) const {
  const SearchField* f = SearchFieldOf(field);
  return f && f->tab >= 0;
}

void TWKCashBox::TakeCustomer() {
  // Takes the record the view stands on, as the list left it; a failed last read means there is no
  // such record.
  if (!customers_ || !customers_->Active() || customers_->Status() != st::kSuccess) return;
  cash::SaleCustomer c;
  c.Konto = TrimmedField(*customers_, "Konto");
  c.Anrede = TrimmedField(*customers_, "Anrede");
  c.Bezeichn = TrimmedField(*customers_, "Bezeichn");
  c.Branche = TrimmedField(*customers_, "Branche");
  c.Postfach = TrimmedField(*customers_, "Postfach");
  c.Strasse = TrimmedField(*customers_, "Strasse");
  c.Ort = TrimmedField(*customers_, "Ort");
  // A record with neither account nor name is ignored, and the customer chosen before stays.
  if (c.Konto.isEmpty() && c.Bezeichn.isEmpty()) return;
  customerTerms_ = TrimmedField(*customers_, "Zahlung");
  addressMemo_->setPlainText(AddressLines(c));
  listCustomer_ = c;
}

void TWKCashBox::FillEntryLine(const cash::SaleRow& row) {
  // The whole row is kept, not just what the fields show; ConfirmPosition later starts from it, so
  // details without a field of their own reach the sale.
  entry_ = row;
  Field("KSAnzahl")->setText(German().toString(row.quantity, 'g', 12));
  Field("KSRabatt")->setText(cash::MoneyText(row.discountPercent));
  unit_->setEditText(row.unit);
  const QStringList lines = row.text.split(QStringLiteral("\r\n"));
  Field("KSBez1")->setText(lines.value(0));
  // value() gives an empty string when the text has one line only, so the second field is cleared,
  // not left with an old text.
  Field("KSBez2")->setText(lines.value(1));
  Field("KSPreis")->setText(cash::MoneyText(row.price));
  Field("KSMwStSchl")->setText(QString::number(row.vatKey));
  Field("KSGesamt")->setText(cash::MoneyText(row.total));
  Field("KSMwSt")->setText(cash::MoneyText(row.vat));
  Field("KSAnzahl")->setFocus();
  // With the quantity selected, the first digit typed replaces the suggested one.
  Field("KSAnzahl")->selectAll();
}

void TWKCashBox::TakeCatalogueRecord() {
  const Tab tab = Tab(tabs_->currentIndex());
  TVAccess* view = CatalogueView(tab);
  // Acts only on a view whose last read succeeded; otherwise the entry line stays as it is.
  if (!view || !view->Active() || view->Status() != st::kSuccess) return;
  switch (tab) {
    case kArticles:
      FillEntryLine(cash::RowFromArticle(*view, firm_));
      break;
    case kWageKinds:
      FillEntryLine(cash::RowFromWageKind(*view, firm_));
      break;
    case kServices:
      FillEntryLine(cash::RowFromService(*view, firm_));
      break;
  }
}

// Looks a scanned code up by exact number, without the list. The KSLeistungsNr field searches the
// services, any other field the articles. Returns false for an empty number, a closed view or no
// match, and the entry line is then unchanged.
bool TWKCashBox::TakeScanned(QLineEdit* field) {
  const bool service = field->objectName() == QLatin1String("KSLeistungsNr");
  const QString number = cash::ScannedArticleNumber(field->text());
  // Cleared before the lookup and whatever its result, so the next scan isn't appended to this
  // one.
  field->clear();
  TVAccess* view = CatalogueView(service ? kServices : kArticles);
  if (!view || !view->Active() || number.isEmpty()) return false;
  view->SetIndexNumber(0);
  // The record buffer is emptied before the key field is set, so nothing of the previous record
  // takes part in the search.
  view->Clear();
  view->SetFieldValue(service ? "L_Konto" : "M_Konto", number.toStdString());
  if (view->GetEqual() != st::kSuccess) return false;
  FillEntryLine(service ? cash::RowFromService(*view, firm_) : cash::RowFromArticle(*view, firm_));
  return true;
}

void TWKCashBox::ToggleEan() {
  eanMode = !eanMode;
  eanButton_->setText(eanMode ? QStringLiteral("&EAN AN") : QStringLiteral("&EAN AUS"));
}

bool TWKCashBox::EanMode() {
  return eanMode;
}

// Carries the typed quantity, price, discount and VAT key into entry_, recalculates and shows the
// result. Unreadable numbers count as 0.
void TWKCashBox::PriceChanged() {
  QLineEdit* discount = Field("KSRabatt");
  double percent = cash::NumberOf(discount->text());
  // A typed 150 is cut to 99.99 and the field shows "99,99"; the discount can't reach the full
  // price.
  if (percent > 99.99) {
    percent = 99.99;
    discount->setText(cash::MoneyText(percent));
  }
  entry_.quantity = cash::NumberOf(Field("KSAnzahl")->text());
  entry_.price = cash::NumberOf(Field("KSPreis")->text());
  entry_.discountPercent = percent;
  QLineEdit* key = Field("KSMwStSchl");
  entry_.vatKey = key->text().trimmed().toInt();
  cash::ComputeRow(entry_, firm_.rates);
  // ComputeRow works on entry_ and may settle on another key than the one typed. The field is
  // corrected only while it lacks the focus, so that a key still being typed isn't overwritten.
  if (key->text().trimmed() != QString::number(entry_.vatKey) && !key->hasFocus())
    key->setText(QString::number(entry_.vatKey));
  Field("KSGesamt")->setText(cash::MoneyText(entry_.total));
  Field("KSMwSt")->setText(cash::MoneyText(entry_.vat));
}

void TWKCashBox::ConfirmPosition() {
  // Recalculates from the fields once more, so the position matches what is on screen at this
  // moment.
  PriceChanged();
  // An empty or unreadable quantity reads as 0 and adds nothing; this also makes F6 harmless on an
  // empty entry line.
  if (entry_.quantity == 0) return;
  if (table_.Full()) {
    Show(MessageKind::Information, cash::TooManyPositionsMessage());
    return;
  }
  cash::SaleRow row = entry_;
  // Texts are not followed while typing, so they are read only now; article texts changed by hand
  // thus reach the position.
  row.text = cash::JoinedText(Field("KSBez1")->text(), Field("KSBez2")->text());
  row.unit = unit_->currentText();
  table_.Add(row);
  model_->SetMarkedRow(-1);
  // The model shows table_ directly and can't notice the added row by itself; without the reset
  // the grid would keep its old row count.
  model_->Reset();
  kassieren_->setEnabled(bool(services_.Pay));
  ShowTotals();
  // Only after the row has been copied to the table, as this empties entry_ along with the fields.
  ClearPositionEntry();
  ActivateTab(kArticles);
}

void TWKCashBox::ClearPositionEntry() {
  // The kept row goes too; otherwise details of the last article would slip into a position typed
  // in freely afterwards.
  entry_ = {};
  for (const char* name :
       {"KSAnzahl", "KSBez1", "KSBez2", "KSPreis", "KSRabatt", "KSGesamt", "KSMwSt", "KSArtikelNr",
        "KSArtikelBez", "KSArtikelEAN", "KSLohnartNr", "KSLeistungsNr", "KSLeistungsName"})
    Field(name)->clear();
  unit_->setEditText(QString());
  Field("KSMwStSchl")->setText(QStringLiteral("1"));
}

void TWKCashBox::ShowTotals() {
  const cash::SaleTotals totals = table_.Totals();
  totals_[0]->setText(cash::MoneyText(totals.Vat1()));
  totals_[1]->setText(cash::MoneyText(totals.Vat2()));
  totals_[2]->setText(cash::MoneyText(totals.Vat()));
  totals_[3]->setText(cash::MoneyText(totals.Total()));
}

// Deletes in two steps: the first press marks the current row red, a second one on the same row
// removes it. Without a current row nothing happens.
void TWKCashBox::DeletePressed() {
  const int row = grid_->currentIndex().row();
  if (row < 0 || row >= table_.Count()) return;
  if (model_->MarkedRow() != row) {
    model_->SetMarkedRow(row);
    return;
  }
  // The mark is a row number, and the rows behind move up: after row 2 is removed, the former row
  // 3 would stand there in red.
  model_->SetMarkedRow(-1);
  table_.Remove(row);
  model_->Reset();
  ShowTotals();
}

void TWKCashBox::CurrentCellChanged() {
  // Moving to another cell, even in the same row, withdraws the mark, so deletion needs two
  // presses without a move between them.
  model_->SetMarkedRow(-1);
}

// Gathers the sale for the payment. Rows, views and firm are handed over as pointers into this
// window, not as copies, so the result must not be kept beyond the payment: NewSale empties the
// same table.
TCashSale TWKCashBox::Sale() {
  TCashSale sale;
  sale.rows = &table_.Rows();
  sale.totals = table_.Totals();
  // An empty address box means a sale without customer, even if values of one are still stored.
  if (!addressMemo_->toPlainText().isEmpty()) {
    // A customer typed in by hand counts when it has a name.
    if (!manual_[1].isEmpty() || !manual_[2].isEmpty()) {
      sale.customer = cash::SaleCustomer{manual_[0], manual_[1], manual_[2], manual_[3],
                                         manual_[4], manual_[5], manual_[6]};
      sale.paymentTerms = manual_[10];
    } else if (listCustomer_) {
      // The list customer counts only when no usable values were typed by hand.
      sale.customer = listCustomer_;
      sale.paymentTerms = customerTerms_;
    }
  }
  sale.costCentre = costCentre_;
  sale.views = saleViews_.get();
  sale.firm = &firm_;
  sale.enterInJournal = services_.EnterInJournal;
  return sale;
}

void TWKCashBox::Pay() {
  // F8 calls this directly, past the button, so the button's state has to be checked here as well.
  if (!services_.Pay || !kassieren_->isEnabled() || !saleViews_) return;
  // Only a payment reported as done clears the window; after a false the positions and the
  // customer remain for another try.
  if (services_.Pay(this, Sale())) NewSale();
}

// Clears customer, entry line, positions and totals. The firm data, cost centre and EAN mode carry
// over to the next sale.
void TWKCashBox::NewSale() {
  addressMemo_->clear();
  listCustomer_.reset();
  customerTerms_.clear();
  ClearManualCustomer();
  ClearPositionEntry();
  Field("KSKundenNr")->clear();
  Field("KSKundenName")->clear();
  table_.Clear();
  model_->SetMarkedRow(-1);
  model_->Reset();
  ShowTotals();
  ShowCustomerButtons(false);
  tabs_->setCurrentIndex(kArticles);
  kassieren_->setEnabled(false);
  // The focus is moved only while the field can be seen, not when the cash book section is in
  // front.
  if (QLineEdit* f = Field("KSArtikelNr"); f->isVisible()) f->setFocus();
}

void TWKCashBox::ReturnIn(QLineEdit* field) {
  const SearchField* f = SearchFieldOf(field);
  if (!f) return;
  if (f->tab < 0) {
    TakeCustomer();
    ActivateTab(kArticles);
    return;
  }
  // In EAN mode the article fields and the service number take a scan; the service name and the
  // wage kind still take the record from the list.
  const bool scanField = f->kind == 'M' || field->objectName() == QLatin1String("KSLeistungsNr");
  if (eanMode && scanField) {
    TakeScanned(field);
    // A scan without a match ends here too and doesn't fall back on the record the list stands on.
    return;
  }
  TakeCatalogueRecord();
}

bool TWKCashBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The key is consumed, so the grid itself never gets to handle it.
    DeletePressed();
    return true;
  }
  if (auto* field = qobject_cast<QLineEdit*>(watched); field && SearchFieldOf(field)) {
    if (event->type() == QEvent::FocusIn) {
      // The event isn't consumed: it goes on to the base class below, and the field gets its focus
      // as usual.
      SearchTyped(field, true);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ReturnIn(field);
        // Enter is used up in every search field, even if no record was taken, so it triggers
        // nothing else in the window.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
