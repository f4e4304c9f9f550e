// The text store over the project and catalogue text tables built from the schemas: chunks and
// lines as they are stored, the plain load's clean-up, the table layer's loader, moves, and the
// failures a locked record or a damaged chunk provokes.

#include <gtest/gtest.h>

#include <QTextDocument>

#include "TextStoreFixture.h"
#include "btrieve_api.h"

namespace {

using namespace texteditors_test;
namespace op = btrieve::op;

// The default kind of the helpers below. Lock writes it into the key as well, so it can hold just
// the records that were saved under this kind.
const QString kT = QStringLiteral("T");

// A document whose stored RTF source is exactly `bytes` long.
void FillToRtfSize(QTextDocument& doc, qsizetype bytes, QChar letter = u'x') {
  qsizetype letters = bytes / 2;
  for (int round = 0; round < 20; ++round) {
    doc.setPlainText(QString(letters, letter));
    const qsizetype size = TextStore::RtfSource(doc).size();
    if (size == bytes) return;
    // If a letter takes one byte of the source, the second round fits. With 100 bytes of RTF
    // around the text, a target of 3900 starts with 1950 letters and a size of 2050; the missing
    // 1850 raise the count to 3800, and 3800 + 100 is the target.
    letters += bytes - size;
  }
  // FAIL returns from this helper and not from the test that called it, which goes on with a
  // document of the wrong size.
  FAIL() << "no document with an RTF source of " << bytes << " bytes";
}

QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  return lines;
}

class StoreTest : public TextStoreTest {
 protected:
  // The project texts are those of project "P1", lot "1", title "2"; the catalogue ones keyed by
  // the account in posNr.
  bool LoadRtf(TVAccess& access, const QString& pos, QTextDocument& doc, const QString& kind = kT) {
    return store_.LoadRTFText(access, kind, "1", "2", pos, "P1", doc);
  }
  TextLoadResult LoadPlain(TVAccess& access, const QString& pos, QTextDocument& doc,
                           const QString& kind = kT) {
    return store_.LoadPlainText(access, kind, "1", "2", pos, "P1", doc);
  }
  TextSaveResult SaveRtf(TVAccess& access, const QString& pos, const QTextDocument& doc,
                         const QString& kind = kT) {
    return store_.SaveRTFText(access, kind, "1", "2", pos, "P1", doc);
  }
  TextSaveResult SavePlain(TVAccess& access, const QString& pos, const QTextDocument& doc,
                           bool wrap = false, const QString& kind = kT) {
    return store_.SavePlainText(wrap, access, kind, "1", "2", pos, "P1", doc);
  }
  // The table decides which loader is used. A text that is not found answers "-", which keeps it
  // apart from a text that was found and is empty.
  QString Text(TVAccess& access, const QString& pos, const QString& kind = kT) {
    QTextDocument doc;
    const bool rtf = TextTableOf(access.TableName()) == TextTable::Pxn ||
                     TextTableOf(access.TableName()) == TextTable::Lxn;
    const bool found =
        rtf ? LoadRtf(access, pos, doc, kind) : bool(LoadPlain(access, pos, doc, kind));
    return found ? doc.toPlainText() : QStringLiteral("-");
  }
  // A second cursor holding a lock on record `naechst` of the project text at pos.
  std::unique_ptr<TVAccess> Lock(const TVAccess& access, const QString& pos, int naechst) {
    // The lock belongs to a cursor of its own, because a conflict needs a second holder beside the
    // access under test. It lasts as long as the returned pointer, so the scope of that pointer in
    // a test decides when the record is free again.
    auto holder = Open("HOLD", access.TableName());
    const TextTable table = TextTableOf(access.TableName());
    // GetEqual compares the whole key, so every part must be filled and padded in the way the
    // store writes it. The title and position fields are spelled differently in the two project
    // tables.
    holder->Clear();
    holder->SetFieldValue("KommNr", TForm_Controll::LeftJustify("P1", 10).toStdString());
    holder->SetFieldValue("Losnr", TForm_Controll::LeftJustify("1", 2).toStdString());
    holder->SetFieldValue(table == TextTable::Ptx ? "Titel" : "TitelNr",
                          TForm_Controll::JustifyKey("2", 10).toStdString());
    holder->SetFieldValue(table == TextTable::Ptx ? "PosNR" : "PosNr",
                          TForm_Controll::JustifyKey(pos, 10).toStdString());
    holder->SetFieldValue("kennung", kT.toStdString());
    holder->SetFieldValue("Naechst", int64_t(naechst));
    // The read does not wait. A status other than 0 means that the record is missing or held
    // already, and then the test would have no lock to run into.
    EXPECT_EQ(holder->GetEqual(op::kBiasSingleNoWait), 0);
    return holder;
  }
  TextStore store_;
};

