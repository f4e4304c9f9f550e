// The dependent records of a position (texts, RTF texts, parts lists, measurement lines) in real
// data files made from the schemas: deleted with the position, moved with its numbers in one or
// two passes, copied from another position. Each record carries a mark (in a text line, a
// designation or a formula) that tells which it was.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "editor/core/WKPositionContr.h"

namespace editor {
namespace {

using Contr = TWKPositionContr;

// Where a record stands: project, lot, title, position (trimmed values).
struct Nr {
  QString kommNr, losNr, titelNr, posNr;
};

// The two positions differ in the position number alone, so an operation that compares too few key
// fields would touch the wrong one.
const Nr kA = {"4711", "01", "01.01", "10"};
const Nr kB = {"4711", "01", "01.01", "20"};

// The four tables name the same things differently: the title field, the running number, the text
// kind and the field that serves as mark. With these names one loop can test them all.
struct TableInfo {
  const char* table;
  const char* title;
  const char* running;
  const char* kind;
  const char* mark;
};

const TableInfo& Info(int t) {
  static const TableInfo kInfo[] = {
      {"PTX_Table", "Titel", "Naechst", "kennung", "Line1"},
      {"PTX_Neu_Table", "TitelNr", "Naechst", "kennung", "Dummy"},
      {"PMA_Table", "Titel", "Naechst", "kennung", "Bez1"},
      {"MAS_Table", "TITELNR", "LFDNR", "KENNUNG", "POSBER_1"},
  };
  // The table constants must follow one another in the order of the rows above, starting with
  // kLangtext; views_ is indexed in the same way.
  return kInfo[t - Contr::kLangtext];
}

const int kTables[] = {Contr::kLangtext, Contr::kRTF, Contr::kParts, Contr::kMassen};

QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

class PositionContrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    // Each data file has to exist before a view can open it.
    dir_.CreateDataFile("POS_Table");
    position_ = Open("POS_Table");
    for (int t : kTables) {
      dir_.CreateDataFile(Info(t).table);
      views_[t - Contr::kLangtext] = Open(Info(t).table);
    }
    // The recorder is already installed at this point, so the object under test reports to it and
    // messages_ sees what it shows.
    contr_.SetMessages(CurrentMessageService());
    contr_.SetLangtextBase(View(Contr::kLangtext));
    contr_.SetRTFBase(View(Contr::kRTF));
    contr_.SetPartsBase(View(Contr::kParts));
    contr_.SetMassenBase(View(Contr::kMassen));
    contr_.SetPositionBase(position_.get());
  }
  void TearDown() override { SetMessageService(nullptr); }

  // Returns a value, so the check is an EXPECT: the fatal ASSERT works in void functions only.
  std::unique_ptr<TVAccess> Open(const char* table) {
    auto view = std::make_unique<TVAccess>(table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }
  TVAccess* View(int t) { return views_[t - Contr::kLangtext].get(); }

  // The position control standing on a position with these numbers and text kind.
  TVAccess& Stand(const Nr& nr, const char* kind = "M") {
    TVAccess& p = *position_;
    p.Clear();
    p.SetFieldValue("KZ", std::string("P"));
    p.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(nr.kommNr, 10).toStdString());
    p.SetFieldValue("LOSNR", TControllKeys::LeftJustify(nr.losNr, 2).toStdString());
    p.SetFieldValue("TITELNR", TControllKeys::JustifyKey(nr.titelNr, 10).toStdString());
    p.SetFieldValue("POSNR", TControllKeys::JustifyKey(nr.posNr, 10).toStdString());
    p.SetFieldValue("KENNUNG", std::string(kind));
    return p;
  }

