// The stock locations on real engine files: the location module's array against LLI (loading,
// the sorted insert, changing, deleting, building the list from the stock records, the choice
// lines) and the stock list window over it offscreen (the question on an empty list, the toolbar
// states, the number checks, the two-stage delete, searching, read-only rights).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "VAccess.h"
#include "masterdata/core/DataModuleLager.h"
#include "masterdata/forms/LagerForm.h"

namespace {

using masterdata::TDataModuleLager;
using masterdata::TLagerEntry;
using masterdata::TLocationSave;

// One stock record for AddStock. The texts are literals, and number and article pass through
// fromLatin1 when the key is put together, so keep those two to plain characters.
struct Stock {
  const char* number;
  const char* article;
  const char* name;
  const char* place;
};

// Works on one database with two accesses that the tests share with the module. A test that moves
// lli_ or changes its index therefore moves the module's access too, which is why the helpers
// below choose the index again before they walk the file.
class StockListTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    lag_ = View("LAG_Table");
    lli_ = View("LLI_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableStock, *lag_)) << AllMessages().toStdString();
    ASSERT_TRUE(controll_.OpenTable(kTableStockLocation, *lli_)) << AllMessages().toStdString();
    module_.SetLagerAccess(lag_.get());
    module_.SetListeAccess(lli_.get());
  }

  // Writes to the file directly, past the module: its array knows nothing of the record until
  // LoadEntries runs. The ASSERT leaves this helper when the insert fails, not the calling test.
  void AddLocation(const QString& number, const QString& key, const QString& name = {},
                   const QString& place = {}) {
    // Without clearing, fields of the record handled last would slip into the new one.
    lli_->Clear();
    lli_->SetFieldValue("Konto", number.toStdString());
    lli_->SetFieldValue("Key", key.toStdString());
    lli_->SetFieldValue("Name", name.toStdString());
    lli_->SetFieldValue("Ort", place.toStdString());
    ASSERT_EQ(lli_->Insert(), 0) << number.toStdString();
  }

  void AddStock(const Stock& s) {
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", std::string(s.number));
    lag_->SetFieldValue("L_KONTO", std::string(s.article));
    // The key is the number filled up to 10 characters and the article filled up to 15. For "2"
    // and "M100" that is "2", nine blanks, "M100" and eleven blanks; trimmed, it turns up again as
    // the search key of a location without a name.
    lag_->SetFieldValue("LAGERKEY", (QString::fromLatin1(s.number).leftJustified(10) +
                                     QString::fromLatin1(s.article).leftJustified(15))
                                        .toStdString());
    lag_->SetFieldValue("LAGERNAME", std::string(s.name));
    lag_->SetFieldValue("LAGERORT", std::string(s.place));
    ASSERT_EQ(lag_->Insert(), 0) << s.number << " " << s.article;
  }

  // Deletes the first record of the number key until there is none. Records that are not in that
  // key stay in the file. A failed delete ends the helper, so the loop cannot run forever on the
  // same record.
  void ClearLocations() {
    lli_->SetIndexNumber(0);
    while (lli_->GetFirst() == 0) ASSERT_EQ(lli_->Delete(), 0);
  }

  // Every LLI record as "number|key|name|place", in key order.
  QStringList Stored() {
    // Walks index 0, so a record that is missing from the number key is missing here as well;
    // compare with RecordCount when that matters. The walk leaves lli_ behind the last record.
    QStringList rows;
    lli_->SetIndexNumber(0);
    for (int16_t s = lli_->GetFirst(); s == 0; s = lli_->GetNext())
      rows << QStringLiteral("%1|%2|%3|%4")
                  .arg(Field("Konto"), Field("Key"), Field("Name"), Field("Ort"));
    return rows;
  }

  // Trims both ends, so a comparison through Stored cannot show leading or trailing blanks.
  QString Field(const char* name) const {
    return QString::fromStdString(lli_->FieldText(name)).trimmed();
  }

  // The numbers of the filled entries, in array order.
  QStringList Numbers() const {
    // Rows of the module count from 1. Row 0 stands for no row.
    QStringList numbers;
    for (int row = 1; row <= module_.Count(); ++row) numbers << module_.Entry(row).number;
    return numbers;
  }