TEST_F(StoreTest, RtfIsStoredInChunksOf3900BytesByPositionOrAccount) {
  struct Case {
    qsizetype bytes;
    std::vector<int> lengths;
  };
  // A source of exactly 3900 bytes must not leave an empty second record behind, and one more byte
  // opens a second record of length 1. For 8000 bytes the rest is 8000 - 2 * 3900 = 200.
  const Case cases[] = {
      {3900, {3900}},
      {3901, {3900, 1}},
      {8000, {3900, 3900, 200}},
  };
  for (TVAccess* access : {pxn_.get(), lxn_.get()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(access->TableName() + " " + std::to_string(c.bytes));
      // The byte count serves as the position, so the cases do not overwrite one another and the
      // text of 3901 bytes can be looked up again at the end.
      const QString pos = QString::number(c.bytes);
      QTextDocument doc;
      FillToRtfSize(doc, c.bytes);
      ASSERT_TRUE(SaveRtf(*access, pos, doc).Ok());
      const std::vector<Record> records = Records(*access, kT, pos);
      ASSERT_EQ(records.size(), c.lengths.size());
      std::string joined;
      for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].naechst, int(i + 1));
        EXPECT_EQ(records[i].length, c.lengths[i]);
        joined += records[i].bytes;
      }
      // The chunks are cut without regard to the RTF inside them, so they must join to the source
      // byte for byte.
      EXPECT_EQ(joined, TextStore::RtfSource(doc).toStdString());
      EXPECT_EQ(Text(*access, pos), doc.toPlainText());
    }
  }
  // The catalogue text is the account's whatever lot, title and project are passed.
  QTextDocument doc;
  EXPECT_TRUE(store_.LoadRTFText(*lxn_, kT, "9", "9", "3901", "P9", doc));
  // In the project table the lot is part of the key, so the same position under lot 9 is a
  // different text and is not found.
  EXPECT_FALSE(store_.LoadRTFText(*pxn_, kT, "9", "2", "3901", "P1", doc));
}

TEST_F(StoreTest, KindsArePairedIndependentlyAndAnEmptyTextDeletes) {
  QTextDocument longText, other;
  // In the plain tables 30 lines take three records, 11 + 11 + 8, so emptying the text has to
  // delete the continuation records too.
  longText.setPlainText(Numbered(30).join(u'\n'));
  other.setPlainText("Kurztext");
  for (TVAccess* access : {pxn_.get(), ptx_.get(), lxn_.get(), ltx_.get()}) {
    SCOPED_TRACE(access->TableName());
    const bool rtf = access == pxn_.get() || access == lxn_.get();
    auto save = [&](const QTextDocument& doc, const QString& kind) {
      return rtf ? SaveRtf(*access, "10", doc, kind) : SavePlain(*access, "10", doc, false, kind);
    };
    ASSERT_TRUE(save(longText, "T").Ok());
    ASSERT_TRUE(save(other, "P").Ok());
    EXPECT_EQ(Text(*access, "10", "T"), longText.toPlainText());
    EXPECT_EQ(Text(*access, "10", "P"), "Kurztext");

    // An empty document is not stored as an empty record; saving it deletes what was there. The
    // result converts to false although nothing went wrong, so a caller has to look at the outcome
    // to tell this from a failure.
    const TextSaveResult emptied = save(QTextDocument(), "T");
    EXPECT_FALSE(emptied);
    EXPECT_EQ(emptied.outcome, TextSaveResult::Empty);
    EXPECT_TRUE(Records(*access, "T", "10").empty());
    EXPECT_EQ(Text(*access, "10", "T"), "-");
    // The other kind shares lot, title and position with the deleted text, so a delete that
    // ignored the kind would take it along.
    EXPECT_EQ(Text(*access, "10", "P"), "Kurztext");
  }
}

