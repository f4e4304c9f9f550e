// The title and lot sums and the recap of a document print on a real chain file and the default
// offer layout: the sum band's captions for surcharges, discounts and alternative titles, the
// recap rows filled from the group tables, the recap driven by the data loop to its end, and a
// whole offer printed to PDF with its sums and recap.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DocPrintFixture.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocPrintRun.h"
#include "projectdata/core/ChainWalker.h"
#include "report/core/DefaultLayouts.h"

// GoogleTest finds a PrintTo by argument-dependent lookup, so this overload stands in the global
// namespace, where QString is declared. Inside the print namespace it would not be found and a
// failed comparison would not show the plain text.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace print {
namespace {

constexpr double kPixel = 25.4 / 96;
const char* const kProject = "P1";

// One record for Chain, in the order it will be linked. kz is 'L' for a lot, 'T' for a title and
// 'P' for a position; the defaults allow a lot to be written as {'L', "1"}. The text is stored for
// lots and titles alone, a position's is not used.
struct Rec {
  char kz;
  const char* los = "";
  const char* titel = "";
  double menge = 0;
  const char* text = "";
};

class GroupSumsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_.Service = &CurrentMessageService();
    // The files have to exist before Open, which expects status 0. The lot and title views get no
    // file of their own here: Insert reads a record written through pos_ again through los_ or
    // titel_ at the same record position.
    for (const char* table : {"POS_Table", "FKT_Table"}) dir_.CreateDataFile(table);
    Open(pos_, "POS_Table");
    Open(los_, "LOS_Table");
    Open(titel_, "Titel_Table");
    Open(text_, "POS_TXT_Table");
    Open(fkt_, "FKT_Table");
    views_.DBFKT = &fkt_;
    views_.DBLOS = &los_;
    views_.DBTITEL = &titel_;
    views_.DBPOS = &pos_;
    views_.DBTEXT = &text_;
    fkt_.Clear();
    // The arguments go by position, so their order has to follow the declaration of
    // TDocRunContext. They are members of the fixture, which lets the context go on using them
    // after SetUp has returned.
    context_ = std::make_unique<TDocRunContext>(TDocRunContext{
        controll_, views_, options_, hooks_, steps_, run_, firm_, groups_, store_, look_,
        prep_.Prepared(), memo_, progress_, messages_, shared_, totals_, calc_, nullptr});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
    loop_ = std::make_unique<TDocDataLoop>(*context_, *bands_);
    // The target itself is a local of SetUp. What must last for the whole test is reached through
    // the members it names: steps_, hooks_, loop_, keep_ and breaks_.
    TDocBindTarget target{*context_, steps_, hooks_, *loop_, keep_, &breaks_};
    BindGroupSums(target);

