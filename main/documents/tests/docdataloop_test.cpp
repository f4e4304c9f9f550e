// The document print's data loop on a real chain file (records written through the engine, linked
// in the order given) and the default offer layout: the bands chosen call by call for the records
// of the chain, under the print options, and the closing sequence after the last record. The
// steps the loop calls into (group sums, the summary, the recap, the settlement) are stand-ins
// that activate their band and tell what they were asked to print.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocDataLoop.h"
#include "projectdata/core/ChainWalker.h"
#include "report/core/DefaultLayouts.h"

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace print {
namespace {

struct RecordedMessages : TDocPrintMessages {
  RecordedMessages() {
    Error = Warning = [this](const QString& text) { shown << text; };
  }
  QStringList shown;
};

// One chain record.
struct Rec {
  char kz;
  const char* los = "";
  const char* titel = "";
  double menge = 0;  // MENGE01
  int statDr = 0;
  bool nachtrag = false;
  const char* kennung = "";
  const char* text = "";  // the lot's or title's designation
  int tStatus = 0;
  bool partsAndMeasurement = false;
};

QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

const char* const kProject = "P1";

class DocDataLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* table : {"POS_Table", "FKT_Table", "PMA_Table", "MAS_Table"})
      dir_.CreateDataFile(table);
    Open(pos_, "POS_Table");
    // The lot, title and text views read the same chain file through their own dictionaries.
    Open(los_, "LOS_Table");
    Open(titel_, "Titel_Table");
    Open(text_, "POS_TXT_Table");
    Open(fkt_, "FKT_Table");
    Open(pma_, "PMA_Table");
    Open(mas_, "MAS_Table");
    views_.DBFKT = &fkt_;
    views_.DBLOS = &los_;
    views_.DBTITEL = &titel_;
    views_.DBPOS = &pos_;
    views_.DBTEXT = &text_;
    views_.DBSTK = &pma_;
    views_.DBMAS = &mas_;
    parts_ =
        std::make_unique<DocPrintParts>(PartsViews{pos_, fkt_, pma_, mas_}, PartsRun{}, messages_);
    context_ = std::make_unique<TDocRunContext>(TDocRunContext{
        controll_, views_, options_, hooks_, steps_, run_, firm_, groups_, store_, look_,
        prep_.Prepared(), memo_, progress_, messages_, shared_, totals_, calc_, parts_.get()});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
    loop_ = std::make_unique<TDocDataLoop>(*context_, *bands_);
    StandInSteps();
  }

  void Open(TVAccess& view, const char* table) {
    view.SetDdfPath(dir_.Path());
    view.SetTableName(table);
    ASSERT_EQ(view.Open(), 0) << table;
    view.Clear();
  }

  // The steps the loop calls: each activates its band as the real one would and tells what it
  // printed; the summary has two bands and completes at the call after them.
  void StandInSteps() {
    steps_.PrintGroupSum = [this](TVAccess& view, const QString& kind, const QString& label) {
      store_.ActivateDetail(QStringLiteral("TitelLosSummary"));
      QString what = Trimmed(view, "LOSNR");
      if (kind == u"TITEL") what += u'|' + (label.isEmpty() ? Trimmed(view, "TITELNR") : label);
      event_ = QStringLiteral("Summe ") + kind + u' ' + what;
    };
    steps_.PrintSummaryStep = [this](bool& complete, bool& stay) {
      complete = false;
      stay = true;
      static const char* const kBands[] = {"NettoSummary", "BruttoSummary"};
      if (!options_.Checked("NoSummaryBox") && summaryStep_ < 2) {
        store_.ActivateDetail(QString::fromLatin1(kBands[summaryStep_++]));
        return;
      }
      summaryStep_ = 0;
      complete = true;
    };
    steps_.PrintRecap = [this](const QString& kind) {
      TDocRecapCursor& cursor = loop_->Recap();
      if (cursor.index < 0) {
        event_ = QStringLiteral("Zus ") + kind;
        cursor.index = 0;
        return;
      }
      const QStringList& list = kind == u"LOS" ? groups_.lotNumbers : groups_.titleKeys;
      if (kind != u"LOSTITEL" && cursor.index < list.size()) {
        store_.ActivateDetail(QStringLiteral("ZusDetail"));
        event_ = kind + u' ' + list[cursor.index];
        cursor.printed = true;
      }
      ++cursor.index;
    };
  }

  // The default offer layout with the bands of parts-list lines, measurements and the LM pass,
  // and with a "Position2" band when asked for.
  void PrepareLayout(bool withPosition2) {
    layout_ = std::make_unique<TWKLayoutForm>();
    ASSERT_TRUE(BuildDefaultLayout(QStringLiteral("Angebot.FDC"), *layout_));
    report_ = layout_->Report();
    QStringList roles = {"STKPosition", "MASPosition", "LMPosition"};
    if (withPosition2) roles << QStringLiteral("Position2");
    for (const QString& role : roles) {
      TQRBand& band = layout_->AddBand<TQRBand>(*report_);
      band.BandType = TQRBandType::rbDetail;
      band.Hint = role;
      band.size.height = 5;
    }
    ASSERT_TRUE(prep_.PrepareReport(layout_.get()));
  }

  // Inserts the records and links them in that order; the last one's NAECHST goes to the record
  // of index backTo (-1: none). Records of unlinked follow in the file, outside the chain.
  void Chain(const std::vector<Rec>& records, int backTo = -1,
             const std::vector<Rec>& unlinked = {}) {
    positions_.clear();
    for (const Rec& r : records) Insert(r);
    for (const Rec& r : unlinked) {
      Insert(r);
      positions_.pop_back();
    }
    for (size_t i = 0; i < positions_.size(); ++i) {
      pos_.SetPosition(positions_[i]);
      ASSERT_EQ(pos_.GetDirect(), 0);
      projects::ChainHead head;
      head.kz = records[i].kz;
      head.vor = i == 0 ? 0 : int32_t(positions_[i - 1]);
      head.selbst = int32_t(positions_[i]);
      if (i + 1 < positions_.size())
        head.naechst = int32_t(positions_[i + 1]);
      else if (backTo >= 0)
        head.naechst = int32_t(positions_[size_t(backTo)]);
      head.ToRecord(pos_.RecordBuffer());
      ASSERT_EQ(pos_.Update(), 0);
    }
  }

  void Insert(const Rec& r) {
    const std::string posNr = std::to_string(10 * (++inserted_));
    pos_.Clear();
    pos_.SetFieldValue("KZ", std::string(1, r.kz));
    pos_.SetFieldValue("KOMMNR", std::string(kProject));
    pos_.SetFieldValue("LOSNR", std::string(r.los));
    pos_.SetFieldValue("TITELNR", std::string(r.titel));
    pos_.SetFieldValue("POSNR", posNr);
    pos_.SetFieldValue("POS_KONTO", std::string("K") + posNr);
    pos_.SetFieldValue("KENNUNG", std::string(r.kennung));
    pos_.SetFieldValue("EM", std::string("Stk"));
    pos_.SetFieldValue("STATDR", int64_t(r.statDr));
    pos_.SetFieldValue("NACHTRAG", r.nachtrag);
    pos_.SetFieldValue("MENGE01", r.menge);
    ASSERT_EQ(pos_.Insert(), 0);
    const uint32_t at = pos_.Position();
    positions_.push_back(at);
    if (r.kz == 'L' || r.kz == 'T') {
      TVAccess& view = r.kz == 'L' ? los_ : titel_;
      view.SetPosition(at);
      ASSERT_EQ(view.GetDirect(), 0);
      view.SetFieldValue(r.kz == 'L' ? "L_BEZ1" : "T_BEZ1", std::string(r.text));
      if (r.kz == 'T') view.SetFieldValue("T_STATUS", int64_t(r.tStatus));
      ASSERT_EQ(view.Update(), 0);
    }
    if (r.partsAndMeasurement) {
      const QString kommNr = TControllKeys::LeftJustify(QString::fromLatin1(kProject), 10);
      const QString losNr = TControllKeys::LeftJustify(QString::fromLatin1(r.los), 2);
      const QString titelNr = TControllKeys::JustifyKey(QString::fromLatin1(r.titel), 10);
      const QString number = TControllKeys::JustifyKey(QString::fromStdString(posNr), 10);
      for (int line = 1; line <= 2; ++line) {
        pma_.Clear();
        pma_.SetFieldValue("KommNr", kommNr.toStdString());
        pma_.SetFieldValue("Losnr", losNr.toStdString());
        pma_.SetFieldValue("Titel", titelNr.toStdString());
        pma_.SetFieldValue("PosNR", number.toStdString());
        pma_.SetFieldValue("Naechst", int64_t(line));
        pma_.SetFieldValue("Art1", std::string("M"));
        pma_.SetFieldValue("Menge1", 1.0);
        pma_.SetFieldValue("Fakt1", 1.0);
        ASSERT_EQ(pma_.Insert(), 0);
      }
      mas_.Clear();
      mas_.SetFieldValue("KOMMNR", kommNr.toStdString());
      mas_.SetFieldValue("LOSNR", losNr.toStdString());
      mas_.SetFieldValue("TITELNR", titelNr.toStdString());
      mas_.SetFieldValue("POSNR", number.toStdString());
      mas_.SetFieldValue("LFDNR", int64_t(1));
      mas_.SetFieldValue("POSBER_1", std::string("2 x 1"));
      ASSERT_EQ(mas_.Insert(), 0);
    }
  }

  // What each call printed: the stand-in's account of a sum or recap line, else the role of the
  // detail band the report prints; calls that print nothing are left out.
  QStringList Run(bool holdEndText = false) {
    loop_->Reset(positions_.empty() ? 0 : positions_.front(), holdEndText);
    QStringList printed;
    bool more = true;
    int calls = 0;
    for (; calls < kMaxCalls; ++calls) {
      event_.clear();
      loop_->NeedData(*report_, more);
      const TQRBand* active = ActiveDetail();
      const QString role = active ? active->Hint : QString();
      if (!more) {
        EXPECT_TRUE(role.isEmpty()) << role.toStdString() << " active after the last call";
        break;
      }
      if (!event_.isEmpty())
        printed << event_;
      else if (!role.isEmpty())
        printed << role + (active->ForceNewPage ? " neu" : "");
    }
    EXPECT_LT(calls, kMaxCalls) << "the loop did not end";
    // A call without data stays without data.
    loop_->NeedData(*report_, more);
    EXPECT_FALSE(more);
    return printed;
  }

  // The one detail band the report prints for the call, or none.
  const TQRBand* ActiveDetail() const {
    std::vector<const TQRBand*> details;
    for (const TQRBand* band : report_->Bands())
      if (band->BandType == TQRBandType::rbDetail) details.push_back(band);
    EXPECT_LE(details.size(), 1u);
    return details.empty() ? nullptr : details.front();
  }

  void SetOptions(const std::vector<std::pair<const char*, bool>>& options) {
    options_.Reset();
    for (const auto& [box, on] : options) options_.SetChecked(box, on);
  }

  static constexpr int kMaxCalls = 400;

  VAccessTestDir dir_{{}};
  TVAccess pos_{"DBPOS"}, los_{"DBLOS"}, titel_{"DBTITEL"}, text_{"DBTEXT"}, fkt_{"DBFKT"},
      pma_{"DBSTK"}, mas_{"DBMAS"};
  std::vector<uint32_t> positions_;
  int inserted_ = 0;

  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  TDocPrintSteps steps_;
  TDocRunState run_;
  TDocFirmSettings firm_;
  TDocGroupTables groups_;
  TDocBandStore store_;
  RecordedMessages messages_;
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, titel_, options_, hooks_};
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_};
  PercentMemo memo_;
  PercentProgress progress_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  calc::KalkSettings kalkSettings_;
  TPos_Kalk calc_{kalkSettings_};
  std::unique_ptr<DocPrintParts> parts_;
  std::unique_ptr<TDocRunContext> context_;
  std::unique_ptr<TDocPositionBands> bands_;
  std::unique_ptr<TDocDataLoop> loop_;
  std::unique_ptr<TWKLayoutForm> layout_;
  TWKQuickRep* report_ = nullptr;

  QString event_;
  int summaryStep_ = 0;
};

