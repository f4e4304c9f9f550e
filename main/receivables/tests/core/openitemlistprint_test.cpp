// The open-items list walk on files the table catalogue creates: per sort the range of the items
// and of the history, accounts compared as numbers (six-digit accounts among the five-digit ones
// of key 0), the amount still open skipping the items key 3 orders between its bounds instead of
// stopping there, the side, and the bounds the print refuses.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "receivables/core/OpenItemListPrint.h"
#include "receivables/core/OpenItemRecords.h"

namespace {

using receivables::OpenItemListSelection;

// The seed is shared by the walk tests, so a changed account, date or amount here can move a
// record into or out of several ranges at once.
class OpenItemListWalkTest : public controll_test::DataFilesTest {
 protected:
  // The base set-up runs first because Opened relies on the inherited View and controll_.
  void SetUp() override {
    DataFilesTest::SetUp();
    items_ = Opened(kTableOp, "OP_Table");
    history_ = Opened(kTableOph, "OPH_Table");
    // The values sit on or just past the bounds of the cases: R-103 has no expected date, R-105 at
    // -3 lies on the lower amount bound, and R-106 at 100 lies above the upper one of 2.
    const struct {
      const char* side;
      const char* konto;
      const char* number;
      double date, expected, open;
    } items[] = {
        {"A", "10000", "R-100", 46000, 46030, 0},   {"A", "100000", "R-101", 46001, 46031, 0.5},
        {"A", "10001", "R-102", 46002, 46032, 2},   {"A", "20000", "R-103", 46003, 0, 3},
        {"A", "20001", "R-104", 46004, 46034, -2},  {"A", "20002", "R-105", 46005, 46035, -3},
        {"A", "20003", "R-106", 46006, 46036, 100}, {"E", "70000", "E-1", 46001, 46031, 1},
    };
    for (const auto& i : items) {
      receivables::OpenItem item;
      item.EinAus = QString::fromLatin1(i.side);
      item.Konto = QString::fromLatin1(i.konto);
      item.BelegNr = QString::fromLatin1(i.number);
      item.Belegdatum = i.date;
      item.ZlGerWartet = i.expected;
      // The gross stays 10 above the open amount, so a walk comparing the gross would fail: R-102
      // has 2 open but a gross of 12, outside the bounds -3 to 2.
      item.Brutto[0] = i.open + 10;
      item.Nochoffen = i.open;
      // The view is reused for each record, so clearing keeps bytes of the previous one out of
      // whatever the conversion does not write.
      items_->Clear();
      receivables::OpenItemToBuffer(item, *items_);
      // A fatal failure in SetUp makes the framework skip the test body, so no walk runs on a
      // partly filled file.
      ASSERT_EQ(items_->Insert(), 0);
    }
    const struct {
      const char* side;
      const char* konto;
      const char* number;
      double paid, open;
    } entries[] = {{"A", "10000", "R-090", 46010, 50},
                   {"A", "10001", "R-091", 46020, -5},
                   {"A", "10002", "R-092", 46030, 0},
                   {"E", "70000", "E-0", 46020, 0}};
    for (const auto& e : entries) {
      receivables::HistoryEntry entry;
      entry.EinAus = QString::fromLatin1(e.side);
      entry.Konto = QString::fromLatin1(e.konto);
      entry.BelegNr = QString::fromLatin1(e.number);
      // This date lies before the tested payment range 46015 to 46030, so a history walk using the
      // document date would find nothing.
      entry.BelegDatum = 45990;
      entry.Zahldatum = e.paid;
      entry.nochOffen = e.open;
      history_->Clear();
      receivables::HistoryEntryToBuffer(entry, *history_);
      ASSERT_EQ(history_->Insert(), 0);
    }
  }

