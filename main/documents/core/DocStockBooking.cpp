/*
 * Items are first gathered in memory and then turned into database bookings. BindStockBookings
 * connects the steps through one shared item list: ResetPageAndTotals empties it, CollectStockItem
 * fills it and the two planning steps read it. The planners write no record themselves; they add
 * closures to a TDocBookingPlan, and each closure gets its table from the shared TDocStockTables
 * and answers an engine status. Cost and statistics records are searched by content first, so a
 * repeat updates the same record, whereas stock and material figures change by a difference and
 * must be booked once.
 */
#include "documents/core/DocStockBooking.h"

#include <QDate>
#include <string>
#include <utility>

#include "ControllKeys.h"
#include "VAccessText.h"
#include "btrieve_api.h"
#include "documents/core/DocBookingPlan.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocPrintParts.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace {

namespace st = btrieve::status;
using projects::fields::Real;
using projects::fields::Text;

// A single-record lock that does not wait: if another client holds the record, the read returns a
// status at once, and the booking step passes it on.
constexpr uint16_t kLock = btrieve::op::kBiasSingleNoWait;
const QString kDefaultStock = QStringLiteral("Standardlager");

void Set(TVAccess& view, std::string_view field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// Empty text gives a null character, which matches no kind below; such an item is collected but
// neither booked as material nor counted in the statistics.
QChar FirstLetter(const QString& text) {
  return text.isEmpty() ? QChar() : text.at(0);
}

// Updates the record read under a lock; a failed update lets go of the lock.
int16_t UpdateLocked(TVAccess& view) {
  const int16_t status = view.Update();
  // A successful update releases a single-record lock by itself. The result of Unlock is ignored
  // so that the caller sees why the update failed.
  if (status != st::kSuccess) view.Unlock();
  return status;
}

// Reads the material of the account under a lock: 0 found, 4 not found, else the engine's status.
int16_t ReadMaterial(TVAccess& mat, const QString& account, uint16_t lock) {
  // The view's buffer is overwritten, so fields needed from an earlier material must be copied out
  // before this call.
  mat.Clear();
  mat.SetIndexNumber(0);
  Set(mat, "M_Konto", account);
  return mat.GetEqual(lock);
}

// The physical position of the first record the key (already in the buffer) finds on index whose
// record also passes same; 0 when none. status answers the engine's last status when it is
// neither found nor not found.
template <typename Same>
uint32_t FindDuplicate(TVAccess& view, int index, Same same, int16_t& status) {
  view.SetIndexNumber(index);
  // Starts at the first key not below the one in the buffer and walks upwards without locks;
  // InsertOrUpdate reads the hit again under a lock.
  status = view.GetGreaterOrEqual();
  for (; status == st::kSuccess; status = view.GetNext()) {
    // The predicate answers 1 for a match, 0 to go on and -1 once the record lies past the keys of
    // interest. Without the -1 the search would run to the end of the file.
    const int verdict = same(view);
    if (verdict > 0) return view.Position();
    if (verdict < 0) break;
  }
  if (status == st::kEndOfFile || status == st::kKeyNotFound || status == st::kSuccess)
    status = st::kSuccess;
  return 0;
}

// Inserts the record the fill makes, or, when find gives a record already written, reads it under
// a lock and updates it with the fill.
template <typename Fill>
int16_t InsertOrUpdate(TVAccess& view, uint32_t found, Fill fill) {
  if (found == 0) {
    // After a search the buffer can still hold the last record looked at; clearing keeps its
    // values out of fields the fill does not set.
    view.Clear();
    fill(view);
    return view.Insert();
  }
  view.SetPosition(found);
  if (const int16_t status = view.GetDirect(kLock); status != st::kSuccess) return status;
  // The buffer now holds the stored record, so fields the fill leaves alone keep their values.
  fill(view);
  return UpdateLocked(view);
}

bool StatisticsOn(const TDocFirmSettings& firm, QChar kind) {
  switch (kind.unicode()) {
    case u'S':
      return firm.Stat_LEI;
    case u'M':
      return firm.Stat_MAT;
    case u'L':
      return firm.Stat_LOHN;
    case u'F':
      return firm.Stat_FRM;
    case u'G':
      return firm.Stat_GER;
    case u'X':
      return firm.Stat_SON;
    default:
      return false;
  }
}

// The stock location the combo shows: the number at its start; empty for the standard stock.
QString ChosenStockNumber(const QString& location) {
  const QString text = location.trimmed();
  if (text.isEmpty() || text == kDefaultStock) return {};
  // Taken from the untrimmed text by position, within a width of ten, so the combo text must begin
  // with the number.
  return TControllKeys::LeftJustify(location, 10).trimmed();
}

// Called anew by each planning step, so it reflects the project record as it stands in the view at
// that moment. Without that view the text fields stay empty.
TStockBookingInput InputOf(const TDocRunContext& c) {
  TStockBookingInput in;
  in.kind = c.run.Kind;
  in.projectPosition = c.run.ProjectPosition;
  in.stockLocation = c.run.StockLocation;
  if (const TVAccess* fkt = c.views.DBFKT) {
    in.customer = Text(*fkt, "Konto").trimmed();
    in.projectKey = Text(*fkt, "Key").trimmed();
    in.invoiceNo = Text(*fkt, "RechnNr").trimmed();
    in.projectDate = Text(*fkt, "Datum").trimmed();
    in.invoiceDate = Real(*fkt, "RechDate");
    // The run stored the dialog's booking date in the kind's date field.
    const QString dateField = DateFieldOfKind(c.run.Kind);
    const double day = dateField.isEmpty() ? 0 : Real(*fkt, dateField.toStdString());
    // Dates are day numbers counted from 30 December 1899, and the cast drops the time of day:
    // 33.75 becomes 33, which falls in February, month 2.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    // A missing or unusable date falls back to January, since the month becomes part of the
    // turnover field's name and must lie between 1 and 12.
    in.month = day > 0 && date.isValid() ? date.month() : 1;
  }
  return in;
}

}  // namespace

