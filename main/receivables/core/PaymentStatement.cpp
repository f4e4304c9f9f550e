/*
 * Walks a project's invoice parts and their payments as a flat sequence of records and adds up the
 * amounts as it goes. Start does all the reading and must succeed before the first Next; Next then
 * works from memory alone. The band, part and payment positions form the state that Next advances
 * and the accessors read. Totals therefore hold only what the walk has reached so far.
 */
#include "receivables/core/PaymentStatement.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "PictureMask.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/core/PaymentList.h"

namespace receivables {

namespace {

namespace fields = projects::fields;

const QString kFinalInvoice = QStringLiteral("S");

// The invoice line a row came from: its number and the PosNr that tells a VAT back-charge line
// from its invoice.
QString LineOf(const QString& losNr, const QString& posNr) {
  // The separator keeps pairs apart: 1 and 23 give "1|23", 12 and 3 give "12|3", where plain
  // joining would make both "123".
  return losNr.trimmed() + u'|' + posNr.trimmed();
}

bool HasSeveralRates(const TVAccess& line) {
  for (const char* field : {"E_MWST_B1", "E_MWST_B2", "E_MWST_B3", "E_MWST_B4", "E_MWST_B5"})
    if (fields::Real(line, field) != 0) return true;
  return false;
}

}  // namespace

int16_t PaymentStatementRun::Start(const QString& projectNo,
                                   const std::vector<TInvoicePart>& parts) {
  parts_.clear();
  paymentsOf_.clear();
  severalRates_.clear();
  totals_ = {};
  subtotals_ = {};
  started_ = false;
  part_ = 0;
  payment_ = 0;

  std::set<QString> severalRates;
  if (!flatVat_) {
    const int16_t status = projects::ForEachInvoiceLine(lines_, projectNo, [&](TVAccess& line) {
      if (HasSeveralRates(line))
        severalRates.insert(LineOf(fields::Text(line, "LOSNR"), fields::Text(line, "POSNR")));
      return true;
    });
    if (status != 0) return status;
  }
  // Payments gather in a local list and the members are filled only after the last read, so an
  // early return leaves the cleared, empty walk.
  std::vector<std::vector<TPayment>> paymentsOf(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const int16_t status =
        ReadPayments(payments_, {parts[i].KommNr, parts[i].RechnNr}, paymentsOf[i]);
    if (status != 0) return status;
  }
  parts_ = parts;
  paymentsOf_ = std::move(paymentsOf);
  // Runs parallel to parts_, so part_ indexes both; with flat VAT the set is empty and each entry
  // is false.
  for (const TInvoicePart& part : parts_)
    severalRates_.push_back(severalRates.contains(LineOf(part.LosNr, part.PosNr)));
  return 0;
}

bool PaymentStatementRun::Next() {
  if (parts_.empty()) return false;
  if (!started_) {
    started_ = true;
    part_ = 0;
    band_ = TStatementBand::kInvoiceHead;
  } else if (band_ == TStatementBand::kInvoiceHead || band_ == TStatementBand::kPayment) {
    // An invoice without payments goes straight from head to foot, since 0 < 0 fails.
    const size_t next = band_ == TStatementBand::kInvoiceHead ? 0 : payment_ + 1;
    if (next < paymentsOf_[part_].size()) {
      band_ = TStatementBand::kPayment;
      payment_ = next;
    } else {
      band_ = TStatementBand::kInvoiceFoot;
    }
  } else {
    // The position stays on the last foot, so further calls also return false and add nothing.
    if (part_ + 1 >= parts_.size()) return false;
    ++part_;
    band_ = TStatementBand::kInvoiceHead;
  }

  if (band_ == TStatementBand::kInvoiceHead) {
    const TInvoicePart& part = parts_[part_];
    totals_.gross += part.TeilBetrag;
    totals_.vat += part.MwStBetrag;
    totals_.net += part.NettoBetrag;
    // A final invoice withholds the retention of the whole order: it replaces what the
    // invoices before it withheld.
    if (part.R_Art == kFinalInvoice)
      totals_.retention = part.SichWert;
    else
      totals_.retention += part.SichWert;
    subtotals_ = {};
  } else if (band_ == TStatementBand::kPayment) {
    const TPayment& payment = paymentsOf_[part_][payment_];
    totals_.discount += payment.Skonto;
    totals_.paid += payment.Gezahlt;
    totals_.paymentsGross += payment.Brutto;
    subtotals_.discount += payment.Skonto;
    subtotals_.paid += payment.Gezahlt;
    subtotals_.paymentsGross += payment.Brutto;
  }
  return true;
}

// Needs a current part: with an empty walk the index is out of range.
QString PaymentStatementRun::VatPercentage() const {
  if (severalRates_[part_]) return QStringLiteral("0.00");
  return StatementAmount(parts_[part_].MwStPro);
}

QString StatementAmount(double value, int digits) {
  char buffer[64];
  // With 7 digits, 1234567.89 becomes "1.234568e+06", is read back as 1234568 and prints with two
  // zero decimals.
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return FormatGermanNumber(std::strtod(buffer, nullptr), 2, true);
}

}  // namespace receivables
