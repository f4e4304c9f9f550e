// Copying, renumbering and deleting an article on real material, stock, supplier-price and
// long-text files: what is written under the new number, what stays and what goes, the refused
// numbers, and a failing step (a stock record another process holds, any write the engine
// refuses) that leaves every file as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/ArticleNumberMover.h"

namespace {

using masterdata::ArticleNumberMover;
using masterdata::TArticleFiles;
using masterdata::TArticleMoveResult;

// The text of a chunk starts at this offset of the LTX_Neu_Table record. AddChunk writes there and
// LongTextsAreCopiedByteForByte reads there, so both have to use the same value.
constexpr int kTextOffset = 144;

// Trimmed on both ends, so a field filled up with blanks compares equal to a plain literal such as
// "A-100".
QString Text(const TVAccess& v, const char* field) {
  return QString::fromStdString(v.FieldText(field)).trimmed();
}

// The RTF bytes of a chunk that no code page conversion would keep: every byte value but 0.
QByteArray ChunkBytes(int size, int seed) {
  QByteArray bytes(size, '\0');
  // The remainder lies in 0..254, so adding 1 gives 1..255. As 7 and 255 share no factor, 255
  // bytes in a row hold each value once. Seeds 0 and 3 start with 1 and 4, so the two chunks of
  // the article differ from the first byte on.
  for (int i = 0; i < size; ++i) bytes[i] = char(1 + (i * 7 + seed) % 255);
  return bytes;
}

// Each test starts from article A-100 with its dependent records and the neighbour B-200. mat_
// plays the window's view, whose position, typed data and lock the tests check. Setting up and
// checking the material file therefore goes through reader_, while lag_, lip_, ltx_ and lxn_ serve
// both the mover and the checks.
class ArticleMoverTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // mat_, lookup_ and reader_ are three separate views of the same material file. A search on
    // one of them does not disturb the record another one stands on.
    mat_ = Open(kTableMaterial, "MAT_Table");
    lookup_ = Open(kTableMaterial, "MAT_Table");
    lag_ = Open(kTableStock, "LAG_Table");
    lip_ = Open(kTableSupplierPrice, "LIP_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    reader_ = Open(kTableMaterial, "MAT_Table");

    AddArticle("A-100", "Kabel NYM 3x1,5");
    // The counts made here are the ones the tests expect back from the mover: 3 stock records, 2
    // supplier prices and, from one line record plus two chunks, 3 text records.
    for (const char* place : {"L1", "L2", "L3"}) AddStock("A-100", place);
    AddPrice("A-100", "70001", 12.5);
    AddPrice("A-100", "70002", 13.25);
    AddLines("A-100", {"Mantelleitung für Innenräume", "grau, 100 m Ring"});
    // The two chunks differ in length as well as in content, so swapped chunks or a wrong T_Len
    // show up in the comparison.
    AddChunk("A-100", 1, ChunkBytes(3900, 0));
    AddChunk("A-100", 2, ChunkBytes(1234, 3));
    // A neighbour on the same places and suppliers, which nothing may touch.
    AddArticle("B-200", "Abzweigdose");
    AddStock("B-200", "L1");
    AddPrice("B-200", "70001", 1.1);
    AddLines("B-200", {"Aufputz"});
  }

  // The check is an EXPECT because an ASSERT can only stand in a function that returns void. After
  // a failed open the view is still returned, with the failure already reported.
  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The mover gets plain pointers and the fixture stays the owner, so a test can use a temporary
  // mover. withLip = false passes null for the supplier prices, the case in which they have to
  // stay as they are.
  TArticleFiles Files(bool withLip = true) {
    return {mat_.get(), lookup_.get(), lag_.get(), withLip ? lip_.get() : nullptr,
            ltx_.get(), lxn_.get()};
  }

