/*
 * Runs reports built in memory through the registered export filters and compares the results with
 * exact bytes. The fixture picks a filter by its extension, lets ExportReport write into a
 * temporary folder and reads the file back. A recording filter checks the step before that, the
 * order in which ExportReport calls a filter. Other tests call the helpers for rows, columns,
 * colours, font sizes and numbers directly. For XLS the bytes are also cut into records and
 * compared with records put together by hand.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/core/ExportFilters.h"
#include "report/core/ExportFormats.h"

namespace print {
namespace {

using namespace std::string_literals;

TPageFont Font(double points, int32_t color = kClBlack) {
  TPageFont font;
  font.pointSize = points;
  font.color = color;
  return font;
}

// The default font equals the report font that Pages sets, 10 point and black, so such a text
// appears in HTML without a FONT tag. Positions are in tenths of a millimetre.
TPageItem Text(double x, double y, const QString& text, TPageFont font = Font(10)) {
  TPageItem item;
  item.kind = TPageItemKind::Text;
  item.rect = QRectF(x, y, 300, 40);
  item.text = text;
  item.font = font;
  return item;
}

TReportPages Pages(std::vector<std::vector<TPageItem>> pages) {
  TReportPages report;
  // The report font is the base for the CSV row distance and for the relative sizes in HTML;
  // changing it changes the expected texts of those tests.
  report.font = Font(10);
  for (auto& items : pages) {
    TReportPage page;
    page.items = std::move(items);
    report.pages.push_back(std::move(page));
  }
  return report;
}

class ExportTest : public ::testing::Test {
 protected:
  // The file's bytes after exporting `pages` through the registered filter with `extension`.
  std::string Export(const QString& extension, const TReportPages& pages) {
    const QString name = dir_.filePath(QStringLiteral("export.") + extension);
    for (const TExportFilterClass& c : RegisteredExportFilters()) {
      // The comparison is exact, so callers have to pass the extension in capitals as it is
      // registered.
      if (c.extension != extension) continue;
      auto filter = c.create(name);
      ExportReport(*filter, pages);
      // The file is read while the filter still exists. The bytes therefore have to be on disk
      // when ExportReport returns, not just when the filter is destroyed.
      QFile file(name);
      // EXPECT instead of ASSERT, because ASSERT returns without a value and does not compile in a
      // function that returns a string.
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      return file.readAll().toStdString();
    }
    ADD_FAILURE() << "no filter for " << extension.toStdString();
    return {};
  }

  // GoogleTest builds a new fixture for each test, so tests don't see each other's export files;
  // the folder is removed with the fixture.
  QTemporaryDir dir_;
};

TEST(ExportFilterTest, RegistersHtmlCsvXlsWithTheirNames) {
  struct Case {
    const char* name;
    const char* extension;
    const char* description;
  };
  const Case cases[] = {
      {"HTML document", "HTM", "HTML internet publishing"},
      {"CSV-Datenformat", "CSV", "Export to CSV format"},
      {"Excel spreadsheet", "XLS", "Excel file format"},
  };
  const auto& filters = RegisteredExportFilters();
  // The sizes have to agree before the loop, which uses one index for both lists. The registration
  // order is part of the check.
  ASSERT_EQ(filters.size(), std::size(cases));
  for (size_t i = 0; i < filters.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(filters[i].filterName, QString::fromLatin1(cases[i].name));
    EXPECT_EQ(filters[i].extension, QString::fromLatin1(cases[i].extension));
    const auto filter = filters[i].create(QStringLiteral("unused"));
    EXPECT_EQ(filter->GetFilterName(), QString::fromLatin1(cases[i].name));
    EXPECT_EQ(filter->GetExtension(), QString::fromLatin1(cases[i].extension));
    EXPECT_EQ(filter->GetDescription(), QString::fromLatin1(cases[i].description));
  }
}

// Records what the exporter hands over.
class SpyFilter : public TQRExportFilter {
 public:
  QString GetDescription() const override { return {}; }
  QString GetExtension() const override { return {}; }
  QString GetFilterName() const override { return {}; }
  void Start(double w, double h, const TPageFont& font) override {
    calls.push_back(QStringLiteral("Start %1x%2 %3").arg(w).arg(h).arg(font.pointSize));
  }
  void EndPage() override { calls.push_back(QStringLiteral("EndPage")); }
  void Finish() override { calls.push_back(QStringLiteral("Finish")); }
  void NewPage() override { calls.push_back(QStringLiteral("NewPage")); }
  void TextOut(double x, double y, const TPageFont& font, int32_t background, TAlignment alignment,
               const QString& text) override {
    // The text is filled in last: arg() replaces the lowest marker left, so a "%1" inside a text
    // inserted earlier would be taken for a marker. Colours and alignment are recorded as decimal
    // numbers.
    calls.push_back(QStringLiteral("Text %1,%2 %3 %4 %5 %6 %7")
                        .arg(x)
                        .arg(y)
                        .arg(font.pointSize)
                        .arg(font.color)
                        .arg(background)
                        .arg(static_cast<int>(alignment))
                        .arg(text));
  }
  QStringList calls;
};

// "b" stays ahead of "a" although it lies further right, so nothing is sorted before the filter
// sees it. The line and the rectangle produce no call. NewPage comes between the two pages only,
// while EndPage follows both. The background 536870911 is 0x1FFFFFFF, which the items carry when
// no brush colour is set.
TEST(ExportFilterTest, ExportHandsEveryTextOfEachPageInRecordingOrder) {
  TPageItem right = Text(500, 120, QStringLiteral("rechts"), Font(12, 0xFF));
  right.alignment = TAlignment::taRightJustify;
  right.brushColor = 0x00FF00;
  TPageItem line;
  line.kind = TPageItemKind::Line;
  line.rect = QRectF(0, 0, 100, 0);
  TPageItem box = line;
  box.kind = TPageItemKind::Rectangle;
  TReportPages pages =
      Pages({{Text(200, 300, QStringLiteral("b")), line, Text(100, 300, QStringLiteral("a"))},
             {box, right}});
  // Only the first page gets a size here, and this is the size Start has to receive.
  pages.pages[0].width = 2970;
  pages.pages[0].height = 2100;
  pages.font = Font(9);

  SpyFilter spy;
  ExportReport(spy, pages);
  EXPECT_EQ(spy.calls, QStringList({
                           QStringLiteral("Start 2970x2100 9"),
                           QStringLiteral("Text 200,300 10 0 536870911 0 b"),
                           QStringLiteral("Text 100,300 10 0 536870911 0 a"),
                           QStringLiteral("EndPage"),
                           QStringLiteral("NewPage"),
                           QStringLiteral("Text 500,120 12 255 65280 1 rechts"),
                           QStringLiteral("EndPage"),
                           QStringLiteral("Finish"),
                       }));
}

// ---- CSV

TEST_F(ExportTest, CsvMergesRowsWithinOneAndAHalfLinesLeftmostFirst) {
  // A 10 point report font: one line is 35.28 tenths of a millimetre, so 1.5 lines are 52.9.
  const TReportPages pages = Pages({
      {
          Text(800, 1000, QStringLiteral("  Betrag  ")),
          Text(100, 1050, QStringLiteral("Pos. 1")),  // 1.42 lines lower: the same row
          Text(400, 1000, QStringLiteral("Müller; Söhne")),
          // 1.70 lines below the row's first text, now "Pos. 1": a row of its own.
          Text(100, 1110, QStringLiteral("eigene Zeile")),
          Text(100, 2000, QStringLiteral("5 €")),
      },
      {Text(100, 1000, QStringLiteral("Seite 2"))},
  });
  // The distance is measured to the row's leftmost text so far. "Pos. 1" joins at 1050 and moves
  // to the front, then "Müller" at 1000 is compared with 1050: 50 is below 52.9, so it joins too.
  // "eigene Zeile" at 1110 is 60 away and starts a new row. "Seite 2" lies at 1000 like the first
  // row but belongs to another page, so rows must not carry over.
  const std::string csv = Export(QStringLiteral("CSV"), pages);
  // The file holds one byte per character in Windows-1252: ü is FC, ö is F6 and the euro sign is
  // 80. Blanks around "Betrag" are trimmed.
  EXPECT_EQ(csv,
            "Pos. 1;M\xFCller; S\xF6hne;Betrag\r\n"
            "eigene Zeile\r\n"
            "5 \x80\r\n"
            "Seite 2\r\n"s);
}

// Add takes the text, its column value and its height on the page. "oben" at height 5 stays the
// second row although it lies above 20, since rows are not sorted by height; only the texts within
// a row are ordered, by column value.
TEST(ExportFilterTest, CsvRowsKeepTheOrderTheyWereFirstMet) {
  TTextCont rows;
  rows.Add(QStringLiteral("unten"), 10, 20);
  rows.Add(QStringLiteral("oben"), 10, 5);
  rows.Add(QStringLiteral("links unten"), 2, 21.5);
  rows.Add(QStringLiteral("gleiche Spalte"), 10, 20.5);
  ASSERT_EQ(rows.Rows().size(), 2u);
  QStringList first;
  for (const TTextRec& r : rows.Rows()[0]) first << r.text;
  // At an equal column value the newer text goes first.
  EXPECT_EQ(first, QStringList({QStringLiteral("links unten"), QStringLiteral("gleiche Spalte"),
                                QStringLiteral("unten")}));
  EXPECT_EQ(rows.Rows()[1].front().text, QStringLiteral("oben"));
}

// ---- HTML

TEST_F(ExportTest, HtmlWritesOneTablePerPageWithFontsAndEscapedTexts) {
  const TReportPages pages = Pages({
      {
          Text(100, 300, QStringLiteral("Kunde")),
          Text(600, 300, QStringLiteral("rot"), Font(10, 0x0000FF)),
          Text(100.4, 400, QStringLiteral("groß"), Font(12)),    // column 1: 100.4 rounds to 100
          Text(99.8, 400, QStringLiteral("verdeckt"), Font(8)),  // the same cell: not written
          Text(600, 400, QStringLiteral("<b>A & \"B\"</b>")),
          Text(100, 500, QStringLiteral("klein blau"), Font(8, 0xFF0000)),
          Text(600, 500, QStringLiteral("gleiche Stufe"), Font(9)),
          Text(350, 600, QStringLiteral("Systemfarbe"),
               Font(10, static_cast<int32_t>(0x8000000Fu))),
      },
      {},
  });
  // The page has three columns, 100, 350 and 600, and cells without a text are filled with a
  // non-breaking space. Of two texts in one cell the earlier one, "groß", is kept. Sizes are
  // relative to the 10 point report font: 12 point gives +1 and 8 point gives -1. 9 point falls
  // into the same step but is a different size, so it still writes +0. The second page has no
  // texts and still gets its empty table.
  const std::string html = Export(QStringLiteral("HTM"), pages);
  EXPECT_EQ(html,
            "<TABLE WIDTH=100% CELLPADDING=2 BORDER=0>"
            "<TR><TD>Kunde</TD><TD>&nbsp;</TD><TD><FONT COLOR=\"#FF0000\">rot</FONT></TD></TR>\r\n"
            "<TR><TD><FONT  SIZE=+1>gro\xDF</FONT></TD><TD>&nbsp;</TD>"
            "<TD>&lt;b&gt;A &amp; &quot;B&quot;&lt;/b&gt;</TD></TR>\r\n"
            "<TR><TD><FONT COLOR=\"#0000FF\" SIZE=-1>klein blau</FONT></TD><TD>&nbsp;</TD>"
            "<TD><FONT  SIZE=+0>gleiche Stufe</FONT></TD></TR>\r\n"
            "<TR><TD>&nbsp;</TD><TD><FONT COLOR=\"#F0F0F0\">Systemfarbe</FONT></TD>"
            "<TD>&nbsp;</TD></TR>\r\n"
            "</TABLE>"
            "<TABLE WIDTH=100% CELLPADDING=2 BORDER=0></TABLE>"s);
}

TEST(ExportFilterTest, HtmlSizeStepsAndColours) {
  struct StepCase {
    double points;
    int step;
  };
  // The values sit on both sides of the limits: 8.25 is still step 0 and 9 is step 1, 18 is step 4
  // and 19 is step 5. Above 24 points the result jumps from 5 to 7.
  const StepCase steps[] = {{6, 0},  {8, 0},  {8.25, 0}, {9, 1},  {9.75, 1}, {10, 1},
                            {11, 2}, {12, 2}, {13, 3},   {14, 3}, {15, 4},   {18, 4},
                            {19, 5}, {24, 5}, {25, 7},   {72, 7}};
  for (const StepCase& c : steps) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(HtmlFontSizeStep(c.points), c.step);
  }
  // The result is the difference of the two steps, always signed here: 20 point is step 5 and 10
  // point is step 1, which gives +4; 8 against 12 point is 0 - 2.
  EXPECT_EQ(HtmlRelativeFontSize(20, 10), QStringLiteral("+4"));
  EXPECT_EQ(HtmlRelativeFontSize(10, 9), QStringLiteral("+0"));
  EXPECT_EQ(HtmlRelativeFontSize(8, 12), QStringLiteral("-2"));

  EXPECT_EQ(ColorToHtml(0x000000), QStringLiteral("#000000"));
  EXPECT_EQ(ColorToHtml(0x123456), QStringLiteral("#563412"));  // stored as 0x00BBGGRR
  EXPECT_EQ(ColorToHtml(0xABCDEF), QStringLiteral("#EFCDAB"));
  // With the high bit set the value names a system colour instead of holding blue, green and red
  // bytes; this one is the window background, white.
  EXPECT_EQ(ColorToHtml(static_cast<int32_t>(0x80000005u)), QStringLiteral("#FFFFFF"));
}

TEST(ExportFilterTest, PositionsShareARoundedValueAndNumberOnlyThePage) {
  TQRPositions positions;
  // The seven values make five entries, kept in the order they were first added: 300, 0, 100,
  // 9999999, 200. Lookup numbers them by value instead, so 100 is 1, 200 is 2 and 300 is 3. The
  // outer values 0 and 9999999 are not counted, which leaves 0 free to mean "no such position".
  for (const double v : {300.0, 0.0, 100.4, 99.6, 9999999.0, 200.0, 100.0}) positions.Add(v);
  ASSERT_EQ(positions.Entries().size(), 5u);
  EXPECT_EQ(positions.Entries()[1].count, 1);
  EXPECT_EQ(positions.Entries()[2].count, 3);  // 100.4, 99.6 and 100
  EXPECT_EQ(positions.Number(), 3);
  EXPECT_EQ(positions.Lookup(99.9), 1);
  EXPECT_EQ(positions.Lookup(200), 2);
  EXPECT_EQ(positions.Lookup(300.2), 3);
  EXPECT_EQ(positions.Lookup(0), 0);  // off the page
  EXPECT_EQ(positions.Lookup(9999999), 0);
  EXPECT_EQ(positions.Lookup(150), 0);
}

// ---- XLS

struct XlsRecord {
  // The record type. The data next to it excludes the four header bytes.
  int number;
  std::string data;
  bool operator==(const XlsRecord&) const = default;
};

// Splits the file into records: two bytes of type, two bytes of data length, then the data, with
// the low byte first in both numbers.
std::vector<XlsRecord> Records(const std::string& bytes) {
  std::vector<XlsRecord> out;
  size_t at = 0;
  const auto word = [&bytes](size_t i) {
    // Without the casts a char above 0x7F could be negative where char is signed, and its sign
    // bits would spoil the combined value.
    return static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
  };
  while (at + 4 <= bytes.size()) {
    const size_t length = word(at + 2);
    // A length that runs past the end is reported here; substr then returns just the bytes that
    // exist, and the loop ends.
    EXPECT_LE(at + 4 + length, bytes.size());
    out.push_back({word(at), bytes.substr(at + 4, length)});
    at += 4 + length;
  }
  // Fails on one to three stray bytes at the end, too few for another header, and on a last record
  // that is too long.
  EXPECT_EQ(at, bytes.size());
  return out;
}

// The seven bytes that open both number and label records: row, column, then three zero bytes. Row
// 1, column 0 gives 01 00 00 00 00 00 00.
std::string Cell(int row, int column) {
  std::string data;
  data += static_cast<char>(row & 0xFF);
  data += static_cast<char>(row >> 8);
  data += static_cast<char>(column & 0xFF);
  data += static_cast<char>(column >> 8);
  return data + std::string(3, '\0');
}

XlsRecord Number(int row, int column, double value) {
  std::string bits(8, '\0');
  std::memcpy(bits.data(), &value, 8);  // little-endian host
  return {0x0003, Cell(row, column) + bits};
}

XlsRecord Label(int row, int column, const std::string& bytes) {
  // The length takes a single byte, so an expected text may have at most 255 characters; a longer
  // one has to be cut before it is passed in.
  return {0x0004, Cell(row, column) + static_cast<char>(bytes.size()) + bytes};
}

// The s suffix is needed because the bytes contain zeros; a plain literal turned into a string
// would end at the first one. The header reads as type 0x0809 and length 6, so the record takes 10
// bytes in all.
const std::string kBof = "\x09\x08\x06\x00\x00\x00\x10\x00\x00\x00"s;
const std::string kDimensions = "\x00\x02\x0A\x00"s + std::string(10, '\0');
const std::string kEof = "\x0A\x00\x00\x00"s;

TEST_F(ExportTest, XlsWritesNumbersLabelsAndPagesBelowEachOther) {
  const QString longText(300, QLatin1Char('x'));
  const TReportPages pages = Pages({
      {
          Text(100, 300, QStringLiteral("Summe")),
          Text(600, 300, QStringLiteral(" 1.234,50 ")),
          Text(100, 400, longText),
          Text(600, 400, QStringLiteral("Größe")),
      },
      {Text(600, 300, QStringLiteral("-7,25"))},
  });
  const std::string xls = Export(QStringLiteral("XLS"), pages);
  // Guards the substr calls below: with fewer than four bytes, size() - 4 would wrap around to a
  // huge position.
  ASSERT_GE(xls.size(), kBof.size() + kDimensions.size() + kEof.size());
  EXPECT_EQ(xls.substr(0, 10), kBof);
  EXPECT_EQ(xls.substr(10, 14), kDimensions);
  EXPECT_EQ(xls.substr(xls.size() - 4), kEof);

  const std::vector<XlsRecord> records = Records(xls);
  // " 1.234,50 " becomes a number despite its blanks. "-7,25" lies at 600 like the second column
  // of page 1, but is alone on its page and so lands in column 0. The literal for "Größe" is split
  // before the "e", because e is a hex digit and would be read as part of the \xDF escape.
  const std::vector<XlsRecord> expected = {
      {0x0809, kBof.substr(4)},
      {0x0200, std::string(10, '\0')},
      Label(0, 0, "Summe"),
      Number(0, 1, 1234.5),
      Label(1, 0, std::string(255, 'x')),
      Label(1, 1,
            "Gr\xF6\xDF"
            "e"),
      Number(2, 0, -7.25),  // page 2 starts below the two rows of page 1, with its own columns
      {0x000A, ""},
  };
  EXPECT_EQ(records, expected);
  // The cut label: 8 bytes of cell, length and text before its 255 characters.
  ASSERT_EQ(records.size(), expected.size());
  EXPECT_EQ(records[4].data.size(), 263u);
}

// Unlike HTML, which writes an empty table, XLS leaves no trace of an empty page: 10 + 14 + 4
// bytes remain.
TEST_F(ExportTest, XlsEmptyPageWritesNoCells) {
  const std::string xls = Export(QStringLiteral("XLS"), Pages({{}}));
  EXPECT_EQ(xls, kBof + kDimensions + kEof);
}

// A point is accepted only between groups of three digits and before the comma. Dropping the
// points without that check would turn "1.23" into 123.
TEST(ExportFilterTest, XlsNumbersFollowTheGermanProfile) {
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  const Case cases[] = {
      {"1.234,50", true, 1234.5},
      {"1234,5", true, 1234.5},
      {"-1.000", true, -1000},
      {"12.345.678,9", true, 12345678.9},
      {"0,001", true, 0.001},
      {"42", true, 42},
      {"12 Stück", false, 0},
      {"1,234.50", false, 0},    // English form
      {"12.05.2024", false, 0},  // a date, not the number 12052024
      {"1.23", false, 0},
      {"1.234,5.6", false, 0},
      {"", false, 0},
      {"inf", false, 0},
  };
  EXPECT_EQ(RemoveThousandSeparator(QStringLiteral("1.234.567,89")), QStringLiteral("1234567,89"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    EXPECT_EQ(XlsCellNumber(QString::fromUtf8(c.text), value), c.number);
    // The value is compared only for texts that count as numbers; for the others just the refusal
    // matters.
    if (c.number) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

// ---- Files

TEST(ExportFilterTest, FileErrorsThrowGermanTexts) {
  QTemporaryDir dir;
  // XLS cuts this text to 255 characters, so its filter has to notice the full disk even though it
  // writes little.
  const TReportPages pages = Pages({{Text(100, 300, QString(70000, QLatin1Char('z')))}});
  for (const TExportFilterClass& c : RegisteredExportFilters()) {
    SCOPED_TRACE(c.extension.toStdString());
    // The folder "fehlt" is not created, so the file can't be opened. Creating the filter stands
    // outside the try block: the error has to come from ExportReport.
    const auto missing = c.create(dir.filePath(QStringLiteral("fehlt/export.") + c.extension));
    try {
      ExportReport(*missing, pages);
      ADD_FAILURE() << "no error for a missing folder";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("kann nicht erstellt werden"), std::string::npos);
    }
    // A full disk.
    const auto full = c.create(QStringLiteral("/dev/full"));
    try {
      ExportReport(*full, pages);
      ADD_FAILURE() << "no error for a full disk";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("kann nicht geschrieben werden"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace print
