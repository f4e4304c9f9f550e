/*
 * Shows and edits the parts list of one service in a table with a fixed number of rows. The table
 * model reads the entries straight from the engine's item array, and edits travel from the model
 * through a callback to the grid's inner class, which recalculates prices, marks the list as
 * changed and has the costs worked out again. Focus drives the state: entering the table with a
 * service number present makes the grid active and shows the button bar, and moving to another
 * field of the same window ends that. Rows and columns count from 1 outside the model, with 0 for
 * none. Loading and saving go through table views that are opened when first needed.
 */
#include "masterdata/forms/ServicePartsGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "Controll.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/WKLMA_RWK.h"
#include "masterdata/forms/GridCells.h"

using masterdata::PartEntry;
using masterdata::TWKLMA_RWK;

namespace {

const QString kCaption = QStringLiteral("Leistungen");

// Columns, 1-based as the grid counts them.
enum Column {
  kArt = 1,
  kNr,
  kBezeichnung,
  kMenge,
  kFaktor,
  kEP,
  kGP,
  kLohn,
  kMat,
  kFrm,
  kGer,
  kSon,
  // Equal to the last column because counting starts at 1; it serves both as column count and as
  // array size.
  kColumns = kSon
};

const char* const kHeadings[kColumns] = {"Art", "Nr",   "Bezeichnung", "Menge", "Faktor", "EP",
                                         "GP",  "Lohn", "Mat.",        "Frm.",  "Ger.",   "Son."};

// The model always reports this many rows. Inserting and deleting only shift entries inside the
// array.
constexpr int kRows = TWKLMA_RWK::kMaxItems;

// The decimals a number column shows and takes; -1 for a text column.
int Decimals(int column) {
  switch (column) {
    case kMenge:
      return 3;
    case kFaktor:
    case kEP:
    case kGP:
    case kLohn:
    case kMat:
    case kFrm:
    case kGer:
    case kSon:
      return 2;
    default:
      return -1;
  }
}

// Reading and writing a number cell share this one mapping. A text column gives nullptr, which
// callers have to test.
double* NumberField(PartEntry& e, int column) {
  switch (column) {
    case kMenge:
      return &e.Menge1;
    case kFaktor:
      return &e.Fakt1;
    case kEP:
      return &e.EP;
    case kGP:
      return &e.GP;
    case kLohn:
      return &e.Preis1_1;
    case kMat:
      return &e.Preis2_1;
    case kFrm:
      return &e.Preis3_1;
    case kGer:
      return &e.Preis4_1;
    case kSon:
      return &e.Preis5_1;
    default:
      return nullptr;
  }
}

// Which cells a part kind lets the user edit: texts, quantity and factor on every row, a price
// only where the kind carries it.
bool CellEditable(const std::string& kind, int column) {
  switch (column) {
    case kBezeichnung:
    case kMenge:
    case kFaktor:
      return true;
    case kLohn:
      return kind == "L" || kind == "S";
    case kMat:
      return kind == "M" || kind == "S";
    case kFrm:
      return kind == "F" || kind == "S";
    case kGer:
      return kind == "G" || kind == "S";
    case kSon:
      return kind == "S" || kind == "X";
    // Kind, number, unit price and total are never typed in: the first two come with an
    // assignment, the others are calculated.
    default:
      return false;
  }
}

bool EmptyRow(const PartEntry& e) {
  // Quantity, factor and prices do not count here, so a row holding only numbers is still empty
  // and is deleted without the confirming second step.
  return e.ST_Art.empty() && e.Bez1.empty();
}

std::string Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

std::string Cut(const QString& text, int width) {
  // The width counts UTF-16 units before the conversion to UTF-8, so an umlaut takes one place and
  // is not cut in half.
  return text.left(width).toStdString();
}

// The entry's total; a wage kind's quantity is minutes of an hourly price.
double Total(const PartEntry& e) {
  const double total = e.Menge1 * e.Fakt1 * e.EP;
  // For kind "L", 90 minutes at factor 1 and a price of 40 give 3600, divided by 60 that is 60.
  // For the other kinds the product stands as it is.
  return TControllKeys::Round2(e.ST_Art == "L" ? total / 60 : total);
}

// The unit price as the kind makes it up.
void UnitPriceByKind(PartEntry& e) {
  // A row with none of these kinds, such as an empty one, keeps its EP. For "S" all five prices
  // add up: 10 + 5 + 0 + 2 + 1 gives 18.
  if (e.ST_Art == "L")
    e.EP = e.Preis1_1;
  else if (e.ST_Art == "M")
    e.EP = TControllKeys::RoundReal(e.Preis1_1 + e.Preis2_1, 2);
  else if (e.ST_Art == "S")
    e.EP =
        TControllKeys::RoundReal(e.Preis1_1 + e.Preis2_1 + e.Preis3_1 + e.Preis4_1 + e.Preis5_1, 2);
  else if (e.ST_Art == "F")
    e.EP = e.Preis3_1;
  else if (e.ST_Art == "G")
    e.EP = e.Preis4_1;
  else if (e.ST_Art == "X")
    e.EP = e.Preis5_1;
}

// ---------------------------------------------------------------- the model

class TPartsModel : public QAbstractTableModel {
 public:
  TPartsModel(TWKLMA_RWK& engine, QObject* parent) : QAbstractTableModel(parent), engine_(engine) {}

