/*
 * Books deliveries of a project order's positions and derives the state of the whole order from
 * them. A delivery is first entered with EnterProjectDelivery, then BookDelivery writes cost
 * record, stock and position within one transaction. It works on a copy of the position and hands
 * it back only after the commit, so memory and database change together. RecomputeOrderState comes
 * afterwards, because it reads the positions' new quantities, and it needs the head held in the
 * caller's view. The views are shared by the methods, so their buffers do not survive from one
 * call to the next.
 */
#include "purchase/core/ProjectOrderBooking.h"

#include <cmath>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/StockFigures.h"
#include "purchase/core/GoodsReceipt.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/ProjectOrder.h"
#include "purchase/core/ProjectOrderPositions.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

const QString kCaption = QString::fromLatin1(kProjectOrderCaption);

// Quantities are sums and differences of doubles, so a remainder below the threshold counts as
// nothing outstanding.
bool Zero(double value) {
  return std::abs(value) < masterdata::stock::kZeroQuantity;
}

}  // namespace

// Clearing gebucht is what allows a further delivery: BookDelivery returns at once, without a
// fault, while the mark is set.
void EnterProjectDelivery(TProjectOrderPosition& p, double quantity) {
  p.LMenge = quantity;
  p.gebucht = false;
}

void ApplyProjectDelivery(TProjectOrderPosition& p) {
  ApplyDeliveryQuantities(p.BMenge, p.LMenge, p.BuchMenge, p.RMenge, p.Status);
}

// A position is complete when it is marked done or nothing is outstanding, partial when RMenge
// differs from BMenge, and open when all of it is outstanding. With BMenge 10, an RMenge of 0 is
// complete, 4 is partial and 10 is open. The test for zero comes first, so a position that ordered
// nothing counts as complete.
int ProjectOrderState(const std::vector<TProjectOrderPosition>& positions, int stored) {
  bool complete = false, partial = false, open = false;
  for (const TProjectOrderPosition& p : positions) {
    if (p.PosSelbst == 0) continue;
    if (p.Status == kDone || Zero(p.RMenge))
      complete = true;
    else if (p.RMenge != p.BMenge)
      partial = true;
    else
      open = true;
  }
  if (partial || (complete && open) || (stored == kDelivered && open)) return kDone;
  if (complete) return kDelivered;
  // Reached when no position counted, or when all that did are open and the order was not stored
  // as delivered.
  return stored;
}

TCostRecord DeliveryCostRecord(const TProjectOrderPosition& p, const QString& invoiceNumber,
                               const TBookingPresets& presets, const QDate& today) {
  TCostRecord r;
  r.KundenNr = p.DebNr;
  r.ProjektNr = p.KommNr;
  // An invoice number of blanks counts as none; the record then refers to the order number.
  const bool invoice = !invoiceNumber.trimmed().isEmpty();
  r.BelegNr = invoice ? invoiceNumber.trimmed() : p.BestellNr;
  r.BelegBez = invoice ? QStringLiteral("Eingangsrechnung") : QStringLiteral("Bestellbuchung");
  r.Datum = today;
  r.Monat = masterdata::MonthText(today);
  r.Kennung = QStringLiteral("M");
  r.KontoNr = p.ArtikelNr;
  r.KtoBez1 = p.Bez;
  r.KtoBez2 = p.Bez2;
  r.FibuKonto = p.LieferantNr;
  r.Kostenstelle = presets.costCentreNumber;
  r.KostStBez = presets.costCentreName;
  r.PositionsNr = p.PosNr;
  r.Zeit = 0;
  r.Menge = p.LMenge;
  // The discount is a percentage: 200.00 less 10 gives 180.00, and 3 pieces give 540.00. The unit
  // price stays unrounded so that only the total is rounded.
  r.EinzelPreis = p.EPreis - p.EPreis / 100 * p.RabattPro;
  r.GesamtPreis = Round2(r.EinzelPreis * p.LMenge);
  return r;
}

