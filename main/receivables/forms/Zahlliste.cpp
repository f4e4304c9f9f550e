/*
 * Shows the payments of one invoice in an editable grid and writes each accepted change to the
 * payment file at once, with no separate save. Prepare opens the file and loads the rows, and Exec
 * shows the dialog. An edit runs from the model's setData through the OnEdited callback into the
 * dialog, which recalculates, writes and only then puts the row back into the model. A new payment
 * normally starts as a pending last row that exists in the grid alone; its first accepted edit or
 * the post button inserts it. On closing, the file is read again and its totals go to
 * OnPaymentsClosed.
 */
#include "receivables/forms/Zahlliste.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "FormPosi.h"
#include "GridColumnBox.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentArithmetic.h"

namespace receivables {

namespace {

const QString kMessageCaption = QStringLiteral("Werkora");

// Grouped thousands and two decimals (",0.00;-,0.00"); the picture's grouping is spelt among the
// digits, where the number formats look for it.
QString Money(double value) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00;-#,##0.00", value));
}

// A typed amount: the decimal comma of the program, or a point when the text has no comma; an
// empty text is 0.
bool ParseAmount(const QString& typed, double& value) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) {
    value = 0;
    return true;
  }
  // With a comma the text is read as German, so "1.234,50" gives 1234.5. Without one the point is
  // the decimal sign, so "1.234" gives 1.234 and not 1234. Text that is no number gives false.
  bool ok = false;
  value = text.contains(u',') ? QLocale(QLocale::German).toDouble(text, &ok)
                              : QLocale::c().toDouble(text, &ok);
  return ok;
}

}  // namespace

TPaymentListModel::TPaymentListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces all rows. A pending row goes with them, so its flag is cleared within the same reset.
void TPaymentListModel::SetPayments(std::vector<TPayment> payments) {
  beginResetModel();
  payments_ = std::move(payments);
  pending_ = false;
  endResetModel();
}

// Changes the grid's copy only; the dialog calls it after a successful write. The whole row is
// announced as changed because one edit can alter several amounts. A row outside the list is
// ignored.
void TPaymentListModel::SetPayment(int row, const TPayment& payment) {
  if (row < 0 || row >= int(payments_.size())) return;
  payments_[size_t(row)] = payment;
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void TPaymentListModel::AppendPending(const TPayment& payment) {
  DropPending();
  // Counted after DropPending, so there is never more than one pending row: with three stored
  // payments and an old pending one, four rows shrink to three and the new one gets index 3.
  const int row = int(payments_.size());
  beginInsertRows({}, row, row);
  payments_.push_back(payment);
  pending_ = true;
  endInsertRows();
}

void TPaymentListModel::DropPending() {
  if (!pending_) return;
  const int row = PendingRow();
  beginRemoveRows({}, row, row);
  // Removing the last element is right because AppendPending puts the pending row at the end and
  // SetPayments clears the flag.
  payments_.pop_back();
  pending_ = false;
  endRemoveRows();
}

// Searches by payment number, which need not match the position, for instance after a deletion.
// Gives -1 if the number is not there.
int TPaymentListModel::RowOf(int refNr) const {
  for (size_t i = 0; i < payments_.size(); ++i)
    if (payments_[i].RefNr == refNr) return int(i);
  return -1;
}

// A valid parent gets zero, as Qt expects of a flat table whose cells have no children.
int TPaymentListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(payments_.size());
}

int TPaymentListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TPaymentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(payments_.size())) return {};
  const TPayment& p = payments_[size_t(index.row())];
  const int column = index.column();
  if (role == Qt::TextAlignmentRole)
    return column == kDatum ? int(Qt::AlignLeft | Qt::AlignVCenter)
                            : int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  // Indexed by column: the two zeros hold the places of number and date, which the switch answers
  // itself, and the rest must follow the order of the Column enum.
  const double amounts[] = {0, 0, p.Gezahlt, p.SkontoProz, p.Skonto, p.Brutto};
  switch (column) {
    case kNr:
      return p.RefNr;
    case kDatum:
      return p.Datum;
    default:
      // The editor gets German notation that ParseAmount can read back: 1234.5 opens as
      // "1.234,50", contains a comma and is read as 1234.5 again.
      return role == Qt::EditRole ? QLocale(QLocale::German).toString(amounts[column], 'f', 2)
                                  : Money(amounts[column]);
  }
}

