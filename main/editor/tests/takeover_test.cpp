// Catalogue items into positions: free items, the service number as position number, the parts
// list a service brings along and what an unknown item leaves, on chain and catalogue files made
// from the schemas; and the catalogue search's pick in the editor window.

#include <gtest/gtest.h>

#include <QToolButton>
#include <cstring>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "editor/core/ItemTakeOver.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"

namespace {

using editor::TTakeOverItem;
using editor::TTakeOverResult;
using editor::TTakeOverViews;
using projects::fields::Real;
using projects::fields::Trimmed;

// Adds the catalogue and parts-list files to the chain fixture, plus one position in lot 01 that
// the tests write into. SetUp reads, adds and links in that order, because Link needs the position
// that Add returned.
class TakeOverTest : public editor_test::ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // files would be created on a fixture that is only half built.
    if (HasFatalFailure()) return;
    for (const char* table : {"LEI_Table", "FRM_Table", "LMA_Table", "PMA_Table"})
      dir_->CreateDataFile(table);
    lei_ = View("LEI_Table");
    frm_ = View("FRM_Table");
    lma_ = View("LMA_Table");
    pma_ = View("PMA_Table");
    position_ = Add('P', {{"LOSNR", std::string("01")}});
    Link({position_});
  }

  // The project record with these fields, in the project view's buffer.
  void SetProject(const Fields& fields) {
    // The record is read at its position before fields are set, so Update changes that record and
    // the fields not named here keep their values.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    for (const auto& [name, value] : fields) project_->SetFieldValue(name, value);
    ASSERT_EQ(project_->Update(), 0);
  }

  // Lends the views to the code under test. The fixture keeps ownership, so the bundle must not
  // outlive the test. The position is read again at each call, so a second take-over starts from a
  // fresh Read.
  TTakeOverViews Views() {
    TTakeOverViews views;
    views.messages = &CurrentMessageService();
    views.fkt = project_.get();
    views.pos = &Read(position_);
    views.lei = lei_.get();
    views.frm = frm_.get();
    views.lma = lma_.get();
    views.pma = pma_.get();
    views.ptx = ptx_.get();
    return views;
  }

  // Runs one item through the take-over with its parts-list price option. The tests look at the
  // outcome in the buffer of pos_ straight afterwards, without reading the record again.
  TTakeOverResult Take(const TTakeOverItem& item, bool stlPreisInPos = false) {
    return editor::WriteItemIntoPosition(kalk_, Views(), item, {stlPreisInPos, 0});
  }

  void AddServiceLine(const QString& service, int naechst, const char* kind, double zeit,
                      double preis1) {
    lma_->Clear();
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", service.toStdString());
    lma_->SetFieldValue("Naechst", int64_t(naechst));
    lma_->SetFieldValue("ST_Art", std::string(kind));
    lma_->SetFieldValue("Konto", std::string("K") + std::to_string(naechst));
    lma_->SetFieldValue("Zeit1", zeit);
    lma_->SetFieldValue("Preis1_1", preis1);
    lma_->SetFieldValue("Menge1", 2.0);
    ASSERT_EQ(lma_->Insert(), 0);
  }

  // The PMA lines stored for the position, in key order.
  std::vector<std::vector<double>> StoredLines(std::vector<QString>* kinds = nullptr) {
    // Starts at the first key not below the project number and walks on until another project or
    // the end. Only the project is compared, so lines of every position in it would be returned;
    // the tests here have just one. The kinds are appended to the caller's list, which is not
    // emptied first.
    std::vector<std::vector<double>> lines;
    pma_->Clear();
    pma_->SetIndexNumber(0);
    pma_->SetFieldValue("KommNr", Key().toStdString());
    int16_t status = pma_->GetGreaterOrEqual();
    while (status == 0 && Trimmed(*pma_, "KommNr") == Key().trimmed()) {
      lines.push_back({Real(*pma_, "Preis1_1"), Real(*pma_, "Preis1_2"), Real(*pma_, "Preis1_3"),
                       Real(*pma_, "Menge3"), Real(*pma_, "Zeit2")});
      if (kinds) kinds->push_back(Trimmed(*pma_, "Art1"));
      status = pma_->GetNext();
    }
    return lines;
  }

  TPos_Kalk kalk_{calc::KalkSettings{}};
  std::unique_ptr<TVAccess> lei_, frm_, lma_, pma_;
  uint32_t position_ = 0;
};

