#pragma once
// The pieces every built-in layout is made of: the page, the fonts, the masks and a builder that
// adds bands and elements with names unique per layout. The layout sets of the subsystems (the
// document layouts, the lists, the calculation and project prints) build with these, so all of
// them look alike and are read back by the same code.

#include <QString>
#include <cmath>
#include <map>
#include <span>
#include <string>

#include "report/core/DefaultLayouts.h"

namespace print::layoutkit {

// Font heights in pixels at 96 dpi (negative: the character height).
inline constexpr int kPt7 = -9;
inline constexpr int kPt8 = -11;
inline constexpr int kPt9 = -12;
inline constexpr int kPt10 = -13;
inline constexpr int kPt14 = -19;

inline constexpr double kPageWidth = 210;
inline constexpr double kPageLength = 297;
inline constexpr double kBandWidth = kPageWidth - kDefaultLeftMargin - kDefaultRightMargin;

// Band x of a page x: bands start at the left margin.
inline constexpr double X(double pageX) {
  return pageX - kDefaultLeftMargin;
}
// Band y of a page y in a band at the top of the page.
inline constexpr double Y(double pageY) {
  return pageY - kDefaultTopMargin;
}

inline constexpr const char* kPricedMask = "$EU#,###,###.##";
inline constexpr const char* kQuantityMask = "#,###,###.##";
inline constexpr const char* kPercentMask = "#######.##";

inline QString S(const char* text) {
  return QString::fromUtf8(text);
}

// Builds one layout; component names are unique per layout, as the stored format wants them.
class TLayoutBuilder {
 public:
  explicit TLayoutBuilder(TWKLayoutForm& form) : form_(form) {}

  TWKQuickRep& Report(const QString& area, bool documentFooters) {
    report_ = &form_.AddReport(QStringLiteral("WKQuickRep1"));
    report_->DBName = area;
    report_->paperSize = TQRPaperSize::A4;
    report_->orientation = TPrinterOrientation::poPortrait;
    report_->pageLength = kPageLength;
    report_->pageWidth = kPageWidth;
    report_->topMargin = kDefaultTopMargin;
    report_->bottomMargin = kDefaultBottomMargin;
    report_->leftMargin = kDefaultLeftMargin;
    report_->rightMargin = kDefaultRightMargin;
    // The designer leaves its layouts at 85.
    report_->zoom = 85;
    // The page header on page 1 and the page footer on the last page as well; in documents every
    // page but the last ends with the carry-over footer, the last with the full footer.
    report_->FirstPageHeader = true;
    report_->LastPageFooter = true;
    report_->onlyLastPageFooter = documentFooters;
    return *report_;
  }

  TQRBand& Band(TQRBandType type, const QString& role, double height) {
    TQRBand& band = form_.AddBand<TQRBand>(*report_, Name("QRBand"));
    band.BandType = type;
    band.Hint = role;
    band.size = TQRSize{height, 0, 0, kBandWidth};
    return band;
  }

  TWKLabel& Label(TQRBand& band, const QString& caption, double left, double top, double width,
                  int font = kPt10, uint8_t style = 0,
                  TAlignment align = TAlignment::taLeftJustify) {
    TWKLabel& label = form_.AddElement<TWKLabel>(band, Name("WKLabel"));
    label.Caption = caption;
    Look(label.look, font, style, align);
    label.size = TQRSize{LineHeight(font), left, top, width};
    return label;
  }

  // A designated field: from a record field (baseName, field) or, without one, filled by the
  // print code by its designation.
  TWKDBLabel& Field(TQRBand& band, const QString& varName, const QString& baseName,
                    const QString& field, double left, double top, double width, int font = kPt10,
                    uint8_t style = 0, TAlignment align = TAlignment::taLeftJustify) {
    TWKDBLabel& label = form_.AddElement<TWKDBLabel>(band, Name("WKDBLabel"));
    label.VarName = varName;
    label.BaseName = baseName;
    label.VAFieldName = field;
    label.Caption = varName.isEmpty() ? field : varName;
    Look(label.look, font, style, align);
    label.size = TQRSize{LineHeight(font), left, top, width};
    return label;
  }

