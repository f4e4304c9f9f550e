#pragma once
// The document totals of a print run: net per VAT class, discount, deductions from the net and
// from the gross, security retention, VAT (with the transition modes of the 16/19 % change),
// earlier payments and the amount due. DocumentTotals computes them from values already read
// (no engine involved); TDocTotalsStep reads those values from the run's views, writes the
// outputs into the project record buffer and keeps what the later steps read.

#include <QString>
#include <array>
#include <vector>

#include "documents/core/DocTotalsState.h"

class TVAccess;

namespace print {

struct TDocRunContext;

// One walked position record ("P"), its amounts already in the print's currency.
struct TDocTotalsPosition {
  double unitPrice = 0;
  std::array<double, 5> costKinds{};  // wage, material, external service, device, other
  double copperPerUnit = 0;           // 0 unless the copper share applies
  int status = 0;                     // StatDr
  bool qualifies = true;              // passes the supplement rule
  bool percent = false;               // EM begins with "%"
  double percentBase = 0;
  bool secondClass = false;             // mwst 3
  std::array<double, 41> quantities{};  // PartialQuantity of 0..40
};

// One payment line "Z" as read in key order; the walk stops at the first that does not belong.
struct TDocPaymentLine {
  QString kommNr, kz, rArt;
  double zahlbetrag = 0, skontoBtr = 0, teilbetrag = 0, mwstPro = 0, mwstBetrag = 0;
};

struct TDocDeduction {
  bool fromGross = false;  // BWVk_VomBrutto "True"
  bool percent = true;     // BWVk_ProzJN not "False"
  double value = 0;        // BWVk_Wert
};

struct TDocTotalsInput {
  QString kind;
  int partialNo = 0;
  bool cumulative = false;
  int netBeforeMode = 0;
  bool hasSaveTextBand = false;
  bool trMengen = false;
  // Options.
  bool rabattBox = false, sicherheitBox = false, cbAbzuege = false, reZahlBox = false;
  // Project head.
  QString key;
  double discountPercent = 0;   // GrRabatt1
  double vatRate = 0;           // MwSt
  double vatRate7 = 0;          // Mwst7
  double retentionPercent = 0;  // Sicherheit
  int retentionBase = 0;        // SH_BR_NE: 0 net, 1 gross
  std::array<TDocDeduction, 4> deductions{};
  // The walk.
  std::vector<TDocTotalsPosition> positions;
  // "AbschlRech": the Wert of the partial-invoice line "R" of 1..40 (index i), when found.
  std::array<double, 41> partialInvoiceLines{};
  std::array<bool, 41> partialInvoiceFound{};
  // The payment lines from the first at or after the project's key on.
  std::vector<TDocPaymentLine> payments;
  double titleSurchargeTotal = 0;
  double copperValueSum = 0, copperWeightSum = 0;
};

// One write of a project-head field: the value, rounded when written, and its value-present flag.
struct TDocTotalsField {
  QString name;
  double value = 0;
  int flag = 0;
};

struct TDocTotalsResult {
  // In the order written; a later write of the same field wins.
  std::vector<TDocTotalsField> fields;
  // Value-present flags and the kept values (computed is not set here).
  TDocTotals kept;
  // A VAT transition mode moved the rate: the run's VatRate becomes the old MwSt and the project
  // head's Mwst becomes "16".
  bool rateMovedTo16 = false;
  double previousVatRate = 0;
  // The last value written of a field (0 when not written).
  double Value(const QString& name) const;
  bool Written(const QString& name) const;
};

TDocTotalsResult DocumentTotals(const TDocTotalsInput& input);

// The text a total is written as: rounded to cents, two decimals, width 12, decimal comma.
QString RoundedFieldText(double value);
// Writes a text into a field of the record buffer, converted to the field's type (a number field
// takes the decimal comma).
void SetFieldText(TVAccess& view, const QString& field, const QString& text);
// Writes the field into the record buffer and clears the flag when the rounded value is 0.
void PutRoundedField(TVAccess& fkt, const QString& field, double value, int flag,
                     std::array<bool, 26>& present);

// The payment lines "Z" of the project key from the first at or after it in key order, and the one
// after them on which the view then stands (at most 10000).
void ReadPaymentLines(TVAccess& zahl, const QString& key, std::vector<TDocPaymentLine>& out);
// The `Wert` of the partial-invoice lines "R" 1..n of the project key in the text-record view
// (values[i], found[i]); a euroRate other than 0 converts them.
void ReadPartialInvoiceLines(TVAccess& text, const QString& key, int n,
                             std::array<double, 41>& values, std::array<bool, 41>& found,
                             double euroRate = 0);

// Reads the inputs of the totals from the run's views, options and state; the walk goes along the
// chain from the project's first record (a link back ends it with the broken-chain message).
TDocTotalsInput ReadTotalsInput(TDocRunContext& context);

}  // namespace print