  // Set by the grid.
  std::function<bool(int row, int column, const QVariant& value)> CellEdited;
  // Without a function set, the model counts as editable and no row as armed.
  std::function<bool()> ReadOnly;
  std::function<int()> ArmedRow;

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const PartEntry& e = engine_.Items()[size_t(index.row())];
    const int column = index.column() + 1;
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return CellText(e, column, role == Qt::EditRole);
      case Qt::TextAlignmentRole:
        return Decimals(column) >= 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
      case Qt::BackgroundRole:
        // An armed row of 0 matches nothing, since index.row() + 1 starts at 1.
        return ArmedRow && ArmedRow() == index.row() + 1 ? QVariant(QBrush(Qt::red)) : QVariant();
    }
    return {};
  }

  // No dataChanged is emitted here; the handler behind CellEdited refreshes the model itself when
  // it has changed an entry.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || !CellEdited) return false;
    return CellEdited(index.row() + 1, index.column() + 1, value);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const PartEntry& e = engine_.Items()[size_t(index.row())];
    // The read-only state is asked for on each call, so switching it needs no change to the model.
    if (!(ReadOnly && ReadOnly()) && CellEditable(e.ST_Art, index.column() + 1))
      f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
      return section >= 0 && section < kColumns ? QString::fromUtf8(kHeadings[section])
                                                : QVariant();
    return QString::number(section + 1);
  }

  // Since the number of rows is fixed, a content change over the full range is enough even after
  // rows were inserted or deleted.
  void Refresh() { emit dataChanged(index(0, 0), index(kRows - 1, kColumns - 1)); }
  void RefreshRow(int row) { emit dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1)); }

 private:
  static QString CellText(const PartEntry& e, int column, bool editing) {
    switch (column) {
      case kArt:
        return QString::fromStdString(e.ST_Art);
      case kNr:
        return QString::fromStdString(e.Konto);
      case kBezeichnung:
        return QString::fromStdString(e.Bez1);
      default:
        break;
    }
    // The const_cast only serves to reuse NumberField; the value is read through the pointer, not
    // written.
    double* value = NumberField(const_cast<PartEntry&>(e), column);
    if (!value) return {};
    // An empty row shows no zeros.
    if (!editing && e.ST_Art.empty() && *value == 0) return {};
    return QString::fromStdString(controll::FixedText(*value, Decimals(column)));
  }

  TWKLMA_RWK& engine_;
};

// ---------------------------------------------------------------- the cell editors

// The editor of one column: a text of at most 40 characters, or a number of at most seven digits
// before the decimal point and that column's decimals after it.
class TPartCellDelegate : public QStyledItemDelegate {
 public:
  TPartCellDelegate(int column, QObject* parent) : QStyledItemDelegate(parent), column_(column) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    // The base class creates a line edit because the model delivers its edit values as strings.
    // Another kind of editor is passed on without limits.
    if (!line) return editor;
    const int decimals = Decimals(column_);
    if (decimals < 0) {
      // The same 40 as in CellEdited, which cuts the text again when it is stored.
      line->setMaxLength(40);
    } else {
      masterdata::SetNumberMask(line, 7, decimals, true);
    }
    return editor;
  }

 private:
  int column_;
};

// ---------------------------------------------------------------- the table

using TPartsTable = masterdata::TKeyReportingTable;