  void AddArticle(const char* number, const char* name) {
    // Clear comes first so that no field of the record handled before gets into the new one.
    reader_->Clear();
    reader_->SetFieldValue("M_Konto", std::string(number));
    reader_->SetFieldValue("Bezeichn", std::string(name));
    reader_->SetFieldValue("Einkauf", 9.99);
    reader_->SetFieldValue("UmsatzJ3", 120.0);
    ASSERT_EQ(reader_->Insert(), 0) << number;
  }
  void AddStock(const char* number, const char* place) {
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", std::string(place));
    lag_->SetFieldValue("L_KONTO", std::string(number));
    // The stock key repeats the place and the number held in the two fields above. It has to be
    // built from the same values, since the tests compare it with PlaceKey character by character.
    lag_->SetFieldValue("LAGERKEY", PlaceKey(place, number).toStdString());
    lag_->SetFieldValue("LAGERMENGE", 7.0);
    lag_->SetFieldValue("LAGERNAME", std::string("Lager ") + place);
    ASSERT_EQ(lag_->Insert(), 0) << number << place;
  }
  void AddPrice(const char* number, const char* supplier, double ek) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", std::string(number));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    lip_->SetFieldValue("EK", ek);
    lip_->SetFieldValue("Bestell", std::string("B-") + supplier);
    ASSERT_EQ(lip_->Insert(), 0) << number << supplier;
  }
  void AddLines(const char* number, const std::vector<std::string>& lines) {
    ltx_->Clear();
    ltx_->SetFieldValue("kennung", std::string("M"));
    ltx_->SetFieldValue("Pos_konto", std::string(number));
    ltx_->SetFieldValue("Naechst", int64_t(1));
    // The field names count from 1: lines[0] goes to Line1 and lines[1] to Line2.
    for (size_t i = 0; i < lines.size(); ++i)
      ltx_->SetFieldValue("Line" + std::to_string(i + 1), lines[i]);
    ltx_->SetFieldValue("GueltigeAnz", int64_t(lines.size()));
    ASSERT_EQ(ltx_->Insert(), 0) << number;
  }
  // kennung, Pos_konto and Naechst together identify a chunk, and the byte-for-byte test finds it
  // again by these three. T_Len keeps the length of the text, which that test checks before it
  // reads the bytes.
  void AddChunk(const char* number, int n, const QByteArray& bytes) {
    lxn_->Clear();
    lxn_->SetFieldValue("kennung", std::string("M"));
    lxn_->SetFieldValue("Pos_konto", std::string(number));
    lxn_->SetFieldValue("Naechst", int64_t(n));
    lxn_->SetFieldValue("T_Len", int64_t(bytes.size()));
    VariableToBuffer(*lxn_, bytes.constData(), size_t(bytes.size()), kTextOffset);
    ASSERT_EQ(lxn_->Insert(), 0) << number << n;
  }

  static QString PlaceKey(const QString& place, const QString& number) {
    // Place in 10 and number in 15 characters. 15 is also the longest article number the mover
    // accepts, so the longest number fills its part of the key.
    return TControllKeys::LeftJustify(place, 10) + TControllKeys::LeftJustify(number, 15);
  }

  // Every record of every file, as bytes, by file: what a failed or refused step must leave.
  std::map<std::string, std::vector<std::string>> Snapshot() {
    // Reads through reader_ and the views of the dependent files, not through mat_, so taking a
    // snapshot leaves the window's record and its typed data alone.
    std::map<std::string, std::vector<std::string>> files;
    const std::pair<const char*, TVAccess*> views[] = {{"MAT", reader_.get()},
                                                       {"LAG", lag_.get()},
                                                       {"LIP", lip_.get()},
                                                       {"LTX", ltx_.get()},
                                                       {"LXN", lxn_.get()}};
    for (const auto& [stem, v] : views) {
      std::vector<std::string>& records = files[stem];
      v->SetIndexNumber(0);
      for (int16_t s = v->GetFirst(); s == 0; s = v->GetNext())
        records.emplace_back(reinterpret_cast<const char*>(v->RecordBuffer()), v->RecordLength());
      // Sorted by content, so that two snapshots are equal whenever the files hold the same
      // records, whatever order they were read in.
      std::sort(records.begin(), records.end());
    }
    return files;
  }

  // The records of a file whose field holds the number, as their buffers with that field
  // replaced by "#", so that a copy and its source compare equal.
  std::vector<std::string> RecordsOf(TVAccess& v, const char* field, const char* number) {
    std::vector<std::string> records;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext()) {
      if (Text(v, field) != QLatin1String(number)) continue;
      // The mark goes into the buffer only. No update follows, so the file keeps its number and
      // the walk goes on with the next record.
      v.SetFieldValue(field, std::string("#"));
      // The stock key contains the number too and would make a copy differ from its source.
      // Because it is masked here, PlaceKeysOf checks the real keys separately. strcmp is needed
      // since == on two char pointers would compare addresses.
      if (std::strcmp(field, "L_KONTO") == 0) v.SetFieldValue("LAGERKEY", std::string("#"));
      records.emplace_back(reinterpret_cast<const char*>(v.RecordBuffer()), v.RecordLength());
    }
    std::sort(records.begin(), records.end());
    return records;
  }
  struct TArticleData {
    std::vector<std::string> stock, prices, lines, chunks;
    // Compares the four lists member by member. A default TArticleData{} has four empty lists and
    // so stands for an article with no dependent records left.
    bool operator==(const TArticleData&) const = default;
  };
  TArticleData DataOf(const char* number) {
    // The lists are filled by position, so their order has to follow the declaration: stock,
    // prices, lines, chunks.
    return {RecordsOf(*lag_, "L_KONTO", number), RecordsOf(*lip_, "P_Konto", number),
            RecordsOf(*ltx_, "Pos_konto", number), RecordsOf(*lxn_, "Pos_konto", number)};
  }
  // The keys are returned untrimmed, because the blanks that fill up place and number belong to
  // what PlaceKey builds.
  QStringList PlaceKeysOf(const char* number) {
    QStringList keys;
    lag_->SetIndexNumber(0);
    for (int16_t s = lag_->GetFirst(); s == 0; s = lag_->GetNext())
      if (Text(*lag_, "L_KONTO") == QLatin1String(number))
        keys << QString::fromStdString(lag_->FieldText("LAGERKEY"));
    keys.sort();
    return keys;
  }
  std::optional<QString> NameOf(const char* number) {
    reader_->SetIndexNumber(0);
    reader_->Clear();
    reader_->SetFieldValue("M_Konto", std::string(number));
    // nullopt means that there is no such article, which a test can tell apart from an article
    // with an empty name.
    if (reader_->GetEqual() != 0) return std::nullopt;
    return Text(*reader_, "Bezeichn");
  }

  // The material view on the article, locked as the material window holds the shown record.
  void ShowLocked(const char* number) {
    mat_->SetIndexNumber(0);
    // Clear and the new read also discard what a test typed into mat_ before, so a loop can call
    // this once per round to start from the stored record.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(number));
    // With the no-wait lock a record held elsewhere comes back at once as a status instead of
    // blocking the test.
    ASSERT_EQ(mat_->GetEqual(btrieve::op::kBiasSingleNoWait), 0) << number;
  }

  // The fixture owns all views. They are destroyed before the base class part, and the movers in
  // the tests only borrow them.
  std::unique_ptr<TVAccess> mat_, lookup_, lag_, lip_, ltx_, lxn_, reader_;
};

