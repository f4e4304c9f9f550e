// The open items' tree on an OP file the table catalogue creates: every sort over both
// directions with its groups, texts and order (key order, or text order for sorts 5 and 6), the
// counts and sums, sort 4's gaps, "keine Adresse!!!", an empty file; item nodes that read their
// record again; the search by text in the order shown; and the VAT note of an item.

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <memory>
#include <string>

#include "MessageService.h"
#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/tests/core/OpenItemFiles.h"

namespace {

using receivables::OpenItem;
using receivables::OpenItemNode;
using receivables::OpenItemTree;

double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

OpenItem Item(const char* einAus, const char* konto, const char* name, double date,
              const char* number, double gross, double open, double expected) {
  OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  item.Konto = QString::fromLatin1(konto);
  item.Name = QString::fromUtf8(name);
  item.Belegdatum = date;
  item.BelegNr = QString::fromLatin1(number);
  item.Buchtext = (gross < 0                               ? QStringLiteral("G, ")
                   : item.EinAus == receivables::kOutgoing ? QStringLiteral("AR, ")
                                                           : QStringLiteral("ER, ")) +
                  item.Name;
  item.Brutto[0] = gross;
  item.Nochoffen = open;
  item.ZlGerWartet = expected;
  return item;
}

// The tree as lines, one blank of indent per level.
QStringList Lines(const OpenItemTree& tree) {
  QStringList lines;
  for (int index : tree.ShownOrder()) {
    int depth = 0;
    for (int p = tree.Node(index).parent; p >= 0; p = tree.Node(p).parent) ++depth;
    lines << QString(depth, u' ') + tree.Node(index).text;
  }
  return lines;
}

class OpenItemTreeTest : public receivables_test::OpenItemFiles {
 protected:
  // Four customer items, one of them a credit note without an account, and a supplier's item.
  void InsertSample() {
    Insert(Item("A", "10001", "Meier", Day(2026, 3, 2), "R100", 1190, 1190, Day(2026, 4, 1)));
    Insert(
        Item("E", "70001", "Großhandel Süd", Day(2026, 2, 10), "L-7", 500, 500, Day(2026, 3, 12)));
    Insert(Item("A", "10002", "Schulz", Day(2026, 3, 2), "R101", 1234567.5, 1234567.5,
                Day(2026, 4, 1)));
    Insert(Item("A", "10001", "Meier", Day(2026, 1, 15), "R090", 238, 100, 0));
    Insert(Item("A", "", "Barverkauf", Day(2026, 3, 5), "R102", -50, -50, Day(2026, 4, 5)));
    Address(*customers_, "D", "10001", "MEIER");
    Address(*suppliers_, "K", "70001", "GROSS");
  }