QVariant TPaymentListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // The row indicators stay without text: the number is a column of its own.
  if (orientation == Qt::Vertical) return QString();
  static const char* const heads[] = {"Nr", "Datum", "Gezahlt", "Skonto%", "Skonto", "Gesamt"};
  return section >= 0 && section < kColumnCount ? QString::fromLatin1(heads[section]) : QVariant();
}

Qt::ItemFlags TPaymentListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The number identifies the payment for RowOf and DeletePayment, so it is closed to editing;
  // setData refuses that column as well.
  return index.column() == kNr ? base : base | Qt::ItemIsEditable;
}

// Works on a copy: the model's row stays as it was until the dialog has accepted and stored the
// edit and returned it through SetPayment. False therefore leaves the old values in the grid.
// Without an OnEdited callback a changed value is refused.
bool TPaymentListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() == kNr ||
      index.row() >= int(payments_.size()))
    return false;
  TPayment edited = payments_[size_t(index.row())];
  const auto column = Column(index.column());
  if (column == kDatum) {
    // Only trimmed here; OnEdited checks the date and brings it into one format.
    edited.Datum = value.toString().trimmed();
  } else {
    double amount = 0;
    if (!ParseAmount(value.toString(), amount)) {
      CurrentMessageService().Show(
          MessageKind::Error, kMessageCaption,
          QStringLiteral("\"%1\" ist kein gültiger Betrag.").arg(value.toString().trimmed()));
      return false;
    }
    // The null entries are not reached: the number column was refused at the top and the date took
    // the other branch.
    double* fields[] = {nullptr,        nullptr,       &edited.Gezahlt, &edited.SkontoProz,
                        &edited.Skonto, &edited.Brutto};
    *fields[column] = amount;
  }
  // Confirming an unchanged cell of a stored payment costs no write. On the pending row an
  // unchanged value goes on all the same, since confirming a cell is what inserts the new payment.
  if (edited == payments_[size_t(index.row())] && PendingRow() != index.row()) return true;
  return OnEdited ? OnEdited(index.row(), edited, column) : false;
}

}  // namespace receivables

namespace {

using receivables::TPaymentListModel;

// The grid, letting the dialog post a cell that is still being typed into.
class PaymentGrid : public QTableView {
 public:
  using QTableView::QTableView;

