// The Datanorm text store on real DTX, LTX and LXN files: how a text is cut into records and
// counted, the reference and value lines of D and E records, T and E texts read from a record
// source, deleting over a gap, and a refused write that leaves the stored text as it was.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormTexts.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace {

using dnorm::DatanormDLine;
using dnorm::DatanormTextRecord;
using dnorm::DatanormTexts;
using dnorm::TextStoreResult;
using dnorm::TextTarget;

const QString kSupplier = QStringLiteral("70001");

QString Text(const TVAccess& v, const char* field) {
  return QString::fromStdString(v.FieldText(field));
}

QStringList Numbered(int count, const QString& stem = QStringLiteral("Zeile ")) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << stem + QString::number(i);
  return lines;
}

// One stored record of a text.
struct StoredRecord {
  int64_t naechst = 0;
  int64_t count = 0;  // GueltigeAnz
  QStringList lines;  // Line1 to Line11, empty ones included
  QString supplier;   // LieferNr
};

class DatanormTextsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    dtx_ = Open(kTableDatanormText, "DTX_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    texts_ = std::make_unique<DatanormTexts>(
        dnorm::DatanormTextFiles{dtx_.get(), ltx_.get(), lxn_.get()}, kSupplier);
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  TVAccess& ViewOf(TextTarget target) { return target == TextTarget::Dtx ? *dtx_ : *ltx_; }

  // Stores record `naechst` of a text as another program left it.
  void Store(TVAccess& v, const QString& kind, const QString& key, int64_t naechst,
             const QStringList& lines, int64_t count) {
    v.Clear();
    v.SetFieldValue("kennung", kind.toStdString());
    v.SetFieldValue("Pos_konto", key.toStdString());
    v.SetFieldValue("Naechst", naechst);
    for (qsizetype i = 0; i < lines.size(); ++i)
      v.SetFieldValue("Line" + std::to_string(i + 1), lines[i].toStdString());
    v.SetFieldValue("GueltigeAnz", count);
    ASSERT_EQ(v.Insert(), 0) << key.toStdString() << " " << naechst;
  }
  void StoreChunk(const QString& kind, const QString& key, int64_t naechst) {
    lxn_->Clear();
    lxn_->SetFieldValue("kennung", kind.toStdString());
    lxn_->SetFieldValue("Pos_konto", key.toStdString());
    lxn_->SetFieldValue("Naechst", naechst);
    lxn_->SetFieldValue("T_Len", int64_t(4));
    VariableToBuffer(*lxn_, "{\\rt", 4, 144);
    ASSERT_EQ(lxn_->Insert(), 0) << key.toStdString();
  }

  // Every record of the text (kind, key) in key order.
  std::vector<StoredRecord> Records(TVAccess& v, const QString& kind, const QString& key) {
    std::vector<StoredRecord> records;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext()) {
      if (Text(v, "kennung") != kind || Text(v, "Pos_konto") != key) continue;
      StoredRecord r;
      r.naechst = std::get<int64_t>(v.FieldValue("Naechst"));
      if (&v != lxn_.get()) {
        r.count = std::get<int64_t>(v.FieldValue("GueltigeAnz"));
        for (int i = 1; i <= 11; ++i) r.lines << Text(v, ("Line" + std::to_string(i)).c_str());
        r.supplier = Text(v, "LieferNr");
      }
      records.push_back(r);
    }
    return records;
  }
  std::vector<int64_t> Numbers(TVAccess& v, const QString& kind, const QString& key) {
    std::vector<int64_t> numbers;
    for (const StoredRecord& r : Records(v, kind, key)) numbers.push_back(r.naechst);
    return numbers;
  }
  // The text's lines as stored, the empty ones left out.
  QStringList StoredLines(TVAccess& v, const QString& kind, const QString& key) {
    QStringList lines;
    for (const StoredRecord& r : Records(v, kind, key))
      for (const QString& line : r.lines)
        if (!line.isEmpty()) lines << line;
    return lines;
  }

  // Writes the lines as the text (kind, key) of the target through the store.
  TextStoreResult Write(QChar kind, TextTarget target, const QString& key,
                        const QStringList& lines) {
    if (target == TextTarget::Dtx) {
      // The DTX list is filled by the text readers only: a T text of its own lines.
      std::vector<DatanormTextRecord> records;
      for (qsizetype i = 0; i < lines.size(); i += 2)
        records.push_back({'T', QStringLiteral("W"), QString::number(i / 2 + 1), lines[i],
                           i + 1 < lines.size() ? lines[i + 1] : QString()});
      EXPECT_EQ(key, texts_->SharedTextKey(QStringLiteral("W")));
      return ReadShared(kind, false, records).stored;
    }
    for (const QString& line : lines) texts_->AddTextLine({}, line);
    return texts_->WriteText(kind, target, key);
  }

  // Hands the records one by one, the first as the record already read; `next_` tells how many
  // the store asked for.
  dnorm::TextReadResult ReadShared(QChar kind, bool onlyNew,
                                   const std::vector<DatanormTextRecord>& records) {
    Source(records);
    return texts_->ReadSharedText(kind, onlyNew, records.front(), Next());
  }
  dnorm::TextReadResult ReadFurther(QChar kind, bool onlyNew,
                                    const std::vector<DatanormTextRecord>& records) {
    Source(records);
    return texts_->ReadFurtherText(kind, onlyNew, records.front(), Next());
  }
  void Source(const std::vector<DatanormTextRecord>& records) {
    source_ = records;
    next_ = 1;
  }
  dnorm::NextTextRecord Next() {
    return [this](DatanormTextRecord& record) {
      if (next_ >= source_.size()) return false;
      record = source_[next_++];
      return true;
    };
  }

  std::unique_ptr<TVAccess> dtx_, ltx_, lxn_;
  std::unique_ptr<DatanormTexts> texts_;
  std::vector<DatanormTextRecord> source_;
  size_t next_ = 0;
};

