/*
 * Shows the payment terms of a project in an editable table and writes changes back through
 * TDocPaymentTerms. The model keeps two states: the rows as last read, and one pending copy that
 * takes the typed values until Post stores it or Cancel drops it. The panel routes navigator
 * buttons, keys and the grid's selection into the model, which reports its current row back
 * through OnCurrentChanged. The pending row is also the current one, so leaving it means posting
 * it first. The table must be opened before Reload, and a pending row settled before the table is
 * closed.
 */
#include "print/forms/DocPaymentTermsGrid.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "MessageService.h"
#include "print/core/DocPrintRun.h"
#include "projects/core/FieldReads.h"

namespace print {

namespace {

// Light red background for the row whose number matches the partial invoice being printed.
const QColor kPrintedPartialColour(255, 236, 236);

// Two digits for the numbers, the percentage with two decimals.
class TermsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Only the editor is chosen here; the base class moves the value between cell and spin box,
  // reading and writing it under EditRole, which is why data and setData serve that role with
  // plain numbers.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    if (index.column() == TDocPaymentTermsModel::kSkontoProz) {
      auto* editor = new QDoubleSpinBox(parent);
      editor->setDecimals(2);
      // Negative percentages are accepted too, while the number columns below stop at 0.
      editor->setRange(-999.99, 999.99);
      editor->setFrame(false);
      return editor;
    }
    auto* editor = new QSpinBox(parent);
    editor->setRange(0, 99);
    editor->setFrame(false);
    return editor;
  }
};

}  // namespace

// ---------------------------------------------------------------- model

TDocPaymentTermsModel::TDocPaymentTermsModel(TDocPaymentTerms& terms,
                                             std::function<int()> printedPartial, QObject* parent)
    : QAbstractTableModel(parent), terms_(terms), printedPartial_(std::move(printedPartial)) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int TDocPaymentTermsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TDocPaymentTermsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

// Returns the pending copy for the row being edited, so the grid shows typed values while rows_
// still holds the stored ones.
const TDocPaymentTermRow& TDocPaymentTermsModel::Shown(int row) const {
  return row == pendingRow_ ? pending_ : rows_[size_t(row)];
}

QVariant TDocPaymentTermsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const TDocPaymentTermRow& row = Shown(index.row());
  if (role == Qt::BackgroundRole) {
    // The number is asked for on each call, so a repaint follows a change of the partial invoice
    // without a Reload.
    if (index.row() != current_ && printedPartial_ && row.trNummer == printedPartial_())
      return kPrintedPartialColour;
    return {};
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case kTeilrechnung:
      return row.trNummer;
    case kSkontoProz:
      // ",0.00;-,0.00" in the regional form: "1.234,50".
      return role == Qt::EditRole ? QVariant(row.skontoProz)
                                  : QVariant(QLocale().toString(row.skontoProz, 'f', 2));
    case kSkontoTage:
      return row.skontoTage;
    case kFaelligTage:
      return row.faelligTage;
    default:
      return {};
  }
}

QVariant TDocPaymentTermsModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
  // Row headers get no text; only the column captions are served.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kTeilrechnung:
      return QStringLiteral("Teilrechnung");
    case kSkontoProz:
      return QStringLiteral("Skonto %");
    case kSkontoTage:
      return QStringLiteral("Skonto Tage");
    case kFaelligTage:
      return QStringLiteral("Fällig Tage");
    default:
      return {};
  }
}

Qt::ItemFlags TDocPaymentTermsModel::flags(const QModelIndex& index) const {
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Typing into a cell starts the edit by itself. Values land in pending_ only; nothing reaches the
// store before Post.
bool TDocPaymentTermsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= int(rows_.size())) return false;
  if (pendingRow_ != index.row()) {
    // Moving here posts a row pending elsewhere, and Edit then copies this row into pending_. If
    // either fails, the typed value is refused.
    if (!SetCurrent(index.row()) || !Edit()) return false;
  }
  bool ok = false;
  switch (index.column()) {
    case kTeilrechnung:
      pending_.trNummer = value.toInt(&ok);
      break;
    case kSkontoProz:
      pending_.skontoProz = value.toDouble(&ok);
      break;
    case kSkontoTage:
      pending_.skontoTage = value.toInt(&ok);
      break;
    case kFaelligTage:
      pending_.faelligTage = value.toInt(&ok);
      break;
    default:
      break;
  }
  if (ok) emit dataChanged(index, index);
  return ok;
}