// The cases of a flag: copy or renumber, without or with supplier prices.
class ArticleMoverFlagTest : public ArticleMoverTest, public testing::WithParamInterface<bool> {};
// Each TEST_P runs once with false and once with true. The flag means renumbering in one test and
// a supplier price view in the other.
INSTANTIATE_TEST_SUITE_P(Both, ArticleMoverFlagTest, testing::Bool());

TEST_P(ArticleMoverFlagTest, CopyAndRenumberingWriteEveryRecordUnderTheNewNumber) {
  const bool remove = GetParam();
  {
    // Taken before the move, because after a renumbering nothing is left under A-100 to compare
    // with.
    const TArticleData source = DataOf("A-100");
    const TArticleData neighbour = DataOf("B-200");
    ShowLocked("A-100");
    // The window's typed data travel with the record; the turnover question cleared a month.
    mat_->SetFieldValue("Bezeichn", std::string("Kabel NYM-J 3x1,5"));
    // The record was inserted with 120. The 0 stands only in the buffer of mat_, so finding it
    // after the move shows that the typed data were used and not a fresh read of the file.
    mat_->SetFieldValue("UmsatzJ3", 0.0);

    ArticleNumberMover mover(Files());
    // The blanks around both numbers are deliberate: the mover has to find A-100 and write A-200
    // without them.
    const TArticleMoveResult r = mover.Move("A-100 ", " A-200", remove);
    ASSERT_EQ(r.outcome, TArticleMoveResult::Done) << r.Message().toStdString();
    EXPECT_EQ(r.stockRecords, 3);
    EXPECT_EQ(r.supplierPrices, 2);
    EXPECT_EQ(r.textRecords, 3);
    EXPECT_TRUE(r.Message().isEmpty());

    // RecordsOf has replaced the number by "#" on both sides, so this compares everything in the
    // records except the number and the stock key.
    EXPECT_EQ(DataOf("A-200"), source);
    EXPECT_EQ(PlaceKeysOf("A-200"), QStringList({PlaceKey("L1", "A-200"), PlaceKey("L2", "A-200"),
                                                 PlaceKey("L3", "A-200")}));
    EXPECT_EQ(NameOf("A-200"), QStringLiteral("Kabel NYM-J 3x1,5"));
    // After the move the window's view stands on the new article in number order, so the window
    // can go on from there without a search.
    EXPECT_EQ(mat_->IndexNumber(), 0);
    EXPECT_EQ(Text(*mat_, "M_Konto"), QStringLiteral("A-200"));
    EXPECT_EQ(Text(*mat_, "UmsatzJ3"), QStringLiteral("0"));

    if (remove) {
      EXPECT_EQ(DataOf("A-100"), TArticleData{});
      EXPECT_EQ(NameOf("A-100"), std::nullopt);
    } else {
      EXPECT_EQ(DataOf("A-100"), source);
      // A copy leaves the old name on the source: the typed "Kabel NYM-J 3x1,5" went to A-200
      // alone.
      EXPECT_EQ(NameOf("A-100"), QStringLiteral("Kabel NYM 3x1,5"));
      EXPECT_EQ(PlaceKeysOf("A-100"), QStringList({PlaceKey("L1", "A-100"), PlaceKey("L2", "A-100"),
                                                   PlaceKey("L3", "A-100")}));
    }
    EXPECT_EQ(DataOf("B-200"), neighbour);
    EXPECT_EQ(NameOf("B-200"), QStringLiteral("Abzweigdose"));
  }
}

