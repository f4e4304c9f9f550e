/*
 * Loads the wage kinds into a fixed number of in-memory rows, lets the grid edit them there and
 * writes a row back when the cursor leaves it. Starting an edit locks the row's record; LeaveRow
 * unlocks it, works out the total and has the table replace the record in a transaction. A refused
 * write puts the cursor back, so at most one row is waiting to be stored. Deleting takes two steps
 * through the armed state, and a right click reads everything again in the other order. The flag
 * moving_ marks cursor jumps made by the code itself, which must not count as leaving a row.
 */
#include "masterdata/forms/LHA_Notebook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "GridWindowParts.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/forms/CatalogueParts.h"
#include "masterdata/forms/GridCells.h"

using masterdata::TLHAGridModel;
using masterdata::TWageKindTable;
using masterdata::wagekinds::TWageKindRow;
namespace wagekinds = masterdata::wagekinds;

namespace {

// Applied twice, by the cell editor and again by setData, so a value set without the editor is cut
// as well.
constexpr int kNumberLength = 15;
constexpr int kProgressEvents = 50;  // records between two paints of the progress bar

const QColor kArmedColour(Qt::red);
const QColor kInfoBackground(255, 255, 225);

const QString kLockedHint = QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!");

// The LHA fields a row is read from, by index: looked up once per reading, not per record.
struct TLhaFields {
  explicit TLhaFields(const TVAccess& lha)
      : firma(lha.FieldIndex("Firma")),
        konto(lha.FieldIndex("Konto")),
        key(lha.FieldIndex("Key")),
        bezeichn(lha.FieldIndex("Bezeichn")),
        gruppe(lha.FieldIndex("Gruppe")),
        bez2(lha.FieldIndex("Bez2")),
        lohn(lha.FieldIndex("Lohn")),
        zul1(lha.FieldIndex("Zul1")),
        zul2(lha.FieldIndex("Zul2")),
        zul3(lha.FieldIndex("Zul3")),
        zulProz(lha.FieldIndex("ZulProz")),
        faktor(lha.FieldIndex("Faktor")),
        prozMerk(lha.FieldIndex("Proz_Merk")),
        gesamt(lha.FieldIndex("Gesamt")),
        kLa(lha.FieldIndex("K_L_a")),
        mwst(lha.FieldIndex("MwSt")),
        kZk(lha.FieldIndex("K_Z_K")) {}
  int firma, konto, key, bezeichn, gruppe, bez2, lohn, zul1, zul2, zul3, zulProz, faktor, prozMerk,
      gesamt, kLa, mwst, kZk;
};

// Trimming removes padding, so a field holding only blanks counts as empty.
QString Text(const TVAccess& view, int field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// A flag may arrive as a boolean or as an integer, where any value but 0 is true. Other kinds of
// value give false.
bool Flag(const TVAccess& view, int field) {
  const TFieldValue value = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i != 0;
  return false;
}

// A value that is not an integer gives 0.
int32_t Integer(const TVAccess& view, int field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return int32_t(*i);
  return 0;
}

double Number(const TVAccess& view, int field, const char* name) {
  return controll::NumberOf(view, view.FieldValue(field), name);
}

// Reads the same 17 fields that PutRecord writes. The two must stay in step: Write replaces whole
// records, so a field left out of either would be lost when a row is saved.
wagekinds::TWageKindRecord RecordOf(const TVAccess& lha, const TLhaFields& f) {
  wagekinds::TWageKindRecord r;
  r.firma = Integer(lha, f.firma);
  r.konto = Text(lha, f.konto);
  r.key = Text(lha, f.key);
  r.bezeichn = Text(lha, f.bezeichn);
  r.gruppe = Text(lha, f.gruppe);
  r.bez2 = Text(lha, f.bez2);
  r.lohn = Number(lha, f.lohn, "Lohn");
  r.zul1 = Number(lha, f.zul1, "Zul1");
  r.zul2 = Number(lha, f.zul2, "Zul2");
  r.zul3 = Number(lha, f.zul3, "Zul3");
  r.zulProz = Number(lha, f.zulProz, "ZulProz");
  r.faktor = Number(lha, f.faktor, "Faktor");
  r.prozMerk = Flag(lha, f.prozMerk);
  r.gesamt = Number(lha, f.gesamt, "Gesamt");
  r.kLa = Flag(lha, f.kLa);
  r.mwst = Integer(lha, f.mwst);
  r.kZk = Flag(lha, f.kZk);
  return r;
}

// Puts the row's number into the cleared buffer and reads its record on key 0.
int16_t FindNumber(TVAccess& lha, const QString& number, uint16_t lock = 0) {
  // Leaves the view on key 0. Write and DeleteRecord set the display order's key again afterwards,
  // and Read sets its own.
  lha.SetIndexNumber(0);
  lha.Clear();
  lha.SetFieldValue("Konto", number.toStdString());
  return lha.GetEqual(lock);
}

// Relies on the amount columns standing side by side in the enum, from the wage to the total.
bool IsAmount(int column) {
  return column >= TLHAGridModel::kWage && column <= TLHAGridModel::kTotal;
}
bool IsCheck(int column) {
  return column == TLHAGridModel::kNoOverhead || column == TLHAGridModel::kNoTime;
}

// Returns a reference for reading and writing alike. Any column not listed gives the total, so
// callers check IsAmount first.
double& Amount(TWageKindRow& row, int column) {
  switch (column) {
    case TLHAGridModel::kWage:
      return row.wage;
    case TLHAGridModel::kPercent:
      return row.percentSurcharge;
    case TLHAGridModel::kSurcharge1:
      return row.surcharge1;
    case TLHAGridModel::kSurcharge2:
      return row.surcharge2;
    case TLHAGridModel::kSurcharge3:
      return row.surcharge3;
    default:
      return row.total;
  }
}

// Any column other than kNoOverhead gives the second flag, so callers check IsCheck first.
bool& Check(TWageKindRow& row, int column) {
  return column == TLHAGridModel::kNoOverhead ? row.noOverhead : row.noTimeTimesQuantity;
}

struct ColumnText {
  const char* header;
  const char* hint;  // "short|long"
};

// Indexed by column number, so the lines must follow the order of the model's Column enum.
const ColumnText kColumnTexts[TLHAGridModel::kColumns] = {
    {"Lohnart", "Lohnkonto"},
    {"Bezeichnung / Arbeitsart", "Lohnartenbezeichnung"},
    {"Lohnwert", "Lohnwert|Lohnwert / Betrag "},
    {"% Zul.",
     "Lohnzuschlag in %| Lohnzuschlag in %, Bei Lohnwert = 0 wird der Zuschlag auf Stundenlohn "
     "berechnet! "},
    {"Zul.1", "Lohnzuschlag in DM / EURO|Lohnzuschlag in DM / EURO"},
    {"Zul.2", "Lohnzuschlag in DM / EURO|Lohnzuschlag in DM / EURO"},
    {"Zul.3", "Lohnzuschlag in DM / EURO|Lohnzuschlag in DM / EURO"},
    {"Ges.", "Gesamtbetrag der Lohnart|Gesamtbetrag der Lohnart!"},
    {"o.Gem",
     "Gemeinkostenzuschlag an /aus!|Bei gekennzeichneter Box wird kein Gemeinkostenzuschlag "
     "berechnet!"},
    {"o.Zeit",
     "Zeit * Menge an / aus!| Bei gekennzeichneter Box wird keine Menge bei der Zeitberechnung "
     "berechnet!"},
};

// A text without a bar serves as both parts: "Lohnkonto" is the short and the long hint.
// "Lohnwert|Lohnwert / Betrag " gives "Lohnwert" as the short one and the rest after the bar as
// the long one.
QString HintPart(const char* hint, bool longPart) {
  const QString text = QString::fromUtf8(hint);
  const qsizetype bar = text.indexOf(u'|');
  if (bar < 0) return text;
  return longPart ? text.mid(bar + 1) : text.left(bar);
}

// In toolbar order; the filler stands before Beenden.
const masterdata::TToolbarButton<TLHA_Notebook::Button> kButtons[] = {
    {TLHA_Notebook::Button::NeuAnlegen, "T_Button_Neu", "&Neu anlegen", ""},
    {TLHA_Notebook::Button::Loeschen, "T_Button_Loeschen", "&Löschen",
     "Wollen Sie WIRKLICH löschen? ..nochmal bestätigen!"},
    {TLHA_Notebook::Button::NichtLoeschen, "T_Button_NichtLoeschen", "&Nicht löschen",
     "Den Löschvorgang abbrechen"},
    {TLHA_Notebook::Button::Ausgabe, "T_Button_Ausgabe", "&Ausgabe", "Listen drucken"},
    {TLHA_Notebook::Button::Beenden, "T_Button_Beenden", "Be&enden", ""},
};

}  // namespace

// ---------------------------------------------------------------- the rows

namespace masterdata {

// Clear comes first so that nothing of the record read before remains in the buffer. Integers go
// in as int64_t, the integer type that Integer and Flag read back.
void TWageKindTable::PutRecord(TVAccess& lha, const wagekinds::TWageKindRecord& r) {
  lha.Clear();
  lha.SetFieldValue("Firma", int64_t(r.firma));
  lha.SetFieldValue("Konto", r.konto.toStdString());
  lha.SetFieldValue("Key", r.key.toStdString());
  lha.SetFieldValue("Bezeichn", r.bezeichn.toStdString());
  lha.SetFieldValue("Bez2", r.bez2.toStdString());
  lha.SetFieldValue("Gruppe", r.gruppe.toStdString());
  lha.SetFieldValue("Lohn", r.lohn);
  lha.SetFieldValue("Zul1", r.zul1);
  lha.SetFieldValue("Zul2", r.zul2);
  lha.SetFieldValue("Zul3", r.zul3);
  lha.SetFieldValue("ZulProz", r.zulProz);
  lha.SetFieldValue("Faktor", r.faktor);
  lha.SetFieldValue("Gesamt", r.gesamt);
  lha.SetFieldValue("MwSt", int64_t(r.mwst));
  lha.SetFieldValue("Proz_Merk", r.prozMerk);
  lha.SetFieldValue("K_L_a", r.kLa);
  lha.SetFieldValue("K_Z_K", r.kZk);
}

// Drops all rows and puts blank ones in their place. The number of slots stays at kRows from here
// on.
void TWageKindTable::Allocate() {
  slots_.assign(kRows, Slot{});
}

// The number alone decides: a row with a description but no number still counts as empty.
bool TWageKindTable::Empty(int row) const {
  return slots_[size_t(row)].row.number.trimmed().isEmpty();
}

// Fills the slots from the top in the order of the chosen key and leaves the remaining ones blank.
// It stops at the end of the file, at an error or when all kRows slots are used.
int16_t TWageKindTable::Read(Order order, const std::function<void(int)>& progress) {
  Allocate();
  order_ = order;
  read_ = 0;
  lha_.SetIndexNumber(int(order));
  const TLhaFields fields(lha_);
  int16_t status = lha_.GetFirst();
  while (status == 0 && read_ < kRows) {
    Slot& slot = slots_[size_t(read_)];
    slot.row = wagekinds::RowOfRecord(RecordOf(lha_, fields));
    slot.unwritten = false;
    ++read_;
    // Called after the count went up, so the first record reports 1.
    if (progress) progress(read_);
    status = lha_.GetNext();
  }
  // End of file is the normal way out and counts as success. After any other status the rows read
  // so far stay in place.
  return status == btrieve::status::kEndOfFile || status == 0 ? 0 : status;
}

// The last slot drops off in exchange for the new one, so the grid's row count does not change.
// Rows from this one on move down by one, which makes row numbers kept elsewhere stale.
void TWageKindTable::InsertEmpty(int row) {
  slots_.insert(slots_.begin() + row, Slot{});
  slots_.pop_back();
}

// Takes the row out of memory only; its record must already have been dealt with by DeleteRecord.
void TWageKindTable::Remove(int row) {
  slots_.erase(slots_.begin() + row);
  slots_.push_back(Slot{});
}

// Reads the record with a lock on this single one and without waiting, so a record held by another
// station gives a status at once instead of stopping the window.
int16_t TWageKindTable::Lock(int row) {
  return FindNumber(lha_, Row(row).number, btrieve::op::kBiasSingleNoWait);
}

void TWageKindTable::Unlock() {
  lha_.Unlock();
}

// Stores a row by deleting its record and inserting it anew inside one transaction. A new row
// numbered 100 is refused with NumberExists if 100 is already stored, while a row that came from
// the file replaces its own record. The row's flags change only after the commit, so a refused row
// still counts as changed and is tried again when it is next left.
TWageKindTable::TWrite TWageKindTable::Write(int row) {
  TWageKindRow& r = Row(row);
  r.number = r.number.trimmed();
  if (r.number.isEmpty()) return {Outcome::NoNumber, 0};
  // No value means the description does not fit the record's fields; this is settled before a
  // transaction is opened.
  const auto record = wagekinds::RecordOfRow(r);
  if (!record) return {Outcome::DescriptionTooLong, 0};

  // Keeps the delete and the insert together: without it a failed insert would leave the old
  // record gone and no new one stored.
  TVAccessTransaction transaction;
  // Common way out for engine errors: gives up the transaction and puts the view back on the
  // display order's key.
  const auto failed = [&](int16_t status) {
    transaction.Abort();
    lha_.SetIndexNumber(int(order_));
    return TWrite{Outcome::Failed, status};
  };
  if (const int16_t status = transaction.Begin(); status != 0) return failed(status);
  const int16_t found = FindNumber(lha_, r.number);
  if (found == 0 && Unwritten(row)) {
    transaction.Abort();
    lha_.SetIndexNumber(int(order_));
    return {Outcome::NumberExists, 0};
  }
  // A record that is no longer there is no error: the row is then simply inserted. Any other
  // status ends the write.
  if (found == 0) {
    if (const int16_t status = lha_.Delete(); status != 0) return failed(status);
  } else if (found != btrieve::status::kKeyNotFound) {
    return failed(found);
  }
  PutRecord(lha_, *record);
  if (const int16_t status = lha_.Insert(); status != 0) return failed(status);
  if (const int16_t status = transaction.Commit(); status != 0) return failed(status);
  lha_.SetIndexNumber(int(order_));
  // Takes the total from the record, so the grid shows the value that was stored.
  r.total = record->gesamt;
  r.changed = false;
  slots_[size_t(row)].unwritten = false;
  return {};
}

int16_t TWageKindTable::DeleteRecord(int row) {
  // A row that was never written has no record: its number may be another one's.
  if (Unwritten(row) || Empty(row)) return 0;
  // Looks the record up by number. One that is already gone counts as deleted, and any other
  // status goes back to the caller.
  const int16_t found = FindNumber(lha_, Row(row).number);
  int16_t status = found;
  if (found == 0)
    status = lha_.Delete();
  else if (found == btrieve::status::kKeyNotFound)
    status = 0;
  lha_.SetIndexNumber(int(order_));
  return status;
}

// ---------------------------------------------------------------- the grid's model

TLHAGridModel::TLHAGridModel(TWageKindTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

// Gives 0 until the table has been read, then the full kRows including the blank rows. Inserting
// and removing therefore keep the count and are shown through a reset.
int TLHAGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !table_.Allocated() ? 0 : TWageKindTable::kRows;
}

int TLHAGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TLHAGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !table_.Allocated()) return {};
  const int column = index.column();
  const TWageKindRow& row = table_.Row(index.row());
  // The red comes from the model, so the whole armed row shows it wherever the cursor stands.
  if (role == Qt::BackgroundRole)
    return index.row() == armed_ ? QVariant(kArmedColour) : QVariant();
  if (role == Qt::TextAlignmentRole)
    return IsAmount(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  // Rows nobody has filled show no zeros.
  const bool blank = table_.Empty(index.row()) && !row.changed;
  // Checked before the text roles, since the two flag columns have no text of their own.
  if (role == Qt::CheckStateRole) {
    if (!IsCheck(column)) return {};
    // Check hands out a writable reference, hence the cast; here it is only read.
    return Check(const_cast<TWageKindRow&>(row), column) ? Qt::Checked : Qt::Unchecked;
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (column) {
    case kNumberOrKey:
      return showNumbers_ ? row.number : row.searchKey;
    case kDescription:
      return row.description;
    default:
      // A blank row hides its amounts on display only. The editor still gets "0.00" as its
      // starting value, and once something was changed in the row the amounts appear.
      if (!IsAmount(column) || (blank && role == Qt::DisplayRole)) return {};
      return QString::fromStdString(
          controll::FixedText(Amount(const_cast<TWageKindRow&>(row), column), 2));
  }
}

bool TLHAGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || readOnly_ ||
      !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  const int column = index.column();
  TWageKindRow& row = table_.Row(index.row());
  bool changed = false;
  if (role == Qt::CheckStateRole && IsCheck(column)) {
    // Check boxes open no editor, so the question the delegate asks before editing a text cell is
    // asked here instead.
    if (OnEditBegins && !OnEditBegins(index.row())) return false;
    const bool on = value.toInt() == Qt::Checked;
    changed = Check(row, column) != on;
    Check(row, column) = on;
  } else if (role == Qt::EditRole) {
    const QString text = value.toString();
    if (column == kNumberOrKey) {
      QString& target = showNumbers_ ? row.number : row.searchKey;
      // The limit follows what the column shows at the moment, the number or the search term.
      const QString cut =
          text.trimmed().left(showNumbers_ ? kNumberLength : wagekinds::kSearchKeyLength);
      changed = target != cut;
      target = cut;
    } else if (column == kDescription) {
      changed = row.description != text;
      row.description = text;
    } else if (IsAmount(column)) {
      double number = 0;
      // Text that is no number is refused and the old amount stays.
      if (!controll::ParseNumberText(text.trimmed().toStdString(), &number)) return false;
      changed = Amount(row, column) != number;
      Amount(row, column) = number;
    } else {
      return false;
    }
  } else {
    return false;
  }
  // The flag is set here and cleared by Write. Entering the same value again does not set it, so
  // such a row is not written when it is left.
  if (changed) row.changed = true;
  RefreshRow(index.row());
  return true;
}

Qt::ItemFlags TLHAGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (readOnly_) return flags;
  const int column = index.column();
  if (IsCheck(column)) return flags | Qt::ItemIsUserCheckable;
  // The total is worked out by LeaveRow and cannot be typed.
  if (column == kTotal) return flags;
  // In number order only a row without a record takes a number.
  if (column == kNumberOrKey && showNumbers_ && !table_.Unwritten(index.row())) return flags;
  return flags | Qt::ItemIsEditable;
}