TEST_F(StoreTest, PlainLinesGoElevenToARecord) {
  const QString longLine = QString(80, u'a') + QString(85, u'b');
  struct Case {
    QStringList lines;
    std::vector<QStringList> records;
  };
  // Eleven lines fill one record exactly and the twelfth opens the next. In the last case 80 + 85
  // characters become pieces of 80, 80 and 5, which make four lines with the short one before
  // them.
  const Case cases[] = {
      {Numbered(11), {Numbered(11)}},
      {Numbered(12), {Numbered(11), {"Zeile 12"}}},
      {Numbered(23), {Numbered(11), Numbered(22).mid(11), {"Zeile 23"}}},
      // Unwrapped, a line longer than the field goes on in further lines of 80.
      {{"kurz", longLine}, {{"kurz", QString(80, u'a'), QString(80, u'b'), QString(5, u'b')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    QTextDocument doc;
    doc.setPlainText(c.lines.join(u'\n'));
    // All cases are saved at the same position. The last one needs a single record after one that
    // needed three, so the surplus records of the older text have to disappear.
    ASSERT_TRUE(SavePlain(*ptx_, "10", doc).Ok());
    const std::vector<Record> records = Records(*ptx_, kT, "10");
    ASSERT_EQ(records.size(), c.records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].naechst, int(i + 1));
      EXPECT_EQ(records[i].lines, c.records[i]);
    }
  }
}

TEST_F(StoreTest, AWrappedSaveFlowsTheShownLinesInto72Characters) {
  QTextDocument doc;
  const QString words = QStringLiteral(
      "Kabelkanal aus PVC liefern und an Wand oder Decke montieren, einschließlich aller "
      "Befestigungsmittel und Formteile");
  doc.setPlainText(words + "\nEnde");
  // Unlaid out, nothing wraps: the lines go as they are, cut at 80.
  ASSERT_TRUE(SavePlain(*ptx_, "10", doc, true).Ok());
  // The cut at 80 falls inside the word "aller": without a layout the split goes by length and not
  // by words.
  EXPECT_EQ(Records(*ptx_, kT, "10")[0].lines,
            (QStringList{words.left(80), words.mid(80), "Ende"}));
  // Wrapped on the page: flowed again at the last separator within 72 characters.
  doc.setTextWidth(150);
  ASSERT_TRUE(SavePlain(*ptx_, "10", doc, true).Ok());
  QString first, rest;
  // The expected lines are worked out with SplitText instead of being written down, so the test
  // follows the separator rule of that function.
  TForm_Controll::SplitText(words, 72, first, rest);
  QString second, end;
  // The flow does not stop at the paragraph: the rest of the first one and "Ende" run together,
  // with no blank put between them. They come to 57 characters and so fit into one line of 72,
  // which is why nothing may be left over.
  TForm_Controll::SplitText(rest + "Ende", 72, second, end);
  EXPECT_TRUE(end.isEmpty());
  EXPECT_EQ(Records(*ptx_, kT, "10")[0].lines, (QStringList{first, second}));
  EXPECT_LE(first.size(), 72);
}

TEST_F(StoreTest, APlainLoadCleansTheLines) {
  const QString c31(QChar(31)), c6(QChar(6));
  struct Case {
    const char* what;
    std::vector<std::pair<QStringList, int>> records;  // lines and GueltigeAnzahl
    QString text;                                      // "-": not found
  };
  // In the second case "drei" is stored but lies beyond the count of 2 and must not appear. In the
  // last case the records exist, yet a count of 0 in both makes the text count as not found.
  const Case cases[] = {
      {"control characters out, inner empty lines kept, the end trimmed",
       {{{"Kabel" + c31 + " NYM", "", "ver" + c6 + "legen  "}, -1}},
       "Kabel NYM\n\nverlegen"},
      {"only the counted lines", {{{"eins", "zwei", "drei"}, 2}}, "eins\nzwei"},
      {"lines of every record",
       {{Numbered(11), -1}, {{"Zeile 12", "", " "}, -1}},
       Numbered(12).join(u'\n')},
      {"no counted line: not found", {{{"eins"}, 0}, {{"zwei"}, 0}}, "-"},
  };
  int pos = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own position, because records left over from an earlier case would be read
    // as a continuation of the text.
    const QString position = QString::number(pos++);
    int naechst = 1;
    for (const auto& [lines, count] : c.records) PutPlain(kT, position, naechst++, lines, count);
    // The next kind of the same position is not read with it.
    PutPlain("U", position, 1, {"fremd"});
    EXPECT_EQ(Text(*ptx_, position), c.text);
  }
  QTextDocument doc;
  doc.setPlainText("alt");
  // A missing text is no error: the result is false, but the message stays empty. The old content
  // is cleared, so a caller cannot go on showing the text of another position.
  const TextLoadResult missing = LoadPlain(*ptx_, "99", doc);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.error.isEmpty());
  EXPECT_TRUE(doc.isEmpty());
}

