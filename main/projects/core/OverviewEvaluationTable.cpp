/*
 * Holds the result table and the one description of its fields that everything else consults.
 * kFields gives each field's name, type, width and grouping by its position, and Dispatch turns an
 * OverviewField into the matching member of a row, so reading, writing, cutting and formatting all
 * work from a field number. OverviewResults owns the rows and wraps its changes in signals: a
 * refill runs BeginFill, Append for each row, then EndFill, and listeners rebuild on the last one.
 * Row i carries RecId i + 1, and the grid model relies on that to get from a row back to its
 * place.
 */
#include "projects/core/OverviewEvaluationTable.h"

#include <QDate>
#include <array>
#include <cmath>

#include "RegionalGuard.h"

namespace projects {

namespace {

using T = OverviewFieldType;

// In the order of OverviewField.
const std::array<OverviewFieldInfo, kOverviewFieldCount> kFields = {{
    {"RecId", T::Integer, 0, nullptr, false},
    {"Dokumentstatus", T::Text, 20, nullptr, false},
    {"ProjektNr", T::Text, 10, nullptr, false},
    {"ProjektDatum", T::Date, 0, nullptr, false},
    {"KundenNr", T::Text, 8, nullptr, false},
    {"Kundenname", T::Text, 20, nullptr, false},
    {"Wert", T::Money, 0, nullptr, true},
    {"Betr", T::Text, 20, nullptr, false},
    {"Lohnwert", T::Money, 0, nullptr, true},
    {"Matwert", T::Money, 0, nullptr, true},
    {"Frmwert", T::Money, 0, nullptr, true},
    {"Gerwert", T::Money, 0, nullptr, true},
    {"Sonwert", T::Money, 0, nullptr, true},
    {"RecordNr", T::Integer, 0, nullptr, false},
    {"TrWert", T::Money, 0, nullptr, true},
    {"Kostenabzug", T::Money, 0, "Geb. Kosten", false},
    {"AuftragsDatum", T::Date, 0, nullptr, false},
    {"AuftragsNr", T::Text, 10, nullptr, false},
    {"SchlussrechDatum", T::Date, 0, nullptr, false},
    {"AnzTR", T::Integer, 0, nullptr, false},
    {"AnzAR", T::Integer, 0, nullptr, false},
    {"LohnWertBel", T::Money, 0, nullptr, true},
    {"MatWertBel", T::Money, 0, nullptr, true},
    {"FrmWertBel", T::Money, 0, nullptr, true},
    {"GerWertBel", T::Money, 0, nullptr, true},
    {"SonWertBel", T::Money, 0, nullptr, true},
}};

// Day numbers are added to this date, so day 2 is 01.01.1900.
const QDate kDayZero(1899, 12, 30);

// The members in the order of OverviewField; RecordNr is held unsigned.
template <class Row, class Each>
bool Dispatch(Row& row, OverviewField field, Each each) {
  // Row is deduced as const from Value and as mutable from SetValue and CutTexts, so one switch
  // serves reading and writing. each is instantiated for every member type and must compile for
  // all of them.
  switch (field) {
    case OverviewField::RecId:
      return each(row.RecId);
    case OverviewField::Dokumentstatus:
      return each(row.Dokumentstatus);
    case OverviewField::ProjektNr:
      return each(row.ProjektNr);
    case OverviewField::ProjektDatum:
      return each(row.ProjektDatum);
    case OverviewField::KundenNr:
      return each(row.KundenNr);
    case OverviewField::Kundenname:
      return each(row.Kundenname);
    case OverviewField::Wert:
      return each(row.Wert);
    case OverviewField::Betr:
      return each(row.Betr);
    case OverviewField::Lohnwert:
      return each(row.Lohnwert);
    case OverviewField::Matwert:
      return each(row.Matwert);
    case OverviewField::Frmwert:
      return each(row.Frmwert);
    case OverviewField::Gerwert:
      return each(row.Gerwert);
    case OverviewField::Sonwert:
      return each(row.Sonwert);
    case OverviewField::RecordNr:
      return each(row.RecordNr);
    case OverviewField::TrWert:
      return each(row.TrWert);
    case OverviewField::Kostenabzug:
      return each(row.Kostenabzug);
    case OverviewField::AuftragsDatum:
      return each(row.AuftragsDatum);
    case OverviewField::AuftragsNr:
      return each(row.AuftragsNr);
    case OverviewField::SchlussrechDatum:
      return each(row.SchlussrechDatum);
    case OverviewField::AnzTR:
      return each(row.AnzTR);
    case OverviewField::AnzAR:
      return each(row.AnzAR);
    case OverviewField::LohnWertBel:
      return each(row.LohnWertBel);
    case OverviewField::MatWertBel:
      return each(row.MatWertBel);
    case OverviewField::FrmWertBel:
      return each(row.FrmWertBel);
    case OverviewField::GerWertBel:
      return each(row.GerWertBel);
    case OverviewField::SonWertBel:
      return each(row.SonWertBel);
  }
  // Reached when the number matches no enumerator; each has then not been called.
  return false;
}

}  // namespace

// The index is not checked, so field must be one of the enumerators.
const OverviewFieldInfo& FieldInfo(OverviewField field) {
  return kFields[size_t(field)];
}

QString FieldName(OverviewField field) {
  return QString::fromLatin1(FieldInfo(field).name);
}

std::optional<OverviewField> FieldByName(const QString& name) {
  // kFields stands in enum order, so the position of the match is the field itself.
  for (int i = 0; i < kOverviewFieldCount; ++i)
    if (name.compare(QLatin1String(kFields[size_t(i)].name), Qt::CaseInsensitive) == 0)
      return OverviewField(i);
  return std::nullopt;
}

QString FormatOverviewValue(OverviewField field, const QVariant& value) {
  const OverviewFieldInfo& info = FieldInfo(field);
  switch (info.type) {
    case T::Text:
      return value.toString();
    case T::Integer:
      return QString::number(value.toLongLong());
    case T::Date: {
      const int day = value.toInt();
      // Day 0 means no date and shows as empty text instead of 30.12.1899.
      return day == 0 ? QString() : kDayZero.addDays(day).toString(QLatin1String(kShortDateFormat));
    }
    case T::Money: {
      QLocale german = GermanLocale();
      // Of the money fields this applies to Kostenabzug: 1234.5 shows there as "1234,50", in the
      // others as "1.234,50".
      if (!info.grouped) german.setNumberOptions(QLocale::OmitGroupSeparator);
      // A rounded amount never shows "-0,00".
      const double amount = value.toDouble();
      // -0.0 == 0 holds, so a negative zero is swapped for a plain one here. Rounding to cents is
      // left to the caller.
      return german.toString(amount == 0 ? 0.0 : amount, 'f', 2);
    }
  }
  return {};
}

QVariant OverviewRow::Value(OverviewField field) const {
  QVariant out;
  Dispatch(*this, field, [&out](const auto& member) {
    using M = std::decay_t<decltype(member)>;
    // RecordNr is widened to a signed 64-bit number, so a value such as 3000000000 stays positive.
    if constexpr (std::is_same_v<M, uint32_t>)
      out = qlonglong(member);
    else
      out = member;
    return true;
  });
  return out;
}

// A value that does not convert leaves the member as it was.
bool OverviewRow::SetValue(OverviewField field, const QVariant& value) {
  const int width = FieldInfo(field).width;
  return Dispatch(*this, field, [&](auto& member) {
    using M = std::decay_t<decltype(member)>;
    bool ok = true;
    if constexpr (std::is_same_v<M, QString>) {
      // Cutting counts characters: with width 10, "2024-000123" is stored as "2024-00012".
      member = value.toString().left(width);
    } else if constexpr (std::is_same_v<M, double>) {
      const double d = value.toDouble(&ok);
      // The texts "inf" and "nan" convert without error, but one such amount would spoil every sum
      // over its column.
      if (!ok || !std::isfinite(d)) return false;
      member = d;
    } else {
      const qlonglong n = value.toLongLong(&ok);
      if (!ok) return false;
      member = M(n);
    }
    return ok;
  });
}

void OverviewRow::CutTexts() {
  for (int i = 0; i < kOverviewFieldCount; ++i) {
    const auto field = OverviewField(i);
    if (FieldInfo(field).type != T::Text) continue;
    Dispatch(*this, field, [&](auto& member) {
      // The lambda is also compiled for the numeric members, which have no truncate, so the type
      // test has to happen at compile time.
      if constexpr (std::is_same_v<std::decay_t<decltype(member)>, QString>)
        member.truncate(FieldInfo(field).width);
      return true;
    });
  }
}

void OverviewResults::Clear() {
  // Sent while the old rows still exist, so that a model can begin its reset before its indexes
  // lose their rows.
  emit aboutToChange();
  rows_.clear();
  emit changed();
}

void OverviewResults::BeginFill() {
  emit aboutToChange();
  rows_.clear();
  // While this is set, the grid model keeps its tree empty instead of building on a half-filled
  // table.
  filling_ = true;
}

void OverviewResults::Append(OverviewRow row) {
  row.CutTexts();
  // Any number set by the caller is replaced: the first row gets 1, the third 3.
  row.RecId = int(rows_.size()) + 1;
  rows_.push_back(std::move(row));
}

void OverviewResults::EndFill() {
  // Must be reset before changed() goes out, because the model rebuilds inside that signal and
  // would find the table still filling.
  filling_ = false;
  emit changed();
}

bool OverviewResults::Edit(int i, OverviewField field, const QVariant& value) {
  // RecId is refused because the model computes a row's index as RecId - 1; an edited one would
  // point to another row.
  if (i < 0 || i >= Count() || field == OverviewField::RecId) return false;
  if (!rows_[size_t(i)].SetValue(field, value)) return false;
  emit rowChanged(i);
  return true;
}

}  // namespace projects
