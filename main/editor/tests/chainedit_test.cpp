// Chain editing on real chain files: linking new records, deleting, renumbering a title's
// positions, number steps and the number lookup, and what a record locked by another cursor
// leaves behind.
#include <QStringList>
#include <vector>

#include "btrieve_api.h"
#include "editor/core/WKPositionContr.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/ChainMarks.h"
#include "projectdata/core/ChainWalker.h"

namespace editor_test {
namespace {

using editor::ChainEdit;

QString J(const QString& number) {
  return TControllKeys::JustifyKey(number, 10);
}

struct Hooks : editor::ChainEditHooks {
  void FillRecord(TVAccess& chain) override {
    chain.Clear();
    for (const auto& [name, value] : fill) chain.SetFieldValue(name, value);
  }
  void PositionRenumbered(const QString&, const QString&, const QString& posNr, TVAccess& chain,
                          int pass) override {
    if (pass == 0)
      renumbered << posNr.trimmed() + u'>' +
                        QString::fromStdString(chain.FieldText("POSNR")).trimmed();
  }
  void FirstRecordChanged(uint32_t position) override { first = position; }
  std::map<std::string, TFieldValue> fill;
  QStringList renumbered;
  uint32_t first = 0;
};

class ChainEditTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // The editor holds the project record under its lock while a document is open.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    edit_ = std::make_unique<ChainEdit>(*pos_, *project_, hooks_, CurrentMessageService());
    edit_->SetProjectNo(kProjectNo);
    edit_->SetPositionStep(10);
  }

  // Fresh chain files; the chain views are new, so the chain edit is too.
  void Reset() {
    ResetChain();
    hooks_.renumbered.clear();
    edit_ = std::make_unique<ChainEdit>(*pos_, *project_, hooks_, CurrentMessageService());
    edit_->SetProjectNo(kProjectNo);
    edit_->SetPositionStep(10);
  }

  // A position of lot 01 and the title.
  uint32_t Position(const QString& number, const QString& title = "01", Fields more = {}) {
    more["LOSNR"] = std::string("01");
    more["TITELNR"] = J(title).toStdString();
    more["POSNR"] = J(number).toStdString();
    return Add('P', more);
  }
  uint32_t Title(const QString& number) {
    return Add('T', {{"LOSNR", std::string("01")},
                     {"TITELNR", J(number).toStdString()},
                     {"POSNR", J("").toStdString()}});
  }

  // `ERSTEPOS` as stored, read through a view of its own.
  uint32_t StoredFirst() {
    auto head = View("FKT_Table");
    head->SetPosition(projectPosition_);
    EXPECT_EQ(head->GetDirect(), 0);
    return uint32_t(std::get<int64_t>(head->FieldValue("ERSTEPOS")));
  }

  // The chain from the stored `ERSTEPOS`; every `VOR` and `SELBST` must agree with the walk.
  std::vector<uint32_t> Walk() {
    auto view = View("POS_Table");
    projects::VAccessChainSource source(*view);
    projects::ChainWalker walker(source, StoredFirst());
    walker.SetCheckLinks(true);
    std::vector<uint32_t> order;
    while (walker.Next()) {
      EXPECT_FALSE(walker.Current().selbstDisagrees) << walker.Current().position;
      EXPECT_FALSE(walker.Current().vorDisagrees) << walker.Current().position;
      order.push_back(walker.Current().position);
    }
    EXPECT_EQ(walker.Outcome(), projects::ChainOutcome::kEnd);
    return order;
  }

  // Numbers of the chain's positions in chain order, with "*" for an `ART` that is not 0.
  QStringList Numbers() {
    QStringList numbers;
    for (uint32_t at : Walk()) {
      TVAccess& r = Read(at);
      if (QString::fromStdString(r.FieldText("KZ")) != u"P") continue;
      numbers << QString::fromStdString(r.FieldText("POSNR")).trimmed() +
                     (editor::ArtOf(r) != 0 ? QStringLiteral("*") : QString());
    }
    return numbers;
  }

  QString Field(uint32_t at, const char* name) {
    return QString::fromStdString(Read(at).FieldText(name));
  }

  // Locks the record at position through a cursor of its own.
  std::unique_ptr<TVAccess> Lock(uint32_t position) {
    auto other = View("POS_Table");
    other->SetPosition(position);
    EXPECT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    return other;
  }

  Hooks hooks_;
  std::unique_ptr<ChainEdit> edit_;
};

