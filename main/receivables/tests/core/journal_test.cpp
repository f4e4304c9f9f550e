// The invoice journal's selection, delete list, booking file and hand-over run, over journal,
// address, project, chain and material files made fresh for each test.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ControllTables.h"
#include "DataDirFixture.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/BookingFile.h"
#include "receivables/core/JournalRun.h"
#include "receivables/core/JournalSelection.h"
#include "receivables/tests/core/RecordLockHolder.h"

namespace {

using namespace receivables;
using Values = std::map<std::string, TFieldValue>;

// The QString is turned into UTF-8, the text form in which these tests hand values to the views'
// fields.
std::string S(const QString& text) {
  return text.toStdString();
}

// The number packs the date as year * 65536 + month * 256 + day, so numbers compare in date order.
// 2 March 2026 gives 2026 * 65536 + 3 * 256 + 2.
int32_t DateNo(int y, int m, int d) {
  return print::DateTimeToBtrvDate(QDate(y, m, d));
}

// ---- The lines of one entry, without files

print::TJournalEntry Invoice() {
  // The amounts agree with each other: 1000 net plus 190 VAT at 19 % make the gross of 1190. A
  // test that changes one of them has to move the others along, or the expected lines no longer
  // add up.
  print::TJournalEntry e;
  e.debKonto = QStringLiteral("10020");
  e.drucknummer = QStringLiteral("R-1001");
  e.druckDatum = DateNo(2026, 3, 2);
  e.gesamtpreis = 1190;
  e.warenwert = 1000;
  e.mwstProzent[0] = 19;
  e.mwstWert[0] = 190;
  return e;
}

// The VAT rates are found by a key that counts from 1: key 1 is 19 %, key 3 is 7 %. Of the
// accounts, ekto2 takes split rows whose own account is 0, and ekto1 takes the row for a
// difference to the gross.
BookingFirmValues Firm() {
  BookingFirmValues f;
  f.revenueAccount = 8400;
  f.ekto1 = 8999;
  f.ekto2 = 8401;
  f.vatClaimAccount = 1776;
  f.mwstS = {19, 0, 7, 0, 0};
  return f;
}

// A tab follows each field, the last one too. An empty field at the end therefore still counts,
// and a line with one field too few does not compare equal.
QString Line(const QStringList& fields) {
  QString line = QStringLiteral("L");
  for (const QString& f : fields) line += f + u'\t';
  return line;
}

TEST(BookingLinesTest, SingleLinesCarryTheEntryAsWritten) {
  struct Case {
    const char* name;
    // The change works on a fresh entry and fresh firm values, so a case states just what differs
    // from Invoice() and Firm().
    std::function<void(print::TJournalEntry&, BookingFirmValues&)> change;
    QString subject;
    QStringList expected;
  };
  const Case cases[] = {
      {"terms and no cost centre: 12 fields",
       [](auto& e, auto&) {
         // The terms also bring the currency and the net amount into the line. In the cases below
         // without terms, those fields stay empty.
         e.faelligTage = 30;
         e.skontoTage = 10;
         e.skonto = QStringLiteral("2");
       },
       QStringLiteral("Neubau Halle"),
       {Line({"02.03.2026", "R-1001", "10020", "8400", "Neubau Halle", "1190,00", "19,00", "190,00",
              "DEM", "1000,00", "301020", ""})}},
      {"credit note",
       [](auto& e, auto&) {
         // The negative gross turns the subject into "Gutschrift", even though the case passes a
         // project text. The rate stays at 19,00 here, while split rows of a credit note negate
         // it.
         e.gesamtpreis = -119;
         e.mwstWert[0] = -19;
       },
       QStringLiteral("Neubau Halle"),
       {Line({"02.03.2026", "R-1001", "10020", "8400", "Gutschrift", "-119,00", "19,00", "-19,00",
              "", "", "", ""})}},
      {"cost centre padded by KST5: 16 fields, the entry's own revenue account",
       [](auto& e, auto& f) {
         // A cost centre moves the entry to the longer line form, with "F" and the net amount
         // behind cost centre and cost unit. With 5 digits, 17 becomes "00017". The entry's
         // account 8300 wins over the firm's 8400, and the empty subject gives "Ausgangsrechnung".
         e.kostenstelle = 17;
         e.erloeskonto = 8300;
         f.costCentreDigits = 5;
       },
       {},
       {Line({"02.03.2026", "R-1001", "10020", "8300", "Ausgangsrechnung", "1190,00", "19,00",
              "190,00", "00017", "", "F", "1000,00", "", "", "", ""})}},
      {"a long cost centre and cost unit keep their last 7 digits",
       [](auto& e, auto&) {
         // The cut drops the leading digit: 12345678 becomes "2345678" and 87654321 becomes
         // "7654321". With costCentreDigits left at its default, nothing is padded.
         e.kostenstelle = 12345678;
         e.kostentraeger = 87654321;
       },
       {},
       {Line({"02.03.2026", "R-1001", "10020", "8400", "Ausgangsrechnung", "1190,00", "19,00",
              "190,00", "2345678", "7654321", "F", "1000,00", "", "", "", ""})}},
      {"a VAT claim on its own line, outside the invoice's amounts",
       [](auto& e, auto&) {
         // Gross and VAT both contain the claim of 50. The invoice's line shows them without it,
         // 1240 - 50 = 1190 and 240 - 50 = 190, and the claim follows on the firm's
         // vatClaimAccount 1776.
         e.gesamtpreis = 1240;
         e.mwstWert[0] = 240;
         e.mwstNachf = 50;
       },
       {},
       {Line({"02.03.2026", "R-1001", "10020", "8400", "Ausgangsrechnung", "1190,00", "19,00",
              "190,00", "", "", "", ""}),
        Line({"02.03.2026", "R-1001", "10020", "1776", "MwSt-Nachforderung", "50,00", "", "", "EUR",
              "", "", ""})}},
      {"euro output divides by the rate",
       [](auto& e, auto& f) {
         // 1955,83 / 1,95583 gives 1000,00. The rate in percent is no amount and stays 19,00.
         // Fourteen days without discount give the terms "140000".
         e.gesamtpreis = 1955.83;
         e.mwstWert[0] = 0;
         e.faelligTage = 14;
         f.euroOutput = true;
         f.euroKurs = 1.95583;
       },
       {},
       {Line({"02.03.2026", "R-1001", "10020", "8400", "Ausgangsrechnung", "1000,00", "19,00",
              "0,00", "EUR", "1000,00", "140000", ""})}},
  };
  // Entry and firm are built anew for each case, so that no change leaks into the next one. The
  // name in the message tells which case failed.
  for (const Case& c : cases) {
    print::TJournalEntry e = Invoice();
    BookingFirmValues f = Firm();
    c.change(e, f);
    EXPECT_EQ(BookingLines(e, c.subject, RevenueSplit(), f), c.expected) << c.name;
  }
}

// The terms are three pairs: days due, discount days and percent. Days above 99 are held at 99, as
// 120 and 140 show, and 7 is padded to "07". The percent loses its comma and is filled up on the
// right, so "2" gives 20 and "2,5" gives 25. With no days and no percent the text is empty, not
// six zeros.
TEST(BookingLinesTest, PaymentTermsAreSixDigits) {
  struct Case {
    int due, discountDays;
    const char* percent;
    const char* expected;
  } const cases[] = {
      {30, 10, "2", "301020"},   {30, 10, "2,5", "301025"}, {120, 10, "3", "991030"},
      {7, 0, "", "070000"},      {0, 0, "0", ""},           {0, 0, "", ""},
      {14, 140, "10", "149910"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaymentTerms(c.due, c.discountDays, QString::fromLatin1(c.percent)),
              QString::fromLatin1(c.expected))
        << c.due << " " << c.discountDays << " " << c.percent;
}

TEST(BookingLinesTest, SplitLinesAddUpToTheGross) {
  // The split takes its amounts in cents: 50000 and 9500 are 500,00 net and 95,00 VAT. The third
  // argument is the VAT key that leads to the rate in the firm's mwstS.
  RevenueSplit split;
  split.Add(8400, QStringLiteral("MAT-A"), 1, 0, 50000, 9500);
  split.Add(0, QString(), 3, 0, 10000, 700);
  split.Add(8400, QStringLiteral("MAT-A"), 1, 0, 0, 0);  // the same combination: no new row
  ASSERT_EQ(split.Rows().size(), 2u);

  print::TJournalEntry e = Invoice();
  // 702 is exactly what the two rows make, 500 + 95 and 100 + 7, so no row for a difference may
  // appear in the first comparison.
  e.gesamtpreis = 702;
  e.mwstWert[0] = 95;
  e.mwstWert[1] = 7;
  e.kostenstelle = 17;
  e.kostentraeger = 5;
  e.faelligTage = 30;
  // The first row names the customer account and the rows after it carry "*" in that field. The
  // second row was added with account 0 and so lands on ekto2, 8401.
  const QStringList even = BookingLines(e, QStringLiteral("Halle"), split, Firm());
  EXPECT_EQ(even,
            (QStringList{Line({"02.03.2026", "R-1001", "10020", "8400", "Halle", "595,00", "19,00",
                               "95,00", "17", "5", "F", "500,00", "DM", "595,00", "300000", ""}),
                         Line({"02.03.2026", "R-1001", "*", "8401", "Halle", "107,00", "7,00",
                               "7,00", "17", "5", "F", "100,00", "DM", "107,00", "300000", ""})}));

  // The gross is now one cent above the rows' sum of 702,00. That cent becomes a third row on
  // ekto1, 8999, without VAT, so the lines still add up to the entry.
  e.gesamtpreis = 702.01;
  const QStringList odd = BookingLines(e, QStringLiteral("Halle"), split, Firm());
  ASSERT_EQ(odd.size(), 3);
  EXPECT_EQ(odd[2], Line({"02.03.2026", "R-1001", "*", "8999", "Halle", "0,01", "19,00", "0,00",
                          "17", "5", "F", "0,01", "DM", "0,01", "300000", ""}));

  // A credit note negates every row and its rates.
  e.gesamtpreis = -702;
  // The split itself keeps its positive amounts; the sign comes from the entry. Its VAT amounts
  // are turned along with the gross so that the sums still match and no difference row arises.
  e.mwstWert[0] = -95;
  e.mwstWert[1] = -7;
  // Without terms, the currency and the gross next to them drop out as well, which is why these
  // rows end in four empty fields.
  e.faelligTage = 0;
  const QStringList credit = BookingLines(e, QStringLiteral("Halle"), split, Firm());
  EXPECT_EQ(credit,
            (QStringList{Line({"02.03.2026", "R-1001", "10020", "8400", "Gutschrift", "-595,00",
                               "-19,00", "-95,00", "17", "5", "F", "-500,00", "", "", "", ""}),
                         Line({"02.03.2026", "R-1001", "*", "8401", "Gutschrift", "-107,00",
                               "-7,00", "-7,00", "17", "5", "F", "-100,00", "", "", "", ""})}));
}

// Two kinds of date are refused: 0, which stands for no date, and 1 January 2301, which is well
// formed but past the accepted years. The result is an empty list, not a line with an empty date.
TEST(BookingLinesTest, AnEntryWithoutValidDateHasNoLines) {
  print::TJournalEntry e = Invoice();
  e.druckDatum = 0;
  EXPECT_TRUE(BookingLines(e, {}, RevenueSplit(), Firm()).isEmpty());
  e.druckDatum = int32_t(2301) * 65536 + 1 * 256 + 1;
  EXPECT_TRUE(BookingLines(e, {}, RevenueSplit(), Firm()).isEmpty());
}

// An answer is trimmed, then has to consist of digits alone; a sign, a comma or a letter makes it
// nullopt. Empty input is nullopt too, so it can be told apart from a typed 0.
TEST(JournalFieldTest, OnlyWholeNumbersAreStored) {
  EXPECT_EQ(ParseFieldAnswer(QStringLiteral(" 17 ")), 17);
  EXPECT_EQ(ParseFieldAnswer(QStringLiteral("99999999")), 99999999);
  EXPECT_EQ(ParseFieldAnswer(QStringLiteral("123456789")), 12345678);  // cut to 8 characters
  for (const char* bad : {"", "abc", "1,5", "-3", "12a"})
    EXPECT_EQ(ParseFieldAnswer(QString::fromLatin1(bad)), std::nullopt) << bad;
}

// ---- Over the files

class JournalTest : public controll_test::DataFilesTest {
 protected:
  // The base SetUp comes first because Opened works through the fixture's controll_ and its data
  // directory.
  void SetUp() override {
    DataFilesTest::SetUp();
    journal_ = Opened(kTableJournal);
  }

  // A failed open is reported with the collected messages, but the view is returned all the same,
  // as EXPECT does not end the test. Each call gives a view of its own, which the tests use to act
  // as a second user of the same file.
  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = View(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Clear comes before the fields are set, so a view used for several records carries nothing over
  // from the last one. The returned position is what later calls use for direct reads and for
  // linking chain records.
  uint32_t Insert(TVAccess& view, const Values& values) {
    view.Clear();
    for (const auto& [name, value] : values) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0);
    return view.Position();
  }

  // The fields form a consistent entry: VAT is 19 % of the net and the gross is 119 %. The values
  // in more are laid over them last and so replace defaults. The order number is padded to ten
  // characters, which has to match the project's KEY where a test looks the project up.
  uint32_t Entry(const QString& konto, const QString& nr, int32_t date, int64_t kst = 0,
                 double netto = 1000, Values more = {}) {
    Values v = {{"DebKonto", S(konto)},
                {"DebName", S(QStringLiteral("Kunde ") + konto)},
                {"AuftragsNr", std::string("4711      ")},
                {"Drucknummer", S(nr)},
                {"NrKey", S(nr.left(9))},
                {"DruckNr", S(nr.left(8))},
                {"DruckDatum", int64_t(date)},
                {"DatumKey", int64_t(date)},
                {"Kostenstelle", kst},
                {"Warenwert", netto},
                {"MwStProzent1", 19.0},
                {"MwstWert1", netto * 0.19},
                {"Gesamtpreis", netto * 1.19}};
    for (auto& [k, val] : more) v[k] = val;
    return Insert(*journal_, v);
  }

  // KZ "D", the account and Extension 0 together are the key under which Umsatz reads this record
  // back.
  void Customer(const QString& konto) {
    auto view = Opened(kTableCustomer);
    Insert(*view, {{"KZ", std::string("D")}, {"Konto", S(konto)}, {"Extension", int64_t(0)}});
  }

  // The map is keyed by the trimmed document number, so entries sharing a number fall into one and
  // its size counts distinct numbers. The walk moves journal_ to another index and record; a
  // caller must not rely on its position afterwards.
  std::map<QString, int64_t> Marks(const char* mark) {
    std::map<QString, int64_t> marks;
    journal_->SetIndexNumber(3);
    for (int16_t s = journal_->GetFirst(); s == 0; s = journal_->GetNext())
      marks[QString::fromStdString(journal_->FieldText("Drucknummer")).trimmed()] =
          std::get<int64_t>(journal_->FieldValue(mark));
    return marks;
  }

  // The positions are kept in a vector so that an entry found twice stays visible. The status
  // check separates a scan that reached the end from one that an error broke off.
  std::vector<uint32_t> Scan(int key, const JournalRanges& r, const QString& filter) {
    JournalScan scan(*journal_, key, r, CostCentreFilter(filter));
    std::vector<uint32_t> found;
    while (scan.Next()) found.push_back(scan.Position());
    EXPECT_EQ(scan.Status(), btrieve::status::kEndOfFile);
    return found;
  }

  std::unique_ptr<TVAccess> journal_;
};

TEST_F(JournalTest, EverySortAndRangeFindsWhatAFullScanFinds) {
  const char* konten[] = {"10001", "10020", "10020", "10300", "20000", "9", "10020", "10100"};
  const int64_t kst[] = {0, 17, 18, 17, 0, 19, 18, 17};
  // The numbers run through R-100 to R-123 without a repeat, because 7 and 24 share no factor.
  // Days stay at 28 or below, so each month, February included, gets a valid date.
  for (int i = 0; i < 24; ++i) {
    const size_t k = size_t(i) % 8;
    Entry(QString::fromLatin1(konten[k]), QStringLiteral("R-%1").arg(100 + (i * 7) % 24),
          DateNo(2026, 1 + i % 12, 1 + (i * 5) % 28), kst[k]);
  }
  // The members are from and to for account, number and date, in that order. An empty text or a 0
  // leaves that side open, so the first range lets all entries through.
  const JournalRanges ranges[] = {
      {},
      {QStringLiteral("10020"), QStringLiteral("10300"), {}, {}, 0, 0},
      {QStringLiteral("10020"), {}, {}, {}, DateNo(2026, 4, 1), 0},
      {{}, QStringLiteral("10020"), QStringLiteral("R-105"), QStringLiteral("R-118"), 0, 0},
      {{}, {}, {}, {}, DateNo(2026, 3, 1), DateNo(2026, 8, 31)},
      {QStringLiteral("10001"),
       QStringLiteral("20000"),
       QStringLiteral("R-110"),
       {},
       DateNo(2026, 2, 1),
       DateNo(2026, 11, 30)},
      {QStringLiteral("99"), {}, {}, {}, 0, 0},
  };
  const QString filters[] = {QString(), QStringLiteral("17;18"), QStringLiteral(";;"),
                             QStringLiteral("19")};

  // Every entry with its fields, read once.
  std::vector<std::pair<uint32_t, print::TJournalEntry>> all;
  // The comparison needs a plain walk that uses neither ranges nor filter, so that a mistake in a
  // scan's start or stop cannot show up on both sides.
  journal_->SetIndexNumber(0);
  for (int16_t s = journal_->GetFirst(); s == 0; s = journal_->GetNext())
    all.emplace_back(journal_->Position(), print::ReadJournalEntry(*journal_, false));
  // An incomplete walk would shrink the expected sets and the comparison below would mean little,
  // so the test ends here.
  ASSERT_EQ(all.size(), 24u);

  for (int key : {kJournalKeyCustomer, kJournalKeyNumber, kJournalKeyDate}) {
    for (size_t r = 0; r < std::size(ranges); ++r) {
      for (const QString& filter : filters) {
        // Each entry is judged singly by Passes and Contains. A scan may start and stop early on
        // its own key, but has to arrive at the same set for all three keys.
        std::set<uint32_t> expected;
        const CostCentreFilter f(filter);
        for (const auto& [position, e] : all)
          if (f.Passes(e.kostenstelle) && ranges[r].Contains(e)) expected.insert(position);
        const std::vector<uint32_t> found = Scan(key, ranges[r], filter);
        EXPECT_EQ(std::set<uint32_t>(found.begin(), found.end()), expected)
            << "key " << key << " range " << r << " filter " << filter.toStdString();
        // The set above hides repeats; the equal count proves that no entry came up twice.
        EXPECT_EQ(found.size(), expected.size());
      }
    }
  }
  // ";;" takes the entries without cost centre only, "17;18" those of either.
  EXPECT_EQ(Scan(0, {}, QStringLiteral(";;")).size(), 6u);
  // The accounts repeat in groups of eight, three times over. Two of each eight have cost centre
  // 0, which gives 6, and five have 17 or 18, which gives 15.
  EXPECT_EQ(Scan(0, {}, QStringLiteral("17;18")).size(), 15u);
}

TEST_F(JournalTest, TheDeleteListStopsAtItsLastRow) {
  TVAccessTransaction t;
  ASSERT_EQ(t.Begin(), 0);
  // The loop runs to kDeleteListRows inclusive, so there is one entry more than the list takes.
  // Five digits with leading zeros make the order by text the same as by number, and the entry
  // left out is the one with the highest number.
  for (int i = 0; i <= kDeleteListRows; ++i)
    Entry(QStringLiteral("10020"), QStringLiteral("R-%1").arg(i, 5, 10, QChar(u'0')),
          DateNo(2026, 3, 2));
  ASSERT_EQ(t.Commit(), 0);
  JournalScan scan(*journal_, kJournalKeyNumber, {}, {});
  const auto rows = FillDeleteList(scan);
  ASSERT_EQ(rows.size(), size_t(kDeleteListRows));
  EXPECT_EQ(rows.back().number, QStringLiteral("R-09999"));
  EXPECT_EQ(rows.front().date, QStringLiteral("02.03.2026"));
}

TEST_F(JournalTest, ARowGoesOnlyWhileItsEntryKeepsItsNumber) {
  Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2));
  const uint32_t renumbered =
      Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 3, 2));
  int emptyNumbers = 0;
  Entry(QStringLiteral("10020"), QString(), DateNo(2026, 3, 2));
  JournalScan scan(*journal_, kJournalKeyNumber, {}, {});
  // The callback is told of an entry with an empty number, but the entry still gets its row: three
  // rows, one call.
  const auto rows = FillDeleteList(scan, [&] { ++emptyNumbers; });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(emptyNumbers, 1);

  // Another workstation renumbers R-2 meanwhile.
  auto other = Opened(kTableJournal);
  // The second view changes the record behind the list's back: the row for R-2 still holds the old
  // number while the file has R-20.
  other->SetPosition(renumbered);
  ASSERT_EQ(other->GetDirect(), 0);
  other->SetFieldValue("Drucknummer", std::string("R-20"));
  ASSERT_EQ(other->Update(), 0);

  // The result of find_if is dereferenced unchecked, so the number asked for must be in the list.
  const auto byNumber = [&](const char* n) {
    return *std::find_if(rows.begin(), rows.end(),
                         [&](const DeleteListRow& r) { return r.number == QLatin1String(n); });
  };
  EXPECT_EQ(DeleteRowEntry(*journal_, byNumber("R-1")), RowDeletion::kDeleted);
  EXPECT_EQ(DeleteRowEntry(*journal_, byNumber("R-2")), RowDeletion::kChanged);
  EXPECT_EQ(DeleteRowEntry(*journal_, byNumber("R-1")), RowDeletion::kChanged);  // gone
  // What remains is R-20 and the entry without number, which stands in the map under an empty key.
  EXPECT_EQ(Marks("FMerk").size(), 2u);
  EXPECT_EQ(Marks("FMerk").count(QStringLiteral("R-20")), 1u);
}

