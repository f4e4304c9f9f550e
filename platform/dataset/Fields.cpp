/*
 * Owns the fields of one dataset and keeps each field's pointer back to that dataset in step with
 * its place in the list.
 */
#include "Fields.h"

#include <algorithm>

#include "DataSet.h"
#include "Field.h"

// Defined here because destroying the unique_ptrs needs the complete TField, which the header only
// declares.
TFields::~TFields() = default;

TField* TFields::FindField(std::string_view name) const {
  for (const auto& f : fields_)
    if (DBSameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField* TFields::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (!field) DatabaseError("Field '" + std::string(name) + "' not found", dataSet_.Name());
  return field;
}

int TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].get() == field) return static_cast<int>(i);
  return -1;
}

TField* TFields::Add(std::unique_ptr<TField> field) {
  if (dataSet_.Active()) DatabaseError(dbmsg::kDataSetOpen, dataSet_.Name());
  // Both checks run before anything changes. When one raises, the list stays as it was and the
  // field passed in is freed with the parameter.
  if (FindField(field->FieldName()))
    DatabaseError("Duplicate field name '" + field->FieldName() + "'", dataSet_.Name());
  field->dataSet_ = &dataSet_;
  fields_.push_back(std::move(field));
  return fields_.back().get();
}

std::unique_ptr<TField> TFields::Remove(TField* field) {
  if (dataSet_.Active()) DatabaseError(dbmsg::kDataSetOpen, dataSet_.Name());
  const auto it = std::find_if(fields_.begin(), fields_.end(),
                               [field](const auto& f) { return f.get() == field; });
  if (it == fields_.end()) return nullptr;
  // Ownership must move out before the erase, which would otherwise delete the field.
  std::unique_ptr<TField> result = std::move(*it);
  fields_.erase(it);
  result->dataSet_ = nullptr;
  return result;
}

// Frees the fields, so pointers obtained from Add or FindField dangle afterwards. Unlike Add and
// Remove it does not ask whether the dataset is open.
void TFields::Clear() {
  fields_.clear();
}
