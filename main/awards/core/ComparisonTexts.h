// What the two comparison views show, without a window: the cell texts of the price grid (one row
// per price line, grouped by supplier or by position) and of the bidder comparison (one row per
// bidder), its preview text on screen and in print, the bar under the preview and the place of
// its icons, and the list prints' titles and page headers. A number that cannot be read gives the
// view's fallback text; nothing here fails.
#pragma once

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace awards {

// ---- Price grid ("Preisspiegel")

enum class PriceGridColumn {
  Lieferant,
  PosNr,
  StatDr,
  Bez1,
  Bez2,
  Menge,
  Einheit,
  Lohn,
  Material,
  Fremdlei,
  Geraet,
  Sonstiges,
  Festpreis,
  EP,
  Gesamt,
  LVPreis,
  Anteil,
  kCount
};
// The column's caption.
QString PriceGridCaption(PriceGridColumn column);

// A price line's values as the grid reads them; nullopt: not readable.
struct PriceLineCells {
  QString liefNr;
  QString kz;
  QString lot;
  QString title;
  QString posNr;
  QString bez1;
  QString bez2;
  QString unit;
  int statDr = 0;
  std::optional<double> menge;
  std::optional<double> shares[5];
  std::optional<double> festpreis;
  std::optional<double> ep;
  std::optional<double> gesamt;
  std::optional<double> posGPreis;
  std::optional<double> posProz;
};

struct CellText {
  QString text;
  bool bold = false;
  bool italic = false;
  bool red = false;
};
CellText PriceCellText(const PriceLineCells& line, PriceGridColumn column);

// The description of the state picture ("Eventualposition", ...); empty for a normal position.
QString StatDrDescription(int statDr);

// Row backgrounds as 0xRRGGBB: alternating by row index; the awarded bidder's position and
// supplier cells green.
uint32_t PriceRowBackground(int row, bool awardedCell);

struct BidderAddress {
  QString name1, name2, name3, strasse, plz, ort;
  bool Empty() const;
};
// "Lieferant: " + account and the address when the bidder is known.
QString SupplierGroupText(const QString& account, const BidderAddress* address);
// "Position: " + number and the position's short text when known.
QString PositionGroupText(const QString& number, const QString* bez1);

struct OrdinalNumber {
  QString lot;       // 2 characters
  QString title;     // 10 characters
  QString position;  // the whole text as a key of 10 characters
};
OrdinalNumber SplitOrdinalNumber(const QString& text);

// ---- Bidder comparison ("Lieferantenvergleich")

enum class BidderColumn {
  Lieferant,
  Gesamt,
  Anteil,
  Rang,
  Lohn,
  Material,
  Fremdleistung,
  Geraete,
  Sonstiges
};
QString BidderCellText(BidderColumn column, std::optional<double> value);
// The preview's text on screen (four lines, ten blanks in front) and in print (one line; the
// awarded bidder's marked).
QString PreviewScreenText(const BidderAddress& address);
QString PreviewPrintText(const BidderAddress& address, bool awarded);
inline constexpr char kAwardedMark[] = "=== ZUSCHLAG ERHALTEN ===   ";

// The bar under the preview in a cell of size: its frame, the inner area, the blue part's width
// and, when the largest share exceeds 100 %, the x of the one-pixel red mark at 100 %.
struct ComparisonBar {
  QRect frame;
  QRect inner;
  int blueWidth = 0;
  std::optional<int> redX;
};
ComparisonBar BarFor(QSize cell, double maxShare, double share);
inline constexpr QPoint kPreviewTextOrigin{21, 1};

// The image list's pictures at the cell's left edge: (image, x).
struct PreviewIcon {
  int image;
  int x;
};
std::vector<PreviewIcon> PreviewIcons(bool best, bool awarded);
inline constexpr int kBestImage = 5;
inline constexpr int kAwardedImage = 4;

// ---- List prints

enum class ComparisonList { BidderComparison, PriceGridByPosition, PriceGridBySupplier };
QString ListTitle(ComparisonList list);

struct TenderHeadTexts {
  QString ausNr, kommNr, name1, name2, strasse, plz, ort, betr1, betr2;
};
QString ListHeaderLeft(const TenderHeadTexts& head);
// "[Seite #]" and "[Seiten gesamt]" stand for the page number and count.
QString ListHeaderRight(const QDateTime& now);

}  // namespace awards
