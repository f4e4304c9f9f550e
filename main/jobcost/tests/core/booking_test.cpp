// Bookings of the five panels on a real journal file, each record image read back at the field
// offsets of the journal; the wage panel's date range with its limits and a refused day; the
// stock withdrawal from a catalogue article, a typed number and a number that is no article.
#include <gtest/gtest.h>

#include <functional>

#include "JobcostFiles.h"
#include "jobcost/core/Journal.h"
#include "jobcost/core/Panels.h"
#include "jobcost/core/Stock.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// The booking day and the day of entry differ on purpose: the image holds one at offset 67 and the
// other at 466, and equal dates would hide a mix-up.
const QDate kDay(2026, 3, 9);
const QDate kToday(2026, 3, 12);
// The 20 is the percentage and the 2.5 the fixed amount added to an hourly wage: 40 + 20 % (8) +
// 2.5 = 50.5. The 30 enters none of the expected sums, as Staff passes a wage of 40.
const TWageDefaults kDefaults{30, 20, 2.5};

// The last two texts end up joined by a blank in one journal field, "Kabel verlegen" at offset
// 310.
TBookingCommon Common() {
  return {QStringLiteral("D4711"), QStringLiteral("P100"),  QStringLiteral("KST1"),
          QStringLiteral("1.10"),  QStringLiteral("Kabel"), QStringLiteral("verlegen")};
}

// The staff member comes first and the wage kind second, because the kind's base of 45 has to
// replace the person's 40. The panel still has no time: callers set zeit and call RecalcWage
// before they make a record of it.
TWagePanel Staff(bool withKind, const TWageKind& kind = {}) {
  TWagePanel p;
  TakeStaff(p, QStringLiteral("P7"), QStringLiteral("Maier"), 40, withKind, kDefaults);
  if (withKind) TakeWageKind(p, kind, kDefaults);
  return p;
}

// What one image must hold beyond the common fields.
struct Expect {
  const char* kennung;
  const char* konto;
  const char* ukennung;  // "" blank
  const char* ukonto;
  // The order is that of the seven doubles in the image, offsets 390 to 438 in steps of eight.
  // zeit is in hours, while menge stays in the unit that was entered.
  double zeit, menge, einzelpreis, mwst, gesamt, zulProz, zulage;
  const char* einheit;
  // The cases expect 2 for wages whose time counts, and 1 for the wage kind with kzK and for
  // material, devices and vouchers.
  int zeitgebucht;
  // The members from here on have defaults, so that only the voucher rows need to give them.
  const char* buchungsart = "";
  float mwstPro = 0, skontoPro = 0;
  int skontoTg = 0;
};

// build is a function and not a finished record, so the panel arithmetic runs inside the test and
// a failure there is reported under the case's name.
struct PanelCase {
  const char* name;
  std::function<TCostRecord()> build;
  Expect expect;
};

const TWageKind kKind{
    QStringLiteral("A1"), QStringLiteral("Geselle"), 45, 10, 1, 0, 0, false, false};
// The kind gives 50 + 2 = 52. Its first flag marks the overheads as included, so neither the 20 %
// nor the 2.5 of the defaults is added and the percentage is booked as 0.
const TWageKind kInclusive{
    QStringLiteral("A2"), QStringLiteral("Pauschal"), 50, 0, 2, 0, 0, true, false};