// Two lots; the first title holds a position with a parts list and a measurement, an alternative,
// an eventual and a supplement position, one without quantity, a text position and a supplement
// text position; an end text closes the chain.
const std::vector<Rec> kOffer = {
    {'L', "1", "", 0, 0, false, "", "Rohbau"},
    {'T', "1", "01", 0, 0, false, "", "Mauerwerk"},
    {'P', "1", "01", 2, 0, false, "", "", 0, true},
    {'P', "1", "01", 1, 3},
    {'P', "1", "01", 1, 7},
    {'P', "1", "01", 1, 0, true},
    {'P', "1", "01", 0},
    {'X', "1", "01", 0, 0, false, "T"},
    {'X', "1", "01", 0, 0, true, "T"},
    {'L', "2", "", 0, 0, false, "", "Dach"},
    {'T', "2", "01", 0, 0, false, "", "Dachstuhl"},
    {'P', "2", "01", 3},
    {'A'},
};

TEST_F(DocDataLoopTest, BandsFollowTheRecordsAndTheOptions) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, bool>> options;
    bool position2;
    QStringList expected;
  };
  const QStringList end = {"NettoSummary", "BruttoSummary", "Text"};
  const QStringList lot2 = QStringList{"Los", "Titel", "Position"} + end;
  const Case cases[] = {
      {"defaults",
       {},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Position", "Text"} + lot2},
      {"Langtext without Kurztext",
       {{"KurztextBox", false}, {"LangtextBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Position", "Text"} + lot2},
      {"without Textpositionen",
       {{"TextPosBox", false}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Position"} + lot2},
      {"0 Menge",
       {{"NullMengeBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Position", "Position", "Text"} + lot2},
      {"without Alternativ",
       {{"CBAlternativ", false}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Text"} + lot2},
      {"without Eventual",
       {{"CBEventual", false}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Text"} + lot2},
      // The second lot holds no supplement: it prints nothing; the end text still prints.
      {"nur Nachträge",
       {{"CBNachtrag", true}},
       false,
       QStringList{"Los", "Titel", "Position", "Text"} + end},
      {"Stücklistenpos.",
       {{"ZuweisungBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "STKPosition", "STKPosition", "Position", "Position",
                   "Text"} +
           lot2},
      {"mit Preisen",
       {{"ZuweisungPreisBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "STKPosition", "STKPosition", "Position", "Position",
                   "Text"} +
           lot2},
      {"mit Massen",
       {{"ZuweisungMasBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "MASPosition", "Position", "Position", "Text"} +
           lot2},
      {"Stücklistenpos. and mit Massen: the measurement first",
       {{"ZuweisungBox", true}, {"ZuweisungMasBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "MASPosition", "STKPosition", "STKPosition",
                   "Position", "Position", "Text"} +
           lot2},
      {"LMFGS getr.",
       {{"LMCheckBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "LMPosition", "Position", "LMPosition", "Position",
                   "LMPosition", "Text", "Los", "Titel", "Position", "LMPosition"} +
           end},
      {"layout with Position2",
       {},
       true,
       QStringList{"Los", "Titel", "Position", "Position2", "Position", "Position2", "Position",
                   "Position2", "Text", "Los", "Titel", "Position", "Position2"} +
           end},
      {"Position2 and LMFGS getr.",
       {{"LMCheckBox", true}, {"CBAlternativ", false}, {"CBEventual", false}},
       true,
       QStringList{"Los", "Titel", "Position", "Position2", "LMPosition", "Text", "Los", "Titel",
                   "Position", "Position2", "LMPosition"} +
           end},
      {"Position2 after the measurement and the parts list",
       {{"ZuweisungBox", true},
        {"ZuweisungMasBox", true},
        {"CBAlternativ", false},
        {"CBEventual", false}},
       true,
       QStringList{"Los", "Titel", "Position", "MASPosition", "STKPosition", "STKPosition",
                   "Position2", "Text", "Los", "Titel", "Position", "Position2"} +
           end},
      // A lot after the first begins a new page; a title right after its lot does not.
      {"Vorschub of Los and Titel",
       {{"LosVorschubBox", true}, {"TitelVorschubBox", true}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Position", "Text", "Los neu", "Titel",
                   "Position"} +
           end},
      // After the summary the end text needs "Endtext"; the last summary band does not print twice.
      {"without Endtext",
       {{"EndTextBox", false}},
       false,
       QStringList{"Los", "Titel", "Position", "Position", "Position", "Text", "Los", "Titel",
                   "Position", "NettoSummary", "BruttoSummary"}},
  };
  Chain(kOffer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptions(c.options);
    PrepareLayout(c.position2);
    EXPECT_EQ(Run(), c.expected);
    EXPECT_TRUE(messages_.shown.isEmpty());
    EXPECT_FALSE(loop_->ChainBroken());
  }
}

TEST_F(DocDataLoopTest, TheLastSumsAndTheSummaryCloseTheChain) {
  struct Case {
    const char* name;
    bool endText;
    QStringList expected;
    bool textLine = false;
  };
  const QStringList first = {"Los",      "Titel", "Position",         "Position",
                             "Position", "Text",  "Summe TITEL 1|01", "Summe LOS 1",
                             "Los",      "Titel", "Position"};
  const Case cases[] = {
      {"an end text: sums and summary print before it", true,
       first +
           QStringList{"Summe TITEL 2|01", "Summe LOS 2", "NettoSummary", "BruttoSummary", "Text"}},
      {"a position: sums and summary follow the chain", false,
       first + QStringList{"Summe TITEL 2|01", "Summe LOS 2", "NettoSummary", "BruttoSummary"}},
      // The last title still closes when a text line follows its last position.
      {"a text line after the last position", false,
       first +
           QStringList{"Text", "Summe TITEL 2|01", "Summe LOS 2", "NettoSummary", "BruttoSummary"},
       true},
  };
  SetOptions({{"LosSummeBox", true}, {"TitelSummeBox", true}});
  PrepareLayout(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rec> chain = kOffer;
    if (!c.endText) chain.pop_back();
    if (c.textLine) chain.push_back({'R'});
    Chain(chain);
    EXPECT_EQ(Run(), c.expected);
  }
}

TEST_F(DocDataLoopTest, ALotSumPrintsOnceAcrossAnEmptyLot) {
  Chain({{'L', "1"},
         {'T', "1", "01"},
         {'P', "1", "01", 1},
         {'L', "2"},
         {'L', "3"},
         {'T', "3", "01"},
         {'P', "3", "01", 1}});
  SetOptions({{"LosSummeBox", true}});
  PrepareLayout(false);
  EXPECT_EQ(Run(), (QStringList{"Los", "Titel", "Position", "Summe LOS 1", "Los", "Titel",
                                "Position", "Summe LOS 3", "NettoSummary", "BruttoSummary"}));
}

TEST_F(DocDataLoopTest, SupplementsAndThePositionTree) {
  Chain(kOffer);
  PrepareLayout(false);
  // The tree holds the lot, the title and the supplement position; the supplement text position
  // goes with the positions.
  const std::vector<std::pair<char, size_t>> selected = {{'L', 0}, {'T', 1}, {'P', 5}, {'P', 8}};
  std::vector<std::pair<char, uint32_t>> asked;
  hooks_.IsSelectedInPositionTree = [&](char kind, uint32_t position) {
    asked.emplace_back(kind, position);
    for (const auto& [k, index] : selected)
      if (k == kind && positions_[index] == position) return true;
    return false;
  };
  SetOptions({{"CBNachtrag", true}});
  // The end text is no part of the tree and prints all the same.
  EXPECT_EQ(Run(), (QStringList{"Los", "Titel", "Position", "Text", "NettoSummary", "BruttoSummary",
                                "Text"}));
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair('P', positions_[8])), asked.end());

  // Without "nur Nachträge" the supplement text position is not selected as a position, and
  // the lot and title hold nothing of the tree that prints.
  asked.clear();
  SetOptions({});
  EXPECT_EQ(Run(), (QStringList{"NettoSummary", "BruttoSummary", "Text"}));
  EXPECT_EQ(std::find(asked.begin(), asked.end(), std::make_pair('P', positions_[8])), asked.end());
}

TEST_F(DocDataLoopTest, AnAlternativeTitleShowsOnlyWithAlternativ) {
  struct Case {
    bool alternativ;
    QStringList expected;
  };
  const Case cases[] = {
      {true, {"Los", "Titel", "Position", "Text", "NettoSummary", "BruttoSummary", "Text"}},
      {false, {"Los", "Position", "NettoSummary", "BruttoSummary", "Text"}},
  };
  Chain({{'L', "1", "", 0, 0, false, "", "Rohbau"},
         {'T', "1", "01", 0, 0, false, "", "Variante", 1},
         {'P', "1", "01", 2},
         {'X', "1", "01", 0, 0, false, "T"},
         {'A'}});
  PrepareLayout(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alternativ);
    SetOptions({{"CBAlternativ", c.alternativ}});
    EXPECT_EQ(Run(), c.expected);
    // The title is listed for the sums either way, marked as alternative.
    EXPECT_EQ(groups_.titleKeys, QStringList{"1 | 01"});
    EXPECT_EQ(groups_.titleTexts, QStringList{"alt:Variante"});
    EXPECT_EQ(groups_.lotNumbers, QStringList{"1"});
    EXPECT_EQ(groups_.lotTexts, QStringList{"Rohbau"});
  }
}

TEST_F(DocDataLoopTest, ACycleEndsTheRunWithTheMessage) {
  struct Case {
    const char* name;
    std::vector<Rec> chain;
    int backTo;
    QStringList expected;
  };
  const Case cases[] = {
      // The walk itself meets the record again.
      {"positions leading back",
       {{'P', "1", "01", 1}, {'P', "1", "01", 2}},
       0,
       {"Position", "Position"}},
      // The look-ahead of the lot meets it first; the lot does not print.
      {"a lot leading back to itself", {{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", 0}}, 0, {}},
      // A second run tells it once again.
      {"the lot again", {{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", 0}}, 0, {}},
  };
  PrepareLayout(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.shown.clear();
    Chain(c.chain, c.backTo);
    EXPECT_EQ(Run(), c.expected);
    EXPECT_EQ(messages_.shown, QStringList{kBrokenChainMessage});
    EXPECT_TRUE(loop_->ChainBroken());
  }
  // A sound chain after a broken one prints again.
  messages_.shown.clear();
  Chain({{'P', "1", "01", 1}});
  EXPECT_EQ(Run(), (QStringList{"Position", "NettoSummary", "BruttoSummary"}));
  EXPECT_FALSE(loop_->ChainBroken());
  EXPECT_TRUE(messages_.shown.isEmpty());
}

TEST_F(DocDataLoopTest, APaymentLineWithoutSuccessorEndsTheChain) {
  PrepareLayout(false);
  // A payment line within the chain prints nothing.
  Chain({{'P', "1", "01", 1}, {'Z'}, {'A'}});
  EXPECT_EQ(Run(), (QStringList{"Position", "NettoSummary", "BruttoSummary", "Text"}));
  // One that closes it ends the walk, whatever the file holds after it.
  Chain({{'P', "1", "01", 1}, {'Z'}}, -1, {{'A'}});
  EXPECT_EQ(Run(), (QStringList{"Position", "NettoSummary", "BruttoSummary"}));
}

TEST_F(DocDataLoopTest, TheTitleAboveClosesWithMoreThanTwoTitleLevels) {
  struct Case {
    const char* name;
    bool threeLevels;
    QStringList expected;
  };
  const QStringList walk = {"Los",   "Titel",   "Titel", "Position", "Summe TITEL 1|0101",
                            "Titel", "Position"};
  const Case cases[] = {
      {"three levels", true,
       walk + QStringList{"Summe TITEL 1|0102", "Summe TITEL 1|01", "NettoSummary", "BruttoSummary",
                          "Text"}},
      {"two levels", false,
       walk + QStringList{"Summe TITEL 1|0102", "NettoSummary", "BruttoSummary", "Text"}},
  };
  Chain({{'L', "1"},
         {'T', "1", "01"},
         {'T', "1", "0101"},
         {'P', "1", "0101", 1},
         {'T', "1", "0102"},
         {'P', "1", "0102", 1},
         {'A'}});
  SetOptions({{"TitelSummeBox", true}});
  PrepareLayout(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps_.MoreThanTwoTitleLevels = nullptr;
    if (c.threeLevels)
      steps_.MoreThanTwoTitleLevels = [](int& places) {
        places = 2;
        return true;
      };
    EXPECT_EQ(Run(), c.expected);
  }
}

TEST_F(DocDataLoopTest, LotAndTitleRecapAlternates) {
  struct Case {
    const char* name;
    std::vector<Rec> chain;
    QStringList expected;
  };
  const Case cases[] = {
      // The titles of lot 10 are no titles of lot 1.
      {"titles follow their lot",
       {{'L', "1"},
        {'T', "1", "01"},
        {'P', "1", "01"},
        {'T', "1", "02"},
        {'P', "1", "02"},
        {'L', "10"},
        {'T', "10", "01"},
        {'P', "10", "01"}},
       {"Los", "Titel", "Position", "Titel", "Position", "Los", "Titel", "Position", "NettoSummary",
        "BruttoSummary", "Zus LOSTITEL", "LOS 1", "TITEL 1 | 01", "TITEL 1 | 02", "LOS 10",
        "TITEL 10 | 01"}},
      {"a lot without number ends the report",
       {{'L', "1"},
        {'T', "1", "01"},
        {'P', "1", "01"},
        {'L', ""},
        {'T', "", "01"},
        {'P', "", "01"}},
       {"Los", "Titel", "Position", "Los", "Titel", "Position", "NettoSummary", "BruttoSummary",
        "Zus LOSTITEL", "LOS 1", "TITEL 1 | 01"}},
  };
  // Positions without quantity: nothing is summed, so no second summary follows the recap.
  SetOptions({{"LosZusBox", true}, {"TitelZusBox", true}, {"NullMengeBox", true}});
  PrepareLayout(false);
  int restored = 0;
  steps_.RestoreTotalsForRecap = [&] { ++restored; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restored = 0;
    Chain(c.chain);
    EXPECT_EQ(Run(), c.expected);
    // Once, before the header.
    EXPECT_EQ(restored, 1);
  }
}

TEST_F(DocDataLoopTest, AHeldBackEndTextPrintsAfterTheRecap) {
  struct Case {
    const char* name;
    bool hold;
    bool noSummary;
    QStringList expected;
  };
  const QStringList walk = {"Los", "Titel", "Position"};
  const Case cases[] = {
      {"held: after the second summary", true, false,
       walk + QStringList{"NettoSummary", "BruttoSummary", "Zus LOS", "LOS 1", "NettoSummary",
                          "BruttoSummary", "Text"}},
      // Without a second summary the held text still closes the document.
      {"held, ohne Endsumme", true, true, walk + QStringList{"Zus LOS", "LOS 1", "Text"}},
      {"not held: in its place", false, false,
       walk + QStringList{"NettoSummary", "BruttoSummary", "Text", "Zus LOS", "LOS 1",
                          "NettoSummary", "BruttoSummary"}},
  };
  Chain({{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", 1}, {'A'}});
  PrepareLayout(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptions({{"LosZusBox", true}, {"NoSummaryBox", c.noSummary}});
    EXPECT_EQ(Run(c.hold), c.expected);
  }
}

TEST_F(DocDataLoopTest, TheSettlementRunsItsStepsByTheCounter) {
  struct Case {
    int partialNo;
    bool steps;
    QStringList settlement;
  };
  const Case cases[] = {
      {1, true, {}},
      {2, false, {}},
      // Steps 2, 5 and 6 are absent: the loop goes on to the next.
      {2, true, {"Abr 1", "Abr 3", "Abr 3", "Abr 4", "Abr 7"}},
  };
  PrepareLayout(false);
  Chain({{'P', "1", "01", 1}});
  // The partial quantities are 0.
  SetOptions({{"AbrechnBox", true}, {"NullMengeBox", true}});
  int earlier = 0;
  auto step = [&](int number, std::function<int()> next) {
    return [this, number, next] {
      event_ = QStringLiteral("Abr ") + QString::number(number);
      loop_->SettlementStep() = next();
    };
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partialNo);
    steps_.SettlementSteps = {};
    steps_.MixedVatPayments = nullptr;
    if (c.steps) {
      earlier = 0;
      steps_.SettlementSteps[0] = step(1, [] { return 3; });
      steps_.SettlementSteps[2] = step(3, [&] { return ++earlier < 2 ? 3 : 4; });
      steps_.SettlementSteps[3] = step(4, [] { return 5; });
      steps_.SettlementSteps[6] = step(7, [] { return 10; });
      steps_.MixedVatPayments = [](double& vat) {
        vat = 19;
        return true;
      };
    }
    run_.PartialNo = c.partialNo;
    run_.VatRate = 16;
    fkt_.SetFieldValue("SUMME06", 0.0);
    EXPECT_EQ(Run(), QStringList({"Position", "NettoSummary", "BruttoSummary"}) + c.settlement);
    const bool mixed = c.steps && c.partialNo >= 2;
    EXPECT_EQ(run_.VatRate, mixed ? 19 : 16);
    EXPECT_EQ(fkt_.FieldText("SUMME06"), mixed ? "19" : "0");
  }
}

TEST_F(DocDataLoopTest, FollowUpsComeOnlyAfterPositionBands) {
  // A subtotal line prints once, also with the LM pass asked for.
  Chain({{'P', "1", "01", 1}, {'P', "1", "01", 0, 0, false, "Z"}});
  SetOptions({{"LMCheckBox", true}});
  PrepareLayout(true);
  EXPECT_EQ(Run(), (QStringList{"Position", "Position2", "LMPosition", "ZwSummary", "NettoSummary",
                                "BruttoSummary"}));
}

TEST_F(DocDataLoopTest, CarryOverGoesIntoTheProjectRecord) {
  PrepareLayout(false);
  Chain({{'P', "1", "01", 1}, {'P', "1", "01", 1}, {'P', "1", "01", 1}});
  loop_->Reset(positions_.front(), false);
  bool more = true;
  // What the band of the record before added is carried when the next record is taken.
  for (double printed : {12.5, 7.25}) {
    loop_->NeedData(*report_, more);
    shared_.LastPrintedValue = printed;
  }
  loop_->NeedData(*report_, more);
  EXPECT_DOUBLE_EQ(shared_.CarryOverSum, 19.75);
  EXPECT_DOUBLE_EQ(shared_.LastPrintedValue, 0);
  EXPECT_EQ(fkt_.FieldText("SUMME14"), "19,75");
}

}  // namespace
}  // namespace print