TProjectOrderBooking::TProjectOrderBooking(TProjectBookingViews views, TCostJournal& costs,
                                           MessageService& messages)
    : views_(views), costs_(costs), messages_(messages) {}

// The one place where a write fault becomes a message. It returns the fault unchanged, so callers
// can report and return in one step.
TOrderWriteFault TProjectOrderBooking::Fail(const TOrderWriteFault& fault) {
  QString text = OrderWriteFaultText(QStringLiteral("Die Lieferung wurde nicht gebucht."), fault);
  if (HeldElsewhere(fault.status))
    text += QStringLiteral("\r\nDer Datensatz wird an einem anderen Arbeitsplatz bearbeitet.");
  messages_.Show(MessageKind::Error, kCaption, text);
  return fault;
}

// Leaves the record locked and in the view's buffer when it succeeds, ready for PositionToRecord
// and Update. The no-wait lock returns a status at once if another workstation holds the record.
int16_t TProjectOrderBooking::ReadHeld(const TProjectOrderPosition& p) {
  TVAccess& positions = views_.positions;
  positions.Clear();
  positions.SetPosition(p.position);
  if (const int16_t s = positions.GetDirect(btrieve::op::kBiasSingleNoWait); s != st::kSuccess)
    return s;
  // Another record in the same place (the position deleted and its space reused) counts as gone.
  if (FieldString(positions, "BestellNr") != p.BestellNr.trimmed() ||
      int(FieldNumber(positions, "Counter")) != p.Counter)
    return st::kKeyNotFound;
  return st::kSuccess;
}

TOrderWriteFault TProjectOrderBooking::BookDelivery(TProjectOrderPosition& p,
                                                    const TProjectBookingOptions& options) {
  // Position 0 means that the order position has no stored record yet, so there is nothing to
  // update. This is refused before a transaction begins.
  if (p.position == 0) {
    messages_.Show(MessageKind::Error, kCaption, QStringLiteral("Verbuchung nicht möglich!"));
    return {QStringLiteral("BPO"), st::kKeyNotFound};
  }
  if (p.gebucht) return {};
  // All changes go into the copy; on a fault p keeps its quantities, its state and its gebucht
  // mark, and the delivery can be tried again.
  TProjectOrderPosition booked = p;
  TVAccessTransaction transaction;
  QString table = QStringLiteral("BPO");
  // The lambda holds table by reference, so the message names the table set last. Set table before
  // each step that can fail. The abort comes before the message, so the transaction does not stay
  // open while the user reads it.
  const auto fail = [&](int16_t status) {
    transaction.Abort();
    return Fail({table, status});
  };
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return fail(s);
  // Locking the position first means that a held or vanished record stops the booking before costs
  // or stock are touched.
  if (const int16_t s = ReadHeld(p); s != st::kSuccess) return fail(s);

  ApplyProjectDelivery(booked);
  const bool drop = options.dropShipment;
  // A drop shipment gets a cost record whatever the presets say. With a quantity of 0 neither
  // costs nor stock are booked, but the position is still updated and marked.
  if ((options.presets.jobCosting == TBookingPresets::Positions || drop) && booked.LMenge != 0) {
    QString invoice;
    TVAccess& projects = views_.projects;
    projects.Clear();
    projects.SetIndexNumber(6);
    projects.SetFieldValue("KEY",
                           TControllKeys::LeftJustify(booked.KommNr.trimmed(), 10).toStdString());
    // A project that is not found is no fault: invoice stays empty and the cost record falls back
    // to the order number.
    if (projects.GetEqual() == st::kSuccess) invoice = FieldString(projects, "RECHNNR");
    table = QStringLiteral("BEL");
    if (const int16_t s =
            costs_.Book(DeliveryCostRecord(booked, invoice, options.presets, options.today));
        s != st::kSuccess)
      return fail(s);
  }
  // Drop-shipped goods stay out of stock, and a position without an article number has no stock
  // record to book on.
  if (!drop && options.presets.stockBooking && booked.LMenge != 0 &&
      !booked.ArtikelNr.trimmed().isEmpty()) {
    TStockReceipt receipt;
    receipt.article = booked.ArtikelNr;
    receipt.quantity = booked.LMenge;
    receipt.unitPrice = booked.EPreis;
    receipt.purchasePrice = booked.EPreis;
    receipt.newPurchasePrice = options.newPurchasePrice;
    receipt.discount = options.discount;
    receipt.listPrice = options.listPrice;
    // A null view tells BookStockReceipt to leave the supplier prices alone. It also receives
    // table, so that it can name the table that failed.
    TVAccess* lip = options.withoutSupplierPrices ? nullptr : &views_.supplierPrices;
    if (const int16_t s = BookStockReceipt(views_.materials, views_.stock, lip, receipt, &table);
        s != st::kSuccess)
      return fail(s);
  }
  booked.gebucht = true;
  table = QStringLiteral("BPO");
  // Read again with the values of p, so that the update starts from the record as it is stored and
  // the buffer holds its other fields too.
  if (const int16_t s = ReadHeld(p); s != st::kSuccess) return fail(s);
  PositionToRecord(booked, views_.positions);
  views_.positions.SetPosition(p.position);
  if (const int16_t s = views_.positions.Update(); s != st::kSuccess) return fail(s);
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) return fail(s);
  // Only after the commit has succeeded, since until then everything could still be taken back.
  p = booked;
  return {};
}