// The window a widget belongs to: its sub-window in the main window's area, else its top level.
// Focus going to another window (a modal dialog, another module) does not leave the grid.
QWidget* HostOf(QWidget* w) {
  // The sub-window has to be tested as well, because it is not a top-level window: with isWindow()
  // alone the walk would end at the main window, and two modules in its area would look like one.
  for (QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<QMdiSubWindow*>(p) || p->isWindow()) return p;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the grid

class TServicePartsGrid::Impl {
 public:
  // The engine and the service view are held by reference and must outlive the grid. The services
  // are taken over by value.
  Impl(TServicePartsGrid* q, TWKLMA_RWK& engine, TVAccess& service,
       TServicePartsGridServices services)
      : q(q), engine(engine), service(service), s(std::move(services)) {}

  ~Impl() {
    // Views that were never needed are null, and those that failed to open are not active; both
    // are passed over.
    for (auto* view : {&lma, &mat, &lei, &ger, &frm, &lha})
      if (*view && (*view)->Active()) (*view)->Close();
  }

  TServicePartsGrid* q;
  TWKLMA_RWK& engine;
  TVAccess& service;
  TServicePartsGridServices s;

  TPartsModel* model = nullptr;
  TPartsTable* table = nullptr;
  QWidget* bar = nullptr;
  QToolButton* searchButton = nullptr;
  QToolButton* zoomButton = nullptr;
  QToolButton* insertButton = nullptr;
  QToolButton* deleteButton = nullptr;
  QToolButton* dissolveButton = nullptr;

  // LMA_Stamm and the catalogue views MAT_ST, LEI_ST, GER_ST, FRM_ST, LHA_ST, opened on first use.
  std::unique_ptr<TVAccess> lma, mat, lei, ger, frm, lha;

  // Set by every change to the entries, cleared by loading and by a successful save.
  bool partsChanged = false;
  // True from entering the table with a service number until the focus moves to another field of
  // the same window.
  bool active = false;
  bool hasWage = false;
  bool readOnlyLook = false;
  bool zoomed = false;
  // The row marked for deletion, counted from 1; 0 means none.
  int armed = 0;

  // The row must lie between 1 and kRows. ActiveRow() gives 0 when there is no current cell, so
  // that case has to be sorted out before the call.
  PartEntry& Entry(int row) { return engine.Items()[size_t(row - 1)]; }

  // A view of table number `table` opened through the window's service object; nullptr when it
  // cannot be opened.
  TVAccess* Opened(std::unique_ptr<TVAccess>& view, TableId table, const char* tableName,
                   const char* name) {
    if (view && view->Active()) return view.get();
    if (!s.Controll) return nullptr;
    // A view whose opening failed earlier is kept and tried again at the next call, under the same
    // names.
    if (!view) {
      view = std::make_unique<TVAccess>(name);
      view->SetTableName(tableName);
    }
    if (!s.Controll->OpenTable(table, *view) || !view->Active()) return nullptr;
    return view.get();
  }

  TVAccess* PartsView() { return Opened(lma, kTableServiceParts, "LMA_Table", "LMA_Stamm"); }

  TVAccess* CatalogueView(char kind) {
    switch (kind) {
      case 'M':
        return Opened(mat, kTableMaterial, "MAT_Table", "MAT_ST");
      case 'S':
        return Opened(lei, kTableService, "LEI_Table", "LEI_ST");
      case 'G':
        return Opened(ger, kTableDevice, "GER_Table", "GER_ST");
      case 'F':
        return Opened(frm, kTableOutsideService, "FRM_Table", "FRM_ST");
      case 'L':
        return Opened(lha, kTableWageKind, "LHA_Table", "LHA_ST");
      // Kind 'X' has no catalogue and ends up here, so Fuelle_Stueckliste leaves the row alone for
      // it.
      default:
        return nullptr;
    }
  }

  // The keys follow the buttons: SetReadOnlyLook disables these, and with them Key() stops
  // handling its shortcuts.
  bool KeysEnabled() const { return insertButton->isEnabled() && deleteButton->isEnabled(); }

  // The cost fields follow the list: parts share plus the own share split off on entering.
  void UpdateCosts() {
    if (!active) return;
    engine.Kalk_LeiWithLMA(service);
    if (q->CostsChanged) q->CostsChanged();
  }

  // An entry changed: marked, shown, and the costs recalculated.
  void EntriesChanged() {
    partsChanged = true;
    model->Refresh();
    UpdateCosts();
  }

  void InsertRowAt(int row) {
    auto& items = engine.Items();
    // Runs from the bottom upwards so that each entry is copied before it is overwritten. The
    // entry in the last row drops out of the list.
    for (int i = kRows - 1; i >= row; --i) items[size_t(i)] = items[size_t(i - 1)];
    items[size_t(row - 1)] = PartEntry{};
  }

  void DeleteRowAt(int row) {
    auto& items = engine.Items();
    // Runs downwards for the same reason, and the last row becomes free.
    for (int i = row - 1; i < kRows - 1; ++i) items[size_t(i)] = items[size_t(i + 1)];
    items[size_t(kRows - 1)] = PartEntry{};
  }

  void Disarm() {
    if (armed == 0) return;
    const int row = armed;
    // Cleared before the repaint at the end, because the model asks for the armed row while
    // painting. The old number is kept to know which row to refresh.
    armed = 0;
    table->setPalette(QPalette());
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->clearSelection();
    // Clearing the selection leaves the current cell in place, so that one cell is selected again.
    if (const QModelIndex current = table->currentIndex(); current.isValid())
      table->selectionModel()->select(current, QItemSelectionModel::Select);
    model->RefreshRow(row);
  }

  // The armed row is browsed as a whole and shows red, selected or not.
  void Arm(int row) {
    armed = row;
    QPalette red = table->palette();
    red.setColor(QPalette::Highlight, Qt::red);
    red.setColor(QPalette::HighlightedText, Qt::white);
    table->setPalette(red);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->selectRow(row - 1);
    model->RefreshRow(row);
  }

  // Returning false rejects the input and leaves the entry untouched. The row and column count
  // from 1.
  bool CellEdited(int row, int column, const QVariant& value) {
    if (readOnlyLook) return false;
    PartEntry& e = Entry(row);
    if (!CellEditable(e.ST_Art, column)) return false;
    if (column == kBezeichnung) {
      const std::string text = Cut(value.toString(), 40);
      // Unchanged text is accepted without marking the list as changed.
      if (text == e.Bez1) return true;
      e.Bez1 = text;
    } else {
      double number = 0;
      const std::string text = value.toString().trimmed().toStdString();
      if (!controll::ParseNumberText(text, &number)) return false;
      double* field = NumberField(e, column);
      if (!field) return false;
      *field = controll::Stored(number);
      if (column == kMenge || column == kFaktor) RechneGP(row);
    }
    // The unit price has to be settled first, because Total multiplies by it. Every accepted
    // change passes here, so a new material price reaches EP, GP and the costs in one go.
    UnitPriceByKind(e);
    e.GP = Total(e);
    EntriesChanged();
    return true;
  }

  // Marks the list and repaints the row but leaves the costs alone; CellEdited updates those
  // afterwards through EntriesChanged.
  void RechneGP(int row) {
    PartEntry& e = Entry(row);
    e.GP = e.EP == 0 ? 0 : Total(e);
    partsChanged = true;
    model->RefreshRow(row);
  }

  void Assign() {
    // The bar is shown only while the grid is active and editable, so a hidden bar also blocks F2
    // and a click into the kind column.
    if (readOnlyLook || bar->isHidden() || !s.PickPart) return;
    const std::optional<TPartChoice> choice = s.PickPart(q);
    // No choice means the picker was left without a result, and the row stays as it is.
    if (choice) q->Fuelle_Stueckliste(choice->kind, choice->position);
  }

  void Entered() {
    if (active) return;
    // Without a service number the grid does not become active, so the owner is told again the
    // next time the focus comes in.
    if (Trimmed(service.FieldText("L_Konto")).empty()) {
      bar->hide();
      if (q->EnteredWithoutNumber) q->EnteredWithoutNumber();
      return;
    }
    active = true;
    bar->setVisible(!readOnlyLook);
    model->Refresh();
    // The counterpart of Kalk_LeiWithLMA in Left() and UpdateCosts(): one call on entering, the
    // other on each change and on leaving.
    engine.Kalk_LeiWithOutLMA(service);
    CurrentCellHint();
  }

  void Left() {
    if (!active) return;
    active = false;
    bar->hide();
    // Called directly because UpdateCosts() does nothing once active is false.
    engine.Kalk_LeiWithLMA(service);
    if (q->CostsChanged) q->CostsChanged();
    if (q->Hint) q->Hint(QString());
  }

  void FocusChanged(QWidget* old, QWidget* now) {
    // A cell editor is a descendant of the table, so opening one does not count as leaving.
    auto inside = [this](QWidget* w) { return w && (w == table || table->isAncestorOf(w)); };
    const bool wasInside = inside(old), isInside = inside(now);
    if (!wasInside && isInside) {
      Entered();
    } else if (wasInside && !isInside && now && HostOf(now) == HostOf(table)) {
      // Reached only if the new focus is in the same window. When the application loses the focus,
      // now is null and the grid stays active.
      Left();
    }
  }

  void CurrentCellHint() {
    if (!q->Hint) return;
    const int row = q->ActiveRow(), column = q->ActiveColumn();
    // Stays empty for the other columns, which clears a hint shown before.
    QString hint;
    if (column == kMenge)
      hint = QStringLiteral("F2 = Neue Zuweisung!");
    else if (column == kEP && row > 0 && Entry(row).ST_Art == "M")
      hint = QStringLiteral("F3 = Lieferantenpreise!");
    q->Hint(hint);
  }

  // True means the key is used up here; false leaves it to the table, for instance to move the
  // cursor or open an editor.
  bool Key(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!KeysEnabled()) return false;
    switch (event->key()) {
      case Qt::Key_Escape:
        if (q->EscapePressed) q->EscapePressed();
        return true;
      case Qt::Key_Insert:
        q->InsertARow();
        return true;
      case Qt::Key_Delete:
        q->DeleteARow();
        return true;
      case Qt::Key_F2:
        Assign();
        return true;
      case Qt::Key_F3:
        q->ShowSupplierPrices();
        return true;
      default:
        return false;
    }
  }

  // The grid exchanged two rows: the entries follow, the header stays in row order.
  void RowMoved(int oldVisual, int newVisual) {
    QHeaderView* header = table->verticalHeader();
    {
      // Moving the section back would raise sectionMoved again and lead straight back into this
      // method, hence the blocker.
      const QSignalBlocker block(header);
      header->moveSection(newVisual, oldVisual);
    }
    // The header has already been put back, so in read-only state a drag leaves no trace.
    if (readOnlyLook || oldVisual == newVisual) return;
    // The two entries change places and those between stay: dragging row 2 onto row 5 swaps 2 and
    // 5, while 3 and 4 do not move. Visual positions can serve as indexes because the header is
    // always restored.
    std::swap(engine.Items()[size_t(oldVisual)], engine.Items()[size_t(newVisual)]);
    Disarm();
    EntriesChanged();
    // The blocked signal also kept the table from noticing the move back, so it is repainted
    // explicitly.
    table->viewport()->update();
  }

  // Only the scroll bars change here; the enlarging itself is up to whoever handles ZoomChanged.
  void SetZoom(bool on) {
    zoomed = on;
    table->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (q->ZoomChanged) q->ZoomChanged(on);
  }
};

