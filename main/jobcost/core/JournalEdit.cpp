/*
 * Recalculates a booking after an edit in the journal and passes a changed material quantity on to
 * the stock. OldEditValues prepares the values from before the edit, and RecalcEdit compares them
 * with the new ones and reports a result without writing anything. Its correctStock flag tells the
 * caller that CorrectStock applies, which does touch the tables.
 */
#include "jobcost/core/JournalEdit.h"

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/Stock.h"

namespace jobcost {

namespace {

double R2(double v) {
  return TControllKeys::Round2(v);
}

}  // namespace

TEditValues OldEditValues(std::optional<double> zulProz, std::optional<double> zulage,
                          std::optional<double> menge, std::optional<double> einzelPreis,
                          std::optional<double> gesamtPreis) {
  TEditValues v;
  const std::optional<double>* in[] = {&zulProz, &zulage, &menge, &einzelPreis, &gesamtPreis};
  double* out[] = {&v.zulProz, &v.zulage, &v.menge, &v.einzelPreis, &v.gesamtPreis};
  // An unreadable price also clears the quantity read before it. With quantity and price at 0,
  // RecalcEdit neither refuses the edit nor works out a remainder.
  for (int i = 0; i < 5; ++i) {
    if (!in[i]->has_value()) {
      v.menge = v.einzelPreis = v.gesamtPreis = 0;
      break;
    }
    *out[i] = **in[i];
  }
  return v;
}

TEditOutcome RecalcEdit(const TEditValues& old, const TEditValues& now, const TEditRow& row) {
  TEditOutcome out;
  if (old.menge != 0 && now.menge == 0) {
    out.kind = TEditOutcome::kRefusedQuantity;
    out.message = QString::fromUtf8(kQuantityZero);
    return out;
  }
  if (old.einzelPreis != 0 && now.einzelPreis == 0) {
    out.kind = TEditOutcome::kRefusedPrice;
    out.message = QString::fromUtf8(kPriceZero);
    return out;
  }
  const double M = now.menge, P = now.einzelPreis, Z = now.zulProz, A = now.zulage;
  double G = now.gesamtPreis;
  const bool timeBooked = row.zeitgebucht == 2;
  if (G != 0 && timeBooked) {
    const QString unit = row.einheit.trimmed();
    // Without a unit, a total of less than 2 per unit of quantity counts as minutes: 30 for 60 is
    // 0.5.
    if (unit == QLatin1String("Min."))
      out.minutes = true;
    else if (unit.isEmpty())
      out.minutes = M != 0 && G / M < 2;  // no quantity: hours
  }
  double R = 0;
  if (G != 0 && old.menge != 0) {
    const double oM = old.menge, oP = old.einzelPreis, oA = old.zulage, oG = old.gesamtPreis;
    // Example without booked time: quantity 2, price 10, surcharge 10 %, allowance 1 and total 25
    // give oS = 1 and R = (25 - 1) / 2 - 11 = 1.
    const double oS = oP == 0 || old.zulProz == 0 ? 0 : oP * old.zulProz * 0.01;
    if (out.minutes)
      R = oG / oM * 60 - (oP + oS) - oA;
    else if (timeBooked)
      R = (oG - oA * oM) / oM - (oP + oS);
    else
      R = (oG - oA) / oM - (oP + oS);
    R = R2(R);
  }
  out.remainder = R;
  const bool changed =
      P != old.einzelPreis || Z != old.zulProz || A != old.zulage || M != old.menge;
  // Nothing to recalculate, but a changed quantity at price 0 must still reach the stock.
  if (P == 0 || !changed) {
    out.correctStock = M != old.menge && row.kennung.trimmed() == u"M";
    return out;
  }
  // Continuing the example as material with quantity 3: (10 + 1 + 1) * 3 + 1 = 37.
  const double S = Z == 0 ? 0 : P * 0.01 * Z;
  const QString kind = row.kennung.trimmed();
  // The allowance of material and external services is an amount for the whole item.
  if (kind == u"M" || kind == u"F")
    G = R2(P + S + R) * M + A;
  else
    G = R2(P + S + A + R) * M;
  if (timeBooked) {
    // Minutes are turned into hours: 90 becomes 1.5.
    if (M != old.menge) out.zeit = out.minutes ? M / 60 : M;
    if (out.minutes) G /= 60;
  }
  out.kind = TEditOutcome::kRecalculated;
  out.gesamtPreis = R2(G);
  out.correctStock = M != old.menge && kind == u"M";
  return out;
}

TStockCorrection CorrectStock(TVAccess& mat, TVAccess& lag, const QString& konto,
                              double oldQuantity, double newQuantity,
                              const std::function<bool()>& ask) {
  TStockCorrection result;
  mat.Clear();
  mat.SetIndexNumber(0);
  mat.SetFieldValue("M_Konto", konto.trimmed().toStdString());
  if (mat.GetEqual() != btrieve::status::kSuccess) return result;
  result.asked = true;
  if (!ask || !ask()) return result;
  // The withdrawal is the increase: from 5 to 3 it is -2, which puts 2 back.
  const TStockResult stock = WithdrawStock(mat, lag, {konto, 0, newQuantity - oldQuantity});
  result.booked = stock.booked;
  result.status = stock.status;
  return result;
}

}  // namespace jobcost