TEST_F(ChainEditTest, NewRecordsGoIntoAnEmptyChainAtTheHeadAndBehindTheAnchor) {
  // Empty chain: the new text record is the first, unlinked, numbered by its own position.
  hooks_.fill = {{"KZ", std::string("V")}};
  uint32_t text = 0;
  ASSERT_EQ(edit_->LinkNewRecord(0, &text), 0);
  EXPECT_EQ(StoredFirst(), text);
  EXPECT_EQ(hooks_.first, text);
  EXPECT_EQ(Field(text, "VOR"), "0");
  EXPECT_EQ(Field(text, "NAECHST"), "0");
  EXPECT_EQ(Field(text, "SELBST"), QString::number(text));
  EXPECT_EQ(Field(text, "POSNR"), J(QString::number(text)));
  EXPECT_EQ(Field(text, "KOMMNR"), Key());
  // Written through the editor's cursor, which still holds the project record.
  auto other = View("FKT_Table");
  other->SetPosition(projectPosition_);
  EXPECT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 84);

  // At the head: a title before the text.
  hooks_.fill = {
      {"KZ", std::string("T")}, {"LOSNR", std::string("01")}, {"TITELNR", J("02").toStdString()}};
  uint32_t title = 0;
  ASSERT_EQ(edit_->LinkNewRecord(0, &title), 0);
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{title, text}));
  EXPECT_EQ(Field(title, "POSNR").trimmed(), "");

  // Behind the anchor: the position takes the title's lot and title.
  hooks_.fill = {{"KZ", std::string("P")}, {"POSNR", J("10").toStdString()}};
  uint32_t position = 0;
  ASSERT_EQ(edit_->LinkNewRecord(title, &position), 0);
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{title, position, text}));
  EXPECT_EQ(Field(position, "LOSNR"), "01");
  EXPECT_EQ(Field(position, "TITELNR"), J("02"));
  EXPECT_EQ(Field(position, "POSNR"), J("10"));
  EXPECT_EQ(pos_->Position(), position);  // the view stands on the new record

  // A kind that is not stored.
  hooks_.fill = {{"KZ", std::string("Q")}};
  EXPECT_EQ(edit_->LinkNewRecord(text, &position), 99);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(Walk().size(), 3u);
}

TEST_F(ChainEditTest, DeletingFirstMiddleAndLast) {
  struct Case {
    int deleted;  // index in the chain
    QStringList numbers;
    bool firstMoves;
  };
  const Case cases[] = {
      {0, {"10", "20", "30"}, true},  // the title: nothing renumbered
      {2, {"10", "20"}, false},       // the middle position: the one behind moves down
      {3, {"10", "20"}, false},       // the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    Reset();
    const std::vector<uint32_t> chain{Title("01"), Position("10"), Position("20"), Position("30")};
    Link(chain);
    ASSERT_EQ(edit_->DeleteRecord(chain[size_t(c.deleted)]), 0);
    EXPECT_EQ(Numbers(), c.numbers);
    EXPECT_EQ(StoredFirst(), c.firstMoves ? chain[1] : chain[0]);
    EXPECT_TRUE(edit_->Renumbering());
    EXPECT_EQ(pos_->RecordCount(), 3);
  }
}

TEST_F(ChainEditTest, RenumberingStopsAtTheNextTitleAndLeavesLettersAndSubtotals) {
  const uint32_t anchor = Position("10");
  Link({Title("01"), anchor, Position("20"),
        Add('X', {{"LOSNR", std::string("01")}, {"TITELNR", J("01").toStdString()}}),
        Position("N30"), Position("35A"), Position("", "01", {{"KENNUNG", std::string("Z")}}),
        Position("40", "01", {{"ART", int64_t(editor::kParkMark)}}), Title("02"),
        Position("10", "02")});
  hooks_.fill = {{"KZ", std::string("P")}, {"POSNR", J("20").toStdString()}};
  uint32_t added = 0;
  ASSERT_EQ(edit_->LinkNewRecord(anchor, &added), 0);
  // The new 20 went in after the old 20 became 30; "N30" is stepped without its "N"; the parked
  // position keeps its park mark (and only it).
  EXPECT_EQ(Numbers(), QStringList({"10", "20", "30", "40", "35A", "", "50*", "10"}));
  EXPECT_EQ(editor::ArtOf(Read(Walk()[8])), editor::kParkMark);
  EXPECT_EQ(hooks_.renumbered, QStringList({"20>30", "N30>40", "35A>35A", "40>50"}));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(
      messages_->Messages()[0].text,
      "Alphanummerische Position gefunden.\rUmnummerieren der Position \"35A\" nicht möglich.");
}