// With kind A1: base 45, allowance 4.5 + 1 -> 50.5; rate 50.5 + 20 % (10.1) + 2.5 = 63.1.
const PanelCase kPanels[] = {
    {"WageWithKind",
     [] {
       // The unit price holds the wage with allowance, 50.5, while the total uses the full rate: 8
       // x 63.1 = 504.8. Unit price times quantity is therefore not the total of a wage record.
       TWagePanel p = Staff(true, kKind);
       p.zeit = 8;
       RecalcWage(p);
       return WageRecord(Common(), p);
     },
     {"L", "P7", "A", "A1", 8, 8, 50.5, 0, 8 * 63.1, 20, 0, "Std.", 2}},
    {"WageWithoutKind",
     [] {
       TWagePanel p = Staff(false);
       p.zeit = 2;
       RecalcWage(p);
       return WageRecord(Common(), p);
     },
     // 40 + 8 + 2.5
     {"L", "P7", "", "", 2, 2, 40, 0, 2 * 50.5, 20, 0, "Std.", 2}},
    {"WageMinutes",
     [] {
       // The unit must be set before RecalcWage, which divides by 60 for minutes: 90 minutes are
       // 1.5 hours and 63.1 x 1.5 = 94.65. The quantity stays at the 90 entered.
       TWagePanel p = Staff(true, kKind);
       p.einheit = QStringLiteral("Min.");
       p.zeit = 90;
       RecalcWage(p);
       return WageRecord(Common(), p);
     },
     {"L", "P7", "A", "A1", 1.5, 90, 50.5, 0, 63.1 * 90 / 60, 20, 0, "Min.", 2}},
    {"WageKindWithOverheads",
     [] {
       TWagePanel p = Staff(true, kInclusive);
       p.zeit = 1;
       RecalcWage(p);
       return WageRecord(Common(), p);
     },
     {"L", "P7", "A", "A2", 1, 1, 52, 0, 52, 0, 0, "Std.", 2}},
    {"WageTimeNotCounted",
     [] {
       // A copy is changed, as kKind serves other cases too. With kzK the hours are booked as 0,
       // but the quantity of 3 and the total of 3 x 63.1 = 189.3 stay.
       TWageKind kind = kKind;
       kind.kzK = true;
       TWagePanel p = Staff(true, kind);
       p.zeit = 3;
       RecalcWage(p);
       return WageRecord(Common(), p);
     },
     {"L", "P7", "A", "A1", 0, 3, 50.5, 0, 3 * 63.1, 20, 0, "Std.", 1}},
    {"MaterialWithSurcharge",
     [] {
       // The percentage applies to the goods value and the fixed surcharge is added once, not per
       // unit: 3 x 10 = 30, plus 10 % = 33, plus 5 = 38.
       TMaterialPanel p;
       p.matNr = QStringLiteral("K100");
       p.text1 = QStringLiteral("Kabel");
       p.text2 = QStringLiteral("NYM 3x1,5");
       p.einheit = QStringLiteral("m");
       p.einzelpreis = 10;
       p.proz = 10;
       p.menge = 3;
       p.zuschlag = 5;
       RecalcMaterial(p);
       return MaterialRecord(Common(), p);
     },
     {"M", "K100", "", "", 0, 3, 10, 0, 38, 10, 5, "m", 1}},
    {"DeviceWithDriverAndAssistant",
     [] {
       // Device and driver share the hours, 2 x (50 + 20) = 140, and the assistant adds 1 x 30, in
       // total 170. A device record keeps the assistant's hours and rate in the two surcharge
       // fields, hence 1 and 30 there.
       TDevicePanel p;
       p.gerNr = QStringLiteral("G1");
       p.text1 = QStringLiteral("Bagger");
       p.stunden = 2;
       p.satz = 50;
       p.fahrer = 20;
       p.helferStd = 1;
       p.helfer = 30;
       RecalcDevice(p);
       return DeviceRecord(Common(), p);
     },
     {"G", "G1", "", "", 0, 2, 70, 0, 170, 1, 30, "Std.", 1}},
    {"VoucherDevices",
     [] {
       // TakeSupplier brings the tax rate, so it comes before the calculation: 119 gross at 19 %
       // is 100 net and 19 tax. The net amount is what gets booked as the total. The kind "GERÄTE"
       // yields the letter G, and "0310" yields 3 percent and 10 days.
       TVoucherPanel p;
       p.buchArt = QStringLiteral("GERÄTE");
       TakeSupplier(p, QStringLiteral("K9"), QStringLiteral("Verleih"), QStringLiteral("0310"), 19);
       p.brutto = 119;
       VoucherFromGross(p);
       return VoucherRecord(Common(), p);
     },
     {"G", "K9", "", "", 0, 0, 0, 19, 100, 0, 0, "", 1, "GERÄTE", 19, 3, 10}},
    {"VoucherOther",
     [] {
       // The same amounts are reached from the net side. "Miete" yields the letter S, and the
       // short terms "3" give no discount and 14 days.
       TVoucherPanel p;
       p.buchArt = QStringLiteral("Miete");
       TakeSupplier(p, QStringLiteral("K9"), QStringLiteral("Verleih"), QStringLiteral("3"), 19);
       p.netto = 100;
       VoucherFromNet(p);
       return VoucherRecord(Common(), p);
     },
     {"S", "K9", "", "", 0, 0, 0, 19, 100, 0, 0, "", 1, "Miete", 19, 0, 14}},
};