TEST_F(TakeOverTest, AFreeItemSplitsItsTextAndFixesItsPricesByUnitAndPrice) {
  // The project says the price is not fixed, so a True found later comes from the item itself. The
  // wage 48 and the factor 1.25 are values that can only reach STDLOHN2 and FAKTOR23 of the
  // position from here.
  SetProject({{"FESTON1", std::string("False")}, {"ANGEBLOHN2", 48.0}, {"FAKTOR23", 1.25}});
  struct Case {
    const char* what;
    const char* text;
    const char* unit;
    double price, net;
    const char* bez1;
    const char* bez2;
    bool fixed;
  };
  const Case cases[] = {
      {"no carriage return", "Wand streichen", "m2", 0, 0, "Wand streichen", "", false},
      {"split at the first CR", "Wand\r streichen\rinnen ", "m2", 0, 0, "Wand", "streichen\rinnen",
       false},
      {"percent", "Zuschlag", "%", 0, 0, "Zuschlag", "", true},
      {"percent of a time", "Zeitzuschlag", "%Z", 0, 0, "Zeitzuschlag", "", false},
      {"a price without net", "Pauschal", "psch", 12.5, 0, "Pauschal", "", true},
      {"a price with net", "Mit Netto", "St", 12.5, 3, "Mit Netto", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTakeOverItem item;
    item.kind = QChar();
    item.text = QString::fromLatin1(c.text);
    item.unit = QString::fromLatin1(c.unit);
    item.price = c.price;
    item.net = c.net;
    item.quantity = 4;
    item.account = QStringLiteral("FREI");
    const TTakeOverResult result = Take(item);
    ASSERT_EQ(result.outcome, TTakeOverResult::Written);
    EXPECT_EQ(result.line1, QString::fromLatin1(c.bez1));
    EXPECT_EQ(result.line2, QString::fromLatin1(c.bez2));
    TVAccess& pos = *pos_;
    EXPECT_EQ(Trimmed(pos, "POSBEZ1"), QString::fromLatin1(c.bez1));
    // One price and one net of the item have to arrive in all three levels, the net in the fifth
    // cost kind.
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(Trimmed(pos, "FESTON" + std::to_string(n)), c.fixed ? u"True" : u"False") << n;
      EXPECT_EQ(Real(pos, "PREIS" + std::to_string(n)), c.price) << n;
      EXPECT_EQ(Real(pos, "NETTO5" + std::to_string(n)), c.net) << n;
    }
    EXPECT_EQ(Real(pos, "STDLOHN2"), 48);
    EXPECT_EQ(Real(pos, "FAKTOR23"), 1.25);
    EXPECT_EQ(Trimmed(pos, "EM"), QString::fromLatin1(c.unit));
    EXPECT_EQ(Real(pos, "MENGE01"), 4);
    EXPECT_EQ(Trimmed(pos, "POS_KONTO"), u"FREI");
    EXPECT_EQ(Trimmed(pos, "KZ"), u"P") << "the record stays a position";
  }
}

TEST_F(TakeOverTest, TheServiceNumberGivesThePositionNumber) {
  struct Case {
    const char* service;
    const char* number;
  };
  // A number of up to ten characters is taken whole. 12.345.678901 has thirteen, so the part up to
  // the first dot goes and the ten characters 345.678901 remain. Eleven digits without a dot
  // cannot be shortened this way and give an empty number.
  for (const Case& c : {Case{"1234567890", "1234567890"}, Case{"12.345.678901", "345.678901"},
                        Case{"12345678901", ""}})
    EXPECT_EQ(editor::NumberFromServiceNumber(QString::fromLatin1(c.service)),
              QString::fromLatin1(c.number))
        << c.service;

  lei_->Clear();
  lei_->SetFieldValue("L_Konto", std::string("12.345.678901"));
  lei_->SetFieldValue("Bezeichn", std::string("Leitung verlegen"));
  // The leading blanks are there to be removed: line2 is compared as it is, whereas line1 is
  // trimmed by the test before comparing.
  lei_->SetFieldValue("Bez2", std::string("  unter Putz"));
  ASSERT_EQ(lei_->Insert(), 0);
  TTakeOverItem item;
  item.kind = u'S';
  item.account = QStringLiteral("12.345.678901");
  item.numberFromService = true;
  item.quantity = 3;
  const TTakeOverResult result = Take(item);
  ASSERT_EQ(result.outcome, TTakeOverResult::Written) << AllMessages().toStdString();
  EXPECT_TRUE(result.found);
  EXPECT_EQ(result.number, u"345.678901");
  EXPECT_EQ(result.line1.trimmed(), u"Leitung verlegen");
  EXPECT_EQ(result.line2, u"unter Putz");
  EXPECT_EQ(result.longText, TTakeOverResult::CatalogueLongText);
  EXPECT_EQ(result.textKey.trimmed(), u"12.345.678901");
  EXPECT_EQ(Real(*pos_, "MENGE01"), 3);

  // The same item without the flag still finds its service but must report no number.
  item.numberFromService = false;
  EXPECT_TRUE(Take(item).number.isEmpty());
}