TEST_F(ArticleMoverTest, LongTextsAreCopiedByteForByte) {
  ShowLocked("A-100");
  ArticleNumberMover mover(Files());
  ASSERT_TRUE(mover.Move("A-100", "A-200", false).Ok());
  for (const int n : {1, 2}) {
    lxn_->Clear();
    lxn_->SetFieldValue("kennung", std::string("M"));
    lxn_->SetFieldValue("Pos_konto", std::string("A-200"));
    lxn_->SetFieldValue("Naechst", int64_t(n));
    ASSERT_EQ(lxn_->GetEqual(), 0) << n;
    const QByteArray expected = n == 1 ? ChunkBytes(3900, 0) : ChunkBytes(1234, 3);
    // An ASSERT, because the bytes below are read with the expected length and a shorter record
    // would make that comparison meaningless.
    ASSERT_EQ(Text(*lxn_, "T_Len"), QString::number(expected.size()));
    QByteArray stored(expected.size(), '\0');
    BufferToVariable(*lxn_, stored.data(), size_t(stored.size()), kTextOffset);
    EXPECT_EQ(stored, expected) << n;
  }
  ltx_->Clear();
  ltx_->SetFieldValue("kennung", std::string("M"));
  ltx_->SetFieldValue("Pos_konto", std::string("A-200"));
  ltx_->SetFieldValue("Naechst", int64_t(1));
  ASSERT_EQ(ltx_->GetEqual(), 0);
  EXPECT_EQ(Text(*ltx_, "Line1"), QStringLiteral("Mantelleitung für Innenräume"));
  EXPECT_EQ(Text(*ltx_, "Line2"), QStringLiteral("grau, 100 m Ring"));
}

