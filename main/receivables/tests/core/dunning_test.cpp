// The dunning rules: an item's raised level, fee, interest and due test, the list of the letters'
// items over a real open-items file, the lines a letter is printed in, the letters' placeholders,
// and the texts, colours, level change and deletion of the dunning and history grids.

#include <gtest/gtest.h>

#include <QDate>
#include <QTextDocument>
#include <string>
#include <vector>

#include "DunningItems.h"
#include "OpenItemFiles.h"
#include "receivables/core/Dunning.h"

namespace {

using namespace receivables;

using receivables_test::Day;

OpenItem Item(const char* konto, const char* nr, double open, int level = 0) {
  return receivables_test::DunningItem(konto, nr, open, level);
}

TDunningOptions Options() {
  return receivables_test::DunningOptions();
}

// Each row is one call on a fresh item with 1000 open. The flag due is both the expected return
// value and the switch between the two groups of checks in the loop.
struct ProcessCase {
  const char* name;
  int level;
  bool raise;
  int64_t minimumCents;
  double cutOff;
  bool due;
  // Checked for refused items too. In the last row the level goes from 0 to 1 although the call
  // returns false, so the level is raised before the due test and a caller must not read a raised
  // level as a sent reminder.
  int levelAfter;
  int64_t feeCents;  // the letter's fee
};

// The fee follows the level after raising: 500, 1000 and 1500 cents for levels 1 to 3. Level 4 has
// no fee of its own and takes the 1500 of level 3.
TEST(DunningItem, LevelsFeesAndTheDueTest) {
  const ProcessCase cases[] = {
      {"level 0 without raising is never due", 0, false, 0, Day(2026, 3, 31), false, 0, 0},
      {"level 0 raised becomes the first reminder", 0, true, 0, Day(2026, 3, 31), true, 1, 500},
      {"level 2 kept", 2, false, 0, Day(2026, 3, 31), true, 2, 1000},
      {"the third reminder raised to legal action", 3, true, 0, Day(2026, 3, 31), true, 4, 1500},
      {"legal action is the highest level", 4, true, 0, Day(2026, 3, 31), true, 4, 1500},
      {"below the minimum amount", 1, false, 100001, Day(2026, 3, 31), false, 1, 0},
      {"the minimum amount itself", 1, false, 100000, Day(2026, 3, 31), true, 1, 500},
      {"cut off before the due date", 0, true, 0, Day(2026, 2, 28), false, 1, 0},
  };
  for (const ProcessCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenItem item = Item("10000", "R1", 1000, c.level);
    TDunningOptions options = Options();
    options.raiseLevel = c.raise;
    // The limit is compared in cents and is inclusive: 1000 open is 100000, so a minimum of 100000
    // still passes and 100001 does not.
    options.minimumCents = c.minimumCents;
    options.cutOff = c.cutOff;
    TDunningLetter letter;
    EXPECT_EQ(ProcessDunningItem(item, options, letter, Day(2026, 1, 1)), c.due);
    EXPECT_EQ(item.Mahnstufe, c.levelAfter);
    EXPECT_EQ(letter.feeCents, c.feeCents);
    if (c.due) {
      // The item keeps dates and fees for three levels only, so level 4 writes into the third
      // slot: min(4, 3) - 1 is index 2. A due item has at least level 1, which keeps the index
      // from going below 0.
      const int n = std::min(c.levelAfter, 3);
      EXPECT_EQ(item.Mahndate[size_t(n - 1)], c.cutOff);
      // The item holds its fee as a currency amount and the letter holds cents, so the item's
      // value is converted before the two are compared.
      EXPECT_EQ(Cents(item.Mahngebuehr[size_t(n - 1)]), c.feeCents);
      EXPECT_EQ(item.beruecksichtigt, c.cutOff);
      EXPECT_EQ(item.Zahlungsfrist, 14);
      EXPECT_EQ(item.Faellig, 14);
      // On a first pass the date waited for is the item's own due date. A later reminder replaces
      // it with the deadline of the reminder before, as the interest test shows.
      EXPECT_EQ(item.ZlGerWartet, item.Zieldatum);
      EXPECT_EQ(letter.openCents, 100000);
    } else {
      // A refused item must leave no trace beyond its level: no date, no fee, and nothing added to
      // the letter's open sum.
      EXPECT_EQ(item.beruecksichtigt, 0);
      EXPECT_EQ(item.Mahndate, (std::array<double, 3>{}));
      EXPECT_EQ(letter.openCents, 0);
    }
  }
}

TEST(DunningItem, DefaultInterestRunsFromTheLastChargedDate) {
  TDunningOptions options = Options();
  options.interest = true;
  options.interestRate = 8;
  // The threshold is met by the level after raising: the item is stored at level 0, becomes 1 and
  // is charged at once.
  options.interestFromLevel = 1;

  // 1 March to 31 March: 8 x 1000 x 0.01 x 30 / 360 = 6.67.
  OpenItem first = Item("10000", "R1", 1000, 0);
  // This letter is passed to both calls below, so its interest is expected to grow from one to the
  // next.
  TDunningLetter letter;
  ASSERT_TRUE(ProcessDunningItem(first, options, letter, 0));
  EXPECT_EQ(Cents(first.VerzugsZins[0]), 667);
  EXPECT_EQ(Cents(first.VZinsen), 667);
  EXPECT_EQ(letter.interestCents, 667);

  // The second reminder, 14 days of grace and 30 days later, charges the days since then only.
  TDunningOptions later = options;
  // The cut-off moves from 31 March to 30 April, again 30 days, so the second charge is 6.67 as
  // well. Counting from the due date again would charge 60 days, 13.33.
  later.cutOff = Day(2026, 4, 30);
  ASSERT_TRUE(ProcessDunningItem(first, later, letter, 0));
  EXPECT_EQ(first.Mahnstufe, 2);
  EXPECT_EQ(Cents(first.VerzugsZins[1]), 667);
  // 31 March plus the 14 days granted by the first reminder gives 14 April.
  EXPECT_EQ(first.ZlGerWartet, Day(2026, 4, 14));
  // The two charges of 667 together; the first one is not counted again.
  EXPECT_EQ(letter.interestCents, 1334);

  // Below "ab Mahnstufe" nothing is charged.
  OpenItem low = Item("10000", "R2", 1000, 0);
  options.interestFromLevel = 2;
  TDunningLetter none;
  // The item is still due: a level below the interest threshold stops the interest, not the
  // reminder.
  ASSERT_TRUE(ProcessDunningItem(low, options, none, 0));
  EXPECT_EQ(low.VZinsen, 0);
  EXPECT_EQ(none.interestCents, 0);
}

TEST(DunningItem, CandidatesAreMarkedOutgoingItems) {
  TDunningOptions options = Options();
  OpenItem unmarked = Item("10000", "R1", 100);
  unmarked.nunmahnen = 0;
  EXPECT_FALSE(IsDunningCandidate(unmarked, options, 0));
  // The option stays off for the rest of the test, so the incoming item below is refused for its
  // direction alone and not for a missing mark.
  options.markedOnly = false;
  EXPECT_TRUE(IsDunningCandidate(unmarked, options, 0));
  OpenItem incoming = Item("70000", "E1", 100);
  incoming.EinAus = kIncoming;
  EXPECT_FALSE(IsDunningCandidate(incoming, options, 0));
}

class DunningFileTest : public receivables_test::OpenItemFiles {};

// Ids follow the order of insertion, so R2 has id 1 and R1 has id 2. The checks below tell the
// sort order from these ids.
TEST_F(DunningFileTest, TheListGroupsByTheWholeAccountInTheChosenOrder) {
  OpenItem a2 = Item("10000", "R2", 50);
  a2.Belegdatum = Day(2026, 2, 5);
  Insert(a2);
  Insert(Item("10000", "R1", 300));
  Insert(Item("100001", "R3", 20));
  Insert(Item("100002", "R4", 70));
  OpenItem notDue = Item("10000", "R5", 80);
  // One day after the cut-off of 31 March, so the item is left out of a list that takes its
  // account's other items.
  notDue.Zieldatum = Day(2026, 4, 1);
  Insert(notDue);
  OpenItem incoming = Item("70000", "E1", 90);
  incoming.EinAus = kIncoming;
  Insert(incoming);

  int16_t status = -1;
  std::vector<TDunningEntry> entries = BuildDunningList(*items_, Options(), 0, &status);
  EXPECT_EQ(status, 0);
  // Six-digit accounts keep their own letters; within an account by document date.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].account, QStringLiteral("10000"));
  EXPECT_EQ(entries[0].id, 2);
  EXPECT_EQ(entries[1].id, 1);
  EXPECT_EQ(entries[2].account, QStringLiteral("100001"));
  EXPECT_EQ(entries[3].account, QStringLiteral("100002"));
  // The bar after the number matters: a plain prefix of 10000 would also match 100001 and 100002.
  EXPECT_TRUE(entries[0].Text().startsWith(QStringLiteral("10000|")));
  EXPECT_TRUE(entries[0].Text().endsWith(QStringLiteral("|>1")));
  EXPECT_EQ(LetterLevel(entries, 2, true), 1);

  // "noch offen" reaches every outgoing item, ordered by amount within the account.
  TDunningOptions byAmount = Options();
  // Sorting by amount turns the two items of account 10000 round: 50 comes before 300, while the
  // document date had put id 2 first.
  byAmount.sort = 3;
  entries = BuildDunningList(*items_, byAmount, 0);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].id, 1);  // 50,00
  EXPECT_EQ(entries[1].id, 2);  // 300,00
}

}  // namespace