  // The open is checked with EXPECT because the fatal macros cannot stand in a function that
  // returns a value.
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The walk moves the view it was given, so each number is read from that view's current record.
  // Text fields are blank padded, hence the trimming.
  QStringList Walked(const OpenItemListSelection& s) {
    TVAccess& view = s.mode == u'H' ? *history_ : *items_;
    receivables::OpenItemListWalk walk(view, s);
    QStringList numbers;
    for (bool more = walk.First(); more; more = walk.Next())
      numbers << QString::fromStdString(view.FieldText("BelegNr")).trimmed();
    return numbers;
  }

  std::unique_ptr<TVAccess> items_, history_;
};

// A selection gives mode, side, sort, lower and upper bound. The same sort can mean different
// fields: 4 is the expected payment date for items and the payment date for the history.
TEST_F(OpenItemListWalkTest, EachSortWalksItsRange) {
  const struct {
    const char* name;
    OpenItemListSelection selection;
    QStringList expected;
  } cases[] = {
      // Key 0 orders "100000" between "10000" and "10001"; as a number it lies outside.
      {"accounts", {u'O', u'A', 0, "10000", "10001"}, {"R-100", "R-102"}},
      {"the customers' bounds",
       {u'O', u'A', 0, "10000", "69999"},
       {"R-100", "R-102", "R-103", "R-104", "R-105", "R-106"}},
      {"the suppliers", {u'O', u'E', 0, "70000", "99999"}, {"E-1"}},
      {"document dates", {u'O', u'A', 1, "46001", "46003"}, {"R-101", "R-102", "R-103"}},
      {"document numbers", {u'O', u'A', 2, "R-102", "R-104"}, {"R-102", "R-103", "R-104"}},
      // Key 3 orders 3 before -2 and -3: the item past the bound ends nothing.
      {"amounts still open",
       {u'O', u'A', 3, "-3", "2"},
       {"R-100", "R-101", "R-102", "R-104", "R-105"}},
      {"the value panel's start",
       {u'O', u'A', 3, "", "99999999,99"},
       {"R-100", "R-101", "R-102", "R-103", "R-104", "R-105", "R-106"}},
      // Items without an expected date lie before every bound.
      {"expected payments", {u'O', u'A', 4, "46031", "46034"}, {"R-101", "R-102", "R-104"}},
      {"history by payment date", {u'H', u'A', 4, "46015", "46030"}, {"R-091", "R-092"}},
      {"history by amount", {u'H', u'A', 3, "-5", "0"}, {"R-091", "R-092"}},
      {"history by account", {u'H', u'E', 0, "70000", "99999"}, {"E-0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists compare in order, so this checks the key's sequence as well as the range: the
    // amounts -3 to 2 come as 0, 0.5, 2, -2, -3.
    EXPECT_EQ(Walked(c.selection), c.expected);
  }
}

// Both bounds must be numbers from 10000 to 99999, with surrounding blanks ignored: " 70000"
// passes, while "5000" falls below and "123456" above.
TEST(OpenItemListSelectionTest, AccountBoundsMustBeAccountNumbers) {
  const struct {
    const char* from;
    const char* to;
    bool refused;
  } cases[] = {{"10000", "69999", false}, {" 70000", "99999 ", false}, {"abc", "69999", true},
               {"5000", "69999", true},   {"10000", "123456", true},   {"", "69999", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to);
    const std::optional<QString> message =
        receivables::CheckSelection({u'O', u'A', 0, c.from, c.to});
    // An empty optional means the selection is accepted; a refusal carries the text for the user.
    EXPECT_EQ(message.has_value(), c.refused);
    if (message) EXPECT_TRUE(message->contains(QStringLiteral("10000 bis 99999")));
  }
  // Other sorts take any document number; an amount must be one.
  EXPECT_FALSE(receivables::CheckSelection({u'O', u'A', 2, "abc", "5000"}));
  // The refusal quotes the entry as typed, so the user sees which bound was meant.
  EXPECT_EQ(receivables::CheckSelection({u'O', u'A', 3, "1,2,3", ""}),
            QStringLiteral("'1,2,3' ist kein gültiger Betrag."));
}

}  // namespace
