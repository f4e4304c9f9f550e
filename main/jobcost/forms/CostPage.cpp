/*
 * Shows the bookings of the cost journal as a filterable, groupable table with totals, and
 * deletes, prints and exports what is shown. State() gathers the buttons and range fields, a
 * filter text is made from it, and ReadRows() loads the matching bookings into filtered_.
 * ShowRows() hands them, compressed if wanted, to the tree model, whose display order is what
 * deleting, payroll and printing work on. filtered_ keeps the uncompressed rows, so a change of
 * compression needs no new read. The pick lists for customer, voucher and ledger account are
 * collected by a worker on a view of its own and put into the widgets when it ends.
 */
#include "jobcost/forms/CostPage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "Controll.h"
#include "GridColumnBox.h"
#include "MessageService.h"
#include "TableIds.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "report/core/GridReport.h"
#include "report/core/ReportOutput.h"

namespace jobcost {

namespace {

const QString kCaption = QStringLiteral("Nachkalkulation");
const QString kPayrollProgram = QStringLiteral("Lohnprogramm");
// The position in this string is the kind number 0 to 4 and has to match the order of
// kKindButtons, since kind_ indexes both.
const char kLetters[] = "LMFGS";
const char* const kKindButtons[] = {"KALohnButton", "KAMatButton", "KAFrmButton", "KAGerButton",
                                    "KASonButton"};

// These columns are compared as numbers and aligned to the right; the others count as text, apart
// from the date, which Compare() treats on its own.
bool IsValueColumn(const QString& field) {
  static const QStringList values = {"GesamtPreis", "EinzelPreis", "MwSt", "ZulProz",
                                     "Zulage",      "Menge",       "Zeit"};
  return values.contains(field);
}

// The value and text columns that cannot be grouped.
bool Groupable(const QString& field) {
  static const QStringList ungroupable = {"KtoBez1", "GesamtPreis", "EinzelPreis",
                                          "MwSt",    "ZulProz",     "Zulage",
                                          "Menge",   "BelegBez",    "PosBez"};
  return !ungroupable.contains(field);
}

// Value columns are compared by the number read back from the German cell text: "1.234,50" becomes
// 1234.5 and sorts after "99,00", which a text comparison would turn round. A cell that is no
// number counts as 0.
int Compare(const TCostRow& a, const TCostRow& b, const QString& field) {
  if (field == u"Datum") return a.Datum < b.Datum ? -1 : a.Datum > b.Datum ? 1 : 0;
  if (IsValueColumn(field)) {
    const QString ta = CostCellText(a, field), tb = CostCellText(b, field);
    const double va = QLocale(QLocale::German).toDouble(ta),
                 vb = QLocale(QLocale::German).toDouble(tb);
    return va < vb ? -1 : va > vb ? 1 : 0;
  }
  return QString::localeAwareCompare(CostCellText(a, field), CostCellText(b, field));
}

}  // namespace

// ---- TCostGridModel

void TCostGridModel::SetRows(std::vector<TCostRow> rows) {
  // order_ holds indices into rows_ and starts again as the reading order, so the order of the
  // journal key shows until the next sort(). rows_ itself is never rearranged, which keeps row
  // numbers stable across sorting and grouping.
  rows_ = std::move(rows);
  order_.resize(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) order_[i] = int(i);
  Rebuild();
}

void TCostGridModel::SetGrouping(const QStringList& fields) {
  grouping_ = fields;
  Rebuild();
}

// Builds the group tree anew from order_ and the grouping fields. It runs inside a model reset
// because node numbers, and with them the ids of all indexes, change. The cached footers are keyed
// by node number and have to go at the same time.
void TCostGridModel::Rebuild() {
  beginResetModel();
  footers_.clear();
  const QStringList groups = grouping_;
  const auto key = [this, groups](int row, int level) -> QVariant {
    return CostCellText(rows_[size_t(row)], groups[level]);
  };
  const auto compare = [groups](int level, const QVariant& a, const QVariant& b) {
    // Group keys are cell texts, so dates are parsed back first: as text, the 1st of February
    // would come before the 2nd of January.
    if (groups[level] == u"Datum") {
      const QDate da = QDate::fromString(a.toString(), QStringLiteral("dd.MM.yyyy"));
      const QDate db = QDate::fromString(b.toString(), QStringLiteral("dd.MM.yyyy"));
      return da < db ? -1 : da > db ? 1 : 0;
    }
    return QString::localeAwareCompare(a.toString(), b.toString());
  };
  tree_.Build(order_, int(grouping_.size()), key, compare);
  endResetModel();
}

// Sorts the indices, not the rows. The sort is stable, so rows equal in this column keep the order
// of the previous sort; sorting by account and then by date leaves the accounts in order within
// each day. A column outside the list, such as -1 for no column, changes nothing.
void TCostGridModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= CostColumns().size()) return;
  const QString field = CostColumns()[column];
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    const int c = Compare(rows_[size_t(a)], rows_[size_t(b)], field);
    // Descending asks for c > 0 instead of reversing the result, so equal rows keep their order in
    // this direction too.
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  Rebuild();
}

// Appends the row numbers of the bookings below a node, depth first and so from top to bottom as
// displayed. Group heads add nothing themselves; node -1 is the root.
void TCostGridModel::Collect(int node, std::vector<int>& rows) const {
  for (int child : tree_.Children(node)) {
    if (tree_.IsGroup(child))
      Collect(child, rows);
    else
      rows.push_back(tree_.At(child).row);
  }
}

// The result holds indices into Rows(), not line numbers of the view. Collapsed groups are
// included, since the tree knows nothing of what the view has folded.
std::vector<int> TCostGridModel::DisplayOrder() const {
  std::vector<int> rows;
  Collect(-1, rows);
  return rows;
}

double TCostGridModel::Sum() const {
  double s = 0;
  for (const TCostRow& r : rows_) s += r.GesamtPreis;
  return s;
}

// Gives the index into Rows(), or -1 where no booking stands, as on a group head. Callers use the
// sign to tell bookings from other lines.
int TCostGridModel::RowOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return -1;
  const int node = tree_.Find(index.internalId() - 1);
  return node < 0 ? -1 : tree_.At(node).row;
}

// An index carries node + 1 as its id, so 0 stays free for "none". Footers take the ids after the
// nodes: with 10 nodes, group node 2 has id 3 and its footer 10 + 1 + 2 = 13. index(), parent()
// and data() all depend on this split.
bool TCostGridModel::IsFooter(const QModelIndex& index) const {
  return index.isValid() && index.internalId() > quintptr(tree_.Count());
}

QModelIndex TCostGridModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= columnCount()) return {};
  int node = -1;
  if (parent.isValid()) {
    // Footers and bookings have no children; only a group node or the invisible root gets past
    // these checks.
    if (IsFooter(parent)) return {};
    node = tree_.Find(parent.internalId() - 1);
    if (node < 0 || !tree_.IsGroup(node)) return {};
  }
  const std::vector<int>& children = tree_.Children(node);
  // Children come first; the row directly after the last child is the group's footer, if footers
  // are shown. The root has none because its node is -1.
  if (size_t(row) < children.size()) return createIndex(row, column, quintptr(children[row] + 1));
  if (footersShown_ && node >= 0 && size_t(row) == children.size())
    return createIndex(row, column, FooterId(node));
  return {};
}

// A footer belongs to the group whose node number is in its id, so 13 with 10 nodes leads back to
// node 2. For a node the tree knows the parent. Top-level lines give an invalid index.
QModelIndex TCostGridModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  int parentNode = -1;
  if (IsFooter(child)) {
    parentNode = int(child.internalId()) - tree_.Count() - 1;
  } else {
    const int node = tree_.Find(child.internalId() - 1);
    if (node < 0) return {};
    parentNode = tree_.At(node).parent;
  }
  if (parentNode < 0) return {};
  return createIndex(tree_.At(parentNode).indexInParent, 0, quintptr(parentNode + 1));
}

int TCostGridModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children; without this a view could find the same subtree
  // under each column.
  if (parent.column() > 0) return 0;
  if (!parent.isValid()) return int(tree_.Children(-1).size());
  if (IsFooter(parent)) return 0;
  const int node = tree_.Find(parent.internalId() - 1);
  if (node < 0 || !tree_.IsGroup(node)) return 0;
  // The extra line is the footer and has to agree with index(), which hands out an index for
  // exactly that row.
  return int(tree_.Children(node).size()) + (footersShown_ ? 1 : 0);
}

// Each group gains or loses a line, so the model is reset as a whole. Nothing happens when the
// state is already the wanted one.
void TCostGridModel::SetFootersShown(bool shown) {
  if (shown == footersShown_) return;
  beginResetModel();
  footersShown_ = shown;
  endResetModel();
}

int TCostGridModel::columnCount(const QModelIndex&) const {
  return int(CostColumns().size());
}

QVariant TCostGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QString field = CostColumns()[index.column()];
  if (IsFooter(index)) {
    const int group = int(index.internalId()) - tree_.Count() - 1;
    // One text over the whole footer row, right-aligned as the footer cell of the total.
    auto cached = footers_.find(group);
    // A view asks for the same cell many times and with several roles, and the footer callback may
    // read a project's targets. The text is therefore worked out once per group and kept until
    // Rebuild() clears the cache.
    if (cached == footers_.end()) {
      std::vector<int> rows;
      Collect(group, rows);
      double sum = 0;
      for (int r : rows) sum += rows_[size_t(r)].GesamtPreis;
      bool red = false;
      // The callback gets the field of this group's own level, the rows below it and the formatted
      // sum, and may set red. Without a callback the footer is the bare sum.
      const QString text =
          footerText_ ? footerText_(grouping_[tree_.At(group).level], rows, Amount(sum), &red)
                      : Amount(sum);
      cached = footers_.insert(group, {text, red});
    }
    // The text belongs to column 0 alone; the view spans that cell over the row.
    if (index.column() != 0) return {};
    if (role == Qt::DisplayRole) return cached->first;
    if (role == Qt::ForegroundRole) return QColor(cached->second ? Qt::red : Qt::darkGray);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  const int node = tree_.Find(index.internalId() - 1);
  if (node < 0) return {};
  const TGroupTree::Node& n = tree_.At(node);
  // A negative row marks a group head. It reads "field: key" in column 0 and stays empty in the
  // other columns.
  if (n.row < 0) {
    if (role == Qt::DisplayRole && index.column() == 0)
      return grouping_[n.level] + QStringLiteral(": ") + n.key.toString();
    return {};
  }
  const TCostRow& row = rows_[size_t(n.row)];
  if (role == Qt::DisplayRole) return CostCellText(row, field);
  if (role == Qt::TextAlignmentRole && IsValueColumn(field))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TCostGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section >= 0 && section < CostColumns().size() ? CostColumns()[section] : QVariant();
}

// Counts bookings only, without heads and footers. Each call collects the whole tree again, as
// Text() does too, so a caller looping over many cells pays for that.
int TCostGridRows::Count() const {
  return int(model_.DisplayOrder().size());
}

QString TCostGridRows::Text(int row, const QString& field) const {
  const std::vector<int> order = model_.DisplayOrder();
  // Field names without regard to case, as the record fields are named ("Gesamtpreis").
  const qsizetype column = CostColumns().indexOf(
      QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(field)),
                         QRegularExpression::CaseInsensitiveOption));
  if (row < 0 || size_t(row) >= order.size() || column < 0) return {};
  return CostCellText(model_.Rows()[size_t(order[size_t(row)])], CostColumns()[column]);
}

QStringList TCostGridRows::GroupFields() const {
  return model_.Grouping();
}

// ---- TCostPage

namespace {

// Footer texts end under the total's column (10 pixels inside its right edge) but never start
// further left than 50 pixels.
class TFooterDelegate : public QStyledItemDelegate {
 public:
  TFooterDelegate(QTreeView* view, const TCostGridModel* model)
      : QStyledItemDelegate(view), view_(view), model_(model) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!model_->IsFooter(index)) return QStyledItemDelegate::paint(painter, option, index);
    const QString text = index.data().toString();
    const QHeaderView* header = view_->header();
    const int total = int(CostColumns().indexOf(QStringLiteral("GesamtPreis")));
    const int right = header->sectionViewportPosition(total) + header->sectionSize(total) - 10;
    const int width = option.fontMetrics.horizontalAdvance(text);
    // The text ends at right unless that would push its start below 50: with right at 400, a width
    // of 200 starts at 200, while a width of 380 starts at 50 and runs past the column.
    const int left = std::max(50, right - width);
    painter->save();
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->drawText(QRect(left, option.rect.top(), width + 1, option.rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
  }

 private:
  QTreeView* view_;
  const TCostGridModel* model_;
};

// The object name is more than a label: Field(), List() and Button() find the widgets by it, so it
// must be unique within the page and spelled the same there.
QLineEdit* NamedLine(const char* name, int width = 90) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  e->setFixedWidth(width);
  return e;
}

QLineEdit* DateLine(const char* name) {
  QLineEdit* e = NamedLine(name);
  // With a mask the dots remain in text(), so an untouched date field reads as ".." and not as an
  // empty string.
  e->setInputMask(QStringLiteral("99.99.9999;_"));
  return e;
}

