// The invoice booking of a delivered order on real files: one project in "Gesamt", the question
// before booking again, several projects with their sums and one question, a project that is
// missing, the flags that follow their stored records (job costing and open items), the open item's
// values and the dialog's amounts and refusal.
#include <gtest/gtest.h>

#include "ReceiptFiles.h"
#include "purchase/core/InvoiceBooking.h"

namespace purchase_test {
namespace {

using purchase::TBookingPresets;
using purchase::TInvoiceValues;
using purchase::TOrderRow;

// Head stores the order under this number and HeadField looks it up again. The expected texts
// "Bestellung B7" and the question before a repeated booking contain it literally, so a new value
// has to be changed there too.
const QString kOrder = QStringLiteral("B7");

// Keeps an item even when status reports a failure, so a test can tell "was offered to the
// journal" from "was stored": the case with status 80 still finds one entry in items.
class FakeOpenItems : public purchase::TOpenItems {
 public:
  int16_t Book(const purchase::TOpenItem& item) override {
    items.push_back(item);
    return status;
  }
  int16_t status = 0;
  std::vector<purchase::TOpenItem> items;
};

// Builds a row that counts as stored, because position is 1. A test that wants a row the booking
// leaves out sets position back to 0 afterwards, as SeveralProjectsOneQuestion does.
TOrderRow Used(const char* project, double total) {
  TOrderRow row;
  row.position = 1;
  row.KommNr = QString::fromLatin1(project);
  row.GPreis = total;
  return row;
}

// Runs a booking in three steps: Head writes the order head and leaves heads_ on it, Book runs the
// booking over that head, and HeadField reads the result back through the second view check_.
// Expectations on flags and invoice number therefore see what is on file and not what is left in
// the buffer of heads_.
class InvoiceBookingTest : public ReceiptFiles {
 protected:
  void SetUp() override {
    ReceiptFiles::SetUp();
    // Built after the base SetUp because it dereferences bel_. The optional delays the
    // construction until then.
    journal_.emplace(*bel_);
    setup_.presets.jobCosting = TBookingPresets::Total;
    setup_.presets.costCentreNumber = QStringLiteral("K9");
    // The expected VAT figures rest on this rate: 250 net gives 250 * 19 / 100 = 47.5 VAT and
    // 297.5 gross.
    setup_.firstVatRate = 19;
    // Head stores "Firma" in Anrede and "Elektro Gross" in Name1. With this setting the cost
    // record is expected to carry "Elektro Gross" in KtoBez1.
    setup_.nameLine = 2;
    setup_.today = QDate(2026, 4, 20);
  }

  // The held head of the order for project (or "mehrere"), with the flags given.
  void Head(const char* project, bool costsBooked = false) {
    AddHead(kOrder, QStringLiteral("K1"));
    // A Btrieve update rewrites the current record, so heads_ must stand on the order before the
    // fields are set. The booking later works on this same view.
    ASSERT_EQ(purchase::FindOrder(*heads_, kOrder, btrieve::op::kBiasSingleNoWait), 0);
    heads_->SetFieldValue("KommNr", std::string(project));
    heads_->SetFieldValue("Anrede", std::string("Firma"));
    heads_->SetFieldValue("Name1", std::string("Elektro Gross"));
    heads_->SetFieldValue("BRechNr", std::string("R-1"));
    heads_->SetFieldValue("FaelligTage", int64_t(30));
    heads_->SetFieldValue("SkontoTage", int64_t(10));
    heads_->SetFieldValue("SkontoProz", 2.0);
    heads_->SetFieldValue("verbuchNachkalk", std::string(costsBooked ? "True" : "False"));
    ASSERT_EQ(heads_->Update(), 0);
  }
  // Index 0 finds the head by BestellNr. A failed lookup is reported by EXPECT and the read
  // continues, so the comparison in the caller then fails as well.
  QString HeadField(const char* field) {
    check_->SetIndexNumber(0);
    check_->SetFieldValue("BestellNr", kOrder.toStdString());
    EXPECT_EQ(check_->GetEqual(), 0);
    return purchase::FieldString(*check_, field);
  }

  // The cost journal is a parameter so that a test can pass the real journal_ or a fake with a
  // chosen status. A null openItems stands for a setup without an open-items journal.
  purchase::TInvoiceResult Book(const std::vector<TOrderRow>& rows, purchase::TCostJournal& costs,
                                purchase::TOpenItems* openItems = nullptr) {
    purchase::TInvoiceBooking booking(
        {*heads_, *fkt_, costs, openItems, *messages_, [this](TInvoiceValues& values) {
           // The copy is taken before the number changes, so shown_ holds what the booking
           // proposed ("R-1" from the head), while the stored records and the head get the "ER-77"
           // entered here. Returning true accepts the dialog.
           shown_.push_back(values);
           values.invoiceNumber = QStringLiteral("ER-77");
           return true;
         }});
    return booking.Book(rows, setup_, heldProject_);
  }

