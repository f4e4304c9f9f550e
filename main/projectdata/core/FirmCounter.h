// Drawing a document or project number from a counter of firm record 1, shared by the head-data
// dialog, the document chooser and whoever else hands out numbers: the record is read under the
// single-record no-wait lock, the counter stepped, the record updated and the lock released, so
// that two workstations never draw the same number.
#pragma once

#include <QString>
#include <cstdint>

class MessageService;
class TVAccess;

namespace projects {

// Empty-counter bases of the two drawers.
inline constexpr const char* kHeadDataEmptyBase = "00/0000";
inline constexpr const char* kChooserEmptyBase = "99/0000";

struct FirmCounterDraw {
  // 0, or the engine's status: 84 while another workstation holds firm record 1, any other for a
  // failed read or update. The number is handed out only with 0; the stored counter is unchanged
  // otherwise.
  int16_t status = 0;
  QString number;
  QString previous;     // the counter as read, trimmed
  bool stored = false;  // the counter now holds number (not so for the empty base of a refusal)
};

// Draws from the counter field counterField of firm record 1 in firm (a view of the firm table,
// catalogue table 0) with the step of NextCounterValue and the drawer's emptyBase. A counter that
// ends with a non-digit gives emptyBase and stays as it is.
FirmCounterDraw DrawFirmCounter(TVAccess& firm, const QString& counterField,
                                const QString& emptyBase);

// Gives number back: when counterField of firm record 1 still holds it (nobody drew after it), the
// counter is set back to previous, so that a hand-over that did not keep its number leaves no gap.
// 0 when given back or no longer the counter's last; else the engine's status.
int16_t GiveBackFirmCounter(TVAccess& firm, const QString& counterField, const QString& number,
                            const QString& previous);

// The information shown when firm record 1 is held elsewhere (status 84).
QString FirmRecordBusyMessage();

// DrawFirmCounter, and when it handed out no number the reason shown through messages under
// caption: FirmRecordBusyMessage for 84, an error naming the status for any other failure.
FirmCounterDraw DrawFirmCounterShown(TVAccess& firm, const QString& counterField,
                                     const QString& emptyBase, MessageService& messages,
                                     const QString& caption);

}  // namespace projects
