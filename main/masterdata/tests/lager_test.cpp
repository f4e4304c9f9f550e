// The stock of one article on real engine files: the moving average and the total, the stock
// dialog's rules without a window (a first record with the article's total, receipts and issues,
// a refused store that books once, the location choice and the number left, the two-stage delete,
// the take-over) and the dialog itself offscreen (the question, the buttons by mode and rights,
// the quantity shown for a record without one).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "masterdata/core/DataModuleLager.h"
#include "masterdata/core/StockBooking.h"
#include "masterdata/core/StockFigures.h"
#include "masterdata/forms/Lager.h"

namespace {

using masterdata::TLagerInput;
using masterdata::TStockBooking;
using masterdata::TStockButton;
using masterdata::TStockMode;
using masterdata::TStockMovement;
using masterdata::TStockSave;

// Checks the average as a pure calculation, without files. A receipt is weighted against the stock
// held before it, and the cases around zero and negative totals are the ones a plain weighted mean
// gets wrong.
TEST(MovingAverageTest, FollowsTheTotalBeforeTheReceipt) {
  struct Case {
    const char* name;
    double total, receipt, average, price, last;
    double expected;
  };
  // The first case is (10 * 3 + 10 * 5) / 20 = 4; its last price of 9.99 shows that this price is
  // ignored while an average exists. With an average of 0 the last price of 3 takes its place and
  // gives 4 again. On a negative total the receipt's price becomes the average. If a positive
  // total falls to 0 or below, the old average stays: for 10 and -15 the plain formula would give
  // (30 - 75) / -5 = 9. In doubles 0.1 + 0.2 - 0.3 is not exactly 0, yet has to count as 0.
  const Case cases[] = {
      {"weighted mean", 10, 10, 3.00, 5.00, 9.99, 4.00},
      {"no average yet: the last price", 10, 10, 0, 5.00, 3.00, 4.00},
      {"onto a negative total", -4, 10, 3.00, 5.00, 3.00, 5.00},
      {"onto a negative total that becomes 0", -4, 4, 3.00, 5.00, 3.00, 5.00},
      {"to a total of 0", 10, -10, 3.00, 5.00, 3.00, 3.00},
      {"to 0 through stored decimals", 0.1 + 0.2, -0.3, 3.00, 5.00, 3.00, 3.00},
      {"a positive total turned negative", 10, -15, 3.00, 5.00, 3.00, 3.00},
      {"from nothing", 0, 6, 3.00, 5.00, 3.00, 5.00},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(masterdata::stock::MovingAverage(c.total, c.receipt, c.average, c.price, c.last),
                c.expected, 1e-9)
        << c.name;
}

// One stock record as AddStock writes it. The two quantities are separate because a record may
// hold 0 in LAGERMENGE and still have an available quantity.
struct Stock {
  const char* number;
  const char* article;
  double quantity;   // LAGERMENGE
  double available;  // VERBESTAND
  const char* name = "";
  const char* place = "";
};

// Two views are open on the same stock table. The code under test works on lag_, while other_
// writes the test data and reads the results, so a check neither moves the record being edited nor
// overwrites its buffer.
class StockTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    lag_ = OpenView("LAG_Table", kTableStock);
    lli_ = OpenView("LLI_Table", kTableStockLocation);
    other_ = OpenView("LAG_Table", kTableStock);
    // The module is handed plain pointers; the views stay owned by the fixture.
    module_.SetLagerAccess(lag_.get());
    module_.SetListeAccess(lli_.get());
    // The figures the tests calculate from: article M100 with main location 2, a total of 10, an
    // average price of 3 and a last price of 3.5.
    input_.articleNo = QStringLiteral("M100");
    input_.mainPlace = QStringLiteral("2");
    input_.searchKey = QStringLiteral("KUPFERROHR");
    input_.description1 = QStringLiteral("Kupferrohr 15 x 1 mm");
    input_.totalQuantity = 10;
    input_.averagePurchasePrice = 3;
    input_.lastPurchasePrice = 3.5;
  }

  // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value; a
  // failed open is reported and the view returned all the same.
  std::unique_ptr<TVAccess> OpenView(const char* table, TableId number) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << AllMessages().toStdString();
    return view;
  }

  // Returns the record's position, by which the tests find it again whatever its key or order.
  uint32_t AddStock(const Stock& s) {
    // Without this, fields of the record handled before would go into the new one.
    other_->Clear();
    other_->SetFieldValue("LAGERNR", std::string(s.number));
    other_->SetFieldValue("L_KONTO", std::string(s.article));
    // The key has fixed widths, 10 characters for the number and 15 for the article: "2" and
    // "M100" give the 2, nine blanks, M100 and eleven blanks.
    other_->SetFieldValue("LAGERKEY", (QString::fromLatin1(s.number).leftJustified(10) +
                                       QString::fromLatin1(s.article).leftJustified(15))
                                          .toStdString());
    other_->SetFieldValue("LAGERMENGE", s.quantity);
    other_->SetFieldValue("VERBESTAND", s.available);
    other_->SetFieldValue("LAGERNAME", std::string(s.name));
    other_->SetFieldValue("LAGERORT", std::string(s.place));
    EXPECT_EQ(other_->Insert(), 0) << s.number << " " << s.article;
    return other_->Position();
  }

  // A fatal assertion here ends only this helper; the test itself goes on.
  void AddLocation(const char* number, const char* name, const char* place) {
    lli_->Clear();
    lli_->SetFieldValue("Konto", std::string(number));
    lli_->SetFieldValue("Key", std::string(name));
    lli_->SetFieldValue("Name", std::string(name));
    lli_->SetFieldValue("Ort", std::string(place));
    ASSERT_EQ(lli_->Insert(), 0) << number;
  }

  // A field of the stored record at position, read past the dialog's view.
  QString StoredText(uint32_t position, const char* field) {
    other_->SetPosition(position);
    // A position that can no longer be read gives a marker instead of a failure, so the tests can
    // check that a record was deleted.
    if (other_->GetDirect() != 0) return QStringLiteral("<none>");
    return QString::fromStdString(other_->FieldText(field)).trimmed();
  }
  // Here the record has to exist: unlike in StoredText, a failed read fails the test.
  double Stored(uint32_t position, const char* field) {
    other_->SetPosition(position);
    EXPECT_EQ(other_->GetDirect(), 0) << field;
    return controll::NumberOf(*other_, field);
  }
  // Counts the whole table, including the records of other articles.
  int Count() {
    const int32_t n = other_->RecordCount();
    return int(n);
  }

  // Reads the buffer of the view being edited, so it shows values that are not stored yet.
  double Buffer(const char* field) const { return controll::NumberOf(*lag_, field); }

  // Declared before module_, so the views outlive the module that was given their addresses.
  std::unique_ptr<TVAccess> lag_, lli_, other_;
  masterdata::TDataModuleLager module_;
  TLagerInput input_;
};

// The sum is 5 + 3 + 1.5 = 9.5: the second record holds 0 and counts with its available 3, the
// third counts although its article is in lower case. M1000 and M099 are near misses that a
// comparison by prefix or a wrong range would take in.
TEST_F(StockTest, TheTotalCountsTheAvailableQuantityWhereAStockRecordKeepsNone) {
  AddStock({"1", "M100", 5, 5});
  AddStock({"2", "M100", 0, 3});
  AddStock({"3", "m100", 1.5, 0});
  AddStock({"1", "M1000", 7, 7});
  AddStock({"1", "M099", 9, 9});
  EXPECT_DOUBLE_EQ(masterdata::stock::StockTotal(*lag_, QStringLiteral("M100")), 9.5);
  EXPECT_DOUBLE_EQ(masterdata::stock::StockTotal(*lag_, QStringLiteral("M200")), 0);
}

