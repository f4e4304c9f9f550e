/*
 * Builds and wires the widgets that grid windows have in common, and holds the row model with one
 * marked row. Row numbers handed in and out here count from 1, with 0 for no row, while Qt's own
 * indexes count from 0, so the conversions sit at the calls into Qt. The grid and the search
 * fields send their events through the window's event filter, which can hand them to the helpers
 * for focus and Enter below.
 */
#include "GridWindowParts.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QToolBar>

#include "FormPosi.h"

namespace masterdata {

QToolBar* AddControlToolbar(QMainWindow* window, const QString& title) {
  auto* toolbar = new QToolBar(title, window);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setFloatable(false);
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  window->addToolBar(Qt::BottomToolBarArea, toolbar);
  return toolbar;
}

void AddToolbarFiller(QToolBar* toolbar, const QString& name) {
  auto* filler = new QWidget(toolbar);
  filler->setObjectName(name);
  // The expanding policy claims all spare width, which pushes later buttons to the right edge.
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  filler->setEnabled(false);
  toolbar->addWidget(filler);
}

TMarkedRowModel::TMarkedRowModel(QStringList heads, QObject* parent)
    : QAbstractTableModel(parent), heads_(std::move(heads)) {}

int TMarkedRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(heads_.size());
}

// The row counts from 1 here, so a marked_ of 0 matches no row. The column is not looked at for
// the background, which colours the whole row.
QVariant TMarkedRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  if (role == Qt::BackgroundRole && row == marked_) return kDeleteMarkColour;
  if (role != Qt::DisplayRole) return {};
  return Cell(row, index.column());
}

QVariant TMarkedRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return section >= 0 && section < heads_.size() ? QVariant(heads_[section]) : QVariant();
}

// Repaints just the row that loses the mark and the one that gets it: from 3 to 5 the model rows 2
// and 4 are reported, from 0 to 5 only 4. marked_ is set before the signals because views answer
// them by asking data() again. The range check skips a marked row that no longer exists.
void TMarkedRowModel::SetMarkedRow(int row) {
  if (row == marked_) return;
  const int before = marked_;
  marked_ = row;
  for (int r : {before, row})
    if (r > 0 && r <= rowCount())
      emit dataChanged(index(r - 1, 0), index(r - 1, columnCount() - 1));
}

QAction* AddToolbarButton(QToolBar* toolbar, const char* name, const char* caption,
                          const char* hint) {
  QAction* action = toolbar->addAction(QString::fromUtf8(caption));
  action->setObjectName(QLatin1String(name));
  // Without a hint the action keeps Qt's default tool tip, which comes from its caption.
  if (hint && *hint) {
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(QString::fromUtf8(hint));
  }
  return action;
}

QToolBar* NewButtonToolbar(QMainWindow* window, const QString& caption) {
  return AddControlToolbar(window, QStringLiteral("Steuerung ") + caption);
}

void AddButtonFiller(QToolBar* toolbar) {
  AddToolbarFiller(toolbar, QStringLiteral("T_Button_Leer"));
}

TFormPosition* NewPlacement(QWidget* window, const QString& iniFile, const QString& section) {
  if (iniFile.isEmpty()) return nullptr;
  auto* position = new TFormPosition(window);
  position->setObjectName(QStringLiteral("FormPosition1"));
  position->SetIniFileName(iniFile);
  position->SetBereich(section);
  return position;
}

void SetUpModuleWindow(QMainWindow* window, const QString& name, const QString& caption,
                       QSize least) {
  // QMainWindow makes itself a top-level window by default; this lets it sit inside a parent.
  // setWindowFlags hides the widget, so call this before showing it.
  window->setWindowFlags(Qt::Widget);
  window->setObjectName(name);
  window->setWindowTitle(caption);
  window->setMinimumSize(least);
}

void SetUpRowGrid(QTableView* grid, QAbstractItemModel* model,
                  std::initializer_list<int> columnWidths, QObject* window,
                  std::function<void()> rowChanged, std::function<void()> doubleClicked) {
  // The model comes first: setModel creates the selection model connected below and the columns
  // whose widths are set. A later setModel would bring a new selection model without the
  // connection.
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setStretchLastSection(true);
  int column = 0;
  for (int width : columnWidths) grid->setColumnWidth(column++, width);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  // The filter on the grid sees its key presses; mouse events go to the grid's viewport instead.
  grid->installEventFilter(window);
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, window,
                   [rowChanged] { rowChanged(); });
  QObject::connect(grid, &QTableView::doubleClicked, window, [doubleClicked] { doubleClicked(); });
}

int CurrentGridRow(const QTableView* grid) {
  const QModelIndex current = grid->currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

// Moving to another row emits currentRowChanged, so the rowChanged handler of SetUpRowGrid runs
// before this returns.
void SelectGridRow(QTableView* grid, int row) {
  const QModelIndex index = grid->model()->index(row - 1, 0);
  grid->setCurrentIndex(index);
  grid->selectRow(row - 1);
  grid->scrollTo(index);
}

QFrame* NewSearchPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("SearchPanel"));
  // A child widget paints no background of its own unless told to, and the yellow would not show.
  panel->setAutoFillBackground(true);
  QPalette yellow = panel->palette();
  yellow.setColor(QPalette::Window, Qt::yellow);
  panel->setPalette(yellow);
  auto* layout = new QHBoxLayout(panel);
  layout->addWidget(new QLabel(QStringLiteral("Nummer / Suchbegriff:"), panel));
  return panel;
}

void WireSearchFields(QObject* window, QLineEdit* number, QLineEdit* key,
                      std::function<void(bool byKey, const QString& text)> changed,
                      std::function<void(bool byKey)> enter) {
  for (QLineEdit* field : {number, key}) {
    const bool byKey = field == key;
    field->installEventFilter(window);
    // textEdited reports only the user's typing, so a field cleared or filled by code does not
    // call changed.
    QObject::connect(field, &QLineEdit::textEdited, window,
                     [changed, byKey](const QString& text) { changed(byKey, text); });
    QObject::connect(field, &QLineEdit::returnPressed, window, [enter, byKey] { enter(byKey); });
  }
}

void ClearSearchFieldOnFocus(QObject* watched, const QEvent* event, QLineEdit* number,
                             QLineEdit* key) {
  // The comparison comes before the cast and makes it valid, since watched is then one of the two
  // line edits.
  if ((watched == number || watched == key) && event->type() == QEvent::FocusIn)
    static_cast<QLineEdit*>(watched)->clear();
}

bool IsEnterKeyPress(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int k = static_cast<const QKeyEvent*>(event)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

QLineEdit* NewEntryField(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(maxLength);
  return edit;
}

void FitTwelveDigits(QLineEdit* edit) {
  // With digits 7 pixels wide this gives 7 * 12 + 12 = 96. The width follows the font in force
  // now, so set the font first.
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12 + 12);
}

}  // namespace masterdata
