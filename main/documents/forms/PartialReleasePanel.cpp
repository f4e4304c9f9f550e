/*
 * Shows the quantities of a TPartialRelease as an editable table and passes the user's actions on
 * to it. The model keeps no data of its own: it reads the release's rows, and edits go back
 * through its Edit callback. Entering and leaving the table are recognised from the application's
 * focus changes; entering loads rows and leaving saves them. busy_ suspends this while the release
 * or another window is at work. Most actions need a project, so ProjectClicked has to come first.
 */
#include "documents/forms/PartialReleasePanel.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace print {

namespace {

const QString kMask = QStringLiteral("########.##");
// The largest number that fits the mask: eight places before the point and two after it.
constexpr double kLargest = 99999999.99;

// Column 2 is the first partial quantity and gives "T01", column 11 gives "T10".
QString ColumnTitle(int column) {
  if (column == 0) return QStringLiteral("Position");
  if (column == 1) return QStringLiteral("Angebot");
  return QStringLiteral("T%1").arg(column - 1, 2, 10, QChar(u'0'));
}

// With a comma the text is read the German way: "1.234,5" loses its point, becomes "1234.5" and
// gives 1234.5. Without a comma a point is the decimal point, so "12.5" gives 12.5. Empty text
// sets ok to false.
double Parse(const QString& text, bool* ok) {
  QString t = text.trimmed();
  if (t.contains(u',')) t.remove(u'.').replace(u',', u'.');
  return t.toDouble(ok);
}

// Quantities typed as the mask shows them: German decimal comma, two decimals.
class QuantityDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    auto* validator = new QDoubleValidator(-kLargest, kLargest, 2, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale(QLocale::German));
    edit->setValidator(validator);
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(
        FormatNumberByMask(kMask, index.data(Qt::EditRole).toDouble()).trimmed());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    bool ok = false;
    const double value = Parse(static_cast<QLineEdit*>(editor)->text(), &ok);
    // Text that is no number is dropped and the cell keeps its old value.
    if (ok) model->setData(index, value, Qt::EditRole);
  }
};

}  // namespace

// The row store as a table: one row per position, the columns of the release.
class TPartialReleaseModel : public QAbstractTableModel {
 public:
  // Only a reference is kept, so whoever changes the number of rows in the release must do it
  // inside Reset.
  TPartialReleaseModel(const TPartialRelease& release, QObject* parent)
      : QAbstractTableModel(parent), release_(release) {}

  // Stores an edited quantity and tells whether it was taken. While it is not set, setData refuses
  // all edits.
  std::function<bool(size_t row, int column, double value)> Edit;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(release_.Rows().size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    // Column 0 is the position; the quantity columns follow as 1 to kQuantityColumns.
    return parent.isValid() ? 0 : kQuantityColumns + 1;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return ColumnTitle(section);
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || size_t(index.row()) >= release_.Rows().size()) return {};
    const PartialQuantityRow& row = release_.Rows()[size_t(index.row())];
    const int column = index.column();
    // The partial quantities start at column 2, so column 5 shows partial[3].
    const double value = column == 1   ? row.offer
                         : column >= 2 ? row.partial[size_t(column - 2)]
                                       : 0;
    switch (role) {
      case Qt::DisplayRole:
        return column == 0 ? row.posNr : FormatNumberByMask(kMask, value).trimmed();
      case Qt::EditRole:
        return column == 0 ? QVariant(row.posNr) : QVariant(value);
      case Qt::TextAlignmentRole:
        return column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                           : int(Qt::AlignRight | Qt::AlignVCenter);
      case Qt::BackgroundRole:
        if (column >= 1) return release_.ColumnColour(column);
        return {};
      case Qt::ToolTipRole:
      case Qt::StatusTipRole:
        if (column == 1) return QStringLiteral("Angebotsmenge");
        return {};
      default:
        return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Position and offered quantity stay read-only; setData checks the same limit.
    if (index.column() >= 2) f |= Qt::ItemIsEditable;
    return f;
  }

  // Writes nothing itself. The number goes through Edit to the release, and the view is told only
  // when it was taken.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.column() < 2 || !Edit) return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !Edit(size_t(index.row()), index.column(), number)) return false;
    emit dataChanged(index, index);
    return true;
  }

  // Rows loaded anew.
  void Reset(const std::function<void()>& change) {
    // The change has to run between the two calls, since the rows may be replaced meanwhile. A
    // reset also drops the view's current cell and open editor.
    beginResetModel();
    change();
    endResetModel();
  }
  // Colours changed.
  void Recolour() {
    // Without rows there is no last cell to name, but the header is still repainted.
    if (rowCount() > 0)
      emit dataChanged(index(0, 1), index(rowCount() - 1, kQuantityColumns), {Qt::BackgroundRole});
    emit headerDataChanged(Qt::Horizontal, 0, kQuantityColumns);
  }

 private:
  const TPartialRelease& release_;
};

