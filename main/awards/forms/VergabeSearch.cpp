/*
 * Lists the tender heads in a sortable tree and hands back the number or numbers the user took.
 * The constructor reads the rows once into rows_, and Fill rebuilds the model from them, flat or
 * under group rows, so regrouping needs no second read. The view works on the proxy, so its
 * indexes are proxy indexes; the untrimmed number travels with column 0 of each tender row. A
 * change of the current row runs through RowClicked to the button and the info text. The Choose
 * functions run the dialog through ExecAt and read the choice only after Accepted.
 */
#include "awards/forms/VergabeSearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

#include "FormPosi.h"

namespace {

// Holds the number apart from the displayed text. Group rows get no data under this role, so
// reading it from them gives an empty string.
constexpr int kNumberRole = Qt::UserRole + 1;
// The columns shown; the subjects and the customer account follow hidden.
constexpr int kShownColumns = 10;

// The order must match Cells entry by entry: the column index picks the header, the group value
// and the hidden columns alike.
const QStringList& Headers() {
  static const QStringList headers = {
      QStringLiteral("Ausschreibung"), QStringLiteral("Projekt"), QStringLiteral("Datum"),
      QStringLiteral("Name1"),         QStringLiteral("Name2"),   QStringLiteral("Name3"),
      QStringLiteral("Name4"),         QStringLiteral("Strasse"), QStringLiteral("Plz"),
      QStringLiteral("Ort"),           QStringLiteral("Betr1"),   QStringLiteral("Betr2"),
      QStringLiteral("Betr3"),         QStringLiteral("Betr4"),   QStringLiteral("Betr5"),
      QStringLiteral("Konto")};
  return headers;
}

QStringList Cells(const awards::TenderListRow& r) {
  return {r.number,
          r.project,
          r.date.isValid() ? r.date.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
          r.names[0],
          r.names[1],
          r.names[2],
          r.names[3],
          r.street,
          r.postcode,
          r.town,
          r.subjects[0],
          r.subjects[1],
          r.subjects[2],
          r.subjects[3],
          r.subjects[4],
          r.account};
}

// index is the row's place among its siblings, so the colours start anew in each group. The items
// belong to the caller until appendRow hands them to the model.
QList<QStandardItem*> TenderItems(const awards::TenderListRow& r, int index) {
  // Odd rows light yellow, even ones paler; group rows and the selection keep the grid's colours.
  const QColor colour = index % 2 ? QColor(255, 255, 204) : QColor(255, 255, 238);
  QList<QStandardItem*> items;
  for (const QString& cell : Cells(r)) {
    auto* item = new QStandardItem(cell);
    item->setEditable(false);
    item->setBackground(colour);
    items << item;
  }
  items[0]->setData(r.number, kNumberRole);
  return items;
}

// The place is restored before the dialog shows and saved after it closes, on cancel as well as on
// accept.
int ExecAt(QDialog& dialog, const QString& iniFile) {
  if (iniFile.isEmpty()) return dialog.exec();
  TFormPosition position(&dialog);
  position.SetIniFileName(iniFile);
  position.SetBereich(TVergabeSearch_Form::kPlacementSection);
  position.SetSaveNewKey(true);
  position.RestorePosition();
  const int result = dialog.exec();
  position.SavePosition();
  return result;
}

}  // namespace

TVergabeSearch_Form::TVergabeSearch_Form(TBTRVTable& heads, bool multiple, QWidget* parent)
    : QDialog(parent), heads_(heads) {
  setWindowTitle(kCaption);
  setMinimumSize(430, 200);
  resize(820, 460);

  GroupBox = new QComboBox(this);
  GroupBox->addItem(QStringLiteral("keine Gruppierung"));
  // Entry 0 means no grouping, so column c sits at index c + 1; the combo's handler takes the 1
  // off again.
  for (int c = 0; c < kShownColumns; ++c) GroupBox->addItem(Headers().at(c));

  Model = new QStandardItemModel(this);
  Model->setHorizontalHeaderLabels(Headers());
  Proxy = new QSortFilterProxyModel(this);
  Proxy->setSourceModel(Model);
  Proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  FVKGrid = new QTreeView(this);
  FVKGrid->setModel(Proxy);
  FVKGrid->setSortingEnabled(true);
  // The model is still empty here; the proxy sorts dynamically by default, so the rows Fill adds
  // later fall into this order.
  FVKGrid->sortByColumn(0, Qt::AscendingOrder);
  FVKGrid->setUniformRowHeights(true);
  FVKGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FVKGrid->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
  FVKGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = kShownColumns; c < Headers().size(); ++c) FVKGrid->setColumnHidden(c, true);

  memInfo = new QPlainTextEdit(this);
  memInfo->setReadOnly(true);
  memInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memInfo->setMinimumWidth(180);

  tbutOK = new QPushButton(QStringLiteral("Übernehmen"), this);
  tbutOK->setToolTip(QStringLiteral("Ausschreibung übernehmen"));
  tbutAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Gruppieren nach:"), this));
  top->addWidget(GroupBox);
  top->addStretch(1);
  auto* split = new QSplitter(this);
  split->addWidget(FVKGrid);
  split->addWidget(memInfo);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  // The toolbar "Steuerung": its buttons at the right edge.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(tbutAbbrechen);
  buttons->addWidget(tbutOK);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  // The focused row or any selected tender row is enough; with neither, the dialog stays open.
  connect(tbutOK, &QPushButton::clicked, this, [this] {
    if (!TenderSearchSelected().isEmpty() || !TenderSearchSelection().isEmpty()) accept();
  });
  connect(tbutAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
  connect(FVKGrid, &QTreeView::clicked, this, &TVergabeSearch_Form::RowClicked);
  // On a group row nothing is accepted, and the double click just folds or unfolds the group.
  connect(FVKGrid, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    RowClicked(index);
    if (!RowNumber(index).isEmpty()) accept();
  });
  connect(GroupBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { GroupBy(index - 1); });

  rows_ = awards::ReadTenderList(heads_);
  Fill();
  for (int c = 0; c < kShownColumns; ++c) FVKGrid->resizeColumnToContents(c);
  // Covers moves by keyboard, which send no clicked signal. The selection model exists only since
  // setModel, and connecting after the first Fill keeps that one silent.
  connect(FVKGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { RowClicked(current); });
  if (Proxy->rowCount() > 0) FVKGrid->setCurrentIndex(Proxy->index(0, 0));
  // With an empty list no current row is ever set, so this direct call is what disables the
  // button.
  RowClicked(FVKGrid->currentIndex());
}