TEST_F(JournalTest, ADeletionWithAFilterTakesOnlyTheListedEntries) {
  Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2), 17);
  Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 3, 2), 18);
  Entry(QStringLiteral("10020"), QStringLiteral("R-3"), DateNo(2026, 3, 2), 0);
  JournalScan scan(*journal_, kJournalKeyCustomer, {}, CostCentreFilter(QStringLiteral("17")));
  const auto rows = FillDeleteList(scan);
  // The deletion works from the rows, not from the filter or the scan, so R-2 and R-3 stay
  // although they belong to the same customer.
  EXPECT_EQ(DeleteListedEntries(*journal_, rows), 1);
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-2", 0}, {"R-3", 0}}));
}

TEST_F(JournalTest, TheWholeJournalGoesOnlyWhileNobodyElseHasItOpen) {
  const uint32_t first = Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2));
  Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 3, 2));
  // The path is read while the journal is open, since it is needed after Close.
  const QString path = QString::fromStdString(journal_->Location());
  {
    receivables_test::RecordLockHolder holder;
    ASSERT_EQ(holder.Hold(*journal_, first), QByteArray("0"));
    // The test's own view is closed first; otherwise it would itself stand in the way, and the
    // refusal would say nothing about the holder.
    journal_->Close();
    const int16_t status = DeleteWholeJournal(path);
    EXPECT_NE(status, 0);
    ASSERT_TRUE(holder.Release());
  }
  // The refused deletion must have left both entries in place. The view then has to be closed
  // again before the second attempt, which succeeds now that the holder has let go.
  journal_ = Opened(kTableJournal);
  EXPECT_EQ(Marks("FMerk").size(), 2u);
  journal_->Close();
  EXPECT_EQ(DeleteWholeJournal(path), 0);
  journal_ = Opened(kTableJournal);
  EXPECT_TRUE(Marks("FMerk").empty());
}