TServicePartsGrid::TServicePartsGrid(masterdata::TWKLMA_RWK& engine, TVAccess& service,
                                     TServicePartsGridServices services, QWidget* parent)
    : QWidget(parent), d_(std::make_unique<Impl>(this, engine, service, std::move(services))) {
  Impl& d = *d_;
  d.model = new TPartsModel(engine, this);
  d.model->CellEdited = [&d](int row, int column, const QVariant& value) {
    return d.CellEdited(row, column, value);
  };
  d.model->ReadOnly = [&d] { return d.readOnlyLook; };
  d.model->ArmedRow = [&d] { return d.armed; };

  d.table = new TPartsTable(this);
  d.table->setObjectName(QStringLiteral("Stueckliste"));
  // The model comes before the widths and the stretch mode below, since the header has no sections
  // without it.
  d.table->setModel(d.model);
  d.table->setToolTip(QStringLiteral("F2 = Zuweisen!"));
  d.table->setStatusTip(QStringLiteral(
      "F2 = zuweisen Material, Leistungen, Fremdleistungen, Geräte und Sonstiges! F3 bei Material "
      "= Lieferantenpreise!"));
  d.table->setSelectionMode(QAbstractItemView::SingleSelection);
  d.table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::EditKeyPressed);
  d.table->verticalHeader()->setSectionsMovable(true);
  d.table->verticalHeader()->setDefaultSectionSize(d.table->fontMetrics().height() + 6);
  d.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // EP and GP are calculated and never open an editor, so they get no delegate. The table is made
  // the parent because setting a delegate does not pass on ownership.
  for (int column = kBezeichnung; column <= kColumns; ++column)
    if (column != kEP && column != kGP)
      d.table->setItemDelegateForColumn(column - 1, new TPartCellDelegate(column, d.table));
  const int widths[kColumns] = {34, 80, 200, 72, 52, 64, 70, 58, 58, 58, 58, 58};
  for (int c = 0; c < kColumns; ++c) d.table->setColumnWidth(c, widths[c]);
  // The text takes what the window leaves, so that the prices stay in sight without scrolling.
  d.table->horizontalHeader()->setSectionResizeMode(kBezeichnung - 1, QHeaderView::Stretch);
  d.table->OnKey = [&d](QKeyEvent* event) { return d.Key(event); };
  d.table->OnCurrentChanged = [&d](const QModelIndex& current, const QModelIndex&) {
    // Moving within the armed row keeps it armed; leaving it calls the deletion off.
    if (d.armed != 0 && (!current.isValid() || current.row() + 1 != d.armed)) d.Disarm();
    d.CurrentCellHint();
  };
  connect(d.table, &QAbstractItemView::clicked, this, [&d](const QModelIndex& index) {
    if (index.column() + 1 == kArt) d.Assign();
  });
  // Cells in the kind column are never editable, so a double click there opens no editor and can
  // insert a row instead.
  connect(d.table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() + 1 == kArt) InsertARow();
  });
  connect(d.table->verticalHeader(), &QHeaderView::sectionMoved, this,
          [&d](int, int oldVisual, int newVisual) { d.RowMoved(oldVisual, newVisual); });
  // The signal covers the whole application, so FocusChanged has to sort out which changes concern
  // this table.
  connect(qApp, &QApplication::focusChanged, this,
          [&d](QWidget* old, QWidget* now) { d.FocusChanged(old, now); });

  d.bar = new QWidget(this);
  d.bar->setObjectName(QStringLiteral("ButtonBar"));
  auto* barLayout = new QHBoxLayout(d.bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(d.bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The focus stays in the grid while a button acts on its active row.
    b->setFocusPolicy(Qt::NoFocus);
    barLayout->addWidget(b);
    return b;
  };
  d.searchButton = button("SpeedButton_zuweisungsuchen", QStringLiteral("Suchen (F2)"),
                          QStringLiteral("Neue Zuweisung suchen = F2!"));
  d.zoomButton = button("_SB_STKLZoom", QStringLiteral("Zoom"),
                        QStringLiteral("Stückliste vergrößert / verkleinert anzeigen!"));
  d.insertButton = button("_SB_STKLEinf", QStringLiteral("Einfügen (Einfg)"), QString());
  d.deleteButton = button("_SB_STKLEntf", QStringLiteral("Löschen (Entf)"), QString());
  d.dissolveButton = button("SpeedButton1", QStringLiteral("Auflösen"), QString());
  barLayout->addStretch();
  connect(d.searchButton, &QToolButton::clicked, this, [&d] { d.Assign(); });
  connect(d.zoomButton, &QToolButton::clicked, this, [&d] { d.SetZoom(!d.zoomed); });
  connect(d.insertButton, &QToolButton::clicked, this, [this] { InsertARow(); });
  connect(d.deleteButton, &QToolButton::clicked, this, [this] { DeleteARow(); });
  connect(d.dissolveButton, &QToolButton::clicked, this, [this] { Aufloesen(); });
  // Stays hidden until Entered() shows it.
  d.bar->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(d.table, 1);
  layout->addWidget(d.bar);
}

