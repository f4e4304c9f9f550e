// The result grids' model over a result table filled by hand: groups, sorting, sums, colours and
// edits; and the grid layout files, saved and loaded back.
#include <gtest/gtest.h>

#include <QFile>
#include <QPersistentModelIndex>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "IniFile.h"
#include "projects/core/OverviewGridLayout.h"
#include "projects/core/OverviewGridModel.h"

namespace {

using projects::OverviewField;
using projects::OverviewGridDefinition;
using projects::OverviewGridLayout;
using projects::OverviewGridModel;
using projects::OverviewResults;
using projects::OverviewRow;
using F = OverviewField;

// The grid tests put rows into a result table, attach a model with one of the two grid definitions
// and compare what it shows. The model reads the table it was given and follows its fills and
// clears, so it is attached once and then sees later changes; edits go back through it into the
// table. The layout tests need no model: they write sections of a settings file and compare the
// layout loaded from them. Values appear in the German number format, with a comma before the
// decimals.
OverviewRow Row(const char* number, const char* state, double wert, double kosten = 0) {
  OverviewRow r;
  r.ProjektNr = QString::fromUtf8(number);
  r.Dokumentstatus = QString::fromUtf8(state);
  r.Wert = wert;
  r.Kostenabzug = kosten;
  return r;
}

// The rows go in between BeginFill and EndFill, the bracket for a whole new filling. Their order
// matters, as rows that sort equal keep it.
void Fill(OverviewResults& results, const std::vector<OverviewRow>& rows) {
  results.BeginFill();
  for (const OverviewRow& r : rows) results.Append(r);
  results.EndFill();
}

// The grid's lines as "group text" or "  number" in their order.
std::vector<std::string> Lines(const OverviewGridModel& model, const QModelIndex& parent = {}) {
  // The call for a group puts two spaces before each line below it, so the indent shows the depth:
  // one level under one grouping field, two under two.
  std::vector<std::string> out;
  const int number = model.ColumnOf(F::ProjektNr);
  for (int r = 0; r < model.rowCount(parent); ++r) {
    const QModelIndex i = model.index(r, 0, parent);
    // Groups and rows share the same index space, so each index is asked which it is. A group's
    // text stands in column 0, a row's number in the column looked up above.
    if (model.IsGroup(i)) {
      out.push_back(model.Text(i).toStdString());
      for (const std::string& line : Lines(model, i)) out.push_back("  " + line);
    } else {
      out.push_back(model.Text(model.index(r, number, parent)).toStdString());
    }
  }
  return out;
}

TEST(OverviewGridModel, EvaluationGroupsByStateAndSortsNumbersDescending) {
  OverviewResults results;
  OverviewGridModel model(OverviewGridDefinition::Evaluation());
  // Attached while the table is still empty, so the model has to notice the fill that follows.
  model.SetResults(&results);
  Fill(results, {Row("100", "Auftrag", 10), Row("300", "Angebot", 20), Row("200", "Auftrag", 30),
                 Row("050", "Rechnung", 40), Row("200", "Auftrag", 50)});
  EXPECT_EQ(Lines(model), (std::vector<std::string>{"Dokumentstatus: Angebot", "  300",
                                                    "Dokumentstatus: Auftrag", "  200", "  200",
                                                    "  100", "Dokumentstatus: Rechnung", "  050"}));
  // Equal numbers keep the order they came in.
  const QModelIndex orders = model.index(1, 0);
  // Two rows carry the number 200. The one with 30 was filled before the one with 50 and stays
  // ahead of it.
  EXPECT_DOUBLE_EQ(model.Row(model.index(0, 0, orders))->Wert, 30);
  // The footer adds up all groups: 10 + 20 + 30 + 40 + 50. A text column has no sum and an empty
  // footer.
  EXPECT_EQ(model.FooterText(model.ColumnOf(F::Wert)), QStringLiteral("150,00"));
  EXPECT_EQ(model.FooterText(model.ColumnOf(F::ProjektNr)), QString());
  // With a group as parent only its rows count: 10 + 30 + 50.
  EXPECT_DOUBLE_EQ(model.Sum(model.ColumnOf(F::Wert), orders), 90);

  // Sorting by another column reorders the rows inside the groups, here 10, 30, 50 among the
  // orders. The groups themselves stay in the order of their texts.
  model.sort(model.ColumnOf(F::Wert), Qt::AscendingOrder);
  EXPECT_EQ(Lines(model), (std::vector<std::string>{"Dokumentstatus: Angebot", "  300",
                                                    "Dokumentstatus: Auftrag", "  100", "  200",
                                                    "  200", "Dokumentstatus: Rechnung", "  050"}));
  // With no grouping the rows move to the top level; the expected order is the one they were
  // filled in.
  model.SetGrouping({});
  model.sort(0);
  EXPECT_EQ(Lines(model), (std::vector<std::string>{"100", "300", "200", "050", "200"}));
}

TEST(OverviewGridModel, AccrualGroupsShowTheirSumsAndNestInOrder) {
  OverviewResults results;
  OverviewGridModel model(OverviewGridDefinition::Accrual());
  model.SetResults(&results);
  std::vector<OverviewRow> rows = {Row("1", "Auftrag", 1000.5), Row("2", "", 20),
                                   Row("3", "Auftrag", 234)};
  // The first row gets the later customer number, so the order of the customer groups differs from
  // the order of filling.
  rows[0].KundenNr = QStringLiteral("D2");
  rows[1].KundenNr = QStringLiteral("D1");
  rows[2].KundenNr = QStringLiteral("D1");
  Fill(results, rows);
  // Ungrouped by default, by the booked costs ascending (equal: as they came).
  EXPECT_EQ(Lines(model), (std::vector<std::string>{"1", "2", "3"}));
  // The record fields cannot be grouped by and a field counts once, so five entries shrink to two.
  // The order of the rest decides the nesting.
  model.SetGrouping({F::Dokumentstatus, F::KundenNr, F::RecId, F::RecordNr, F::KundenNr});
  EXPECT_EQ(model.Grouping(), (std::vector<F>{F::Dokumentstatus, F::KundenNr}));
  // Each group shows the sum of the rows below it: 1.000,50 and 234,00 make 1.234,50 for the
  // orders. The row with an empty state forms a group of its own, which sorts first.
  EXPECT_EQ(Lines(model),
            (std::vector<std::string>{
                "Dokumentstatus:   (Wert: 20,00)", "  KundenNr: D1  (Wert: 20,00)", "    2",
                "Dokumentstatus: Auftrag  (Wert: 1.234,50)", "  KundenNr: D1  (Wert: 234,00)",
                "    3", "  KundenNr: D2  (Wert: 1.000,50)", "    1"}));
}

TEST(OverviewGridModel, RowColoursAlternateInsideEachGroupButNotInGroupingColumns) {
  OverviewResults results;
  OverviewGridModel model(OverviewGridDefinition::Evaluation());
  model.SetResults(&results);
  Fill(results, {Row("3", "Auftrag", 1), Row("2", "Auftrag", 1), Row("1", "Angebot", 1)});
  const int number = model.ColumnOf(F::ProjektNr);
  const QModelIndex offers = model.index(0, 0);
  const QModelIndex orders = model.index(1, 0);
  // Returns the QVariant as it is, so that "no colour" can be told from a colour value.
  const auto colour = [&](const QModelIndex& i) {
    return i.data(OverviewGridModel::RowColourRole);
  };
  // The count starts anew in each group, so the first offer and the first order have the same
  // colour and only the second order gets the other one.
  EXPECT_EQ(colour(model.index(0, number, offers)).toUInt(), 0xC7E2E2u);
  EXPECT_EQ(colour(model.index(0, number, orders)).toUInt(), 0xC7E2E2u);
  EXPECT_EQ(colour(model.index(1, number, orders)).toUInt(), 0xE4F1F1u);
  // Group lines have no row colour, and neither does a row's cell in the column that is being
  // grouped by.
  EXPECT_FALSE(colour(orders).isValid());
  EXPECT_FALSE(colour(model.index(1, model.ColumnOf(F::Dokumentstatus), orders)).isValid());

  OverviewGridModel accrual(OverviewGridDefinition::Accrual());
  // The table is already filled at this point, so a model must take over rows that are there when
  // it is attached.
  accrual.SetResults(&results);
  // Ungrouped, the rows alternate over the whole list, in the accrual grid's own pair of colours.
  EXPECT_EQ(colour(accrual.index(1, 1)).toUInt(), 0xD7D7FFu);
  EXPECT_EQ(colour(accrual.index(2, 1)).toUInt(), 0xA8A8FFu);
}

TEST(OverviewGridModel, OnlyTheAccrualsOrderNumberAndBookedCostsAreEdited) {
  OverviewResults results;
  OverviewGridModel model(OverviewGridDefinition::Accrual());
  model.SetResults(&results);
  Fill(results, {Row("1", "Auftrag", 100), Row("2", "Auftrag", 200)});
  int footers = 0;
  // Connected after the fill, so that only the edits below are counted.
  QObject::connect(&model, &OverviewGridModel::footerChanged, [&] { ++footers; });
  // Both rows tie in the default sorting, so row 1 of the model is also row 1 of the table.
  const QModelIndex order = model.index(1, model.ColumnOf(F::AuftragsNr));
  EXPECT_TRUE(model.setData(order, QStringLiteral("B-12345678901")));
  // The order number is cut to ten characters: of the thirteen typed, "901" is dropped.
  EXPECT_EQ(results.Rows()[1].AuftragsNr, QStringLiteral("B-12345678"));
  const QModelIndex wage = model.index(0, model.ColumnOf(F::LohnWertBel));
  // Read in the German form, where the point groups thousands and the comma starts the decimals.
  // 1234,567 is stored rounded to 1234,57, so the table holds no more than the cell shows.
  EXPECT_TRUE(model.setData(wage, QStringLiteral("1.234,567")));
  EXPECT_NEAR(results.Rows()[0].LohnWertBel, 1234.57, 1e-6);
  EXPECT_EQ(model.Text(wage), QStringLiteral("1.234,57"));
  // Text that is no number is refused, and so is an edit of a column that is not open for it; in
  // both cases the stored value stays.
  EXPECT_FALSE(model.setData(wage, QStringLiteral("viel")));
  EXPECT_FALSE(model.setData(model.index(0, model.ColumnOf(F::Wert)), QStringLiteral("1")));
  EXPECT_DOUBLE_EQ(results.Rows()[0].Wert, 100);
  // One signal for each of the two accepted edits, none for the refused ones.
  EXPECT_EQ(footers, 2);

  OverviewGridModel evaluation(OverviewGridDefinition::Evaluation());
  evaluation.SetResults(&results);
  // Checked on a row inside the first group, since index(0, 0) at the top level is a group line in
  // this grid.
  for (int c = 0; c < evaluation.columnCount(); ++c)
    EXPECT_FALSE(evaluation.flags(evaluation.index(0, c, evaluation.index(0, 0))) &
                 Qt::ItemIsEditable)
        << c;
}

TEST(OverviewGridModel, SortingKeepsPersistentIndexesOnTheirRows) {
  OverviewResults results;
  OverviewGridModel model(OverviewGridDefinition::Evaluation());
  model.SetResults(&results);
  Fill(results, {Row("1", "Auftrag", 30), Row("2", "Auftrag", 10), Row("3", "Angebot", 5)});
  const QModelIndex orders = model.index(1, 0);
  // Persistent indexes are what a view keeps for its current row and its open groups. If the model
  // did not move them when sorting, the view would jump to another row.
  const QPersistentModelIndex group(orders);
  const QPersistentModelIndex row(model.index(1, 3, orders));  // "1": numbers descending
  ASSERT_EQ(model.Row(row)->ProjektNr, QStringLiteral("1"));
  model.sort(model.ColumnOf(F::ProjektNr), Qt::AscendingOrder);
  EXPECT_EQ(model.Row(row)->ProjektNr, QStringLiteral("1"));
  // In ascending order project 1 moves from second to first place in its group, and the index has
  // moved with it.
  EXPECT_EQ(row.row(), 0);
  EXPECT_EQ(model.Text(group), QStringLiteral("Dokumentstatus: Auftrag"));
  // Emptying the table reaches the model without a further call. The sum column then shows a zero,
  // not an empty footer.
  results.Clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.FooterText(model.ColumnOf(F::Wert)), QStringLiteral("0,00"));
}