TEST_F(ChainEditTest, DownwardsADoubledNumberStopsTheRun) {
  // The parked 20 is never stepped, so the second pass must leave its park mark alone.
  const std::vector<uint32_t> chain{Title("01"), Position("10"), Position("30"), Position("40"),
                                    Position("20", "01", {{"ART", int64_t(editor::kParkMark)}})};
  Link(chain);
  ASSERT_EQ(edit_->DeleteRecord(chain[1]), 0);
  EXPECT_EQ(Numbers(), QStringList({"30", "40", "20*"}));
  EXPECT_EQ(editor::ArtOf(Read(chain[4])), editor::kParkMark);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Komplette Umnummerierung wegen Nummerndopplung nicht möglich!\rÜberprüfen Sie ab "
            "Position 30 die Nummerierung.");
}

// Another workstation holds a record: the operation answers its status and the chain is as
// before, with nothing renumbered or marked.
TEST_F(ChainEditTest, ARecordLockedElsewhereLeavesTheChainAsItWas) {
  enum Op { kInsert, kDelete };
  struct Case {
    const char* what;
    Op op;
    int target;  // the anchor or the deleted record
    int locked;
    const char* number;  // of the new position
    int16_t status;
  };
  const Case cases[] = {
      {"anchor locked", kInsert, 3, 3, "40", 84},
      {"next locked", kInsert, 3, 4, "40", 84},
      // 20 became 30 and was set back when 30 could not move: the new 20 is doubled.
      {"renumbered position locked", kInsert, 1, 3, "20", 5},
      {"delete, previous locked", kDelete, 2, 1, "", 84},
      {"delete, next locked", kDelete, 2, 3, "", 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    const std::vector<uint32_t> chain{Title("01"), Position("10"), Position("20"), Position("30"),
                                      Add('A')};
    Link(chain);
    const QStringList before = Numbers();
    const auto other = Lock(chain[size_t(c.locked)]);
    if (c.op == kInsert) {
      hooks_.fill = {{"KZ", std::string("P")}, {"POSNR", J(c.number).toStdString()}};
      uint32_t added = 7;
      EXPECT_EQ(edit_->LinkNewRecord(chain[size_t(c.target)], &added), c.status);
      EXPECT_EQ(added, 0u);
    } else {
      EXPECT_EQ(edit_->DeleteRecord(chain[size_t(c.target)]), c.status);
    }
    EXPECT_EQ(Walk(), chain);
    EXPECT_EQ(Numbers(), before);
    EXPECT_EQ(pos_->RecordCount(), 5);
  }
}

// The position band's side of a renumbering: a position's texts follow its number in two passes.
struct TextHooks : editor::ChainEditHooks {
  void PositionRenumbered(const QString& losNr, const QString& titelNr, const QString& posNr,
                          TVAccess& chain, int pass) override {
    texts.MoveAllDependents(
        chain,
        pass == 0 ? editor::TWKPositionContr::kFirstPass : editor::TWKPositionContr::kSecondPass,
        posNr, titelNr, losNr);
  }
  editor::TWKPositionContr texts;
};

// A run that cannot step a position sets the ones it stepped back, and their texts with them.
TEST_F(ChainEditTest, ARunSetBackGivesEachPositionItsOwnTexts) {
  TextHooks hooks;
  hooks.texts.SetMessages(CurrentMessageService());
  hooks.texts.SetLangtextBase(ptx_.get());
  ChainEdit edit(*pos_, *project_, hooks, CurrentMessageService());
  edit.SetProjectNo(kProjectNo);
  edit.SetPositionStep(10);
  const Fields text = {{"KENNUNG", std::string("X")}};
  const std::vector<uint32_t> chain{Title("01"), Position("10", "01", text),
                                    Position("20", "01", text), Position("30", "01", text),
                                    Position("40", "01", text)};
  Link(chain);
  for (const char* number : {"10", "20", "30", "40"})
    for (int line = 1; line <= 2; ++line) {
      ptx_->Clear();
      ptx_->SetFieldValue("KOMMNR", Key().toStdString());
      ptx_->SetFieldValue("LOSNR", std::string("01"));
      ptx_->SetFieldValue("TITEL", J("01").toStdString());
      ptx_->SetFieldValue("POSNR", J(number).toStdString());
      ptx_->SetFieldValue("NAECHST", int64_t(line));
      ptx_->SetFieldValue("KENNUNG", std::string("X"));
      ptx_->SetFieldValue("LINE1", QStringLiteral("%1/%2").arg(number).arg(line).toStdString());
      ASSERT_EQ(ptx_->Insert(), 0);
    }
  // 20 and 30 are stepped, 40 is held elsewhere: the run cannot go on.
  const auto other = Lock(chain[4]);
  Read(chain[1]);
  edit.RenumberPositions(editor::kStepUp, chain[2]);
  other->Unlock();
  EXPECT_EQ(Numbers(), QStringList({"10", "20", "30", "40"}));
  QStringList texts;
  ptx_->SetIndexNumber(0);
  for (int16_t status = ptx_->GetFirst(); status == 0; status = ptx_->GetNext())
    texts << QString::fromStdString(ptx_->FieldText("POSNR")).trimmed() + u':' +
                 QString::fromStdString(ptx_->FieldText("NAECHST")).trimmed() + u'=' +
                 QString::fromStdString(ptx_->FieldText("LINE1")).trimmed();
  texts.sort();
  EXPECT_EQ(texts.join(u' ').toStdString(),
            "10:1=10/1 10:2=10/2 20:1=20/1 20:2=20/2 30:1=30/1 30:2=30/2 40:1=40/1 40:2=40/2");
  EXPECT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
}

TEST(StepNumberTest, Examples) {
  struct Case {
    int direction;
    const char* current;
    const char* anchor;
    int count;
    int step;
    QString result;
  };
  const Case cases[] = {
      {0, "01.02.0010", "", 1, 10, "01.02.0020"},
      {0, "        10", "", 1, 1, "        11"},
      {0, "099", "", 1, 1, "100"},
      {0, "99", "", 1, 1, "100"},
      {1, "01.0030", "", 1, 10, "01.0020"},
      {0, "N0010", "", 1, 10, "0020"},
      {0, "12a", "", 1, 1, "13"},
      {0, "17", "0100", 3, 100, "0130"},          // choice 10: the anchor by count × 10
      {0, "17", "5", 3, 99, "8"},                 // choice 99: the anchor by count
      {0, "17", "", 3, 100, "01"},                // no anchor
      {0, "AB", "", 1, 1, "AB"},                  // no digits
      {0, "9999999999", "", 1, 1, "0000000001"},  // no 32-bit number: 0
      {0, "0.99999999", "", 1, 1, "?.100000000"},
      {0, " 999999999", "", 1, 1, "1000000000"},
      {2, "0040", "", 1, 10, "0040"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChainEdit::StepNumber(c.direction, c.current, c.anchor, c.count, c.step), c.result)
        << c.current << " step " << c.step;
  }
  EXPECT_TRUE(ChainEdit::HasLetters("1a"));
  EXPECT_FALSE(ChainEdit::HasLetters("01.20-ä"));
}

TEST_F(ChainEditTest, NumberExists) {
  Link({Add('L', {{"LOSNR", std::string("01")}, {"TITELNR", J("").toStdString()}}), Title("01"),
        Position("10")});
  struct Case {
    char kind;
    const char* lot;
    const char* title;
    const char* pos;
    bool exists;
  };
  const Case cases[] = {
      {'L', "01", "", "", true},      {'L', "02", "", "", false},    {'T', "01", "01", "x", true},
      {'T', "01", "02", "", false},   {'P', "01", "01", "10", true}, {'P', "01", "01", "20", false},
      {'P', "01", "02", "10", false}, {'Q', "09", "", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChainEdit::NumberExists(*pos_, QChar(c.kind), Key(), c.lot, c.title, c.pos), c.exists)
        << c.kind << ' ' << c.lot << ' ' << c.title << ' ' << c.pos;
  }
  EXPECT_FALSE(ChainEdit::NumberExists(*pos_, u'P', TControllKeys::LeftJustify("4712", 10), "01",
                                       "01", "10"));
}

TEST(ChainMarksTest, TheMarksAddUpAndComeOffOneByOne) {
  using namespace editor;
  static_assert(HasRenumberMark(99) && HasRenumberMark(227) && !HasRenumberMark(128));
  static_assert(IsParked(128) && IsParked(227) && !IsParked(99) && !IsParked(127));
  static_assert(WithRenumberMark(Parked(0)) == 227 && WithoutRenumberMark(227) == 128);
  static_assert(Unparked(227) == 99 && WithRenumberMark(99) == 99 && Parked(128) == 128);
}

}  // namespace
}  // namespace editor_test