    layout_ = std::make_unique<TWKLayoutForm>();
    ASSERT_TRUE(BuildDefaultLayout(QStringLiteral("Angebot.FDC"), *layout_));
    // layout_ owns the report; report_ is a plain pointer into it and is valid as long as layout_
    // is not replaced. The layout has to be built before PrepareReport, and the tests take their
    // bands from store_ only after that.
    report_ = layout_->Report();
    ASSERT_TRUE(prep_.PrepareReport(layout_.get()));
    totals_.Reset();
  }

  void Open(TVAccess& view, const char* table) {
    view.SetDdfPath(dir_.Path());
    view.SetTableName(table);
    ASSERT_EQ(view.Open(), 0) << table;
    view.Clear();
  }

  // Inserts the records with the keys the editor writes (a title's position number empty) and
  // links them in that order.
  void Chain(const std::vector<Rec>& records) {
    positions_.clear();
    for (const Rec& r : records) Insert(r);
    // Linking needs a second pass because a record's successor has no position until it has been
    // inserted. With three records at positions a, b and c the middle one gets vor = a, selbst = b
    // and naechst = c; the first gets vor = 0, and the last keeps the default of naechst.
    for (size_t i = 0; i < positions_.size(); ++i) {
      pos_.SetPosition(positions_[i]);
      ASSERT_EQ(pos_.GetDirect(), 0);
      projects::ChainHead head;
      head.kz = records[i].kz;
      head.vor = i == 0 ? 0 : int32_t(positions_[i - 1]);
      head.selbst = int32_t(positions_[i]);
      if (i + 1 < positions_.size()) head.naechst = int32_t(positions_[i + 1]);
      // The links are written into the buffer GetDirect has just filled, so Update stores them
      // together with the fields from Insert. Without the read before it, Update would have no
      // current record of its own to change.
      head.ToRecord(pos_.RecordBuffer());
      ASSERT_EQ(pos_.Update(), 0);
    }
  }

  void Insert(const Rec& r) {
    const bool position = r.kz == 'P';
    // Only a position raises the counter, because the other branch never evaluates it. The
    // sequence L, T, P, T, P therefore gives the positions the numbers 10 and 20. Chain does not
    // reset the counter, so a second chain in one test goes on counting.
    const std::string posNr = position ? std::to_string(10 * (++inserted_)) : std::string();
    pos_.Clear();
    pos_.SetFieldValue("KZ", std::string(1, r.kz));
    pos_.SetFieldValue("KOMMNR",
                       TControllKeys::LeftJustify(QString::fromLatin1(kProject), 10).toStdString());
    pos_.SetFieldValue("LOSNR",
                       TControllKeys::LeftJustify(QString::fromLatin1(r.los), 2).toStdString());
    pos_.SetFieldValue("TITELNR",
                       TControllKeys::JustifyKey(QString::fromLatin1(r.titel), 10).toStdString());
    pos_.SetFieldValue("POSNR",
                       TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    pos_.SetFieldValue("EM", std::string("Stk"));
    pos_.SetFieldValue("NACHTRAG", false);
    pos_.SetFieldValue("MENGE01", r.menge);
    ASSERT_EQ(pos_.Insert(), 0);
    // The position has to be read while pos_ still stands on the new record. It serves as the
    // record's address everywhere else: in positions_, in the links and for the other views.
    const uint32_t at = pos_.Position();
    positions_.push_back(at);
    if (r.kz == 'L' || r.kz == 'T') {
      // The designation is written through the view that has the field: L_BEZ1 through the lot
      // view, T_BEZ1 through the title view. Both read the record first, so the key fields written
      // above stay in it.
      TVAccess& view = r.kz == 'L' ? los_ : titel_;
      view.SetPosition(at);
      ASSERT_EQ(view.GetDirect(), 0);
      view.SetFieldValue(r.kz == 'L' ? "L_BEZ1" : "T_BEZ1", std::string(r.text));
      ASSERT_EQ(view.Update(), 0);
    }
  }

  // titleRecord is a record position from positions_, not a title number. A negative amount is a
  // discount. With percent set the amount is a rate: 10 on a sum of 1234.56 gives 123.46. The
  // values go to the file, so a print step that reads the title again sees them.
  void SetSurcharge(uint32_t titleRecord, double amount, bool percent) {
    titel_.SetPosition(titleRecord);
    ASSERT_EQ(titel_.GetDirect(), 0);
    titel_.SetFieldValue("T_AUFAB1", amount);
    titel_.SetFieldValue("T_AufAbProz1", percent);
    ASSERT_EQ(titel_.Update(), 0);
  }

  // Sets the rate only in the record buffer of fkt_, which SetUp has cleared; no record is
  // inserted or updated. A later Clear or read on fkt_ would lose it.
  void SetProjectVat(double rate) { fkt_.SetFieldValue("MWST", rate); }

  // PrintGroupSum receives pos_ and works out the group from the record it stands on, so this has
  // to come before each call.
  void StandOn(uint32_t record) {
    pos_.SetPosition(record);
    ASSERT_EQ(pos_.GetDirect(), 0);
  }

  // The one detail band the report prints now, or none.
  TQRBand* ActiveDetail() const {
    TQRBand* found = nullptr;
    // The walk goes on after the first hit, so that a second active detail band is noticed. The
    // check is not fatal, and in that case the later band is returned.
    for (TQRBand* band : report_->Bands())
      if (band->BandType == TQRBandType::rbDetail) {
        EXPECT_EQ(found, nullptr) << "two detail bands active";
        found = band;
      }
    return found;
  }

  // Elements that are no labels are skipped by the cast. The name is compared exactly, including
  // case, and is read as UTF-8 because one of the names contains an umlaut.
  static TWKCustomLabel* Label(TQRBand& band, const char* var) {
    for (TQRPrintable* element : band.Elements())
      if (auto* label = dynamic_cast<TWKCustomLabel*>(element))
        if (label->VarName == QString::fromUtf8(var)) return label;
    return nullptr;
  }

  // The caption a label prints, or "-" when it is hidden.
  static QString Shown(TQRBand& band, const char* var) {
    TWKCustomLabel* label = Label(band, var);
    // A label that does not exist gives its own sign, so that a misspelt or removed label cannot
    // pass for a hidden one.
    if (!label) return QStringLiteral("?");
    return label->Visible ? label->Caption : QStringLiteral("-");
  }

  TQRBand& Stored(const char* role) {
    TQRBand* band = store_.FetchBand(QString::fromLatin1(role), false);
    EXPECT_NE(band, nullptr) << role;
    return *band;
  }

  VAccessTestDir dir_{{}};
  TVAccess pos_{"DBPOS"}, los_{"DBLOS"}, titel_{"DBTITEL"}, text_{"DBTEXT"}, fkt_{"DBFKT"};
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
  TDocPrintMessages messages_;
  // Members are constructed in the order of their declaration. look_ refers to views, options,
  // hooks and messages declared above it, breaks_ refers to look_, and prep_ refers to breaks_ and
  // store_, so these lines cannot change places freely.
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, titel_, options_, hooks_};
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_};
  PercentMemo memo_;
  PercentProgress progress_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  calc::KalkSettings kalkSettings_;
  TPos_Kalk calc_{kalkSettings_};
  // These three are made in SetUp, since the context needs the tables opened and the views filled.
  // They are destroyed in reverse order: the loop first, then the bands it uses, then the context
  // both refer to.
  std::unique_ptr<TDocRunContext> context_;
  std::unique_ptr<TDocPositionBands> bands_;
  std::unique_ptr<TDocDataLoop> loop_;
  // A shared_ptr<void> can own an object of any type and still destroys it correctly. As a member
  // the list lives until the test ends, longer than the bind target that refers to it.
  std::vector<std::shared_ptr<void>> keep_;
  std::unique_ptr<TWKLayoutForm> layout_;
  TWKQuickRep* report_ = nullptr;
};

