#include "calc/core/KalkFields.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BTRVFieldData.h"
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

// ---- The 15-digit form of a real

double FifteenDigits(double value) {
  double stored = 0;  // a text without digits ("nan", "inf") reads 0
  if (std::isfinite(value)) {
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    std::from_chars(text, written.ptr, stored);
  }
  return stored;
}

void StoreFifteenDigitReal(double value, uint8_t bytes[6]) {
  // The 15-digit text lies within 2^53 x 10^-15 (about 90) units of the double's last place of
  // the value. The 6-byte real keeps the top 40 of the 53 bits: a value whose 13 dropped bits lie
  // further than that from their half rounds as its text does. The ends of the real's exponent
  // range, where the text may cross into overflow or underflow, take the text.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int exponent = int(bits >> 52 & 0x7FF) - (1023 - 129);  // the real's exponent byte
  const int dropped = int(bits & 0x1FFF);
  if ((bits << 1) == 0 || (exponent >= 2 && exponent <= 254 && std::abs(dropped - 0x1000) > 256)) {
    DoubleToReal48(value, bytes);
    return;
  }
  DoubleToReal48(FifteenDigits(value), bytes);
}

// ---- Record views walked record by record

namespace {

// The marker a 6-byte real without null indicator holds when it is null.
constexpr uint8_t kReal48Null[6] = {1, 0, 0, 0, 0, 0x80};
// Values kept per field and mask; past that the field starts afresh.
constexpr size_t kMaxKept = 1024;

struct BytesHash {
  using is_transparent = void;
  size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};
template <typename T>
using ByBytes = std::unordered_map<std::string, T, BytesHash, std::equal_to<>>;

// A value kept by bytes, with the bytes it was last asked for in front.
template <typename T>
class KeptByBytes {
 public:
  template <typename Make>
  const T& Get(std::string_view bytes, Make make) {
    if (last_ && bytes == lastBytes_) return *last_;
    auto it = kept_.find(bytes);
    if (it == kept_.end()) {
      T value = make();  // may raise: nothing is kept then
      if (kept_.size() >= kMaxKept) kept_.clear();
      it = kept_.emplace(std::string(bytes), std::move(value)).first;
    }
    lastBytes_.assign(bytes);
    last_ = &it->second;
    return *last_;
  }

 private:
  ByBytes<T> kept_;
  std::string lastBytes_;
  const T* last_ = nullptr;
};

[[noreturn]] void ReadOnly() {
  throw std::logic_error("the project view is not written while positions are repriced");
}

}  // namespace

struct IndexedViewFields::Seen {
  QString text;
  bool null = false;
};

struct IndexedViewFields::Field {
  std::string name;  // as asked for
  int index = -1;
  bool real = false;    // a float field
  bool real48 = false;  // a 6-byte real without null indicator, at offset
  size_t offset = 0;
  KeptByBytes<Seen> seen;
  std::vector<std::pair<std::string, KeptByBytes<double>>> masked;  // by mask
};

IndexedViewFields::IndexedViewFields(TVAccess& view) : view_(view) {}

IndexedViewFields::~IndexedViewFields() = default;

IndexedViewFields::Field& IndexedViewFields::FieldOf(const char* name) const {
  if (Field* f = slots_.Find(name)) return *f;
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    auto f = std::make_unique<Field>();
    f->name = name;
    f->index = view_.FieldIndex(name);
    f->real = view_.FieldType(name) == TFieldType::ftFloat;
    const std::string_view data = view_.FieldData(f->index);
    f->offset = size_t(reinterpret_cast<const uint8_t*>(data.data()) - view_.RecordBuffer());
    f->real48 = view_.FieldDataType(f->index) == TBTRVDataType::btReal48 && data.size() == 6;
    it = byName_.emplace(name, f.get()).first;
    fields_.push_back(std::move(f));
  }
  slots_.Put(name, it->second);
  return *it->second;
}

const uint8_t* IndexedViewFields::Real48Of(const Field& f) const {
  return f.real48 && f.offset + 6 <= view_.BufferSize() ? view_.RecordBuffer() + f.offset : nullptr;
}

