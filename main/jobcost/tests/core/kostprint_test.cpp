// The cost evaluation print's run over fixture rows: group headers by kind and account, the
// return to a kind without a repeated account header, the summary once at the end, totals of
// summing labels, "!" and "@" formulas, and the address block closed up over missing lines.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "jobcost/core/KostPrint.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/WKLabel.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// Bookings held in memory as text, each row a map from field name to value, which the run reads
// through TKostRows. A field that a row lacks comes back as an empty string, since QHash::value
// then returns a default QString.
class Rows : public TKostRows {
 public:
  Rows(std::vector<QHash<QString, QString>> rows, QStringList groups)
      : rows_(std::move(rows)), groups_(std::move(groups)) {}
  int Count() const override { return int(rows_.size()); }
  QString Text(int row, const QString& field) const override {
    return rows_[size_t(row)].value(field);
  }
  QStringList GroupFields() const override { return groups_; }

 private:
  std::vector<QHash<QString, QString>> rows_;
  QStringList groups_;
};

// Quantity and price are text with a decimal comma, such as "2,50"; the defaults 1 and 0 serve the
// tests that look only at the order of the bands.
QHash<QString, QString> Booking(const char* kennung, const char* konto, const char* menge = "1",
                                const char* preis = "0") {
  return {{"Kennung", kennung}, {"KontoNr", konto}, {"Menge", menge}, {"Einzelpreis", preis}};
}

// The bands of a whole run: "H<level>:<text>", "P<row>", "S".
QStringList Bands(TKostPrintRun& run) {
  // Start has to come first and tells whether there is anything to print; Next then hands out one
  // step at a time until it returns no value. A run that cannot start gives an empty list.
  QStringList out;
  if (!run.Start()) return out;
  while (const std::optional<TKostStep> step = run.Next()) {
    switch (step->kind) {
      case TKostStep::kHeader:
        out << QStringLiteral("H%1:%2").arg(step->level).arg(step->text);
        break;
      case TKostStep::kPosition:
        out << QStringLiteral("P%1").arg(step->row);
        break;
      case TKostStep::kSummary:
        out << QStringLiteral("S");
        break;
    }
  }
  return out;
}

// A level's header depends on the value last printed on that level. Row 2 changes only the
// account, so H1 comes alone; rows 3 and 4 change only the kind, and account 20, printed before
// row 2, is not repeated under the new kind header.
TEST(KostPrint, GroupHeadersOnlyForTheLevelThatChanged) {
  const Rows rows({Booking("L", "10"), Booking("L", "10"), Booking("L", "20"), Booking("M", "20"),
                   Booking("L", "20")},
                  {"Kennung", "KontoNr"});
  TKostPrintRun run(rows);
  // Back to "L" with the account printed last: only the kind's header.
  EXPECT_EQ(Bands(run),
            (QStringList{"H0:Kennung: L", "H1:KontoNr: 10", "P0", "P1", "H1:KontoNr: 20", "P2",
                         "H0:Kennung: M", "P3", "H0:Kennung: L", "P4", "S"}));
}

TEST(KostPrint, WithoutGroupingOrBands) {
  const Rows rows({Booking("L", "10"), Booking("M", "20")}, {});
  TKostPrintRun plain(rows);
  EXPECT_EQ(Bands(plain), (QStringList{"P0", "P1", "S"}));
  // The last flag drops the summary. In the run after this one the first flag drops the positions,
  // and the rows must still be used up so that the summary comes.
  TKostPrintRun noSummary(rows, {true, true, false});
  EXPECT_EQ(Bands(noSummary), (QStringList{"P0", "P1"}));
  // A layout without a position band still ends.
  TKostPrintRun noPositions(rows, {false, true, true});
  EXPECT_EQ(Bands(noPositions), QStringList{"S"});
  // Without rows Start returns false, so not even a summary is printed.
  const Rows empty({}, {});
  TKostPrintRun none(empty);
  EXPECT_FALSE(none.Start());
}