TEST_F(StoreTest, AReadThatFailsAnswersWithTheMessage) {
  QTextDocument doc;
  doc.setPlainText("RTF");
  ASSERT_TRUE(SaveRtf(*pxn_, "10", doc).Ok());
  // The RTF table has no lines: the read raises.
  const TextLoadResult result = store_.LoadPlainText(*pxn_, kT, " 1", "2 ", "10", "P1", doc);
  EXPECT_FALSE(result);
  // Lot and title were passed with blanks around them and appear trimmed, in the order lot, title,
  // position. The message is what sets a failed read apart from a text that is not there.
  EXPECT_EQ(result.error, "Fehler beim Lesen des Textes.\r\nL/T/P: 1/2/10");
}

TEST_F(StoreTest, TheTableLayerLoaderStopsAtAShortRecord) {
  const QString c31(QChar(31));
  QStringList first = Numbered(11);
  // This loader cleans differently from the plain load of the store: the empty fourth line is
  // dropped, while the control character and the trailing blank of "Zeile 13 " come through.
  first[3] = QString();
  first[4] = "mit" + c31;
  PutPlain(kT, "10", 1, first);
  // Two lines are fewer than the eleven a record can hold, so this record ends the text and the
  // third one is not read.
  PutPlain(kT, "10", 2, {"Zeile 12", "Zeile 13 "});
  PutPlain(kT, "10", 3, {"nicht mehr"});
  PutPlain(kT, "11", 1, Numbered(11));
  auto layer = Layer("PTX_Table");
  QTextDocument doc;
  ASSERT_TRUE(TextStore::LoadRTFTextBtrv(*layer, kT, "1", "2", "10", "P1", doc));
  QStringList expected = first;
  expected.removeAt(3);
  expected << "Zeile 12"
           << "Zeile 13 ";
  EXPECT_EQ(doc.toPlainText().split(u'\n'), expected);
  // Eleven lines, and no record 2.
  ASSERT_TRUE(TextStore::LoadRTFTextBtrv(*layer, kT, "1", "2", "11", "P1", doc));
  // A full record makes the loader look for another one, and the missing record 2 is then the
  // normal end and no failure.
  EXPECT_EQ(doc.toPlainText().split(u'\n'), Numbered(11));
  EXPECT_FALSE(TextStore::LoadRTFTextBtrv(*layer, kT, "1", "2", "12", "P1", doc));
  // The document still held the text of position 11, so a load that finds nothing has to empty it.
  EXPECT_TRUE(doc.isEmpty());
}

