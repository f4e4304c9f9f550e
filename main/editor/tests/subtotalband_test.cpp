// Subtotals: the range's number order, which records count, the walks from the range start and
// from the chain's head, the insert refusals, and the band on a chain that already holds a
// subtotal record, on real engine files with the default offer layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "DataDirFixture.h"
#include "WKCtrls.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/SubtotalRange.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/SubtotalBand.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"

namespace editor_test {
namespace {

using editor::ComputeSubtotal;
using editor::SubtotalRange;
using projects::ChainOutcome;

// Checks how a subtotal adds up the positions in front of it, from the comparison of numbers up to
// the open editor window. SubtotalChainTest stores records and calls ComputeSubtotal on them,
// SubtotalBandTest puts a band on such a chain without an editor, and SubtotalEditorTest opens a
// whole window. Records are added first and joined by Link or LinkChain afterwards, since a walk
// follows the links and not the order of insertion.
SubtotalRange Range(const QString& from, const QString& to) {
  const QStringList f = from.split(u'.');
  const QStringList t = to.split(u'.');
  SubtotalRange range;
  // A side is filled only if it splits into exactly three parts. "1.01.030" gives lot 1, title 01,
  // position 030; an empty string splits into a single part and leaves its side empty, while ".."
  // gives three empty parts.
  if (f.size() == 3) range.vpLosNr = f[0], range.vpTitelNr = f[1], range.vpPosNr = f[2];
  if (t.size() == 3) range.bpLosNr = t[0], range.bpTitelNr = t[1], range.bpPosNr = t[2];
  return range;
}

// Blanks are ignored, and a record equal to the end still belongs to the range. Lot 10 lies beyond
// lot 9, though as text it would sort before it, and title 02 lies beyond 01.030 even at position
// 010. An empty position number comes before 030, so a title record stays inside.
TEST(SubtotalRangeTest, RangeEndComparesLotTitleAndPositionAsOneKey) {
  const struct {
    const char* end;
    const char* lot;
    const char* title;
    const char* position;
    bool beyond;
  } cases[] = {
      {"1.01.030", "1", "01", "030", false},  {"1.01.030", " 1", "01 ", "030 ", false},
      {"1.01.030", "1", "01", "040", true},   {"1.01.030", "1", "02", "010", true},
      {"1.01.030", "1", "01", "", false},  // the title record itself
      {"1.01.030", "2", "", "", true},     // the next lot's record
      {"2.01.030", "1", "02", "010", false},  {"9.01.020", "10", "01", "010", true},
      {"10.01.010", "9", "05", "090", false},
  };
  for (const auto& c : cases) {
    const SubtotalRange range = Range(QStringLiteral("1.01.010"), QLatin1String(c.end));
    EXPECT_EQ(
        range.IsBeyondEnd(QLatin1String(c.lot), QLatin1String(c.title), QLatin1String(c.position)),
        c.beyond)
        << c.end << " " << c.lot << "." << c.title << "." << c.position;
  }
}

// Blanks around the parts do not matter. A start that is empty in all parts is not found, not even
// at a record without numbers, but a single filled part is enough if the other parts agree.
TEST(SubtotalRangeTest, RangeStartNeedsNumbers) {
  const struct {
    const char* start;
    const char* record;
    bool found;
  } cases[] = {
      {"1.01.010", "1.01.010", true},  {" 1.01 .010 ", "1.01.010", true},
      {"1.01.010", "1.01.020", false}, {"..", "..", false},
      {"..010", "..010", true},
  };
  for (const auto& c : cases) {
    const SubtotalRange range = Range(QLatin1String(c.start), QString());
    const QStringList r = QString::fromLatin1(c.record).split(u'.');
    EXPECT_EQ(range.IsStart(r[0], r[1], r[2]), c.found) << c.start << " at " << c.record;
  }
}

// The helpers that add a record return its position; the record is part of the chain only after
// Link has been called with it.
class SubtotalChainTest : public ChainFixture {
 protected:
  // A position of lot.title.number with its total; further fields over it.
  uint32_t Position(const QString& number, double total, const Fields& more = {}) {
    const QStringList n = number.split(u'.');
    Fields fields{{"LOSNR", TControllKeys::LeftJustify(n[0], 2).toStdString()},
                  {"TITELNR", TControllKeys::JustifyKey(n[1], 10).toStdString()},
                  {"POSNR", TControllKeys::JustifyKey(n[2], 10).toStdString()},
                  {"GESAMT", total}};
    // Runs after the defaults are set, so a field given by the test replaces the one of the same
    // name.
    for (const auto& [name, value] : more) fields[name] = value;
    return Add('P', fields);
  }
  // A record numbered by its own chain position, as the chain editing stores texts, pictures and
  // subtotals: it carries that position as its `PosNr`.
  uint32_t OwnNumbered(char kz, const Fields& fields) {
    Fields all = fields;
    all["LOSNR"] = std::string("1 ");
    all["TITELNR"] = TControllKeys::JustifyKey(QStringLiteral("01"), 10).toStdString();
    // The position is known only after Add, so POSNR is written by a second change. A record at
    // position 120 gets the number 120, which may exceed the position numbers of a range.
    const uint32_t at = Add(kz, all);
    Change(at, {{"POSNR", TControllKeys::JustifyKey(QString::number(at), 10).toStdString()}});
    return at;
  }
  // A stored subtotal is a record with KZ P and KENNUNG Z. The range goes in through the record
  // that Read hands out, and Update stores it; the default range is empty.
  uint32_t Subtotal(double total, const SubtotalRange& range = {}) {
    const uint32_t at = OwnNumbered('P', {{"KENNUNG", std::string("Z")}, {"GESAMT", total}});
    TVAccess& record = Read(at);
    range.Write(record);
    EXPECT_EQ(record.Update(), 0);
    return at;
  }
  // Reads the project record anew to start from its current ERSTEPOS. own is the subtotal's
  // record, 0 for one not stored yet, and endMarker the last record that may be counted.
  editor::SubtotalSum Sum(const SubtotalRange& range, uint32_t own, uint32_t endMarker) {
    project_->SetPosition(projectPosition_);
    EXPECT_EQ(project_->GetDirect(), 0);
    const auto first = uint32_t(projects::fields::Whole(*project_, "ERSTEPOS"));
    return ComputeSubtotal(*pos_, Key(), first, range, own, endMarker);
  }
};

TEST_F(SubtotalChainTest, OnlyPositionsThatCountAddTheirTotal) {
  // Each record's total is a power of two, so the sum tells which of them counted.
  std::vector<uint32_t> chain;
  double total = 1;
  for (int state = 0; state <= 9; ++state, total *= 2)
    chain.push_back(
        Position(QStringLiteral("1.01.%1").arg(100 + state), total, {{"STATDR", int64_t(state)}}));
  // 1024, 2048 and 4096 continue the powers, so a supplement, an X record or another subtotal
  // would show in the sum if it counted. The sum expected is 117.
  chain.push_back(Position(QStringLiteral("1.01.200"), 1024, {{"NACHTRAG", true}}));
  chain.push_back(OwnNumbered('X', {{"GESAMT", 2048.0}}));
  chain.push_back(Subtotal(4096));
  const uint32_t own = Subtotal(0);
  chain.push_back(own);
  Link(chain);
  // States 0, 2, 4, 5 and 6.
  EXPECT_EQ(Sum({}, own, chain[chain.size() - 2]).sum, 1 + 4 + 16 + 32 + 64);
}

// 010, 020 and 030 give 10 + 20 + 100 = 130: 005 lies before the start, 040 beyond the end, and
// the subtotal of 30 is passed over. The second range has no end marker, so the walk stops at the
// subtotal's own record: 100 + 1000 = 1100.
TEST_F(SubtotalChainTest, RangeRunsFromItsStartToItsEnd) {
  // A picture and another subtotal inside the range carry their chain positions as numbers,
  // here beyond 030 as in a file that holds other projects; they must not end the range.
  std::vector<uint32_t> chain{
      Position(QStringLiteral("1.01.005"), 1),
      Position(QStringLiteral("1.01.010"), 10),
      Position(QStringLiteral("1.01.020"), 20),
  };
  // These records have another project number and are not linked; they only push up the positions
  // of the records added next.
  for (int i = 0; i < 100; ++i) Add('P', {{"KOMMNR", std::string("9999")}});
  chain.push_back(OwnNumbered('B', {}));
  chain.push_back(Subtotal(30));
  ASSERT_GT(chain.back(), 100u);
  chain.push_back(Position(QStringLiteral("1.01.030"), 100));
  chain.push_back(Position(QStringLiteral("1.01.040"), 1000));
  const uint32_t own = Subtotal(0);
  chain.push_back(own);
  Link(chain);
  const editor::SubtotalSum sum =
      Sum(Range(QStringLiteral("1.01.010"), QStringLiteral("1.01.030")), own, chain[6]);
  EXPECT_TRUE(sum.fromRangeStart);
  EXPECT_EQ(sum.sum, 130);
  // Up to the subtotal itself when the range end lies behind it.
  EXPECT_EQ(Sum(Range(QStringLiteral("1.01.030"), QStringLiteral("9.01.010")), own, 0).sum, 1100);
}

// The totals are powers of two again. A start that is not found drops the range altogether:
// 5.01.010 to 9.01.010 gives 127, all seven positions, and not the 31 that lie up to 9.01.010.
TEST_F(SubtotalChainTest, RangesOverLotsAndTitles) {
  std::vector<uint32_t> chain{
      Position(QStringLiteral("1.01.010"), 1),   Position(QStringLiteral("1.02.010"), 2),
      Position(QStringLiteral("2.01.010"), 4),   Position(QStringLiteral("2.01.040"), 8),
      Position(QStringLiteral("9.01.010"), 16),  Position(QStringLiteral("9.01.020"), 32),
      Position(QStringLiteral("10.01.010"), 64),
  };
  const uint32_t before = chain.back();
  const uint32_t own = Subtotal(0);
  chain.push_back(own);
  Link(chain);
  const struct {
    const char* from;
    const char* to;
    double sum;
    bool fromStart;
  } cases[] = {
      // Title 02 of lot 1 lies before the end 2.01.030.
      {"1.01.010", "2.01.030", 1 + 2 + 4, true},
      {"9.01.010", "9.01.020", 16 + 32, true},
      {"2.01.010", "10.01.010", 4 + 8 + 16 + 32 + 64, true},
      {"1.01.010", "1.01.010", 1, true},
      // A start that is no record, or none at all: the whole chain up to the end marker.
      {"5.01.010", "9.01.010", 127, false},
      {"", "", 127, false},
  };
  for (const auto& c : cases) {
    const editor::SubtotalSum sum =
        Sum(Range(QLatin1String(c.from), QLatin1String(c.to)), own, before);
    EXPECT_EQ(sum.sum, c.sum) << c.from << " - " << c.to;
    EXPECT_EQ(sum.fromRangeStart, c.fromStart) << c.from << " - " << c.to;
  }
}

TEST_F(SubtotalChainTest, WalkFromTheHeadEndsAtTheEndMarkerTheSubtotalOrAFailedRead) {
  EXPECT_EQ(Sum({}, 0, 4096).sum, 0);  // an empty chain
  EXPECT_EQ(Sum(Range(QStringLiteral("1.01.010"), QStringLiteral("1.01.030")), 0, 0).sum, 0);

  // Linked in front of the positions, so the walk meets the subtotal first and the sum is 0 even
  // with c as end marker.
  const uint32_t own = Subtotal(0);
  const uint32_t a = Position(QStringLiteral("1.01.010"), 1);
  const uint32_t b = Position(QStringLiteral("1.01.020"), 2);
  const uint32_t c = Position(QStringLiteral("1.01.030"), 4);
  Link({own, a, b, c});
  // At the chain's head nothing lies before the subtotal, whatever its end marker says.
  EXPECT_EQ(Sum({}, own, 0).sum, 0);
  EXPECT_EQ(Sum({}, own, c).sum, 0);
  // A new subtotal behind b.
  EXPECT_EQ(Sum({}, 0, b).sum, 3);

  ResetChain();
  const uint32_t d = Position(QStringLiteral("1.01.010"), 1);
  const uint32_t e = Position(QStringLiteral("1.01.020"), 2);
  // The chain runs from e to a deleted record. The walk adds 1 + 2, fails at the third read and
  // reports that along with the sum so far; with d as end marker it ends before the failure.
  const uint32_t gone = DeletedPosition();
  Link({d, e}, gone);
  const editor::SubtotalSum sum = Sum({}, 0, gone);
  EXPECT_EQ(sum.sum, 3);
  EXPECT_EQ(sum.outcome, ChainOutcome::kReadFailed);
  EXPECT_EQ(Sum({}, 0, d).sum, 1);
}

// What counts is the record the subtotal would follow and that record's successor. Behind a the
// next record would be s, behind s it would follow a subtotal, while behind b there is a position
// in between. An empty text means no refusal.
TEST_F(SubtotalChainTest, ASubtotalIsRefusedNextToASubtotal) {
  const uint32_t a = Position(QStringLiteral("1.01.010"), 1);
  const uint32_t s = Subtotal(1);
  const uint32_t b = Position(QStringLiteral("1.01.020"), 2);
  const uint32_t c = Position(QStringLiteral("1.01.030"), 4);
  Link({a, s, b, c});
  const struct {
    QChar kind;
    uint32_t position;
    QString refusal;
  } cases[] = {
      {u'P', a, editor::kSubtotalBeforeSubtotal},
      {u'Z', s, editor::kSubtotalAfterSubtotal},
      {u'P', b, QString()},
      {u'P', c, QString()},
      {u'P', 0, editor::kSubtotalNotInsertable},
  };
  for (const auto& k : cases)
    EXPECT_EQ(editor::SubtotalInsertRefusal(*pos_, k.kind, k.position), k.refusal) << k.position;
}

// A band added twice stands once.
class TestPage : public BandTestPage {
 public:
  void AddBand(editor::TWKCustomBand* band) override {
    if (std::find(bands.begin(), bands.end(), band) == bands.end()) bands.push_back(band);
  }
};

class SubtotalBandTest : public SubtotalChainTest {
 protected:
  void SetUp() override {
    SubtotalChainTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function; without this check
    // layout_ would be dereferenced although it may not be set.
    if (HasFatalFailure()) return;
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    page_.resize(600, 900);
    page_.head = project_.get();
    editor::RegisterSubtotalBand();
  }
  void StandOnHead() {
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
  }
  // Reads the project record first, because the context passes it on as it stands. The result is
  // null if the registry gives no band or one of another type, so a test has to check it before
  // use.
  editor::TWKZwischenSumBand* Build(uint32_t chainPosition) {
    StandOnHead();
    editor::TWKBandContext context;
    context.page = &page_;
    context.pageSizes = sizes_.get();
    context.POS_Erf = pos_.get();
    context.FKT_Erf = project_.get();
    context.DocKey = Key();
    editor::TWKLayoutRecord record;
    record.bandType = editor::btSubtotal;
    record.page = 1;
    record.chainPosition = int32_t(chainPosition);
    return dynamic_cast<editor::TWKZwischenSumBand*>(editor::BandRegistry().Build(context, record));
  }
  // Reads the record again, so the tests compare what was stored and not what the band shows.
  double Stored(uint32_t position, const char* field = "GESAMT") {
    return projects::fields::Real(Read(position), field);
  }

