// The container of the catalogue search window: the catalogue records a user collects with their
// quantities before handing them over in one go, and the facts of the five catalogues the window
// searches (kind letter, number field, table number, page caption).
//
// What a caller may rely on:
// - At most kMaxRows rows; Add refuses one more and changes nothing.
// - A row is taken from the current record of a catalogue view by its kind (RowOf); the quantity
//   starts at 1. Only the quantity changes afterwards (SetQuantity), rounded as its text form
//   rounds it for the row's unit.
// No widgets; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TVAccess;

// One of the five catalogues.
struct TCatalogueKind {
  char Letter;              // 'M', 'S', 'G', 'F', 'L'
  const char* NumberField;  // M_Konto, L_Konto, G_Konto, F_Konto, Konto
  uint8_t Table;            // the catalogue number of its table
  int Page;                 // its key-search page, in the order of the window's pages
};

// The catalogue of a kind letter; nullptr for any other letter.
const TCatalogueKind* CatalogueKind(char letter);
// The catalogue of a page; nullptr for the container page and any other index.
const TCatalogueKind* CatalogueKindOfPage(int page);

struct TContainerRow {
  char Art = 0;           // kind letter
  uint32_t Position = 0;  // physical position of the record
  QString Nummer;         // at most 15 characters
  QString Name;           // Bezeichn directly followed by Bez2, at most 90 characters
  QString Einheit;        // at most 5 characters
  double Menge = 1;
  double EPreis = 0;
  double Verkauf = 0;
};

class TPageContainer {
 public:
  static constexpr int kMaxRows = 199;

  // The row of the current record of view, a record of the catalogue of kind (one of the five
  // letters), at position.
  static TContainerRow RowOf(char kind, const TVAccess& view, uint32_t position);
  // A quantity rounded through its text form: 3 decimals when the unit is empty or begins with a
  // blank, "%", "C", "G", "K" or "T" (in either case), else 2.
  static double RoundedQuantity(double value, const QString& unit);
  // "Container", or with rows "Container (n)".
  static QString Caption(int rows);

  int Count() const { return int(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  bool Full() const { return Count() >= kMaxRows; }
  const TContainerRow& Row(int i) const { return rows_[size_t(i)]; }
  const std::vector<TContainerRow>& Rows() const { return rows_; }

  // False when the container is full.
  bool Add(const TContainerRow& row);
  // The rows below move up.
  void Remove(int i);
  // The two rows exchange places.
  void Swap(int a, int b);
  void Clear() { rows_.clear(); }
  bool Contains(char kind, const QString& number) const;

  // Sets the rounded quantity of row i; false when it came out 0, in which case the row takes 1.
  bool SetQuantity(int i, double value);

 private:
  std::vector<TContainerRow> rows_;
};
