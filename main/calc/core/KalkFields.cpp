#include "calc/core/KalkFields.h"

#include <string>

#include "BTRVTables.h"
#include "ConvertError.h"
#include "Field.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"

namespace calc {

namespace {

std::string FloatText(double value) {
  return vaccess_text::FormatValue(value, TFieldType::ftFloat);
}

TField& FieldOf(TBTRVTable& table, const char* name) {
  TField* field = table.FieldByName(name);
  if (!field)
    throw std::invalid_argument("Feld " + std::string(name) + " von " + table.TableName() +
                                " nicht gefunden");
  return *field;
}

}  // namespace

// ---- Record views

QString ViewFields::Text(const char* field) const {
  return QString::fromStdString(view_.FieldText(field));
}

void ViewFields::SetText(const char* field, const QString& text) {
  view_.SetFieldValue(field, text.toStdString());
}

double ViewFields::Number(const char* field) const {
  return controll::NumberOf(view_, field);
}

double ViewFields::MaskedNumber(const char* field, const char* mask) const {
  return controll::FormattedNumberOf(view_, field, mask);
}

void ViewFields::SetNumber(const char* field, double value) {
  view_.SetFieldValue(field, FloatText(value));
}

bool ViewFields::IsNull(const char* field) const {
  return ::IsNull(view_.FieldValue(field));
}

// ---- Table-layer datasets

QString DatasetFields::Text(const char* field) const {
  TField& f = FieldOf(table_, field);
  return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

void DatasetFields::SetText(const char* field, const QString& text) {
  FieldOf(table_, field).SetAsString(text.toStdString());
}

double DatasetFields::Number(const char* field) const {
  const TFieldValue value = FieldOf(table_, field).Value();
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const auto* s = std::get_if<std::string>(&value)) {
    double number = 0;
    if (!controll::ParseNumberText(*s, &number))
      throw EConvertError(QStringLiteral("\"%1\" im Feld %2 von %3 ist keine gültige Zahl.")
                              .arg(QString::fromStdString(*s), QString::fromLatin1(field),
                                   QString::fromStdString(table_.TableName()))
                              .toStdString());
    return number;
  }
  return 0;
}

double DatasetFields::MaskedNumber(const char* field, const char*) const {
  return Number(field);
}

void DatasetFields::SetNumber(const char* field, double value) {
  FieldOf(table_, field).SetAsFloat(value);
}

bool DatasetFields::IsNull(const char* field) const {
  return FieldOf(table_, field).IsNull();
}

}  // namespace calc
