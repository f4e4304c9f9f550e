/*
 * Keeps the supplier assignments of a position in the PAF table, through a view the caller hands
 * in. Reading and assigning both put a search key into the view's buffer, seek to the first record
 * at or behind it and walk on while project and position number match, comparing lot and title
 * record by record. Buffer and index of the view are shared state that these calls leave changed.
 * Deleting works by the record position that reading or assigning handed out.
 */
#include "editor/core/PosSuppliers.h"

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;

constexpr int16_t kEndOfFile = 9;
constexpr int16_t kKeyNotFound = 4;

// Clear comes first, so that no field of the record read before stays in the search buffer. With
// an empty account the seek starts in front of the position's accounts.
void PutKey(TVAccess& paf, const TPafPosition& position, const QString& account) {
  paf.Clear();
  paf.SetIndexNumber(0);
  paf.SetFieldValue("ProjektNr", position.projektNr.toStdString());
  paf.SetFieldValue("PositionsNr", position.positionsNr.toStdString());
  paf.SetFieldValue("LieferantNr", account.toStdString());
}

bool SameText(const TVAccess& paf, const char* field, const QString& value) {
  return pf::Trimmed(paf, field) == value.trimmed();
}

// The current record belongs to the project and position number of key 0.
bool SameKeyPosition(const TVAccess& paf, const TPafPosition& position) {
  return SameText(paf, "ProjektNr", position.projektNr) &&
         SameText(paf, "PositionsNr", position.positionsNr);
}

// Lot and title are no part of the search key, so a mismatch here means skipping the record, not
// ending the walk.
bool SameLotAndTitle(const TVAccess& paf, const TPafPosition& position) {
  return SameText(paf, "LosNr", position.losNr) && SameText(paf, "TitelNr", position.titelNr);
}

}  // namespace

std::vector<TPafEntry> ReadAssignments(TVAccess& paf, const TPafPosition& position,
                                       int16_t* status) {
  std::vector<TPafEntry> entries;
  PutKey(paf, position, QString());
  int16_t s = paf.GetGreaterOrEqual();
  while (s == 0 && SameKeyPosition(paf, position)) {
    if (SameLotAndTitle(paf, position))
      entries.push_back(
          {paf.Position(), pf::Trimmed(paf, "LieferantNr"), pf::Trimmed(paf, "LiefName")});
    s = paf.GetNext();
  }
  // Running off the end is a normal finish of the walk, so 9 and 4 become 0. After another status
  // the entries read so far are still returned.
  if (status) *status = (s == kEndOfFile || s == kKeyNotFound) ? 0 : s;
  return entries;
}

TPafAssignResult AssignSupplier(TVAccess& paf, const TPafPosition& position, const QString& account,
                                const QString& name) {
  TPafAssignResult answer;
  // A cut account would name another supplier.
  if (account.trimmed().size() > kPafAccountLength) {
    answer.result = TPafAssign::kAccountTooLong;
    return answer;
  }
  // Key 0 admits duplicates (the same position number in another lot or title): look first.
  PutKey(paf, position, account);
  int16_t s = paf.GetGreaterOrEqual();
  while (s == 0 && SameKeyPosition(paf, position) && SameText(paf, "LieferantNr", account)) {
    if (SameLotAndTitle(paf, position)) {
      answer.result = TPafAssign::kAlreadyAssigned;
      answer.recordPosition = paf.Position();
      return answer;
    }
    s = paf.GetNext();
  }
  // A search that broke off cannot rule out an existing assignment, so nothing is inserted; result
  // keeps its default kFailed.
  if (s != 0 && s != kEndOfFile && s != kKeyNotFound) {
    answer.status = s;
    return answer;
  }
  // The search may have loaded another record into the buffer, so it is emptied and filled again,
  // now with lot, title and name as well.
  paf.Clear();
  paf.SetFieldValue("ProjektNr", position.projektNr.toStdString());
  paf.SetFieldValue("LosNr", position.losNr.toStdString());
  paf.SetFieldValue("TitelNr", position.titelNr.toStdString());
  paf.SetFieldValue("PositionsNr", position.positionsNr.toStdString());
  paf.SetFieldValue("LieferantNr", account.toStdString());
  paf.SetFieldValue("LiefName", name.toStdString());
  answer.status = paf.Insert();
  if (answer.status != 0) return answer;
  answer.result = TPafAssign::kAdded;
  answer.recordPosition = paf.Position();
  return answer;
}

// A failed read returns before Delete, which works on the view's current record.
int16_t DeleteAssignment(TVAccess& paf, uint32_t recordPosition) {
  paf.SetPosition(recordPosition);
  if (const int16_t s = paf.GetDirect(); s != 0) return s;
  return paf.Delete();
}

QString PafErrorText(bool deleting, int16_t status) {
  return (deleting ? QStringLiteral("Die Lieferantenzuordnung konnte nicht gelöscht werden.")
                   : QStringLiteral("Die Lieferantenzuordnung konnte nicht gespeichert werden.")) +
         QStringLiteral("\r\n\r\nStatus: ") + QString::number(status);
}

QString PafAlreadyAssignedText(const QString& account) {
  return QStringLiteral("Der Lieferant ") + account.trimmed() +
         QStringLiteral(" ist dieser Position bereits zugeordnet.");
}

QString PafAccountTooLongText(const QString& account) {
  return QStringLiteral("Die Lieferantennummer ") + account.trimmed() +
         QStringLiteral(" ist zu lang für die Zuordnung (höchstens ") +
         QString::number(kPafAccountLength) + QStringLiteral(" Zeichen).");
}

}  // namespace editor
