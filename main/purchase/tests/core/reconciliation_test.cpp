// Carrying order prices back into project positions, on real files: a project "1000" (and "2000")
// with positions and parts lists, the rows of an order over them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "OrderFiles.h"
#include "TestDirViews.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "purchase/core/Reconciliation.h"

namespace {

using purchase::TOrderRow;
using purchase::TReconcileMode;
using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// Title and position numbers are padded with this helper, project numbers with Left below. A
// record is found by GetEqual only if the lookup pads the same way as the insert did, so
// AddPosition and PositionField have to stay in step.
std::string Key(const QString& text, int width) {
  return TControllKeys::JustifyKey(text, width).toStdString();
}
std::string Left(const QString& text, int width) {
  return TControllKeys::LeftJustify(text, width).toStdString();
}

// The 6-byte real a value is stored as.
double Stored(double value) {
  return controll::Stored(value);
}

// Fixture with one project file, one position file and one parts list file in a test directory.
// Tests fill them through the Add helpers, start a run with Reconcile and read the result back
// through separate views.
class ReconcileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    // The data files are created before the views are opened on them; the directory itself starts
    // without tables.
    for (const char* table : {"FKT_Table", "POS_Table", "PMA_Table"}) dir_.CreateDataFile(table);
    fkt_ = Open("FKT_Table");
    pos_ = Open("POS_Table");
    pma_ = Open("PMA_Table");
  }

  // Gives a new view with its own buffer and current record at each call, so reading back does not
  // move fkt_, pos_ or pma_.
  std::unique_ptr<TVAccess> Open(const std::string& table) {
    return purchase_test::OpenView(dir_, table);
  }
  // Path of the data file behind a table, so that a Holder can lock the very file the run works
  // on.
  QString FileOf(const std::string& table) const {
    return QString::fromStdString(dir_.Path() + dir_.Schema(table).location);
  }

  // Level 0 stands for a project without a level, see LevelPerProject. The ASSERT in this helper
  // leaves the helper alone: after a failed insert the calling test still goes on.
  void AddProject(const QString& number, int level = 1) {
    fkt_->Clear();
    fkt_->SetFieldValue("KENNZ", std::string("A"));
    fkt_->SetFieldValue("KEY", Left(number, 10));
    fkt_->SetFieldValue("AUFEBENE", int64_t(level));
    fkt_->SetFieldValue("TRECHNR", int64_t(1));
    // Sets the fifteen fields FAKTOR11 to FAKTOR53 to 1, so the expected prices in the tests can
    // be worked out without project factors.
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        fkt_->SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(l), 1.0);
    ASSERT_EQ(fkt_->Insert(), 0);
  }
  // Position posNr of title 1, lot 01.
  void AddPosition(const QString& project, const QString& posNr, const QString& account,
                   const Fields& fields) {
    // ART is not set here. The record keeps what Clear leaves in it, and PositionField finds it
    // under ART 0.
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("KOMMNR", Left(project, 10));
    pos_->SetFieldValue("LOSNR", std::string("01"));
    pos_->SetFieldValue("TITELNR", Key(QStringLiteral("1"), 10));
    pos_->SetFieldValue("POSNR", Key(posNr, 10));
    pos_->SetFieldValue("POS_KONTO", account.toStdString());
    pos_->SetFieldValue("MENGE01", 1.0);
    // Written after the defaults, so a test can also replace one of them, for example MENGE01.
    for (const auto& [name, value] : fields) pos_->SetFieldValue(name, value);
    ASSERT_EQ(pos_->Insert(), 0);
  }
  // The line number next is part of the key PartPrice searches with, so it has to differ between
  // the lines of one position. The kind decides whether a line takes part: "M" lines are repriced,
  // an "L" line is not.
  void AddPart(const QString& project, const QString& posNr, int next, const char* kind,
               const char* account, double price, double quantity) {
    pma_->Clear();
    pma_->SetFieldValue("KommNr", Left(project, 10));
    pma_->SetFieldValue("LosNr", std::string("01"));
    pma_->SetFieldValue("Titel", Key(QStringLiteral("1"), 10));
    pma_->SetFieldValue("PosNr", Key(posNr, 10));
    pma_->SetFieldValue("Naechst", int64_t(next));
    pma_->SetFieldValue("Art1", std::string(kind));
    pma_->SetFieldValue("Konto", std::string(account));
    pma_->SetFieldValue("Preis2_1", price);
    pma_->SetFieldValue("Menge1", quantity);
    pma_->SetFieldValue("Fakt1", 1.0);
    ASSERT_EQ(pma_->Insert(), 0);
  }

  // The unit price is not passed in but follows from total and quantity: 10 pieces for 45 give
  // 4.5. Lot 01 and title 1 are those AddPosition uses. The numbers stay unpadded here, unlike in
  // the stored records.
  static TOrderRow Row(const QString& project, const QString& posNr, const QString& article,
                       double quantity, double total) {
    TOrderRow row;
    row.SE = QStringLiteral("E");
    row.KZ = QStringLiteral("P");
    row.Kennung = QStringLiteral("M");
    row.LieferantNr = QStringLiteral("K1");
    row.ArtikelNr = article;
    row.KommNr = project;
    row.LosNr = QStringLiteral("01");
    row.TitelNr = QStringLiteral("1");
    row.PosNr = posNr;
    row.BMenge = quantity;
    row.GPreis = total;
    return row;
  }

  // A field of the stored position.
  double PositionField(const QString& project, const QString& posNr, const std::string& field) {
    // A new view reads what is on file; the buffer of pos_ could still show the values from before
    // the run.
    auto view = Open("POS_Table");
    view->SetIndexNumber(0);
    view->Clear();
    view->SetFieldValue("KZ", std::string("P"));
    view->SetFieldValue("KOMMNR", Left(project, 10));
    view->SetFieldValue("LOSNR", std::string("01"));
    view->SetFieldValue("TITELNR", Key(QStringLiteral("1"), 10));
    view->SetFieldValue("POSNR", Key(posNr, 10));
    view->SetFieldValue("ART", int64_t(0));
    // A missing record is reported, but the function goes on and returns whatever the buffer
    // holds. The price check after it may then fail as well, as a consequence of this one.
    EXPECT_EQ(view->GetEqual(), 0) << posNr.toStdString();
    return controll::NumberOf(*view, field);
  }
  // Works like PositionField with the line number as the last key part, since one article can
  // stand in several lines of a position.
  double PartPrice(const QString& project, const QString& posNr, int next) {
    auto view = Open("PMA_Table");
    view->SetIndexNumber(0);
    view->Clear();
    view->SetFieldValue("KommNr", Left(project, 10));
    view->SetFieldValue("LosNr", std::string("01"));
    view->SetFieldValue("Titel", Key(QStringLiteral("1"), 10));
    view->SetFieldValue("PosNr", Key(posNr, 10));
    view->SetFieldValue("Naechst", int64_t(next));
    EXPECT_EQ(view->GetEqual(), 0);
    return controll::NumberOf(*view, "Preis2_1");
  }

  purchase::TReconcileResult Reconcile(const std::vector<TOrderRow>& rows, TReconcileMode mode,
                                       MessageAnswer answer = MessageAnswer::Yes,
                                       const purchase::TReconcileOptions& options = {}) {
    // The answer has to be queued before Run, which asks its question during the call. Messages
    // are not cleared here: they pile up over several runs of one test unless the test clears
    // them.
    messages_.QueueAnswer(answer);
    // A new calculation object for each run keeps its state from passing from one Reconcile call
    // to the next; the settings are shared.
    TPos_Kalk kalk(settings_);
    purchase::TReconcile run({*fkt_, *pos_, *pma_}, kalk, messages_);
    return run.Run(rows, mode, options);
  }
  // Leaves out the questions, so the confirmation asked at the start of a run does not count and
  // an empty list means that nothing was reported.
  QStringList Shown() const {
    QStringList texts;
    for (const auto& m : messages_.Messages())
      if (!m.question) texts << m.text;
    return texts;
  }

  // Declared before the views because members are destroyed in reverse order: the views close
  // first and the directory goes last.
  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> fkt_, pos_, pma_;
  calc::KalkSettings settings_;
  RecordingMessageService messages_;
};

