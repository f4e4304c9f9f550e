// The layout worker on chains in real engine files, laid out with the default offer layout: band
// heights and page breaks, the grand total's three places, the totals and percentage prices the
// main thread writes at the end of a run, failed reads and cycles, and the thread's life: a
// restart during a run, pages read while the worker appends, a close in the middle of a run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QSignalSpy>
#include <QThread>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "editor/core/WKPositionController.h"
#include "editor/core/WKStreamController.h"
#include "editor/tests/ChainFixture.h"
#include "report/core/TextHeight.h"

namespace editor_test {
namespace {

using editor::TWKLayoutConstants;
using editor::TWKLayoutRecord;
using editor::TWKPositionController;
using editor::TWKStreamController;
using editor::TWKWorkerTables;

// Upper limit in milliseconds for a single wait. The waits end as soon as their condition holds,
// so only a hanging run uses it up.
constexpr int kWaitMs = 60000;

// What a test compares of a layout record.
struct Band {
  int type;
  int page;
  int top;
  int height;
  // The default lets the expectation tables list four values for a band that is no continuation.
  // Pieces carry the height already shown on the page before, such as 40.
  int pieceOffset = 0;
  // Compares all five members, so a band with the right place but a wrong piece offset still
  // fails.
  bool operator==(const Band&) const = default;
};

// Lets a failed EXPECT_EQ on band vectors print readable values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Band& b) {
  return out << "{type " << b.type << ", page " << b.page << ", top " << b.top << ", height "
             << b.height << ", piece " << b.pieceOffset << "}";
}

// The lines differ only in their number, so a text's height follows from n: the cases use 2 lines
// for a short text and 8 for one that must split.
QStringList Lines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i)
    lines << QStringLiteral("Zeile %1 eines längeren Textes, der die Breite füllt").arg(i);
  return lines;
}

// Holds what a worker is initialised with and reads back what it appended to stream_. The workers
// are locals of the test bodies, so they are gone before these members are destroyed.
class WorkerTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A fatal failure in the base SetUp only leaves that function. Without this check the next
    // lines would dereference dir_ and layout_ although they may not be set.
    if (HasFatalFailure()) return;
    tables_.ddfPath = dir_->Path();
    k_ = TWKLayoutConstants::FromLayout(*layout_);
  }

  // Uses EXPECT because ASSERT cannot return from a function that has a result. A worker whose
  // Init failed is therefore still returned, with the failure recorded. Changes to tables_ have to
  // come before this call.
  std::unique_ptr<TWKPositionController> NewWorker() {
    auto worker = std::make_unique<TWKPositionController>(CurrentMessageService());
    EXPECT_TRUE(worker->Init(stream_, *layout_, *project_, tables_));
    return worker;
  }

  // One run to its end, its results handed over.
  void Run(TWKPositionController& worker, bool shortText = true, bool grandTotal = true) {
    // The spy must exist before the restart, and wait() runs the event loop through which Finished
    // reaches the test. If the wait times out, ASSERT leaves only Run and the calling test goes
    // on.
    QSignalSpy finished(&worker, &TWKPositionController::Finished);
    worker.Restart(shortText, grandTotal);
    ASSERT_TRUE(finished.wait(kWaitMs));
  }

  std::vector<TWKLayoutRecord> Records() const {
    std::vector<TWKLayoutRecord> records;
    // Record numbers start at 1 and include RecordCount(). The vector index is therefore one
    // lower: record 1, the first band, is element 0.
    for (int32_t n = 1; n <= stream_.RecordCount(); ++n) records.push_back(stream_.ReadRecord(n));
    return records;
  }

  std::vector<Band> Bands() const {
    std::vector<Band> bands;
    for (const TWKLayoutRecord& r : Records())
      bands.push_back({r.bandType, r.page, r.top, r.height, r.pieceOffset});
    return bands;
  }

  // The height the print's text measuring gives lines at width.
  int Measured(const QStringList& lines, double width) const {
    QFont font;
    font.fromString(k_.textFont);
    // Rounds up to whole layout units so that the last line is not cut. The expected heights come
    // from the same measurer instead of fixed numbers, which would depend on the installed fonts.
    return int(std::ceil(print::TextHeight(lines.join(u'\n'), font, width)));
  }

  // n positions chained in insert order, linked while inserted (from the last one back).
  void LongChain(int n) {
    // The first record inserted gets 0 as its successor and so ends the chain. Each later one
    // points to the record inserted before it: inserting a, b, c gives c, b, a. No stored record
    // has to be updated for linking, which matters with 2000 positions.
    uint32_t next = 0;
    for (int i = 0; i < n; ++i)
      next = Add('P', {{"NAECHST", int64_t(next)}, {"MENGE01", 1.0}, {"PREIS1", 2.0}});
    // The project record is made current and read first, so that Update changes ERSTEPOS in it and
    // keeps its other fields. After the loop, next is the position inserted last, the head of the
    // chain.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    project_->SetFieldValue("ERSTEPOS", int64_t(next));
    ASSERT_EQ(project_->Update(), 0);
  }

  // Sleeps without running the event loop, so signals queued for the main thread stay undelivered
  // until the caller waits on a spy. On a timeout it returns silently; a caller that depends on
  // the condition has to check it again.
  static void WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < kWaitMs) QThread::msleep(1);
  }

  TWKStreamController stream_;
  TWKWorkerTables tables_;
  TWKLayoutConstants k_;
};

