// The long-text store over fixture files built through the engine: the RTF chunks and their
// lengths, a shorter text removing the surplus chunks, the old-format lines (fallback on load,
// eleven lines to a record on save, wrapped at 80 columns), deletion by kind and key, and saves
// that are refused or fail leaving the stored text as it was; a damaged chunk gives the old lines.

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "LongTextStore.h"
#include "RtfWriter.h"
#include "TextTablesFixture.h"

namespace {

using namespace texteditors_test;
namespace op = btrieve::op;

// A document whose RTF source is exactly `bytes` long: one paragraph of letters, lengthened or
// shortened until the writer's output fits.
void FillToRtfSize(QTextDocument& doc, qsizetype bytes, QChar letter = u'x') {
  // Half the target is only a first guess. The next round adds the full difference, so as long as
  // each letter costs one byte the second round fits: for 3900 bytes and h bytes of RTF around the
  // text, 1950 letters give 1950 + h, and 1950 - h more letters give exactly 3900.
  qsizetype letters = bytes / 2;
  for (int round = 0; round < 20; ++round) {
    doc.setPlainText(QString(letters, letter));
    const qsizetype size = rtf::WriteRtf(doc).size();
    if (size == bytes) return;
    // The difference is negative when the output is too long, so the same step also shortens the
    // text.
    letters += bytes - size;
  }
  // FAIL returns from this helper only, which is why it must be void. The calling test runs on
  // with a document of the wrong size, and its later length checks fail as well.
  FAIL() << "no document with an RTF source of " << bytes << " bytes";
}

// Returns "-" when Load finds nothing, so a test can tell "no text stored" from a text that was
// loaded.
QString PlainOf(TVAccess& lxn, TVAccess& ltx, const QString& key) {
  QTextDocument doc;
  if (!LongTextStore::Load(lxn, &ltx, key, QStringLiteral("M"), doc)) return QStringLiteral("-");
  return doc.toPlainText();
}

class LongTextStoreTest : public TextTablesTest {
 protected:
  // The new-format access goes first here and the old-format one second; the editor control's
  // SaveLongText takes them the other way round. The defaults address the text "M"/"4711" that
  // most tests work on.
  LongTextSaveResult Save(const QTextDocument& doc, const QString& key = QStringLiteral("4711"),
                          const QString& kind = QStringLiteral("M")) {
    return store_.Save(lxn_.get(), ltx_.get(), key, kind, doc);
  }
  LongTextStore store_;
};

TEST_F(LongTextStoreTest, RtfIsStoredInChunksOf3900Bytes) {
  struct Case {
    qsizetype bytes;
    std::vector<int> lengths;
  };
  // The cases sit on the chunk border: 3900 bytes fill one chunk with no empty one after it, 3901
  // spill one byte into a second, and 8000 = 2 * 3900 + 200 need three.
  const Case cases[] = {
      {3900, {3900}},
      {3901, {3900, 1}},
      {8000, {3900, 3900, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Each size gets its own key (A3900, A3901, A8000), so chunks of an earlier case cannot be
    // counted in a later one.
    const QString key = QStringLiteral("A%1").arg(c.bytes);
    QTextDocument doc;
    FillToRtfSize(doc, c.bytes);
    ASSERT_TRUE(Save(doc, key).Ok());
    const std::vector<Chunk> chunks = Chunks(key);
    ASSERT_EQ(chunks.size(), c.lengths.size());
    std::string joined;
    for (size_t i = 0; i < chunks.size(); ++i) {
      // Chunk numbers start at 1 and have no gaps; the joined bytes below only give the RTF source
      // back if the chunks are read in this order.
      EXPECT_EQ(chunks[i].naechst, int(i + 1));
      EXPECT_EQ(chunks[i].length, c.lengths[i]);
      joined += chunks[i].bytes;
    }
    EXPECT_EQ(joined, rtf::WriteRtf(doc).toStdString());
    QTextDocument loaded;
    // Starts as true so that the check for false proves Load really set it.
    bool fromOld = true;
    ASSERT_TRUE(LongTextStore::Load(*lxn_, ltx_.get(), key, QStringLiteral("M"), loaded, &fromOld));
    EXPECT_FALSE(fromOld);
    EXPECT_EQ(loaded.toPlainText(), doc.toPlainText());
  }
}

TEST_F(LongTextStoreTest, AShorterTextRemovesTheChunksItNoLongerNeeds) {
  QTextDocument doc;
  FillToRtfSize(doc, 8000, u'a');
  ASSERT_TRUE(Save(doc).Ok());
  // Two neighbours guard the limits of the deletion: one has the next key with the same kind, the
  // other the same key with another kind.
  QTextDocument neighbour;
  neighbour.setPlainText(QStringLiteral("Nachbar"));
  ASSERT_TRUE(Save(neighbour, QStringLiteral("4712")).Ok());
  ASSERT_TRUE(Save(neighbour, QStringLiteral("4711"), QStringLiteral("S")).Ok());

  // 5000 bytes need 3900 + 1100, so the third chunk of the 8000-byte text has to go. The letter
  // changes from a to b, so bytes left over from the first text would show in the comparison with
  // the new source.
  FillToRtfSize(doc, 5000, u'b');
  ASSERT_TRUE(Save(doc).Ok());
  const std::vector<Chunk> chunks = Chunks(QStringLiteral("4711"));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].length, 3900);
  EXPECT_EQ(chunks[1].length, 1100);
  EXPECT_EQ(chunks[0].bytes + chunks[1].bytes, rtf::WriteRtf(doc).toStdString());
  EXPECT_EQ(PlainOf(*lxn_, *ltx_, QStringLiteral("4711")), doc.toPlainText());
  // The texts around it stay.
  EXPECT_EQ(Chunks(QStringLiteral("4712")).size(), 1u);
  EXPECT_EQ(Chunks(QStringLiteral("4711"), QStringLiteral("S")).size(), 1u);

  // An empty text deletes the chunks and the lines, of this kind and key only.
  doc.clear();
  // Saving an empty text counts as a success, although it stores nothing and only deletes. A later
  // Load then reports no text, which PlainOf shows as "-".
  ASSERT_TRUE(Save(doc).Ok());
  EXPECT_TRUE(Chunks(QStringLiteral("4711")).empty());
  EXPECT_TRUE(OldRecords(QStringLiteral("4711")).empty());
  EXPECT_EQ(PlainOf(*lxn_, *ltx_, QStringLiteral("4711")), QStringLiteral("-"));
  EXPECT_EQ(Chunks(QStringLiteral("4711"), QStringLiteral("S")).size(), 1u);
  EXPECT_EQ(OldRecords(QStringLiteral("4711"), QStringLiteral("S")),
            std::vector<QStringList>{{QStringLiteral("Nachbar")}});
}

TEST_F(LongTextStoreTest, OldFormatLinesStandInWhenThereIsNoRichText) {
  // Both control characters have to vanish on loading without leaving a blank: "NYM-J", character
  // 31 and " 3x1,5" become "NYM-J 3x1,5".
  const QString c31(QChar(31)), c6(QChar(6));
  // A record holds eleven lines. The eight empty ones at its end count here, because record 2
  // continues the text.
  PutOldRecord("M", "4711", 1,
               {"Kabel NYM-J" + c31 + " 3x1,5", "", "verlegen" + c6 + " im Rohr", "", "", "", "",
                "", "", "", ""});
  // Lines that are empty or hold only a blank are dropped at the end of the whole text, so this
  // record adds just "zweiter Satz".
  PutOldRecord("M", "4711", 2, {"zweiter Satz", " ", "", " "});
  // The service of the same number follows in key order; its lines are not the material's.
  PutOldRecord("S", "4711", 1, {"Montage"});

  QTextDocument doc;
  bool fromOld = false;
  ASSERT_TRUE(LongTextStore::Load(*lxn_, ltx_.get(), "4711", "M", doc, &fromOld));
  EXPECT_TRUE(fromOld);
  // Three lines, eight empty ones and the first line of record 2 make twelve lines in all.
  QStringList expected = {"Kabel NYM-J 3x1,5", "", "verlegen im Rohr"};
  for (int i = 0; i < 8; ++i) expected << "";
  expected << "zweiter Satz";
  EXPECT_EQ(doc.toPlainText().split(u'\n'), expected);
  const QTextCharFormat format = doc.begin().begin().fragment().charFormat();
  EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{"Arial"});
  EXPECT_EQ(format.fontPointSize(), 8);

