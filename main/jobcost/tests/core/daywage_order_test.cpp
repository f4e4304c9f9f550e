// The day-wage records at their offsets and in their key orders, the date number, and the order
// editor's logic on real files: where AddRow puts rows, the unit keys and totals, deleting,
// saving and renumbering, a refused insert, the payment code, the prices of staff and wage
// kinds, and the standard-hours row with its date row.
#include <gtest/gtest.h>

#include <cstring>

#include "DayWageFiles.h"
#include "btrieve_api.h"
#include "jobcost/core/DayWageOrder.h"

namespace jobcost_test {
namespace {

using namespace jobcost::daywage;

// Field, offset, size and kind ('S' text, 'D' double, 'I' integer) as the record layouts list them.
struct LayoutField {
  const char* name;
  // Bytes from the start of the record, counted from 0.
  int offset, size;
  // Picks the type that is written through the view and how the bytes are read back.
  char kind;
};

// The fields follow each other without gaps, so an offset is the previous offset plus the previous
// size, and the last one ends at 826 + 130 = 956. A field's place in the list also determines its
// test value.
const LayoutField kHead[] = {
    {"BelegNr", 0, 8, 'S'},           {"Datum", 8, 8, 'D'},
    {"ProjektNr", 16, 10, 'S'},       {"KundenKonto", 26, 15, 'S'},
    {"LieferscheinNr", 41, 15, 'S'},  {"LiefDatum", 56, 10, 'S'},
    {"RechnungsNr", 66, 15, 'S'},     {"ReDatum", 81, 10, 'S'},
    {"Status", 91, 2, 'S'},           {"Name1", 93, 30, 'S'},
    {"Name2", 123, 30, 'S'},          {"Name3", 153, 30, 'S'},
    {"Name4", 183, 30, 'S'},          {"Strasse", 213, 30, 'S'},
    {"PLZOrt", 243, 40, 'S'},         {"UZchn", 283, 10, 'S'},
    {"IZchn", 293, 10, 'S'},          {"Betr1", 303, 50, 'S'},
    {"Betr2", 353, 50, 'S'},          {"Betr3", 403, 50, 'S'},
    {"UmsatzSteuerID", 453, 15, 'S'}, {"Zahlung", 468, 6, 'S'},
    {"NETTO1", 474, 8, 'D'},          {"NETTO2", 482, 8, 'D'},
    {"MWST1", 490, 8, 'D'},           {"MWST2", 498, 8, 'D'},
    {"MwStPro1", 506, 8, 'D'},        {"MWSTPRO2", 514, 8, 'D'},
    {"Skonto", 522, 8, 'D'},          {"SkontoPro", 530, 8, 'D'},
    {"BRUTTO", 538, 8, 'D'},          {"Kostenstelle", 546, 8, 'S'},
    {"ErloesKto", 554, 8, 'S'},       {"Text", 562, 254, 'S'},
    {"PrintDatum", 816, 10, 'S'},     {"DUMMY", 826, 130, 'S'},
};
// The last field ends at 194 + 10 = 204. The integers are 4, 2 and 1 bytes wide, so the test reads
// back as many bytes as the size here says.
const LayoutField kRow[] = {
    {"KundenNr", 0, 10, 'S'},     {"BelegNr", 10, 8, 'S'},       {"PosTyp", 18, 1, 'S'},
    {"Datum", 19, 8, 'D'},        {"LfdNr", 27, 4, 'I'},         {"KZ", 31, 1, 'S'},
    {"Konto", 32, 15, 'S'},       {"Bezeichnung1", 47, 40, 'S'}, {"Bezeichnung2", 87, 40, 'S'},
    {"Menge", 127, 8, 'D'},       {"Einheit", 135, 6, 'S'},      {"Einzelpreis", 141, 8, 'D'},
    {"Zuschlag1", 149, 8, 'D'},   {"Zuschlag2", 157, 8, 'D'},    {"Gesamtpreis", 165, 8, 'D'},
    {"Mwst", 173, 8, 'D'},        {"MwStSchl", 181, 2, 'I'},     {"berechnet", 183, 1, 'I'},
    {"PrintDatum", 184, 10, 'S'}, {"DUMMY", 194, 10, 'S'},
};
// Close to the row record but not the same: there is no BelegNr or LfdNr, GesamtPreis and MwSt are
// spelled differently, and the record ends at 211 + 120 = 331.
const LayoutField kArchive[] = {
    {"KundenNr", 0, 10, 'S'},     {"PosTyp", 10, 1, 'S'},        {"LieferscheinNr", 11, 15, 'S'},
    {"RechnungsNr", 26, 15, 'S'}, {"Datum", 41, 8, 'D'},         {"KZ", 49, 1, 'S'},
    {"Konto", 50, 15, 'S'},       {"Bezeichnung1", 65, 40, 'S'}, {"Bezeichnung2", 105, 40, 'S'},
    {"Menge", 145, 8, 'D'},       {"Einheit", 153, 6, 'S'},      {"Einzelpreis", 159, 8, 'D'},
    {"Zuschlag1", 167, 8, 'D'},   {"Zuschlag2", 175, 8, 'D'},    {"GesamtPreis", 183, 8, 'D'},
    {"MwSt", 191, 8, 'D'},        {"MwStSchl", 199, 2, 'I'},     {"PrintDatum", 201, 10, 'S'},
    {"Dummy", 211, 120, 'S'},
};

struct LayoutCase {
  const char* table;
  const LayoutField* fields;
  // The pointer to the fields does not carry the array's size, so the count goes with it.
  size_t count;
  int length;
};

// Fills a record by field names, stores it, reads it back and looks at the raw bytes. A field
// moved or resized in the table definition shows up here even if writing and reading by name still
// agree.
TEST_F(DayWageFiles, EveryFieldLandsAtItsOffset) {
  const LayoutCase cases[] = {
      {"TGH", kHead, std::size(kHead), 956},
      {"TGP", kRow, std::size(kRow), 204},
      {"TGA", kArchive, std::size(kArchive), 331},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.table);
    // The view is chosen by record length, which works as long as the three lengths differ.
    TVAccess& view = c.length == 956 ? *tgh_ : c.length == 204 ? *tgp_ : *tga_;
    EXPECT_EQ(view.RecordLength(), c.length);
    int end = 0;
    view.Clear();
    for (size_t i = 0; i < c.count; ++i) {
      const LayoutField& f = c.fields[i];
      // The listed offset must be where the previous field ended, so a gap or an overlap in the
      // lists above is caught as well.
      EXPECT_EQ(f.offset, end) << f.name;
      end = f.offset + f.size;
      // Each kind gets a value that depends on the place in the list, so swapped neighbours are
      // noticed. Text is a letter and an x: Ax for field 0, Bx for field 1, and Ax again for field
      // 26. Fractions of a quarter are exact in a double, and the integers are small enough for
      // the one-byte field berechnet, which gets 18.
      if (f.kind == 'S')
        view.SetFieldValue(f.name, std::string(1, char('A' + i % 26)) + "x");
      else if (f.kind == 'D')
        view.SetFieldValue(f.name, double(i) + 0.25);
      else
        view.SetFieldValue(f.name, int64_t(i + 1));
    }
    EXPECT_EQ(end, c.length);
    ASSERT_EQ(view.Insert(), 0);
    // Emptying the buffer first makes sure that the bytes compared below come from the file and
    // not from the values just set.
    view.Clear();
    ASSERT_EQ(view.GetFirst(), 0);
    const uint8_t* image = view.RecordBuffer();
    for (size_t i = 0; i < c.count; ++i) {
      const LayoutField& f = c.fields[i];
      if (f.kind == 'S') {
        EXPECT_EQ(image[f.offset], uint8_t('A' + i % 26)) << f.name;
        // One-byte fields such as PosTyp keep just the letter, and the two-byte Status ends with
        // the x. Longer text is filled up with blanks, not with zero bytes.
        if (f.size > 1) EXPECT_EQ(image[f.offset + 1], uint8_t('x')) << f.name;
        if (f.size > 2) EXPECT_EQ(image[f.offset + 2], uint8_t(' ')) << f.name;
      } else if (f.kind == 'D') {
        double d = 0;
        // Copied instead of read through a pointer, since fields lie at odd offsets, such as the
        // row's Datum at 19.
        std::memcpy(&d, image + f.offset, 8);
        EXPECT_EQ(d, double(i) + 0.25) << f.name;
      } else {
        // Starts at zero because a shorter field fills just the low bytes, which lie first on a
        // little-endian machine.
        int64_t v = 0;
        std::memcpy(&v, image + f.offset, size_t(f.size));
        EXPECT_EQ(v, int64_t(i + 1)) << f.name;
      }
    }
  }
}

// The number is day * 1000000 + month * 10000 + year, so 15.03.2021 gives 15000000 + 30000 + 2021.
// A leading zero of the day is lost in the number and comes back in the text.
TEST(DayWageDateNumber, BothWays) {
  const struct {
    const char* text;
    double number;
  } cases[] = {{"01.01.2000", 1012000},
               {"15.03.2021", 15032021},
               {"31.12.1999", 31121999},
               {"01.03.2001", 1032001}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    EXPECT_EQ(DateText(c.number), QLatin1String(c.text)) << c.text;
  }
  // 0 stands for no date. An empty text and an impossible day both give it, and it turns back into
  // an empty text.
  EXPECT_EQ(DateNumber(QString()), 0);
  EXPECT_EQ(DateNumber(QStringLiteral("32.01.2000")), 0);
  EXPECT_TRUE(DateText(0).isEmpty());
  // A number with a fraction is no date either, and is not rounded to one.
  EXPECT_TRUE(DateText(1012000.5).isEmpty());
  EXPECT_FALSE(DateOf(99999999).isValid());
}

// Key 2 orders by date number, then kind: a day's date row first, and 01.03. ahead of 15.02.
TEST_F(DayWageFiles, RowKeyOrdersByDateNumberThenKind) {
  // As numbers the two days are 1032021 and 15022021, which is why March comes first. The rows are
  // written out of order on purpose: the number after # is the order of writing, the list is the
  // order of the key.
  Rows("K1", "",
       {{"P", "15.02.2021", "7"},
        {"M", "15.02.2021", "A1"},
        {"D", "15.02.2021"},
        {"L", "15.02.2021", "L5"},
        {"M", "01.03.2021", "A2"},
        {"D", "01.03.2021"}});
  EXPECT_EQ(
      StoredRows("K1", ""),
      (std::vector<std::string>{"D 01.03.2021 #6", "M 01.03.2021 A2 #5", "D 15.02.2021 #3",
                                "L 15.02.2021 L5 #4", "M 15.02.2021 A1 #2", "P 15.02.2021 7 #1"}));
}

TEST_F(DayWageFiles, ARepeatedRunningNumberIsRefused) {
  Rows("K1", "", {{"D", "15.02.2021"}});
  tgp_->Clear();
  tgp_->SetFieldValue("KundenNr", std::string("K1"));
  tgp_->SetFieldValue("BelegNr", std::string());
  // Rows gave number 1 to the date row above, so customer, document and number repeat although the
  // kind differs.
  tgp_->SetFieldValue("LfdNr", int64_t(1));
  tgp_->SetFieldValue("PosTyp", std::string("M"));
  EXPECT_EQ(tgp_->Insert(), btrieve::status::kDuplicateKey);
  // The same number in another document is its own.
  tgp_->SetFieldValue("BelegNr", std::string("99/0001"));
  EXPECT_EQ(tgp_->Insert(), 0);
}

// The states sort as text and ER comes before the others, so reading a customer's first head by
// this key finds the open order if there is one.
TEST_F(DayWageFiles, HeadKeyZeroGivesTheOpenOrderFirst) {
  Head("K1", "RE", "1");
  Head("K1", "LA", "2");
  Head("K1", "ER");
  Head("K1", "RA", "3");
  Head("K1", "LI", "4");
  std::vector<std::string> states;
  tgh_->Clear();
  tgh_->SetIndexNumber(0);
  // A status other than 0 ends the walk, which is also how the end of the file is reported.
  for (int16_t s = tgh_->GetFirst(); s == 0; s = tgh_->GetNext())
    states.push_back(projects::fields::Trimmed(*tgh_, "Status").toStdString());
  EXPECT_EQ(states, (std::vector<std::string>{"ER", "LA", "LI", "RA", "RE"}));
}

class DayWageOrderTest : public DayWageFiles {
 protected:
  void SetUp() override {
    DayWageFiles::SetUp();
    // The editor works on the base fixture's views and message service, so it is made after the
    // base has set them up.
    order_ = std::make_unique<TDayWageOrder>(*tgh_, *tgp_, *messages_);
    // A fixed today makes the head's dates predictable: 15.03.2021 as text and 15032021 as number.
    order_->SetToday([] { return QDate(2021, 3, 15); });
    order_->SetFirstVatRate(16);
  }
  void TearDown() override {
    // Given up before the base tears down the views it was built on.
    order_.reset();
    DayWageFiles::TearDown();
  }
  static TCustomerAddress Customer(const char* konto, const char* zahlung = "") {
    TCustomerAddress a;
    a.konto = QString::fromLatin1(konto);
    a.anrede = QStringLiteral("Firma");
    a.bezeichn = QStringLiteral("Holz & Co");
    a.ort = QStringLiteral("12345 Stadt");
    a.zahlung = QString::fromLatin1(zahlung);
    return a;
  }
  // Gives the editor's rows in memory as short texts, for example "M 10.03 A" for a position and
  // "D 10.03" for a date row, which has no account. StoredRows in contrast reads the file.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (const TDayWageRow& r : order_->Rows())
      out.push_back((QString(r.kind) + u' ' + r.date.left(5) +
                     (r.account.isEmpty() ? QString() : u' ' + r.account))
                        .toStdString());
    return out;
  }
  std::unique_ptr<TDayWageOrder> order_;
};

