/*
 * Shows the rows of a KalkSurchargeSheet in a grid and turns what the user does there into calls
 * on that sheet. The model reads the sheet directly and keeps no copy; typed text goes from the
 * delegate to CellEdited, which writes it to the sheet and repaints the row. A changed price stays
 * pending in the sheet until a row change, a sort or CommitSurcharges hands it to Apply. Loading
 * runs through Reload, which drops an open editor first and raises loading_, so that its own
 * cursor moves are not taken for the user's.
 */
#include "calc/forms/KalkSurchargePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>

#include "MessageService.h"
#include "OvcFields.h"
#include "PictureMask.h"
#include "calc/forms/CalcPageWidgets.h"

namespace calc {

namespace {

// These values index Columns(), number the model's columns and are passed to the sheet's CanEdit
// and Sort, so their order must agree in all of these places.
enum Column {
  ZuPZ = 0,
  ZuArt = 1,
  ZuNummer = 2,
  ZuMenge = 3,
  ZuBezeichnung = 4,
  ZuPreis = 5,
  ZuFaktor = 6,
  ZuEinzelpreis = 7,
  kColumns = 8,
};

// Mask decides more than the format: a column with a mask is right-aligned, gets a numeric editor
// and is loaded into it as a number.
struct ColumnInfo {
  const char* Heading;
  const char* Mask;  // number picture; "" for text
  int Width;
};

// The entries must stand in the order of Column, because they are looked up by its values.
const std::array<ColumnInfo, kColumns>& Columns() {
  static const std::array<ColumnInfo, kColumns> columns{{
      {"PZ", "", 28},
      {"Art", "", 32},
      {"Nummer", "", 120},
      {"Menge", "#######.##", 90},
      {"Bezeichnung", "", 280},
      {"Preis", "#######.##", 95},
      {"Faktor", "##.##", 55},
      {"Einzelpreis", "#######.##", 95},
  }};
  return columns;
}

bool IsNumberColumn(int column) {
  return *Columns()[size_t(column)].Mask != '\0';
}

// A blank flag gives an empty cell, not a cell holding a space.
QString Letter(char c) {
  return c == ' ' ? QString() : QString(QChar::fromLatin1(c));
}

const QString kHint =
    QStringLiteral("Klick auf Art,Nummer oder Bezeichnung sortiert die Darstellung!");

}  // namespace

// ---- The grid's model: the sheet's rows as they stand

class TKalkSurchargePage::Model : public QAbstractTableModel {
 public:
  Model(const KalkSurchargeSheet& sheet, QObject* parent)
      : QAbstractTableModel(parent), sheet_(sheet) {}

  // A table has no child rows, so a valid parent must answer 0; the same holds for columnCount.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(sheet_.Rows().size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  // An index outside the list gives an empty text instead of reading past the rows. The mask is
  // built for text columns too, but just the number cases use it.
  QString CellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
    const TZuZeile& r = sheet_.Rows()[size_t(row)];
    const TPictureMask mask(QString::fromLatin1(Columns()[size_t(column)].Mask));
    switch (column) {
      case ZuPZ:
        return Letter(r.PZ);
      case ZuArt:
        return Letter(r.Art);
      case ZuNummer:
        return r.Nummer;
      case ZuMenge:
        return mask.FormatNumber(r.Menge);
      case ZuBezeichnung:
        return r.Bezeichnung;
      case ZuPreis:
        return mask.FormatNumber(r.Preis);
      case ZuFaktor:
        return mask.FormatNumber(r.Faktor);
      case ZuEinzelpreis:
        return mask.FormatNumber(r.Einzelpreis);
      default:
        return {};
    }
  }

  // Gives the editor the sheet's own value instead of the masked cell text. The row is not
  // checked, and any column but ZuFaktor answers with the unit price, so call it for an existing
  // row and one of those two columns.
  double Number(int row, int column) const {
    const TZuZeile& r = sheet_.Rows()[size_t(row)];
    return column == ZuFaktor ? r.Faktor : r.Einzelpreis;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return CellText(index.row(), index.column());
      case Qt::TextAlignmentRole:
        return IsNumberColumn(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                              : int(Qt::AlignLeft | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    // The row header carries no numbers.
    if (orientation == Qt::Vertical) return QString();
    if (section < 0 || section >= kColumns) return {};
    return QString::fromLatin1(Columns()[size_t(section)].Heading);
  }

  // Whether a cell can be edited is asked of the sheet cell by cell, as it can differ between rows
  // of one column. Selectable is left out because the grid works with the current cell alone.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.isValid() && sheet_.CanEdit(index.row(), index.column())) f |= Qt::ItemIsEditable;
    return f;
  }

  // Repaints the values when the number of rows is unchanged. An empty list has no corner cells to
  // name, hence the test.
  void Refresh() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
  }
  void RefreshRow(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumns - 1));
  }
  // Needed when the number of rows may have changed. The view loses its current cell by this, so
  // Reload sets it again afterwards.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const KalkSurchargeSheet& sheet_;
};