namespace {

// Runs the letters over items held in memory instead of a file. An item's id is its position plus
// 1, which the loading callback turns back into an index.
struct RunFixture {
  std::vector<OpenItem> items;
  std::vector<int32_t> planned;

  // Both callbacks capture this fixture by pointer, so it has to outlive the run that is returned.
  // The list planned is not emptied here and would go on growing over several runs.
  TDunningRun Run(const TDunningOptions& options, bool perItem) {
    std::vector<TDunningEntry> entries;
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].ID = int32_t(i + 1);
      entries.push_back(
          {items[i].Konto, QString::number(i), items[i].Mahnstufe + 1, 0, items[i].ID});
    }
    return TDunningRun(
        entries, options, 0, perItem,
        [this](const TDunningEntry& e) -> std::optional<OpenItem> {
          // Returns a copy, so levels raised while printing do not reach the stored items and a
          // second run starts from the same levels.
          return items[size_t(e.id - 1)];
        },
        [this](const TDunningEntry&, const OpenItem& item) { planned.push_back(item.ID); });
  }
};

// Takes lines until the run has none left and joins their band names. Each name is followed by a
// space, hence the space at the end of the expected texts. The run is used up afterwards.
std::string Bands(TDunningRun& run, std::vector<TLetterLine>* lines = nullptr) {
  std::string bands;
  while (std::optional<TLetterLine> line = run.Next()) {
    bands += BandOf(line->step).toStdString() + " ";
    if (lines) lines->push_back(*line);
  }
  return bands;
}