class BookingTest : public JobcostFiles, public ::testing::WithParamInterface<PanelCase> {};

// Each field is read from the raw bytes of the stored record, not through the record view. A
// shifted field would go unnoticed if one layout both wrote and read it.
TEST_P(BookingTest, ImageHoldsThePanelAtTheJournalOffsets) {
  const PanelCase& c = GetParam();
  TBookingRecord booking{c.build()};
  ASSERT_EQ(InsertBooking(*bel_, booking, kDay, kToday), 0);
  // InsertBooking writes the physical position back into the booking, and the image is then
  // fetched by it. Zero would mean that no position was reported.
  ASSERT_NE(booking.position, 0u);
  const std::vector<uint8_t> image = Image(booking.position);
  const Expect& e = c.expect;
  EXPECT_EQ(TextAt(image, 0, 10), "D4711");
  EXPECT_EQ(TextAt(image, 10, 10), "P100");
  // The month text follows from the booking day that InsertBooking receives: 9 March gives "03"
  // with its leading zero.
  EXPECT_EQ(TextAt(image, 65, 2), "03");
  EXPECT_EQ(DateAt(image, 67), kDay);
  EXPECT_EQ(TextAt(image, 71, 1), e.kennung);
  EXPECT_EQ(TextAt(image, 72, 15), e.konto);
  EXPECT_EQ(TextAt(image, 147, 1), e.ukennung);
  EXPECT_EQ(TextAt(image, 148, 15), e.ukonto);
  EXPECT_EQ(TextAt(image, 261, 8), "KST1");
  EXPECT_EQ(TextAt(image, 299, 11), "1.10");
  EXPECT_EQ(TextAt(image, 310, 80), "Kabel verlegen");
  EXPECT_DOUBLE_EQ(DoubleAt(image, 390), e.zeit);
  EXPECT_DOUBLE_EQ(DoubleAt(image, 398), e.menge);
  EXPECT_DOUBLE_EQ(DoubleAt(image, 406), e.einzelpreis);
  // Tax and total come out of several floating-point steps, such as 63.1 x 90 / 60, so they get a
  // tolerance. The values around them are compared as doubles within a few units in the last
  // place.
  EXPECT_NEAR(DoubleAt(image, 414), e.mwst, 1e-9);
  EXPECT_NEAR(DoubleAt(image, 422), e.gesamt, 1e-9);
  EXPECT_DOUBLE_EQ(DoubleAt(image, 430), e.zulProz);
  EXPECT_DOUBLE_EQ(DoubleAt(image, 438), e.zulage);
  // The journal's texts are in the data code page: "Ä" is 0x8E.
  EXPECT_EQ(TextAt(image, 446, 15),
            QString::fromUtf8(e.buchungsart).replace(u'Ä', QChar(0x8E)).toLatin1().toStdString());
  EXPECT_EQ(image[461], 0);
  EXPECT_EQ(DateAt(image, 466), kToday);
  // The percentages are four-byte floats, unlike the eight-byte amounts above, and so need the
  // float comparison.
  EXPECT_FLOAT_EQ(FloatAt(image, 471), e.mwstPro);
  EXPECT_FLOAT_EQ(FloatAt(image, 475), e.skontoPro);
  EXPECT_EQ(IntAt(image, 479, 2), e.skontoTg);
  EXPECT_EQ(IntAt(image, 483, 1), e.zeitgebucht);
  EXPECT_EQ(TextAt(image, 488, 1), "0");
  EXPECT_EQ(TextAt(image, 489, 5), e.einheit);
  // The remaining 486 bytes, from 494 to 980, must read as blank, which catches leftovers of an
  // earlier record in the buffer.
  EXPECT_EQ(TextAt(image, 494, 486), "");
}