TEST_F(JournalTest, MarksAndNumberFieldsAreReset) {
  Values marked = {{"FMerk", int64_t(255)}, {"DMerk", int64_t(255)}, {"OPUebernahme", int64_t(1)}};
  const uint32_t a =
      Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2), 0, 10, marked);
  Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 3, 2), 0, 10, marked);
  JournalScan scan(*journal_, kJournalKeyNumber, {}, {});
  auto rows = FillDeleteList(scan);
  ASSERT_EQ(rows.size(), 2u);
  // The rows are passed along so that their handedOver flags follow the file; the list can be
  // shown again without a new scan.
  ResetMarks(*journal_, rows, JournalMark::kAccounting);
  EXPECT_FALSE(rows[0].handedOver);
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-1", 0}, {"R-2", 0}}));
  ASSERT_TRUE(ResetMark(*journal_, a, JournalMark::kOpenItems));
  EXPECT_EQ(Marks("OPUebernahme"), (std::map<QString, int64_t>{{"R-1", 0}, {"R-2", 1}}));
  // Resetting one kind of mark leaves the others alone: DMerk is still 255 after the accounting
  // and the open-items marks of R-1 were cleared.
  EXPECT_EQ(Marks("DMerk").at(QStringLiteral("R-1")), 255);

  int32_t stored = 0;
  // The value goes through stored, so the test sees what the field really took. 99999999 is the
  // largest number that eight characters can hold.
  ASSERT_TRUE(StoreNumberField(*journal_, a, JournalNumberField::kKostenstelle, 99999999, &stored));
  EXPECT_EQ(stored, 99999999);
}