TEST_F(StockTest, WithoutRecordsYesPreparesOneWithTheArticlesTotal) {
  AddStock({"1", "M099", 4, 4, "Halle", "Nord"});
  AddLocation("1", "Halle", "Nord");
  AddLocation("2", "Keller", "Haus 2");
  TStockBooking booking(*lag_, module_, input_);
  // The table is not empty, but its only record belongs to M099; Start looks for records of the
  // article alone.
  EXPECT_FALSE(booking.Start());
  EXPECT_TRUE(booking.Rows().empty());
  EXPECT_TRUE(booking.ButtonVisible(TStockButton::Anlegen));
  EXPECT_FALSE(booking.ButtonVisible(TStockButton::Buchen));

  // Takes the step that follows a Yes. The article has no stock records yet, so its total of 10
  // becomes both quantities of the new one.
  booking.PrepareFirstRecord();
  EXPECT_EQ(booking.Mode(), TStockMode::New);
  EXPECT_DOUBLE_EQ(Buffer("LAGERMENGE"), 10);
  EXPECT_DOUBLE_EQ(Buffer("VERBESTAND"), 10);
  ASSERT_TRUE(booking.LoadLocations());
  EXPECT_EQ(booking.Locations(),
            (QStringList{QStringLiteral("1          Halle"), QStringLiteral("2          Keller")}));
  // The index counts from 0, so main location 2 is the second entry.
  ASSERT_EQ(booking.MainPlaceIndex(), 1);
  // A prepared record cannot be stored before a location is chosen.
  EXPECT_EQ(booking.Save(), TStockSave::NoLocation);
  ASSERT_EQ(booking.ChooseLocation(1), 0);
  ASSERT_EQ(booking.Save(), TStockSave::Saved);

  const uint32_t position = booking.CurrentPosition();
  EXPECT_EQ(StoredText(position, "LAGERKEY"), QStringLiteral("2         M100"));
  EXPECT_EQ(StoredText(position, "LAGERNAME"), QStringLiteral("Keller"));
  EXPECT_EQ(StoredText(position, "LAGERORT"), QStringLiteral("Haus 2"));
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 10);
  EXPECT_DOUBLE_EQ(booking.Total(), 10);
  ASSERT_EQ(booking.Rows().size(), 1u);
  // A new record is the article's main location unless another is taken over.
  const masterdata::TLagerResult result = booking.Result();
  // Storing a new record fills in the chosen location without accepting the dialog; accepted is
  // set by the take-over.
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(result.chosenPosition, position);
  EXPECT_EQ(result.chosenPlace, QStringLiteral("2"));

  // The same location once more for the article is refused and stays typed.
  booking.BeginNew();
  booking.LoadLocations();
  booking.ChooseLocation(1);
  EXPECT_EQ(booking.Save(), TStockSave::Duplicate);
  EXPECT_EQ(booking.Mode(), TStockMode::New);
  // The record of M099 and the one saved above; the refused one was not written.
  EXPECT_EQ(Count(), 2);
}

TEST_F(StockTest, AReceiptAndAnIssueMoveTheQuantitiesAndTheAverage) {
  const uint32_t main = AddStock({"2", "M100", 10, 10, "Keller"});
  TStockBooking booking(*lag_, module_, input_);
  ASSERT_TRUE(booking.Start());
  EXPECT_EQ(booking.CurrentPosition(), main);

  booking.BeginBooking();
  ASSERT_EQ(booking.Mode(), TStockMode::Booking);
  // The movement is receipt, issue, price. 10 in stock at 3 and 10 received at 5 make 20 at (30 +
  // 50) / 20 = 4.
  ASSERT_EQ(booking.Save(TStockMovement{10, 0, 5}), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(main, "ZUGANG"), 10);
  EXPECT_DOUBLE_EQ(Stored(main, "VERBESTAND"), 20);
  EXPECT_DOUBLE_EQ(Stored(main, "LAGERMENGE"), 20);
  EXPECT_EQ(StoredText(main, "L_KONTO"), QStringLiteral("M100"));
  EXPECT_DOUBLE_EQ(booking.AveragePrice(), 4);
  EXPECT_DOUBLE_EQ(booking.LastPrice(), 5);
  EXPECT_DOUBLE_EQ(booking.Total(), 20);
  // A successful save ends booking mode, so each further movement needs its own BeginBooking.
  EXPECT_EQ(booking.Mode(), TStockMode::Normal);

  booking.BeginBooking();
  // The price of 99 is there to be ignored: an issue of 4 takes 20 down to 16 and changes nothing
  // else in the figures.
  ASSERT_EQ(booking.Save(TStockMovement{0, 4, 99}), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(main, "ABGANG"), 4);
  EXPECT_DOUBLE_EQ(Stored(main, "VERBESTAND"), 16);
  EXPECT_DOUBLE_EQ(Stored(main, "LAGERMENGE"), 16);
  EXPECT_DOUBLE_EQ(booking.AveragePrice(), 4);  // issues leave the prices
  EXPECT_DOUBLE_EQ(booking.LastPrice(), 5);
  EXPECT_DOUBLE_EQ(booking.Total(), 16);
  // Outside booking mode the booking fields are not read.
  ASSERT_EQ(booking.Save(TStockMovement{7, 7, 7}), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(main, "VERBESTAND"), 16);

  const masterdata::TLagerResult result = booking.Result();
  EXPECT_DOUBLE_EQ(result.totalQuantity, 16);
  EXPECT_DOUBLE_EQ(result.averagePurchasePrice, 4);
  // Bookings choose no location; that takes a new record or a take-over.
  EXPECT_FALSE(result.chosenPosition.has_value());
}

