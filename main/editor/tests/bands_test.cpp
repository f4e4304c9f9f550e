// The band base (activation, leaving, the height grip, the cut at the page body, keys, binding
// and linking a new record), the fixed page bands and the address band, on the default layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "WKCtrls.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/AddressBand.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/HeadBands.h"
#include "editor/tests/ChainFixture.h"
#include "masterdata/core/AddressRecord.h"
#include "projectdata/core/ChainEdit.h"
#include "report/forms/WKDBStaticText.h"

namespace editor_test {
namespace {

using editor::TWKCustomBand;

// Records the keys a band hands on and leaves `key` as it was. A test clears the list before each
// case, so its size tells whether that one key was passed.
class Keys : public editor::TWKBandKeyHandler {
 public:
  std::vector<int> keys;
  void FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers) override { keys.push_back(key); }
};

// A lot band in miniature: its record is linked when it is left new.
class LotBand : public TWKCustomBand {
 public:
  using TWKCustomBand::TWKCustomBand;
  // The values a new record gets from this band. The linking test reads `KZ` back from the chain
  // file as "L", which shows that they were stored before the record was linked.
  void FillRecord(TVAccess& chain) override {
    chain.SetFieldValue("KZ", std::string("L"));
    chain.SetFieldValue("LOSNR", std::string("01"));
  }
  // The base saves first, because linking needs a stored record. `Selbst` is 0 as long as the band
  // has no place in the chain; once linked it is non-zero, so leaving the band again does not link
  // a second time. A band without a record view has nothing to link.
  void SaveBand() override {
    TWKCustomBand::SaveBand();
    if (Selbst == 0 && Access) LinkNewRecord();
  }
};

// `sizes_` is declared before `page_`, so the page and the bands it owns are destroyed while the
// size controller they point to still exists. The layout under `sizes_` belongs to the base class
// and lives longer still.
class BandsTest : public ChainFixture {
 protected:
  // The page gives its bands `project_` itself as the head record, not a copy. The view must
  // therefore stand on the stored head record; a test that calls `Link` reads it again afterwards
  // for the same reason.
  void SetUp() override {
    ChainFixture::SetUp();
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    page_.resize(600, 900);
    page_.head = project_.get();
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
  }
  // Two bands on the shown page, each with a field to take the focus.
  void ShowTwoBands() {
    // The loop variable is a reference to the pointer, so the array itself is filled. The page is
    // the parent of both bands and deletes them.
    for (TWKCustomBand*& band : bands_) {
      band = new TWKCustomBand(&page_, sizes_.get(), nullptr);
      band->resize(500, 40);
      auto* field = new QLineEdit(band);
      field->setGeometry(5, 5, 100, 19);
    }
    // Moved below the first band, which covers 0 to 39, so that the two do not overlap.
    bands_[1]->move(0, 50);
    page_.show();
    page_.activateWindow();
    // The focus moves between fields only in the active window, so without this wait the entering
    // and leaving checks would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page_));
  }
  QWidget* FieldOf(TWKCustomBand* band) { return band->findChild<QLineEdit*>(); }
  // Expects the window to be active already, so `ShowTwoBands` has to run first. Serving the
  // events lets everything that follows the focus change finish before a test checks it.
  void Focus(QWidget* widget) {
    widget->setFocus();
    QApplication::processEvents();
  }