// ---- The grid: Tab and Enter move like arrow keys, and row changes are reported

class TKalkSurchargePage::Table : public QTableView {
 public:
  explicit Table(QWidget* parent) : QTableView(parent) {}

  // Either row is -1 when there is no cell on that side, for instance `from` on the first move
  // after a reset.
  std::function<void(int from, int to)> RowChanged;

  // The cursor moves as the key's arrow would.
  void MoveFor(int key, Qt::KeyboardModifiers modifiers) {
    const QModelIndex at = moveCursor(ArrowFor(key, modifiers), modifiers);
    // NoUpdate moves the current cell without touching the selection; the move itself still
    // arrives in currentChanged and so reports a new row.
    if (at.isValid()) selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
  }

  // The grid and the cell editor's filter both ask this function, so that a key moves the cursor
  // the same way with and without an open editor.
  static bool MovesLikeArrow(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
           key == Qt::Key_Enter;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // With an editor open the keys are the delegate's, which must take the text before the cursor
    // moves.
    if (MovesLikeArrow(event->key()) && state() != EditingState) {
      MoveFor(event->key(), event->modifiers());
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }

  // Tab would leave the grid otherwise.
  bool focusNextPrevChild(bool) override { return false; }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    // The base takes an open editor's text first, so a change is in its row before it is left.
    QTableView::currentChanged(current, previous);
    // Just a new row is reported. Going from "Faktor" to "Einzelpreis" in one row leaves the
    // change pending, so both can be typed before it is applied.
    if (RowChanged && current.row() != previous.row()) RowChanged(previous.row(), current.row());
  }

 private:
  // Shift+Tab can arrive as Backtab or as Tab with the modifier, so both are tested before plain
  // Tab. What remains, Return and Enter, moves down.
  static CursorAction ArrowFor(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)))
      return MoveLeft;
    if (key == Qt::Key_Tab) return MoveRight;
    return MoveDown;
  }
};

// ---- The cell editor: picture fields through the column's mask

class TKalkSurchargePage::Delegate : public QStyledItemDelegate {
 public:
  Delegate(Model& model, Table& table, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), table_(table) {}

  // Gets the text as typed, not yet parsed; the receiver may refuse it.
  std::function<void(int row, int column, const QString& text)> Edited;

  QWidget* Editor() const { return editor_; }

  // Remembers the new editor in editor_, so that EndEdit can finish it from outside the view.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* field = new TOvcPictureField(parent);
    field->setObjectName(QStringLiteral("CellEditor"));
    field->setFrame(false);
    if (IsNumberColumn(index.column())) {
      field->SetDataType(pftDouble);
      field->SetPictureMask(QString::fromLatin1(Columns()[size_t(index.column())].Mask));
      field->SetRightJustify(true);
    } else {
      field->setMaxLength(40);
    }
    field->installEventFilter(const_cast<Delegate*>(this));
    editor_ = field;
    return field;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* field = static_cast<TOvcPictureField*>(editor);
    if (IsNumberColumn(index.column()))
      field->SetAsFloat(model_.Number(index.row(), index.column()));
    else
      field->setText(model_.CellText(index.row(), index.column()));
  }

  // The model has no setData; the text takes the way through Edited to CellEdited, which checks it
  // and calls the sheet.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (Edited) Edited(index.row(), index.column(), static_cast<TOvcPictureField*>(editor)->text());
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // Cleared just for the remembered editor, so the late end of an earlier one does not make a
    // newer one unknown.
    if (editor == editor_) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // The order counts. Enter in "Einzelpreis" of row 3 first sends the text to the sheet, then
      // closes the editor, then moves to row 4; that move reports 3 to 4, and the new price is
      // applied. Moving first would leave the row before its change is known.
      if (Table::MovesLikeArrow(key->key())) {
        auto* editor = static_cast<QWidget*>(watched);
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
        table_.MoveFor(key->key(), key->modifiers());
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  Model& model_;
  Table& table_;
  mutable QWidget* editor_ = nullptr;
};

// ---- The page