  std::optional<purchase::TBelCostJournal> journal_;
  purchase::TInvoiceSetup setup_;
  std::vector<TInvoiceValues> shown_;
  // Handed to each booking and changed by it: after projects A and B it holds B, padded, which is
  // why the test trims it.
  QString heldProject_;
};

// Follows one booking through all its results: the proposed values, the cost record and the head.
// No open-items journal is passed, so verbuchOP has to stay "False" while verbuchNachkalk turns
// "True".
TEST_F(InvoiceBookingTest, TotalForOneProject) {
  AddProject(QStringLiteral("P1"), "D5");
  Head("P1");
  setup_.orderValue = 250;
  const auto result = Book({Used("P1", 250)}, *journal_);
  EXPECT_EQ(result.costRecords, 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].project, QStringLiteral("P1"));
  EXPECT_EQ(shown_[0].invoiceNumber, QStringLiteral("R-1"));
  EXPECT_DOUBLE_EQ(shown_[0].net, 250);
  EXPECT_DOUBLE_EQ(shown_[0].gross, 297.5);
  EXPECT_EQ(CostRecords(), (std::vector<std::pair<QString, double>>{{QStringLiteral("P1"), 250}}));
  EXPECT_EQ(purchase::FieldString(*bel_, "Kennung"), QStringLiteral("S"));
  EXPECT_EQ(purchase::FieldString(*bel_, "KundenNr"), QStringLiteral("D5"));
  EXPECT_EQ(purchase::FieldString(*bel_, "BelegNr"), QStringLiteral("ER-77"));
  EXPECT_EQ(purchase::FieldString(*bel_, "BelegBez"), QStringLiteral("Bestellung B7"));
  EXPECT_EQ(purchase::FieldString(*bel_, "KtoBez1"), QStringLiteral("Elektro Gross"));
  EXPECT_EQ(purchase::FieldString(*bel_, "Buchungsart"), QStringLiteral("Eingangsrechn"));
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*bel_, "MwSt"), 47.5);
  EXPECT_EQ(HeadField("verbuchNachkalk"), QStringLiteral("True"));
  EXPECT_EQ(HeadField("verbuchOP"), QStringLiteral("False"));
  EXPECT_EQ(HeadField("BRechNr"), QStringLiteral("ER-77"));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// The head already carries the job costing flag. After the answer No neither the dialog nor a cost
// record may follow, and the question is the one message.
TEST_F(InvoiceBookingTest, CompletedAgainAsksFirst) {
  AddProject(QStringLiteral("P1"));
  Head("P1", true);
  // The answer has to be queued before Book, because the question is put during that call.
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_EQ(Book({Used("P1", 250)}, *journal_).costRecords, 0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(CostRecords().empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Bestellung B7 wurde schon \rin die Nachkalkulation verbucht, nochmal "
                           "verbuchen?"));
}

// Rows are summed per project even when they are not adjacent: A gets 100 + 50 = 150 and B gets
// 30. The row without a project (5) is left out of both sums. Two dialogs appear, but the question
// about the earlier booking comes once.
TEST_F(InvoiceBookingTest, SeveralProjectsOneQuestion) {
  AddProject(QStringLiteral("A"));
  AddProject(QStringLiteral("B"));
  Head(purchase::kSeveralProjects, true);
  messages_->QueueAnswer(MessageAnswer::Yes);
  TOrderRow unstored = Used("A", 999);
  // Position 0 marks a row that is not stored. If it counted, A would come to 1149 instead of 150.
  unstored.position = 0;
  const auto result =
      Book({Used("A", 100), Used("B", 30), Used("", 5), unstored, Used("A", 50)}, *journal_);
  EXPECT_EQ(result.costRecords, 2);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_DOUBLE_EQ(shown_[0].net, 150);
  EXPECT_DOUBLE_EQ(shown_[1].net, 30);
  EXPECT_EQ(CostRecords(), (std::vector<std::pair<QString, double>>{{QStringLiteral("A"), 150},
                                                                    {QStringLiteral("B"), 30}}));
  EXPECT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(heldProject_.trimmed(), QStringLiteral("B"));
}

