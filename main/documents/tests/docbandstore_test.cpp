// The document print's band store, its look-ahead along a real chain file (records written through
// the engine, linked in the order given) and its print options.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintOptions.h"
#include "documents/core/DocReportPrep.h"
#include "projectdata/core/ChainWalker.h"
#include "report/core/DefaultLayouts.h"

namespace print {
namespace {

// Error captures this, so a copied or moved object would still append to the errors of the one it
// came from; the fixtures therefore hold it as a plain member and hand it on from there.
struct RecordedMessages : TDocPrintMessages {
  RecordedMessages() {
    Error = [this](const QString& text) { errors << text; };
    Service = &CurrentMessageService();
  }
  QStringList errors;
};

// One chain record.
struct Rec {
  // The cases fill the fields by place, as in {'P', "1", "01", "1", 2}, so a new field belongs at
  // the end; one put in between would shift the values of the existing chains without a compile
  // error wherever the types still convert.
  char kz;
  const char* los = "";
  const char* titel = "";
  const char* pos = "";
  double menge = 0;  // MENGE01
  // In the cases below 3 marks an alternative position and 7 an eventual one; 0 is an ordinary
  // position.
  int statDr = 0;
  bool nachtrag = false;
  const char* kennung = "";
  const char* em = "";
};

// Gives the look-ahead tests a data file of their own and one view, pos_, which the fixture and
// the look-ahead share: where StandOn puts it is where the look-ahead starts, and where the
// look-ahead leaves it can be read off afterwards.
class ChainFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CreateDataFile("POS_Table");
    pos_ = std::make_unique<TVAccess>("DBPOS");
    pos_->SetDdfPath(dir_.Path());
    pos_->SetTableName("POS_Table");
    ASSERT_EQ(pos_->Open(), 0);
  }

  // Inserts the records and links them in that order; the last one's NAECHST goes to the record
  // of index backTo (-1: none).
  void Chain(const std::vector<Rec>& records, int backTo = -1) {
    // Indexes count within the newest chain. The records of earlier chains stay in the file but
    // can no longer be reached through positions_.
    positions_.clear();
    // Each chain a project of its own, so that the cases of a table share the file.
    const std::string project = "P" + std::to_string(++chains_);
    // Two passes are needed, because a record's link to its successor is a position that exists
    // only once the successor has been inserted.
    for (const Rec& r : records) {
      // Without the clearing, fields not set below, such as the further quantities, would carry
      // over from the record before.
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string(1, r.kz));
      pos_->SetFieldValue(
          "KOMMNR", TControllKeys::LeftJustify(QString::fromStdString(project), 10).toStdString());
      pos_->SetFieldValue("LOSNR", std::string(r.los));
      pos_->SetFieldValue("TITELNR", std::string(r.titel));
      // The index is appended to keep the numbers of a chain apart: a position "1" at index 1 is
      // stored as "11", a title without a number at index 0 as "0".
      pos_->SetFieldValue("POSNR", std::string(r.pos) + std::to_string(positions_.size()));
      pos_->SetFieldValue("KENNUNG", std::string(r.kennung));
      pos_->SetFieldValue("EM", std::string(r.em));
      pos_->SetFieldValue("STATDR", int64_t(r.statDr));
      pos_->SetFieldValue("NACHTRAG", r.nachtrag);
      pos_->SetFieldValue("MENGE01", r.menge);
      ASSERT_EQ(pos_->Insert(), 0);
      positions_.push_back(pos_->Position());
    }
    // With three records at p0, p1 and p2 and backTo 0, naechst becomes p1, p2, p0 and vor becomes
    // 0, p0, p1. The first record's vor stays 0 even when the chain is closed to a ring.
    for (size_t i = 0; i < positions_.size(); ++i) {
      pos_->SetPosition(positions_[i]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      projects::ChainHead head;
      // A new head for each record, so that the last one without backTo keeps the initial naechst
      // and not the link of the record before.
      head.kz = records[i].kz;
      head.vor = i == 0 ? 0 : int32_t(positions_[i - 1]);
      head.selbst = int32_t(positions_[i]);
      if (i + 1 < positions_.size())
        head.naechst = int32_t(positions_[i + 1]);
      else if (backTo >= 0)
        head.naechst = int32_t(positions_[size_t(backTo)]);
      // The head is written into the buffer of the record just read, so the fields from the first
      // pass are stored again together with the links.
      head.ToRecord(pos_->RecordBuffer());
      ASSERT_EQ(pos_->Update(), 0);
    }
  }