  // Adds one record with a running number and a mark.
  void Add(int t, const Nr& nr, int64_t running, const QString& mark, const char* kind = "M") {
    TVAccess& v = *View(t);
    const TableInfo& info = Info(t);
    v.Clear();
    // Padded in the same way as in Stand(), so that the keys of the dependent rows match those of
    // the position.
    v.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(nr.kommNr, 10).toStdString());
    v.SetFieldValue("LOSNR", TControllKeys::LeftJustify(nr.losNr, 2).toStdString());
    v.SetFieldValue(info.title, TControllKeys::JustifyKey(nr.titelNr, 10).toStdString());
    v.SetFieldValue("POSNR", TControllKeys::JustifyKey(nr.posNr, 10).toStdString());
    v.SetFieldValue(info.running, running);
    v.SetFieldValue(info.kind, std::string(kind));
    v.SetFieldValue(info.mark, mark.toStdString());
    // A duplicate in the test data stops here, as the later comparisons would otherwise fail for
    // the wrong reason.
    ASSERT_EQ(v.Insert(), 0) << info.table << " " << mark.toStdString();
  }
  // Adds records 1..count marked prefix + n in every table.
  void AddAll(const Nr& nr, int count, const QString& prefix, const char* kind = "M") {
    for (int t : kTables)
      for (int n = 1; n <= count; ++n) Add(t, nr, n, prefix + QString::number(n), kind);
  }

  // The records of table t under the numbers (any text kind), in key order, as
  // "running:mark" (with "/kind" when it is not "M").
  QStringList Records(int t, const Nr& nr) {
    TVAccess& v = *View(t);
    const TableInfo& info = Info(t);
    QStringList found;
    // Reads the whole table in the order of key 0, so the list also shows the order of the running
    // numbers. The filter ignores the text kind, which lets rows of a foreign kind show up.
    v.SetIndexNumber(0);
    for (int16_t status = v.GetFirst(); status == 0; status = v.GetNext()) {
      if (Trimmed(v, "KOMMNR") != nr.kommNr || Trimmed(v, "LOSNR") != nr.losNr ||
          Trimmed(v, info.title) != nr.titelNr || Trimmed(v, "POSNR") != nr.posNr)
        continue;
      QString entry = Trimmed(v, info.running) + ":" + Trimmed(v, info.mark);
      // An "M" record reads "1:A1", one of kind "N" reads "1:AN/N".
      if (Trimmed(v, info.kind) != "M") entry += "/" + Trimmed(v, info.kind);
      found << entry;
    }
    return found;
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  // Declared first and so destroyed last, after the views on the files in it.
  VAccessTestDir dir_{{}};
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TVAccess> position_;
  std::unique_ptr<TVAccess> views_[4];
  Contr contr_;
};

