/*
 * Shows open items as an editable dunning list and their history as a read-only list, and fills a
 * panel with the dunning data of one item. Each page opens its own table on its first Refresh,
 * loads the rows through that table object and hands them to its model, which holds the copy the
 * grid paints. An edit in the dunning list runs the other way: the grid calls setData on the
 * model, which asks the page's Post to write the record and takes over the new row only if that
 * succeeds. History rows are deleted by ID and the list is then read again. The panel works
 * without a table and only moves values between an OpenItem and its line edits.
 */
#include "receivables/forms/OPDunningPages.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WaitCursor.h"
#include "receivables/core/Dunning.h"
#include "receivables/core/OpenItemBooking.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Offene Posten");

// The text ends in a space, so a count of 3 gives "3 Einträge ".
QString Count(int rows) {
  return QString::number(rows) + QStringLiteral(" Einträge ");
}

// An empty QVariant tells the view to use its own palette, so rows without a font colour keep the
// default text colour.
QVariant Colours(const TRowColours& colours, int role) {
  if (role == Qt::BackgroundRole) return colours.background;
  if (role == Qt::ForegroundRole && colours.font) return *colours.font;
  return {};
}

// "M St.": a spin editor over the record's levels.
class LevelDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the editor and its range are set up here. The base delegate moves the value in and out
  // through the spin box's value property, which is why the model must answer Qt::EditRole with a
  // number.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, kHighestDunningLevel);
    return spin;
  }
};

// A list read only in part: what was read is shown.
void ReadError(const QString& table, int16_t status) {
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Fehler beim Lesen der Liste (%1, Status %2).").arg(table).arg(status));
}

QTreeView* Grid(QWidget* parent, QAbstractItemModel* model, const QString& name) {
  auto* grid = new QTreeView(parent);
  grid->setObjectName(name);
  grid->setRootIsDecorated(false);
  // Lets the view measure one row instead of all of them, which holds only while all rows have the
  // same height.
  grid->setUniformRowHeights(true);
  // The models supply a background for each row themselves, based on row number and record state,
  // so the view's own striping stays off.
  grid->setAlternatingRowColors(false);
  grid->setModel(model);
  grid->header()->setSectionResizeMode(QHeaderView::Interactive);
  return grid;
}

// Adds a row with a bold title on the left and a count label on the right. The count label goes
// back through the reference, because the page needs it for every Refresh. Both labels belong to
// parent.
QLabel* Header(QWidget* parent, const QString& text, QLabel*& count, QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  auto* title = new QLabel(text, parent);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  count = new QLabel(parent);
  count->setObjectName(QStringLiteral("CountLabel"));
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(count);
  layout->addLayout(row);
  return title;
}

}  // namespace

// ---- The dunning list

void TDunningListModel::SetRows(std::vector<OpenItem> rows) {
  // The reset pair must enclose the swap of rows_, so that views drop indexes into the old list.
  // It also clears the grid's current row, which Refresh sets again.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int TDunningListModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children. Returning the row count for a valid parent would make the tree view
  // treat every row as a branch with the whole list below it.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TDunningListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TDunningListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  const OpenItem& item = rows_[size_t(index.row())];
  // Colours are answered before any column is looked at, so they apply to the whole row and follow
  // its dunning level.
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole)
    return Colours(DunningRowColours(index.row(), item.Mahnstufe), role);
  if (index.column() == kMahnen && role == Qt::CheckStateRole)
    return item.nunmahnen == 1 ? Qt::Checked : Qt::Unchecked;
  // The number itself goes to the spin editor, while the display role further down returns it as
  // text.
  if (index.column() == kMahnstufe && role == Qt::EditRole) return item.Mahnstufe;
  // From the level column onwards cells are right-aligned, except for the dunning date, which
  // stays left.
  if (role == Qt::TextAlignmentRole && index.column() >= kMahnstufe)
    return int(index.column() == kMahndatum ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kKonto:
      return item.Konto;
    case kBelegNr:
      return item.BelegNr;
    case kBelegdatum:
      return GridDateText(item.Belegdatum);
    case kErwartet:
      return GridDateText(item.ZlGerWartet);
    case kBuchtext:
      return item.Buchtext;
    case kMahnstufe:
      return QString::number(item.Mahnstufe);
    case kMahndatum:
      return DunningDateText(item);
    case kOffen:
      return GridAmountText(item.Nochoffen);
    case kZahlbetrag:
      return GridAmountText(item.Bezahlt);
    default:
      return {};
  }
}