QComboBox* NamedList(const char* name) {
  auto* c = new QComboBox;
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  c->setMinimumWidth(110);
  // Typed text stays in the edit line and does not join the pick list.
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

QToolButton* Toggle(const char* name, const QString& text) {
  auto* b = new QToolButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setCheckable(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A panel "label from to" of a filter row.
QWidget* RangePanel(const QString& label, QWidget* from, QWidget* to,
                    const QString& between = QStringLiteral("bis")) {
  auto* panel = new QWidget;
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new QLabel(label));
  h->addWidget(from);
  h->addWidget(new QLabel(between));
  h->addWidget(to);
  // Starts hidden; the button that belongs to the panel shows it and clears it again on hiding.
  panel->hide();
  return panel;
}

QString Text(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return {};
}

// For a list only the edit text goes; the collected pick values stay available.
void Clear(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(QString());
}

}  // namespace

// Puts the page together from top to bottom. The model has to exist before the grid and its
// delegate, and the popup's actions before UpdateButtons() at the end sets their first state.
// Nothing is read from the journal here; ApplyFilter() and StartPickLists() do that later.
TCostPage::TCostPage(TCostPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("KostPage"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(BuildToolbar());
  v->addWidget(BuildFilterRows());
  v->addWidget(BuildKindRow());
  v->addWidget(BuildTotals());
  model_ = new TCostGridModel(this);
  model_->SetFooterText([this](const QString& field, const std::vector<int>& rows,
                               const QString& sum,
                               bool* red) { return FooterText(field, rows, sum, red); });
  grid_ = new QTreeView;
  grid_->setObjectName(QStringLiteral("KostDBGrid"));
  grid_->setModel(model_);
  grid_->setItemDelegate(new TFooterDelegate(grid_, model_));
  grid_->setRootIsDecorated(false);
  grid_->setUniformRowHeights(true);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setSortingEnabled(true);
  grid_->header()->setSortIndicator(3, Qt::AscendingOrder);
  grid_->header()->setSectionsMovable(true);
  grid_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // Grouping by a column while "Filterung/Sortierung" is down (the grid's group panel).
  connect(grid_->header(), &QHeaderView::customContextMenuRequested, this, [this](QPoint at) {
    // A right click on the heads has an effect only while the grouping button is down.
    if (!Button("FeldSortButton")->isChecked()) return;
    const int column = grid_->header()->logicalIndexAt(at);
    QMenu menu;
    // A click beside the last column gives -1, so the menu then offers only the lifting of the
    // grouping.
    if (column >= 0 && Groupable(CostColumns()[column])) {
      const QString field = CostColumns()[column];
      // The field is added behind the present ones and becomes the innermost level.
      menu.addAction(QStringLiteral("Nach \"%1\" gruppieren").arg(field), this,
                     [this, field] { Group(model_->Grouping() + QStringList{field}); });
    }
    menu.addAction(QStringLiteral("Gruppierung aufheben"), this, [this] { Group({}); });
    menu.exec(grid_->header()->mapToGlobal(at));
  });
  grid_->installEventFilter(this);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  popup_->addAction(QStringLiteral("Kostentabelle ausgeben"), this, [this] { PrintTable(); })
      ->setEnabled(services_.Output != nullptr);
  QMenu* as = popup_->addMenu(QStringLiteral("Ausgeben als"));
  for (const char* item : {"HTML", "Excel", "Text"}) {
    const QString kind = QString::fromUtf8(item);
    as->addAction(kind, this, [this, kind] {
        ExportAs(kind);
      })->setEnabled(bool(services_.SaveFileName));
  }
  // Loading and saving a layout each need a file dialog from the services; unless both are there,
  // the two entries are hidden together.
  const bool dialogs = services_.SaveFileName && services_.OpenFileName;
  const QString filter = QStringLiteral("Tabellenansicht|*.WRT");
  layoutActions_[0] =
      popup_->addAction(QStringLiteral("Tabellendarstellung laden"), this, [this, filter] {
        const QString file = services_.OpenFileName(
            this, QStringLiteral("Tabellendarstellung laden"), services_.LayoutFolder, filter);
        if (!file.isEmpty()) LoadLayout(file);
      });
  layoutActions_[1] =
      popup_->addAction(QStringLiteral("Tabellendarstellung speichern"), this, [this, filter] {
        const QString file = services_.SaveFileName(
            this, QStringLiteral("Tabellendarstellung speichern"), services_.LayoutFolder, filter);
        if (file.isEmpty()) return;
        // The ending is added only if missing in any case: "Breit" becomes "Breit.WRT", while
        // "breit.wrt" stays as it is.
        SaveLayout(file.endsWith(QStringLiteral(".WRT"), Qt::CaseInsensitive)
                       ? file
                       : file + QStringLiteral(".WRT"));
      });
  for (QAction* a : layoutActions_) a->setVisible(dialogs);
  popup_->addAction(QStringLiteral("Spalteneditor"), this,
                    [this] { ToggleGridColumnBox(*grid_, columnBox_); });
  footerAction_ = popup_->addAction(QStringLiteral("Fußzeilenberechnung ein-/ausschalten"), this,
                                    [this] { model_->SetFootersShown(!model_->FootersShown()); });
  popup_->addAction(QStringLiteral("Baumansicht öffnen"), grid_, &QTreeView::expandAll);
  popup_->addAction(QStringLiteral("Baumansicht schließen"), grid_, &QTreeView::collapseAll);
  popup_->addAction(QStringLiteral("Kostenübersicht"))->setEnabled(false);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });
  v->addWidget(grid_, 1);

  // A view of its own lets the worker move through the journal without shifting the position of
  // services_.Journal, which the page reads on the main thread.
  pickView_ = std::make_unique<TVAccess>("NK_BEL_Picks");
  pickView_->SetTableName("BEL_Table");
  worker_ = std::make_unique<TThreadComp>(services_.Controll->Messages(), this);
  worker_->OnExecute = [this](TThreadComp*) {
    // Only the worker's own view: the lists are filled on the main thread at the end.
    std::array<QHash<QString, bool>, 3> seen;
    const char* const fields[] = {"KundenNr", "BelegNr", "FibuKonto"};
    pickView_->SetIndexNumber(2);
    // Any status other than 0 ends the walk, the end of the table included. stop_ is looked at
    // before each record so that closing the page does not wait for the whole journal.
    for (int16_t s = pickView_->GetFirst(); s == 0 && !stop_; s = pickView_->GetNext()) {
      for (int i = 0; i < 3; ++i) {
        const QString value = QString::fromStdString(pickView_->FieldText(fields[i])).trimmed();
        // The hash tests for duplicates without searching the list again for each record.
        if (value.isEmpty() || seen[size_t(i)].contains(value)) continue;
        seen[size_t(i)].insert(value, true);
        picked_[size_t(i)] << value;
      }
    }
    for (QStringList& list : picked_) list.sort();
  };
  worker_->OnTerminating = [this](TThreadComp*) {
    const char* const lists[][2] = {{"KAFilterKdnVon", "KAFilterKdnBis"},
                                    {"KAFilterBelegVon", "KAFilterBelegBis"},
                                    {"KAFilterFibuVon", "KAFilterFibuBis"}};
    for (int i = 0; i < 3; ++i)
      for (const char* name : lists[i]) {
        QComboBox* c = List(name);
        // Adding items to an empty list makes the first one current and puts it into the edit
        // line. The text is emptied afterwards, or the first value would act as a filter bound
        // nobody entered.
        c->clear();
        c->addItems(picked_[size_t(i)]);
        c->setEditText(QString());
      }
    pickView_->Close();
    // Only now may StartPickLists() run again: the lists are filled and the view is closed.
    busy_ = false;
    if (services_.Hint) services_.Hint(QString());
    emit PickListsFilled();
  };
  UpdateButtons();
}