  // Puts the view on the record of that index.
  void StandOn(size_t index) {
    // Reads the record anew, so values set in the buffer without an Update are lost; tests that
    // change fields this way must do it after this call.
    pos_->SetPosition(positions_[index]);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }

  // Declared before pos_ and so destroyed after it: the view is gone before the directory object
  // that holds its file.
  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> pos_;
  std::vector<uint32_t> positions_;
  int chains_ = 0;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  RecordedMessages messages_;
};

// ---- Look-ahead

using DocLookAheadTest = ChainFixture;

// Each case builds its own chain, asks about one title or lot in it and checks both the answer and
// that the view was put back.
TEST_F(DocLookAheadTest, TitleAndLotContentFollowTheChainAndTheOptions) {
  struct Case {
    const char* name;
    std::vector<Rec> chain;
    size_t group;  // index of the title or lot asked about
    bool lot;
    // Just the boxes that differ from the defaults; an empty list means the defaults.
    std::vector<std::pair<const char*, bool>> options;
    bool expected;
  };
  const Rec lot1{'L', "1"};
  const Case cases[] = {
      {"position with a quantity",
       {{'T', "1", "01"}, {'P', "1", "01", "1", 2}},
       0,
       false,
       {},
       true},
      {"position without quantity",
       {{'T', "1", "01"}, {'P', "1", "01", "1", 0}},
       0,
       false,
       {},
       false},
      {"position without quantity, 0 Menge druck.",
       {{'T', "1", "01"}, {'P', "1", "01", "1", 0}},
       0,
       false,
       {{"NullMengeBox", true}},
       true},
      {"empty title number runs on over the next title",
       {{'T', "1", ""}, {'T', "1", "02"}, {'P', "1", "02", "1", 1}},
       0,
       false,
       {},
       true},
      {"the next title ends the search",
       {{'T', "1", "01"}, {'T', "1", "02"}, {'P', "1", "02", "1", 1}},
       0,
       false,
       {},
       false},
      {"sub-titles belong to the title",
       {{'T', "1", "01"},
        {'T', "1", "0101"},
        {'P', "1", "0101", "1", 0},
        {'T', "1", "0102"},
        {'P', "1", "0102", "1", 3}},
       0,
       false,
       {},
       true},
      {"alternative only, unticked",
       {lot1, {'T', "1", "01"}, {'P', "1", "01", "1", 1, 3}},
       1,
       false,
       {{"CBAlternativ", false}},
       false},
      {"alternative only, unticked: the lot still has content",
       {lot1, {'T', "1", "01"}, {'P', "1", "01", "1", 1, 3}},
       0,
       true,
       {{"CBAlternativ", false}},
       true},
      {"alternative only, ticked",
       {lot1, {'T', "1", "01"}, {'P', "1", "01", "1", 1, 3}},
       1,
       false,
       {},
       true},
      {"eventual only, unticked",
       {{'T', "1", "01"}, {'P', "1", "01", "1", 1, 7}},
       0,
       false,
       {{"CBEventual", false}},
       false},
      {"supplement without nur Nachträge",
       {{'T', "1", "01"}, {'P', "1", "01", "1", 1, 0, true}},
       0,
       false,
       {},
       false},
      {"supplement with nur Nachträge",
       {{'T', "1", "01"}, {'P', "1", "01", "1", 1, 0, true}},
       0,
       false,
       {{"CBNachtrag", true}},
       true},
      {"text position",
       {{'T', "1", "01"}, {'X', "1", "01", "1", 0, 0, false, "T"}},
       0,
       false,
       {},
       true},
      {"text position without Textpositionen",
       {{'T', "1", "01"}, {'X', "1", "01", "1", 0, 0, false, "T"}},
       0,
       false,
       {{"TextPosBox", false}},
       false},
      {"the next lot ends the lot's search",
       {lot1, {'T', "1", "01"}, {'L', "2"}, {'T', "2", "01"}, {'P', "2", "01", "1", 1}},
       0,
       true,
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain(c.chain);
    // The options outlive a case. "alternative only, ticked" lists no box and follows two cases
    // that untick CBAlternativ, so without the reset it would run unticked and fail.
    options_.Reset();
    for (const auto& [box, on] : c.options) options_.SetChecked(box, on);
    // A new look-ahead for each chain, so that a state such as ChainBroken cannot pass from one
    // case to the next.
    TDocLookAhead look(*pos_, options_, hooks_, messages_);
    StandOn(c.group);
    const bool content =
        c.lot ? look.LotHasContent(positions_[c.group]) : look.TitleHasContent(positions_[c.group]);
    EXPECT_EQ(content, c.expected);
    // The view stands on the group record again.
    EXPECT_EQ(pos_->Position(), positions_[c.group]);
    // The position alone would not show that the buffer holds the group record again; its kind is
    // read from the buffer.
    EXPECT_EQ(pos_->FieldText("KZ"), std::string(1, c.chain[c.group].kz));
    EXPECT_TRUE(messages_.errors.isEmpty());
  }
}

// The position has quantity 2 and would count as content by itself, so the false answer comes from
// the hook alone. The hook must be asked exactly once, for the position and not for the title.
TEST_F(DocLookAheadTest, RecordsOutsideThePositionTreeAreNotContent) {
  Chain({{'T', "1", "01"}, {'P', "1", "01", "1", 2}});
  std::vector<std::pair<char, uint32_t>> asked;
  hooks_.IsSelectedInPositionTree = [&](char kind, uint32_t position) {
    asked.emplace_back(kind, position);
    return false;
  };
  TDocLookAhead look(*pos_, options_, hooks_, messages_);
  StandOn(0);
  EXPECT_FALSE(look.TitleHasContent(positions_[0]));
  EXPECT_EQ(asked, (std::vector<std::pair<char, uint32_t>>{{'P', positions_[1]}}));
}

TEST_F(DocLookAheadTest, ACycleStopsTheWalkWithTheMessage) {
  // The last position leads back to the title; a title without content would walk forever.
  Chain({{'T', "1", "01"}, {'P', "1", "01", "1", 0}, {'P', "1", "01", "2", 0}}, 0);
  // Both positions have quantity 0, so neither can end the walk with a find, and the path title,
  // position, position, title closes the ring.
  TDocLookAhead look(*pos_, options_, hooks_, messages_);
  StandOn(0);
  EXPECT_FALSE(look.TitleHasContent(positions_[0]));
  EXPECT_EQ(messages_.errors, QStringList{kBrokenChainMessage});
  EXPECT_TRUE(look.ChainBroken());
  EXPECT_EQ(pos_->Position(), positions_[0]);

  // A record that links to itself has no next record.
  messages_.errors.clear();
  // With one record and backTo 0 the record's naechst is its own position.
  Chain({{'X', "1", "01"}}, 0);
  StandOn(0);
  // The answer is 'e', the same as at a regular chain end; just the message tells the two apart.
  EXPECT_EQ(look.PeekNextKind(), 'e');
  EXPECT_EQ(messages_.errors, QStringList{kBrokenChainMessage});
}

TEST_F(DocLookAheadTest, PeekNextKindGivesTheFollowingKindAndStaysOnTheRecord) {
  Chain({{'X', "1", "01"}, {'A'}});
  TDocLookAhead look(*pos_, options_, hooks_, messages_);
  StandOn(0);
  EXPECT_EQ(look.PeekNextKind(), 'A');
  EXPECT_EQ(pos_->Position(), positions_[0]);
  StandOn(1);
  EXPECT_EQ(look.PeekNextKind(), 'e');
  EXPECT_EQ(pos_->Position(), positions_[1]);
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// The quantities are set in the record buffer and never stored, so the view must not be read again
// before the last check.
TEST_F(DocLookAheadTest, PartialAndRunQuantities) {
  Chain({{'P', "1", "01", "1"}});
  StandOn(0);
  pos_->SetFieldValue("MENGE01", 2.3456);
  pos_->SetFieldValue("MENGE02", 1.0);
  pos_->SetFieldValue("MENGE03", 0.5);
  pos_->SetFieldValue("MENGE41", 7.0);
  TDocLookAhead look(*pos_, options_, hooks_, messages_);
  struct Case {
    const char* unit;
    int n;
    double expected;
  };
  // Number n reads the field n + 1: 0 takes MENGE01, 2 takes MENGE03 and 40 takes MENGE41. The
  // unit sets the rounding: 2.3456 becomes 2.35 for "Std", but 2.346 for "%" and for an empty
  // unit.
  const Case cases[] = {
      {"Std", 0, 2.35}, {"%", 0, 2.346}, {"", 0, 2.346}, {"m", 40, 7.0}, {"m", 2, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.n));
    pos_->SetFieldValue("EM", std::string(c.unit));
    EXPECT_NEAR(look.PartialQuantity(c.n), c.expected, 1e-9);
  }
  pos_->SetFieldValue("EM", std::string("m"));
  // Partial 2 alone is MENGE03, 0.5. Cumulative adds MENGE02 to it, 1.0 + 0.5 = 1.5; MENGE01 is
  // not part of the sum, which would otherwise be 3.85 or so.
  look.PartialNo = 2;
  EXPECT_DOUBLE_EQ(look.RunQuantity(), 0.5);
  look.Cumulative = true;
  EXPECT_DOUBLE_EQ(look.RunQuantity(), 1.5);
  // With partial number 0 the quantity is MENGE01 again, although Cumulative is still set; the
  // unit "m" rounds it to two places.
  look.PartialNo = 0;
  EXPECT_NEAR(look.RunQuantity(), 2.35, 1e-9);
}

// The flag must match the mode: supplements pass when only supplements are wanted, other records
// when they are not. An empty text is neither and fails in both modes.
TEST(DocSupplementRule, OnlyTrueOrFalsePass) {
  struct Case {
    const char* nachtrag;
    bool only;
    bool passes;
  };
  const Case cases[] = {
      {"True", true, true},   {"False", false, true}, {"True", false, false},
      {"False", true, false}, {"", false, false},     {"", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TDocLookAhead::SupplementPasses(QString::fromUtf8(c.nachtrag), c.only), c.passes)
        << c.nachtrag << c.only;
}

// ---- Band store

class DocBandStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), layout_));
    report_ = layout_.Report();
  }

  QStringList Roles(const std::vector<TQRBand*>& bands) const {
    QStringList roles;
    for (const TQRBand* band : bands) roles << band->Hint;
    return roles;
  }
  // Detail bands now in the printed report; parked ones do not show up here, as they are in the
  // store.
  QStringList ActiveDetails() const {
    QStringList roles;
    for (const TQRBand* band : report_->Bands())
      if (band->BandType == TQRBandType::rbDetail) roles << band->Hint;
    return roles;
  }

  // The preparation object ends with this call; what the tests look at afterwards is its effect on
  // store_ and the report.
  bool Prepare() {
    TDocReportPrep prep(views_, options_, hooks_, store_, breaks_);
    return prep.PrepareReport(&layout_);
  }

  TWKLayoutForm layout_;
  TWKQuickRep* report_ = nullptr;
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  RecordedMessages messages_;
  // Members are built in the order they are declared, and look_ and breaks_ take the ones above
  // them, so this order must stay. Neither view gets a table, as these tests read no records.
  TVAccess pos_{"DBPOS"};
  TVAccess title_{"DBTITEL"};
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, title_, options_, hooks_};
  TDocBandStore store_;
};

