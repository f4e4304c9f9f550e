// The search dialog offscreen on real engine files: what each kind takes over, the caller's second
// address view, a row whose record went away, the search fields of each kind, the start text, the
// zoom, the address panel's note colour and the material panel's gross prices with the currency
// switch; and the address window's copy buttons taking the address chosen in it over.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "WKNumericEdit.h"
#include "masterdata/core/AddressFile.h"
#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/tests/AddressFormsFixture.h"
#include "search/forms/SearchDialog.h"

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// Compared word for word with the message box text in the test of the deleted record, so a change
// to the dialog's wording has to be made here too.
const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// The two halves name the same table: the name picks the view's layout, the number is what
// OpenTable opens that view under. They have to be changed together.
struct KindTable {
  TableId number;
  const char* table;
};

// Gives the table for a kind letter. 'F' has no case of its own: it falls to default, as does any
// other letter, so a mistyped kind quietly works on FRM_Table instead of failing.
KindTable TableOf(char art) {
  switch (art) {
    case 'D':
      return {kTableCustomer, "DEB_Table"};
    case 'K':
      return {kTableSupplier, "KRE_Table"};
    case 'P':
      return {kTableStaff, "PER_Table"};
    case 'M':
      return {kTableMaterial, "MAT_Table"};
    case 'S':
      return {kTableService, "LEI_Table"};
    case 'G':
      return {kTableDevice, "GER_Table"};
    default:
      return {kTableOutsideService, "FRM_Table"};
  }
}

// Holds one dialog at a time. Tests add records first, then call Show, type or press keys, and
// read the results from the dialog object, which stays alive after it has closed. Records are not
// removed between the rounds of a loop inside a test, so each round needs an account of its own or
// has to delete its record.
class SearchDialogTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // The firm settings belong to controll_ and tests overwrite tax rate, euro rate and currency
    // in them. They are kept here and replaced by defaults, so that a test starts from known
    // values whatever was loaded.
    saved_ = controll_.Firm().Settings;
    controll_.Firm().Settings = TFirmSettings();
    controll_.Firm().Settings.MwStS[0] = 19;
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
  }
  void TearDown() override {
    // The dialog works on controll_, so it goes before the settings are put back and before the
    // base class tears its part down.
    dialog_.reset();
    controll_.Firm().Settings = saved_;
    DataFilesTest::TearDown();
  }

  // A record of the kind's table; its position.
  uint32_t Add(char art, const Fields& fields) {
    // Writes through a view of its own, independent of the dialog's. Failures are reported with
    // EXPECT because ASSERT cannot be used in a function returning a value; after a failed insert
    // the returned position means nothing. The position identifies the record later, in Delete and
    // in comparisons with list rows.
    const KindTable t = TableOf(art);
    auto view = View(t.table);
    EXPECT_TRUE(controll_.OpenTable(t.number, *view)) << AllMessages().toStdString();
    view->Clear();
    // Every value goes in as text, numbers with a decimal comma included ("2,5"). The explicit
    // std::string selects the text form of SetFieldValue, which is also called with an integer
    // further down.
    for (const auto& [field, value] : fields) view->SetFieldValue(field, std::string(value));
    EXPECT_EQ(view->Insert(), 0) << art;
    return view->Position();
  }

  // Removes the record behind the dialog's back, through a separate view, so a list already filled
  // keeps its row. A failing ASSERT leaves only this function; the calling test runs on.
  void Delete(char art, uint32_t position) {
    const KindTable t = TableOf(art);
    auto view = View(t.table);
    ASSERT_TRUE(controll_.OpenTable(t.number, *view));
    // Delete works on the current record, so the record at the position has to be read first.
    view->SetPosition(position);
    ASSERT_EQ(view->GetDirect(), 0);
    ASSERT_EQ(view->Delete(), 0);
  }

  // Art, StartText and ZielTabelle are set before show(), so that the dialog has them when it
  // builds its fields and list. Assigning dialog_ destroys the previous dialog, so a reference
  // from an earlier call, and any child widget pointer taken from it, is dead after the next Show.
  TSearchDialog& Show(char art, const QString& start = {}, TVAccess* target = nullptr) {
    dialog_ = std::make_unique<TSearchDialog>(controll_);
    dialog_->Art = art;
    dialog_->StartText = start;
    dialog_->ZielTabelle = target;
    dialog_->show();
    dialog_->activateWindow();
    // Focus events reach only widgets of the active window, and entering a search field is what
    // switches the dialog's key. Without the wait, the setFocus calls of the tests could come too
    // early to have that effect.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }

  // Types into search field n as the user does.
  void Type(int n, const QString& text) {
    // Focus comes before the keys because entering a field empties all four and switches the list
    // to that field's key. If the field already has the focus, Qt sends no new focus event, and
    // the keys are added to the text it holds.
    QLineEdit* field = dialog_->SearchField(n);
    field->setFocus();
    QTest::keyClicks(field, text);
  }

  // Index 0 is Ergebnis1 and index 13 is Ergebnis14, so expected lists need exactly 14 entries,
  // with "" for each result the kind leaves empty.
  QStringList Results() const {
    const TSearchDialog& d = *dialog_;
    return {d.Ergebnis1,  d.Ergebnis2,  d.Ergebnis3,  d.Ergebnis4, d.Ergebnis5,
            d.Ergebnis6,  d.Ergebnis7,  d.Ergebnis8,  d.Ergebnis9, d.Ergebnis10,
            d.Ergebnis11, d.Ergebnis12, d.Ergebnis13, d.Ergebnis14};
  }

  TFirmSettings saved_;
  std::unique_ptr<TSearchDialog> dialog_;
};