DatanormTextRecord TRecord(const char* nr, const char* zeilenNr, const char* z1,
                           const char* z2 = "") {
  return {'T', nr, zeilenNr, z1, z2};
}
DatanormTextRecord ERecord(const char* nr, const char* zeilenNr, const char* z1,
                           const char* z2 = "") {
  return {'E', nr, zeilenNr, z1, z2};
}
DatanormTextRecord ARecord() {
  return {'A', {}, {}, {}, {}};
}

// ---------------------------------------------------------------- records and counts

TEST_F(DatanormTextsTest, TextsAreCutIntoRecordsOfElevenLinesAndCounted) {
  struct Case {
    int lines;
    std::vector<int64_t> counts;  // GueltigeAnz of record 1, 2, ...
  };
  const Case cases[] = {{1, {2}},
                        {5, {6}},
                        {10, {11}},
                        {11, {11}},
                        {12, {11, 13}},
                        {15, {11, 16}},
                        {22, {11, 22}},
                        {23, {11, 22, 24}},
                        {140, {11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 121, 127, 127}}};
  for (const TextTarget target : {TextTarget::Dtx, TextTarget::Ltx}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (target == TextTarget::Dtx ? "DTX " : "LTX ") << c.lines);
      const QString key = target == TextTarget::Dtx ? texts_->SharedTextKey(QStringLiteral("W"))
                                                    : QStringLiteral("ART-1");
      const QString kind = target == TextTarget::Dtx ? QStringLiteral("D") : QStringLiteral("M");
      const QStringList lines = Numbered(c.lines);
      const TextStoreResult r = Write(u'M', target, key, lines);
      ASSERT_TRUE(r.Ok()) << r.Notice(target, key).toStdString();
      EXPECT_EQ(r.records, int(c.counts.size()));
      const std::vector<StoredRecord> records = Records(ViewOf(target), kind, key);
      ASSERT_EQ(records.size(), c.counts.size());
      for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].naechst, int64_t(i) + 1);
        EXPECT_EQ(records[i].count, c.counts[i]) << "record " << i + 1;
        EXPECT_EQ(records[i].supplier, target == TextTarget::Dtx ? kSupplier : QString());
      }
      EXPECT_EQ(StoredLines(ViewOf(target), kind, key), lines);
      // Read back whole, and the list emptied by the write.
      EXPECT_TRUE(texts_->LtxLines().isEmpty());
      EXPECT_TRUE(texts_->DtxLines().isEmpty());
      ASSERT_TRUE(texts_->LoadText(u'M', target, key));
      EXPECT_EQ(target == TextTarget::Dtx ? texts_->DtxLines() : texts_->LtxLines(), lines);
      texts_->ClearLists();
    }
  }
}

