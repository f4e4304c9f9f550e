/*
 * Lists the stored orders in a grid that can be filtered, grouped and sorted, either to choose one
 * or to delete several, and offers a second dialog that deletes by a range of dates. ChooseOrder
 * and DeleteOrderRangeDialog are the entry points; they open the tables and keep them alive while
 * a dialog uses them. Reload caches the order heads in rows_, Fill turns them into model items,
 * and a filter proxy stands between the model and the grid, so indices taken from the grid belong
 * to the proxy. The first cell of an order row carries its number and record position, which group
 * rows lack; selection, filter and deletion rely on that difference. The grid layout is loaded
 * before the dialog runs and saved afterwards, even on cancel.
 */
#include "purchase/forms/OrderSearch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "FormPosi.h"
#include "GridLayout.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"

namespace {

// Both roles are set on the first cell of an order row and nowhere else, so readers must go to
// column 0 first.
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kPositionRole = Qt::UserRole + 2;
// The columns the filter looks at: all but the two subject lines.
constexpr int kFilteredColumns = 7;
const QString kGridSection = QStringLiteral("BestellungSuche");
// The field each column shows, the names the layout file keeps.
const QStringList kFields = {
    QStringLiteral("BestellNr"),   QStringLiteral("LiefNr"),  QStringLiteral("Name1"),
    QStringLiteral("KommNr"),      QStringLiteral("BAnlage"), QStringLiteral("BTermin"),
    QStringLiteral("Liefername1"), QStringLiteral("BEZ1"),    QStringLiteral("BEZ2")};

// Headers, kFields and Cells share one column order: index 3 is the project in all three. A new
// column has to go into each at the same place.
const QStringList& Headers() {
  static const QStringList headers = {
      QStringLiteral("Bestellnr."),    QStringLiteral("Lieferant"), QStringLiteral("Name"),
      QStringLiteral("Projekt"),       QStringLiteral("Anlage"),    QStringLiteral("Termin"),
      QStringLiteral("Lieferadresse"), QStringLiteral("BEZ1"),      QStringLiteral("BEZ2")};
  return headers;
}

// An invalid date gives an empty cell. The filter searches this text, so typing ".03." finds
// 15.03.2021.
QString DateCell(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QStringList Cells(const purchase::TOrderHeadRow& r) {
  return {r.BestellNr,         r.LiefNr,      r.Name1, r.KommNr, DateCell(r.BAnlage),
          DateCell(r.BTermin), r.Liefername1, r.BEZ1,  r.BEZ2};
}

// Immediate filter over the filtered columns of order rows; a group row stays while one of its
// orders does.
class TOrderFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // The filter runs again at once. Rows that come back are new to the view, which is why the
  // caller sets spans and expansion again afterwards.
  void SetText(const QString& text) {
    text_ = text;
    invalidateFilter();
  }

 protected:
  // A row without a number in its first cell is a group and is kept if one of its children passes;
  // its own caption is not searched. An order row passes if one filtered cell contains the text,
  // regardless of case: "berl" finds "Berlin".
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QString& text = text_;
    if (text.isEmpty()) return true;
    const QModelIndex first = sourceModel()->index(row, 0, parent);
    if (first.data(kNumberRole).toString().isEmpty()) {
      for (int i = 0; i < sourceModel()->rowCount(first); ++i)
        if (filterAcceptsRow(i, first)) return true;
      return false;
    }
    for (int c = 0; c < kFilteredColumns; ++c)
      if (sourceModel()
              ->index(row, c, parent)
              .data()
              .toString()
              .contains(text, Qt::CaseInsensitive))
        return true;
    return false;
  }

 private:
  QString text_;
};

// The index counts within the parent, so each group begins with the paler colour.
QList<QStandardItem*> OrderItems(const purchase::TOrderHeadRow& r, int index) {
  QList<QStandardItem*> items;
  // Odd rows pale yellow, even ones paler; the selection paints over both.
  const QColor colour = index % 2 ? QColor(255, 255, 204) : QColor(255, 255, 238);
  for (const QString& cell : Cells(r)) {
    auto* item = new QStandardItem(cell);
    item->setEditable(false);
    item->setBackground(colour);
    items << item;
  }
  items[0]->setData(r.BestellNr, kNumberRole);
  // Stored as a 64-bit value for the variant; tbutOKClick narrows it back to 32 bits.
  items[0]->setData(qulonglong(r.position), kPositionRole);
  return items;
}