TEST_F(TakeOverTest, AServicePartsListLineGetsItsWagePriceFromThePositionRate) {
  // GEMKOSTEN is the surcharge in the expected wage price: 30 minutes at a rate of 60 an hour are
  // 30, and 10 percent more makes 33.
  SetProject({{"GEMKOSTEN", 10.0}, {"GEMKOSTENDM", 0.0}});
  Change(position_, {{"STDLOHN1", 60.0}, {"STDLOHN2", 60.0}, {"STDLOHN3", 60.0}});
  AddServiceLine(QStringLiteral("S1"), 1, "M", 30, 5);
  AddServiceLine(QStringLiteral("S1"), 2, "L", 30, 7);
  AddServiceLine(QStringLiteral("S2"), 1, "M", 30, 9);  // another service: not copied

  for (const bool stlPreisInPos : {false, true}) {
    SCOPED_TRACE(stlPreisInPos ? "prices as they are" : "wage from the position's rate");
    // Called directly rather than through Take, so no service record is needed in the catalogue
    // and the returned status can be checked by itself.
    ASSERT_EQ(editor::CopyServicePartsList(Views(), u'S', QStringLiteral("S1"), stlPreisInPos), 0);
    std::vector<QString> kinds;
    const auto lines = StoredLines(&kinds);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(kinds, (std::vector<QString>{QStringLiteral("M"), QStringLiteral("L")}));
    // With the option set the line keeps its own 5. Without it the 5 is replaced by 33, not added
    // to it.
    const double material = stlPreisInPos ? 5 : 33;
    // The values are the three prices, Menge3 and Zeit2. The source line had only its first price,
    // its Menge1 of 2 and its Zeit1 of 30, so the copy spreads the price over the levels and moves
    // the other two to other fields.
    EXPECT_EQ(lines[0], (std::vector<double>{material, material, material, 2, 30}));
    EXPECT_EQ(lines[1], (std::vector<double>{7, 7, 7, 2, 30})) << "a wage kind keeps its price";
    // Emptied again for the next round.
    pma_->Clear();
    // Every turn searches again, since the record found before has been deleted. The ASSERT on
    // Delete also ends the loop if a line cannot be removed. Lines left over would clash with the
    // keys of the second round.
    pma_->SetFieldValue("KommNr", Key().toStdString());
    while (pma_->GetGreaterOrEqual() == 0 && Trimmed(*pma_, "KommNr") == Key().trimmed())
      ASSERT_EQ(pma_->Delete(), 0);
  }
}

TEST_F(TakeOverTest, AFailedPartsListInsertStopsTheCopyWithItsStatus) {
  AddServiceLine(QStringLiteral("S1"), 1, "M", 30, 5);
  AddServiceLine(QStringLiteral("S1"), 2, "M", 30, 5);
  // A line of the position is stored under the key the first copied line takes.
  TVAccess& pos = Read(position_);
  // The key is made of project, lot, title, position number and line number. The title is ten
  // blanks because the position was added without one, and Naechst 1 matches the first line of the
  // service.
  pma_->Clear();
  pma_->SetFieldValue("KommNr", Key().toStdString());
  pma_->SetFieldValue("Losnr", Trimmed(pos, "LOSNR").toStdString());
  pma_->SetFieldValue("Titel", std::string(10, ' '));
  pma_->SetFieldValue("PosNR", pos.FieldText("POSNR"));
  pma_->SetFieldValue("Naechst", int64_t(1));
  ASSERT_EQ(pma_->Insert(), 0);

  // The service must be in the catalogue here, because Take has to find it before it goes on to
  // the parts list.
  lei_->Clear();
  lei_->SetFieldValue("L_Konto", std::string("S1"));
  ASSERT_EQ(lei_->Insert(), 0);
  TTakeOverItem item;
  item.kind = u'S';
  item.account = QStringLiteral("S1");
  const TTakeOverResult result = Take(item);
  // The flag is true although the copy failed; it tells that a copy was attempted, and the status
  // tells how it ended. The one line counted below is the one stored beforehand.
  EXPECT_TRUE(result.partsListCopied);
  EXPECT_EQ(result.partsListStatus, 5) << "duplicate key";
  EXPECT_EQ(StoredLines().size(), 1u) << "nothing after the failed insert";
}

