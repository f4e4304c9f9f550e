#include "calc/core/FormulaResolver.h"

#include <cmath>
#include <string>

#include "ControllKeys.h"
#include "VAccess.h"
#include "calc/core/MeasurementLanguage.h"

namespace calc {

namespace {

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
bool IsLetter(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsNameChar(QChar c) {
  return IsLetter(c) || IsDigit(c) || c == u'_';
}
bool IsSeparator(QChar c) {
  return c == u'.' || c == u',';
}

// A text field in the shown form; read as bytes, so that the signs keep their bytes.
QString Shown(const TVAccess& view, const char* field) {
  return FilterSZ(SignText(LStringBytes(view, field), view.Converter()), false);
}

// Every whole name `name` in text replaced by replacement, scanning once from the left. Names and
// numbers are read as the parser reads them (an "E" after a number is its exponent); text in
// quotes is a comment and stays.
QString ReplaceName(const QString& text, const QString& name, const QString& replacement) {
  const qsizetype n = text.size();
  QString out;
  out.reserve(n + replacement.size());
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    qsizetype end = i + 1;
    if (c == u'"') {
      const qsizetype close = text.indexOf(u'"', i + 1);
      if (close >= 0) end = close + 1;
    } else if (IsDigit(c) || IsSeparator(c)) {
      while (end < n && (IsDigit(text[end]) || IsSeparator(text[end]))) ++end;
      if (end < n && (text[end] == u'E' || text[end] == u'e')) {
        ++end;
        if (end < n && (text[end] == u'+' || text[end] == u'-')) ++end;
        for (int digits = 0; digits < 4 && end < n && IsDigit(text[end]); ++digits) ++end;
      }
    } else if (IsLetter(c)) {
      while (end < n && IsNameChar(text[end])) ++end;
      if (QStringView(text).mid(i, end - i) == name) {
        out += replacement;
        i = end;
        continue;
      }
    }
    out += QStringView(text).mid(i, end - i);
    i = end;
  }
  return out;
}

// A text with operators in parentheses, so that it keeps its value beside any operator.
QString AsOperand(const QString& text) {
  for (QChar c : text)
    if (!IsNameChar(c) && !IsSeparator(c)) return u'(' + text + u')';
  return text;
}

QString StatusOf(int code) {
  switch (code) {
    case 1:
    case 2:
      return QStringLiteral("Eingabe noch nicht vollständig!");
    case 3:
      return QStringLiteral("Variable durch Wert ersetzen und mit RETURN bestätigen, Ende = ESC!");
    case 4:
      return QStringLiteral("Falscher Rechenbefehl!");
    case 5:
    case 6:
      return QStringLiteral("Offene Klammer!");
    case 7:
      return QStringLiteral("Falscher numerischer Ausdruck!");
    default:
      return QStringLiteral("beenden = ESC");
  }
}

}  // namespace

QString FormulaKonto(const QString& kind, const QString& number) {
  return kind == u"F" ? TControllKeys::RightJustify(number.trimmed(), 5) : number;
}

FormulaRecord FormulaFromBuffer(const TVAccess& view) {
  FormulaRecord r;
  r.kind = QString::fromStdString(view.FieldText("KZ")).trimmed();
  r.number = Shown(view, "Konto").trimmed();
  r.key = Shown(view, "Key").trimmed();
  r.description = Shown(view, "Bezeichnung");
  r.formula = Shown(view, "Formel");
  if (r.kind == u"F") {
    r.transferCalculation = QString::fromStdString(view.FieldText("Kennung")) == u"1";
    for (int k = 1; k <= kSubFormulas; ++k) {
      const std::string n = std::to_string(k);
      FormulaRecord::SubFormula& sub = r.subs[size_t(k - 1)];
      sub.variable = QString::fromStdString(view.FieldText("IF_Variable_" + n)).trimmed();
      sub.number = QString::fromStdString(view.FieldText("IF_FormelNr_" + n)).trimmed();
    }
  }
  return r;
}

std::optional<FormulaRecord> ReadFormula(TVAccess& view, const QString& kind,
                                         const QString& number) {
  view.Clear();
  view.SetIndexNumber(0);
  view.SetFieldValue("KZ", kind.toStdString());
  view.SetFieldValue("Konto", FormulaKonto(kind, number).toStdString());
  if (view.GetEqual() != 0) return std::nullopt;
  return FormulaFromBuffer(view);
}

QStringList ReadSubFormulas(TVAccess& view, FormulaRecord& record) {
  QStringList warnings;
  if (record.kind != u"F") return warnings;
  for (FormulaRecord::SubFormula& sub : record.subs) {
    sub.text.clear();
    if (sub.number.trimmed().isEmpty()) continue;
    if (sub.number.trimmed() == record.number.trimmed()) {
      warnings << QStringLiteral("Hauptformel kann nicht zugewiesen werden!!!");
      continue;
    }
    if (const auto found = ReadFormula(view, QStringLiteral("F"), sub.number)) {
      sub.number = sub.number.trimmed();
      sub.text = found->formula.trimmed();
    } else {
      sub.number.clear();
    }
    if (sub.variable.isEmpty() && !sub.number.isEmpty())
      warnings << QStringLiteral("Variable eintragen!!!");
  }
  return warnings;
}

FormulaResolver::FormulaResolver() {
  parser_.OnGetVar = [this](TMathParser&, const QString& name, long double& value, bool& found) {
    variableName_ = name;
    if (name.compare(QLatin1String("PI"), Qt::CaseInsensitive) == 0) {
      value = 3.141592653589793238462643383279502884L;
      found = true;
    }
  };
}

QString FormulaResolver::Filter(bool flag, const QString& text) {
  QString s = text;
  if (flag) s = RemoveComments(s.replace(u',', u'.'));
  s.remove(u'\r');
  s.remove(u'\n');
  return s;
}

QString FormulaResolver::CheckMoreVar(const QString& text, const QString& name,
                                      const QString& value) {
  const QString typed = value.trimmed();
  // In the stored form SQRT, Pi, D and W are single signs, so their letters are no names.
  QString s = FilterSZ(text, true);
  if (!s.isEmpty() && !name.isEmpty() && !typed.isEmpty()) s = ReplaceName(s, name, typed);
  return FilterSZ(s, false);
}

QString FormulaResolver::InMemo(const QString& expression, const QString& variable,
                                const QString& subText, double value, bool transfer) {
  if (variable.isEmpty()) return expression;
  const QString replacement = transfer ? AsOperand(subText) : QString::number(value, 'g', 15);
  return ReplaceName(expression, variable, replacement);
}

bool FormulaResolver::Evaluate(const QString& text) {
  variableName_.clear();
  parser_.SetParseString(Filter(true, text));
  parser_.Parse();
  errorCode_ = parser_.ParseError();
  errorPosition_ = errorCode_ != 0 ? parser_.Position() - 1 : 0;
  return !parser_.ParseFailed() && std::isfinite(static_cast<double>(parser_.ParseValue()));
}

FormulaResolver::Question FormulaResolver::QuestionFor(int row, const QString& text) const {
  Question q;
  q.row = row;
  q.text = text;
  if (errorPosition_ > 0) {
    q.selectionLength = static_cast<int>(variableName_.size());
    q.selectionStart = std::max(errorPosition_ - q.selectionLength, 0);
  }
  return q;
}

bool FormulaResolver::ResolveText(int row, QString& text, QString& expression, double* value) {
  *value = 0;
  if (text.isEmpty()) return false;
  bool ok = Evaluate(text);
  // Asked at least once when it fails; again while a name is unknown (code 3).
  while (!ok) {
    const Answer answer = Ask ? Ask(QuestionFor(row, text)) : Answer{};
    if (answer.cancelled) break;
    const QString name = variableName_;
    text = CheckMoreVar(answer.text, name, answer.value);
    if (row != 0) expression = CheckMoreVar(expression, name, answer.value);
    ok = Evaluate(text);
    if (errorCode_ != 3) break;
  }
  if (ok) *value = static_cast<double>(parser_.ParseValue());
  return ok;
}

FormulaResolver::Resolution FormulaResolver::Resolve(const FormulaRecord& record) {
  Resolution r;
  QString expression = record.formula.trimmed();
  if (record.kind == u"H") expression = AsOperand(expression) + QStringLiteral("*RIPPEN");
  if (record.kind == u"F") {
    for (int k = 0; k < kSubFormulas; ++k) {
      const FormulaRecord::SubFormula& sub = record.subs[size_t(k)];
      QString text = sub.text;
      double value = 0;
      if (ResolveText(k + 1, text, expression, &value))
        expression =
            InMemo(expression, sub.variable.trimmed(), text, value, record.transferCalculation);
      r.subTexts[size_t(k)] = text;
    }
  }
  double value = 0;
  ResolveText(0, expression, expression, &value);
  r.expression = expression;
  r.calculation = Calculate(expression);
  return r;
}

FormulaResolver::Calculation FormulaResolver::Calculate(const QString& expression) {
  Calculation c;
  c.parseText = Filter(true, expression);
  c.ok = Evaluate(expression);
  c.errorCode = errorCode_;
  if (c.ok) {
    c.value = static_cast<double>(parser_.ParseValue());
    c.status = QStringLiteral("Berechnung OK!  Ergebnis: ") +
               QString::number(c.value, 'g', 15).replace(u'.', u',');
    return c;
  }
  // A calculation error has no code; the status line must not keep an earlier "OK".
  c.status = c.errorCode != 0 ? StatusOf(c.errorCode) : QStringLiteral("Nicht berechenbar!");
  if (c.errorCode != 0 && errorPosition_ > 0) {
    c.selectionLength = static_cast<int>(variableName_.size());
    c.selectionStart = std::max(errorPosition_ - c.selectionLength, 0);
  }
  return c;
}

QString FormulaResolver::ResultLine(const FormulaRecord& record, const Calculation& calculation) {
  if (!calculation.ok) return {};
  if (record.kind == u"H" && !record.description.isEmpty())
    return u'"' + record.description + QStringLiteral("\"  ") + calculation.parseText;
  return calculation.parseText;
}

}  // namespace calc