class JournalRunTest : public JournalTest {
 protected:
  // One whole run in document number order, with bube_ as booking file unless the options name
  // another. The totals are copied before Finish. The accounts come from Firm(), so 8400, 8401 and
  // 8999 in the expected lines have their origin there.
  QStringList Run(bool handOver, JournalRunOptions options = {}) {
    options.handOver = handOver;
    options.key = kJournalKeyNumber;
    if (options.bookingFile.isEmpty()) options.bookingFile = bube_;
    TJournalRun run(controll_, *journal_, {messages_, {}});
    BookingFirmValues firm = Firm();
    run.Start(options, firm);
    // A row that was booked before gets a "*" behind its number, which lets one list show both the
    // order and the state.
    QStringList numbers;
    while (run.Next()) numbers << run.Row().number + (run.Row().booked ? "*" : "");
    totals_ = run.Totals();
    run.Finish();
    return numbers;
  }
  // A file that cannot be opened gives an empty list just like an empty file; a test that cares
  // about the difference asks QFile::exists. Empty pieces, such as the one behind the last line
  // end, are dropped.
  QStringList FileLines() {
    QFile f(bube_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }
  // The customer is fixed to 10020, so a test has to create that one before it asks. The field
  // name picks the yearly total or the figure of one month.
  double Umsatz(const char* field) {
    auto view = Opened(kTableCustomer);
    view->Clear();
    view->SetFieldValue("KZ", std::string("D"));
    view->SetFieldValue("Konto", std::string("10020"));
    view->SetFieldValue("Extension", int64_t(0));
    EXPECT_EQ(view->GetEqual(), 0);
    return std::get<double>(view->FieldValue(field));
  }
  // This initialiser runs when the fixture is constructed, before SetUp, so Root() has to be
  // usable by then.
  QString bube_ = Root() + QStringLiteral("BUBE.TXT");
  JournalTotals totals_;
};

TEST_F(JournalRunTest, APreviewHandsNothingOverAndThePrintDoesOnce) {
  Customer(QStringLiteral("10020"));
  Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2), 0, 1000);
  Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 5, 9), 0, 500);
  Entry(QStringLiteral("10020"), QStringLiteral("R-3"), 0, 0, 100);  // no date
  EXPECT_EQ(Run(false), (QStringList{"R-1", "R-2", "R-3"}));
  EXPECT_FALSE(QFile::exists(bube_));
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-1", 0}, {"R-2", 0}, {"R-3", 0}}));

  EXPECT_EQ(Run(true), (QStringList{"R-1", "R-2", "R-3"}));
  // The totals are in cents and take in the undated entry: 1000 + 500 + 100 = 1600,00.
  EXPECT_EQ(totals_.netto, 160000);
  EXPECT_EQ(FileLines().size(), 2);
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-1", 255}, {"R-2", 255}, {"R-3", 0}}));
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("R-3"))) << AllMessages().toStdString();
  // Turnover per month, booked once.
  EXPECT_DOUBLE_EQ(Umsatz("Umsatz"), 1600);
  // The 100,00 of R-3 count towards the 1600 in Umsatz, but without a date they belong to no
  // month: March holds 1000 and May 500.
  EXPECT_DOUBLE_EQ(Umsatz("Umsatzmo3"), 1000);
  EXPECT_DOUBLE_EQ(Umsatz("Umsatzmo5"), 500);
  EXPECT_EQ(Marks("DMerk"), (std::map<QString, int64_t>{{"R-1", 255}, {"R-2", 255}, {"R-3", 255}}));

  // Booked entries are shown only when asked for, and never handed over again.
  EXPECT_EQ(Run(true), (QStringList{"R-3"}));
  // FMerk and DMerk work apart from each other. R-3 comes up again because its hand-over mark is
  // still 0, yet its turnover is not added a second time since DMerk is 255.
  JournalRunOptions booked;
  booked.showBooked = true;
  EXPECT_EQ(Run(true, booked), (QStringList{"R-1*", "R-2*", "R-3"}));
  EXPECT_EQ(FileLines().size(), 2);
  EXPECT_DOUBLE_EQ(Umsatz("Umsatz"), 1600);
}