// ---- The collected items

void TDocStockItems::Clear() {
  // index_ holds positions in items_, so the two must be emptied together.
  items_.clear();
  index_.clear();
}

void TDocStockItems::Add(const QString& key, const TStockItem& item) {
  const auto it = index_.constFind(key);
  if (it != index_.constEnd()) {
    // Only the quantity adds up; texts, prices and partial number stay those of the first item.
    // Quantities 2 and 3 under one key give one item with 5 at the first one's prices.
    items_[*it].quantity += item.quantity;
    return;
  }
  // Entered before the push, while the size still equals the position the new item will take.
  index_.insert(key, items_.size());
  items_.push_back(item);
}

const TStockItem* TDocStockItems::Find(const QString& key) const {
  const auto it = index_.constFind(key);
  // The pointer leads into items_ and holds only until the next Add or Clear.
  return it == index_.constEnd() ? nullptr : &items_[*it];
}

void CollectStockItem(TDocStockItems& items, TVAccess& position, double quantity, int partialNo,
                      DocPrintParts* parts, TVAccess* partsView) {
  const QString kennung = Text(position, "KENNUNG").trimmed();
  const QString account = Text(position, "POS_KONTO");
  // Decides about the position itself only. An S or X position without an account still has its
  // parts list collected below.
  if (kennung != u"T" && !account.trimmed().isEmpty()) {
    TStockItem item;
    item.kind = FirstLetter(kennung);
    item.account = account.left(15);
    item.designation1 = Text(position, "POSBEZ1").left(40);
    item.designation2 = Text(position, "POSBEZ2").left(40);
    item.quantity = quantity;
    item.netCost = Real(position, "NETTO21");
    item.unitPrice = Real(position, "PREIS1");
    item.partialNo = partialNo;
    // The key joins kind and full account, so one account used under two kinds stays two items,
    // and accounts that differ only after the 15th character are not merged.
    items.Add(kennung + account, item);
  }
  if ((kennung != u"S" && kennung != u"X") || !parts || !partsView) return;
  // 'F' fetches the first line and 'N' each following one; the view then holds the line whose
  // fields are read in the loop.
  for (bool found = parts->NextPartsListLine(u'F'); found; found = parts->NextPartsListLine(u'N')) {
    const QString konto = Text(*partsView, "Konto");
    if (konto.trimmed().isEmpty()) continue;
    const QString art = Text(*partsView, "Art1").trimmed();
    TStockItem item;
    item.kind = FirstLetter(art);
    item.account = konto.left(15);
    item.designation1 = Text(*partsView, "Bez1").left(40);
    item.designation2 = Text(*partsView, "Bez2").left(40);
    // The line's quantity is scaled by the position's: 0.5 on the line and 4 on the position give
    // 2.
    item.quantity = Real(*partsView, "Menge1") * quantity;
    item.netCost = Real(*partsView, "Preis2_1");
    double total = 0;
    // Only the unit price is kept; the line total goes into a local variable and is dropped.
    parts->PartsListLinePrice(item.unitPrice, total);
    item.partialNo = partialNo;
    // Same key form as for positions, so a material used both directly and through a parts list
    // adds up to one item when kind and account text agree.
    items.Add(art + konto, item);
  }
}

