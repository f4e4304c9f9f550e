// The day-wage archive and document management on real files: a customer's archive lines and
// their sort ("Datum" as text), deleting archive rows of a range over all customers, and
// deleting printed documents by their own dates with their rows while the archive stays.
#include <gtest/gtest.h>

#include "DayWageFiles.h"
#include "jobcost/core/DayWageArchive.h"

namespace jobcost_test {
namespace {

using namespace jobcost::daywage;

class DayWageArchiveTest : public DayWageFiles {
 protected:
  void Archive(const char* customer, const char* date, const char* invoice, const char* kind) {
    tga_->Clear();
    tga_->SetFieldValue("KundenNr", std::string(customer));
    tga_->SetFieldValue("Datum", DateNumber(QString::fromLatin1(date)));
    tga_->SetFieldValue("PrintDatum", std::string(date));
    tga_->SetFieldValue("RechnungsNr", std::string(invoice));
    tga_->SetFieldValue("PosTyp", std::string(kind));
    tga_->SetFieldValue("LieferscheinNr", std::string());
    ASSERT_EQ(tga_->Insert(), 0);
  }
  QStringList Dates(const std::vector<TArchiveLine>& lines) {
    QStringList d;
    for (const TArchiveLine& l : lines) d << l.date;
    return d;
  }
};

TEST_F(DayWageArchiveTest, LinesSortByTheTextOfAColumn) {
  Archive("K1", "15.12.2020", "RE-2", "M");
  Archive("K1", "02.01.2021", "re-1", "");
  Archive("K1", "10.01.2021", "RE-3", "P");
  Archive("K2", "01.01.2021", "RE-9", "M");
  std::vector<TArchiveLine> lines = ArchiveLines(*tga_, QStringLiteral("K1"));
  // Key 0 orders by date number: day first.
  EXPECT_EQ(Dates(lines), (QStringList{"02.01.2021", "10.01.2021", "15.12.2020"}));
  SortArchiveLines(lines, 2);
  EXPECT_EQ(Dates(lines), (QStringList{"02.01.2021", "10.01.2021", "15.12.2020"}));
  SortArchiveLines(lines, 1);
  EXPECT_EQ(Dates(lines), (QStringList{"02.01.2021", "15.12.2020", "10.01.2021"}));
  // The line without a kind keeps its place.
  SortArchiveLines(lines, 3);
  EXPECT_EQ(Dates(lines), (QStringList{"02.01.2021", "15.12.2020", "10.01.2021"}));
  SortArchiveLines(lines, 4);  // "Konto" sorts nothing
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(DayWageArchiveTest, ArchiveRowsOfARangeGoForEveryCustomer) {
  Archive("K1", "15.02.2021", "RE-1", "M");
  Archive("K1", "15.03.2021", "RE-1", "M");
  Archive("K2", "15.03.2021", "RE-2", "M");
  Archive("K2", "15.04.2021", "RE-2", "M");
  const TDeleteResult r = DeleteArchiveRows(*tga_, QDate(2021, 3, 1), QDate(2021, 3, 31));
  EXPECT_EQ(r.deleted, 2);
  EXPECT_TRUE(r.failures.isEmpty());
  EXPECT_EQ(Dates(ArchiveLines(*tga_, QStringLiteral("K1"))), QStringList{"15.02.2021"});
  EXPECT_EQ(Dates(ArchiveLines(*tga_, QStringLiteral("K2"))), QStringList{"15.04.2021"});
}

// Every document of a customer carries its open order's Datum: the range is the document's own
// date, and the open order and its rows stay.
TEST_F(DayWageArchiveTest, PrintedDocumentsGoByTheirOwnDate) {
  Head("K1", "ER");
  Rows("K1", "", {{"D", "01.04.2021"}, {"M", "01.04.2021", "A9", 1, 1}});
  const struct {
    const char* status;
    const char* belegNr;
    const char* dateField;
    const char* date;
  } docs[] = {{"RA", "99/0001", "ReDatum", "10.03.2021"},
              {"RA", "99/0002", "ReDatum", "10.04.2021"},
              {"LA", "99/0003", "LiefDatum", "12.03.2021"},
              {"RE", "99/0004", "ReDatum", "12.03.2021"}};
  for (const auto& d : docs) {
    Head("K1", d.status, d.belegNr);
    tgh_->SetFieldValue(d.dateField, std::string(d.date));
    ASSERT_EQ(tgh_->Update(), 0);
    Rows("K1", d.belegNr, {{"D", "01.03.2021"}, {"M", "01.03.2021", "A1", 1, 1}});
  }
  Archive("K1", "01.03.2021", "RE-1", "M");
  int steps = 0;
  const TDeleteResult r =
      DeletePrintedDocuments(*tgh_, *tgp_, QStringLiteral("RA"), QDate(2021, 3, 1),
                             QDate(2021, 3, 31), [&steps] { ++steps; });
  EXPECT_EQ(r.deleted, 1);
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(steps, 5);
  EXPECT_TRUE(StoredRows("K1", "99/0001").empty());
  EXPECT_EQ(StoredRows("K1", "99/0002").size(), 2u);
  EXPECT_EQ(StoredRows("K1", "99/0003").size(), 2u);
  EXPECT_EQ(StoredRows("K1", "99/0004").size(), 2u);
  EXPECT_EQ(StoredRows("K1", "").size(), 2u);
  tgh_->Clear();
  EXPECT_EQ(tgh_->RecordCount(), 4);
  tga_->Clear();
  EXPECT_EQ(tga_->RecordCount(), 1);
  EXPECT_EQ(DeletePrintedDocuments(*tgh_, *tgp_, QStringLiteral("LA"), QDate(2021, 3, 1),
                                   QDate(2021, 3, 31))
                .deleted,
            1);
  EXPECT_TRUE(StoredRows("K1", "99/0003").empty());
}

}  // namespace
}  // namespace jobcost_test
