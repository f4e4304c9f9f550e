/*
 * Reaches chain records by physical position and hands the engine's status back, with position 0
 * answered before the engine is asked. Deleting and storing both read first, since the engine
 * works on the current record, so they replace whatever the view's buffer held.
 */
#include "projectdata/core/ChainRecords.h"

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace editor::chainrecords {

uint32_t PositionField(const TVAccess& view, const char* field) {
  const int64_t value = projects::fields::Whole(view, field);
  // A negative value cast directly would become a huge position: -1 would read as 4294967295.
  return value > 0 ? uint32_t(value) : 0;
}

QChar Letter(const TVAccess& view, const char* field) {
  const QString text = projects::fields::Trimmed(view, field);
  return text.isEmpty() ? QChar(u' ') : text.front();
}

int16_t ReadAt(TVAccess& view, uint32_t position) {
  if (position == 0) return kNoRecord;
  view.SetPosition(position);
  return view.GetDirect();
}

void SetPositionField(TVAccess& view, const char* field, uint32_t value) {
  view.SetFieldValue(field, int64_t(value));
}

int16_t DeleteAt(TVAccess& view, uint32_t position) {
  const int16_t status = ReadAt(view, position);
  return status == 0 ? view.Delete() : status;
}

int16_t StoreLink(TVAccess& view, uint32_t position, const char* field, uint32_t value) {
  int16_t status = ReadAt(view, position);
  if (status == 0) {
    view.SetFieldValue(field, int64_t(value));
    status = view.Update();
  }
  return status;
}

}  // namespace editor::chainrecords
