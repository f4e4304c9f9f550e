#pragma once
// The suppliers assigned to a position of a project (PAF, catalogue table 57), as the price
// enquiry of purchasing reads them.
//
// What a caller may rely on:
// - Assignments belong to lot, title and position: they are read by key 0 (project, position
//   number) and compared on lot and title too, never through a filter text built from values.
// - A supplier is assigned to a position at most once: a second assignment adds nothing.
// - Every table-layer status reaches the caller; nothing raises.

#include <QString>
#include <cstdint>
#include <vector>

class TVAccess;

namespace editor {

// The position the assignments belong to, as the caller passes it (stored as passed).
struct TPafPosition {
  QString projektNr;
  QString losNr;
  QString titelNr;
  QString positionsNr;
};

struct TPafEntry {
  uint32_t recordPosition = 0;
  QString lieferantNr;
  QString liefName;
};

// The assignments of position, in key order; status: 0, or the status of a read that failed
// (9, end of file, is no failure).
std::vector<TPafEntry> ReadAssignments(TVAccess& paf, const TPafPosition& position,
                                       int16_t* status = nullptr);

// kAccountTooLong: the account does not fit `LieferantNr` (8 characters); nothing is stored.
enum class TPafAssign { kAdded, kAlreadyAssigned, kAccountTooLong, kFailed };
constexpr int kPafAccountLength = 8;
struct TPafAssignResult {
  TPafAssign result = TPafAssign::kFailed;
  int16_t status = 0;
  uint32_t recordPosition = 0;  // the new or the existing assignment
};

// Assigns supplier account (name) to position, unless it is assigned there already.
TPafAssignResult AssignSupplier(TVAccess& paf, const TPafPosition& position, const QString& account,
                                const QString& name);

// Deletes the assignment stored at recordPosition; 0 or the status.
int16_t DeleteAssignment(TVAccess& paf, uint32_t recordPosition);

// The message of a failed store or delete, with the status.
QString PafErrorText(bool deleting, int16_t status);
QString PafAlreadyAssignedText(const QString& account);
QString PafAccountTooLongText(const QString& account);

}  // namespace editor
