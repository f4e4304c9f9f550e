#pragma once
// The fixed lists behind the designer's element dialogs: the designations a text element takes,
// the format masks with their data types, the data sources of data fields and the tables they
// read, the text kinds of rich texts, and the shape dialog's line and fill texts. Nothing here
// needs a window.

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "report/core/WKLabel.h"

namespace print {

// The designations of text elements, each in the order the print code was written against.
const QStringList& DocumentVariables();  // 86: documents and the other document-like areas
const QStringList& OrderVariables();     // 50: "Bestellung"
const QStringList& TransferVariables();  // 18: "Offene Posten", "Mahnungen"

// Areas whose text elements take a designation from a fixed list; in every other area a data
// field's designation is free text and a plain text has none.
bool IsDocumentLikeArea(const QString& areaCaption);
// The list the text dialog offers in the area; empty for a list area.
const QStringList& TextDesignations(const QString& areaCaption);
// The rich-text dialog's list: its own short lists in the open-items and order areas, the
// document designations everywhere else.
const QStringList& RichTextDesignations(const QString& areaCaption);

// Free designations of data fields in list areas are at most this long.
inline constexpr int kFreeDesignationLength = 25;
// The text mask shown when a label has no format (50 "X"), and the sample's mask then (40 "X").
extern const QString kTextFormatMask;
extern const QString kNoFormatSampleMask;
// What the format list shows before anything is chosen.
extern const QString kNoFormatText;

struct TFormatEntry {
  QString format;
  TPictureDataType datatype;
};
// The format list; the computed-field dialog has no date entry.
std::span<const TFormatEntry> FormatEntries(bool withDate);
// The data type of a format text of the list; nullopt for a text typed by the user.
std::optional<TPictureDataType> FormatDataType(const QString& format, bool withDate = true);

// The data sources of data fields ("Datenmenge"), the default first.
const QStringList& DataSourceNames();
inline constexpr int kAreaTable = -1;      // the area's own table (the designer's control)
inline constexpr int kNoDialogTable = -2;  // a table the dialog does not open itself
// The catalogue number of the table a data source reads in the area, kAreaTable for "MasterDB",
// "Langtext" and any other text, kNoDialogTable for "Position" in "Kasse" (the cash-book lines).
int DataSourceTable(const QString& source, const QString& areaCaption);

// The rich-text dialog's text kinds in document areas and the table each one's fields come from
// (kAreaTable: none, the field list stays disabled).
const QStringList& RichTextKinds();
int RichTextKindTable(const QString& kind);
// Areas where a rich text takes a document text kind rather than a data source.
bool IsRichTextKindArea(const QString& areaCaption);

// The shape dialog's line styles and fill styles in list order; an unknown text means none.
struct TLineStyleEntry {
  QString text;
  TPenStyle style;
};
struct TFillStyleEntry {
  QString text;
  TBrushStyle style;
};
std::span<const TLineStyleEntry> LineStyles();
std::span<const TFillStyleEntry> FillStyles();
TPenStyle PenStyleOfText(const QString& text);
TBrushStyle BrushStyleOfText(const QString& text);
QString TextOfPenStyle(TPenStyle style);
QString TextOfBrushStyle(TBrushStyle style);

}  // namespace print