TEST_F(DocBandStoreTest, PreparationStoresEverySwitchableRole) {
  struct Case {
    bool onlyLastPageFooter;
    bool footerStored;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.onlyLastPageFooter);
    // Preparation moves bands out of the report, so the second case needs a layout that has not
    // been prepared yet.
    TWKLayoutForm fresh;
    ASSERT_TRUE(BuildDefaultLayout(QStringLiteral("Rechnung.FDC"), fresh));
    layout_.Swap(fresh);
    // Fetched again after the swap, so that the option below and the checks apply to the report
    // now in layout_.
    report_ = layout_.Report();
    // Must be set before Prepare, which decides by it whether PageFooter goes into the store or
    // stays in the report.
    report_->onlyLastPageFooter = c.onlyLastPageFooter;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(store_.Printed(), report_);
    // In the second case PageFooter stays in the report, so this also requires that it is not one
    // of the switchable roles: its storing hangs on the option alone.
    for (const TQRBand* band : report_->Bands())
      EXPECT_FALSE(SwitchableBandRoles().contains(band->Hint)) << band->Hint.toStdString();
    EXPECT_TRUE(ActiveDetails().isEmpty());
    EXPECT_EQ(Roles(report_->Bands()).contains(QStringLiteral("PageFooter")), !c.footerStored);
    EXPECT_EQ(Roles(store_.Bands()).contains(QStringLiteral("PageFooter")), c.footerStored);
    EXPECT_TRUE(Roles(store_.Bands()).contains(QStringLiteral("Position")));
    // Stored bands still belong to the printed report.
    for (const TQRBand* band : store_.Bands()) EXPECT_EQ(band->Report(), report_);
  }
}

