#include "purchase/forms/OrderSearch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"

namespace {

constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kPositionRole = Qt::UserRole + 2;
// The columns the filter looks at: all but the two subject lines.
constexpr int kFilteredColumns = 7;

const QStringList& Headers() {
  static const QStringList headers = {
      QStringLiteral("Bestellnr."),    QStringLiteral("Lieferant"), QStringLiteral("Name"),
      QStringLiteral("Projekt"),       QStringLiteral("Anlage"),    QStringLiteral("Termin"),
      QStringLiteral("Lieferadresse"), QStringLiteral("BEZ1"),      QStringLiteral("BEZ2")};
  return headers;
}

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
  void SetText(const QString& text) {
    text_ = text;
    invalidateFilter();
  }

 protected:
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
  items[0]->setData(qulonglong(r.position), kPositionRole);
  return items;
}

struct TOrderViews {
  TVAccess heads{"sBKO"};
  TVAccess positions{"sBPO"};
  TVAccess texts{"sBXN"};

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

std::optional<TOrderSearchResult> ChooseOrder(QWidget* parent, TForm_Controll& controll,
                                              const TOrderSearchRequest& request) {
  TOrderViews views;
  if (!views.Open(controll, request.deleteMode)) return std::nullopt;
  TBestellSearch search(views.heads, &views.positions, &views.texts, request, parent);
  if (search.exec() != QDialog::Accepted || request.deleteMode) return std::nullopt;
  return search.Result();
}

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
  for (int c = 0; c < kFilteredColumns; ++c) GroupBox->addItem(Headers().at(c));

  Model = new QStandardItemModel(this);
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

  Info = new QPlainTextEdit(this);
  Info->setReadOnly(true);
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
  split->addWidget(BKOGrid);
  split->addWidget(Info);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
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
    BKOGrid->expandAll();
  });
  connect(GroupBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { GroupBy(index - 1); });

  Reload();
  connect(BKOGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });

  // The preselected order, else the first row.
  if (!request_.preselect.trimmed().isEmpty() && FocusOrder(request_.preselect)) {
    request_.preselect.clear();
  } else if (Proxy->rowCount() > 0) {
    BKOGrid->setCurrentIndex(Proxy->index(0, 0));
  }
  ShowOrderInfo(BKOGrid->currentIndex());
}

TBestellSearch::~TBestellSearch() = default;

void TBestellSearch::Reload() {
  rows_ = purchase::ReadOrderHeads(heads_, purchase::OrderKindOf(request_.kind));
  Fill();
}

void TBestellSearch::Fill() {
  Model->clear();
  Model->setHorizontalHeaderLabels(Headers());
  if (groupColumn_ < 0) {
    for (size_t i = 0; i < rows_.size(); ++i) Model->appendRow(OrderItems(rows_[i], int(i)));
  } else {
    // Group rows carry "column: value", the ":" that tells them from order rows.
    QMap<QString, QStandardItem*> groups;
    for (size_t i = 0; i < rows_.size(); ++i) {
      const QString value = Cells(rows_[i]).at(groupColumn_);
      QStandardItem*& group = groups[value];
      if (!group) {
        group = new QStandardItem(Headers().at(groupColumn_) + QStringLiteral(": ") + value);
        group->setEditable(false);
        QList<QStandardItem*> row{group};
        for (int c = 1; c < Headers().size(); ++c) row << new QStandardItem;
        Model->appendRow(row);
      }
      group->appendRow(OrderItems(rows_[i], group->rowCount()));
    }
  }
  BKOGrid->expandAll();
  for (int c = 0; c < Headers().size(); ++c) BKOGrid->resizeColumnToContents(c);
}

void TBestellSearch::GroupBy(int column) {
  groupColumn_ = column >= 0 && column < kFilteredColumns ? column : -1;
  Fill();
  if (GroupBox->currentIndex() != groupColumn_ + 1) GroupBox->setCurrentIndex(groupColumn_ + 1);
}

QString TBestellSearch::RowNumber(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid()) return {};
  const QString number = proxyIndex.siblingAtColumn(0).data(kNumberRole).toString();
  return number.contains(u':') ? QString() : number;
}

bool TBestellSearch::FocusOrder(const QString& number) {
  const QString wanted = number.trimmed();
  const QModelIndexList found = Proxy->match(Proxy->index(0, 0), kNumberRole, wanted, 1,
                                             Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  BKOGrid->setCurrentIndex(found.first());
  BKOGrid->scrollTo(found.first());
  ShowOrderInfo(found.first());
  return true;
}

void TBestellSearch::CurrentChanged(const QModelIndex& current) {
  tbutOK->setEnabled(!RowNumber(current).isEmpty());
  ShowOrderInfo(current);
}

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

void TBestellSearch::DoubleClicked(const QModelIndex& index) {
  if (RowNumber(index).isEmpty()) return;
  if (request_.deleteMode)
    tbutLoeschClick();
  else
    tbutOKClick();
}

void TBestellSearch::tbutOKClick() {
  const QModelIndex current = BKOGrid->currentIndex();
  const QString number = RowNumber(current);
  if (number.isEmpty()) return;
  purchase::SetLastOrderNumber(number);
  result_.number = number;
  result_.headPosition = uint32_t(current.siblingAtColumn(0).data(kPositionRole).toULongLong());
  accept();
}

void TBestellSearch::SBletzteNrClick() {
  FocusOrder(purchase::LastOrderNumber());
}

void TBestellSearch::tbutLoeschClick() {
  if (!positions_ || !texts_) return;
  // The selection in the grid's order, group rows left out.
  QModelIndexList selected = BKOGrid->selectionModel()->selectedRows(0);
  if (selected.isEmpty()) return;
  if (selected.size() == 1 && RowNumber(selected.first()).isEmpty() &&
      Proxy->rowCount(selected.first()) > 0)
    return;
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
  deletion_ = purchase::DeleteOrders(heads_, *positions_, *texts_, numbers);
  Info->clear();
  CurrentMessageService().Show(MessageKind::Information, kCaption,
                               purchase::DeletionReport(deletion_));
  accept();
}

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
    confirmed_ = true;
    accept();
  });
  connect(Abbrechen, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
}

QDate TBestellLoeschForm::From() const {
  return Von->date();
}

QDate TBestellLoeschForm::To() const {
  return Bis->date();
}