// Takes two inputs from child widgets: Ctrl+Del on the grid and a double click in one of the two
// project fields. Everything else goes on to the base class.
bool TCostPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      DeleteCurrent();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick && services_.PickProject &&
      (watched == Field("KAFilterProjVon") || watched == Field("KAFilterProjBis"))) {
    const QString number = services_.PickProject(this).trimmed();
    // An empty answer, as from a cancelled choice, keeps the number already in the field. The
    // double click is consumed either way, so the line does not go on to select a word.
    if (!number.isEmpty()) static_cast<QLineEdit*>(watched)->setText(number);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TCostPage::~TCostPage() {
  // The order matters: first ask the loop to stop, then drop the end handler, which would touch
  // the page's widgets, and then remove the worker while the view and lists it uses still exist.
  stop_ = true;
  worker_->OnTerminating = {};
  worker_.reset();
}

QWidget* TCostPage::BuildToolbar() {
  auto* bar = new QWidget;
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  auto* query = new QToolButton;
  query->setObjectName(QStringLiteral("MakeQuery"));
  query->setText(QStringLiteral("Daten filtern"));
  query->setToolTip(QStringLiteral("Daten mit den Voreinstellungen filtern!"));
  connect(query, &QToolButton::clicked, this, &TCostPage::ApplyFilter);
  h->addWidget(query);
  QToolButton* sort = Toggle("FeldSortButton", QStringLiteral("Filterung/Sortierung"));
  sort->setToolTip(QStringLiteral("Schaltet die Filterung und Sortierung der Liste ein/aus."));
  connect(sort, &QToolButton::toggled, this, &TCostPage::SetGroupingMode);
  h->addWidget(sort);
  QToolButton* komp = Toggle("KompButton", QStringLiteral("KontoNr+Menge"));
  komp->setToolTip(QStringLiteral("KontoNr.+Menge komprimieren"));
  QToolButton* kompLM = Toggle("KompLMButton", QStringLiteral("Lohnart+Menge"));
  kompLM->setToolTip(QStringLiteral("Lohnart+Menge komprimieren"));
  // Connected to clicked, not toggled: releasing the other button by code then does not run its
  // handler, which would set the compression back to none.
  connect(komp, &QToolButton::clicked, this, [this, komp, kompLM](bool down) {
    if (down) kompLM->setChecked(false);
    SetCompression(down ? TCompression::kAccount : TCompression::kNone);
  });
  connect(kompLM, &QToolButton::clicked, this, [this, komp, kompLM](bool down) {
    if (down) komp->setChecked(false);
    SetCompression(down ? TCompression::kWageKind : TCompression::kNone);
  });
  h->addWidget(komp);
  h->addWidget(kompLM);
  auto* del = new QToolButton;
  del->setObjectName(QStringLiteral("SBloeschen"));
  del->setText(QStringLiteral("Löschen"));
  del->setToolTip(QStringLiteral("alle sortierten u. angezeigten Daten löschen?"));
  connect(del, &QToolButton::clicked, this, [this] { DeleteShown(); });
  h->addWidget(del);
  auto* print = new QToolButton;
  print->setObjectName(QStringLiteral("ButtonKostPrint"));
  print->setText(QStringLiteral(" &Ausgabe"));
  print->setToolTip(QStringLiteral("Selektierte Kostentabelle drucken"));
  // Hidden until ApplyFilter() has found bookings for one single project.
  print->hide();
  connect(print, &QToolButton::clicked, this, &TCostPage::PrintProject);
  h->addWidget(print);
  payroll_ = new QPushButton(kPayrollProgram + QStringLiteral(" Übergabe"));
  payroll_->setObjectName(QStringLiteral("PayrollButton"));
  auto* menu = new QMenu(payroll_);
  menu->addAction(kPayrollProgram + QStringLiteral(" Lohn (Standard)"), this,
                  [this] { ExportPayroll(TPayrollVariant::kStandard); });
  menu->addAction(QStringLiteral("Übergabe ohne KoTr. / KSt."), this,
                  [this] { ExportPayroll(TPayrollVariant::kWithoutCostUnit); });
  payroll_->setMenu(menu);
  // Shown by KindAnalysis() only while the wage analysis is on.
  payroll_->hide();
  h->addWidget(payroll_);
  h->addStretch(1);
  return bar;
}

// Builds the two rows of range filters. The buttons act on toggled, so a button released by
// another one still runs its own cleaning up: it empties its fields and hides its panel. That way
// a hidden range cannot go on filtering.
QWidget* TCostPage::BuildFilterRows() {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  // Row 1: project or customer, and the dates.
  auto* row1 = new QHBoxLayout;
  QToolButton* project = Toggle("KAProjektButton", QStringLiteral("Projekt-Nr"));
  QToolButton* customer = Toggle("KAKundenButton", QStringLiteral("Kunden-Nr"));
  QToolButton* date = Toggle("KADatumButton", QStringLiteral("Datum"));
  QLineEdit *projVon = NamedLine("KAFilterProjVon"), *projBis = NamedLine("KAFilterProjBis");
  QWidget* projPanel = RangePanel(QStringLiteral("von Projektnr:"), projVon, projBis);
  QWidget* kdnPanel = RangePanel(QStringLiteral("von Kundennr:"), NamedList("KAFilterKdnVon"),
                                 NamedList("KAFilterKdnBis"));
  QWidget* datePanel = RangePanel(QStringLiteral("  von Datum:"), DateLine("KAFilterDateVon"),
                                  DateLine("KAFilterDateBis"));
  for (QWidget* w : {static_cast<QWidget*>(project), static_cast<QWidget*>(customer),
                     static_cast<QWidget*>(date), projPanel, kdnPanel, datePanel})
    row1->addWidget(w);
  row1->addStretch(1);
  v->addLayout(row1);
  connect(project, &QToolButton::toggled, this,
          [this, customer, projPanel, projVon, projBis](bool down) {
            if (down) {
              // Project and customer exclude each other. Releasing the customer button empties the
              // customer range through its own handler.
              customer->setChecked(false);
              projPanel->show();
              if (services_.PickProject) {
                // One chosen number fills both bounds and so filters a single project. A cancelled
                // choice leaves both empty, ready for typing.
                const QString number = services_.PickProject(this).trimmed();
                projVon->setText(number);
                projBis->setText(number);
              }
              projVon->setFocus();
              return;
            }
            projVon->clear();
            projBis->clear();
            projPanel->hide();
          });
  connect(customer, &QToolButton::toggled, this, [this, project, kdnPanel](bool down) {
    if (down) {
      project->setChecked(false);
      kdnPanel->show();
      List("KAFilterKdnVon")->setFocus();
      return;
    }
    Clear(List("KAFilterKdnVon"));
    Clear(List("KAFilterKdnBis"));
    kdnPanel->hide();
  });
  // The date range stands beside either of the other two and releases neither.
  connect(date, &QToolButton::toggled, this, [this, datePanel](bool down) {
    datePanel->setVisible(down);
    if (down) {
      Field("KAFilterDateVon")->setFocus();
      return;
    }
    Field("KAFilterDateVon")->clear();
    Field("KAFilterDateBis")->clear();
  });
  projVon->installEventFilter(this);
  projBis->installEventFilter(this);

  // Row 2: cost centre, voucher or general-ledger account.
  auto* row2 = new QHBoxLayout;
  QToolButton* kost = Toggle("KAKostButton", QStringLiteral("Kostenstelle"));
  QToolButton* beleg = Toggle("KABelegButton", QStringLiteral("Beleg-Nr."));
  QToolButton* fibu = Toggle("KAFibuButton", QStringLiteral("Fibu-Konto"));
  QWidget* panels[] = {RangePanel(QStringLiteral(" von Kostenst:"), NamedList("KAFilterKostVon"),
                                  NamedList("KAFilterKostBis")),
                       RangePanel(QStringLiteral(" von Beleg-Nr.:"), NamedList("KAFilterBelegVon"),
                                  NamedList("KAFilterBelegBis")),
                       RangePanel(QStringLiteral("  von Fibu-Nr.:"), NamedList("KAFilterFibuVon"),
                                  NamedList("KAFilterFibuBis"))};
  QToolButton* buttons[] = {kost, beleg, fibu};
  for (QToolButton* b : buttons) row2->addWidget(b);
  for (QWidget* p : panels) row2->addWidget(p);
  row2->addStretch(1);
  v->addLayout(row2);
  for (int i = 0; i < 3; ++i) {
    // The two arrays are captured by value because they are locals of this function and are gone
    // when a button is pressed.
    connect(buttons[i], &QToolButton::toggled, this, [buttons, panels, i](bool down) {
      if (down) {
        for (int j = 0; j < 3; ++j)
          if (j != i) buttons[j]->setChecked(false);
        panels[i]->show();
        panels[i]->findChild<QComboBox*>()->setFocus();
        return;
      }
      // Only the edit texts are emptied. The pick values stay, since they are read just once per
      // StartPickLists().
      for (QComboBox* c : panels[i]->findChildren<QComboBox*>()) c->setEditText(QString());
      panels[i]->hide();
    });
  }
  return box;
}

QWidget* TCostPage::BuildKindRow() {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  auto* kinds = new QHBoxLayout;
  const char* const captions[] = {"Lohn", "Material", "Fremdl.", "Geräte", "Kosten"};
  for (int k = 0; k < 5; ++k) {
    QToolButton* b = Toggle(kKindButtons[k], QString::fromUtf8(captions[k]));
    // Again clicked, so that KindAnalysis() can release the other four buttons without being
    // called for each of them.
    connect(b, &QToolButton::clicked, this, [this, k](bool down) { KindAnalysis(k, down); });
    kinds->addWidget(b);
  }
  kinds->addStretch(1);
  v->addLayout(kinds);
  thirdRow_ = new QWidget;
  thirdRow_->setObjectName(QStringLiteral("KAVonBisFilter3Panel"));
  auto* h = new QHBoxLayout(thirdRow_);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new QLabel(QStringLiteral("von Nummer")));
  h->addWidget(NamedList("KAFilterKArtVon"));
  h->addWidget(new QLabel(QStringLiteral("bis")));
  h->addWidget(NamedList("KAFilterKArtBis"));
  // The two further ranges each serve one kind: this one is shown for wages, the voucher text for
  // material.
  wageKindPanel_ = RangePanel(QStringLiteral("UKontoNr:"), NamedList("KAFilterUKtoVon"),
                              NamedList("KAFilterUKtoBis"));
  voucherTextPanel_ =
      RangePanel(QStringLiteral("Bez.:"), NamedList("KAFilterBezVon"), NamedList("KAFilterBezBis"));
  h->addWidget(wageKindPanel_);
  h->addWidget(voucherTextPanel_);
  QToolButton* sort = Toggle("SBKontoSort", QStringLiteral("Sortierung"));
  sort->setToolTip(
      QStringLiteral("sortiert nach Kontonummer oder Datum!\rSortierung nach Kontonummer "
                     "erfoderlich\rfür Stundenliste pro Mitarbeiter"));
  connect(sort, &QToolButton::toggled, this, &TCostPage::SetSortMode);
  h->addWidget(sort);
  h->addStretch(1);
  thirdRow_->hide();
  v->addWidget(thirdRow_);
  return box;
}

