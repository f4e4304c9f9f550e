/*
 * Shows a material list in a read-only grid and hands rows of it to the caller through callbacks.
 * The table model keeps no copy: it formats each cell from the panel's list on demand, so the list
 * is refilled inside a model reset. Rebuild does that refill through the Build callback, and both
 * a click on the price check box and the price branch of TakeOver go through it. TakeOver hands
 * over either the selected rows or the whole rebuilt list.
 */
#include "search/forms/MaterialListPanel.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using search::TMatListeRow;

// The order here is the column order of the grid; kColumns must stay last because it serves as the
// count.
enum Column {
  kLfdNr,
  kArtikelNr,
  kBezeichnung,
  kEinheit,
  kArtBestellNr,
  kAMenge,
  kEPreis,
  kGPreis,
  kLosNr,
  kTitelNr,
  kPosNr,
  kColumns
};

// Indexed by Column, so both change together: an entry missing at the end would compile and leave
// a null pointer.
const char* const kHeaders[kColumns] = {"lfdNr",        "ArtikelNr", "Bezeichnung", "Einheit",
                                        "ArtBestellNr", "AMenge",    "EPreis",      "GPreis",
                                        "LosNr",        "TitelNr",   "PosNr"};

// Amounts as ",0.00;-,0.00": grouped thousands, two decimals.
QString Amount(double value) {
  // The separators come from the default locale; with German settings 1234.5 becomes "1.234,50".
  return QLocale().toString(value, 'f', 2);
}

class MatListeModel : public QAbstractTableModel {
 public:
  MatListeModel(const search::TMatListe& list, QObject* parent)
      : QAbstractTableModel(parent), list_(list) {}

  int rowCount(const QModelIndex& parent) const override {
    // A flat table: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(list_.Rows().size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
      return QString::fromLatin1(kHeaders[section]);
    return {};
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || size_t(index.row()) >= list_.Rows().size()) return {};
    const TMatListeRow& row = list_.Rows()[size_t(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
      const bool number =
          column == kLfdNr || column == kAMenge || column == kEPreis || column == kGPreis;
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
      case kLfdNr:
        return row.lfdNr;
      case kArtikelNr:
        return row.ArtikelNr;
      // The two lines of a description side by side in one grid line.
      case kBezeichnung:
        // The pair goes first, so "A\r\nB" becomes "A B"; replacing the single "\r" first would
        // leave the "\n" behind. The replacing works on a copy, and the list keeps its line
        // breaks.
        return QString(row.Bezeichnung)
            .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(u'\r', u' ');
      case kEinheit:
        return row.Einheit;
      case kArtBestellNr:
        return row.ArtBestellNr;
      case kAMenge:
        return Amount(row.AMenge);
      case kEPreis:
        return Amount(row.EPreis);
      case kGPreis:
        return Amount(row.GPreis);
      // The numbers are stored justified as keys; the grid shows them plain.
      case kLosNr:
        return row.LosNr.trimmed();
      case kTitelNr:
        return row.TitelNr.trimmed();
      case kPosNr:
        return row.PosNr.trimmed();
    }
    return {};
  }

  // Every change of the row count has to run inside change, between the two reset calls; otherwise
  // the view would keep indexes of rows that are gone.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

 private:
  const search::TMatListe& list_;
};

}  // namespace

TMaterialListPanel::TMaterialListPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cb_MatPreis = new QCheckBox(QStringLiteral("niedrigster Mat.-Preis"), this);
  cb_MatPreis->setObjectName(QStringLiteral("cb_MatPreis"));
  cb_MatPreis->setToolTip(QStringLiteral("niedrigster Materialpreis aus Positionen übernehmen"));
  layout->addWidget(cb_MatPreis);

  GridDispo = new QTableView(this);
  GridDispo->setObjectName(QStringLiteral("GridDispo"));
  model_ = new MatListeModel(list_, this);
  GridDispo->setModel(model_);
  GridDispo->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridDispo->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GridDispo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridDispo->verticalHeader()->hide();
  GridDispo->verticalHeader()->setDefaultSectionSize(GridDispo->fontMetrics().height() + 6);
  GridDispo->horizontalHeader()->setStretchLastSection(true);
  // Mouse events of a table view arrive at its viewport, so a filter on the view itself would miss
  // the right click.
  GridDispo->viewport()->installEventFilter(this);
  layout->addWidget(GridDispo);

  PopupMenu = new QMenu(this);
  actSelectAll = PopupMenu->addAction(QStringLiteral("alle selektieren"));
  actSelectNone = PopupMenu->addAction(QStringLiteral("keine selektieren"));
  connect(actSelectAll, &QAction::triggered, this, &TMaterialListPanel::SelectAll);
  connect(actSelectNone, &QAction::triggered, this, &TMaterialListPanel::ClearSelection);

  // The selection model exists only since setModel above; setting another model would replace it
  // and leave this connection on the old one.
  connect(GridDispo->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (OnSelectionChanged) OnSelectionChanged(GridDispo->selectionModel()->hasSelection());
  });
  // clicked comes from the user's clicks, not from setChecked, so setting the box in code does not
  // rebuild. The callback runs before Build is called.
  connect(cb_MatPreis, &QCheckBox::clicked, this, [this] {
    if (OnMatPreisClick) OnMatPreisClick();
    Rebuild();
  });
}

TMaterialListPanel::~TMaterialListPanel() = default;

// Without a Build callback the list ends up empty. A model reset drops the selection without
// selectionChanged, hence the explicit report of false at the end; it also comes when nothing was
// selected before.
void TMaterialListPanel::Rebuild() {
  GridDispo->setUpdatesEnabled(false);
  GridDispo->clearSelection();
  static_cast<MatListeModel*>(model_)->Reset([this] {
    if (Build)
      Build(list_, cb_MatPreis->isChecked());
    else
      list_.Clear();
  });
  GridDispo->resizeColumnsToContents();
  GridDispo->setUpdatesEnabled(true);
  if (OnSelectionChanged) OnSelectionChanged(false);
}

// Returns copies in list order, whatever the order of clicking. Row() counts from 1: grid rows 4
// and 1, clicked in that order, give 5 and 2, sorted to 2 and 5. A number without a row is
// skipped.
TMaterialListPanel::Rows TMaterialListPanel::SelectedRows() const {
  std::vector<int> numbers;
  for (const QModelIndex& index : GridDispo->selectionModel()->selectedRows())
    numbers.push_back(index.row() + 1);
  std::sort(numbers.begin(), numbers.end());
  Rows rows;
  for (int n : numbers)
    if (const TMatListeRow* row = list_.Row(n)) rows.push_back(*row);
  return rows;
}

void TMaterialListPanel::SelectAll() {
  GridDispo->selectAll();
}

void TMaterialListPanel::ClearSelection() {
  GridDispo->clearSelection();
}

// False means there was nothing to hand over: no row selected while the list is shown, or the box
// unticked while it is not. True does not depend on a callback being set.
bool TMaterialListPanel::TakeOver(bool listShown) {
  if (listShown) {
    const Rows rows = SelectedRows();
    if (rows.empty()) return false;
    if (OnDispoUebernahme) OnDispoUebernahme(rows);
    return true;
  }
  if (!cb_MatPreis->isChecked()) return false;
  // Refills the list first, so that the prices handed over do not come from an earlier build.
  Rebuild();
  if (OnPreisUebernahme) OnPreisUebernahme(list_.Rows());
  return true;
}

bool TMaterialListPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GridDispo->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    PopupMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