TEST_F(PositionContrTest, PositionWithoutDependentsChangesNothing) {
  // B's records are neighbours that a search running past A's empty range would hit.
  AddAll(kB, 2, "B");
  TVAccess& a = Stand(kA);
  contr_.DeleteAllDependents(a);
  // The position carries the numbers to move to, and the arguments, in the order position, title,
  // lot, name the ones to move from. Nothing is stored under these, which is no error: no message
  // may appear.
  contr_.MoveAllDependents(a, Contr::kDirect, "30", "01.01", "01");
  for (int t : kTables) contr_.CopyDependents(t, a, "30", "01.01", "01", "4711");
  for (int t : kTables) {
    EXPECT_TRUE(Records(t, kA).isEmpty()) << t;
    EXPECT_EQ(Records(t, kB), QStringList({"1:B1", "2:B2"})) << t;
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PositionContrTest, DeleteTakesOnlyThePositionsRecords) {
  AddAll(kA, 3, "A");
  AddAll(kB, 1, "B");
  // Has A's lot, title and position under another project, so the project must be part of the
  // search.
  const Nr otherProject = {"4712", "01", "01.01", "10"};
  AddAll(otherProject, 1, "P");
  // Another text kind under the position's numbers goes with it too.
  Add(Contr::kRTF, kA, 1, "AN", "N");

  contr_.DeleteAllDependents(Stand(kA));
  for (int t : kTables) {
    EXPECT_TRUE(Records(t, kA).isEmpty()) << t;
    EXPECT_EQ(Records(t, kB), QStringList({"1:B1"})) << t;
    EXPECT_EQ(Records(t, otherProject), QStringList({"1:P1"})) << t;
  }
}

TEST_F(PositionContrTest, SwapInTwoPassesKeepsEachPositionsRecords) {
  AddAll(kA, 2, "A");
  AddAll(kB, 3, "B");
  // A takes B's number and B A's; each pass for both positions.
  Nr newA = kA, newB = kB;
  // The positions already carry their new numbers when the records are moved, so the old ones are
  // passed from kA and kB.
  newA.posNr = kB.posNr;
  newB.posNr = kA.posNr;
  // Moved directly, A's records 1 and 2 would meet B's under number 20. The first pass therefore
  // files them from 991 on, beside B's 1 to 3. B's own first pass then takes the low numbers from
  // there and leaves the marked ones to A.
  contr_.MoveAllDependents(Stand(newA), Contr::kFirstPass, kA.posNr, kA.titelNr, kA.losNr);
  contr_.MoveAllDependents(Stand(newB), Contr::kFirstPass, kB.posNr, kB.titelNr, kB.losNr);
  for (int t : kTables) {
    EXPECT_EQ(Records(t, newA), QStringList({"991:A1", "992:A2"})) << t;
    EXPECT_EQ(Records(t, newB), QStringList({"991:B1", "992:B2", "993:B3"})) << t;
  }
  // The records are already under the new numbers, so these are passed as the place to search too.
  // The second pass just brings 991 and up back to 1 and up.
  contr_.MoveAllDependents(Stand(newA), Contr::kSecondPass, newA.posNr, newA.titelNr, newA.losNr);
  contr_.MoveAllDependents(Stand(newB), Contr::kSecondPass, newB.posNr, newB.titelNr, newB.losNr);
  for (int t : kTables) {
    EXPECT_EQ(Records(t, newA), QStringList({"1:A1", "2:A2"})) << t;
    EXPECT_EQ(Records(t, newB), QStringList({"1:B1", "2:B2", "3:B3"})) << t;
  }
  EXPECT_TRUE(messages_->Messages().empty()) << Texts().join("\n").toStdString();
}

TEST_F(PositionContrTest, MoveTakesTheSearchedSeriesPastAGapAndNumbersItAfresh) {
  struct Case {
    const char* name;
    int mode;
    std::vector<int64_t> running;  // under the old numbers
    QStringList moved;             // under the new numbers afterwards
    QStringList left;              // under the old numbers afterwards
  };
  // The target is numbered without gaps from 1, or from 991 in the first pass: 1, 2, 4 arrive as
  // 1, 2, 3. The marks keep the old running number, so "3:r4" shows which record moved where.
  const Case cases[] = {
      {"direct", Contr::kDirect, {1, 2, 4}, {"1:r1", "2:r2", "3:r4"}, {}},
      {"first pass", Contr::kFirstPass, {1, 2, 4}, {"991:r1", "992:r2", "993:r4"}, {}},
      {"second pass", Contr::kSecondPass, {991, 992, 994}, {"1:r991", "2:r992", "3:r994"}, {}},
      // Marked records under the old numbers came there in a first pass: they stay for their
      // own second pass, and the first pass leaves alone what the second one takes.
      {"first pass beside marks",
       Contr::kFirstPass,
       {1, 3, 991},
       {"991:r1", "992:r3"},
       {"991:r991"}},
      {"second pass beside numbers", Contr::kSecondPass, {2, 991}, {"1:r991"}, {"2:r2"}},
  };
  int project = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A project of its own per case.
    Nr oldNr = {QString::number(++project), "01", "01.01", "10"};
    Nr newNr = {oldNr.kommNr, "02", "02.01", "30"};
    for (int t : kTables)
      for (int64_t r : c.running) Add(t, oldNr, r, "r" + QString::number(r));
    contr_.MoveAllDependents(Stand(newNr), c.mode, oldNr.posNr, oldNr.titelNr, oldNr.losNr);
    for (int t : kTables) {
      EXPECT_EQ(Records(t, newNr), c.moved) << t;
      EXPECT_EQ(Records(t, oldNr), c.left) << t;
    }
  }
  EXPECT_TRUE(messages_->Messages().empty()) << Texts().join("\n").toStdString();
}

TEST_F(PositionContrTest, PositionTextsMoveWithoutLotAndTitle) {
  // Kind "T" is the text kind whose records are filed under project and position alone. They are
  // added with A's lot and title here, and the move has to blank both.
  Add(Contr::kLangtext, kA, 1, "t1", "T");
  Add(Contr::kRTF, kA, 1, "t1", "T");
  Nr moved = kB;
  contr_.MoveAllDependents(Stand(moved, "T"), Contr::kDirect, kA.posNr, kA.titelNr, kA.losNr);
  // The target key: B's project and position with empty lot and title.
  const Nr bare = {kB.kommNr, "", "", kB.posNr};
  EXPECT_EQ(Records(Contr::kLangtext, bare), QStringList({"1:t1/T"}));
  EXPECT_EQ(Records(Contr::kRTF, bare), QStringList({"1:t1/T"}));
  EXPECT_TRUE(Records(Contr::kLangtext, kA).isEmpty());
}

