// The purchase-order tables: heads (BKO, catalogue table 46), positions (BPO, 47) in a single
// ("E") and a collected ("S") view, and the long texts of project orders (BXN, 48). Every view is
// a record-access control opened through the table catalogue; fields are read and written by name.
//
// The walks stop at the first record of another order, view or project, and at the first status
// other than 0; they read every record, however many an order has.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "OrderStates.h"

class TVAccess;

namespace purchase {

inline constexpr char kSingleView[] = "E";
inline constexpr char kCollectedView[] = "S";
// The text BKO's KommNr holds for an order whose positions belong to several projects.
inline constexpr char kSeveralProjects[] = "mehrere";

// Key numbers of BPO.
inline constexpr int kBpoOrderKey = 0;    // SE, BestellNr, Counter
inline constexpr int kBpoProjectKey = 1;  // SE, KommNr, Counter
inline constexpr int kBxnOrderKey = 1;    // BANummer, Counter

// The trimmed text of a field of the record buffer.
QString FieldString(const TVAccess& view, const char* field);
// A number field of the record buffer; 0 for a null or a text that is no number.
double FieldNumber(const TVAccess& view, const char* field);

// BKO key 0, get-equal on the number (trimmed); `lock` a lock bias or 0. The engine's status.
int16_t FindOrder(TVAccess& heads, const QString& number, uint16_t lock = 0);

// Visits, in Counter order, the positions of one view ("E" or "S") of an order: BPO key 0 from
// Counter 0 while SE and the trimmed BestellNr stay the same. visit sees the record in the view's
// buffer and answers false to stop. 0 when the walk ran to its end (the end of the file or another
// order included), else the status that stopped it.
int16_t ForEachOrderPosition(TVAccess& positions, const QString& number, const char* view,
                             const std::function<bool(TVAccess&)>& visit);

// The same for the positions of a project (key 1: SE, KommNr) in one view.
int16_t ForEachProjectPosition(TVAccess& positions, const QString& project, const char* view,
                               const std::function<bool(TVAccess&)>& visit);

// Deletes every position of both views of the order. 0, or the status of the read or delete
// that failed (positions deleted before it stay deleted unless a transaction takes them back).
int16_t DeleteOrderPositions(TVAccess& positions, const QString& number);

// Deletes the order's long texts (BXN key 1 on BANummer). 0, or the failing status.
int16_t DeleteOrderTexts(TVAccess& texts, const QString& number);

// What failed in a multi-table write: the table ("BKO", "BPO", "BXN") and the engine's status.
struct TOrderWriteFault {
  QString table;
  int16_t status = 0;
  bool Failed() const { return status != 0; }
};
// "Die Bestellung konnte nicht gespeichert werden.\r\nTabelle: BPO, Status: 5" style text.
QString OrderWriteFaultText(const QString& lead, const TOrderWriteFault& fault);

// Deletes an order whole in one transaction: both position views, its BXN texts (when texts is
// given) and then the head; any failing status takes every deletion back. A missing head counts as
// a failure (status 4 on BKO), so that a head deleted meanwhile is reported, not passed over.
TOrderWriteFault DeleteOrder(TVAccess& heads, TVAccess& positions, TVAccess* texts,
                             const QString& number);

// The texts of the head state BStatus 0 to 4 ("nicht bestellt" ... "Teillieferung"); empty for
// any other value.
using ::OrderStateText;

}  // namespace purchase
