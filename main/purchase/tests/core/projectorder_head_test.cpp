// The project order's head: numbers drawn from the firm record, the checks before creation, its
// opening under the lock, its totals, its dates and the orders opened last.
#include <gtest/gtest.h>

#include "ProjectOrderFiles.h"
#include "UserRegistry.h"
#include "purchase/core/ProjectOrder.h"

namespace {

namespace st = btrieve::status;
using purchase::TOrderNotice;
using purchase_test::Holder;
using purchase_test::ProjectOrderFiles;

// Adds nothing to the shared files but a suite name of its own. Tests that store a head write it
// through heads_ and read it back through check_, so they compare what reached the file and not
// the buffer of the writer.
class ProjectOrderHeadTest : public ProjectOrderFiles {};

// Drawing a number raises the digits at the end of the firm's counter and stores the result, so
// the number handed out and the counter afterwards are the same text.
TEST_F(ProjectOrderHeadTest, NumbersFromTheFirmCounter) {
  struct Case {
    const char* stored;
    const char* drawn;  // "" : none
    const char* counterAfter;
  };
  // The width of the digits is kept where it suffices (0099 gives 0100) and grows where it does
  // not (999 gives 1000). A prefix such as B- stays, and an empty counter starts at 1. AB1X has no
  // digits at its end, so no number is drawn and the counter stays unchanged.
  const Case cases[] = {
      {"4711", "4712", "4712"}, {"0099", "0100", "0100"}, {"B-0099", "B-0100", "B-0100"},
      {"999", "1000", "1000"},  {"", "1", "1"},           {"AB1X", "", "AB1X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetCounter(c.stored);
    messages_->Clear();
    const purchase::TProjectOrderNumber draw = purchase::DrawProjectOrderNumber(*firm_);
    EXPECT_EQ(draw.number, QString::fromLatin1(c.drawn));
    EXPECT_EQ(Counter(), QString::fromLatin1(c.counterAfter));
    // A counter that ends in a letter gives no number, and says so (never the number "0").
    EXPECT_EQ(draw.notice.Shown(), draw.number.isEmpty());
    if (draw.number.isEmpty())
      EXPECT_TRUE(draw.notice.text.contains(QStringLiteral("keine neue Nummer")));
  }

  SetCounter("0041");
  // While the firm record is locked elsewhere no number is drawn, and the caller gets an
  // information to show instead of a number that another user might also receive.
  Holder holder(File("WR_FIR_1.DAT"), "lockfirst");
  ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
  const purchase::TProjectOrderNumber held = purchase::DrawProjectOrderNumber(*firm_);
  EXPECT_EQ(held.number, QString());
  EXPECT_EQ(held.notice.kind, TOrderNotice::Kind::Information);
  EXPECT_TRUE(held.notice.text.startsWith(QStringLiteral("Firmenstammdaten werden bearbeitet!")));
}

TEST_F(ProjectOrderHeadTest, ChecksBeforeCreationAndTheStoredHead) {
  AddHead(QStringLiteral("4711"));
  EXPECT_EQ(purchase::ProjectOrderNumberTaken(*check_, QStringLiteral(" 4711 ")).text,
            QStringLiteral("Die Bestellnummer \"4711\" ist bereits vergeben!"));
  // An unused number and an empty one both pass this check; the empty number is reported by
  // CheckNewProjectOrder below.
  EXPECT_FALSE(purchase::ProjectOrderNumberTaken(*check_, QStringLiteral("4712")).Shown());
  EXPECT_FALSE(purchase::ProjectOrderNumberTaken(*check_, QString()).Shown());

  struct Case {
    const char* number;
    const char* project;
    const char* error;
  };
  // A project of blanks counts as missing, and a colon makes the number invalid. Each failing case
  // has one fault only, so the table says nothing about which message wins when there are several.
  const Case cases[] = {{"", "P100", "Bitte eine Bestellnummer vergeben!"},
                        {"4712", " ", "Bitte ein Projekt auswählen!"},
                        {"12:3", "P100", "Die Bestellnummer enthält ungültige Zeichen!"},
                        {"4712", "P100", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(purchase::CheckNewProjectOrder(QString::fromLatin1(c.number),
                                             QString::fromLatin1(c.project))
                  .text,
              QString::fromUtf8(c.error))
        << c.number;

  // The project's customer is the delivery address; the head is stored as a project order.
  MakeProject();
  // These values are set in the record buffer of fkt_ and not written to the file;
  // TakeProjectIntoHead takes them from there.
  fkt_->SetFieldValue("ANREDE", std::string("Firma"));
  fkt_->SetFieldValue("BEZEICHN", std::string("Bauherr GmbH"));
  fkt_->SetFieldValue("BETR1", std::string("Neubau"));
  fkt_->SetFieldValue("MWST", 19.0);
  // Starts from an empty record so that nothing of the head 4711 added above gets into the new
  // one.
  heads_->Clear();
  heads_->SetFieldValue("BestellNr", std::string("4712"));
  purchase::TakeProjectIntoHead(*fkt_, *heads_);
  // The creation day goes into BAnlage as text in the form dd.mm.yyyy, as the check further down
  // shows.
  ASSERT_EQ(purchase::StoreNewProjectOrder(*heads_, 19.0, QDate(2026, 5, 4)), 0);
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("4712")), 0);
  EXPECT_EQ(purchase::FieldString(*check_, "KZ"), QStringLiteral("P"));
  EXPECT_EQ(purchase::FieldString(*check_, "KommNr"), QStringLiteral("P100"));
  EXPECT_EQ(purchase::FieldString(*check_, "LieferNr"), QStringLiteral("D1"));
  EXPECT_EQ(purchase::FieldString(*check_, "Liefername1"), QStringLiteral("Bauherr GmbH"));
  EXPECT_EQ(purchase::FieldString(*check_, "BEZ1"), QStringLiteral("Neubau"));
  EXPECT_EQ(purchase::FieldString(*check_, "BAnlage"), QStringLiteral("04.05.2026"));
  EXPECT_EQ(purchase::FieldNumber(*check_, "MWST"), 19.0);
}

TEST_F(ProjectOrderHeadTest, OpeningUnderTheLock) {
  AddHead(QStringLiteral("4711"));
  // An unknown number has an outcome of its own, so that a caller can tell it from an order that
  // is merely locked.
  EXPECT_EQ(purchase::LockProjectOrder(*heads_, QStringLiteral("0815")).outcome,
            purchase::TOrderOpening::Outcome::NotFound);
  {
    // Holds the lock for this block only. The same call succeeds after it, so a refused opening
    // does not stand in the way of a later one.
    Holder holder(File("WR_BKO_1.DAT"), "lockfirst");
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    const purchase::TOrderOpening held =
        purchase::LockProjectOrder(*heads_, QStringLiteral("4711"));
    EXPECT_EQ(held.outcome, purchase::TOrderOpening::Outcome::HeldElsewhere);
    EXPECT_TRUE(held.notice.text.contains(QStringLiteral("\"Neue Bestellung erstellen\"")));
  }
  EXPECT_TRUE(purchase::LockProjectOrder(*heads_, QStringLiteral("4711")).Opened());
}

TEST_F(ProjectOrderHeadTest, TotalsCountPositionsOnly) {
  const auto position = [](const char* kz, double g, int key, int statDr) {
    purchase::TProjectOrderPosition p;
    p.Kz = QString::fromLatin1(kz);
    p.GPreis = g;
    p.MwStSchl = key;
    p.StatDr = statDr;
    return p;
  };
  // Lots, titles, alternatives (3) and contingencies (7) are not counted; key 0 counts as 1.
  const std::vector<purchase::TProjectOrderPosition> positions{
      position("L", 1000, 1, 0),  position("T", 1000, 1, 0), position("P", 100, 1, 0),
      position("P", 50.05, 0, 0), position("P", 10, 2, 5),   position("P", 500, 1, 3),
      position("P", 700, 1, 7)};
  // The rates are listed by VAT key, with key 1 at index 0. Key 1 collects 100 + 50.05 = 150.05,
  // and 19 % of that is 28.5095, rounded to 28.51. Key 2 has 10 with 0.70 VAT; its StatDr 5 does
  // not exclude it.
  const purchase::TProjectOrderTotals t = purchase::ProjectOrderTotals(positions, {19, 7, 0, 0, 0});
  EXPECT_DOUBLE_EQ(t.net[0], 150.05);
  EXPECT_DOUBLE_EQ(t.vat[0], 28.51);
  EXPECT_DOUBLE_EQ(t.gross[0], 178.56);
  EXPECT_DOUBLE_EQ(t.net[1], 10);
  EXPECT_DOUBLE_EQ(t.vat[1], 0.7);
  EXPECT_DOUBLE_EQ(t.netto, 160.05);
  // The order totals are the sums over the keys: 28.51 + 0.70 = 29.21 VAT, and 160.05 + 29.21 =
  // 189.26 gross.
  EXPECT_DOUBLE_EQ(t.mwst, 29.21);
  EXPECT_DOUBLE_EQ(t.gesamt, 189.26);

  AddHead(QStringLiteral("4711"));
  ASSERT_TRUE(purchase::LockProjectOrder(*heads_, QStringLiteral("4711")).Opened());
  // This only fills the fields of the locked head; Update is what stores them.
  purchase::TotalsIntoHead(t, *heads_);
  ASSERT_EQ(heads_->Update(), 0);
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("4711")), 0);
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*check_, "Warenwert"), 160.05);
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*check_, "Brutto1Summe"), 178.56);
  EXPECT_EQ(purchase::FieldString(*check_, "KZ"), QStringLiteral("P"));
}

