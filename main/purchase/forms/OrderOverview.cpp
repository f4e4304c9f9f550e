/*
 * Shows order positions in a groupable grid, with the head of the current row's order in a memo
 * beside it, and writes nothing to the tables. The constructor builds the widgets without touching
 * a table; the first show event restores the window position and calls Prepare, which opens both
 * tables, derives the columns, fills the grid and applies the stored layout. Rows run from
 * positions_ through model_ and the grouping proxy into grid_, while heads_ is read per row for
 * the memo. A non-null positions_ is the shared sign that both tables were opened. Closing goes
 * through done, which stores position and layout before it closes the tables.
 */
#include "purchase/forms/OrderOverview.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "FormPosi.h"
#include "GroupedGrid.h"
#include "IniFile.h"
#include "MessageService.h"
#include "TableIds.h"

using purchase::TOverviewScope;

namespace {

// Changing a section or file name here makes settings stored under the old name go unread.
const QString kPositionSection = QStringLiteral("BestellUeb");
const QString kLayoutSection = QStringLiteral("Bestelluebersicht");
const QString kLayoutFileName = QStringLiteral("Bestelluebersicht.wbu");
// This counts the model's columns from 0, so it is the fourth one wherever the user has dragged
// it. The column list from OverviewColumns must keep the order number at this index, or the memo
// looks up the wrong text.
constexpr int kOrderColumn = 3;  // BestellNr among the shown columns

}  // namespace

// The services parameter is moved into services_, so the body must read the member and not the
// parameter.
TBesUeb_Form::TBesUeb_Form(TOrderOverviewServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("BesUeb_Form"));
  setWindowTitle(QStringLiteral("Bestellübersicht"));
  setMinimumSize(600, 400);
  resize(900, 520);
  position_ = new TFormPosition(this);
  // Without a settings folder no file name is set; showEvent and done test the same condition
  // before they restore or save the position.
  if (!services_.SettingsDir.isEmpty())
    position_->SetIniFileName(UserSettingsIniFile(services_.SettingsDir));
  position_->SetBereich(kPositionSection);
  Build();
}

// Defined here because the unique_ptr members need the complete TBTRVTable, which the header only
// declares.
TBesUeb_Form::~TBesUeb_Form() = default;

