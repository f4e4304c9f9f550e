// TDataSource: the point where data links attach to a dataset. It mirrors the dataset's state
// (dsInactive while it has no dataset or is disabled), passes the dataset's notifications on to its
// links, and offers OnDataChange / OnStateChange / OnUpdateData to code that watches without a
// link of its own.
//
// Links are told of everything while the source is active: deUpdateState always, other events only
// while the state is not dsInactive. OnDataChange comes with the field for deFieldChange and with
// null for record, dataset, scroll and layout changes and when the source becomes active.
//
// The source does not own its dataset or its links; whichever of them is destroyed first detaches
// itself. Setting a dataset that already follows this source (directly or through other
// masters) raises "<Name>: Circular data link".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DBTypes.h"

class TDataSet;
class TDataLink;
class TField;
class TDataSource;

using TDataChangeEvent = std::function<void(TDataSource*, TField*)>;
using TDataSourceNotifyEvent = std::function<void(TDataSource*)>;

class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Edit() puts a browsing dataset into dsEdit only with AutoEdit (the default).
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool value) { autoEdit_ = value; }
  TDataSetState State() const { return state_; }
  void Edit();

  // The dataset, its data source's dataset and so on up the masters, reach this source.
  bool IsLinkedTo(const TDataSet* dataSet) const;

  TDataChangeEvent OnDataChange;
  TDataSourceNotifyEvent OnStateChange;
  TDataSourceNotifyEvent OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;

  void DataEvent(TDataEvent event, intptr_t info);
  void NotifyLinks(TDataEvent event, intptr_t info);
  void SetState(TDataSetState value);
  void UpdateState();
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);
  // The dataset is going away: forget it without asking it anything.
  void DetachDataSet() noexcept;

  std::string name_;
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  bool autoEdit_ = true;
  TDataSetState state_ = TDataSetState::dsInactive;
  std::vector<TDataLink*> links_;
};