// The short hint becomes the tool tip and the long one the status bar text.
QVariant TLHAGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical || section < 0 || section >= kColumns) return {};
  const ColumnText& text = kColumnTexts[section];
  switch (role) {
    case Qt::DisplayRole:
      if (section == kNumberOrKey && !showNumbers_) return QStringLiteral("Suchbegriff");
      return QString::fromUtf8(text.header);
    case Qt::ToolTipRole:
      return HintPart(text.hint, false);
    case Qt::StatusTipRole:
      return HintPart(text.hint, true);
  }
  return {};
}

// Changes only what the first column shows and names; the rows keep their places. Reading them in
// the other order is left to the caller, as SwitchOrder does through ReadRows.
void TLHAGridModel::SetShowsNumbers(bool numbers) {
  if (numbers == showNumbers_) return;
  showNumbers_ = numbers;
  emit headerDataChanged(Qt::Horizontal, kNumberOrKey, kNumberOrKey);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void TLHAGridModel::SetArmedRow(int row) {
  if (row == armed_) return;
  const int before = armed_;
  armed_ = row;
  // Both rows are painted again, the old one to lose its red and the new one to gain it. The value
  // -1 stands for no row and is skipped.
  for (int r : {before, row})
    if (r >= 0) RefreshRow(r);
}

// The view loses its current cell in the reset, so callers set moving_ around it and select a row
// again.
void TLHAGridModel::Refresh() {
  beginResetModel();
  endResetModel();
}

void TLHAGridModel::RefreshRow(int row) {
  // The range check lets callers pass -1 or a row of a table that is not yet allocated.
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

}  // namespace masterdata

// ---------------------------------------------------------------- the grid

// Reports its keys before it handles them (not while a cell editor has them), the row the cursor
// left after its editor was committed, and the right mouse button instead of moving the cursor.
class TLHA_Notebook::GridView : public masterdata::TKeyReportingTable {
 public:
  using TKeyReportingTable::TKeyReportingTable;

  std::function<void()> OnRightClick;

 protected:
  // A right click never reaches the base class, so the cursor stays on the row being edited and
  // SwitchOrder finishes that one.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) {
      if (OnRightClick) OnRightClick();
      event->accept();
      return;
    }
    QTableView::mousePressEvent(event);
  }
};

