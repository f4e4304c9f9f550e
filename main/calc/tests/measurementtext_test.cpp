// The measurement text of the prints: the stored lines of a position shaped by the print options,
// and the measured total.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "ControllKeys.h"
#include "calc/core/MeasurementText.h"
#include "calc/tests/MeasurementFixture.h"

namespace {

using calc::MeasurementPrintOptions;
using calc_test::MeasurementFixture;

// Stores the measurement lines of one position, loads them through MeasurementText under a set of
// print options, and compares the text, the total and the warnings with the expected print. A
// single table drives the test: a case stores its lines if it has some, selects the position,
// loads, compares and deletes the lines again, so the next case starts from an empty position. The
// helpers build expected lines in two columns, 60 characters for the text and 10 for the amount.
QString Sum(const char* label, const char* value) {
  return TControllKeys::RightJustify(QString::fromUtf8(label), 60) + u' ' +
         TControllKeys::RightJustify(QString::fromUtf8(value), 10);
}
QString WithSum(const char* line, const char* value) {
  return TControllKeys::LeftJustify(QString::fromUtf8(line), 60) + u' ' +
         TControllKeys::RightJustify(QString::fromUtf8(value), 10);
}
// The print shows this heading in place of a stored marker, so "!2" becomes "___Teilaufmaß: 2___".
QString Heading(int partial) {
  return QStringLiteral("___Teilaufmaß: %1___").arg(partial);
}

class MeasurementTextTest : public MeasurementFixture {};

TEST_F(MeasurementTextTest, ShapesTheLinesByTheOptions) {
  // Changes single fields of default options, so a {} in the table stands for the plain defaults.
  const auto options = [](auto change) {
    MeasurementPrintOptions o;
    change(o);
    return o;
  };
  struct Case {
    const char* label;
    QStringList lines;
    const char* unit;
    MeasurementPrintOptions options;
    QStringList text;
    double total;
  };
  const QStringList partials = {"1", "2", "!1", "3", "!2", "4", "!3", "5", "6"};
  const Case cases[] = {
      {"everything", {"1", "", "!1", "2"}, "m", {}, {"1", "", Heading(1), "2"}, 3},
      {"empty lines ignored",
       {"1", "", "!1", "2"},
       "m",
       options([](auto& o) { o.ignoreEmptyLines = true; }),
       {"1", Heading(1), "2"},
       3},
      {"up to partial measurement 2",
       {"1", "!2", "2", "!3", "3", "4"},
       "m",
       options([](auto& o) { o.to = 2; }),
       {"1", Heading(2), "2"},
       3},
      {"from partial measurement 2, numbered",
       {"1", "!1", "2", "!2", "3"},
       "m",
       options([](auto& o) {
         o.from = 2;
         o.lineNumbers = true;
       }),
       {"4. " + Heading(2), "5. 3"},
       3},
      {"only the last partial measurement, up to 3",
       partials,
       "m",
       options([](auto& o) {
         o.to = 3;
         o.onlyLastPartial = true;
         o.lineSums = true;
       }),
       {Sum("Summe Voraufmaß:", "3,00"), Heading(1), Sum("Summe Teilaufmaß:", "3,00"), Heading(2),
        Sum("Summe Teilaufmaß:", "4,00"), Heading(3), WithSum("5", "5,00"), WithSum("6", "6,00")},
       21},
      {"line sums, m",
       {"3,5*2", "0"},
       "m",
       options([](auto& o) { o.lineSums = true; }),
       {WithSum("3,5*2", "7,00"), "0"},
       7},
      {"line sums, kg",
       {"3,5*2"},
       "kg",
       options([](auto& o) { o.lineSums = true; }),
       {WithSum("3,5*2", "7,000")},
       7},
      {"a calculation over two lines is one entry",
       {"2*(3+", "4) \"Rest\"", "1/0"},
       "m",
       options([](auto& o) {
         // The sum 2 x (3 + 4) = 14 stands on the entry's last line, though both lines are
         // numbered; 1/0 gets no sum and adds nothing.
         o.lineSums = true;
         o.lineNumbers = true;
       }),
       {"1. 2*(3+", "2. " + WithSum("4) \"Rest\"", "14,00"), "3. 1/0"},
       14},
      {"headings left out, numbers kept",
       {"!1", "2"},
       "m",
       options([](auto& o) {
         o.noHeadings = true;
         o.lineNumbers = true;
       }),
       {"1. ", "2. 2"},
       2},
      {"a marker above 40 counts for 41, beyond the last partial measurement",
       {"!45", "2"},
       "m",
       options([](auto& o) { o.to = 40; }),
       {},
       0},
      {"nothing measured", {}, "m", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.lines.isEmpty()) StoreLines("10", c.lines, c.unit);
    SetPosition("10", c.unit);
    calc::MeasurementText text;
    text.Options = c.options;
    EXPECT_DOUBLE_EQ(text.Load(*pos_, *mas_), c.total);
    EXPECT_EQ(text.MeasuredTotal(), c.total);
    EXPECT_EQ(text.Text(), c.text.join(QStringLiteral("\r\n")));
    // The marker above the limit is the one input here that must give a warning; in the other
    // cases the list has to stay empty.
    const bool above40 = c.lines.contains(QStringLiteral("!45"));
    EXPECT_EQ(text.Warnings(),
              above40 ? QStringList{"Max. 40 Teilrechnungen sind möglich!!!"} : QStringList{});
    // Status 0 is expected even where nothing was stored.
    EXPECT_EQ(calc::MeasurementLines().DeleteLines(*mas_, Key("10")), 0);
  }
}

}  // namespace