// ---- The tables

TVAccess* TDocStockTables::View(TableId table) {
  TVAccess* view = nullptr;
  switch (table) {
    case kTableCostBooking:
      view = &bel_;
      break;
    case kTableStock:
      view = &lag_;
      break;
    case kTableMaterial:
      view = &mat_;
      break;
    case kTableSalesStatistics:
      view = &sta_;
      break;
    case kTableProject:
      view = &fkt_;
      break;
    default:
      return nullptr;
  }
  // A table is opened on first use and then reused; after a failed opening the next call tries
  // again. All bookings on one table share this view and its buffer, so each must set its own key
  // and not rely on what an earlier one left.
  if (view->Active()) return view;
  return OpenCatalogueView(controll_, table, *view) ? view : nullptr;
}

// ---- The material booking

void PlanMaterialStock(TDocBookingPlan& plan, const std::vector<TStockItem>& items,
                       const TStockBookingInput& input, const TDocFirmSettings& firm,
                       const std::shared_ptr<TDocStockTables>& tables) {
  // Cost records are planned only for the kind "Rechnung" and with the firm's setting on; stock
  // and material are booked regardless of both.
  const bool costs = firm.DirectMatNKalk && input.kind == u"Rechnung";
  // The cost dates are the project's date.
  const TFieldValue projectDay =
      vaccess_text::ParseValue(input.projectDate.toStdString(), TFieldType::ftDate);
  // Null when the project date does not parse to a day number; the month text is then empty.
  // Otherwise it has two digits, such as "03".
  const int64_t* day = std::get_if<int64_t>(&projectDay);
  const QString month =
      day ? QStringLiteral("%1").arg(QDate(1899, 12, 30).addDays(*day).month(), 2, 10, QChar(u'0'))
          : QString();
  const QString stockNumber = ChosenStockNumber(input.stockLocation);
  // Month 3 gives "Umsatzj3". This month comes from the date field of the document's kind, while
  // the cost record's month comes from the project date.
  const std::string turnoverField = "Umsatzj" + std::to_string(input.month);

  for (const TStockItem& item : items) {
    if (item.kind != u'M' || item.account.trimmed().isEmpty()) continue;
    // Items whose material is not in the catalogue are not booked.
    TVAccess* mat = tables->View(kTableMaterial);
    // Read without a lock, because planning changes nothing. The needed fields are copied out
    // right after, since the next item and the later bookings reuse the same buffer.
    if (!mat || ReadMaterial(*mat, item.account, 0) != st::kSuccess) continue;
    const QString materialNo = Text(*mat, "M_Konto");
    const QString storage = Text(*mat, "LagerPlatz");
    const QString text1 = Text(*mat, "Bezeichn");
    const QString text2 = Text(*mat, "Bez2");

    if (costs) {
      plan.Add(QStringLiteral("BEL"), QStringLiteral("Nachkalkulation ") + item.account,
               [tables, item, input, projectDay, month, text1, text2]() -> int16_t {
                 TVAccess* bel = tables->View(kTableCostBooking);
                 if (!bel) return st::kFileNotOpen;
                 bel->Clear();
                 Set(*bel, "BelegNr", input.invoiceNo);
                 Set(*bel, "ProjektNr", input.projectKey);
                 Set(*bel, "KontoNr", item.account);
                 // Read back from the buffer so that the search compares values in the form and
                 // length the fields hold; a longer input would otherwise never equal its stored
                 // copy.
                 const QString belegNr = Text(*bel, "BelegNr").trimmed();
                 const QString projektNr = Text(*bel, "ProjektNr").trimmed();
                 const QString kontoNr = Text(*bel, "KontoNr").trimmed();
                 int16_t status = 0;
                 const uint32_t found = FindDuplicate(
                     *bel, 3,
                     [&](TVAccess& v) {
                       // The search ends with the first other document number; other projects,
                       // kinds or accounts under the same number are just passed over.
                       if (Text(v, "BelegNr").trimmed() != belegNr) return -1;
                       return Text(v, "ProjektNr").trimmed() == projektNr &&
                                      Text(v, "Kennung").trimmed() == u"M" &&
                                      Text(v, "KontoNr").trimmed() == kontoNr
                                  ? 1
                                  : 0;
                     },
                     status);
                 if (status != st::kSuccess) return status;
                 return InsertOrUpdate(*bel, found, [&](TVAccess& v) {
                   Set(v, "KundenNr", input.customer);
                   Set(v, "ProjektNr", input.projectKey);
                   Set(v, "BelegNr", input.invoiceNo);
                   Set(v, "Monat", month);
                   for (const char* field : {"Datum", "BuchDatum", "AnlageDatum"})
                     v.SetFieldValue(field, projectDay);
                   Set(v, "Kostenstelle", QString());
                   Set(v, "PositionsNr", QString());
                   // The first text is at most 40 characters, so the cut at 41 keeps the blank:
                   // "Rohr" and "DN 20" give "Rohr DN 20", and the whole is at most 81 long.
                   Set(v, "PosBez",
                       (item.designation1 + u' ').left(41) + item.designation2.left(40));
                   v.SetFieldValue("Zeitgebucht", int64_t(1));
                   Set(v, "Kennung", QStringLiteral("M"));
                   Set(v, "KontoNr", item.account);
                   Set(v, "KtoBez1", text1);
                   Set(v, "KtoBez2", text2);
                   v.SetFieldValue("Menge", item.quantity);
                   v.SetFieldValue("EinzelPreis", item.netCost);
                   v.SetFieldValue("GesamtPreis", item.quantity * item.netCost);
                   v.SetFieldValue("ZulProz", 0.0);
                   v.SetFieldValue("Zulage", 0.0);
                   Set(v, "BelegBez", QString());
                   Set(v, "FibuKonto", QString());
                 });
               });
    }

    plan.Add(QStringLiteral("LAG"), QStringLiteral("Lager ") + item.account,
             [tables, materialNo, storage, stockNumber, quantity = item.quantity]() -> int16_t {
               TVAccess* lag = tables->View(kTableStock);
               if (!lag) return st::kFileNotOpen;
               const auto read = [&](const QString& number) {
                 lag->Clear();
                 lag->SetIndexNumber(3);
                 Set(*lag, "L_KONTO", materialNo);
                 Set(*lag, "LAGERNR", number);
                 return lag->GetEqual(kLock);
               };
               // The chosen stock is tried first, then the material's own storage place. Only "not
               // found" leads on to the second; a lock conflict or other error ends the booking
               // with its status.
               int16_t status = stockNumber.isEmpty() ? st::kKeyNotFound : read(stockNumber);
               if (status == st::kKeyNotFound) status = read(storage);
               // Without a stock record only the material's stock falls.
               if (status == st::kKeyNotFound) return st::kSuccess;
               if (status != st::kSuccess) return status;
               // Outflow rises and both stock figures fall by the same quantity: with 4 booked,
               // ABGANG 10 becomes 14 and VERBESTAND 50 becomes 46.
               lag->SetFieldValue("ABGANG", Real(*lag, "ABGANG") + quantity);
               lag->SetFieldValue("VERBESTAND", Real(*lag, "VERBESTAND") - quantity);
               lag->SetFieldValue("LAGERMENGE", Real(*lag, "LAGERMENGE") - quantity);
               return UpdateLocked(*lag);
             });

    plan.Add(QStringLiteral("MAT"), QStringLiteral("Material ") + item.account,
             [tables, materialNo, turnoverField, item]() -> int16_t {
               TVAccess* mat = tables->View(kTableMaterial);
               if (!mat) return st::kFileNotOpen;
               // Read again under a lock, since the record may have changed or vanished since
               // planning; a vanished material counts as success, so the plan can go on.
               const int16_t status = ReadMaterial(*mat, materialNo, kLock);
               if (status == st::kKeyNotFound) return st::kSuccess;
               if (status != st::kSuccess) return status;
               mat->SetFieldValue("Umsatzmenge", Real(*mat, "Umsatzmenge") + item.quantity);
               // The amount is rounded before it is added: 3 pieces at 2.333 add 7.00. The total
               // in the cost record above is left unrounded.
               mat->SetFieldValue(
                   turnoverField,
                   Real(*mat, turnoverField) + TControllKeys::Round2(item.quantity * item.netCost));
               mat->SetFieldValue("Lagermenge", Real(*mat, "Lagermenge") - item.quantity);
               return UpdateLocked(*mat);
             });
  }
}