TKalkSurchargePage::TKalkSurchargePage(KalkSheetHost host, SurchargeServices services,
                                       QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("SurchargePage"));
  // Must happen before the next statement, which moves services into the sheet.
  if (!services.Progress) services.Progress = host_.SetMeter;
  sheet_ = std::make_unique<KalkSurchargeSheet>(*host_.Store, *host_.Firm, std::move(services),
                                                CurrentMessageService());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  table_ = new Table(this);
  table_->setObjectName(QStringLiteral("ZUTable"));
  table_->setToolTip(kHint);
  table_->setStatusTip(kHint);
  model_ = new Model(*sheet_, this);
  table_->setModel(model_);
  delegate_ = new Delegate(*model_, *table_, this);
  table_->setItemDelegate(delegate_);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  // Table handles Tab in its own key handler, so the view's navigation stays off.
  table_->setTabKeyNavigation(false);
  table_->setWordWrap(false);
  QHeaderView* heading = table_->horizontalHeader();
  heading->setObjectName(QStringLiteral("ZUColHead"));
  heading->setSectionResizeMode(QHeaderView::Fixed);
  heading->setSectionsClickable(true);
  heading->setHighlightSections(false);
  heading->setSectionsMovable(false);
  for (int c = 0; c < kColumns; ++c) table_->setColumnWidth(c, Columns()[size_t(c)].Width);
  heading->setStretchLastSection(false);
  QHeaderView* rowHeader = table_->verticalHeader();
  rowHeader->setSectionResizeMode(QHeaderView::Fixed);
  rowHeader->setDefaultSectionSize(20);
  rowHeader->setFixedWidth(12);
  layout->addWidget(table_, 1);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel6"));
  auto* boxes = new QHBoxLayout(panel);
  boxes->setContentsMargins(4, 2, 4, 2);
  auto box = [panel, boxes](const char* name, const QString& text, const QString& hint,
                            bool checked) {
    auto* b = new QCheckBox(text, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setChecked(checked);
    boxes->addWidget(b);
    return b;
  };
  withPositions_ =
      box("CBmitPos", QStringLiteral("mit Positionen"),
          QStringLiteral("Berücksichtigt die Positionen in der Zuschlagsliste (PZ = P) "), false);
  newGross_ = box(
      "CBbrutto", QStringLiteral("Brutto neu rechnen"),
      QStringLiteral("Berechnet den neuen Bruttopreis mit den bestehenden Kalk.-Faktoren!"), true);
  newFactor_ = box("CBfakt", QStringLiteral("Kalk.-Faktor neu rechnen"),
                   QStringLiteral("Faktor =  Brutto / neuen Netto! "), false);
  boxes->addStretch(1);
  layout->addWidget(panel);

  levels_ = LevelTabs(this, QStringLiteral("TabSetZU"));
  layout->addWidget(levels_);

  table_->RowChanged = [this](int from, int to) {
    // The row left comes first: its pending change has to go out before the sheet is told of the
    // new row.
    if (loading_) return;
    LeavingRow(from);
    EnteringRow(to);
  };
  delegate_->Edited = [this](int row, int column, const QString& text) {
    CellEdited(row, column, text);
  };
  connect(heading, &QHeaderView::sectionClicked, this, [this](int c) { HeadingClicked(c); });
  connect(withPositions_, &QCheckBox::clicked, this, [this](bool on) { Reload(on); });
  // Exactly one of the two is ticked.
  connect(newGross_, &QCheckBox::clicked, this, [this](bool on) {
    // setChecked does not emit clicked, so the two handlers do not call each other. Unticking
    // "Brutto neu rechnen" therefore ticks the other box and sets NewFactor.
    newFactor_->setChecked(!on);
    sheet_->SetMode(on ? KalkSurchargeSheet::Mode::NewGross : KalkSurchargeSheet::Mode::NewFactor);
  });
  connect(newFactor_, &QCheckBox::clicked, this, [this](bool on) {
    newGross_->setChecked(!on);
    sheet_->SetMode(on ? KalkSurchargeSheet::Mode::NewFactor : KalkSurchargeSheet::Mode::NewGross);
  });
  connect(levels_, &QTabBar::currentChanged, this, [this](int i) { TabSetZUChange(i); });
}

TKalkSurchargePage::~TKalkSurchargePage() = default;

QString TKalkSurchargePage::CellText(int row, int column) const {
  return model_->CellText(row, column);
}

// Without a value the present choice of "mit Positionen" stays as it is.
void TKalkSurchargePage::LoadSurcharges() {
  Reload(std::nullopt);
}