  // Needs the subclass because state, commitData and closeEditor are protected in the view.
  // commitData runs setData, and with it the OnEdited path, before it returns; closeEditor then
  // closes the editor even if the value was refused. An editor without the keyboard focus is left
  // alone.
  void CommitOpenEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !isAncestorOf(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
};

// Tells RecalcPayment which value was edited. Date and total have no case of their own and go in
// as kOther.
receivables::TPaymentColumn ArithmeticColumn(TPaymentListModel::Column column) {
  switch (column) {
    case TPaymentListModel::kGezahlt:
      return receivables::TPaymentColumn::kPaid;
    case TPaymentListModel::kSkontoProz:
      return receivables::TPaymentColumn::kDiscountPercentage;
    case TPaymentListModel::kSkonto:
      return receivables::TPaymentColumn::kDiscountAmount;
    default:
      return receivables::TPaymentColumn::kOther;
  }
}

void ShowStatus(int16_t status) {
  CurrentMessageService().Show(MessageKind::Error, receivables::kMessageCaption,
                               QStringLiteral("Fehler:%1").arg(status));
}

QLineEdit* ReadOnlyField(const QString& name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setReadOnly(true);
  // Tab passes over the field, while a click still allows its text to be selected and copied.
  field->setFocusPolicy(Qt::ClickFocus);
  return field;
}

}  // namespace

TZahlliste::TZahlliste(TZahllisteServices services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("Zahlliste"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(600, 420);
  // placement_ stays null without a Controll or an ini file; showEvent and done check for that
  // before they restore or save the position.
  if (services_.Controll) {
    const QString ini = UserSettingsIniFile(services_.Controll->Environment().UserSettingsDir);
    if (!ini.isEmpty()) {
      placement_ = new TFormPosition(this);
      placement_->SetIniFileName(ini);
      placement_->SetBereich(kPlacementSection);
    }
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Rechnungsnr.: "), this));
  invoiceField_ = ReadOnlyField(QStringLiteral("InvoiceNo"), this);
  // Lets Shift+Enter close the dialog from this field too, not just from the grid.
  invoiceField_->installEventFilter(this);
  head->addWidget(invoiceField_);
  head->addWidget(new QLabel(QStringLiteral("Rechn.-Datum: "), this));
  dateField_ = ReadOnlyField(QStringLiteral("InvoiceDate"), this);
  head->addWidget(dateField_);
  layout->addLayout(head);

  auto* values = new QGroupBox(QStringLiteral("Rechnungswerte"), this);
  values->setObjectName(QStringLiteral("InvoiceValues"));
  auto* valueGrid = new QGridLayout(values);
  // Must keep the order of values_: SetInvoiceValues stores net, VAT, percentage, gross and
  // retention, and Prepare pairs them with these fields by index.
  const char* const valueNames[][2] = {{"Netto", "Netto:"},
                                       {"MwSt", "MwSt"},
                                       {"MwStPro", "%"},
                                       {"Brutto", "Brutto"},
                                       {"Sicherheit", "Sicherheit"}};
  int column = 0;
  for (const auto& [name, caption] : valueNames) {
    valueGrid->addWidget(new QLabel(QString::fromLatin1(caption), values), 0, column);
    QLineEdit* field = ReadOnlyField(QString::fromLatin1(name), values);
    field->setAlignment(Qt::AlignRight);
    valueGrid->addWidget(field, 1, column++);
    valueFields_.push_back(field);
  }
  layout->addWidget(values);

  model_ = new receivables::TPaymentListModel(this);
  // Puts the dialog in charge of accepting edits; the returned bool becomes the result of setData.
  model_->OnEdited = [this](int row, const receivables::TPayment& edited,
                            TPaymentListModel::Column c) { return OnEdited(row, edited, c); };
  auto* grid = new PaymentGrid(this);
  grid_ = grid;
  grid_->setObjectName(QStringLiteral("Payments"));
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // EditKeyPressed is not among the triggers, as F2 enters a new payment here through eventFilter.
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
  grid_->setToolTip(
      QStringLiteral("F2/Einfg = Neue Zahlung anlegen / Strg+Entf = Zahlung löschen!"));
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->verticalHeader()->setMinimumWidth(14);
  grid_->installEventFilter(this);
  InstallGridColumnMenu(*grid_, columnBox_);
  layout->addWidget(grid_, 1);

  const std::pair<TPaymentListModel::Column, int> widths[] = {
      {TPaymentListModel::kNr, 36},      {TPaymentListModel::kDatum, 84},
      {TPaymentListModel::kGezahlt, 88}, {TPaymentListModel::kSkontoProz, 64},
      {TPaymentListModel::kSkonto, 80},  {TPaymentListModel::kGesamt, 88}};
  // Possible only after setModel, which gives the header its sections.
  for (const auto& [c, width] : widths) grid_->setColumnWidth(c, width);

  // The sums stand under their columns, wherever the user moved or sized them.
  auto* footer = new QWidget(this);
  footer_ = footer;
  footer->setObjectName(QStringLiteral("Footer"));
  footer->setFixedHeight(22);
  for (const char* name : {"SumGezahlt", "SumSkonto", "SumGesamt"}) {
    auto* label = new QLabel(footer);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    sumLabels_.push_back(label);
  }
  // x is the grid's frame plus the row header plus the column's position in the viewport, so
  // scrolled and moved columns are accounted for. With the widths set above and no scrolling,
  // Gezahlt begins 36 + 84 = 120 right of the row header and Skonto at 120 + 88 + 64 = 272. A
  // label is hidden along with its column, or when it would start beyond the footer's right edge.
  const auto placeSums = [this, footer] {
    const int left = grid_->frameWidth() + grid_->verticalHeader()->width();
    const TPaymentListModel::Column columns[] = {
        TPaymentListModel::kGezahlt, TPaymentListModel::kSkonto, TPaymentListModel::kGesamt};
    for (size_t i = 0; i < sumLabels_.size(); ++i) {
      QHeaderView* header = grid_->horizontalHeader();
      const int x = left + header->sectionViewportPosition(columns[i]);
      sumLabels_[i]->setGeometry(x, 0, header->sectionSize(columns[i]), footer->height());
      sumLabels_[i]->setVisible(!grid_->isColumnHidden(columns[i]) && x < footer->width());
    }
  };
  // The footer is the context object, so these connections end when it is deleted; the destructor
  // relies on that.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, footer, placeSums);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionMoved, footer, placeSums);
  connect(grid_->horizontalHeader(), &QHeaderView::geometriesChanged, footer, placeSums);
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, footer, placeSums);
  placeSums_ = placeSums;
  layout->addWidget(footer);

  auto* hint = new QLabel(grid_->toolTip(), this);
  hint->setObjectName(QStringLiteral("Hint"));
  layout->addWidget(hint);

  auto* navigator = new QToolBar(this);
  navigator->setObjectName(QStringLiteral("Navigator"));
  // Clamping keeps Prior on the first row and Next on the last where they are. With no current
  // cell the column is -1 and is raised to 1, the date, because the number column takes no input.
  const auto step = [this](int row) {
    if (model_->rowCount() > 0)
      ShowAt(std::clamp(row, 0, model_->rowCount() - 1),
             std::max(grid_->currentIndex().column(), 1));
  };
  const auto add = [&](const char* name, const char* text, std::function<void()> run) {
    QAction* action = navigator->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, std::move(run));
  };
  add("NavFirst", "|<", [step] { step(0); });
  add("NavPrior", "<", [this, step] { step(grid_->currentIndex().row() - 1); });
  add("NavNext", ">", [this, step] { step(grid_->currentIndex().row() + 1); });
  add("NavLast", ">|", [this, step] { step(model_->rowCount() - 1); });
  add("NavInsert", "+", [this] { NewPayment(); });
  add("NavDelete", "−", [this] { DeleteCurrentPayment(); });
  add("NavPost", "✓", [this] {
    // Closing the editor may already insert the pending row, in which case PendingRow is negative
    // and nothing more happens. Otherwise the row is posted as it stands, with the date as its
    // column so that the date is checked.
    static_cast<PaymentGrid*>(grid_)->CommitOpenEditor();
    const int row = model_->PendingRow();
    if (row >= 0) OnEdited(row, model_->Payments()[size_t(row)], TPaymentListModel::kDatum);
  });
  add("NavCancel", "✗", [this] {
    // Takes back only a row not yet inserted. Edits of stored payments were written at once and
    // are not undone here.
    model_->DropPending();
    UpdateSums();
  });
  layout->addWidget(navigator);

  leaveButton_ = new QPushButton(QStringLiteral("Beenden (Shift + Enter)"), this);
  leaveButton_->setObjectName(QStringLiteral("Beenden"));
  // Keeps a plain Enter from pressing the button and closing the dialog; leaving by key takes
  // Shift+Enter.
  leaveButton_->setAutoDefault(false);
  connect(leaveButton_, &QPushButton::clicked, this, &TZahlliste::Leave);
  layout->addWidget(leaveButton_);
}

TZahlliste::~TZahlliste() {
  // Hiding the dialog on its way out moves the headers; the footer must not follow them then.
  delete footer_;
  // The labels were children of the footer and are gone with it; clearing the list leaves no
  // dangling pointers to loop over.
  sumLabels_.clear();
}

// Stores the figures without showing them. Prepare copies them into the fields, so this has to be
// called before it.
void TZahlliste::SetInvoiceValues(double net, double vat, double vatPercent, double gross,
                                  double retention) {
  const double values[] = {net, vat, vatPercent, gross, retention};
  std::copy(std::begin(values), std::end(values), values_);
}

// Has to be set before the dialog is shown: showEvent then starts the payment itself, and
// NewPayment tries to store it with this amount.
void TZahlliste::SetQuickPayment(double amount) {
  quickPayment_ = true;
  quickPaymentAmount_ = amount;
}

const std::vector<receivables::TPayment>& TZahlliste::Payments() const {
  return model_->Payments();
}

// After a success, further calls do nothing. prepared_ is set last, so after a failure NewPayment
// and DeleteCurrentPayment stay inactive and another call starts over with a new view. Mind the
// shared name: the dialog's payments_ is the view on the file, the model's payments_ holds the
// rows in memory.
bool TZahlliste::Prepare() {
  if (prepared_) return true;
  if (!services_.Controll) return false;
  payments_ = std::make_unique<TVAccess>("ZAD_Zahlliste");
  // The catalogue reports a file that cannot be opened.
  if (!print::OpenCatalogueView(*services_.Controll, kTablePaymentReceived, *payments_))
    return false;
  std::vector<receivables::TPayment> stored;
  if (const int16_t status = receivables::ReadPayments(*payments_, Invoice(), stored)) {
    ShowStatus(status);
    return false;
  }
  model_->SetPayments(std::move(stored));
  invoiceField_->setText(invoiceNo_);
  dateField_->setText(invoiceDateText_);
  for (size_t i = 0; i < valueFields_.size(); ++i)
    valueFields_[i]->setText(receivables::Money(values_[i]));
  UpdateSums();
  prepared_ = true;
  return true;
}

// If preparation fails the dialog is not shown, so done does not run and OnPaymentsClosed is not
// called.
int TZahlliste::Exec() {
  if (!Prepare()) return QDialog::Rejected;
  return exec();
}

void TZahlliste::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placement_) placement_->RestorePosition();
  placeSums_();
  grid_->setFocus();
  // A quick payment starts without a key press. NewPayment clears firstPaymentPending_ when it
  // takes it up, so a later show event selects the first row instead.
  if (quickPayment_ && firstPaymentPending_)
    NewPayment();
  else if (model_->rowCount() > 0)
    ShowAt(0, TPaymentListModel::kDatum);
}