TEST_F(ArticleMoverTest, RefusedNumbersWriteNothing) {
  const struct {
    const char* source;
    const char* target;
    TArticleMoveResult::Outcome outcome;
    const char* message;
  } cases[] = {
      {"A-100", "A-100", TArticleMoveResult::SameNumber,
       "Materialnummer ändern oder \"Nicht speichern\"!"},
      {"A-100", "  A-100 ", TArticleMoveResult::SameNumber,
       "Materialnummer ändern oder \"Nicht speichern\"!"},
      {"A-100", "B-200", TArticleMoveResult::NumberExists,
       "Artikelnummer existiert schon! Andere vergeben!"},
      // The material file's number ignores the letter case.
      {"A-100", "b-200", TArticleMoveResult::NumberExists,
       "Artikelnummer existiert schon! Andere vergeben!"},
      {"A-100", " ", TArticleMoveResult::NoNumber, "Bitte die Artikelnummer angeben!"},
      {"", "A-300", TArticleMoveResult::NoNumber, "Bitte die Artikelnummer angeben!"},
      {"A-100", "1234567890123456", TArticleMoveResult::NumberTooLong,
       "Die Artikelnummer hat höchstens 15 Zeichen!"},
  };
  // One snapshot serves all cases, since none of them may change a file.
  const auto before = Snapshot();
  for (const auto& c : cases) {
    for (const bool remove : {false, true}) {
      SCOPED_TRACE(std::string(c.target) + (remove ? " renumber" : " copy"));
      ShowLocked("A-100");
      // The marker exists only in the buffer. It has to survive the refusal, so that the user can
      // correct the number without typing the rest again.
      mat_->SetFieldValue("Bezeichn", std::string("getippt"));
      const TArticleMoveResult r = ArticleNumberMover(Files()).Move(c.source, c.target, remove);
      EXPECT_EQ(r.outcome, c.outcome);
      EXPECT_EQ(r.Message(), QString::fromUtf8(c.message));
      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(Text(*mat_, "Bezeichn"), QStringLiteral("getippt"));
    }
  }
  // Fifteen characters fit.
  ShowLocked("A-100");
  // The refused number above has 16 characters and this one 15, so the two lie on either side of
  // the limit.
  EXPECT_TRUE(ArticleNumberMover(Files()).Move("A-100", "123456789012345", true).Ok());
  EXPECT_EQ(PlaceKeysOf("123456789012345").size(), 3);
}