TEST_F(JournalRunTest, EntriesWithoutCustomerArePrintedButNotHandedOver) {
  Customer(QStringLiteral("10020"));
  Entry(QString(), QStringLiteral("R-1"), DateNo(2026, 3, 2));
  Entry(QStringLiteral("55555"), QStringLiteral("R-2"), DateNo(2026, 3, 2));
  Entry(QStringLiteral("55555"), QStringLiteral("R-3"), DateNo(2026, 3, 2));
  Entry(QStringLiteral("10020"), QString(), DateNo(2026, 3, 2), 0, 10, {{"NrKey", std::string()}});
  // The answers are taken in the order the questions come up. The run goes by number, so the entry
  // without one is met before R-2.
  messages_->QueueAnswer(MessageAnswer::Ok);      // the empty number
  messages_->QueueAnswer(MessageAnswer::Ignore);  // the first unknown customer
  // All four entries are listed, though three of them have no customer record to book on. The
  // single line in the file belongs to customer 10020.
  EXPECT_EQ(Run(true).size(), 4);
  EXPECT_EQ(FileLines().size(), 1);  // the entry without number is still processed
  const QString all = AllMessages();
  EXPECT_EQ(all.count(QStringLiteral("Kundenadresse: \"55555\" nicht gefunden!")), 1);
  EXPECT_EQ(all.count(QStringLiteral("Achtung: Es wurde mindestens ein Eintrag gefunden")), 1);
  EXPECT_EQ(all.count(QStringLiteral("Mindestens eine Rechnung")), 1);
  EXPECT_EQ(Marks("FMerk").at(QStringLiteral("R-2")), 0);
}