// The dialog keeps references and pointers to these views, so an instance must be declared before
// the dialog and outlive it.
struct TOrderViews {
  TVAccess heads{"sBKO"};
  TVAccess positions{"sBPO"};
  TVAccess texts{"sBXN"};

  // With all false just the order heads are opened, which is enough for choosing. Deleting needs
  // all three tables, and the first one that fails ends the attempt.
  bool Open(TForm_Controll& controll, bool all) {
    heads.SetTableName("BKO_Table");
    positions.SetTableName("BPO_Table");
    texts.SetTableName("BXN_Table");
    if (!controll.OpenTable(kTableOrderHead, heads)) return false;
    return !all || (controll.OpenTable(kTableOrderPosition, positions) &&
                    controll.OpenTable(kTableBxn, texts));
  }
};

}  // namespace

namespace purchase {

// Without a settings file the dialog simply runs. Otherwise its position is restored before and
// saved after the run, whatever the result.
int ExecPlaced(QDialog& dialog, TForm_Controll& controll, const QString& section) {
  const QString ini = controll.UserSettingsFile();
  if (ini.isEmpty()) return dialog.exec();
  TFormPosition position(&dialog);
  position.SetIniFileName(ini);
  position.SetBereich(section);
  position.RestorePosition();
  const int result = dialog.exec();
  position.SavePosition();
  return result;
}

// Returns nothing if a table does not open, if the user cancels, and also after a deletion, since
// the dialog has done that work itself and there is no order to hand back.
std::optional<TOrderSearchResult> ChooseOrder(QWidget* parent, TForm_Controll& controll,
                                              const TOrderSearchRequest& request) {
  TOrderViews views;
  if (!views.Open(controll, request.deleteMode)) return std::nullopt;
  TBestellSearch search(views.heads, &views.positions, &views.texts, request, parent);
  const QString settings = controll.Environment().UserSettingsDir;
  const QString grid = settings.isEmpty() ? QString() : settings + QStringLiteral("_WRGRID.INI");
  // Follows the constructor, because the current column widths serve as defaults for the layout.
  search.LoadLayout(grid);
  const int result = ExecPlaced(search, controll, QStringLiteral("BestellSearch"));
  search.SaveLayout(grid);
  if (result != QDialog::Accepted || request.deleteMode) return std::nullopt;
  return search.Result();
}

// The tables are opened only after the user has confirmed the range. True means that the deletion
// ran, even if it found no order; false means cancelled or not opened.
bool DeleteOrderRangeDialog(QWidget* parent, TForm_Controll& controll) {
  TBestellLoeschForm range(parent);
  range.exec();
  if (!range.Confirmed()) return false;
  TOrderViews views;
  if (!views.Open(controll, true)) return false;
  const TOrderDeletion outcome =
      DeleteOrderRange(views.heads, views.positions, views.texts, range.From(), range.To());
  CurrentMessageService().Show(MessageKind::Information, TBestellLoeschForm::kCaption,
                               RangeDeletionReport(outcome));
  return true;
}

}  // namespace purchase