TEST(OverviewGridValues, FormatsAsTheGridsShowThem) {
  struct Case {
    F field;
    QVariant value;
    const char* text;
  };
  // Wert groups its thousands while Kostenabzug does not. A negative zero loses its sign. A date
  // comes as a day number, 45658 for 01.01.2025, and 0 gives an empty text. A count is shown
  // without decimals.
  const Case cases[] = {
      {F::Wert, 1234567.891, "1.234.567,89"},
      {F::Wert, -0.0, "0,00"},
      {F::Kostenabzug, 1234.5, "1234,50"},
      {F::ProjektDatum, 45658, "01.01.2025"},
      {F::ProjektDatum, 0, ""},
      {F::AnzTR, 3, "3"},
      {F::Kundenname, QStringLiteral("Müller"), "Müller"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(projects::FormatOverviewValue(c.field, c.value).toStdString(), c.text)
        << projects::FieldName(c.field).toStdString();
}

// Each test gets a temporary folder of its own, so the layout file does not exist until the test
// writes it.
class OverviewGridLayoutFile : public ::testing::Test {
 protected:
  // The umlaut in the name has the loading and saving go through a path that is not plain ASCII.
  QString File() const { return dir_.filePath(QStringLiteral("ProjektÜbersicht.wrt")); }
  QTemporaryDir dir_;
  const OverviewGridDefinition& accrual_ = OverviewGridDefinition::Accrual();
};

TEST_F(OverviewGridLayoutFile, SavedLayoutLoadsBackBesideOtherSections) {
  OverviewGridLayout layout = OverviewGridLayout::Default(accrual_);
  // Order, width, visibility, grouping and sorting are all moved off their defaults. A part that
  // was not saved would come back as the default and show up in the comparison.
  std::swap(layout.columns[2], layout.columns[7]);
  layout.columns[3].width = 222;
  layout.columns[4].visible = false;
  layout.grouping = {F::Dokumentstatus, F::KundenNr};
  layout.sortField = F::Wert;
  layout.sortDescending = true;
  {
    // Another grid's section is in the file beforehand, to see that saving replaces its own
    // section and not the whole file.
    IniFile other(File());
    other.WriteString(QStringLiteral("Projektview_AuswertGrid"), QStringLiteral("Columns"),
                      QStringLiteral("0"));
    ASSERT_TRUE(other.Save());
  }
  QString error;
  ASSERT_TRUE(projects::SaveGridLayout(File(), QStringLiteral("Abgrenzung"), layout, &error))
      << error.toStdString();
  // A write-protected file is made writable and saved again.
  QFile::setPermissions(File(), QFile::ReadOwner);
  // The file now has only the owner's read permission, yet the second save has to succeed.
  ASSERT_TRUE(projects::SaveGridLayout(File(), QStringLiteral("Abgrenzung"), layout, &error))
      << error.toStdString();

  // Starts from the defaults and not from the saved layout, so equality can come only from the
  // file. The section is asked for in lower case, as names are found regardless of case.
  OverviewGridLayout loaded = OverviewGridLayout::Default(accrual_);
  EXPECT_EQ(
      projects::LoadGridLayout(File(), QStringLiteral("abgrenzung"), accrual_, loaded, &error),
      projects::GridLayoutLoad::kLoaded);
  EXPECT_EQ(loaded, layout);
  EXPECT_TRUE(IniFile(File()).SectionExists(QStringLiteral("Projektview_AuswertGrid")));
}

TEST_F(OverviewGridLayoutFile, LoadingPassesOverWhatNoGridWrote) {
  {
    // A section with one kind of bad entry after another: an unknown field, a repeated one, a
    // width out of range, a hidden field marked visible, and text in place of numbers.
    IniFile ini(File());
    const QString s = QStringLiteral("Abgrenzung");
    ini.WriteString(s, QStringLiteral("Columns"), QStringLiteral("6"));
    ini.WriteString(s, QStringLiteral("Column1"), QStringLiteral("Wert,150,1"));
    ini.WriteString(s, QStringLiteral("Column2"), QStringLiteral("Unbekannt,90,1"));
    ini.WriteString(s, QStringLiteral("Column3"), QStringLiteral("Wert,60,0"));  // a repeat
    ini.WriteString(s, QStringLiteral("Column4"), QStringLiteral("ProjektNr,99999,0"));
    ini.WriteString(s, QStringLiteral("Column5"), QStringLiteral("RecId,40,1"));
    ini.WriteString(s, QStringLiteral("Column6"), QStringLiteral("KundenNr,abc,x"));
    ini.WriteString(s, QStringLiteral("Groups"), QStringLiteral("3"));
    ini.WriteString(s, QStringLiteral("Group1"), QStringLiteral("RecId"));
    ini.WriteString(s, QStringLiteral("Group2"), QStringLiteral("kundennr"));
    ini.WriteString(s, QStringLiteral("Group3"), QStringLiteral("Lohnwert"));
    ini.WriteString(s, QStringLiteral("SortField"), QStringLiteral("Nichts"));
    ASSERT_TRUE(ini.Save());
  }
  const OverviewGridLayout defaults = OverviewGridLayout::Default(accrual_);
  // The loaded layout starts out as the default.
  OverviewGridLayout loaded = defaults;
  QString error;
  ASSERT_EQ(
      projects::LoadGridLayout(File(), QStringLiteral("Abgrenzung"), accrual_, loaded, &error),
      projects::GridLayoutLoad::kLoaded);
  // No column is lost or doubled: those the file does not name properly are added behind the ones
  // it does.
  ASSERT_EQ(loaded.columns.size(), defaults.columns.size());
  // The first entry for Wert counts; the later one with width 60 and hidden is passed over.
  EXPECT_EQ(loaded.columns[0], (projects::OverviewColumnLayout{F::Wert, 150, true}));
  // Only the bad part of an entry is dropped. The width 99999 gives way to 80, while the hidden
  // mark of the same entry is kept.
  EXPECT_EQ(loaded.columns[1], (projects::OverviewColumnLayout{F::ProjektNr, 80, false}));
  // The hidden record number stays hidden.
  EXPECT_EQ(loaded.columns[2], (projects::OverviewColumnLayout{F::RecId, 40, false}));
  // Neither "abc" nor "x" can be read, so width and visibility become 70 and visible, but the
  // column keeps its place from the file.
  EXPECT_EQ(loaded.columns[3], (projects::OverviewColumnLayout{F::KundenNr, 70, true}));
  // The rest in the default order.
  EXPECT_EQ(loaded.columns[4].field, F::Dokumentstatus);
  EXPECT_EQ(loaded.columns.back().field, F::SonWertBel);
  // RecId cannot be grouped by and is left out; "kundennr" is found despite its case. The
  // remaining two keep their order.
  EXPECT_EQ(loaded.grouping, (std::vector<F>{F::KundenNr, F::Lohnwert}));
  // An unknown sort field leaves the layout without one; the loading as a whole still succeeds.
  EXPECT_FALSE(loaded.sortField.has_value());
}

TEST_F(OverviewGridLayoutFile, MissingFileOrSectionChangesNothingAndAnUnreadableFileIsAnError) {
  const OverviewGridLayout defaults = OverviewGridLayout::Default(accrual_);
  OverviewGridLayout layout = defaults;
  QString error;
  // Without a file the result is kMissing and not a failure, as is the case further down where the
  // file exists without the section.
  EXPECT_EQ(
      projects::LoadGridLayout(File(), QStringLiteral("Abgrenzung"), accrual_, layout, &error),
      projects::GridLayoutLoad::kMissing);
  {
    IniFile ini(File());
    ini.WriteString(QStringLiteral("Anderes"), QStringLiteral("Columns"), QStringLiteral("1"));
    ASSERT_TRUE(ini.Save());
  }
  EXPECT_EQ(
      projects::LoadGridLayout(File(), QStringLiteral("Abgrenzung"), accrual_, layout, &error),
      projects::GridLayoutLoad::kMissing);
  QFile::setPermissions(File(), QFileDevice::Permissions());
  // An account with full rights can read the file in spite of its permissions. The failure cannot
  // be brought about then, so the rest is skipped.
  if (QFile(File()).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with every right";
  EXPECT_EQ(
      projects::LoadGridLayout(File(), QStringLiteral("Abgrenzung"), accrual_, layout, &error),
      projects::GridLayoutLoad::kFailed);
  EXPECT_FALSE(error.isEmpty());
  // One layout went through all three calls, so this covers the two missing cases as well as the
  // failed one.
  EXPECT_EQ(layout, defaults);
}

}  // namespace