// Reads the rows again and makes the first one current, or none (-1) when the result is empty.
void TDocPaymentTermsModel::Reload() {
  beginResetModel();
  // The store is told to drop its open edit before its rows are read again.
  if (pendingRow_ >= 0) terms_.CancelRow();
  pendingRow_ = -1;
  inserting_ = false;
  rows_ = terms_.Rows();
  current_ = rows_.empty() ? -1 : 0;
  endResetModel();
  // Told only after the reset has ended, because a reset clears the view's selection and would
  // undo a row selected earlier.
  if (OnCurrentChanged) OnCurrentChanged(current_);
}

// Works on the model alone: unlike Reload it neither calls the store nor reports a current row, so
// it can run once the table is closed.
void TDocPaymentTermsModel::Clear() {
  beginResetModel();
  pendingRow_ = -1;
  inserting_ = false;
  rows_.clear();
  current_ = -1;
  endResetModel();
}

void TDocPaymentTermsModel::RowChanged(int row) {
  if (row >= 0 && row < int(rows_.size()))
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// Changes the current row without posting; callers deal with a pending row first. -1 is allowed
// and means no row. Returning early on an unchanged row also ends the round trip between model and
// selection.
void TDocPaymentTermsModel::Move(int row) {
  if (row < -1 || row >= int(rows_.size()) || row == current_) return;
  const int before = current_;
  current_ = row;
  // The colour of both rows depends on which one is current.
  RowChanged(before);
  RowChanged(row);
  if (OnCurrentChanged) OnCurrentChanged(current_);
}

// On a failed Post the current row does not change, so the caller can put the focus back on it.
bool TDocPaymentTermsModel::SetCurrent(int row) {
  if (row == current_) return true;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  Move(row);
  return true;
}

void TDocPaymentTermsModel::First() {
  if (!rows_.empty()) SetCurrent(0);
}

void TDocPaymentTermsModel::Prior() {
  if (current_ > 0) SetCurrent(current_ - 1);
}

void TDocPaymentTermsModel::Next() {
  if (current_ + 1 < int(rows_.size())) SetCurrent(current_ + 1);
}

void TDocPaymentTermsModel::Last() {
  if (!rows_.empty()) SetCurrent(int(rows_.size()) - 1);
}

// Appends a new row at the end and makes it the pending one. It exists only in the model and in
// the store's open edit until Post.
bool TDocPaymentTermsModel::Insert() {
  if (!terms_.IsOpen()) return false;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  const std::optional<TDocPaymentTermRow> row = terms_.NewRow();
  if (!row) return false;
  pending_ = *row;
  // Taken after the Post above, whose Reload may have changed the number of rows.
  const int at = int(rows_.size());
  beginInsertRows({}, at, at);
  rows_.push_back(pending_);
  // Set before endInsertRows, so a view that reads the new row at once already gets it from
  // pending_.
  pendingRow_ = at;
  inserting_ = true;
  endInsertRows();
  // Move rather than SetCurrent: with the new row already pending, SetCurrent would try to post it
  // straight away.
  Move(at);
  return true;
}

// Repeated calls on the row being edited change nothing and answer true, so values already typed
// survive.
bool TDocPaymentTermsModel::Edit() {
  if (current_ < 0) return false;
  if (pendingRow_ == current_) return true;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  // The store must agree to the edit first; only then is the pending copy made.
  if (!terms_.EditRow(rows_[size_t(current_)].position)) return false;
  pending_ = rows_[size_t(current_)];
  pendingRow_ = current_;
  inserting_ = false;
  return true;
}

// A non-zero status leaves the row pending with its typed values, so the user can correct it or
// cancel.
int16_t TDocPaymentTermsModel::Post() {
  if (pendingRow_ < 0) return 0;
  if (const int16_t status = terms_.PostRow(pending_); status != 0) return status;
  // Cleared before Reload, which would otherwise cancel in the store the row just posted.
  pendingRow_ = -1;
  inserting_ = false;
  const uint32_t stored = terms_.LastStored();
  Reload();
  // The row may come back at another index, so it is found again by its stored position. If the
  // filter no longer lets it through, the first row stays current.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].position == stored) Move(int(i));
  return 0;
}

void TDocPaymentTermsModel::Cancel() {
  if (pendingRow_ < 0) return;
  const bool inserting = inserting_;
  const int row = pendingRow_;
  // Cleared before the row is removed: the removal can make the view select another row, and
  // SetCurrent would then try to post the cancelled one.
  pendingRow_ = -1;
  inserting_ = false;
  terms_.CancelRow();
  if (inserting) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    // Forces Move to run and report the row even if the selection has already moved current_ to it
    // during the removal.
    current_ = -1;
    Move(rows_.empty() ? -1 : int(rows_.size()) - 1);
  } else {
    // rows_ was not touched by the edit, so repainting is enough to bring the old values back.
    RowChanged(row);
  }
}

