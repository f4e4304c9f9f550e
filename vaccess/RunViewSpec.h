// Where a worker opens a view of its own: the dictionary folder, table and file of a view of the
// main thread, taken there, and opened on the worker under the worker's engine client, so that
// the view belongs to that thread and client alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "BTRVDatabase.h"
#include "VAccess.h"

struct TRunViewSpec {
  std::string ddfPath, tableName, location, name;
  bool refreshLocations = true;
  TBTRVTextConverter converter;
  bool valid = false;

  // Not valid for a view that is not there.
  static TRunViewSpec Of(const TVAccess* view);
  // Opened on the calling thread under client, named prefix + the view's name; the open's status
  // in `status`.
  std::unique_ptr<TVAccess> Open(const TBTRVDatabase& client, const std::string& prefix,
                                 int16_t& status) const;
};
