// TFieldDefs: the descriptions of the fields a dataset's records have (name, kind, size, flags), as
// the descendant reads them from its structure (TDataSet::InternalInitFieldDefs). The default
// fields are created from them, and persistent data fields bind to them by name.
//
// A definition's FieldNo is its 1-based position. References handed out stay valid until Clear.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FieldValue.h"

class TDataSet;
class TField;

class TFieldDef {
 public:
  TFieldDef(std::string name, TFieldType dataType, int size, bool required, int fieldNo)
      : name_(std::move(name)),
        dataType_(dataType),
        size_(size),
        required_(required),
        fieldNo_(fieldNo) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  // Characters of a string, decimals of a BCD field; 0 where the kind fixes the size.
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  bool Required() const { return required_; }
  void SetRequired(bool value) { required_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  int FieldNo() const { return fieldNo_; }

  // Adds a field of this definition's kind, name, size and flags to the dataset. ftUnknown raises
  // "Field '<name>' is of an unknown type".
  TField* CreateField(TDataSet& dataSet) const;

 private:
  std::string name_;
  TFieldType dataType_;
  int size_;
  bool required_;
  bool readOnly_ = false;
  int fieldNo_;
};

class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet& dataSet) : dataSet_(dataSet) {}
  TFieldDefs(const TFieldDefs&) = delete;
  TFieldDefs& operator=(const TFieldDefs&) = delete;

  TFieldDef& Add(std::string name, TFieldType dataType, int size = 0, bool required = false);
  void Clear() { defs_.clear(); }
  int Count() const { return static_cast<int>(defs_.size()); }
  TFieldDef& operator[](int index) { return *defs_.at(index); }
  const TFieldDef& operator[](int index) const { return *defs_.at(index); }
  // By name without regard to case; -1 / null when there is none.
  int IndexOf(std::string_view name) const;
  const TFieldDef* Find(std::string_view name) const;

  // Brackets a rebuild of the definitions; kept for descendants that build them in one update.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
  }
  // Reads the definitions from the descendant (InternalInitFieldDefs) unless the dataset is open,
  // where they are current already.
  void Update();

 private:
  TDataSet& dataSet_;
  std::vector<std::unique_ptr<TFieldDef>> defs_;
  int updateCount_ = 0;
};