TEST_F(StockTest, ARecordWithoutQuantityShowsItsAvailableOneAndKeepsItsZero) {
  const uint32_t position = AddStock({"2", "M100", 0, 7, "Keller"});
  AddStock({"3", "M100", 2, 2, "Halle"});
  input_.totalQuantity = 9;
  TStockBooking booking(*lag_, module_, input_);
  ASSERT_TRUE(booking.Start());
  // The available 7 stands in for the missing quantity on display only; the buffer keeps its 0.
  EXPECT_DOUBLE_EQ(booking.ShownQuantity(), 7);
  EXPECT_DOUBLE_EQ(Buffer("LAGERMENGE"), 0);

  // Edits another field in the view's buffer. Saving it must not turn the 7 shown into a stored
  // quantity.
  lag_->SetFieldValue("LAGERORT", std::string("Regal 4"));
  ASSERT_EQ(booking.Save(), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 0);
  EXPECT_EQ(StoredText(position, "LAGERORT"), QStringLiteral("Regal 4"));
  // 7 available in the first record and 2 in the second.
  EXPECT_DOUBLE_EQ(booking.Total(), 9);

  // A booking of nothing leaves it; a booking moves the quantity shown.
  booking.BeginBooking();
  ASSERT_EQ(booking.Save(TStockMovement{0, 0, 4}), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 0);
  booking.BeginBooking();
  // The receipt adds to the quantity shown, 7 + 3 = 10, and not to the stored 0. With the other
  // record's 2 the total becomes 12.
  ASSERT_EQ(booking.Save(TStockMovement{3, 0, 4}), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 10);
  EXPECT_DOUBLE_EQ(Stored(position, "VERBESTAND"), 10);
  EXPECT_DOUBLE_EQ(booking.Total(), 12);
}

TEST_F(StockTest, ARefusedStoreBooksOnceWhenSavedAgain) {
  const uint32_t position = AddStock({"2", "M100", 10, 10});
  TStockBooking booking(*lag_, module_, input_);
  ASSERT_TRUE(booking.Start());
  booking.BeginBooking();
  {
    // Only operation 3 gets the status 80; for other operations the tap returns no status of its
    // own. The enclosing block ends the tap before the second Save, which has to reach the file.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == 3) return int16_t(80);  // another workstation changed the record
      return std::nullopt;
    });
    EXPECT_EQ(booking.Save(TStockMovement{5, 0, 4}), TStockSave::Failed);
  }
  EXPECT_EQ(booking.Status(), 80);
  EXPECT_EQ(booking.Mode(), TStockMode::Booking);
  // The refused movement is taken out of the buffer and the prices again. If it stayed, the second
  // Save would store a receipt of 10 and a quantity of 20 instead of 5 and 15.
  EXPECT_DOUBLE_EQ(Buffer("ZUGANG"), 0);
  EXPECT_DOUBLE_EQ(booking.AveragePrice(), 3);
  ASSERT_EQ(booking.Save(TStockMovement{5, 0, 4}), TStockSave::Saved);
  EXPECT_DOUBLE_EQ(Stored(position, "ZUGANG"), 5);
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 15);
}

