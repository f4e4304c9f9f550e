/*
 * Shows a record's amount fields in line edits and takes typed amounts back. Dynamic properties
 * bind an edit to its record and field, and the first letter of its object name picks the
 * treatment: W converts by firm_.EuroKurs, P shows plainly, Z shows thousands separators. In both
 * directions the text passes through FilterChars, NumberOf and FormatAmount, with the separators
 * of the default QLocale.
 */
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <charconv>
#include <cmath>

#include "CommercialRound.h"
#include "ControllCurrency.h"
#include "ControllKeys.h"
#include "ConvertError.h"

namespace {

QChar DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point.front();
}

QString AmountCharacters() {
  return QStringLiteral("0123456789") + DecimalSeparator();
}

// A kit text control: a line edit bound to a record-access control by its properties.
QLineEdit* KitText(QWidget* control) {
  auto* edit = qobject_cast<QLineEdit*>(control);
  return edit && edit->property("VAccessName").isValid() ? edit : nullptr;
}

bool IsFixed(const QLineEdit* edit) {
  return edit->property("VAFormat").toString() == QLatin1String("Fixed");
}

QChar Kind(const QObject* control) {
  const QString name = control->objectName();
  return name.isEmpty() ? QChar() : name.front();
}

// The significant digits: the kit's "MaxLength" property where it has one (a line edit cuts
// texts to its own maxLength, also those set by the program), else the edit's maxLength.
int Digits(const QLineEdit* edit) {
  const QVariant kit = edit->property("MaxLength");
  return kit.isValid() ? kit.toInt() : edit->maxLength();
}

bool IsCurrencyKind(QChar kind) {
  return kind == u'P' || kind == u'W' || kind == u'Z';
}

// The number of a filtered amount text ("-1234,5"); 0 for an empty text.
double NumberOf(const QString& filtered) {
  if (filtered.isEmpty()) return 0.0;
  QByteArray text = filtered.toLatin1();
  // std::from_chars accepts only a point, whatever the locale.
  text.replace(DecimalSeparator().toLatin1(), '.');
  const char* begin = text.constData();
  const char* end = begin + text.size();
  double value = 0;
  // The whole text must be consumed: "1,2,3" stops at its second separator and raises, as does a
  // lone "-".
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
    throw EConvertError(
        QStringLiteral("\"%1\" ist kein gültiger Betrag.").arg(filtered).toStdString());
  return value;
}

// value with two decimals, at most `maxLength` significant digits (1..15, else 15).
QString FormatAmount(double value, int maxLength, bool thousands) {
  const int precision = maxLength >= 1 && maxLength <= 15 ? maxLength : 15;
  // Counts the digits before the decimal point. The cap ends the loop for an infinite value, which
  // a conversion can produce.
  int integerDigits = 1;
  for (double limit = 10; std::fabs(value) >= limit && integerDigits < 400; limit *= 10)
    ++integerDigits;
  // Integer digits use up the limit first. With a limit of 5, 12345.678 has no decimals left and
  // becomes 12346, shown as "12346,00"; 1234567.89 would leave -2, which is clamped to 0, so
  // integer digits are never cut.
  double rounded = RoundCommercial(value, std::clamp(precision - integerDigits, 0, 2));
  if (rounded == 0) rounded = 0;  // no "-0,00"
  QLocale locale;
  locale.setNumberOptions(thousands ? locale.numberOptions() & ~QLocale::OmitGroupSeparator
                                    : locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(rounded, 'f', 2);
}

}  // namespace

void TControllCurrency::FormatCurrencyText(const TCurrencyRecord& data, bool convert,
                                           QWidget* control) const {
  QLineEdit* edit = KitText(control);
  if (!edit || !IsFixed(edit)) return;
  // The raw field text stays visible for kinds other than P, W and Z, and also when the next line
  // raises.
  edit->setText(data.FieldValue(edit->property("VAFieldName").toString()));
  double value = NumberOf(TControllKeys::FilterChars(edit->text(), AmountCharacters()));
  switch (Kind(edit).unicode()) {
    case u'W':
      if (convert && firm_.EuroKurs != 0) value /= firm_.EuroKurs;
      [[fallthrough]];
    case u'P':
      edit->setText(FormatAmount(value, Digits(edit), false));
      break;
    case u'Z':
      edit->setText(FormatAmount(value, Digits(edit), true));
      break;
    default:
      break;
  }
}

void TControllCurrency::FormatCurrencyControls(const TCurrencyRecord& data, bool convert,
                                               const QList<QWidget*>& controls) const {
  // The firm's Euro setting forces conversion here; a direct call of FormatCurrencyText follows
  // only its own argument.
  const bool conv = convert || firm_.Euro;
  for (QWidget* control : controls) {
    // A null entry fails both casts and is passed over.
    if (QLineEdit* edit = KitText(control)) {
      if (IsCurrencyKind(Kind(edit)) &&
          edit->property("VAccessName").toString() == data.VAccessName())
        FormatCurrencyText(data, conv, edit);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      if (Kind(label) == u'W') label->setText(QStringLiteral("EUR"));
    }
  }
}

void TControllCurrency::StoreCurrencyText(TCurrencyRecord& data, bool convert,
                                          QWidget* control) const {
  QLineEdit* edit = KitText(control);
  if (!edit || !IsFixed(edit) || !IsCurrencyKind(Kind(edit))) return;
  const QString field = edit->property("VAFieldName").toString();
  const bool old = Kind(edit) == u'W';
  // A "P" or "Z" control has already put the typed text into the field.
  const QString typed = old ? edit->text() : data.FieldValue(field);
  // Raises before the edit or the record is written, so bad input leaves both as they were.
  double value = NumberOf(TControllKeys::FilterChars(typed, AmountCharacters()));
  // The edit keeps the typed currency and only the field gets the converted amount: at a rate of
  // 1.95583, "100" shows as "100,00" and is stored as "195,58".
  edit->setText(FormatAmount(value, Digits(edit), false));
  if (old && convert && firm_.EuroKurs != 0) value *= firm_.EuroKurs;
  data.SetFieldValue(field, FormatAmount(value, Digits(edit), false));
}
