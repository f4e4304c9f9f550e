// The positions of the order being built or edited, as rows in memory: the single rows, one per
// position as it came in, and the collected rows, one per article, supplier and supplier order
// number. Both are plain vectors with no fixed size; the collected rows are rebuilt from the
// single rows through a hash of the case-folded key, in the order each key first occurs.
//
// Also the arithmetic the save and the editor share (row total, order value, the head's project,
// the net sums per VAT key) and the move of a row into and out of a BPO record.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TVAccess;

namespace purchase {

// One position row. Single-character fields hold one character or are empty.
struct TOrderRow {
  uint32_t position = 0;  // physical position of the row's BPO record; 0 while not stored
  QString SE;             // "E" single, "S" collected
  QString KZ;             // "P" project position, else empty
  QString Kennung;        // "M", "S", "T", or empty for a manual row with price or quantity
  int Counter = 0;
  QString BestellNr;
  QString LieferantNr;
  QString DebNr;
  QString ArtikelNr;
  QString ArtBestellNr;
  QString KommNr;
  QString LosNr;
  QString TitelNr;
  QString PosNr;
  QString Bez;      // two lines separated by CR LF, at most 82 characters
  QString Einheit;  // at most 5 characters
  double PreisEinheit = 0;
  double BMenge = 0;
  double AMenge = 0;
  double AufMenge = 0;
  double LMenge = 0;
  double Rueckstand = 0;  // BMenge - BuchMenge
  double BuchMenge = 0;
  double EPreis = 0;
  double VPreis = 0;
  double Rabatt = 0;
  double RabattPro = 0;
  double GPreis = 0;
  int MwStSchl = 1;  // 1 to 5
  double Lieftermin = 0;
  int Status = 0;
  QString Lagernr;
  int Buchart = 0;  // 1 normal, 2 drop shipment
  bool AusAuftrag = false;
  bool gebucht = false;
  int bestellen = 0;  // 1 released, 0 not, 2 mixed (collected rows only)
  bool posBestellt = false;

  bool operator==(const TOrderRow&) const = default;
};

// The collected key of a row: ArtikelNr, LieferantNr and ArtBestellNr joined, case-folded.
// Empty when all three are empty (such a row is not collected).
QString CollectKey(const TOrderRow& row);

// Amounts of the order tables are 8-byte doubles: rounded commercially to the double nearest to
// the 2-decimal amount (not to a 6-byte real, as catalogue amounts are).
double Round2(double value);

// (EPreis - EPreis * Rabatt / 100) * BMenge, rounded to 2 decimals.
double RowTotal(const TOrderRow& row);
void RecalcRowTotal(TOrderRow& row);

// A VAT key outside 1 to 5 (a 0 among them) counts as 1.
int ValidVatKey(int key);

// The message of a collected row whose single rows differ in their release (four lines, CR LF).
QString MixedReleaseMessage();

// The head's KommNr of the rows of one supplier (all rows for an empty supplier), in row order:
// the first non-empty project is the reference; any later row with another project (an empty one
// included) makes it kSeveralProjects. Empty when no row has a project.
QString OrderProject(const std::vector<TOrderRow>& rows, const QString& supplier);

// The net sums, VAT and gross sums per VAT key 1 to 5 (index 0 to 4) of one supplier's rows: the
// net sum adds GPreis of the rows whose key is 1 to 5; VAT := rate * net * 0.01, gross := net +
// VAT, both 0 for a net sum of 0. Every value rounded to 2 decimals.
struct TVatSums {
  std::array<double, 5> net{};
  std::array<double, 5> vat{};
  std::array<double, 5> gross{};
};
TVatSums SumsPerKey(const std::vector<TOrderRow>& rows, const QString& supplier,
                    const std::array<double, 5>& rates);

// A change of a collected row carried into its single rows (ApplyToSingleRows).
enum class TRowChange {
  Supplier = 0,     // LieferantNr, only in rows with a supplier order number
  Description = 1,  // Bez
  OrderNumber = 2,  // ArtBestellNr (rows matched by the old number)
  Quantity = 3,     // BMenge, Rueckstand, then the row total
  Price = 4,        // EPreis, then the row total
  Discount = 5,     // Rabatt, then the row total
  Unit = 6,         // Einheit
  Deliver = 7,      // LMenge := Rueckstand, then the booking callback
  Release = 14,     // bestellen
  State = 15,       // Status := the collected row's Status
  Project = 20,     // KommNr
  Customer = 21,    // DebNr
};
struct TRowChangeValue {
  QString text;
  double number = 0;
  int value = 0;
};

class TOrderRows {
 public:
  std::vector<TOrderRow>& Single() { return single_; }
  const std::vector<TOrderRow>& Single() const { return single_; }
  const std::vector<TOrderRow>& Collected() const { return collected_; }
  // The collected keys in order of first occurrence (as CollectKey gives them).
  const QStringList& CollectedKeys() const { return keys_; }
  // The rows of the view shown.
  bool CollectedView() const { return collectedView_; }
  void SetCollectedView(bool on) { collectedView_ = on; }
  std::vector<TOrderRow>& Current() { return collectedView_ ? collected_ : single_; }
  const std::vector<TOrderRow>& Current() const { return collectedView_ ? collected_ : single_; }

