// The price reconciliation of a document: the walk over the chain on chain and catalogue files
// made from the schemas (the new catalogue price on all three levels, subtotal lines, records of
// other kinds, the ends of the walk, the first record found by its own `Selbst`, a position that
// cannot be stored), and the command in the editor window (the question, cancel, an empty
// document, the stream and page 1 afterwards).
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>
#include <map>
#include <string>
#include <vector>

#include "btrieve_api.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "editor/core/PriceReconcile.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"

namespace {

using editor::ReconcileDocument;
using editor::TReconcileResult;
using projects::ChainOutcome;
using projects::fields::Real;
using namespace std::string_literals;

// A material position of quantity 4 on stale prices, with the factors 1, 2 and 3 on the levels
// 1 to 3: with the catalogue's cost of 5 its prices become 5, 10 and 15.
std::map<std::string, TFieldValue> MaterialPosition(const char* account) {
  // The recalculation gives a net of 5 and prices of 5, 10 and 15, so none of the stale values can
  // come out of it. A net of 1 together with a price of 99 shows that a record was left alone.
  return {{"KENNUNG", "M"s},     {"POS_KONTO", std::string(account)},
          {"MENGE01", 4.0},      {"FAKTOR21", 1.0},
          {"FAKTOR22", 2.0},     {"FAKTOR23", 3.0},
          {"NETTO21", 1.0},      {"NETTO22", 1.0},
          {"NETTO23", 1.0},      {"PREIS1", 99.0},
          {"PREIS2", 99.0},      {"PREIS3", 99.0},
          {"GESAMT", 99.0},      {"LOSNR", "01"s},
          {"NACHTRAG", "False"s}};
}

// Calls ReconcileDocument directly on file views, without a window. `steps_` and `stored_` collect
// what the hooks report and are not cleared between runs, so a test that checks them exactly has
// to call Run once.
class ReconcileWalkTest : public editor_test::ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A fatal assertion in the base set-up only leaves that function, so without this check the
    // lines below would go on with a fixture that is half built.
    if (HasFatalFailure()) return;
    for (const char* table :
         {"PMA_Table", "MAT_Table", "LEI_Table", "GER_Table", "FRM_Table", "LHA_Table"})
      dir_->CreateDataFile(table);
    pma_ = View("PMA_Table");
    mat_ = View("MAT_Table");
    lei_ = View("LEI_Table");
    ger_ = View("GER_Table");
    frm_ = View("FRM_Table");
    lha_ = View("LHA_Table");
    // Purchase 10 over the calculation factor 2: a cost of 5 per unit.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", "KAB"s);
    mat_->SetFieldValue("Einkauf", 10.0);
    mat_->SetFieldValue("KalkFaktor", 2.0);
    ASSERT_EQ(mat_->Insert(), 0);
  }

  // Takes the start of the chain from the stored project record, so it has to be called after
  // Link. The read is checked with EXPECT because ASSERT can only be used in functions returning
  // void.
  uint32_t ErstePos() {
    project_->SetPosition(projectPosition_);
    EXPECT_EQ(project_->GetDirect(), 0);
    return uint32_t(Real(*project_, "ERSTEPOS"));
  }

  // The views are lent as plain pointers and stay owned by the fixture. `level_` is read at the
  // call, so a test sets it beforehand.
  TReconcileResult Run(uint32_t first) {
    editor::TReconcileViews views;
    views.fkt = project_.get();
    views.pos = pos_.get();
    views.pma = pma_.get();
    views.mat = mat_.get();
    views.lei = lei_.get();
    views.ger = ger_.get();
    views.frm = frm_.get();
    views.lha = lha_.get();
    editor::TReconcileHooks hooks;
    // Called for each record visited, whatever its kind, while `stored` is called only for records
    // written: five against three in the first test.
    hooks.step = [this] { ++steps_; };
    hooks.stored = [this](TVAccess& pos) { stored_.push_back(pos.Position()); };
    return ReconcileDocument(kalk_, views, QString::fromLatin1(kProjectNo), first, level_, hooks);
  }

  // The position at carries the catalogue's new prices on all three levels.
  void ExpectReconciled(uint32_t at) {
    TVAccess& r = Read(at);
    for (int level = 1; level <= 3; ++level) {
      SCOPED_TRACE(level);
      EXPECT_DOUBLE_EQ(Real(r, ("NETTO2" + std::to_string(level)).c_str()), 5);
      EXPECT_DOUBLE_EQ(Real(r, ("PREIS" + std::to_string(level)).c_str()), 5.0 * level);
    }
    // Quantity 4 times the price of one level only: 20 for level 1, 40 for level 2.
    EXPECT_DOUBLE_EQ(Real(r, "GESAMT"), 4 * 5.0 * level_) << "the total of the document's level";
  }
  void ExpectUntouched(uint32_t at) {
    EXPECT_DOUBLE_EQ(Real(Read(at), "PREIS1"), 99);
    EXPECT_DOUBLE_EQ(Real(Read(at), "NETTO21"), 1);
  }

  TPos_Kalk kalk_{calc::KalkSettings{}};
  std::unique_ptr<TVAccess> pma_, mat_, lei_, ger_, frm_, lha_;
  int steps_ = 0;
  int level_ = 1;
  std::vector<uint32_t> stored_;
};