TServicePartsGrid::~TServicePartsGrid() {
  // The focus signal must not reach a grid half destroyed.
  disconnect(qApp, nullptr, this, nullptr);
  // The table and its model call into the state below; they go first.
  delete d_->table;
  delete d_->model;
}

bool TServicePartsGrid::PartsChanged() const {
  return d_->partsChanged;
}

void TServicePartsGrid::SetPartsChanged(bool changed) {
  d_->partsChanged = changed;
}

bool TServicePartsGrid::Active() const {
  return d_->active;
}

bool TServicePartsGrid::HasWage() const {
  return d_->hasWage;
}

// Switching on also calls off a pending deletion. Switching off brings the bar back only if the
// grid is active at that moment.
void TServicePartsGrid::SetReadOnlyLook(bool on) {
  Impl& d = *d_;
  d.readOnlyLook = on;
  for (QToolButton* b :
       {d.searchButton, d.zoomButton, d.insertButton, d.deleteButton, d.dissolveButton})
    b->setEnabled(!on);
  d.table->verticalHeader()->setSectionsMovable(!on);
  if (on) {
    d.Disarm();
    d.bar->hide();
  } else if (d.active) {
    d.bar->show();
  }
  d.model->Refresh();
}

bool TServicePartsGrid::ButtonBarVisible() const {
  // Tests the bar's own hidden flag, so the answer does not depend on whether the surrounding
  // window is on screen.
  return !d_->bar->isHidden();
}

