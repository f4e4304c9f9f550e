// The open-items window's part of the payment run: marking items, the payees' bank check, the
// hand-over to the payment run window and, after a written file, flagging and booking the items
// it took.
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

#include "Controll.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WaitCursor.h"
#include "btrieve_api.h"
#include "receivables/forms/OPForm.h"

using receivables::OpenItem;
using receivables::OpenItemNode;
using receivables::OpenItemTree;
using receivables::TBookStatus;
using receivables::TPaymentInput;
using receivables::TWrittenItem;

namespace {

namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Werkora");
const QString kRepeatText = QStringLiteral("OP wurde schon per DTA übertragen!");
const QString kRepeatQuestion = QStringLiteral("OP nochmal übertragen!?");
const QString kBookQuestion =
    QStringLiteral("Sollen die per DTA übertragenen OP´s\nverbucht oder ggf. ausgebucht werden?!");

QDate TodayDate() {
  return QDate::currentDate();
}

// Counts days from 30 December 1899, so 1 January 1900 gives 2. MarkDueItems compares an item's
// expected date with today on this scale, and FlagAndBook passes the booking date in it.
double DayOf(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

bool IsItemImage(int image) {
  return image == receivables::kImageOutgoingItem || image == receivables::kImageIncomingItem ||
         image == receivables::kImageOutgoingMarked || image == receivables::kImageIncomingMarked;
}

bool IsMarkedImage(int image) {
  return image == receivables::kImageOutgoingMarked || image == receivables::kImageIncomingMarked;
}

}  // namespace

// False without Controll, which also lets outgoing items be marked and leaves the supplier check
// without its SEPA part.
bool TOP_Form::SepaBankData() const {
  return services_.Controll && services_.Controll->Firm().Settings.SepaBankData;
}

// The node's image is where a mark lives. An index outside the tree, -1 included, counts as
// unmarked.
bool TOP_Form::Marked(int node) const {
  const auto& nodes = model_->Tree().Nodes();
  return node >= 0 && node < int(nodes.size()) && IsMarkedImage(nodes[size_t(node)].image);
}

void TOP_Form::ShowMarkCount() {
  actions_[Button::Count]->setText((outgoing_ ? QStringLiteral("AR: ") : QStringLiteral("ER: ")) +
                                   QString::number(marked_));
  // TBDTAClick switches this button off after a bank problem; the next changed mark comes through
  // here and can switch it on again.
  actions_[Button::DTAustausch]->setEnabled(marked_ > 0 && !ReadOnly() &&
                                            bool(services_.PaymentRun));
}

// Flips a node between its plain and its marked image and keeps marked_ in step. Nodes with other
// images, such as groups, leave through the default case untouched.
void TOP_Form::ToggleTransferMark(int node) {
  using namespace receivables;
  const auto& nodes = model_->Tree().Nodes();
  if (node < 0 || node >= int(nodes.size())) return;
  const int image = nodes[size_t(node)].image;
  int next = image;
  switch (image) {
    case kImageOutgoingItem:
      // Direct debits are no part of a SEPA credit-transfer file.
      if (!SepaBankData()) next = kImageOutgoingMarked;
      break;
    case kImageOutgoingMarked:
      next = kImageOutgoingItem;
      break;
    case kImageIncomingItem:
      next = kImageIncomingMarked;
      break;
    case kImageIncomingMarked:
      next = kImageIncomingItem;
      break;
    default:
      return;
  }
  // An outgoing item under SEPA keeps its image and ends here, so the count is not changed for a
  // mark that was never set.
  if (next == image) return;
  model_->SetNodeImage(node, next);
  // The new image gives the direction: from 2 marks, marking makes 3 and unmarking makes 1. The
  // count never drops below zero.
  marked_ = std::max(0, marked_ + (IsMarkedImage(next) ? 1 : -1));
  ShowMarkCount();
  SetToolbarMode(99);
}

// Must run after ToggleTransferMark: only a node that is marked now can raise the question, so
// taking a mark away never asks. "No" toggles the fresh mark off again. If the record cannot be
// read, the mark stays without a question.
void TOP_Form::ConfirmRepeatTransfer(int node) {
  if (!Marked(node)) return;
  const OpenItemNode& n = model_->Tree().Node(node);
  op_->SetPosition(n.position);
  if (op_->GetDirect() != st::kSuccess || !receivables::OpenItemFromBuffer(*op_).DTA) return;
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Information, kCaption, n.text + u'\n' + kRepeatText + u'\n' + kRepeatQuestion,
      MessageButtons::YesNo, MessageAnswer::Yes);
  if (answer == MessageAnswer::No) ToggleTransferMark(node);
}