// Checks the rules that need no data files, hence a plain TEST without the fixture.
TEST(ReconcileRules, ModeQuestionPriceAndUsedRows) {
  EXPECT_EQ(purchase::ReconcileModeOf(QStringLiteral("Preise")), TReconcileMode::Prices);
  // An ampersand marks the shortcut letter in a Qt caption; the mode must come out the same with
  // and without it.
  EXPECT_EQ(purchase::ReconcileModeOf(QStringLiteral("&Preise")), TReconcileMode::Prices);
  EXPECT_EQ(purchase::ReconcileModeOf(QStringLiteral("Faktoren")), TReconcileMode::Factors);

  // This sentence belongs to the locking flag: it is expected with the flag set and must be absent
  // without it.
  const QString locking = QStringLiteral("Beachten Sie daß kein anderer Arbeitsplatz");
  const QString withLock = purchase::ReconcileQuestion(TReconcileMode::Prices, true);
  EXPECT_TRUE(
      withLock.startsWith(QStringLiteral("HINWEIS\r\n\r\nDie Preise werden beim Abgleich")));
  EXPECT_TRUE(withLock.contains(locking));
  EXPECT_TRUE(withLock.endsWith(QStringLiteral("Soll der Abgleich nun durchgeführt werden?")));
  EXPECT_FALSE(purchase::ReconcileQuestion(TReconcileMode::Factors, false).contains(locking));

  // The price is total divided by quantity, 45 / 10 = 4.5. Quantity 0 must give 0 instead of a
  // division by zero, which for doubles would yield infinity.
  struct Case {
    const char* name;
    double quantity, total, price;
  };
  for (const Case& c :
       {Case{"ten at 45", 10, 45, 4.5}, Case{"quantity 0", 0, 45, 0}, Case{"total 0", 10, 0, 0}}) {
    TOrderRow row;
    row.BMenge = c.quantity;
    row.GPreis = c.total;
    EXPECT_DOUBLE_EQ(purchase::ReconcilePrice(row), c.price) << c.name;
  }

  // Kennung alone is enough to make a row used. A default row is unused, which is what ends a run
  // in RowsReached.
  TOrderRow text;
  text.Kennung = QStringLiteral("T");
  EXPECT_TRUE(purchase::ReconcileRowUsed(text));
  EXPECT_FALSE(purchase::ReconcileRowUsed(TOrderRow{}));
}