TEST_F(StoreTest, MoveTextMovesEveryRecordOrNone) {
  QTextDocument rich, plain;
  FillToRtfSize(rich, 8000, u'r');
  // 8000 bytes of RTF and 23 plain lines both take three records, so the same counts can be
  // checked for both tables in the loop.
  plain.setPlainText(Numbered(23).join(u'\n'));
  ASSERT_TRUE(SaveRtf(*pxn_, "10", rich).Ok());
  ASSERT_TRUE(SavePlain(*ptx_, "10", plain).Ok());
  ASSERT_TRUE(SaveRtf(*pxn_, "10", plain, "P").Ok());

  for (TVAccess* access : {pxn_.get(), ptx_.get()}) {
    SCOPED_TRACE(access->TableName());
    const QString text = Text(*access, "10");
    {
      // Record 2 held by another cursor: the move fails there and the first one comes back.
      auto holder = Lock(*access, "10", 2);
      // Record 1 is free and record 2 is not, so the failure comes after a part of the work is
      // done. That is what makes the undoing visible.
      const TextSaveResult failed = store_.MoveText(*access, kT, "1", "2", "10", "20", "P1");
      EXPECT_FALSE(failed);
      EXPECT_EQ(failed.outcome, TextSaveResult::WriteFailed);
      // Btrieve answers 84 when a record is held by another cursor.
      EXPECT_EQ(failed.status, 84);
      EXPECT_TRUE(failed.undone);
      EXPECT_EQ(Records(*access, kT, "10").size(), 3u);
      EXPECT_TRUE(Records(*access, kT, "20").empty());
      EXPECT_EQ(Text(*access, "10"), text);
    }
    // Onto itself: nothing changes (the old number's records are not deleted).
    EXPECT_TRUE(store_.MoveText(*access, kT, "1", "2", "10", " 10", "P1"));
    // The padded " 10" is the same number as "10". A move that wrote the target and then deleted
    // the source would lose the text here.
    EXPECT_EQ(Text(*access, "10"), text);
    EXPECT_TRUE(store_.MoveText(*access, kT, "1", "2", "10", "20", "P1"));
    EXPECT_TRUE(Records(*access, kT, "10").empty());
    EXPECT_EQ(Records(*access, kT, "20").size(), 3u);
    EXPECT_EQ(Text(*access, "20"), text);
    // Onto a number that has a text: the first update meets its key, nothing moves.
    QTextDocument there;
    there.setPlainText("dort");
    ASSERT_TRUE(
        (access == pxn_.get() ? SaveRtf(*access, "30", there) : SavePlain(*access, "30", there))
            .Ok());
    const TextSaveResult taken = store_.MoveText(*access, kT, "1", "2", "20", "30", "P1");
    // Status 5 is the duplicate key of Btrieve: the key of the target already exists, so both
    // texts must remain as they were.
    EXPECT_EQ(taken.status, 5);
    EXPECT_EQ(Text(*access, "20"), text);
    EXPECT_EQ(Text(*access, "30"), "dort");
  }
  // The other kind stays where it was.
  EXPECT_EQ(Text(*pxn_, "10", "P"), plain.toPlainText());
}

TEST_F(StoreTest, ASaveThatFailsLeavesTheOldText) {
  QTextDocument before, after, plainBefore, plainAfter;
  FillToRtfSize(before, 8000, u'o');
  // The new texts need four records where the old ones have three: 3 * 3900 + 300 bytes and 3 * 11
  // + 7 lines. A save that stopped halfway could therefore show in the number of records as well
  // as in their content.
  FillToRtfSize(after, 12000, u'n');
  plainBefore.setPlainText(Numbered(23).join(u'\n'));
  plainAfter.setPlainText(Numbered(40).join(u'\n'));
  ASSERT_TRUE(SaveRtf(*pxn_, "10", before).Ok());
  ASSERT_TRUE(SavePlain(*ptx_, "10", plainBefore).Ok());
  for (TVAccess* access : {pxn_.get(), ptx_.get()}) {
    SCOPED_TRACE(access->TableName());
    // The old state is taken record by record before the lock is set, since comparing the loaded
    // text alone could miss a leftover record.
    const std::vector<Record> old = Records(*access, kT, "10");
    auto holder = Lock(*access, "10", 2);
    const bool rtf = access == pxn_.get();
    const TextSaveResult result =
        rtf ? SaveRtf(*access, "10", after) : SavePlain(*access, "10", plainAfter);
    EXPECT_EQ(result.outcome, TextSaveResult::WriteFailed);
    EXPECT_EQ(result.status, 84);
    // The outcome says that the save failed, and undone that the old text is back; a caller needs
    // both to know what the table now holds.
    EXPECT_TRUE(result.undone);
    const std::vector<Record> now = Records(*access, kT, "10");
    ASSERT_EQ(now.size(), old.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].bytes, old[i].bytes);
      EXPECT_EQ(now[i].lines, old[i].lines);
    }
    EXPECT_EQ(Text(*access, "10"), (rtf ? before : plainBefore).toPlainText());
  }
}

TEST_F(StoreTest, ATextBeyondTheMaximumIsNeitherStoredNorLoaded) {
  QTextDocument doc;
  FillToRtfSize(doc, 8000);
  ASSERT_TRUE(SaveRtf(*pxn_, "10", doc).Ok());
  // The first text was stored under the old limit. Lowering the limit afterwards makes it possible
  // to test the refusal on loading with a text that is really there.
  store_.SetMaxBytes(5000);
  const TextSaveResult refused = SaveRtf(*pxn_, "11", doc);
  EXPECT_EQ(refused.outcome, TextSaveResult::TooLong);
  // The result carries the size of the refused text, and no record has been written for it, not
  // even the first chunk that would have fitted.
  EXPECT_EQ(refused.bytes, 8000);
  EXPECT_TRUE(Records(*pxn_, kT, "11").empty());
  EXPECT_EQ(Text(*pxn_, "10"), "-");
}

