// TMasterDataLink: the link by which a detail dataset follows its master. The detail creates it
// with itself and names the master fields (FieldNames, separated by ";"); the link resolves them in
// the master dataset (Fields()) whenever its source becomes active or the layout changes.
// - OnMasterChange: the master's current record changed (it scrolled, its dataset changed, or one
//   of the named fields was written) while the detail is open and fields are named; not while the
//   master is in dsSetKey. Also when the link becomes active.
// - OnMasterDisable: the link became inactive (master closed, source cut) or has no fields, while
//   the detail is open.
// - The master leaving an edit (deCheckBrowseMode) ends the detail's edit first.
// A name the master does not have raises the master's "Field '<name>' not found".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DataLink.h"

class TMasterDataLink;
using TMasterLinkEvent = std::function<void(TMasterDataLink*)>;

class TMasterDataLink : public TDataLink {
 public:
  explicit TMasterDataLink(TDataSet* detail) : detail_(detail) {}

  TDataSet* Detail() const { return detail_; }
  const std::string& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const std::string& names);
  const std::vector<TField*>& Fields() const { return fields_; }

  TMasterLinkEvent OnMasterChange;
  TMasterLinkEvent OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;

 private:
  TDataSet* detail_;
  std::string fieldNames_;
  std::vector<TField*> fields_;
};
