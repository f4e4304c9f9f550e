// TDataLink: what a control, or a detail dataset, uses to follow a dataset through a data source.
// A descendant overrides the virtual hooks; the base turns the source's notifications into them:
// - ActiveChanged: the source became active or inactive (Active());
// - EditingChanged: the dataset entered or left an edit mode (dsEdit, dsInsert, dsSetKey);
// - RecordChanged(field): a field was written (field), or the record changed as a whole (null);
//   not while the link itself is writing (UpdateRecord);
// - DataSetChanged: the records in view changed (default: RecordChanged(nullptr));
// - DataSetScrolled(distance): the current record moved, distance = how many records the link's
//   window moved (default: DataSetChanged);
// - LayoutChanged: fields came or went (default: DataSetChanged);
// - UpdateData: write the control's pending edit into the field (before a post);
// - CheckBrowseMode: the dataset is about to leave its edit;
// - FocusControl(field): a control showing the field is to take the focus.
//
// A link sees BufferCount() consecutive records of the dataset's ring (1 by default; a grid asks
// for as many as it shows rows): ActiveRecord() is the current record's row in that window,
// RecordCount() the rows filled; SetActiveRecord(row) makes a row's record the dataset's active
// buffer for reading its fields (and must be set back before the dataset moves). The dataset keeps
// as many buffers as its largest link asks for.
//
// The link does not own its data source; destroying either detaches it.
#pragma once

#include <cstdint>

#include "DBTypes.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  // A read-only link does not start edits (Edit answers whether the dataset edits).
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int value);
  int ActiveRecord() const;
  void SetActiveRecord(int row);
  int RecordCount() const;

  // Starts an edit through the data source (AutoEdit) unless read-only; answers Editing().
  bool Edit();
  // Runs UpdateData with RecordChanged notifications suppressed.
  void UpdateRecord();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void RecordChanged(TField* field) {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}
  virtual void FocusControl(TField* field) {}

 private:
  friend class TDataSource;
  friend class TDataSet;

  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  void SetActive(bool value);
  void SetEditing(bool value);
  // Keeps the window of rows around the dataset's active record.
  void UpdateRange();

  TDataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
  int bufferCount_ = 1;
  int firstRecord_ = 0;  // ring slot of the window's first row
};