// The items of account 10000 rise to levels 1 and 2, so the letter charges 1000 once, not 500 +
// 1000. The open amounts are added up: 100 + 200 gives 30000 cents.
TEST(DunningLetters, ACollectedLetterTakesTheHighestLevelsFeeAndTexts) {
  RunFixture f;
  f.items = {Item("10000", "R1", 100, 0), Item("10000", "R2", 200, 1), Item("20000", "R3", 40, 0)};
  TDunningRun run = f.Run(Options(), false);
  std::vector<TLetterLine> lines;
  EXPECT_EQ(Bands(run, &lines),
            "Vortext OPPosHeader Position Position OPSummary Text "
            "Vortext OPPosHeader Position OPSummary Text ");
  EXPECT_EQ(run.Letters(), 2);
  // Index 4 is the first letter's summary, after the intro, the header and two positions; index 6
  // is the second letter's intro.
  const TLetterLine& summary = lines[4];
  EXPECT_EQ(summary.letterLevel, 2);
  // The intro already carries level 2 although the first item only reaches level 1, so the
  // letter's level must be known before its positions are worked through.
  EXPECT_EQ(lines[0].letterLevel, 2);
  EXPECT_EQ(summary.letter.feeCents, 1000);
  EXPECT_EQ(summary.letter.openCents, 30000);
  EXPECT_EQ(Cents(summary.item.MahnGebGes), 1000);
  EXPECT_EQ(Cents(summary.item.offengesamt), 30000);
  EXPECT_TRUE(lines[6].newLetter);
  EXPECT_EQ(lines[6].letter.feeCents, 500);
  // Every printed item is handed to the second callback once, in the order of the list.
  EXPECT_EQ(f.planned, (std::vector<int32_t>{1, 2, 3}));
}