// AddRow: a new day's date row goes before the first row of an earlier day, or at the end; a
// second position of a day goes after that day's last row.
TEST_F(DayWageOrderTest, AddRowFindsTheSlotOfItsDay) {
  // The steps build on each other: a stack holds the rows of the earlier steps too, so their order
  // must not be changed.
  const struct {
    const char* date;
    const char* account;
    std::vector<std::string> stack;
  } steps[] = {
      {"10.03.2021", "A", {"D 10.03 A"}},
      // none earlier: at the end
      {"05.03.2021", "B", {"D 10.03 A", "D 05.03 B"}},
      // same day: after its last row
      {"10.03.2021", "C", {"D 10.03 A C", "D 05.03 B"}},
      // later day: before the first row of an earlier day
      {"12.03.2021", "E", {"D 12.03 E", "D 10.03 A C", "D 05.03 B"}},
      {"07.03.2021", "F", {"D 12.03 E", "D 10.03 A C", "D 07.03 F", "D 05.03 B"}},
  };
  order_->OpenOrder(Customer("K1"), false);
  for (const auto& s : steps) {
    // The result is the index of the new position, not of the date row that may have been put in
    // before it. The new position also becomes the current row.
    const int at = order_->AddRow(QString::fromLatin1(s.date), u'M', QString::fromLatin1(s.account),
                                  QStringLiteral("Stk"), {}, {}, 1);
    EXPECT_EQ(order_->Current(), at);
    EXPECT_EQ(order_->Rows()[size_t(at)].account, QLatin1String(s.account));
    // The stack in one line per day.
    std::vector<std::string> days;
    // A date row starts a new line, and a position adds its last word, the blank and the account,
    // to the line of its day. This relies on the stack starting with a date row.
    for (const std::string& r : Stack()) {
      if (r[0] == 'D')
        days.push_back(r);
      else
        days.back() += r.substr(r.rfind(' '));
    }
    EXPECT_EQ(days, s.stack) << s.date << s.account;
  }
}