// Reads the file again and looks for a row to stand on: the wanted number, then the number below
// it, then the last row. After deleting 4 from 1, 2 and 4, neither 4 nor 3 is found and the last
// row, number 2, is selected. A read error is shown, and the grid then takes whatever was read.
void TZahlliste::Reload(int refNrToShow) {
  std::vector<receivables::TPayment> stored;
  const int16_t status = receivables::ReadPayments(*payments_, Invoice(), stored);
  if (status != 0) ShowStatus(status);
  model_->SetPayments(std::move(stored));
  UpdateSums();
  int row = model_->RowOf(refNrToShow);
  if (row < 0) row = model_->RowOf(refNrToShow - 1);
  if (row < 0) row = model_->rowCount() - 1;
  // The model reset has cleared the current cell, so its column is -1 and the maximum gives 1, the
  // date.
  if (row >= 0) ShowAt(row, std::max(grid_->currentIndex().column(), 1));
}

void TZahlliste::ShowAt(int row, int column) {
  const QModelIndex index = model_->index(row, column);
  grid_->setCurrentIndex(index);
  grid_->scrollTo(index);
}

void TZahlliste::NewPayment() {
  if (!prepared_ || projectNo_.trimmed().isEmpty() || invoiceNo_.trimmed().isEmpty()) return;
  // Must come before the reading: an open edit is stored first, whereas SetPayments below would
  // discard it along with its row.
  static_cast<PaymentGrid*>(grid_)->CommitOpenEditor();
  // The highest number is read from the file, not from the grid: another workstation may have
  // entered a payment since.
  std::vector<receivables::TPayment> stored;
  if (const int16_t status = receivables::ReadPayments(*payments_, Invoice(), stored)) {
    ShowStatus(status);
    return;
  }
  const int highest = receivables::HighestRefNr(stored);
  receivables::TPayment payment =
      receivables::NewPayment(Invoice(), highest, QDate::currentDate(), defaultDiscountPercent_);
  // The rows are moved away here, so the highest number has to be taken beforehand. Loading them
  // also removes an earlier pending row that was never posted.
  model_->SetPayments(std::move(stored));
  if (quickPayment_ && firstPaymentPending_) {
    // Cleared before the attempt, so the preset is tried just once. If it is refused, the payment
    // goes on as an ordinary pending row.
    firstPaymentPending_ = false;
    if (receivables::QuickPaymentPreset(payment, quickPaymentAmount_, invoiceDateText_,
                                        CurrentMessageService())) {
      if (const int16_t status = receivables::InsertPayment(*payments_, payment)) {
        ShowStatus(status);
        // Nothing was inserted, so the cursor goes to the payment that had the highest number
        // before.
        Reload(highest);
        return;
      }
      Reload(payment.RefNr);
      // Reload ends in the date column; this moves on to the paid amount of the new payment.
      ShowAt(model_->RowOf(payment.RefNr), TPaymentListModel::kGezahlt);
      return;
    }
  }
  model_->AppendPending(payment);
  UpdateSums();
  ShowAt(model_->PendingRow(), TPaymentListModel::kDatum);
}

