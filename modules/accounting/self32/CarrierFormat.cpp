/*
 * Turns the text of a format description into a map of formats, their record kinds and the fields'
 * forms, and checks single values against those forms. ParseCarrierFormats hands each field's
 * value to ParseValueForm and joins the field sections to their kinds once every line is read. A
 * writer then looks a field up with Field and passes the form it finds to CheckValue. Nothing here
 * keeps state between calls, and bad input gives an Unknown form or a reason text, not an
 * exception.
 */
#include "CarrierFormat.h"

#include <QStringList>

namespace self32 {

// The pointer leads into the fields vector, so it holds only while the record is neither changed
// nor destroyed. Null means the kind has no such field.
const TValueForm* TRecordKind::Field(const QString& name) const {
  for (const auto& [field, form] : fields)
    if (field == name) return &form;
  return nullptr;
}

// The form starts as Unknown and is replaced only on an exact match, so a wrong keyword, a missing
// width or a surplus word leaves it Unknown. "Ziffern  8" is first simplified to "Ziffern 8" and
// gives Digits with width 8.
TValueForm ParseValueForm(const QString& text) {
  const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
  TValueForm form;
  if (parts.size() == 1) {
    if (parts[0] == u"TTMM") form = {TValueForm::DayMonth, 4};
    if (parts[0] == u"TTMMJJ") form = {TValueForm::DayMonthYear, 6};
    return form;
  }
  if (parts.size() != 2) return form;
  bool ok = false;
  const int width = parts[1].toInt(&ok);
  if (!ok || width < 1 || width > 1000) return form;
  if (parts[0] == u"Ziffern") form = {TValueForm::Digits, width};
  if (parts[0] == u"Cent") form = {TValueForm::Cents, width};
  if (parts[0] == u"Text") form = {TValueForm::Text, width};
  return form;
}

namespace {

bool AllDigits(QStringView s) {
  // Without this line the loop would accept an empty value. Digits, Cents and the date forms
  // therefore refuse empty input, while Text accepts it.
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Expects at least four characters, all digits; CheckValue tests length and digits first. In
// TTMMJJ the year digits are not looked at.
bool ValidDayMonth(QStringView s) {
  const int day = s.mid(0, 2).toInt(), month = s.mid(2, 2).toInt();
  return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

}  // namespace

QString CheckValue(const TValueForm& form, const QString& value) {
  switch (form.kind) {
    case TValueForm::Digits:
      if (!AllDigits(value) || value.size() > form.width)
        return QStringLiteral("Nur Ziffern, höchstens %1 Stellen").arg(form.width);
      return {};
    case TValueForm::Cents: {
      QStringView digits(value);
      // The sign goes before the digits are counted, so "-12345" fits "Cent 5".
      if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits = digits.mid(1);
      if (!AllDigits(digits) || digits.size() > form.width)
        return QStringLiteral("Betrag in Cent, höchstens %1 Stellen").arg(form.width);
      return {};
    }
    case TValueForm::DayMonth:
      if (value.size() != 4 || !AllDigits(value) || !ValidDayMonth(value))
        return QStringLiteral("Datum in der Form TTMM");
      return {};
    case TValueForm::DayMonthYear:
      if (value.size() != 6 || !AllDigits(value) || !ValidDayMonth(value))
        return QStringLiteral("Datum in der Form TTMMJJ");
      return {};
    case TValueForm::Text:
      if (value.size() > form.width)
        return QStringLiteral("Text von höchstens %1 Zeichen").arg(form.width);
      return {};
    case TValueForm::Unknown:
      break;
  }
  return QStringLiteral("Feldform in der Formatbeschreibung ungültig");
}

std::map<QString, TCarrierFormat> ParseCarrierFormats(const QByteArray& text) {
  std::map<QString, TCarrierFormat> formats;
  // Kinds listed by a format, and the field sections, may come in any order.
  std::map<QString, std::vector<std::pair<QString, TValueForm>>> fieldSections;
  QString section;
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // A header without its closing bracket empties the section name, so the keys below it are
      // dropped instead of landing in the section before.
      section = line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed() : QString();
      if (!section.isEmpty() && !section.contains(u':')) formats[section];
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (section.isEmpty() || eq <= 0) continue;
    const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    if (section.contains(u':')) {
      auto& fields = fieldSections[section];
      bool known = false;
      // The first entry of a repeated key wins.
      for (const auto& f : fields) known = known || f.first == key;
      if (!known) fields.emplace_back(key, ParseValueForm(value));
    } else if (key == u"Satzarten") {
      for (const QString& kind : value.split(u';', Qt::SkipEmptyParts))
        formats[section].kinds[kind.trimmed()];
    }
  }
  // The join waits until all lines are read, since a field section may precede its format. A
  // listed kind without a section keeps an empty field list; a section whose kind is not listed is
  // dropped.
  for (auto& [name, format] : formats)
    for (auto& [kind, record] : format.kinds) {
      const auto found = fieldSections.find(name + u':' + kind);
      if (found != fieldSections.end()) record.fields = found->second;
    }
  return formats;
}

}  // namespace self32
