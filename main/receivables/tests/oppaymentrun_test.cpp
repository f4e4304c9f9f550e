// The open-items window's part of the payment run on a data directory: Shift + click marks items
// (not a customer's with the firm's SEPA data), asks again for an item already transferred, the
// due items' menu entry toggles, the payees' bank check lists its lines instead of handing over,
// and after a file the payment run core wrote the items it took are flagged (No) or booked with
// their history and deleted when settled (Ja), while an item the file left out stays as it was.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest/QTest>
#include <memory>
#include <optional>
#include <vector>

#include "EventWait.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/core/PaymentRun.h"
#include "receivables/forms/OPForm.h"
#include "receivables/tests/core/OpenItemFiles.h"

namespace {

using receivables::OpenItem;
using Button = TOP_Form::Button;

// Each test runs a real TOP_Form on real tables and replaces only the payment run window, for
// which RunWindow steps in as a service. Items are inserted before Open() so that the form loads
// them, then marked by simulated clicks; TBDTAClick hands the marked ones over, and the form books
// whatever item list comes back. Results are read from the tables by record position and from the
// history, not just from the tree. Answers to questions must be queued before the click that asks.
// Dates are day counts from 30 December 1899, as Today() returns them.
double Today() {
  return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// Builds an unpaid item: the gross and the open amount both start at the same value. "A" gives a
// customer's item of Meier with the text "AR, Meier", any other kind a supplier's item with "ER,
// Holz Brandt". An expected date of 0 stands for no date.
OpenItem Item(const char* einAus, const char* konto, const char* number, double open,
              double expected) {
  OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  item.Konto = QString::fromLatin1(konto);
  item.Name = item.EinAus == "A" ? QStringLiteral("Meier") : QStringLiteral("Holz Brandt");
  item.Buchtext =
      (item.EinAus == "A" ? QStringLiteral("AR, ") : QStringLiteral("ER, ")) + item.Name;
  item.BelegNr = QString::fromLatin1(number);
  item.Belegdatum = Today() - 20;
  item.Brutto[0] = open;
  item.Nochoffen = open;
  item.ZlGerWartet = expected;
  return item;
}

class OPPaymentRunTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    ASSERT_TRUE(registry_.isValid());
    ASSERT_TRUE(files_.isValid());
    // Sends the user settings into a temporary folder, so a window that stores settings leaves the
    // real ones alone. setPath does not reach QSettings objects that already exist, so it has to
    // come before the form is built.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry_.path());
    history_ = Opened(kTableOph, "OPH_Table");
    controll_.Firm().Settings.EuroKonv = true;
  }