// Asks the window before a cell editor opens, gives it the column's length and mask, and can end
// a running edit.
class TLHA_Notebook::EditDelegate : public masterdata::TEndableDelegate {
 public:
  explicit EditDelegate(QObject* parent) : TEndableDelegate(parent) {
    // A closed editor is forgotten, so a later EndEdit does not act on an editor that is gone.
    connect(this, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor) { Forget(editor); });
  }

  std::function<bool(const QModelIndex&)> OnEditorOpening;
  std::function<bool()> ShowsNumbers;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // With a null editor the view does not start editing, which is how a locked or read-only row
    // stays closed.
    if (OnEditorOpening && !OnEditorOpening(index)) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // The text columns get a length limit and the amounts a number mask: three digits before the
      // point for the wage, seven for the others, and two decimals for both.
      const int column = index.column();
      if (column == TLHAGridModel::kNumberOrKey)
        line->setMaxLength(ShowsNumbers && !ShowsNumbers() ? wagekinds::kSearchKeyLength
                                                           : kNumberLength);
      else if (column == TLHAGridModel::kDescription)
        line->setMaxLength(wagekinds::kDescriptionCell);
      // The wage value's mask ###.##; the surcharges take larger amounts.
      if (IsAmount(column))
        masterdata::SetNumberMask(line, column == TLHAGridModel::kWage ? 3 : 7, 2,
                                  column != TLHAGridModel::kWage);
    }
    Remember(editor);
    return editor;
  }
};

