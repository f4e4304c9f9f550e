/*
 * Lists cost rows of the journal by open, all or month, marks their vouchers and hands them to the
 * bookkeeping link. All actions share rows_: ApplyFilter reads it anew, Mark and Transfer work on
 * the whole list and not on the selected line, and ShowRows draws it into the grid. The
 * constructor loads nothing, so the list stays empty until Enter sets month and year or the user
 * changes the filter.
 */
#include "jobcost/forms/TransferPage.h"

#include <QButtonGroup>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "Controll.h"
#include "MessageService.h"

namespace jobcost {

namespace {

const QString kCaption = QString::fromUtf8(kTransferCaption);

// The button is created without a parent; it becomes a child of the page through the layout, which
// is also what lets Button find it by name.
QToolButton* Tool(const char* name, const QString& text, bool checkable) {
  auto* b = new QToolButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setCheckable(checkable);
  return b;
}

}  // namespace

TTransferPage::TTransferPage(TTransferPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("FibuPage"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  v->addLayout(top);
  // A button group is exclusive by default, so checking one of the three filters releases the
  // others.
  auto* group = new QButtonGroup(this);
  for (const auto& [name, text] : {std::pair{"FibSortOpenBt", "Offene"},
                                   {"FibSortAllBt", "Alle"},
                                   {"FibSortMonthBt", "Monat"}}) {
    QToolButton* b = Tool(name, QString::fromUtf8(text), true);
    group->addButton(b);
    top->addWidget(b);
    b->setChecked(QLatin1String(name) == QLatin1String("FibSortMonthBt"));
  }
  connect(group, &QButtonGroup::buttonClicked, this, [this] { ApplyFilter(); });
  top->addWidget(new QLabel(QStringLiteral("Monat:")));
  month_ = new QSpinBox;
  month_->setObjectName(QStringLiteral("FibMonth"));
  month_->setRange(1, 12);
  top->addWidget(month_);
  top->addWidget(new QLabel(QStringLiteral("Jahr:")));
  year_ = new QSpinBox;
  year_->setObjectName(QStringLiteral("FibJahrSpin"));
  year_->setRange(1990, 2300);
  top->addWidget(year_);
  // Connected only after setRange, because lifting the year from 0 to 1990 emits valueChanged and
  // would run ApplyFilter before the grid exists.
  for (QSpinBox* s : {month_, year_})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      if (!entering_) ApplyFilter();
    });
  client_ = new QLabel;
  client_->setObjectName(QStringLiteral("MandantLabel"));
  top->addWidget(client_, 1);
  grid_ = new QTableWidget(0, 10);
  grid_->setObjectName(QStringLiteral("FibuDBGrid"));
  grid_->setHorizontalHeaderLabels({"KontoNr", "Bezeichnung", "Beleg-Nr.", "Datum", "Betrag",
                                    "Gegenkto.", "Buchungstext", "Übergabe", "Projekt-Nr.",
                                    "Kostenstelle"});
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->horizontalHeader()->setStretchLastSection(true);
  v->addWidget(grid_, 1);
  auto* bar = new QHBoxLayout;
  QToolButton* mark = Tool("FibMarkButton", QStringLiteral("markieren"), false);
  connect(mark, &QToolButton::clicked, this, &TTransferPage::Mark);
  QToolButton* hand = Tool("FibLedgraButton", QStringLiteral("LEDGRA"), false);
  connect(hand, &QToolButton::clicked, this, [this] {
    // The question is asked here and not in Transfer, so a direct call of Transfer starts without
    // confirmation.
    if (services_.Controll->Messages().Ask(
            MessageKind::Question, kCaption, QString::fromUtf8(kTransferQuestion),
            MessageButtons::OkCancel, MessageAnswer::Ok) == MessageAnswer::Ok)
      Transfer();
  });
  bar->addWidget(mark);
  bar->addWidget(hand);
  bar->addStretch(1);
  v->addLayout(bar);
}

TTransferPage::~TTransferPage() = default;