void TOP_Form::MarkClick(int node) {
  if (ReadOnly() || busy_ || node < 0) return;
  const OpenItemTree& tree = model_->Tree();
  const OpenItemNode& n = tree.Node(node);
  if (n.kind == OpenItemNode::Kind::Group) {
    // The items that follow the group in tree order, up to the next group, without the question.
    const std::vector<int> order = tree.ShownOrder();
    // The search lands on the group itself, so the loop steps forward before its first test. Each
    // item flips by itself: a group with one marked and two plain items ends with two marked, as
    // long as all of them can be marked.
    auto at = std::find(order.begin(), order.end(), node);
    for (++at; at != order.end(); ++at) {
      if (tree.Node(*at).kind != OpenItemNode::Kind::Item) break;
      ToggleTransferMark(*at);
    }
  } else {
    ToggleTransferMark(node);
    ConfirmRepeatTransfer(node);
  }
  treeView_->viewport()->update();
}

void TOP_Form::MarkDueItems() {
  if (ReadOnly() || busy_) return;
  const double today = DayOf(TodayDate());
  const OpenItemTree& tree = model_->Tree();
  for (int node : tree.ShownOrder()) {
    const OpenItemNode& n = tree.Node(node);
    if (n.kind != OpenItemNode::Kind::Item) continue;
    op_->SetPosition(n.position);
    // Unreadable items are passed over. An item expected today is not yet due: with today at
    // 45000, 44999 is taken and 45000 is not.
    if (op_->GetDirect() != st::kSuccess) continue;
    // An empty expected date counts as before today.
    if (receivables::OpenItemFromBuffer(*op_).ZlGerWartet >= today) continue;
    ToggleTransferMark(node);
    ConfirmRepeatTransfer(node);
  }
  treeView_->viewport()->update();
}

// Returns one payee's bank problems as text lines; an empty list lets the run go on, and that is
// also the result for an unreadable item. The item's direction picks the customer or supplier
// table, and SEPA rules are asked for suppliers only.
QStringList TOP_Form::CheckBankData(uint32_t position) {
  op_->SetPosition(position);
  if (op_->GetDirect() != st::kSuccess) return {};
  const OpenItem item = receivables::OpenItemFromBuffer(*op_);
  const bool outgoing = item.EinAus == receivables::kOutgoing;
  const char kind = outgoing ? 'D' : 'K';
  const std::optional<receivables::TPayeeAddress> address =
      receivables::ReadPayeeAddress(outgoing ? *customers_ : *suppliers_, kind, item.Konto);
  // An account without an address is not checked.
  if (!address) return {};
  return receivables::PayeeBankProblems(item.Konto, *address, !outgoing && SepaBankData());
}