  // Declared before page_, so it is destroyed after the page and outlives its use there.
  std::unique_ptr<print::TWKPageSizeController> sizes_;
  TestPage page_;
};

TEST_F(SubtotalBandTest, TakesItsLookFromTheLayout) {
  editor::TWKZwischenSumBand band(&page_, sizes_.get());
  EXPECT_EQ(band.Kind, QChar(u'Z'));
  EXPECT_FALSE(band.Renumbering);
  EXPECT_GT(band.height(), 0);
  ASSERT_NE(band.NumberField(), nullptr);
  EXPECT_FALSE(band.NumberField()->isEnabled());
  EXPECT_FALSE(band.Copies().shapes.empty());
  const auto& labels = band.Copies().labels;
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](const QLabel* label) { return label->text() == u"Zwischensumme"; }));
  EXPECT_EQ(band.FocusEdit()->size(), QSize(0, 0));
  EXPECT_EQ(band.FocusEdit()->statusTip(), QStringLiteral("Rechte Mousetaste: Auswahl von - bis"));
}

// The sum is 20.5 + 100 = 120.5: a lies before the range, d beyond it, and the earlier subtotal's
// 30.5 is passed over. After c changes to 200 the click gives 220.5.
TEST_F(SubtotalBandTest, StoredSubtotalShowsAndStoresItsSum) {
  const uint32_t a = Position(QStringLiteral("1.01.010"), 10);
  const uint32_t b = Position(QStringLiteral("1.01.020"), 20.5);
  const uint32_t earlier = Subtotal(30.5);
  const uint32_t c = Position(QStringLiteral("1.01.030"), 100);
  const uint32_t d = Position(QStringLiteral("1.01.040"), 1000);
  const SubtotalRange range = Range(QStringLiteral("1.01.020"), QStringLiteral("1.01.030"));
  // Stored as 0, so the 120.5 read later can only come from SaveBand.
  const uint32_t own = Subtotal(0, range);
  Change(own, {{"NACHTRAG", true}});
  Link({a, b, earlier, c, d, own});

  editor::TWKZwischenSumBand* band = Build(own);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->Selbst, int(own));
  EXPECT_EQ(band->EndMarker(), d);
  EXPECT_EQ(band->ChainStart(), a);
  EXPECT_TRUE(band->Supplement());
  EXPECT_EQ(band->Range().vpPosNr.trimmed(), QStringLiteral("020"));
  EXPECT_EQ(band->NumberField()->AsFloat(), 120.5);

  band->SaveBand();
  EXPECT_EQ(band->Status, 0);
  EXPECT_EQ(Stored(own), 120.5);
  EXPECT_EQ(SubtotalRange::Read(Read(own)).bpPosNr, range.bpPosNr);
  EXPECT_EQ(Stored(earlier), 30.5);

  // A click computes it again.
  Change(c, {{"GESAMT", 200.0}});
  page_.show();
  QTest::mousePress(band, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(band->NumberField()->AsFloat(), 220.5);
}

