#include "editor/core/GrandTotal.h"

#include <string>

#include "ControllKeys.h"
#include "VAccess.h"
#include "editor/core/WKStreamController.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace editor {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}

}  // namespace

TWKGrandTotalRates ReadGrandTotalRates(const TVAccess& project, double conversionRate) {
  TWKGrandTotalRates rates;
  rates.vatRate = projects::fields::Real(project, "MWST");
  rates.reducedVatRate = projects::fields::Real(project, "MwSt7");
  rates.discountPercent = projects::fields::Real(project, "GRRABATT1");
  rates.conversionRate = conversionRate;
  return rates;
}

TWKGrandTotals ComputeGrandTotals(double net, double reducedNet, const TWKGrandTotalRates& rates,
                                  bool hasDiscountLine) {
  TWKGrandTotals t;
  t.net = Round2(net);
  t.reducedNet = Round2(reducedNet);
  t.netAfterDiscount = t.net;
  if (hasDiscountLine && rates.discountPercent != 0 && t.net != 0) {
    t.discountShown = true;
    t.discount = Round2(t.net * 0.01 * rates.discountPercent);
    t.netAfterDiscount = Round2(t.net - t.discount);
  }
  t.vat = Round2(t.netAfterDiscount * 0.01 * rates.vatRate);
  t.reducedVat = Round2(t.reducedNet * 0.01 * rates.reducedVatRate);
  t.gross = Round2(t.netAfterDiscount + t.vat);
  t.reducedGross = Round2(t.reducedNet + t.reducedVat);
  t.totalGross = Round2(t.gross + t.reducedGross);
  // A rate the firm never set means one currency: the total stands as it is.
  t.totalGrossSecond =
      rates.conversionRate > 0 ? t.totalGross / rates.conversionRate : t.totalGross;
  return t;
}

void WriteOrderValues(TVAccess& project, projects::EditorDocumentKind kind,
                      const TWKGrandTotals& totals) {
  if (totals.discountShown) project.SetFieldValue("GRRABATTDM", totals.discount);
  if (projects::fields::Trimmed(project, "AUFTRAGSNR").isEmpty()) return;
  project.SetFieldValue("AUFWBRUTTO", totals.gross);
  if (kind == projects::kOffer || kind == projects::kOrder)
    project.SetFieldValue("AUFWNETTO", totals.netAfterDiscount);
  project.SetFieldValue("AufWNetto7", totals.reducedNet);
  project.SetFieldValue("AufWMwSt7", totals.reducedVat);
  project.SetFieldValue("AufWBrutto7", totals.reducedGross);
}

double OrderValue(TVAccess& chain, uint32_t first) {
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, first);
  double sum = 0;
  while (walker.Next()) {
    if (walker.Current().head.kz != 'P' || !PositionCounts(chain)) continue;
    sum = Round2(sum + Round2(projects::fields::Real(chain, "GESAMT")));
  }
  return sum;
}

double StoredDownPaymentNet(TVAccess& text, const QString& projectNumber, int n) {
  const projects::MarkerLookup marker = projects::FindDownPaymentMarker(text, projectNumber, n);
  return marker.found ? projects::fields::Real(text, "Wert") : 0;
}

TWKNetStore StoreDownPaymentNet(TVAccess& text, const QString& projectNumber, int n, double net) {
  const projects::MarkerLookup marker = projects::FindDownPaymentMarker(text, projectNumber, n);
  if (!marker.found) return {false, marker.status};
  text.SetFieldValue("Wert", Round2(net));
  return {true, text.Update()};
}

}  // namespace editor