// ---- The statistics booking

void PlanSalesStatistics(TDocBookingPlan& plan, const std::vector<TStockItem>& items,
                         const TStockBookingInput& input, const TDocFirmSettings& firm,
                         const std::shared_ptr<TDocStockTables>& tables) {
  for (const TStockItem& item : items) {
    // Each kind has its own switch in the firm settings, and an unknown kind counts as off.
    if (item.account.trimmed().isEmpty() || !StatisticsOn(firm, item.kind)) continue;
    plan.Add(QStringLiteral("STA"),
             QStringLiteral("Statistik %1 %2").arg(QString(item.kind), item.account),
             [tables, item, input]() -> int16_t {
               TVAccess* sta = tables->View(kTableSalesStatistics);
               if (!sta) return st::kFileNotOpen;
               sta->Clear();
               Set(*sta, "Konto", item.account);
               sta->SetFieldValue("Datum", input.invoiceDate);
               Set(*sta, "DebKonto", input.customer);
               Set(*sta, "KommNr", input.projectKey);
               // The key fields as the record holds them (cut to their sizes).
               const QString konto = Text(*sta, "Konto").trimmed();
               const QString debKonto = Text(*sta, "DebKonto").trimmed();
               const QString kommNr = Text(*sta, "KommNr").trimmed();
               const QString art(item.kind);
               int16_t status = 0;
               const uint32_t found = FindDuplicate(
                   *sta, 0,
                   [&](TVAccess& v) {
                     if (Text(v, "Konto").trimmed() != konto ||
                         Real(v, "Datum") != input.invoiceDate ||
                         Text(v, "DebKonto").trimmed() != debKonto ||
                         Text(v, "KommNr").trimmed() != kommNr)
                       return -1;
                     // Partial number and kind do not end the search: records of other partial
                     // invoices with the same account, date, customer and project are passed over
                     // until the right one comes.
                     return projects::fields::Whole(v, "TRNummer") == item.partialNo &&
                                    Text(v, "Art").trimmed() == art
                                ? 1
                                : 0;
                   },
                   status);
               if (status != st::kSuccess) return status;
               return InsertOrUpdate(*sta, found, [&](TVAccess& v) {
                 Set(v, "Konto", item.account);
                 Set(v, "DebKonto", input.customer);
                 v.SetFieldValue("Datum", input.invoiceDate);
                 Set(v, "KommNr", input.projectKey);
                 v.SetFieldValue("TRNummer", int64_t(item.partialNo));
                 Set(v, "Art", art);
                 Set(v, "Bez1", item.designation1);
                 Set(v, "Bez2", item.designation2);
                 v.SetFieldValue("Menge", item.quantity);
                 v.SetFieldValue("EP", item.unitPrice);
               });
             });
  }
  // Added once after the loop, even if no item qualified, so the project is marked in every
  // planned statistics run, following the item bookings in the plan.
  plan.Add(QStringLiteral("FKT"), QStringLiteral("Projekt %1: Statistik").arg(input.projectKey),
           [tables, position = input.projectPosition]() -> int16_t {
             TVAccess* fkt = tables->View(kTableProject);
             if (!fkt) return st::kFileNotOpen;
             // The project is fetched by its physical position, taken when the step was planned,
             // and read under a lock before the flag is set.
             fkt->SetPosition(position);
             if (const int16_t status = fkt->GetDirect(kLock); status != st::kSuccess)
               return status;
             fkt->SetFieldValue("Statistik", true);
             return UpdateLocked(*fkt);
           });
}

