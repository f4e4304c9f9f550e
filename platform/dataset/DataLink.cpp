/*
 * Turns dataset notifications into the hooks of a link and keeps the link's window of rows inside
 * the dataset's buffer ring. UpdateState derives active_ and editing_ from the source's state, and
 * the hooks run only when one of them flips. UpdateRange moves firstRecord_ just far enough that
 * the dataset's active record stays within the window.
 */
#include "DataLink.h"

#include <algorithm>

#include "DataSet.h"
#include "DataSource.h"

namespace {
bool IsEditMode(TDataSetState s) {
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert || s == TDataSetState::dsSetKey;
}
}  // namespace

TDataLink::~TDataLink() {
  if (!dataSource_) return;
  auto& links = dataSource_->links_;
  // Detaching is done by hand, without the hooks: the descendant is already destroyed, so its
  // overrides could not run.
  links.erase(std::remove(links.begin(), links.end(), this), links.end());
  TDataSet* dataSet = dataSource_->dataSet_;
  dataSource_ = nullptr;
  if (!dataSet) return;
  try {
    dataSet->UpdateBufferCount();
  } catch (...) {
    // A failing read while the ring shrinks cannot leave a destructor.
  }
}

TDataSet* TDataLink::DataSet() const {
  return dataSource_ ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  if (dataSource_) {
    TDataSource* old = dataSource_;
    // Cleared before UpdateState, which then reads dsInactive, so the link goes inactive for the
    // old source before it meets the new one.
    dataSource_ = nullptr;
    old->RemoveLink(this);
    UpdateState();
  }
  if (source) {
    dataSource_ = source;
    source->AddLink(this);
    UpdateState();
  }
}

void TDataLink::SetBufferCount(int value) {
  value = std::max(value, 1);
  if (value == bufferCount_) return;
  bufferCount_ = value;
  // The window must be right before the ring is resized, as the dataset keeps the slots that links
  // show. Shrinking from 5 to 2 rows with record 4 active moves firstRecord_ from 0 to 3, so slots
  // 3 and 4 survive.
  if (active_) UpdateRange();
  if (TDataSet* dataSet = DataSet()) dataSet->UpdateBufferCount();
  if (active_) UpdateRange();
}

int TDataLink::ActiveRecord() const {
  const TDataSet* dataSet = DataSet();
  if (!dataSet || dataSource_->State() == TDataSetState::dsSetKey) return 0;
  return dataSet->activeRecord_ - firstRecord_;
}

void TDataLink::SetActiveRecord(int row) {
  TDataSet* dataSet = DataSet();
  if (!dataSet || dataSource_->State() == TDataSetState::dsSetKey) return;
  dataSet->SetActiveRecord(row + firstRecord_);
}

int TDataLink::RecordCount() const {
  const TDataSet* dataSet = DataSet();
  if (!dataSet) return 0;
  if (dataSource_->State() == TDataSetState::dsSetKey) return 1;
  return std::clamp(dataSet->recordCount_ - firstRecord_, 0, bufferCount_);
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_) dataSource_->Edit();
  // The answer is the state reached, so a read-only link still gives true when the dataset is
  // already being edited.
  return editing_;
}

void TDataLink::UpdateRecord() {
  // The destructor clears the flag even when UpdateData throws; otherwise the link would ignore
  // field changes from then on.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  updating_ = true;
  UpdateData();
}

void TDataLink::UpdateState() {
  const TDataSetState state = dataSource_ ? dataSource_->State() : TDataSetState::dsInactive;
  SetActive(state != TDataSetState::dsInactive);
  SetEditing(IsEditMode(state));
}

void TDataLink::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  if (value)
    UpdateRange();
  else
    firstRecord_ = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
  if (editing_ == value) return;
  editing_ = value;
  EditingChanged();
}

void TDataLink::UpdateRange() {
  const TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  const int active = dataSet->activeRecord_;
  const int lo = std::max(0, active - bufferCount_ + 1);
  // The window may start neither after the active record nor so late that it runs past the ring.
  // With 5 slots, 3 rows and slot 4 active, lo and hi are both 2.
  const int hi = std::max(lo, std::min(active, dataSet->bufferCount_ - bufferCount_));
  firstRecord_ = std::clamp(firstRecord_, lo, hi);
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  // Handled ahead of the active_ test, because this event is what makes an inactive link active.
  if (event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange: {
      int distance = 0;
      if (dataSource_->State() != TDataSetState::dsSetKey) {
        // The window first follows its records as the ring moved them, then the active record.
        if (event == TDataEvent::deDataSetScroll) firstRecord_ += static_cast<int>(info);
        // Taken after the shift, so distance counts only the window's move over the records.
        // Stepping down from the last row of a full ring sends -1: firstRecord_ goes from 0 to -1,
        // UpdateRange brings it back to 0, and distance is 1.
        const int before = firstRecord_;
        UpdateRange();
        distance = firstRecord_ - before;
      }
      if (event == TDataEvent::deDataSetChange) DataSetChanged();
      if (event == TDataEvent::deDataSetScroll) DataSetScrolled(distance);
      if (event == TDataEvent::deLayoutChange) LayoutChanged();
      break;
    }
    case TDataEvent::deUpdateRecord:
      UpdateRecord();
      break;
    case TDataEvent::deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case TDataEvent::deFocusControl:
      FocusControl(reinterpret_cast<TField*>(info));
      break;
    default:
      break;
  }
}