// Builds the widgets, loads the orders and then selects a row. deleteMode decides between single
// and multiple selection and which buttons are visible.
TBestellSearch::TBestellSearch(TVAccess& heads, TVAccess* positions, TVAccess* texts,
                               const purchase::TOrderSearchRequest& request, QWidget* parent)
    : QDialog(parent), heads_(heads), positions_(positions), texts_(texts), request_(request) {
  setWindowTitle(kCaption);
  setMinimumSize(497, 382);
  resize(760, 480);

  FilterEdit = new QLineEdit(this);
  FilterEdit->setPlaceholderText(QStringLiteral("Filter"));
  GroupBox = new QComboBox(this);
  GroupBox->addItem(QStringLiteral("keine Gruppierung"));
  // Entry 0 means no grouping, so column c sits at entry c + 1; the handler below subtracts 1
  // again.
  for (int c = 0; c < kFilteredColumns; ++c) GroupBox->addItem(Headers().at(c));

  Model = new QStandardItemModel(this);
  Model->setHorizontalHeaderLabels(Headers());
  Proxy = new TOrderFilter(this);
  Proxy->setSourceModel(Model);
  Proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  BKOGrid = new QTreeView(this);
  BKOGrid->setModel(Proxy);
  BKOGrid->setSortingEnabled(true);
  BKOGrid->sortByColumn(0, Qt::AscendingOrder);
  BKOGrid->setUniformRowHeights(true);
  BKOGrid->setAlternatingRowColors(false);
  BKOGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  BKOGrid->setSelectionMode(request_.deleteMode ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
  BKOGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BKOGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(BKOGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Spalteneditor"), this, &TBestellSearch::Spalteneditor1Click);
    QAction* auto_ = menu.addAction(QStringLiteral("Automatische Spaltenbreite"), this,
                                    &TBestellSearch::AutomatischeSpaltenbreite1Click);
    auto_->setCheckable(true);
    // The menu is built anew for each request, so the tick has to be taken from autoWidths_.
    auto_->setChecked(autoWidths_);
    menu.exec(BKOGrid->viewport()->mapToGlobal(at));
  });
  auto* columns = new QListWidget(this);
  for (const QString& header : Headers()) {
    auto* item = new QListWidgetItem(header, columns);
    item->setCheckState(Qt::Checked);
  }
  // Connected after the items were ticked, so the initial ticks cause no calls. An item's row is
  // the logical column, which stays valid when the user moves columns.
  connect(columns, &QListWidget::itemChanged, this, [this, columns](QListWidgetItem* item) {
    BKOGrid->setColumnHidden(columns->row(item), item->checkState() != Qt::Checked);
  });
  columns->setMaximumWidth(160);
  columns->hide();
  ColumnEditor = columns;

  Info = new QPlainTextEdit(this);
  Info->setReadOnly(true);
  Info->setLineWrapMode(QPlainTextEdit::NoWrap);
  Info->setMinimumWidth(180);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  Info->setFont(mono);

  tbutOK = new QPushButton(QStringLiteral("Übernehmen"), this);
  tbutAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
  tbutLoesch = new QPushButton(QStringLiteral("Löschen"), this);
  tbutLoesch->setToolTip(QStringLiteral("Besellungen löschen!"));
  SBletzteNr = new QPushButton(QStringLiteral("letzte Nr."), this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Gruppieren nach:"), this));
  top->addWidget(GroupBox);
  top->addWidget(FilterEdit, 1);
  top->addWidget(SBletzteNr);
  auto* split = new QSplitter(this);
  split->addWidget(ColumnEditor);
  split->addWidget(BKOGrid);
  split->addWidget(Info);
  // Index 1 is the grid and 2 the info text, following the order of the addWidget calls.
  split->setStretchFactor(1, 3);
  split->setStretchFactor(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(tbutOK);
  buttons->addWidget(tbutLoesch);
  buttons->addWidget(tbutAbbruch);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  tbutOK->setVisible(!request_.deleteMode);
  SBletzteNr->setVisible(!request_.deleteMode);
  tbutLoesch->setVisible(request_.deleteMode);
  // Stays disabled until an order row becomes current; a group row cannot be taken over.
  tbutOK->setEnabled(false);
  SBletzteNr->setEnabled(!purchase::LastOrderNumber().isEmpty());
  SBletzteNr->setToolTip(purchase::LastNumberHint());

  connect(tbutOK, &QPushButton::clicked, this, &TBestellSearch::tbutOKClick);
  connect(tbutAbbruch, &QPushButton::clicked, this, &QDialog::reject);
  connect(tbutLoesch, &QPushButton::clicked, this, &TBestellSearch::tbutLoeschClick);
  connect(SBletzteNr, &QPushButton::clicked, this, &TBestellSearch::SBletzteNrClick);
  connect(BKOGrid, &QTreeView::doubleClicked, this, &TBestellSearch::DoubleClicked);
  connect(FilterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    static_cast<TOrderFilter*>(Proxy)->SetText(text.trimmed());
    // Spans belong to the view and not to the model, so the top-level rows need them again after
    // each filter change. Rows that return would also be collapsed without expandAll.
    for (int r = 0; r < Proxy->rowCount(); ++r)
      BKOGrid->setFirstColumnSpanned(r, {}, groupColumn_ >= 0);
    BKOGrid->expandAll();
  });
  connect(GroupBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { GroupBy(index - 1); });

  // The rows are loaded before the currentChanged connection is made, so filling the model does
  // not disturb the info text. The row chosen below does reach the handler.
  Reload();
  for (int c = 0; c < Headers().size(); ++c) BKOGrid->resizeColumnToContents(c);
  connect(BKOGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });

  // The preselected order, else the first row.
  if (!request_.preselect.trimmed().isEmpty() && FocusOrder(request_.preselect)) {
    // The wish is used once. If the order is not in the list, the first row is selected instead.
    request_.preselect.clear();
  } else if (Proxy->rowCount() > 0) {
    BKOGrid->setCurrentIndex(Proxy->index(0, 0));
  }
  // Also covers the empty list, where no current row exists and the info text is cleared.
  ShowOrderInfo(BKOGrid->currentIndex());
}