TEST_F(ReconcileWalkTest, EveryPositionTakesTheNewPriceOnAllLevelsAndOtherRecordsStayAsTheyWere) {
  const uint32_t lot = Add('L', {{"LOSNR", "01"s}});
  const uint32_t position = Add('P', MaterialPosition("KAB"));
  const uint32_t text = Add('X', {{"KENNUNG", "T"s}, {"PREIS1", 99.0}, {"NETTO21", 1.0}});
  // No material has this account. The position still goes through the calculation and is stored,
  // which is why it appears in `stored_` and is counted in `positions` below.
  const uint32_t unknown = Add('P', MaterialPosition("GIBTSNICHT"));
  // A subtotal line goes through the same recalculation: its stale price follows its costs.
  const uint32_t subtotal = Add(
      'P',
      {{"KENNUNG", "Z"s}, {"MENGE01", 1.0}, {"NETTO21", 2.0}, {"FAKTOR21", 1.0}, {"PREIS1", 99.0}});
  Link({lot, position, text, unknown, subtotal});

  // A document on level 2 keeps the total of level 2.
  level_ = 2;
  const TReconcileResult result = Run(ErstePos());
  EXPECT_EQ(result.outcome, ChainOutcome::kEnd);
  EXPECT_FALSE(result.storeFailed);
  // `records` counts what the walk visits, `positions` only what it recalculated and stored: the
  // lot and the text make the difference of two.
  EXPECT_EQ(result.records, 5u);
  EXPECT_EQ(result.positions, 3u);
  EXPECT_EQ(steps_, 5);
  EXPECT_EQ(stored_, (std::vector<uint32_t>{position, unknown, subtotal}));
  ExpectReconciled(position);
  ExpectUntouched(text);
  // The missing material is collected, once per level, and its position keeps its cost.
  EXPECT_EQ(result.missing.size(), 3) << result.missing.join(u'|').toStdString();
  EXPECT_TRUE(result.missing.value(0).contains(u"GIBTSNICHT"));
  EXPECT_DOUBLE_EQ(Real(Read(unknown), "NETTO21"), 1);
  // The subtotal has no account to look up; its own net of 2 times the factor 1 gives the price 2
  // in place of the stale 99.
  EXPECT_DOUBLE_EQ(Real(Read(subtotal), "PREIS1"), 2);
}