// A new subtotal needs two saves: the first inserts the record behind b and links it there with
// GESAMT still 0, the second stores the sum.
TEST_F(SubtotalBandTest, NewSubtotalSumsUpToItsPlaceAndIsLinkedThere) {
  const uint32_t a = Position(QStringLiteral("1.01.010"), 10);
  const uint32_t b = Position(QStringLiteral("1.01.020"), 20);
  const uint32_t c = Position(QStringLiteral("1.01.030"), 40);
  Link({a, b, c});
  StandOnHead();
  page_.ErstePos = int(b);
  auto* band = new editor::TWKZwischenSumBand(&page_, sizes_.get());
  // 0 says that no record exists yet, and b is the record it is to follow. The sum is 10 + 20; c's
  // 40 lies behind that place.
  band->LoadSubtotal(pos_.get(), 0, int(b), Key(), project_.get());
  EXPECT_EQ(band->NumberField()->AsFloat(), 30);

  band->SaveBand();
  ASSERT_EQ(band->Status, 0);
  const uint32_t own = uint32_t(band->Selbst);
  ASSERT_NE(own, 0u);
  TVAccess& record = Read(own);
  EXPECT_EQ(projects::fields::Text(record, "KZ"), QStringLiteral("P"));
  EXPECT_EQ(projects::fields::Text(record, "KENNUNG"), QStringLiteral("Z"));
  EXPECT_EQ(projects::fields::Whole(record, "ART"), 0);
  // TDATUM counts days from 30 December 1899, so 1 January 1900 would be 2.
  EXPECT_EQ(projects::fields::Whole(record, "TDATUM"),
            QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  EXPECT_EQ(uint32_t(projects::fields::Whole(record, "VOR")), b);
  EXPECT_EQ(uint32_t(projects::fields::Whole(record, "NAECHST")), c);
  EXPECT_TRUE(projects::fields::Trimmed(record, "VP_POSNR").isEmpty());
  // Its sum is stored at the next save.
  EXPECT_EQ(Stored(own), 0);
  band->SaveBand();
  EXPECT_EQ(Stored(own), 30);
  EXPECT_EQ(band->NumberField()->AsFloat(), 30);
  EXPECT_EQ(projects::fields::Trimmed(Read(c), "POSNR"), QStringLiteral("030"));  // not renumbered
}

// ---- In the editor

class SubtotalEditorTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    editor::RegisterPosBand();
    editor::RegisterSubtotalBand();
    projectPos_ = AddProject(kProjectNo, 1, 1);
  }

  // A position of lot 1: one piece at price.
  uint32_t AddPosition(const char* number, double price) {
    pos_->Clear();
    pos_->SetFieldValue("KOMMNR", Key().toStdString());
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("KENNUNG", std::string("X"));
    pos_->SetFieldValue("LOSNR", std::string("1 "));
    pos_->SetFieldValue("POSNR", TControllKeys::JustifyKey(number, 10).toStdString());
    pos_->SetFieldValue("POSBEZ1", std::string("Mauerwerk"));
    pos_->SetFieldValue("EM", std::string("Stk"));
    // With one piece and factor 1, the net, unit price and total are the same amount, so a test
    // can work out its sum from price alone.
    pos_->SetFieldValue("MENGE01", 1.0);
    pos_->SetFieldValue("NETTO21", price);
    pos_->SetFieldValue("FAKTOR21", 1.0);
    pos_->SetFieldValue("PREIS1", price);
    pos_->SetFieldValue("EPREIS", price);
    pos_->SetFieldValue("GESAMT", price);
    EXPECT_EQ(pos_->Insert(), 0);
    return pos_->Position();
  }

  uint32_t AddSubtotal() {
    pos_->Clear();
    pos_->SetFieldValue("KOMMNR", Key().toStdString());
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("KENNUNG", std::string("Z"));
    pos_->SetFieldValue("LOSNR", std::string("1 "));
    // A placeholder until Insert has given the record its position, which then becomes its number.
    // The record is still the current one, so Update needs no new read.
    pos_->SetFieldValue("POSNR", std::string("000000"));
    EXPECT_EQ(pos_->Insert(), 0);
    const uint32_t at = pos_->Position();
    pos_->SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(at), 10).toStdString());
    EXPECT_EQ(pos_->Update(), 0);
    return at;
  }

  double StoredTotal(uint32_t position) { return projects::fields::Real(Read(position), "GESAMT"); }
};