// The order of the fields is relied on by ShowTotals(): 0 to 4 are the cost kinds, 5 is their sum
// and 6 the hours.
QWidget* TCostPage::BuildTotals() {
  auto* box = new QWidget;
  auto* g = new QGridLayout(box);
  g->setContentsMargins(0, 0, 0, 0);
  const char* const headings[] = {"Lohn",      "Material", "Fremdleistung", "Geräte",
                                  "Sonstiges", "Gesamt",   "Zeit (Std.)"};
  const char* const names[] = {"KALohnGeb", "KAMatGeb", "KAFrmGeb", "KAGerGeb",
                               "KASonGeb",  "KAGesGeb", "KAZeitGeb"};
  g->addWidget(new QLabel(QStringLiteral("gebucht:")), 1, 0);
  for (int i = 0; i < 7; ++i) {
    g->addWidget(new QLabel(QString::fromUtf8(headings[i])), 0, i + 1);
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(names[i]));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    totalFields_[size_t(i)] = e;
    g->addWidget(e, 1, i + 1);
  }
  return box;
}

// A name that matches no widget of this type gives null, and most callers use the result without a
// test; a renamed widget has to be renamed at every call.
QLineEdit* TCostPage::Field(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}
QComboBox* TCostPage::List(const char* name) const {
  return findChild<QComboBox*>(QString::fromLatin1(name));
}
QToolButton* TCostPage::Button(const char* name) const {
  return findChild<QToolButton*>(QString::fromLatin1(name));
}

// Reads the widgets afresh on each call, so the result is a snapshot and does not follow later
// typing. It copies the texts as they stand; checking them is left to the filter functions, which
// report an error text.
TCostFilterState TCostPage::State() const {
  TCostFilterState s;
  s.projectDown = Button("KAProjektButton")->isChecked();
  s.customerDown = Button("KAKundenButton")->isChecked();
  s.dateDown = Button("KADatumButton")->isChecked();
  s.project = {Field("KAFilterProjVon")->text(), Field("KAFilterProjBis")->text()};
  s.customer = {Text(List("KAFilterKdnVon")), Text(List("KAFilterKdnBis"))};
  s.date = {Field("KAFilterDateVon")->text(), Field("KAFilterDateBis")->text()};
  // The three buttons release each other, so at most one is down; the order of the tests decides
  // nothing in normal use.
  s.range = Button("KAKostButton")->isChecked()    ? TCostRange::kCostCentre
            : Button("KABelegButton")->isChecked() ? TCostRange::kVoucher
            : Button("KAFibuButton")->isChecked()  ? TCostRange::kFibu
                                                   : TCostRange::kNone;
  s.costCentre = {Text(List("KAFilterKostVon")), Text(List("KAFilterKostBis"))};
  s.voucher = {Text(List("KAFilterBelegVon")), Text(List("KAFilterBelegBis"))};
  s.fibu = {Text(List("KAFilterFibuVon")), Text(List("KAFilterFibuBis"))};
  // With no analysis running, the kind stays at its default instead of indexing the letters with
  // -1.
  if (kind_ >= 0) s.kind = QChar::fromLatin1(kLetters[kind_]);
  s.account = {Text(List("KAFilterKArtVon")), Text(List("KAFilterKArtBis"))};
  s.wageKind = {Text(List("KAFilterUKtoVon")), Text(List("KAFilterUKtoBis"))};
  s.voucherText = {Text(List("KAFilterBezVon")), Text(List("KAFilterBezBis"))};
  return s;
}

// Releases the grouping button without the reading that normally follows: releasing it calls
// SetGroupingMode(), which skips ApplyFilter() while entering_ is set.
void TCostPage::Enter() {
  entering_ = true;
  Button("FeldSortButton")->setChecked(false);
  entering_ = false;
}

// Starts the collection of the pick values unless one is running. The table is opened before
// anything is changed, so a failed opening leaves the old lists and a later call can try again.
// The flags and the emptied lists must be in place before the worker starts.
void TCostPage::StartPickLists() {
  if (busy_) return;
  if (!services_.Controll->OpenTable(kTableCostBooking, *pickView_)) return;
  for (QStringList& list : picked_) list.clear();
  busy_ = true;
  stop_ = false;
  if (services_.Hint)
    services_.Hint(QStringLiteral("Daten werden bereitgestellt! Bitte warten...."));
  worker_->SetState(TThreadState::tsRun);
}

// Loads filtered_ only; totals and grid are the caller's part. The filter text is kept for
// SetSortMode(), which reads the same bookings in another order.
void TCostPage::ReadRows(const std::string& filter) {
  filter_ = filter;
  setCursor(Qt::WaitCursor);
  try {
    filtered_ = ReadCostRows(*services_.Journal, filter);
  } catch (const std::exception& e) {
    // A failed read leaves an empty list, not the rows of the previous filter, which could be
    // taken for the new result.
    filtered_.clear();
    Message(QString::fromUtf8(e.what()));
  }
  unsetCursor();
}

void TCostPage::ApplyFilter() {
  // Targets are cached per project for the group footers. Dropping them here makes each new
  // filtering read them again, so changed project values show up.
  targets_.Clear();
  targetProject_.clear();
  const TFilterText f = CostFilter(State());
  // A bad entry is reported and the page keeps showing the rows and totals of the last good
  // filter.
  if (!f.error.isEmpty()) return Message(f.error);
  // The index must be chosen before reading because the rows arrive in its order: "4" with the
  // account sorting down, else "0".
  services_.Journal->SetIndexName(Button("SBKontoSort")->isChecked() ? "4" : "0");
  ReadRows(f.filter);
  totals_ = RowTotals(filtered_);
  ShowTotals();
  ShowRows();
  const TCostFilterState s = State();
  // The project printout makes sense for one project only, so both bounds must be filled and
  // equal: from 100 to 100 shows the button, 100 to 101 does not.
  Button("ButtonKostPrint")
      ->setVisible(services_.KostPrint && !filtered_.empty() && s.projectDown &&
                   !s.project.from.trimmed().isEmpty() &&
                   s.project.from.trimmed() == s.project.to.trimmed());
}