// One position per case, reconciled by one row.
TEST_F(ReconcileTest, PositionPrices) {
  // net and factor are stored before the run, wantNet and wantFactor are expected after it. Price
  // mode replaces the net price and leaves the factor; factor mode also adapts the factor so that
  // net times factor stays the same.
  struct Case {
    const char* name;
    TReconcileMode mode;
    double quantity, total;
    double net, factor;  // the position before
    double wantNet, wantFactor;
  };
  const Case cases[] = {
      {"ten pieces at 45", TReconcileMode::Prices, 10, 45, 6, 1.3, 4.5, 1.3},
      {"quantity 0 sets price 0", TReconcileMode::Prices, 0, 45, 6, 1.3, 0, 1.3},
      // Selling value 8 * 1.5 = 12 kept over the new net value 10.
      {"factors 12 over 10", TReconcileMode::Factors, 10, 100, 8, 1.5, 10, 1.2},
      // No net value left: the factor stays.
      {"factors over net 0", TReconcileMode::Factors, 0, 100, 8, 1.5, 0, 1.5},
  };
  AddProject(QStringLiteral("1000"));
  // Each case gets a position number of its own, so no case starts from the result of the one
  // before.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString posNr = QString::number(++number);
    // The position carries the article of the order row as its account and has no parts list, so
    // the new price goes straight into its net price. The project is on level 1, therefore the
    // fields ending in 1 are the ones to look at.
    AddPosition(QStringLiteral("1000"), posNr, QStringLiteral("MAT1"),
                {{"NETTO21", c.net}, {"FAKTOR21", c.factor}});
    const auto result = Reconcile(
        {Row(QStringLiteral("1000"), posNr, QStringLiteral("MAT1"), c.quantity, c.total)}, c.mode);
    EXPECT_TRUE(result.confirmed);
    // A position set to price 0 counts as reconciled too.
    EXPECT_EQ(result.positions, 1);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
    // Values such as 1.3 have no exact binary form and change slightly in the shorter stored
    // format. The expected value goes through the same conversion before it is compared.
    EXPECT_NEAR(PositionField(QStringLiteral("1000"), posNr, "NETTO21"), Stored(c.wantNet), 1e-9);
    EXPECT_NEAR(PositionField(QStringLiteral("1000"), posNr, "FAKTOR21"), Stored(c.wantFactor),
                1e-9);
  }
}