TEST(DunningLetters, EachItemALetterOfItsOwn) {
  RunFixture f;
  f.items = {Item("10000", "R1", 100, 0), Item("10000", "R2", 200, 1)};
  TDunningOptions single = Options();
  single.collect = false;
  TDunningRun apart = f.Run(single, false);
  EXPECT_EQ(Bands(apart),
            "Vortext OPPosHeader Position OPSummary Text "
            "Vortext OPPosHeader Position OPSummary Text ");
  // A layout of its own per item: one intro band per item.
  TDunningRun perItem = f.Run(Options(), true);
  std::vector<TLetterLine> lines;
  EXPECT_EQ(Bands(perItem, &lines), "Vortext Vortext ");
  EXPECT_EQ(lines[0].letterLevel, 1);
  EXPECT_EQ(lines[1].letterLevel, 2);
  // An empty list prints nothing.
  RunFixture empty;
  TDunningRun none = empty.Run(Options(), false);
  EXPECT_EQ(Bands(none), "");
}

// The placeholders are replaced inside the document, so the result is read back from it. The fixed
// day 31.03.2026 is the base for the payment deadline.
QString Filled(const QString& text, const OpenItem& item) {
  QTextDocument doc;
  doc.setPlainText(text);
  FillPlaceholders(doc, item, Day(2026, 3, 31));
  return doc.toPlainText();
}

// One placeholder begins like another: replacing #bezahlt inside #bezahltskonto would leave
// "150,50skonto". Case counts as well, so #Bezahlt stays as it is.
TEST(DunningLetters, PlaceholdersAreMatchedWhole) {
  OpenItem item = Item("10000", "R1", 1000, 2);
  item.Bezahlt = 150.5;
  item.BezahltSkonto = 3.25;
  item.Mahndate[1] = Day(2026, 3, 31);
  item.Zahlungsfrist = 14;
  EXPECT_EQ(Filled(QStringLiteral("#bezahlt/#bezahltskonto/#Bezahlt"), item),
            QStringLiteral("150,50/3,25/#Bezahlt"));
  // The deadline is the given day plus 14 days, 14.04.2026. The placeholders count the levels from
  // 1, so #mahndatum2 reads index 1. The unset first date is 0 and prints as day zero, 30.12.1899,
  // not as the dash the grids show.
  EXPECT_EQ(
      Filled(QStringLiteral("#konto #name: #nochoffen bis #zahlungsfrist (#mahnstufe, "
                            "#mahndatum2, #mahndatum1)"),
             item),
      QStringLiteral("10000 Kunde 10000: 1000,00 bis 14.04.2026 (2, 31.03.2026, 30.12.1899)"));
}

TEST(DunningGrids, CellTextsAndColours) {
  EXPECT_EQ(GridDateText(0), QStringLiteral("-"));
  EXPECT_EQ(GridDateText(Day(2026, 3, 1)), QStringLiteral("01.03.2026"));
  EXPECT_EQ(GridAmountText(1234.5), QStringLiteral("1234,50"));
  EXPECT_EQ(GridAmountText(-2), QStringLiteral("-2,00"));
  EXPECT_EQ(EditedAtText(QStringLiteral("28.12.2026 14:05:33")), QStringLiteral("28.12.26 14:05"));
  EXPECT_EQ(EditedAtText(QString()), QString());
  EXPECT_EQ(HistoryStatusText(1), QStringLiteral("verbucht"));
  EXPECT_EQ(HistoryStatusText(9), QStringLiteral("ausgebucht"));
  // A status without a text of its own is shown as its number.
  EXPECT_EQ(HistoryStatusText(0), QStringLiteral("0"));
  EXPECT_EQ(DirectionText(QStringLiteral("E")), QStringLiteral("E"));
  EXPECT_EQ(DirectionText(QString()), QStringLiteral("-"));

  OpenItem item = Item("10000", "R1", 10, 2);
  item.Mahndate = {Day(2026, 1, 1), Day(2026, 2, 1), 0};
  item.RADate = Day(2026, 5, 1);
  // The date shown belongs to the current level: level 2 reads index 1, not the latest or the
  // first date.
  EXPECT_EQ(DunningDateText(item), QStringLiteral("01.02.2026"));
  item.Mahnstufe = 3;
  // An unset date gives an empty text here, unlike GridDateText, which gives a dash for 0.
  EXPECT_EQ(DunningDateText(item), QString());
  item.Mahnstufe = 4;
  // Level 4 has no slot among the three dates and takes its date from RADate.
  EXPECT_EQ(DunningDateText(item), QStringLiteral("01.05.2026"));

  // The first argument, 0 or 1, chooses the stronger or the paler shade of a row; the level only
  // decides the font colour, and below level 3 none is set.
  EXPECT_EQ(DunningRowColours(0, 1).background, QColor(204, 255, 255));
  EXPECT_EQ(DunningRowColours(1, 1).background, QColor(238, 255, 255));
  EXPECT_FALSE(DunningRowColours(0, 2).font.has_value());
  EXPECT_EQ(DunningRowColours(0, 3).font, QColor(Qt::red));
  EXPECT_EQ(DunningRowColours(0, 4).font, QColor(255, 0, 255));
  EXPECT_EQ(HistoryRowColours(0, kIncoming).background, QColor(255, 204, 204));
  EXPECT_EQ(HistoryRowColours(1, kIncoming).background, QColor(255, 238, 238));
  EXPECT_EQ(HistoryRowColours(0, kOutgoing).background, QColor(204, 255, 204));
  EXPECT_EQ(HistoryRowColours(1, kOutgoing).background, QColor(238, 255, 238));
}