// Turns the analysis of one cost kind on or off. Switching on reads all bookings of the kind
// within the upper filters and offers their values in the third row; a following ApplyFilter() can
// then narrow by these. Switching off reads with an empty filter and sets the totals to zero.
void TCostPage::KindAnalysis(int kind, bool down) {
  Button("SBKontoSort")->hide();
  for (int k = 0; k < 5; ++k)
    if (k != kind) Button(kKindButtons[k])->setChecked(false);
  kind_ = down ? kind : -1;
  const char* const third[] = {"KAFilterKArtVon", "KAFilterKArtBis", "KAFilterUKtoVon",
                               "KAFilterUKtoBis", "KAFilterBezVon",  "KAFilterBezBis"};
  for (const char* name : third) {
    // The old ranges are removed before State() is read below, so bounds chosen for one kind do
    // not carry over to the next.
    List(name)->clear();
    List(name)->setEditText(QString());
  }
  if (down) {
    wageKindPanel_->setVisible(kind == 0);
    voucherTextPanel_->setVisible(kind == 1);
    Button("SBKontoSort")->setVisible(kind == 0);
    thirdRow_->show();
    const TFilterText f = KindBaseFilter(State(), QChar::fromLatin1(kLetters[kind]));
    if (!f.error.isEmpty()) {
      Message(f.error);
    } else {
      services_.Journal->SetIndexName(Button("SBKontoSort")->isChecked() ? "4" : "0");
      ReadRows(f.filter);
      // Needs the rows just read: the pick values are the distinct ones in filtered_.
      FillThirdRow();
      totals_ = KindTotals(filtered_);
    }
  } else {
    thirdRow_->hide();
    ReadRows({});
    totals_ = {};
  }
  ShowTotals();
  ShowRows();
  payroll_->setVisible(kind_ == 0);
}

// Fills each pair of lists from one field of the rows, named by a member pointer. The edit texts
// are emptied again because the first item added would otherwise stand as a bound. The lists were
// cleared by KindAnalysis(); calling this twice would double the items.
void TCostPage::FillThirdRow() {
  const std::pair<QString TCostRow::*, std::array<const char*, 2>> lists[] = {
      {&TCostRow::KontoNr, {"KAFilterKArtVon", "KAFilterKArtBis"}},
      {&TCostRow::UKontoNr, {"KAFilterUKtoVon", "KAFilterUKtoBis"}},
      {&TCostRow::BelegBez, {"KAFilterBezVon", "KAFilterBezBis"}}};
  for (const auto& [member, names] : lists) {
    const QStringList values = DistinctValues(filtered_, member);
    for (const char* name : names) {
      List(name)->addItems(values);
      List(name)->setEditText(QString());
    }
  }
}

// Reads again with the last filter on the other index. The bookings are the same, only their order
// differs, so the totals are left alone.
void TCostPage::SetSortMode(bool down) {
  services_.Journal->SetIndexName(down ? "4" : "0");
  ReadRows(filter_);
  ShowRows();
}

// Pressing or releasing the button filters again, except when Enter() releases it. Releasing also
// lifts the grouping first, since the header menu that could lift it no longer opens then.
void TCostPage::SetGroupingMode(bool down) {
  if (!down) Group({});
  grid_->setRootIsDecorated(down);
  UpdateButtons();
  if (!entering_) ApplyFilter();
}

// Sets the grouping and brings the view back in line. The model reset makes the view forget which
// lines were open and which were spanned, so both have to be set again afterwards, and in this
// order of calls.
void TCostPage::Group(const QStringList& fields) {
  model_->SetGrouping(fields);
  grid_->expandAll();
  // Group and footer rows are one text across the row.
  std::function<void(const QModelIndex&)> span = [&](const QModelIndex& parent) {
    for (int r = 0; r < model_->rowCount(parent); ++r) {
      const QModelIndex i = model_->index(r, 0, parent);
      // Bookings keep their separate cells. Groups are entered recursively; a footer has no rows,
      // so the recursion ends there.
      if (model_->RowOf(i) >= 0) continue;
      grid_->setFirstColumnSpanned(r, parent, true);
      span(i);
    }
  };
  span({});
}

// Compression and grouping exclude each other. If there is a grouping, the user chooses: OK lifts
// it and compresses, Cancel keeps it and shows the rows uncompressed with both buttons released.
// setChecked() does not emit clicked, so this does not call itself.
void TCostPage::SetCompression(TCompression mode) {
  if (mode != TCompression::kNone && !model_->Grouping().isEmpty()) {
    if (!Confirm(QStringLiteral("HINWEIS!\rMenge komprimieren nur ohne Gruppierung "
                                "möglich!\r\rGruppierung aufheben?"))) {
      Button("KompButton")->setChecked(false);
      Button("KompLMButton")->setChecked(false);
      mode = TCompression::kNone;
    } else {
      Group({});
    }
  }
  compression_ = mode;
  ShowRows();
  UpdateButtons();
}

void TCostPage::ShowRows() {
  // Always starts from filtered_, so switching the compression off brings back the single
  // bookings.
  model_->SetRows(Compress(filtered_, compression_));
  // Setting the present grouping once more looks idle, but it opens the groups and spans their
  // lines after the reset in SetRows().
  Group(model_->Grouping());
  grid_->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TCostPage::ShowTotals() {
  for (int k = 0; k < kCostKinds; ++k) totalFields_[size_t(k)]->setText(Amount(totals_.amount[k]));
  totalFields_[5]->setText(Amount(totals_.Sum()));
  totalFields_[6]->setText(Amount(totals_.hours));
}

void TCostPage::UpdateButtons() {
  const bool sorting = Button("FeldSortButton")->isChecked();
  // Deleting needs the button down and uncompressed rows, because a compressed line can stand for
  // several bookings while it carries one record position.
  Button("SBloeschen")->setEnabled(sorting && compression_ == TCompression::kNone);
  for (QAction* a : layoutActions_)
    if (a) a->setEnabled(sorting);
  if (footerAction_) footerAction_->setEnabled(sorting);
}

namespace {
const QString kLayoutSection = QStringLiteral("KostDBGrid");
}  // namespace

// Lists the columns from left to right as displayed, so the place in the list is the visual
// position. ApplyLayout() relies on this.
TGridLayout TCostPage::Layout() const {
  TGridLayout layout;
  const QHeaderView* header = grid_->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int c = header->logicalIndex(visual);
    // A hidden section has no size of its own: it keeps the width it had.
    const bool hidden = header->isSectionHidden(c);
    // The remembered width comes from ApplyLayout(); a column for which none was noted gets 80.
    layout.columns.push_back(
        {CostColumns()[c], hidden ? hiddenWidths_.value(c, 80) : header->sectionSize(c), !hidden});
  }
  layout.grouping = model_->Grouping();
  // The indicator can stand on no column; then the sort field stays empty, and ApplyLayout() finds
  // no column for it and does not sort.
  if (header->sortIndicatorSection() >= 0 && header->sortIndicatorSection() < header->count()) {
    layout.sortField = CostColumns()[header->sortIndicatorSection()];
    layout.sortDescending = header->sortIndicatorOrder() == Qt::DescendingOrder;
  }
  return layout;
}

