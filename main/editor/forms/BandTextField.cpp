/*
 * Connects a rich-text field to its band: keys and wheel steps go from the control to the band's
 * handlers, while limits, fonts and fitted heights go from the band's side to the field. The
 * set-up functions prepare a short or a long field, PlaceTextField then gives it bounds and font,
 * and ApplyTextFit later adjusts its height. Font sizes of long texts depend on the firm settings
 * found through the widget.
 */
#include "editor/forms/BandTextField.h"

#include <QTextDocument>

#include "GetFir_Para.h"
#include "WKRichEdit.h"
#include "editor/core/TextBands.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/HeadBands.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/WKCustomBand.h"

namespace editor {

int QtKeyOfTextControl(int key) {
  // Both key sets number the function keys in sequence, so the offset carries over: kF1 + 2
  // becomes Qt::Key_F3.
  if (key >= TREdit::kF1 && key <= TREdit::kF12) return Qt::Key_F1 + (key - TREdit::kF1);
  switch (key) {
    case TREdit::kPrior:
      return Qt::Key_PageUp;
    case TREdit::kNext:
      return Qt::Key_PageDown;
    case TREdit::kUp:
      return Qt::Key_Up;
    case TREdit::kDown:
      return Qt::Key_Down;
    case TREdit::kEscape:
      return Qt::Key_Escape;
    default:
      return key;
  }
}

void RouteTextKeys(TWKCustomBand& band, TWKRichEdit& field) {
  field.OnKeyDown = [&band, &field](TREdit&, int& key, Qt::KeyboardModifiers shift) {
    // The handler works on a translated copy. Only a zero goes back to the control, because any
    // other Qt value would mean nothing in its own key numbering.
    int qtKey = QtKeyOfTextControl(key);
    band.EditKeyDown(&field, qtKey, shift, field.Leaveing);
    if (qtKey == 0) key = 0;
  };
  field.OnWheelScroll = [&band, &field](TREdit&, int key, Qt::KeyboardModifiers shift) {
    // Every key but kUp counts as a step down.
    int qtKey = key == TREdit::kUp ? Qt::Key_Up : Qt::Key_Down;
    band.BandKeyDown(&field, qtKey, shift);
  };
}

namespace {

// The band's field is made on its band, which lies on its page.
void SetContactPerson(TWKRichEdit& field) {
  // A field outside a band set keeps its contact person source unchanged.
  if (const TWKEditorBandSet* set = BandSetOf(&field))
    field.SetContactPersonSource(set->Bands.ContactPerson);
}

}  // namespace

void SetUpShortTextField(TWKRichEdit& field, int maxLength, int lines) {
  field.setFrameStyle(QFrame::NoFrame);
  field.setLineWrapMode(QTextEdit::NoWrap);
  field.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field.ColorChangeOnEnterExit = true;
  field.SetMaxLength(maxLength);
  field.Linesmax = lines;
  field.Short = true;
  SetContactPerson(field);
}

void SetUpLongTextField(TWKRichEdit& field) {
  field.ColorChangeOnEnterExit = true;
  SetContactPerson(field);
  field.setFrameStyle(QFrame::NoFrame);
  field.setLineWrapMode(QTextEdit::WidgetWidth);
  field.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field.setTabChangesFocus(false);
  field.SetMaxLength(TWKRichEdit::kNoLimit);
}

void PlaceTextField(TWKCustomBand& band, TWKRichEdit& field, const QRectF& bounds,
                    const QFont& font) {
  band.PlaceChild(&field, bounds, font);
  // Read back from the field after placing, so the document gets the font the field ended up with,
  // not necessarily the one passed in.
  field.document()->setDefaultFont(field.font());
}

void ShowShortTextLines(TWKRichEdit& field, const QStringList& lines) {
  // The handler is set aside while the text is replaced and is back before TrimText, so a resize
  // caused by trimming is still reported. A moved-from function has no defined content, hence the
  // explicit nullptr.
  const auto resized = std::move(field.OnPageResize);
  field.OnPageResize = nullptr;
  field.setPlainText(lines.join(u'\n'));
  field.OnPageResize = resized;
  field.TrimText();
}

QFont LongTextFont(const print::ElementRecord& element, const QWidget* inside) {
  QFont font = BandFont(element);
  font.setPointSizeF(font.pointSizeF() + 2);
  const TFirmSettings& firm = BandFirmSettings(inside);
  // The fixed size replaces the enlarged one: a band font of 10 becomes 12, but 11 when LTInitSize
  // is 11. Zero or less counts as no fixed size.
  if (firm.LTnoZoom && firm.LTInitSize > 0) font.setPointSize(firm.LTInitSize);
  return font;
}

void ApplyFixedTextSize(TWKRichEdit& field) {
  const TFirmSettings& firm = BandFirmSettings(&field);
  if (!firm.LTnoZoom || firm.LTInitSize <= 0) return;
  QFont font = field.font();
  font.setPointSize(firm.LTInitSize);
  field.setFont(font);
  field.document()->setDefaultFont(font);
}

void ApplyTextFit(TWKCustomBand& band, TWKRichEdit& field, const TextFit& fit) {
  const double s = band.ScaleFactor();
  // Taken before the band height changes; only the height of these bounds is replaced below.
  // Fitted pixels are divided by the scale to get layout units, so 150 pixels at a scale of 1.5
  // become 100.
  QRectF at = band.PlacedBounds(&field);
  if (fit.bandHeight) {
    field.ScrollMode = fit.scrollMode;
    field.setVerticalScrollBarPolicy(fit.scrollMode ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
    band.SetUnitHeight(*fit.bandHeight / s);
  }
  at.setHeight(fit.fieldHeight / s);
  band.PlaceChild(&field, at);
}

}  // namespace editor
