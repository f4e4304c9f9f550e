/*
 * Presents the result table as a tree of group rows with data rows below them, for whichever of
 * the two grid definitions it is given. Rebuild sorts row numbers, has tree_ arrange them under
 * the grouping fields and adds up the group sums; each model index carries its tree node's number,
 * which NodeOf reads back. Cell values are not copied but read from the table on demand, so the
 * tree must match the table's rows at all times. Refills and new groupings therefore reset the
 * model, sorting is a layout change that carries persistent indexes over, and an edit refreshes
 * the row and the groups above it.
 */
#include "projects/core/OverviewGridModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "ControllKeys.h"
#include "RegionalGuard.h"

namespace projects {

namespace {

using F = OverviewField;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

OverviewGridColumn Col(F field, const char* caption = "", int width = 80, bool footerSum = false,
                       Qt::Alignment alignment = kLeft) {
  OverviewGridColumn c;
  c.field = field;
  // Captions such as "Geräte" are UTF-8 in the source, so Latin-1 decoding would garble them.
  c.caption = QString::fromUtf8(caption);
  c.width = width;
  c.footerSum = footerSum;
  c.alignment = alignment;
  return c;
}

// With customizable false, the field is also refused by SetGrouping.
OverviewGridColumn Hidden(OverviewGridColumn c, bool customizable) {
  c.visible = false;
  c.customizable = customizable;
  return c;
}

OverviewGridColumn Editable(OverviewGridColumn c) {
  c.editable = true;
  return c;
}

OverviewGridColumn GroupSum(OverviewGridColumn c) {
  c.groupSum = true;
  return c;
}

// Values of one field compared as the grid sorts them: texts by collation, the rest by number.
int Compare(F field, const QVariant& a, const QVariant& b) {
  // A result of 0 means equal, for sorting and for grouping alike. Dates are day numbers, so
  // comparing them as numbers puts them in calendar order.
  if (FieldInfo(field).type == OverviewFieldType::Text)
    return QString::localeAwareCompare(a.toString(), b.toString());
  const double x = a.toDouble();
  const double y = b.toDouble();
  return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

// The grid's own caption wins, then the field's display label, then its name: an empty caption
// gives "Geb. Kosten" for Kostenabzug and "KundenNr" for KundenNr.
QString OverviewGridColumn::Caption() const {
  if (!caption.isEmpty()) return caption;
  const char* label = FieldInfo(field).displayLabel;
  return label ? QString::fromUtf8(label) : FieldName(field);
}

const OverviewGridColumn* OverviewGridDefinition::Column(OverviewField field) const {
  for (const OverviewGridColumn& c : columns)
    if (c.field == field) return &c;
  return nullptr;
}

const OverviewGridDefinition& OverviewGridDefinition::Evaluation() {
  // Built on the first call and shared from then on; models take a copy.
  static const OverviewGridDefinition definition = [] {
    OverviewGridDefinition d;
    d.name = QStringLiteral("AuswertGrid");
    d.title = QStringLiteral("Auswertung");
    d.columns = {
        Hidden(Col(F::RecId, "", 40), false),
        Hidden(Col(F::Dokumentstatus, "", 110), true),
        Col(F::ProjektNr, "", 80),
        Col(F::ProjektDatum, "Datum", 75),
        Col(F::KundenNr, "", 70),
        Col(F::Kundenname, "", 140),
        Col(F::Wert, "Wert (netto)", 90, true),
        Col(F::Betr, "", 140),
        Col(F::Lohnwert, "Lohn", 80, true),
        Col(F::Matwert, "Material", 80, true),
        Col(F::Frmwert, "Fremdl.", 80, true),
        Col(F::Gerwert, "Geräte", 80, true),
        Col(F::Sonwert, "Sonstiges", 80, true),
        Col(F::TrWert, "Teilre. Wert", 90, true, kRight),
        Col(F::Kostenabzug, "", 80),
    };
    // Dokumentstatus has a hidden column here, yet stays customizable, so SetGrouping accepts it
    // again after the user has grouped by something else.
    d.grouping = {F::Dokumentstatus};
    d.sortField = F::ProjektNr;
    d.sortDescending = true;
    d.oddColour = 0xE4F1F1;   // 228, 241, 241
    d.evenColour = 0xC7E2E2;  // 199, 226, 226
    return d;
  }();
  return definition;
}

const OverviewGridDefinition& OverviewGridDefinition::Accrual() {
  static const OverviewGridDefinition definition = [] {
    OverviewGridDefinition d;
    d.name = QStringLiteral("AbgrenzGrid");
    d.title = QStringLiteral("Abgrenzung");
    d.columns = {
        Hidden(Col(F::RecId, "", 40), false),
        Col(F::Dokumentstatus, "", 130),
        Col(F::ProjektNr, "", 80),
        Col(F::ProjektDatum, "", 95),
        Editable(Col(F::AuftragsNr, "", 80)),
        Col(F::AuftragsDatum, "", 100),
        Col(F::SchlussrechDatum, "", 120),
        Col(F::AnzTR, "TR", 30, false, kCentre),
        Col(F::AnzAR, "AR", 30, false, kCentre),
        Col(F::KundenNr, "", 70),
        Col(F::Kundenname, "", 140),
        Col(F::Betr, "Betreff", 140),
        GroupSum(Col(F::Wert, "", 90, true)),
        Col(F::Kostenabzug, "", 85),
        Col(F::Lohnwert, "Prj Lohn", 80, true),
        Col(F::Matwert, "Prj Mat.", 80, true),
        Col(F::Frmwert, "Prj Frm.", 80, true),
        Col(F::Gerwert, "Prj Ger.", 80, true),
        Col(F::Sonwert, "Prj Sonst.", 80, true),
        Col(F::TrWert, "Wert Teilrechn.", 95, true, kRight),
        Editable(Col(F::LohnWertBel, "Bel Lohn", 80)),
        Editable(Col(F::MatWertBel, "Bel Mat.", 80)),
        Editable(Col(F::FrmWertBel, "Bel Frm.", 80)),
        Editable(Col(F::GerWertBel, "Bel Ger.", 80)),
        Editable(Col(F::SonWertBel, "Bel Sonst.", 80)),
    };
    // No default grouping is set, so the rows start at the top level and the group sum of Wert
    // appears once the user groups.
    d.sortField = F::Kostenabzug;
    d.sortDescending = false;
    d.oddColour = 0xD7D7FF;   // 215, 215, 255
    d.evenColour = 0xA8A8FF;  // 168, 168, 255
    d.centredHeaders = true;
    return d;
  }();
  return definition;
}

// ---- The tree

OverviewGridModel::OverviewGridModel(const OverviewGridDefinition& definition, QObject* parent)
    : QAbstractItemModel(parent), definition_(definition) {
  // Working copies that the user's sorting and grouping change, while definition_ keeps the
  // defaults.
  grouping_ = definition_.grouping;
  sortField_ = definition_.sortField;
  sortDescending_ = definition_.sortDescending;
}

OverviewGridModel::~OverviewGridModel() = default;

void OverviewGridModel::SetResults(OverviewResults* results) {
  // Without this, the previous table's signals would go on resetting a model that no longer shows
  // it.
  if (results_) disconnect(results_, nullptr, this, nullptr);
  beginResetModel();
  results_ = results;
  if (results_) {
    connect(results_, &OverviewResults::aboutToChange, this,
            &OverviewGridModel::TableAboutToChange);
    connect(results_, &OverviewResults::changed, this, &OverviewGridModel::TableChanged);
    connect(results_, &OverviewResults::rowChanged, this, &OverviewGridModel::RowEdited);
    // A table going away empties the grid.
    connect(results_, &QObject::destroyed, this, [this] {
      // QPointer is already null when destroyed is emitted, so Rebuild finds no table and leaves
      // the tree empty.
      beginResetModel();
      Rebuild();
      endResetModel();
      emit footerChanged();
    });
  }
  Rebuild();
  endResetModel();
  // Sent after the reset has ended, so that listeners asking for sums or indexes get the new tree.
  emit footerChanged();
  emit regrouped();
}

int OverviewGridModel::ColumnOf(OverviewField field) const {
  // Model column 0 is the group column, hence the + 1: the definition's third entry is column 3.
  for (size_t i = 0; i < definition_.columns.size(); ++i)
    if (definition_.columns[i].field == field) return int(i) + 1;
  return -1;
}

const OverviewGridColumn& OverviewGridModel::ColumnAt(int column) const {
  // Column 0 has no definition entry; at() throws for it as for any column past the end.
  return definition_.columns.at(size_t(column - 1));
}

void OverviewGridModel::SetGrouping(const std::vector<OverviewField>& fields) {
  // Collected in a local list first, which drops repeats and keeps the order. In the evaluation
  // grid {Dokumentstatus, RecId, Dokumentstatus} becomes {Dokumentstatus}, since RecId is not
  // customizable.
  std::vector<OverviewField> grouping;
  for (OverviewField f : fields) {
    const OverviewGridColumn* c = definition_.Column(f);
    if (!c || !c->customizable) continue;
    if (std::find(grouping.begin(), grouping.end(), f) == grouping.end()) grouping.push_back(f);
  }
  beginResetModel();
  grouping_ = std::move(grouping);
  Rebuild();
  endResetModel();
  emit regrouped();
}

bool OverviewGridModel::IsGrouping(OverviewField field) const {
  return std::find(grouping_.begin(), grouping_.end(), field) != grouping_.end();
}

void OverviewGridModel::sort(int column, Qt::SortOrder order) {
  // Views pass -1 for no sort column, which lands here together with column 0.
  if (column <= 0 || column > int(definition_.columns.size())) {
    SortBy(std::nullopt, false);
    return;
  }
  SortBy(ColumnAt(column).field, order == Qt::DescendingOrder);
}

void OverviewGridModel::SortBy(std::optional<OverviewField> field, bool descending) {
  if (field && !definition_.Column(*field)) field.reset();
  // A layout change instead of a reset lets views keep their selection and expanded groups,
  // provided every persistent index is mapped to its new place below.
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<std::pair<int, int>> remembered;  // result row or -1, column
  // Must run before Rebuild, because Row reads the old tree. The row's number in the table is
  // remembered since its node may differ afterwards.
  for (const QModelIndex& i : before)
    remembered.push_back({Row(i) ? Row(i)->RecId - 1 : -1, i.column()});
  sortField_ = field;
  sortDescending_ = descending;
  Rebuild();
  QModelIndexList after;
  for (qsizetype i = 0; i < before.size(); ++i) {
    const int row = remembered[i].first;
    // Groups keep their nodes and places: neither depends on the sort.
    if (row < 0) {
      after << before[i];
      continue;
    }
    // The same table row is looked up in the new tree; its column is unchanged.
    const int node = tree_.NodeOfRow(row);
    after << createIndex(tree_.At(node).indexInParent, remembered[i].second, quintptr(node));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void OverviewGridModel::Rebuild() {
  tree_.Clear();
  sums_.clear();
  // With no table, or one in the middle of a refill, the model stays empty; EndFill brings the
  // next rebuild.
  if (!results_ || results_->Filling()) return;
  const std::vector<OverviewRow>& rows = results_->Rows();

  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  if (sortField_) {
    const OverviewField f = *sortField_;
    // Rows start in appended order and the sort is stable, so equal values keep that order.
    // Descending swaps the comparison instead of reversing the result: the values 5, 7, 5 in rows
    // 0, 1, 2 give 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const int c = Compare(f, rows[size_t(a)].Value(f), rows[size_t(b)].Value(f));
      return sortDescending_ ? c > 0 : c < 0;
    });
  }
  // The tree receives the row numbers in sorted order and asks back for a row's key at a level and
  // for how two keys compare. Level 0 is the first grouping field.
  tree_.Build(
      order, int(grouping_.size()),
      [&](int row, int level) { return rows[size_t(row)].Value(grouping_[size_t(level)]); },
      [this](int level, const QVariant& a, const QVariant& b) {
        return Compare(grouping_[size_t(level)], a, b);
      });
  AddGroupSums();
}

// Group sums, from every row up through its groups.
void OverviewGridModel::AddGroupSums() {
  const std::vector<OverviewRow>& rows = results_->Rows();
  // One extra slot for the group column, so that sums_ is indexed by model column without an
  // offset.
  const size_t columns = definition_.columns.size() + 1;
  // Starts from empty sums each time, so calling this again after an edit does not count rows
  // twice.
  sums_.assign(size_t(tree_.Count()), {});
  for (int n = 0; n < tree_.Count(); ++n)
    if (tree_.IsGroup(n)) sums_[size_t(n)].assign(columns, 0);
  for (size_t c = 1; c < columns; ++c) {
    const OverviewGridColumn& col = definition_.columns[c - 1];
    if (!col.groupSum) continue;
    for (size_t r = 0; r < rows.size(); ++r) {
      const double v = rows[r].Value(col.field).toDouble();
      // Each value is added to every group above its row: with two grouping levels, a Wert of 100
      // goes into the inner and the outer group. Ungrouped rows have no parent and add nothing.
      for (int p = tree_.At(tree_.NodeOfRow(int(r))).parent; p >= 0; p = tree_.At(p).parent)
        sums_[size_t(p)][c] += v;
    }
  }
}

void OverviewGridModel::TableAboutToChange() {
  // A second announcement before changed() must not begin another reset, as begin and end calls
  // have to pair up.
  if (resetting_) return;
  resetting_ = true;
  beginResetModel();
}

void OverviewGridModel::TableChanged() {
  // A model that was given its table during a refill has missed aboutToChange, so its reset begins
  // here.
  if (!resetting_) beginResetModel();
  resetting_ = false;
  Rebuild();
  endResetModel();
  emit footerChanged();
  emit regrouped();
}

void OverviewGridModel::RowEdited(int i) {
  // The edited row also keeps its group for now, even if the grouping field itself was edited; the
  // next Rebuild files it anew.
  const int id = tree_.NodeOfRow(i);
  if (id < 0) return;
  // The row stays where it is until the next sort; sums follow at once.
  AddGroupSums();
  const TGroupTree::Node& n = tree_.At(id);
  emit dataChanged(createIndex(n.indexInParent, 0, quintptr(id)),
                   createIndex(n.indexInParent, columnCount() - 1, quintptr(id)));
  // Group rows show their sums as text, so each group above the row has to be repainted too.
  for (int p = n.parent; p >= 0; p = tree_.At(p).parent) {
    const TGroupTree::Node& g = tree_.At(p);
    emit dataChanged(createIndex(g.indexInParent, 0, quintptr(p)),
                     createIndex(g.indexInParent, columnCount() - 1, quintptr(p)));
  }
  emit footerChanged();
}

// ---- Queries

int OverviewGridModel::NodeOf(const QModelIndex& index) const {
  // Indexes of another model are turned away, since their internal id would be taken for a node of
  // this tree.
  if (!index.isValid() || index.model() != this) return -1;
  return tree_.Find(index.internalId());
}

bool OverviewGridModel::IsGroup(const QModelIndex& index) const {
  const int n = NodeOf(index);
  return n >= 0 && tree_.IsGroup(n);
}

// The pointer leads into the table's own vector and becomes invalid with the next refill or
// clearing.
const OverviewRow* OverviewGridModel::Row(const QModelIndex& index) const {
  const int n = NodeOf(index);
  if (n < 0 || tree_.IsGroup(n) || !results_) return nullptr;
  return &results_->Rows()[size_t(tree_.At(n).row)];
}

double OverviewGridModel::Sum(int column, const QModelIndex& group) const {
  if (column <= 0 || column > int(definition_.columns.size()) || !results_) return 0;
  const OverviewField f = ColumnAt(column).field;
  double sum = 0;
  const int g = NodeOf(group);
  // With no group given, the sum runs over the whole table.
  if (g < 0) {
    for (const OverviewRow& r : results_->Rows()) sum += r.Value(f).toDouble();
    return sum;
  }
  // The rows below the group at any depth.
  std::vector<int> stack{g};
  while (!stack.empty()) {
    // The reference is to a node in the tree, not to the stack, so it survives the pop below. Data
    // nodes have a row number of 0 or more, groups a negative one.
    const TGroupTree::Node& n = tree_.At(stack.back());
    stack.pop_back();
    if (n.row >= 0) sum += results_->Rows()[size_t(n.row)].Value(f).toDouble();
    stack.insert(stack.end(), n.children.begin(), n.children.end());
  }
  return sum;
}

QString OverviewGridModel::FooterText(int column) const {
  if (column <= 0 || column > int(definition_.columns.size())) return {};
  const OverviewGridColumn& c = ColumnAt(column);
  if (!c.footerSum) return {};
  // Rounded once, after adding up, so that rounding differences of single rows do not pile up.
  return FormatOverviewValue(c.field, TControllKeys::Round2(Sum(column)));
}

// Grouped by Dokumentstatus, the accrual grid gives a text like "Dokumentstatus: Auftrag  (Wert:
// 1.234,50)". The evaluation grid has no group sums and ends after the value.
QString OverviewGridModel::GroupText(int node) const {
  const TGroupTree::Node& group = tree_.At(node);
  const OverviewField field = grouping_[size_t(group.level)];
  QString text = FieldName(field) + QStringLiteral(": ") + FormatOverviewValue(field, group.key);
  QStringList sums;
  for (size_t c = 1; c <= definition_.columns.size(); ++c) {
    const OverviewGridColumn& col = definition_.columns[c - 1];
    if (col.groupSum)
      sums << col.Caption() + QStringLiteral(": ") +
                  FormatOverviewValue(col.field, TControllKeys::Round2(sums_[size_t(node)][c]));
  }
  if (!sums.isEmpty()) text += QStringLiteral("  (") + sums.join(QStringLiteral(", ")) + u')';
  return text;
}

QString OverviewGridModel::Text(const QModelIndex& index) const {
  const int n = NodeOf(index);
  if (n < 0) return {};
  const TGroupTree::Node& node = tree_.At(n);
  // A group's text sits in column 0 and its other cells are empty; for data rows it is the
  // reverse.
  if (node.row < 0) return index.column() == 0 ? GroupText(n) : QString();
  if (index.column() == 0) return {};
  const OverviewField f = ColumnAt(index.column()).field;
  return FormatOverviewValue(f, results_->Rows()[size_t(node.row)].Value(f));
}

QModelIndex OverviewGridModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= columnCount()) return {};
  const int p = parent.isValid() ? NodeOf(parent) : -1;
  // A parent that does not resolve must not fall through to -1, which stands for the top level.
  if (parent.isValid() && p < 0) return {};
  const int n = tree_.ChildAt(p, row);
  return n < 0 ? QModelIndex() : createIndex(row, column, quintptr(n));
}

QModelIndex OverviewGridModel::parent(const QModelIndex& child) const {
  const int n = NodeOf(child);
  if (n < 0) return {};
  const int p = tree_.At(n).parent;
  if (p < 0) return {};
  // Parents are given in column 0, the one column under which rowCount reports children.
  return createIndex(tree_.At(p).indexInParent, 0, quintptr(p));
}

int OverviewGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const int n = parent.isValid() ? NodeOf(parent) : -1;
  if (parent.isValid() && n < 0) return 0;
  return int(tree_.Children(n).size());
}