const IndexedViewFields::Seen& IndexedViewFields::SeenOf(Field& f) const {
  return f.seen.Get(view_.FieldData(f.index), [&] {
    return Seen{QString::fromStdString(view_.FieldText(f.index)),
                ::IsNull(view_.FieldValue(f.index))};
  });
}

QString IndexedViewFields::Text(const char* field) const {
  return SeenOf(FieldOf(field)).text;
}

void IndexedViewFields::SetText(const char* field, const QString& text) {
  view_.SetFieldValue(FieldOf(field).index, text.toStdString());
}

double IndexedViewFields::Number(const char* field) const {
  const Field& f = FieldOf(field);
  if (const uint8_t* p = Real48Of(f))
    return std::memcmp(p, kReal48Null, 6) == 0 ? 0.0 : Real48ToDouble(p);
  return controll::NumberOf(view_, view_.FieldValue(f.index), f.name);
}

double IndexedViewFields::MaskedNumber(const char* field, const char* mask) const {
  Field& f = FieldOf(field);
  auto m = f.masked.begin();
  while (m != f.masked.end() && m->first != mask) ++m;
  if (m == f.masked.end()) m = f.masked.emplace(f.masked.end(), mask, KeptByBytes<double>{});
  return m->second.Get(view_.FieldData(f.index),
                       [&] { return controll::FormattedNumberOf(view_, f.name, mask); });
}

// A real field takes the number as its 15-digit text would give it (what a text write stores),
// without building and parsing the text; other fields take the text.
void IndexedViewFields::SetNumber(const char* field, double value) {
  const Field& f = FieldOf(field);
  if (!f.real) {
    view_.SetFieldValue(f.index, FloatText(value));
    return;
  }
  if (Real48Of(f)) {
    StoreFifteenDigitReal(value, view_.RecordBuffer() + f.offset);
    return;
  }
  view_.SetFieldValue(f.index, FifteenDigits(value));
}

bool IndexedViewFields::IsNull(const char* field) const {
  Field& f = FieldOf(field);
  if (const uint8_t* p = Real48Of(f)) return std::memcmp(p, kReal48Null, 6) == 0;
  return SeenOf(f).null;
}

// ---- A record view read once

struct ReadOnceViewFields::Value {
  std::string name;  // as asked for
  std::optional<QString> text;
  std::optional<double> number;
  std::optional<bool> null;
  std::vector<std::pair<std::string, double>> masked;  // by mask
};

ReadOnceViewFields::ReadOnceViewFields(TVAccess& view) : view_(view) {}

ReadOnceViewFields::~ReadOnceViewFields() = default;

ReadOnceViewFields::Value& ReadOnceViewFields::ValueOf(const char* name) const {
  if (Value* v = slots_.Find(name)) return *v;
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    auto v = std::make_unique<Value>();
    v->name = name;
    it = byName_.emplace(name, v.get()).first;
    values_.push_back(std::move(v));
  }
  slots_.Put(name, it->second);
  return *it->second;
}

QString ReadOnceViewFields::Text(const char* field) const {
  Value& v = ValueOf(field);
  if (!v.text) v.text = view_.Text(field);
  return *v.text;
}

void ReadOnceViewFields::SetText(const char*, const QString&) {
  ReadOnly();
}

double ReadOnceViewFields::Number(const char* field) const {
  Value& v = ValueOf(field);
  if (!v.number) v.number = view_.Number(field);
  return *v.number;
}

double ReadOnceViewFields::MaskedNumber(const char* field, const char* mask) const {
  Value& v = ValueOf(field);
  for (const auto& [m, number] : v.masked)
    if (m == mask) return number;
  const double number = view_.MaskedNumber(field, mask);
  v.masked.emplace_back(mask, number);
  return number;
}

void ReadOnceViewFields::SetNumber(const char*, double) {
  ReadOnly();
}

bool ReadOnceViewFields::IsNull(const char* field) const {
  Value& v = ValueOf(field);
  if (!v.null) v.null = view_.IsNull(field);
  return *v.null;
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