// ---------------------------------------------------------------- the window

TLHA_Notebook::TLHA_Notebook(TLHA_NotebookServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  masterdata::SetUpModuleWindow(this, QStringLiteral("LHA_Notebook"), kCaption,
                                QSize(kMinWidth, kMinHeight));
  position_ = masterdata::NewPlacement(this, services_.SettingsIniFile, kPlacementSection);

  lha_ = std::make_unique<TVAccess>("LHA_Access");
  lha_->SetTableName("LHA_Table");
  // Without the data module or after a failed open the window still appears, with an empty grid
  // and its editing buttons disabled.
  opened_ = services_.Controll && services_.Controll->OpenTable(kTableWageKind, *lha_);
  // The table refers to the view and the model refers to the table, so the three are made in this
  // order.
  table_ = std::make_unique<TWageKindTable>(*lha_);

  BuildToolbar();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  grid_ = new GridView(central);
  grid_->setObjectName(QStringLiteral("LHA_Grid"));
  model_ = new TLHAGridModel(*table_, grid_);
  model_->SetReadOnly(ReadOnly());
  grid_->setModel(model_);
  delegate_ = new EditDelegate(grid_);
  grid_->setItemDelegate(delegate_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->horizontalHeader()->setStretchLastSection(false);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->verticalHeader()->setFixedWidth(12);
  {
    static const int kWidths[TLHAGridModel::kColumns] = {70, 240, 64, 52, 52, 52, 52, 64, 44, 44};
    for (int c = 0; c < TLHAGridModel::kColumns; ++c) grid_->setColumnWidth(c, kWidths[c]);
  }
  if (ReadOnly()) {
    QPalette info = grid_->palette();
    info.setColor(QPalette::Base, kInfoBackground);
    grid_->setPalette(info);
  }
  grid_->installEventFilter(this);
  // Returning false passes the key on to the grid, while true means it has been dealt with here.
  grid_->OnKey = [this](QKeyEvent* event) {
    // Modifier keys alone leave an armed deletion alone.
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
      return false;
    return GridKey(key);
  };
  grid_->OnCurrentChanged = [this](const QModelIndex& current, const QModelIndex& previous) {
    CurrentChanged(current, previous);
  };
  grid_->OnRightClick = [this] { SwitchOrder(); };
  delegate_->OnEditorOpening = [this](const QModelIndex& index) {
    if (ReadOnly() || state_ == State::DeleteArmed) return false;
    // BeginEdit gives no result; whether it worked shows in lockedRow_. The editor opens if the
    // row's lock is held or if the row has no record to lock.
    BeginEdit(index.row());
    return lockedRow_ == index.row() || table_->Unwritten(index.row());
  };
  delegate_->ShowsNumbers = [this] { return model_->ShowsNumbers(); };
  // The same question for the check boxes, asked by setData.
  model_->OnEditBegins = [this](int row) {
    if (ReadOnly() || state_ == State::DeleteArmed) return false;
    BeginEdit(row);
    return lockedRow_ == row || table_->Unwritten(row);
  };
  layout->addWidget(grid_, 1);

  progress_ = new QProgressBar(central);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, 100);
  progress_->hide();
  layout->addWidget(progress_);
  setCentralWidget(central);
  Sync();
}