  // Members are destroyed in reverse order: the module goes first and its pointers to the two
  // accesses stay valid as long as it lives. Keep module_ below them.
  std::unique_ptr<TVAccess> lag_, lli_;
  TDataModuleLager module_;
};

// The position is 0 because the entry has not come from the file; a successful insert has to fill
// it in, which the sorted-insert test checks.
TLagerEntry Entry(const char* number, const char* key, const char* name = "",
                  const char* place = "") {
  return {0, QString::fromUtf8(number), QString::fromUtf8(key), QString::fromUtf8(name),
          QString::fromUtf8(place)};
}

// ---------------------------------------------------------------- the module

TEST_F(StockListTest, BuildingMakesOneLocationPerNumberOfTheStockRecords) {
  // Five records with two different numbers: "1" comes three times, "2" once, and one has no
  // number at all and must not become a location.
  const Stock stock[] = {
      {"1", "M100", "Halle", "Nord"},   {"1", "M200", "Halle", "Nord"},
      {"1", "M300", "Halle", "Nord"},   {"2", "M100", "", "Keller"},
      {"", "M400", "Ohne", "Nirgends"},
  };
  for (const Stock& s : stock) AddStock(s);
  std::vector<std::pair<int, int>> steps;
  EXPECT_EQ(module_.BuildStockList([&](int done, int total) { steps.emplace_back(done, total); }),
            0);
  EXPECT_TRUE(module_.MakeOK());
  // A location without a name takes its stock key as search key.
  EXPECT_EQ(Stored(), (QStringList{QStringLiteral("1|Halle|Halle|Nord"),
                                   QStringLiteral("2|2         M100||Keller")}));
  // Progress counts the stock records read, not the locations made: five steps for two locations,
  // with the repeated numbers and the record without a number included.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps.back(), std::make_pair(5, 5));
}