  TWKDBLabel& Amount(TQRBand& band, const QString& varName, const QString& baseName,
                     const QString& field, double left, double top, double width,
                     const char* mask = kPricedMask, uint8_t style = 0, int font = kPt10) {
    TWKDBLabel& label = Field(band, varName, baseName, field, left, top, width, font, style,
                              TAlignment::taRightJustify);
    label.Datatype = TPictureDataType::pftDouble;
    label.Format = S(mask);
    return label;
  }

  TWKRichText& Rich(TQRBand& band, const QString& varName, const QString& docBaseName,
                    const QString& field, double left, double top, double width,
                    uint8_t style = 0) {
    TWKRichText& text = form_.AddElement<TWKRichText>(band, Name("WKRichText"));
    text.VarName = varName;
    text.DocBaseName = docBaseName;
    text.VAFieldName = field;
    Look(text.look, kPt10, style, TAlignment::taLeftJustify);
    text.look.AutoStretch = true;
    text.size = TQRSize{LineHeight(kPt10), left, top, width};
    return text;
  }

  // A heading of the column header band: 8 pt bold, over a number column right-justified.
  TWKLabel& Heading(TQRBand& head, const char* text, double left, double width, bool number) {
    return Label(head, S(text), left, 1, width, kPt8, fsBold,
                 number ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
  }

  TWKShape& Line(TQRBand& band, double left, double top, double width) {
    TWKShape& shape = form_.AddElement<TWKShape>(band, Name("WKShape"));
    shape.Shape = TQRShapeType::qrsHorLine;
    shape.size = TQRSize{0.5, left, top, width};
    return shape;
  }

  TWKSysData& PageNumber(TQRBand& band, double left, double top, double width) {
    TWKSysData& data = form_.AddElement<TWKSysData>(band, Name("WKSysData"));
    data.Data = TQRSysDataType::qrsPageNumber;
    data.Text = QStringLiteral("Seite ");
    Look(data.look, kPt8, 0, TAlignment::taRightJustify);
    data.size = TQRSize{LineHeight(kPt8), left, top, width};
    return data;
  }

  TWKSysData& Date(TQRBand& band, double left, double top, double width) {
    TWKSysData& data = form_.AddElement<TWKSysData>(band, Name("WKSysData"));
    data.Data = TQRSysDataType::qrsDate;
    Look(data.look, kPt8, 0, TAlignment::taRightJustify);
    data.size = TQRSize{LineHeight(kPt8), left, top, width};
    return data;
  }

  TWKImage& Image(TQRBand& band, const QString& varName, double left, double top, double width,
                  double height) {
    TWKImage& image = form_.AddElement<TWKImage>(band, Name("WKImage"));
    image.VarName = varName;
    image.Stretch = true;
    image.size = TQRSize{height, left, top, width};
    return image;
  }

  // Line height of a font height (pixels at 96 dpi) with a fifth for leading, in millimetres, up
  // to the next half millimetre.
  static double LineHeight(int font) { return std::ceil(-font * 25.4 / 96 * 1.2 * 2) / 2; }

 private:
  QString Name(const char* prefix) { return S(prefix) + QString::number(++counters_[prefix]); }

  static void Look(TLabelLook& look, int height, uint8_t style, TAlignment align) {
    look.Alignment = align;
    look.AutoSize = false;
    look.ParentFont = false;
    look.Transparent = true;
    look.WordWrap = false;
    look.Font.height = height;
    look.Font.style = style;
  }

  TWKLayoutForm& form_;
  TWKQuickRep* report_ = nullptr;
  std::map<std::string, int> counters_;
};

inline double Step(int font) {
  return TLayoutBuilder::LineHeight(font);
}

// The lists that walk a project's chain (the measurement and the metal list) share their lot and
// title rows, in the number column (left, width) and the text column at text, and their footer.
inline void ChainListLotAndTitle(TLayoutBuilder& b, double number, double numberWidth,
                                 double text) {
  const QString lotArea = QStringLiteral("Los");
  const QString titleArea = QStringLiteral("Titel");
  TQRBand& lot = b.Band(TQRBandType::rbDetail, QStringLiteral("Los"), 7);
  b.Label(lot, QStringLiteral("Los"), number, 1.5, 8, kPt10, fsBold);
  b.Field(lot, QStringLiteral("LosNr"), lotArea, QStringLiteral("LOSNR"), number + 8, 1.5,
          numberWidth - 8, kPt10, fsBold);
  b.Field(lot, QStringLiteral("LosText"), lotArea, QStringLiteral("L_BEZ1"), text, 1.5, 120, kPt10,
          fsBold);

  TQRBand& title = b.Band(TQRBandType::rbDetail, QStringLiteral("Titel"), 6);
  b.Field(title, QStringLiteral("TitelNr"), titleArea, QStringLiteral("TITELNR"), number, 1,
          numberWidth, kPt9, fsBold);
  b.Field(title, QStringLiteral("TitelText"), titleArea, QStringLiteral("T_BEZ1"), text, 1, 120,
          kPt9, fsBold);
}

// The title band of a plain list: the title at left in 14 pt bold, the print date before right.
inline void ListTitleBand(TLayoutBuilder& b, const QString& title, double left, double right) {
  TQRBand& band = b.Band(TQRBandType::rbTitle, {}, 12);
  b.Label(band, title, left, 2, 120, kPt14, fsBold);
  b.Date(band, right - 40, 4, 40);
}

// The page footer of a plain list: a rule from left to right and the page number before right.
inline void ListPageFooter(TLayoutBuilder& b, double left, double right) {
  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 8);
  b.Line(footer, left, 1, right - left);
  b.PageNumber(footer, right - 30, 2.5, 30);
}

// A column of a plain list: its heading, the record field it prints and from which base name.
struct TListColumnSpec {
  const char* caption;
  const char* base;
  const char* field;
  double width;
  bool amount;  // right-justified with the quantity mask
};

// The headings into head and the fields into detail, side by side from left, each field designated
// by its field name; a rule under the headings. Returns where the last column ends.
inline double ListColumns(TLayoutBuilder& b, TQRBand& head, TQRBand& detail,
                          std::span<const TListColumnSpec> columns, double left) {
  double x = left;
  for (const TListColumnSpec& col : columns) {
    b.Heading(head, col.caption, x, col.width - 2, col.amount);
    if (col.amount)
      b.Amount(detail, S(col.field), S(col.base), S(col.field), x, 0.5, col.width - 2,
               kQuantityMask, 0, kPt9);
    else
      b.Field(detail, S(col.field), S(col.base), S(col.field), x, 0.5, col.width - 2, kPt9);
    x += col.width;
  }
  b.Line(head, left, 6, x - left);
  return x;
}

// A column of a letter's position band at a fixed place: its heading, the variable and field it
// prints, and the mask of a number column (nullptr: text).
struct TLetterColumn {
  const char* heading;
  const char* varName;
  const char* field;
  double left, width;
  const char* mask;
};

// The columns' headings at top of band, 8 pt bold, with the rule of the letters under them.
inline void LetterColumnHeadings(TLayoutBuilder& b, TQRBand& band, double top,
                                 std::span<const TLetterColumn> columns) {
  for (const TLetterColumn& c : columns)
    b.Label(band, S(c.heading), c.left, top, c.width, kPt8, fsBold,
            c.mask ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
  b.Line(band, 15, top + 4.5, 183);
}

// The columns' fields of baseName into the position band, numbers with their masks.
inline void LetterColumnFields(TLayoutBuilder& b, TQRBand& band, const QString& baseName,
                               std::span<const TLetterColumn> columns) {
  for (const TLetterColumn& c : columns) {
    if (c.mask)
      b.Amount(band, S(c.varName), baseName, S(c.field), c.left, 0.5, c.width, c.mask);
    else
      b.Field(band, S(c.varName), baseName, S(c.field), c.left, 0.5, c.width);
  }
}

// A plain list of one report: the title with the date, the column heads over the detail's fields,
// the page number.
inline void BuildPlainList(TWKLayoutForm& form, const QString& reportName, const QString& title,
                           std::span<const TListColumnSpec> columns) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(reportName, false);
  report.reportTitle = title;
  report.hasTitle = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const double left = 3;
  const double right = kBandWidth - 3;
  ListTitleBand(b, title, left, right);
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, {}, 5);
  ListColumns(b, head, detail, columns, left);
  ListPageFooter(b, left, right);
}

// A rule from the number column's left to as far from the right, and the page number.
inline void ChainListFooter(TLayoutBuilder& b, double number) {
  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 8);
  b.Line(footer, number, 1, kBandWidth - 2 * number);
  b.PageNumber(footer, kBandWidth - 32, 2.5, 30);
}

}  // namespace print::layoutkit