TEST_P(ArticleMoverFlagTest, DeletingRemovesSupplierPricesOnlyThroughALipView) {
  const bool withLip = GetParam();
  {
    const TArticleData source = DataOf("A-100");
    const TArticleData neighbour = DataOf("B-200");
    ShowLocked("A-100");
    const TArticleMoveResult r = ArticleNumberMover(Files(withLip)).Delete("A-100");
    ASSERT_TRUE(r.Ok()) << r.Message().toStdString();
    EXPECT_EQ(r.stockRecords, 3);
    EXPECT_EQ(r.supplierPrices, withLip ? 2 : 0);
    EXPECT_EQ(r.textRecords, 3);
    EXPECT_EQ(NameOf("A-100"), std::nullopt);
    TArticleData expected;
    // Without the view the prices stay under the deleted number, so the expected data are the
    // source's prices and three empty lists.
    if (!withLip) expected.prices = source.prices;
    EXPECT_EQ(DataOf("A-100"), expected);
    EXPECT_EQ(DataOf("B-200"), neighbour);
    // The window moves on to the neighbour from where the deleted record stood.
    EXPECT_EQ(mat_->GetPrevious(), btrieve::status::kEndOfFile);
    // A-100 was the first article, so the step back finds nothing, and the step forward from the
    // same place reaches B-200.
    EXPECT_EQ(mat_->GetNext(), 0);
    EXPECT_EQ(Text(*mat_, "M_Konto"), QStringLiteral("B-200"));
  }
}

TEST_F(ArticleMoverTest, RenumberingWithoutALipViewLeavesTheSupplierPrices) {
  const TArticleData source = DataOf("A-100");
  ShowLocked("A-100");
  const TArticleMoveResult r = ArticleNumberMover(Files(false)).Move("A-100", "A-200", true);
  ASSERT_TRUE(r.Ok()) << r.Message().toStdString();
  EXPECT_EQ(r.supplierPrices, 0);
  // The prices stay under A-100 although the article itself has moved on. The stock records, whose
  // view was given, move with it.
  EXPECT_EQ(DataOf("A-100").prices, source.prices);
  EXPECT_TRUE(DataOf("A-200").prices.empty());
  EXPECT_EQ(DataOf("A-200").stock, source.stock);
}

TEST_F(ArticleMoverTest, AStockRecordHeldByAnotherProcessChangesNothing) {
  // The helper is looked for beside the test program, so both have to be built into the same
  // directory.
  const QString helper = QCoreApplication::applicationDirPath() + "/masterdata_lock_holder";
  QProcess holder;
  holder.start(helper,
               {QString::fromStdString(lag_->DdfPath()), QString::fromStdString(lag_->Location()),
                PlaceKey("L2", "A-100"), QStringLiteral("LAG_Table"), QStringLiteral("LAGERKEY"),
                QStringLiteral("2")});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // The helper reports a 0 once it has its lock. Without waiting for that line the move could run
  // before the stock record is held.
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  const auto before = Snapshot();
  ShowLocked("A-100");
  // Kept to show below that the failed move put mat_ back on the same physical record and not just
  // on one with the same number.
  const uint32_t shown = mat_->Position();
  mat_->SetFieldValue("Bezeichn", std::string("getippt"));
  ArticleNumberMover mover(Files());

  TArticleMoveResult r = mover.Move("A-100", "A-200", true);
  EXPECT_EQ(r.outcome, TArticleMoveResult::Failed);
  EXPECT_EQ(r.status, btrieve::status::kRecordLocked);
  EXPECT_EQ(r.file, QStringLiteral("LAG"));
  EXPECT_EQ(r.Message(), QStringLiteral("Fehler in der Datei LAG: Status 84\r"
                                        "Der Artikel bleibt unverändert."));
  EXPECT_EQ(Snapshot(), before);
  // The window's record and its typed data are as they were.
  EXPECT_EQ(mat_->Position(), shown);
  EXPECT_EQ(Text(*mat_, "Bezeichn"), QStringLiteral("getippt"));
  // and the window still holds the article's lock.
  reader_->SetIndexNumber(0);
  reader_->SetFieldValue("M_Konto", std::string("A-100"));
  // reader_ is a second view, so its refused lock proves that mat_ still holds the article after
  // the failure.
  EXPECT_EQ(reader_->GetEqual(btrieve::op::kBiasSingleNoWait), btrieve::status::kRecordLocked);

  r = mover.Delete("A-100");
  EXPECT_EQ(r.outcome, TArticleMoveResult::Failed);
  EXPECT_EQ(r.file, QStringLiteral("LAG"));
  EXPECT_EQ(Snapshot(), before);

  // Closing its input makes the helper end, and its lock goes with it. The same mover then
  // succeeds, so the earlier failures left nothing behind in it.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  ShowLocked("A-100");
  EXPECT_TRUE(mover.Move("A-100", "A-200", true).Ok());
}