TOrderWriteFault TProjectOrderBooking::BookWholeOrder(std::vector<TProjectOrderPosition>& positions,
                                                      const TProjectBookingOptions& options) {
  for (TProjectOrderPosition& p : positions) {
    if (!p.IsPosition()) continue;
    // RMenge is what is still missing: of 10 ordered with 4 booked, 6 are delivered now. Each
    // position is a transaction of its own.
    EnterProjectDelivery(p, p.RMenge);
    if (const TOrderWriteFault f = BookDelivery(p, options); f.Failed()) return f;
  }
  return {};
}

TOrderWriteFault TProjectOrderBooking::MarkDone(TProjectOrderPosition& p) {
  if (p.position == 0) {
    messages_.Show(MessageKind::Error, kCaption, QStringLiteral("Verbuchung nicht möglich!"));
    return {QStringLiteral("BPO"), st::kKeyNotFound};
  }
  // No transaction is needed for this single update. The copy again keeps p unchanged if the
  // record cannot be read or written.
  TProjectOrderPosition done = p;
  done.Status = kDone;
  if (const int16_t s = ReadHeld(p); s != st::kSuccess) return Fail({QStringLiteral("BPO"), s});
  PositionToRecord(done, views_.positions);
  views_.positions.SetPosition(p.position);
  if (const int16_t s = views_.positions.Update(); s != st::kSuccess)
    return Fail({QStringLiteral("BPO"), s});
  p = done;
  return {};
}

// Update writes the whole buffer, so other head fields changed before, such as the totals, are
// stored with the state.
int16_t StoreProjectOrderState(TVAccess& heads, int state) {
  heads.SetFieldValue("BStatus", int64_t(state));
  return heads.Update();
}

TOrderStateResult RecomputeOrderState(TVAccess& heads,
                                      const std::vector<TProjectOrderPosition>& positions,
                                      TInvoiceBooking& invoice, const TInvoiceSetup& setup,
                                      bool openItemsPresent) {
  TOrderStateResult r;
  // The stored state has to be read before StoreProjectOrderState overwrites it in the same
  // buffer.
  r.state = ProjectOrderState(positions, int(FieldNumber(heads, "BStatus")));
  r.status = StoreProjectOrderState(heads, r.state);
  // The invoice waits for a successful head update. On a failure state still holds the computed
  // value, so status has to be checked first.
  if (r.status != st::kSuccess || !InvoiceDue(r.state, setup.presets, openItemsPresent)) return r;
  r.invoiceRun = true;
  QString project = FieldString(heads, "KommNr");
  r.invoice = invoice.Book({}, setup, project);
  return r;
}

}  // namespace purchase