// The case name becomes part of the test name, so it has to be unique within the table and may
// hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(Panels, BookingTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelRules, PaymentTermsAndRepeat) {
  // The first two characters are the percentage, kept as text with its zero, and the rest are the
  // days. A single character such as "3" is too short for that split and gives an empty percentage
  // and 14 days.
  EXPECT_EQ(PaymentTermsOf(QStringLiteral("0310")).percent, QStringLiteral("03"));
  EXPECT_EQ(PaymentTermsOf(QStringLiteral("0310")).days, 10);
  EXPECT_EQ(PaymentTermsOf(QStringLiteral("3")).percent, QString());
  EXPECT_EQ(PaymentTermsOf(QStringLiteral("3")).days, 14);
  EXPECT_EQ(PaymentTermsOf(QStringLiteral("025")).percent, QStringLiteral("02"));

  TWagePanel p = Staff(true, kKind);
  p.zeit = 8;
  p.belegNr = QStringLiteral("B1");
  p.ktoNr = QStringLiteral("4000");
  EXPECT_TRUE(RecalcWage(p));
  TWagePanel repeat = p;
  // A repeated booking loses its time and total but keeps everything else. Entering the same 8
  // hours again and recalculating must therefore give a record equal to the first.
  KeepForRepeat(repeat);
  EXPECT_EQ(repeat.zeit, 0);
  EXPECT_EQ(repeat.gesamt, 0);
  repeat.zeit = p.zeit;
  RecalcWage(repeat);
  EXPECT_EQ(WageRecord(Common(), repeat), WageRecord(Common(), p));
}

// ---- date ranges

struct RangeCase {
  const char* name;
  QDate from, bis;
  int written;
  const char* error;
};

// Both ends count: 1 January 2026 to 1 January 2027 is 365 + 1 = 366 records, and one day more is
// refused as a whole. A missing end date books just the start day, while an end before the start
// writes nothing.
const RangeCase kRanges[] = {
    {"WholeMonth", QDate(2026, 1, 1), QDate(2026, 1, 31), 31, nullptr},
    {"ExactlyAYearLater", QDate(2026, 1, 1), QDate(2027, 1, 1), 366, nullptr},
    {"OneDayMore", QDate(2026, 1, 1), QDate(2027, 1, 2), 0,
     "Datumsspanne größer als 1 Jahr! Buchung nicht möglich!"},
    {"NoBis", QDate(2026, 1, 1), QDate(), 1, nullptr},
    {"BisBeforeDate", QDate(2026, 1, 10), QDate(2026, 1, 9), 0,
     "Das Bis-Datum liegt vor dem Buchungsdatum! Buchung nicht möglich!"},
};

class RangeTest : public JobcostFiles, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, OneRecordPerDay) {
  const RangeCase& c = GetParam();
  TWagePanel p = Staff(false);
  p.zeit = 8;
  RecalcWage(p);
  // One booking serves for the whole range. BookRange puts the day into it, and the test checks
  // that date and month move on while the total stays the same.
  TBookingRecord booking{WageRecord(Common(), p)};
  const TRangeResult r = BookRange(*bel_, booking, c.from, c.bis, kToday);
  EXPECT_EQ(r.error, c.error ? QString::fromUtf8(c.error) : QString());
  EXPECT_EQ(r.written, c.written);
  // The expected day advances with each record visited, so the check also requires that the walk
  // meets the bookings in date order. For a refused range the walk finds nothing and the function
  // is not called.
  QDate expected = c.from;
  const int n = ForEachBooking([&](TVAccess& bel) {
    EXPECT_EQ(QString::fromStdString(bel.FieldText("Datum")), expected.toString("dd.MM.yyyy"));
    EXPECT_EQ(QString::fromStdString(bel.FieldText("Monat")), masterdata::MonthText(expected));
    EXPECT_DOUBLE_EQ(std::get<double>(bel.FieldValue("GesamtPreis")), p.gesamt);
    expected = expected.addDays(1);
  });
  EXPECT_EQ(n, c.written);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeTest, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobcostFiles, RefusedDayOfARangeIsReportedAndTheOthersWritten) {
  int inserts = 0;
  // The tap sees each engine operation before it runs. Operation 2 is the insert, and the third
  // one is answered with status 18 in place of being carried out; nullopt lets an operation pass.
  controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == 2 && ++inserts == 3) return int16_t(18);
    return std::nullopt;
  });
  TWagePanel p = Staff(false);
  p.zeit = 1;
  RecalcWage(p);
  TBookingRecord booking{WageRecord(Common(), p)};
  const TRangeResult r = BookRange(*bel_, booking, QDate(2026, 2, 1), QDate(2026, 2, 5), kToday);
  // A refused day does not end the range: the status is reported once, 3 February is missing, and
  // the 4th and 5th are still written, giving 4 of 5.
  EXPECT_EQ(r.faults, QStringList{QStringLiteral("Speicherfehler: 18")});
  EXPECT_EQ(r.written, 4);
  QStringList days;
  ForEachBooking([&](TVAccess& bel) { days << QString::fromStdString(bel.FieldText("Datum")); });
  EXPECT_EQ(days, (QStringList{"01.02.2026", "02.02.2026", "04.02.2026", "05.02.2026"}));
}