QToolButton* TTransferPage::Button(const char* name) const {
  return findChild<QToolButton*>(QString::fromLatin1(name));
}

// Relies on the object names given in the constructor: a name changed in one place only would make
// Button return null here. kNone is left for the case that no filter button is down.
TTransferList TTransferPage::List() const {
  if (Button("FibSortMonthBt")->isChecked()) return TTransferList::kMonth;
  if (Button("FibSortAllBt")->isChecked()) return TTransferList::kAll;
  if (Button("FibSortOpenBt")->isChecked()) return TTransferList::kOpen;
  return TTransferList::kNone;
}

void TTransferPage::Enter(const QDate& today) {
  // Without the flag each spin box would reload by itself: going from 3/2023 to 5/2024 would first
  // read 5/2023. The single call at the end also reloads when neither value has changed.
  entering_ = true;
  month_->setValue(today.month());
  year_->setValue(today.year());
  entering_ = false;
  ApplyFilter();
}

void TTransferPage::ApplyFilter() {
  // After each reload the next press of the mark button sets marks again, whatever the last press
  // did.
  markNext_ = true;
  setCursor(Qt::WaitCursor);
  try {
    services_.Journal->SetIndexName("4");
    rows_ =
        ReadCostRows(*services_.Journal, TransferFilter(List(), month_->value(), year_->value()));
  } catch (const std::exception& e) {
    // After a failed read the list is emptied, so that rows of the previous filter are not taken
    // for the new one and cannot be marked or transferred.
    rows_.clear();
    services_.Controll->Messages().Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
  }
  unsetCursor();
  ShowRows();
}

void TTransferPage::ShowRows() {
  grid_->setRowCount(int(rows_.size()));
  for (int r = 0; r < int(rows_.size()); ++r) {
    const TCostRow& row = rows_[size_t(r)];
    // The order must match the header labels, and the number of cells must match the 10 of the
    // loop below; the amount sits at index 4, which is aligned right.
    const QString cells[] = {row.KontoNr,
                             row.BelegBez,
                             row.BelegNr,
                             row.Datum.toString(QStringLiteral("dd.MM.yyyy")),
                             Amount(row.GesamtPreis),
                             row.FibuKonto,
                             row.KtoBez1,
                             row.Fibugebucht,
                             row.ProjektNr,
                             row.Kostenstelle};
    for (int c = 0; c < 10; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item and deletes the one it replaces, so a redraw needs
      // no clearing first.
      grid_->setItem(r, c, item);
    }
  }
  grid_->resizeColumnsToContents();
  // Each redraw goes back to the first row, so a selection does not outlast Mark or Transfer.
  if (!rows_.empty()) grid_->selectRow(0);
}

void TTransferPage::Mark() {
  QStringList failed;
  MarkVouchers(*services_.Bel, rows_, markNext_, &failed);
  // Presses alternate: the first after a reload passes true, the second false, the third true. The
  // switch happens even if some vouchers failed.
  markNext_ = !markNext_;
  if (!failed.isEmpty())
    services_.Controll->Messages().Show(
        MessageKind::Warning, kCaption,
        QStringLiteral("Nicht markiert (gesperrt oder nicht mehr vorhanden):\n") +
            failed.join(u'\n'));
  ShowRows();
}

void TTransferPage::Transfer() {
  // The link is kept for later transfers and built again only when it reports itself as not
  // available.
  if (!link_ || !link_->Available())
    link_ =
        std::make_unique<receivables::TWK_OFCK>(services_.RootDir, services_.Controll->Messages());
  // The account is asked for anew at each transfer, and 0 is passed when no callback is set. The
  // rest of run_ carries over from one transfer to the next.
  run_.revenueAccount = services_.RevenueAccount ? services_.RevenueAccount() : 0;
  TTransferServices s;
  s.window = this;
  s.hint = services_.Hint;
  s.clientLabel = [this](const QString& text) { client_->setText(text); };
  RunTransfer(*link_, *services_.Bel, rows_, &run_, s, services_.Controll->Messages());
  ShowRows();
}

}  // namespace jobcost
