/*
 * Owns three record views and turns the project view's current record into the head structure the
 * window shows. Open comes before the two read methods, because both work straight on the project
 * view. Each read first positions that view, by number or by record position, and copies fields
 * only when the engine answers 0, so a failed read leaves the caller's structure as it was.
 */
#include "receivables/core/PaymentsWindowStore.h"

#include <string>

#include "Controll.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace receivables {

namespace {

namespace fields = projects::fields;

constexpr int kProjectByNumber = 6;

}  // namespace

// The views are created here but not opened. views_ is built from the dereferenced pointers, so
// the three pointers must stay declared before it.
TPaymentsWindowStore::TPaymentsWindowStore(TForm_Controll& controll)
    : controll_(controll),
      project_(std::make_unique<TVAccess>("Zahlung_FKT")),
      lines_(std::make_unique<TVAccess>("Zahlung_ZAHL")),
      payments_(std::make_unique<TVAccess>("Zahlung_ZAD")),
      views_{*project_, *lines_, *payments_} {}

TPaymentsWindowStore::~TPaymentsWindowStore() {
  Close();
}

// A view that is already active is kept, so a repeated call opens only what is still closed. The
// chain stops at the first failure, and views opened up to then stay open until Close.
bool TPaymentsWindowStore::Open() {
  return (project_->Active() || print::OpenCatalogueView(controll_, kTableProject, *project_)) &&
         (lines_->Active() || print::OpenCatalogueView(controll_, kTableInvoiceLine, *lines_)) &&
         (payments_->Active() ||
          print::OpenCatalogueView(controll_, kTablePaymentReceived, *payments_));
}

// Inactive views are skipped, which lets the destructor run this again after an explicit Close.
void TPaymentsWindowStore::Close() {
  for (TVAccess* view : {project_.get(), lines_.get(), payments_.get()})
    if (view->Active()) view->Close();
}

void TPaymentsWindowStore::ReadProjectRecord(TPaymentsProject& p) const {
  const TVAccess& f = *project_;
  p = {};
  p.Position = f.Position();
  p.Key = fields::Text(f, "KEY").left(10);
  for (auto [target, field] : {std::pair{&p.Konto, "KONTO"}, std::pair{&p.AuftragsNr, "AUFTRAGSNR"},
                               std::pair{&p.Anrede, "ANREDE"}, std::pair{&p.Bezeichn, "BEZEICHN"},
                               std::pair{&p.Branche, "BRANCHE"}, std::pair{&p.Strasse, "STRASSE"},
                               std::pair{&p.Ort, "ORT"}, std::pair{&p.Baustelle, "BAUSTELLE"}})
    *target = fields::Trimmed(f, field);
  p.AuftrDate = fields::Real(f, "AUFTRDATE");
  // The field names count from 1: index 0 reads BETR1 and index 4 reads BETR5.
  for (int i = 0; i < 5; ++i) p.Betr[i] = fields::Trimmed(f, "BETR" + std::to_string(i + 1));
  p.Values.N = fields::Real(f, "AUFWNETTO");
  p.Values.R = fields::Real(f, "GRRABATT1");
  p.Values.M = fields::Real(f, "MWST");
  p.Values.S = fields::Real(f, "SICHERHEIT");
  p.Values.SH_Br_Ne = int(fields::Whole(f, "SH_BR_NE"));
}

int16_t TPaymentsWindowStore::ReadProject(const QString& number, TPaymentsProject& project) {
  // A blank number is answered as not found without asking the engine.
  if (number.trimmed().isEmpty()) return btrieve::status::kKeyNotFound;
  const int16_t status = projects::ReadProject(*project_, number);
  if (status == 0) ReadProjectRecord(project);
  return status;
}

int16_t TPaymentsWindowStore::ReadProjectAt(uint32_t position, TPaymentsProject& project) {
  project_->SetIndexNumber(kProjectByNumber);
  project_->SetPosition(position);
  const int16_t status = project_->GetDirect();
  if (status == 0) ReadProjectRecord(project);
  return status;
}

}  // namespace receivables
