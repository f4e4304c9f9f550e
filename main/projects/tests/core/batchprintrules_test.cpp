// The batch print's rules without a window: the date column's sort text and its drawing, the
// progress step, the rule of "automatisch Verbuchen", the options record and the final report.
#include <gtest/gtest.h>

#include "projects/core/BatchPrintRules.h"

namespace projects {
namespace {

TEST(BatchPrintRules, DateTextsSortByDateAndDrawAsGermanDates) {
  struct Case {
    const char* datum;
    const char* sortable;
    const char* shown;
  };
  const Case cases[] = {
      // Two-digit years through the system's one window.
      {"31.12.39", "2039-12-31", "31.12.2039"},
      {"01.01.40", "1940-01-01", "01.01.1940"},
      {"15.06.00", "2000-06-15", "15.06.2000"},
      {"15.06.99", "1999-06-15", "15.06.1999"},
      // A four-digit year keeps its century.
      {"03.02.2045", "2045-02-03", "03.02.2045"},
      {"03.02.1935", "1935-02-03", "03.02.1935"},
      {" 03.02.24 ", "2024-02-03", "03.02.2024"},
      // What forms no date stays as it is.
      {"", "", ""},
      {"31.02.24", "31.02.24", "31.02.24"},
      {"3.2.2024", "3.2.2024", "3.2.2024"},
      {"ab.cd.ef", "ab.cd.ef", "ab.cd.ef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datum);
    const QString sortable = BatchSortableDate(QString::fromLatin1(c.datum));
    EXPECT_EQ(sortable, QString::fromLatin1(c.sortable));
    EXPECT_EQ(BatchDateDisplay(sortable), QString::fromLatin1(c.shown));
  }
  // A text of the sort form that is no date is drawn as it stands.
  EXPECT_EQ(BatchDateDisplay(QStringLiteral("2024-1x-01")), QStringLiteral("2024-1x-01"));
  EXPECT_LT(BatchSortableDate(QStringLiteral("01.01.40")),
            BatchSortableDate(QStringLiteral("31.12.39")));
}

TEST(BatchPrintRules, ProgressStepIsHundredDivMarked) {
  const std::pair<int, int> cases[] = {{1, 100}, {3, 33},  {7, 14}, {100, 1},
                                       {101, 0}, {250, 0}, {0, 0}};
  for (const auto& [marked, step] : cases) EXPECT_EQ(BatchProgressStep(marked), step) << marked;
}

TEST(BatchPrintRules, AutoBookShowsTheAbortQuestionAndClearsItsTick) {
  struct Case {
    bool autoBook, abortBefore;
    bool visible, abortAfter;
  };
  const Case cases[] = {
      {true, true, true, false},
      {true, false, true, false},
      // Taking the tick off hides the question and leaves its tick.
      {false, true, false, true},
      {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoBook << c.abortBefore);
    const BatchAbortBox box = ApplyAutoBookRule(c.autoBook, c.abortBefore);
    EXPECT_EQ(box.visible, c.visible);
    EXPECT_EQ(box.checked, c.abortAfter);
  }
}

TEST(BatchPrintRules, OptionsRecordSetsOnlyTextsAndBooking) {
  const BatchPrintOptions all = MakeBatchPrintOptions(true, true, true);
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(all[i], (i == 0 || i == 1 || i == 28) ? 1 : 0) << i;
  const BatchPrintOptions longOnly = MakeBatchPrintOptions(false, true, false);
  EXPECT_EQ(longOnly[0], 0);
  EXPECT_EQ(longOnly[1], 1);
  EXPECT_EQ(longOnly[28], 0);
}

TEST(BatchPrintRules, FinalReportCountsPrintedInvoices) {
  const BatchReport all = BatchFinalReport(3, 3);
  EXPECT_TRUE(all.complete);
  EXPECT_EQ(all.text, "Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: 3");
  const BatchReport part = BatchFinalReport(3, 10);
  EXPECT_FALSE(part.complete);
  EXPECT_EQ(part.text, "Stapeldruck abgeschlossen.\nEs wurden 3 von 10 Rechnung(en) gedruckt.");
  EXPECT_EQ(BatchAbortQuestion("R-7", "4711"),
            "Stapeldruck abbrechen?\n\nLetzte Rechnung: R-7\nProjekt: 4711");
  EXPECT_EQ(BatchStatusText(2, 3), "Drucke Rechnung 2 von 3");
}

}  // namespace
}  // namespace projects