// A stored list longer than the grid's rows is shown in part and never written back.
const QString kTooManyParts = QStringLiteral(
    "Die Stückliste hat mehr als 199 Teile; es werden nur die ersten 199 angezeigt. Sie kann "
    "hier nicht gespeichert werden.");

void TServicePartsGrid::Lese_Stueckliste() {
  Impl& d = *d_;
  d.partsChanged = false;
  d.Disarm();
  TVAccess* parts = d.PartsView();
  if (!parts) {
    // If the parts table cannot be opened, the list is emptied rather than left with the entries
    // of the service shown before.
    d.engine.ClearItems();
    d.hasWage = false;
    d.model->Refresh();
    return;
  }
  d.engine.Read_Parts(d.hasWage, *parts, d.service);
  d.model->Refresh();
  if (d.engine.TooManyParts())
    CurrentMessageService().Show(MessageKind::Warning, kCaption, kTooManyParts);
}

bool TServicePartsGrid::SchreibeStueckliste() {
  Impl& d = *d_;
  TVAccess* parts = d.PartsView();
  // This case returns false without a message; a failed write shows one below.
  if (!parts) return false;
  d.table->setUpdatesEnabled(false);
  d.engine.Write_Parts(*parts, d.service);
  d.table->setUpdatesEnabled(true);
  const int16_t status = d.engine.WriteStatus();
  // After a failure partsChanged keeps its value, so the unsaved state remains visible to the
  // owner.
  if (status != 0) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        status == TWKLMA_RWK::kTooManyPartsStatus
            ? kTooManyParts
            : QStringLiteral("Die Stückliste konnte nicht gespeichert werden (Status %1).")
                  .arg(status));
    return false;
  }
  d.partsChanged = false;
  return true;
}