TEST_F(StockTest, OnlyTheArticlesRecordsAreListedAndChosen) {
  const uint32_t a = AddStock({"1", "M100", 1, 1, "Halle"});
  // Shares the location number and the first four characters of the article with the first record,
  // yet belongs to another article. The lower-case m100 below belongs to M100.
  const uint32_t foreign = AddStock({"1", "M1000", 1, 1, "Halle"});
  const uint32_t b = AddStock({"2", "m100", 2, 2, "Keller"});
  TStockBooking booking(*lag_, module_, input_);
  ASSERT_TRUE(booking.Start());
  const std::vector<masterdata::TStockRow> rows = booking.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].position, a);
  EXPECT_EQ(rows[1].position, b);
  EXPECT_EQ(rows[1].name, QStringLiteral("Keller"));
  EXPECT_EQ(rows[1].number, QStringLiteral("2"));

  // A position of another article is refused, and the current record stays where it was.
  EXPECT_NE(booking.Select(foreign), 0);
  EXPECT_EQ(booking.CurrentPosition(), a);
  EXPECT_EQ(booking.Select(b), 0);
  // Takes over the current record, so the Select before it decides which location the result
  // names.
  ASSERT_TRUE(booking.TakeOver());
  const masterdata::TLagerResult result = booking.Result();
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.chosenPosition, b);
  EXPECT_EQ(result.chosenPlace, QStringLiteral("2"));
}

TEST_F(StockTest, ANumberLeftTakesNameAndPlaceOfThatLocationAndKeepsTheQuantities) {
  // No location is added in this test: name and place for number 7 can only come from this stock
  // record of another article.
  AddStock({"7", "M500", 1, 1, "Außenlager", "Hof"});
  TStockBooking booking(*lag_, module_, input_);
  ASSERT_FALSE(booking.Start());
  booking.PrepareFirstRecord();
  // The blank before the 7 is dropped before the number is looked up and stored.
  booking.LocationNumberLeft(QStringLiteral(" 7"));
  EXPECT_EQ(QString::fromStdString(lag_->FieldText("LAGERNR")), QStringLiteral("7"));
  EXPECT_EQ(QString::fromStdString(lag_->FieldText("LAGERNAME")), QStringLiteral("Außenlager"));
  EXPECT_EQ(QString::fromStdString(lag_->FieldText("LAGERORT")), QStringLiteral("Hof"));
  // Only name and place are copied. The record found holds 1, but the new one keeps the article's
  // 10.
  EXPECT_DOUBLE_EQ(Buffer("LAGERMENGE"), 10);
  EXPECT_DOUBLE_EQ(Buffer("ZUGANG"), 0);

  // No record has number 8, so the number is accepted and the name found before stays.
  booking.LocationNumberLeft(QStringLiteral("8"));
  EXPECT_EQ(QString::fromStdString(lag_->FieldText("LAGERNR")), QStringLiteral("8"));
  EXPECT_EQ(QString::fromStdString(lag_->FieldText("LAGERNAME")), QStringLiteral("Außenlager"));
  ASSERT_EQ(booking.Save(), TStockSave::Saved);
  // The article number was not copied from the record of M500 either.
  EXPECT_EQ(StoredText(booking.CurrentPosition(), "L_KONTO"), QStringLiteral("M100"));
}

TEST_F(StockTest, DeletingTakesTwoStepsAndMarksOnlyTheMainLocation) {
  const uint32_t other = AddStock({"1", "M100", 4, 4});
  const uint32_t main = AddStock({"2", "M100", 6, 6});
  const uint32_t foreign = AddStock({"2", "M200", 8, 8});
  TStockBooking booking(*lag_, module_, input_);
  ASSERT_TRUE(booking.Start());
  // Start stands on the first record, number 1, although the main location is 2, so the first
  // deletion hits a location that is not the main one.
  ASSERT_EQ(booking.CurrentPosition(), other);

  EXPECT_EQ(booking.ConfirmDelete(), 0);  // without the first stage nothing happens
  EXPECT_EQ(Count(), 3);
  booking.BeginDelete();
  EXPECT_EQ(booking.Mode(), TStockMode::DeleteConfirmation);
  EXPECT_TRUE(booking.ButtonVisible(TStockButton::NichtLoeschen));
  EXPECT_FALSE(booking.ButtonVisible(TStockButton::Speichern));
  booking.CancelDelete();
  EXPECT_EQ(Count(), 3);

  booking.BeginDelete();
  ASSERT_EQ(booking.ConfirmDelete(), 0);
  EXPECT_EQ(StoredText(other, "LAGERNR"), QStringLiteral("<none>"));
  // After a deletion there is no current record; another has to be selected before the next step.
  EXPECT_FALSE(booking.HasRecord());
  // The total is down by the deleted 4, from 10 to 6.
  EXPECT_DOUBLE_EQ(booking.Total(), 6);
  EXPECT_FALSE(booking.Result().mainPlaceDeleted);

  ASSERT_EQ(booking.Select(main), 0);
  booking.BeginDelete();
  ASSERT_EQ(booking.ConfirmDelete(), 0);
  EXPECT_TRUE(booking.Result().mainPlaceDeleted);
  EXPECT_DOUBLE_EQ(booking.Total(), 0);
  // Location 2 of the other article survives: the deletion goes by record and not by location
  // number.
  EXPECT_EQ(StoredText(foreign, "LAGERNR"), QStringLiteral("2"));
  EXPECT_TRUE(booking.Rows().empty());
}