// Shared base record, copied where a test needs a variant. Konto has to stay the second entry,
// since the note test replaces plain[1] to get another account. I_Hinweis is left out on purpose
// of the data: with it absent, the internal note counts as not flagged.
const Fields kCustomer = {{"KZ", "D"},
                          {"Konto", "10001"},
                          {"Key", "MUELLER"},
                          {"Anrede", "Herrn"},
                          {"Bezeichn", "Max Müller"},
                          {"Branche", "Elektro"},
                          {"Strasse", "Hauptstr. 1"},
                          {"Ort", "12345 Stadt"},
                          {"Telefon", "0123"},
                          {"Rabatt1", "2,5"},
                          {"Rabatt2", "3"},
                          {"Rabatt3", "4"},
                          {"KundenStdLohn", "45"},
                          {"Postfach", "PF 7"},
                          {"Zahlung", "0210"},
                          {"Faellig", "30"},
                          {"Ansprech", "Frau Roth"},
                          {"Bemerkung", "zahlt pünktlich"},
                          {"Interner_Hinweis", "nur gegen Vorkasse"}};

// Types the full account and presses Return in the field, then compares what the dialog hands
// over. The same result position means different things by kind: Ergebnis5 is Branche for 'D',
// Strasse for 'P' and Einheit for 'S'.
TEST_F(SearchDialogTest, EachKindTakesItsFieldsOver) {
  // A string of length one holding a null character, which is not equal to an empty string.
  // Suppliers are the exception to it: they hand over KreKennung itself, "" when the record has
  // none and "G" in the second supplier case.
  const QString marker(QChar(0));
  const struct {
    char art;
    Fields record;
    QStringList results;
    QString zahlung;
    int faellig;
    QString kennung;
  } cases[] = {
      {'D',
       kCustomer,
       {"10001", "MUELLER", "Herrn", "Max Müller", "Elektro", "Hauptstr. 1", "12345 Stadt", "0123",
        "2,5", "3", "4", "45", "PF 7", ""},
       "0210",
       30,
       marker},
      // Without Faellig and KreKennung.
      {'K',
       {{"KZ", "K"},
        {"Konto", "70001"},
        {"Key", "GROSS"},
        {"Anrede", "Firma"},
        {"Bezeichn", "Großhandel"},
        {"Branche", "Elektro"},
        {"Strasse", "Am Hafen 2"},
        {"Ort", "20000 Hafen"},
        {"Telefon", "040"},
        {"Postfach", "PF 9"},
        {"KZahlung", "0314"},
        {"Rabatt1", "5"}},
       {"70001", "GROSS", "Firma", "Großhandel", "Elektro", "Am Hafen 2", "20000 Hafen", "040", "",
        "", "", "", "PF 9", ""},
       "0314",
       0,
       ""},
      {'K',
       {{"KZ", "K"}, {"Konto", "70002"}, {"Key", "ZWEI"}, {"KreKennung", "G"}},
       {"70002", "ZWEI", "", "", "", "", "", "", "", "", "", "", "", ""},
       "",
       0,
       "G"},
      {'P',
       {{"KZ", "P"},
        {"Konto", "90001"},
        {"Key", "SCHMIDT"},
        {"Anrede", "Herr"},
        {"Bezeichn", "Karl Schmidt"},
        {"Branche", "Monteur"},
        {"Strasse", "Weg 3"},
        {"Ort", "30000 Dorf"},
        {"Telefon", "0555"}},
       {"90001", "SCHMIDT", "Herr", "Karl Schmidt", "Weg 3", "30000 Dorf", "0555", "", "", "", "",
        "", "", ""},
       "",
       0,
       marker},
      {'M',
       {{"M_Konto", "4711"},
        {"Key", "KABEL"},
        {"Bezeichn", "Kabel"},
        {"Bez2", "NYM 3x1,5"},
        {"Bez3", "grau"},
        {"Gruppe", "KAB"},
        {"Verkauf", "100"},
        {"Einkauf", "60,5"},
        {"ErloesKto", "8400"},
        {"Preiseinheit", "1"},
        {"Einheit", "m"},
        {"Warengr", "WG1"},
        {"Rabattgr", "RG2"}},
       {"4711", "KABEL", "Kabel", "NYM 3x1,5", "grau", "KAB", "100", "60,5", "8400", "1", "m",
        "WG1", "RG2", ""},
       "",
       0,
       marker},
      {'S',
       {{"L_Konto", "100"},
        {"Key", "MONTAGE"},
        {"Bezeichn", "Montage"},
        {"Bez2", "Steckdose"},
        {"Einheit", "Stk"},
        {"Gruppe", "MO"},
        {"Zeit1", "60"},
        {"Netto1", "10"},
        {"Netto2", "20"},
        {"Netto3", "30"},
        {"Netto4", "40"},
        {"Netto5", "50"},
        {"VK", "150"}},
       {"100", "MONTAGE", "Montage", "Steckdose", "Stk", "MO", "60", "10", "20", "30", "40", "50",
        "150", ""},
       "",
       0,
       marker},
      {'G',
       {{"G_KONTO", "G1"}, {"KEY", "BAGGER"}, {"BEZEICHN", "Bagger"}, {"BEZ2", "klein"}},
       {"G1", "BAGGER", "Bagger", "klein", "", "", "", "", "", "", "", "", "", ""},
       "",
       0,
       marker},
      {'F',
       {{"F_KONTO", "F1"},
        {"KEY", "GERUEST"},
        {"BEZEICHN", "Gerüst"},
        {"BEZ2", "stellen"},
        {"LTEXT01", "t1"},
        {"LTEXT02", "t2"},
        {"LTEXT03", "t3"},
        {"LTEXT04", "t4"},
        {"LTEXT05", "t5"},
        {"LTEXT06", "t6"},
        {"LTEXT07", "t7"},
        {"LTEXT08", "t8"},
        {"LTEXT09", "t9"},
        {"LTEXT10", "t10"}},
       {"F1", "GERUEST", "Gerüst", "stellen", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9",
        "t10"},
       "",
       0,
       marker},
  };
  // results[0] serves three times: as trace name, as the text to search for and as the expected
  // Ergebnis1. Both supplier records are in the table in the later 'K' round, so the account typed
  // has to tell them apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.results[0].toStdString());
    Add(c.art, c.record);
    TSearchDialog& d = Show(c.art);
    Type(1, c.results[0]);
    QTest::keyClick(d.SearchField(1), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    // A take-over also ends with Rejected, just as leaving does. A caller can therefore tell the
    // two apart only by the result fields, not by the dialog's result code.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(Results(), c.results);
    EXPECT_EQ(d.ErgZahlung, c.zahlung);
    EXPECT_EQ(d.ErgFaellig, c.faellig);
    EXPECT_EQ(d.ErgKennung, c.kennung);
  }
  // Checked once after the loop, so it covers all kinds: no round may have raised a message.
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// Each way gets a fresh dialog, so empty results cannot be left over from clearing in an earlier
// round.
TEST_F(SearchDialogTest, LeavingWithoutATakeOverLeavesEveryResultEmpty) {
  Add('D', kCustomer);
  const struct {
    const char* way;
    std::function<void(TSearchDialog&)> leave;
  } ways[] = {
      {"Beenden", [](TSearchDialog& d) { d.findChild<QPushButton*>("BBeenden")->click(); }},
      {"Escape in Edit971",
       [](TSearchDialog& d) { QTest::keyClick(d.SearchField(1), Qt::Key_Escape); }},
      {"Escape in the list",
       [](TSearchDialog& d) {
         d.List()->SetFocus();
         QTest::keyClick(d.List()->ListBox(), Qt::Key_Escape);
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    TSearchDialog& d = Show('D');
    // Makes sure there was a row that could have been taken over; with an empty list the checks
    // below would pass without proving anything.
    ASSERT_EQ(d.List()->Rows().size(), 1u);
    w.leave(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    for (const QString& r : Results()) EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(d.ErgKennung.isEmpty());
    EXPECT_EQ(d.ErgFaellig, 0);
  }
}

// With ZielTabelle set, the caller reads the record from its own view, so the dialog only
// positions that view and fills Ergebnis1 and Ergebnis2. The fields that stay empty here are
// filled for the same kind when no target is given.
TEST_F(SearchDialogTest, TheTargetViewStandsOnTheChoiceAndGivesOnlyAccountAndKey) {
  Add('D', kCustomer);
  const uint32_t second = Add('D', {{"KZ", "D"}, {"Konto", "10002"}, {"Key", "ZWEI"}});
  auto target = View("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *target));
  TSearchDialog& d = Show('D', {}, target.get());
  // The second row chosen in the list.
  d.List()->SetFocus();
  // The list starts on 10001, in account order, so one Down reaches 10002. Choosing the first row
  // would not show whether the target view was really moved to the choice.
  QTest::keyClick(d.List()->ListBox(), Qt::Key_Down);
  QTest::keyClick(d.List()->ListBox(), Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(target->Position(), second);
  EXPECT_EQ(d.Ergebnis1, QStringLiteral("10002"));
  EXPECT_EQ(d.Ergebnis2, QStringLiteral("ZWEI"));
  EXPECT_TRUE(d.Ergebnis3.isEmpty());
  EXPECT_TRUE(d.ErgZahlung.isEmpty());
}

TEST_F(SearchDialogTest, ARowWhoseRecordWentAwayTakesNothingAndTheDialogStays) {
  auto target = View("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *target));
  // Runs the same steps with and without a target view. The cast is needed because a braced list
  // in a range-for must have one element type, which nullptr and a pointer together do not give.
  for (TVAccess* t : {static_cast<TVAccess*>(nullptr), target.get()}) {
    SCOPED_TRACE(t ? "with a target view" : "without");
    // Messages pile up over both rounds; without clearing, the second would count two instead of
    // one.
    messages_->Clear();
    // The record can be added again with the same account because the previous round deleted it,
    // and the list again has exactly one row.
    const uint32_t position = Add('D', kCustomer);
    TSearchDialog& d = Show('D', {}, t);
    ASSERT_EQ(d.List()->Rows().size(), 1u);
    // The order matters: the list is filled while the record exists and the record is deleted
    // afterwards, so the row still shown points to nothing when the button tries to read it.
    Delete('D', position);
    d.findChild<QPushButton*>("BUebernehmen")->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text, kNotFound);
    for (const QString& r : Results()) EXPECT_TRUE(r.isEmpty());
    // The dialog stayed open, so it has to be closed here before the next round builds another.
    d.reject();
  }
}

// Labels, widths and lengths run in parallel, entry n - 1 belonging to search field n. Kinds with
// two fields give four labels but only two widths and lengths.
TEST_F(SearchDialogTest, TheSearchFieldsFollowTheKind) {
  const struct {
    char art;
    QStringList labels;  // empty: hidden
    std::vector<int> widths;
    std::vector<int> lengths;
    const char* caption;
  } cases[] = {
      {'D',
       {"Kontonr.:", "Suchbegriff:", "Straße:", "PLZ/Ort:"},
       {80, 220, 220, 220},
       {10, 30, 30, 30},
       "Kundenadressen suchen"},
      {'K',
       {"Kontonr.:", "Suchbegriff:", "Straße:", "PLZ/Ort:"},
       {80, 220, 220, 220},
       {10, 30, 30, 30},
       "Lieferantenadressen suchen"},
      {'P',
       {"Kontonr.:", "Suchbegriff:", "Straße:", "PLZ/Ort:"},
       {80, 220, 220, 220},
       {10, 30, 30, 30},
       "Monteur suchen"},
      {'M',
       {"Kontonr.:", "Suchbegriff:", "Lagerplatz:", "EAN-Nummer:"},
       {115, 220, 80, 115},
       {15, 30, 10, 15},
       "Material suchen"},
      {'S', {"Kontonr.:", "Suchbegriff:", "", ""}, {115, 220}, {15, 30}, "Leistung suchen"},
      {'G', {"Kontonr.:", "Suchbegriff:", "", ""}, {115, 220}, {15, 30}, "Geräte suchen"},
      {'F', {"Kontonr.:", "Suchbegriff:", "", ""}, {80, 220}, {10, 30}, "Fremdleistungen suchen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    TSearchDialog& d = Show(c.art);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
    for (int n = 1; n <= 4; ++n) {
      const QString label = c.labels[n - 1];
      EXPECT_EQ(d.SearchField(n)->isVisible(), !label.isEmpty()) << n;
      // Has to come before the width and length checks. For 'S' and n = 3 the label is empty and
      // widths has two entries, so widths[2] would read past its end.
      if (label.isEmpty()) continue;
      EXPECT_EQ(d.SearchLabel(n)->text(), label);
      EXPECT_EQ(d.SearchField(n)->width(), c.widths[size_t(n - 1)]);
      EXPECT_EQ(d.SearchField(n)->maxLength(), c.lengths[size_t(n - 1)]);
    }
    d.reject();
  }
}

// LastKey counts from 0 while the fields count from 1: field 2 gives key 1, field 1 key 0 and
// field 3 key 2.
TEST_F(SearchDialogTest, EnteringAFieldEmptiesAllFourAndListsItsKeyFromTheStart) {
  Add('D', kCustomer);
  Add('D', {{"KZ", "D"}, {"Konto", "10002"}, {"Key", "ALPHA"}});
  TSearchDialog& d = Show('D');
  Type(2, QStringLiteral("MU"));
  EXPECT_EQ(d.LastKey(), 1);
  // The list starts at the typed text and runs on from there. ALPHA sorts before MU and drops out,
  // which leaves MUELLER alone.
  ASSERT_EQ(d.List()->Rows().size(), 1u);
  Type(1, QStringLiteral("1"));
  EXPECT_TRUE(d.SearchField(2)->text().isEmpty());
  EXPECT_EQ(d.SearchField(1)->text(), QStringLiteral("1"));
  EXPECT_EQ(d.LastKey(), 0);
  d.SearchField(3)->setFocus();
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(d.SearchField(n)->text().isEmpty()) << n;
  EXPECT_EQ(d.LastKey(), 2);
  // No text is left after the change of field, so the list starts at the beginning of the new key
  // and shows both customers, including the one without a Strasse.
  EXPECT_EQ(d.List()->Rows().size(), 2u);
  // The account field holds at most 10 characters.
  d.SearchField(1)->setFocus();
  QTest::keyClicks(d.SearchField(1), QStringLiteral("123456789012"));
  EXPECT_EQ(d.SearchField(1)->text(), QStringLiteral("1234567890"));
}

TEST_F(SearchDialogTest, AStartTextIsTheAccountFieldsAndTheListStartsThere) {
  Add('D', kCustomer);
  const uint32_t second = Add('D', {{"KZ", "D"}, {"Konto", "10002"}, {"Key", "ZWEI"}});
  TSearchDialog& d = Show('D', QStringLiteral("10002"));
  EXPECT_EQ(d.SearchField(1)->text(), QStringLiteral("10002"));
  // An ASSERT, because front() on an empty list would be undefined.
  ASSERT_FALSE(d.List()->Rows().empty());
  EXPECT_EQ(d.List()->Rows().front().Position, second);
  // Return without any typing takes the first row, so the start text alone is enough to choose.
  // 10001 sorts before 10002 and would be the result if the list began at its top.
  QTest::keyClick(d.SearchField(1), Qt::Key_Return);
  EXPECT_EQ(d.Ergebnis2, QStringLiteral("ZWEI"));
}

// F2 toggles: zoomed, the splitter's second pane has size 0; pressed again, the first pane returns
// to kSplitterPosition. Comparing with the constant at both ends shows that the zoom leaves the
// normal division unchanged.
TEST_F(SearchDialogTest, F2InTheListZoomsItOverTheWholeDialogAndBack) {
  Add('D', kCustomer);
  TSearchDialog& d = Show('D');
  EXPECT_EQ(d.Splitter()->sizes()[0], TSearchDialog::kSplitterPosition);
  d.List()->SetFocus();
  QTest::keyClick(d.List()->ListBox(), Qt::Key_F2);
  EXPECT_TRUE(d.Zoomed());
  EXPECT_EQ(d.Splitter()->sizes()[1], 0);
  QTest::keyClick(d.List()->ListBox(), Qt::Key_F2);
  EXPECT_FALSE(d.Zoomed());
  EXPECT_EQ(d.Splitter()->sizes()[0], TSearchDialog::kSplitterPosition);
}

TEST_F(SearchDialogTest, TheAddressPanelShowsTheInternalNoteInRedOnlyWhenFlagged) {
  // Both records carry Bemerkung and Interner_Hinweis. Only I_Hinweis decides which of them field
  // 8 shows: "True" gives the internal note in red, its absence gives Bemerkung in another colour.
  Fields flagged = kCustomer;
  flagged.push_back({"I_Hinweis", "True"});
  Fields plain = kCustomer;
  // Entry 1 is Konto; the new value keeps the two customers apart, so each start text leads to its
  // own record.
  plain[1].second = "10002";
  const struct {
    Fields record;
    const char* account;
    const char* edit8;
    bool red;
  } cases[] = {{flagged, "10001", "nur gegen Vorkasse", true},
               {plain, "10002", "zahlt pünktlich", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    Add('D', c.record);
    TSearchDialog& d = Show('D', QString::fromLatin1(c.account));
    // Called directly, so that the panel is filled for the current row before it is read.
    d.ShowRecord();
    EXPECT_EQ(d.InfoEdit(2)->text(), QStringLiteral("Max Müller"));
    EXPECT_EQ(d.InfoEdit(7)->text(), QStringLiteral("Frau Roth"));
    EXPECT_EQ(d.InfoEdit(8)->text(), QString::fromUtf8(c.edit8));
    // Compares two truth values, so the plain record fails the test if its text is red, just as
    // the flagged one does if it is not.
    EXPECT_EQ(d.InfoEdit(8)->palette().color(QPalette::Text) == QColor(Qt::red), c.red);
    d.reject();
  }
}

// LTEXT01 to LTEXT05 go to fields 1 to 5; the remaining three are hidden for this kind. The first
// and last line are enough to show that the numbering is not shifted.
TEST_F(SearchDialogTest, ExternalServicesShowFiveTextLinesOnTheAddressPanel) {
  Add('F', {{"F_KONTO", "F1"}, {"LTEXT01", "eins"}, {"LTEXT05", "fünf"}});
  TSearchDialog& d = Show('F');
  d.ShowRecord();
  EXPECT_EQ(d.InfoEdit(1)->text(), QStringLiteral("eins"));
  EXPECT_EQ(d.InfoEdit(5)->text(), QStringLiteral("fünf"));
  for (int n = 6; n <= 8; ++n) EXPECT_FALSE(d.InfoEdit(n)->isVisible()) << n;
}

// Gross is net times (1 + rate / 100): 50 at 19 gives 59.5 and 200 at 7 gives 214. A rate of 0
// does not mean tax-free: the dialog then reckons with 19, so 100 still becomes 119.
TEST_F(SearchDialogTest, GrossPricesAddTheFirmsFirstRateAndFollowTheCurrency) {
  const struct {
    double rate;
    const char* sale;
    const char* purchase;
    double grossSale, grossPurchase;
  } cases[] = {{19, "100", "50", 119, 59.5}, {0, "100", "0", 119, 0}, {7, "200", "10", 214, 10.7}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    controll_.Firm().Settings.MwStS[0] = c.rate;
    // Kept in a named variable because Fields stores bare char pointers; the text has to live
    // until Add has copied it into a string. The accounts become M1, M2 and M3, and M1 is used
    // again after the loop.
    const std::string account = "M" + std::to_string(++n);
    Add('M', {{"M_Konto", account.c_str()},
              {"Verkauf", c.sale},
              {"Einkauf", c.purchase},
              {"Einheit", "m"}});
    TSearchDialog& d = Show('M', QString::fromStdString(account));
    d.ShowRecord();
    EXPECT_DOUBLE_EQ(d.GrossSale()->AsFloat(), c.grossSale);
    EXPECT_DOUBLE_EQ(d.GrossPurchase()->AsFloat(), c.grossPurchase);
    EXPECT_EQ(d.StockUnit()->text(), QStringLiteral("m"));
    d.reject();
  }

  // The currency button shows the amounts divided by the euro rate and back.
  controll_.Firm().Settings.MwStS[0] = 19;
  // With a rate of 2 the sale price of 100 shows as 50, and its gross price follows the shown
  // amount: 50 * 1.19 = 59.5. Switching back has to give 119 again, so the change must not lose
  // the stored amount.
  controll_.Firm().Settings.EuroKurs = 2;
  TSearchDialog& d = Show('M', QStringLiteral("M1"));
  d.ShowRecord();
  auto* sale = d.findChild<TWKNumericEdit*>(QStringLiteral("Verkauf"));
  ASSERT_NE(sale, nullptr);
  EXPECT_DOUBLE_EQ(sale->AsFloat(), 100);
  d.findChild<QToolButton*>(QStringLiteral("EuroButton"))->click();
  EXPECT_TRUE(d.EuroDisplay());
  EXPECT_DOUBLE_EQ(sale->AsFloat(), 50);
  EXPECT_DOUBLE_EQ(d.GrossSale()->AsFloat(), 59.5);
  d.ToggleCurrency();
  EXPECT_DOUBLE_EQ(d.GrossSale()->AsFloat(), 119);
  d.reject();

  // A firm showing euro starts in euro.
  controll_.Firm().Settings.Euro = true;
  // Bound to a new name because this Show destroys the dialog behind d, and the sale field with
  // it.
  TSearchDialog& e = Show('M', QStringLiteral("M1"));
  e.ShowRecord();
  EXPECT_TRUE(e.EuroDisplay());
  EXPECT_DOUBLE_EQ(e.findChild<TWKNumericEdit*>(QStringLiteral("Verkauf"))->AsFloat(), 50);
}

// The address window on a data directory with two customers, the first with an e-mail record,
// and a supplier; its copy buttons open the search dialog, answered from the test.
class CopyButtonTest : public masterdata_test::AddressFormsTest {
 protected:
  // The accounts matter to the test: with 10001 and 10005 in the file a new customer is offered
  // 10006, and with 70001 a new supplier 70002. Adding a higher account here changes the expected
  // numbers.
  void SetUp() override {
    AddressFormsTest::SetUp();
    savedFirm_ = controll_.Firm().Settings;
    controll_.Firm().Settings.EuroKonv = true;
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    Add('D', "10001", {{"Key", "ALT"}, {"Bezeichn", "Alt GmbH"}, {"Ort", "12345 Stadt"}});
    Add('D', "10005", {{"Key", "NEBEN"}, {"Bezeichn", "Neben KG"}});
    Add('K', "70001", {{"key", "LIEFER"}, {"Bezeichn", "Liefer AG"}});
    AddAddress(QStringLiteral("10001"), QStringLiteral("e"), 0,
               {{"Email", "post@alt.de"}, {"Homepage", "www.alt.de"}});
  }
  // The answering timer goes first, so it cannot fire while the window is being taken down; the
  // window goes before the settings it was opened with are restored.
  void TearDown() override {
    answers_.reset();
    window_.reset();
    controll_.Firm().Settings = savedFirm_;
    AddressFormsTest::TearDown();
  }

  // Sets KZ, Konto and Extension itself, so the field lists leave them out. Field names follow the
  // layout of the kind: the supplier's is "key" in lower case, the customer's "Key".
  void Add(char kind, const std::string& account, const Fields& fields) {
    const auto addressKind = masterdata::AddressKind(kind);
    auto view = View(masterdata::AddressLayout(addressKind));
    ASSERT_TRUE(controll_.OpenTable(masterdata::AddressTable(addressKind), *view));
    view->Clear();
    view->SetFieldValue("KZ", std::string(1, kind));
    view->SetFieldValue("Konto", account);
    view->SetFieldValue("Extension", int64_t(0));
    for (const auto& [field, value] : fields) view->SetFieldValue(field, std::string(value));
    ASSERT_EQ(view->Insert(), 0) << kind << account;
  }

  // Builds a fresh window and destroys the one before it. With withDialog false,
  // ChooseFromSearchDialog stays an empty function, which is the state in which the window
  // disables its copy buttons.
  TAdressNotebook& Open(bool withDialog) {
    TAdressNotebookServices s;
    s.Controll = &controll_;
    s.Forms = AddressFormsTest::Services();
    s.RootDir = Root();
    s.ReadOnlyRights = [] { return false; };
    s.AddressRights = [] { return std::array<uint8_t, 3>{}; };
    s.TakeOpenAtKey = [] { return QString(); };
    s.TakeCallerReference = [] { return QString(); };
    s.Beep = [] {};
    if (withDialog) {
      s.ChooseFromSearchDialog = [this](QWidget* parent, char kind, TVAccess& target,
                                        const QString& start) {
        // Notes kind and start text before the dialog opens, for example "D 10006", and then
        // passes the call on to the real search dialog, so the test sees both the request and its
        // effect.
        asked_.push_back(QString(QLatin1Char(kind)) + u' ' + start);
        return ChooseAddressInSearchDialog(controll_, parent, kind, target, start);
      };
    }
    window_ = std::make_unique<TAdressNotebook>(s);
    window_->resize(800, 700);
    window_->show();
    return *window_;
  }

  // The next search dialog takes the address with account over as the user does (typed into the
  // account field, Return in it and in the list), or is left with Escape when account is null.
  void Answer(const char* account) {
    // Has to be called before the click on the copy button: the click does not return until the
    // modal dialog is closed, so the answer must come from a timer running in the dialog's own
    // event loop. Replacing answers_ deletes an earlier timer. The account pointer is kept, not
    // its text, so it has to outlive the answer; string literals do.
    answers_ = std::make_unique<QObject>();
    auto* timer = new QTimer(answers_.get());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, account] {
      auto* d = qobject_cast<TSearchDialog*>(QApplication::activeModalWidget());
      // Until the search dialog is up and visible a tick does nothing, and the next one 5 ms later
      // looks again.
      if (!d || !d->isVisible()) return;
      // Stopped before any key is sent, so that one call of Answer serves one dialog and a later
      // tick cannot send the keys twice.
      timer->stop();
      QLineEdit* field = d->SearchField(1);
      if (!account) {
        QTest::keyClick(field, Qt::Key_Escape);
        return;
      }
      field->setFocus();
      QTest::keyClicks(field, QString::fromLatin1(account));
      QTest::keyClick(field, Qt::Key_Return);
      QTest::keyClick(d->List()->ListBox(), Qt::Key_Return);
    });
    timer->start();
  }

  // Finds the edit by object name. A missing one is reported and read as empty text instead of
  // being dereferenced; blanks at either end do not count in the comparison.
  QString Text(const char* name) {
    auto* edit = window_->findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit ? edit->text().trimmed() : QString();
  }
  QToolButton* CopyButton(const char* prefix) {
    return window_->findChild<QToolButton*>(QLatin1String(prefix) + QStringLiteral("Kopieren"));
  }

  TFirmSettings savedFirm_;
  std::unique_ptr<TAdressNotebook> window_;
  std::unique_ptr<QObject> answers_;
  QStringList asked_;
};

// The new address keeps its own account while key, name, town and the e-mail record's data come
// from the chosen one. Leaving the dialog must change nothing, so only the account 10006 is shown.
TEST_F(CopyButtonTest, TheChosenAddressFillsTheNewOneButItsAccount) {
  const struct {
    const char* what;
    int page;
    const char* prefix;
    const char* account;  // null: the dialog is left
    QStringList asked;
    std::vector<std::pair<const char*, const char*>> shown;
  } cases[] = {
      {"a customer",
       0,
       "DEB_",
       "10001",
       {"D 10006"},
       {{"DEB_Konto", "10006"},
        {"DEB_Key", "ALT"},
        {"DEB_Bezeichn", "Alt GmbH"},
        {"DEB_Ort", "12345 Stadt"},
        {"ADRE_DEB_Email", "post@alt.de"},
        {"ADRE_DEB_Homepage", "www.alt.de"}}},
      {"left",
       0,
       "DEB_",
       nullptr,
       {"D 10006"},
       {{"DEB_Konto", "10006"}, {"DEB_Key", ""}, {"DEB_Bezeichn", ""}}},
      {"a supplier",
       1,
       "KRE_",
       "70001",
       {"K 70002"},
       {{"KRE_Konto", "70002"}, {"KRE_key", "LIEFER"}, {"KRE_Bezeichn", "Liefer AG"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list belongs to the fixture and would otherwise carry the previous round's request into
    // this one.
    asked_.clear();
    Open(true);
    window_->Pages()->setCurrentIndex(c.page);
    // Only a new or edited address offers copying.
    EXPECT_FALSE(CopyButton(c.prefix)->isVisible());
    window_->Action(masterdata::AddressButton::Neu)->trigger();
    ASSERT_TRUE(CopyButton(c.prefix)->isVisible());
    ASSERT_TRUE(CopyButton(c.prefix)->isEnabled());
    Answer(c.account);
    CopyButton(c.prefix)->click();
    EXPECT_EQ(asked_, c.asked);
    for (const auto& [name, text] : c.shown) EXPECT_EQ(Text(name), QString::fromUtf8(text)) << name;
    // Drops the new address without saving it. That is why the second customer round is offered
    // 10006 again and not 10007.
    window_->Action(masterdata::AddressButton::NichtSpeichern)->trigger();
  }
  // Without the dialog the copy button offers nothing.
  Open(false);
  window_->Action(masterdata::AddressButton::Neu)->trigger();
  EXPECT_FALSE(CopyButton("DEB_")->isEnabled());
}

}  // namespace