int16_t TServicePartsGrid::DeleteParts() {
  TVAccess* parts = d_->PartsView();
  // The result is a Btrieve status, so a view that cannot be opened is reported in the same form.
  if (!parts) return btrieve::status::kFileNotOpen;
  return d_->engine.DeleteParts(*parts, d_->service);
}

// Neither partsChanged nor the costs are touched here.
void TServicePartsGrid::ClearParts() {
  d_->Disarm();
  d_->engine.ClearItems();
  d_->model->Refresh();
}

void TServicePartsGrid::Redraw() {
  d_->model->Refresh();
}

void TServicePartsGrid::Fuelle_Stueckliste(char kind, uint32_t position) {
  Impl& d = *d_;
  const int row = ActiveRow();
  if (row == 0 || d.readOnlyLook) return;
  TVAccess* catalogue = d.CatalogueView(kind);
  if (!catalogue) return;
  d.Disarm();
  // Total divides wage entries by 60, so a quantity of 60 there comes to exactly one unit price,
  // as 1 does for the other kinds: 60 × 1 × 40 / 60 is 40.
  if (d.engine.FillParts(d.service, *catalogue, row, kind, position, kind == 'L' ? 60 : 1, true))
    d.partsChanged = true;
  d.model->Refresh();
  // Tests the flag and not the result of this fill, so earlier changes also lead to a
  // recalculation.
  if (d.partsChanged) d.UpdateCosts();
  SetActiveCell(row, kMenge);
}

void TServicePartsGrid::InsertARow() {
  Impl& d = *d_;
  const int row = ActiveRow();
  if (row == 0 || d.readOnlyLook) return;
  // Disarming comes before the shift; afterwards the armed number would point to a different
  // entry.
  d.Disarm();
  d.InsertRowAt(row);
  d.EntriesChanged();
}

void TServicePartsGrid::DeleteARow() {
  Impl& d = *d_;
  const int row = ActiveRow();
  if (row == 0 || d.readOnlyLook) return;
  // Deleting takes two steps: the first call only arms a filled row and turns it red, the second
  // one on the same row removes it. An empty row goes at once.
  if (d.armed != row && !EmptyRow(d.Entry(row))) {
    d.Arm(row);
    return;
  }
  d.Disarm();
  d.DeleteRowAt(row);
  d.EntriesChanged();
}