TEST_F(DatanormTextsTest, LoadingFollowsTheOptionsAndTheKindLetter) {
  Store(*ltx_, "M", "ART-1", 1, {"Material"}, 2);
  Store(*ltx_, "S", "ART-1", 1, {"Leistung"}, 2);
  EXPECT_TRUE(texts_->LoadText(u'S', TextTarget::Ltx, "ART-1"));
  EXPECT_EQ(texts_->LtxLines(), QStringList{"Leistung"});
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-2"));
  EXPECT_TRUE(texts_->LtxLines().isEmpty());

  texts_->Options().longTexts = false;
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-1"));
  EXPECT_TRUE(texts_->LtxLines().isEmpty());

  Store(*dtx_, "D", "700015", 1, {"Gemeinsam"}, 2);
  EXPECT_TRUE(texts_->LoadText(u'M', TextTarget::Dtx, "700015"));
  texts_->Options().mixedTexts = false;
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Dtx, "700015"));
  EXPECT_TRUE(texts_->DtxLines().isEmpty());
}

TEST_F(DatanormTextsTest, LoadingWalksTheTextOverItsGaps) {
  // Record 0 is no line of the text; found means record 1 is there.
  struct Case {
    const char* key;
    std::vector<int64_t> records;
    bool found;
  };
  const Case cases[] = {
      {"ART-1", {0, 1, 3, 7}, true},
      {"ART-2", {2, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QStringList expected;
    for (int64_t n : c.records) {
      const QString line = QStringLiteral("Satz %1").arg(n);
      Store(*ltx_, "M", c.key, n, {line}, 11 * n);
      if (n > 0) expected << line;
    }
    // Neighbours in key order.
    Store(*ltx_, "M", QString(c.key) + "0", 1, {"Nachbar"}, 2);
    Store(*ltx_, "S", c.key, 2, {"Leistung"}, 3);
    EXPECT_EQ(texts_->LoadText(u'M', TextTarget::Ltx, c.key), c.found);
    EXPECT_EQ(texts_->LtxLines(), expected);
  }
}

TEST_F(DatanormTextsTest, InTheCallersTransactionReadsAreKeptUntilItEnds) {
  TVAccessTransaction batch;
  ASSERT_EQ(batch.Begin(), 0);
  texts_->SetCallerTransaction(true);
  // Another writer between two loads is not seen until the transaction ends.
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-1"));
  Store(*ltx_, "M", "ART-1", 1, {"Fremd"}, 2);
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-1"));
  texts_->SetCallerTransaction(true);
  EXPECT_TRUE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-1"));
  EXPECT_EQ(texts_->LtxLines(), QStringList{"Fremd"});

  // A write through the store is read back, over a text just loaded as missing.
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-2"));
  ASSERT_TRUE(Write(u'M', TextTarget::Ltx, "ART-2", Numbered(2)).Ok());
  EXPECT_TRUE(texts_->LoadText(u'M', TextTarget::Ltx, "ART-2"));
  EXPECT_EQ(texts_->LtxLines(), Numbered(2));

  // Rich texts found empty at the first delete stay so: a rich text stored since is deleted
  // only in the next transaction.
  ASSERT_TRUE(texts_->DeleteText(u'M', TextTarget::Ltx, "ART-3").Ok());
  StoreChunk("M", "ART-3", 1);
  ASSERT_TRUE(texts_->DeleteText(u'M', TextTarget::Ltx, "ART-3").Ok());
  EXPECT_EQ(Numbers(*lxn_, "M", "ART-3"), std::vector<int64_t>{1});
  texts_->SetCallerTransaction(false);
  ASSERT_EQ(batch.Commit(), 0);
  ASSERT_TRUE(texts_->DeleteText(u'M', TextTarget::Ltx, "ART-3").Ok());
  EXPECT_TRUE(Numbers(*lxn_, "M", "ART-3").empty());
  EXPECT_EQ(StoredLines(*ltx_, "M", "ART-2"), Numbered(2));
}

// ---------------------------------------------------------------- reference and value lines

TEST_F(DatanormTextsTest, ELinesGiveOneReferenceAndTheirValues) {
  struct Case {
    const char* line;
    QStringList values;
  };
  const Case cases[] = {
      {"$12,50$3$ Meter", {"&12,50$", "&3$"}},  // the word after the last "$" is dropped
      {"ohne Wert", {}},
      {"Länge 5$", {"&Länge 5$"}},
      {"$$", {}},
      {"$$7$$8$", {"&7$", "&8$"}},
      // Only the first 40 characters are looked at: the second "$" lies behind them.
      {"$1234567890123456789012345678901234567890$", {}},
      {"$12345678901234567890123456789012345678$", {"&12345678901234567890123456789012345678$"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    texts_->ClearLists();
    texts_->AddInsertTextReference(QStringLiteral(" 42 "), QString::fromUtf8(c.line));
    EXPECT_EQ(texts_->LtxLines(), QStringList{"#E/7000142"} + c.values);
  }
}

TEST_F(DatanormTextsTest, DLinesAddByTheirKind) {
  // Two D lines on one E text: the reference once, the values of both.
  texts_->AddDRecord({"E", "100", "$1,5$ mm"}, {"E", "100", "$2$ mm"});
  texts_->AddDRecord({"F", "", "Freier Text"}, {"T", "7", "ignoriert"});
  texts_->AddDRecord({"X", "8", "unbekannt"}, {"", "", "leer"});
  texts_->AddDRecord({"E", "101", "$3$"}, {"E", "100", "$4$"});
  EXPECT_EQ(texts_->LtxLines(), (QStringList{"#E/70001100", "&1,5$", "&2$", "Freier Text",
                                             "#700017", "#E/70001101", "&3$", "&4$"}));
}

TEST_F(DatanormTextsTest, TheLongTextReferenceOfAnARecord) {
  StoreChunk("M", "ART-1", 1);
  Store(*ltx_, "M", "ART-1", 1, {"Alt 1", "Alt 2"}, 3);

  // No number: nothing.
  EXPECT_TRUE(texts_->AddLongTextReference(u'M', "ART-1", false, "  ").Ok());
  EXPECT_EQ(StoredLines(*ltx_, "M", "ART-1"), (QStringList{"Alt 1", "Alt 2"}));

  // Kept when it exists and keeping is asked.
  EXPECT_TRUE(texts_->AddLongTextReference(u'M', "ART-1", true, "55").Ok());
  EXPECT_EQ(StoredLines(*ltx_, "M", "ART-1"), (QStringList{"Alt 1", "Alt 2"}));
  EXPECT_EQ(Numbers(*lxn_, "M", "ART-1"), std::vector<int64_t>{1});

  // Otherwise the reference follows the stored lines; the rich text goes.
  EXPECT_TRUE(texts_->AddLongTextReference(u'M', "ART-1", false, "55").Ok());
  EXPECT_EQ(StoredLines(*ltx_, "M", "ART-1"), (QStringList{"Alt 1", "Alt 2", "#7000155"}));
  EXPECT_TRUE(Numbers(*lxn_, "M", "ART-1").empty());

  // Keeping asked, nothing stored: written.
  EXPECT_TRUE(texts_->AddLongTextReference(u'S', "L-9", true, "56").Ok());
  EXPECT_EQ(StoredLines(*ltx_, "S", "L-9"), QStringList{"#7000156"});
}

// ---------------------------------------------------------------- T and E texts from the file

TEST_F(DatanormTextsTest, SharedTextsAreReadKeptOrReplaced) {
  const std::vector<DatanormTextRecord> file = {
      TRecord("5", "1", "Neu 1", "Neu 2"),
      TRecord(" 5", "2", "Neu 3"),
      TRecord("5", "3", "", "Neu 4"),
      TRecord("6", "1", "Anderer Text"),
  };
  struct Case {
    const char* name;
    bool stored;           // the text is stored before
    bool onlyNew;          // a record flagged "N"
    bool onlyLongTextNew;  // "nur Langtext neu übernehmen"
    bool kept;
  };
  const Case cases[] = {
      {"N, stored: kept", true, true, false, true},
      {"N, not stored: written", false, true, false, false},
      {"A, stored: replaced", true, false, false, false},
      {"N, only long texts new: replaced", true, true, true, false},
  };
  const QStringList old = {"Alt 1", "Alt 2", "Alt 3"};
  const QStringList fresh = {"Neu 1", "Neu 2", "Neu 3", "", "Neu 4"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(texts_->DeleteText(u'M', TextTarget::Dtx, "700015").Ok());
    texts_->ClearLastDeletedKey();
    if (c.stored) Store(*dtx_, "D", "700015", 1, old, 4);
    texts_->Options().onlyLongTextNew = c.onlyLongTextNew;
    const dnorm::TextReadResult r = ReadShared(u'M', c.onlyNew, file);
    EXPECT_EQ(r.kept, c.kept);
    EXPECT_TRUE(r.stored.Ok());
    // Every record of the text read; the next text's first record waits for the take-over.
    EXPECT_TRUE(r.pending);
    EXPECT_EQ(next_, 4u);
    std::vector<StoredRecord> records = Records(*dtx_, "D", "700015");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].lines.mid(0, 5), c.kept ? old + QStringList({"", ""}) : fresh);
    EXPECT_EQ(records[0].count, c.kept ? 4 : 6);
  }
  // The file ends with the text: nothing waits.
  const dnorm::TextReadResult last = ReadShared(u'M', false, {TRecord("6", "1", "Ende")});
  EXPECT_FALSE(last.pending);
  EXPECT_EQ(StoredLines(*dtx_, "D", "700016"), QStringList{"Ende"});
}

TEST_F(DatanormTextsTest, FurtherTextsAreReadKeptOrContinued) {
  Store(*dtx_, "D", "E/7000120", 1, {"Gespeichert $"}, 2);

  // Flagged "N" and stored: nothing read, nothing written.
  const dnorm::TextReadResult kept = ReadFurther(u'M', true, {ERecord("20", "1", "Neu $")});
  EXPECT_TRUE(kept.kept);
  EXPECT_FALSE(kept.pending);
  EXPECT_EQ(next_, 1u);
  EXPECT_EQ(StoredLines(*dtx_, "D", "E/7000120"), QStringList{"Gespeichert $"});

  // A change record goes on after the stored lines, over the records of exactly its number.
  const dnorm::TextReadResult changed =
      ReadFurther(u'M', false,
                  {ERecord("20", "2", "Weiter $", "und $"), ERecord("20", "3", "Schluss"),
                   ERecord("22", "1", "fremd"), ARecord()});
  EXPECT_FALSE(changed.kept);
  EXPECT_TRUE(changed.pending);
  EXPECT_EQ(next_, 3u);
  EXPECT_EQ(StoredLines(*dtx_, "D", "E/7000120"),
            (QStringList{"Gespeichert $", "Weiter $", "und $", "Schluss"}));

  // Not stored: written even when flagged "N".
  ReadFurther(u'M', true, {ERecord("21", "1", "Erst $")});
  EXPECT_EQ(StoredLines(*dtx_, "D", "E/7000121"), QStringList{"Erst $"});
}

// ---------------------------------------------------------------- deleting and replacing

TEST_F(DatanormTextsTest, DeletingGoesOverAGapAndTouchesNoOtherText) {
  const QString key = QStringLiteral("700019");
  // The rich text of an article of that number.
  for (int64_t n : {2, 3}) StoreChunk("M", key, n);
  for (const TextTarget target : {TextTarget::Dtx, TextTarget::Ltx}) {
    SCOPED_TRACE(target == TextTarget::Dtx ? "DTX" : "LTX");
    TVAccess& v = ViewOf(target);
    const QString kind = target == TextTarget::Dtx ? QStringLiteral("D") : QStringLiteral("M");
    for (int64_t n : {1, 3, 4, 7}) Store(v, kind, key, n, Numbered(11), 11 * n);
    // Neighbours in key order: another kind, a longer key, the next key.
    Store(v, "C", key, 2, {"Nachbar"}, 2);
    Store(v, kind, key + "0", 1, {"Nachbar"}, 2);
    Store(v, kind, "70002", 1, {"Nachbar"}, 2);

    const TextStoreResult r = texts_->DeleteText(u'M', target, key);
    ASSERT_TRUE(r.Ok()) << r.Notice(target, key).toStdString();
    EXPECT_TRUE(Numbers(v, kind, key).empty());
    EXPECT_EQ(Numbers(v, "C", key), std::vector<int64_t>{2});
    EXPECT_EQ(Numbers(v, kind, key + "0"), std::vector<int64_t>{1});
    EXPECT_EQ(Numbers(v, kind, "70002"), std::vector<int64_t>{1});
    // An article's rich text goes with its long text only; a DTX key is no article.
    if (target == TextTarget::Dtx) {
      EXPECT_EQ(r.records, 4);
      EXPECT_EQ(Numbers(*lxn_, "M", key), (std::vector<int64_t>{2, 3}));
      EXPECT_EQ(texts_->LastDeletedKey(), key);
    } else {
      EXPECT_EQ(r.records, 6);
      EXPECT_TRUE(Numbers(*lxn_, "M", key).empty());
    }
    texts_->ClearLastDeletedKey();
  }
}

TEST_F(DatanormTextsTest, ReplacingAGappedTextLeavesOnlyTheNewRecords) {
  for (int64_t n : {1, 3}) Store(*ltx_, "M", "ART-1", n, Numbered(11, "Alt "), 11 * n);
  ASSERT_TRUE(Write(u'M', TextTarget::Ltx, "ART-1", Numbered(3)).Ok());
  const std::vector<StoredRecord> records = Records(*ltx_, "M", "ART-1");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].count, 4);
  EXPECT_EQ(StoredLines(*ltx_, "M", "ART-1"), Numbered(3));
}

