// The bidders of a tender over engine files: adding suppliers of the address file, deleting a
// bidder with his price lines (the awarded one refused), his reference, the exchange dates and the
// contact line they give, and the price-line deletions of tenders and tender rows.
#include <gtest/gtest.h>

#include "awards/core/Bidders.h"
#include "awards/tests/core/AwardFixture.h"

namespace awards_test {
namespace {

using awards::BidderDates;
using awards::ExchangeKind;

// Each test starts with three suppliers in the address table. TBidders gets plain pointers to the
// three table views, so the views owned here must outlive it. Price lines are written and read
// through fvl_ directly, which lets a test see rows that TBidders itself does not report.
class BiddersTest : public AwardTest {
 protected:
  void SetUp() override {
    AwardTest::SetUp();
    fva_ = OpenTable(kTableFva, "FVA_Table", "WR_FVA_1.DAT");
    fvl_ = OpenTable(kTableFvl, "FVL_Table", "WR_FVL_1.DAT");
    kre_ = Open(kTableSupplier, "KRE_Table");
    // The towns cover both forms of the field: "80331 München" is later read as a postcode and a
    // town, while "Hamburg" has no postcode. The names include one with a quote.
    for (auto [konto, name, ort] : {std::tuple{"70001", "Elektro Süd", "80331 München"},
                                    std::tuple{"70002", "Bau Nord", "Hamburg"},
                                    std::tuple{"70003", "Maler O'Neill", "10115 Berlin"}}) {
      kre_->Clear();
      kre_->SetFieldValue("KZ", std::string("K"));
      kre_->SetFieldValue("Konto", std::string(konto));
      kre_->SetFieldValue("Extension", int64_t(0));
      kre_->SetFieldValue("Anrede", std::string("Firma"));
      kre_->SetFieldValue("Bezeichn", std::string(name));
      kre_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
      kre_->SetFieldValue("Ort", std::string(ort));
      // A failed insert ends SetUp before bidders_ is made. gtest then skips the test body but
      // still runs TearDown, where resetting an empty pointer does no harm.
      ASSERT_EQ(kre_->Insert(), 0);
    }
    bidders_ =
        std::make_unique<awards::TBidders>(awards::BidderViews{fva_.get(), fvl_.get(), kre_.get()});
  }
  void TearDown() override {
    // Goes before the base tear-down because the object still points at the tables. The table
    // views themselves are released later, with the fixture's members.
    bidders_.reset();
    AwardTest::TearDown();
  }

  // Kind, lot and title are fixed at "P", "01" and "01.01", so lines differ only in tender, bidder
  // and position. Title and position are brought to ten characters; a number such as "01.01.0010"
  // fills that width by itself.
  void Line(const char* tender, const char* bidder, const char* pos) {
    fvl_->Append();
    awards::SetText(*fvl_, "AusNr", QString::fromLatin1(tender));
    awards::SetText(*fvl_, "LiefNr", QString::fromLatin1(bidder));
    awards::SetText(*fvl_, "KZ", QStringLiteral("P"));
    awards::SetText(*fvl_, "LosNr", QStringLiteral("01"));
    awards::SetText(*fvl_, "TitelNr", TControllKeys::JustifyKey(QStringLiteral("01.01"), 10));
    awards::SetText(*fvl_, "PosNr", TControllKeys::JustifyKey(QString::fromLatin1(pos), 10));
    fvl_->Post();
  }
  // Every price line as "tender/bidder/position".
  QStringList Lines() {
    QStringList out;
    // The expected lists below depend on this index: it sorts by bidder before tender, so
    // A-2/70001 comes ahead of A-1/70002.
    fvl_->SetIndexName("1");
    for (fvl_->First(); !fvl_->Eof(); fvl_->Next())
      out << awards::Text(*fvl_, "AusNr") + u'/' + awards::Text(*fvl_, "LiefNr") + u'/' +
                 awards::Text(*fvl_, "PosNr");
    return out;
  }
  // Keeps the order Rows gives, so a comparison with a list checks the order of the bidders as
  // well as their presence.
  QStringList Accounts(const char* tender) {
    QStringList out;
    for (const awards::BidderRow& r : bidders_->Rows(QString::fromLatin1(tender))) out << r.account;
    return out;
  }
  awards::BidderChange Add(const char* tender, const char* account) {
    return bidders_->Add(QString::fromLatin1(tender), QStringLiteral("P100"),
                         QString::fromLatin1(account));
  }