TLHA_Notebook::~TLHA_Notebook() {
  // The grid goes with the window: nothing may look at the rows while it does.
  grid_->OnCurrentChanged = nullptr;
  grid_->removeEventFilter(this);
}

QTableView* TLHA_Notebook::Grid() const {
  return grid_;
}

void TLHA_Notebook::BuildToolbar() {
  toolbar_ = masterdata::BuildButtonToolbar(this, kCaption, kButtons, actions_);
  connect(actions_[Button::NeuAnlegen], &QAction::triggered, this, [this] { NeuAnlegen(); });
  connect(actions_[Button::Loeschen], &QAction::triggered, this, [this] { Loeschen(); });
  connect(actions_[Button::NichtLoeschen], &QAction::triggered, this, [this] { NichtLoeschen(); });
  connect(actions_[Button::Ausgabe], &QAction::triggered, this, [this] { Ausgabe(); });
  connect(actions_[Button::Beenden], &QAction::triggered, this, [this] { Beenden(); });
}

QAction* TLHA_Notebook::Action(Button button) const {
  return masterdata::FindAction(actions_, button);
}

bool TLHA_Notebook::ReadOnly() const {
  return masterdata::RightsSet(services_.ReadOnlyRights);
}

// Rows count from 0 here, and -1 means that the grid has no current cell.
int TLHA_Notebook::ActiveRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TLHA_Notebook::SetActiveRow(int row, int column) {
  const QModelIndex index = model_->index(row, column);
  // A row or column outside the model is ignored, as in a table with no rows. Otherwise the move
  // runs CurrentChanged, which stores the row being left unless moving_ is set.
  if (!index.isValid()) return;
  grid_->setCurrentIndex(index);
  grid_->scrollTo(index);
}