  // The form works on the fixture's controller and tables, so it is destroyed, and pending events
  // are run, before the base class clears up.
  void TearDown() override {
    form_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  // Adds a payee whose name matches what Item() gives for the same kind. All bank data are fixed
  // except the bank code, so a test can spoil just that one field.
  void AddAddress(TVAccess& view, const char* kind, const char* konto, const char* blz) {
    view.Clear();
    view.SetFieldValue("KZ", std::string(kind));
    view.SetFieldValue("Konto", std::string(konto));
    view.SetFieldValue("Extension", int64_t(0));
    view.SetFieldValue("Key", std::string(konto));
    view.SetFieldValue("Bezeichn", std::string(*kind == 'D' ? "Meier" : "Holz Brandt"));
    view.SetFieldValue("Bank", std::string("Volksbank"));
    view.SetFieldValue("Blz", std::string(blz));
    view.SetFieldValue("KontoNr", std::string("532013000"));
    view.SetFieldValue("IBAN", std::string("DE89370400440532013000"));
    view.SetFieldValue("BIC", std::string("COBADEFFXXX"));
    ASSERT_EQ(view.Insert(), 0);
  }

  // Returns the record position right after the insert, before another read moves the cursor.
  // Tests keep it as the item's identity for At() and Exists(), which still works when the item
  // has left the tree.
  uint32_t Stored(const OpenItem& item) {
    Insert(item);
    return items_->Position();
  }

  // The payment run window as the program wires it, without its window: the core fills the run
  // and writes the DTAUS file.
  std::optional<std::vector<receivables::TWrittenItem>> RunWindow(const TPaymentRunHandOver& h) {
    // Recorded before anything can fail, so handOvers_ counts the calls even when no file is
    // written.
    handOvers_.push_back(h);
    receivables::TPaymentRunSettings settings;
    settings.euroKonv = true;
    receivables::TPaymentRun run(*items_, *customers_, *suppliers_, settings);
    run.Fill(h.runList);
    receivables::TBankRecord firm;
    firm.Name = QStringLiteral("Holzbau Kern");
    firm.Bank = QStringLiteral("Sparkasse");
    firm.BLZ = QStringLiteral("60050101");
    firm.Konto = QStringLiteral("1234567890");
    RecordingMessageService messages;
    const QString path = files_.filePath(QStringLiteral("DTAUS1"));
    // The lambda takes the place of the file dialog and gives the same path each time, so a second
    // run in one test writes to the same name.
    run.Write(
        {firm, QDate::currentDate(), QString(), files_.path()},
        [path](const receivables::TRunFileRequest&) { return path; }, messages);
    // No value means that no file was written, which differs from a written file with an empty
    // item list.
    if (!run.Written()) return std::nullopt;
    return run.WrittenItems();
  }

  // Replaces form_, which destroys the window of an earlier call; references from that call are
  // dead afterwards. Without withRun the PaymentRun service stays empty.
  TOP_Form& Open(bool withRun = true) {
    TOP_FormServices services;
    services.Controll = &controll_;
    services.LoginUserName = [] { return QStringLiteral("Anna"); };
    if (withRun)
      services.PaymentRun = [this](QWidget*, const TPaymentRunHandOver& h) { return RunWindow(h); };
    form_ = std::make_unique<TOP_Form>(std::move(services));
    form_->show();
    // The enabled Beenden button is taken as the sign that the window is ready; clicks made
    // earlier could meet an unfinished tree.
    EXPECT_TRUE(
        ServeEventsUntil([this] { return form_->Action(Button::Beenden)->isEnabled(); }, 5000, 10));
    // A row under a collapsed parent has no visible rectangle, so ShiftClick could not hit it.
    form_->ExpandAll(true);
    return *form_;
  }

  int NodeOf(const char* part) const { return form_->Tree().FindText(QString::fromLatin1(part)); }

  // Scrolls first, because visualRect depends on the scroll position. Its coordinates belong to
  // the viewport, which is therefore the widget that gets the click. A negative node, meaning text
  // not found, fails here.
  void ShiftClick(int node) {
    ASSERT_GE(node, 0);
    const QModelIndex index = form_->Model()->IndexOf(node);
    form_->TreeView()->scrollTo(index);
    const QRect rect = form_->TreeView()->visualRect(index);
    QTest::mouseClick(form_->TreeView()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      rect.center());
  }

  QString CountText() const { return form_->Action(Button::Count)->text(); }
  bool RunEnabled() const { return form_->Action(Button::DTAustausch)->isEnabled(); }

  // Reads the record afresh from the table, so it shows what was stored and not what the form
  // remembers. This moves the cursor of items_.
  OpenItem At(uint32_t position) {
    items_->SetPosition(position);
    EXPECT_EQ(items_->GetDirect(), 0) << position;
    return receivables::OpenItemFromBuffer(*items_);
  }
  bool Exists(uint32_t position) {
    items_->SetPosition(position);
    return items_->GetDirect() == 0;
  }
  // Walks the history in the order of the kOphKeyId index until the first nonzero status; an empty
  // table gives an empty list. Tests that use history[0] and history[1] depend on this order.
  std::vector<receivables::HistoryEntry> History() {
    std::vector<receivables::HistoryEntry> entries;
    history_->SetIndexNumber(receivables::kOphKeyId);
    for (int16_t s = history_->GetFirst(); s == 0; s = history_->GetNext())
      entries.push_back(receivables::HistoryEntryFromBuffer(*history_));
    return entries;
  }
  // Messages pile up over a test, so later checks look at last() or count the earlier questions
  // too.
  QStringList Questions() const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.question) texts << m.text;
    return texts;
  }

  QTemporaryDir registry_, files_;
  std::unique_ptr<TVAccess> history_;
  std::unique_ptr<TOP_Form> form_;
  std::vector<TPaymentRunHandOver> handOvers_;
};

