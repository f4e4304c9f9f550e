// The bands a document print fills for the chain records of a project, on the default offer layout
// prepared as the print prepares it and on chain, parts-list, measurement and material files
// opened through the table catalogue: whether a position prints and in which band, its prices of
// the print level (euro and copper included), the quantity field, the status words, the sums and
// the carry-over, the follow-up passes, subtotal and percentage positions, parts-list lines,
// measurements and pictures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocPositionBands.h"
#include "documents/core/DocReportPrep.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"

namespace print {
namespace {

using Fields = std::map<std::string, TFieldValue>;
using Boxes = std::vector<std::pair<const char*, bool>>;

// The project of all positions and texts here. Parts-list and measurement records spell it out
// padded with blanks to ten characters.
const std::string kProject = "P-1";

// Puts together by hand what a print run gives the bands: the opened views, the options, the
// prepared layout and the shared sums. Tests set options and run values first, call Prepare, then
// print single records and look at the active band, the record buffer and the sums.
class DocPositionBandsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    // The settings are read, changed in one value and written back, so the others keep what the
    // base fixture set up. This happens before any table is opened or any layout prepared.
    TControllFirmSettings firm = controll_.FirmSettings();
    firm.Mit_PreisEinh = false;
    controll_.SetFirmSettings(firm);
    fkt_ = Open(kTableProject);
    titel_ = Open(kTableTitle);
    pos_ = Open(kTablePosition);
    text_ = Open(kTablePositionLines);
    stk_ = Open(kTablePositionParts);
    mas_ = Open(kTableMeasurement);
    mat_ = Open(kTableMaterial);
    // A single project record; Link later finds it with GetFirst.
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", kProject);
    ASSERT_EQ(fkt_->Insert(), 0);
    // views_ holds plain pointers, and the unique_ptr members remain the owners. The material file
    // is not among them: it goes to DocPrintParts directly in Prepare.
    views_.DBFKT = fkt_.get();
    views_.DBTITEL = titel_.get();
    views_.DBPOS = pos_.get();
    views_.DBTEXT = text_.get();
    views_.DBSTK = stk_.get();
    views_.DBMAS = mas_.get();
    // Error texts of the print land in errors_, where a test can compare them; the service is the
    // base fixture's message collector.
    printMessages_.Error = [this](const QString& text) { errors_ << text; };
    printMessages_.Service = messages_;
    // The quote for the copper of parts-list lines. Positions take theirs from run_.CopperQuote,
    // which the copper test sets itself.
    partsRun_.copperQuote = 400;
  }

  // Goes from user to used: the bands work on the context, the context on the parts and the
  // look-ahead, and the page breaks on the look-ahead. The views are closed after them and before
  // the base class removes the files.
  void TearDown() override {
    bands_.reset();
    context_.reset();
    parts_.reset();
    breaks_.reset();
    look_.reset();
    for (auto* view : {&fkt_, &titel_, &pos_, &text_, &stk_, &mas_, &mat_}) view->reset();
    DataFilesTest::TearDown();
  }

