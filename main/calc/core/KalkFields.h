// Field access for the position total: one rule over two kinds of records. A record view
// (TVAccess) is read as the calculation forms show it: quantities cut to 3 decimals, factors and
// multipliers to 6, and the stray tiny factor of old records counts 1. A table-layer dataset
// (TBTRVTable) is read as it gives its values: no masks, and a unit that is null reads as five
// blanks. Numbers are written as the views take them, German float text; flags read "True".
#pragma once

#include <QString>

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