// Accepts just two edits, the check box and the level. The change is made on a copy, and rows_ is
// touched only after the poster has agreed, so a failed save leaves the old value on screen.
bool TDunningListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || size_t(index.row()) >= rows_.size() || !editable_) return false;
  OpenItem edited = rows_[size_t(index.row())];
  if (index.column() == kMahnen && role == Qt::CheckStateRole) {
    // Qt::Checked alone stores 1; any other value stores 0.
    edited.nunmahnen = value.toInt() == Qt::Checked ? 1 : 0;
  } else if (index.column() == kMahnstufe && role == Qt::EditRole) {
    bool ok = false;
    const int level = value.toInt(&ok);
    if (!ok) return false;
    edited.Mahnstufe = ClampLevel(level);
  } else {
    return false;
  }
  // The poster takes edited by reference and may replace it with the full record it saved. Without
  // a poster the change stays in the model alone.
  if (poster_ && !poster_(index.row(), edited)) return false;
  rows_[size_t(index.row())] = edited;
  // The whole row is announced, since a new level also changes the row's colours and may change
  // its other cells.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumns - 1));
  return true;
}

QVariant TDunningListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The texts are picked by column number, so their order must match the column constants. With
  // ten entries, kColumns must not exceed ten.
  static const char* const kHeaders[] = {"Mahnen",   "Konto",     "BelegNr", "Belegdatum",
                                         "erwartet", "Buchtext",  "M St.",   "Mahndatum",
                                         "Offen",    "Zahlbetrag"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

Qt::ItemFlags TDunningListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // When editing is off neither the check box nor the spin editor is offered, and setData refuses
  // as well.
  if (!editable_) return flags;
  if (index.column() == kMahnen) flags |= Qt::ItemIsUserCheckable;
  if (index.column() == kMahnstufe) flags |= Qt::ItemIsEditable;
  return flags;
}

// ---- The history

void THistoryListModel::SetRows(std::vector<HistoryEntry> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int THistoryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int THistoryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant THistoryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  const HistoryEntry& e = rows_[size_t(index.row())];
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole)
    return Colours(HistoryRowColours(index.row(), e.EinAus), role);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kID:
      return QString::number(e.ID);
    case kKonto:
      return e.Konto;
    case kBelegNr:
      return e.BelegNr;
    case kBelegDatum:
      return GridDateText(e.BelegDatum);
    case kBetrag:
      return GridAmountText(e.Betrag);
    case kSkontoDatum:
      return GridDateText(e.SkontoDatum);
    case kSkontoProz:
      return GridAmountText(e.SkontoProz);
    case kTermin:
      return GridDateText(e.ZlgErwartet);
    case kZahldatum:
      return GridDateText(e.Zahldatum);
    case kBezahlt:
      return GridAmountText(e.Bezahlt);
    case kSkonto:
      return GridAmountText(e.SkontoWert);
    case kAusstand:
      return GridAmountText(e.nochOffen);
    case kBearbeiter:
      return e.Bearbeitet;
    case kBearbDatum:
      return EditedAtText(e.bearbeitetAm);
    case kStatus:
      return HistoryStatusText(e.Status);
    case kEinAus:
      return DirectionText(e.EinAus);
    default:
      return {};
  }
}

QVariant THistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Sixteen texts, picked by column number; a new column needs its text at the same position and
  // its own case in data().
  static const char* const kHeaders[] = {
      "ID",     "Konto",     "Belegnr.", "Bel.-Datum", "Betrag",   "Sk.-Termin", "Soll-Skonto %",
      "Termin", "Zahldatum", "Bezahlt",  "Skonto",     "Ausstand", "Bearbeiter", "Bearb. Datum",
      "Status", "EA"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

}  // namespace receivables

using namespace receivables;

// ---- The page "Mahnen"