// ---- Binding

void BindStockBookings(TDocBindTarget& target) {
  // The steps below capture this context by reference, so it must outlive them; in return they see
  // the run's flags as they are when called, not as they were at binding.
  TDocRunContext& c = target.context;
  auto items = std::make_shared<TDocStockItems>();
  auto tables = std::make_shared<TDocStockTables>(c.controll);
  target.keep.push_back(items);
  target.keep.push_back(tables);

  // Every run collects anew.
  target.steps.ResetPageAndTotals = [previous = std::move(target.steps.ResetPageAndTotals), items] {
    if (previous) previous();
    items->Clear();
  };
  target.steps.CollectStockItem = [&c, items](TVAccess& position, double quantity) {
    // Nothing is gathered in the archive pass, or when neither booking is wanted. One wanted
    // booking is enough, because both planners draw on the same list.
    if (c.run.ArchivePass || !(c.run.BookMaterial || c.run.BookStatistics)) return;
    CollectStockItem(*items, position, quantity, c.run.PartialNo, c.parts, c.views.DBSTK);
  };
  target.steps.PlanMaterialStock = [&c, items, tables](TDocBookingPlan& plan) {
    // The flags are tested again, since the list may have been filled for the statistics alone.
    if (c.run.ArchivePass || !c.run.BookMaterial) return;
    PlanMaterialStock(plan, items->Items(), InputOf(c), c.firm, tables);
  };
  target.steps.PlanSalesStatistics = [&c, items, tables](TDocBookingPlan& plan) {
    if (c.run.ArchivePass || !c.run.BookStatistics) return;
    PlanSalesStatistics(plan, items->Items(), InputOf(c), c.firm, tables);
  };
}

}  // namespace print
