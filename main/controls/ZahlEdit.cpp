#include "ZahlEdit.h"

#include <QKeyEvent>
#include <QTimer>

#include "FocusMoves.h"
#include "MessageService.h"
#include "PictureMask.h"
#include "VAccessText.h"

namespace {

QString General(double value) {
  return QString::fromStdString(vaccess_text::FormatValue(value, TFieldType::ftFloat));
}

}  // namespace

TZahlEdit::TZahlEdit(QWidget* parent) : QLineEdit(parent) {
  resize(105, height());
  setMaxLength(12);
  ApplyAlignment(alignment_);
  SetWert(0);
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

void TZahlEdit::SetZahlenart(TZahlType type) {
  if (type == zahlenart_) return;
  zahlenart_ = type;
  if (type == Prozent) {
    setMaxLength(7);
    min_ = -9999.99;
    max_ = 9999.99;
  } else {
    setMaxLength(12);
    min_ = -999999999.99;
    max_ = 999999999.99;
  }
  if (!focused_) setText(DisplayText(wert_));
  update();
}

QString TZahlEdit::DisplayText(double value) const {
  switch (zahlenart_) {
    case Zahl:
      return FormatGermanNumber(value, nachkomma_, interpunktion_);
    case Waehrung:
      return FormatGermanNumber(value, nachkomma_, true) + QStringLiteral(" €");
    case Prozent:
      return FormatGermanNumber(value, nachkomma_, false) + u'%';
  }
  return {};
}

void TZahlEdit::SetWert(double value) {
  wert_ = value;
  // The shown text may be longer than what can be typed.
  const QString shown = DisplayText(value);
  if (shown.size() > maxLength()) setMaxLength(int(shown.size()));
  setText(shown);
}

void TZahlEdit::SetAlignment(TAlignment value) {
  alignment_ = value;
  if (!focused_) ApplyAlignment(value);
}

void TZahlEdit::ApplyAlignment(TAlignment alignment) {
  const Qt::Alignment horizontal = alignment == taLeftJustify    ? Qt::AlignLeft
                                   : alignment == taRightJustify ? Qt::AlignRight
                                                                 : Qt::AlignHCenter;
  setAlignment(horizontal | Qt::AlignVCenter);
}

QString TZahlEdit::Cleaned(const QString& text, bool keepThousands) const {
  const QString t = text.trimmed();
  QString cleaned;
  for (QChar c : t)
    if ((c.isDigit() && c.unicode() < 128) || c == u',' || (keepThousands && c == u'.'))
      cleaned += c;
  if (t.startsWith(u'-') || t.endsWith(u'-')) cleaned.prepend(u'-');
  return cleaned;
}

void TZahlEdit::focusInEvent(QFocusEvent* event) {
  focused_ = true;
  textOnEntry_ = text();
  setText(Cleaned(text(), true));
  maxLengthOnEntry_ = maxLength();
  double value = 0;
  if (!text().isEmpty() && ParseGermanNumber(text(), &value)) wert_ = value;
  alignmentOnEntry_ = alignment_;
  ApplyAlignment(taLeftJustify);
  QLineEdit::focusInEvent(event);
  if (OnEnter) OnEnter();
}

void TZahlEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  focused_ = false;
  setMaxLength(maxLengthOnEntry_);
  const QString reduced = Cleaned(text(), false).left(80);
  double value = 0;
  if (!reduced.isEmpty() && reduced != u'-' && !ParseGermanNumber(reduced, &value)) value = 0;
  if (value < min_ || value > max_) {
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral("Ergebnis nicht im Bereich %1 und %2").arg(General(min_), General(max_)));
    selectAll();
    QTimer::singleShot(0, this, [this] {
      setFocus(Qt::OtherFocusReason);
      selectAll();
    });
  } else {
    SetWert(value);
    if (OnExit) OnExit();
  }
  ApplyAlignment(alignmentOnEntry_);
}

bool TZahlEdit::TypedKey(QKeyEvent* event) {
  const QString typed = event->text();
  const bool backspace = event->key() == Qt::Key_Backspace;
  if (!backspace && (typed.size() != 1 || !typed[0].isPrint())) return false;
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const QChar c = backspace ? QChar() : typed[0];
  const QString t = text();
  if (!backspace) {
    if (c == u',') {
      if (t.contains(u',') || nachkomma_ == 0) return true;
    } else if (c == u'-') {
      if ((t.contains(u'-') && cursorPosition() != 0) || min_ >= 0) return true;
    } else if (c == u'.') {
      if (t.contains(u'.')) return true;
    } else if (!c.isDigit()) {
      return true;
    }
  }
  // The text the key would make.
  int start = hasSelectedText() ? selectionStart() : cursorPosition();
  int end = hasSelectedText() ? start + int(selectedText().size()) : start;
  if (backspace && !hasSelectedText()) {
    if (start == 0) return true;
    --start;
  }
  const QString next = t.left(start) + (backspace ? QString() : QString(c)) + t.mid(end);
  if (!backspace) {
    const qsizetype comma = next.indexOf(u',');
    if (comma >= 0 && next.size() - comma - 1 > nachkomma_) return true;
    if (c == u'-' && !next.startsWith(u'-')) return true;
  }
  if (next.isEmpty()) {
    setText(FormatGermanNumber(min_, nachkomma_, false));
    selectAll();
    return true;
  }
  if (next == u'-') {
    setText(QStringLiteral("-"));
    setCursorPosition(1);
    return true;
  }
  if (next == u',') {
    // A lone separator becomes a zero to go on from.
    setText(QStringLiteral("0,0"));
    setSelection(1, 1);
    return true;
  }
  return false;
}

void TZahlEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SendNextControl(this);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    setText(Cleaned(textOnEntry_, true));
    selectAll();
    return;
  }
  if (TypedKey(event)) return;
  QLineEdit::keyPressEvent(event);
}