void TLHA_Notebook::Sync() {
  const bool armed = state_ == State::DeleteArmed;
  const bool readOnly = ReadOnly();
  actions_[Button::NeuAnlegen]->setVisible(!armed);
  // Visible in both states, since the first press arms the row and the second deletes it.
  actions_[Button::Loeschen]->setVisible(true);
  actions_[Button::NichtLoeschen]->setVisible(armed);
  actions_[Button::Ausgabe]->setVisible(!armed);
  actions_[Button::Beenden]->setVisible(!armed);
  for (Button b : {Button::NeuAnlegen, Button::Loeschen, Button::NichtLoeschen})
    actions_[b]->setEnabled(opened_ && !readOnly);
  actions_[Button::Ausgabe]->setEnabled(bool(services_.ListPrint));
  // While armed, whole rows are selected, so the red highlight runs across every column.
  grid_->setSelectionBehavior(armed ? QAbstractItemView::SelectRows
                                    : QAbstractItemView::SelectItems);
  // The armed row is red even where it is selected.
  QPalette palette = grid_->palette();
  // The normal highlight comes from the application's palette, because the grid's own may still
  // hold the red.
  palette.setColor(QPalette::Highlight,
                   armed ? kArmedColour : QApplication::palette(grid_).color(QPalette::Highlight));
  grid_->setPalette(palette);
}

// ---- Showing and reading

void TLHA_Notebook::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TLHA_Notebook::FormShow() {
  if (position_) position_->RestorePosition();
  state_ = State::Normal;
  Sync();
  if (services_.Controll) services_.Controll->ApplyFormFonts(findChildren<QWidget*>());
  // With no open table nothing is read, so the rows stay unallocated and the handlers that ask for
  // them return early.
  if (!opened_) return;
  ReadRows();
  SetActiveRow(0);
}