TEST_F(SubtotalEditorTest, ThePageShowsTheSubtotalAndLeavingItStoresTheSum) {
  const uint32_t a = AddPosition("1.010", 20);
  const uint32_t b = AddPosition("1.020", 30.25);
  const uint32_t subtotal = AddSubtotal();
  // 1.030 is linked behind the subtotal, so its 40 must not be in the sum: 20 + 30.25 = 50.25.
  LinkChain({a, b, subtotal, AddPosition("1.030", 40)});
  OpenActiveEditor();
  auto* band = First<editor::TWKZwischenSumBand>();
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->Selbst, int(subtotal));
  EXPECT_EQ(band->EndMarker(), b);
  EXPECT_EQ(band->NumberField()->AsFloat(), 50.25);
  auto* position = First<editor::TWKPosBand>();
  ASSERT_NE(position, nullptr);

  // The click puts the focus into the band; moving it to the position's number field leaves the
  // band, and that stores the sum. AddSubtotal set no total, so the stored 50.25 has to come from
  // the band.
  QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(10, 5));
  QApplication::processEvents();
  EXPECT_TRUE(band->FocusEdit()->hasFocus());
  position->NumberField()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(band->Status, 0);
  EXPECT_EQ(StoredTotal(subtotal), 50.25);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

}  // namespace
}  // namespace editor_test
