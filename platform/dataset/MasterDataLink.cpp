/*
 * Resolves the master's field names to field pointers and tells an open detail when to follow the
 * master or let go of it.
 */
#include "MasterDataLink.h"

#include <algorithm>

#include "DataSet.h"
#include "DataSource.h"

void TMasterDataLink::SetFieldNames(const std::string& names) {
  if (names == fieldNames_) return;
  fieldNames_ = names;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  // Cleared first, so that no old pointers remain if GetFieldList raises on an unknown name.
  fields_.clear();
  if (Active()) fields_ = DataSet()->GetFieldList(fieldNames_);
  if (!detail_ || !detail_->Active()) return;
  if (Active() && !fields_.empty()) {
    if (OnMasterChange) OnMasterChange(this);
  } else if (OnMasterDisable) {
    OnMasterDisable(this);
  }
}

void TMasterDataLink::CheckBrowseMode() {
  if (detail_ && detail_->Active()) detail_->CheckBrowseMode();
}

void TMasterDataLink::LayoutChanged() {
  ActiveChanged();
}

void TMasterDataLink::RecordChanged(TField* field) {
  if (DataSource()->State() == TDataSetState::dsSetKey || !detail_ || !detail_->Active() ||
      fields_.empty() || !OnMasterChange)
    return;
  // A null field stands for the whole record and passes; a write to a field outside the named ones
  // is ignored.
  if (field && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
  OnMasterChange(this);
}
