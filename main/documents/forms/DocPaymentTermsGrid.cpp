/*
 * Shows the project's payment terms as an editable grid and carries the buttons, the keys and the
 * row selection to one model, so that they act on the same current row. Opening needs a project in
 * the run and a table that opens; then the rows are read and the panel appears. Closing stores or
 * drops a pending row before the table goes and the panel hides. Selection passes both ways
 * between view and model, and a comparison of the two rows ends the round trip.
 */
#include "documents/forms/DocPaymentTermsGrid.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "MessageService.h"
#include "RecordNavigator.h"
#include "documents/core/DocPrintRun.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace {

const QColor kPrintedPartialColour(255, 236, 236);

// Two digits for the numbers, the percentage with two decimals.
class TermsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The column alone decides the editor: the percentage takes -999.99 to 999.99 with two decimals,
  // any other column whole numbers from 0 to 99, so 120 days cannot be typed. The view that asked
  // for the editor also disposes of it.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    if (index.column() == projects::TPaymentTermsModel::kSkontoProz) {
      auto* editor = new QDoubleSpinBox(parent);
      editor->setDecimals(2);
      editor->setRange(-999.99, 999.99);
      editor->setFrame(false);
      return editor;
    }
    auto* editor = new QSpinBox(parent);
    editor->setRange(0, 99);
    editor->setFrame(false);
    return editor;
  }
};

}  // namespace

TDocPaymentTermsGrid::TDocPaymentTermsGrid(TDocPrintRun& run, TDocPaymentTermsAccess access,
                                           QWidget* parent)
    : QWidget(parent),
      run_(run),
      terms_(std::make_unique<TDocPaymentTerms>(std::move(access), CurrentMessageService())) {
  setObjectName(QStringLiteral("PanelZBD"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(1);
  navigator_ = AddRecordNavigator(
      bar, this,
      {TNavButton::First, TNavButton::Prior, TNavButton::Next, TNavButton::Last, TNavButton::Insert,
       TNavButton::Delete, TNavButton::Edit, TNavButton::Post});
  layout->addLayout(bar);

  model_ = new projects::TPaymentTermsModel(*terms_, this);
  // An empty QVariant leaves the row to the view's normal look. While partial invoice 3 is
  // printed, row 3 is coloured until it becomes the current one.
  model_->Background = [this](int trNummer, bool current) {
    return !current && trNummer == run_.State().PartialNo ? QVariant(kPrintedPartialColour)
                                                          : QVariant();
  };
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("dxDBGridZBD"));
  grid_->setModel(model_);
  grid_->setItemDelegate(new TermsDelegate(grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);

  end_ = new QPushButton(QStringLiteral("Projektbezogene Skontowerte beenden"), this);
  end_->setObjectName(QStringLiteral("SBZBDbeenden"));
  layout->addWidget(end_);

  // selectRow comes back through currentRowChanged below; there the comparison with Current() ends
  // the loop once the model stands on that row.
  model_->OnCurrentChanged = [this](int row) {
    if (row >= 0)
      grid_->selectRow(row);
    else
      grid_->clearSelection();
  };
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid() || current.row() == model_->Current()) return;
            // A pending row that cannot be stored keeps the focus.
            if (!model_->SetCurrent(current.row())) grid_->selectRow(model_->Current());
          });
  // Entry i belongs to button i of the list given to AddRecordNavigator, so both lists must keep
  // the same order and length. Entry 5 is Delete, which goes through the question in DeleteClick
  // and not straight to the model.
  const std::function<void()> moves[] = {
      [this] { model_->First(); }, [this] { model_->Prior(); },  [this] { model_->Next(); },
      [this] { model_->Last(); },  [this] { model_->Insert(); }, [this] { DeleteClick(); },
      [this] { model_->Edit(); },  [this] { model_->Post(); },
  };
  for (size_t i = 0; i < navigator_.size(); ++i)
    connect(navigator_[i], &QToolButton::clicked, this, moves[i]);
  connect(end_, &QPushButton::clicked, this, [this] { SBZBDbeendenClick(); });
  hide();
}

TDocPaymentTermsGrid::~TDocPaymentTermsGrid() {
  // The base class deletes the child widgets after this class's part is gone, so the grid must
  // stop sending its events here first.
  grid_->removeEventFilter(this);
}

void TDocPaymentTermsGrid::ProjektbezogeneSkontotexteClick() {
  const TVAccess* project = run_.Views().DBFKT;
  if (!project) return;
  namespace fields = projects::fields;
  // A table that does not open leaves the panel hidden and the position tree's button as it was.
  if (!terms_->Open(fields::Trimmed(*project, "KEY"), fields::Trimmed(*project, "KONTO"))) return;
  model_->Reload();
  if (OnPositionTreeVisible) OnPositionTreeVisible(false);
  show();
}

void TDocPaymentTermsGrid::SBZBDbeendenClick() {
  // What was typed into the grid is stored before the table closes; a failure was reported.
  if (model_->Pending() && model_->Post() != 0) model_->Cancel();
  // Nothing here asks whether the panel was open: the run's EndPaymentTermsEditing hook comes this
  // way too.
  terms_->Close();
  model_->Clear();
  hide();
  const QString& kind = run_.State().Kind;
  for (const char* offering : {"Projekt", "Angebot", "Auftrag", "Lieferschein"})
    if (kind == QLatin1String(offering)) {
      if (OnPositionTreeVisible) OnPositionTreeVisible(true);
      break;
    }
}

void TDocPaymentTermsGrid::DeleteClick() {
  if (model_->Current() < 0) return;
  if (CurrentMessageService().Ask(MessageKind::Question, QStringLiteral("Dokumente drucken"),
                                  QStringLiteral("Datensatz löschen?"), MessageButtons::OkCancel,
                                  MessageAnswer::Cancel) == MessageAnswer::Ok)
    model_->DeleteCurrent();
}

bool TDocPaymentTermsGrid::eventFilter(QObject* watched, QEvent* event) {
  // Keys typed into a cell's editor go to the editor, not here.
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // With 4 rows and the current one at index 3, 3 + 1 == 4 and Down begins a fifth. An empty
    // grid whose current row is -1 gives 0 == 0, so Down begins the first row. While a row is
    // pending, Down stays an ordinary move.
    const bool appends = key->key() == Qt::Key_Down && !model_->Pending() &&
                         model_->Current() + 1 == model_->rowCount();
    if (key->key() == Qt::Key_Insert || appends) {
      // Insert, and moving down from the last row, begin a new row, as the data grid does.
      model_->Insert();
      // The key ends here; otherwise the view would move its selection as well.
      return true;
    }
    // Without a pending row Escape is passed on and keeps its usual effect.
    if (key->key() == Qt::Key_Escape && model_->Pending()) {
      model_->Cancel();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace print