TEST_F(DayWageOrderTest, UnitKeysTotalsAndDeletingWithoutFocus) {
  std::array<QString, 10> units;
  for (int i = 0; i < 10; ++i) units[size_t(i)] = QStringLiteral("EM%1").arg(i + 1);
  order_->OpenOrder(Customer("K1"), false);
  const int at = order_->AddRow(QStringLiteral("10.03.2021"), u'M', QStringLiteral("A1"),
                                QStringLiteral("m"), {}, {}, 10.33);
  EXPECT_FALSE(order_->Rows()[size_t(at)].ThreeDecimals());
  // The digit keys 1 to 9 stand for the first nine units and 0 for the tenth; other keys are
  // refused and reported as false.
  EXPECT_TRUE(order_->UnitKey(at, u'3', units));
  EXPECT_EQ(order_->Rows()[size_t(at)].unit, QStringLiteral("EM3"));
  EXPECT_TRUE(order_->UnitKey(at, u'0', units));
  EXPECT_EQ(order_->Rows()[size_t(at)].unit, QStringLiteral("EM10"));
  EXPECT_FALSE(order_->UnitKey(at, u'k', units));
  // Weights, volumes and a blank unit are shown with three decimals, while the metre checked above
  // is not.
  for (const char* unit : {"kg", "Cbm", "to", "g", " "}) {
    order_->Rows()[size_t(at)].unit = QString::fromLatin1(unit);
    EXPECT_TRUE(order_->Rows()[size_t(at)].ThreeDecimals()) << unit;
  }
  order_->SetQuantity(at, 1.5);
  // 1.5 * 10.33 is 15.495, and the total is rounded to two places.
  EXPECT_DOUBLE_EQ(order_->Rows()[size_t(at)].total, 15.50);

  order_->SetCurrent(-1);
  // Without a current row deleting does nothing, so the date row and its position are both still
  // there.
  order_->DeleteCurrentRow();
  EXPECT_EQ(order_->Rows().size(), 2u);
  // A date row cannot be current.
  order_->SetCurrent(0);
  EXPECT_EQ(order_->Current(), -1);
  order_->SetCurrent(at);
  order_->DeleteCurrentRow();
  // The date row stays.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"D 10.03"}));
}