// Runs once from the constructor. The grid has no columns yet; Prepare adds them once the table
// structure is known.
void TBesUeb_Form::Build() {
  auto* outer = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  scopes_ = new QButtonGroup(this);
  scopes_->setExclusive(true);
  const std::pair<QString, TOverviewScope> scopes[] = {
      {QStringLiteral("&Los"), TOverviewScope::Lot},
      {QStringLiteral("&Titel"), TOverviewScope::Title},
      {QStringLiteral("&Position"), TOverviewScope::Position}};
  for (const auto& [caption, scope] : scopes) {
    auto* button = new QPushButton(caption, this);
    button->setCheckable(true);
    button->setChecked(scope == scope_);
    // The button id is the enum value, which lets the click handler cast it back and SetScope find
    // the button again.
    scopes_->addButton(button, int(scope));
    buttons->addWidget(button);
  }
  // idClicked reports user clicks and not setChecked, so the setChecked in SetScope does not call
  // back into this handler.
  connect(scopes_, &QButtonGroup::idClicked, this,
          [this](int id) { SetScope(TOverviewScope(id)); });
  buttons->addStretch(1);
  auto* end = new QPushButton(QStringLiteral("B&eenden"), this);
  connect(end, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(end);
  outer->addLayout(buttons);

  auto* splitter = new QSplitter(this);
  auto* left = new QWidget(splitter);
  auto* gridLayout = new QVBoxLayout(left);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  model_ = new QStandardItemModel(this);
  grouping_ = new TGroupingModel(this);
  grouping_->setSourceModel(model_);
  grid_ = new QTreeView(left);
  grid_->setObjectName(QStringLiteral("dxDBGrid1"));
  grid_->setRootIsDecorated(false);
  grid_->setUniformRowHeights(true);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setModel(grouping_);
  grid_->header()->setSectionResizeMode(QHeaderView::Interactive);
  // The panel takes the grid and the grouping model by reference, so both must exist before it.
  panel_ = new TGroupPanel(*grid_, *grouping_, left);
  gridLayout->addWidget(panel_);
  gridLayout->addWidget(grid_, 1);
  columnEditor_ = new QListWidget(splitter);
  columnEditor_->setObjectName(QStringLiteral("Spalteneditor"));
  columnEditor_->hide();
  // The row of a list item equals the grid column, because Prepare adds one item per column in
  // column order.
  connect(columnEditor_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    grid_->setColumnHidden(columnEditor_->row(item), item->checkState() != Qt::Checked);
  });
  memo_ = new QPlainTextEdit(splitter);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  memo_->setPlainText(QString::fromLatin1(purchase::kOverviewNoInfo));
  // The indices follow the order in which the children were created: 0 the grid side, 1 the column
  // editor, 2 the memo.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(2, 1);
  splitter->setSizes({640, 0, 220});
  outer->addWidget(splitter, 1);

  // Must come after setModel, which gives the grid a new selection model; a connection made
  // earlier would listen to the old one.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateMemo(); });
  // Clicking the row that is already current changes no index, so this second connection refreshes
  // the memo in that case.
  connect(grid_, &QTreeView::clicked, this, [this] { UpdateMemo(); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Spalteneditor"), this, [this] { ToggleColumnEditor(); });
    menu.addAction(QStringLiteral("Gruppierung erweitern"), grid_, &QTreeView::expandAll);
    menu.addAction(QStringLiteral("Gruppierung reduzieren"), grid_, &QTreeView::collapseAll);
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
  connect(grouping_, &TGroupingModel::regrouped, this, [this] {
    ShowGroupRows(*grid_, !grouping_->Grouping().empty(),
                  [this](const QModelIndex& index) { return grouping_->IsGroup(index); });
  });
}

QString TBesUeb_Form::LayoutFile() const {
  return services_.SettingsDir.isEmpty() ? QString()
                                         : QDir(services_.SettingsDir).filePath(kLayoutFileName);
}

// Makes one attempt in the life of the window. A second call opens nothing and just tells whether
// the first one succeeded.
bool TBesUeb_Form::Prepare() {
  if (prepared_) return positions_ != nullptr;
  prepared_ = true;
  if (!services_.DataModule || !services_.DefineTable) return false;
  try {
    heads_ = std::make_unique<TBTRVTable>();
    services_.DefineTable("BKO_Table", *heads_);
    heads_->SetTableName("WR_BKO_1.DAT");
    // The order windows write these files through record views, whose texts are code page 850.
    heads_->SetConvertStrings(TConvertStrings::csConvertOEM);
    heads_->SetIndexName("BestellNr_Key");
    // Held in a local until both tables are open, so positions_ never points to a table whose
    // partner failed to open.
    auto positions = std::make_unique<TBTRVTable>();
    services_.DefineTable("BPO_Table", *positions);
    positions->SetTableName("WR_BPO_1.DAT");
    positions->SetConvertStrings(TConvertStrings::csConvertOEM);
    positions->SetIndexName("Bestell_Key");
    if (!services_.DataModule->OpenTable(kTableOrderHead, *heads_) ||
        !services_.DataModule->OpenTable(kTableOrderPosition, *positions)) {
      // With heads_ null again, UpdateMemo stays with its default text instead of searching a
      // table that is not open.
      heads_.reset();
      return false;
    }
    positions_ = std::move(positions);
    columns_ = purchase::OverviewColumns(*positions_);
  } catch (const std::exception& error) {
    heads_.reset();
    // Needed as well, since OverviewColumns can throw after the pointer was handed over to the
    // member.
    positions_.reset();
    CurrentMessageService().Show(MessageKind::Error, windowTitle(),
                                 QString::fromUtf8(error.what()));
    return false;
  }
  QStringList captions;
  for (const auto& c : columns_) captions << c.caption;
  // The labels create the columns; hiding a column that does not exist yet would have no effect.
  model_->setHorizontalHeaderLabels(captions);
  {
    // Ticking an item would fire the itemChanged handler; the loop hides the columns itself.
    const QSignalBlocker block(columnEditor_);
    for (size_t i = 0; i < columns_.size(); ++i) {
      auto* item = new QListWidgetItem(columns_[i].caption, columnEditor_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(columns_[i].shown ? Qt::Checked : Qt::Unchecked);
      grid_->setColumnHidden(int(i), !columns_[i].shown);
    }
  }
  // Comes before the width loop, which measures the loaded texts, and the widths come before
  // LoadLayout so that a stored layout overrides them.
  Fill();
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].shown) {
      // Room for the indentation of grouped rows.
      grid_->resizeColumnToContents(int(i));
      // For example, a measured width of 80 with an indentation of 20 becomes 100.
      grid_->setColumnWidth(int(i), grid_->columnWidth(int(i)) + grid_->indentation());
    }
  LoadLayout();
  grid_->collapseAll();
  grid_->expandAll();
  return true;
}

// Before the tables are open this just stores the choice for the Fill in Prepare. Afterwards each
// call reads the rows again, even for an unchanged scope.
void TBesUeb_Form::SetScope(TOverviewScope scope) {
  scope_ = scope;
  if (QAbstractButton* button = scopes_->button(int(scope))) button->setChecked(true);
  if (positions_) Fill();
}

// Callers must make sure positions_ is set. Only rows are removed, so widths, order and hidden
// columns stay. If the read throws, the grid is left empty and the error is shown.
void TBesUeb_Form::Fill() {
  model_->removeRows(0, model_->rowCount());
  try {
    for (const QStringList& row : purchase::ReadOverviewRows(
             *positions_, purchase::OverviewFilter(target_, scope_), columns_)) {
      QList<QStandardItem*> items;
      for (const QString& text : row) {
        auto* item = new QStandardItem(text);
        items << item;
      }
      // Relies on each row holding one text per entry of columns_, in the same order.
      for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].quantity)
          items[int(c)]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      model_->appendRow(items);
    }
  } catch (const std::exception& error) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(),
                                 QString::fromUtf8(error.what()));
  }
  // Removing the rows can drop the current index, so the memo has to be brought in line even after
  // a failed read.
  UpdateMemo();
}

