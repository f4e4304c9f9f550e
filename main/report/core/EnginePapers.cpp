/*
 * Maps the engine's paper and tray indexes to names and numbers and back. The paper table is built
 * once, on first use: the code follows from the index, the name comes from kUnknownToSystem or
 * else from Qt's page sizes, and kEngineNames finally overwrites a few of them. The public
 * functions read that one table, which does not change afterwards. Paper codes and tray numbers
 * are not unique, so a way back from number to index yields the first match.
 */
#include "report/core/EnginePapers.h"

#include <QPageSize>
#include <QSizeF>
#include <algorithm>
#include <array>
#include <cmath>

namespace print {

namespace {

// The names the engine gives itself, by index.
struct TOwnName {
  int index;
  const char* name;
};
constexpr TOwnName kEngineNames[] = {
    {0, "automatisch"},     {1, "Letter 8 1/2 x 11 in"},
    {9, "A4 210 x 297 mm"}, {118, "PRC Envelope #10 Rotated 458 x 324 mm "},
    {119, "Paper_Last"},    {120, "Custom Size"},
};

// Codes the system's page sizes do not know as themselves: the rotated and transverse sizes
// (which they take for the upright ones), the reserved codes and two sheets they lack.
struct TCodeName {
  int code;
  const char* name;
};
constexpr TCodeName kUnknownToSystem[] = {
    {14, "Folio 8 1/2 x 13 in"},
    {17, "11 x 17 in"},
    {48, "Reserved 48"},
    {49, "Reserved 49"},
    {54, "Letter Transverse 8 1/2 x 11 in"},
    {55, "A4 Transverse 210 x 297 mm"},
    {56, "Letter Extra Transverse 9 1/2 x 12 in"},
    {61, "A5 Transverse 148 x 210 mm"},
    {62, "B5 (JIS) Transverse 182 x 257 mm"},
    {67, "A3 Transverse 297 x 420 mm"},
    {68, "A3 Extra Transverse 322 x 445 mm"},
    {75, "Letter Rotated 11 x 8 1/2 in"},
    {76, "A3 Rotated 420 x 297 mm"},
    {77, "A4 Rotated 297 x 210 mm"},
    {78, "A5 Rotated 210 x 148 mm"},
    {79, "B4 (JIS) Rotated 364 x 257 mm"},
    {80, "B5 (JIS) Rotated 257 x 182 mm"},
    {81, "Japanese Postcard Rotated 148 x 100 mm"},
    {82, "Double Japanese Postcard Rotated 148 x 200 mm"},
    {83, "A6 Rotated 148 x 105 mm"},
    {84, "Japanese Envelope Kaku #2 Rotated 332 x 240 mm"},
    {85, "Japanese Envelope Kaku #3 Rotated 277 x 216 mm"},
    {86, "Japanese Envelope Chou #3 Rotated 235 x 120 mm"},
    {87, "Japanese Envelope Chou #4 Rotated 205 x 90 mm"},
    {89, "B6 (JIS) Rotated 182 x 128 mm"},
    {92, "Japanese Envelope You #4 Rotated 235 x 105 mm"},
    {106, "PRC 16K Rotated 215 x 146 mm"},
    {107, "PRC 32K Rotated 151 x 97 mm"},
    {108, "PRC 32K(Big) Rotated 151 x 97 mm"},
    {109, "PRC Envelope #1 Rotated 165 x 102 mm"},
    {110, "PRC Envelope #2 Rotated 176 x 102 mm"},
    {111, "PRC Envelope #3 Rotated 176 x 125 mm"},
    {112, "PRC Envelope #4 Rotated 208 x 110 mm"},
    {113, "PRC Envelope #5 Rotated 220 x 110 mm"},
    {114, "PRC Envelope #6 Rotated 230 x 120 mm"},
    {115, "PRC Envelope #7 Rotated 230 x 160 mm"},
    {116, "PRC Envelope #8 Rotated 309 x 120 mm"},
    {117, "PRC Envelope #9 Rotated 324 x 229 mm"},
};

// Gives 1, 1, 2, 3 and so on: indexes 0 and 1 both stand for tray number 1, and from index 1 on
// the number equals the index.
constexpr std::array<int, kEngineTrayCount> kTrayNumbers = [] {
  std::array<int, kEngineTrayCount> numbers{};
  numbers[0] = 1;
  for (int i = 1; i < kEngineTrayCount; ++i) numbers[size_t(i)] = i;
  return numbers;
}();

// Inches as the paper names write them: halves, quarters and eighths as fractions.
QString Inches(double value) {
  // Counts in eighths: 8.5 is 68 eighths, so 8 whole and 4/8, reduced to "8 1/2". A value such as
  // 4.12 is 32.96 eighths, too far from 33, and is written "4.12".
  const double eighths = std::round(value * 8);
  if (std::fabs(eighths - value * 8) > 0.01) return QString::number(value, 'f', 2);
  const int whole = int(eighths) / 8;
  int numerator = int(eighths) % 8;
  int denominator = 8;
  // The test for 0 ends the loop for whole inches; 0 is even and would be halved forever.
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  QString text = QString::number(whole);
  if (numerator != 0) text += QStringLiteral(" %1/%2").arg(numerator).arg(denominator);
  return text;
}

// The system's name of the code with its size, "" when the system does not know the code as
// itself.
QString SystemName(int code) {
  const QPageSize::PageSizeId id = QPageSize::id(code);
  if (id == QPageSize::Custom) return {};
  const QPageSize size(id);
  // Qt resolves several codes to one page size. Code 77 leads to A4, whose own number is 9, so the
  // code is refused here instead of being given the name of the upright sheet.
  if (size.windowsId() != code) return {};
  QString name = size.name();
  // "Executive (7.25 x 10.5 in)": the size follows in the paper list's own form.
  if (const qsizetype open = name.indexOf(QStringLiteral(" (")); open > 0 && name.endsWith(u')'))
    name.truncate(open);
  QString dimensions;
  if (size.definitionUnits() == QPageSize::Inch) {
    const QSizeF in = size.size(QPageSize::Inch);
    dimensions =
        Inches(in.width()) + QStringLiteral(" x ") + Inches(in.height()) + QStringLiteral(" in");
  } else {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Format 'g' drops trailing zeros, so 210.0 is written "210".
    dimensions = QString::number(mm.width(), 'g', 6) + QStringLiteral(" x ") +
                 QString::number(mm.height(), 'g', 6) + QStringLiteral(" mm");
  }
  // "10 x 14 in" is its own size.
  if (name == dimensions) return name;
  return name + u' ' + dimensions;
}

// The table is asked before the system, so its entries win. A code neither of them knows gets an
// empty name.
QString NameOfCode(int code) {
  for (const TCodeName& own : kUnknownToSystem)
    if (own.code == code) return QString::fromUtf8(own.name);
  return SystemName(code);
}

std::array<TEnginePaper, kEnginePaperCount> BuildPapers() {
  std::array<TEnginePaper, kEnginePaperCount> papers;
  for (int i = 0; i < kEnginePaperCount; ++i) {
    TEnginePaper& paper = papers[size_t(i)];
    paper.index = i;
    // Index 0 shares code 1 with index 1, and index 119 shares 118 with index 118; 1 to 118 are
    // their own codes, and 120 gets 256.
    paper.code = i == 0 ? 1 : i <= 118 ? i : i == 119 ? 118 : 256;
    if (i >= 1 && i <= 118) paper.name = NameOfCode(i);
  }
  // Has to run after the loop, because it replaces the names built there for 1, 9 and 118 and
  // fills in 0, 119 and 120, which the loop leaves empty.
  for (const TOwnName& own : kEngineNames)
    papers[size_t(own.index)].name = QString::fromUtf8(own.name);
  return papers;
}

const std::array<TEnginePaper, kEnginePaperCount>& Papers() {
  // Built on the first call and kept until the program ends, so the span from EnginePapers stays
  // valid.
  static const std::array<TEnginePaper, kEnginePaperCount> papers = BuildPapers();
  return papers;
}

}  // namespace

std::span<const TEnginePaper> EnginePapers() {
  return Papers();
}

QString EnginePaperName(int index) {
  if (index < 0 || index >= kEnginePaperCount) return {};
  return Papers()[size_t(index)].name;
}

// 0 marks an index outside the table without ambiguity, since no entry has that code.
int EnginePaperCode(int index) {
  if (index < 0 || index >= kEnginePaperCount) return 0;
  return Papers()[size_t(index)].code;
}

// The start index reaches entries that share a code: code 1 gives 0 when searched from 0, and 1
// when searched from 1. A negative start counts as 0, and one past the end gives -1.
int EnginePaperIndexOfCode(int code, int from) {
  for (int i = std::max(from, 0); i < kEnginePaperCount; ++i)
    if (Papers()[size_t(i)].code == code) return i;
  return -1;
}

// The text must match exactly, including the blank at the end of the name of index 118.
int EnginePaperIndexOfName(const QString& name) {
  for (const TEnginePaper& paper : Papers())
    if (paper.name == name) return paper.index;
  return -1;
}

int EngineTrayNumber(int index) {
  if (index < 0 || index >= kEngineTrayCount) return 0;
  return kTrayNumbers[size_t(index)];
}

// Tray number 1 gives index 0, so index 1 does not survive a trip through EngineTrayNumber and
// back. The 0 which that function returns for a bad index gives -1 here.
int EngineTrayIndex(int trayNumber) {
  for (int i = 0; i < kEngineTrayCount; ++i)
    if (kTrayNumbers[size_t(i)] == trayNumber) return i;
  return -1;
}

}  // namespace print