TEST_F(ReconcileWalkTest, TheWalkEndsAtItsBreaksAndKeepsWhatWasStoredBefore) {
  struct Case {
    const char* what;
    ChainOutcome outcome;
  };
  const Case cases[] = {
      {"a record pointing to itself", ChainOutcome::kSelfLink},
      {"a link back to an earlier record", ChainOutcome::kLinkBack},
      {"a next record that cannot be read", ChainOutcome::kReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetChain();
    const uint32_t a = Add('P', MaterialPosition("KAB"));
    const uint32_t b = Add('P', MaterialPosition("KAB"));
    const uint32_t after = Add('P', MaterialPosition("KAB"));
    Link({a, b, after});
    // The cases differ only in where `b` points: to itself, back to `a`, or to a position whose
    // record was deleted. Each time `after` drops out of the chain although it is still in the
    // file.
    const uint32_t next = c.outcome == ChainOutcome::kSelfLink   ? b
                          : c.outcome == ChainOutcome::kLinkBack ? a
                                                                 : DeletedPosition();
    // Has to follow Link, which would overwrite the broken link with a sound one.
    Change(b, {{"NAECHST", int64_t(next)}});
    const TReconcileResult result = Run(ErstePos());
    EXPECT_EQ(result.outcome, c.outcome);
    // `b` is counted and stored before its successor is looked at, so the count is 2 in all three
    // cases.
    EXPECT_EQ(result.records, 2u);
    ExpectReconciled(a);
    ExpectReconciled(b);
    ExpectUntouched(after);
  }
}

TEST_F(ReconcileWalkTest, AnEmptyChainDoesNothing) {
  // In the file but not linked from anywhere. It shows that the walk follows the links and does
  // not scan the file for positions.
  const uint32_t loose = Add('P', MaterialPosition("KAB"));
  const TReconcileResult result = Run(0);
  EXPECT_EQ(result.records, 0u);
  EXPECT_EQ(steps_, 0);
  ExpectUntouched(loose);
}

// The first record moved: `ErstePos` addresses no record, the record carrying it as its own
// `Selbst` (key 4) starts the walk, and its lock is given back at the end.
TEST_F(ReconcileWalkTest, AFirstPositionWithoutARecordIsFoundByItsSelbst) {
  const uint32_t first = Add('P', MaterialPosition("KAB"));
  const uint32_t second = Add('P', MaterialPosition("KAB"));
  Link({first, second});
  // No record occupies this position any more. Writing it into `SELBST` does not move the record
  // itself, so a direct read of `gone` fails and only the look-up over the key can find `first`.
  const uint32_t gone = DeletedPosition();
  Change(first, {{"SELBST", int64_t(gone)}});
  const TReconcileResult result = Run(gone);
  EXPECT_EQ(result.outcome, ChainOutcome::kEnd);
  EXPECT_EQ(result.records, 2u);
  ExpectReconciled(first);
  ExpectReconciled(second);
  // A second view is needed, since a lock does not stop the view that holds it. The no-wait bias
  // makes the read return a status at once instead of waiting for a held lock.
  auto other = View("POS_Table");
  other->SetPosition(first);
  EXPECT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0) << "the look-up's lock is gone";
  other.reset();

  // Without such a record the walk does not start.
  ResetChain();
  const uint32_t loose = Add('P', MaterialPosition("KAB"));
  const TReconcileResult none = Run(DeletedPosition());
  // Zero records alone would look like an empty chain; the outcome and the nonzero status tell
  // that the start was not found.
  EXPECT_EQ(none.outcome, ChainOutcome::kReadFailed);
  EXPECT_NE(none.status, 0);
  EXPECT_EQ(none.records, 0u);
  ExpectUntouched(loose);
}

// The failing position sits in the middle of the chain, so both sides are seen: `a` stays
// reconciled, `b` and `c` keep their old values.
TEST_F(ReconcileWalkTest, APositionThatCannotBeStoredEndsTheWalkWithItsStatus) {
  const uint32_t a = Add('P', MaterialPosition("KAB"));
  const uint32_t b = Add('P', MaterialPosition("KAB"));
  const uint32_t c = Add('P', MaterialPosition("KAB"));
  Link({a, b, c});
  Change(b, {{"POSNR", TControllKeys::JustifyKey("77", 10).toStdString()}});
  auto other = View("POS_Table");
  other->SetPosition(b);
  // The lock is what makes storing `b` fail, so it has to be held over the whole walk and is given
  // back only after Run.
  ASSERT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  const TReconcileResult result = Run(ErstePos());
  other->Unlock();
  EXPECT_TRUE(result.storeFailed);
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(result.failedPosNr, u"77");
  EXPECT_EQ(result.positions, 1u);
  ExpectReconciled(a);
  ExpectUntouched(b);
  ExpectUntouched(c);
}

// ---- The command in the editor window

class ReconcileWindowTest : public editor_test::EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterPlainBands({0, 1, 4, 5, 7, 9, 10, 11, 12, 14, 15}, true);
    // The factories are shared state, so they are first set to the editor's own ones; then the
    // address band alone is replaced by a plain one.
    editor::PageBandFactories() = editor::TWKPageBandFactories();
    editor::PageBandFactories().address = [](QWidget* page, int, print::TWKPageSizeController*) {
      return new editor_test::PlainBand(page, 120);
    };
    projectPos_ = AddProject(kProjectNo, 1, 1);
    auto mat = Open(kTableMaterial);
    mat->Clear();
    mat->SetFieldValue("M_Konto", "KAB"s);
    mat->SetFieldValue("Einkauf", 10.0);
    mat->SetFieldValue("KalkFaktor", 2.0);
    ASSERT_EQ(mat->Insert(), 0);
  }

  std::vector<uint32_t> AddMaterialChain(int n) {
    return AddPositionChain(n, [](int, TVAccess& pos) {
      for (const auto& [name, value] : MaterialPosition("KAB")) pos.SetFieldValue(name, value);
    });
  }

  // The chain has to be in the file before the call. The messages are cleared last, after the
  // layout is through, so that a test sees only those of its own command.
  editor::TPageEditor& OpenEditor(bool withPositions = true) {
    editor::TPageEditor& editor = NewEditor(Services(), QSize(900, 700));
    editor.show();
    OpenTheProject(editor);
    // An empty document's run hands no position list over.
    if (withPositions)
      WaitForLayout(editor);
    else
      editor.PageOKTerminate();
    messages_->Clear();
    return editor;
  }

  int Questions() const {
    int n = 0;
    for (const auto& m : messages_->Messages()) n += m.kind == MessageKind::Question;
    return n;
  }
};