  // Nothing in either table, an empty key, or only empty lines: nothing loaded.
  PutOldRecord("M", "4713", 1, {"", " "});
  // The document is filled with "alt" before each Load, since a failed Load must also empty it;
  // otherwise the text of the record shown before would stay.
  for (const QString& key : {QStringLiteral("4712"), QString(), QStringLiteral("4713")}) {
    SCOPED_TRACE(key.toStdString());
    doc.setPlainText("alt");
    EXPECT_FALSE(LongTextStore::Load(*lxn_, ltx_.get(), key, "M", doc));
    EXPECT_TRUE(doc.isEmpty());
  }
}

TEST_F(LongTextStoreTest, SavedLinesGoElevenToARecordWrappedAt80Columns) {
  QStringList lines;
  for (int i = 1; i <= 22; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  // 50 + 1 + 45 = 96 characters, more than the 80 columns of an old-format line, so this one line
  // is stored as two.
  const QString longLine = QString(50, u'a') + u' ' + QString(45, u'b');
  lines << longLine << QString() << QString();
  QTextDocument doc;
  doc.setPlainText(lines.join(u'\n'));
  ASSERT_TRUE(Save(doc).Ok());
  const std::vector<QStringList> records = OldRecords("4711");
  // The 22 short lines fill two records of eleven, and the two halves of the long line make the
  // third.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], lines.mid(0, 11));
  EXPECT_EQ(records[1], lines.mid(11, 11));
  // The long line breaks at its blank; the empty lines at the end are left out.
  EXPECT_EQ(records[2], (QStringList{QString(50, u'a'), QString(45, u'b')}));

  // 23 lines of the old format make three records: 11, 11 and 1 lines.
  lines = lines.mid(0, 22);
  // The new text is saved over the first one under the same key. The third record now has to hold
  // one line only, with nothing left of the two it held before.
  lines << QStringLiteral("Zeile 23");
  doc.setPlainText(lines.join(u'\n'));
  ASSERT_TRUE(Save(doc).Ok());
  const std::vector<QStringList> again = OldRecords("4711");
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[2], QStringList{QStringLiteral("Zeile 23")});
}