TOPDunningPage::TOPDunningPage(TForm_Controll* controll, QWidget* parent)
    : QWidget(parent), controll_(controll) {
  setObjectName(QStringLiteral("TSMahnen"));
  auto* layout = new QVBoxLayout(this);
  Header(this, QStringLiteral("Offene Posten - Mahnliste"), count_, layout);
  model_ = new TDunningListModel(this);
  // The model is a child of the page, so the captured pointer stays valid for as long as the grid
  // can send edits.
  model_->SetPoster([this](int row, OpenItem& edited) { return Post(row, edited); });
  grid_ = ::receivables::Grid(this, model_, QStringLiteral("dxDBGrid1"));
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
  // The view does not take ownership of a delegate, so the grid is given as its parent to have it
  // deleted.
  grid_->setItemDelegateForColumn(TDunningListModel::kMahnstufe, new LevelDelegate(grid_));
  layout->addWidget(grid_, 1);
  items_ = std::make_unique<TVAccess>("OPTBL");
  items_->SetTableName("OP_Table");
}

// Defined here, where TVAccess is a complete type, as deleting the table object requires.
TOPDunningPage::~TOPDunningPage() = default;

void TOPDunningPage::SetReadOnly(bool readOnly) {
  model_->SetEditable(!readOnly);
}

void TOPDunningPage::Refresh() {
  // A failed open is tried again on the next Refresh. Until it succeeds the list is empty, and
  // status stays 0, so no read error is reported.
  if (!opened_) opened_ = controll_ && controll_->OpenTable(kTableOp, *items_);
  int16_t status = 0;
  model_->SetRows(opened_ ? LoadDunningList(*items_, &status) : std::vector<OpenItem>());
  // Comes after SetRows, so the rows that could be read are already in the grid when the message
  // appears.
  if (status != 0) ReadError(QStringLiteral("OP_Table"), status);
  count_->setText(Count(model_->rowCount()));
  // The model reset has dropped the current row; the first one is selected again if there is one.
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

// The edit lands on the item as stored now; a changed level clears what the stored level set.
bool TOPDunningPage::Post(int row, OpenItem& edited) {
  // Runs inside setData, before the model changes its row, so Rows() still holds the values the
  // user saw. On success edited is overwritten with the saved record, and false makes the model
  // keep the old row.
  if (!opened_) return false;
  items_->SetIndexNumber(kOpKeyId);
  items_->Clear();
  items_->SetFieldValue("ID", int64_t(edited.ID));
  int16_t status = items_->GetEqual();
  if (status == 0) {
    // The record is read afresh and only the edited fields are carried over, so changes made to
    // its other fields since the list was loaded are kept.
    OpenItem stored = OpenItemFromBuffer(*items_);
    const OpenItem& shown = model_->Rows()[size_t(row)];
    stored.nunmahnen = edited.nunmahnen;
    // The comparison is with the level on screen, not the stored one. Ticking only the check box
    // therefore leaves the stored level alone, even if it has changed since loading.
    if (edited.Mahnstufe != shown.Mahnstufe) {
      // Must run before the new level is assigned, because it needs the old one. With 2 stored and
      // 1 entered, it is called with 2, and then the level becomes 1.
      ClearChangedLevel(stored, stored.Mahnstufe);
      stored.Mahnstufe = edited.Mahnstufe;
    }
    OpenItemToBuffer(stored, *items_);
    status = items_->Update();
    if (status == 0) {
      edited = stored;
      return true;
    }
  }
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Der offene Posten %1 konnte nicht gespeichert werden (OP, Status %2).")
          .arg(edited.BelegNr)
          .arg(status));
  return false;
}

// ---- The page "Historie"

