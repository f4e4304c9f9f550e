// TFields: the field objects of one dataset, in order, owned by it. Persistent fields (calculated
// ones, or data fields chosen by the program) are added before the dataset opens; when none exist
// at open, the dataset creates one per field definition (its default fields) and frees them at
// close. Names compare without regard to case (DBSameText) and are unique within a dataset.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

class TDataSet;
class TField;

class TFields {
 public:
  explicit TFields(TDataSet& dataSet) : dataSet_(dataSet) {}
  ~TFields();
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  int Count() const { return static_cast<int>(fields_.size()); }
  TField* operator[](int index) const { return fields_.at(index).get(); }
  TField* FindField(std::string_view name) const;
  // Raises "<dataset name>: Field '<name>' not found".
  TField* FieldByName(std::string_view name) const;
  int IndexOf(const TField* field) const;

  // Adds the field to the dataset (which must be inactive: "Cannot perform this operation on an
  // open dataset"); a name already used raises "Duplicate field name '<name>'".
  TField* Add(std::unique_ptr<TField> field);
  template <class F>
  F* Add(std::unique_ptr<F> field) {
    F* result = field.get();
    Add(std::unique_ptr<TField>(std::move(field)));
    return result;
  }
  // Takes the field out of the dataset and hands it back (null when it is not here).
  std::unique_ptr<TField> Remove(TField* field);
  void Clear();

 private:
  TDataSet& dataSet_;
  std::vector<std::unique_ptr<TField>> fields_;
};