TEST_F(StoreTest, DamagedChunksFallBackToThePlainText) {
  QTextDocument doc;
  FillToRtfSize(doc, 8000, u'd');
  QTextDocument plain;
  plain.setPlainText("Klartext");
  struct Case {
    const char* what;
    int naechst;
    int64_t length;  // -1: the chunk deleted
  };
  // The undamaged chunks have the lengths 3900, 3900 and 200. A length of 3901 exceeds the chunk
  // limit, while 3000 in the third record stays within it and still reaches past the data held
  // there. Without chunk 2 there is a gap between 1 and 3.
  const Case cases[] = {
      {"length 0", 1, 0},
      {"length 3901", 2, 3901},
      {"past the record", 3, 3000},
      {"chunk 2 missing", 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both texts are saved again in every round, which repairs the damage of the round before.
    ASSERT_TRUE(SaveRtf(*pxn_, "10", doc).Ok());
    ASSERT_TRUE(SavePlain(*ptx_, "10", plain).Ok());
    // Lock serves here as a writing cursor: it stands on the chosen record, so Delete and Update
    // act on that chunk.
    auto damage = Lock(*pxn_, "10", c.naechst);
    ASSERT_EQ(c.length < 0 ? damage->Delete()
                           : (damage->SetFieldValue("T_Len", c.length), damage->Update()),
              0);
    // The cursor has to be released first, or its lock could interfere with the loads and with the
    // save of the next round.
    damage.reset();
    QTextDocument loaded;
    // The RTF load does not hand out the chunks that are still good; it answers false with an
    // empty document. Falling back to the plain text is then a second call by the caller.
    EXPECT_FALSE(LoadRtf(*pxn_, "10", loaded));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(LoadPlain(*ptx_, "10", loaded));
    EXPECT_EQ(loaded.toPlainText(), "Klartext");
  }
}

// The index of a project's texts answers for every text a load finds, whatever the spelling of
// its numbers, and for none of another project, kind or position.
TEST_F(StoreTest, ProjectIndexKnowsTheStoredTextsOfItsProject) {
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("Langtext"));
  for (TVAccess* access : {ptx_.get(), pxn_.get()}) {
    SCOPED_TRACE(access->TableName());
    const bool rtf = access == pxn_.get();
    const auto save = [&](const QString& project, const QString& pos, const QString& kind) {
      return rtf ? store_.SaveRTFText(*access, kind, "1", "2", pos, project, doc).Ok()
                 : store_.SavePlainText(false, *access, kind, "1", "2", pos, project, doc).Ok();
    };
    ASSERT_TRUE(save("P1", "10", kT));
    ASSERT_TRUE(save("P1", "1.2", "0"));
    ASSERT_TRUE(save("P2", "30", kT));
    // The index is built after the saves and for one project, so the text of P2 at position 30 is
    // in the table but must not be known here.
    const TextStore::ProjectIndex index(*access, "P1");
    struct Case {
      const char* pos;
      const char* kind;
      bool stored;
    } const cases[] = {
        {"10", "T", true},   {"  10", "T", true}, {"1.2", "0", true}, {"10", "0", false},
        {"1.2", "T", false}, {"30", "T", false},  {"11", "T", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.pos) + " " + c.kind);
      // Kinds and positions are crossed on purpose: "10" exists under T and "1.2" under 0, but not
      // the other way round. The padded "  10" has to hit the same entry as "10".
      EXPECT_EQ(index.Has(*access, c.kind, "1", "2", c.pos), c.stored);
      QTextDocument loaded;
      const bool found = rtf ? LoadRtf(*access, c.pos, loaded, c.kind)
                             : bool(LoadPlain(*access, c.pos, loaded, c.kind));
      // The same question goes to a real load, because an index that denies a stored text would
      // make a caller skip it.
      EXPECT_EQ(found, c.stored);
    }
  }
  // A catalogue table has no project index: nothing is ruled out.
  EXPECT_TRUE(TextStore::ProjectIndex(*ltx_, "P1").Has(*ltx_, kT, "1", "2", "99"));
}

}  // namespace