// Here the position's account differs from the ordered article, so the price reaches the position
// through its parts list.
TEST_F(ReconcileTest, MaterialTwiceInPartsList) {
  AddProject(QStringLiteral("1000"));
  // 3 * 2 + 5 * 1 + 3 * 1 = 14
  AddPosition(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("LEI1"),
              {{"NETTO21", 14.0}, {"FAKTOR21", 1.0}});
  AddPart(QStringLiteral("1000"), QStringLiteral("1"), 1, "M", "MAT1", 3, 2);
  AddPart(QStringLiteral("1000"), QStringLiteral("1"), 2, "M", "OTHER", 5, 1);
  AddPart(QStringLiteral("1000"), QStringLiteral("1"), 3, "M", "MAT1", 3, 1);
  // Same account as the ordered article but kind "L". It must keep its price, and it is not
  // contained in the 14 of the position either.
  AddPart(QStringLiteral("1000"), QStringLiteral("1"), 4, "L", "MAT1", 3, 1);

  Reconcile({Row(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45)},
            TReconcileMode::Prices);

  // Both material lines of MAT1 take 45 / 10 = 4.5, whatever their own quantity; the line of the
  // other article stays at 5.
  EXPECT_NEAR(PartPrice(QStringLiteral("1000"), QStringLiteral("1"), 1), Stored(4.5), 1e-9);
  EXPECT_NEAR(PartPrice(QStringLiteral("1000"), QStringLiteral("1"), 2), Stored(5), 1e-9);
  EXPECT_NEAR(PartPrice(QStringLiteral("1000"), QStringLiteral("1"), 3), Stored(4.5), 1e-9);
  EXPECT_NEAR(PartPrice(QStringLiteral("1000"), QStringLiteral("1"), 4), Stored(3), 1e-9);
  // 14 + (9 - 6) + (4.5 - 3)
  EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("1"), "NETTO21"), Stored(18.5),
              1e-9);
}