TEST_F(OPPaymentRunTest, MarkingWithAndWithoutSepaData) {
  Insert(Item("A", "10001", "R100", 100, Today() + 5));
  Insert(Item("E", "70001", "L-7", 50, Today() + 5));
  TOP_Form& form = Open();
  EXPECT_FALSE(RunEnabled());

  ShiftClick(NodeOf("R100"));
  EXPECT_TRUE(form.Marked(NodeOf("R100")));
  EXPECT_EQ(form.Tree().Node(NodeOf("R100")).image, receivables::kImageOutgoingMarked);
  EXPECT_EQ(CountText(), "AR: 1");
  EXPECT_TRUE(RunEnabled());
  ShiftClick(NodeOf("L-7"));
  EXPECT_EQ(form.Tree().Node(NodeOf("L-7")).image, receivables::kImageIncomingMarked);
  EXPECT_EQ(form.MarkedCount(), 2);
  ShiftClick(NodeOf("R100"));
  ShiftClick(NodeOf("L-7"));
  EXPECT_EQ(form.MarkedCount(), 0);
  EXPECT_FALSE(RunEnabled());

  // With the firm's SEPA data a customer's item cannot be marked, a supplier's can.
  controll_.Firm().Settings.SepaBankData = true;
  // The form is already open when the setting changes, so this also shows that the setting is
  // looked up at the click and not once at the start.
  ShiftClick(NodeOf("R100"));
  EXPECT_FALSE(form.Marked(NodeOf("R100")));
  EXPECT_EQ(form.MarkedCount(), 0);
  ShiftClick(NodeOf("L-7"));
  EXPECT_TRUE(form.Marked(NodeOf("L-7")));
  EXPECT_EQ(CountText(), "ER: 1");
  // The refusal above came without a question.
  EXPECT_TRUE(Questions().isEmpty());

  // Without the payment run window the button stays disabled.
  Open(false);
  ShiftClick(NodeOf("L-7"));
  EXPECT_EQ(form_->MarkedCount(), 1);
  EXPECT_FALSE(RunEnabled());
}

TEST_F(OPPaymentRunTest, RepeatQuestionAndDueItemsTwice) {
  OpenItem sent = Item("E", "70001", "L-7", 50, Today() + 5);
  // This flag alone makes the click on L-7 ask; the other items are marked without a question.
  sent.DTA = true;
  Insert(sent);
  Insert(Item("A", "10001", "R100", 100, Today() - 1));
  Insert(Item("A", "10001", "R101", 100, 0));
  Insert(Item("A", "10001", "R102", 100, Today()));
  TOP_Form& form = Open();

  messages_->QueueAnswer(MessageAnswer::No);
  ShiftClick(NodeOf("L-7"));
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(
      Questions()[0].endsWith("\nOP wurde schon per DTA übertragen!\nOP nochmal "
                              "übertragen!?"))
      << Questions()[0].toStdString();
  EXPECT_FALSE(form.Marked(NodeOf("L-7")));
  EXPECT_EQ(form.MarkedCount(), 0);
  messages_->QueueAnswer(MessageAnswer::Yes);
  ShiftClick(NodeOf("L-7"));
  EXPECT_TRUE(form.Marked(NodeOf("L-7")));
  // Takes the mark off again, so that the count of 2 further down comes from the due items alone.
  ShiftClick(NodeOf("L-7"));

  // Expected before today or without a date; not today's.
  QMenu* menu = form.PopupMenu();
  QAction* due = menu->actions().last();
  EXPECT_EQ(due->text(), "DTA fälligen OP´s makieren");
  due->trigger();
  EXPECT_TRUE(form.Marked(NodeOf("R100")));
  EXPECT_TRUE(form.Marked(NodeOf("R101")));
  EXPECT_FALSE(form.Marked(NodeOf("R102")));
  EXPECT_FALSE(form.Marked(NodeOf("L-7")));
  EXPECT_EQ(form.MarkedCount(), 2);
  // With all due items already marked, the second call removes the marks instead of adding any.
  form.MarkDueItems();
  EXPECT_EQ(form.MarkedCount(), 0);
  EXPECT_FALSE(form.Marked(NodeOf("R100")));
}

