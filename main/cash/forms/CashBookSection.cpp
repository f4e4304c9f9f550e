/*
 * Shows the cash book as a sortable grid and passes its marked receipts to the accounting program.
 * The views feed the file object, the file feeds the book, and the grid's model reads the book;
 * without the head and position views none of these three exist and the public actions do nothing.
 * The book does not tell the model of its changes, so every action here that changes the book
 * refreshes the model afterwards. The constructor loads nothing: the list first fills on Enter or
 * on a click on a sort button.
 */
#include "cash/forms/CashBookSection.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Controll.h"
#include "TableIds.h"
#include "VAccess.h"
#include "cash/core/CashBookFile.h"
#include "cash/core/CashBookModel.h"
#include "cash/forms/Kassenbuch.h"
#include "cash/forms/WKCashBox.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "receivables/core/OFCK.h"

namespace cash {

namespace {

// Null when the table cannot be opened, so callers test the pointer and never hold an unopened
// view.
std::unique_ptr<TVAccess> Opened(TForm_Controll& controll, TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (!print::OpenCatalogueView(controll, table, *view)) return nullptr;
  return view;
}

}  // namespace

TCashBookSection::TCashBookSection(TForm_Controll& controll, QWidget* parent)
    : QWidget(parent), controll_(controll) {
  setObjectName(QStringLiteral("Kassenbuch"));
  firm_ = Opened(controll, kTableFirm, "Kassenbuch_FIR");
  heads_ = Opened(controll, kTableKsh, "Kassenbuch_KSH");
  positions_ = Opened(controll, kTableKsp, "Kassenbuch_KSP");

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  layout->addLayout(bar);
  sorts_ = new QButtonGroup(this);
  const struct {
    const char* caption;
    int key;
  } sorts[] = {{"Datum", kKshKeyDate},
               {"Beleg-Nr", kKshKeyNumber},
               {"Konto-Nr", kKshKeyAccount},
               {"Namen", kKshKeyName}};
  for (const auto& sort : sorts) {
    auto* button = new QPushButton(QString::fromUtf8(sort.caption), this);
    button->setCheckable(true);
    // The sort key doubles as the button's id: idClicked hands it straight to LoadCashBook, and
    // checkedId() returns the current sort. The group is exclusive by default, so one sort is
    // always pressed.
    sorts_->addButton(button, sort.key);
    bar->addWidget(button);
  }
  sorts_->button(kKshKeyDate)->setChecked(true);
  bar->addStretch();
  auto* mark = new QPushButton(QStringLiteral("markieren"), this);
  auto* ledgra = new QPushButton(QStringLiteral("LEDGRA"), this);
  bar->addWidget(mark);
  bar->addWidget(ledgra);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("OvcTable2"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->installEventFilter(this);
  layout->addWidget(grid_);

  // The list needs heads and positions; the firm record matters only for the accounts of the
  // hand-over, so without it just "LEDGRA" is disabled.
  const bool open = heads_ && positions_;
  for (QAbstractButton* b : sorts_->buttons()) b->setEnabled(open);
  mark->setEnabled(open);
  ledgra->setEnabled(open && firm_);
  if (!open) return;
  // File and book keep working on the objects passed in here. The header declares views, file and
  // book in this order, so they are destroyed in reverse and nothing is freed while the next one
  // still uses it; keep that order.
  file_ = std::make_unique<TKshCashBookFile>(*heads_, *positions_);
  book_ = std::make_unique<TCashBook>(*file_, CurrentMessageService());
  model_ = new TCashBookModel(*book_, this);
  grid_->setModel(model_);
  // setModel creates the selection model, so this connection has to follow it. Any move of the
  // current cell, even within the row, withdraws a first press of Entf, so the second press must
  // come without a move in between.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { model_->CancelDelete(); });
  connect(sorts_, &QButtonGroup::idClicked, this, &TCashBookSection::LoadCashBook);
  connect(mark, &QPushButton::clicked, this, &TCashBookSection::Markieren);
  connect(ledgra, &QPushButton::clicked, this, &TCashBookSection::Ledgra);
}

TCashBookSection::~TCashBookSection() = default;

CashBookAccounts TCashBookSection::ReadAccounts(bool* nameFromFirstLine) const {
  CashBookAccounts accounts;
  // Set before the firm view is tested, because the flag comes from the program's settings and is
  // valid even when no account can be read. Without a firm view or firm record "1" the accounts
  // keep their defaults.
  if (nameFromFirstLine) *nameFromFirstLine = controll_.Firm().Settings.Anschrift_1_2 == 1;
  if (!firm_) return accounts;
  firm_->SetFieldValue("FirNr", std::string("1"));
  if (firm_->GetEqual() != 0) return accounts;
  accounts.revenueAccount = int32_t(projects::fields::Whole(*firm_, "EKto3"));
  accounts.cashAccount = int32_t(projects::fields::Whole(*firm_, "EKto4"));
  return accounts;
}

void TCashBookSection::Enter() {
  if (!book_) return;
  // Resets the toggle before loading, so that "markieren" starts with marking again after each
  // entry, whatever it did last.
  book_->ResetMarkToggle();
  LoadCashBook(sorts_->checkedId());
}

void TCashBookSection::LoadCashBook(int key) {
  if (!book_) return;
  bool nameFromFirstLine = false;
  ReadAccounts(&nameFromFirstLine);
  book_->Load(key, nameFromFirstLine);
  model_->Refresh();
}

void TCashBookSection::Markieren() {
  if (!book_) return;
  book_->ToggleAllMarks();
  model_->Refresh();
}

void TCashBookSection::Ledgra() {
  if (!book_) return;
  // The link is made on the first hand-over and kept for later ones, as is batch_, which is passed
  // by pointer and so carries its value from one hand-over to the next. The accounts are read
  // again on each press, so changed firm data counts at once.
  if (!link_)
    link_ = std::make_unique<receivables::TWK_OFCK>(controll_.Environment().RootDir,
                                                    CurrentMessageService());
  CashBookHandOverServices services;
  services.window = window();
  TransferMarkedBookings(*book_, *link_, &batch_, ReadAccounts(nullptr), services,
                         CurrentMessageService());
  model_->Refresh();
}

bool TCashBookSection::eventFilter(QObject* watched, QEvent* event) {
  // The grid has the focus, so its key presses are caught here. Returning true consumes Entf, also
  // when no cell is current; the model then gets row -1.
  if (watched == grid_ && event->type() == QEvent::KeyPress && model_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    model_->PressDelete(grid_->currentIndex().row());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The hooks hold controll by reference, so it must outlive the services and every copy of them.
// Showing ignores a widget that is not a cash book section, and printing needs no section at all.
void InstallCashBook(TWKCashBoxServices& services, TForm_Controll& controll) {
  services.CreateCashBook = [&controll](QWidget* parent) -> QWidget* {
    return new TCashBookSection(controll, parent);
  };
  services.ShowCashBook = [](QWidget* section) {
    if (auto* cashBook = qobject_cast<TCashBookSection*>(section)) cashBook->Enter();
  };
  services.PrintCashBook = [&controll](QWidget* parent, QWidget*) {
    ShowCashBookPrint(controll, parent);
  };
}

}  // namespace cash
