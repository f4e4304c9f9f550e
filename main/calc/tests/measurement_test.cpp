// The measurement lines: the line language (one table of texts and what their evaluation gives),
// the two storage forms, and the records of the measurement table.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "DataDirFixture.h"
#include "btrieve_api.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/core/MeasurementLines.h"
#include "calc/tests/MeasurementFixture.h"

namespace {

using calc::MeasurementLines;
using calc::MeasurementWarning;
using calc_test::MeasurementFixture;

// LineCase uses this as the default of message, so a row without a message of its own expects it,
// and the constant has to stand before the struct.
const QString kOk = QStringLiteral("Berechnung OK.");

// Rows are filled by position and the members with defaults come last, so a row stops at the last
// value that differs. To reach warnings it must spell out the four before it, as the "!45" row
// does with false, 0, 0, kOk. A member inserted in the middle would shift the values of those
// rows.
struct LineCase {
  const char* label;
  QStringList lines;
  QString unit;
  QStringList results;
  std::vector<std::pair<int, double>> totals;  // the indexes that are not 0
  bool error = false;
  int errorLine = 0;
  int code = 0;
  QString message = kOk;
  std::vector<MeasurementWarning> warnings = {};
};

// A line that gives no value of its own (blank, comment, marker, failed, or joined with the next)
// still takes a place in the results as "0.00" with a point, while computed values carry a decimal
// comma. That keeps results and input lines aligned by index.
TEST(MeasurementLines, LineLanguage) {
  const QString maxWarning = QStringLiteral("Max. 40 Teilrechnungen sind möglich!!!");
  // Marker n sends the following lines to index n + 1: in "5", "!2", "7", "!0", "1" the 7 goes to
  // index 3, and "!0" returns to index 1, which ends at 5 + 1 = 6. Totals add the rounded values,
  // so 2*PI counts 6.28 in m2 but 6.283 in kg. Evaluation goes on after an error: "2", "1/0", "3"
  // still totals 5. The error line counts from 0, and the first failing line is kept. A message
  // can differ from kOk without an error being set, as for a result that is too large.
  const LineCase cases[] = {
      {"decimal comma, m2", {"2,5*4"}, "m2", {"10,00"}, {{1, 10}}},
      {"decimal comma, kg", {"2,5*4"}, "kg", {"10,000"}, {{1, 10}}},
      {"sine in degrees", {"SIN(30)"}, "m2", {"0,50"}, {{1, 0.5}}},
      {"PI, m2", {"2*PI"}, "m2", {"6,28"}, {{1, 6.28}}},
      {"PI, kg", {"2*PI"}, "kg", {"6,283"}, {{1, 6.283}}},
      {"pi in small letters", {"pi"}, "m2", {"3,14"}, {{1, 3.14}}},
      {"arc tangent in radians", {"ATAN(1)"}, "m2", {"0,79"}, {{1, 0.79}}},
      {"square root", {"SQRT(16)"}, "m", {"4,00"}, {{1, 4}}},
      {"comments and a lone quote",
       {"3*4 \"Wand\"", "\"Wand\" 3*4", "\"nur Text\"", "\"3*4"},
       "m2",
       {"12,00", "12,00", "0.00", "12,00"},
       {{1, 36}}},
      {"empty and blank lines", {"", "   ", "3"}, "m2", {"0.00", "0.00", "3,00"}, {{1, 3}}},
      {"signs cleaned", {"++3", "+3", "-+3"}, "m2", {"3,00", "3,00", "-3,00"}, {{1, 3}}},
      {"an open parenthesis joined with the next line",
       {"2*(3+", "4)"},
       "m2",
       {"0.00", "14,00"},
       {{1, 14}},
       false,
       0,
       0,
       "Ihre Eingabe bitte...."},
      {"a join keeps the error of an earlier line",
       {"1/0", "2*(3+", "4)"},
       "m2",
       {"0.00", "0.00", "14,00"},
       {{1, 14}},
       true,
       0,
       0,
       "Nicht berechenbar."},
      {"markers",
       {"5", "!2", "7", "!0", "1"},
       "m2",
       {"5,00", "0.00", "7,00", "0.00", "1,00"},
       {{1, 6}, {3, 7}}},
      {"a marker above 40 counts for index 41",
       {"!45", "2"},
       "m2",
       {"0.00", "2,00"},
       {{41, 2}},
       false,
       0,
       0,
       kOk,
       {{0, maxWarning}}},
      {"a header without a number",
       {"1", "Teilaufmaß: abc", "2"},
       "m2",
       {"1,00", "0.00", "2,00"},
       {{1, 3}},
       false,
       0,
       0,
       kOk,
       {{1, "Korrekte Teilaufmaßnummer eingeben!!!"}}},
      {"unit %: rounded to 3, shown with 2", {"1/3"}, "%", {"0,33"}, {{1, 0.333}}},
      {"unit kg: 3 decimals", {"1/3"}, "kg", {"0,333"}, {{1, 0.333}}},
      {"unit m: 2 decimals", {"1/3"}, "m", {"0,33"}, {{1, 0.33}}},
      {"no unit: 3 decimals", {"1/3"}, "", {"0,333"}, {{1, 0.333}}},
      {"division by 0",
       {"2", "1/0", "3"},
       "m2",
       {"2,00", "0.00", "3,00"},
       {{1, 5}},
       true,
       1,
       0,
       "Nicht berechenbar."},
      {"a value beyond a double", {"1E4000"}, "m2", {"0.00"}, {}, true, 0, 0, "Nicht berechenbar."},
      {"an unknown name joins every following line",
       {"X*3", "2", "4"},
       "m2",
       {"0.00", "0.00", "0.00"},
       {},
       true,
       0,
       3,
       "Nicht abgeschlossener Therm."},
      {"a name after a number joins nothing",
       {"2X3", "5"},
       "m2",
       {"0.00", "5,00"},
       {{1, 5}},
       true,
       0,
       4,
       "Falscher Rechenbefehl."},
      {"an open parenthesis on the last line",
       {"1", "(2"},
       "m2",
       {"1,00", "0.00"},
       {{1, 1}},
       true,
       1,
       6,
       "Offene Klammer."},
      {"no number", {"2..3"}, "m2", {"0.00"}, {}, true, 0, 7, "Kein Zahlenwert."},
      {"MOD binds above *", {"7 MOD 4*2"}, "m2", {"6,00"}, {{1, 6}}},
      {"powers from the right", {"2^3^2"}, "m2", {"512,00"}, {{1, 512}}},
      {"a negative exponent", {"2^-1"}, "m2", {"0,50"}, {{1, 0.5}}},
      // The minus binds first, and a power needs a base greater than 0.
      {"a negated base",
       {"-2^2", "(-2)^3", "0^2", "3"},
       "m2",
       {"0.00", "0.00", "0.00", "3,00"},
       {{1, 3}},
       true,
       0,
       0,
       "Nicht berechenbar."},
      {"a result too large",
       {"99999999999999"},
       "m2",
       {"1E14"},
       {{1, 1e14}},
       false,
       0,
       0,
       "Ergebnis zu groß."},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new object for each row, so that no error, total or warning of the row before can leak
    // into the next.
    MeasurementLines m;
    // The unit comes before Evaluate because it decides the rounding: 1/3 becomes 0.33 in m and
    // 0.333 in kg.
    m.SetPosition(c.unit, 1);
    std::vector<int> codes;
    m.OnParseError = [&](int code) { codes.push_back(code); };
    m.Evaluate(c.lines);
    EXPECT_EQ(m.ResultList(), c.results);
    // The braces zero the array, so an index the row does not list is expected to be 0 and a value
    // that lands on the wrong index fails the test.
    MeasurementLines::TotalsArray expected{};
    for (const auto& [index, value] : c.totals) expected[size_t(index)] = value;
    // Indexes run from 1 up to and including kQuantityIndexes; element 0 is not compared.
    for (int k = 1; k <= calc::kQuantityIndexes; ++k)
      EXPECT_NEAR(m.Totals()[size_t(k)], expected[size_t(k)], 1e-9) << "index " << k;
    EXPECT_EQ(m.HasError(), c.error);
    EXPECT_EQ(m.ErrorLine(), c.errorLine);
    EXPECT_EQ(m.LastErrorCode(), c.code);
    EXPECT_EQ(m.Message(), c.message);
    EXPECT_EQ(m.Warnings(), c.warnings);
    // The callback has to have reported something when a code is expected, but neither the number
    // nor the order of its calls is fixed. Failures without a code, such as a division by 0, are
    // checked through HasError and the message alone.
    if (c.code != 0) EXPECT_FALSE(codes.empty());
  }
}

TEST(MeasurementLines, TotalOfTheCurrentIndexAndAnEmptyText) {
  MeasurementLines m;
  m.SetPosition(QStringLiteral("kg"), 3);
  // The marker "!2" puts 7,25 on index 3, the index given to SetPosition. The total text therefore
  // shows 7,250, with the three decimals of kg and without the 5 from before the marker.
  m.Evaluate(QStringLiteral("5\n!2\n7,25\n"));
  EXPECT_EQ(m.TotalText(), QStringLiteral("Gesamt: 7,250"));
  EXPECT_EQ(m.ResultList().size(), 3) << "a final line break adds no line";

  // Totals set by the caller stand until the next change; an empty text zeroes them.
  m.SetPosition(QStringLiteral("m"), 0);
  // An index of 0 is taken as 1.
  EXPECT_EQ(m.CurrentIndex(), 1);
  m.Totals()[2] = 4;
  m.Evaluate(QString());
  EXPECT_EQ(m.Totals()[2], 0);
  // An empty text also leaves no message, unlike a list with blank lines, which evaluates normally
  // and gives "0.00" for each of them.
  EXPECT_TRUE(m.Message().isEmpty());
  EXPECT_TRUE(m.TotalText().isEmpty());
  EXPECT_TRUE(m.ResultList().isEmpty());
}

// The flag true converts from the shown text to the stored form, false converts back. Each row is
// checked both ways, so a replacement that cannot be undone fails here.
TEST(MeasurementLanguage, StorageForms) {
  const calc::MeasurementSigns& s = calc::MeasurementSigns::Cp850();
  const QString sqrt(s.sqrt), pi(s.pi), d(s.d), w(s.w);
  struct Case {
    QString shown, mas, wrs;
  };
  // The two forms differ where a digit follows directly: ConvertLine replaces the D of "D1" and
  // the Pi of "Pi2", FilterSZ leaves both as letters. Neither looks at the meaning of a word, so
  // "Decke" and the quoted "Wand" get a sign for their first letter as well, which reading turns
  // back.
  const Case cases[] = {
      {"D1*W", d + "1*" + w, "D1*" + w},
      {"SQRT(16)", sqrt + "(16)", sqrt + "(16)"},
      {"Decke 2*Pi", d + "ecke 2*" + pi, d + "ecke 2*" + pi},
      {"Pi2*SQRT4", pi + "2*" + sqrt + "4", "Pi2*SQRT4"},
      {"3*4 \"Wand!\"", "3*4 \"" + w + "and!\"", "3*4 \"" + w + "and!\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    EXPECT_EQ(calc::ConvertLine(c.shown, true), c.mas);
    EXPECT_EQ(calc::ConvertLine(c.mas, false), c.shown);
    EXPECT_EQ(calc::FilterSZ(c.shown, true), c.wrs);
    EXPECT_EQ(calc::FilterSZ(c.wrs, false), c.shown);
  }

  // Markers: a header goes back to "!" without the frame; a "!" in a comment stops the replacing.
  struct Marker {
    QString stored, shown;
  };
  // Each replaced marker adds three underscores to both ends, so two markers give six. A quote
  // that is never closed starts no comment, which is why the "!" after "offen" is still replaced.
  const Marker markers[] = {
      {"!2", "___Teilaufmaß: 2___"},
      {"!1 !2", "______Teilaufmaß: 1 Teilaufmaß: 2______"},
      {"!1 \"Wand!\" !2", "___Teilaufmaß: 1 \"Wand!\" !2___"},
      {"\"3!\" 5!", "\"3!\" 5!"},
      {"\"offen !3", "___\"offen Teilaufmaß: 3___"},
  };
  for (const Marker& m : markers) {
    SCOPED_TRACE(m.stored.toStdString());
    EXPECT_EQ(calc::ConvertLine(m.stored, false), m.shown);
  }
  EXPECT_EQ(calc::ConvertLine(QStringLiteral("___Teilaufmaß: 2___"), true), QStringLiteral("!2"));

  // In a record the signs are their bytes, whatever the table layer makes of the other text.
  TVAccess view;
  const std::string bytes = calc::SignBytes(sqrt + "(4)*" + pi + "+Ä-" + w, view.Converter());
  // The signs become the single bytes B9, D2 and D5, while the Ä passes through the converter and
  // becomes 8E.
  EXPECT_EQ(bytes, "\xB9(4)*\xD2+\x8E-\xD5");
  EXPECT_EQ(calc::SignText(bytes, view.Converter()), sqrt + "(4)*" + pi + "+Ä-" + w);
}

class MeasurementStoreTest : public MeasurementFixture {
 protected:
  // The key is read from the position record, so SetPosition of the fixture has to run before
  // Store. The unit is set on lines_ too, because the computed results are written beside the
  // lines.
  MeasurementLines::StoreResult Store(const QStringList& lines, const std::string& posNr = "10") {
    SetPosition(posNr, "m2", "K");
    lines_.SetPosition(QStringLiteral("m2"), 1);
    return lines_.Store(*mas_, calc::MeasurementKey::FromPosition(*pos_), lines.join(u'\n'));
  }
  QString Load(const std::string& posNr = "10") {
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    const auto loaded = lines_.Load(*mas_, Key(posNr));
    EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();
    return loaded.text;
  }

  // One object serves all stores and loads of a test, so a later call also shows that nothing of
  // an earlier one sticks.
  MeasurementLines lines_;
};

TEST_F(MeasurementStoreTest, ThirteenLinesFillThreeRecordsAndAreReplacedWhole) {
  QStringList lines;
  for (int i = 1; i <= 13; ++i) lines << QString::number(i) + QStringLiteral(",5");
  ASSERT_TRUE(Store(lines).stored);
  Store({"8"}, "11");  // another position's lines stay apart

  const auto records = Stored("10");
  ASSERT_EQ(records.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(records[size_t(r)].lfdNr, r + 1);
    EXPECT_EQ(records[size_t(r)].kennung, "K");
  }
  EXPECT_EQ(records[0].lines[0], "1,5");
  EXPECT_EQ(records[0].results[0], 1.5);
  EXPECT_EQ(records[1].lines[5], "12,5");
  EXPECT_EQ(records[2].lines, (std::vector<std::string>{"13,5", "", "", "", "", ""}));
  EXPECT_EQ(records[2].results[0], 13.5);

  // Storing again deletes all three first.
  ASSERT_TRUE(Store({"2*3", "X*"}).stored);
  const auto again = Stored("10");
  ASSERT_EQ(again.size(), 1u);
  // "X*" cannot be evaluated but is stored all the same, with the result 0: an error in a line
  // does not stop the saving.
  EXPECT_EQ(again[0].lines, (std::vector<std::string>{"2*3", "X*", "", "", "", ""}));
  EXPECT_EQ(again[0].results, (std::vector<double>{6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(StoredLines("11"), std::vector<std::string>{"8"});

  // Deleting takes every record of the position and no other.
  EXPECT_EQ(lines_.DeleteLines(*mas_, Key("10")), 0);
  EXPECT_TRUE(Stored("10").empty());
  EXPECT_EQ(StoredLines("11"), std::vector<std::string>{"8"});
}

TEST_F(MeasurementStoreTest, LinesComeBackAsTheyWereStored) {
  const QStringList lines = {"3*4 \"Wand!\"", "D1*W", "Decke", "SQRT(16)", "", "!2", "2,5*Pi"};
  ASSERT_TRUE(Store(lines).stored);
  const std::vector<std::string> stored = StoredLines("10");
  // Seven lines go in and six are listed, because StoredLines leaves out empty ones. "!2" is thus
  // at 4 here but at 5 in the loaded text, where the empty line is back.
  ASSERT_EQ(stored.size(), 6u);
  // The literal is split because a hex escape takes every hex digit that follows; the "a" of "and"
  // would otherwise become part of it. The same holds for the "1" and the "e" below.
  EXPECT_EQ(stored[0],
            "3*4 \"\xD5"
            "and!\"");
  EXPECT_EQ(stored[1],
            "\xD3"
            "1*\xD5");
  EXPECT_EQ(stored[2],
            "\xD3"
            "ecke");
  EXPECT_EQ(stored[3], "\xB9(16)");
  EXPECT_EQ(stored[4], "!2");
  EXPECT_EQ(stored[5], "2,5*\xD2");

  QStringList shown = lines;
  shown[5] = QStringLiteral("___Teilaufmaß: 2___");
  EXPECT_EQ(Load(), shown.join(u'\n'));
  // Loaded text stored again lands as before.
  ASSERT_TRUE(Store(calc::SplitLines(Load())).stored);
  EXPECT_EQ(StoredLines("10"), stored);
}

TEST_F(MeasurementStoreTest, LinesThatWouldNotComeBackAreRefused) {
  ASSERT_TRUE(Store({"1", "2"}).stored);
  const auto before = Stored("10");
  const QString sign(calc::MeasurementSigns::Cp850().pi);
  struct Case {
    QStringList lines;
    int line;
    QString message;
  };
  // The line in the result counts from 0, the one in the message from 1. The sign for pi is
  // refused as typed text because loading would show it as "Pi".
  const Case cases[] = {
      {{"1", QString(61, u'1')}, 1, "Zeile 2 ist länger als 60 Zeichen."},
      {{"2*" + sign},
       0,
       "Zeile 1 enthält das Zeichen „" + sign + "“, das sich nicht speichern lässt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const auto result = Store(c.lines);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(Stored("10").size(), before.size());
    // A refused store leaves the earlier lines in place, and the next row relies on that.
    EXPECT_EQ(StoredLines("10"), (std::vector<std::string>{"1", "2"}));
  }
  // The length counts the stored form: SQRT is one character there, a header's frame is gone.
  const QString sixty = QStringLiteral("SQRT(1)") + QString(56, u'1');
  EXPECT_TRUE(Store({sixty, "___Teilaufmaß: 12___" + QString(50, u' ')}).stored);
}

TEST_F(MeasurementStoreTest, AFailingStoreKeepsTheStoredLines) {
  ASSERT_TRUE(Store({"1", "2", "3", "4", "5", "6", "7"}).stored);
  const auto before = StoredLines("10");
  struct Case {
    const char* label;
    uint16_t operation;
    int at;  // the call of that operation that fails, from 1
  };
  // Failing the second call means one record has already been deleted or inserted, so the store
  // has to undo work. The seven old lines fill two records and the 13 new ones three, which gives
  // both operations a second call.
  const Case cases[] = {{"delete", btrieve::op::kDelete, 2}, {"insert", btrieve::op::kInsert, 2}};
  QStringList lines;
  for (int i = 0; i < 13; ++i) lines << QStringLiteral("9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Optional so that the result outlives the inner block. The tap ends with that block, and the
    // checks below read the table without it.
    std::optional<MeasurementLines::StoreResult> result;
    {
      int calls = 0;
      controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
        // Calls are counted for the chosen operation alone, and the failure comes once; later
        // calls go through, including those needed to restore the lines.
        if (op == c.operation && ++calls == c.at) return int16_t(80);
        return std::nullopt;
      });
      result = Store(lines);
    }
    EXPECT_FALSE(result->stored);
    EXPECT_EQ(result->status, 80);
    EXPECT_EQ(lines_.Status(), 80);
    EXPECT_EQ(result->message,
              "Die Aufmaßzeilen konnten nicht gespeichert werden (Status 80). Die gespeicherten "
              "Zeilen bleiben unverändert.");
    EXPECT_EQ(StoredLines("10"), before);
  }
}

TEST_F(MeasurementStoreTest, AFailingReadIsReported) {
  ASSERT_TRUE(Store({"1", "2", "3", "4", "5", "6", "7"}).stored);
  int reads = 0;
  // Set up after the store so that its reads are not counted. The second record then fails, and
  // the load has to report that instead of returning the first six lines as the whole text.
  controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
    if (op == btrieve::op::kGetEqual && ++reads == 2) return int16_t(84);
    return std::nullopt;
  });
  const auto loaded = lines_.Load(*mas_, Key("10"));
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.status, 84);
  EXPECT_EQ(loaded.message, "Die Aufmaßzeilen konnten nicht gelesen werden (Status 84).");
}

}  // namespace