TEST_F(DatanormTextsTest, ATextWrittenInTheRunIsDeletedAgainWhenItComesBack) {
  // The dispatcher deletes an E text at its first record; the write after passes the delete
  // over; the same text met again later is replaced, not refused.
  ASSERT_TRUE(texts_->DeleteText(u'M', TextTarget::Dtx, "E/7000130").Ok());
  EXPECT_EQ(texts_->LastDeletedKey(), "E/7000130");
  ASSERT_TRUE(ReadFurther(u'M', false, {ERecord("30", "1", "Erst")}).stored.Ok());
  EXPECT_TRUE(texts_->LastDeletedKey().isEmpty());
  const dnorm::TextReadResult again =
      ReadShared(u'M', false, {TRecord("30", "1", "T eins"), TRecord("30", "2", "T zwei")});
  ASSERT_TRUE(again.stored.Ok());
  ASSERT_TRUE(texts_->DeleteText(u'M', TextTarget::Dtx, "E/7000130").Ok());
  const dnorm::TextReadResult e = ReadFurther(u'M', false, {ERecord("30", "1", "Zweit")});
  ASSERT_TRUE(e.stored.Ok()) << e.stored.Notice(TextTarget::Dtx, "E/7000130").toStdString();
  const dnorm::TextReadResult e2 = ReadFurther(u'M', false, {ERecord("30", "1", "Dritt")});
  ASSERT_TRUE(e2.stored.Ok()) << e2.stored.Notice(TextTarget::Dtx, "E/7000130").toStdString();
  EXPECT_EQ(StoredLines(*dtx_, "D", "E/7000130"), (QStringList{"Zweit", "Dritt"}));
  EXPECT_EQ(StoredLines(*dtx_, "D", "7000130"), (QStringList{"T eins", "T zwei"}));
}