TEST_F(PositionContrTest, FailedMoveIsShownAndTheWalkGoesOn) {
  // B already holds a measurement line 2: A's line 2 cannot take its place, line 1 and 3 move.
  for (int64_t r : {1, 2, 3}) Add(Contr::kMassen, kA, r, "A" + QString::number(r));
  Add(Contr::kMassen, kB, 2, "B2");
  // Moves a single table, so the one collision gives one message and the other tables stay out of
  // it.
  contr_.MoveDependents(Contr::kMassen, Stand(kB), Contr::kDirect, kA.posNr, kA.titelNr, kA.losNr);
  EXPECT_EQ(Records(Contr::kMassen, kB), QStringList({"1:A1", "2:B2", "3:A3"}));
  EXPECT_EQ(Records(Contr::kMassen, kA), QStringList({"2:A2"}));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            QString("Es ist ein Fehler aufgetreten.\r\nBaseNr: 6\r\nStatus: 5 (ChangePosNr)"));
}

TEST_F(PositionContrTest, CopyNumbersTheSourcesRecordsAfreshAndTakesOnlyTheTargetsTextKind) {
  // Differs from A in project, lot, title and position, all of which the copies have to exchange
  // for the target's.
  const Nr source = {"4712", "03", "03.01", "70"};
  for (int t : kTables)
    for (int64_t r : {2, 5, 7}) Add(t, source, r, "s" + QString::number(r));
  // Running number 1 puts these ahead of the series 2, 5, 7. If the kind were not checked, they
  // would come first in the copy and shift the rest.
  Add(Contr::kLangtext, source, 1, "other", "A");
  Add(Contr::kRTF, source, 1, "other", "N");
  for (int t : kTables) contr_.CopyDependents(t, Stand(kA), "70", "03.01", "03", "4712");
  for (int t : kTables) {
    // The target stands with kind "M", so just the "M" records arrive, numbered 1 to 3 in the
    // order of their source.
    EXPECT_EQ(Records(t, kA), QStringList({"1:s2", "2:s5", "3:s7"})) << t;
    // The source keeps its records.
    EXPECT_EQ(Records(t, source).size(), t == Contr::kLangtext || t == Contr::kRTF ? 4 : 3) << t;
  }
  EXPECT_TRUE(messages_->Messages().empty()) << Texts().join("\n").toStdString();
}

TEST_F(PositionContrTest, CopyOntoExistingRecordsInformsOnceForPartsListsAndErrsPerRecord) {
  for (int t : {Contr::kParts, Contr::kMassen})
    for (int n = 1; n <= 3; ++n) {
      // Both positions hold records 1 to 3 in the two tables, so each single copy meets a taken
      // key.
      Add(t, kB, n, "B" + QString::number(n));
      Add(t, kA, n, "A" + QString::number(n));
    }
  contr_.CopyDependents(Contr::kParts, Stand(kA), kB.posNr, kB.titelNr, kB.losNr, kB.kommNr);
  // For parts lists the first collision ends the matter with a notice that a list exists, and the
  // other two records bring no further message.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(messages_->Messages()[0].text,
            QString("Keine Übernahme möglich!\r\nStückliste schon vorhanden!"));
  // Emptied so that the count below covers the measurement lines alone.
  messages_->Clear();

  contr_.CopyDependents(Contr::kMassen, Stand(kA), kB.posNr, kB.titelNr, kB.losNr, kB.kommNr);
  // Measurement lines are tried one by one, and each of the three failures is reported as an error
  // of its own.
  ASSERT_EQ(messages_->Messages().size(), 3u);
  for (const auto& m : messages_->Messages()) {
    EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_TRUE(m.text.startsWith("Es ist ein Fehler aufgetreten.\r\nBaseNr: 6\r\nStatus: "));
    EXPECT_TRUE(m.text.endsWith(" (CopySub)"));
  }
  // In both tables the target keeps its own records; a copy does not replace what is there.
  for (int t : {Contr::kParts, Contr::kMassen})
    EXPECT_EQ(Records(t, kA), QStringList({"1:A1", "2:A2", "3:A3"})) << t;
}

}  // namespace
}  // namespace editor