// ---- stock

struct StockCase {
  const char* name;
  bool article;   // the catalogue holds it
  bool store;     // with its store record
  bool fromList;  // taken over from the catalogue (its position), else typed
  double quantity;
  double stockAfter;  // article and store
  bool booked;
};

// The article starts with a stock of 10, so taking 4 leaves 6 and taking 15 leaves -5: a
// withdrawal beyond the stock is booked all the same. A missing store record does not stop the
// article's own booking.
const StockCase kStock[] = {
    {"StoreFound", true, true, true, 4, 6, true},
    {"StoreNotFound", true, false, true, 4, 6, true},
    {"BelowZero", true, true, true, 15, -5, true},
    {"TypedArticle", true, true, false, 4, 6, true},
    {"TypedNoArticle", false, false, false, 4, 0, false},
};

class StockTest : public JobcostFiles, public ::testing::WithParamInterface<StockCase> {};

TEST_P(StockTest, Withdrawal) {
  const StockCase& c = GetParam();
  uint32_t position = 0;
  if (c.article) {
    AddMaterial("K100", 10, c.store);
    // The article is looked up again because the withdrawal needs its physical position when it
    // comes from the list. A typed number passes 0 instead, and WithdrawStock has to find the
    // article by its number.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string("K100"));
    ASSERT_EQ(mat_->GetEqual(), 0);
    position = mat_->Position();
  }
  const TStockResult r =
      WithdrawStock(*mat_, *lag_, {QStringLiteral("K100"), c.fromList ? position : 0u, c.quantity});
  // A number that is no article is no error of the engine: the status is 0 there too, and only
  // booked and the warning naming "K100" tell the difference.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.booked, c.booked);
  EXPECT_EQ(r.storeFound, c.booked && c.store);
  EXPECT_EQ(r.warning.contains(u"\"K100\""), !c.article) << r.warning.toStdString();
  if (!c.article) return;
  // The record is fetched again by its key, so the stock compared is the one in the file and not
  // what the view still held.
  mat_->Clear();
  mat_->SetFieldValue("M_Konto", std::string("K100"));
  ASSERT_EQ(mat_->GetEqual(), 0);
  EXPECT_DOUBLE_EQ(std::get<double>(mat_->FieldValue("Lagermenge")), c.stockAfter);
  if (!c.store) return;
  lag_->Clear();
  // The index is chosen before the key fields are filled and looked up. This lookup uses article
  // and store number together.
  lag_->SetIndexNumber(3);
  lag_->SetFieldValue("L_KONTO", std::string("K100"));
  lag_->SetFieldValue("LAGERNR", std::string("H1"));
  ASSERT_EQ(lag_->GetEqual(), 0);
  EXPECT_DOUBLE_EQ(std::get<double>(lag_->FieldValue("LAGERMENGE")), c.stockAfter);
  EXPECT_DOUBLE_EQ(std::get<double>(lag_->FieldValue("VERBESTAND")), c.stockAfter);
  // The outflow field adds up what was taken, so it equals the quantity of this first withdrawal,
  // while the two stock fields hold what is left.
  EXPECT_DOUBLE_EQ(std::get<double>(lag_->FieldValue("ABGANG")), c.quantity);
}

INSTANTIATE_TEST_SUITE_P(Stock, StockTest, ::testing::ValuesIn(kStock),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jobcost_test