TOPHistoryPage::TOPHistoryPage(TForm_Controll* controll, QWidget* parent)
    : QWidget(parent), controll_(controll) {
  setObjectName(QStringLiteral("TSHistorie"));
  auto* layout = new QVBoxLayout(this);
  Header(this, QStringLiteral("Offene Posten - Historie"), count_, layout);
  model_ = new THistoryListModel(this);
  grid_ = ::receivables::Grid(this, model_, QStringLiteral("dxDBGrid2"));
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // selectedRows() reports only rows selected across all columns, so the deletion depends on
  // selecting whole rows.
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  QAction* remove = menu_->addAction(QStringLiteral("Einträge aus Historie löschen"));
  remove->setObjectName(QStringLiteral("EintrgeausHistorielschen1"));
  connect(remove, &QAction::triggered, this, [this] { DeleteHistoryEntries(); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The position arrives in viewport coordinates, hence the mapping through the viewport rather
    // than the grid.
    if (!readOnly_) menu_->popup(grid_->viewport()->mapToGlobal(at));
  });
  layout->addWidget(grid_, 1);
  history_ = std::make_unique<TVAccess>("OPHTBL");
  history_->SetTableName("OPH_Table");
}

TOPHistoryPage::~TOPHistoryPage() = default;

void TOPHistoryPage::Refresh() {
  if (!opened_) opened_ = controll_ && controll_->OpenTable(kTableOph, *history_);
  int16_t status = 0;
  model_->SetRows(opened_ ? LoadHistoryList(*history_, &status) : std::vector<HistoryEntry>());
  if (status != 0) ReadError(QStringLiteral("OPH_Table"), status);
  count_->setText(Count(model_->rowCount()));
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

void TOPHistoryPage::DeleteHistoryEntries() {
  // Checked here too, so the action does nothing in read-only mode however it is triggered.
  if (readOnly_ || !opened_) return;
  std::set<int> rows;
  for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) rows.insert(index.row());
  if (rows.empty()) return;
  MessageService& messages = CurrentMessageService();
  if (messages.Ask(MessageKind::Question, kCaption,
                   QStringLiteral("Sollen die markierten Einträge aus der Historie gelöscht "
                                  "werden?"),
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  std::vector<int32_t> ids;
  // IDs are collected before anything is deleted, because row numbers lose their meaning once the
  // list is reloaded. The set yields them in list order, without duplicates.
  for (int row : rows) ids.push_back(model_->Rows()[size_t(row)].ID);
  THistoryDeletion done;
  {
    // The inner block ends the wait cursor and enables the grid again before a message box opens.
    WaitCursor wait;
    grid_->setEnabled(false);
    // The qualified name is needed: inside this class the plain name would find the method itself,
    // not the free function.
    done = receivables::DeleteHistoryEntries(*history_, ids);
    grid_->setEnabled(true);
  }
  // A key or ID problem takes precedence over a plain status error, so at most one error is shown.
  // The closing message with the count follows in either case, as some entries may be gone before
  // a failure.
  if (done.keyFailed || done.badId)
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Achtung: Löschvorgang kann nicht durchgeführt werden.\nBitte "
                                 "reorganisieren zunächst Sie die Offenen Posten."));
  else if (done.status != 0)
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Der Eintrag der Historie konnte nicht gelöscht werden (OPH, "
                                 "Status %1).")
                      .arg(done.status));
  if (done.deleted > 0) Refresh();
  messages.Show(MessageKind::Information, kCaption,
                QStringLiteral("Löschvorgang der OP-Historie beendet.\nAnzahl gelöschter "
                               "Einträge: %1")
                    .arg(done.deleted));
}

// ---- The dunning data panel

TOPDunningDataPanel::TOPDunningDataPanel(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("PanelMahnung"));
  setTitle(QStringLiteral("Mahnungen"));
  auto* grid = new QGridLayout(this);
  const auto field = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    // Each edit is registered under its object name. ShowItem, ReadInto and Field look it up by
    // that name, so the names used there must match those created here.
    fields_[QString::fromLatin1(name)] = edit;
    return edit;
  };
  grid->addWidget(new QLabel(QStringLiteral("aktuelle Mahnstufe:"), this), 0, 0);
  grid->addWidget(field("Mahnstufe"), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Datum"), this), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Gebühr"), this), 1, 2);
  const struct {
    const char* label;
    const char* date;
    const char* fee;
  } rows[] = {{"1. Mahnung:", "Mahndate1", "Mahngebuehr1"},
              {"2. Mahnung:", "Mahndate2", "Mahngebuehr2"},
              {"3. Mahnung:", "Mahndate3", "Mahngebuehr3"},
              {"Rechtsfall:", "RADate", "Vollstreckgeb"}};
  // Rows 0 and 1 hold the level and the column titles. The four entries take rows 2 to 5, which
  // leaves row 6 for the button.
  int r = 2;
  for (const auto& row : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
    grid->addWidget(field(row.date), r, 1);
    grid->addWidget(field(row.fee), r, 2);
    ++r;
  }
  hide_ = new QPushButton(QStringLiteral("&Ausblenden"), this);
  hide_->setObjectName(QStringLiteral("SpeedButton1"));
  hide_->setToolTip(QStringLiteral("Mahnungsdaten ausblenden!"));
  connect(hide_, &QPushButton::clicked, this, &QWidget::hide);
  grid->addWidget(hide_, r, 2);
}