  // The caller owns the view. It is returned even when opening failed, with the failure already
  // recorded.
  std::unique_ptr<TVAccess> Open(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Prepares the default offer layout, changed first, with the options as they stand, and makes
  // the bands over it.
  void Prepare(const std::function<void(TWKLayoutForm&, TWKQuickRep&)>& change = {}) {
    // Bands and context of an earlier call refer to the look-ahead and the parts that are replaced
    // below, so they have to go first.
    bands_.reset();
    context_.reset();
    // Swapping with an empty form throws out the previous layout, so elements a test added or hid
    // earlier do not reach the next case.
    TWKLayoutForm fresh;
    layout_.Swap(fresh);
    ASSERT_TRUE(BuildDefaultLayout(QStringLiteral("Angebot.FDC"), layout_));
    // Changes come before PrepareReport, so that added bands and labels go through the same
    // preparation as the layout's own.
    if (change) change(layout_, *layout_.Report());
    look_ = std::make_unique<TDocLookAhead>(*pos_, options_, hooks_, printMessages_);
    breaks_ = std::make_unique<TDocPageBreaks>(*look_, *pos_, *titel_, options_, hooks_);
    // The preparation object lives only in this function. What it leaves behind is the filled
    // store_, the page breaks it was given and the copy in prepared_.
    TDocReportPrep prep(views_, options_, hooks_, store_, *breaks_);
    ASSERT_TRUE(prep.PrepareReport(&layout_));
    prepared_ = prep.Prepared();
    // Views are passed in the order the struct declares them: position, project, parts list,
    // measurement, material. The two null entries are files these tests do without.
    parts_ = std::make_unique<DocPrintParts>(
        PartsViews{*pos_, *fkt_, *stk_, *mas_, mat_.get(), nullptr, nullptr}, partsRun_,
        printMessages_);
    // Filled by position, so the order must follow the members of TDocRunContext. It refers to the
    // fixture's own state, which is how tests can change shared_ or groups_ between two prints
    // without preparing again.
    context_.reset(new TDocRunContext{controll_, views_, options_, hooks_, steps_, run_, firm_,
                                      groups_, store_, *look_, prepared_, memo_, progress_,
                                      printMessages_, shared_, totals_, calc_, parts_.get()});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
  }

  // Starts from the default ticks, so a case lists only the boxes that differ. It has to run
  // before Prepare, which reads the options.
  void SetBoxes(const Boxes& boxes) {
    options_.Reset();
    for (const auto& [box, on] : boxes) options_.SetChecked(box, on);
  }

  // A position of lot 01, title 01 with the fields given over a unit price of 10 (level 1), a
  // quantity of 2 and the unit "Stk".
  uint32_t Position(const Fields& fields = {}) {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("KOMMNR", kProject);
    pos_->SetFieldValue("LOSNR", std::string("01"));
    pos_->SetFieldValue("TITELNR", std::string("01"));
    // The running number keeps the position keys of a test apart: 001, 002 and so on. Tests that
    // need a certain key name it or count on being the first to insert.
    pos_->SetFieldValue("POSNR", "00" + std::to_string(++numbers_));
    pos_->SetFieldValue("NACHTRAG", std::string("False"));
    pos_->SetFieldValue("EM", std::string("Stk"));
    pos_->SetFieldValue("MENGE01", 2.0);
    // Factors of 1 for all three price levels let the material cost through unchanged, so the
    // expected prices can be read off directly.
    for (int level = 1; level <= 3; ++level)
      pos_->SetFieldValue("FAKTOR2" + std::to_string(level), 1.0);
    pos_->SetFieldValue("NETTO21", 10.0);
    // The given fields are written last and replace any default above, the position number
    // included.
    for (const auto& [name, value] : fields) pos_->SetFieldValue(name, value);
    EXPECT_EQ(pos_->Insert(), 0);
    // The record position is the handle for Print, StandOn and Link. It is read while the view
    // still stands on the inserted record.
    return pos_->Position();
  }

  // Links the records in this order and makes the first the project's `ERSTEPOS`.
  void Link(const std::vector<uint32_t>& chain) {
    // For a chain a, b, c the middle record gets a as predecessor and c as successor; 0 marks both
    // ends. The list must not be empty, since its first entry becomes the project's start.
    for (size_t i = 0; i < chain.size(); ++i) {
      pos_->SetPosition(chain[i]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      projects::ChainHead head;
      head.kz = pos_->FieldText("KZ").front();
      head.vor = i == 0 ? 0 : int32_t(chain[i - 1]);
      head.selbst = int32_t(chain[i]);
      head.naechst = i + 1 < chain.size() ? int32_t(chain[i + 1]) : 0;
      // Writes the head into the raw record buffer of the record just read, so the other fields
      // stay as they are when it is updated.
      head.ToRecord(pos_->RecordBuffer());
      ASSERT_EQ(pos_->Update(), 0);
    }
    ASSERT_EQ(fkt_->GetFirst(), 0);
    // The project names where its chain starts; a walk from the project reaches the linked records
    // through this field.
    fkt_->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
    ASSERT_EQ(fkt_->Update(), 0);
  }

  // The loop reads the record afresh before every pass.
  void StandOn(uint32_t position) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }

  // Reading the record anew matters because printing writes results such as PREIS1, GESAMT and
  // MENGE41 into the buffer. After the call the buffer still holds them, and Number reads them
  // from there.
  QString Print(uint32_t position) {
    StandOn(position);
    return bands_->PrintPosition();
  }

  // The roles of the bands that would print now. An activated band has the type rbDetail; a band
  // that is switched off has another type and is passed over.
  QStringList ActiveDetails() const {
    QStringList roles;
    for (const TQRBand* band : store_.Printed()->Bands())
      if (band->BandType == TQRBandType::rbDetail) roles << band->Hint;
    return roles;
  }

  TQRBand& Band(const QString& role) {
    TQRBand* band = store_.FetchBand(role, false);
    EXPECT_NE(band, nullptr) << role.toStdString();
    return *band;
  }

  // The first element of the band that has both the class and the designation, or null. Asking for
  // a TWKLabel does not find a TWKDBLabel of the same name unless it derives from it.
  template <class Element>
  Element* Find(TQRBand& band, const QString& varName) {
    for (TQRPrintable* element : band.Elements())
      if (auto* e = dynamic_cast<Element*>(element); e && e->VarName == varName) return e;
    return nullptr;
  }

  // The value in the record buffer, which after a print is the calculated one and may differ from
  // the file.
  double Number(const char* field) const { return projects::fields::Real(*pos_, field); }

  // A text label of that designation on the band, hidden unless visible.
  static TWKLabel& AddLabel(TWKLayoutForm& form, TQRBand& band, const char* varName,
                            bool visible = true) {
    TWKLabel& label = form.AddElement<TWKLabel>(band);
    label.VarName = QString::fromUtf8(varName);
    label.Visible = visible;
    // The order is height, left, top, width: 4 high, 100 from the left, 0.5 from the top, 20 wide.
    label.size = TQRSize{4, 100, 0.5, 20};
    return label;
  }

  // The role goes into Hint, by which the store finds a band. Tests choose different heights so
  // that they can tell afterwards which band was used.
  static TQRBand& AddBand(TWKLayoutForm& form, TWKQuickRep& report, const char* role,
                          double height) {
    TQRBand& band = form.AddBand<TQRBand>(report);
    band.BandType = TQRBandType::rbDetail;
    band.Hint = QString::fromUtf8(role);
    band.size.height = height;
    return band;
  }

  std::unique_ptr<TVAccess> fkt_, titel_, pos_, text_, stk_, mas_, mat_;
  // Never set back within a test, so records inserted by later cases do not collide with earlier
  // ones.
  int numbers_ = 0;
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  TDocPrintSteps steps_;
  TDocRunState run_;
  TDocFirmSettings firm_;
  TDocGroupTables groups_;
  TDocBandStore store_;
  TDocPreparedReport prepared_;
  PercentMemo memo_;
  PercentProgress progress_;
  TDocPrintMessages printMessages_;
  QStringList errors_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  // One calculator with default settings serves all positions of a test.
  TPos_Kalk calc_{calc::KalkSettings{}};
  // Switches and quote for the parts-list lines, separate from firm_ and run_, which steer the
  // positions.
  PartsRun partsRun_;
  TWKLayoutForm layout_;
  std::unique_ptr<TDocLookAhead> look_;
  std::unique_ptr<TDocPageBreaks> breaks_;
  std::unique_ptr<DocPrintParts> parts_;
  std::unique_ptr<TDocRunContext> context_;
  std::unique_ptr<TDocPositionBands> bands_;
};

// ---- Which positions print

TEST_F(DocPositionBandsTest, APositionPrintsByQuantityStatusAndSupplement) {
  // prints and counted are separate because an alternative position appears on paper without
  // adding to any sum.
  struct Case {
    const char* name;
    Fields fields;
    Boxes boxes;
    bool prints;
    double counted;  // in the title's sum and the running subtotal
  };
  // The 20 is the default position, 2 pieces at 10. STATDR 3 is an alternative and 7 an eventual
  // position; both print unless their box is cleared. Ticking CBNachtrag turns the selection
  // round: supplements print and ordinary positions do not.
  const Case cases[] = {
      {"normal", {}, {}, true, 20},
      {"quantity 0", {{"MENGE01", 0.0}}, {}, false, 0},
      {"quantity 0, 0 Menge druck.", {{"MENGE01", 0.0}}, {{"NullMengeBox", true}}, true, 0},
      {"alternative", {{"STATDR", int64_t(3)}}, {}, true, 0},
      {"alternative, unticked", {{"STATDR", int64_t(3)}}, {{"CBAlternativ", false}}, false, 0},
      {"eventual, unticked", {{"STATDR", int64_t(7)}}, {{"CBEventual", false}}, false, 0},
      {"supplement", {{"NACHTRAG", std::string("True")}}, {}, false, 0},
      {"supplement, nur Nachträge",
       {{"NACHTRAG", std::string("True")}},
       {{"CBNachtrag", true}},
       true,
       20},
      {"no supplement, nur Nachträge", {}, {{"CBNachtrag", true}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxes(c.boxes);
    Prepare();
    groups_.Clear();
    // The key is lot and title of the default position, so its total goes to titleSums[0].
    groups_.AddTitle(QStringLiteral("01 | 01"), {});
    shared_.Reset();
    // A band from the record before must not print again.
    store_.ActivateDetail(QStringLiteral("Text"));
    const uint32_t at = Position(c.fields);
    const QString role = Print(at);
    // An empty role means the record is skipped. No detail band may then be left active, not even
    // the text band switched on above.
    EXPECT_EQ(role, c.prints ? QStringLiteral("Position") : QString());
    EXPECT_EQ(ActiveDetails(), c.prints ? QStringList{"Position"} : QStringList{});
    // Only a printed band counts.
    EXPECT_DOUBLE_EQ(groups_.titleSums[0], c.counted);
    EXPECT_DOUBLE_EQ(shared_.RunningSubtotal, c.counted);
  }
}

// ---- Status, prices shown, sums and carry-over

TEST_F(DocPositionBandsTest, TheStatusDecidesPricesWordsSumsAndCarryOver) {
  // epShown is the extra label PosEP, which takes over when the total is hidden for alternative
  // and eventual positions. extraHeight is what the band gains for the line with the status word.
  struct Case {
    const char* name;
    int status;
    int titleStatus;
    bool unitShown, totalShown, epShown;
    const char* word;
    double gesamt;
    double subtotal, lotSum, titleSum, carried;
    double extraHeight;
  };
  // The sums follow different rules. A position without prices still counts in all sums but is not
  // carried over. A normal position below an alternative title counts in the running subtotal and
  // its title, yet neither in the lot nor in the carry-over.
  const Case cases[] = {
      {"normal", 0, 0, true, true, false, "", 20, 20, 20, 20, 20, 0},
      {"alternative under a normal title", 3, 0, true, false, true, "alternativ", 20, 0, 0, 0, 0,
       10},
      {"eventual", 7, 0, true, false, true, "eventual", 0, 0, 0, 0, 0, 10},
      {"no prices", 2, 0, false, false, false, " ", 20, 20, 20, 20, 0, 0},
      {"lump sum", 5, 0, false, true, false, "pauschal", 20, 20, 20, 20, 20, 10},
      {"normal under an alternative title", 0, 1, true, true, false, "", 20, 20, 0, 20, 0, 0},
  };
  SetBoxes({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Adds the two labels the checks look at. PosEP starts hidden, so it is visible afterwards
    // only if printing showed it. Preparing again for every case also brings back the height and
    // visibility changed by the case before.
    Prepare([](TWKLayoutForm& form, TWKQuickRep& report) {
      for (TQRBand* band : report.Bands())
        if (band->Hint == u"Position") {
          AddLabel(form, *band, "PosStatus");
          AddLabel(form, *band, "PosEP", false);
        }
    });
    groups_.Clear();
    // Lot and title need an entry before printing, otherwise there is no sum for the position to
    // go into; each is the only one and so has index 0.
    groups_.AddLot(QStringLiteral("01"), {});
    groups_.AddTitle(QStringLiteral("01 | 01"), {});
    shared_.Reset();
    shared_.TitleStatus = c.titleStatus;
    const uint32_t at = Position({{"STATDR", int64_t(c.status)}});
    ASSERT_EQ(Print(at), QStringLiteral("Position"));
    TQRBand& band = Band(QStringLiteral("Position"));
    EXPECT_EQ(Find<TWKDBLabel>(band, "PosEinzelpreis")->Visible, c.unitShown);
    EXPECT_EQ(Find<TWKDBLabel>(band, "PosGesamtpreis")->Visible, c.totalShown);
    EXPECT_EQ(Find<TWKLabel>(band, "PosEP")->Visible, c.epShown);
    // For the status without prices the caption is a single blank, not an empty text, and the band
    // does not grow for it.
    EXPECT_EQ(Find<TWKLabel>(band, "PosStatus")->Caption, QString::fromUtf8(c.word));
    // The unit price is worked out as 10 whatever the status; a hidden price is only not shown.
    EXPECT_DOUBLE_EQ(Number("PREIS1"), 10);
    // An eventual position gets the total 0 in the record itself, while an alternative keeps its
    // 20 and is merely left out of the sums.
    EXPECT_DOUBLE_EQ(Number("GESAMT"), c.gesamt);
    EXPECT_DOUBLE_EQ(shared_.RunningSubtotal, c.subtotal);
    EXPECT_DOUBLE_EQ(groups_.lotSums[0], c.lotSum);
    EXPECT_DOUBLE_EQ(groups_.titleSums[0], c.titleSum);
    // The title is marked as having a quantity in every case, also where nothing was added to its
    // sum.
    EXPECT_EQ(groups_.titleHasQuantity[0], 1);
    EXPECT_DOUBLE_EQ(shared_.LastPrintedValue, c.carried);
    // Measured against the height remembered during preparation, so heights do not pile up from
    // one position to the next.
    EXPECT_DOUBLE_EQ(band.size.height, prepared_.PositionHeight + c.extraHeight);
  }
}

TEST_F(DocPositionBandsTest, TheOptionsShowAndHideThePositionsElements) {
  struct Case {
    const char* name;
    Boxes boxes;
    bool unitShown, totalShown, articleShown;
    bool kurz, lang, aufloesen;  // of the position's rich text
  };
  // Both the LM box and the lump-sum box hide unit price and total. The last case swaps short for
  // long text and ticks the third box, and each tick arrives in its own flag of the rich text.
  const Case cases[] = {
      {"defaults", {}, true, true, false, true, false, false},
      {"LMFGS getr.", {{"LMCheckBox", true}}, false, false, false, true, false, false},
      {"Pauschalsumme", {{"PauschalBox", true}}, false, false, false, true, false, false},
      {"Artikelnummer", {{"ArtikelNrBox", true}}, true, true, true, true, false, false},
      {"Langtext, Text auflösen",
       {{"KurztextBox", false}, {"LangtextBox", true}, {"AufloesenBox", true}},
       true,
       true,
       false,
       false,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxes(c.boxes);
    // Adds an element for the article number to check; it has to appear only with ArtikelNrBox
    // ticked.
    Prepare([](TWKLayoutForm& form, TWKQuickRep& report) {
      for (TQRBand* band : report.Bands())
        if (band->Hint == u"Position") {
          TWKDBLabel& article = form.AddElement<TWKDBLabel>(*band);
          article.VarName = QStringLiteral("PosArtikelNr");
          article.BaseName = QStringLiteral("Position");
        }
    });
    ASSERT_EQ(Print(Position()), QStringLiteral("Position"));
    TQRBand& band = Band(QStringLiteral("Position"));
    EXPECT_EQ(Find<TWKDBLabel>(band, "PosEinzelpreis")->Visible, c.unitShown);
    EXPECT_EQ(Find<TWKDBLabel>(band, "PosGesamtpreis")->Visible, c.totalShown);
    EXPECT_EQ(Find<TWKDBLabel>(band, "PosArtikelNr")->Visible, c.articleShown);
    const TWKRichText* text = Find<TWKRichText>(band, "PosBezeichnung");
    EXPECT_EQ(text->KurzText, c.kurz);
    EXPECT_EQ(text->LangText, c.lang);
    EXPECT_EQ(text->Aufloesen, c.aufloesen);
  }
}

TEST_F(DocPositionBandsTest, WithoutTextsAPositionStillShowsItsOwnPricesAndQuantity) {
  SetBoxes({{"KurztextBox", false}, {"LangtextBox", false}});
  // Partial invoice 2 reads its quantity from Menge03, one number higher than the invoice, because
  // MENGE01 holds the ordered quantity.
  run_.Kind = QStringLiteral("TeilRechnung");
  run_.PartialNo = 2;
  Prepare();
  // The first position has status 2 and hides its prices on the shared band. The second, an
  // ordinary one, must turn them on again even though both text boxes are off. MENGE03 is set on
  // both so that neither is skipped for a quantity of 0.
  ASSERT_EQ(Print(Position({{"STATDR", int64_t(2)}, {"MENGE03", 1.0}})),
            QStringLiteral("Position"));
  ASSERT_EQ(Print(Position({{"MENGE03", 1.0}})), QStringLiteral("Position"));
  TQRBand& band = Band(QStringLiteral("Position"));
  EXPECT_TRUE(Find<TWKDBLabel>(band, "PosEinzelpreis")->Visible);
  EXPECT_TRUE(Find<TWKDBLabel>(band, "PosGesamtpreis")->Visible);
  EXPECT_EQ(Find<TWKDBLabel>(band, "PosMenge")->VAFieldName, QStringLiteral("Menge03"));
}

TEST_F(DocPositionBandsTest, ASubTitleAlsoGrowsTheHighestTitleAboveIt) {
  SetBoxes({});
  Prepare();
  // The order of adding fixes the index: the upper title has sum 0, its sub-title 0101 sum 1.
  groups_.AddTitle(QStringLiteral("01 | 01"), {});
  groups_.AddTitle(QStringLiteral("01 | 0101"), {});
  // Names the title that also receives the totals of the sub-titles below it.
  shared_.HighestTitleKey = QStringLiteral("01 | 01");
  ASSERT_EQ(Print(Position({{"TITELNR", std::string("0101")}})), QStringLiteral("Position"));
  // The 20 of the position is added to its own title 0101 and to 01 above it.
  EXPECT_EQ(groups_.titleSums, (std::vector<double>{20, 20}));
  // The title itself is not counted twice.
  ASSERT_EQ(Print(Position()), QStringLiteral("Position"));
  // Here the position's own title is the highest one. It receives 20 once and goes from 20 to 40,
  // not to 60, and the sub-title is untouched.
  EXPECT_EQ(groups_.titleSums, (std::vector<double>{40, 20}));
}

// ---- Quantity field and format

TEST_F(DocPositionBandsTest, TheQuantityElementReadsTheFieldOfTheRun) {
  // Two things are checked: which field the quantity element is bound to, and what the print has
  // put into MENGE41 for it.
  struct Case {
    const char* kind;
    int partialNo;
    bool cumulative, trMengen;
    const char* field;  // of the quantity element
    double menge41;     // in the record buffer
  };
  // Partial quantities 1, 2 and 4 of invoices 1 to 3, 8 of invoice 9; 9 stored in MENGE41.
  const Case cases[] = {
      {"Angebot", 0, false, false, "MENGE01", 9},
      {"TeilRechnung", 3, false, false, "Menge04", 9},
      {"TeilRechnung", 3, true, false, "Menge41", 7},
      {"TeilRechnung", 3, false, true, "Menge41", 4},
      {"Rechnung", 2, false, false, "Menge41", 3},
      {"AbschlRech", 9, false, false, "Menge10", 9},
      {"AbschlRech", 9, false, true, "Menge10", 8},
  };
  SetBoxes({});
  // One record serves all cases, because Print reads it from the file again and so restores the 9
  // in MENGE41 before each pass.
  const uint32_t at = Position(
      {{"MENGE02", 1.0}, {"MENGE03", 2.0}, {"MENGE04", 4.0}, {"MENGE10", 8.0}, {"MENGE41", 9.0}});
  for (const Case& c : cases) {
    // Worked through: cumulative invoice 3 adds 1 + 2 + 4 = 7, with TR_Mengen it takes the 4 of
    // invoice 3 alone, and a Rechnung after 2 partial invoices adds 1 + 2 = 3. AbschlRech 9 is
    // bound to Menge10 and touches MENGE41 only with TR_Mengen, copying the 8.
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.partialNo) +
                 (c.cumulative ? " kumuliert" : "") + (c.trMengen ? " TR_Mengen" : ""));
    run_.Kind = QString::fromUtf8(c.kind);
    run_.PartialNo = c.partialNo;
    run_.Cumulative = c.cumulative;
    firm_.TR_Mengen = c.trMengen;
    // Comes after the run values are set, so that the layout is prepared for this kind of
    // document.
    Prepare();
    ASSERT_EQ(Print(at), QStringLiteral("Position"));
    EXPECT_EQ(Find<TWKDBLabel>(Band(QStringLiteral("Position")), "PosMenge")->VAFieldName,
              QString::fromUtf8(c.field));
    EXPECT_DOUBLE_EQ(Number("MENGE41"), c.menge41);
  }
}

TEST_F(DocPositionBandsTest, TheUnitDecidesTheQuantitysDecimals) {
  struct Case {
    const char* unit;
    const char* format;
  };
  // Measures, weights, percentages and an empty unit get three decimals; the other units listed
  // get two.
  const Case cases[] = {
      {"cbm", "#,###,###.###"}, {"kg", "#,###,###.###"}, {"to", "#,###,###.###"},
      {"%", "#,###,###.###"},   {"", "#,###,###.###"},   {"Stk", "#,###,###.##"},
      {"m", "#,###,###.##"},    {"Std", "#,###,###.##"},
  };
  SetBoxes({});
  // Prepared once for all units, so each position also has to replace the format its predecessor
  // left on the element.
  Prepare();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    ASSERT_EQ(Print(Position({{"EM", std::string(c.unit)}})), QStringLiteral("Position"));
    EXPECT_EQ(Find<TWKDBLabel>(Band(QStringLiteral("Position")), "PosMenge")->Format,
              QString::fromUtf8(c.format));
  }
}

// ---- Prices

TEST_F(DocPositionBandsTest, PricesOfThePrintLevelAndInEuro) {
  // firmRate is the firm's own conversion rate; 0 stands for none, and the fixed rate of 1.95583
  // applies.
  struct Case {
    const char* name;
    int level;
    bool euro;
    double firmRate;
    double netto;  // material cost of the level
    double preis1, gesamt;
  };
  // The euro cases divide the unit price: 1.95583 / 1.95583 = 1 and 25.5 / 2 = 12.75. The quantity
  // of 2 then gives totals of 2 and 25.5.
  const Case cases[] = {
      {"level 1", 1, false, 0, 10, 10, 20},
      {"level 2", 2, false, 0, 25.5, 25.5, 51},
      {"level 3", 3, false, 0, 7.25, 7.25, 14.5},
      {"euro at the fixed rate", 1, true, 0, 1.95583, 1, 2},
      {"euro at the firm's rate", 2, true, 2, 25.5, 12.75, 25.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxes({{"EuroBox", c.euro}});
    // Selects which of NETTO21, NETTO22 and NETTO23 counts. A wrong level would show up as a price
    // of 99 or its euro value.
    run_.PrintLevel = c.level;
    firm_.EuroKurs = c.firmRate;
    Prepare();
    // Every level but the printed one has another price.
    Fields fields{{"NETTO21", 99.0}, {"NETTO22", 99.0}, {"NETTO23", 99.0}};
    fields["NETTO2" + std::to_string(c.level)] = c.netto;
    ASSERT_EQ(Print(Position(fields)), QStringLiteral("Position"));
    EXPECT_DOUBLE_EQ(Number("PREIS1"), c.preis1);
    EXPECT_DOUBLE_EQ(Number("GESAMT"), c.gesamt);
  }
}

TEST_F(DocPositionBandsTest, CopperOfAMaterialPosition) {
  // 2 kg of copper per unit at a base of 150 and a quote of 400: 5,00 per unit.
  mat_->Clear();
  // Material and position are matched by this account, which the position below carries in
  // POS_KONTO.
  mat_->SetFieldValue("M_Konto", std::string("CU-1"));
  mat_->SetFieldValue("Werks_Gewicht2", 2.0);
  mat_->SetFieldValue("Werks_Basis2", 150.0);
  ASSERT_EQ(mat_->Insert(), 0);
  // copperValueSum and copperWeightSum are the running copper sums after one position of 2 units,
  // kept whether or not the copper is part of the price.
  struct Case {
    const char* name;
    bool mitCU, kupferinkl, cbKupfer, euro;
    int status;
    double preis1, gesamt, copperValueSum, copperWeightSum;
  };
  // The copper is 2 * (400 - 150) / 100 = 5 per unit, so the price is 10 + 5 = 15 and two units
  // give 30, with 10 of copper value and 4 kg. In euro the amounts are rounded to cents: 15 /
  // 1.95583 is 7.67, twice that 15.34, and 10 / 1.95583 is 5.11.
  const Case cases[] = {
      {"copper in the price", true, false, true, false, 0, 15, 30, 10, 4},
      {"copper summed, not in the price", true, false, false, false, 0, 10, 20, 10, 4},
      {"copper in the price, in euro", true, false, true, true, 0, 7.67, 15.34, 5.11, 4},
      {"alternative: not summed", true, false, true, false, 3, 15, 30, 0, 0},
      {"eventual: no total", true, false, true, false, 7, 15, 0, 0, 0},
      {"purchase prices include the copper", true, true, true, false, 0, 10, 20, 0, 0},
      {"without copper", false, false, true, false, 0, 10, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxes({{"CBKupfer", c.cbKupfer}, {"EuroBox", c.euro}});
    firm_.mitCU = c.mitCU;
    firm_.Kupferinkl = c.kupferinkl;
    // Has to match the quote the expected values were worked out with. It is set before Prepare,
    // like the other run values.
    run_.CopperQuote = 400;
    Prepare();
    // The copper sums add up over positions, so they start at zero for each case.
    shared_.Reset();
    const uint32_t at = Position({{"KENNUNG", std::string("M")},
                                  {"POS_KONTO", std::string("CU-1")},
                                  {"STATDR", int64_t(c.status)}});
    ASSERT_EQ(Print(at), QStringLiteral("Position"));
    // Compared with a small tolerance, because the expected cents have no exact binary form.
    EXPECT_NEAR(Number("PREIS1"), c.preis1, 1e-9);
    EXPECT_NEAR(Number("GESAMT"), c.gesamt, 1e-9);
    EXPECT_NEAR(shared_.CopperValueSum, c.copperValueSum, 1e-9);
    EXPECT_NEAR(shared_.CopperWeightSum, c.copperWeightSum, 1e-9);
  }
}

// ---- Follow-up passes

TEST_F(DocPositionBandsTest, FollowUpPassesShowThePositionAgainAndCountNothing) {
  std::vector<double> collected;
  // Stands in for the stock booking and notes the quantities handed over. It writes to a local
  // list, which is emptied for each case.
  steps_.CollectStockItem = [&](TVAccess&, double quantity) { collected.push_back(quantity); };
  run_.BookMaterial = true;
  // The first two flags say which extra bands the layout has, the next two which pass is
  // simulated.
  struct Case {
    const char* name;
    bool position2Band, lmBand;
    bool position2FollowUp, lmFollowUp;
    Boxes boxes;
    const char* role;
    double height;
  };
  // The heights 5, 9 and 12 differ, so each shows which band was filled. When the cost kinds band
  // is missing its pass prints nothing and returns an empty role.
  const Case cases[] = {
      {"first pass", true, true, false, false, {}, "Position", 5},
      {"second position band", true, true, true, false, {}, "Position2", 9},
      {"cost kinds line", true, true, false, true, {{"LMCheckBox", true}}, "LMPosition", 12},
      {"cost kinds line without its band", true, false, false, true, {{"LMCheckBox", true}}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxes(c.boxes);
    Prepare([&](TWKLayoutForm& form, TWKQuickRep& report) {
      if (c.position2Band) AddBand(form, report, "Position2", 9);
      if (c.lmBand) AddBand(form, report, "LMPosition", 12);
    });
    groups_.Clear();
    groups_.AddTitle(QStringLiteral("01 | 01"), {});
    shared_.Reset();
    collected.clear();
    // Outside a test the print loop sets these flags before it asks for the same record again;
    // here they are set by hand, after the reset of the shared state.
    shared_.Position2FollowUp = c.position2FollowUp;
    shared_.LMFollowUp = c.lmFollowUp;
    const QString role = QString::fromUtf8(c.role);
    EXPECT_EQ(Print(Position()), role);
    // Only the pass without a follow-up flag may add to the sums and book stock. Otherwise a
    // position printed on two bands would count twice.
    const bool first = !c.position2FollowUp && !c.lmFollowUp;
    EXPECT_EQ(ActiveDetails(), role.isEmpty() ? QStringList{} : QStringList{role});
    if (!role.isEmpty()) {
      EXPECT_DOUBLE_EQ(Band(role).size.height, c.height);
    }
    EXPECT_EQ(groups_.titleSums[0], first ? 20 : 0);
    EXPECT_EQ(shared_.RunningSubtotal, first ? 20 : 0);
    // The booked amount is the position's quantity, 2, and it is handed over exactly once.
    EXPECT_EQ(collected, first ? std::vector<double>{2} : std::vector<double>{});
  }
}

TEST_F(DocPositionBandsTest, ALumpSumPositionIsAFlatRateForItsOwnPassesOnly) {
  SetBoxes({});
  // Without a cost kinds band there is no pass that would end the flat rate.
  Prepare();
  // Status 4 with a material cost of 0, so the position has no price of its own to show.
  const uint32_t lumpSum = Position({{"STATDR", int64_t(4)}, {"NETTO21", 0.0}});
  ASSERT_EQ(Print(lumpSum), QStringLiteral("Position"));
  EXPECT_TRUE(shared_.FlatRate);
  EXPECT_FALSE(Find<TWKDBLabel>(Band(QStringLiteral("Position")), "PosEinzelpreis")->Visible);
  // An ordinary position following directly. It must end the flat rate itself and bring back the
  // prices the lump sum had hidden.
  ASSERT_EQ(Print(Position()), QStringLiteral("Position"));
  EXPECT_FALSE(shared_.FlatRate);
  EXPECT_TRUE(Find<TWKDBLabel>(Band(QStringLiteral("Position")), "PosEinzelpreis")->Visible);
  EXPECT_TRUE(Find<TWKDBLabel>(Band(QStringLiteral("Position")), "PosGesamtpreis")->Visible);

  // The cost kinds line the loop asks for then: without any cost it moves up and shrinks.
  Prepare([](TWKLayoutForm& form, TWKQuickRep& report) {
    // Height 20 and a total at 6 are chosen so that both the move and the shrinking can be seen
    // below.
    TQRBand& lm = AddBand(form, report, "LMPosition", 20);
    TWKDBLabel& total = form.AddElement<TWKDBLabel>(lm);
    total.VarName = QStringLiteral("LMPosGesamtpreis");
    total.BaseName = QStringLiteral("Position");
    total.size.top = 6;
  });
  // The normal pass comes first, because it sets the flat rate that the cost kinds pass then uses
  // and clears.
  ASSERT_EQ(Print(lumpSum), QStringLiteral("Position"));
  shared_.LMFollowUp = true;
  ASSERT_EQ(Print(lumpSum), QStringLiteral("LMPosition"));
  EXPECT_FALSE(shared_.FlatRate);
  TQRBand& lm = Band(QStringLiteral("LMPosition"));
  // With no cost line above it, the total moves from 6 up to 2, and the band shrinks from 20 to 5.
  EXPECT_DOUBLE_EQ(Find<TWKDBLabel>(lm, "LMPosGesamtpreis")->size.top, 2);
  EXPECT_DOUBLE_EQ(lm.size.height, 5);
}

// ---- Subtotal lines and percentage positions

TEST_F(DocPositionBandsTest, ASubtotalLineShowsTheRunningSubtotalUnlessItHasARange) {
  SetBoxes({});
  Prepare();
  ASSERT_EQ(Print(Position()), QStringLiteral("Position"));
  // The two positions leave a running subtotal of 2 * 10 + 3 * 10 = 50.
  ASSERT_EQ(Print(Position({{"MENGE01", 3.0}})), QStringLiteral("Position"));
  struct Case {
    const char* name;
    Fields fields;
    const char* role;
    double gesamt;
  };
  // Without a range the line takes the running 50 over the stored 12.5. With VP_POSNR set it keeps
  // its stored total, and a supplement is skipped with its record unchanged.
  const Case cases[] = {
      {"open", {}, "ZwSummary", 50},
      {"with a range", {{"VP_POSNR", std::string("001")}}, "ZwSummary", 12.5},
      {"supplement", {{"NACHTRAG", std::string("True")}}, "", 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fields fields = c.fields;
    // KENNUNG Z makes the position a subtotal line. The map is copied first because the case
    // itself is constant.
    fields["KENNUNG"] = std::string("Z");
    fields["GESAMT"] = 12.5;
    const QString role = QString::fromUtf8(c.role);
    EXPECT_EQ(Print(Position(fields)), role);
    EXPECT_EQ(ActiveDetails(), role.isEmpty() ? QStringList{} : QStringList{role});
    EXPECT_DOUBLE_EQ(Number("GESAMT"), c.gesamt);
    // A subtotal line shows the sum without adding to it or clearing it, so the 50 holds through
    // all cases.
    EXPECT_DOUBLE_EQ(shared_.RunningSubtotal, 50);
  }
}

TEST_F(DocPositionBandsTest, APercentagePositionIsPricedByItsRangeAndRemembered) {
  SetBoxes({});
  run_.Kind = QStringLiteral("TeilRechnung");
  // With partial invoice 1 the quantities come from MENGE02, so the default MENGE01 of 2 plays no
  // part in the result.
  run_.PartialNo = 1;
  Prepare();
  // 2 x 50 and 1 x 30 billed by partial invoice 1; 10 % of that.
  const uint32_t first = Position({{"PREIS1", 50.0}, {"MENGE02", 2.0}});
  const uint32_t second = Position({{"PREIS1", 30.0}, {"MENGE02", 1.0}});
  // A percentage position keeps its percentage in the quantity field, here 10. The VP fields name
  // the first position of the range and the BP fields the last; 001 and 002 are the numbers the
  // two positions above received.
  const uint32_t percent = Position({{"EM", std::string("%")},
                                     {"MENGE02", 10.0},
                                     {"VP_LOSNR", std::string("01")},
                                     {"VP_TITELNR", std::string("01")},
                                     {"VP_POSNR", std::string("001")},
                                     {"BP_LOSNR", std::string("01")},
                                     {"BP_TITELNR", std::string("01")},
                                     {"BP_POSNR", std::string("002")}});
  // The range is collected by walking the chain, so the three records have to be linked before
  // printing.
  Link({first, second, percent});
  ASSERT_EQ(Print(percent), QStringLiteral("Position"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  // Collecting the range moves through other records. The view must be back on the percentage
  // position, with its own fields in the buffer, when the band prints.
  EXPECT_EQ(pos_->Position(), percent);
  // The base is 2 * 50 + 1 * 30 = 130 and stands as the unit price; 10 % of it gives the total of
  // 13.
  EXPECT_DOUBLE_EQ(Number("PREIS1"), 130);
  EXPECT_DOUBLE_EQ(Number("GESAMT"), 13);
  EXPECT_DOUBLE_EQ(Number("MENGE02"), 10);
  EXPECT_TRUE(shared_.PercentPrinted);
  // The base is kept under the key of the percentage position itself, 003, and not under one of
  // its range.
  const double* base = memo_.Find(PercentMemo::Key("01", "01", "003"));
  ASSERT_NE(base, nullptr);
  EXPECT_DOUBLE_EQ(*base, 130);
}

// ---- Parts-list lines

TEST_F(DocPositionBandsTest, PartsListLinesShowTheirPrices) {
  // A wage line of 60 an hour, 2 minutes per unit; a material line of 5 with 5,00 copper; a line
  // without quantity. The position is billed 3 times.
  const auto line = [this](int number, const Fields& fields) {
    stk_->Clear();
    // Key fields are written at their full width, the project padded with blanks and title and
    // position through JustifyKey, so that the look-up by the position's key finds the lines.
    stk_->SetFieldValue("KommNr", std::string("P-1       "));
    stk_->SetFieldValue("Losnr", std::string("01"));
    stk_->SetFieldValue("Titel", TControllKeys::JustifyKey("01", 10).toStdString());
    stk_->SetFieldValue("PosNR", TControllKeys::JustifyKey("001", 10).toStdString());
    stk_->SetFieldValue("Naechst", int64_t(number));
    stk_->SetFieldValue("Fakt1", 1.0);
    for (const auto& [name, value] : fields) stk_->SetFieldValue(name, value);
    ASSERT_EQ(stk_->Insert(), 0);
  };
  // 60 an hour for 2 minutes makes 60 * 2 / 60 = 2,00 per unit, and 6,00 for the 3 units billed.
  line(1, {{"Art1", std::string("L")}, {"Preis1_1", 60.0}, {"Menge1", 2.0}});
  // 5,00 for the material and 2 * (400 - 150) / 100 = 5,00 for its copper make 10,00 per unit and
  // 30,00 for 3.
  line(2, {{"Art1", std::string("M")},
           {"Konto", std::string("CU-1")},
           {"Preis2_1", 5.0},
           {"Menge1", 1.0}});
  line(3, {{"Art1", std::string("M")}, {"Preis2_1", 5.0}, {"Menge1", 0.0}});
  mat_->Clear();
  mat_->SetFieldValue("M_Konto", std::string("CU-1"));
  mat_->SetFieldValue("Werks_Gewicht2", 2.0);
  mat_->SetFieldValue("Werks_Basis2", 150.0);
  ASSERT_EQ(mat_->Insert(), 0);
  ASSERT_EQ(fkt_->GetFirst(), 0);
  // The position number is given explicitly because it must equal the one written into the
  // parts-list lines.
  Fields factors{{"POSNR", std::string("001")}, {"MENGE01", 3.0}};
  // Sets the multipliers of the project and the factors of the position for all five cost kinds at
  // level 1, so the line prices come through unscaled.
  for (int k = 1; k <= 5; ++k) {
    fkt_->SetFieldValue("MULTIPL" + std::to_string(k) + "1", 1.0);
    factors["FAKTOR" + std::to_string(k) + "1"] = 1.0;
  }
  ASSERT_EQ(fkt_->Update(), 0);
  const uint32_t at = Position(factors);
  // Copper in parts-list lines is switched on here and not through firm_ or the copper box, which
  // act on the position's own price.
  partsRun_.mitCU = true;
  partsRun_.copperInPrice = true;

  // shown tells whether the line's band was active. The captions are recorded for a line that is
  // not shown as well.
  struct Printed {
    bool shown;
    std::string unitPrice, total;  // empty: hidden
  };
  struct Case {
    const char* name;
    Boxes boxes;
    std::vector<Printed> lines;
  };
  // The line without quantity never shows. Excluding wage lines hides the first line but still
  // works out its prices, whereas without ZuweisungPreisBox both price labels are hidden.
  const Case cases[] = {
      {"with prices",
       {{"ZuweisungPreisBox", true}},
       {{true, "2,00", "6,00"}, {true, "10,00", "30,00"}, {false, "0,00", "0,00"}}},
      {"without wage lines",
       {{"ZuweisungPreisBox", true}, {"CBohneLohn", true}},
       {{false, "2,00", "6,00"}, {true, "10,00", "30,00"}, {false, "0,00", "0,00"}}},
      {"without prices", {}, {{true, "", ""}, {true, "", ""}, {false, "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxes(c.boxes);
    Prepare([](TWKLayoutForm& form, TWKQuickRep& report) {
      TQRBand& band = AddBand(form, report, "STKPosition", 5);
      AddLabel(form, band, "StkEinzelpreis");
      AddLabel(form, band, "StkGesamtpreis");
    });
    // The position has to print before its lines are asked for, once per case, so that the list
    // starts again from its first line.
    ASSERT_EQ(Print(at), QStringLiteral("Position"));
    std::vector<Printed> printed;
    // True means there was a line, not that it prints: all three lines come back, including those
    // whose band stays off. False means the end of the list.
    while (bands_->PrintPartsListLine()) {
      TQRBand& band = Band(QStringLiteral("STKPosition"));
      const auto caption = [&](const char* var) {
        const TWKLabel* label = Find<TWKLabel>(band, QString::fromUtf8(var));
        return label->Visible ? label->Caption.trimmed().toStdString() : std::string();
      };
      printed.push_back({ActiveDetails() == QStringList{"STKPosition"}, caption("StkEinzelpreis"),
                         caption("StkGesamtpreis")});
      // Stops the test if the list never ends; three lines are expected.
      ASSERT_LT(printed.size(), 5u);
    }
    ASSERT_EQ(printed.size(), c.lines.size());
    for (size_t i = 0; i < printed.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(printed[i].shown, c.lines[i].shown);
      EXPECT_EQ(printed[i].unitPrice, c.lines[i].unitPrice);
      EXPECT_EQ(printed[i].total, c.lines[i].total);
    }
    // The list has ended: nothing of it prints again.
    EXPECT_TRUE(ActiveDetails().isEmpty());
  }
}

// ---- Measurement, picture, text and title bands

TEST_F(DocPositionBandsTest, TheMeasurementBandPrintsTheMeasurementText) {
  SetBoxes({});
  Prepare([](TWKLayoutForm& form, TWKQuickRep& report) {
    TQRBand& band = AddBand(form, report, "MASPosition", 5);
    TWKRichText& text = form.AddElement<TWKRichText>(band);
    // Set to true so that the check below can see the measurement band switch it off.
    text.Aufloesen = true;
    // Text from the design, which the measurement must replace and not extend.
    text.Lines = {QStringLiteral("aus dem Entwurf")};
  });
  mas_->Clear();
  mas_->SetFieldValue("KOMMNR", std::string("P-1       "));
  mas_->SetFieldValue("LOSNR", std::string("01"));
  mas_->SetFieldValue("TITELNR", TControllKeys::JustifyKey("01", 10).toStdString());
  mas_->SetFieldValue("POSNR", TControllKeys::JustifyKey("001", 10).toStdString());
  mas_->SetFieldValue("LFDNR", int64_t(1));
  mas_->SetFieldValue("POSBER_1", std::string("Wand 3,00 * 2,50"));
  // The blanks at the end are there on purpose: the printed lines come without them, and the
  // unused fields after this one add no empty lines.
  mas_->SetFieldValue("POSBER_2", std::string("abzgl. Tür 1,00 * 2,00  "));
  ASSERT_EQ(mas_->Insert(), 0);
  // The measurement is found by the keys of the position the view stands on, so lot, title and
  // number have to agree with the record above.
  StandOn(Position({{"POSNR", std::string("001")}}));
  ASSERT_TRUE(bands_->PrintMeasurement());
  EXPECT_EQ(ActiveDetails(), QStringList{"MASPosition"});
  for (TQRPrintable* element : Band(QStringLiteral("MASPosition")).Elements()) {
    auto* text = dynamic_cast<TWKRichText*>(element);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Lines, (QStringList{QStringLiteral("Wand 3,00 * 2,50"),
                                        QStringLiteral("abzgl. Tür 1,00 * 2,00")}));
    EXPECT_FALSE(text->Aufloesen);
  }

  // A layout without the band prints none.
  Prepare();
  // Leaves another band active, so that the empty list below proves it was switched off even
  // though there was nothing to print.
  store_.ActivateDetail(QStringLiteral("Position"));
  EXPECT_FALSE(bands_->PrintMeasurement());
  EXPECT_TRUE(ActiveDetails().isEmpty());
}

TEST_F(DocPositionBandsTest, APictureRecordLoadsItsFileOrKeepsTheDesign) {
  const QString png = Root() + QStringLiteral("Bild.png");
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  // A file in another format than the design picture, so the format alone tells which of the two
  // is shown.
  ASSERT_TRUE(image.save(png, "PNG"));
  // The layout's own picture.
  QByteArray designBytes;
  {
    QBuffer buffer(&designBytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "BMP");
  }
  SetBoxes({});
  // The design picture is set before preparing, since the preparation is where the bands take note
  // of what the layout brings.
  Prepare([&](TWKLayoutForm&, TWKQuickRep& report) {
    for (TQRBand* band : report.Bands())
      if (band->Hint == u"Picture")
        for (TQRPrintable* element : band->Elements())
          if (auto* picture = dynamic_cast<TWKImage*>(element))
            picture->Picture = TWKPicture{QStringLiteral("BMP"), designBytes};
  });
  // Prepared once, so band and element stay the same through all cases and carry over whatever a
  // case leaves behind.
  TQRBand& band = Band(QStringLiteral("Picture"));
  TWKImage* element = Find<TWKImage>(band, QStringLiteral("Picture"));
  ASSERT_NE(element, nullptr);
  // Size and height as designed are noted before the first picture changes them, to check the last
  // case against.
  const TQRSize designSize = element->size;
  const double designHeight = band.size.height;

  struct Case {
    const char* name;
    // A leading # marks the rest of the line as a file name; text without it names no file.
    QString line01;
    bool message;
    const char* format;  // of the picture shown
    bool placed;         // at the record's place and size
  };
  // In this order: a missing file after a loaded one must not show the loaded one.
  const Case cases[] = {
      {"file", QStringLiteral("#") + png, false, "PNG", true},
      {"missing file", QStringLiteral("#") + Root() + QStringLiteral("fehlt.png"), true, "BMP",
       true},
      {"no file named", QStringLiteral("Bild"), false, "BMP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    text_->Clear();
    text_->SetFieldValue("KZ", std::string("B"));
    text_->SetFieldValue("KOMMNR", kProject);
    // The key counts on with every case, so each picture record is a new one.
    text_->SetFieldValue("POSNR", "B" + std::to_string(++numbers_));
    text_->SetFieldValue("LINE01", c.line01.toStdString());
    text_->SetFieldValue("Pic_Top", int64_t(3));
    text_->SetFieldValue("Pic_Left", int64_t(20));
    text_->SetFieldValue("Pic_Width", int64_t(50));
    text_->SetFieldValue("Pic_Hight", int64_t(40));
    ASSERT_EQ(text_->Insert(), 0);
    // pos_ is moved to a record inserted through text_, which works because both views read
    // positions of the same file. PrintPicture starts from where pos_ stands.
    StandOn(text_->Position());
    bands_->PrintPicture();
    EXPECT_EQ(ActiveDetails(), QStringList{"Picture"});
    // Only a named file that cannot be read is reported; a record without a file name is no error.
    EXPECT_EQ(errors_, c.message ? QStringList{QStringLiteral("Bild konnte nicht gelesen werden!")}
                                 : QStringList{});
    EXPECT_EQ(element->Picture.format, QString::fromUtf8(c.format));
    // The missing file still counts as placed: the design picture appears at the record's place
    // and size.
    if (c.placed) {
      EXPECT_EQ(element->size, (TQRSize{40, 20, 3, 50}));
      // The band follows the picture: 3 from the top and 40 high, with another 3 below, makes 46.
      EXPECT_DOUBLE_EQ(band.size.height, 46);
    } else {
      // The cases before had changed element and band, so this shows that the designed size is put
      // back and not merely left alone.
      EXPECT_EQ(element->size, designSize);
      EXPECT_DOUBLE_EQ(band.size.height, designHeight);
      EXPECT_EQ(element->Picture.data, designBytes);
    }
  }
}

TEST_F(DocPositionBandsTest, TextAndTitleBands) {
  SetBoxes({});
  // Adds the label ApplyTitleStatus writes its word to.
  Prepare([](TWKLayoutForm& form, TWKQuickRep& report) {
    for (TQRBand* band : report.Bands())
      if (band->Hint == u"Titel") AddLabel(form, *band, "TitelStatus");
  });
  text_->Clear();
  text_->SetFieldValue("KZ", std::string("R"));
  text_->SetFieldValue("KOMMNR", kProject);
  text_->SetFieldValue("LINE01", std::string("Zwischentext"));
  ASSERT_EQ(text_->Insert(), 0);
  const uint32_t at = text_->Position();
  // Empties the text view so that the values found below must have been loaded by PrintText, from
  // the record pos_ stands on.
  text_->Clear();
  StandOn(at);
  bands_->PrintText();
  EXPECT_EQ(ActiveDetails(), QStringList{"Text"});
  EXPECT_EQ(text_->Position(), at);
  EXPECT_EQ(text_->FieldText("LINE01"), "Zwischentext");

  TQRBand& title = Band(QStringLiteral("Titel"));
  // Applied twice to the same band, first without a word and then with "alternativ"; the status
  // comes from shared_ and not from a title record.
  for (const auto& [status, word] : {std::pair{0, ""}, std::pair{1, "alternativ"}}) {
    shared_.TitleStatus = status;
    bands_->ApplyTitleStatus(title);
    EXPECT_EQ(Find<TWKLabel>(title, QStringLiteral("TitelStatus"))->Caption,
              QString::fromUtf8(word));
  }
}

}  // namespace
}  // namespace print
