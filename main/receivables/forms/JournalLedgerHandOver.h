// The journal print's bookings in the accounting program, one print at a time: prepared once when
// the print starts (revenue account, status, batch), one booking per entry handed to the run's
// hook, and the refusals listed in the hint window when the print ends. The batch chosen stays for
// the next print of the window. Main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "VAccess.h"
#include "receivables/core/JournalLedger.h"

class QWidget;
class TForm_Controll;
class TInfo;

namespace receivables {

struct BookingFirmValues;
class TWK_OFCK;

class TJournalLedgerHandOver {
 public:
  // window: the parent of the library's dialogs and of the hint window; hint: the main window's
  // hint line (may be empty).
  TJournalLedgerHandOver(TForm_Controll& controll, TWK_OFCK& link, QWidget* window,
                         std::function<void(const QString&)> hint);
  ~TJournalLedgerHandOver();

  // Once per print with "Übergabe Ledgra" for client. False when nothing can be handed over in
  // this print (the link is not usable).
  bool Start(int32_t client, const BookingFirmValues& firm);
  // The run's hook: books entry; true when its whole invoice booking went through.
  bool Book(const print::TJournalEntry& entry);
  // Ends the print: its refusals, if any, in the hint window.
  void Finish();

  // The hint window of the last print with refusals; nullptr before.
  TInfo* RefusalWindow() const;

 private:
  TForm_Controll& controll_;
  TWK_OFCK& link_;
  QWidget* window_;
  JournalLedgerServices services_;
  JournalLedgerRun run_;
  std::vector<JournalLedgerRefusal> refusals_;
  TVAccess projects_{"JOU_Ledger_FKT"};
  bool projectsOpen_ = false;
  bool active_ = false;
  QPointer<TInfo> info_;
};

}  // namespace receivables