TEST_F(StockTest, ReadOnlyRightsRefuseEveryWrite) {
  const uint32_t position = AddStock({"2", "M100", 10, 10});
  TStockBooking booking(*lag_, module_, input_);
  booking.SetReadOnlyRights(true);
  ASSERT_TRUE(booking.Start());
  // The buttons stay visible and are disabled, so the user sees what the rights withhold.
  for (TStockButton b : {TStockButton::Anlegen, TStockButton::Buchen, TStockButton::Loeschen}) {
    EXPECT_TRUE(booking.ButtonVisible(b));
    EXPECT_FALSE(booking.ButtonEnabled(b));
  }
  EXPECT_FALSE(booking.ButtonVisible(TStockButton::Speichern));
  // The take-over writes nothing to the stock, so it remains possible.
  EXPECT_TRUE(booking.ButtonEnabled(TStockButton::Uebernehmen));
  // Called directly, past the disabled buttons: the rules refuse by themselves and do not rely on
  // the dialog.
  booking.BeginNew();
  booking.BeginBooking();
  booking.BeginDelete();
  EXPECT_EQ(booking.Mode(), TStockMode::Normal);
  EXPECT_EQ(booking.Save(), TStockSave::Refused);
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 10);
}

// ---------------------------------------------------------------- the dialog

class StockDialogTest : public StockTest {
 protected:
  // The dialog goes first, while the engine and the files it works on still exist.
  void TearDown() override {
    dialog_.reset();
    StockTest::TearDown();
  }

  // Whatever the dialog depends on, such as records, input_ and queued answers, has to be set up
  // before this call, since the question for a first record is asked while it runs.
  TLager& Open(bool readOnly = false) {
    TLagerServices services;
    services.Controll = &controll_;
    services.ReadOnlyRights = [readOnly] { return readOnly; };
    dialog_ = std::make_unique<TLager>(services);
    dialog_->Init(input_);
    dialog_->show();
    QApplication::processEvents();
    return *dialog_;
  }

  // Lists names in the order of the table below, which the expected lists must follow. isVisible
  // is true only while the dialog itself is shown.
  QStringList VisibleButtons() const {
    static const std::pair<TStockButton, const char*> kNames[] = {
        {TStockButton::Anlegen, "Anlegen"},
        {TStockButton::Buchen, "Buchen"},
        {TStockButton::Speichern, "Speichern"},
        {TStockButton::NichtSpeichern, "NichtSpeichern"},
        {TStockButton::Loeschen, "Loeschen"},
        {TStockButton::NichtLoeschen, "NichtLoeschen"},
        {TStockButton::Uebernehmen, "Uebernehmen"},
        {TStockButton::Beenden, "Beenden"},
    };
    QStringList names;
    for (const auto& [button, name] : kNames)
      if (dialog_->ButtonOf(button)->isVisible()) names << QLatin1String(name);
    return names;
  }
  // Gives null for an unknown name; the callers use the result unchecked.
  QLineEdit* Edit(const char* name) const {
    return dialog_->findChild<QLineEdit*>(QLatin1String(name));
  }
  QString Total() const { return dialog_->findChild<QLabel*>(QStringLiteral("GesMenge"))->text(); }

  std::unique_ptr<TLager> dialog_;
};

