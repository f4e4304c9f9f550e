// Field access for the position total: one rule over two kinds of records. A record view
// (TVAccess) is read as the calculation forms show it: quantities cut to 3 decimals, factors and
// multipliers to 6, and the stray tiny factor of old records counts 1. A table-layer dataset
// (TBTRVTable) is read as it gives its values: no masks, and a unit that is null reads as five
// blanks. Numbers are written as the views take them, German float text; flags read "True".
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TVAccess;
class TBTRVTable;

namespace calc {

class KalkFields {
 public:
  virtual ~KalkFields() = default;
  // The field's text (a null text field gives "").
  virtual QString Text(const char* field) const = 0;
  virtual void SetText(const char* field, const QString& text) = 0;
  // The field's number; a text that is no number raises EConvertError naming the field.
  virtual double Number(const char* field) const = 0;
  // The number as the view shows it through mask ("0.000"); the dataset ignores the mask.
  virtual double MaskedNumber(const char* field, const char* mask) const = 0;
  virtual void SetNumber(const char* field, double value) = 0;
  // The field holds no value.
  virtual bool IsNull(const char* field) const = 0;
  // Whether a factor equal to the tiny marker 1.46937E-39 counts 1 (record views only).
  virtual bool TinyFactorCountsOne() const = 0;
};

// Over a record view's buffer.
class ViewFields : public KalkFields {
 public:
  explicit ViewFields(TVAccess& view) : view_(view) {}
  QString Text(const char* field) const override;
  void SetText(const char* field, const QString& text) override;
  double Number(const char* field) const override;
  double MaskedNumber(const char* field, const char* mask) const override;
  void SetNumber(const char* field, double value) override;
  bool IsNull(const char* field) const override;
  bool TinyFactorCountsOne() const override { return true; }

 private:
  TVAccess& view_;
};

// Entries found by the address of the name they were asked for, checked against the name: the
// callers name fields from literals and fixed tables, so that a lookup costs no hashing of text.
// A name at an address seen with another text before simply misses.
template <typename Entry>
class NameSlots {
 public:
  Entry* Find(const char* name) const {
    const Slot& slot = slots_[SlotOf(name)];
    return slot.name == name && slot.entry->name == name ? slot.entry : nullptr;
  }
  void Put(const char* name, Entry* entry) { slots_[SlotOf(name)] = {name, entry}; }

 private:
  static constexpr int kBits = 8;
  static size_t SlotOf(const char* name) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15u) >>
                  (64 - kBits));
  }
  struct Slot {
    const char* name = nullptr;
    Entry* entry = nullptr;
  };
  Slot slots_[size_t(1) << kBits];
};

// Over a record view's buffer as ViewFields, for a walk that prices many records through the same
// view: each field is looked up once, 6-byte reals are read and written on their bytes, and a
// field's text and masked number are kept by the bytes they were read from (units, factors and
// flags repeat from record to record). The view's structure must stay while this lives.
class IndexedViewFields : public KalkFields {
 public:
  explicit IndexedViewFields(TVAccess& view);
  ~IndexedViewFields() override;
  QString Text(const char* field) const override;
  void SetText(const char* field, const QString& text) override;
  double Number(const char* field) const override;
  double MaskedNumber(const char* field, const char* mask) const override;
  void SetNumber(const char* field, double value) override;
  bool IsNull(const char* field) const override;
  bool TinyFactorCountsOne() const override { return true; }

 private:
  struct Field;
  struct Seen;
  Field& FieldOf(const char* name) const;
  const Seen& SeenOf(Field& f) const;
  const uint8_t* Real48Of(const Field& f) const;

  TVAccess& view_;
  mutable std::vector<std::unique_ptr<Field>> fields_;
  mutable std::unordered_map<std::string, Field*> byName_;
  mutable NameSlots<Field> slots_;
};

// Over a record view that nothing writes while it is read (the project while its positions are
// priced): every value is read once; writes raise std::logic_error.
class ReadOnceViewFields : public KalkFields {
 public:
  explicit ReadOnceViewFields(TVAccess& view);
  ~ReadOnceViewFields() override;
  QString Text(const char* field) const override;
  void SetText(const char* field, const QString& text) override;
  double Number(const char* field) const override;
  double MaskedNumber(const char* field, const char* mask) const override;
  void SetNumber(const char* field, double value) override;
  bool IsNull(const char* field) const override;
  bool TinyFactorCountsOne() const override { return true; }

 private:
  struct Value;
  Value& ValueOf(const char* name) const;

  ViewFields view_;
  mutable std::vector<std::unique_ptr<Value>> values_;
  mutable std::unordered_map<std::string, Value*> byName_;
  mutable NameSlots<Value> slots_;
};

// The 6-byte real that value's 15-digit text stores (what writing the number as text into a real
// field gives), without building the text where it cannot matter. A value that is not finite
// stores 0.
void StoreFifteenDigitReal(double value, uint8_t bytes[6]);
// value through its 15-digit text; 0 when it is not finite.
double FifteenDigits(double value);

// Over the current record of a table-layer dataset.
class DatasetFields : public KalkFields {
 public:
  explicit DatasetFields(TBTRVTable& table) : table_(table) {}
  QString Text(const char* field) const override;
  void SetText(const char* field, const QString& text) override;
  double Number(const char* field) const override;
  double MaskedNumber(const char* field, const char* mask) const override;
  void SetNumber(const char* field, double value) override;
  bool IsNull(const char* field) const override;
  bool TinyFactorCountsOne() const override { return false; }

 private:
  TBTRVTable& table_;
};

}  // namespace calc