// Takes edits from setData and from the post button. Checks run first, then the write, and the
// model is changed last, so a refusal or a write error leaves the old row in the grid. The edit is
// copied because normalising and recalculation alter it.
bool TZahlliste::OnEdited(int row, const receivables::TPayment& edited,
                          TPaymentListModel::Column column) {
  MessageService& messages = CurrentMessageService();
  receivables::TPayment payment = edited;
  // An empty date is let through and stays empty. A valid one is rewritten as dd.MM.yyyy, so the
  // rows share one format however it was typed.
  if (column == TPaymentListModel::kDatum && !payment.Datum.isEmpty()) {
    const QDate date = receivables::LineDate(payment.Datum);
    if (!date.isValid()) {
      messages.Show(MessageKind::Error, receivables::kMessageCaption,
                    QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(payment.Datum));
      return false;
    }
    payment.Datum = date.toString(QStringLiteral("dd.MM.yyyy"));
  }
  if (!receivables::RecalcPayment(payment, ArithmeticColumn(column), messages)) return false;
  const bool pending = row == model_->PendingRow();
  const int16_t status = pending ? receivables::InsertPayment(*payments_, payment)
                                 : receivables::UpdatePayment(*payments_, payment);
  if (status != 0) {
    ShowStatus(status);
    return false;
  }
  // Without this the row would still count as pending, and the next edit would insert it a second
  // time instead of updating it.
  if (pending) model_->PendingPosted();
  model_->SetPayment(row, payment);
  UpdateSums();
  return true;
}