TEST(KostPrint, TotalsAndFormulas) {
  const Rows rows({Booking("M", "10", "3", "2,50"), Booking("M", "10", "4", "1,25")}, {});
  TKostPrintRun run(rows);
  run.AddTotalName("Summe");
  run.AddTotalName("Wert");
  // With these the run holds 152 names; V149, used further down, is the last one registered.
  for (int i = 0; i < 150; ++i) run.AddTotalName(QStringLiteral("V%1").arg(i));
  ASSERT_TRUE(run.Start());
  QString error;
  ASSERT_TRUE(run.Next());
  // LabelPrinted adds the printed text to the total of its name: "1.234,50" counts as 1234.50, and
  // a text that is no amount leaves the total as it was.
  run.LabelPrinted("Summe", "1.234,50");
  run.LabelPrinted("Summe", "kein Betrag");
  // "@": quantity times unit price of the current booking, into the expression's total.
  EXPECT_EQ(run.ExpressionPrinted("Wert", "@DB_Menge*DB_Einzelpreis", "##.##", TKostDatatype::kReal,
                                  "x", &error),
            " 7,50");
  // Moves on to the second booking. Its 4 * 1,25 = 5,00 joins the 3 * 2,50 = 7,50 of the first,
  // which gives the 12.5 in "Wert"; Current, in contrast to Total, holds just the value printed
  // last under a name.
  ASSERT_TRUE(run.Next());
  run.LabelPrinted("Summe", "100");
  EXPECT_EQ(run.ExpressionPrinted("Wert", "@DB_Menge*DB_Einzelpreis", "##.##", TKostDatatype::kReal,
                                  "x", &error),
            " 5,00");
  EXPECT_DOUBLE_EQ(run.Total("Wert"), 12.5);
  EXPECT_DOUBLE_EQ(*run.Current("Summe"), 100);
  // The name alone keeps counting; "!" prints and starts again; a name past the hundredth counts.
  EXPECT_EQ(run.ExpressionPrinted("T", "Summe", "#,###.##", TKostDatatype::kReal, "", &error),
            "1.334,50");
  // The line break after the name does not disturb the lookup. Printing 1234.50 + 100 with "!"
  // also clears the total, so the next request finds nothing to show and returns the text passed
  // in, "leer".
  EXPECT_EQ(run.ExpressionPrinted("T", "!Summe\r\n", "#,###.##", TKostDatatype::kReal, "", &error),
            "1.334,50");
  EXPECT_EQ(run.ExpressionPrinted("T", "Summe", "#,###.##", TKostDatatype::kReal, "leer", &error),
            "leer");
  // With an empty mask an integer is right-aligned in ten characters.
  run.LabelPrinted("V149", "3");
  EXPECT_EQ(run.ExpressionPrinted("T", "V149", "", TKostDatatype::kInteger, "", &error),
            "         3");
  EXPECT_TRUE(error.isEmpty());
  // A formula that cannot be calculated, here a division by zero, sets the message and returns the
  // text passed in.
  EXPECT_EQ(run.ExpressionPrinted("T", "@1/0", "", TKostDatatype::kReal, "alt", &error), "alt");
  EXPECT_EQ(error, "Falscher Formelwert in einem Rechenfeld");
}