TEST_F(DocBandStoreTest, ActivatingSwitchesTheOneDetailBand) {
  ASSERT_TRUE(Prepare());
  // Both counts are taken with no detail active. A fetched band remains listed in the store, so
  // that count must not move, while the report's must return to this value once the last band is
  // parked.
  const size_t stored = store_.Bands().size();
  const size_t printed = report_->Bands().size();

  // Nothing active: parking changes nothing; a role the layout lacks is not found.
  store_.ParkBand(TQRBandType::rbDetail);
  EXPECT_EQ(report_->Bands().size(), printed);
  EXPECT_EQ(store_.FetchBand(QStringLiteral("Position3"), true), nullptr);
  EXPECT_EQ(report_->Bands().size(), printed);

  EXPECT_NE(store_.ActivateDetail(QStringLiteral("Position")), nullptr);
  EXPECT_EQ(ActiveDetails(), QStringList{QStringLiteral("Position")});
  EXPECT_NE(store_.ActivateDetail(QStringLiteral("Los")), nullptr);
  EXPECT_EQ(ActiveDetails(), QStringList{QStringLiteral("Los")});
  // Roles are compared with their letter case.
  EXPECT_EQ(store_.FetchBand(QStringLiteral("los"), false), nullptr);
  // A role the layout lacks parks the band before it, so nothing stale prints.
  EXPECT_EQ(store_.ActivateDetail(QStringLiteral("LMPosition")), nullptr);
  EXPECT_TRUE(ActiveDetails().isEmpty());
  // The store lists each band once however often it was fetched and parked.
  EXPECT_EQ(store_.Bands().size(), stored);
  EXPECT_EQ(report_->Bands().size(), printed);
}

