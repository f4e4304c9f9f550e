/*
 * Keeps the ordered field definitions of a dataset and turns a definition into a live field, which
 * the dataset's TFields then owns.
 */
#include "FieldDefs.h"

#include "DataSet.h"
#include "FieldKinds.h"

TField* TFieldDef::CreateField(TDataSet& dataSet) const {
  std::unique_ptr<TField> field = CreateFieldOfType(dataType_, name_, size_);
  if (!field) DatabaseError("Field '" + name_ + "' is of an unknown type", dataSet.Name());
  // The flags are set before the field is handed over, because Add moves the pointer away. Add
  // raises in turn when the dataset is open or the name is taken.
  field->SetRequired(required_);
  field->SetReadOnly(readOnly_);
  return dataSet.Fields().Add(std::move(field));
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType dataType, int size, bool required) {
  defs_.push_back(std::make_unique<TFieldDef>(std::move(name), dataType, size, required,
                                              static_cast<int>(defs_.size()) + 1));
  return *defs_.back();
}

// Add does not test for duplicate names; with two equal ones the first is found.
int TFieldDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (DBSameText(defs_[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : defs_[i].get();
}

void TFieldDefs::Update() {
  dataSet_.InitFieldDefs();
}