int16_t TDocPaymentTermsModel::DeleteCurrent() {
  if (current_ < 0) return 0;
  // A row still being inserted is not stored yet, so dropping it is all the deletion needed.
  if (pendingRow_ == current_ && inserting_) {
    Cancel();
    return 0;
  }
  Cancel();
  const int row = current_;
  if (const int16_t status = terms_.DeleteRow(rows_[size_t(row)].position); status != 0)
    return status;
  Reload();
  // Stays at the same index, or at the new last row. Deleting index 4 of five rows gives min(4, 3)
  // = 3; deleting index 1 stays at 1.
  if (!rows_.empty()) Move(std::min(row, int(rows_.size()) - 1));
  return 0;
}

// ---------------------------------------------------------------- grid panel

TDocPaymentTermsGrid::TDocPaymentTermsGrid(TDocPrintRun& run, TDocPaymentTermsAccess access,
                                           QWidget* parent)
    : QWidget(parent), run_(run), terms_(std::make_unique<TDocPaymentTerms>(std::move(access))) {
  setObjectName(QStringLiteral("PanelZBD"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(1);
  // The order fixes what each button does: moves[] further down is matched to it by index.
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } buttons[] = {
      {"NavFirst", "|<", "Erster Datensatz"},   {"NavPrior", "<", "Vorheriger Datensatz"},
      {"NavNext", ">", "Nächster Datensatz"},   {"NavLast", ">|", "Letzter Datensatz"},
      {"NavInsert", "+", "Datensatz einfügen"}, {"NavDelete", "-", "Datensatz löschen"},
      {"NavEdit", "^", "Datensatz bearbeiten"}, {"NavPost", "\u2713", "Datensatz speichern"},
  };
  for (const auto& b : buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromUtf8(b.text));
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setAutoRaise(true);
    button->setFixedWidth(28);
    bar->addWidget(button);
    navigator_.push_back(button);
  }
  bar->addStretch(1);
  layout->addLayout(bar);

  // The model keeps a reference to *terms_, so both must stay in place together for as long as the
  // model is used.
  model_ = new TDocPaymentTermsModel(
      *terms_, [this] { return run_.State().PartialNo; }, this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("dxDBGridZBD"));
  grid_->setModel(model_);
  grid_->setItemDelegate(new TermsDelegate(grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);

  end_ = new QPushButton(QStringLiteral("Projektbezogene Skontowerte beenden"), this);
  end_->setObjectName(QStringLiteral("SBZBDbeenden"));
  layout->addWidget(end_);

  // Model and selection drive each other. Selecting the row here raises currentRowChanged, whose
  // handler stops because the row already equals Current().
  model_->OnCurrentChanged = [this](int row) {
    if (row >= 0)
      grid_->selectRow(row);
    else
      grid_->clearSelection();
  };
  // Must follow setModel, which gives the view a new selection model; a connection to an earlier
  // one would hear nothing.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid() || current.row() == model_->Current()) return;
            // A pending row that cannot be stored keeps the focus.
            if (!model_->SetCurrent(current.row())) grid_->selectRow(model_->Current());
          });
  // One action for each entry of buttons, in the same order.
  const std::function<void()> moves[] = {
      [this] { model_->First(); }, [this] { model_->Prior(); },  [this] { model_->Next(); },
      [this] { model_->Last(); },  [this] { model_->Insert(); }, [this] { DeleteClick(); },
      [this] { model_->Edit(); },  [this] { model_->Post(); },
  };
  for (size_t i = 0; i < navigator_.size(); ++i)
    connect(navigator_[i], &QToolButton::clicked, this, moves[i]);
  connect(end_, &QPushButton::clicked, this, [this] { SBZBDbeendenClick(); });
  hide();
}