TEST_F(TakeOverTest, AnItemNotInTheCatalogueLeavesThePositionAsItWas) {
  frm_->Clear();
  frm_->SetFieldValue("F_KONTO", std::string("F1"));
  ASSERT_EQ(frm_->Insert(), 0);
  TVAccess& pos = Read(position_);
  // A copy of the bytes, since the view's buffer is the very thing the take-over may write into.
  // Comparing whole records notices a change in any field, not only in those a test would think
  // of.
  const std::vector<uint8_t> before(pos.RecordBuffer(), pos.RecordBuffer() + pos.BufferSize());
  struct Case {
    const char* what;
    QChar kind;
    const char* account;
  };
  // F1 is in the catalogue, so the first case fails for its account and not for an empty file, and
  // the last one fails for its kind although the account exists.
  for (const Case& c : {Case{"unknown outside service", u'F', "NOPE"},
                        Case{"outside service without account", u'F', ""},
                        Case{"device without a catalogue", u'G', "G1"},
                        Case{"a kind that is not taken", u'Q', "F1"}}) {
    SCOPED_TRACE(c.what);
    TTakeOverItem item;
    item.kind = c.kind;
    item.account = QString::fromLatin1(c.account);
    item.text = QStringLiteral("Nicht übernehmen");
    item.quantity = 7;
    TTakeOverViews views = Views();
    const TTakeOverResult result = editor::WriteItemIntoPosition(kalk_, views, item, {});
    EXPECT_NE(result.outcome, TTakeOverResult::Written);
    EXPECT_EQ(std::memcmp(before.data(), pos.RecordBuffer(), before.size()), 0);
  }
  // The counterpart to the refused cases: a material may be missing from the catalogue and is
  // still written, with found left false. Its net goes to the second cost kind and its time to
  // ZEIT13.
  TTakeOverItem free;
  free.kind = u'M';
  free.account = QStringLiteral("M-FREI");
  free.text = QStringLiteral("Freies Material");
  free.net = 4;
  free.time = 12;
  free.unit = QStringLiteral(" m ");
  const TTakeOverResult result = Take(free);
  EXPECT_EQ(result.outcome, TTakeOverResult::Written) << "a material not found is a free one";
  EXPECT_FALSE(result.found);
  EXPECT_EQ(Trimmed(*pos_, "KENNUNG"), u"M");
  EXPECT_EQ(Trimmed(*pos_, "EM"), u"m") << "an imported article keeps its unit";
  EXPECT_EQ(Real(*pos_, "NETTO22"), 4);
  EXPECT_EQ(Real(*pos_, "ZEIT13"), 12);
}

// ---- The pick in the editor window

class TakeOverWindowTest : public editor_test::EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // Registered before any editor is made, so that the pages can build position bands for the
    // chain's records.
    editor::RegisterPosBand();
    projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 1, 1);
    // Positions 10 and 20 without a text.
    chain_ = AddPositionChain(2, [](int i, TVAccess& pos) {
      pos.SetFieldValue("POSNR",
                        TControllKeys::JustifyKey(QString::number(i * 10), 10).toStdString());
      pos.SetFieldValue("POSBEZ1", std::string());
    });
  }

  // The offer opened in a shown window of 900 by 700, its first page made.
  editor::TPageEditor& OpenEditor() {
    // The project is opened before page 1 is made, as the page takes its bands from it. The
    // reference belongs to the fixture, and PositionBands relies on the fixture's editor, so this
    // has to run first.
    editor::TPageEditor& editor = NewEditor(Services(), QSize(900, 700));
    editor.show();
    OpenTheProject(editor);
    editor.PageOKTerminate();
    editor.MakePage(1, false);
    return editor;
  }

  // Keeps the order of the page, so an index tells where a position stands among the positions.
  // The pointers belong to the page; fetch the list anew after an insert.
  std::vector<editor::TWKPosBand*> PositionBands() const {
    std::vector<editor::TWKPosBand*> bands;
    for (editor::TWKCustomBand* band : editor_->ActivePage()->Bands)
      if (auto* b = dynamic_cast<editor::TWKPosBand*>(band)) bands.push_back(b);
    return bands;
  }

  std::vector<uint32_t> chain_;
};

