/*
 * Selects the stock records for the stock list and feeds them to the report one at a time.
 * StockReader walks LAG, or MAT with its stock records in search key order: First seeks the lower
 * bound, and Settle moves on until a record passes Selected or the walk is past its end.
 * StockListReport starts a reader in BeforePrint and advances it in NeedData. The labels print
 * from the two view buffers, so nothing else may move these views during a run.
 */
#include "purchase/core/StockList.h"

#include <memory>
#include <string>

#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"
#include "report/core/WKLabel.h"

namespace purchase {

namespace {

// Keys of LAG and MAT.
constexpr int kLagStoreKey = 0;      // LAGERNR
constexpr int kLagArticleKey = 1;    // L_KONTO
constexpr int kLagArticleStore = 3;  // L_KONTO, LAGERNR
constexpr int kLagLocationKey = 4;   // LAGERORT
constexpr int kLagNameKey = 5;       // LAGERNAME
constexpr int kMatNumberKey = 0;     // M_Konto
constexpr int kMatSearchKey = 1;     // Key

// value within [from, to]; an empty bound does not limit.
bool Within(const QString& value, const QString& from, const QString& to, Qt::CaseSensitivity cs) {
  if (!from.isEmpty() && value.compare(from, cs) < 0) return false;
  if (!to.isEmpty() && value.compare(to, cs) > 0) return false;
  return true;
}

// The field's text without the blanks around it.
QString Text(const TVAccess& view, int field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// Strips blanks from the raw bytes without converting them to QString, so that article numbers can
// be compared and used as keys. Text of blanks alone becomes empty.
std::string TrimmedBytes(std::string text) {
  const size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  const size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

// Makes a bound of blanks alone empty, so that it does not limit; the confirmation and the reader
// thus agree on what is filled.
StockSelection Trimmed(StockSelection s) {
  for (QString* text : {&s.fromMat, &s.toMat, &s.fromKey, &s.toKey, &s.fromStore, &s.toStore,
                        &s.fromGroup, &s.toGroup})
    *text = text->trimmed();
  return s;
}

}  // namespace

// Asks only for a large stock, and only the range that belongs to the chosen order counts. In
// MaterialNr order a group range alone still asks, because it does not shorten the walk.
bool StockNeedsConfirmation(const StockSelection& selection, int32_t stockRecords) {
  if (stockRecords <= kStockAskAbove) return false;
  const StockSelection s = Trimmed(selection);
  switch (s.order) {
    case StockOrder::MaterialNr:
      return s.fromMat.isEmpty() && s.toMat.isEmpty();
    case StockOrder::SearchKey:
      return s.fromKey.isEmpty() && s.toKey.isEmpty();
    default:
      return s.fromStore.isEmpty() && s.toStore.isEmpty();
  }
}

QString StockConfirmationText(int32_t stockRecords) {
  return QStringLiteral("Sie haben keine Selektion der Daten eingetragen!\n") +
         QString::number(stockRecords) +
         QStringLiteral(
             " Datensätze werden nach Übereinstimmungen durchsucht!\n"
             "DIE ÜBERPRÜFUNG KANN LÄNGER DAUERN! ÜBERPRÜFUNG STARTEN?");
}

// ---- The reader

StockReader::StockReader(TVAccess& materials, TVAccess& stock, StockSelection selection)
    : mat_(materials),
      lag_(stock),
      s_(Trimmed(std::move(selection))),
      lagArticle_(stock.FieldIndex("L_KONTO")),
      lagStore_(stock.FieldIndex("LAGERNR")),
      matNumber_(materials.FieldIndex("M_Konto")),
      matKey_(materials.FieldIndex("Key")),
      matGroup_(materials.FieldIndex("Gruppe")) {}

// A filled lower bound is reached by a seek on the order's key, which skips the records below it
// unread. Location and StoreName have no range on their key and start at the first record.
bool StockReader::First() {
  passes_ = beyond_ = false;
  int16_t status = 0;
  lag_.Clear();
  switch (s_.order) {
    case StockOrder::MaterialNr:
      lag_.SetIndexNumber(kLagArticleKey);
      if (s_.fromMat.isEmpty()) {
        status = lag_.GetFirst();
      } else {
        lag_.SetFieldValue("L_KONTO", s_.fromMat.toStdString());
        status = lag_.GetGreaterOrEqual();
      }
      break;
    case StockOrder::SearchKey:
      mat_.SetIndexNumber(kMatSearchKey);
      mat_.Clear();
      if (s_.fromKey.isEmpty()) {
        status = mat_.GetFirst();
      } else {
        mat_.SetFieldValue("Key", s_.fromKey.toStdString());
        status = mat_.GetGreaterOrEqual();
      }
      status = SeekMaterialStock(status);
      break;
    case StockOrder::StoreNr:
      lag_.SetIndexNumber(kLagStoreKey);
      if (s_.fromStore.isEmpty()) {
        status = lag_.GetFirst();
      } else {
        lag_.SetFieldValue("LAGERNR", s_.fromStore.toStdString());
        status = lag_.GetGreaterOrEqual();
      }
      break;
    case StockOrder::Location:
      lag_.SetIndexNumber(kLagLocationKey);
      status = lag_.GetFirst();
      break;
    case StockOrder::StoreName:
      lag_.SetIndexNumber(kLagNameKey);
      status = lag_.GetFirst();
      break;
  }
  return Settle(status);
}

bool StockReader::Next() {
  if (beyond_) return false;
  return Settle(NextStock());
}

int16_t StockReader::NextStock() {
  if (s_.order != StockOrder::SearchKey) return lag_.GetNext();
  const int16_t status = lag_.GetNext();
  if (status == 0 && TrimmedBytes(lag_.FieldText(lagArticle_)) == material_) return 0;
  // The material's stock records are done: the next material with one.
  return SeekMaterialStock(mat_.GetNext());
}

// Expects the status of the material read just before it and moves on through MAT until a material
// has a stock record. material_ remembers its number, by which NextStock notices that the stock
// records of this material are done.
int16_t StockReader::SeekMaterialStock(int16_t status) {
  lag_.SetIndexNumber(kLagArticleStore);
  while (status == 0) {
    // Past the upper bound no later material can pass: the end check needs the material.
    if (PastEnd()) return 0;
    material_ = TrimmedBytes(mat_.FieldText(matNumber_));
    lag_.Clear();
    lag_.SetFieldValue(lagArticle_, material_);
    lag_.SetFieldValue(lagStore_, fromStore_);
    if (lag_.GetGreaterOrEqual() == 0 && TrimmedBytes(lag_.FieldText(lagArticle_)) == material_)
      return 0;
    status = mat_.GetNext();
  }
  return status;
}

// Tests only the field the walk is sorted by, so the first record above the bound ends the list.
// Location and StoreName have no such bound and run to the end of the file.
bool StockReader::PastEnd() const {
  switch (s_.order) {
    case StockOrder::MaterialNr:
      return !s_.toMat.isEmpty() &&
             Text(lag_, lagArticle_).compare(s_.toMat, Qt::CaseInsensitive) > 0;
    case StockOrder::SearchKey:
      return !s_.toKey.isEmpty() && Text(mat_, matKey_).compare(s_.toKey, Qt::CaseInsensitive) > 0;
    case StockOrder::StoreNr:
      return !s_.toStore.isEmpty() && Text(lag_, lagStore_) > s_.toStore;
    default:
      return false;
  }
}

bool StockReader::Selected() {
  // In SearchKey order the material is already in the buffer, and reading it here by another key
  // would lose the walk's place in MAT. The other orders walk LAG and need it fetched.
  if (s_.order != StockOrder::SearchKey) {
    mat_.SetIndexNumber(kMatNumberKey);
    mat_.Clear();
    mat_.SetFieldValue(matNumber_, TrimmedBytes(lag_.FieldText(lagArticle_)));
    if (mat_.GetEqual() != 0) {
      // A stock record without material is left out; its labels must not show another's.
      mat_.Clear();
      return false;
    }
  }
  // Only the fields of a filled range are read: a list without ranges reads none of them.
  const auto holds = [](const TVAccess& view, int field, const QString& from, const QString& to,
                        Qt::CaseSensitivity cs) {
    return (from.isEmpty() && to.isEmpty()) || Within(Text(view, field), from, to, cs);
  };
  if (!holds(mat_, matNumber_, s_.fromMat, s_.toMat, Qt::CaseInsensitive) ||
      !holds(mat_, matKey_, s_.fromKey, s_.toKey, Qt::CaseInsensitive) ||
      !holds(lag_, lagStore_, s_.fromStore, s_.toStore, Qt::CaseSensitive) ||
      !holds(mat_, matGroup_, s_.fromGroup, s_.toGroup, Qt::CaseSensitive))
    return false;
  if (s_.quantity == StockQuantity::All) return true;
  const double quantity = FieldNumber(lag_, "LAGERMENGE");
  // A negative stock such as -2 passes NotZero but not AboveZero.
  switch (s_.quantity) {
    case StockQuantity::AboveZero:
      return quantity > 0;
    case StockQuantity::NotZero:
      return quantity != 0;
    default:
      return true;
  }
}

// Rejected records are skipped in a loop until one passes. A failing read, the end of the file and
// the upper bound all set beyond_, after which Next reads nothing more; status_ keeps the last
// status, 0 if the bound ended the walk.
bool StockReader::Settle(int16_t status) {
  passes_ = false;
  while (true) {
    status_ = status;
    if (status != 0 || PastEnd()) {
      beyond_ = true;
      return false;
    }
    if (Selected()) {
      passes_ = true;
      return true;
    }
    status = NextStock();
  }
}

// ---- The report

StockListReport::StockListReport(TVAccess& materials, TVAccess& stock, print::TWKQuickRep& report)
    : mat_(materials), lag_(stock), report_(report) {}

// Labels with any other BaseName keep their view. The handlers hold this object's address, so it
// has to live as long as the report can call them.
void StockListReport::Install() {
  for (print::TQRBand* band : report_.Bands()) {
    for (print::TQRPrintable* element : band->Elements()) {
      auto* data = dynamic_cast<print::TWKDBLabel*>(element);
      if (!data) continue;
      if (data->BaseName == u"Artikel")
        data->VAccess = &mat_;
      else if (data->BaseName == u"Lager")
        data->VAccess = &lag_;
    }
  }
  report_.BeforePrint = [this](print::TWKQuickRep&, bool& print) { BeforePrint(print); };
  report_.OnNeedData = [this](print::TWKQuickRep&, bool& more) { NeedData(more); };
}

// Reads the first record before printing starts, so that an empty selection cancels the print.
// first_ tells NeedData that this record is still to be printed; without it the list would begin
// with the second.
void StockListReport::BeforePrint(bool& printReport) {
  if (Busy) Busy(true);
  if (ClearTotals) ClearTotals();
  printed_ = 0;
  reader_ = std::make_unique<StockReader>(mat_, lag_, selection_);
  printReport = reader_->First();
  first_ = printReport;
  if (!printReport) Done();
}

void StockListReport::NeedData(bool& moreData) {
  if (first_) {
    first_ = false;
    moreData = true;
  } else {
    moreData = reader_ && reader_->Next() && !reader_->Beyond();
  }
  if (moreData)
    ++printed_;
  else
    Done();
}

void StockListReport::Done() {
  if (Busy) Busy(false);
}

}  // namespace purchase