TEST_F(OPPaymentRunTest, BankDataLinesStopTheHandOver) {
  // Seven digits instead of eight. The customer's code below is complete, so only the supplier
  // appears in the hint, yet the whole run is held back.
  AddAddress(*suppliers_, "K", "70001", "3704004");
  AddAddress(*customers_, "D", "10001", "37040044");
  Insert(Item("E", "70001", "L-7", 50, Today() + 5));
  Insert(Item("A", "10001", "R100", 100, Today() + 5));
  TOP_Form& form = Open();
  ShiftClick(NodeOf("L-7"));
  ShiftClick(NodeOf("R100"));
  form.TBDTAClick();
  EXPECT_TRUE(handOvers_.empty());
  ASSERT_NE(form.HintWindow(), nullptr);
  EXPECT_EQ(form.HintWindow()->InfoBox->toPlainText(),
            "70001  Holz Brandt Bank:\"Volksbank\" BLZ:\"3704004\" Konto:\"532013000\" "
            "überprüfen!!!\nBankleitzahl muß 8 Stellen lang sein!");
  EXPECT_FALSE(RunEnabled());
  form.HintWindow()->close();
}

TEST_F(OPPaymentRunTest, RunAnsweredNoThenJa) {
  AddAddress(*suppliers_, "K", "70001", "37040044");
  AddAddress(*customers_, "D", "10001", "37040044");
  const uint32_t supplier = Stored(Item("E", "70001", "L-7", 50, Today() + 5));
  const uint32_t customer = Stored(Item("A", "10001", "R100", 119, Today() + 5));
  // Nothing open: the file leaves it out.
  const uint32_t empty = Stored(Item("A", "10001", "R0", 0, Today() + 5));
  TOP_Form& form = Open();
  for (const char* number : {"L-7", "R100", "R0 "}) ShiftClick(NodeOf(number));
  ASSERT_EQ(form.MarkedCount(), 3);

  // Answers the question that follows the written file, not one about marking.
  messages_->QueueAnswer(MessageAnswer::No);
  form.TBDTAClick();
  ASSERT_EQ(handOvers_.size(), 1u);
  // The form hands over all three marked items; it is the run core that drops the one with nothing
  // open.
  EXPECT_EQ(handOvers_[0].runList.size(), 3);
  EXPECT_EQ(Questions().last(),
            "Sollen die per DTA übertragenen OP´s\nverbucht oder ggf. ausgebucht werden?!");
  EXPECT_TRUE(At(supplier).DTA);
  EXPECT_TRUE(At(customer).DTA);
  // Answering No sets only the flag: the amount stays at 119 and no history is written.
  EXPECT_DOUBLE_EQ(At(customer).Nochoffen, 119);
  // Only items that the run reports as written are flagged, so R0 stays untouched.
  EXPECT_FALSE(At(empty).DTA);
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(form.MarkedCount(), 0);

  // Marked again, they ask; this time the run is booked.
  for (const char* number : {"L-7", "R100"}) {
    // One answer for each click, since the first run flagged both items. R0 was never flagged and
    // needs none.
    messages_->QueueAnswer(MessageAnswer::Yes);
    ShiftClick(NodeOf(number));
  }
  ShiftClick(NodeOf("R0 "));
  ASSERT_EQ(form.MarkedCount(), 3);
  messages_->QueueAnswer(MessageAnswer::Yes);
  form.TBDTAClick();
  ASSERT_EQ(handOvers_.size(), 2u);
  // Each payment covers the full open amount, 50 of 50 and 119 of 119, so nothing remains and the
  // records are deleted.
  EXPECT_FALSE(Exists(supplier));
  EXPECT_FALSE(Exists(customer));
  EXPECT_TRUE(Exists(empty));
  EXPECT_FALSE(At(empty).DTA);
  const std::vector<receivables::HistoryEntry> history = History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].BelegNr, "L-7");
  EXPECT_DOUBLE_EQ(history[0].Bezahlt, 50);
  EXPECT_DOUBLE_EQ(history[0].nochOffen, 0);
  EXPECT_EQ(history[1].BelegNr, "R100");
  EXPECT_DOUBLE_EQ(history[1].Bezahlt, 119);
  // The name comes from the LoginUserName service set in Open().
  EXPECT_EQ(history[1].Bearbeitet, "Anna");
  EXPECT_LT(NodeOf("R100"), 0);
  // Of the three items only R0 is left.
  EXPECT_EQ(form.TotalText(false, 0), "1");
}

}  // namespace
