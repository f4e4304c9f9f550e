// A walk over the receipts book that leaves the window's view as it found it: the key (and, when
// the walk switches the filter off, the filter) come back however the walk ends.
#pragma once

#include <exception>
#include <string>

#include "BTRVTables.h"

namespace cash {

class TBookWalkGuard {
 public:
  enum class Filter { Keep, Off };
  // index: the key of the walk; nullptr keeps the current one.
  TBookWalkGuard(TBTRVTable& book, const char* index, Filter filter)
      : book_(book), index_(book.IndexName()), filtered_(book.Filtered()) {
    if (filter == Filter::Off) book_.SetFiltered(false);
    if (index) book_.SetIndexName(index);
  }
  ~TBookWalkGuard() {
    try {
      book_.SetIndexName(index_);
      book_.SetFiltered(filtered_);
    } catch (const std::exception&) {
      // A table that cannot take its view back is closed by the window's error handling.
    }
  }
  TBookWalkGuard(const TBookWalkGuard&) = delete;
  TBookWalkGuard& operator=(const TBookWalkGuard&) = delete;

 private:
  TBTRVTable& book_;
  std::string index_;
  bool filtered_;
};

}  // namespace cash