TBestellSearch::~TBestellSearch() = default;

// Reads the heads from the table into rows_. Grouping calls Fill alone and works on this copy.
void TBestellSearch::Reload() {
  rows_ = purchase::ReadOrderHeads(heads_, purchase::OrderKindOf(request_.kind));
  Fill();
}

// Rebuilds the model in one of two shapes: a flat list, or one level of groups with the orders
// below them.
void TBestellSearch::Fill() {
  // Rows only: the columns stay, and with them the header's order, widths and hidden columns.
  Model->removeRows(0, Model->rowCount());
  if (groupColumn_ < 0) {
    for (size_t i = 0; i < rows_.size(); ++i) Model->appendRow(OrderItems(rows_[i], int(i)));
  } else {
    // Group rows carry "column: value", the ":" that tells them from order rows.
    QMap<QString, QStandardItem*> groups;
    for (size_t i = 0; i < rows_.size(); ++i) {
      const QString value = Cells(rows_[i]).at(groupColumn_);
      // A reference into the map: an unknown value yields a null pointer, and the assignment below
      // stores the new group there. Projects A, B, A give "Projekt: A" with two orders and
      // "Projekt: B" with one.
      QStandardItem*& group = groups[value];
      if (!group) {
        group = new QStandardItem(Headers().at(groupColumn_) + QStringLiteral(": ") + value);
        group->setEditable(false);
        QList<QStandardItem*> row{group};
        // Empty cells fill the group row up to the full number of columns. It gets no number role,
        // which marks it as a group.
        for (int c = 1; c < Headers().size(); ++c) row << new QStandardItem;
        Model->appendRow(row);
      }
      // rowCount is read before the row is added, so it is the order's index within its group.
      group->appendRow(OrderItems(rows_[i], group->rowCount()));
    }
  }
  // Newly added groups start collapsed.
  BKOGrid->expandAll();
  if (autoWidths_)
    for (int c = 0; c < Headers().size(); ++c) BKOGrid->resizeColumnToContents(c);
}

void TBestellSearch::Spalteneditor1Click() {
  ColumnEditor->setVisible(!ColumnEditor->isVisible());
}

// Switching off returns to widths the user can drag.
void TBestellSearch::AutomatischeSpaltenbreite1Click() {
  autoWidths_ = !autoWidths_;
  BKOGrid->header()->setSectionResizeMode(autoWidths_ ? QHeaderView::ResizeToContents
                                                      : QHeaderView::Interactive);
}