void TCostPage::ApplyLayout(const TGridLayout& layout) {
  QHeaderView* header = grid_->header();
  for (int visual = 0; visual < int(layout.columns.size()); ++visual) {
    const TGridColumnLayout& c = layout.columns[size_t(visual)];
    const int logical = int(CostColumns().indexOf(c.field));
    if (logical < 0) continue;
    // Going from left to right, each column is moved to its final place, and later moves only take
    // from the right of it, so finished places stay as they are.
    header->moveSection(header->visualIndex(logical), visual);
    header->resizeSection(logical, c.width);
    // The width is noted before hiding, so that Layout() can still save it.
    if (!c.visible) hiddenWidths_[logical] = c.width;
    header->setSectionHidden(logical, !c.visible);
  }
  // Sorting comes before grouping because sort() resets the model, which would undo the opened and
  // spanned lines that Group() sets.
  if (const int sort = int(CostColumns().indexOf(layout.sortField)); sort >= 0)
    grid_->sortByColumn(sort, layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  Group(layout.grouping);
}

bool TCostPage::SaveLayout(const QString& file) {
  QString error;
  if (SaveGridLayout(file, kLayoutSection, Layout(), &error)) return true;
  services_.Controll->Messages().Show(MessageKind::Error, kCaption, error);
  return false;
}

// Starts from the present layout and has the file change it under the column rules. A failure
// shows its reason; a file without the layout gives false without a message. Only a successful
// load touches the grid.
bool TCostPage::LoadLayout(const QString& file) {
  TGridColumnRules rules;
  for (const QString& field : CostColumns()) rules.push_back({field, 80, true, true});
  TGridLayout layout = Layout();
  QString error;
  const GridLayoutLoad loaded = LoadGridLayout(file, kLayoutSection, rules, layout, &error);
  if (loaded == GridLayoutLoad::kFailed) {
    services_.Controll->Messages().Show(MessageKind::Error, kCaption, error);
    return false;
  }
  if (loaded == GridLayoutLoad::kMissing) return false;
  // Columns that cannot be grouped stay out of the grouping, whatever the file says.
  layout.grouping.erase(std::remove_if(layout.grouping.begin(), layout.grouping.end(),
                                       [](const QString& f) { return !Groupable(f); }),
                        layout.grouping.end());
  ApplyLayout(layout);
  grid_->expandAll();
  return true;
}

// Writes the footer of one group. The project level fetches the targets of its project and keeps
// them in targets_; inner levels reuse them and never read themselves. Where no targets fit the
// group, the footer is just the sum.
QString TCostPage::FooterText(const QString& field, const std::vector<int>& rows,
                              const QString& sum, bool* red) {
  if (rows.empty()) return sum;
  const TCostRow& first = model_->Rows()[size_t(rows.front())];
  const bool projectGrouped = model_->Grouping().contains(QStringLiteral("ProjektNr"));
  if (field == u"ProjektNr") {
    if (!services_.ProjectTargets) return QStringLiteral("Gruppe gesamt:   ") + sum;
    // Read only when the project differs from the last one, failed reads included, since the
    // status is kept as well. targetReads_ counts the real reads.
    if (first.ProjektNr != targetProject_) {
      targetProject_ = first.ProjektNr;
      ++targetReads_;
      projectTargets_ = {};
      targetStatus_ = services_.ProjectTargets(first.ProjektNr, targets_, &projectTargets_);
    }
    // Status 4 means the project does not exist and has its own text; any other status is shown
    // with its number. Both turn the footer red but still give the sum.
    if (targetStatus_ == 4) {
      *red = true;
      return QString::fromUtf8(kProjectNotFound) + sum;
    }
    if (targetStatus_ != 0) {
      *red = true;
      return QStringLiteral("Sollwerte nicht lesbar (Status %1)!   ").arg(targetStatus_) + sum;
    }
    return ProjectFooterText(projectTargets_, sum);
  }
  // The kept targets count only if they were read without error and belong to the very project
  // this group lies in; otherwise an inner footer would compare with another project.
  const bool inside = projectGrouped && services_.ProjectTargets && targetStatus_ == 0 &&
                      targetProject_ == first.ProjektNr;
  if (field == u"KontoNr" && inside) return QStringLiteral("Gruppe gesamt:   ") + sum;
  if (field == u"Kennung" && inside)
    return KindFooterText(targets_, first.ProjektNr, first.Kennung, first.KontoNr) + sum;
  return sum;
}

// Deletes the bookings behind the given model rows, each fetched directly by its record position.
// A booking that fails, for instance because it is locked, is listed with its status and the
// others go on. The result is the number really deleted.
int TCostPage::Delete(const std::vector<int>& rows) {
  int deleted = 0;
  QStringList refused;
  for (int r : rows) {
    const TCostRow& row = model_->Rows()[size_t(r)];
    services_.Bel->SetPosition(row.position);
    int16_t s = services_.Bel->GetDirect();
    if (s == 0) s = services_.Bel->Delete();
    if (s == 0)
      ++deleted;
    else
      refused << QStringLiteral("%1 %2 %3 (Status %4)")
                     .arg(row.Datum.toString(QStringLiteral("dd.MM.yyyy")), row.Kennung,
                          row.KontoNr)
                     .arg(s);
  }
  QString text = QStringLiteral("%1 Buchungen gelöscht.").arg(deleted);
  if (!refused.isEmpty())
    text += QStringLiteral("\r\nNicht gelöscht (gesperrt oder nicht mehr vorhanden):\r\n") +
            refused.join(QStringLiteral("\r\n"));
  Message(text);
  // Comes last because it replaces the model's rows, to which the numbers in rows refer.
  ApplyFilter();
  return deleted;
}

// Deletes the whole list after two questions: a general warning, then one naming the number of
// rows. In between all lines are selected so that the user sees what would go; a No to the second
// question clears the selection.
int TCostPage::DeleteShown() {
  if (!model_->Grouping().isEmpty()) {
    Message(QStringLiteral("Bei eingeschalteter Gruppierung ist kein Löschen möglich."));
    return 0;
  }
  if (!Confirm(QStringLiteral("Löschvorgang vorbereiten...\r\n\r\nWarnung: Alle in der Liste "
                              "angezeigten Buchungen werden gelöscht.\r\n\r\nMöchten Sie "
                              "fortfahren?"),
               true))
    return 0;
  const std::vector<int> rows = model_->DisplayOrder();
  if (rows.empty()) return 0;
  grid_->selectAll();
  if (!Confirm(
          QStringLiteral("Achtung: Alle %1 angezeigten Buchungen löschen?").arg(rows.size()))) {
    grid_->clearSelection();
    return 0;
  }
  return Delete(rows);
}

// Works only with the grouping button up and without compression, just the reverse of the button
// state DeleteShown() needs.
void TCostPage::DeleteCurrent() {
  if (Button("FeldSortButton")->isChecked())
    return Message(
        QStringLiteral("Das Löschen über Strg+Entf ist nur möglich, wenn\r\nder Schalter "
                       "\"Filterung/Sortierung\" deaktiviert ist."));
  if (compression_ != TCompression::kNone)
    return Message(
        QStringLiteral("Das Löschen über Strg+Entf ist nicht möglich, wenn\r\ndie Datenmenge "
                       "komprimiert dargestellt ist."));
  std::vector<int> rows;
  for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
    if (model_->RowOf(i) >= 0) rows.push_back(model_->RowOf(i));
  // With no or one selected line the line under the cursor is taken, which may differ from the
  // selected one. Group lines and footers give no row, so the list can end up empty.
  if (rows.size() <= 1) {
    rows.clear();
    if (const int r = model_->RowOf(grid_->currentIndex()); r >= 0) rows.push_back(r);
  }
  if (rows.empty()) return;
  if (!Confirm(QStringLiteral("Achtung: Diesen Datensatz löschen?"))) return;
  Delete(rows);
}

// Writes the shown bookings in display order to the payroll file. Nothing is asked when the list
// is empty. A cancelled file choice, a refused overwriting and a write error all end with the same
// failure message; the write error gives its reason first.
void TCostPage::ExportPayroll(TPayrollVariant variant) {
  const QString failed = kPayrollProgram + QStringLiteral("-Übergabe nicht erfolgreich!");
  std::vector<TPayrollRow> rows;
  for (int r : model_->DisplayOrder()) {
    const TCostRow& c = model_->Rows()[size_t(r)];
    rows.push_back(
        {c.Datum, c.ProjektNr, c.Kostenstelle, c.KontoNr, c.UKontoNr, c.EinzelPreis, c.Menge});
  }
  if (rows.empty()) return Message(QString::fromUtf8(kNoPayrollRows));
  const QString name = services_.PayrollFileName
                           ? services_.PayrollFileName(this, services_.PayrollFolder)
                           : QString();
  MessageService& m = services_.Controll->Messages();
  if (name.isEmpty()) return m.Show(MessageKind::Error, kCaption, failed);
  // No is the preset answer, so a quick Enter does not replace an existing file.
  if (QFileInfo::exists(name) &&
      m.Ask(MessageKind::Question, kCaption,
            QStringLiteral("Datei existiert bereits. Überschreiben?\r\n") + name,
            MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return m.Show(MessageKind::Error, kCaption, failed);
  // Blocked while writing so that the export cannot be started a second time; released before the
  // result is looked at, so an error does not leave it blocked.
  payroll_->setEnabled(false);
  setCursor(Qt::WaitCursor);
  const TPayrollResult result = WritePayrollFile(name, rows, variant);
  unsetCursor();
  payroll_->setEnabled(true);
  if (!result.error.isEmpty()) {
    m.Show(MessageKind::Error, kCaption,
           QStringLiteral("Beim Export ist ein unerwarteter Fehler aufgetreten!\r\n(Err: ") +
               result.error + u')');
    return m.Show(MessageKind::Error, kCaption, failed);
  }
  if (m.Ask(MessageKind::Question, kCaption,
            QStringLiteral("Übergabe beendet mit %1 Einträgen!\r\n\r\nDateiname: %2\r\n\r\nWollen "
                           "Sie das Verzeichnis im Windows Explorer aufrufen?")
                .arg(result.written)
                .arg(name),
            MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes &&
      services_.OpenFolder)
    services_.OpenFolder(QFileInfo(name).absolutePath());
}

// An empty text means that nothing needs asking. The limit itself is still allowed; the question
// starts with one row more.
QString PrintQuestion(int rows) {
  if (rows <= kPrintQuestionRows) return {};
  return QStringLiteral("Die Anzahl der Tabelleneinträge beträgt: ") + QString::number(rows) +
         QStringLiteral(
             "\rDie Aufbereitung der Darstellung kann längere Zeit in Anspruch "
             "nehmen!\rJa = Daten anzeigen; Nein = Datein neu selektieren");
}

// Describes the grid for printing as the user arranged it: columns in visual order, hidden ones
// left out, with their present widths. The source refers to the model and the page, so it must not
// outlive them.
print::TGridPrintSource TCostPage::PrintSource() const {
  std::vector<print::TGridPrintColumn> columns;
  const QHeaderView* header = grid_->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int c = header->logicalIndex(visual);
    if (header->isSectionHidden(c)) continue;
    columns.push_back({c, header->sectionSize(c) > 0 ? header->sectionSize(c) : 80,
                       CostColumns()[c],
                       model_->data(model_->index(0, c), Qt::TextAlignmentRole).isValid()
                           ? Qt::AlignRight | Qt::AlignVCenter
                           : Qt::AlignLeft | Qt::AlignVCenter});
  }
  // Every group written expanded; the footers as their texts.
  print::TGridPrintSource source = print::ModelPrintSource(*model_, columns, {});
  // Puts the sum of all rows under the total's column. An empty list gets no sum line text, not a
  // zero.
  source.footer = [this](int column) {
    return column == int(CostColumns().indexOf(QStringLiteral("GesamtPreis"))) &&
                   model_->rowCount() > 0
               ? Amount(model_->Sum())
               : QString();
  };
  return source;
}

print::TReportPages TCostPage::TableReport() const {
  print::GridReportOptions options;
  options.title = QStringLiteral("Kostenauswertung");
  return print::BuildGridReport(PrintSource(), options);
}

// Gives false when there is no output service or the user declines a long list, and true once the
// preview has been called.
bool TCostPage::PrintTable() {
  if (!services_.Output) return false;
  const int rows = int(model_->DisplayOrder().size());
  if (const QString question = PrintQuestion(rows);
      !question.isEmpty() && services_.Controll->Messages().Ask(
                                 MessageKind::Information, kCaption, question,
                                 MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return false;
  grid_->expandAll();
  services_.Output->Preview(TableReport(), print::TPreviewOptions{});
  return true;
}

// Text is written here, the other kinds by the report module. Either way a failure shows one
// message and gives false.
bool TCostPage::ExportTable(const QString& kind, const QString& file) {
  QString error;
  if (kind == u"TXT") {
    // Tab-separated, one line per shown line, the heads first.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
      // Heads and cells follow the fixed order of CostColumns(), not the arrangement in the grid,
      // so a text file has the same column order whatever layout is loaded.
      QStringList lines{CostColumns().join(u'\t')};
      const print::TGridPrintSource source = PrintSource();
      for (const QModelIndex& line : source.lines) {
        if (source.isGroup(line)) {
          lines << source.groupText(line);
          continue;
        }
        QStringList cells;
        for (int c = 0; c < model_->columnCount(); ++c) cells << source.cell(line, c);
        lines << cells.join(u'\t');
      }
      out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
      // QSaveFile writes to a temporary file and replaces the target only here; a failure before
      // this point leaves an existing file untouched.
      if (out.commit()) return true;
    }
    error = out.errorString();
  } else if (print::ExportGridReport(PrintSource(), kind, file, &error)) {
    return true;
  }
  services_.Controll->Messages().Show(MessageKind::Error, kCaption, error);
  return false;
}

// Turns the menu text into the suggested name, the dialog filter and the code that ExportTable()
// expects. Anything but "HTML" and "Excel" is treated as text.
void TCostPage::ExportAs(const QString& kind) {
  if (!services_.SaveFileName) return;
  QString title, name, filter, code;
  if (kind == u"HTML") {
    name = QStringLiteral("Kostenübersicht.htm");
    filter = QStringLiteral("HTML Datei (*.htm; *.html)|*.htm");
    code = QStringLiteral("HTM");
  } else if (kind == u"Excel") {
    name = QStringLiteral("Kostenübersicht.xls");
    filter = QStringLiteral("Microsoft Excel 4.0 Worksheet (*.xls)|*.xls");
    code = QStringLiteral("XLS");
  } else {
    title = QStringLiteral("Speichert Daten als Textdatei");
    name = QStringLiteral("Kostenübersicht.txt");
    code = QStringLiteral("TXT");
  }
  const QString file = services_.SaveFileName(this, title, name, filter);
  if (!file.isEmpty()) ExportTable(code, file);
}

// Copies the rows in display order, so the result stays valid when the page filters again. The key
// tells the receiver which index the rows were read on.
TCostListData TCostPage::ListData() const {
  TCostListData data;
  data.key = Button("SBKontoSort")->isChecked() ? QStringLiteral("4") : QStringLiteral("0");
  for (int r : model_->DisplayOrder()) data.rows.push_back(model_->Rows()[size_t(r)]);
  data.totals = totals_;
  data.compressed = compression_ != TCompression::kNone;
  return data;
}

void TCostPage::PrintProject() {
  if (!services_.KostPrint) return;
  grid_->expandAll();
  // Only a wrapper round the live model and a local: the callback has to be done with it when it
  // returns.
  const TCostGridRows rows(*model_);
  // The lower bound alone is enough, as the button shows only when both bounds were equal at the
  // last filtering.
  services_.KostPrint(this, rows, State().project.from.trimmed());
}

void TCostPage::Message(const QString& text) {
  services_.Controll->Messages().Show(MessageKind::Information, kCaption, text);
}

// The wording decides the buttons: a text beginning with "HINWEIS!" gets OK and Cancel, any other
// Yes and No. Rewording such a text therefore changes the dialog. The agreeing answer is the
// preset one in both cases.
bool TCostPage::Confirm(const QString& text, bool warning) {
  const bool okCancel = text.startsWith(QStringLiteral("HINWEIS!"));
  const MessageAnswer yes = okCancel ? MessageAnswer::Ok : MessageAnswer::Yes;
  return services_.Controll->Messages().Ask(
             warning ? MessageKind::Warning : MessageKind::Question, kCaption, text,
             okCancel ? MessageButtons::OkCancel : MessageButtons::YesNo, yes) == yes;
}

}  // namespace jobcost