TEST_F(DatanormTextsTest, AKeyLongerThanTheFieldIsRefused) {
  // 16 characters: cut to 15 it would name the stored text.
  const QString key = QStringLiteral("E/7000112345678");
  Store(*dtx_, "D", key, 1, {"Bleibt"}, 2);
  const QString longer = key + u'9';
  const TextStoreResult deleted = texts_->DeleteText(u'M', TextTarget::Dtx, longer);
  EXPECT_EQ(deleted.outcome, TextStoreResult::KeyTooLong);
  EXPECT_EQ(deleted.Notice(TextTarget::Dtx, longer), "Textschlüssel zu lang: " + longer);
  texts_->AddTextLine({}, "Neu");
  EXPECT_EQ(texts_->WriteText(u'M', TextTarget::Ltx, "ART-1234567890123").outcome,
            TextStoreResult::KeyTooLong);
  EXPECT_TRUE(texts_->LtxLines().isEmpty());
  EXPECT_FALSE(texts_->LoadText(u'M', TextTarget::Dtx, longer));
  EXPECT_EQ(StoredLines(*dtx_, "D", key), QStringList{"Bleibt"});
}

// ---------------------------------------------------------------- refused writes

TEST_F(DatanormTextsTest, ARefusedInsertIsReportedAndTheOldTextStays) {
  for (const TextTarget target : {TextTarget::Dtx, TextTarget::Ltx}) {
    SCOPED_TRACE(target == TextTarget::Dtx ? "DTX" : "LTX");
    TVAccess& v = ViewOf(target);
    const QString kind = target == TextTarget::Dtx ? QStringLiteral("D") : QStringLiteral("M");
    const QString key = target == TextTarget::Dtx ? texts_->SharedTextKey("W") : "ART-1";
    Store(v, kind, key, 1, Numbered(11, "Alt "), 11);
    Store(v, kind, key, 2, {"Alt 12"}, 13);
    // The record a view stood on last: a refused insert must never land on it.
    Store(v, kind, "ZZZ", 1, {"Nachbar"}, 2);
    const std::vector<StoredRecord> before = Records(v, kind, key);
    for (const int refused : {1, 2}) {
      SCOPED_TRACE(refused);
      int inserts = 0;
      TextStoreResult r;
      {
        controll_test::EngineTap tap([&](uint16_t operation, const char*) {
          return operation == btrieve::op::kInsert && ++inserts == refused
                     ? std::optional<int16_t>(btrieve::status::kDuplicateKey)
                     : std::nullopt;
        });
        r = Write(u'M', target, key, Numbered(15, "Neu "));
      }
      EXPECT_EQ(r.outcome, TextStoreResult::InsertRefused);
      EXPECT_EQ(r.status, btrieve::status::kDuplicateKey);
      EXPECT_EQ(r.record, refused);
      EXPECT_TRUE(r.undone);
      EXPECT_EQ(r.Notice(target, key),
                (target == TextTarget::Dtx ? "Datanorm-Text " : "Langtext ") + key +
                    " konnte nicht gespeichert werden (Status 5).");
      const std::vector<StoredRecord> after = Records(v, kind, key);
      ASSERT_EQ(after.size(), before.size());
      for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].lines, before[i].lines);
        EXPECT_EQ(after[i].count, before[i].count);
      }
      EXPECT_EQ(StoredLines(v, kind, "ZZZ"), QStringList{"Nachbar"});
      EXPECT_TRUE(texts_->LtxLines().isEmpty());
      EXPECT_TRUE(texts_->DtxLines().isEmpty());
      EXPECT_TRUE(texts_->LastDeletedKey().isEmpty());
    }
  }
}

TEST_F(DatanormTextsTest, InsideARunningTransactionARefusalIsReportedAsNotUndone) {
  Store(*ltx_, "M", "ART-1", 1, {"Alt"}, 2);
  TVAccessTransaction batch;
  ASSERT_EQ(batch.Begin(), 0);
  TextStoreResult r;
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) {
      return operation == btrieve::op::kInsert ? std::optional<int16_t>(btrieve::status::kDiskFull)
                                               : std::nullopt;
    });
    r = Write(u'M', TextTarget::Ltx, "ART-1", {"Neu"});
  }
  EXPECT_EQ(r.outcome, TextStoreResult::InsertRefused);
  EXPECT_FALSE(r.undone);
  // The owner of the batch decides: its abort brings the old text back.
  ASSERT_EQ(batch.Abort(), 0);
  EXPECT_EQ(StoredLines(*ltx_, "M", "ART-1"), QStringList{"Alt"});
}

}  // namespace
