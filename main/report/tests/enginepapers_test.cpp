// The engine's paper list and tray table, and the printer settings a report's pages carry to the
// printer.
#include <gtest/gtest.h>

#include <QPrinter>

#include "report/core/EnginePapers.h"
#include "report/core/WKLabel.h"
#include "report/forms/ReportOutputWindows.h"

namespace print {
namespace {

// Index and code are not interchangeable: entries 0 and 1 both have code 1, entries 118 and 119
// both have code 118, and entry 120 has code 256. An index outside the list, such as -1 or 121,
// gives code 0 and an empty name.
TEST(EnginePapersTest, EntriesByIndex) {
  ASSERT_EQ(EnginePapers().size(), size_t(kEnginePaperCount));
  const struct {
    int index;
    int code;
    const char* name;
  } cases[] = {
      {0, 1, "automatisch"},
      {1, 1, "Letter 8 1/2 x 11 in"},
      {9, 9, "A4 210 x 297 mm"},
      {11, 11, "A5 148 x 210 mm"},
      {77, 77, "A4 Rotated 297 x 210 mm"},
      {118, 118, "PRC Envelope #10 Rotated 458 x 324 mm "},
      {119, 118, "Paper_Last"},
      {120, 256, "Custom Size"},
      {-1, 0, ""},
      {121, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(EnginePaperCode(c.index), c.code);
    EXPECT_EQ(EnginePaperName(c.index), QString::fromUtf8(c.name));
  }
}

// The second argument is the index where the search begins. Code 1 is found at 0 when searching
// from 0, but at 1 when searching from 1. Code 119 gives -1 although index 119 exists, because
// that entry carries code 118.
TEST(EnginePapersTest, CodesAndNamesFindTheirFirstEntry) {
  const struct {
    int code;
    int from;
    int index;
  } codes[] = {{1, 0, 0},     {1, 1, 1},  {9, 1, 9},    {118, 0, 118},
               {256, 1, 120}, {0, 0, -1}, {119, 0, -1}, {300, 1, -1}};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EnginePaperIndexOfCode(c.code, c.from), c.index);
  }
  // Every name leads back to its own entry: the size box finds the paper it lists.
  for (const TEnginePaper& paper : EnginePapers()) {
    SCOPED_TRACE(paper.index);
    EXPECT_FALSE(paper.name.isEmpty());
    EXPECT_EQ(EnginePaperIndexOfName(paper.name), paper.index);
  }
  // A name has to match in full; "A4" is only the start of "A4 210 x 297 mm".
  EXPECT_EQ(EnginePaperIndexOfName(QStringLiteral("A4")), -1);
}

// Tray 1 sits at index 0, yet index 1 also gives tray 1, so going from index 1 to a number and
// back ends at 0. Out of range, the index is -1 and the number is 0.
TEST(EnginePapersTest, TrayNumbersAndIndexes) {
  const struct {
    int number;
    int index;
  } trays[] = {{1, 0}, {2, 2}, {7, 7}, {300, 300}, {0, -1}, {301, -1}, {-1, -1}};
  for (const auto& t : trays) {
    SCOPED_TRACE(t.number);
    EXPECT_EQ(EngineTrayIndex(t.number), t.index);
  }
  EXPECT_EQ(EngineTrayNumber(0), 1);
  EXPECT_EQ(EngineTrayNumber(1), 1);
  EXPECT_EQ(EngineTrayNumber(300), 300);
  EXPECT_EQ(EngineTrayNumber(301), 0);
}

TEST(EnginePapersTest, PrinterSettingsSetThePrinterUp) {
  QPrinter untouched(QPrinter::HighResolution);
  // Default settings must leave one copy and the full page range.
  ApplyPrinterSettings(untouched, TQRPrinterSettings{}, {});
  EXPECT_EQ(untouched.copyCount(), 1);
  EXPECT_EQ(untouched.printRange(), QPrinter::AllPages);

  TQRPrinterSettings settings;
  settings.PrinterIndex = 5;  // not in the list: the printer stays
  settings.Copies = 3;
  settings.Collate = true;
  settings.FirstPage = 2;
  settings.LastPage = 4;
  QPrinter printer(QPrinter::HighResolution);
  // The default printer depends on the machine, so the name is compared with itself rather than
  // with a fixed text.
  const QString before = printer.printerName();
  ApplyPrinterSettings(printer, settings, {QStringLiteral("Laser")});
  EXPECT_EQ(printer.printerName(), before);
  EXPECT_EQ(printer.copyCount(), 3);
  EXPECT_TRUE(printer.collateCopies());
  EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
  EXPECT_EQ(printer.fromPage(), 2);
  EXPECT_EQ(printer.toPage(), 4);
}

}  // namespace
}  // namespace print