TDocPaymentTermsGrid::~TDocPaymentTermsGrid() {
  // The grid is a child widget and is deleted by the base class, after this class's members are
  // gone, so it is detached beforehand.
  grid_->removeEventFilter(this);
}

void TDocPaymentTermsGrid::ProjektbezogeneSkontotexteClick() {
  const TVAccess* project = run_.Views().DBFKT;
  if (!project) return;
  namespace fields = projects::fields;
  // Without a project, or if the table does not open, the panel stays hidden and the button for
  // the position tree is left alone.
  if (!terms_->Open(fields::Trimmed(*project, "KEY"), fields::Trimmed(*project, "KONTO"))) return;
  model_->Reload();
  if (OnPositionTreeVisible) OnPositionTreeVisible(false);
  show();
}

void TDocPaymentTermsGrid::SBZBDbeendenClick() {
  // What was typed into the grid is stored before the table closes; a failure was reported.
  if (model_->Pending() && model_->Post() != 0) model_->Cancel();
  // Closed only after the pending row has been posted or cancelled, since both need the open
  // table.
  terms_->Close();
  model_->Clear();
  hide();
  const QString& kind = run_.State().Kind;
  // For a kind outside this list, such as "TeilRechnung", the button is not brought back.
  for (const char* offering : {"Projekt", "Angebot", "Auftrag", "Lieferschein"})
    if (kind == QLatin1String(offering)) {
      if (OnPositionTreeVisible) OnPositionTreeVisible(true);
      break;
    }
}

void TDocPaymentTermsGrid::DeleteClick() {
  // The question is also asked for a row still being inserted; DeleteCurrent then merely cancels
  // it.
  if (model_->Current() < 0) return;
  if (CurrentMessageService().Ask(MessageKind::Question, QStringLiteral("Dokumente drucken"),
                                  QStringLiteral("Datensatz löschen?"), MessageButtons::OkCancel,
                                  MessageAnswer::Cancel) == MessageAnswer::Ok)
    model_->DeleteCurrent();
}

bool TDocPaymentTermsGrid::eventFilter(QObject* watched, QEvent* event) {
  // Keys typed into a cell's editor go to the editor, not here.
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // With three rows and row 2 current, 2 + 1 == 3 holds and Down appends. In an empty grid -1 +
    // 1 == 0 holds as well, so Down begins the first row.
    const bool appends = key->key() == Qt::Key_Down && !model_->Pending() &&
                         model_->Current() + 1 == model_->rowCount();
    if (key->key() == Qt::Key_Insert || appends) {
      // Insert, and moving down from the last row, begin a new row, as the data grid does.
      model_->Insert();
      return true;
    }
    // Without a pending row Escape is not consumed here and goes on to the grid.
    if (key->key() == Qt::Key_Escape && model_->Pending()) {
      model_->Cancel();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace print