TEST_F(JournalRunTest, AFileThatCannotBeWrittenIsNamedAndMarksNothing) {
  Customer(QStringLiteral("10020"));
  Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2));
  JournalRunOptions options;
  // The directory does not exist, so opening the file already fails. The entry keeps its mark at 0
  // and can be handed over by a later run.
  options.bookingFile = Root() + QStringLiteral("missing/BUBE.TXT");
  Run(true, options);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("missing/BUBE.TXT")))
      << AllMessages().toStdString();
  EXPECT_EQ(Marks("FMerk").at(QStringLiteral("R-1")), 0);
  EXPECT_EQ(Marks("DMerk").at(QStringLiteral("R-1")), 255);  // the turnover still books
}

TEST_F(JournalRunTest, AWriteErrorStopsTheFileAndLeavesTheEntriesUnmarked) {
  // On Linux, /dev/full can be opened but refuses each write as if the disk were full. That
  // reaches the error after a successful open, which a missing directory cannot.
  if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  Customer(QStringLiteral("10020"));
  Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2));
  Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 3, 2));
  JournalRunOptions options;
  options.bookingFile = QStringLiteral("/dev/full");
  EXPECT_EQ(Run(true, options).size(), 2);
  // Two entries were due for the file, but the failure is reported once and not per entry.
  EXPECT_EQ(AllMessages().count(QStringLiteral("/dev/full")), 1) << AllMessages().toStdString();
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-1", 0}, {"R-2", 0}}));
}

