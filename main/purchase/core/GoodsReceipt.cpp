/*
 * Books a delivery against one purchase-order row and carries it into job costing, stock figures
 * and prices. BookPosition runs the whole of it in one engine transaction: it locks the stored
 * position, changes the row in memory, lets BookCosts, BookStock or UpdatePurchasePrice write the
 * dependent tables, and stores the position last. The steps answer with an engine status and leave
 * the name of the table at hand in Pending, so that a failure aborts the transaction, restores the
 * row and can say where it happened. Master records that are not found end a step with success.
 * The free functions hold the arithmetic and the head's delivery state, which StoreDeliveryState
 * writes apart from BookPosition.
 */
#include "purchase/core/GoodsReceipt.h"

#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/MaterialPrices.h"
#include "masterdata/core/StockFigures.h"

namespace purchase {

namespace st = btrieve::status;
namespace op = btrieve::op;

namespace {

// The engine's answer when a no-wait lock meets a record that is held elsewhere.
constexpr int16_t kLocked = 84;

QString Caption() {
  return QStringLiteral("Bestellung");
}

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// A BEL fault shows the bare status; the other tables go through OrderWriteFaultText, and only
// there is the hint about the other workstation added.
QString FaultText(const TOrderWriteFault& fault) {
  const QString lead = QStringLiteral("Die Lieferung wurde nicht gebucht.");
  if (fault.table == QLatin1String("BEL"))
    return lead + QStringLiteral("\r\nStat:") + QString::number(fault.status);
  QString text = OrderWriteFaultText(lead, fault);
  if (fault.status == kLocked)
    text += QStringLiteral("\r\nDer Datensatz wird an einem anderen Arbeitsplatz bearbeitet.");
  return text;
}

}  // namespace

// Callers turn these two statuses into success, so a missing material, stock or supplier price
// record does not stop a delivery, while a lock or any other error does.
bool NotThere(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// Reads a record by key and locks it without waiting: if it is held elsewhere, the call returns a
// status at once instead of blocking inside the transaction. Clear comes first so that no value of
// the previous record remains in the view when the key fields are set.
int16_t HeldRead(TVAccess& view, int key,
                 std::initializer_list<std::pair<const char*, QString>> fields) {
  view.Clear();
  view.SetIndexNumber(key);
  for (const auto& [field, value] : fields) SetText(view, field, value);
  return view.GetEqual(op::kBiasSingleNoWait);
}

// Rabatt is a percentage: 50 with a Rabatt of 10 gives 45.
double NetUnitPrice(const TOrderRow& row) {
  return row.EPreis - row.EPreis * row.Rabatt / 100;
}

// BookPosition books a delivered quantity only while gebucht is false, so a newly entered quantity
// has to clear it.
void EnterDelivered(TOrderRow& row, double quantity) {
  row.LMenge = quantity;
  row.gebucht = false;
}

// Adds to what is booked already. With 10 ordered and 4 booked, a delivery of 6 gives booked 10,
// rest 0 and kDelivered; a delivery of 3 gives booked 7, rest 3 and kPartlyDelivered. The rest is
// compared with a tolerance because sums of doubles seldom hit 0 exactly. If nothing is booked and
// nothing delivered, state keeps its value.
void ApplyDeliveryQuantities(double ordered, double delivered, double& booked, double& rest,
                             int& state) {
  booked += delivered;
  rest = ordered - booked;
  if (std::abs(rest) < masterdata::stock::kZeroQuantity)
    state = kDelivered;
  else if (booked > 0 && rest != ordered)
    state = kPartlyDelivered;
}

void ApplyDelivery(TOrderRow& row) {
  ApplyDeliveryQuantities(row.BMenge, row.LMenge, row.BuchMenge, row.Rueckstand, row.Status);
}

// Works on a copy and writes nothing. No change comes back when the quantity f is 0 or the price p
// equals the stored one; s is the stock that goes into the average.
std::optional<TPriceChange> PriceChangeOf(const TMaterialPrices& material, double p, double f,
                                          double s, bool listPrice, bool discount) {
  if (f == 0 || material.einkauf == p) return std::nullopt;
  TPriceChange change;
  TMaterialPrices& m = change.material;
  m = material;
  // The average needs the old purchase price, so it is formed before einkauf is overwritten.
  m.einkaufD = masterdata::stock::MovingAverage(s, f, material.einkaufD, p, material.einkauf);
  m.einkauf = p;
  double v = 0;
  if (p == 0) {
    m.verkauf = 0;
  } else if (listPrice) {
    v = masterdata::prices::ListFromPurchase(p, m.rabatt1, m.rabatt2);
    m.verkauf = v;
  } else if (discount) {
    // Here the list price stays and rabatt1 is derived from it. With verkauf 200, p 100 and
    // rabatt2 10, e is 110 and rabatt1 becomes 100 - 110 * 100 / 200 = 45. A list price of 0 gives
    // 0 rather than a division by zero.
    v = m.verkauf;
    const double e = m.rabatt2 != 0 ? p + m.rabatt2 * p / 100 : p;
    m.rabatt1 = v != 0 ? 100 - e * 100 / v : 0;
  }
  if (m.rabatt1 == 100 || m.rabatt2 == 100) v = 0;
  change.supplierList = v;
  return change;
}

// Rows without a record do not count. A row is finished when its status is kDone or its rest is
// practically 0, otherwise open. One finished and one untouched row give kDone, finished rows
// alone give kDelivered; if there are only untouched rows, or none that count, the stored state
// comes back.
int DeliveryState(const std::vector<TOrderRow>& rows, int stored) {
  bool open = false, finished = false, partly = false;
  for (const TOrderRow& row : rows) {
    if (row.position == 0) continue;
    if (row.Status == kDone || std::abs(row.Rueckstand) < masterdata::stock::kZeroQuantity) {
      finished = true;
      continue;
    }
    open = true;
    if (row.Rueckstand != row.BMenge) partly = true;
  }
  if (partly || (open && finished)) return kDone;
  if (finished && !open) return kDelivered;
  return stored;
}

// The heads view must stand on the order's head, since BStatus is read from and written to its
// current record. An empty result means the update failed and the user has been told.
std::optional<int> StoreDeliveryState(TVAccess& heads, const std::vector<TOrderRow>& rows,
                                      MessageService& messages) {
  const int state = DeliveryState(rows, int(FieldNumber(heads, "BStatus")));
  heads.SetFieldValue("BStatus", int64_t(state));
  if (const int16_t s = heads.Update(); s != st::kSuccess) {
    messages.Show(MessageKind::Error, Caption(),
                  OrderWriteFaultText(QStringLiteral("Der Lieferstatus wurde nicht gespeichert."),
                                      {QStringLiteral("BKO"), s}));
    return std::nullopt;
  }
  return state;
}

// Only a fully delivered order qualifies; openItemsPresent matters only when the openItems preset
// is on.
bool InvoiceDue(int state, const TBookingPresets& presets, bool openItemsPresent) {
  return state == kDelivered &&
         (presets.jobCosting == TBookingPresets::Total || (presets.openItems && openItemsPresent));
}

// What one booking touched, so that a failure can say where.
struct TGoodsReceipt::Pending {
  // Set ahead of each table's access, because the failure message names whatever stands here.
  QString table;
  QStringList notices;
};

TGoodsReceipt::TGoodsReceipt(TReceiptViews views, TCostJournal& costs, MessageService& messages)
    : views_(views), costs_(costs), messages_(messages) {}

// An empty fault means success, or a row without a record. On failure the row is back as it was on
// entry and the message has already been shown, so the caller need not show another.
TOrderWriteFault TGoodsReceipt::BookPosition(TOrderRow& row, int rowNumber, int column,
                                             int workMode, const TReceiptOptions& options) {
  // A row without a record has nothing to book against; the editor keeps it in memory.
  if (row.position == 0) return {};
  // ApplyDelivery and RecalcRowTotal change the row before the writes are certain; without this
  // copy a failed booking would leave quantities in the editor that the file does not have, and a
  // second try would add the delivery twice.
  const TOrderRow before = row;
  Pending pending;
  // Notices wait until the transaction has ended, so that no box keeps the records locked.
  const auto notify = [&] {
    for (const QString& notice : pending.notices)
      messages_.Show(MessageKind::Information, Caption(), notice);
  };
  // The abort comes before the boxes so that the locks are gone while the user reads them.
  const auto fail = [&](TVAccessTransaction& transaction, int16_t status) {
    transaction.Abort();
    row = before;
    notify();
    const TOrderWriteFault fault{pending.table, status};
    messages_.Show(MessageKind::Error, Caption(), FaultText(fault));
    return fault;
  };

  TVAccessTransaction transaction;
  pending.table = QStringLiteral("BPO");
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return fail(transaction, s);

  // The position is read by its physical address and locked, so that no other workstation changes
  // it before the update below.
  TVAccess& positions = views_.positions;
  positions.Clear();
  positions.SetPosition(row.position);
  if (const int16_t s = positions.GetDirect(op::kBiasSingleNoWait); s != st::kSuccess)
    return fail(transaction, s);
  // Another record at the same place (the position deleted and its space reused) counts as gone.
  if (FieldString(positions, "BestellNr") != row.BestellNr.trimmed() ||
      (row.Counter != 0 && int(FieldNumber(positions, "Counter")) != row.Counter))
    return fail(transaction, st::kKeyNotFound);

  const bool drop = options.head.dropShipment;
  // gebucht keeps a delivery from being booked twice. In any other mode or column, and for a row
  // already booked, the row is just stored.
  if (workMode == kBookingMode && column == kDeliveredColumn && !row.gebucht) {
    ApplyDelivery(row);
    // A drop shipment goes to job costing whatever the preset says, provided the row has a KommNr,
    // and never to stock, as the goods do not pass through it.
    if (!row.KommNr.trimmed().isEmpty() &&
        (options.presets.jobCosting == TBookingPresets::Positions || drop)) {
      if (const int16_t s = BookCosts(row, options, pending); s != st::kSuccess)
        return fail(transaction, s);
    }
    if (!drop && options.presets.stockBooking) {
      if (const int16_t s = BookStock(row, options, pending); s != st::kSuccess)
        return fail(transaction, s);
    }
    row.gebucht = true;
  } else if (workMode == kBookingMode && column == kUnitPriceColumn) {
    RecalcRowTotal(row);
    if (!drop && options.newPurchasePrice) {
      if (const int16_t s = UpdatePurchasePrice(row, options, pending); s != st::kSuccess)
        return fail(transaction, s);
    }
  }

  pending.table = QStringLiteral("BPO");
  // The address is taken before RowToRecord fills the view and set again before the update, so
  // that the write is aimed at the record locked above.
  const uint32_t position = positions.Position();
  // A row whose Counter is still 0 is stored under its row number.
  RowToRecord(row, row.Counter != 0 ? row.Counter : rowNumber, options.head, positions);
  SetText(positions, "gebucht", row.gebucht ? QStringLiteral("True") : QStringLiteral("False"));
  positions.SetPosition(position);
  if (const int16_t s = positions.Update(); s != st::kSuccess) return fail(transaction, s);
  // A failed commit takes the same way out as a failed write, restored row included.
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) return fail(transaction, s);
  notify();
  return {};
}

// Remembers the last project found, so that consecutive rows of one project cost a single read. On
// such a hit the projects view is not moved. Any status but success counts as not found, and a
// failed search leaves the remembered project alone.
std::optional<QString> TGoodsReceipt::FindProject(const QString& number) {
  const QString key = TControllKeys::LeftJustify(number, 10);
  if (key.trimmed() == lastProject_.trimmed() && !lastProject_.trimmed().isEmpty()) return key;
  TVAccess& projects = views_.projects;
  projects.Clear();
  projects.SetIndexNumber(6);
  SetText(projects, "KEY", key);
  if (projects.GetEqual() != st::kSuccess) return std::nullopt;
  lastProject_ = key;
  return key;
}

// Writes one cost record for the delivered quantity. A quantity of 0 or an unknown project returns
// success, so the rest of the delivery is still booked; the unknown project leaves a notice for
// later.
int16_t TGoodsReceipt::BookCosts(const TOrderRow& row, const TReceiptOptions& options,
                                 Pending& pending) {
  if (row.LMenge == 0) return st::kSuccess;
  pending.table = QStringLiteral("FKT");
  if (!FindProject(row.KommNr)) {
    pending.notices << QStringLiteral("Projekt: ") + row.KommNr +
                           QStringLiteral(
                               " nicht gefunden\rBuchung in die Nachkalkulation nicht "
                               "möglich!");
    return st::kSuccess;
  }
  TCostRecord r;
  r.KundenNr = row.DebNr;
  r.ProjektNr = row.KommNr;
  r.BelegNr = row.BestellNr;
  r.BelegBez = QStringLiteral("Bestellbuchung");
  r.Datum = options.today;
  r.Monat = masterdata::MonthText(options.today);
  r.Kennung = QStringLiteral("M");
  r.KontoNr = row.ArtikelNr;
  // The text is split at its first carriage return: "Ventil\rDN 50" gives KtoBez1 "Ventil" and
  // KtoBez2 "DN 50". Trimming also removes the line feed of a CR LF pair.
  if (const qsizetype cr = row.Bez.indexOf(u'\r'); cr < 0) {
    r.KtoBez1 = row.Bez;
  } else {
    r.KtoBez1 = row.Bez.left(cr);
    r.KtoBez2 = row.Bez.mid(cr + 1).trimmed();
  }
  r.FibuKonto = row.LieferantNr.left(8);
  r.Kostenstelle = options.presets.costCentreNumber;
  r.KostStBez = options.presets.costCentreName;
  r.PositionsNr = row.PosNr;

  pending.table = QStringLiteral("LTP");
  // Looks up the project position only for its description; if the read fails, the record is
  // booked without PosBez. The key parts are justified to fixed widths because the engine compares
  // keys byte by byte.
  TVAccess& lines = views_.projectPositions;
  lines.Clear();
  lines.SetIndexNumber(0);
  SetText(lines, "KZ", QStringLiteral("P"));
  lines.SetFieldValue("ART", int64_t(0));
  SetText(lines, "KOMMNR", TControllKeys::LeftJustify(row.KommNr, 10));
  SetText(lines, "LOSNR", TControllKeys::JustifyKey(row.LosNr, 2));
  SetText(lines, "TITELNR", TControllKeys::JustifyKey(row.TitelNr, 10));
  SetText(lines, "POSNR", TControllKeys::JustifyKey(row.PosNr, 10));
  if (lines.GetEqual() == st::kSuccess) r.PosBez = FieldString(lines, "POSBEZ1");

  r.Zeit = 0;
  r.Menge = row.LMenge;
  // Costs use the price after discount: 4 pieces at 50 with a Rabatt of 10 are booked as 45 each
  // and 180 in total.
  r.EinzelPreis = NetUnitPrice(row);
  r.GesamtPreis = r.EinzelPreis * row.LMenge;
  pending.table = QStringLiteral("BEL");
  return costs_.Book(r);
}

// A null supplier price view tells the functions below to leave that table alone. The address of
// pending.table goes along so that the failing table is still known here.
int16_t TGoodsReceipt::BookStock(const TOrderRow& row, const TReceiptOptions& options,
                                 Pending& pending) {
  TStockReceipt receipt;
  receipt.article = row.ArtikelNr;
  receipt.quantity = row.LMenge;
  receipt.unitPrice = row.EPreis;
  receipt.purchasePrice = NetUnitPrice(row);
  receipt.newPurchasePrice = options.newPurchasePrice;
  receipt.discount = options.discount;
  receipt.listPrice = options.listPrice;
  TVAccess* lip = options.withoutSupplierPrices ? nullptr : &views_.supplierPrices;
  return BookStockReceipt(views_.materials, views_.stock, lip, receipt, &pending.table);
}

// Adds a receipt to the material and then to its stock record. It opens no transaction itself: the
// material is already written when the stock record is read, so only a transaction of the caller
// can undo it if that second part fails. An unknown article posts nothing and returns success.
int16_t BookStockReceipt(TVAccess& mat, TVAccess& lag, TVAccess* lip, const TStockReceipt& receipt,
                         QString* table) {
  const auto at = [table](const char* name) {
    if (table) *table = QString::fromLatin1(name);
  };
  at("MAT");
  if (const int16_t s = HeldRead(mat, 0, {{"M_Konto", receipt.article}}); s != st::kSuccess)
    return NotThere(s) ? st::kSuccess : s;
  // Both old values are read before the fields are set, as the average and the price comparison
  // depend on them.
  const double einkauf = FieldNumber(mat, "Einkauf");
  const double lagermenge = FieldNumber(mat, "Lagermenge");
  mat.SetFieldValue("EinkaufD", masterdata::stock::MovingAverage(lagermenge, receipt.quantity,
                                                                 FieldNumber(mat, "EinkaufD"),
                                                                 receipt.unitPrice, einkauf));
  mat.SetFieldValue("Lagermenge", lagermenge + receipt.quantity);
  if (einkauf != receipt.unitPrice && receipt.newPurchasePrice) {
    mat.SetFieldValue("Einkauf", receipt.purchasePrice);
    at("LIP");
    // The new Einkauf must be in the view by now, since both functions calculate from it. They
    // change the material only in memory; the update below stores it. When both options are set,
    // discount wins here.
    int16_t s = st::kSuccess;
    if (receipt.discount)
      s = RecalcMaterialDiscount(mat, lip);
    else if (receipt.listPrice)
      s = RecalcMaterialListPrice(mat, lip);
    if (s != st::kSuccess) return s;
  }
  at("MAT");
  if (const int16_t s = mat.Update(); s != st::kSuccess) return s;

  at("LAG");
  // The keys come from the material record still in the view. If there is no stock record for that
  // storage place, the receipt ends here with the material updated.
  if (const int16_t s = HeldRead(
          lag, 3,
          {{"L_KONTO", FieldString(mat, "M_Konto")}, {"LAGERNR", FieldString(mat, "LagerPlatz")}});
      s != st::kSuccess)
    return NotThere(s) ? st::kSuccess : s;
  for (const char* field : {"ZUGANG", "VERBESTAND", "LAGERMENGE"})
    lag.SetFieldValue(field, FieldNumber(lag, field) + receipt.quantity);
  return lag.Update();
}

// Runs when the unit price is edited, and leaves the stock quantities alone. A delivered quantity
// of 0 or an unchanged price writes nothing, because PriceChangeOf then returns no change.
int16_t TGoodsReceipt::UpdatePurchasePrice(const TOrderRow& row, const TReceiptOptions& options,
                                           Pending& pending) {
  pending.table = QStringLiteral("MAT");
  TVAccess& mat = views_.materials;
  if (const int16_t s = HeldRead(mat, 0, {{"M_Konto", row.ArtikelNr}}); s != st::kSuccess)
    return NotThere(s) ? st::kSuccess : s;
  const QString article = FieldString(mat, "M_Konto");
  pending.table = QStringLiteral("LAG");
  const double total = masterdata::stock::StockTotal(views_.stock, article);
  const TMaterialPrices read{FieldNumber(mat, "Einkauf"), FieldNumber(mat, "EinkaufD"),
                             FieldNumber(mat, "Verkauf"), FieldNumber(mat, "Rabatt1"),
                             FieldNumber(mat, "Rabatt2")};
  const double p = NetUnitPrice(row);
  const auto change =
      PriceChangeOf(read, p, row.LMenge, total, options.listPrice, options.discount);
  if (!change) return st::kSuccess;
  const TMaterialPrices& m = change->material;
  // Rabatt2 is not written back, as PriceChangeOf only reads it.
  mat.SetFieldValue("Einkauf", m.einkauf);
  mat.SetFieldValue("EinkaufD", m.einkaufD);
  mat.SetFieldValue("Verkauf", m.verkauf);
  mat.SetFieldValue("Rabatt1", m.rabatt1);
  pending.table = QStringLiteral("MAT");
  if (const int16_t s = mat.Update(); s != st::kSuccess) return s;
  if (options.withoutSupplierPrices) return st::kSuccess;

  pending.table = QStringLiteral("LIP");
  TVAccess& lip = views_.supplierPrices;
  // This is the price record of the supplier on the order row, whereas WriteMainSupplierPrice uses
  // the supplier named in the material.
  if (const int16_t s = HeldRead(lip, 0, {{"P_Konto", article}, {"LifNr", row.LieferantNr}});
      s != st::kSuccess)
    return NotThere(s) ? st::kSuccess : s;
  lip.SetFieldValue("EK", p);
  lip.SetFieldValue("VK", change->supplierList);
  lip.SetFieldValue("Rab1", m.rabatt1);
  lip.SetFieldValue("Rab2", m.rabatt2);
  return lip.Update();
}

// Derives Rabatt1 from the two prices: Einkauf 80 and Verkauf 100 give 20. If either is 0, neither
// the discount nor the supplier price is touched. The caller has to update the material
// afterwards.
int16_t RecalcMaterialDiscount(TVAccess& mat, TVAccess* lip) {
  const double einkauf = FieldNumber(mat, "Einkauf");
  const double verkauf = FieldNumber(mat, "Verkauf");
  if (einkauf == 0 || verkauf == 0) return st::kSuccess;
  mat.SetFieldValue("Rabatt1", TControllKeys::RoundReal((1 - einkauf / verkauf) * 100, 7));
  return WriteMainSupplierPrice(mat, lip);
}

// The counterpart of RecalcMaterialDiscount: the discounts stay and Verkauf follows from them.
// Verkauf is set before WriteMainSupplierPrice, which copies it from the view; if that fails,
// KalkEk and Werks_Einkauf1 are not calculated. The material itself is left for the caller to
// update.
int16_t RecalcMaterialListPrice(TVAccess& mat, TVAccess* lip) {
  const double einkauf = FieldNumber(mat, "Einkauf");
  mat.SetFieldValue("Verkauf",
                    masterdata::prices::ListFromPurchase(einkauf, FieldNumber(mat, "Rabatt1"),
                                                         FieldNumber(mat, "Rabatt2")));
  if (const int16_t s = WriteMainSupplierPrice(mat, lip); s != st::kSuccess) return s;
  const std::array<double, 4> factors{
      FieldNumber(mat, "Zus_Faktor1"), FieldNumber(mat, "Zus_Faktor2"),
      FieldNumber(mat, "Zus_Faktor3"), FieldNumber(mat, "Zus_Faktor4")};
  // A calculation factor of 0 would make the calculated price 0: it counts as 1, as everywhere.
  mat.SetFieldValue(
      "KalkEk", masterdata::prices::Surcharges(einkauf, factors, FieldNumber(mat, "M_GemKosten"),
                                               FieldNumber(mat, "KalkFaktor"))
                    .kalkEk);
  // Purchase price per unit of weight, 250 at weight 50 giving 5; a 0 on either side keeps the old
  // value.
  const double weight = FieldNumber(mat, "Werks_Gewicht1");
  if (weight != 0 && einkauf != 0) mat.SetFieldValue("Werks_Einkauf1", einkauf / weight);
  return st::kSuccess;
}

// Copies prices from the material view, including values not yet stored, into the record of the
// material's own supplier. With no view, no supplier or no such record there is nothing to do,
// which counts as success; a record is updated, never created.
int16_t WriteMainSupplierPrice(TVAccess& mat, TVAccess* lip) {
  const QString supplier = FieldString(mat, "LiefNr");
  if (!lip || supplier.isEmpty()) return st::kSuccess;
  if (const int16_t s =
          HeldRead(*lip, 0, {{"P_Konto", FieldString(mat, "M_Konto")}, {"LifNr", supplier}});
      s != st::kSuccess)
    return NotThere(s) ? st::kSuccess : s;
  if (FieldString(*lip, "LifNr") != supplier) return st::kSuccess;
  SetText(*lip, "Bez", FieldString(mat, "Bezeichn"));
  lip->SetFieldValue("VK", FieldNumber(mat, "Verkauf"));
  lip->SetFieldValue("EK", FieldNumber(mat, "Einkauf"));
  lip->SetFieldValue("WerksPreis", FieldNumber(mat, "Werkpreis"));
  lip->SetFieldValue("Rab1", FieldNumber(mat, "Rabatt1"));
  lip->SetFieldValue("Rab2", FieldNumber(mat, "Rabatt2"));
  // A price unit of 0 is stored as 1, so that a price divided by it stays usable.
  const double unit = FieldNumber(mat, "Preiseinheit");
  lip->SetFieldValue("PreisEinh", unit == 0 ? 1.0 : unit);
  SetText(*lip, "Name", FieldString(mat, "LiefName"));
  return lip->Update();
}

}  // namespace purchase