// HeadDateOf has three results: a date, a null date for an empty field, which is allowed, and
// nullopt with a notice for text that is no date. A caller has to keep the last two apart, or
// clearing a date would look like an error.
TEST_F(ProjectOrderHeadTest, DatesRefuseWhatIsNoDate) {
  TOrderNotice notice;
  EXPECT_EQ(purchase::HeadDateOf(QStringLiteral("4.5.2026"), &notice), QDate(2026, 5, 4));
  EXPECT_EQ(purchase::HeadDateOf(QStringLiteral("04.05.26"), &notice), QDate(2026, 5, 4));
  EXPECT_EQ(purchase::HeadDateOf(QString(), &notice), QDate());
  // One notice is passed to all the calls, so this has to be checked before the invalid date fills
  // it.
  EXPECT_FALSE(notice.Shown());
  EXPECT_EQ(purchase::HeadDateOf(QStringLiteral("31.02.2026"), &notice), std::nullopt);
  EXPECT_EQ(notice.text, QStringLiteral("Ungültiges Datum: 31.02.2026"));
}

TEST_F(ProjectOrderHeadTest, RecentOrdersKeepFourDistinctWithoutReordering) {
  {
    // The list is kept in the registry and outlives a test run, so entries of earlier runs are
    // removed first. The names are fetched once, before the first one is deleted.
    UserRegistry registry(QString::fromLatin1(purchase::kRecentOrdersKey));
    for (const QString& name : registry.ValueNames()) registry.DeleteValue(name);
  }
  // Five orders go into a list of four, newest first, so the oldest, 1, drops out.
  for (const char* number : {"1", "2", "3", "4", "5"})
    ASSERT_TRUE(purchase::RecordRecentOrder(QString::fromLatin1(number), QStringLiteral("P100")));
  const auto entry = [](const char* n) {
    return purchase::RecentOrderEntry(QString::fromLatin1(n), QStringLiteral("P100"));
  };
  const QStringList four{entry("5"), entry("4"), entry("3"), entry("2")};
  EXPECT_EQ(purchase::LoadRecentOrders(), four);
  EXPECT_EQ(entry("5"), QStringLiteral("5               P100"));
  // Opening one of them again keeps the order.
  ASSERT_TRUE(purchase::RecordRecentOrder(QStringLiteral("3"), QStringLiteral("P100")));
  // Order 3 is already listed, so it neither moves to the front nor appears twice.
  EXPECT_EQ(purchase::LoadRecentOrders(), four);
}

}  // namespace