TEST_F(JournalRunTest, TheRevenueSplitFollowsTheProjectsChain) {
  Customer(QStringLiteral("10020"));
  auto materials = Opened(kTableMaterial);
  // MAT-A brings its own account and VAT key 1. MAT-B has account 0 and key 3, so its share goes
  // to the firm's account at 7 %.
  Insert(*materials,
         {{"M_Konto", std::string("MAT-A")}, {"ErloesKto", int64_t(8400)}, {"Mwst", int64_t(1)}});
  Insert(*materials,
         {{"M_Konto", std::string("MAT-B")}, {"ErloesKto", int64_t(0)}, {"Mwst", int64_t(3)}});
  auto chain = Opened(kTablePosition);
  // Each position gets quantity and factor 1 and counts as not yet printed; more replaces these
  // defaults. The link to the next position is missing here, because its record number is not
  // known until it has been inserted.
  const auto position = [&](const char* posNr, const char* kennung, Values more) {
    Values v = {{"KZ", std::string("P")},
                {"KOMMNR", std::string("4711")},
                {"LOSNR", std::string("01")},
                {"TITELNR", std::string("01")},
                {"POSNR", std::string(posNr)},
                {"KENNUNG", std::string(kennung)},
                {"STATDR", int64_t(0)},
                {"MENGE01", 1.0},
                {"FAKTOR21", 1.0}};
    for (auto& [k, val] : more) v[k] = val;
    return Insert(*chain, v);
  };
  // A material position: round(round(100 * 1.25 * 1) * 2) = 250,00.
  const uint32_t p1 = position("0001", "M",
                               {{"POS_KONTO", std::string("MAT-A")},
                                {"MENGE01", 2.0},
                                {"NETTO21", 100.0},
                                {"FAKTOR21", 1.25}});
  // A fixed-price service of 300,00 shared by its material lines' nets 30 and 10.
  const uint32_t p2 =
      position("0002", "S", {{"FESTON1", true}, {"GESAMT", 300.0}, {"MENGE01", 1.0}});
  // Printed already: left out.
  const uint32_t p3 =
      position("0003", "M",
               {{"POS_KONTO", std::string("MAT-A")}, {"STATDR", int64_t(1)}, {"NETTO21", 999.0}});
  // The positions are linked p1 to p2 to p3 through NAECHST. p3 has to hang in the chain, or
  // leaving it out would prove nothing about STATDR.
  for (auto [from, to] : {std::pair{p1, p2}, std::pair{p2, p3}}) {
    chain->SetPosition(from);
    ASSERT_EQ(chain->GetDirect(), 0);
    chain->SetFieldValue("NAECHST", int64_t(to));
    ASSERT_EQ(chain->Update(), 0);
  }
  auto parts = Opened(kTablePositionParts);
  // The elements of a braced list are evaluated from left to right, so ++n has run before Menge1
  // looks at n. MAT-A gets quantity 3 and a net of 30, MAT-B quantity 1 and 10; the 300,00 are
  // shared as 225,00 and 75,00.
  int n = 0;
  for (const char* konto : {"MAT-A", "MAT-B"}) {
    Insert(*parts, {{"KommNr", std::string("4711")},
                    {"Losnr", std::string("01")},
                    {"Titel", std::string("01")},
                    {"PosNR", std::string("0002")},
                    {"Naechst", int64_t(++n)},
                    {"Art1", std::string("M")},
                    {"Konto", std::string(konto)},
                    {"Preis2_1", 10.0},
                    {"Fakt1", 1.0},
                    {"Menge1", n == 1 ? 3.0 : 1.0}});
  }
  auto projects = Opened(kTableProject);
  // KEY is padded just like the AuftragsNr that Entry writes. ERSTEPOS leads to the first
  // position, and BETR1 supplies the subject of the lines.
  Insert(*projects, {{"KEY", std::string("4711      ")},
                     {"BETR1", std::string("Neubau Halle")},
                     {"AUFEBENE", int64_t(1)},
                     {"MULTIPL21", 1.0},
                     {"ERSTEPOS", int64_t(p1)}});

  // The split has to be switched on before Run. The rates match the materials' keys: key 1 finds
  // 19 and key 3 finds 7.
  controll_.Firm().Settings.ErloseKtoSplitt = true;
  controll_.Firm().Settings.MwStS = {19, 0, 7, 0, 0};
  // 475,00 + 90,25 on 8400 and 75,00 + 5,25 on the firm's Ekto2: 645,50.
  Entry(QStringLiteral("10020"), QStringLiteral("R-1"), DateNo(2026, 3, 2), 0, 550,
        {{"TRechNr", int64_t(1)}, {"MwstWert1", 95.5}, {"Gesamtpreis", 645.5}});
  Entry(QStringLiteral("10020"), QStringLiteral("R-2"), DateNo(2026, 3, 2), 0, 550,
        {{"TRechNr", int64_t(1)}, {"MwstWert1", 95.5}, {"Gesamtpreis", 645.51}});
  // R-1 equals the chain's sum of 645,50 and gives two lines. R-2 is one cent higher and needs a
  // third.
  Run(true);
  const QStringList row1 = {"02.03.2026", "R-1",   "10020", "8400", "Neubau Halle",
                            "565,25",     "19,00", "90,25", "",     "",
                            "",           ""};
  const QStringList row2 = {
      "02.03.2026", "R-1", "*", "8401", "Neubau Halle", "80,25", "7,00", "5,25", "", "", "", ""};
  // The chain yields the same two rows for R-2, so its lines differ from those of R-1 just in the
  // number. The spare cent follows on 8999.
  QStringList second1 = row1, second2 = row2;
  second1[1] = second2[1] = QStringLiteral("R-2");
  EXPECT_EQ(FileLines(), (QStringList{Line(row1), Line(row2), Line(second1), Line(second2),
                                      Line({"02.03.2026", "R-2", "*", "8999", "Neubau Halle",
                                            "0,01", "19,00", "0,00", "", "", "", ""})}));
}

}  // namespace