TEST_F(DayWageOrderTest, OpeningANewOrderAsksAndTakesTheAddress) {
  // The answer is queued beforehand because OpenOrder puts its question and needs the reply before
  // it returns.
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_EQ(order_->OpenOrder(Customer("K1"), false), TDayWageOrder::kDeclined);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Noch keinen Regieauftrag angelegt!\nAuftrag anlegen?"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_EQ(order_->OpenOrder(Customer("K1", "0314"), false), TDayWageOrder::kNew);
  EXPECT_TRUE(order_->Rows().empty());
  EXPECT_EQ(order_->Head().name2, QStringLiteral("Holz & Co"));
  // An order without rows can be saved too. This writes the head that the second opening below
  // finds.
  EXPECT_EQ(order_->SaveOrder(false), 0);
  tgh_->Clear();
  ASSERT_EQ(tgh_->GetFirst(), 0);
  using projects::fields::Real;
  using projects::fields::Trimmed;
  EXPECT_EQ(Trimmed(*tgh_, "Status"), QStringLiteral("ER"));
  EXPECT_EQ(Real(*tgh_, "Datum"), 15032021);
  EXPECT_EQ(Trimmed(*tgh_, "PrintDatum"), QStringLiteral("15.03.2021"));
  // The code 0314 was split into 3 percent in SkontoPro and 14 days in Skonto.
  EXPECT_EQ(Real(*tgh_, "SkontoPro"), 3);
  EXPECT_EQ(Real(*tgh_, "Skonto"), 14);
  // The firm's first rate, not a fixed one.
  EXPECT_EQ(Real(*tgh_, "MwStPro1"), 16);
  // Found the second time, no question.
  messages_->Clear();
  EXPECT_EQ(order_->OpenOrder(Customer("K1"), false), TDayWageOrder::kFound);
  EXPECT_TRUE(messages_->Messages().empty());
}