void TLHA_Notebook::ReadRows() {
  const auto order =
      model_->ShowsNumbers() ? TWageKindTable::Order::Number : TWageKindTable::Order::Key;
  // The events let through during the reading must not offer a button that works on half-filled
  // rows.
  toolbar_->hide();
  progress_->setValue(0);
  progress_->show();
  const int16_t status = table_->Read(order, [this](int read) {
    // The number of records is not known beforehand, so the bar runs round from 0 to 100: record
    // 100 shows 100, record 101 shows 0 and record 205 shows 3.
    progress_->setValue(read % 101);
    // Lets the window paint while user input waits, so no cell can be edited before the reading is
    // done.
    if (read % kProgressEvents == 0)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  progress_->hide();
  toolbar_->show();
  // After a new reading the same row number may hold another record, so no remembered lock may
  // refer to it.
  lockedRow_ = -1;
  moving_ = true;
  model_->Refresh();
  moving_ = false;
  if (status != 0)
    masterdata::Error(kCaption,
                      QStringLiteral("Lohnarten konnten nicht gelesen werden (%1).").arg(status));
}

// ---- Editing and leaving rows

void TLHA_Notebook::BeginEdit(int row) {
  // A row already locked returns at once, so editing several cells in turn takes the lock only
  // once.
  if (ReadOnly() || row < 0 || row == lockedRow_) return;
  // At most one record is locked at a time; the lock of another row goes before a new one is
  // taken.
  if (lockedRow_ >= 0) table_->Unlock();
  lockedRow_ = -1;
  // A new row keeps its state while it is being typed in.
  if (state_ != State::New) state_ = State::Editing;
  if (table_->Unwritten(row)) return;  // no record to lock yet
  const int16_t status = table_->Lock(row);
  if (status == 0) {
    // Set only when the lock was granted; the callers compare it with their row to decide whether
    // editing may start.
    lockedRow_ = row;
  } else if (status == btrieve::status::kRecordLocked || status == btrieve::status::kFileLocked) {
    masterdata::SendHint(this, kLockedHint);
  } else {
    masterdata::Error(kCaption,
                      QStringLiteral("Datensatz konnte nicht gelesen werden (%1).").arg(status));
  }
}

// Finishes a row and tells whether the cursor may go on: true when nothing needed storing or the
// write succeeded, false after a message when it was refused. The edit lock goes first, as Write
// looks the record up again itself.
bool TLHA_Notebook::LeaveRow(int row) {
  if (ReadOnly() || row < 0 || !table_->Allocated()) return true;
  if (lockedRow_ == row) {
    table_->Unlock();
    lockedRow_ = -1;
  }
  TWageKindRow& r = table_->Row(row);
  // The total is worked out for every row that is left, but this alone does not mark the row as
  // changed, so merely passing over a row writes nothing.
  r.total = wagekinds::Total(r);
  model_->RefreshRow(row);
  if (r.changed) {
    const TWageKindTable::TWrite written = table_->Write(row);
    switch (written.outcome) {
      case TWageKindTable::Outcome::Written:
        break;
      case TWageKindTable::Outcome::NoNumber:
        masterdata::Inform(kCaption, QStringLiteral("Nummer darf nicht leer sein!"));
        return false;
      case TWageKindTable::Outcome::NumberExists:
        masterdata::Warn(kCaption, kNumberExists);
        return false;
      case TWageKindTable::Outcome::DescriptionTooLong:
        masterdata::Warn(kCaption,
                         QStringLiteral("Die Bezeichnung ist zu lang! Sie muss in zwei Zeilen zu "
                                        "je 40 Zeichen passen. Bitte kürzen."));
        return false;
      case TWageKindTable::Outcome::Failed:
        masterdata::Error(
            kCaption,
            QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(written.status));
        return false;
    }
    model_->RefreshRow(row);
  }
  // Reached only when the row is settled; a refused row stays in its New or Editing state.
  if (state_ == State::New || state_ == State::Editing) state_ = State::Normal;
  return true;
}

bool TLHA_Notebook::FinishActiveRow() {
  // Must come first: text still in an open editor has not reached the row yet and would be missing
  // from the write.
  delegate_->EndEdit();
  return LeaveRow(ActiveRow());
}

void TLHA_Notebook::CurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (moving_ || closing_) return;
  // Moving between the cells of one row does not leave it. Without a previous cell there is
  // nothing to store.
  if (!previous.isValid() || (current.isValid() && current.row() == previous.row())) return;
  if (state_ == State::DeleteArmed) Disarm();
  if (LeaveRow(previous.row())) return;
  // The row stays for correction.
  moving_ = true;
  // The flag around the jump back keeps it from being taken as leaving the row just entered.
  grid_->setCurrentIndex(previous);
  grid_->scrollTo(previous);
  moving_ = false;
}

// ---- Keys

bool TLHA_Notebook::GridKey(int key) {
  // Any key but Delete calls off the deletion and then does its usual work in the grid, since
  // false passes it on.
  if (state_ == State::DeleteArmed && key != Qt::Key_Delete) {
    Disarm();
    return false;
  }
  switch (key) {
    case Qt::Key_Delete:
      Entfernen();
      return true;
    case Qt::Key_Insert:
      Einfuegen();
      return true;
  }
  return false;
}

bool TLHA_Notebook::eventFilter(QObject* watched, QEvent* event) {
  // The hint belongs to editing, so readers do not get it; it is cleared when the focus leaves the
  // grid.
  if (watched == grid_ && !ReadOnly()) {
    if (event->type() == QEvent::FocusIn) masterdata::SendHint(this, kGridHint.mid(1));
    if (event->type() == QEvent::FocusOut) masterdata::SendHint(this, QString());
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- New rows

void TLHA_Notebook::NeuAnlegen() {
  if (ReadOnly() || !opened_ || state_ == State::DeleteArmed || !table_->Allocated()) return;
  if (!FinishActiveRow()) return;
  // A new wage kind needs its number, and that can be typed only while the first column shows
  // numbers.
  model_->SetShowsNumbers(true);
  lha_->Clear();
  Einfuegen();
}

void TLHA_Notebook::Einfuegen() {
  if (ReadOnly() || !opened_ || state_ == State::DeleteArmed || !table_->Allocated()) return;
  // The row being left has to be stored first, because inserting shifts it down and its row number
  // would then mean the new row.
  if (!FinishActiveRow()) return;
  // With no current cell both values are -1 and become 0, so the new row goes to the top.
  const int row = std::max(ActiveRow(), 0);
  const int column = std::max(grid_->currentIndex().column(), 0);
  table_->InsertEmpty(row);
  moving_ = true;
  model_->Refresh();
  // With numbers showing, the cursor starts in the number column; otherwise it keeps its column.
  SetActiveRow(row, model_->ShowsNumbers() ? 0 : column);
  moving_ = false;
  // Set after the cursor has moved, since finishing the row before would have put the state back
  // to Normal.
  state_ = State::New;
  Sync();
  grid_->setFocus();
}

// ---- Deleting

void TLHA_Notebook::Entfernen() {
  if (ReadOnly() || !opened_ || !table_->Allocated()) return;
  // Entfernen and Loeschen call each other, but each passes on only the state that the other
  // handles, so they cannot loop.
  if (state_ == State::DeleteArmed) {
    Loeschen();
    return;
  }
  const int row = ActiveRow();
  if (row < 0) return;
  // Ends the edit before the check for an empty row, so a number just typed counts.
  delegate_->EndEdit();
  // A row without a number is taken out at once and needs no confirmation.
  if (table_->Empty(row)) {
    if (lockedRow_ == row) table_->Unlock();
    lockedRow_ = -1;
    table_->Remove(row);
    moving_ = true;
    model_->Refresh();
    SetActiveRow(row);
    moving_ = false;
    state_ = State::Normal;
    Sync();
    return;
  }
  state_ = State::DeleteArmed;
  model_->SetArmedRow(row);
  Sync();
  grid_->selectRow(row);
}

void TLHA_Notebook::Loeschen() {
  if (ReadOnly() || !opened_) return;
  if (state_ != State::DeleteArmed) {
    Entfernen();
    return;
  }
  // The armed row is taken from the model and not from the cursor, so the row shown in red is the
  // one deleted.
  const int row = model_->ArmedRow();
  if (lockedRow_ == row) table_->Unlock();
  lockedRow_ = -1;
  if (const int16_t status = table_->DeleteRecord(row); status != 0) {
    masterdata::Error(kCaption,
                      QStringLiteral("Daten konnten nicht gelöscht werden (%1).").arg(status));
    // If the record could not be deleted the row stays in the grid and is no longer armed.
    Disarm();
    return;
  }
  table_->Remove(row);
  state_ = State::Normal;
  model_->SetArmedRow(-1);
  moving_ = true;
  model_->Refresh();
  // The rows below have moved up, so the same row number now shows the next wage kind: after row 4
  // is deleted, the former row 5 stands there.
  SetActiveRow(row);
  moving_ = false;
  Sync();
  grid_->setFocus();
}

void TLHA_Notebook::NichtLoeschen() {
  if (state_ == State::DeleteArmed) Disarm();
  grid_->setFocus();
}

void TLHA_Notebook::Disarm() {
  // Read before SetArmedRow clears it; the cursor returns to this row at the end.
  const int row = model_->ArmedRow();
  state_ = State::Normal;
  model_->SetArmedRow(-1);
  Sync();
  if (row >= 0) {
    moving_ = true;
    grid_->setCurrentIndex(model_->index(row, std::max(grid_->currentIndex().column(), 0)));
    moving_ = false;
  }
}

// ---- Order, print, closing

void TLHA_Notebook::SwitchOrder() {
  if (ReadOnly() || !opened_ || !table_->Allocated()) return;
  if (state_ == State::DeleteArmed) Disarm();
  // The active row's changes are written before the rows are read again.
  if (!FinishActiveRow()) return;
  // A lock still held belongs to a row number that the new reading makes meaningless, so it is
  // released first.
  if (lockedRow_ >= 0) table_->Unlock();
  lockedRow_ = -1;
  state_ = State::Normal;
  // Switched before ReadRows, which takes the key to read by from the model.
  model_->SetShowsNumbers(!model_->ShowsNumbers());
  ReadRows();
  moving_ = true;
  SetActiveRow(0);
  moving_ = false;
  Sync();
}

void TLHA_Notebook::Ausgabe() {
  if (state_ == State::DeleteArmed || !services_.ListPrint) return;
  services_.ListPrint(this);
}

void TLHA_Notebook::Beenden() {
  close();
}

void TLHA_Notebook::closeEvent(QCloseEvent* event) {
  // Once closing has gone through, a further close event skips the storing and goes straight to
  // the base class.
  if (!closing_) {
    if (state_ == State::DeleteArmed) Disarm();
    // A row that cannot be written keeps the window open: nothing typed is lost.
    if (opened_ && !ReadOnly() && !FinishActiveRow()) {
      event->ignore();
      return;
    }
    // From here on CurrentChanged ignores the grid, so no row is stored after the table has been
    // closed.
    closing_ = true;
    // The lock is given back while the table is still open; only then is the table closed.
    if (lockedRow_ >= 0) table_->Unlock();
    lockedRow_ = -1;
    if (position_) position_->SavePosition();
    lha_->Close();
  }
  QMainWindow::closeEvent(event);
}