// Takes the marked items through the whole run: bank check, hand-over, flagging and booking, then
// a fresh tree. The marks are read from the node images in shown order, which is also the order of
// the run list.
void TOP_Form::TBDTAClick() {
  if (ReadOnly() || busy_ || !services_.PaymentRun || marked_ == 0) return;
  toolbar_->setFocus();
  if (hints_) hints_->InfoBox->clear();
  runList_.clear();
  QStringList lines;
  {
    WaitCursor hourglass;
    const OpenItemTree& tree = model_->Tree();
    for (int node : tree.ShownOrder()) {
      const OpenItemNode& n = tree.Node(node);
      if (!IsMarkedImage(n.image)) continue;
      lines << CheckBankData(n.position);
      // An entry is a letter and the record position: an outgoing item at 1234 becomes "L1234", an
      // incoming one "G1234". FlagAndBook tells customers from suppliers by the same letter.
      runList_ << (n.image == receivables::kImageOutgoingMarked ? u'L' : u'G') +
                      QString::number(n.position);
    }
  }
  // A single problem line stops the run for all items, before anything is handed over. The hint
  // window is created once and reused, its text replaced each time.
  if (!lines.isEmpty()) {
    if (!hints_) hints_ = new TInfo(this);
    hints_->InfoBox->setPlainText(lines.join(u'\n'));
    hints_->setWindowModality(Qt::ApplicationModal);
    hints_->show();
    actions_[Button::DTAustausch]->setEnabled(false);
    return;
  }
  TPaymentRunHandOver handOver;
  handOver.runList = runList_;
  if (services_.Controll) {
    const TFirmSettings& settings = services_.Controll->Firm().Settings;
    // Set only when Euro is on and EuroKonv is off.
    handOver.currencyFlag = settings.Euro && !settings.EuroKonv;
  }
  const std::optional<std::vector<TWrittenItem>> written = services_.PaymentRun(this, handOver);
  // No file: nothing flagged, nothing booked, the marks stay.
  if (!written) return;

  // The answer decides about booking alone; after "No" the written items still get their DTA flag.
  const bool book =
      CurrentMessageService().Ask(MessageKind::Information, kCaption, kBookQuestion,
                                  MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
  QStringList failures;
  // An item that fails does not stop the others; its text is collected and all failures appear in
  // one message.
  for (const TWrittenItem& item : *written) FlagAndBook(item, book, failures);
  if (!failures.isEmpty())
    CurrentMessageService().Show(MessageKind::Error, kCaption, failures.join(u'\n'));
  Rebuild(std::nullopt);
  SetToolbarMode(1);
  ShowTotals();
  treeView_->collapseAll();
}

// Locks the item, changes the copy in stored and writes it back once, by Delete or Update. On a
// failed lock or write it adds the status text to failures and returns false.
bool TOP_Form::FlagAndBook(const TWrittenItem& written, bool book, QStringList& failures) {
  OpenItem stored;
  TBookStatus status = book_->Lock(written.entry.position, stored);
  if (!status.Ok()) {
    failures << status.Text();
    return false;
  }
  // Set with or without booking, since ConfirmRepeatTransfer asks its question on this flag.
  stored.DTA = true;
  const bool customer = written.entry.letter == u'L';
  TPaymentInput payment;
  // Must be read before ApplyPayment works on stored, because the history needs the amount paid up
  // to now.
  const double previouslyPaid = stored.Bezahlt;
  bool settled = false;
  if (book) {
    // A customer's amount is net of the discount, a supplier's holds it.
    payment.amount = customer ? written.transferred : written.transferred + written.discount;
    payment.discount = written.discount;
    payment.percent = written.discount != 0 ? stored.SkontoProz : 0;
    receivables::ApplyPayment(stored, customer, payment);
    settled = receivables::SettlementOf(stored) == receivables::TSettlement::Settled;
  }
  // settled can only become true when booking, so an item that is merely flagged is updated and
  // never deleted.
  status = settled ? book_->Delete() : book_->Update(stored);
  if (!status.Ok()) {
    failures << status.Text();
    return false;
  }
  // Comes after the successful write, so a failed Delete or Update leaves no history entry for a
  // payment that was not stored.
  if (book) WriteHistoryAndHandOver(stored, customer, payment, DayOf(TodayDate()), previouslyPaid);
  return true;
}