// Each label has a name, a top and a height. A missing address line pulls the ones below it up by
// its height: AdrName4 starts at 30, loses 10 each for AdrName1 and AdrName3 and ends at 10. The
// subject lines close up separately: AdrBetreff3 goes from 86 to 78 for the empty AdrBetreff2,
// unmoved by the gaps in the address above.
TEST(KostPrint, AddressClosedUpOverMissingLines) {
  std::vector<TAddressLabel> labels = {
      {"AdrName1", 0, 10},    {"AdrName2", 10, 10},    {"AdrName3", 20, 10},
      {"AdrName4", 30, 10},   {"AdrStrasse", 40, 10},  {"AdrOrt", 50, 10},
      {"AdrBetreff1", 70, 8}, {"AdrBetreff2", 78, 8},  {"AdrBetreff3", 86, 8},
      {"AdrBetreff4", 94, 8}, {"AdrBetreff5", 102, 8},
  };
  TProjectAddress a;
  a.bezeichn = "Muster GmbH";
  a.postfach = "PF 12";
  a.strasse = "Weg 1";
  a.ort = "Stadt";
  a.betreff = {"Neubau", "", "Halle", "", ""};
  int height = 120;
  CompactAddress(labels, a, height);
  EXPECT_FALSE(labels[0].visible);  // no Anrede
  EXPECT_EQ(labels[1].top, 0);
  EXPECT_FALSE(labels[2].visible);  // no Branche
  EXPECT_EQ(labels[3].top, 10);
  EXPECT_EQ(labels[4].top, 20);
  EXPECT_EQ(labels[5].top, 30);
  EXPECT_EQ(labels[5].text, "Stadt");
  EXPECT_EQ(labels[8].top, 78);
  EXPECT_FALSE(labels[7].visible);
  // Three empty subject lines of 8 each shorten the height; the 20 gained among the address lines
  // do not count here.
  EXPECT_EQ(height, 120 - 24);

  // Another label in the subject area: the subject lines stay where they are.
  std::vector<TAddressLabel> taken = labels;
  // The first call hid labels and moved the third subject line, so both are set back before the
  // second call. "Logo" at 80 lies between the subject lines, which keeps them from closing up and
  // the height from shrinking.
  for (TAddressLabel& l : taken) l.visible = true;
  taken.push_back({"Logo", 80, 5, false});
  taken[8].top = 86;
  int height2 = 120;
  CompactAddress(taken, a, height2);
  EXPECT_EQ(taken[8].top, 86);
  EXPECT_EQ(height2, 120);
}

// The default layouts of the post-calculation, each with the band roles and variable names its
// print fills.
TEST(KostPrint, DefaultLayoutsCarryTheNamesThePrintsFill) {
  QTemporaryDir dir;
  const print::TDefaultLayoutsResult written = print::WriteDefaultLayouts(dir.path());
  ASSERT_TRUE(written.Ok()) << written.error.toStdString();
  // Roles and names that must be present; a layout may contain more than these.
  struct Want {
    const char* file;
    QStringList roles;
    QStringList names;
  } const wants[] = {
      {"Jour.FRB", {"Detail"}, {"BelProjNr", "BelBtr5", "BelDatum", "BelLohn", "BelZeit"}},
      {"Kost.FRB", {"Detail", "ZwSummary"}, {"BelKdnOrt", "BelSon"}},
      {"SollIst.FRB", {"Detail"}, {"BelSIAngGes", "BelSIGebZeit", "BelSISumDiffGes"}},
      {"MatDispo.FRB", {"Detail"}, {"BelDPArtikelNr", "BelDPMengeBuc", "BelDPGPreis"}},
      {"Nachkalk.FRN",
       {"PageHeader", "2.PageHeader", "Gruppenkopf", "NachkalkPos", "NachkalkSumme"},
       {"AdrName1", "AdrBetreff5", "SummeGesamt", "GesamtSumme"}},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.file);
    print::TWKLayoutForm form;
    QString error;
    ASSERT_TRUE(print::ReadLayoutFile(dir.filePath(QString::fromLatin1(w.file)), form, &error))
        << error.toStdString();
    ASSERT_TRUE(form.Report());
    QStringList roles, names;
    // The role of a band is in its Hint. Variable names are collected from two element classes,
    // each with its own cast; elements of another class are passed over.
    for (const print::TQRBand* band : form.Report()->Bands()) {
      roles << band->Hint;
      for (const print::TQRPrintable* e : band->Elements()) {
        if (const auto* l = dynamic_cast<const print::TWKDBLabel*>(e)) names << l->VarName;
        if (const auto* x = dynamic_cast<const print::TWKCustomExpr*>(e)) names << x->VarName;
      }
    }
    for (const QString& role : w.roles) EXPECT_TRUE(roles.contains(role)) << role.toStdString();
    for (const QString& name : w.names) EXPECT_TRUE(names.contains(name)) << name.toStdString();
  }
}

}  // namespace
}  // namespace jobcost_test