void TBestellSearch::LoadLayout(const QString& file) {
  if (file.isEmpty()) return;
  TGridColumnRules rules;
  TGridLayout layout;
  // The current widths and full visibility are the starting values that the file may override.
  for (int c = 0; c < kFields.size(); ++c) {
    rules.push_back({kFields[c], BKOGrid->columnWidth(c), true, true});
    layout.columns.push_back({kFields[c], BKOGrid->columnWidth(c), true});
  }
  // Any other outcome leaves the grid as the constructor set it up.
  if (LoadGridLayout(file, kGridSection, rules, layout, nullptr) != GridLayoutLoad::kLoaded) return;
  // Only the first stored group is used, and an unknown field gives -1, which means no grouping.
  // This comes before the widths because GroupBy resizes column 0, which would otherwise undo its
  // stored width.
  if (!layout.grouping.isEmpty()) GroupBy(int(kFields.indexOf(layout.grouping.first())));
  QHeaderView* header = BKOGrid->header();
  auto* columns = static_cast<QListWidget*>(ColumnEditor);
  for (size_t visual = 0; visual < layout.columns.size(); ++visual) {
    // A field that the grid does not know is skipped.
    const int logical = int(kFields.indexOf(layout.columns[visual].field));
    if (logical < 0) continue;
    // Works from left to right: the sections already placed lie to the left and are not shifted by
    // later moves. For a stored order C, A, B the first step takes C to place 0.
    header->moveSection(header->visualIndex(logical), int(visual));
    BKOGrid->setColumnWidth(logical, layout.columns[visual].width);
    // Set through the tick, so that the itemChanged handler hides the column and the column editor
    // agrees with the grid.
    columns->item(logical)->setCheckState(layout.columns[visual].visible ? Qt::Checked
                                                                         : Qt::Unchecked);
  }
  if (const int sort = int(kFields.indexOf(layout.sortField)); sort >= 0)
    BKOGrid->sortByColumn(sort, layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Writes the columns in the order seen on screen, because LoadLayout takes the place in the list
// as the position.
void TBestellSearch::SaveLayout(const QString& file) const {
  if (file.isEmpty()) return;
  TGridLayout layout;
  const QHeaderView* header = BKOGrid->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    layout.columns.push_back(
        {kFields[logical], BKOGrid->columnWidth(logical), !BKOGrid->isColumnHidden(logical)});
  }
  if (groupColumn_ >= 0) layout.grouping << kFields[groupColumn_];
  // value returns an empty name when no section carries the sort indicator, and LoadLayout then
  // leaves the sorting alone.
  layout.sortField = kFields.value(header->sortIndicatorSection());
  layout.sortDescending = header->sortIndicatorOrder() == Qt::DescendingOrder;
  SaveGridLayout(file, kGridSection, layout, nullptr);
}

// A column outside the filtered ones, such as -1 or a subject line, switches grouping off.
void TBestellSearch::GroupBy(int column) {
  groupColumn_ = column >= 0 && column < kFilteredColumns ? column : -1;
  Fill();
  // Group rows span the row; the first column makes room for the indent of their orders.
  for (int r = 0; r < Proxy->rowCount(); ++r)
    BKOGrid->setFirstColumnSpanned(r, {}, groupColumn_ >= 0);
  BKOGrid->resizeColumnToContents(0);
  // Keeps the box in step when the call came from LoadLayout. Setting it calls GroupBy once more:
  // GroupBy(3) sets entry 4, the second call finds 4 already there and stops.
  if (GroupBox->currentIndex() != groupColumn_ + 1) GroupBox->setCurrentIndex(groupColumn_ + 1);
}

// Accepts any cell of a row and returns an empty text for an invalid index or a group row. Callers
// use that as their test for "no order".
QString TBestellSearch::RowNumber(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid()) return {};
  const QString number = proxyIndex.siblingAtColumn(0).data(kNumberRole).toString();
  return number.contains(u':') ? QString() : number;
}