// ---------------------------------------------------------------- group sums

TEST_F(GroupSumsTest, ATitleSumShowsItsSurchargeOrDiscount) {
  struct Case {
    const char* name;
    double sum;
    double aufAb;
    bool percent;
    // 1 marks the title as an alternative one, 0 as an ordinary one.
    int titleStatus;
    QString zuAbText, zuAb, summe, text, zwischensumme;
    double surcharge;   // kept for the recap
    double intoTheNet;  // added to the lot, the carry-over and the document's net
    bool grows;
  };
  const QString noSurcharge = QStringLiteral("-");
  // With a surcharge the band shows three figures: 10 % of 1234.56 is 123.456, rounded to 123.46,
  // which makes 1358.02 in all. Without one a single line remains and its text changes from
  // "Zwischensumme Titel" to "Summe Titel-Nr.". An alternative title's surcharge of 20 is kept for
  // the recap, but 0 goes into the lot and the net.
  const Case cases[] = {
      {"discount of an amount", 1000, -50, false, 0, "Abgebot : ", "-50,00", "950,00",
       "Zwischensumme Titel: 01", "1.000,00", -50, -50, true},
      {"surcharge of a percentage, rounded", 1234.56, 10, true, 0, "Aufgebot:     10,00 %",
       "123,46", "1.358,02", "Zwischensumme Titel: 01", "1.234,56", 123.46, 123.46, true},
      {"no surcharge", 1000, 0, false, 0, noSurcharge, noSurcharge, noSurcharge,
       "Summe Titel-Nr.: 01", "1.000,00", 0, 0, false},
      {"alternative title: bracketed, adds to nothing", 1000, 0, false, 1, noSurcharge, noSurcharge,
       noSurcharge, "Summe Titel-Nr.: 01\r\n (alternativ)", "( 1.000,00 )", 0, 0, false},
      {"alternative title with a surcharge", 200, 20, false, 1, "Aufgebot: ", "( 20,00 )",
       "( 220,00 )", "Zwischensumme Titel: 01", "( 200,00 )", 20, 0, true},
      // A title without value takes no surcharge.
      {"nothing to add to", 0, 30, false, 0, noSurcharge, noSurcharge, noSurcharge,
       "Summe Titel-Nr.: 01", "0,00", 0, 0, false},
  };
  Chain({{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", 1}});
  // Read before the first print, because a surcharge line makes the band higher. Every case is
  // measured against this height, so growth from the case before must not remain.
  const double design = Stored("TitelLosSummary").size.height;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start of a run empties the tables.
    loop_->Reset(positions_.front(), false);
    totals_.Reset();
    shared_.Reset();
    groups_.AddLot(QStringLiteral("1"), {});
    groups_.AddTitle(QStringLiteral("1 | 01"), {});
    // The sums are set directly instead of being added up by a walk. Index 0 belongs to the first
    // title added, so the assignment has to follow AddTitle.
    groups_.titleSums[0] = c.sum;
    shared_.TitleStatus = c.titleStatus;
    SetSurcharge(positions_[1], c.aufAb, c.percent);
    StandOn(positions_[2]);

    steps_.PrintGroupSum(pos_, QStringLiteral("TITEL"), {});

    TQRBand* band = ActiveDetail();
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->Hint, "TitelLosSummary");
    EXPECT_EQ(Shown(*band, "TTLZuAbText"), c.zuAbText);
    EXPECT_EQ(Shown(*band, "TTLZuAb"), c.zuAb);
    EXPECT_EQ(Shown(*band, "TTLSumme"), c.summe);
    EXPECT_EQ(Shown(*band, "TextZwischensumme"), c.text);
    EXPECT_EQ(Shown(*band, "Zwischensumme"), c.zwischensumme);
    EXPECT_NEAR(band->size.height, design + (c.grows ? 25 * kPixel : 0), 1e-9);
    EXPECT_NEAR(groups_.titleSurcharges[0], c.surcharge, 1e-6);
    EXPECT_NEAR(groups_.lotSurcharges[0], c.intoTheNet, 1e-6);
    EXPECT_NEAR(shared_.LastPrintedValue, c.intoTheNet, 1e-6);
    EXPECT_NEAR(totals_.titleSurchargeTotal, c.intoTheNet, 1e-6);
    // Depends on the surcharge being printed, not on its being counted: the alternative title with
    // 20 sets it although it adds nothing to the net.
    EXPECT_EQ(shared_.TitleSurchargePrinted, c.surcharge != 0);
    EXPECT_EQ(breaks_.state.GroupSumMark, 'T');
    EXPECT_TRUE(bool(band->AfterPrint));
  }
}

TEST_F(GroupSumsTest, ALotSumAddsItsTitlesSurchargesAndTheVat) {
  struct Case {
    const char* name;
    double vatRate;
    QString vat, gross;
  };
  // The default layout has no VAT labels: a layout that wants them adds them.
  TQRBand& stored = Stored("TitelLosSummary");
  for (const char* var : {"TTLSummeMwSt", "TTLSUMMEBRUTTO"}) {
    TWKLabel& label = layout_->AddElement<TWKLabel>(stored);
    label.VarName = QString::fromLatin1(var);
    // A text that no sum would produce, so finding it after the print proves the label was left
    // alone.
    label.Caption = QStringLiteral("entworfen");
  }
  // 1000 less the discount of 50 is 950; 19 % of that is 180.50 and the gross 1130.50. The second
  // case runs after the first on the same layout, so the figures written there must not carry
  // over.
  const Case cases[] = {
      {"19 %", 19, "180,50", "1.130,50"},
      {"without VAT the designed text stays", 0, "entworfen", "entworfen"},
  };
  Chain({{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loop_->Reset(positions_.front(), false);
    groups_.AddLot(QStringLiteral("1"), {});
    groups_.lotSums[0] = 1000;
    groups_.lotSurcharges[0] = -50;
    SetProjectVat(c.vatRate);
    StandOn(positions_[2]);

    steps_.PrintGroupSum(pos_, QStringLiteral("LOS"), {});

    TQRBand* band = ActiveDetail();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(Shown(*band, "TextZwischensumme"), "Summe Los-Nr.: 1");
    EXPECT_EQ(Shown(*band, "Zwischensumme"), "950,00");
    // The lot's discount of 50 is already inside the 950,00; a lot sum has no surcharge line of
    // its own.
    EXPECT_EQ(Shown(*band, "TTLZuAb"), "-");
    EXPECT_EQ(Shown(*band, "TTLSummeMwSt"), c.vat);
    EXPECT_EQ(Shown(*band, "TTLSUMMEBRUTTO"), c.gross);
    EXPECT_EQ(breaks_.state.GroupSumMark, 'L');
  }
}

TEST_F(GroupSumsTest, AGroupNotListedPrintsNoSum) {
  Chain({{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", 1}});
  loop_->Reset(positions_.front(), false);
  // The tables know lot 2 only, while the current position belongs to lot 1. The lists are
  // therefore not empty, and it is the search for the key that fails.
  groups_.AddLot(QStringLiteral("2"), {});
  groups_.AddTitle(QStringLiteral("2 | 01"), {});
  StandOn(positions_[2]);
  // A detail band of the record before stays no longer.
  store_.ActivateDetail(QStringLiteral("Position"));
  for (const char* kind : {"LOS", "TITEL"}) {
    SCOPED_TRACE(kind);
    steps_.PrintGroupSum(pos_, QString::fromLatin1(kind), {});
    EXPECT_EQ(ActiveDetail(), nullptr);
    EXPECT_EQ(breaks_.state.GroupSumMark, 0);
  }
}

// ---------------------------------------------------------------- recap rows

TEST_F(GroupSumsTest, RecapRowsShowTheTablesValues) {
  struct Case {
    const char* name;
    const char* kind;
    int k;
    QString losNr, titelNr, text, wert, zuAbText, zu, gesamt;
    bool bold;
    double grows;  // pixels
  };
  groups_.AddLot(QStringLiteral("1"), QStringLiteral("Rohbau"));
  groups_.AddLot(QStringLiteral("2"), QStringLiteral("Dach\r\nund Fach"));
  // The lists run parallel: entry i belongs to the i-th lot or title added. They are assigned
  // after the Add calls and must have as many entries as there were calls.
  groups_.lotSums = {1000, 500};
  groups_.lotSurcharges = {-50, 0};
  groups_.AddTitle(QStringLiteral("1 | 01"), QStringLiteral("Mauerwerk"));
  // The prefix "alt:" marks an alternative title. The row drops it from the text and shows it with
  // the value instead, as "alternativ   ( 300,00 )".
  groups_.AddTitle(QStringLiteral("1 | 02"), QStringLiteral("alt:Klinker"));
  groups_.AddTitle(QStringLiteral("2 | 01"), QStringLiteral("Dachstuhl\r\nHolz"));
  groups_.titleSums = {1000, 300, 500};
  groups_.titleSurcharges = {-50, 0, 25};
  const QString hidden = QStringLiteral("-");
  const Case cases[] = {
      {"lot with its titles' surcharges", "LOS", 0, "1", hidden, "Rohbau", "950,00", hidden, hidden,
       hidden, true, 0},
      {"lot text of two lines", "LOS", 1, "2", hidden, "Dach\r\nund Fach", "500,00", hidden, hidden,
       hidden, true, 12},
      {"title with a discount", "TITEL", 0, hidden, "01", "Mauerwerk", "1.000,00",
       "Abgebot : ", "-50,00", "950,00", false, 25},
      {"alternative title", "TITEL", 1, hidden, "02", "Klinker", "alternativ   ( 300,00 )", hidden,
       hidden, hidden, false, 0},
      {"title text of two lines with a surcharge", "TITEL", 2, hidden, "01", "Dachstuhl\r\nHolz",
       "500,00", "Aufgebot: ", "25,00", "525,00", false, 12 + 25},
  };
  TQRBand& row = Stored("ZusDetail");
  const double design = row.size.height;
  const double zuTop = Label(row, "Zus.Zu")->size.top;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index is normally moved on by the recap itself. PrintRecap prints the entry it points to
    // in the list of the given kind and then raises it by one, which the last check of each case
    // confirms.
    loop_->Recap().index = c.k;
    steps_.PrintRecap(QString::fromLatin1(c.kind));
    TQRBand* band = ActiveDetail();
    // The active band is the stored one itself, not a copy. That is why the labels can be read
    // through row, and why each row has to undo the height, the positions and the font of the row
    // before.
    ASSERT_EQ(band, &row);
    EXPECT_EQ(Shown(row, "Zus.LosNr"), c.losNr);
    EXPECT_EQ(Shown(row, "Zus.TitelNr"), c.titelNr);
    EXPECT_EQ(Shown(row, "Zus.Text"), c.text);
    EXPECT_EQ(Shown(row, "Zus.Wert"), c.wert);
    EXPECT_EQ(Shown(row, "Zus.ZuAbText"), c.zuAbText);
    EXPECT_EQ(Shown(row, "Zus.Zu"), c.zu);
    EXPECT_EQ(Shown(row, "Zus.Gesamt"), c.gesamt);
    EXPECT_EQ((Label(row, "Zus.Wert")->look.Font.style & fsBold) != 0, c.bold);
    EXPECT_NEAR(row.size.height, design + c.grows * kPixel, 1e-9);
    // The surcharge line moves down below a second text line.
    if (c.zu != hidden) {
      // Only the case with 37 pixels has both lines; there the surcharge moves down by the 12
      // pixels of the extra text line. With 25 it stays where the layout put it.
      EXPECT_NEAR(Label(row, "Zus.Zu")->size.top, zuTop + (c.grows > 25 ? 12 * kPixel : 0), 1e-9);
    }
    EXPECT_EQ(loop_->Recap().index, c.k + 1);
  }
  // Past the end of its list a row prints nothing, but the recap moves on.
  loop_->Recap().index = 2;
  steps_.PrintRecap(QStringLiteral("LOS"));
  EXPECT_EQ(ActiveDetail(), nullptr);
  EXPECT_EQ(loop_->Recap().index, 3);
}

// ---------------------------------------------------------------- the recap through the loop

class GroupSumsLoopTest : public GroupSumsTest {
 protected:
  // Each call's detail band: a recap row as "LOS n" or "TITEL n" (with " neu" when it starts a
  // page), any other band by its role; the header once it is in the report.
  QStringList Run() {
    steps_.ResetPageAndTotals();
    // Every run starts with the later pages' header, never with the recap's.
    EXPECT_TRUE(InReport("2.PageHeader"));
    EXPECT_FALSE(InReport("ZusHeader"));
    loop_->Reset(positions_.front(), false);
    QStringList printed;
    // NeedData sets this to false when nothing is left to print. The limit of 200 calls turns a
    // loop that never ends into a failed check instead of a hanging test.
    bool more = true;
    int calls = 0;
    bool header = false;
    for (; more && calls < 200; ++calls) {
      loop_->NeedData(*report_, more);
      if (!more) break;
      // Noted once and before the row of the same call, so the recap's header stands in front of
      // its first row in the result.
      if (!header && InReport("ZusHeader")) {
        header = true;
        printed << QStringLiteral("Kopf ") + Shown(Stored("ZusHeader"), "Zus.Überschrift");
      }
      TQRBand* band = ActiveDetail();
      // A call may leave no detail band active; such a call adds nothing to the result.
      if (!band) continue;
      QString line = band->Hint;
      if (band->Hint == u"ZusDetail") {
        const QString lot = Shown(*band, "Zus.LosNr");
        // A recap row shows either the lot number or the title number and hides the other, so a
        // hidden lot number means a title row.
        line = lot != u"-" ? QStringLiteral("LOS ") + lot
                           : QStringLiteral("TITEL ") + Shown(*band, "Zus.TitelNr");
      }
      printed << line + (band->ForceNewPage ? QStringLiteral(" neu") : QString());
    }
    EXPECT_LT(calls, 200) << "the loop did not end";
    return printed;
  }

  bool InReport(const char* role) const {
    for (const TQRBand* band : report_->Bands())
      if (band->Hint == QString::fromLatin1(role)) return true;
    return false;
  }
};

TEST_F(GroupSumsLoopTest, TheRecapFollowsTheChain) {
  struct Case {
    const char* name;
    bool lots, titles;
    QStringList recap;
  };
  // The rows follow the chain, which has lot 1 with titles 01 and 02 and lots 2 and 3 with one
  // title 01 each. The titles alone therefore read 01, 02, 01, 01.
  const Case cases[] = {
      {"three lots, the first row on a new page",
       true,
       false,
       {"Kopf Los - Zusammenstellung", "LOS 1 neu", "LOS 2", "LOS 3"}},
      {"titles",
       false,
       true,
       {"Kopf Titel - Zusammenstellung", "TITEL 01 neu", "TITEL 02", "TITEL 01", "TITEL 01"}},
      {"lots and their titles alternate",
       true,
       true,
       {"Kopf Los- / Titel - Zusammenstellung", "LOS 1 neu", "TITEL 01", "TITEL 02", "LOS 2",
        "TITEL 01", "LOS 3", "TITEL 01"}},
  };
  Chain({{'L', "1", "", 0, "Rohbau"},
         {'T', "1", "01"},
         {'P', "1", "01", 1},
         {'T', "1", "02"},
         {'P', "1", "02", 1},
         {'L', "2", "", 0, "Dach"},
         {'T', "2", "01"},
         {'P', "2", "01", 1},
         {'L', "3", "", 0, "Ausbau"},
         {'T', "3", "01"},
         {'P', "3", "01", 1}});
  // The page frame has the later pages' header in the report.
  report_->AppendBand(*store_.FetchBand(QStringLiteral("2.PageHeader"), true));
  const QStringList walk = {"Los",   "Titel",    "Position", "Titel", "Position", "Los",
                            "Titel", "Position", "Los",      "Titel", "Position"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    groups_.Clear();
    options_.Reset();
    options_.SetChecked("LosZusBox", c.lots);
    options_.SetChecked("TitelZusBox", c.titles);
    options_.SetChecked("NoSummaryBox", true);
    const QStringList printed = Run();
    ASSERT_GE(printed.size(), walk.size());
    EXPECT_EQ(printed.mid(0, walk.size()), walk);
    EXPECT_EQ(printed.mid(walk.size()), c.recap);
    // The recap's own header takes the later pages' header's place.
    EXPECT_FALSE(InReport("2.PageHeader"));
  }
}

TEST_F(GroupSumsLoopTest, ARecapWithoutItsBandsStillEnds) {
  // A layout without recap bands: the rows are asked for and the run ends all the same.
  for (const char* role : {"ZusHeader", "ZusDetail"}) Stored(role).Hint = QStringLiteral("weg");
  report_->AppendBand(*store_.FetchBand(QStringLiteral("2.PageHeader"), true));
  Chain({{'L', "1"},
         {'T', "1", "01"},
         {'P', "1", "01", 1},
         {'L', "2"},
         {'T', "2", "01"},
         {'P', "2", "01", 1}});
  options_.Reset();
  options_.SetChecked("LosZusBox", true);
  options_.SetChecked("NoSummaryBox", true);
  EXPECT_EQ(Run(), (QStringList{"Los", "Titel", "Position", "Los", "Titel", "Position"}));
}

// ---------------------------------------------------------------- a whole offer to PDF

// The lot sums of the printed offer and the recap's rows agree, and the recap begins a page.
TEST(GroupSumsPdfTest, TheRecapRepeatsTheLotSumsOnAPageOfItsOwn) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is missing: install poppler-utils to read the printed PDF";
  print_test::DocPrintProject project;
  const QString pdf = project.Folder() + QStringLiteral("/Angebot.pdf");
  {
    const print_test::DocPrintProject::Scope scope(project);
    TDocPrintRun run(project.Controll(), CurrentMessageService(), TDocFirmSettings{});
    run.SetLayoutFile(project.LayoutFile(QStringLiteral("Angebot.FDC")));
    run.SetOutputPdf(pdf);
    run.SetDocument(project.ProjectPosition(), QStringLiteral("Angebot"), 0, 0);
    run.PrepareKind(QStringLiteral("Angebot"));
    for (const char* box : {"LosSummeBox", "TitelSummeBox", "LosZusBox"})
      run.Options().SetChecked(box, true);
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project.AllMessages().toStdString();
  }
  QProcess process;
  // "-layout" keeps the columns of a row on one text line, so number and amount can be checked
  // together. The final "-" sends the text to standard output.
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  const QStringList pages = text.split(u'\f');
  // Matches an amount in German notation at the end of a line, such as "-50,00" or "1.234,56".
  static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d\\s*$"));

  // The recap rows are later compared in the order of this map, which sorts the lot numbers as
  // text. This fits while that order is also the order of the chain.
  std::map<QString, QString> lotSums;  // lot number -> printed sum
  int lastSumPage = -1, recapPage = -1;
  QStringList recapRows;
  for (int page = 0; page < pages.size(); ++page) {
    for (const QString& raw : pages[page].split(u'\n')) {
      const QString line = raw.trimmed();
      static const QRegularExpression lotSum(QStringLiteral("Summe Los-Nr\\.: (\\S+)"));
      if (const auto m = lotSum.match(line); m.hasMatch()) {
        lotSums[m.captured(1)] = amount.match(line).captured().trimmed();
        lastSumPage = page;
      }
      // Only the first page with the heading counts, since the heading may be printed again on a
      // following page.
      if (line.contains(QStringLiteral("Los - Zusammenstellung")) && recapPage < 0)
        recapPage = page;
      if (recapPage >= 0 && page >= recapPage && amount.match(line).hasMatch()) recapRows << line;
    }
  }
  const size_t lots = project.Shape().lots;
  ASSERT_EQ(lotSums.size(), lots) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Titel-Nr.: 01"))) << text.toStdString();
  ASSERT_GE(recapPage, 0) << text.toStdString();
  EXPECT_GT(recapPage, lastSumPage);
  // One row per lot: its number, its designation and the sum its lot band showed.
  ASSERT_GE(recapRows.size(), qsizetype(lots)) << text.toStdString();
  int row = 0;
  for (const auto& [number, sum] : lotSums) {
    SCOPED_TRACE(number.toStdString());
    const QString& line = recapRows[row++];
    // The space after the number keeps lot 1 from matching a row of lot 10.
    EXPECT_TRUE(line.startsWith(number + u' ')) << line.toStdString();
    EXPECT_TRUE(line.endsWith(sum)) << line.toStdString() << " / " << sum.toStdString();
  }
}

}  // namespace
}  // namespace print
