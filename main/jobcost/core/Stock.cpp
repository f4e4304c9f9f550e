/*
 * Books a withdrawal from stock, first on the article record and then on the record of its storage
 * place. ReadArticle finds and locks the article, WithdrawStock lowers its quantity and uses the
 * article's own number and place to look up the second record. The two updates are separate steps,
 * so the result reports each one on its own.
 */
#include "jobcost/core/Stock.h"

#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace st = btrieve::status;
namespace op = btrieve::op;
namespace fields = projects::fields;

namespace {

bool NotThere(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// A known position is read directly, otherwise the number is looked up through index 0. On success
// the record stays locked for the caller's update; a record that turns out to be another article
// is unlocked first.
int16_t ReadArticle(TVAccess& mat, const TStockWithdrawal& w) {
  if (w.articlePosition != 0) {
    mat.SetPosition(w.articlePosition);
    const int16_t s = mat.GetDirect(op::kBiasSingleNoWait);
    if (s != st::kSuccess) return s;
    // A record that changed its number since the take-over is not the article typed.
    if (fields::Trimmed(mat, "M_Konto") == w.article.trimmed()) return st::kSuccess;
    mat.Unlock();
    return st::kKeyNotFound;
  }
  mat.Clear();
  mat.SetIndexNumber(0);
  mat.SetFieldValue("M_Konto", w.article.trimmed().toStdString());
  return mat.GetEqual(op::kBiasSingleNoWait);
}

}  // namespace

TStockResult WithdrawStock(TVAccess& mat, TVAccess& lag, const TStockWithdrawal& w) {
  TStockResult result;
  if (const int16_t s = ReadArticle(mat, w); s != st::kSuccess) {
    // An invalid address means the remembered position no longer holds a record, so it gets the
    // same warning as an unknown number. Other failures go into status.
    if (NotThere(s) || s == st::kInvalidRecordAddress)
      result.warning = QStringLiteral(
                           "Die Artikel-Nr. \"%1\" ist kein Artikel des Katalogs. "
                           "Der Lagerbestand wurde nicht gebucht.")
                           .arg(w.article.trimmed());
    else
      result.status = s;
    return result;
  }
  const QString article = fields::Trimmed(mat, "M_Konto");
  const QString store = fields::Text(mat, "LagerPlatz");
  mat.SetFieldValue("Lagermenge", fields::Real(mat, "Lagermenge") - w.quantity);
  if (const int16_t s = mat.Update(); s != st::kSuccess) {
    mat.Unlock();
    result.status = s;
    return result;
  }
  // booked stays true even if the storage place fails below, so status alone does not tell whether
  // the article was changed.
  result.booked = true;

  lag.Clear();
  lag.SetIndexNumber(3);
  lag.SetFieldValue("L_KONTO", article.toStdString());
  lag.SetFieldValue("LAGERNR", store.toStdString());
  const int16_t found = lag.GetEqual(op::kBiasSingleNoWait);
  // An article without a record for its place is no error; storeFound just stays false.
  if (NotThere(found)) return result;
  if (found != st::kSuccess) {
    result.status = found;
    return result;
  }
  // Both stock figures fall and the outflow rises by the same quantity: with 3 withdrawn, 10
  // becomes 7 and an ABGANG of 5 becomes 8.
  lag.SetFieldValue("VERBESTAND", fields::Real(lag, "VERBESTAND") - w.quantity);
  lag.SetFieldValue("LAGERMENGE", fields::Real(lag, "LAGERMENGE") - w.quantity);
  lag.SetFieldValue("ABGANG", fields::Real(lag, "ABGANG") + w.quantity);
  if (const int16_t s = lag.Update(); s != st::kSuccess) {
    lag.Unlock();
    result.status = s;
    return result;
  }
  result.storeFound = true;
  return result;
}

}  // namespace jobcost