void TServicePartsGrid::Aufloesen() {
  Impl& d = *d_;
  int row = ActiveRow();
  // Only a row of kind "S" has a parts list of its own that can take its place.
  if (row == 0 || d.readOnlyLook || d.Entry(row).ST_Art != "S" || !d.s.Controll) return;
  d.Disarm();
  // LEI_KLK and LMA_K live for this dissolving only.
  TVAccess leiKlk("LEI_KLK"), lmaK("LMA_K");
  leiKlk.SetTableName("LEI_Table");
  lmaK.SetTableName("LMA_Table");
  if (!d.s.Controll->OpenTable(kTableService, leiKlk) || !leiKlk.Active()) return;
  if (!d.s.Controll->OpenTable(kTableServiceParts, lmaK) || !lmaK.Active()) {
    leiKlk.Close();
    return;
  }
  leiKlk.SetIndexNumber(0);
  leiKlk.Clear();
  leiKlk.SetFieldValue("L_Konto", Trimmed(d.Entry(row).Konto));
  // If the service is not found, the list stays as it is and only the two views are closed.
  if (leiKlk.GetEqual() == 0) {
    // The dissolved service's parts as its own list reads them.
    TWKLMA_RWK dissolved;
    bool wage = false;
    dissolved.Read_Parts(wage, lmaK, leiKlk);
    int count = dissolved.Count();
    // A part that is the shown service itself would put it into its own list: nothing is taken.
    for (int k = 0; k < count; ++k) {
      const PartEntry& p = dissolved.Items()[size_t(k)];
      // Setting count to 0 ends this loop and also skips the two steps after it, so one unsuitable
      // part stops the whole dissolving.
      if (!d.engine.Assignable(d.service, p.ST_Art, p.Konto)) count = 0;
    }
    for (int k = 0; k < count; ++k) {
      // The first part replaces the dissolved row, and each further one gets a new row below. With
      // three parts at row 4, they fill rows 4 to 6 and the old row 5 becomes row 7.
      d.Entry(row) = dissolved.Items()[size_t(k)];
      if (k + 1 == count) break;
      if (row == kRows) break;  // the list is full: the rest is not taken over
      ++row;
      d.InsertRowAt(row);
    }
    if (count > 0) {
      d.EntriesChanged();
      // row now stands on the last part taken over. ActiveColumn() may be 0, which SetActiveCell
      // would ignore, hence the minimum of 1.
      SetActiveCell(row, std::max(1, ActiveColumn()));
    }
  }
  lmaK.Close();
  leiKlk.Close();
}

void TServicePartsGrid::RechneGP() {
  if (const int row = ActiveRow()) d_->RechneGP(row);
}

void TServicePartsGrid::ShowSupplierPrices() {
  Impl& d = *d_;
  const int row = ActiveRow();
  // Both the switch and the function have to be provided by the window; otherwise F3 is used up
  // without effect.
  if (row == 0 || d.readOnlyLook || !d.s.UseSupplierPrices || !d.s.SupplierPrices) return;
  PartEntry& e = d.Entry(row);
  if (e.ST_Art != "M" || Trimmed(e.Konto).empty()) return;
  masterdata::TLiefPreisInit init;
  init.mode = 0;
  init.editable = false;
  init.convert = d.s.Euro;
  init.articleNo = QString::fromStdString(Trimmed(e.Konto));
  init.supplierNo = QString::fromStdString(Trimmed(e.Lief1));
  const masterdata::TLiefPreisResult result = d.s.SupplierPrices(this, init);
  // An empty article or supplier number means nothing was chosen, and the entry is left alone.
  if (!result.articleNo.isEmpty() && !result.supplierNo.isEmpty()) {
    PartEntry& chosen = d.Entry(row);
    chosen.Konto = Cut(result.articleNo.trimmed(), 15);
    if (TVAccess* material = d.CatalogueView('M')) {
      material->SetIndexNumber(0);
      material->Clear();
      material->SetFieldValue("M_Konto", chosen.Konto);
      material->GetEqual();
    }
    chosen.Lief1 = Cut(result.supplierNo.trimmed(), 10);
    // The chosen price becomes the material share; EP is then formed from the prices and GP from
    // EP, so this order has to stay.
    chosen.Preis2_1 = result.calculatedPurchasePrice;
    chosen.EP = TControllKeys::RoundReal(
        chosen.Preis1_1 + chosen.Preis2_1 + chosen.Preis3_1 + chosen.Preis4_1 + chosen.Preis5_1, 2);
    chosen.GP = Total(chosen);
    d.EntriesChanged();
  }
  d.model->Refresh();
}

int TServicePartsGrid::ActiveRow() const {
  const QModelIndex current = d_->table->currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

int TServicePartsGrid::ActiveColumn() const {
  const QModelIndex current = d_->table->currentIndex();
  return current.isValid() ? current.column() + 1 : 0;
}

void TServicePartsGrid::SetActiveCell(int row, int column) {
  // Positions outside the grid are ignored, and the current cell stays where it is.
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  d_->table->setCurrentIndex(d_->model->index(row - 1, column - 1));
}

int TServicePartsGrid::ArmedRow() const {
  return d_->armed;
}

QTableView* TServicePartsGrid::Table() const {
  return d_->table;
}