TEST_F(StockDialogTest, NoRecordAsksAndYesOffersTheLocationsWithTheMainOneChosen) {
  AddLocation("1", "Halle", "Nord");
  AddLocation("2", "Keller", "Haus 2");
  messages_->QueueAnswer(MessageAnswer::Yes);
  Open();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, TLager::kNoStockQuestion);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
  QComboBox* choice = dialog_->LocationChoice();
  ASSERT_TRUE(choice->isVisible());
  EXPECT_EQ(choice->count(), 2);
  // The second entry is the article's main location 2, chosen without any action by the user.
  EXPECT_EQ(choice->currentIndex(), 1);
  EXPECT_EQ(Edit("LAGERNAME")->text(), QStringLiteral("Keller"));
  // The quantity field shows three decimals and the total two, both with a decimal comma: 10,000
  // is ten.
  EXPECT_EQ(Edit("LAGERMENGE")->text(), QStringLiteral("10,000"));
  EXPECT_EQ(VisibleButtons(), (QStringList{"Speichern", "NichtSpeichern", "Beenden"}));

  // The preselected location is enough; nothing has to be chosen before saving.
  dialog_->Speichern();
  EXPECT_EQ(dialog_->List()->model()->rowCount(), 1);
  EXPECT_EQ(Total(), QStringLiteral("10,00"));
  EXPECT_FALSE(choice->isVisible());
  EXPECT_TRUE(dialog_->ButtonOf(TStockButton::Buchen)->isVisible());
  EXPECT_EQ(Count(), 1);
}

TEST_F(StockDialogTest, ClosingWhileALocationNumberIsTypedReachesNothing) {
  AddStock({"7", "M500", 1, 1, "Außenlager", "Hof"});
  AddLocation("1", "Halle", "Nord");
  messages_->QueueAnswer(MessageAnswer::Yes);
  Open();
  QLineEdit* number = Edit("LAGERNR");
  // In a read-only field the key press below would do nothing and the test would prove nothing.
  ASSERT_FALSE(number->isReadOnly());
  number->setFocus();
  QTest::keyClicks(number, QStringLiteral("7"));
  // The dialog is destroyed while the field still has an unfinished entry. Number 7 exists in the
  // record of M500, so a late lookup would find something; still no record may be added.
  dialog_.reset();
  EXPECT_EQ(Count(), 1);
}

TEST_F(StockDialogTest, NoLeavesOnlyAnlegenAndBeendenAndNoLocationsNoNewRecord) {
  messages_->QueueAnswer(MessageAnswer::No);
  Open();
  EXPECT_EQ(VisibleButtons(), (QStringList{"Anlegen", "Beenden"}));
  // No locations were added, so the attempt ends with a message and the mode does not change.
  dialog_->Anlegen();
  EXPECT_EQ(messages_->Messages().back().text, TLager::kNoLocations);
  EXPECT_EQ(dialog_->Booking()->Mode(), TStockMode::Normal);
  EXPECT_EQ(VisibleButtons(), (QStringList{"Anlegen", "Beenden"}));
}

TEST_F(StockDialogTest, AReceiptTypedIntoTheBookingFields) {
  AddStock({"2", "M100", 10, 10, "Keller"});
  Open();
  EXPECT_TRUE(messages_->Messages().empty());
  dialog_->Buchen();
  EXPECT_EQ(VisibleButtons(), (QStringList{"Speichern", "NichtSpeichern", "Beenden"}));
  QLineEdit* receipt = Edit("BuchZugang");
  ASSERT_TRUE(receipt->isVisible());
  // The price starts with the article's last purchase price of 3.5.
  EXPECT_EQ(Edit("EK")->text(), QStringLiteral("3,50"));
  // Selects the preset text so that the typed digits replace it instead of joining it.
  receipt->selectAll();
  QTest::keyClicks(receipt, QStringLiteral("10"));
  Edit("EK")->selectAll();
  QTest::keyClicks(Edit("EK"), QStringLiteral("5"));
  // Enter in the issue field goes back to the receipt.
  Edit("BuchAbgang")->setFocus();
  QTest::keyClick(Edit("BuchAbgang"), Qt::Key_Return);
  // Offscreen the window may not be active, and then no widget has the focus; that case is
  // accepted too.
  EXPECT_TRUE(receipt->hasFocus() || !QApplication::focusWidget());
  dialog_->Speichern();
  EXPECT_FALSE(receipt->isVisible());
  EXPECT_EQ(Total(), QStringLiteral("20,00"));
  EXPECT_EQ(Edit("ZUGANG")->text(), QStringLiteral("10,000"));
  const masterdata::TLagerResult result = dialog_->Result();
  // The same figures as in the test without a window: (10 * 3 + 10 * 5) / 20 = 4.
  EXPECT_DOUBLE_EQ(result.averagePurchasePrice, 4);
  EXPECT_DOUBLE_EQ(result.lastPurchasePrice, 5);
}