int OverviewGridModel::columnCount(const QModelIndex&) const {
  return int(definition_.columns.size()) + 1;
}

QVariant OverviewGridModel::data(const QModelIndex& index, int role) const {
  const int n = NodeOf(index);
  if (n < 0) return {};
  const TGroupTree::Node& node = tree_.At(n);
  switch (role) {
    case Qt::DisplayRole:
      return Text(index);
    case Qt::EditRole:
      if (node.row < 0 || index.column() == 0) return {};
      // The editor starts with the German text shown in the cell, which setData parses with the
      // same locale.
      return Text(index);
    case Qt::TextAlignmentRole:
      if (node.row < 0 || index.column() == 0) return int(kLeft);
      return int(ColumnAt(index.column()).alignment);
    case GroupRowRole:
      return node.row < 0;
    case RowColourRole: {
      if (node.row < 0 || index.column() == 0) return {};
      if (IsGrouping(ColumnAt(index.column()).field)) return {};
      // indexInParent restarts at 0 in each group, so the first row of every group gets
      // evenColour.
      return uint(node.indexInParent % 2 == 1 ? definition_.oddColour : definition_.evenColour);
    }
    default:
      return {};
  }
}

bool OverviewGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The editable flag is set on data rows in columns from 1, so past this check Row is not null
  // and ColumnAt has an entry.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const OverviewRow* row = Row(index);
  const OverviewField f = ColumnAt(index.column()).field;
  QVariant stored = value;
  if (FieldInfo(f).type == OverviewFieldType::Money) {
    // Typed in the German way, thousands separators allowed.
    bool ok = false;
    // "1.234,5" is read as 1234.5. Edit would convert text by the C locale and refuse the comma,
    // so the parsed number is passed on.
    const double d = GermanLocale().toDouble(value.toString().trimmed(), &ok);
    if (!ok) return false;
    stored = TControllKeys::Round2(d);
  }
  // No dataChanged is needed here: a successful Edit emits rowChanged, and RowEdited then updates
  // the sums and notifies the views.
  return results_->Edit(row->RecId - 1, f, stored);
}

QVariant OverviewGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return section == 0 ? QString() : ColumnAt(section).Caption();
  // Grids without centred headers return nothing and leave the alignment to the view.
  if (role == Qt::TextAlignmentRole && definition_.centredHeaders) return int(kCentre);
  return {};
}

Qt::ItemFlags OverviewGridModel::flags(const QModelIndex& index) const {
  if (NodeOf(index) < 0) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Row comes first because it rules out group rows, and the column test keeps ColumnAt from being
  // asked for column 0.
  if (Row(index) && index.column() > 0 && ColumnAt(index.column()).editable)
    f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace projects