  bool Empty() const { return single_.empty(); }
  int Count() const { return int(single_.size()); }
  void Clear();
  void Add(const TOrderRow& row) { single_.push_back(row); }
  void Add(TOrderRow&& row) { single_.push_back(std::move(row)); }
  // Removes single row index (from 0); the rows behind move up. An index outside does nothing.
  void RemoveSingle(int index);
  // Removes every single row of the supplier (trimmed, exact); answers how many went.
  int RemoveSupplier(const QString& supplier);

  // Rebuilds the collected rows from the single rows: a new key copies the row with SE "S"; a
  // known key adds AMenge, BMenge, GPreis, LMenge, BuchMenge, recomputes Rueckstand, and sets
  // bestellen 2 when the release differs. True when the release is uniform.
  bool BuildCollected();
  // The collected rows of one supplier only, in the same way, without touching the lists.
  std::vector<TOrderRow> CollectedOf(const QString& supplier) const;

  // The order value: the rounded sum of GPreis over the single rows released (bestellen 1).
  double ReleasedValue() const;
  // The rounded sum of GPreis over the single rows of the supplier (the value during take-over).
  double SupplierValue(const QString& supplier) const;

  // Whether every single row that is stored or has an article number has this supplier.
  bool OneSupplier(const QString& supplier) const;
  // The distinct suppliers of the rows of the current view, in the order of their first row.
  QStringList Suppliers() const;

  // Carries a change of collected row `collected` into every single row with its LieferantNr,
  // ArtBestellNr and ArtikelNr, then rebuilds the collected rows. `book` is called for each single
  // row of a Deliver change (index into Single()); unset, the rows only get their LMenge.
  void ApplyToSingleRows(TRowChange change, const TOrderRow& collected,
                         const TRowChangeValue& value,
                         const std::function<void(int index)>& book = {});

 private:
  std::vector<TOrderRow> single_;
  std::vector<TOrderRow> collected_;
  QStringList keys_;
  bool collectedView_ = false;
};

// The row of the BPO record in the positions view's buffer (record position included): KZ blank
// becomes empty, MwStSchl 0 becomes 1, Rueckstand := BMenge - BuchMenge, a Buchart that is no
// number 0, the flags from "True".
TOrderRow RowFromRecord(const TVAccess& positions);

// What a position record takes from the head of its order.
struct TPositionHead {
  QString number;       // BestellNr
  double deadline = 0;  // LiefTermin: the head's deadline as a day number
  bool dropShipment = false;
};
// Fills the positions view's buffer from the row (cleared first): counter as Counter, the head's
// number, RMenge := BMenge - BuchMenge, MwStSchl 0 as 1, Buchart "2" for a drop shipment else
// "1", bestellen 1 only for 1, gebucht and posBestellt false. GPreis rounded to 2 decimals.
void RowToRecord(const TOrderRow& row, int counter, const TPositionHead& head, TVAccess& positions);

// Loads the single positions of the order into rows (cleared first), every one of them. 0, or the
// status that ended the walk early (the rows read before it stay). *delivered (when given) is set
// when a row has an LMenge.
int16_t LoadOrderPositions(TVAccess& positions, const QString& number, TOrderRows& rows,
                           bool* delivered = nullptr);

// Deletes the BPO record of a stored row (read by its position); 0, or the failing status. A row
// not stored answers 0.
int16_t DeleteStoredRow(TVAccess& positions, const TOrderRow& row);

}  // namespace purchase
