// Warranty records on a data file made from the schema: the record of an order position with a
// two-line designation, the searches by their keys, the months and the end of warranty.
#include <gtest/gtest.h>

#include "OrderFiles.h"
#include "purchase/core/Warranty.h"

namespace purchase_test {
namespace {

using purchase::TWarrantyRecord;
using purchase::TWarrantySearch;

class WarrantyTest : public OrderFiles {
 protected:
  void SetUp() override {
    OrderFiles::SetUp();
    gar_ = Opened(kTableWarranty, "GAR_Table");
  }
  void TearDown() override {
    // The view is released before the base fixture that opened it is torn down.
    gar_.reset();
    OrderFiles::TearDown();
  }
  // Each call saves a new record object, so it adds a record and never updates an earlier one. A
  // failed assertion leaves only this helper; the calling test goes on.
  void Add(const char* article, const char* serial, const char* designation, const QDate& day) {
    TWarrantyRecord r;
    r.Artikelnr = QString::fromLatin1(article);
    r.Seriennummer = QString::fromLatin1(serial);
    r.Bez1 = QString::fromLatin1(designation);
    r.LiefDatum = day;
    ASSERT_EQ(purchase::SaveWarranty(*gar_, r), 0);
  }
  std::unique_ptr<TVAccess> gar_;
};

TEST_F(WarrantyTest, AnOrderPositionBecomesOneRecordWithItsTwoLines) {
  const QDate today(2026, 3, 14);
  // A line break may be CR LF or a lone CR, and blanks around the second line are trimmed. Both
  // spellings must give the same Bez1 and Bez2.
  for (const char* designation : {"Pumpe UPS 25\r\n  mit Kabel  ", "Pumpe UPS 25\rmit Kabel"}) {
    SCOPED_TRACE(designation);
    TWarrantyRecord r = purchase::WarrantyFromPosition(
        QStringLiteral("ART-1"), QStringLiteral("00/0042"), QStringLiteral("K1"),
        QStringLiteral("Großhandel"), QString::fromLatin1(designation), today);
    r.Seriennummer = QStringLiteral("SN-77");
    r.Garantiedauer = 24;
    r.Abwicklung = 1;
    // The second pass still finds the record of the first in the file, so the counts are compared
    // with this value and not with fixed numbers.
    const int before = Count(*gar_);
    ASSERT_EQ(purchase::SaveWarranty(*gar_, r), 0);
    // Saving writes the new record's position back into r. The direct read below needs it, and so
    // does the second save, which has to find the same record again.
    EXPECT_NE(r.position, 0u);
    EXPECT_EQ(Count(*gar_), before + 1);

    // A second view reads the record back, so the values compared come from the file and not from
    // what gar_ still holds after the save.
    auto reader = Opened(kTableWarranty, "GAR_Table");
    reader->SetPosition(r.position);
    ASSERT_EQ(reader->GetDirect(), 0);
    EXPECT_EQ(reader->RecordLength(), 468u);
    const TWarrantyRecord back = purchase::ReadWarranty(*reader);
    EXPECT_EQ(back.Bez1, QStringLiteral("Pumpe UPS 25"));
    EXPECT_EQ(back.Bez2, QStringLiteral("mit Kabel"));
    EXPECT_EQ(back.LiefDatum, today);
    EXPECT_EQ(back.Bestellnr, QStringLiteral("00/0042"));
    EXPECT_EQ(back.LiefName, QStringLiteral("Großhandel"));
    EXPECT_EQ(back.Garantiedauer, 24);
    EXPECT_EQ(back.Abwicklung, 1);
    // A stored record is updated in place, not written twice.
    r.Type = QStringLiteral("T2");
    ASSERT_EQ(purchase::SaveWarranty(*gar_, r), 0);
    EXPECT_EQ(Count(*gar_), before + 1);
  }
}

TEST_F(WarrantyTest, EachSearchRunsFromItsTextOnItsKey) {
  Add("M3", "B7", "Zähler", QDate(2026, 1, 5));
  Add("M1", "A1", "Pumpe", QDate(2026, 2, 1));
  Add("M2", "A0", "Ventil", QDate(2025, 12, 1));
  Add("M4", "A10", "Armatur", QDate(2026, 1, 20));
  // A search lists everything from its starting point to the end of the key, not just matches.
  // Serial A1 skips A0 and gives A1, A10 and then B7, which is M1, M4, M3. The date search starts
  // at 5 January 2026, so M2 from December 2025 is left out. Only that search has a date; the
  // others pass a null one.
  const struct {
    const char* name;
    TWarrantySearch by;
    const char* text;
    QDate date;
    QStringList articles;
  } cases[] = {
      {"serial A1", TWarrantySearch::Serial, "A1", {}, {"M1", "M4", "M3"}},
      {"article M2", TWarrantySearch::Article, "M2", {}, {"M2", "M3", "M4"}},
      {"designation P", TWarrantySearch::Designation, "P", {}, {"M1", "M2", "M3"}},
      {"delivered from 05.01.", TWarrantySearch::Date, "", QDate(2026, 1, 5), {"M3", "M4", "M1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList articles;
    for (const TWarrantyRecord& r :
         purchase::ListWarranties(*gar_, c.by, QString::fromLatin1(c.text), c.date))
      articles << r.Artikelnr;
    EXPECT_EQ(articles, c.articles);
  }
}

TEST(WarrantyEnd, MonthsAndTheEndOfWarranty) {
  // Months are counted by the calendar: 20 November 2026 plus 14 months passes two year ends and
  // gives 20 January 2028. 31 January plus one month is cut to 28 February. Without a delivery
  // date there is no end date either.
  const struct {
    QDate delivery;
    int months;
    QDate end;
  } cases[] = {
      {QDate(2026, 3, 14), 24, QDate(2028, 3, 14)},
      {QDate(2026, 11, 20), 14, QDate(2028, 1, 20)},  // past the year's end
      {QDate(2026, 1, 31), 1, QDate(2026, 2, 28)},    // the month is shorter
      {QDate(2026, 3, 14), 0, QDate(2026, 3, 14)},
      {QDate(2026, 3, 14), -6, QDate(2026, 3, 14)},  // a negative count is 0
      {QDate(), 12, QDate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.months);
    EXPECT_EQ(purchase::WarrantyEnd(c.delivery, c.months), c.end);
  }
  // Negative counts become 0 here as well, in line with the -6 case above, where the end stays on
  // the delivery day.
  EXPECT_EQ(purchase::WarrantyMonths(-1), 0);
  EXPECT_EQ(purchase::WarrantyMonths(7), 7);
}

}  // namespace
}  // namespace purchase_test