TEST_F(StockListTest, EntriesAndChoiceLinesLeaveOutLocationsWithoutNumber) {
  // The records go in as 20, none, 10, so the order expected below can come from the key alone and
  // not from the order of inserting.
  AddLocation(QStringLiteral("20"), QStringLiteral("KELLER"), QStringLiteral("Keller"));
  AddLocation(QString(), QStringLiteral("LEER"), QStringLiteral("Ohne Nummer"));
  AddLocation(QStringLiteral("10"), QStringLiteral("HALLE"), QStringLiteral("Halle Nord"),
              QStringLiteral("Werk 1"));
  // A number of zero bytes keeps the record out of the number key altogether.
  lli_->Clear();
  lli_->SetFieldValue("Key", std::string("NULL"));
  ASSERT_EQ(lli_->Insert(), 0);
  // Three counts of the same file: RecordCount sees 4 records, the walk over the number key sees 3
  // because the last one is not in it, and LoadEntries keeps 2 because it also drops the record
  // with an empty number.
  EXPECT_EQ(lli_->RecordCount(), 4);
  EXPECT_EQ(Stored().size(), 3);
  ASSERT_EQ(module_.LoadEntries(), 0);
  EXPECT_EQ(Numbers(), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
  EXPECT_EQ(module_.Entry(1).place, QStringLiteral("Werk 1"));
  // Rows outside the filled part answer with an empty entry instead of failing, both behind the
  // last one and at row 0.
  EXPECT_TRUE(module_.Entry(3).Empty());
  EXPECT_TRUE(module_.Entry(0).Empty());

  EXPECT_TRUE(module_.LoadStockList());
  // A line holds the number, filled up with blanks so that the names start in one column, and then
  // the name. The place is left out: "Werk 1" does not appear.
  EXPECT_EQ(module_.LagerListe(), (QStringList{QStringLiteral("10         Halle Nord"),
                                               QStringLiteral("20         Keller")}));
  // The record outside the number key survives this, yet the list counts as empty. The lines of
  // the earlier call must be gone too, not just the answer be false.
  ClearLocations();
  EXPECT_FALSE(module_.LoadStockList());
  EXPECT_TRUE(module_.LagerListe().isEmpty());
}

TEST_F(StockListTest, NewLocationsTakeTheirSortedPlace) {
  struct Case {
    const char* name;
    TLagerEntry entry;
    TLocationSave result;
    QStringList numbers;  // the array afterwards, and LLI in its key order
  };
  // The refused cases expect this list, so neither the array nor the file may have changed.
  const QStringList before{QStringLiteral("10"), QStringLiteral("30")};
  const Case cases[] = {
      {"between two", Entry("20", "MITTE"), TLocationSave::Saved, {"10", "20", "30"}},
      {"before all", Entry("05", "VORN"), TLocationSave::Saved, {"05", "10", "30"}},
      // Numbers compare as text: "5" follows "30".
      {"as text", Entry("5", "FUENF"), TLocationSave::Saved, {"10", "30", "5"}},
      {"leading blanks", Entry("  20", "MITTE"), TLocationSave::Saved, {"10", "20", "30"}},
      {"equal", Entry("30", "DOPPELT"), TLocationSave::NumberExists, before},
      {"no number", Entry("  ", "LEER"), TLocationSave::EmptyNumber, before},
      {"no key", Entry("40", " "), TLocationSave::MissingKey, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database; each has to start from its own 10 and 30.
    ClearLocations();
    // 30 is stored before 10, so that LoadEntries has something to put in order.
    AddLocation(QStringLiteral("30"), QStringLiteral("HINTEN"));
    AddLocation(QStringLiteral("10"), QStringLiteral("VORN"));
    ASSERT_EQ(module_.LoadEntries(), 0);
    // A blank number is reported as EmptyNumber, a number with a blank key as MissingKey. The
    // number is trimmed before it is compared: "  20" taken as it stands would sort before "10",
    // since a blank comes before a digit.
    EXPECT_EQ(module_.InsertLocation(c.entry), c.result);
    EXPECT_EQ(Numbers(), c.numbers);
    // The file is read again because array and key must agree on the order. If they sorted
    // differently, the list would look different after the next LoadEntries.
    QStringList stored;
    for (const QString& row : Stored()) stored << row.section(u'|', 0, 0);
    EXPECT_EQ(stored, c.numbers);
    if (c.result == TLocationSave::Saved) {
      // SavedRow is the row from 1 where the entry ended up, for "20" between 10 and 30 row 2. The
      // position is no longer the 0 handed in, so the entry can be traced to its record.
      const TLagerEntry& e = module_.Entry(module_.SavedRow());
      EXPECT_EQ(e.number, c.entry.number.trimmed());
      EXPECT_EQ(e.key, c.entry.key);
      EXPECT_NE(e.position, 0u);
    }
  }
}

TEST_F(StockListTest, AFullArrayDropsItsLastEntryAndStoresLaterNumbersInTheFileOnly) {
  // Fills the array exactly: the numbers run from L100 to L599, which ties the expectations below
  // to a MaxLager of 500. A different size needs other numbers there.
  for (int n = 0; n < TDataModuleLager::MaxLager; ++n)
    AddLocation(QStringLiteral("L%1").arg(n + 100), QStringLiteral("K"));
  ASSERT_EQ(module_.LoadEntries(), 0);
  ASSERT_EQ(module_.Count(), TDataModuleLager::MaxLager);

  EXPECT_EQ(module_.InsertLocation(Entry("Z1", "HINTEN")), TLocationSave::Saved);
  // "Z1" sorts behind L599 and finds no place in the full array. It is saved all the same, so row
  // 0 with Saved means stored but not shown.
  EXPECT_EQ(module_.SavedRow(), 0);
  EXPECT_EQ(module_.Entry(TDataModuleLager::MaxLager).number, QStringLiteral("L599"));
  // Behind the array the file decides about duplicates.
  EXPECT_EQ(module_.InsertLocation(Entry("Z1", "NOCHMAL")), TLocationSave::NumberExists);

  // "A1" sorts before L100 and pushes everything down by one: L599 drops out and L598 becomes the
  // last entry.
  EXPECT_EQ(module_.InsertLocation(Entry("A1", "VORN")), TLocationSave::Saved);
  EXPECT_EQ(module_.SavedRow(), 1);
  EXPECT_EQ(module_.Entry(TDataModuleLager::MaxLager).number, QStringLiteral("L598"));
  // 500 records plus Z1 and A1. L599 has left the array but not the file.
  EXPECT_EQ(Stored().size(), TDataModuleLager::MaxLager + 2);
}

TEST_F(StockListTest, ChangingALocationUpdatesItsRecordAndEntry) {
  const QString longKey = QStringLiteral("HAUPTLAGER NORD WERKHALLE 1234");
  AddLocation(QStringLiteral("10"), longKey, QStringLiteral("Halle"), QStringLiteral("Nord"));
  AddLocation(QStringLiteral("20"), QStringLiteral("KELLER"), QStringLiteral("Keller"));
  ASSERT_EQ(module_.LoadEntries(), 0);
  // The record holds 30 characters of the key while the entry carries the first 15, here
  // "HAUPTLAGER NORD". Writing the entry back as it is would cut the record's key.
  ASSERT_EQ(module_.Entry(1).key, longKey.left(15).trimmed());

  // The key as shown is no change: the record keeps all 30 characters of it.
  TLagerEntry e = module_.Entry(1);
  e.name = QStringLiteral("Halle Süd");
  e.place = QStringLiteral("Werk 2");
  ASSERT_EQ(module_.ChangeLocation(e), TLocationSave::Saved);
  EXPECT_EQ(module_.SavedRow(), 1);
  EXPECT_EQ(Stored().at(0), QStringLiteral("10|") + longKey + QStringLiteral("|Halle Süd|Werk 2"));
  EXPECT_EQ(module_.Entry(1).name, QStringLiteral("Halle Süd"));

  // A key that differs from the one shown does replace the stored one, and the rest of the long
  // key goes with it.
  e.key = QStringLiteral("SUED");
  ASSERT_EQ(module_.ChangeLocation(e), TLocationSave::Saved);
  EXPECT_EQ(Stored().at(0), QStringLiteral("10|SUED|Halle Süd|Werk 2"));
  EXPECT_EQ(module_.Entry(1).key, QStringLiteral("SUED"));

  // Gone from the file since the list was read: nothing is written, the entry stays.
  lli_->SetIndexNumber(0);
  // GetEqual searches in the current index, so the number key has to be chosen before the number
  // is set and looked up. The delete goes past the module, whose array still lists 20.
  lli_->SetFieldValue("Konto", std::string("20"));
  ASSERT_EQ(lli_->GetEqual(), 0);
  ASSERT_EQ(lli_->Delete(), 0);
  // This is a copy. Changing its name leaves the array alone, so the comparison after the refused
  // change really looks at the module's own entry.
  TLagerEntry gone = module_.Entry(2);
  gone.name = QStringLiteral("Anders");
  EXPECT_EQ(module_.ChangeLocation(gone), TLocationSave::NotFound);
  EXPECT_EQ(module_.Entry(2).name, QStringLiteral("Keller"));
  EXPECT_EQ(module_.ChangeLocation(Entry("", "X")), TLocationSave::EmptyNumber);
}

TEST_F(StockListTest, DeletingAnEntryMovesTheOthersUp) {
  for (const char* n : {"10", "20", "30"}) AddLocation(QLatin1String(n), QStringLiteral("K"));
  ASSERT_EQ(module_.LoadEntries(), 0);
  // Rows without a location answer 0, the same as a successful delete, and delete nothing. The
  // answer alone does not tell the two apart.
  EXPECT_EQ(module_.DeleteEntry(0), 0);
  EXPECT_EQ(module_.DeleteEntry(4), 0);  // an empty row
  EXPECT_EQ(Numbers().size(), 3);

  EXPECT_EQ(module_.DeleteEntry(2), 0);
  EXPECT_EQ(Numbers(), (QStringList{QStringLiteral("10"), QStringLiteral("30")}));
  EXPECT_TRUE(module_.Entry(3).Empty());
  EXPECT_EQ(Stored().size(), 2);

  // Deleted elsewhere meanwhile: the status, and the array as it was.
  lli_->SetIndexNumber(0);
  lli_->SetFieldValue("Konto", std::string("30"));
  ASSERT_EQ(lli_->GetEqual(), 0);
  ASSERT_EQ(lli_->Delete(), 0);
  // Row 2 is 30 by now, since the earlier delete moved it up from row 3.
  EXPECT_NE(module_.DeleteEntry(2), 0);
  EXPECT_EQ(Numbers(), (QStringList{QStringLiteral("10"), QStringLiteral("30")}));
}

// ---------------------------------------------------------------- the window

class StockListWindowTest : public StockListTest {
 protected:
  // The window works with controll_ and the files, so it has to go before the base class takes
  // those down. If it has closed and deleted itself, the pointer is null and the delete does
  // nothing.
  void TearDown() override {
    delete window_.data();
    StockListTest::TearDown();
  }

  TLagerForm& Open(bool readOnly = false) {
    TLagerFormServices services;
    services.Controll = &controll_;
    // The rights are read from the member whenever the window asks. The member is set below,
    // before the window is made, so the constructor already sees the right value.
    services.ReadOnlyRights = [this] { return readOnly_; };
    readOnly_ = readOnly;
    window_ = new TLagerForm(services);
    // Closing deletes the window and thereby empties window_; that is how a test recognizes that
    // the window has closed itself.
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->resize(700, 560);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }

  // Object names are case-sensitive and an unknown one gives a null pointer. "Suchbegriff" is the
  // field of the location, "SuchBegriff" the one of the search.
  QLineEdit* Edit(const char* name) const {
    return window_->findChild<QLineEdit*>(QLatin1String(name));
  }
  bool Visible(TLagerForm::Button b) const { return window_->Action(b)->isVisible(); }
  // The names come in the order of this table, and the expected lists have to keep to it wherever
  // the buttons sit in the toolbar.
  QStringList VisibleButtons() const {
    static const std::pair<TLagerForm::Button, const char*> kNames[] = {
        {TLagerForm::Button::Neu, "Neu"},
        {TLagerForm::Button::Bearbeiten, "Bearbeiten"},
        {TLagerForm::Button::Suchen, "Suchen"},
        {TLagerForm::Button::Loeschen, "Loeschen"},
        {TLagerForm::Button::Speichern, "Speichern"},
        {TLagerForm::Button::Abbruch, "Abbruch"},
        {TLagerForm::Button::Ausgabe, "Ausgabe"},
        {TLagerForm::Button::Beenden, "Beenden"},
    };
    QStringList names;
    for (const auto& [button, name] : kNames)
      if (Visible(button)) names << QLatin1String(name);
    return names;
  }
  // Rows count from 1 as in the module, columns from 0 as in the model: Cell(2, 0) reads the
  // number in model row 1.
  QString Cell(int row, int column) const {
    return window_->Grid()->model()->index(row - 1, column).data().toString();
  }
  // Sends real keys, which replace the selected old text. Taking the focus also makes the field
  // that had it run its check on leaving, so the order of Type calls in a test matters.
  void Type(const char* field, const QString& text) {
    QLineEdit* edit = Edit(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  QPointer<TLagerForm> window_;
  bool readOnly_ = false;
};

TEST_F(StockListWindowTest, AnEmptyListAsksOnceAndNoClosesWithoutBuilding) {
  AddStock({"1", "M100", "Halle", "Nord"});
  // The question comes while Open is still running, so the answer has to be queued beforehand.
  messages_->QueueAnswer(MessageAnswer::No);
  Open();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, TLagerForm::kBuildQuestion);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
  // The window does not disappear within Open; events have to be served until its deletion has
  // gone through.
  EXPECT_TRUE(ServeEventsUntil([this] { return window_.isNull(); }, 2000, 10));
  EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(StockListWindowTest, YesBuildsTheListFromTheStockRecordsAndShowsIt) {
  AddStock({"2", "M100", "Keller", "Haus 2"});
  AddStock({"1", "M100", "Halle", "Nord"});
  AddStock({"1", "M200", "Halle", "Nord"});
  messages_->QueueAnswer(MessageAnswer::Yes);
  Open();
  EXPECT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(window_->Toolbar()->isVisible());
  EXPECT_EQ(Cell(1, 0), QStringLiteral("1"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("Keller"));
  EXPECT_EQ(Cell(3, 0), QString());
  // The grid has a row for each place of the array, so an empty row 3 still exists and can be
  // edited.
  EXPECT_EQ(window_->Grid()->model()->rowCount(), TDataModuleLager::MaxLager);
  // The fields follow the active row, which is row 1 after opening, and stay read-only until
  // editing begins.
  EXPECT_EQ(Edit("Ort")->text(), QStringLiteral("Nord"));
  EXPECT_TRUE(Edit("Ort")->isReadOnly());
}

TEST_F(StockListWindowTest, NewLocationsAreCheckedAndShownInOrder) {
  AddLocation(QStringLiteral("10"), QStringLiteral("HALLE"), QStringLiteral("Halle"));
  AddLocation(QStringLiteral("30"), QStringLiteral("KELLER"), QStringLiteral("Keller"));
  Open();
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(VisibleButtons(), (QStringList{"Neu", "Bearbeiten", "Suchen", "Loeschen", "Beenden"}));

  window_->Neu();
  EXPECT_EQ(VisibleButtons(), (QStringList{"Speichern", "Abbruch"}));
  EXPECT_FALSE(window_->Grid()->isEnabled());
  EXPECT_TRUE(Edit("Nummer")->text().isEmpty());
  // Leaving the number field finds a number that is there.
  Type("Nummer", QStringLiteral("30"));
  // Moving the focus sets off the check of the number. It warns and empties the field, so the
  // wrong number cannot be saved afterwards.
  Edit("Bezeichnung")->setFocus();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Datensatz mit dieser Nummer ist vorhanden! Nummer ändern!"));
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_TRUE(Edit("Nummer")->text().isEmpty());

  // Saving checks the number first and then the search key, and stops at the first thing missing.
  // That is why the two messages come one at a time.
  window_->Speichern();
  EXPECT_EQ(messages_->Messages().back().text, QStringLiteral("Nummer darf nicht leer sein!"));
  Type("Nummer", QStringLiteral("20"));
  window_->Speichern();
  EXPECT_EQ(messages_->Messages().back().text, QStringLiteral("Suchbegriff bitte eintragen!"));
  Type("Suchbegriff", QStringLiteral("MITTE"));
  Type("Bezeichnung", QStringLiteral("Zwischenlager"));
  window_->Speichern();
  // Back in Browse means that it was saved. The new location has pushed 30 from row 2 to row 3,
  // and the active row follows the new one.
  EXPECT_EQ(window_->CurrentState(), TLagerForm::State::Browse);
  EXPECT_EQ(Cell(2, 0), QStringLiteral("20"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("Zwischenlager"));
  EXPECT_EQ(Cell(3, 0), QStringLiteral("30"));
  EXPECT_EQ(window_->ActiveRow(), 2);

  // An equal number typed past the check is refused on saving; the typed data stay.
  window_->Neu();
  // setText leaves the focus where it is, so the check on leaving does not run and the duplicate
  // first comes up when saving.
  Edit("Nummer")->setText(QStringLiteral("10"));
  Edit("Suchbegriff")->setText(QStringLiteral("NOCHMAL"));
  const size_t before = messages_->Messages().size();
  window_->Speichern();
  ASSERT_EQ(messages_->Messages().size(), before + 1);
  EXPECT_EQ(messages_->Messages().back().text,
            QStringLiteral("Nummer existiert schon! Bitte ändern!"));
  EXPECT_EQ(messages_->Messages().back().kind, MessageKind::Information);
  EXPECT_EQ(window_->CurrentState(), TLagerForm::State::Edit);
  EXPECT_EQ(Edit("Suchbegriff")->text(), QStringLiteral("NOCHMAL"));
  window_->Abbruch();
  EXPECT_EQ(Stored().size(), 3);
}

TEST_F(StockListWindowTest, ClosingWhileANumberIsTypedLooksNothingUp) {
  AddLocation(QStringLiteral("10"), QStringLiteral("HALLE"));
  Open();
  window_->Neu();
  Type("Nummer", QStringLiteral("10"));
  // The number field still has the focus and holds an existing number. A lookup set off by the
  // focus going away during destruction would leave a warning behind.
  delete window_.data();
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(StockListWindowTest, EditingKeepsTheNumberAndAnEmptyRowStartsANewOne) {
  AddLocation(QStringLiteral("10"), QStringLiteral("HALLE"), QStringLiteral("Halle"));
  Open();
  window_->SetActiveRow(1);
  // Return in the grid starts editing just as the button does. The number stays locked because the
  // record is looked up by it.
  QTest::keyClick(window_->Grid(), Qt::Key_Return);
  EXPECT_EQ(window_->CurrentState(), TLagerForm::State::Edit);
  EXPECT_FALSE(window_->Adding());
  EXPECT_TRUE(Edit("Nummer")->isReadOnly());
  Type("Ort", QStringLiteral("Werk 3"));
  window_->Speichern();
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("10|HALLE|Halle|Werk 3")});
  EXPECT_EQ(Cell(1, 3), QStringLiteral("Werk 3"));

  // With one location stored, row 5 is empty. There is nothing to edit, so Bearbeiten turns into
  // entering a new location and unlocks the number.
  window_->SetActiveRow(5);
  window_->Bearbeiten();
  EXPECT_TRUE(window_->Adding());
  EXPECT_FALSE(Edit("Nummer")->isReadOnly());
}

TEST_F(StockListWindowTest, DeletingTakesTwoPresses) {
  AddLocation(QStringLiteral("10"), QStringLiteral("HALLE"));
  AddLocation(QStringLiteral("20"), QStringLiteral("KELLER"));
  Open();
  window_->SetActiveRow(1);
  // Gives an invalid value for a row without its own colour, which is how the test sees that the
  // mark is gone.
  const auto background = [this](int row) {
    return window_->Grid()->model()->index(row - 1, 0).data(Qt::BackgroundRole);
  };
  // The first press marks the row and deletes nothing. Until the second press or Abbruch the other
  // buttons are hidden and the entry fields locked.
  window_->Loeschen();
  EXPECT_EQ(VisibleButtons(), (QStringList{"Loeschen", "Abbruch"}));
  EXPECT_EQ(background(1).value<QColor>(), QColor(255, 136, 136));
  EXPECT_FALSE(window_->findChild<QWidget*>(QStringLiteral("EntryPanel"))->isEnabled());
  window_->Abbruch();
  EXPECT_FALSE(background(1).isValid());
  EXPECT_EQ(Stored().size(), 2);

  // The Abbruch before took the first press back, so two new ones are needed.
  window_->Loeschen();
  window_->Loeschen();
  EXPECT_EQ(window_->CurrentState(), TLagerForm::State::Browse);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("20"));
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("20|KELLER||")});
}

TEST_F(StockListWindowTest, SearchMovesToTheFirstMatchAndEnterTakesItsNumber) {
  for (const char* n : {"100", "200", "210"})
    AddLocation(QLatin1String(n), QStringLiteral("K") + QLatin1String(n));
  Open();
  window_->Suchen();
  QLineEdit* number = Edit("SuchNummer");
  ASSERT_TRUE(number->isVisible());
  EXPECT_TRUE(number->text().isEmpty());  // entering the field clears it
  // The search runs with each key typed: "2" first fits 200 in row 2, "21" first fits 210 in row
  // 3. The key field shows the key of the row found.
  QTest::keyClicks(number, QStringLiteral("2"));
  EXPECT_EQ(window_->ActiveRow(), 2);
  QTest::keyClicks(number, QStringLiteral("1"));
  EXPECT_EQ(window_->ActiveRow(), 3);
  EXPECT_EQ(Edit("SuchBegriff")->text(), QStringLiteral("K210"));
  // Return replaces the typed "21" by the whole number of the row found.
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(number->text(), QStringLiteral("210"));

  QLineEdit* key = Edit("SuchBegriff");
  key->setFocus();
  QTest::keyClicks(key, QStringLiteral("K1"));
  EXPECT_EQ(window_->ActiveRow(), 1);
}

TEST_F(StockListWindowTest, ReadOnlyRightsLeaveOnlySearching) {
  AddLocation(QStringLiteral("10"), QStringLiteral("HALLE"));
  Open(true);
  EXPECT_EQ(VisibleButtons(), (QStringList{"Suchen", "Ausgabe", "Beenden"}));
  window_->SetActiveRow(1);
  // The hidden buttons are not enough: Return in the grid and the direct calls below reach the
  // same methods, so these have to check the rights themselves.
  QTest::keyClick(window_->Grid(), Qt::Key_Return);
  window_->Neu();
  window_->Loeschen();
  EXPECT_EQ(window_->CurrentState(), TLagerForm::State::Browse);
  EXPECT_TRUE(Edit("Bezeichnung")->isReadOnly());
}

TEST_F(StockListWindowTest, ReadOnlyRightsNeverBuildTheList) {
  AddStock({"1", "M100", "Halle", "Nord"});
  Open(true);
  // No answer is queued. Without the right to write, the window asks nothing and stays open with
  // an empty list.
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_FALSE(window_.isNull());
  EXPECT_TRUE(Stored().isEmpty());
}

}  // namespace