TEST(LongTextWrap, LinesAreCutAtTheLastBlankWithin80Columns) {
  struct Case {
    QString line;
    QStringList parts;
  };
  const QString a80(80, u'a');
  // An empty line still gives one empty part. A blank directly after 80 letters is a valid break
  // and is dropped. 170 letters without a blank are cut hard into 80, 80 and 10. The emoji takes
  // two UTF-16 units, so after 79 letters a cut at 80 would split it; the line is cut at 79 and
  // the emoji moves on whole.
  const Case cases[] = {
      {QString(), {QString()}},
      {a80, {a80}},
      {a80 + u' ' + "b", {a80, "b"}},
      {QString(40, u'a') + u' ' + QString(50, u'b'), {QString(40, u'a'), QString(50, u'b')}},
      {QString(170, u'c'), {QString(80, u'c'), QString(80, u'c'), QString(10, u'c')}},
      {QString(79, u'd') + QString::fromUtf8("\xF0\x9F\x98\x80") + "e",
       {QString(79, u'd'), QString::fromUtf8("\xF0\x9F\x98\x80") + "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.size());
    EXPECT_EQ(LongTextStore::WrapLine(c.line), c.parts);
  }
}

TEST_F(LongTextStoreTest, ATextTooLongIsRefusedAndChangesNothing) {
  QTextDocument doc;
  doc.setPlainText("bisher");
  ASSERT_TRUE(Save(doc).Ok());
  // The limit is lowered after the first save and belongs to this test's own store, so other tests
  // keep the default.
  store_.SetMaxBytes(5000);
  QTextDocument longer;
  FillToRtfSize(longer, 8000);
  const LongTextSaveResult result = Save(longer);
  EXPECT_EQ(result.outcome, LongTextSaveResult::TooLong);
  // The refused result carries the size of the RTF source that was tried, 8000, because the
  // message names it next to the limit.
  EXPECT_EQ(result.bytes, 8000);
  EXPECT_EQ(LongTextSaveMessage(result, store_.MaxBytes()),
            "Der Langtext ist zu lang: 8.000 Bytes, gespeichert werden höchstens 5.000 Bytes.\n"
            "Der Text wurde nicht gespeichert.");
  // Both formats are checked, since a refusal must come before either table is touched.
  EXPECT_EQ(PlainOf(*lxn_, *ltx_, "4711"), "bisher");
  EXPECT_EQ(OldRecords("4711"), std::vector<QStringList>{{"bisher"}});
}

TEST_F(LongTextStoreTest, AFailedWriteLeavesTheStoredTextAsItWas) {
  QTextDocument before;
  // The stored text takes three chunks, and the cases below rely on that: 12000 bytes need a
  // fourth chunk (3 * 3900 = 11700), 5000 leave one surplus chunk and 2000 leave two.
  FillToRtfSize(before, 8000, u'o');
  before.setPlainText(before.toPlainText() + "\nalte Zeile");
  ASSERT_TRUE(Save(before).Ok());
  // Taken once for all cases. Each case must leave exactly this state, or the next one starts from
  // a different text and reaches other steps.
  const std::vector<Chunk> chunksBefore = Chunks("4711");
  const std::vector<QStringList> linesBefore = OldRecords("4711");

  struct Case {
    const char* what;
    uint16_t operation;
    // Calls of that operation let through before the fault answers. "old line deleted" skips 1
    // because a 5000-byte text first deletes its one surplus chunk; the second delete is then an
    // old line. Its inserts need no skip, as no new chunk is added and the first insert is already
    // an old line.
    int skip;
    qsizetype bytes;  // of the new text
  };
  const Case cases[] = {
      {"second chunk updated", op::kUpdate, 1, 12000},
      {"fourth chunk inserted", op::kInsert, 0, 12000},
      {"surplus chunk deleted", op::kDelete, 0, 2000},
      {"old line deleted", op::kDelete, 1, 5000},
      {"old lines inserted", op::kInsert, 0, 5000},
      {"commit", op::kEndTransaction, 0, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument after;
    FillToRtfSize(after, c.bytes, u'n');
    LongTextSaveResult result;
    {
      // The fault lives only in this block, so the reads that check the tables afterwards run
      // against the normal engine.
      EngineFault fault(c.operation, c.skip, 18);
      result = Save(after);
      // Proves that the save reached the chosen step; without it a case could pass through some
      // other failure.
      EXPECT_TRUE(fault.Answered());
    }
    EXPECT_EQ(result.outcome, LongTextSaveResult::WriteFailed);
    EXPECT_EQ(result.status, 18);
    // The result must say that the changes were taken back, since the second line of the message
    // promises the user an unchanged text.
    EXPECT_TRUE(result.undone);
    EXPECT_EQ(LongTextSaveMessage(result, store_.MaxBytes()),
              "Der Langtext konnte nicht gespeichert werden (Status 18).\n"
              "Der gespeicherte Text ist unverändert.");
    const std::vector<Chunk> chunks = Chunks("4711");
    ASSERT_EQ(chunks.size(), chunksBefore.size());
    for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].bytes, chunksBefore[i].bytes);
    EXPECT_EQ(OldRecords("4711"), linesBefore);
  }
  // And the store works on afterwards.
  QTextDocument after;
  after.setPlainText("neu");
  EXPECT_TRUE(Save(after).Ok());
  EXPECT_EQ(PlainOf(*lxn_, *ltx_, "4711"), "neu");
}

TEST_F(LongTextStoreTest, ADamagedChunkLengthFallsBackToTheOldLines) {
  QTextDocument doc;
  doc.setPlainText("Text");
  ASSERT_TRUE(Save(doc).Ok());
  // Positions the new-format access on chunk 1 of M/4711 by its full key. The ASSERT inside leaves
  // only the lambda, not the test.
  auto seek = [&] {
    lxn_->Clear();
    lxn_->SetFieldValue("kennung", std::string("M"));
    lxn_->SetFieldValue("Pos_konto", std::string("4711"));
    lxn_->SetFieldValue("Naechst", int64_t(1));
    ASSERT_EQ(lxn_->GetEqual(), 0);
  };
  seek();
  // One length below zero and one far above the 3900 bytes of a chunk. Neither may be used to copy
  // bytes; Load has to turn to the old lines, which Save wrote along with the chunks.
  for (int64_t length : {int64_t(-5), int64_t(30000)}) {
    SCOPED_TRACE(length);
    lxn_->SetFieldValue("T_Len", length);
    ASSERT_EQ(lxn_->Update(), 0);
    QTextDocument loaded;
    bool fromOld = false;
    EXPECT_TRUE(LongTextStore::Load(*lxn_, ltx_.get(), "4711", "M", loaded, &fromOld));
    EXPECT_TRUE(fromOld);
    EXPECT_EQ(loaded.toPlainText(), "Text");
    // Load works on the same access and may have moved it, so the record is fetched again before
    // the next Update.
    seek();
  }
}

}  // namespace