// The first two characters are the percent and the last two the days. A code of another length
// gives 0 for both, while a half that is no number gives 0 for itself alone: xx14 still has 14
// days.
TEST(DayWagePaymentCode, FourCharactersGivePercentAndDays) {
  const struct {
    const char* code;
    double percent, days;
  } cases[] = {{"0314", 3, 14}, {"0230", 2, 30}, {"031", 0, 0},
               {"03140", 0, 0}, {"xx14", 0, 14}, {"", 0, 0}};
  for (const auto& c : cases) {
    const TDiscount d = DiscountOfPaymentCode(QString::fromLatin1(c.code));
    EXPECT_EQ(d.percent, c.percent) << c.code;
    EXPECT_EQ(d.days, c.days) << c.code;
  }
}

// The arguments are the rate, a percentage and a flat amount: 20 + 15 % = 23, plus 2.5 makes
// 25.50. With the flag set a wage kind's rate is taken as it stands, 40.
TEST(DayWagePricing, StaffAndWageKindRates) {
  EXPECT_DOUBLE_EQ(StaffRate(20, 15, 2.5), 25.50);
  EXPECT_DOUBLE_EQ(WageKindRate(40, false, 15, 2.5), 48.50);
  EXPECT_DOUBLE_EQ(WageKindRate(40, true, 15, 2.5), 40);
  // The overhead is rounded before the flat part is added.
  EXPECT_NEAR(StaffRate(10.33, 15, 0), 11.88, 1e-9);
}

