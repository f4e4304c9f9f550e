// The project position tree on chains written into real engine files: the numbering of the
// walk, the cells and information texts by kind and state, the panel's place, the selection
// rule, the loading with its lock (held elsewhere, missing, a chain with a cycle), the tender
// marks and the drag data.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "btrieve_api.h"
#include "documents/core/DocPrintHooks.h"
#include "projectdata/core/ChainWalker.h"
#include "projects/core/ProjectPositionTree.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands in the global namespace
// beside QString and not in the unnamed one below. Failed comparisons then show the text in
// quotes.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace projects;
using editor::TreeRowStyle;
using Fields = std::map<std::string, TFieldValue>;

constexpr const char* kProject = "4711";

// fields are written after the defaults Chain sets, so a POSNR given here replaces the serial one.
struct Rec {
  char kz;
  Fields fields;
};

// One project record in FKT_Table points to a chain in POS_Table, whose file the lot and title
// views share. The helpers that check results open views of their own, so they see what is stored
// and not what a buffer still holds.
class ProjectPositionTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CreateDataFile("POS_Table");
    dir_.CreateDataFile("FKT_Table");
    pos_ = View("POS_Table");
    lots_ = View("LOS_Table");
    titles_ = View("Titel_Table");
    fkt_ = View("FKT_Table");
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", Key().toStdString());
    // Comes back as calcLevel 2 when the project is loaded.
    fkt_->SetFieldValue("AUFEBENE", int64_t(2));
    ASSERT_EQ(fkt_->Insert(), 0);
    // Kept so that the helpers can return to the project directly, wherever fkt_ has moved since.
    projectPosition_ = fkt_->Position();
  }

  // The key is stored at width 10, while callers may pass the bare number.
  static QString Key() { return TControllKeys::LeftJustify(kProject, 10); }

  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  // Inserts the records through the views of their kinds and links them in that order; the
  // project's `ErstePos` is the first. loopTo >= 0 links the last one back to that record.
  std::vector<uint32_t> Chain(const std::vector<Rec>& records, int loopTo = -1) {
    // Two passes are needed: a record can name its successor only once that one has been inserted
    // and has a position. A second call in a test adds new records and moves ERSTEPOS to them; the
    // earlier chain stays in the file but is no longer reached.
    std::vector<uint32_t> at;
    for (const Rec& r : records) {
      TVAccess& view = r.kz == 'L' ? *lots_ : r.kz == 'T' ? *titles_ : *pos_;
      view.Clear();
      view.SetFieldValue("KZ", std::string(1, r.kz));
      view.SetFieldValue("KOMMNR", Key().toStdString());
      // The first record of a test gets "101". Expected texts such as "104" for the fourth record
      // rely on this, so a record added in front changes them.
      view.SetFieldValue("POSNR", std::to_string(++serial_));
      for (const auto& [name, value] : r.fields) view.SetFieldValue(name, value);
      EXPECT_EQ(view.Insert(), 0) << r.kz;
      at.push_back(view.Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      pos_->SetPosition(at[i]);
      EXPECT_EQ(pos_->GetDirect(), 0);
      ChainHead head = ChainHead::FromRecord(pos_->RecordBuffer());
      head.vor = i == 0 ? 0 : int32_t(at[i - 1]);
      head.selbst = int32_t(at[i]);
      // With four records and loopTo 1, the last one points to the second; loopTo 3 makes it point
      // to itself. The vor links stay those of a straight chain.
      head.naechst = i + 1 < at.size() ? int32_t(at[i + 1])
                     : loopTo >= 0     ? int32_t(at[size_t(loopTo)])
                                       : 0;
      head.ToRecord(pos_->RecordBuffer());
      EXPECT_EQ(pos_->Update(), 0);
    }
    // An empty chain is stored as ERSTEPOS 0.
    SetProject("ERSTEPOS", int64_t(at.empty() ? 0 : at.front()));
    return at;
  }

  // Reads the record again before changing it, so that marks stored in the meantime through
  // another view are not overwritten from an old buffer.
  void SetProject(const char* field, const TFieldValue& value) {
    fkt_->SetPosition(projectPosition_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue(field, value);
    ASSERT_EQ(fkt_->Update(), 0);
  }

  // Reads without a lock, so it also works while a loader holds the project. It suits integer
  // fields only; std::get throws for a value of another type.
  int64_t ProjectField(const char* field) {
    auto view = View("FKT_Table");
    view->SetPosition(projectPosition_);
    EXPECT_EQ(view->GetDirect(), 0);
    return std::get<int64_t>(view->FieldValue(field));
  }

  int64_t RecordField(uint32_t at, const char* field) {
    auto view = View("POS_Table");
    view->SetPosition(at);
    EXPECT_EQ(view->GetDirect(), 0);
    return std::get<int64_t>(view->FieldValue(field));
  }

  // Walks the chain directly, without the project record or its lock.
  ProjectPositionTree Read(const std::vector<uint32_t>& at) {
    return ReadProjectPositionTree(*pos_, *lots_, *titles_, at.empty() ? 0 : at.front());
  }

  // The fixture keeps ownership, and loaders built from this share its views. A second workstation
  // therefore needs views opened separately.
  PositionTreeViews Views() { return {fkt_.get(), pos_.get(), lots_.get(), titles_.get(), true}; }

  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> pos_, lots_, titles_, fkt_;
  uint32_t projectPosition_ = 0;
  int serial_ = 100;  // keeps key 0 unique over the records of a test
};

TEST_F(ProjectPositionTreeTest, NumbersTheWalkWithParentsByKind) {
  struct Case {
    const char* name;
    std::string kinds;
    // Ids of the parent rows, counted from 1 in walk order; 0 is the top level. In "LTPAPB" the
    // closing text A is itself at 0, the P after it finds neither lot nor title, and B copies the
    // 0 of that P.
    std::vector<int> parents;
  };
  const Case cases[] = {
      // Everything up to the first lot is at the top level.
      {"opening text first", "VPXLTP", {0, 0, 0, 0, 4, 5}},
      // A position between a lot and its first title hangs under the lot.
      {"position before the first title", "LPTPP", {0, 1, 1, 3, 3}},
      // A picture takes the parent of the record before it.
      {"picture after a position", "LTPBP", {0, 1, 2, 2, 2}},
      {"picture as first record", "BLP", {0, 0, 2}},
      // After a closing text the next records start again at the top level.
      {"closing text ends the lot", "LTPAPB", {0, 1, 2, 0, 0, 0}},
      {"a new lot ends the title", "LTPLP", {0, 1, 2, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rec> records;
    for (const char kz : c.kinds) records.push_back({kz, {}});
    // Cases pile up in one file, but the walk begins at the first record of the newest chain and
    // does not meet the older ones.
    const std::vector<uint32_t> at = Chain(records);
    const ProjectPositionTree tree = Read(at);
    EXPECT_EQ(tree.outcome, ChainOutcome::kEnd);
    // Guards the indexing of c.parents and at in the loop.
    ASSERT_EQ(tree.rows.size(), c.parents.size());
    for (size_t i = 0; i < tree.rows.size(); ++i) {
      EXPECT_EQ(tree.rows[i].id, int(i) + 1);
      EXPECT_EQ(tree.rows[i].parent, c.parents[i]) << i;
      EXPECT_EQ(tree.rows[i].selbst, at[i]);
    }
  }
}

TEST_F(ProjectPositionTreeTest, CellsByKindStateAndWindow) {
  // The checks below address these rows by index: 0 is the lot, 1 the title with an empty
  // description, 2 the position with both marks, 3 an unmarked position and 7 a marked text. New
  // rows belong at the end.
  const std::vector<uint32_t> at = Chain({
      {'L', {{"LOSNR", std::string("01")}, {"L_BEZ1", std::string("Rohbau")}}},
      {'T', {{"TITELNR", std::string("1.1")}, {"T_BEZ1", std::string("")}}},
      {'P',
       {{"POSNR", std::string("1.1.1")},
        {"POSBEZ1", std::string("Aushub")},
        {"MENGE01", 1234.5},
        {"EM", std::string("m3")},
        {"Ausgeschrieben", int64_t(1)},
        {"AusNrID", int64_t(2)}}},
      {'P', {{"STATDR", int64_t(3)}}},
      {'P', {{"STATDR", int64_t(5)}}},
      {'P', {{"STATDR", int64_t(7)}}},
      {'P', {{"KENNUNG", std::string("Z")}, {"MENGE01", 5.0}}},
      {'X', {{"Ausgeschrieben", int64_t(1)}}},
      {'A', {}},
      {'V', {}},
      {'B', {}},
      {'R', {}},
  });
  ProjectPositionTree tree = Read(at);
  ASSERT_EQ(tree.rows.size(), 12u);
  using S = TreeRowStyle;
  struct Want {
    QString posNr;
    S style;
    bool blue;
    int image;
    QString quantity;
  };
  // In row order. STATDR 3, 5 and 7 choose the pictures for alternative, lump sum and eventual.
  // KENNUNG Z turns a position into a subtotal, whose quantity stays empty even though MENGE01 is
  // 5. A position without a quantity shows "0,00", and a kind the tree does not know, such as R,
  // is shown as not available.
  const Want want[] = {
      {"01", S::Bold, false, editor::kImageLot, ""},
      {"1.1", S::Bold, false, editor::kImageTitle, ""},
      {"1.1.1", S::Regular, false, editor::kImagePosition, "1.234,50"},
      {"104", S::Regular, false, editor::kImageAlternative, "0,00"},
      {"105", S::Regular, false, editor::kImageLumpSum, "0,00"},
      {"106", S::Regular, false, editor::kImageEventual, "0,00"},
      {"Zwischensumme", S::Italic, true, editor::kNoImage, ""},
      {"Positionstext", S::Italic, true, editor::kNoImage, ""},
      {"Abschlußtext", S::Italic, true, editor::kNoImage, ""},
      {"Vortext", S::Italic, true, editor::kNoImage, ""},
      {"Bild/Grafik", S::Italic, true, editor::kNoImage, ""},
      {"(nicht verfügbar)", S::Regular, false, editor::kNoImage, ""},
  };
  // Both option sets draw the same rows, so a difference between the cells comes from the options
  // and not from the data.
  const PositionTreeOptions tender = PositionTreeOptions::Tender();
  const PositionTreeOptions order = PositionTreeOptions::Order();
  for (size_t i = 0; i < tree.rows.size(); ++i) {
    SCOPED_TRACE(i);
    const PositionTreeCell cell =
        DrawPositionTreeCell(tree.rows[i], PositionTreeColumn::kPosNr, tender);
    EXPECT_EQ(cell.text, want[i].posNr);
    EXPECT_EQ(cell.style, want[i].style);
    EXPECT_EQ(cell.blue, want[i].blue);
    EXPECT_EQ(cell.image, want[i].image);
    EXPECT_EQ(DrawPositionTreeCell(tree.rows[i], PositionTreeColumn::kQuantity, tender).text,
              want[i].quantity);
  }
  // The focused row's picture; the lot's description, bold; a title's empty one leaves the
  // record's own short text.
  EXPECT_EQ(DrawPositionTreeCell(tree.rows[2], PositionTreeColumn::kPosNr, tender, true).image,
            kImageFocused);
  const PositionTreeCell lot =
      DrawPositionTreeCell(tree.rows[0], PositionTreeColumn::kShortText, tender);
  EXPECT_EQ(lot.text, "Rohbau");
  EXPECT_EQ(lot.style, S::Bold);
  EXPECT_EQ(DrawPositionTreeCell(tree.rows[1], PositionTreeColumn::kShortText, tender).text, "");
  EXPECT_EQ(DrawPositionTreeCell(tree.rows[2], PositionTreeColumn::kShortText, tender).text,
            "Aushub");
  // Stands for a lot whose own record was not found. It changes the row, so the checks of the
  // intact lot have to come first.
  tree.rows[0].groupFound = false;
  EXPECT_EQ(DrawPositionTreeCell(tree.rows[0], PositionTreeColumn::kShortText, tender).text,
            "(nicht verfügbar)");
  // The marks: tendered position and text grey, the awarded position shaded; not in the order
  // window.
  for (const size_t i : {size_t(2), size_t(7)}) {
    EXPECT_TRUE(DrawPositionTreeCell(tree.rows[i], PositionTreeColumn::kPosNr, tender).grey) << i;
    EXPECT_FALSE(DrawPositionTreeCell(tree.rows[i], PositionTreeColumn::kPosNr, order).grey) << i;
  }
  // Row 2 has Ausgeschrieben 1 and AusNrID 2, so it is both grey and shaded in the tender window.
  EXPECT_TRUE(DrawPositionTreeCell(tree.rows[2], PositionTreeColumn::kPosNr, tender).awardedShade);
  EXPECT_FALSE(DrawPositionTreeCell(tree.rows[2], PositionTreeColumn::kPosNr, order).awardedShade);
  EXPECT_FALSE(DrawPositionTreeCell(tree.rows[3], PositionTreeColumn::kPosNr, tender).grey);
}

TEST_F(ProjectPositionTreeTest, InformationTextsForLotsTitlesAndPositionsByState) {
  // 40.625 is exact in binary, a true tie at two decimals; the expected "40,63" fixes rounding
  // upwards, where rounding to even would give "40,62". The quantity 12.5 is shown as "12,5" here,
  // without the fixed two decimals of the grid.
  const Fields position = {{"LOSNR", std::string("01")},
                           {"TITELNR", std::string("1.1")},
                           {"POSBEZ1", std::string("Aushub")},
                           {"POSBEZ2", std::string("tief")},
                           {"MENGE01", 12.5},
                           {"EM", std::string("m3")},
                           {"EPREIS", 3.25},
                           {"GESAMT", 40.625}};
  // Works on a copy, so the four positions differ in STATDR and number alone: state(3) becomes
  // position "1.1.3".
  const auto state = [&](int statDr) {
    Fields fields = position;
    fields["STATDR"] = int64_t(statDr);
    fields["POSNR"] = std::string("1.1.") + std::to_string(statDr);
    return Rec{'P', fields};
  };
  const std::vector<uint32_t> at = Chain({
      {'L',
       {{"LOSNR", std::string("01")},
        {"L_BEZ1", std::string("Rohbau")},
        {"L_BEZ2", std::string("Haus A")}}},
      {'T',
       {{"LOSNR", std::string("01")},
        {"TITELNR", std::string("1.1")},
        {"T_BEZ1", std::string("Erdarbeiten")}}},
      state(0),
      state(3),
      state(5),
      state(7),
      {'X', {}},
      {'P', {{"KENNUNG", std::string("Z")}}},
  });
  const ProjectPositionTree tree = Read(at);
  const QString head = "=Information zum Eintrag=\nLos: 01  Titel: 1.1  Pos: ";
  // Fits state 0 only. The other states put a line with their name between the blank line and the
  // description, so their texts are written out in full.
  const QString lines = "  \n \nAushub\ntief\n \nMenge/Einheit: 12,5 m3\n";
  // An alternative and an eventual position show their unit price but "-EP-" as total; a lump sum
  // shows its total but "---" as unit price. A text record has no panel text at all. The subtotal
  // has no lot or title number, so both labels drop out, and its number 108 is the serial one of
  // the eighth record.
  const QString want[] = {
      "=Information zum Eintrag=\nLos: 01  \n \nRohbau\nHaus A",
      "=Information zum Eintrag=\nLos: 01  Titel: 1.1  \n \nErdarbeiten",
      head + "1.1.0" + lines + "EP netto: 3,25  Gesamt: 40,63",
      head +
          "1.1.3  \n \n- Alternativposition -\nAushub\ntief\n \nMenge/Einheit: 12,5 m3\n"
          "EP netto: 3,25  Gesamt: -EP-",
      head +
          "1.1.5  \n \n- Pauschalposition -\nAushub\ntief\n \nMenge/Einheit: 12,5 m3\n"
          "EP netto: ---  Gesamt: 40,63",
      head +
          "1.1.7  \n \n- Eventualposition -\nAushub\ntief\n \nMenge/Einheit: 12,5 m3\n"
          "EP netto: 3,25  Gesamt: -EP-",
      "",
      // A subtotal's panel is a position's.
      "=Information zum Eintrag=\nPos: 108  \n \n \nMenge/Einheit: 0 \nEP netto: 0,00  Gesamt: "
      "0,00",
  };
  // Also guards want against being read past its end when a row is added to the chain alone.
  ASSERT_EQ(tree.rows.size(), std::size(want));
  for (size_t i = 0; i < tree.rows.size(); ++i)
    EXPECT_EQ(PositionTreeInfoText(tree.rows[i]).toStdString(), want[i].toStdString()) << i;
}

TEST(ProjectPositionTreePanel, StaysFivePixelsInsideItsParentAboveTheToolbar) {
  struct Case {
    // Given as x, y, width and height in the coordinates of the parent.
    QRect wanted;
    QPoint placed;
  };
  const QSize parent(800, 600);
  const int toolbar = 40;
  // The toolbar leaves 600 - 40 = 560 pixels. A panel at y 500 with height 80 would end at 580, so
  // it moves to 475. At x 700 with width 200 it would end at 900, beyond 800, so it moves to 595.
  // The two directions are corrected independently, and the gap of 5 applies only to a panel that
  // has to move.
  const Case cases[] = {
      {{100, 100, 200, 80}, {100, 100}},
      // Its lower edge would reach the toolbar: up to 5 pixels above it.
      {{100, 500, 200, 80}, {100, 600 - 80 - 40 - 5}},
      {{700, 100, 200, 80}, {800 - 200 - 5, 100}},
      {{700, 560, 200, 80}, {595, 475}},
      // Right at the edge still fits.
      {{600, 100, 200, 80}, {600, 100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepInfoTipInside(c.wanted, parent, toolbar).topLeft(), c.placed) << c.wanted.x();
}

TEST_F(ProjectPositionTreeTest, SelectionTakesTwoLevelsDownAndTwoUp) {
  // 1 L, 2 T, 3 P, 4 X, 5 T, 6 P, 7 L, 8 P
  const std::vector<uint32_t> at = Chain(
      {{'L', {}}, {'T', {}}, {'P', {}}, {'X', {}}, {'T', {}}, {'P', {}}, {'L', {}}, {'P', {}}});
  const ProjectPositionTree tree = Read(at);
  struct Case {
    std::vector<int> selected, want;
  };
  // Position 3 brings its title 2 and lot 1 but not its neighbour 4. Title 5 brings lot 1 above
  // and position 6 below. Several selected rows give one ascending list without duplicates, and an
  // id not in the tree adds nothing.
  const Case cases[] = {
      {{1}, {1, 2, 3, 4, 5, 6}}, {{3}, {1, 2, 3}}, {{5}, {1, 5, 6}}, {{8}, {7, 8}},
      {{3, 8}, {1, 2, 3, 7, 8}}, {{99}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PositionTreeSelection(tree, c.selected), c.want) << c.selected.front();

  // Positions deeper than the grandchildren are not taken by the lot.
  ProjectPositionTree deep;
  // A straight line, 1 above 2 above 3 above 4, built by hand because the chains in these tests
  // give three levels at most. From 1 the selection ends at 3, from 4 it ends at 2.
  for (int id = 1; id <= 4; ++id) deep.rows.push_back({.id = id, .parent = id - 1});
  EXPECT_EQ(PositionTreeSelection(deep, {1}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PositionTreeSelection(deep, {4}), (std::vector<int>{2, 3, 4}));
}

TEST_F(ProjectPositionTreeTest, LoadsLocksAndMarksTheProject) {
  const std::vector<uint32_t> at = Chain({{'L', {}}, {'P', {}}});
  ProjectTreeLoader loader(Views(), PositionTreeOptions::Tender());
  // The blanks around the number are dropped before the search, as CurrentProject shows below.
  const ProjectTreeLoad load = loader.Load(QStringLiteral("  4711 "));
  ASSERT_EQ(load.outcome, ProjectTreeOutcome::kLoaded);
  EXPECT_EQ(load.tree.rows.size(), 2u);
  EXPECT_EQ(load.calcLevel, 2);
  // Pending means that loading has not yet written the mark to the project; that happens in
  // Release.
  EXPECT_TRUE(load.projectMarkPending);
  EXPECT_EQ(loader.CurrentProject(), "4711");
  EXPECT_TRUE(loader.ProjectLocked());

  // A second workstation finds it held, and the message names it.
  ProjectTreeLoader other({View("FKT_Table").release(), View("POS_Table").release(),
                           View("LOS_Table").release(), View("Titel_Table").release(), true},
                          PositionTreeOptions::Tender());
  // Status 84 is Btrieve's record in use. It arises because this loader works through views of its
  // own while the first one still holds the project record.
  const ProjectTreeLoad held = other.Load(QStringLiteral("4711"));
  EXPECT_EQ(held.outcome, ProjectTreeOutcome::kHeld);
  EXPECT_EQ(held.status, 84);
  // A refused load leaves nothing half done: no rows and no current project.
  EXPECT_TRUE(held.tree.rows.empty());
  EXPECT_EQ(other.CurrentProject(), "");
  EXPECT_EQ(ProjectHeldMessage(QStringLiteral("4711"), PositionTreeOptions::Tender()),
            "Das Projekt \"4711\" ist bereits in Bearbeitung.\r\nÖffnen nicht möglich! Sie "
            "befinden sich\r\njetzt im Modus \"Neue Ausschreibung erstellen\".");

  // The mark is stored when the lock ends; then the other one loads it.
  EXPECT_EQ(ProjectField("Ausgeschrieben"), 0);
  // Writes the pending mark and ends the lock. Ausgeschrieben changes from 0 to 1, while
  // ShowExpImp is left alone.
  EXPECT_EQ(loader.Release(), 0);
  EXPECT_EQ(ProjectField("Ausgeschrieben"), 1);
  EXPECT_EQ(ProjectField("ShowExpImp"), 0);
  EXPECT_EQ(other.Load(QStringLiteral("4711")).outcome, ProjectTreeOutcome::kLoaded);
  // A status of 0 is success, hence EXPECT_FALSE. The lock must end here, or the later steps would
  // find the project held.
  EXPECT_FALSE(other.Release());

  // Only a project truly missing asks about the tender; an empty number changes nothing.
  EXPECT_EQ(loader.Load(QStringLiteral("4712")).outcome, ProjectTreeOutcome::kMissing);
  // A number made of blanks counts as none and is told apart from a project that was looked for
  // and not found.
  EXPECT_EQ(loader.Load(QStringLiteral("  ")).outcome, ProjectTreeOutcome::kNoNumber);
  EXPECT_FALSE(loader.ProjectLocked());

  // The order window sets no mark.
  SetProject("Ausgeschrieben", int64_t(0));
  // Uses the same project with its mark set back to 0, so a 1 at the end could come only from this
  // loader.
  ProjectTreeLoader order(Views(), PositionTreeOptions::Order());
  EXPECT_FALSE(order.Load(QStringLiteral("4711")).projectMarkPending);
  // A pending mark would be written here, so the field is read after the release and not before.
  order.Release();
  EXPECT_EQ(ProjectField("Ausgeschrieben"), 0);
}

TEST_F(ProjectPositionTreeTest, AChainWithACycleLoadsNothingAndChangesNothing) {
  struct Case {
    const char* name;
    int loopTo;
  };
  // loopTo is an index into the four records: 0 closes the whole chain, 1 leaves the lot outside
  // the cycle, and 3 lets the last record follow itself.
  for (const Case c :
       {Case{"back to the first", 0}, Case{"back to the middle", 1}, Case{"onto itself", 3}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> at =
        Chain({{'L', {}}, {'T', {}}, {'P', {{"Ausgeschrieben", int64_t(1)}}}, {'P', {}}}, c.loopTo);
    EXPECT_TRUE(Read(at).Broken());
    // The previous round ends with the mark at 1, so it is reset; otherwise the check after the
    // load would see that old value.
    SetProject("Ausgeschrieben", int64_t(0));

    ProjectTreeLoader loader(Views(), PositionTreeOptions::Tender());
    const ProjectTreeLoad load = loader.Load(QStringLiteral("4711"));
    EXPECT_EQ(load.outcome, ProjectTreeOutcome::kBrokenChain);
    // All four records can be read, yet none is handed out. This differs from BuildPositionTree,
    // which keeps the nodes read before a link back.
    EXPECT_TRUE(load.tree.rows.empty());
    // The project is locked no longer than the failed load itself, so others can open it.
    EXPECT_FALSE(loader.ProjectLocked());
    EXPECT_EQ(loader.CurrentProject(), "");
    EXPECT_EQ(ProjectField("Ausgeschrieben"), 0);

    // The marks: the walk stops with the message, and the project keeps its mark.
    SetProject("Ausgeschrieben", int64_t(1));
    // Says that no tender refers to any record. On a sound chain this would clear the marks, so a
    // mark that survives is owed to the broken chain.
    TenderMarkHooks none{[](const QString&, uint32_t) { return false; }};
    const TenderMarkRefresh refresh = RefreshTenderMarks(*fkt_, *pos_, Key(), none);
    EXPECT_EQ(refresh.error, print::kBrokenChainMessage);
    EXPECT_FALSE(refresh.projectCleared);
    EXPECT_EQ(ProjectField("Ausgeschrieben"), 1);
  }
}

TEST_F(ProjectPositionTreeTest, RefreshingTheMarksKeepsARecordInTwoTendersUntilBothAreGone) {
  // Rows 1, 2 and 3 carry the mark; the lot does not and is not counted in recordsCleared.
  const std::vector<uint32_t> at = Chain({
      {'L', {}},
      {'P', {{"Ausgeschrieben", int64_t(1)}}},
      {'P', {{"Ausgeschrieben", int64_t(1)}}},
      {'X', {{"Ausgeschrieben", int64_t(1)}}},
  });
  SetProject("Ausgeschrieben", int64_t(1));
  SetProject("ShowExpImp", int64_t(1));
  // The tender positions that refer to records, per tender: at[1] in two of them.
  std::map<QString, std::vector<uint32_t>> tenders = {{"A1", {at[1]}}, {"A2", {at[1], at[3]}}};
  QString asked;
  // Captures by reference, so erasing from tenders below changes the answers without building new
  // hooks. asked keeps the project passed in the latest call.
  const TenderMarkHooks hooks{[&](const QString& project, uint32_t selbst) {
    asked = project;
    for (const auto& [number, records] : tenders)
      if (std::find(records.begin(), records.end(), selbst) != records.end()) return true;
    return false;
  }};
  // Without the awards' hook every record counts as tendered.
  TenderMarkRefresh refresh = RefreshTenderMarks(*fkt_, *pos_, QStringLiteral("4711"), {});
  // With no way to ask, nothing is cleared; a missing hook must not be taken for an answer of no.
  EXPECT_EQ(refresh.recordsCleared, 0);
  EXPECT_FALSE(refresh.projectCleared);

  refresh = RefreshTenderMarks(*fkt_, *pos_, QStringLiteral("4711"), hooks);
  EXPECT_TRUE(refresh.error.isEmpty());
  // The number was passed as "4711", but the hook receives the padded key.
  EXPECT_EQ(asked, Key());
  // Only at[2] is in no tender. at[1] is in A1 and A2 and at[3] in A2, so both keep their marks,
  // and so does the project.
  EXPECT_EQ(refresh.recordsCleared, 1);
  EXPECT_EQ(RecordField(at[2], "Ausgeschrieben"), 0);
  EXPECT_EQ(RecordField(at[1], "Ausgeschrieben"), 1);
  EXPECT_FALSE(refresh.projectCleared);

  tenders.erase("A2");
  // With A2 gone, at[3] loses its mark. at[1] is still in A1, and this one record is enough to
  // keep the project marked.
  refresh = RefreshTenderMarks(*fkt_, *pos_, QStringLiteral("4711"), hooks);
  EXPECT_EQ(refresh.recordsCleared, 1);
  EXPECT_EQ(RecordField(at[1], "Ausgeschrieben"), 1);
  EXPECT_EQ(RecordField(at[3], "Ausgeschrieben"), 0);
  EXPECT_EQ(ProjectField("Ausgeschrieben"), 1);

  // Now at[1] is free as well. With no marked record left, the project loses its own mark, and
  // ShowExpImp is reset along with it.
  tenders.clear();
  refresh = RefreshTenderMarks(*fkt_, *pos_, QStringLiteral("4711"), hooks);
  EXPECT_TRUE(refresh.projectCleared);
  EXPECT_EQ(ProjectField("Ausgeschrieben"), 0);
  EXPECT_EQ(ProjectField("ShowExpImp"), 0);

  // An unknown project is reported through projectFound.
  EXPECT_FALSE(RefreshTenderMarks(*fkt_, *pos_, QStringLiteral("9"), hooks).projectFound);
}

TEST(ProjectPositionTreeDrag, DataRoundTripsAndBrokenDataIsRefused) {
  // The padded project and the unsorted list are deliberate: trailing blanks and the order of the
  // records must survive the round trip.
  const DraggedPositions dragged{QStringLiteral("4711      "), {12, 40, 7}};
  const QByteArray data = EncodeDraggedPositions(dragged);
  const std::optional<DraggedPositions> back = DecodeDraggedPositions(data);
  // Has to stop the test on failure, since back is dereferenced next.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->project, dragged.project);
  EXPECT_EQ(back->selbst, dragged.selbst);
  // An empty drag is still well-formed data, unlike the empty byte array refused below.
  EXPECT_TRUE(DecodeDraggedPositions(EncodeDraggedPositions({})));
  // Refused are no data, a list cut off two bytes before its end, a complete drag followed by four
  // extra bytes, and foreign text. The third shows that the data must be used up exactly, not
  // merely be long enough.
  for (const QByteArray& broken : {QByteArray(), data.left(data.size() - 2),
                                   data + QByteArray(4, '\0'), QByteArray("not a drag")})
    EXPECT_FALSE(DecodeDraggedPositions(broken)) << broken.size();
}

}  // namespace