TEST_F(ReconcileTest, HeldProjectNamedOnceOtherReconciled) {
  // "1000" comes first on key 0: the one the holder locks.
  AddProject(QStringLiteral("1000"));
  AddProject(QStringLiteral("2000"));
  // Four positions, all starting at 6, so an untouched one can be told from one set to 4.5.
  for (const char* project : {"1000", "2000"})
    for (const char* posNr : {"1", "2"})
      AddPosition(QString::fromLatin1(project), QString::fromLatin1(posNr), QStringLiteral("MAT1"),
                  {{"NETTO21", 6.0}});

  // The project is locked whether or not the firm asks for record locking.
  for (const bool recordLocking : {true, false}) {
    SCOPED_TRACE(recordLocking ? "record locking" : "no record locking");
    // Both passes share the fixture. Without this the message of the first pass would still be in
    // Shown during the second.
    messages_.Clear();
    purchase::TReconcileResult result;
    {
      // The holder lives until the end of this block, so the run meets the lock while the
      // positions are read back after it. Its statuses are checked first, because without a lock
      // the test would prove nothing.
      purchase_test::Holder holder(FileOf("FKT_Table"), "lockfirst");
      ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
      // The rows of the two projects alternate. The message for 1000 must still come once,
      // although its two rows are not neighbours.
      result = Reconcile(
          {Row(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45),
           Row(QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45),
           Row(QStringLiteral("1000"), QStringLiteral("2"), QStringLiteral("MAT1"), 10, 45),
           Row(QStringLiteral("2000"), QStringLiteral("2"), QStringLiteral("MAT1"), 10, 45)},
          TReconcileMode::Prices, MessageAnswer::Yes, {recordLocking, 200});
    }
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Das Projekt 1000 wird bearbeitet!!!\r\n"
                                                  "Die Daten können nicht abgeglichen werden!")});
    EXPECT_EQ(result.skipped, QStringList{QStringLiteral("1000")});
    // Both are positions of 2000. In the second pass they already hold 4.5 and are counted all the
    // same, so this is not a count of changed prices.
    EXPECT_EQ(result.positions, 2);
    for (const char* posNr : {"1", "2"}) {
      EXPECT_NEAR(PositionField(QStringLiteral("1000"), QString::fromLatin1(posNr), "NETTO21"),
                  Stored(6), 1e-9);
      EXPECT_NEAR(PositionField(QStringLiteral("2000"), QString::fromLatin1(posNr), "NETTO21"),
                  Stored(4.5), 1e-9);
    }
  }
}

TEST_F(ReconcileTest, LockReleasedWhenRunEnds) {
  AddProject(QStringLiteral("1000"));
  AddPosition(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"),
              {{"NETTO21", 6.0}});
  Reconcile({Row(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45)},
            TReconcileMode::Prices);
  // The run object is gone by now, but fkt_ is still open. The lock must therefore have been
  // released by the run itself and not by closing the view.
  purchase_test::Holder holder(FileOf("FKT_Table"), "lockfirst");
  EXPECT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
}

// Which rows a run reaches: it stops at the first unused row, not after a fixed count; a missing
// project is named; No does nothing.
TEST_F(ReconcileTest, RowsReached) {
  // The blocks below share these two positions and build on each other: the first leaves both at
  // 6, the second moves position 1 to 4.5, the third position 2 to 3. Their order matters.
  AddProject(QStringLiteral("1000"));
  AddPosition(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"),
              {{"NETTO21", 6.0}});
  AddPosition(QStringLiteral("1000"), QStringLiteral("2"), QStringLiteral("MAT1"),
              {{"NETTO21", 6.0}});
  const TOrderRow first =
      Row(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45);
  const TOrderRow second =
      Row(QStringLiteral("1000"), QStringLiteral("2"), QStringLiteral("MAT1"), 10, 45);

  {
    SCOPED_TRACE("answered No");
    const auto result = Reconcile({first}, TReconcileMode::Prices, MessageAnswer::No);
    EXPECT_FALSE(result.confirmed);
    EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("1"), "NETTO21"), Stored(6),
                1e-9);
  }
  {
    SCOPED_TRACE("first unused row ends the run");
    // The empty row stands between two used ones, so the second position is not reached and keeps
    // its 6.
    Reconcile({first, TOrderRow{}, second}, TReconcileMode::Prices);
    EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("1"), "NETTO21"), Stored(4.5),
                1e-9);
    EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("2"), "NETTO21"), Stored(6),
                1e-9);
  }
  {
    SCOPED_TRACE("no limit on the rows");
    // Position 99 does not exist. These 1200 rows find nothing and must not end the run either;
    // the row after them still sets 30 / 10 = 3.
    std::vector<TOrderRow> rows(
        1200, Row(QStringLiteral("1000"), QStringLiteral("99"), QStringLiteral("MAT1"), 1, 1));
    rows.push_back(
        Row(QStringLiteral("1000"), QStringLiteral("2"), QStringLiteral("MAT1"), 10, 30));
    Reconcile(rows, TReconcileMode::Prices);
    EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("2"), "NETTO21"), Stored(3),
                1e-9);
  }
  {
    SCOPED_TRACE("missing project");
    // Shown is compared as a whole list, so anything reported by the blocks above has to go first.
    messages_.Clear();
    // Two rows of the same missing project must give one message, not two.
    const auto result =
        Reconcile({Row(QStringLiteral("3000"), QStringLiteral("1"), QStringLiteral("MAT1"), 1, 1),
                   Row(QStringLiteral("3000"), QStringLiteral("2"), QStringLiteral("MAT1"), 1, 1)},
                  TReconcileMode::Prices);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Projekt 3000 nicht gefunden!!!\r\n"
                                                  "Die Daten können nicht abgeglichen werden!")});
    EXPECT_EQ(result.positions, 0);
  }
}