void TKalkSurchargePage::Reload(std::optional<bool> withPositions) {
  // The load drops what was typed and not applied.
  EndEdit(false);
  loading_ = true;
  table_->setUpdatesEnabled(false);
  SetBusy(true);
  {
    // Without the blocker the new tab index would raise TabSetZUChange, which loads again in the
    // middle of this load. Level 1 is tab 0.
    const QSignalBlocker block(levels_);
    levels_->setCurrentIndex(host_.Store->Level() - 1);
  }
  if (withPositions)
    sheet_->SetWithPositions(*withPositions);
  else
    sheet_->LoadSurchargeList();
  model_->Reset();
  // A remembered row below 0 becomes the first row; an empty list gets no current cell.
  if (model_->rowCount() > 0)
    table_->selectionModel()->setCurrentIndex(
        model_->index(std::max(sheet_->RememberedRow(), 0), ZuEinzelpreis),
        QItemSelectionModel::NoUpdate);
  table_->setUpdatesEnabled(true);
  FocusTable();
  SetBusy(false);
  loading_ = false;
}

// The open editor is taken first, as its text may be what makes Changed() true.
void TKalkSurchargePage::CommitSurcharges() {
  EndEdit(true);
  if (sheet_->Changed()) Apply(sheet_->RememberedRow());
}

void TKalkSurchargePage::LeavingRow(int row) {
  if (sheet_->Changed()) Apply(row);
}

// -1 means that the cursor went to no row, and then the sheet is told nothing.
void TKalkSurchargePage::EnteringRow(int row) {
  if (row >= 0) sheet_->EnterRow(row);
}

void TKalkSurchargePage::Apply(int row) {
  // Selecting the tree root below can make the window call CommitSurcharges again; the flag ends
  // that second call before it applies the same change twice.
  if (applying_) return;
  applying_ = true;
  SetBusy(true);
  // Leaving the row shows its new price before the change goes out.
  sheet_->LeaveRow(row);
  SetBusy(false);
  if (host_.SelectTreeRoot) host_.SelectTreeRoot();
  model_->Refresh();
  FocusTable();
  applying_ = false;
}

void TKalkSurchargePage::HeadingClicked(int column) {
  // Clicks on the number columns do nothing.
  if (column != ZuPZ && column != ZuArt && column != ZuNummer && column != ZuBezeichnung) return;
  // The change belongs to the row it was typed in: it goes out before the rows move.
  EndEdit(true);
  if (sheet_->Changed()) Apply(sheet_->RememberedRow());
  table_->setUpdatesEnabled(false);
  sheet_->Sort(column);
  // Sorting only reorders the rows, so a repaint is enough and the cursor keeps its place in the
  // grid.
  model_->Refresh();
  table_->setUpdatesEnabled(true);
}

void TKalkSurchargePage::CellEdited(int row, int column, const QString& text) {
  if (column == ZuBezeichnung) {
    sheet_->SetDesignation(row, text);
    model_->RefreshRow(row);
    return;
  }
  double value = 0;
  // An emptied cell skips the parsing and counts as 0, so clearing "Faktor" sets the factor to 0.
  // Text that does not parse returns before the sheet is touched.
  if (!text.trimmed().isEmpty() && !ParseGermanNumber(text, &value)) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Kalkulation"),
                                 QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text));
    return;
  }
  if (column == ZuFaktor)
    sheet_->SetFactor(row, value);
  else if (column == ZuEinzelpreis)
    sheet_->SetUnitPrice(row, value);
  model_->RefreshRow(row);
}

void TKalkSurchargePage::TabSetZUChange(int index) {
  if (levels_->isVisible() && levels_->isEnabled()) levels_->setFocus();
  // A change typed and not applied is dropped by the load.
  EndEdit(false);
  const int level = index + 1;
  if (host_.SetLevel)
    host_.SetLevel(level);
  else
    host_.Store->SetLevel(level);
  LoadSurcharges();
}

void TKalkSurchargePage::EndEdit(bool take) {
  QWidget* editor = delegate_->Editor();
  if (!editor) return;
  // The signal makes the view call setModelData, so CellEdited has run when the editor closes.
  // Without it the typed text never reaches the sheet.
  if (take) emit delegate_->commitData(editor);
  emit delegate_->closeEditor(
      editor, take ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

void TKalkSurchargePage::FocusTable() {
  if (table_->isVisible() && table_->isEnabled()) table_->setFocus();
}

void TKalkSurchargePage::SetBusy(bool on) {
  if (host_.SetBusy) host_.SetBusy(on);
}

}  // namespace calc
