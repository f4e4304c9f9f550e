/*
 * Turns the texts of finished report pages into a CSV, HTML or XLS file. ExportReport drives a
 * filter: Start creates the file, TextOut collects the texts of one page, EndPage writes them and
 * Finish closes the file. The CSV filter sorts texts into rows as they arrive. The HTML and XLS
 * filters share a base that waits for EndPage, numbers the distinct x and y positions as columns
 * and rows, and lets WritePage read the resulting cells. State kept per page must be emptied
 * before the next page, and a failed open or write leaves as an exception.
 */
#include "report/core/ExportFilters.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "BTRVCodePage.h"
#include "RegionalGuard.h"
#include "report/core/ExportFormats.h"
#include "report/core/ReportFonts.h"

namespace print {

namespace {

// Goes by way of UTF-8, which toStdString yields, and gives one byte per character of the code
// page.
std::string Cp1252(const QString& text) {
  return EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
}

// An existing file is emptied here, before the first page is written. The callers pass no extra
// mode, so the "\r\n" of the filters reaches the file unchanged.
void OpenForWriting(QFile& file, const QString& fileName, QIODevice::OpenMode mode) {
  file.setFileName(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | mode))
    throw std::runtime_error(QStringLiteral("Datei %1 kann nicht erstellt werden.\n%2")
                                 .arg(fileName, file.errorString())
                                 .toStdString());
}

[[noreturn]] void WriteFailed(const QFile& file) {
  throw std::runtime_error(QStringLiteral("Datei %1 kann nicht geschrieben werden.\n%2")
                               .arg(file.fileName(), file.errorString())
                               .toStdString());
}

void WriteBytes(QFile& file, const std::string& bytes) {
  // QFile::write answers -1 on failure or the number of bytes taken; anything but the full length
  // counts as failed.
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    WriteFailed(file);
}

// Buffered data reaches the disk here, so a full disk shows at the close as well.
void CloseFile(QFile& file) {
  // A file that was never opened, or is closed already, has nothing to flush, so a second call
  // does nothing.
  if (!file.isOpen()) return;
  // Flushed apart from close() because close() returns nothing, and the error text is read while
  // the file is still open.
  const bool flushed = file.flush();
  if (!flushed) WriteFailed(file);
  file.close();
}

// Both the line height and the character width: one point of the report font's size.
double FontUnit(const TPageFont& font) {
  // A 10 point font gives 35.28 tenths of a millimetre.
  return font.pointSize * kPointInTenthMm;
}

int WholeNumber(double value) {
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. Grid positions and font sizes
  // are compared by this value.
  return static_cast<int>(std::lround(value));
}

// Little-endian record parts of the sheet.
void Put16(std::string& out, int value) {
  // The low byte goes first: 0x0809 is written as 09 08.
  const auto v = static_cast<uint16_t>(value);
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutDouble(std::string& out, double value) {
  // Copies the bit pattern; the shifts then put out the lowest byte first whatever the byte order
  // of the machine. 1.0 becomes six zero bytes, F0 and 3F.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The length counts the data alone, not the four bytes of number and length before it. A record
// without data, such as the closing one, is 0A 00 00 00.
std::string Record(int number, const std::string& data) {
  std::string out;
  Put16(out, number);
  Put16(out, static_cast<int>(data.size()));
  return out + data;
}

// Reads the source once and appends to a new string, so the ampersand of an inserted entity is not
// escaped again: "a<b" becomes "a&lt;b".
QString HtmlEscaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&':
        out += QLatin1String("&amp;");
        break;
      case '<':
        out += QLatin1String("&lt;");
        break;
      case '>':
        out += QLatin1String("&gt;");
        break;
      case '"':
        out += QLatin1String("&quot;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Thousands separators count only between whole groups of three digits before the decimal
// separator: "1.234,50" is a number, a date such as "12.05.2024" stays a text.
bool SeparatorsInGroups(const QString& text, QChar group, QChar decimal) {
  // Nothing to check without a separator; whether the text is a number at all is left to the parse
  // in XlsCellNumber.
  if (!text.contains(group)) return true;
  qsizetype end = text.indexOf(decimal);
  if (end < 0) end = text.size();
  // A group separator after the decimal one, as in "1,234.5", rules the text out.
  if (text.indexOf(group, end) >= 0) return false;
  // The sign is skipped so that it does not count as a digit: "-1.234" is checked as "1" and
  // "234".
  qsizetype begin = 0;
  if (begin < end && (text[begin] == u'-' || text[begin] == u'+')) ++begin;
  const QStringList groups = text.mid(begin, end - begin).split(group);
  // The first group may hold one to three digits, each further one exactly three. "12.05.2024"
  // fails at "05", and ".123" at its empty first group.
  for (qsizetype i = 0; i < groups.size(); ++i) {
    const QString& part = groups[i];
    const bool sized = i == 0 ? part.size() >= 1 && part.size() <= 3 : part.size() == 3;
    if (!sized) return false;
    for (const QChar c : part)
      if (!c.isDigit()) return false;
  }
  return true;
}

}  // namespace

// ---- Helpers

int HtmlFontSizeStep(double pointSize) {
  // Rounded before the comparison, so 10.5 counts as 11 and takes step 2. No size yields step 6.
  const int size = WholeNumber(pointSize);
  if (size <= 8) return 0;
  if (size <= 10) return 1;
  if (size <= 12) return 2;
  if (size <= 14) return 3;
  if (size <= 18) return 4;
  if (size <= 24) return 5;
  return 7;
}

// The plus is set by hand since QString::number writes none. Size 14 in a report of 10 gives 3 -
// 1, "+2"; 8 in a report of 12 gives 0 - 2, "-2"; equal steps give "+0".
QString HtmlRelativeFontSize(double size, double reportSize) {
  const int step = HtmlFontSizeStep(size) - HtmlFontSizeStep(reportSize);
  return (step >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(std::abs(step));
}

QString ColorToHtml(int32_t stored) {
  // Each part is padded to two hex digits, so red 255, green 128 and blue 0 become "#FF8000".
  const QColor color = ReportColor(stored);
  return QStringLiteral("#%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Removes the separators wherever they stand, so "12.05.2024" would become "12052024". That is why
// XlsCellNumber checks the groups first.
QString RemoveThousandSeparator(const QString& text) {
  QString out = text;
  out.remove(GermanLocale().groupSeparator());
  return out;
}

// Leaves `value` untouched unless it answers true. "1.234,50" passes the group check, is parsed as
// "1234,50" and yields 1234.5.
bool XlsCellNumber(const QString& text, double& value) {
  const QLocale german = GermanLocale();
  const QString group = german.groupSeparator();
  const QString decimal = german.decimalPoint();
  // The group check works with single characters; a locale with longer or empty separators makes
  // the cell a text.
  if (group.size() != 1 || decimal.size() != 1) return false;
  if (!SeparatorsInGroups(text, group[0], decimal[0])) return false;
  QLocale strict = german;
  strict.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double parsed = strict.toDouble(RemoveThousandSeparator(text), &ok);
  // Infinity and not-a-number are refused, so such a cell is written as a text.
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// ---- CSV

void TTextCont::Add(const QString& text, double column, double row) {
  // A row is created together with its first text, so front() is valid for each row. Its front is
  // the leftmost text; one inserted further left becomes the new reference for the row's position.
  const auto found = std::find_if(rows_.begin(), rows_.end(), [row](const auto& line) {
    return std::abs(line.front().row - row) <= 1.5;
  });
  const TTextRec rec{text, column, row};
  if (found == rows_.end()) {
    rows_.push_back({rec});
    return;
  }
  // Inserting before the first column that is not smaller keeps the row sorted. Of two texts at
  // the same column the later one comes to stand first.
  const auto at = std::find_if(found->begin(), found->end(),
                               [column](const TTextRec& r) { return r.column >= column; });
  found->insert(at, rec);
}

TQRCSVExportFilter::TQRCSVExportFilter(QString fileName) : fileName_(std::move(fileName)) {}

QString TQRCSVExportFilter::GetDescription() const {
  return QStringLiteral("Export to CSV format");
}
QString TQRCSVExportFilter::GetExtension() const {
  return QStringLiteral("CSV");
}
QString TQRCSVExportFilter::GetFilterName() const {
  return QStringLiteral("CSV-Datenformat");
}

void TQRCSVExportFilter::Start(double, double, const TPageFont& reportFont) {
  rows_.Clear();
  OpenForWriting(file_, fileName_, {});
  lineHeight_ = FontUnit(reportFont);
  charWidth_ = lineHeight_;
}

void TQRCSVExportFilter::TextOut(double x, double y, const TPageFont&, int32_t, TAlignment,
                                 const QString& text) {
  // With a 10 point report font, x 352.78 gives column 15 and y 352.78 gives row 10, so texts up
  // to one and a half line heights apart share a row. The column value serves the order alone: a
  // gap on the page adds no empty field.
  rows_.Add(text.trimmed(), x / charWidth_ * 1.5, y / lineHeight_);
}

// Joins the texts of a row with semicolons, three texts giving two of them. The rows are emptied
// afterwards, so the next page starts its own rows even where the positions are the same.
void TQRCSVExportFilter::EndPage() {
  std::string out;
  for (const auto& row : rows_.Rows()) {
    QString line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += u';';
      line += row[i].text;
    }
    out += Cp1252(line);
    out += "\r\n";
  }
  rows_.Clear();
  WriteBytes(file_, out);
}

// Nothing to do, since EndPage has already emptied the rows.
void TQRCSVExportFilter::NewPage() {}

void TQRCSVExportFilter::Finish() {
  CloseFile(file_);
}

// ---- The page grid

void TQRPositions::Add(double value) {
  active_ = true;
  const int rounded = WholeNumber(value);
  for (TQRPositionEntry& e : entries_) {
    // The first value met stands for the position and later ones raise its count: 100.2 and 100.4
    // both round to 100, and 100.2 is kept.
    if (WholeNumber(e.value) == rounded) {
      ++e.count;
      return;
    }
  }
  entries_.push_back({value, 0, 1, false});
}

// Resets all numbers first, so it can run again after further calls of Add. Positions 300, -5 and
// 120 give 120 the number 1, 300 the number 2, and -5 keeps 0; the answer is 2.
int TQRPositions::Number() {
  std::vector<TQRPositionEntry*> valid;
  for (TQRPositionEntry& e : entries_) {
    e.number = 0;
    e.numbered = false;
    if (e.value > 0 && e.value < 9999999) valid.push_back(&e);
  }
  // Sorts pointers, so the entries stay in the order they were added. The pointers hold as long as
  // nothing is added to entries_ meanwhile.
  std::stable_sort(valid.begin(), valid.end(),
                   [](const auto* a, const auto* b) { return a->value < b->value; });
  int number = 0;
  for (TQRPositionEntry* e : valid) {
    e->number = ++number;
    e->numbered = true;
  }
  return number;
}

// A position outside the numbered range also answers 0, the same as an unknown one, and
// ProcessPage leaves both out.
int TQRPositions::Lookup(double value) const {
  const int rounded = WholeNumber(value);
  for (const TQRPositionEntry& e : entries_)
    if (WholeNumber(e.value) == rounded) return e.number;
  return 0;
}

TQRAbstractExportFilter::TQRAbstractExportFilter(QString fileName)
    : fileName_(std::move(fileName)) {}

QString TQRAbstractExportFilter::GetDescription() const {
  return {};
}
QString TQRAbstractExportFilter::GetExtension() const {
  return {};
}
QString TQRAbstractExportFilter::GetFilterName() const {
  return QStringLiteral("QRAbstract");
}

void TQRAbstractExportFilter::Start(double, double, const TPageFont& reportFont) {
  // Virtual: the XLS filter also writes its opening records here.
  CreateStream(fileName_);
  entries_.clear();
  reportFont_ = reportFont;
  lineHeight_ = FontUnit(reportFont);
  charWidth_ = lineHeight_;
}

void TQRAbstractExportFilter::TextOut(double x, double y, const TPageFont& font, int32_t,
                                      TAlignment alignment, const QString& text) {
  // Column and row stay 0 until ProcessPage. The order of the entries matters, because the first
  // at a place wins its cell.
  entries_.push_back({text.trimmed(), x, y, alignment, font});
}

void TQRAbstractExportFilter::EndPage() {
  ProcessPage();
  entries_.clear();
}

void TQRAbstractExportFilter::NewPage() {
  entries_.clear();
}

void TQRAbstractExportFilter::Finish() {
  entries_.clear();
  CloseStream();
}

void TQRAbstractExportFilter::CreateStream(const QString& fileName) {
  OpenForWriting(stream_, fileName, {});
}

void TQRAbstractExportFilter::CloseStream() {
  CloseFile(stream_);
}

// All positions must be added before Number runs, and Lookup needs the numbers. Texts at (50,
// 100), (200, 100) and (50, 140) give two columns and two rows, and the cell at column 2, row 2
// stays null.
void TQRAbstractExportFilter::ProcessPage() {
  TQRPositions columns;
  TQRPositions rows;
  for (const TTextEntry& e : entries_) columns.Add(e.x);
  columnCount_ = columns.Number();
  for (TTextEntry& e : entries_) e.column = columns.Lookup(e.x);
  for (const TTextEntry& e : entries_) rows.Add(e.y);
  rowCount_ = rows.Number();
  for (TTextEntry& e : entries_) e.row = rows.Lookup(e.y);
  // Cells are looked up by position; an index keeps a full page from going quadratic.
  cells_.assign(static_cast<size_t>(columnCount_) * static_cast<size_t>(rowCount_), nullptr);
  for (const TTextEntry& e : entries_) {
    // Entries without a number are not written; the check also keeps CellIndex from going below 0.
    if (e.column <= 0 || e.row <= 0) continue;
    const TTextEntry*& cell = cells_[CellIndex(e.column, e.row)];
    if (!cell) cell = &e;
  }
  WritePage();
  // The cells point into entries_, so they are dropped before EndPage empties that list.
  cells_.clear();
}

// Row by row from 0: with four columns, column 2 of row 3 is (3 - 1) * 4 + 1 = 9. It checks
// nothing, so callers must pass numbers within the grid.
size_t TQRAbstractExportFilter::CellIndex(int column, int row) const {
  return static_cast<size_t>(row - 1) * static_cast<size_t>(columnCount_) +
         static_cast<size_t>(column - 1);
}

const TTextEntry* TQRAbstractExportFilter::CellEntry(int column, int row) const {
  if (column < 1 || column > columnCount_ || row < 1 || row > rowCount_) return nullptr;
  return cells_[CellIndex(column, row)];
}

// A cell without an entry and an entry with an empty text look the same here.
QString TQRAbstractExportFilter::CellText(int column, int row) const {
  const TTextEntry* e = CellEntry(column, row);
  return e ? e->text : QString();
}

void TQRAbstractExportFilter::Write(const std::string& bytes) {
  WriteBytes(stream_, bytes);
}

// ---- HTML

QString TQRHTMLDocumentFilter::GetDescription() const {
  return QStringLiteral("HTML internet publishing");
}
QString TQRHTMLDocumentFilter::GetExtension() const {
  return QStringLiteral("HTM");
}
QString TQRHTMLDocumentFilter::GetFilterName() const {
  return QStringLiteral("HTML document");
}

// Each page becomes a table of its own. Places without a text still get a cell with a blank, or
// the later cells of the row would move to the left.
void TQRHTMLDocumentFilter::WritePage() {
  QString page = QStringLiteral("<TABLE WIDTH=100% CELLPADDING=2 BORDER=0>");
  for (int r = 1; r <= rowCount_; ++r) {
    page += QLatin1String("<TR>");
    for (int c = 1; c <= columnCount_; ++c) {
      page += QLatin1String("<TD>");
      const TTextEntry* e = CellEntry(c, r);
      if (!e || e->text.isEmpty()) {
        page += QLatin1String("&nbsp;");
      } else {
        QString attributes;
        // A FONT tag is written just where colour or size differ from the report font. 14 points
        // in a report of 10 gives SIZE=+2.
        if (e->font.color != reportFont_.color)
          attributes = QStringLiteral("COLOR=\"%1\"").arg(ColorToHtml(e->font.color));
        if (WholeNumber(e->font.pointSize) != WholeNumber(reportFont_.pointSize))
          attributes += QLatin1String(" SIZE=") +
                        HtmlRelativeFontSize(e->font.pointSize, reportFont_.pointSize);
        const QString text = HtmlEscaped(e->text);
        page += attributes.isEmpty()
                    ? text
                    : QLatin1String("<FONT ") + attributes + u'>' + text + QLatin1String("</FONT>");
      }
      page += QLatin1String("</TD>");
    }
    page += QLatin1String("</TR>\r\n");
  }
  page += QLatin1String("</TABLE>");
  Write(Cp1252(page));
}

// ---- XLS

QString TQRXLSFilter::GetDescription() const {
  return QStringLiteral("Excel file format");
}
QString TQRXLSFilter::GetExtension() const {
  return QStringLiteral("XLS");
}
QString TQRXLSFilter::GetFilterName() const {
  return QStringLiteral("Excel spreadsheet");
}

// The base class has to open the file before the first Write. The row count is reset for a filter
// that is started again.
void TQRXLSFilter::CreateStream(const QString& fileName) {
  rowsWritten_ = 0;
  TQRAbstractExportFilter::CreateStream(fileName);
  std::string bof;
  Put16(bof, 0x0000);
  Put16(bof, 0x0010);
  Put16(bof, 0x0000);
  Write(Record(0x0809, bof) + Record(0x0200, std::string(10, '\0')));
}

void TQRXLSFilter::WritePage() {
  // Empty cells are left out, since each record carries its own row and column. The sheet counts
  // from 0 and runs on over the pages: after a page of 40 rows the next begins at row 40.
  for (int r = 1; r <= rowCount_; ++r) {
    for (int c = 1; c <= columnCount_; ++c) {
      const QString text = CellText(c, r).trimmed();
      if (text.isEmpty()) continue;
      double value = 0;
      WriteCell(XlsCellNumber(text, value) ? TXLSCellKind::Number : TXLSCellKind::Label,
                r - 1 + rowsWritten_, text, c - 1);
    }
  }
  rowsWritten_ += rowCount_;
}

void TQRXLSFilter::WriteCell(TXLSCellKind kind, int row, const QString& text, int column) {
  std::string data;
  Put16(data, row);
  Put16(data, column);
  data.append(3, '\0');
  double value = 0;
  // The text is parsed again to get the value; a Number whose text does not parse is written as a
  // label.
  if (kind == TXLSCellKind::Number && XlsCellNumber(text, value)) {
    PutDouble(data, value);
    Write(Record(0x0003, data));
    return;
  }
  std::string bytes = Cp1252(text);
  // The length is stored in one byte, so the text ends after 255. One byte is one character here,
  // so the cut splits none.
  if (bytes.size() > 255) bytes.resize(255);
  data.push_back(static_cast<char>(bytes.size()));
  Write(Record(0x0004, data + bytes));
}

void TQRXLSFilter::CloseStream() {
  // The closing record must go out before the file closes. Without an open file the write would
  // fail and throw.
  if (stream_.isOpen()) Write(Record(0x000A, {}));
  TQRAbstractExportFilter::CloseStream();
}

// ---- Registry and export

const std::vector<TExportFilterClass>& RegisteredExportFilters() {
  // Built at the first call and kept. Names and extensions repeat those the filter classes answer
  // themselves, so a change has to be made in both places.
  static const std::vector<TExportFilterClass> filters = {
      {QStringLiteral("HTML document"), QStringLiteral("HTM"),
       [](const QString& name) { return std::make_unique<TQRHTMLDocumentFilter>(name); }},
      {QStringLiteral("CSV-Datenformat"), QStringLiteral("CSV"),
       [](const QString& name) { return std::make_unique<TQRCSVExportFilter>(name); }},
      {QStringLiteral("Excel spreadsheet"), QStringLiteral("XLS"),
       [](const QString& name) { return std::make_unique<TQRXLSFilter>(name); }},
  };
  return filters;
}

void ExportReport(TQRExportFilter& filter, const TReportPages& pages) {
  const TReportPage paper;
  // Without pages the size of a default page is passed on; Start and Finish still run, so the file
  // is created.
  const TReportPage& first = pages.pages.empty() ? paper : pages.pages.front();
  filter.Start(first.width, first.height, pages.font);
  for (size_t i = 0; i < pages.pages.size(); ++i) {
    if (i > 0) filter.NewPage();
    // Lines, pictures and other items without text are skipped. The position is the top left
    // corner of the item's rectangle whatever the alignment.
    for (const TPageItem& item : pages.pages[i].items)
      if (item.kind == TPageItemKind::Text)
        filter.TextOut(item.rect.left(), item.rect.top(), item.font, item.brushColor,
                       item.alignment, item.text);
    filter.EndPage();
  }
  filter.Finish();
}

}  // namespace print
