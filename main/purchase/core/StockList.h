// The stock list without windows: the stock records (LAG) with their materials (MAT), chosen by
// ranges of material number, search key, store number and group and by the stock quantity, read
// in one of five orders, and the report events that print them through a layout of the area
// "Lager" (data labels of base name "Artikel" read the material, "Lager" the stock record).
//
// Ranges compare the trimmed record value with the trimmed text entered; a bound left empty does
// not limit. Material numbers and search keys compare without regard to case, as their keys order
// them, so that the reading does not stop early on a lower-case number; store numbers and groups
// compare as plain texts.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TVAccess;

namespace print {
class TWKQuickRep;
}

namespace purchase {

// "sortiert nach:", in the box's order.
enum class StockOrder { MaterialNr = 0, SearchKey = 1, StoreNr = 2, Location = 3, StoreName = 4 };
// "Lagermenge:", in the box's order.
enum class StockQuantity { All = 0, AboveZero = 1, NotZero = 2 };

inline constexpr const char* kStockOrderTexts[] = {"Materialnr.", "Materialsuchbegr.", "Lagernr.",
                                                   "Lagerort", "Lagername"};
inline constexpr const char* kStockQuantityTexts[] = {"alle", "größer Null", "ungleich Null"};

// Above this many stock records a reading without a range of its order asks first.
inline constexpr int32_t kStockAskAbove = 10000;

struct StockSelection {
  StockOrder order = StockOrder::MaterialNr;
  QString fromMat, toMat;      // 15 characters
  QString fromKey, toKey;      // search keys
  QString fromStore, toStore;  // 10 characters
  QString fromGroup, toGroup;  // 10 characters
  StockQuantity quantity = StockQuantity::All;
};

// Whether the reading must be confirmed: more than kStockAskAbove records and both range fields
// of the order empty (order 0 material numbers, 1 search keys, 2 to 4 store numbers).
bool StockNeedsConfirmation(const StockSelection& selection, int32_t stockRecords);
// The question asked then.
QString StockConfirmationText(int32_t stockRecords);

// Reads the passing stock records in the order of the selection. After First or Next returned
// true, the stock view holds the record and the material view its material.
class StockReader {
 public:
  StockReader(TVAccess& materials, TVAccess& stock, StockSelection selection);

  bool First();
  bool Next();

  // The reader's state: the record read passes, the reading went beyond the end, the status of
  // the last read.
  bool Passes() const { return passes_; }
  bool Beyond() const { return beyond_; }
  int16_t Status() const { return status_; }

 private:
  // Reads on from the status of a read until a record passes or the reading ends.
  bool Settle(int16_t status);
  // Order 1: from the current material on, the first material with a stock record from
  // "von Lagernr.:" on; `status` is the material read's.
  int16_t SeekMaterialStock(int16_t status);
  int16_t NextStock();
  bool PastEnd() const;
  bool Selected();

  TVAccess& mat_;
  TVAccess& lag_;
  StockSelection s_;
  bool passes_ = false;
  bool beyond_ = false;
  int16_t status_ = 0;
  // The field indexes, looked up once: the reader reads every record of the file.
  int lagArticle_, lagStore_, matNumber_, matKey_, matGroup_;
  const std::string fromStore_ = s_.fromStore.toStdString();
  // Order 1: the current material's number.
  std::string material_;
};

// The report's events over a reader. Busy tells the window to show the hourglass (true) or the
// normal cursor; ClearTotals clears the layout chooser's running totals. Both may be unset.
class StockListReport {
 public:
  StockListReport(TVAccess& materials, TVAccess& stock, print::TWKQuickRep& report);

  void SetSelection(const StockSelection& selection) { selection_ = selection; }
  // Binds the data labels of base names "Artikel" and "Lager" and sets the report's events.
  void Install();

  void BeforePrint(bool& printReport);
  void NeedData(bool& moreData);

  int Printed() const { return printed_; }

  std::function<void(bool busy)> Busy;
  std::function<void()> ClearTotals;

 private:
  void Done();

  TVAccess& mat_;
  TVAccess& lag_;
  print::TWKQuickRep& report_;
  StockSelection selection_;
  std::unique_ptr<StockReader> reader_;
  bool first_ = false;
  int printed_ = 0;
};

}  // namespace purchase