  std::unique_ptr<print::TWKPageSizeController> sizes_;
  BandTestPage page_;
  // Both null until `ShowTwoBands` is called.
  TWKCustomBand* bands_[2] = {};
};

// In a band of 200 by 40 the grip is the last four pixels each way: x from 196 and y from 36. The
// cases take its inner corner, its outer corner, and one pixel outside it on each axis.
TEST_F(BandsTest, OnlyThePressInsideTheGripSquareResizes) {
  TWKCustomBand band(nullptr, sizes_.get(), nullptr);
  band.resize(200, 40);
  band.show();
  const struct {
    QPoint at;
    bool resizes;
  } cases[] = {{{196, 36}, true}, {{199, 39}, true}, {{195, 36}, false}, {{196, 35}, false}};
  for (const auto& c : cases) {
    QTest::mousePress(&band, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(band.Resizing(), c.resizes) << c.at.x() << "," << c.at.y();
    QTest::mouseRelease(&band, Qt::LeftButton, {}, c.at);
    EXPECT_FALSE(band.Resizing());
  }
  // Cleared so that the check below sees the effect of this drag alone.
  band.Changed = false;
  QTest::mousePress(&band, Qt::LeftButton, {}, {197, 37});
  // Built by hand because a drag needs the left button in the set of held buttons, while the
  // button that caused the event is none. Going from y 37 to 57 adds 20 to the height of 40, hence
  // 60.
  QMouseEvent move(QEvent::MouseMove, QPointF(197, 57), QPointF(197, 57), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(&band, &move);
  EXPECT_EQ(band.height(), 60);
  EXPECT_TRUE(band.Changed);
}

TEST_F(BandsTest, EnteringAndLeavingFollowTheFocus) {
  ShowTwoBands();
  Focus(FieldOf(bands_[1]));  // activating the window focuses the first field
  int changed = 0, active = 0, deactive = 0, saved = 0;
  bands_[0]->OnBandChanged = [&](QObject*) { ++changed; };
  bands_[0]->OnActive = [&](QObject*) { ++active; };
  bands_[0]->OnDeActive = [&](QObject*) { ++deactive; };
  bands_[0]->OnSaved = [&](QObject*) { ++saved; };
  // Comes back as the page's `InsertIndex` when the band is left: a new band would go right behind
  // this one.
  bands_[0]->BandNo = 1;
  Focus(FieldOf(bands_[0]));
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(bands_[0]->Selected);
  EXPECT_FALSE(bands_[0]->Inactive);
  // Entering the band gives the page its top and height, 0 and 40 here, as the place for an
  // insertion.
  EXPECT_EQ(page_.InsertTop, 0);
  EXPECT_EQ(page_.InsertHeight, 40);

  // Edited but not resized: no change of the band.
  bands_[0]->Modified = true;
  // Any value other than 0 would do; it makes visible that leaving the band resets the anchor.
  page_.ErstePos = 77;
  Focus(FieldOf(bands_[1]));
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(deactive, 1);
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(bands_[0]->Inactive);
  EXPECT_FALSE(bands_[0]->Selected);
  // A band without a record view leaves the anchor at the chain's head.
  EXPECT_EQ(page_.ErstePos, 0);
  EXPECT_EQ(page_.InsertIndex, 1);

  // Resized: leaving it raises the change.
  Focus(FieldOf(bands_[0]));
  bands_[0]->resize(500, 60);
  // Set by hand, as a drag of the grip would set it. The count was still 0 after the first
  // leaving, so the 1 below comes from this one.
  bands_[0]->Changed = true;
  Focus(FieldOf(bands_[1]));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(bands_[1]->Selected, true);
}

TEST_F(BandsTest, ABandIsCutAtThePageBodyUnlessAlignedToTheBottom) {
  const int body = sizes_->BodyHeight();
  // These bands live on the stack although the page is their parent. They are destroyed before the
  // page and drop out of its children, so the page does not delete them.
  TWKCustomBand band(&page_, sizes_.get(), nullptr);
  TWKCustomBand foot(&page_, sizes_.get(), nullptr);
  foot.Align = editor::TWKBandAlign::Bottom;
  page_.show();
  int resized = 0;
  band.OnReSizeHeight = [&](QObject*) { ++resized; };
  for (TWKCustomBand* b : {&band, &foot}) {
    // Both bands start 30 above the end of the body and ask for 50, which is 20 too many. The
    // ordinary band is cut to 30, the bottom-aligned one keeps its 50.
    b->move(0, body - 30);
    b->resize(500, 50);
  }
  EXPECT_EQ(band.height(), 30);
  // At least one call, since the number of resize steps is not part of the rule.
  EXPECT_GE(resized, 1);
  EXPECT_EQ(foot.height(), 50);
}

TEST_F(BandsTest, ATextControlPassesPageAndFunctionKeysAlwaysOtherKeysOnlyWhenLeaving) {
  TWKCustomBand band(nullptr, sizes_.get(), nullptr);
  Keys keys;
  band.KeyHandler = &keys;
  const struct {
    int key;
    bool leaving;
    bool passed;
  } cases[] = {{Qt::Key_PageDown, false, true}, {Qt::Key_PageUp, false, true},
               {Qt::Key_F1, false, true},       {Qt::Key_F12, false, true},
               {Qt::Key_Down, false, false},    {Qt::Key_Down, true, true},
               {Qt::Key_A, false, false}};
  for (const auto& c : cases) {
    keys.keys.clear();
    // `EditKeyDown` takes the key by reference and may change it, so each case passes a copy.
    int key = c.key;
    band.EditKeyDown(nullptr, key, {}, c.leaving);
    EXPECT_EQ(keys.keys.size(), c.passed ? 1u : 0u) << c.key;
  }
}

// A handler takes a key by setting it to 0. F5 is taken that way, while X goes through the same
// handler untouched and still reaches the field as "x".
TEST_F(BandsTest, APlainFieldPassesItsKeysAndTheHandlerCanTakeThem) {
  TWKCustomBand band(nullptr, sizes_.get(), nullptr);
  struct Taking : editor::TWKBandKeyHandler {
    void FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers) override {
      if (key == Qt::Key_F5) key = 0;
    }
  } keys;
  band.KeyHandler = &keys;
  auto* field = new QLineEdit(&band);
  band.WatchKeys(field);
  QTest::keyClick(field, Qt::Key_F5);
  QTest::keyClick(field, Qt::Key_X);
  EXPECT_EQ(field->text(), "x");
}

TEST_F(BandsTest, TheProjectSearchForACopyGoesThroughTheBandServicesOnly) {
  editor::TWKEditorBandSet set;
  page_.BandSet = &set;
  std::vector<QWidget*> owners;
  set.Bands.ShowProjectCopySearch = [&owners](QWidget* owner) { owners.push_back(owner); };
  TWKCustomBand band(&page_, sizes_.get(), nullptr);
  band.ShowProjectSearch();
  EXPECT_EQ(owners, std::vector<QWidget*>{&band});
  // With no search set the call does nothing: the list stays at the one owner from before.
  set.Bands.ShowProjectCopySearch = nullptr;
  band.ShowProjectSearch();
  EXPECT_EQ(owners.size(), 1u);
  // `set` ends with this test but the page does not, so the pointer is taken back.
  page_.BandSet = nullptr;
}

// With `InsertIndex` 1 the list becomes first, fresh, second. On page 1 the number is the index
// plus one, so 2.
TEST_F(BandsTest, ANewBandGoesIntoThePageListAtTheInsertionIndex) {
  TWKCustomBand first(&page_, sizes_.get(), nullptr);
  TWKCustomBand second(&page_, sizes_.get(), nullptr);
  // No record has been added to the chain file here. A position other than 0 is enough for the
  // band to count as an existing one.
  first.AssignRecord(pos_.get(), 5, Key());
  second.AssignRecord(pos_.get(), 6, Key());
  EXPECT_FALSE(first.IsNew);
  page_.InsertIndex = 1;
  page_.PageNo = 1;
  TWKCustomBand fresh(&page_, sizes_.get(), nullptr);
  fresh.AssignRecord(pos_.get(), 0, Key());
  ASSERT_EQ(page_.bands.size(), 3u);
  EXPECT_EQ(page_.bands[1], &fresh);
  EXPECT_TRUE(fresh.IsNew);
  EXPECT_TRUE(fresh.Modified);
  EXPECT_EQ(fresh.BandNo, 2);  // page 1 counts the address band
  // Beyond the list a new band is appended; on a later page the number is the index itself.
  page_.InsertIndex = 7;
  page_.PageNo = 2;
  TWKCustomBand last(&page_, sizes_.get(), nullptr);
  last.AssignRecord(pos_.get(), 0, Key());
  EXPECT_EQ(page_.bands.back(), &last);
  // The number follows the requested index even though the list is shorter: the band is the fourth
  // entry but gets 7.
  EXPECT_EQ(last.BandNo, 7);
}

TEST_F(BandsTest, LeavingANewBandLinksItsRecordIntoTheEmptyChain) {
  ShowTwoBands();
  auto* band = new LotBand(&page_, sizes_.get(), nullptr);
  band->move(0, 100);
  band->resize(500, 30);
  auto* field = new QLineEdit(band);
  field->show();
  band->show();
  // Position 0 makes the band new; its record is inserted and linked when the focus leaves it.
  band->AssignRecord(lot_.get(), 0, Key());
  Focus(field);
  // Leaving the band runs `SaveBand`, and with it the insertion and the linking.
  Focus(FieldOf(bands_[1]));
  ASSERT_EQ(band->Status, 0);
  ASSERT_NE(band->Selbst, 0);
  // The anchor now points at the new record, so the next new band would follow it in the chain.
  EXPECT_EQ(page_.ErstePos, band->Selbst);
  // The record was written through the lot view and is read through the position view; both work
  // on the same chain file.
  EXPECT_EQ(Read(uint32_t(band->Selbst)).FieldText("KZ"), "L");
  EXPECT_TRUE(band->Changed);
}

TEST_F(BandsTest, DeletingTheRecordMakesLeavingTheBandSaveNothing) {
  ShowTwoBands();
  const uint32_t a = Add('L'), b = Add('L');
  Link({a, b});
  // `Link` changed `ERSTEPOS`; the band finds the chain's start through this view, so it is read
  // again from the file.
  project_->SetPosition(projectPosition_);
  ASSERT_EQ(project_->GetDirect(), 0);
  bands_[0]->AssignRecord(lot_.get(), int(a), Key());
  int saved = 0;
  bands_[0]->OnSaved = [&](QObject*) { ++saved; };
  Focus(FieldOf(bands_[0]));
  EXPECT_EQ(bands_[0]->DeleteRecord(*lot_), 0);
  // Deleting the first record moves the anchor to its successor. Leaving the band must then not
  // write the deleted record back, so no save is reported.
  EXPECT_EQ(page_.ErstePos, int(b));
  Focus(FieldOf(bands_[1]));
  EXPECT_EQ(saved, 0);
}

TEST_F(BandsTest, RenumberingStepsByTheStepOfTheOpenDocument) {
  const uint32_t a = Add('P'), b = Add('P'), c = Add('P');  // numbered 1, 2, 3
  Link({a, b, c});
  project_->SetPosition(projectPosition_);
  ASSERT_EQ(project_->GetDirect(), 0);
  // These values are shared by the whole program, not held by the band. They are put back right
  // after the call so that later tests do not inherit the step of 10.
  editor::OpenProjectValues().PositionStep = 10;
  TWKCustomBand band(&page_, sizes_.get(), nullptr);
  // The band gets no record here, so the project key that selects the chain has to be set
  // directly.
  band.KommNr = Key();
  band.RenumberPositions(editor::kStepUp, *pos_, int(b));
  editor::OpenProjectValues() = editor::TOpenProjectValues();
  const auto number = [this](uint32_t at) {
    return QString::fromStdString(Read(at).FieldText("POSNR")).trimmed();
  };
  // Renumbering starts at b and adds the step to each number from there on: 2 becomes 12 and 3
  // becomes 13, while a stands before the start and keeps its 1.
  EXPECT_EQ(number(a), QStringLiteral("1"));
  EXPECT_EQ(number(b), QStringLiteral("12"));
  EXPECT_EQ(number(c), QStringLiteral("13"));
}

TEST_F(BandsTest, TheFixedBandsCopyTheirLayoutBands) {
  editor::TWKFoodBand foot(nullptr, sizes_.get());
  EXPECT_EQ(foot.Align, editor::TWKBandAlign::Bottom);
  // Heights in layout units are fractional, so they are compared after rounding.
  EXPECT_EQ(qRound(foot.UnitHeight()), sizes_->BandHeights().pageFooter);
  EXPECT_FALSE(foot.Copies().labels.empty());
  EXPECT_LE(foot.Copies().pictures.size(), 5u);

  editor::TWKPosHeadBand columns(nullptr, sizes_.get());
  EXPECT_EQ(qRound(columns.UnitHeight()), sizes_->BandHeights().columnHeader);
  QStringList captions;
  for (QLabel* label : columns.Copies().labels) captions << label->text();
  EXPECT_TRUE(captions.contains("Pos.")) << captions.join(u'|').toStdString();

  project_->SetFieldValue("KEY", Key().toStdString());
  editor::TWKHeadBand head(nullptr, 3, sizes_.get());
  // Reads the fields from the view's current record, so the key set above needs no update of the
  // file.
  head.LoadFields(*project_);
  QStringList shown;
  for (auto* text : head.DataTexts()) shown << text->text();
  EXPECT_TRUE(shown.contains(Key())) << shown.join(u'|').toStdString();
}

TEST_F(BandsTest, TheHeadBandOfAPartialInvoiceShowsItsNumber) {
  // A controller of its own, because the one in the fixture holds the offer layout.
  print::TWKFormController layout(settings_, CurrentMessageService());
  ASSERT_TRUE(layout.LoadLayout(4));  // "Teilrechnung.FDC"
  print::TWKPageSizeController sizes(layout);
  // The second argument is the number of the partial invoice; the band puts it among its captions
  // as "7".
  editor::TWKHeadBand head(nullptr, 7, &sizes);
  QStringList captions;
  for (QLabel* label : head.Copies().labels) captions << label->text();
  EXPECT_TRUE(captions.contains("7")) << captions.join(u'|').toStdString();
}

TEST_F(BandsTest, ALayoutWithoutFooterGivesAFootBandOfNoHeight) {
  print::TWKFormController empty(settings_, CurrentMessageService());
  // Built on a controller that has loaded no layout: the band must still come up, with no height
  // and no labels, and without a failure.
  print::TWKPageSizeController sizes(empty);
  editor::TWKFoodBand foot(nullptr, &sizes);
  EXPECT_EQ(foot.UnitHeight(), 0);
  EXPECT_TRUE(foot.Copies().labels.empty());
}

class AddressBandTest : public BandsTest {
 protected:
  void SetUp() override {
    BandsTest::SetUp();
    Make(kInvoiceLayout);
  }
  static constexpr int kInvoiceLayout = 3, kCreditNoteLayout = 8;
  // The band of document kind's layout.
  void Make(int kind) {
    // Released in the order of use: the band points to the sizes, and the sizes to the layout,
    // which is replaced last. The members are declared the other way round so that destruction
    // follows the same order.
    band_.reset();
    kindSizes_.reset();
    kindLayout_ = std::make_unique<print::TWKFormController>(settings_, CurrentMessageService());
    ASSERT_TRUE(kindLayout_->LoadLayout(kind));
    kindSizes_ = std::make_unique<print::TWKPageSizeController>(*kindLayout_);
    band_ = std::make_unique<editor::TWKAdressBand>(nullptr, kindSizes_.get(), 0);
  }
  // Works on the current record of `project_` in memory. The band loads from and saves to the same
  // view, so a test needs no write to the file between the steps.
  void Put(const char* field, const std::string& value) { project_->SetFieldValue(field, value); }
  std::string Get(const char* field) { return project_->FieldText(field); }
  // A missing element is reported as a failure but does not stop the test: `Text` then gives an
  // empty string and `SetText` does nothing.
  TWKEdit* Edit(const char* element) {
    TWKEdit* edit = band_->Field(element);
    if (!edit) ADD_FAILURE() << "the layout has no " << element;
    return edit;
  }
  QString Text(const char* element) {
    TWKEdit* edit = Edit(element);
    return edit ? edit->text() : QString();
  }
  void SetText(const char* element, const QString& t) {
    if (TWKEdit* edit = Edit(element)) edit->setText(t);
  }
  std::unique_ptr<print::TWKFormController> kindLayout_;
  std::unique_ptr<print::TWKPageSizeController> kindSizes_;
  std::unique_ptr<editor::TWKAdressBand> band_;
};

// A head band with the address lines, the document number fields and the elements named.
std::unique_ptr<print::TWKLayoutForm> HeadLayout(const std::vector<const char*>& elements) {
  auto form = std::make_unique<print::TWKLayoutForm>();
  print::TWKQuickRep& report = form->AddReport(QStringLiteral("Report"));
  auto& band = form->AddBand<print::TQRBand>(report, QStringLiteral("HeadBand"));
  band.Hint = QStringLiteral("PageHeader");
  band.BandType = print::TQRBandType::rbPageHeader;
  band.size = {90, 0, 0, 180};
  // Every layout made here has these eight; the elements a test adds decide which number and date
  // fields the band finds.
  std::vector<const char*> all = {"AdrName1",   "AdrName2", "AdrName3",     "AdrName4",
                                  "AdrStrasse", "AdrOrt",   "AdrProjektNr", "AdrIhrZeichen"};
  all.insert(all.end(), elements.begin(), elements.end());
  double top = 1;
  for (const char* name : all) {
    auto& field = form->AddElement<print::TWKDBLabel>(band, QLatin1String(name));
    field.VarName = QLatin1String(name);
    field.size = {4, 10, top, 40};
    // Five units between tops keep the fields apart: the first is at 1, the second at 6, the
    // eighth at 36.
    top += 5;
  }
  return form;
}

class CodedHeadTest : public AddressBandTest {
 protected:
  // Hides the base's `Make` but does not override it: `SetUp` still builds the invoice layout
  // first, so each test calls this one before it uses the band.
  void Make(const std::vector<const char*>& elements) {
    band_.reset();
    kindSizes_.reset();
    kindLayout_ = std::make_unique<print::TWKFormController>(settings_, CurrentMessageService());
    ASSERT_TRUE(kindLayout_->UseLayout(HeadLayout(elements)));
    kindSizes_ = std::make_unique<print::TWKPageSizeController>(*kindLayout_);
    band_ = std::make_unique<editor::TWKAdressBand>(nullptr, kindSizes_.get(), 0);
  }
};

// The document date belongs to the highest number field in the layout: invoice before order before
// offer. With all three present it is `RECHDATE`, with the offer number alone `ANGDATE`.
TEST_F(CodedHeadTest, TheDocumentDateFollowsTheNumberFieldsOfTheLayout) {
  const struct {
    std::vector<const char*> numbers;
    const char* dateField;  // nullptr: the project date as text, written nowhere
  } cases[] = {{{"AdrRechnungsNr", "AdrAuftragsNr", "AdrAngebotsNr"}, "RECHDATE"},
               {{"AdrAuftragsNr", "AdrAngebotsNr"}, "AUFTRDATE"},
               {{"AdrAngebotsNr"}, "ANGDATE"},
               {{}, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dateField ? c.dateField : "DATUM");
    std::vector<const char*> elements = c.numbers;
    elements.push_back("AdrBelegDatum");
    Make(elements);
    // All three dates start equal and the expected one is then moved a day on, so the text shown
    // tells which field was read. After the edit that field must hold 45002 and the other two
    // still 45000.
    for (const char* field : {"RECHDATE", "AUFTRDATE", "ANGDATE"}) Put(field, "45000");
    Put("DATUM", "Mai 2023");
    if (c.dateField) Put(c.dateField, "45001");  // 16.03.2023
    band_->LoadFromProject(*project_);
    EXPECT_EQ(Text("AdrBelegDatum"), c.dateField ? "16.03.2023" : "Mai 2023");
    SetText("AdrBelegDatum", "17.03.2023");
    band_->SaveToProject(*project_);
    for (const char* field : {"RECHDATE", "AUFTRDATE", "ANGDATE"})
      EXPECT_EQ(Get(field), c.dateField && !strcmp(field, c.dateField) ? "45002" : "45000")
          << field;
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

// Both elements stand for `ANGEBOTSNR`. An edit in either one appears in the other at once, and
// saving stores the last text typed, whichever field it was typed in.
TEST_F(CodedHeadTest, DocumentAndOfferNumberAreOneField) {
  Make({"AdrBelegNr", "AdrAngebotsNr"});
  Put("ANGEBOTSNR", "A-1");
  band_->LoadFromProject(*project_);
  EXPECT_EQ(Text("AdrBelegNr"), "A-1");
  SetText("AdrBelegNr", "A-2");
  EXPECT_EQ(Text("AdrAngebotsNr"), "A-2");
  SetText("AdrAngebotsNr", "A-3");
  EXPECT_EQ(Text("AdrBelegNr"), "A-3");
  band_->SaveToProject(*project_);
  EXPECT_EQ(Get("ANGEBOTSNR"), "A-3");
}

TEST_F(CodedHeadTest, F4InTheirSignOpensTheMeetingNotesOfTheProject) {
  Make({});
  Put("KEY", Key().toStdString());
  band_->LoadFromProject(*project_);
  QStringList opened;
  band_->ShowMeetingNotes = [&](const QString& file, const QString& filter) {
    opened << file << filter;
  };
  for (const int key : {int(Qt::Key_F3), int(Qt::Key_F4)}) {
    // A copy, because the handler sets the key to 0 when it takes it. F4 is taken; F3 comes back
    // unchanged and opens nothing.
    int pressed = key;
    band_->MeetingNotesKey(Edit("AdrIhrZeichen"), pressed, {});
    EXPECT_EQ(pressed, key == Qt::Key_F4 ? 0 : key);
  }
  EXPECT_EQ(opened, (QStringList{QStringLiteral("4711.TXI"),
                                 QStringLiteral("|Baubesprechung(*.TXI)|*.TXI")}));
  // The key reaches the handler through the field.
  opened.clear();
  band_->show();
  QTest::keyClick(Edit("AdrIhrZeichen"), Qt::Key_F4);
  // Each opening adds a file and a filter, so two entries mean one call.
  EXPECT_EQ(opened.size(), 2);
}

TEST_F(AddressBandTest, LoadsAndStoresTheHeadRecord) {
  Put("ANREDE", "Firma");
  Put("BEZEICHN", "Muster GmbH");
  Put("RECHNNR", "R-17");
  Put("MONTAGEDATE", "45000");  // 15.03.2023
  band_->LoadFromProject(*project_);
  EXPECT_EQ(Text("AdrName1"), "Firma");
  EXPECT_EQ(Text("AdrRechnungsNr"), "R-17");
  EXPECT_EQ(Text("AdrMontageDatum"), "15.03.2023");
  // `AdrName2` belongs to `BEZEICHN`, as `AdrName1` does to `ANREDE`. Dates are stored as day
  // numbers, so one day later turns 45000 into 45001.
  SetText("AdrName2", "Neu GmbH");
  SetText("AdrMontageDatum", "16.03.2023");
  band_->SaveToProject(*project_);
  EXPECT_EQ(Get("BEZEICHN"), "Neu GmbH");
  EXPECT_EQ(Get("MONTAGEDATE"), "45001");
  EXPECT_TRUE(messages_->Messages().empty());
}

// Clearing a date does not mean the same for every field: the `MONTAGEDATE` is stored as 0, while
// an emptied `GUTSCHRDATE` keeps its old value.
TEST_F(AddressBandTest, AnEmptiedDateIsStoredByItsRule) {
  const struct {
    int kind;
    const char* element;
    const char* field;
    const char* stored;
  } cases[] = {{kInvoiceLayout, "AdrMontageDatum", "MONTAGEDATE", "0"},
               {kCreditNoteLayout, "AdrGutschriftDatum", "GUTSCHRDATE", "45000"}};
  for (const auto& c : cases) {
    Make(c.kind);
    Put(c.field, "45000");
    band_->LoadFromProject(*project_);
    SetText(c.element, "");
    band_->SaveToProject(*project_);
    EXPECT_EQ(Get(c.field), c.stored) << c.element;
  }
}

// One bad date must not stop the save: its field stays at 45000, one message names the text typed,
// and the subject line is stored all the same.
TEST_F(AddressBandTest, AnUnreadableDateKeepsItsValueAndTheOtherFieldsAreWritten) {
  Put("MONTAGEDATE", "45000");
  band_->LoadFromProject(*project_);
  SetText("AdrMontageDatum", "32.13.2023");
  SetText("AdrBetreff1", "Neubau");
  band_->SaveToProject(*project_);
  EXPECT_EQ(Get("MONTAGEDATE"), "45000");
  EXPECT_EQ(Get("BETR1"), "Neubau");
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "Ungültiges Datum: 32.13.2023");
}

TEST_F(AddressBandTest, EmptyAddressLinesMoveTheOthersUp) {
  Put("ANREDE", "");
  Put("BEZEICHN", "Muster GmbH");
  Put("BRANCHE", "");
  Put("POSTFACH", "Postfach 1");
  Put("STRASSE", "Weg 1");
  Put("ORT", "Stadt");
  const auto top = [&](const char* e) { return band_->PlacedBounds(band_->Field(e)).top(); };
  // Taken before loading, because loading moves the fields.
  const double name1 = top("AdrName1"), name2 = top("AdrName2"), name3 = top("AdrName3");
  const double name4 = top("AdrName4"), street = top("AdrStrasse"), town = top("AdrOrt");
  const double two = (name2 - name1) + (name4 - name3);
  band_->LoadFromProject(*project_);
  EXPECT_TRUE(band_->Field("AdrName1")->isHidden());
  EXPECT_TRUE(band_->Field("AdrName3")->isHidden());
  EXPECT_DOUBLE_EQ(top("AdrName2"), name1);
  EXPECT_DOUBLE_EQ(top("AdrName4"), name4 - two);
  EXPECT_DOUBLE_EQ(top("AdrStrasse"), street - two);
  EXPECT_DOUBLE_EQ(top("AdrOrt"), town - two);
}

TEST_F(AddressBandTest, TheClipboardAddressGoesIntoTheSubjectLines) {
  TAddressClipboard clipboard;
  band_->SetAddressClipboard(&clipboard);
  EXPECT_TRUE(band_->SubjectButton()->isHidden());
  EXPECT_TRUE(band_->AllSubjectsButton()->isHidden());
  clipboard.CopyLines("Muster GmbH", "", "", "", "Weg 1", "Stadt");
  // Copying an address does not by itself show the buttons; the band looks at the clipboard when
  // asked to.
  band_->UpdateAddressButtons();
  EXPECT_FALSE(band_->SubjectButton()->isHidden());

  SetText("AdrBetreff4", "vier");
  SetText("AdrBetreff5", "fünf");
  // The answer must be waiting before the call, which asks its question while it runs.
  messages_->QueueAnswer(MessageAnswer::Yes);
  // Puts each filled address line into a subject line of its own and skips the empty ones. Three
  // lines are filled, so subjects 4 and 5 keep their text.
  band_->AddressToAllSubjects();
  EXPECT_EQ(Text("AdrBetreff1"), "Muster GmbH");
  EXPECT_EQ(Text("AdrBetreff2"), "Weg 1");
  EXPECT_EQ(Text("AdrBetreff3"), "Stadt");
  EXPECT_EQ(Text("AdrBetreff4"), "vier");
  EXPECT_EQ(Text("AdrBetreff5"), "fünf");

  messages_->QueueAnswer(MessageAnswer::No);
  // Here the address takes two subjects, with street and town joined in the second. The answer
  // decides about the rest: No keeps subjects 3 to 5, Yes empties them.
  band_->AddressToSubject();
  EXPECT_EQ(Text("AdrBetreff1"), "Muster GmbH");
  EXPECT_EQ(Text("AdrBetreff2"), "Weg 1 Stadt");
  EXPECT_EQ(Text("AdrBetreff3"), "Stadt");
  messages_->QueueAnswer(MessageAnswer::Yes);
  band_->AddressToSubject();
  EXPECT_EQ(Text("AdrBetreff3"), "");
  EXPECT_EQ(Text("AdrBetreff5"), "");
}

TEST_F(AddressBandTest, ActivatingItSendsNewBandsToTheChainsHead) {
  // The fixture's own band has no page, so this one is built on a page whose anchor can be
  // checked. An anchor of 0 stands for the chain's head.
  BandTestPage page;
  editor::TWKAdressBand band(&page, sizes_.get(), 0);
  page.ErstePos = 99;
  band.Activate(&band);
  EXPECT_EQ(page.ErstePos, 0);
}

}  // namespace
}  // namespace editor_test