TEST_F(ReconcileWindowTest, TheButtonIsBuiltAndCarriesItsCaptionAndHint) {
  editor::TPageEditor& editor = NewEditor(Services(), QSize(900, 700));
  QToolButton* button = editor.Button(QStringLiteral("TButtonKalkAbgleich"));
  EXPECT_TRUE(editor.CommandBuilt(QStringLiteral("TButtonKalkAbgleich")));
  EXPECT_EQ(button->text(), u"Abgleich      ");
  EXPECT_EQ(button->toolTip(), u"Abgleich geänderter Preise aus den Stammdaten");
  editor::TPageEditorServices without = Services();
  without.Controll = nullptr;
  EXPECT_FALSE(NewEditor(std::move(without), QSize(900, 700))
                   .CommandBuilt(QStringLiteral("TButtonKalkAbgleich")));
}

TEST_F(ReconcileWindowTest, AnEmptyDocumentAsksNothingAndCancelChangesNothing) {
  {
    SCOPED_TRACE("empty document");
    editor::TPageEditor& editor = OpenEditor(false);
    // The document is open, so the missing question comes from its empty chain and not from a
    // missing document.
    ASSERT_TRUE(editor.HasDocument());
    editor.TButtonKalkAbgleichClick();
    EXPECT_EQ(Questions(), 0);
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    editor_.reset();
  }
  SCOPED_TRACE("cancel");
  const std::vector<uint32_t> chain = AddMaterialChain(2);
  editor::TPageEditor& editor = OpenEditor();
  // Prices as the layout run left them.
  const double before = Real(Read(chain[0]), "PREIS2");
  editor::TWKCustomBand* active = editor.GetActiveBand(false);
  // Without this check two null pointers would compare equal at the end of the test.
  ASSERT_TRUE(active);
  // The question is answered inside the click handler, so the answer has to be queued before the
  // call.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  editor.TButtonKalkAbgleichClick();
  ASSERT_EQ(Questions(), 1);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      QStringLiteral("Achtung: \r\rHierdurch werden alle Preise des Projektes")));
  // Compared with the price read before the command, as the layout run may have recalculated it.
  // The net of 1 is the stale cost, which a reconciliation would have turned into 5.
  EXPECT_DOUBLE_EQ(Real(Read(chain[0]), "PREIS2"), before);
  EXPECT_DOUBLE_EQ(Real(Read(chain[0]), "NETTO21"), 1);
  EXPECT_EQ(editor.GetActiveBand(false), active) << "no band was deactivated";
}

TEST_F(ReconcileWindowTest, YesReconcilesTheDocumentRefreshesTheStreamAndShowsPageOne) {
  // The chain must fill more than one page, otherwise the return to page 1 would prove nothing;
  // the check of `PageToShow` below guards that.
  const std::vector<uint32_t> chain = AddMaterialChain(60);
  editor::TPageEditor& editor = OpenEditor();
  editor.TButtonLastPageClick(editor.Button(QStringLiteral("TButtonLastPage")));
  ASSERT_GT(editor.PageToShow, 1);
  messages_->QueueAnswer(MessageAnswer::Yes);
  // Created after the jump to the last page, so it records only the pages shown from the command
  // on.
  QSignalSpy shown(&editor, &editor::TPageEditor::PageShown);
  editor.TButtonKalkAbgleichClick();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Questions(), int(messages_->Messages().size())) << AllMessages().toStdString();
  for (uint32_t at : chain) {
    TVAccess& r = Read(at);
    EXPECT_DOUBLE_EQ(Real(r, "NETTO22"), 5);
    EXPECT_DOUBLE_EQ(Real(r, "PREIS3"), 15);
  }
  EXPECT_EQ(editor.PageToShow, 1);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last()[0].toInt(), 1);
  EXPECT_FALSE(editor.findChild<QProgressBar*>(QStringLiteral("ProgressBarAbgleich"))->isVisible());
  EXPECT_TRUE(editor.Button(QStringLiteral("TButtonSpeichern"))->isEnabled());
  WaitForLayout(editor);
  // Level 1 of the stream: 60 positions of 4 at 5.
  EXPECT_DOUBLE_EQ(editor.StreamController().SumTotals(1), 60 * 20.0);
}

}  // namespace
