#pragma once
// What the bands' rich-text fields share: the routing of the text control's keys to its band, the
// set-up of a short field (a fixed number of lines) or a long one (wrapping, no limit), the font
// of a long text and the applying of a fitted text height.
//
// Free functions over a band and a field that is the band's child: the handlers they install
// capture both and live as long as the field. Main thread only.

#include <QFont>
#include <QRectF>
#include <QStringList>

class TWKRichEdit;

namespace print {
struct ElementRecord;
}

namespace editor {

class TWKCustomBand;
struct TextFit;

// The text control counts virtual keys (function, page, arrow and escape keys); the bands' key
// handlers take Qt's. Other keys pass unchanged.
int QtKeyOfTextControl(int key);

// Routes field's key downs through band.EditKeyDown as Qt keys (a key the band took is swallowed)
// and its wheel steps through band.BandKeyDown as Up or Down.
void RouteTextKeys(TWKCustomBand& band, TWKRichEdit& field);

// A short text: no frame, no wrap, no scroll bars, at most lines lines of maxLength characters
// in all; its colour changes while the caret is in it.
void SetUpShortTextField(TWKRichEdit& field, int maxLength, int lines);

// A long text: no frame, no scroll bars, wrapping at the field's width, without a length limit;
// tab types a tab; its colour changes while the caret is in it.
void SetUpLongTextField(TWKRichEdit& field);

// Places field on band at bounds (layout units) in font, which its document takes as default.
void PlaceTextField(TWKCustomBand& band, TWKRichEdit& field, const QRectF& bounds,
                    const QFont& font);

// Shows lines in a short field, one a line, without a resize report on the way; the field then
// trims them to its limits.
void ShowShortTextLines(TWKRichEdit& field, const QStringList& lines);

// A long text as the text bands show it, so that a text looks the same on every page: the band
// font (BandFont) two points larger, or the firm's fixed size when long texts do not zoom (the
// firm of the band page that holds inside).
QFont LongTextFont(const print::ElementRecord& element, const QWidget* inside);

// Gives field the firm's fixed size when long texts do not zoom; nothing otherwise.
void ApplyFixedTextSize(TWKRichEdit& field);

// Applies a fitted height (pixels): a new band height with the field's scroll mode when fit has
// one, and the field's height.
void ApplyTextFit(TWKCustomBand& band, TWKRichEdit& field, const TextFit& fit);

}  // namespace editor
