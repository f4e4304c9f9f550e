#pragma once
// Small reads and writes of project chain records that chain editing and band deletion share.

#include <QChar>
#include <cstdint>

class TVAccess;

namespace editor::chainrecords {

// What a read of position 0 answers: there is no record there.
constexpr int16_t kNoRecord = 43;

// A link field (`Vor`, `Naechst`, `Selbst`...) as a physical position; 0 for none or a bad value.
uint32_t PositionField(const TVAccess& view, const char* field);
// The first character of a one-letter field, blank when it is empty.
QChar Letter(const TVAccess& view, const char* field);
// Reads the record at position into the view without a lock; kNoRecord for position 0.
int16_t ReadAt(TVAccess& view, uint32_t position);
// Sets a link field in the view's buffer (no store).
void SetPositionField(TVAccess& view, const char* field, uint32_t value);
// Reads the record at position and deletes it; the engine's status.
int16_t DeleteAt(TVAccess& view, uint32_t position);
// Sets one link field of the record at position and stores it; the engine's status.
int16_t StoreLink(TVAccess& view, uint32_t position, const char* field, uint32_t value);

}  // namespace editor::chainrecords