// The two records are booked independently: a refused cost record does not hold back the open
// item, and the reverse. Each flag turns "True" with its own record, while the invoice number
// reaches the head in every case.
TEST_F(InvoiceBookingTest, FlagsFollowTheirStoredRecords) {
  struct Case {
    const char* name;
    const char* project;  // empty: missing in FKT
    int16_t costStatus, itemStatus;
    bool openItemsPresent;
    const char* costsFlag;
    const char* itemFlag;
    int errors;
  };
  const Case cases[] = {
      {"both stored", "P1", 0, 0, true, "True", "True", 0},
      {"cost record refused", "P1", 5, 0, true, "False", "True", 1},
      {"open item refused", "P1", 0, 80, true, "True", "False", 1},
      {"project missing", "", 0, 0, true, "False", "True", 0},
      {"no open-items journal", "P1", 0, 0, false, "True", "False", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddProject(QStringLiteral("P1"));
    setup_.presets.openItems = true;
    // P1 exists in each case. The missing project comes from naming X1 in the head, which has no
    // record.
    Head(*c.project ? c.project : "X1");
    messages_->Clear();
    FakeJournal costs;
    costs.status = c.costStatus;
    FakeOpenItems items;
    items.status = c.itemStatus;
    Book({Used("P1", 100)}, costs, c.openItemsPresent ? &items : nullptr);
    EXPECT_EQ(HeadField("verbuchNachkalk"), QLatin1String(c.costsFlag));
    EXPECT_EQ(HeadField("verbuchOP"), QLatin1String(c.itemFlag));
    EXPECT_EQ(HeadField("BRechNr"), QStringLiteral("ER-77"));
    EXPECT_EQ(items.items.size(), c.openItemsPresent ? 1u : 0u);
    const QStringList errors = Texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), c.errors) << AllMessages().toStdString();
    if (c.errors) {
      // At most one of the two statuses is nonzero in a case, so their sum is the status of the
      // record that was refused.
      EXPECT_EQ(errors[0], QStringLiteral("Stat:%1").arg(c.costStatus + c.itemStatus));
    }
    if (!*c.project) {
      EXPECT_EQ(Texts(MessageKind::Information),
                QStringList{QStringLiteral("Projekt: X1 nicht gefunden\rBuchung in die "
                                           "Nachkalkulation nicht möglich!")});
    }
    // The next case starts from a new order.
    ASSERT_EQ(heads_->Delete(), 0);
    // P1 is added again at the top of the loop, so it has to go together with the head.
    ASSERT_TRUE(DeleteProject(QStringLiteral("P1")));
  }
}

TEST(InvoiceValuesTest, AmountsOpenItemAndRefusal) {
  TInvoiceValues v;
  v.invoiceNumber = QStringLiteral("ER-1");
  v.invoiceDate = QDate(2026, 1, 20);
  v.net = 100;
  v.vatPercent = 19;
  v.dueDays = 14;
  v.discountDays = 7;
  v.discountPercent = 3;
  // Fills vat and gross from net and vatPercent. It has to run before OpenItemOf, whose Steuer,
  // Brutto and Nochoffen are expected to show these amounts.
  purchase::RecalcInvoiceAmounts(v);
  EXPECT_DOUBLE_EQ(v.vat, 19);
  EXPECT_DOUBLE_EQ(v.gross, 119);
  const purchase::TOpenItem item = purchase::OpenItemOf(
      v, QStringLiteral("K1"), QStringLiteral("Elektro Gross"), QStringLiteral("P1"));
  EXPECT_DOUBLE_EQ(item.Netto[0], 100);
  EXPECT_DOUBLE_EQ(item.Steuer[0], 19);
  EXPECT_DOUBLE_EQ(item.Brutto[0], 119);
  EXPECT_DOUBLE_EQ(item.MwSt[0], 19);
  EXPECT_DOUBLE_EQ(item.Nochoffen, 119);
  // The discount is taken from the gross amount: 3 % of 119 is 3.57, where the net amount would
  // give 3.00.
  EXPECT_DOUBLE_EQ(item.SkontoWert, 3.57);
  // Dates in the item are day counts from 30 December 1899, the zero day of Delphi and OLE dates.
  // 20 January plus 14 days gives 3 February as the due date, plus 7 days gives 27 January for the
  // discount.
  const QDate dayZero(1899, 12, 30);
  EXPECT_EQ(dayZero.addDays(int64_t(item.Belegdatum)), QDate(2026, 1, 20));
  EXPECT_EQ(dayZero.addDays(int64_t(item.Zieldatum)), QDate(2026, 2, 3));
  EXPECT_EQ(item.ZlGerWartet, item.Zieldatum);
  EXPECT_EQ(dayZero.addDays(int64_t(item.SkontoDatum)), QDate(2026, 1, 27));
  EXPECT_EQ(item.Buchtext, QStringLiteral("ER, Elektro Gross"));
  EXPECT_EQ(item.KommNr, QStringLiteral("P1"));
  EXPECT_EQ(item.EinAus, QStringLiteral("E"));

  EXPECT_TRUE(purchase::InvoiceValuesRefusal(v).isEmpty());
  // A number made of spaces is refused like an empty one.
  v.invoiceNumber = QStringLiteral("  ");
  EXPECT_EQ(purchase::InvoiceValuesRefusal(v),
            QStringLiteral("Bitte Eingangsrechnungsnummer eintragen!"));
}

}  // namespace
}  // namespace purchase_test
