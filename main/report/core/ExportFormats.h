#pragma once
// The three export filters behind RegisteredExportFilters() and the parts they are built from:
// the CSV row container, the page grid that the HTML and XLS filters share, and their helpers.

#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "report/core/ExportFilters.h"

namespace print {

// A point in tenths of a millimetre (254/72).
inline constexpr double kPointInTenthMm = 3.5277777777777777778;

// ---- CSV

struct TTextRec {
  QString text;
  double column = 0;
  double row = 0;
};

// The rows of one page in the order they were first met, each ordered by column value.
class TTextCont {
 public:
  // Joins the first row whose row value (that of its first text) lies within 1.5 of `row`, else
  // starts a new row at the end.
  void Add(const QString& text, double column, double row);
  void Clear() { rows_.clear(); }
  const std::vector<std::vector<TTextRec>>& Rows() const { return rows_; }

 private:
  std::vector<std::vector<TTextRec>> rows_;
};

class TQRCSVExportFilter : public TQRExportFilter {
 public:
  explicit TQRCSVExportFilter(QString fileName);
  QString GetDescription() const override;
  QString GetExtension() const override;
  QString GetFilterName() const override;
  void Start(double paperWidth, double paperHeight, const TPageFont& reportFont) override;
  void EndPage() override;
  void Finish() override;
  void NewPage() override;
  void TextOut(double x, double y, const TPageFont& font, int32_t backgroundColor,
               TAlignment alignment, const QString& text) override;

 private:
  QString fileName_;
  QFile file_;
  TTextCont rows_;
  double lineHeight_ = 1;
  double charWidth_ = 1;
};

// ---- The page grid of the HTML and XLS filters

struct TTextEntry {
  QString text;  // trimmed
  double x = 0;
  double y = 0;
  TAlignment alignment = TAlignment::taLeftJustify;
  TPageFont font;
  // The grid's column and row numbers once the page is processed; 0: the entry is not written.
  int column = 0;
  int row = 0;
};

struct TQRPositionEntry {
  double value = 0;
  int number = 0;
  int count = 0;
  bool numbered = false;
};

// The distinct positions of a page (equal when they round to the same whole number), numbered in
// ascending order.
class TQRPositions {
 public:
  void Add(double value);
  // Numbers the positions above 0 and below 9999999 as 1, 2, ...; answers the highest number.
  int Number();
  // The number of the position that rounds as `value` does; 0 when there is none.
  int Lookup(double value) const;
  const std::vector<TQRPositionEntry>& Entries() const { return entries_; }
  bool Active() const { return active_; }

 private:
  std::vector<TQRPositionEntry> entries_;
  bool active_ = false;
};

class TQRAbstractExportFilter : public TQRExportFilter {
 public:
  explicit TQRAbstractExportFilter(QString fileName);
  QString GetDescription() const override;
  QString GetExtension() const override;
  QString GetFilterName() const override;
  void Start(double paperWidth, double paperHeight, const TPageFont& reportFont) override;
  void EndPage() override;
  void Finish() override;
  void NewPage() override;
  void TextOut(double x, double y, const TPageFont& font, int32_t backgroundColor,
               TAlignment alignment, const QString& text) override;

 protected:
  virtual void CreateStream(const QString& fileName);
  virtual void CloseStream();
  // Numbers the page's columns and rows, then writes the page.
  virtual void ProcessPage();
  virtual void WritePage() = 0;

  // The first entry, in TextOut order, at column c and row r (both from 1); null for none.
  // While the page is written.
  const TTextEntry* CellEntry(int column, int row) const;
  QString CellText(int column, int row) const;
  // Writes the bytes; a failure throws.
  void Write(const std::string& bytes);

  QString fileName_;
  QFile stream_;
  std::vector<TTextEntry> entries_;
  TPageFont reportFont_;
  int columnCount_ = 0;
  int rowCount_ = 0;
  double lineHeight_ = 1;
  double charWidth_ = 1;

 private:
  size_t CellIndex(int column, int row) const;
  std::vector<const TTextEntry*> cells_;
};

class TQRHTMLDocumentFilter : public TQRAbstractExportFilter {
 public:
  using TQRAbstractExportFilter::TQRAbstractExportFilter;
  QString GetDescription() const override;
  QString GetExtension() const override;
  QString GetFilterName() const override;

 protected:
  void WritePage() override;
};

enum class TXLSCellKind { Number, Label };

class TQRXLSFilter : public TQRAbstractExportFilter {
 public:
  using TQRAbstractExportFilter::TQRAbstractExportFilter;
  QString GetDescription() const override;
  QString GetExtension() const override;
  QString GetFilterName() const override;

 protected:
  void CreateStream(const QString& fileName) override;
  void CloseStream() override;
  void WritePage() override;
  // Row and column from 0; a Number's text is the cell text it was read from.
  virtual void WriteCell(TXLSCellKind kind, int row, const QString& text, int column);

 private:
  int rowsWritten_ = 0;
};

// ---- Helpers

// The HTML step of a size in points: up to 8 is 0, 9-10 1, 11-12 2, 13-14 3, 15-18 4, 19-24 5,
// above 7. A size counts as its whole number of points.
int HtmlFontSizeStep(double pointSize);
// "+n" or "-n": the step of `size` less the step of `reportSize`.
QString HtmlRelativeFontSize(double size, double reportSize);
// "#RRGGBB" of a stored colour (a system colour in its standard setting).
QString ColorToHtml(int32_t stored);
// The text without any of the German profile's thousands separators.
QString RemoveThousandSeparator(const QString& text);
// Whether a cell text is a number of the German profile; `value` then holds it.
bool XlsCellNumber(const QString& text, double& value);

}  // namespace print