QString TBesUeb_Form::Memo() const {
  return memo_->toPlainText();
}

// Starts from the default text and replaces it only for a current row that is no group. A failed
// lookup puts its error into the memo, so moving through the grid raises no message box.
void TBesUeb_Form::UpdateMemo() {
  QString text = QString::fromLatin1(purchase::kOverviewNoInfo);
  const QModelIndex current = grid_->currentIndex();
  if (heads_ && current.isValid() && !grouping_->IsGroup(current.siblingAtColumn(0))) {
    // Uses the same row and parent but the fixed number column, so any cell of the row may be
    // current, and a hidden number column still works.
    const QString number =
        grouping_->index(current.row(), kOrderColumn, current.parent()).data().toString();
    try {
      text = purchase::OrderHeadMemo(*heads_, number);
    } catch (const std::exception& error) {
      text = QString::fromUtf8(error.what());
    }
  }
  memo_->setPlainText(text);
}

void TBesUeb_Form::ToggleColumnEditor() {
  columnEditor_->setVisible(!columnEditor_->isVisible());
}

// The order matters: the header state decides which columns are hidden, the ticks are then copied
// from the grid, and the groups are applied last. A missing file keeps the defaults set by
// Prepare.
void TBesUeb_Form::LoadLayout() {
  const QString file = LayoutFile();
  if (file.isEmpty() || !QFile::exists(file)) return;
  IniFile ini(file);
  const QByteArray state =
      QByteArray::fromBase64(ini.ReadString(kLayoutSection, QStringLiteral("Header")).toLatin1());
  if (!state.isEmpty()) grid_->header()->restoreState(state);
  const QSignalBlocker block(columnEditor_);
  for (int i = 0; i < columnEditor_->count(); ++i)
    columnEditor_->item(i)->setCheckState(grid_->isColumnHidden(i) ? Qt::Unchecked : Qt::Checked);
  std::vector<int> groups;
  for (const QString& part : ini.ReadString(kLayoutSection, QStringLiteral("Gruppen"))
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int column = part.toInt(&ok);
    // Entries that are no number or lie outside the columns are dropped: with 12 columns, "3,x,40"
    // groups by column 3 alone.
    if (ok && column >= 0 && column < int(columns_.size())) groups.push_back(column);
  }
  for (int column : groups) panel_->GroupBy(column);
}

// Nothing is written if the tables were never opened, because a header without columns would then
// replace the stored layout.
void TBesUeb_Form::SaveLayout() {
  const QString file = LayoutFile();
  if (file.isEmpty() || !positions_) return;
  IniFile ini(file);
  // The header state is binary; Base64 makes it fit a text line of the file.
  ini.WriteString(kLayoutSection, QStringLiteral("Header"),
                  QString::fromLatin1(grid_->header()->saveState().toBase64()));
  QStringList groups;
  for (int column : grouping_->Grouping()) groups << QString::number(column);
  // Grouping by column 3 and then 1 is stored as "3,1", and LoadLayout applies the groups in that
  // order.
  ini.WriteString(kLayoutSection, QStringLiteral("Gruppen"), groups.join(QLatin1Char(',')));
  if (!ini.Save())
    CurrentMessageService().Show(MessageKind::Error, windowTitle(),
                                 QStringLiteral("Die Spalteneinstellungen konnten nicht "
                                                "gespeichert werden:\n") +
                                     file);
}

// A window can be shown more than once, for instance after being hidden; the flag keeps the
// position and the tables from being set up again.
void TBesUeb_Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!positionRestored_) {
    positionRestored_ = true;
    if (!services_.SettingsDir.isEmpty()) position_->RestorePosition();
    Prepare();
  }
}

// accept and reject both end here. The position is saved only if the window was shown, since a
// window that never appeared would overwrite the stored place with its initial one.
void TBesUeb_Form::done(int result) {
  if (positionRestored_ && !services_.SettingsDir.isEmpty()) position_->SavePosition();
  SaveLayout();
  if (heads_) heads_->Close();
  if (positions_) positions_->Close();
  QDialog::done(result);
}
