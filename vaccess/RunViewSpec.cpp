/*
 * Copies from one view the settings needed to open a second on the same table and file.
 */
#include "RunViewSpec.h"

TRunViewSpec TRunViewSpec::Of(const TVAccess* view) {
  TRunViewSpec spec;
  if (!view) return spec;
  spec.ddfPath = view->DdfPath();
  spec.tableName = view->TableName();
  spec.location = view->Location();
  spec.name = view->Name();
  spec.refreshLocations = view->RefreshLocations();
  spec.converter = view->Converter();
  spec.valid = true;
  return spec;
}

std::unique_ptr<TVAccess> TRunViewSpec::Open(const TBTRVDatabase& client, const std::string& prefix,
                                             int16_t& status) const {
  auto view = std::make_unique<TVAccess>(prefix + name);
  view->SetClient(&client);
  view->SetDdfPath(ddfPath);
  view->SetTableName(tableName);
  view->SetLocation(location);
  view->SetRefreshLocations(refreshLocations);
  // A later read on this view while it is closed answers a status instead of opening the file
  // again.
  view->SetRequireOpen(true);
  view->Converter() = converter;
  // The view is returned even when the open failed, so the caller must look at the status first.
  status = view->Open();
  return view;
}