TVergabeSearch_Form::~TVergabeSearch_Form() = default;

void TVergabeSearch_Form::Fill() {
  // removeRows takes the group rows with their children but, unlike clear(), leaves the header
  // labels in place.
  Model->removeRows(0, Model->rowCount());
  if (groupColumn_ < 0) {
    for (size_t i = 0; i < rows_.size(); ++i) Model->appendRow(TenderItems(rows_[i], int(i)));
  } else {
    // A group row reads "column: value"; its ":" tells it from a tender.
    QMap<QString, QStandardItem*> groups;
    for (const awards::TenderListRow& row : rows_) {
      const QString value = Cells(row).at(groupColumn_);
      // A reference into the map: a new value starts as null and the assignment below stores its
      // group. Rows with an equal text share one group, empty texts included.
      QStandardItem*& group = groups[value];
      if (!group) {
        group = new QStandardItem(Headers().at(groupColumn_) + QStringLiteral(": ") + value);
        group->setEditable(false);
        QList<QStandardItem*> cells{group};
        for (int c = 1; c < Headers().size(); ++c) cells << new QStandardItem;
        Model->appendRow(cells);
      }
      // rowCount is read before the append, so the first tender of a group gets index 0 and the
      // paler colour, the second index 1 and the yellow.
      group->appendRow(TenderItems(row, group->rowCount()));
    }
  }
  FVKGrid->setRootIsDecorated(groupColumn_ >= 0);
  for (int r = 0; r < Proxy->rowCount(); ++r)
    FVKGrid->setFirstColumnSpanned(r, {}, groupColumn_ >= 0);
  // New group rows start collapsed, so this is needed after every rebuild.
  FVKGrid->expandAll();
}

void TVergabeSearch_Form::GroupBy(int column) {
  // Hidden columns and other values out of range mean no grouping: 12 becomes -1 and the combo
  // goes to entry 0.
  groupColumn_ = column >= 0 && column < kShownColumns ? column : -1;
  Fill();
  // Needed when the call did not come from the combo. GroupBy(2) sets entry 3, whose signal calls
  // GroupBy(2) once more; that call finds both equal and stops there.
  if (GroupBox->currentIndex() != groupColumn_ + 1) GroupBox->setCurrentIndex(groupColumn_ + 1);
  // The rebuild dropped the current row. With grouping on, the first row is a group, so the button
  // starts disabled.
  if (Proxy->rowCount() > 0) FVKGrid->setCurrentIndex(Proxy->index(0, 0));
  RowClicked(FVKGrid->currentIndex());
}

QString TVergabeSearch_Form::RowNumber(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid()) return {};
  // The index may lie in any column, but only column 0 carries the number.
  const QString number = proxyIndex.siblingAtColumn(0).data(kNumberRole).toString();
  return awards::IsTenderRow(number) ? number.trimmed() : QString();
}

void TVergabeSearch_Form::RowClicked(const QModelIndex& index) {
  tbutOK->setEnabled(!RowNumber(index).isEmpty());
  ShowTenderInfo(index);
}

void TVergabeSearch_Form::ShowTenderInfo(const QModelIndex& index) {
  QString text = awards::TenderInfoText(heads_, RowNumber(index));
  memInfo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString TVergabeSearch_Form::TenderSearchSelected() const {
  // Goes by the current row, not by the selection.
  return RowNumber(FVKGrid->currentIndex());
}

QString TVergabeSearch_Form::TenderSearchSelection() const {
  // In the grid's row order: group rows first, each followed by its tenders.
  QStringList numbers;
  const QItemSelectionModel* selection = FVKGrid->selectionModel();
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < Proxy->rowCount(parent); ++r) {
      const QModelIndex row = Proxy->index(r, 0, parent);
      // A selected group row adds an empty string here; the numbers go on untrimmed to the
      // function called at the end.
      if (selection->isRowSelected(r, parent)) numbers << row.data(kNumberRole).toString();
      walk(row);
    }
  };
  walk({});
  return awards::TenderSearchSelection(numbers);
}

namespace awards {

QString ChooseTender(QWidget* parent, TBTRVTable& heads, const QString& iniFile) {
  TVergabeSearch_Form search(heads, false, parent);
  if (ExecAt(search, iniFile) != QDialog::Accepted) return {};
  return search.TenderSearchSelected();
}

QStringList ChooseTendersForDeletion(QWidget* parent, TBTRVTable& heads, const QString& iniFile) {
  TVergabeSearch_Form search(heads, true, parent);
  if (ExecAt(search, iniFile) != QDialog::Accepted) return {};
  // Undoes the join by "\r\n"; skipping empty parts turns an empty selection into an empty list
  // instead of one with an empty entry.
  return search.TenderSearchSelection().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace awards