TEST_F(StockDialogTest, TheQuantityShownIsNotWrittenUnlessTyped) {
  const uint32_t position = AddStock({"2", "M100", 0, 7, "Keller"});
  Open();
  QLineEdit* quantity = Edit("LAGERMENGE");
  EXPECT_EQ(quantity->text(), QStringLiteral("7,000"));
  // Saved without typing: the field shows 7, but the stored 0 has to stay.
  dialog_->Speichern();
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 0);

  quantity->setFocus();
  quantity->selectAll();
  QTest::keyClicks(quantity, QStringLiteral("6"));
  dialog_->Speichern();
  EXPECT_DOUBLE_EQ(Stored(position, "LAGERMENGE"), 6);
  // Once a quantity is stored it counts in place of the available 7.
  EXPECT_EQ(Total(), QStringLiteral("6,00"));
}

TEST_F(StockDialogTest, TheTakeOverClosesWithTheRecordsPositionAndNumber) {
  AddStock({"1", "M100", 1, 1, "Halle"});
  const uint32_t second = AddStock({"3", "M100", 2, 2, "Hof"});
  Open();
  ASSERT_EQ(dialog_->List()->model()->rowCount(), 2);
  // Rows count from 0, so this is the second record, number 3.
  dialog_->ListClicked(1);
  EXPECT_EQ(Edit("LAGERNR")->text(), QStringLiteral("3"));
  dialog_->List()->setFocus();
  // Return in the list takes the record over and closes the dialog as accepted.
  QTest::keyClick(dialog_->List(), Qt::Key_Return);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  const masterdata::TLagerResult result = dialog_->Result();
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.chosenPosition, second);
  EXPECT_EQ(result.chosenPlace, QStringLiteral("3"));
}

TEST_F(StockDialogTest, DeletingColoursTheFieldsUntilConfirmed) {
  AddStock({"1", "M100", 1, 1, "Halle"});
  Open();
  // A lambda, because the palette has to be read afresh after each step.
  const auto base = [this] { return Edit("LAGERORT")->palette().color(QPalette::Base); };
  dialog_->Loeschen();
  EXPECT_EQ(base(), QColor(255, 136, 136));
  EXPECT_EQ(VisibleButtons(), (QStringList{"Loeschen", "NichtLoeschen", "Beenden"}));
  dialog_->NichtLoeschen();
  EXPECT_EQ(base(), QColor(Qt::white));
  // The first call asks for confirmation, the second deletes.
  dialog_->Loeschen();
  dialog_->Loeschen();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(dialog_->List()->model()->rowCount(), 0);
  EXPECT_EQ(VisibleButtons(), (QStringList{"Anlegen", "Beenden"}));
}

TEST_F(StockDialogTest, ReadOnlyRightsShowOnlyTheNormalButtons) {
  AddStock({"1", "M100", 1, 1, "Halle"});
  Open(true);
  EXPECT_EQ(VisibleButtons(),
            (QStringList{"Anlegen", "Buchen", "Loeschen", "Uebernehmen", "Beenden"}));
  EXPECT_FALSE(dialog_->ButtonOf(TStockButton::Anlegen)->isEnabled());
  EXPECT_TRUE(dialog_->ButtonOf(TStockButton::Uebernehmen)->isEnabled());
  EXPECT_TRUE(Edit("LAGERORT")->isReadOnly());
  // Fields locked by the rights use the application's tooltip colour as their background, not
  // white.
  EXPECT_EQ(Edit("LAGERORT")->palette().color(QPalette::Base),
            QApplication::palette().color(QPalette::ToolTipBase));
  // Calls the action past its disabled button; the booking fields must stay hidden.
  dialog_->Buchen();
  EXPECT_FALSE(Edit("BuchZugang")->isVisible());
}

TEST_F(StockDialogTest, ReadOnlyRightsAskNothingWithoutARecord) {
  Open(true);
  // Yes would prepare a new record, which these rights forbid, so the question is not asked at
  // all.
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(VisibleButtons(), (QStringList{"Anlegen", "Beenden"}));
}

}  // namespace