// Each project is priced on its own level; one without a level on level 1, not on the level of
// the project before it.
TEST_F(ReconcileTest, LevelPerProject) {
  // The project with level 2 comes first on purpose of the check: a level carried over would show
  // as a changed NETTO22 in project 2000.
  AddProject(QStringLiteral("1000"), 2);
  AddProject(QStringLiteral("2000"), 0);
  AddPosition(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"),
              {{"NETTO21", 6.0}, {"NETTO22", 6.0}});
  AddPosition(QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("MAT1"),
              {{"NETTO21", 6.0}, {"NETTO22", 6.0}});
  Reconcile({Row(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45),
             Row(QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45)},
            TReconcileMode::Prices);
  // The last digit of the field is the level: 2 for this project, so NETTO22 becomes 4.5 and
  // NETTO21 keeps its 6. For project 2000 it is the other way round.
  EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("1"), "NETTO22"), Stored(4.5),
              1e-9);
  EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("1"), "NETTO21"), Stored(6),
              1e-9);
  EXPECT_NEAR(PositionField(QStringLiteral("2000"), QStringLiteral("1"), "NETTO21"), Stored(4.5),
              1e-9);
  EXPECT_NEAR(PositionField(QStringLiteral("2000"), QStringLiteral("1"), "NETTO22"), Stored(6),
              1e-9);
}

// A refused write takes back what the project wrote before it and names table and status; the
// next project is still reconciled.
TEST_F(ReconcileTest, RefusedWriteTakesProjectBack) {
  AddProject(QStringLiteral("1000"));
  AddProject(QStringLiteral("2000"));
  for (const char* project : {"1000", "2000"})
    for (const char* posNr : {"1", "2"})
      AddPosition(QString::fromLatin1(project), QString::fromLatin1(posNr), QStringLiteral("MAT1"),
                  {{"NETTO21", 6.0}});
  purchase::TReconcileResult result;
  {
    // The counter runs over the updates of the whole run: the second one gets status 80, the
    // others pass through to the engine. The tap ends with this block, before the files are read
    // back.
    int updates = 0;
    controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate && ++updates == 2) return int16_t(80);
      return std::nullopt;
    });
    result = Reconcile(
        {Row(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45),
         Row(QStringLiteral("1000"), QStringLiteral("2"), QStringLiteral("MAT1"), 10, 45),
         Row(QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("MAT1"), 10, 45)},
        TReconcileMode::Prices);
  }
  EXPECT_EQ(Shown(),
            QStringList{QStringLiteral("Projekt 1000\r\nDie Daten können nicht "
                                       "abgeglichen werden!\r\nTabelle: LTP, Status: 80")});
  // Only the position of 2000 counts; those of the project taken back do not.
  EXPECT_EQ(result.positions, 1);
  // 4.5 here would mean that an earlier write of the refused project had stayed in the file.
  EXPECT_NEAR(PositionField(QStringLiteral("1000"), QStringLiteral("1"), "NETTO21"), Stored(6),
              1e-9);
  EXPECT_NEAR(PositionField(QStringLiteral("2000"), QStringLiteral("1"), "NETTO21"), Stored(4.5),
              1e-9);
}

}  // namespace