TEST_F(TakeOverWindowTest, APickBecomesANewStoredPositionBehindTheActiveBand) {
  editor::TPageEditor& editor = OpenEditor();
  ASSERT_EQ(PositionBands().size(), 2u);
  // Bands are addressed by the position of their record. With the first one active, the new band
  // must come between the two, which is why it is looked for at index 1 below.
  editor.SetActiveBandOfs(int(chain_[0]));
  TTakeOverItem item;
  item.kind = u' ';
  item.text = QStringLiteral("Fenster putzen\rbeidseitig");
  item.unit = QStringLiteral("St");
  item.price = 8.5;
  item.quantity = 6;
  editor::TPosImportCounters counters;
  // The editor holds a plain pointer to this local and lives longer than the test body, so the
  // pointer is taken back at the end.
  editor.ImportCounters = &counters;
  editor.PickFromSearch(nullptr, item);

  const std::vector<editor::TWKPosBand*> bands = PositionBands();
  ASSERT_EQ(bands.size(), 3u) << AllMessages().toStdString();
  editor::TWKPosBand* taken = bands[1];
  ASSERT_NE(taken->Selbst, 0);
  EXPECT_TRUE(taken->Selected);
  EXPECT_EQ(editor.FirstInsertedRecord, uint32_t(taken->Selbst));
  EXPECT_EQ(counters.taken, 1);
  EXPECT_TRUE(counters.inserted);
  // Read from the file again, so the checks below see what was stored and not what the band or a
  // buffer still holds.
  pos_->SetPosition(uint32_t(taken->Selbst));
  ASSERT_EQ(pos_->GetDirect(), 0);
  EXPECT_EQ(Trimmed(*pos_, "POSBEZ1"), u"Fenster putzen");
  EXPECT_EQ(Trimmed(*pos_, "POSBEZ2"), u"beidseitig");
  EXPECT_EQ(Trimmed(*pos_, "EM"), u"St");
  EXPECT_EQ(Real(*pos_, "MENGE01"), 6);
  EXPECT_EQ(Real(*pos_, "PREIS1"), 8.5);
  EXPECT_EQ(Trimmed(*pos_, "FESTON1"), u"True");
  // The price of 8.5 came without a net and is therefore fixed: 8.5 x 6 = 51.
  EXPECT_EQ(Real(*pos_, "GESAMT"), 51);
  EXPECT_EQ(Trimmed(*pos_, "KZ"), u"P");
  EXPECT_EQ(projects::fields::Whole(*pos_, "VOR"), chain_[0]) << "linked behind the active band";
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  editor.ImportCounters = nullptr;
}

}  // namespace

namespace {

TEST_F(TakeOverWindowTest, AnImportedTitleOrLotBecomesANewBandWithItsText) {
  editor::TPageEditor& editor = OpenEditor();
  editor::TPosImportCounters counters;
  editor.ImportCounters = &counters;
  struct Case {
    const char* kind;
    const char* field;
    const char* view;
  };
  for (const Case& c : {Case{"T", "T_BEZ1", "POSTITEL"}, Case{"L", "L_BEZ1", "POSLOS_Erf"}}) {
    SCOPED_TRACE(c.kind);
    // Set again in each round, because the band inserted before has become the active one.
    editor.SetActiveBandOfs(int(chain_[1]));
    const int bandsBefore = editor.ActivePage()->BandCount();
    editor.InsertImportedBand(0, 0, QStringLiteral("Erdgeschoss"), QString(),
                              QString::fromLatin1(c.kind));
    ASSERT_EQ(editor.ActivePage()->BandCount(), bandsBefore + 1) << AllMessages().toStdString();
    editor::TWKCustomBand* band = editor.GetActiveBand(false);
    ASSERT_TRUE(band);
    ASSERT_NE(band->Selbst, 0);
    // Titles and lots have views of their own, so the record is read through the one that belongs
    // to the kind, at the position the new band carries.
    TVAccess& view = *editor.View(QString::fromLatin1(c.view));
    view.SetPosition(uint32_t(band->Selbst));
    ASSERT_EQ(view.GetDirect(), 0);
    EXPECT_EQ(Trimmed(view, c.field), u"Erdgeschoss");
  }
  EXPECT_EQ(counters.taken, 2);
  const int bandsBefore = editor.ActivePage()->BandCount();
  // Neither the page nor the counter may move for a kind that is neither title nor lot; the
  // counter stays at the 2 from the rounds above.
  editor.InsertImportedBand(0, 0, QStringLiteral("Nichts"), QStringLiteral("K1"),
                            QStringLiteral("X"));
  EXPECT_EQ(editor.ActivePage()->BandCount(), bandsBefore) << "another kind makes no band";
  EXPECT_EQ(counters.taken, 2);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  editor.ImportCounters = nullptr;
}

}  // namespace
