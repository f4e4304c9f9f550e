/*
 * Turns the entries of one journal print into bookings in the accounting program. The constructor
 * bundles the services the bookings need, Start prepares the run and decides whether entries are
 * accepted, and Book passes each entry on and gathers what was refused. Finish shows the gathered
 * refusals and closes the run. Start has to come before Book, since Book returns false while
 * active_ is unset.
 */
#include "receivables/forms/JournalLedgerHandOver.h"

#include <QApplication>
#include <QTextEdit>

#include "Controll.h"
#include "ControllTables.h"
#include "Hinweis.h"
#include "TableIds.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/BookingFile.h"
#include "receivables/core/OFCK.h"

namespace receivables {

TJournalLedgerHandOver::TJournalLedgerHandOver(TForm_Controll& controll, TWK_OFCK& link,
                                               QWidget* window,
                                               std::function<void(const QString&)> hint)
    : controll_(controll), link_(link), window_(window) {
  services_.hint = std::move(hint);
  services_.beep = [] { QApplication::beep(); };
  services_.window = window;
  // The project table is opened at the first text asked for and stays open for later ones. A
  // failed opening leaves projectsOpen_ false, so the next request tries again. The lambda holds
  // this, so the object must not move.
  services_.projectText = [this](const QString& auftragsNr) -> std::optional<QString> {
    if (!projectsOpen_)
      projectsOpen_ = print::OpenCatalogueView(controll_, kTableProject, projects_);
    if (!projectsOpen_) return std::nullopt;
    return ProjectBookingText(projects_, auftragsNr);
  };
}

TJournalLedgerHandOver::~TJournalLedgerHandOver() {
  if (projects_.Active()) projects_.Close();
}

bool TJournalLedgerHandOver::Start(int32_t client, const BookingFirmValues& firm) {
  // Refusals of a print that never reached Finish must not show up in this one.
  refusals_.clear();
  run_.client = client;
  run_.revenueAccount = firm.revenueAccount;
  run_.vatClaimAccount = firm.vatClaimAccount;
  run_.mwstPauschal = firm.mwstPauschal;
  run_.costCentreDigits = firm.costCentreDigits;
  PrepareJournalLedgerRun(link_, run_, services_, controll_.Messages());
  // A status other than ready was told; the entries still go, with the batch chosen before.
  active_ = link_.Available();
  return active_;
}

bool TJournalLedgerHandOver::Book(const print::TJournalEntry& entry) {
  if (!active_) return false;
  JournalLedgerOutcome outcome =
      BookJournalEntry(link_, run_, entry, services_, controll_.Messages());
  // Refusals are kept whatever handed says.
  for (JournalLedgerRefusal& r : outcome.refusals) refusals_.push_back(std::move(r));
  return outcome.handed;
}

TInfo* TJournalLedgerHandOver::RefusalWindow() const {
  return info_.data();
}

void TJournalLedgerHandOver::Finish() {
  active_ = false;
  if (refusals_.empty()) return;
  // The QPointer turns null when window_ deletes the hint window, so a new one is made then;
  // otherwise the old one is refilled.
  if (!info_) {
    info_ = new TInfo(window_);
    info_->setObjectName(QStringLiteral("LedgerRefusals"));
    info_->setWindowTitle(QStringLiteral("Hinweis"));
  }
  info_->InfoBox->clear();
  // A refused invoice stays unmarked and comes again with the next print; a refused claim after
  // its booked invoice has to be booked by hand.
  info_->InfoBox->append(QStringLiteral("Von der Ledgra abgelehnte Buchungen:"));
  for (const QString& line : RefusalLines(refusals_)) info_->InfoBox->append(line);
  refusals_.clear();
  info_->show();
  info_->raise();
}

}  // namespace receivables