  OpenItemTree Build(int sort) {
    TVAccess& customers = *customers_;
    TVAccess& suppliers = *suppliers_;
    return OpenItemTree::Build(
        *items_, sort,
        [&](const QString& kind, const QString& konto) {
          return receivables::AddressSearchKey(kind == "K" ? suppliers : customers, kind, konto);
        },
        *messages_);
  }
};

TEST_F(OpenItemTreeTest, EachSortGroupsAndOrdersBothDirections) {
  InsertSample();
  struct Case {
    int sort;
    QStringList lines;
  } cases[] = {
      {0,
       {"Ausgangsrechnungen", "  Barverkauf", "  05.03.2026 R102 -50,00", " 10001 Meier",
        "  15.01.2026 R090 238,00", "  02.03.2026 R100 1.190,00", " 10002 Schulz",
        "  02.03.2026 R101 1.234.567,50", "Eingangsrechnungen", " 70001 Großhandel Süd",
        "  10.02.2026 L-7 500,00"}},
      {1,
       {"Ausgangsrechnungen", " 15.01.2026", "  10001 Meier", "   R090 AR, Meier 238,00",
        " 02.03.2026", "  10001 Meier", "   R100 AR, Meier 1.190,00", "  10002 Schulz",
        "   R101 AR, Schulz 1.234.567,50", " 05.03.2026", "   Barverkauf",
        "   R102 G, Barverkauf -50,00", "Eingangsrechnungen", " 10.02.2026",
        "  70001 Großhandel Süd", "   L-7 ER, Großhandel Süd 500,00"}},
      {2,
       {"Ausgangsrechnungen", " R090 15.01.2026 10001 AR, Meier 238,00",
        " R100 02.03.2026 10001 AR, Meier 1.190,00",
        " R101 02.03.2026 10002 AR, Schulz 1.234.567,50", " R102 05.03.2026  G, Barverkauf -50,00",
        "Eingangsrechnungen", " L-7 10.02.2026 70001 ER, Großhandel Süd 500,00"}},
      // By the bytes of Nochoffen (exponent first): -50, 100, 1190, 1234567.5; the text shows the
      // gross.
      {3,
       {"Ausgangsrechnungen", " -50,00 05.03.2026 R102  Barverkauf",
        " 238,00 15.01.2026 R090 10001 Meier", " 1.190,00 02.03.2026 R100 10001 Meier",
        " 1.234.567,50 02.03.2026 R101 10002 Schulz", "Eingangsrechnungen",
        " 500,00 10.02.2026 L-7 70001 Großhandel Süd"}},
      // Neither R090 (no expected date) nor R102 (no account).
      {4,
       {"Ausgangsrechnungen", " 01.04.2026", "  10001 AR, Meier R100 1.190,00",
        "  10002 AR, Schulz R101 1.234.567,50", "Eingangsrechnungen", " 12.03.2026",
        "  70001 ER, Großhandel Süd L-7 500,00"}},
      // Groups and items in text order: the date texts of 10001 put March before January.
      {5,
       {"Ausgangsrechnungen", " keine Adresse!!! ", "  05.03.2026 R102 -50,00",
        " keine Adresse!!! 10002", "  02.03.2026 R101 1.234.567,50", " MEIER 10001",
        "  02.03.2026 R100 1.190,00", "  15.01.2026 R090 238,00", "Eingangsrechnungen",
        " GROSS 70001", "  10.02.2026 L-7 500,00"}},
      {6,
       {"Ausgangsrechnungen", "  Barverkauf", "  R102 05.03.2026 -50,00", " 10001 Meier",
        "  R090 15.01.2026 238,00", "  R100 02.03.2026 1.190,00", " 10002 Schulz",
        "  R101 02.03.2026 1.234.567,50", "Eingangsrechnungen", " 70001 Großhandel Süd",
        "  L-7 10.02.2026 500,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    const OpenItemTree tree = Build(c.sort);
    EXPECT_EQ(Lines(tree), c.lines);
    // Every sort counts every item, shown or not.
    EXPECT_EQ(tree.Totals(false), (receivables::DirectionTotals{4, 1235945.5, 1235807.5}));
    EXPECT_EQ(tree.Totals(true), (receivables::DirectionTotals{1, 500, 500}));
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    // An item node reads its own record again.
    for (const OpenItemNode& node : tree.Nodes()) {
      if (node.kind != OpenItemNode::Kind::Item) continue;
      items_->SetPosition(node.position);
      ASSERT_EQ(items_->GetDirect(), 0);
      const OpenItem item = receivables::OpenItemFromBuffer(*items_);
      EXPECT_TRUE(node.text.split(u' ').contains(item.BelegNr)) << node.text.toStdString();
      EXPECT_EQ(node.image, item.EinAus == "A" ? receivables::kImageOutgoingItem
                                               : receivables::kImageIncomingItem);
    }
  }
}

TEST_F(OpenItemTreeTest, AnEmptyFileShowsBothRootsWithNothing) {
  for (int sort = 0; sort < receivables::kOpenItemSortCount; ++sort) {
    SCOPED_TRACE(sort);
    const OpenItemTree tree = Build(sort);
    EXPECT_EQ(Lines(tree), (QStringList{"Ausgangsrechnungen", "Eingangsrechnungen"}));
    EXPECT_EQ(tree.Node(OpenItemTree::kOutgoingRoot).image, receivables::kImageOutgoingRoot);
    EXPECT_EQ(tree.Node(OpenItemTree::kIncomingRoot).selectedImage,
              receivables::kImageIncomingRootSelected);
    EXPECT_EQ(tree.Totals(false), receivables::DirectionTotals{});
    EXPECT_EQ(tree.Totals(true), receivables::DirectionTotals{});
  }
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// A search takes the first node in the order shown, groups as well as items.
TEST_F(OpenItemTreeTest, TheSearchFollowsTheShownOrder) {
  InsertSample();
  const OpenItemTree byAccount = Build(0);
  const OpenItemTree byKey = Build(5);
  struct Case {
    const OpenItemTree& tree;
    const char* part;
    const char* found;  // nullptr: none
  } cases[] = {
      {byAccount, "10001 ", "10001 Meier"},
      {byAccount, "70001 ", "70001 Großhandel Süd"},
      {byAccount, "R10", "05.03.2026 R102 -50,00"},
      {byKey, "R10", "05.03.2026 R102 -50,00"},
      {byKey, "10001", "MEIER 10001"},
      {byKey, "R100", "02.03.2026 R100 1.190,00"},
      {byKey, "4711", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const int node = c.tree.FindText(QString::fromLatin1(c.part));
    if (!c.found) {
      EXPECT_EQ(node, -1);
      continue;
    }
    ASSERT_GE(node, 0);
    EXPECT_EQ(c.tree.Node(node).text, QString::fromUtf8(c.found));
  }
  const int supplierGroup = byAccount.FindText(QStringLiteral("70001 "));
  EXPECT_FALSE(byAccount.Outgoing(supplierGroup));
  EXPECT_TRUE(byAccount.Outgoing(byAccount.FindText(QStringLiteral("R101"))));
}

TEST(OpenItemVatNote, TellsTheBackClaimOfAWrongVat) {
  struct Case {
    double gross, rate, vat;
    const char* note;  // "": none
  } cases[] = {
      {119, 0, 19, ""},         // no rate
      {119, 19, 19, ""},        // the VAT the gross holds
      {107, 7, 7, ""},          //
      {119.01, 19, 19.01, ""},  // a cent of rounding
      {119, 19, 34.97,
       "Der Wert für MwSt 1 entspricht 19,00% plus 19,00 Euro "
       "MwSt.-Nachforderung."},
      {119000, 19, 38000,
       "Der Wert für MwSt 1 entspricht 19,00% plus 22.610,00 Euro "
       "MwSt.-Nachforderung."},
      {119, 19, 10,
       "Der Wert für MwSt 1 entspricht 19,00% plus -10,71 Euro "
       "MwSt.-Nachforderung."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vat);
    OpenItem item;
    item.Brutto[0] = c.gross;
    item.MwSt[0] = c.rate;
    item.Steuer[0] = c.vat;
    EXPECT_EQ(receivables::VatNote(item), QString::fromUtf8(c.note));
  }
}

}  // namespace