TEST_F(ArticleMoverTest, WhicheverWriteFailsEveryFileStaysAsItWas) {
  // The engine refuses the n-th insert or delete (or the end of the transaction), for every n
  // until the operation has nothing left to fail. The article has 9 records in all (its
  // material record, 3 stock records, 2 supplier prices, a line record and 2 text chunks): each
  // is written once, and deleted once when renumbering.
  for (const bool remove : {false, true}) {
    for (const uint16_t refused :
         {btrieve::op::kInsert, btrieve::op::kDelete, btrieve::op::kEndTransaction}) {
      // A copy deletes nothing, so there would be no delete to refuse.
      if (refused == btrieve::op::kDelete && !remove) continue;
      const int writes = refused == btrieve::op::kEndTransaction ? 1 : 9;
      // The loop has no end condition. It leaves when fewer than n matching operations were seen:
      // with 9 inserts, n = 1 to 9 each fail one of them and n = 10 goes through.
      for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << (remove ? "renumber" : "copy") << ", operation "
                                        << refused << " number " << n);
        const auto before = Snapshot();
        ShowLocked("A-100");
        int seen = 0;
        std::optional<TArticleMoveResult> r;
        {
          // The tap lives only in this block, so the undo and the snapshots below reach the engine
          // unhindered. seen counts matching operations alone, as && skips the increment for
          // others, and just the n-th is refused, so whatever the mover does after it is let
          // through.
          controll_test::EngineTap tap([&](uint16_t operation, const char*) {
            return operation == refused && ++seen == n
                       ? std::optional<int16_t>(btrieve::status::kConflict)
                       : std::nullopt;
          });
          r = ArticleNumberMover(Files()).Move("A-100", "A-200", remove);
        }
        if (seen < n) {
          // Nothing left to refuse: the operation went through; undo it for the next kind.
          ASSERT_TRUE(r->Ok()) << r->Message().toStdString();
          EXPECT_EQ(n, writes + 1);
          ShowLocked("A-200");
          ArticleNumberMover undo(Files());
          // A renumbering is undone by renumbering back, a copy by deleting it. The next kind of
          // operation then starts with A-100 and its 9 records again.
          ASSERT_TRUE(remove ? undo.Move("A-200", "A-100", true).Ok() : undo.Delete("A-200").Ok());
          break;
        }
        EXPECT_EQ(r->outcome, TArticleMoveResult::Failed);
        EXPECT_EQ(r->status, btrieve::status::kConflict);
        // A refused insert or delete names the file it happened in. The end of the transaction
        // belongs to no single file, so the name is empty exactly then.
        EXPECT_EQ(r->file.isEmpty(), refused == btrieve::op::kEndTransaction)
            << r->file.toStdString();
        // An ASSERT, because the following rounds build on unchanged files and would only report
        // follow-up failures.
        ASSERT_EQ(Snapshot(), before);
      }
    }
  }
}

TEST_F(ArticleMoverTest, OnlyTheRecordOfTheSourceNumberIsDeleted) {
  // The view stands on another article than the one named: nothing is deleted.
  const auto before = Snapshot();
  // mat_ is the view the mover deletes through, so its record has to match the number named in the
  // call. Here it holds B-200 while A-100 is asked for.
  ShowLocked("B-200");
  ArticleNumberMover mover(Files());
  EXPECT_EQ(mover.Move("A-100", "A-200", true).outcome, TArticleMoveResult::Failed);
  EXPECT_EQ(mover.Delete("A-100").outcome, TArticleMoveResult::Failed);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
