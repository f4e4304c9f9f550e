/*
 * Books receipts, issues, counts and transfers on stock records (LAG) and materials (MAT) through
 * the caller's view buffers. Most single bookings go through Book: it opens a transaction, reads
 * under no-wait locks, lets the passed change edit the buffers, has Refresh recompute values and
 * total, then commits, unlocks and reports. The two inventory runs first collect positions without
 * locks, then lock and store record by record in batches. As a view has one buffer, a value needed
 * later must be taken before the next read on it.
 */
#include "purchase/core/StockBooking.h"

#include <QLocale>
#include <memory>
#include <utility>
#include <vector>

#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/StockFigures.h"
#include "purchase/core/GoodsReceipt.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;
namespace op = btrieve::op;

namespace {

constexpr int16_t kLockError = 81;

// Tells a busy record from a real failure: a single booking then names the record as being worked
// on, while the inventory runs list it and go on.
bool HeldElsewhere(int16_t status) {
  return status == kLockError || status == st::kRecordLocked;
}

QString Caption() {
  return QStringLiteral("Lagerbuchung");
}

QString StoreName(const QString& article, const QString& store) {
  return QStringLiteral("Lager: ") + article.trimmed() + QStringLiteral(" / ") + store.trimmed();
}

QString MaterialName(const QString& article) {
  return QStringLiteral("Material: ") + article.trimmed();
}

QString Text(const TVAccess& view, const char* field) {
  return FieldString(view, field);
}

bool SameArticle(const TVAccess& lag, const QString& article) {
  return Text(lag, "L_KONTO").compare(article.trimmed(), Qt::CaseInsensitive) == 0;
}

QString DateText(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A stock record in the count list's order, remembered so that each can be read again under the
// lock while the walk itself takes none.
struct TStoreRef {
  uint32_t position = 0;
  QString article;
  QString store;
};

// Every stock record in key-1 order (the article's stores grouped) that passes filter.
std::vector<TStoreRef> StoresInKeyOrder(TVAccess& lag,
                                        const std::function<bool(const TVAccess&)>& filter,
                                        int16_t& status) {
  std::vector<TStoreRef> refs;
  lag.Clear();
  lag.SetIndexNumber(1);
  // End of file is the normal end and becomes success below. Any other status goes back to the
  // caller, and both inventory runs then stop before changing anything.
  for (status = lag.GetFirst(); status == st::kSuccess; status = lag.GetNext())
    if (!filter || filter(lag))
      refs.push_back({lag.Position(), Text(lag, "L_KONTO"), Text(lag, "LAGERNR")});
  if (status == st::kEndOfFile) status = st::kSuccess;
  return refs;
}

// The article's stock records in key-1 order.
std::vector<TStoreRef> StoresOf(TVAccess& lag, const QString& article, int16_t& status) {
  std::vector<TStoreRef> refs;
  lag.Clear();
  lag.SetIndexNumber(1);
  lag.SetFieldValue("L_KONTO", article.trimmed().toStdString());
  // The seek lands on the article's first record, or on a later article's if it has none. For
  // records A1, A1, A2 a call with A1 collects two and stops at A2, still with success.
  for (status = lag.GetGreaterOrEqual(); status == st::kSuccess && SameArticle(lag, article);
       status = lag.GetNext())
    refs.push_back({lag.Position(), Text(lag, "L_KONTO"), Text(lag, "LAGERNR")});
  if (status == st::kEndOfFile || status == st::kSuccess) status = st::kSuccess;
  return refs;
}

// The sum of LAGERMENGE over the article's stock records.
double StoreTotal(TVAccess& lag, const QString& article, int16_t& status) {
  double total = 0;
  lag.Clear();
  lag.SetIndexNumber(1);
  lag.SetFieldValue("L_KONTO", article.trimmed().toStdString());
  for (status = lag.GetGreaterOrEqual(); status == st::kSuccess && SameArticle(lag, article);
       status = lag.GetNext())
    total += FieldNumber(lag, "LAGERMENGE");
  if (status == st::kEndOfFile || status == st::kSuccess) status = st::kSuccess;
  return total;
}

// The inventory's stores go to the engine in transactions of this many records: each record is
// still read under its own lock and skipped when held, but a durable commit per record would
// make a run over a large stock crawl. A failing status commits what was stored before it.
constexpr int kInventoryBatch = 500;

class TBatch {
 public:
  TBatch() { Begin(); }
  ~TBatch() { Commit(); }
  // After each record: a full batch is committed and the next begun. 0, or the commit's status.
  int16_t Next() {
    // Calls 1 to 499 only count; the 500th commits and opens the next batch. That happens after a
    // failed commit too, so the caller has to look at the status and stop.
    if (++count_ < kInventoryBatch) return st::kSuccess;
    const int16_t s = Commit();
    Begin();
    return s;
  }
  int16_t Commit() {
    // An earlier Commit has emptied the pointer, so the destructor's call after an explicit one
    // does nothing.
    if (!transaction_) return st::kSuccess;
    const int16_t s = transaction_->Own() ? transaction_->Commit() : int16_t(st::kSuccess);
    transaction_.reset();
    return s;
  }

 private:
  void Begin() {
    count_ = 0;
    transaction_ = std::make_unique<TVAccessTransaction>();
    transaction_->Begin();
  }
  std::unique_ptr<TVAccessTransaction> transaction_;
  int count_ = 0;
};

}  // namespace

// The write-down is a percentage: an average of 20 with a write-down of 10 gives 20 - 20 / 100 *
// 10 = 18.
double InventoryPrice(double average, double writeDown) {
  return average == 0 ? 0 : average - average / 100 * writeDown;
}

// Corrects the count by what moved while the inventory was open. With 10 at creation, 7 in stock
// now and 9 counted, 3 have left since, so 9 - (10 - 7) = 6 is booked.
double CountedQuantity(double inventory, double stock, double counted) {
  return counted - (inventory - stock);
}

QString StockFaultText(const TStockFault& fault) {
  const QString lead = QStringLiteral("Die Lagerbuchung wurde nicht durchgeführt.");
  if (HeldElsewhere(fault.status))
    return lead + QStringLiteral("\r\n") + fault.record +
           QStringLiteral(" ist bereits in Bearbeitung.");
  QString text = OrderWriteFaultText(lead, {fault.table, fault.status});
  if (!fault.record.isEmpty()) text += QStringLiteral("\r\n") + fault.record;
  return text;
}

// Where a booking stands, so that a failure can say which record stopped it.
struct TStockBooking::Run {
  QString table;
  QString record;
};

TStockBooking::TStockBooking(TStockViews views, MessageService& messages,
                             bool withoutSupplierPrices)
    : views_(views), messages_(messages), withoutSupplierPrices_(withoutSupplierPrices) {}

// Fills run before the read, so that a failure in it already names this store. On success the
// locked record is in the stock buffer.
int16_t TStockBooking::ReadStore(Run& run, const QString& article, const QString& store) {
  run.table = QStringLiteral("LAG");
  run.record = StoreName(article, store);
  TVAccess& lag = views_.stock;
  lag.Clear();
  lag.SetIndexNumber(3);
  lag.SetFieldValue("L_KONTO", article.trimmed().toStdString());
  lag.SetFieldValue("LAGERNR", store.trimmed().toStdString());
  // Multiple-record locks: a booking keeps every stock record it read until it ends.
  return lag.GetEqual(op::kBiasMultiNoWait);
}

int16_t TStockBooking::ReadMaterial(Run& run, const QString& article) {
  run.table = QStringLiteral("MAT");
  run.record = MaterialName(article);
  return HeldRead(views_.materials, 0, {{"M_Konto", article.trimmed()}});
}

// The stock values of each of the material's stock records from its average price and write-down
// (the material in the buffer, held), and its total; stores the material.
int16_t TStockBooking::Refresh(Run& run, const QString& article, bool* countPending) {
  TVAccess& mat = views_.materials;
  TVAccess& lag = views_.stock;
  const double average = FieldNumber(mat, "EinkaufD");
  const double invPrice = InventoryPrice(average, FieldNumber(mat, "AWS"));
  run.table = QStringLiteral("LAG");
  run.record = MaterialName(article);
  int16_t status = st::kSuccess;
  const std::vector<TStoreRef> stores = StoresOf(lag, article, status);
  if (status != st::kSuccess) return status;
  double total = 0;
  bool pending = false;
  for (const TStoreRef& ref : stores) {
    run.record = StoreName(ref.article, ref.store);
    lag.SetPosition(ref.position);
    if (const int16_t s = lag.GetDirect(op::kBiasMultiNoWait); s != st::kSuccess) return s;
    const double quantity = FieldNumber(lag, "LAGERMENGE");
    const double value = average * quantity;
    // This and the sum come before the skip below, so a record whose values already fit is not
    // written but still counts towards the total.
    if (FieldNumber(lag, "NEUBESTAND") != 0) pending = true;
    total += quantity;
    if (value == FieldNumber(lag, "BESTANDSWERT") && invPrice == FieldNumber(lag, "INVPREIS"))
      continue;
    lag.SetFieldValue("BESTANDSWERT", value);
    lag.SetFieldValue("INVPREIS", invPrice);
    lag.SetPosition(ref.position);
    if (const int16_t s = lag.Update(); s != st::kSuccess) return s;
  }
  if (countPending) *countPending = pending;
  mat.SetFieldValue("Lagermenge", total);
  run.table = QStringLiteral("MAT");
  run.record = MaterialName(article);
  // This one update also stores the price fields that BookReceipt has put into the material
  // buffer.
  return mat.Update();
}

TStockFault TStockBooking::Failed(Run& run, int16_t status) {
  const TStockFault fault{run.table, status, run.record};
  messages_.Show(MessageKind::Error, Caption(), StockFaultText(fault));
  return fault;
}

// The frame of the bookings that touch one material. A null store, as against an empty one, means
// that no stock record is read up front; an empty change leaves only the refresh. Each step needs
// the one before to succeed, so the first failure is the one reported.
TStockFault TStockBooking::Book(const QString& article, const QString& store, bool* countPending,
                                const std::function<int16_t(Run&)>& change) {
  Run run;
  run.table = QStringLiteral("LAG");
  int16_t status = st::kSuccess;
  {
    TVAccessTransaction transaction;
    status = transaction.Begin();
    if (status == st::kSuccess && !store.isNull()) status = ReadStore(run, article, store);
    if (status == st::kSuccess) status = ReadMaterial(run, article);
    if (status == st::kSuccess && change) status = change(run);
    // Must come after change: it sums the stock records as stored, so a new quantity or a deletion
    // has to be in the file already.
    if (status == st::kSuccess) status = Refresh(run, article, countPending);
    if (status == st::kSuccess) {
      // A failing commit belongs to no single table, so the message must not name the last one
      // used.
      run.table.clear();
      status = transaction.Commit();
    } else {
      transaction.Abort();
    }
  }
  // Runs on success and failure alike and before the message, so no record stays locked while the
  // message is shown.
  views_.stock.Unlock();
  views_.materials.Unlock();
  if (status != st::kSuccess) return Failed(run, status);
  return {};
}

TStockFault TStockBooking::BookReceipt(const QString& article, const QString& store,
                                       double quantity, const TReceiptPrices& prices,
                                       const QDate& today) {
  if (quantity == 0) return {};
  return Book(article, store, nullptr, [&](Run& run) {
    TVAccess& lag = views_.stock;
    TVAccess& mat = views_.materials;
    // Refresh has not run yet, so this is still the total before the receipt, which the moving
    // average needs.
    const double total = FieldNumber(mat, "Lagermenge");
    const double einkauf = FieldNumber(mat, "Einkauf");
    double purchase = einkauf;
    // Prices that show the same with two decimals are the same price: 10.004 keeps 10.00.
    if (prices.purchasePrice &&
        QString::number(prices.newPrice, 'f', 2) != QString::number(einkauf, 'f', 2))
      purchase = prices.newPrice;
    const double average = masterdata::stock::MovingAverage(
        total, quantity, FieldNumber(mat, "EinkaufD"), prices.newPrice, einkauf);

    for (const char* field : {"ZUGANG", "VERBESTAND", "LAGERMENGE"})
      lag.SetFieldValue(field, FieldNumber(lag, field) + quantity);
    lag.SetFieldValue("ZugDate", DateText(today).toStdString());
    run.table = QStringLiteral("LAG");
    if (const int16_t s = lag.Update(); s != st::kSuccess) return s;

    mat.SetFieldValue("Einkauf", purchase);
    mat.SetFieldValue("EinkaufD", average);
    mat.SetFieldValue("Neudatum", today.toString(QStringLiteral("dd.MM.yy")).toStdString());
    TVAccess* lip = withoutSupplierPrices_ ? nullptr : &views_.supplierPrices;
    run.table = QStringLiteral("LIP");
    // At most one recalculation runs, the discount first when both options are set. They come
    // after the price fields are set, as they are handed the changed material buffer.
    if (prices.discount) return RecalcMaterialDiscount(mat, lip);
    if (prices.listPrice) return RecalcMaterialListPrice(mat, lip);
    return int16_t(st::kSuccess);
  });
}

TStockFault TStockBooking::BookIssue(const QString& article, const QString& store, double quantity,
                                     const QDate& today) {
  if (quantity == 0) return {};
  return Book(article, store, nullptr, [&](Run& run) {
    TVAccess& lag = views_.stock;
    lag.SetFieldValue("ABGANG", FieldNumber(lag, "ABGANG") + quantity);
    for (const char* field : {"VERBESTAND", "LAGERMENGE"})
      lag.SetFieldValue(field, FieldNumber(lag, field) - quantity);
    lag.SetFieldValue("Abgdate", DateText(today).toStdString());
    run.table = QStringLiteral("LAG");
    return lag.Update();
  });
}

TStockFault TStockBooking::CorrectAvailable(const QString& article, const QString& store,
                                            double quantity) {
  return Book(article, store, nullptr, [&](Run& run) {
    TVAccess& lag = views_.stock;
    // The quantity replaces the old one and is not a difference, so 0 is a valid correction and is
    // booked, unlike in BookReceipt and BookIssue.
    lag.SetFieldValue("LAGERMENGE", quantity);
    lag.SetFieldValue("VERBESTAND", quantity);
    run.table = QStringLiteral("LAG");
    return lag.Update();
  });
}

TStockFault TStockBooking::RecalcStockValues(const QString& article, bool* countPending) {
  // The null QString keeps Book from reading a single store; with no change given, only Refresh
  // works.
  return Book(article, QString(), countPending, {});
}

// One transaction spans all the articles, so a held material in the middle takes back the ones
// before it. Only AWS is written: INVPREIS follows when the article next goes through Refresh, for
// instance by RecalcStockValues.
TStockFault TStockBooking::SetWriteDown(const QStringList& articles, double percent) {
  if (articles.isEmpty()) return {};
  Run run;
  int16_t status = st::kSuccess;
  {
    TVAccessTransaction transaction;
    status = transaction.Begin();
    for (const QString& article : articles) {
      if (status != st::kSuccess) break;
      status = ReadMaterial(run, article);
      if (status != st::kSuccess) break;
      views_.materials.SetFieldValue("AWS", percent);
      status = views_.materials.Update();
    }
    if (status == st::kSuccess)
      status = transaction.Commit();
    else
      transaction.Abort();
  }
  views_.materials.Unlock();
  if (status != st::kSuccess) return Failed(run, status);
  return {};
}

TStockFault TStockBooking::Transfer(const QString& article, const QString& source,
                                    const QString& target) {
  // Onto itself it would delete the stock it just added.
  if (source.trimmed().compare(target.trimmed(), Qt::CaseInsensitive) == 0) return {};
  Run run;
  TVAccess& lag = views_.stock;
  int16_t status = st::kSuccess;
  bool missing = false;
  {
    TVAccessTransaction transaction;
    status = transaction.Begin();
    double quantity = 0;
    uint32_t sourcePosition = 0;
    if (status == st::kSuccess) {
      status = ReadStore(run, article, source);
      // Quantity and position must be saved now, because reading the target overwrites the buffer.
      // After a failed read no later step uses them.
      quantity = FieldNumber(lag, "LAGERMENGE");
      sourcePosition = lag.Position();
    }
    if (status == st::kSuccess) status = ReadStore(run, article, target);
    // Covers both stores: if the source read failed, the target read was skipped and the source's
    // status is still here.
    missing = NotThere(status);
    if (status == st::kSuccess) {
      lag.SetFieldValue("LAGERMENGE", FieldNumber(lag, "LAGERMENGE") + quantity);
      status = lag.Update();
    }
    if (status == st::kSuccess) {
      run.record = StoreName(article, source);
      // Goes back to the source by position, since the current record is now the target; deleting
      // without this would remove the wrong store.
      lag.SetPosition(sourcePosition);
      status = lag.GetDirect(op::kBiasMultiNoWait);
      if (status == st::kSuccess) status = lag.Delete();
    }
    if (status == st::kSuccess)
      status = transaction.Commit();
    else
      transaction.Abort();
  }
  lag.Unlock();
  // A store that is not there leaves both as they were, as the window expects.
  if (missing) return {};
  if (status != st::kSuccess) return Failed(run, status);
  return {};
}

TStockFault TStockBooking::EnterCount(uint32_t position, const QString& article,
                                      const QString& store, double counted) {
  Run run{QStringLiteral("LAG"), StoreName(article, store)};
  TVAccess& lag = views_.stock;
  lag.SetPosition(position);
  int16_t status = lag.GetDirect(op::kBiasSingleNoWait);
  if (status == st::kSuccess) {
    // A store without an inventory quantity takes its present stock as the starting point, so that
    // later movements can be told from the count. With LAGERMENGE 12 and 11 counted, ALTBESTAND
    // becomes 12; if 2 are issued before BookCounts, it books 11 - (12 - 10) = 9.
    if (FieldNumber(lag, "ALTBESTAND") == 0)
      lag.SetFieldValue("ALTBESTAND", FieldNumber(lag, "LAGERMENGE"));
    lag.SetFieldValue("NEUBESTAND", counted);
    lag.SetPosition(position);
    status = lag.Update();
  }
  if (status != st::kSuccess) {
    lag.Unlock();
    return Failed(run, status);
  }
  return {};
}

TStockFault TStockBooking::DeleteStore(uint32_t position, const QString& article,
                                       const QString& store) {
  // With the null store Book locks the material first and runs the deletion as its change. Refresh
  // then sums the remaining stores, so the deleted quantity is out of the total.
  return Book(article, QString(), nullptr, [&](Run& run) {
    run.table = QStringLiteral("LAG");
    run.record = StoreName(article, store);
    TVAccess& lag = views_.stock;
    lag.SetPosition(position);
    if (const int16_t s = lag.GetDirect(op::kBiasMultiNoWait); s != st::kSuccess) return s;
    return lag.Delete();
  });
}

TInventoryRun TStockBooking::CreateInventory(const std::function<void(int, int)>& progress,
                                             const std::function<void(int)>& checked) {
  TInventoryRun result;
  TVAccess& lag = views_.stock;
  const QLocale locale(QLocale::German, QLocale::Germany);
  int16_t status = st::kSuccess;
  // The filter lets every record through and is used for its side effect of filling refused, which
  // spares a second walk.
  const std::vector<TStoreRef> stores = StoresInKeyOrder(
      lag,
      [&](const TVAccess& record) {
        const double inventory = FieldNumber(record, "ALTBESTAND");
        if (inventory != 0)
          result.refused << QStringLiteral("MatNr.: ") + Text(record, "L_KONTO") +
                                QStringLiteral(" Bestand: ") + locale.toString(inventory, 'f', 2);
        return true;
      },
      status);
  if (status != st::kSuccess) {
    result.fault = {QStringLiteral("LAG"), status, {}};
    return result;
  }
  if (!result.refused.isEmpty()) return result;
  const int total = int(stores.size());
  if (checked) checked(total);
  TBatch batch;
  for (int i = 0; i < total; ++i) {
    const TStoreRef& ref = stores[size_t(i)];
    lag.SetPosition(ref.position);
    status = lag.GetDirect(op::kBiasSingleNoWait);
    if (HeldElsewhere(status)) {
      result.held << StoreName(ref.article, ref.store);
    } else if (status == st::kSuccess) {
      const double quantity = FieldNumber(lag, "LAGERMENGE");
      // Records that are already right are neither written nor counted. With stocks of 5, 0 and 2
      // and ALTBESTAND at 0, processed becomes 2.
      if (quantity != FieldNumber(lag, "ALTBESTAND")) {
        lag.SetFieldValue("ALTBESTAND", quantity);
        lag.SetPosition(ref.position);
        status = lag.Update();
        if (status == st::kSuccess) ++result.processed;
      } else {
        lag.Unlock();
      }
    }
    // A held record, or one deleted since the walk, does not stop the run. From here status is
    // that of the batch, so a failed commit ends the run too.
    if (status == st::kSuccess || HeldElsewhere(status) || NotThere(status)) status = batch.Next();
    if (status != st::kSuccess) {
      result.fault = {QStringLiteral("LAG"), status, StoreName(ref.article, ref.store)};
      break;
    }
    if (progress) progress(i + 1, total);
  }
  // Reached after a fault as well, to keep what was stored before it. The earlier fault is not
  // overwritten, as it tells where the run stopped.
  if (const int16_t s = batch.Commit(); s != st::kSuccess && !result.fault.Failed())
    result.fault = {QStringLiteral("LAG"), s, {}};
  return result;
}

TInventoryRun TStockBooking::BookCounts(const std::function<bool(const TVAccess&)>& filter,
                                        const std::function<void(int, int)>& progress) {
  TInventoryRun result;
  TVAccess& lag = views_.stock;
  TVAccess& mat = views_.materials;
  int16_t status = st::kSuccess;
  const std::vector<TStoreRef> stores = StoresInKeyOrder(lag, filter, status);
  if (status != st::kSuccess) {
    result.fault = {QStringLiteral("LAG"), status, {}};
    return result;
  }
  // Each material's stores in the order of the walk; without a filter every store of it passes,
  // so its total is summed on the way and not read again.
  struct TArticleTotal {
    QString article;
    double sum = 0;
    bool booked = false;
  };
  std::vector<TArticleTotal> articles;
  const bool whole = !filter;
  const int total = int(stores.size());
  TBatch batch;
  for (int i = 0; i < total; ++i) {
    const TStoreRef& ref = stores[size_t(i)];
    // Key-1 order puts an article's stores next to each other, so a change of article begins a new
    // entry. The reference below is taken after push_back, which may move the elements.
    if (articles.empty() || articles.back().article.compare(ref.article, Qt::CaseInsensitive) != 0)
      articles.push_back({ref.article});
    TArticleTotal& article = articles.back();
    lag.SetPosition(ref.position);
    status = lag.GetDirect(op::kBiasSingleNoWait);
    if (HeldElsewhere(status)) {
      // Its counts stay for the next run.
      result.held << StoreName(ref.article, ref.store);
      // The total must include this store although it is not booked, so it is read again without a
      // lock. With 6 booked in one store and 4 in the held one the sum is 10.
      lag.SetPosition(ref.position);
      if (whole && lag.GetDirect() == st::kSuccess) article.sum += FieldNumber(lag, "LAGERMENGE");
    } else if (status == st::kSuccess) {
      // The fields come from the locked record and not from the walk, so movements booked in
      // between are included. A NEUBESTAND of 0 counts as none found: with 10 in both other fields
      // it books 0.
      const double quantity =
          CountedQuantity(FieldNumber(lag, "ALTBESTAND"), FieldNumber(lag, "LAGERMENGE"),
                          FieldNumber(lag, "NEUBESTAND"));
      lag.SetFieldValue("LAGERMENGE", quantity);
      lag.SetFieldValue("VERBESTAND", quantity);
      // Clearing both ends the inventory for this record. CreateInventory refuses to run while an
      // ALTBESTAND is left, so held records with one block it until they are booked.
      lag.SetFieldValue("ALTBESTAND", 0.0);
      lag.SetFieldValue("NEUBESTAND", 0.0);
      lag.SetPosition(ref.position);
      status = lag.Update();
      if (status == st::kSuccess) {
        ++result.processed;
        article.sum += quantity;
        article.booked = true;
      }
    }
    if (status == st::kSuccess || HeldElsewhere(status) || NotThere(status)) status = batch.Next();
    if (status != st::kSuccess) {
      result.fault = {QStringLiteral("LAG"), status, StoreName(ref.article, ref.store)};
      break;
    }
    if (progress) progress(i + 1, total);
  }
  // The totals over all the material's stores, also those a filter hid.
  for (const TArticleTotal& entry : articles) {
    if (result.fault.Failed()) break;
    // No store of this material was booked, so the run has not changed its quantities.
    if (!entry.booked) continue;
    const QString& article = entry.article;
    if (const int16_t s = batch.Next(); s != st::kSuccess) {
      result.fault = {QStringLiteral("MAT"), s, MaterialName(article)};
      break;
    }
    status = st::kSuccess;
    // A filter may have hidden stores, so entry.sum can cover just a part and the file has to be
    // summed instead.
    const double sum = whole ? entry.sum : StoreTotal(lag, article, status);
    if (status != st::kSuccess) {
      result.fault = {QStringLiteral("LAG"), status, MaterialName(article)};
      break;
    }
    Run run;
    status = ReadMaterial(run, article);
    // The stock records stay booked; only the total in MAT is left as it was, until a later
    // booking of the article goes through Refresh.
    if (HeldElsewhere(status)) {
      result.held << MaterialName(article);
      continue;
    }
    if (NotThere(status)) continue;
    if (status == st::kSuccess && sum != FieldNumber(mat, "Lagermenge")) {
      mat.SetFieldValue("Lagermenge", sum);
      status = mat.Update();
    } else if (status == st::kSuccess) {
      mat.Unlock();
    }
    if (status != st::kSuccess) {
      result.fault = {QStringLiteral("MAT"), status, MaterialName(article)};
      break;
    }
  }
  if (const int16_t s = batch.Commit(); s != st::kSuccess && !result.fault.Failed())
    result.fault = {QStringLiteral("LAG"), s, {}};
  return result;
}

}  // namespace purchase