void TZahlliste::DeleteCurrentPayment() {
  const int row = grid_->currentIndex().row();
  if (!prepared_ || row < 0 || row >= model_->rowCount()) return;
  // A pending row is not in the file yet, so it is dropped without a question and without a write.
  if (row == model_->PendingRow()) {
    model_->DropPending();
    UpdateSums();
    if (model_->rowCount() > 0) ShowAt(model_->rowCount() - 1, TPaymentListModel::kDatum);
    return;
  }
  const int refNr = model_->Payments()[size_t(row)].RefNr;
  if (CurrentMessageService().Ask(MessageKind::Question, receivables::kMessageCaption,
                                  QStringLiteral("Zahlung Nr. %1 löschen?").arg(refNr),
                                  MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
    return;
  // The reload follows a failed deletion too: the payment is then still found and selected. After
  // a successful one the number below it is tried.
  if (const int16_t status = receivables::DeletePayment(*payments_, Invoice(), refNr))
    ShowStatus(status);
  Reload(refNr);
}

// Adds up the rows in the grid, the pending one included, so the footer can be ahead of the totals
// that ReportPaymentTotals takes from the file. The sums must stand in the order in which the
// labels were created.
void TZahlliste::UpdateSums() {
  double paid = 0, discount = 0, gross = 0;
  for (const auto& payment : model_->Payments()) {
    paid += payment.Gezahlt;
    discount += payment.Skonto;
    gross += payment.Brutto;
  }
  const double sums[] = {paid, discount, gross};
  for (size_t i = 0; i < sumLabels_.size(); ++i)
    sumLabels_[i]->setText(receivables::Money(sums[i]));
}

void TZahlliste::ReportPaymentTotals() {
  // Finishes an open edit first, so that an accepted value is already in the file when it is read
  // below.
  static_cast<PaymentGrid*>(grid_)->CommitOpenEditor();
  if (reported_ || !prepared_) return;
  // Set before the read, so the totals go out at most once; a read error is shown and ends the
  // matter without a report.
  reported_ = true;
  std::vector<receivables::TPayment> stored;
  if (const int16_t status = receivables::ReadPayments(*payments_, Invoice(), stored)) {
    ShowStatus(status);
    return;
  }
  // Computed from the rows just read, so a pending row that was never posted does not count.
  const receivables::TPaymentTotals totals = receivables::PaymentTotals(stored);
  if (OnPaymentsClosed) OnPaymentsClosed(*this, totals.lastDate, totals.paid, totals.discount);
}

void TZahlliste::Leave() {
  accept();
}

void TZahlliste::done(int result) {
  // Every way out, the button as the close box and Escape, reports: the invoice line keeps the
  // totals of what the file holds.
  ReportPaymentTotals();
  // Has to come before the base call, which hides the dialog; after it isVisible would be false
  // and no position would be saved.
  if (placement_ && isVisible()) placement_->SavePosition();
  QDialog::done(result);
}

bool TZahlliste::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == grid_ || watched == invoiceField_)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out so that Enter, Insert and Delete on the numeric pad compare
    // like the main keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::ShiftModifier) {
      Leave();
      return true;
    }
    if (watched == grid_) {
      // Shift+Insert and Shift+F2 are not taken as a new payment, while Ctrl with either key still
      // is.
      if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Insert) &&
          modifiers != Qt::ShiftModifier) {
        NewPayment();
        return true;
      }
      // Requires Ctrl alone; a plain Delete goes on to the base class and deletes no payment.
      if (key->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        DeleteCurrentPayment();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TZahlliste::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The check covers a resize that comes before the constructor has set placeSums_.
  if (placeSums_) placeSums_();
}