// Searches the proxy, so an order hidden by the filter is not found and the selection stays. The
// search starts in column 0, where the number role is set, and goes into the groups.
bool TBestellSearch::FocusOrder(const QString& number) {
  const QString wanted = number.trimmed();
  const QModelIndexList found = Proxy->match(Proxy->index(0, 0), kNumberRole, wanted, 1,
                                             Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  BKOGrid->setCurrentIndex(found.first());
  BKOGrid->scrollTo(found.first());
  // Called directly because selecting a row that is already current sends no signal.
  ShowOrderInfo(found.first());
  return true;
}

void TBestellSearch::CurrentChanged(const QModelIndex& current) {
  tbutOK->setEnabled(!RowNumber(current).isEmpty());
  ShowOrderInfo(current);
}

// Looks the number up in rows_ and builds the text from that cached row. For a group row or no row
// the text is cleared.
void TBestellSearch::ShowOrderInfo(const QModelIndex& proxyIndex) {
  const QString number = RowNumber(proxyIndex);
  for (const purchase::TOrderHeadRow& row : rows_) {
    if (!number.isEmpty() && row.BestellNr == number) {
      Info->setPlainText(purchase::OrderInfoLines(row).join(u'\n'));
      tbutOK->setEnabled(true);
      return;
    }
  }
  Info->clear();
}

// A double click on a group row chooses nothing; on an order it acts like the visible main button.
void TBestellSearch::DoubleClicked(const QModelIndex& index) {
  if (RowNumber(index).isEmpty()) return;
  if (request_.deleteMode)
    tbutLoeschClick();
  else
    tbutOKClick();
}

// The result is filled before accept, because ChooseOrder reads it once exec has returned. The
// number is also remembered for the "letzte Nr." button.
void TBestellSearch::tbutOKClick() {
  const QModelIndex current = BKOGrid->currentIndex();
  const QString number = RowNumber(current);
  if (number.isEmpty()) return;
  purchase::SetLastOrderNumber(number);
  result_.number = number;
  result_.headPosition = uint32_t(current.siblingAtColumn(0).data(kPositionRole).toULongLong());
  accept();
}

// If the remembered order is not in the filtered list, nothing moves.
void TBestellSearch::SBletzteNrClick() {
  FocusOrder(purchase::LastOrderNumber());
}

// Collects the numbers, asks, deletes, reports and closes the dialog. Without the positions and
// texts tables it does nothing.
void TBestellSearch::tbutLoeschClick() {
  if (!positions_ || !texts_) return;
  // The selection in the grid's order, group rows left out.
  QModelIndexList selected = BKOGrid->selectionModel()->selectedRows(0);
  if (selected.isEmpty()) return;
  // A single selected group that has orders ends here without a question; its orders are not taken
  // as selected.
  if (selected.size() == 1 && RowNumber(selected.first()).isEmpty() &&
      Proxy->rowCount(selected.first()) > 0)
    return;
  // The selection arrives in no screen order, so it is sorted by the height of the rows, which
  // sets the order of deletion.
  std::sort(selected.begin(), selected.end(), [this](const QModelIndex& a, const QModelIndex& b) {
    return BKOGrid->visualRect(a).top() < BKOGrid->visualRect(b).top();
  });
  if (CurrentMessageService().Ask(MessageKind::Question, kCaption,
                                  purchase::DeleteQuestion(int(selected.size())),
                                  MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  QStringList numbers;
  for (const QModelIndex& index : selected)
    if (const QString n = RowNumber(index); !n.isEmpty()) numbers << n;
  // The outcome is kept in deletion_ and feeds the report shown next.
  deletion_ = purchase::DeleteOrders(heads_, *positions_, *texts_, numbers);
  Info->clear();
  CurrentMessageService().Show(MessageKind::Information, kCaption,
                               purchase::DeletionReport(deletion_));
  accept();
}

// Both dates start with today, so an unchanged form covers the current day alone.
TBestellLoeschForm::TBestellLoeschForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kCaption);
  Von = new QDateEdit(QDate::currentDate(), this);
  Bis = new QDateEdit(QDate::currentDate(), this);
  for (QDateEdit* e : {Von, Bis}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  }
  Start = new QPushButton(QStringLiteral("Löschvorgang starten!"), this);
  Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Anlagedatum von:"), Von);
  form->addRow(QStringLiteral("Anlagedatum bis:"), Bis);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Start);
  buttons->addWidget(Abbrechen);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(Start, &QPushButton::clicked, this, [this] {
    // Set before accept, since the caller ignores the result of exec and asks Confirmed instead.
    confirmed_ = true;
    accept();
  });
  connect(Abbrechen, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
}

// From and To hand on the dates as entered; they can still be read after exec, as the form object
// lives on in the caller.
QDate TBestellLoeschForm::From() const {
  return Von->date();
}

QDate TBestellLoeschForm::To() const {
  return Bis->date();
}
