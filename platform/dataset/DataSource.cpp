/*
 * Relays a dataset's state and events to the attached links, and after them to the handler
 * functions. State changes all go through UpdateState, which derives the state from enabled_ and
 * dataSet_, and SetState, which tells the links only when the result differs. Other events enter
 * by DataEvent and stop there while the source is inactive. The pointers between source, dataset
 * and links run both ways, so each detaching path clears its own side before it notifies anyone.
 */
#include "DataSource.h"

#include <algorithm>

#include "DataLink.h"
#include "DataSet.h"

TDataSource::~TDataSource() {
  // Nothing may leave a destructor: a link's or the dataset's reaction to the detachment that
  // fails is dropped here.
  while (!links_.empty()) {
    // The link leaves the list and loses its pointer here before it is told, so its reaction finds
    // no source and the loop ends even if UpdateState throws.
    TDataLink* link = links_.back();
    links_.pop_back();
    link->dataSource_ = nullptr;
    try {
      link->UpdateState();
    } catch (...) {
    }
  }
  if (dataSet_) {
    TDataSet* dataSet = dataSet_;
    dataSet_ = nullptr;
    auto& sources = dataSet->dataSources_;
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    try {
      dataSet->UpdateBufferCount();
    } catch (...) {
    }
  }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // Checked before the old dataset is released, so a refused change leaves the source as it was.
  if (dataSet && IsLinkedTo(dataSet)) DatabaseError(dbmsg::kCircularDataLink, name_);
  if (dataSet_) {
    TDataSet* old = dataSet_;
    dataSet_ = nullptr;
    old->RemoveDataSource(this);
    // This passes through dsInactive on purpose: going from one browsing dataset straight to
    // another, SetState would see dsBrowse twice and notify nobody.
    UpdateState();
  }
  if (dataSet) {
    dataSet_ = dataSet;
    dataSet->AddDataSource(this);
    UpdateState();
  }
}

void TDataSource::DetachDataSet() noexcept {
  if (!dataSet_) return;
  auto& sources = dataSet_->dataSources_;
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
  dataSet_ = nullptr;
  try {
    UpdateState();
  } catch (...) {
    // The dataset is being destroyed; a link that fails to let go cannot be told.
  }
}

void TDataSource::SetEnabled(bool value) {
  enabled_ = value;
  UpdateState();
}

void TDataSource::Edit() {
  // Tests the source's own state, so a disabled source, being dsInactive, does not start an edit.
  if (autoEdit_ && dataSet_ && state_ == TDataSetState::dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
  for (int depth = 0; dataSet && depth < 1000; ++depth) {
    const TDataSource* master = dataSet->GetDataSource();
    if (!master) return false;
    if (master == this) return true;
    dataSet = master->DataSet();
  }
  // A chain still unfinished after 1000 steps counts as linked, which ends the walk on a loop that
  // bypasses this source.
  return dataSet != nullptr;
}

void TDataSource::UpdateState() {
  SetState(enabled_ && dataSet_ ? dataSet_->State() : TDataSetState::dsInactive);
}

void TDataSource::SetState(TDataSetState value) {
  if (state_ == value) return;
  const TDataSetState prior = state_;
  // Stored before notifying, so links and handlers that read State() see the new value.
  state_ = value;
  NotifyLinks(TDataEvent::deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
  if (prior == TDataSetState::dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
  if (event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (event == TDataEvent::deDisabledStateChange) {
    // While controls are disabled only a close is passed on at once; an open waits for enabling.
    if (info == 0) SetState(TDataSetState::dsInactive);
    return;
  }
  if (state_ == TDataSetState::dsInactive) return;
  NotifyLinks(event, info);
  switch (event) {
    case TDataEvent::deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(info));
      break;
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case TDataEvent::deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info) {
  // Indexing with a fresh size() each turn keeps the loop valid if a link's reaction appends
  // another link and the vector reallocates.
  for (size_t i = 0; i < links_.size(); ++i) links_[i]->DataEvent(event, info);
}

void TDataSource::AddLink(TDataLink* link) {
  links_.push_back(link);
  if (dataSet_) dataSet_->UpdateBufferCount();
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  if (dataSet_) dataSet_->UpdateBufferCount();
}
