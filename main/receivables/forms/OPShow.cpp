/*
 * Builds the open-items window, loads one account into it and runs it modally. The items come from
 * one of two sources: the accounting program, through a link made on first use, or the own table,
 * opened in the constructor. Both deliver the same kind of view, which a single method writes into
 * the grid and the balance fields. Prepare must run before the window is executed, because it
 * stores client, kind and account, and its result decides whether the window appears at all. A
 * later change of client reads again with the stored kind and account.
 */
#include "receivables/forms/OPShow.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "ControllTables.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OFCK.h"

namespace {

using receivables::OpenItemView;
using receivables::OpenItemViewRow;

const QLocale kGerman(QLocale::German, QLocale::Germany);

// German format with thousands separators: 1234.5 becomes "1.234,50".
QString Grouped(double value) {
  return kGerman.toString(value, 'f', 2);
}

// Without thousands separators: 1234.5 becomes "1234,50".
QString Plain(double value) {
  QString text = QString::number(value, 'f', 2);
  // A tiny negative such as -0.004 rounds to "-0.00"; the sign is dropped here, while the text
  // still has its point and the comparison can match.
  if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
  return text.replace(u'.', u',');
}

QLineEdit* ReadOnly(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(120);
  return edit;
}

}  // namespace

TOPShow::TOPShow(TOPShowServices services, QWidget* parent) : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("OPShow"));
  setWindowTitle(kCaption);
  setFixedWidth(kWidth);
  setMinimumHeight(kMinHeight);
  setMaximumHeight(kMaxHeight);
  resize(kWidth, 300);
  // Without Controll or a settings file placement_ stays null, and the window's position is
  // neither restored nor saved.
  if (services_.Controll) {
    const QString ini = UserSettingsIniFile(services_.Controll->Environment().UserSettingsDir);
    if (!ini.isEmpty()) {
      placement_ = new TFormPosition(this);
      placement_->SetIniFileName(ini);
      placement_->SetBereich(kPlacementSection);
    }
  }

  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Mandanten:"), this));
  label2_ = new QLabel(this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label3_ = new QLabel(this);
  label3_->setObjectName(QStringLiteral("Label3"));
  head->addWidget(label2_);
  head->addWidget(label3_, 1);
  saldoLabel_ = new QLabel(QStringLiteral("Saldo:"), this);
  head->addWidget(saldoLabel_);
  euroSaldo_ = ReadOnly(QStringLiteral("EuroSaldo"), this);
  dmSaldo_ = ReadOnly(QStringLiteral("DMSaldo"), this);
  dmLabel_ = new QLabel(QStringLiteral("DM"), this);
  head->addWidget(euroSaldo_);
  head->addWidget(dmSaldo_);
  head->addWidget(dmLabel_);
  layout->addLayout(head);

  table_ = new QTableWidget(rowCount_, 9, this);
  table_->setObjectName(QStringLiteral("OPTable"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Belegnr."), QStringLiteral("Bel.dat"), QStringLiteral("Fällig"),
       QStringLiteral("Brutto"), QStringLiteral("Ausstand"), QString(), QStringLiteral("Bu.Text"),
       QStringLiteral("Zahlbetrag"), QStringLiteral("Mahndat.")});
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->verticalHeader()->hide();
  // All nine columns within the window's fixed width: what the texts need, the booking text the
  // rest.
  const QFontMetrics metrics(table_->font());
  const int date = metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + 10;
  const int amount = metrics.horizontalAdvance(QStringLiteral("-00.000,00")) + 10;
  // The 0 stands for the booking text column, whose width is worked out below.
  const int widths[] = {
      metrics.horizontalAdvance(QStringLiteral("R0000-000")) + 10, date, date,   amount, amount,
      metrics.horizontalAdvance(QStringLiteral("EUR")) + 10,       0,    amount, date};
  // Starts at 620. If the other columns take 500, the booking text gets 120; if they take 600, it
  // gets the minimum of 60 instead of 20.
  int rest = kWidth - 40;
  for (int w : widths) rest -= w;
  for (int c = 0; c < 9; ++c) table_->setColumnWidth(c, widths[c] ? widths[c] : std::max(60, rest));
  layout->addWidget(table_, 1);

  auto* buttons = new QHBoxLayout;
  mandant_ = new QPushButton(QStringLiteral("&Mandant"), this);
  mandant_->setObjectName(QStringLiteral("SBMandant"));
  mandant_->setToolTip(QStringLiteral("Mandant neu suchen!"));
  beenden_ = new QPushButton(QStringLiteral("&Beenden"), this);
  beenden_->setObjectName(QStringLiteral("Button_Beenden"));
  beenden_->setToolTip(QStringLiteral("OP - Anzeige beenden!"));
  buttons->addWidget(mandant_);
  buttons->addStretch(1);
  buttons->addWidget(beenden_);
  layout->addLayout(buttons);
  connect(mandant_, &QPushButton::clicked, this, [this] { SBMandantClick(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { Button_BeendenClick(); });

  // The own table is opened only when the accounting program is not the source. If opening fails,
  // items_ becomes null again and Prepare returns false.
  if (!services_.OPLedgra && services_.Controll) {
    items_ = std::make_unique<TVAccess>("OPShow_OP");
    if (!print::OpenCatalogueView(*services_.Controll, kTableOp, *items_)) items_.reset();
  }
}

TOPShow::~TOPShow() {
  if (items_ && items_->Active()) items_->Close();
}

// The position is restored before the base class handles the event. With EuroKonv the DM balance
// and its label are hidden.
void TOPShow::showEvent(QShowEvent* event) {
  if (placement_) placement_->RestorePosition();
  if (services_.EuroKonv) {
    dmSaldo_->hide();
    dmLabel_->hide();
  }
  QDialog::showEvent(event);
}

// Accepting and rejecting a dialog both end in done, so the position is saved whichever way the
// user closes the window.
void TOPShow::done(int result) {
  if (placement_) placement_->SavePosition();
  QDialog::done(result);
}

// Stores what is to be shown, loads it and returns whether the window is worth opening. Every kind
// other than 'K' is treated as a customer. The client matters only to the accounting program;
// reading the own items does not use it.
bool TOPShow::Prepare(char kind, int32_t client, const QString& account) {
  client_ = client;
  label2_->setText(QString::number(client));
  kind_ = kind == 'K' ? receivables::kOFCKCreditor : receivables::kOFCKDebtor;
  account_ = account;
  OpenItemView view;
  if (services_.OPLedgra) {
    ReadFromLedgra();
    return ready_;
  }
  // The own items know no choice of client, so the button goes.
  mandant_->hide();
  if (!items_) return false;
  view = receivables::ReadOwnOpenItems(
      *items_, kind_, account_, {services_.EuroKonv, services_.EuroKurs}, CurrentMessageService());
  ready_ = view.ready;
  Show(view);
  return ready_;
}

// Called by Prepare and again after the client button. ready_ is cleared first, so a blank account
// or an unavailable link returns with an empty grid and "not ready". The link is kept for later
// reads, whichever client they ask for.
void TOPShow::ReadFromLedgra() {
  ready_ = false;
  table_->clearContents();
  if (account_.trimmed().isEmpty()) return;
  if (!link_) {
    const QString root = services_.Controll ? services_.Controll->Environment().RootDir : QString();
    link_ = std::make_unique<receivables::TWK_OFCK>(root, CurrentMessageService());
  }
  if (!link_->Available()) return;
  const OpenItemView view =
      receivables::ReadLedgerOpenItems(*link_, client_, kind_, account_, CurrentMessageService());
  ready_ = view.ready;
  Show(view);
}

void TOPShow::Show(const OpenItemView& view) {
  // Clears the cells of the previous read, which would otherwise remain below a shorter list.
  table_->clearContents();
  // Every row read is reachable; a short list still shows its empty lines.
  table_->setRowCount(std::max<int>(8, int(view.rows.size())));
  for (int r = 0; r < int(view.rows.size()); ++r) {
    const OpenItemViewRow& row = view.rows[size_t(r)];
    // The order must match the header labels set in the constructor. Columns 3, 4 and 7 hold the
    // amounts and are aligned right below.
    const QString cells[] = {
        row.number,   row.date, row.dueDate,     Grouped(row.gross), Plain(row.outstanding),
        row.currency, row.text, Plain(row.paid), row.dunningDate};
    for (int c = 0; c < 9; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == 3 || c == 4 || c == 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item.
      table_->setItem(r, c, item);
    }
  }
  // Both balances are optional; a field is written only when the view brings its value.
  if (view.euroBalance) euroSaldo_->setText(Grouped(*view.euroBalance));
  if (view.balance) dmSaldo_->setText(Grouped(*view.balance));
}

// Does nothing until ReadFromLedgra has made the link. A negative result is a status and ends with
// its message, a positive one is the new client, and 0 keeps the present client but still reads
// the items again.
void TOPShow::SBMandantClick() {
  if (!link_ || !link_->Ready(MessageKind::Error)) return;
  QString name;
  const int32_t result = link_->HoleMandantenNr(this, &name);
  if (result < 0) {
    CurrentMessageService().Show(MessageKind::Question, kCaption,
                                 receivables::TWK_OFCK::StatusText(result));
    return;
  }
  if (result > 0) {
    // Must be set before ReadFromLedgra, which reads with client_. SetLedgerClient gets the number
    // too, as ShowOpenItems asks LedgerClient for it when opening a window.
    client_ = result;
    receivables::SetLedgerClient(result);
    label2_->setText(QString::number(result));
    label3_->setText(name.trimmed());
  }
  ReadFromLedgra();
}

void TOPShow::Button_BeendenClick() {
  accept();
}

void ShowOpenItems(const TOPShowServices& services, QWidget* parent, char kind,
                   const QString& account) {
  // Client 1 is the fallback without Controll.
  const int32_t fibuMandant =
      services.Controll ? services.Controll->Firm().Settings.FibuMandant : 1;
  // The window lives on the stack: exec blocks until it is closed, and leaving the function
  // destroys it and closes its table, also when it was never shown.
  TOPShow window(services, parent);
  if (window.Prepare(kind, receivables::LedgerClient(fibuMandant), account)) window.exec();
}