// Only the slot of the given level is emptied: level 2 is index 1, so the values 1 and 3 beside it
// survive. The last cut-off and the payment term are reset with it, as they belonged to that
// reminder.
TEST(DunningGrids, ALevelChangeClearsTheStoredLevelsDateAndFee) {
  OpenItem item = Item("10000", "R1", 10, 2);
  item.Mahndate = {1, 2, 3};
  item.Mahngebuehr = {5, 10, 15};
  item.beruecksichtigt = 100;
  item.Zahlungsfrist = 14;
  ClearChangedLevel(item, 2);
  EXPECT_EQ(item.Mahndate, (std::array<double, 3>{1, 0, 3}));
  EXPECT_EQ(item.Mahngebuehr, (std::array<double, 3>{5, 0, 15}));
  EXPECT_EQ(item.beruecksichtigt, 0);
  EXPECT_EQ(item.Zahlungsfrist, 0);
  // Levels are held within 0 to 4 at both ends.
  EXPECT_EQ(ClampLevel(9), 4);
  EXPECT_EQ(ClampLevel(-1), 0);
}

class HistoryDeletionTest : public receivables_test::OpenItemFiles {
 protected:
  // Fills the history with five entries, whose ids run from 1 to 5; the tests select by these ids.
  // A failed insert is fatal, so the test body does not run on a half-filled table.
  void SetUp() override {
    OpenItemFiles::SetUp();
    history_ = Opened(kTableOph, "OPH_Table");
    for (int i = 0; i < 5; ++i) {
      HistoryEntry entry;
      entry.EinAus = kOutgoing;
      entry.Konto = QStringLiteral("10000");
      entry.BelegNr = QString::number(i);
      // All five inserts share one record buffer, so it is emptied before the next entry is
      // written into it.
      history_->Clear();
      HistoryEntryToBuffer(entry, *history_);
      ASSERT_EQ(history_->Insert(), 0);
    }
  }
  std::unique_ptr<TVAccess> history_;
};

TEST_F(HistoryDeletionTest, SelectedEntriesAreDeletedAndCounted) {
  // No entry has the id 42. It is passed over without being counted and without marking the
  // selection as bad.
  THistoryDeletion done = DeleteHistoryEntries(*history_, {1, 3, 5, 42});
  EXPECT_EQ(done.deleted, 3);
  EXPECT_FALSE(done.badId);
  EXPECT_EQ(history_->IndexNumber(), kOphKeyPaymentDate);
  EXPECT_EQ(history_->RecordCount(), 2);

  // An id below 1 ends the walk: what came before it stays deleted.
  done = DeleteHistoryEntries(*history_, {2, 0, 4});
  EXPECT_EQ(done.deleted, 1);
  EXPECT_TRUE(done.badId);
  EXPECT_EQ(history_->RecordCount(), 1);
}

}  // namespace