TPartialReleasePanel::TPartialReleasePanel(TForm_Controll& controll, QWidget* parent)
    : QWidget(parent), release_(controll, CurrentMessageService()) {
  model_ = new TPartialReleaseModel(release_, this);
  model_->Edit = [this](size_t row, int column, double value) {
    if (!project_) return false;
    // Keeps a focus change during the call, for example by a message box, from counting as leaving
    // the table and saving the rows.
    busy_ = true;
    const bool taken = release_.EditQuantity(*project_, row, column, value);
    busy_ = false;
    return taken;
  };

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("OvcTable1"));
  table_->setModel(model_);
  table_->setItemDelegate(new QuantityDelegate(table_));
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setDefaultSectionSize(72);
  table_->horizontalHeader()->resizeSection(0, 90);
  table_->verticalHeader()->setDefaultSectionSize(20);
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TPartialReleasePanel::HeaderClicked);
  // Connected after setModel, because that call gives the view a new selection model.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { RowEntered(current.row()); });

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, 100);
  progress_->setVisible(false);
  // The bar goes back to 0 at the start and at the end, so no run begins with the last one's
  // value.
  release_.Busy = [this](bool busy) {
    progress_->setValue(0);
    progress_->setVisible(busy);
  };
  release_.Progress = [this](int value) { progress_->setValue(value); };

  next_ = new QPushButton(QStringLiteral("&nächste Teilrechnung"), this);
  next_->setObjectName(QStringLiteral("SBnTR"));
  // Like the window's other buttons a click leaves the focus where it is.
  next_->setFocusPolicy(Qt::TabFocus);
  connect(next_, &QPushButton::clicked, this, &TPartialReleasePanel::SBnTRClick);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(progress_, 1);
  bottom->addWidget(next_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);

  table_->installEventFilter(this);

  // Watches the whole application, because the focus also moves between the table and its cell
  // editors, which a focus event of the table alone could not tell from leaving.
  connect(qApp, &QApplication::focusChanged, this, &TPartialReleasePanel::FocusChanged);
}

TPartialReleasePanel::~TPartialReleasePanel() {
  // Destroying the child widgets can still move the focus, and the slot must not run once the
  // panel's own members are gone.
  disconnect(qApp, &QApplication::focusChanged, this, &TPartialReleasePanel::FocusChanged);
}

QAbstractButton* TPartialReleasePanel::NextButton() const {
  return next_;
}

// Keeps a pointer to the project, which must stay alive as long as the panel uses it. The tooltip
// is emptied because it held the hint for a row of the previous rows.
void TPartialReleasePanel::ProjectClicked(TVAccess& project) {
  project_ = &project;
  model_->Reset([&] { release_.ProjectClicked(project); });
  setToolTip(QString());
}

int TPartialReleasePanel::PartialInvoiceToPrint(TVAccess& project) {
  busy_ = true;
  const int partial = release_.PartialInvoiceToPrint(project);
  busy_ = false;
  return partial;
}

void TPartialReleasePanel::Closing(TVAccess& project) {
  busy_ = true;
  release_.Closing(project);
  busy_ = false;
}

void TPartialReleasePanel::OvcTable1Enter() {
  // Once all is loaded nothing is reset, so coming back to the table keeps the current cell.
  if (!project_ || release_.AllLoaded()) return;
  model_->Reset([&] { release_.EnterTable(*project_); });
}

// Runs when the focus leaves the table and saves the rows, without a model reset.
void TPartialReleasePanel::OvcTable1Exit() {
  if (!project_) return;
  busy_ = true;
  release_.SaveRows(*project_);
  busy_ = false;
}

void TPartialReleasePanel::SBnTRClick() {
  if (!project_) return;
  // Neither the button nor its Alt+N takes the focus from the table: a cell still being edited
  // gives its value to the rows here, before the release stores and reloads them.
  const QModelIndex current = table_->currentIndex();
  if (QWidget* editor = table_->indexWidget(current)) {
    // The value must be committed before the editor is closed, as closing alone would discard it.
    // Both must come before the reset below, which takes the editor away.
    emit table_->itemDelegate()->commitData(editor);
    emit table_->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  busy_ = true;
  model_->Reset([&] { release_.ReleaseNext(*project_); });
  busy_ = false;
}

void TPartialReleasePanel::HeaderClicked(int column) {
  release_.ChooseColumn(column);
  // Only colours change with the chosen column, so a repaint is enough and the current cell stays.
  model_->Recolour();
}

bool TPartialReleasePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8) {
    OpenRowMeasurement();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TPartialReleasePanel::OpenRowMeasurement() {
  // Row and column are noted before the window opens, since a reset meanwhile would lose the
  // current cell. The row is -1 when there is none.
  const int row = table_->currentIndex().row();
  if (!OpenMeasurement || !project_ || row < 0 || size_t(row) >= release_.Rows().size()) return;
  const int column = table_->currentIndex().column();
  // The measurement window takes the focus: no table exit (and no store) for that.
  busy_ = true;
  // The callback holds the row by value, so it still names the measured row after a reset. It
  // reloads the rows within Reset each time it is called.
  OpenMeasurement(this, release_.Rows()[size_t(row)].position,
                  uint32_t(projects::fields::Whole(*project_, "ERSTEPOS")),
                  projects::fields::Text(*project_, "KEY"), release_.CurrentNumber(),
                  [this, row](const QString& kind) {
                    model_->Reset([&] { release_.MeasurementSaved(kind, size_t(row)); });
                  });
  busy_ = false;
  // Puts the cursor back on the cell it was on before the window opened.
  table_->setCurrentIndex(model_->index(row, std::max(column, 0)));
}

// Cell editors are descendants of the table and count as inside. A null widget, meaning that
// nothing has the focus, counts as outside.
bool TPartialReleasePanel::InTable(const QWidget* widget) const {
  return widget && (widget == table_ || table_->isAncestorOf(widget));
}

// Moving from the table into a cell editor is inside to inside and does nothing. When the
// application loses the focus, now is null, so this counts as leaving and saves the rows.
void TPartialReleasePanel::FocusChanged(QWidget* old, QWidget* now) {
  if (busy_) return;
  const bool wasIn = InTable(old), isIn = InTable(now);
  if (isIn && !wasIn) OvcTable1Enter();
  if (wasIn && !isIn) OvcTable1Exit();
}

void TPartialReleasePanel::RowEntered(int row) {
  // The row is -1 when there is no current cell; the last hint then stays.
  if (row >= 0) setToolTip(release_.RowHint(size_t(row)));
}

}  // namespace print