// Rows moved to an invoice leave the open order's numbers starting at 4; saving writes 1, 2, 3.
TEST_F(DayWageOrderTest, SavingRenumbersTheRows) {
  Head("K1", "ER");
  Rows("K1", "",
       {{"D", "10.03.2021"}, {"M", "10.03.2021", "A1", 2, 5}, {"P", "10.03.2021", "7", 1, 30}}, 4);
  ASSERT_EQ(order_->OpenOrder(Customer("K1"), false), TDayWageOrder::kFound);
  ASSERT_EQ(order_->Rows().size(), 3u);
  // The quantity 2 times the price 5, available right after loading.
  EXPECT_DOUBLE_EQ(order_->Rows()[1].total, 10);
  EXPECT_EQ(order_->SaveOrder(false), 0);
  EXPECT_EQ(StoredRows("K1", ""), (std::vector<std::string>{"D 10.03.2021 #1", "M 10.03.2021 A1 #2",
                                                            "P 10.03.2021 7 #3"}));
}

// A refused insert aborts the save: the stored rows stay as they were, and the editor says so.
TEST_F(DayWageOrderTest, ARefusedInsertLeavesTheStoredRows) {
  Head("K1", "ER");
  Rows("K1", "", {{"D", "10.03.2021"}, {"M", "10.03.2021", "A1", 2, 5}});
  ASSERT_EQ(order_->OpenOrder(Customer("K1"), false), TDayWageOrder::kFound);
  // This third row exists in the editor alone until the save; the file still holds two.
  order_->AddRow(QStringLiteral("10.03.2021"), u'P', QStringLiteral("7"), QStringLiteral("Std."),
                 {}, {}, 30);
  int inserts = 0;
  {
    controll_test::EngineTap tap([&inserts](uint16_t op, const char*) -> std::optional<int16_t> {
      // The first insert goes through to the engine and the second is answered with an error in
      // its place, so the save fails when part of it is already written.
      if (op == btrieve::op::kInsert && ++inserts == 2) return int16_t(18);
      return std::nullopt;
    });
    // 99 is the editor's own code for a failed save. The engine's status is found in LastError, as
    // checked below.
    EXPECT_EQ(order_->SaveOrder(false), 99);
  }
  EXPECT_TRUE(order_->LastError().contains(QStringLiteral("Status: 18")));
  // The insert that went through has been undone along with everything else the save had changed.
  EXPECT_EQ(StoredRows("K1", ""),
            (std::vector<std::string>{"D 10.03.2021 #1", "M 10.03.2021 A1 #2"}));
  // The editor keeps the added row, so nothing entered is lost by the failed save.
  EXPECT_EQ(order_->Rows().size(), 3u);
}