  std::unique_ptr<TBTRVTable> fva_, fvl_;
  std::unique_ptr<TVAccess> kre_;
  // Declared last and therefore destroyed first, should TearDown not have reset it already.
  std::unique_ptr<awards::TBidders> bidders_;
};

TEST_F(BiddersTest, AddingTakesTheSupplierOnceATender) {
  const struct {
    const char* tender;
    const char* account;
    bool added;
    const char* notice;
  } cases[] = {
      {"A-1", "70001", true, ""},
      {"A-1", "70001", false, "Lieferant 70001 schon eingetragen!"},
      {"A-1", "79999", false, "Lieferant 79999 wurde nicht gefunden!"},
      {"A-2", "70001", true, ""},
      {"A-1", " 70002 ", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tender) + " " + c.account);
    const awards::BidderChange change = Add(c.tender, c.account);
    EXPECT_EQ(change.changed, c.added);
    EXPECT_EQ(change.notice.text, QString::fromUtf8(c.notice));
  }
  // The account given as " 70002 " with blanks is stored trimmed, and the two refused cases left
  // no row.
  EXPECT_EQ(Accounts("A-1"), QStringList({"70001", "70002"}));
  EXPECT_EQ(Accounts("A-2"), QStringList({"70001"}));
  EXPECT_EQ(bidders_->Count(QStringLiteral("A-1")), 2);
  const awards::BidderRow first = bidders_->Rows(QStringLiteral("A-1")).at(0);
  EXPECT_EQ(first.names[0], QStringLiteral("Firma"));
  EXPECT_EQ(first.names[1], QStringLiteral("Elektro Süd"));
  EXPECT_EQ(first.street, QStringLiteral("Hauptstr. 1"));
  EXPECT_EQ(first.postcode, QStringLiteral("80331"));
  EXPECT_EQ(first.town, QStringLiteral("München"));
  EXPECT_EQ(first.rank, 32000);
  // Without a leading postcode the whole field counts as the town.
  EXPECT_EQ(bidders_->Rows(QStringLiteral("A-1")).at(1).town, QStringLiteral("Hamburg"));
  EXPECT_EQ(awards::BidderCountText(2), QStringLiteral("2 Lieferant(en) zugeordnet."));
  EXPECT_EQ(awards::BidderCountText(0), QStringLiteral("Es wurden keine Lieferanten zugeordnet."));
}

// A tender number holding a quote is data of the filter, not filter language.
TEST_F(BiddersTest, ATenderNumberWithAQuoteShowsItsOwnBidders) {
  EXPECT_TRUE(Add("A'1", "70003").changed);
  // "A" is what "A'1" would shrink to if it were cut at the quote, so a bidder showing up under
  // the other tender would reveal a broken filter.
  EXPECT_TRUE(Add("A", "70001").changed);
  EXPECT_EQ(Accounts("A'1"), QStringList({"70003"}));
  EXPECT_EQ(Accounts("A"), QStringList({"70001"}));
  // The duplicate check has to find the row under the quoted number too, otherwise a second row
  // would be added.
  EXPECT_FALSE(Add("A'1", "70003").changed);
}

TEST_F(BiddersTest, DeletingTakesOnlyThisTendersLinesAndNeverTheAwardedOne) {
  for (const char* account : {"70001", "70002"}) {
    Add("A-1", account);
    Line("A-1", account, "01.01.0010");
    Line("A-1", account, "01.01.0020");
  }
  // The same supplier bids in A-2 as well. A deletion that matched the account alone would take
  // this line too.
  Add("A-2", "70002");
  Line("A-2", "70002", "01.01.0010");
  // Only the last case changes anything. In the second, the empty account equals the empty awarded
  // one, yet the answer is that no supplier is selected, so the empty account is tested ahead of
  // the award.
  const struct {
    const char* account;
    const char* awarded;
    bool deleted;
    const char* notice;
  } cases[] = {
      {"70001", "70001", false,
       "Der Lieferant 70001 hat den Zuschlag erhalten.\r\nEr darf somit nicht gelöscht werden!"},
      {"", "", false, "Kein Lieferant selektiert!"},
      {"79999", "70001", false, "Datensatz konnte nicht gelöscht werden!"},
      {"70002", "70001", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    const awards::BidderChange change = bidders_->Delete(
        QStringLiteral("A-1"), QString::fromLatin1(c.account), QString::fromLatin1(c.awarded));
    EXPECT_EQ(change.changed, c.deleted);
    EXPECT_EQ(change.notice.text, QString::fromUtf8(c.notice));
  }
  EXPECT_EQ(Accounts("A-1"), QStringList({"70001"}));
  EXPECT_EQ(Accounts("A-2"), QStringList({"70002"}));
  // Five lines were written; only the two of 70002 in A-1 are gone.
  EXPECT_EQ(Lines(),
            QStringList({"A-1/70001/01.01.0010", "A-1/70001/01.01.0020", "A-2/70002/01.01.0010"}));
}

TEST_F(BiddersTest, ReferenceAndExchangeDatesAreStoredOnTheBidder) {
  Add("A-1", "70001");
  const QString tender = QStringLiteral("A-1"), bidder = QStringLiteral("70001");
  EXPECT_FALSE(
      bidders_->SetReference(tender, bidder, QStringLiteral("Ihr Brief vom 3. März")).Shown());
  // The reference is cut to 15 characters without a notice: "Ihr Brief vom 3" is exactly that
  // long.
  EXPECT_EQ(bidders_->Rows(tender).at(0).reference, QStringLiteral("Ihr Brief vom 3"));
  // 70002 is in the address table but is no bidder of this tender, so there is no row to change.
  EXPECT_EQ(bidders_->SetReference(tender, QStringLiteral("70002"), QStringLiteral("x")).text,
            QStringLiteral("\"Ihr Zeichen\" für Lieferant 70002\r\nkonnte nicht geändert werden."));

  const QDate day(2026, 3, 1);
  // The cast relies on the kinds having the values 1 to 6 in the order checked below. Each kind
  // gets its own day, so a date written to the wrong field would show.
  for (int k = 1; k <= 6; ++k)
    EXPECT_FALSE(bidders_->Stamp(tender, bidder, ExchangeKind(k), day.addDays(k)).Shown()) << k;
  const BidderDates d = bidders_->Rows(tender).at(0).dates;
  EXPECT_EQ(d.gaeb90Export, day.addDays(1));
  EXPECT_EQ(d.gaeb2000Export, day.addDays(2));
  EXPECT_EQ(d.printed, day.addDays(3));
  EXPECT_EQ(d.gaeb90Import, day.addDays(4));
  EXPECT_EQ(d.gaeb2000Import, day.addDays(5));
  EXPECT_EQ(d.manual, day.addDays(6));
  EXPECT_EQ(bidders_->Stamp(tender, QStringLiteral("70002"), ExchangeKind::Gaeb90Export, day).text,
            QStringLiteral("Datensatz konnte nicht gespeichert werden!"));
}

// The text depends only on the two accounts and the dates, so no tables are needed.
TEST(BidderPreview, TextsOfEveryKind) {
  const QString ten(10, u' ');
  const QDate d1(2026, 3, 1), d2(2026, 3, 9);
  // The first three dates are the exports, the last three the imports. The award replaces the
  // whole text even when dates exist, but only if the awarded account equals 70001; with 70002 the
  // contact line stays. Missing imports give the waiting text, while missing exports leave
  // "Export: " with nothing behind it.
  const struct {
    const char* name;
    const char* awarded;
    BidderDates dates;
    QString text;
  } cases[] = {
      {"awarded",
       "70001",
       {d1, {}, {}, d1, {}, {}},
       ten + "Dieser Lieferant hat den Zuschlag erhalten."},
      {"no contact", "", {}, ten + "Bisher keine Kontaktaufnahme mit diesem Lieferanten."},
      {"GAEB 90 export only",
       "70002",
       {d1, {}, {}, {}, {}, {}},
       ten + "Export: GAEB90 am 01.03.2026\r\n" + ten + "Import: Warten auf Rückantwort."},
      {"every kind",
       "",
       {d1, d1, d1, d2, d2, d2},
       ten + "Export: GAEB90 am 01.03.2026, GAEB2000 am 01.03.2026, Ausdruck am 01.03.2026\r\n" +
           ten + "Import: GAEB90 am 09.03.2026, GAEB2000 am 09.03.2026, Manuell am 09.03.2026"},
      {"import only",
       "",
       {{}, {}, {}, {}, {}, d2},
       ten + "Export: \r\n" + ten + "Import: Manuell am 09.03.2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        awards::BidderPreviewText(QStringLiteral("70001"), QString::fromLatin1(c.awarded), c.dates),
        c.text);
  }
}

TEST_F(BiddersTest, PriceLineDeletionsOfRowsAndTenders) {
  for (const char* account : {"70001", "70002"}) {
    Add("A-1", account);
    Line("A-1", account, "01.01.0010");
    Line("A-1", account, "01.01.0020");
  }
  Add("A-2", "70001");
  Line("A-2", "70001", "01.01.0010");
  // The row's numbers as the chain reads them, trimmed.
  EXPECT_TRUE(bidders_->DeletePositionPriceLines(
      QStringLiteral("A-1"), {QStringLiteral("P"), QStringLiteral("01"), QStringLiteral("01.01"),
                              QStringLiteral("01.01.0010")}));
  // One call removed the position from both bidders of A-1, while A-2 keeps its line of the same
  // number.
  EXPECT_EQ(Lines(),
            QStringList({"A-1/70001/01.01.0020", "A-2/70001/01.01.0010", "A-1/70002/01.01.0020"}));
  // The hooks the tender deletion calls.
  awards::AwardServices hooks;
  // The hooks work on bidders_, so they are called while it is alive. Price lines and bidder rows
  // are removed by separate hooks, each reporting its own success.
  bidders_->FillServices(hooks);
  EXPECT_TRUE(hooks.DeleteTenderPriceLines(QStringLiteral("A-1")));
  EXPECT_TRUE(hooks.DeleteTenderBidders(QStringLiteral("A-1")));
  EXPECT_EQ(Lines(), QStringList({"A-2/70001/01.01.0010"}));
  EXPECT_TRUE(Accounts("A-1").isEmpty());
  EXPECT_EQ(Accounts("A-2"), QStringList({"70001"}));
  EXPECT_EQ(hooks.CountBidders(QStringLiteral("A-2")), 1);
}

}  // namespace
}  // namespace awards_test