// Bands laid out one after the other on one page from top.
std::vector<Band> Stacked(int page, int top, const std::vector<std::pair<int, int>>& bands) {
  // Each band starts where the one before it ends: from top 10, heights 5 and 7 give tops 10 and
  // 15.
  std::vector<Band> out;
  for (const auto& [type, height] : bands) {
    out.push_back({type, page, top, height});
    top += height;
  }
  return out;
}

// Takes a by value so it can be extended and returned; used where the expected bands run over a
// page break or end in a piece.
std::vector<Band> Join(std::vector<Band> a, const std::vector<Band>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lays out one small chain per case and compares the complete band list, so a surplus or missing
// band fails as well as a wrong position. Expected places are computed from the layout's
// constants.
TEST_F(WorkerTest, LaysTheChainOutIntoPages) {
  // Whole bands start one unit below the page top and must end above bottom. Pieces start at
  // laterPageTop itself, so a grand total placed after a piece at top2 plus its height leaves one
  // unit between them.
  const int top1 = k_.firstPageTop + 1, top2 = k_.laterPageTop + 1, bottom = k_.pageBottom - 1;
  const int ch = k_.columnHeaderHeight, ph = k_.positionHeight, gt = k_.grandTotalHeight;
  // Below the column header on page 1.
  const int y0 = top1 + ch;
  const QStringList shortText = Lines(2), longText = Lines(8);
  const int text = Measured(shortText, k_.textMeasureWidth);
  // A position's text is measured at its own width and the row height is added. A text block uses
  // the other width and adds nothing, hence two separate expected heights.
  const int longPosition = Measured(longText, k_.positionMeasureWidth) + ph;
  const int longBlock = Measured(longText, k_.textMeasureWidth);
  // The split cases leave 40 units on page 1. More than 60 in total ensures that the text really
  // splits and that over 20 units remain for the piece.
  ASSERT_GT(longPosition, 60);
  ASSERT_GT(longBlock, 60);
  // The boundary fillers leave ph + 14 and ph + 15 units. In the first case the band would end at
  // bottom and moves on, in the second it ends at bottom - 1 and stays.
  ASSERT_GE(ph + 14, TWKLayoutConstants::kMinimumRoom);  // so that only the bottom moves it on
  ASSERT_LT(ph, 25);  // a row the print-state label does not fit in

  struct Item {
    char kz;
    Fields fields;
    QStringList text;  // stored as the plain text of the record's text kind
  };
  // A second description line makes a position row 14 units higher, which gives the boundary cases
  // a band of known height ph + 14.
  const Fields bez2 = {{"POSBEZ2", std::string("zweite Zeile")}};
  // KENNUNG is written to the record and also chooses the kind under which the loop below stores
  // the text; the two must agree for the worker to find it.
  const Fields titleText = {{"KENNUNG", std::string("T")}};
  // A picture band takes exactly the height it is given, so a filler can leave any wanted room:
  // filler(bottom - y0 - 40) puts the next band 40 units above bottom.
  const auto filler = [](int height) { return Item{'B', {{"Pic_Hight", int64_t(height)}}, {}}; };
  struct Case {
    const char* name;
    std::vector<Item> chain;
    bool shortText;
    bool grandTotal;
    std::vector<Band> bands;
  };
  // The cases on minimum room come as a pair: after a filler that leaves 19 units even a band of 5
  // moves to page 2, while with 20 left it stays. Keep both sides of such a limit when the layout
  // rules change.
  const Case cases[] = {
      {"positions in short-text mode: page 1 begins below the header, column header first",
       {{'L', {}, {}},
        {'T', {{"T_BEZ2", std::string("Untertitel")}}, {}},
        {'P', {}, {}},
        {'P', bez2, {}},
        {'P', {{"STATDR", int64_t(3)}}, {}}},
       true,
       true,
       Stacked(1, top1,
               {{0, ch},
                {5, k_.lotHeight + 2},
                {7, k_.titleHeight + 11},
                {9, ph},
                {9, ph + 14},
                {9, ph + 10},
                {14, gt}})},
      {"a print-state label or an account in a low row makes the position as high as its band",
       {{'P', {{"STATDR", int64_t(2)}}, {}},
        {'P', {{"STATDR", int64_t(4)}}, {}},
        {'P', {{"POS_KONTO", std::string("M4711")}}, {}},
        {'P', {{"STATDR", int64_t(6)}}, {}}},
       true,
       true,
       Stacked(1, top1, {{0, ch}, {9, 32}, {9, 32}, {9, 32}, {9, ph}, {14, gt}})},
      {"a title text comes before the column header; a text without text takes the text height",
       {{'V', titleText, {}}, {'P', {}, {}}},
       true,
       true,
       Stacked(1, top1, {{1, k_.textHeight}, {0, ch}, {9, ph}, {14, gt}})},
      {"a text is as high as the measurer makes it",
       {{'X', titleText, shortText}},
       true,
       true,
       Stacked(1, top1, {{0, ch}, {2, text}, {14, gt}})},
      {"a band that would end exactly at the bottom moves on",
       {filler(bottom - y0 - (ph + 14)), {'P', bez2, {}}},
       true,
       true,
       Join(Stacked(1, top1, {{0, ch}, {15, bottom - y0 - (ph + 14)}}),
            Stacked(2, top2, {{9, ph + 14}, {14, gt}}))},
      {"a band that ends one above the bottom stays",
       {filler(bottom - y0 - (ph + 14) - 1), {'P', bez2, {}}},
       true,
       false,
       Stacked(1, top1, {{0, ch}, {15, bottom - y0 - (ph + 14) - 1}, {9, ph + 14}})},
      {"with fewer than 20 left any band begins a new page",
       {filler(bottom - y0 - 19), filler(5)},
       true,
       true,
       Join(Stacked(1, top1, {{0, ch}, {15, bottom - y0 - 19}}), Stacked(2, top2, {{15, 5}}))},
      {"with 20 left a small band still fits",
       {filler(bottom - y0 - 20), filler(5)},
       true,
       true,
       Stacked(1, top1, {{0, ch}, {15, bottom - y0 - 20}, {15, 5}})},
      {"a long position text splits into a piece on the next page",
       {filler(bottom - y0 - 40), {'P', {{"KENNUNG", std::string("L")}}, longText}},
       false,
       true,
       Join(Stacked(1, top1, {{0, ch}, {15, bottom - y0 - 40}, {9, 40}}),
            {{10, 2, k_.laterPageTop, longPosition - 40, 40},
             {14, 2, top2 + longPosition - 40, gt}})},
      {"a position in short-text mode does not split",
       {filler(bottom - y0 - 40), {'P', {{"KENNUNG", std::string("L")}}, longText}},
       true,
       false,
       Stacked(1, top1, {{0, ch}, {15, bottom - y0 - 40}, {9, ph}})},
      {"a long text splits into a text piece",
       {filler(bottom - y0 - 40), {'X', titleText, longText}},
       true,
       false,
       Join(Stacked(1, top1, {{0, ch}, {15, bottom - y0 - 40}, {2, 40}}),
            {{11, 2, k_.laterPageTop, longBlock - 40, 40}})},
      {"a free text is cut at the bottom; the grand total follows it",
       {filler(bottom - y0 - 40), {'R', {}, longText}, {'P', {}, {}}},
       true,
       true,
       Join(Stacked(1, top1, {{0, ch}, {15, bottom - y0 - 40}, {4, 40}}),
            Stacked(2, top2, {{14, gt}, {9, ph}}))},
      {"the grand total comes before a closing text at the end",
       {{'P', {}, {}}, {'A', {}, {}}},
       true,
       true,
       Stacked(1, top1, {{0, ch}, {9, ph}, {14, gt}, {3, k_.textHeight}})},
      {"without the grand total",
       {{'P', {}, {}}, {'A', {}, {}}},
       true,
       false,
       Stacked(1, top1, {{0, ch}, {9, ph}, {3, k_.textHeight}})},
      {"payment lines and unknown kinds get no band",
       {{'P', {}, {}}, {'Z', {}, {}}, {'Q', {}, {}}, {'P', {}, {}}},
       true,
       true,
       Stacked(1, top1, {{0, ch}, {9, ph}, {9, ph}, {14, gt}})},
      {"no grand total after a last band that does not count",
       {{'P', {}, {}}, filler(10)},
       true,
       true,
       Stacked(1, top1, {{0, ch}, {9, ph}, {15, 10}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the same engine files, so records of the previous chain have to go before
    // the next one is built.
    ResetChain();
    std::vector<uint32_t> chain;
    for (const Item& item : c.chain) {
      chain.push_back(Add(item.kz, item.fields));
      // The text can be stored only after Add, since it is filed under the position Add returns. A
      // record without KENNUNG, such as the free text, uses kind 0.
      if (!item.text.isEmpty()) {
        const auto kennung = item.fields.find("KENNUNG");
        const QString kind = kennung == item.fields.end()
                                 ? QStringLiteral("0")
                                 : QString::fromStdString(std::get<std::string>(kennung->second));
        PutText(chain.back(), kind, item.text);
      }
    }
    Link(chain);
    auto worker = NewWorker();
    Run(*worker, c.shortText, c.grandTotal);
    EXPECT_EQ(Bands(), c.bands);
    // Pages only increase along the stream, so the last expected band names the page count. This
    // needs at least one expected band in each case.
    const int pages = c.bands.back().page;
    EXPECT_EQ(worker->PageCount(), pages);
    // Pages count from 1, and 0 as a record number means that the page has none.
    for (int page = 1; page <= pages; ++page) EXPECT_NE(stream_.FirstRecordOfPage(page), 0);
    EXPECT_FALSE(worker->Incomplete());
    EXPECT_TRUE(messages_->Messages().empty());
  }
}

// A text stored both ways is measured by its RTF form, found under the record's chain position
// or under its numbers.
TEST_F(WorkerTest, TheRtfFormOfATextComesBeforeThePlainOne) {
  // The plain form has two lines and the RTF form eight, so a band higher than this can only have
  // been measured from the RTF form.
  const int plain = Measured(Lines(2), k_.textMeasureWidth);
  std::vector<int> heights;
  for (const bool underPosition : {true, false}) {
    SCOPED_TRACE(underPosition);
    ResetChain();
    const uint32_t text = Add('X', {{"KENNUNG", std::string("T")}});
    Link({text});
    PutText(text, QStringLiteral("T"), Lines(2));
    TVAccess& record = Read(text);
    QTextDocument rtf;
    rtf.setPlainText(Lines(8).join(u'\n'));
    const QString posNr = QString::fromStdString(record.FieldText("POSNR")).trimmed();
    // The passes differ in one argument only: the chain position as decimal text, or the trimmed
    // POSNR.
    ASSERT_TRUE(underPosition ? TextStore().SaveRTFText(*pxn_, QStringLiteral("T"), {}, {},
                                                        QString::number(text), Key(), rtf)
                              : TextStore().SaveRTFText(*pxn_, QStringLiteral("T"), {}, {}, posNr,
                                                        Key(), rtf));
    auto worker = NewWorker();
    Run(*worker);
    // Record 1 is the column header, so the text band is record 2.
    const TWKLayoutRecord band = stream_.ReadRecord(2);
    ASSERT_EQ(band.bandType, 2);
    EXPECT_GT(band.height, plain);
    heights.push_back(band.height);
  }
  // Both passes store the same document, so the way it was found must not change the height. A
  // failed ASSERT in the loop leaves the test, so both elements exist here.
  EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(WorkerTest, AnUnreadablePictureMeasuresZero) {
  tables_.picture = "PTX_Neu_Table";  // holds no record at the chain's positions
  Link({Add('B', {{"Pic_Hight", int64_t(100)}}), Add('P')});
  auto worker = NewWorker();
  Run(*worker);
  const std::vector<Band> bands = Bands();
  // Column header, picture, position and grand total: the picture keeps its band at height 0, and
  // the run goes on behind it without counting as incomplete.
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_EQ(bands[1].type, 15);
  EXPECT_EQ(bands[1].height, 0);
  EXPECT_FALSE(worker->Incomplete());
}

// The worker writes nothing; the main thread reads each changed position again when the run has
// ended and writes its total from what it read.
TEST_F(WorkerTest, ChangedTotalsAreWrittenFromTheRecordAsItIsAtTheEnd) {
  // The stored total already matches 2 x 10, so the run has nothing to correct here. The next
  // record holds 1 where 3 x 5 gives 15 and is therefore due for writing.
  const uint32_t right = Add('P', {{"MENGE01", 2.0}, {"PREIS1", 10.0}, {"GESAMT", 20.0}});
  const uint32_t stale = Add('P', {{"MENGE01", 3.0}, {"PREIS1", 5.0}, {"GESAMT", 1.0}});
  // This record and the supplement below do not count towards the sum: their layout totals are 0
  // and their stored GESAMT of 1 must stay untouched.
  const uint32_t alternative =
      Add('P', {{"MENGE01", 1.0}, {"PREIS1", 7.0}, {"GESAMT", 1.0}, {"STATDR", int64_t(3)}});
  const uint32_t supplement =
      Add('P', {{"MENGE01", 1.0}, {"PREIS1", 7.0}, {"GESAMT", 1.0}, {"NACHTRAG", true}});
  Link({right, stale, alternative, supplement});
  auto worker = NewWorker();
  QSignalSpy finished(worker.get(), &TWKPositionController::Finished);
  worker->Restart(true, true);
  // Run cannot be used here, as the test has to step in between the worker's end and the main
  // thread's writing. WaitUntil delivers no events, so Finished is still pending when it returns.
  WaitUntil([&] { return worker->Done(); });
  ASSERT_TRUE(worker->Done());
  // Saved by the user after the worker read them, before the end reached the main thread.
  Change(right, {{"GESAMT", 99.0}});
  Change(stale, {{"PREIS1", 6.0}});
  ASSERT_TRUE(finished.wait(kWaitMs));

  EXPECT_EQ(std::get<double>(Read(right).FieldValue("GESAMT")), 99.0);  // not handed back
  // 3 x 6 with the price saved in between, not the 15 the worker computed. Writing the worker's
  // value would leave a total that contradicts the user's new price.
  EXPECT_EQ(std::get<double>(Read(stale).FieldValue("GESAMT")), 18.0);
  EXPECT_EQ(std::get<double>(Read(alternative).FieldValue("GESAMT")), 1.0);
  EXPECT_EQ(std::get<double>(Read(supplement).FieldValue("GESAMT")), 1.0);
  const std::vector<TWKLayoutRecord> records = Records();
  // Column header, four positions and grand total, so elements 1 to 4 are the positions in chain
  // order.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1].totals[0], 20.0);
  EXPECT_EQ(records[2].totals[0], 15.0);  // as the worker read it
  EXPECT_EQ(records[3].totals[0], 0.0);
  EXPECT_EQ(records[4].totals[0], 0.0);
}

TEST_F(WorkerTest, PercentagePositionsArePricedAtTheEndOfTheRun) {
  const uint32_t first = Add('P', {{"MENGE01", 2.0}, {"PREIS1", 10.0}});
  const uint32_t second = Add('P', {{"MENGE01", 3.0}, {"PREIS1", 5.0}});
  const QString from = Read(first).FieldText("POSNR").c_str();
  const QString to = Read(second).FieldText("POSNR").c_str();
  const uint32_t percent = Add('P', {{"EM", std::string("%")},
                                     {"MENGE01", 10.0},
                                     {"VP_POSNR", from.trimmed().toStdString()},
                                     {"BP_POSNR", to.trimmed().toStdString()},
                                     {"VON_BIS_ART", std::string("@")}});
  Link({first, second, percent});
  auto worker = NewWorker();
  Run(*worker);
  // The price is the sum over the range from first to second: 2 x 10 + 3 x 5 = 35. With 10 as the
  // percentage, the total checked below is 3.5.
  EXPECT_EQ(std::get<double>(Read(percent).FieldValue("PREIS1")), 35.0);
  // Record 4 follows the column header and the two priced positions. It is read after Finished,
  // when the end-of-run prices are in the stream.
  const TWKLayoutRecord record = stream_.ReadRecord(4);
  EXPECT_EQ(record.chainPosition, int32_t(percent));
  EXPECT_EQ(record.percent, 1);
  EXPECT_EQ(record.totals[0], 3.5);
}

TEST_F(WorkerTest, ACycleOrAFailedReadEndsTheRunWithOneWarning) {
  struct Case {
    const char* name;
    int lastNext;  // index into the chain, or -1 for a position that holds no record
    bool incomplete;
  };
  const Case cases[] = {
      {"link back to the first", 0, true},
      {"a position without a record", -1, true},
      {"a record that links to itself ends the chain", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChain();
    const std::vector<uint32_t> chain = {Add('P'), Add('P'), Add('P')};
    // The second argument becomes the last record's successor. Index 0 closes a loop over all
    // three, index 2 is the last record itself, and a deleted position makes the next read fail.
    Link(chain, c.lastNext < 0 ? DeletedPosition() : chain[size_t(c.lastNext)]);
    auto worker = NewWorker();
    Run(*worker);
    std::vector<int> types;
    for (const Band& b : Bands()) types.push_back(b.type);
    EXPECT_EQ(worker->Incomplete(), c.incomplete);
    if (!c.incomplete) {
      // A self-link is a regular end: the grand total, type 14, is laid out and no warning
      // appears.
      EXPECT_EQ(types, (std::vector<int>{0, 9, 9, 9, 14}));
      EXPECT_TRUE(messages_->Messages().empty());
      continue;
    }
    // What was laid out stays, but nothing says the document ends there.
    EXPECT_EQ(types, (std::vector<int>{0, 9, 9, 9}));
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages_->Messages()[0].text, worker->LastError());
    if (c.lastNext < 0) {
      // Only the failed read has a table status to show, and the message must carry that number.
      // For the cycle the test fixes just the prefix.
      EXPECT_NE(worker->LastTableStatus(), 0);
      EXPECT_EQ(worker->LastError(),
                QStringLiteral("Problem: Status %1").arg(worker->LastTableStatus()));
    } else {
      EXPECT_TRUE(worker->LastError().startsWith(QStringLiteral("Problem: ")));
    }
    // Delivers whatever is still queued, so that a second warning would show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_->Messages().size(), 1u);
  }
}

TEST_F(WorkerTest, AppendsAnInsertedPositionAndListsTheChain) {
  const uint32_t lot = Add('L', {{"LOSNR", std::string("01")}, {"L_BEZ1", std::string("Bad")}});
  const uint32_t title =
      Add('T', {{"TITELNR", std::string("1")}, {"T_BEZ1", std::string("Fliesen")}});
  const uint32_t position = Add('P', {{"POSBEZ1", std::string("Wandfliesen")},
                                      {"MENGE01", 1.0},
                                      {"PREIS1", 1234.5},
                                      {"GESAMT", 1234.5}});
  Link({lot, title, position});
  auto worker = NewWorker();
  // Must be set before the run, because the list is built during it; it adds the values behind the
  // position's text.
  worker->SetListWithValues(true);
  Run(*worker);
  // Each list line starts with the kind letter, the chain position in a field of 12 and the page
  // in a field of 4, so the text begins at a fixed column.
  const auto head = [](char kind, uint32_t at, int page) {
    return QChar::fromLatin1(kind) + TControllKeys::LeftJustify(QString::number(at), 12) +
           TControllKeys::LeftJustify(QString::number(page), 4);
  };
  const QString posNr = QString::fromStdString(Read(position).FieldText("POSNR")).trimmed();
  EXPECT_EQ(worker->PositionList(),
            (QStringList{head('L', lot, 1) + "01 Bad", head('T', title, 1) + "1 Fliesen",
                         head('P', position, 1) + posNr + " Wandfliesen  |1.234,5|1|"}));

  const int32_t count = stream_.RecordCount();
  const uint32_t added =
      Add('P', {{"POSBEZ1", std::string("Sockel")}, {"MENGE01", 4.0}, {"PREIS1", 2.5}});
  // The new position is not linked into the chain; the call alone lays it out at the end of the
  // stream. No run is started, so the results can be checked at once.
  worker->AppendPositionRecord(added);
  worker->AppendPositionRecord(lot);  // no position: nothing
  ASSERT_EQ(stream_.RecordCount(), count + 1);
  const TWKLayoutRecord record = stream_.ReadLastRecord();
  EXPECT_EQ(record.bandType, 9);
  EXPECT_EQ(record.chainPosition, int32_t(added));
  EXPECT_EQ(record.page, worker->PageCount());
  // 4 x 2.5 = 10, which must be both in the layout record and, as checked next, in the stored
  // GESAMT.
  EXPECT_EQ(record.totals[0], 10.0);
  EXPECT_EQ(std::get<double>(Read(added).FieldValue("GESAMT")), 10.0);
  ASSERT_EQ(worker->PositionList().size(), 4);
  EXPECT_TRUE(worker->PositionList().last().startsWith(head('P', added, 1)));
}

TEST_F(WorkerTest, ARestartDuringARunLaysTheChainOutAnew) {
  constexpr int kPositions = 2000;
  LongChain(kPositions);
  auto worker = NewWorker();
  QSignalSpy finished(worker.get(), &TWKPositionController::Finished);
  bool restarted = false, whileRunning = false;
  QObject::connect(worker.get(), &TWKPositionController::PageLaidOut, [&](int) {
    // Only the first page signal restarts the worker. Without the flag each page of the second run
    // would start yet another run.
    if (restarted) return;
    restarted = true;
    // Has to be read before Restart, since afterwards Done() would describe the new run. It proves
    // later that the first run was really interrupted.
    whileRunning = !worker->Done();
    worker->Restart(true, true);
  });
  worker->Restart(false, false);  // the slower long-text run, without the grand total
  ASSERT_TRUE(finished.wait(kWaitMs));
  // A late Finished from the abandoned run would arrive here and raise the count to 2.
  QCoreApplication::processEvents();
  EXPECT_TRUE(whileRunning);
  EXPECT_EQ(finished.count(), 1);
  // Only the second run's records: the header, the positions and the grand total.
  ASSERT_EQ(stream_.RecordCount(), kPositions + 2);
  const std::vector<TWKLayoutRecord> records = Records();
  EXPECT_EQ(records.front().bandType, 0);
  // The first run was started without a grand total, so this band can only come from the second.
  EXPECT_EQ(records.back().bandType, 14);
  EXPECT_EQ(records.back().page, worker->PageCount());
}

TEST_F(WorkerTest, PagesAreReadWhileTheWorkerAppends) {
  LongChain(2000);
  auto worker = NewWorker();
  QSignalSpy finished(worker.get(), &TWKPositionController::Finished);
  std::map<int, std::vector<TWKLayoutRecord>> seen;
  int readWhileRunning = 0;
  const auto page = [&](int p) {
    std::vector<TWKLayoutRecord> records;
    // Reads on until a record belongs to another page; 0 means the page has no record. On the last
    // page the loop relies on a read behind the last record returning a different page number.
    for (int32_t n = stream_.FirstRecordOfPage(p); n != 0; ++n) {
      TWKLayoutRecord r = stream_.ReadRecord(n);
      if (r.page != p) break;
      records.push_back(r);
    }
    return records;
  };
  QObject::connect(worker.get(), &TWKPositionController::PageLaidOut, [&](int p) {
    // Counts the pages signalled before the run was done. The later check for more than 0 makes
    // sure that reading and appending did overlap; otherwise the test would show nothing.
    readWhileRunning += !worker->Done();
    seen[p] = page(p);
  });
  worker->Restart(false, true);
  ASSERT_TRUE(finished.wait(kWaitMs));
  EXPECT_GT(readWhileRunning, 0);
  // The map holds each page once, so equal counts mean that no page went without a signal, the
  // last one included.
  ASSERT_EQ(int(seen.size()), worker->PageCount());
  for (const auto& [p, records] : seen) {
    SCOPED_TRACE(p);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records, page(p));  // a page signalled is complete
    // Within a page each band begins exactly where the one before ends, so neither a gap nor an
    // overlap is accepted.
    for (size_t i = 1; i < records.size(); ++i)
      EXPECT_EQ(records[i].top, records[i - 1].top + records[i - 1].height);
  }
}

TEST_F(WorkerTest, ACloseStopsTheRunWithinOneRecord) {
  constexpr int kPositions = 2000;
  LongChain(kPositions);
  auto worker = NewWorker();
  worker->Restart(false, true);
  // Lets the run get well under way, so that Stop meets a working thread and not one that has yet
  // to begin.
  WaitUntil([&] { return stream_.RecordCount() >= 20; });
  worker->Stop();
  EXPECT_TRUE(worker->Done());
  const int32_t stopped = stream_.RecordCount();
  EXPECT_LT(stopped, kPositions);
  // Gives a thread that was still running time to append; the count must not move after Stop has
  // returned.
  QThread::msleep(20);
  EXPECT_EQ(stream_.RecordCount(), stopped);

  // The same worker can run again after a Stop. This second run is ended by the destructor
  // instead.
  worker->Restart(false, true);
  WaitUntil([&] { return stream_.RecordCount() >= 20; });
  // The worker goes on appending after this read, so the limit below is relative to it and not to
  // the 20 waited for.
  const int32_t before = stream_.RecordCount();
  worker.reset();
  // The record in hand, one more begun before the request arrived, and the tail's grand total.
  EXPECT_LE(stream_.RecordCount(), before + 3);
  EXPECT_LT(stream_.RecordCount(), kPositions);
}

}  // namespace
}  // namespace editor_test