// ---- Options

TEST(DocPrintOptions, DefaultsAndNames) {
  TDocPrintOptions options;
  QStringList on;
  // Holds views into the option table's names, not copies.
  std::set<std::string_view> boxes;
  for (const TDocPrintOption& option : DocPrintOptionTable()) {
    // A name listed twice makes insert report false, which would mean that two options answer to
    // one box.
    EXPECT_TRUE(boxes.insert(option.box).second) << option.box;
    EXPECT_EQ(options.Checked(option.box), option.defaultOn) << option.box;
    if (option.defaultOn) on << QString::fromUtf8(option.box.data(), qsizetype(option.box.size()));
  }
  // Compared in table order, so moving options around in the table fails here as well.
  EXPECT_EQ(on, (QStringList{"KurztextBox", "VorTextBox", "EndTextBox", "TextPosBox",
                             "CBAlternativ", "CBEventual", "SicherheitBox", "RabattBox"}));
  // Box names must match in full: without its "Box" the name is unknown, and asking for it throws.
  EXPECT_THROW(options.Checked("Kurztext"), std::invalid_argument);

  // Keys are a second set of names for the same options: "nachtrag" switches CBNachtrag. An
  // unknown key is answered with false and does not throw.
  EXPECT_TRUE(options.SetByKey(QStringLiteral("nachtrag"), true));
  EXPECT_TRUE(options.Checked("CBNachtrag"));
  EXPECT_FALSE(options.SetByKey(QStringLiteral("Kopien"), true));
  options.Reset();
  EXPECT_FALSE(options.Checked("CBNachtrag"));
}

}  // namespace
}  // namespace print