// The standard-hours booking: a day the stored order has no date row for gets one first.
TEST_F(DayWageOrderTest, AppendRowAddsTheDateRowFirst) {
  Head("K1", "ER");
  Rows("K1", "", {{"D", "10.03.2021"}, {"M", "10.03.2021", "A1", 2, 5}});
  // With true the stored rows are not loaded, so the stack is empty although the file has two.
  ASSERT_EQ(order_->OpenOrder(Customer("K1"), true), TDayWageOrder::kFound);
  EXPECT_TRUE(order_->Rows().empty());
  EXPECT_EQ(order_->SaveOrder(true), 99);  // head only
  // Books a staff row of 4 hours at 25.5 with the last argument 19; just the day differs between
  // the calls.
  const auto append = [this](const char* date) {
    return order_->AppendRow(QString::fromLatin1(date), u'P', u'P', QStringLiteral("7"),
                             QStringLiteral("Maier"), QStringLiteral("Kommentar"),
                             QStringLiteral("Std."), 4, 25.5, 0, 0, 0, 0, 19);
  };
  // The new day takes two numbers, 3 for its date row and 4 for the position. The second call
  // finds the date row of 10.03. and takes just the 5.
  EXPECT_EQ(append("11.03.2021"), 0);
  EXPECT_EQ(append("10.03.2021"), 0);
  // Read in key order the last booking, 5, stands with its day, ahead of the rows 3 and 4 written
  // before it.
  EXPECT_EQ(StoredRows("K1", ""),
            (std::vector<std::string>{"D 10.03.2021 #1", "M 10.03.2021 A1 #2", "P 10.03.2021 7 #5",
                                      "D 11.03.2021 #3", "P 11.03.2021 7 #4"}));
  tgp_->Clear();
  tgp_->SetFieldValue("KundenNr", std::string("K1"));
  tgp_->SetFieldValue("BelegNr", std::string());
  // Number 4 is the position of 11.03. Customer, document and running number together name one row
  // in key 0.
  tgp_->SetFieldValue("LfdNr", int64_t(4));
  tgp_->SetIndexNumber(0);
  ASSERT_EQ(tgp_->GetEqual(), 0);
  EXPECT_EQ(projects::fields::Whole(*tgp_, "MwStSchl"), 19);
  // The total is stored as passed in, 0, and not worked out as 4 * 25.5 = 102.
  EXPECT_EQ(projects::fields::Real(*tgp_, "Gesamtpreis"), 0);
  EXPECT_EQ(projects::fields::Trimmed(*tgp_, "Bezeichnung2"), QStringLiteral("Kommentar"));
}

}  // namespace
}  // namespace jobcost_test