QLineEdit* TOPDunningDataPanel::Field(const QString& name) const {
  // Uses find rather than the index operator, so an unknown name returns null and adds no empty
  // entry to the map.
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void TOPDunningDataPanel::ShowItem(const OpenItem* item) {
  // Day 0 stands for no date and is shown as an empty field.
  const auto date = [](double day) { return day == 0 ? QString() : GridDateText(day); };
  const auto set = [this](const char* name, const QString& text) {
    fields_[QString::fromLatin1(name)]->setText(text);
  };
  // Without an item all fields are emptied, so no values of the previous item remain visible.
  if (!item) {
    for (auto& [name, edit] : fields_) edit->clear();
    return;
  }
  set("Mahnstufe", QString::number(item->Mahnstufe));
  const char* const dates[] = {"Mahndate1", "Mahndate2", "Mahndate3"};
  const char* const fees[] = {"Mahngebuehr1", "Mahngebuehr2", "Mahngebuehr3"};
  for (size_t i = 0; i < 3; ++i) {
    set(dates[i], date(item->Mahndate[i]));
    set(fees[i], GridAmountText(item->Mahngebuehr[i]));
  }
  set("RADate", date(item->RADate));
  set("Vollstreckgeb", GridAmountText(item->Vollstreckgeb));
}

void TOPDunningDataPanel::SetEditable(bool editable) {
  // The fields start out read-only, so this has to be called with true before anything can be
  // typed.
  for (auto& [name, edit] : fields_) edit->setReadOnly(!editable);
}

// Either takes over all fields or changes nothing. On the first field that cannot be read it
// returns false and puts that field's name into badField, if the caller passed one. The level is
// checked first, then the dates, then the fees.
bool TOPDunningDataPanel::ReadInto(OpenItem& item, QString* badField) const {
  const auto text = [this](const char* name) {
    return fields_.at(QString::fromLatin1(name))->text().trimmed();
  };
  const auto bad = [badField](const char* name) {
    if (badField) *badField = QString::fromLatin1(name);
    return false;
  };
  bool ok = true;
  // An empty level counts as 0, and " 2 " is trimmed and read as 2. Text such as "abc" clears ok
  // and is reported as a bad field.
  const int level = text("Mahnstufe").isEmpty() ? 0 : text("Mahnstufe").toInt(&ok);
  if (!ok) return bad("Mahnstufe");
  // The pointers in the two tables below aim into this copy, so a bad fee found after valid dates
  // leaves the caller's item untouched.
  OpenItem read = item;
  read.Mahnstufe = ClampLevel(level);
  const std::pair<const char*, double*> dates[] = {{"Mahndate1", &read.Mahndate[0]},
                                                   {"Mahndate2", &read.Mahndate[1]},
                                                   {"Mahndate3", &read.Mahndate[2]},
                                                   {"RADate", &read.RADate}};
  for (const auto& [name, target] : dates) {
    const std::optional<double> day = DayOf(text(name));
    if (!day) return bad(name);
    *target = *day;
  }
  const std::pair<const char*, double*> fees[] = {{"Mahngebuehr1", &read.Mahngebuehr[0]},
                                                  {"Mahngebuehr2", &read.Mahngebuehr[1]},
                                                  {"Mahngebuehr3", &read.Mahngebuehr[2]},
                                                  {"Vollstreckgeb", &read.Vollstreckgeb}};
  for (const auto& [name, target] : fees) {
    const std::optional<double> value = AmountOf(text(name));
    if (!value) return bad(name);
    *target = *value;
  }
  item = read;
  return true;
}
