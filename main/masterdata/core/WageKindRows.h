// The rows of the wage-kind grid and the LHA records behind them: the total rate of a row, the
// description that one grid cell shows and two record fields hold, and the search key a record
// without one is shown with. Pure functions; the window reads and writes the records.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace masterdata::wagekinds {

// The description fields Bezeichn and Bez2 hold 40 characters each; the grid cell joins them.
constexpr int kDescriptionLine = 40;
constexpr int kDescriptionCell = 2 * kDescriptionLine + 1;
constexpr int kSearchKeyLength = 30;

// An LHA record's fields as the grid uses them.
struct TWageKindRecord {
  int32_t firma = 0;
  QString konto;
  QString key;
  QString bezeichn;
  QString gruppe;
  QString bez2;
  double lohn = 0;
  double zul1 = 0;
  double zul2 = 0;
  double zul3 = 0;
  double zulProz = 0;
  double faktor = 0;
  bool prozMerk = false;
  double gesamt = 0;
  bool kLa = false;  // no overhead surcharge
  int32_t mwst = 0;
  bool kZk = false;  // time not multiplied by the quantity
};

// One grid row.
struct TWageKindRow {
  int32_t firm = 0;
  QString number;
  QString searchKey;
  QString description;  // up to kDescriptionCell characters
  QString group;
  double wage = 0;
  double surcharge1 = 0;
  double surcharge2 = 0;
  double surcharge3 = 0;
  double percentSurcharge = 0;
  double factor = 0;
  bool percentMark = false;
  double total = 0;
  bool noOverhead = false;
  int32_t vatCode = 0;
  bool noTimeTimesQuantity = false;
  bool changed = false;
};

// wage + wage x percent x 0.01 + the three surcharges, not rounded.
double Total(double wage, double percentSurcharge, double surcharge1, double surcharge2,
             double surcharge3);
double Total(const TWageKindRow& row);

// Bezeichn, and when Bez2 is not empty a blank and Bez2.
QString JoinedDescription(const QString& bezeichn, const QString& bez2);

struct TDescriptionLines {
  QString bezeichn;
  QString bez2;
};
// The description divided for Bezeichn and Bez2. Up to 40 characters it goes whole into Bezeichn.
// A longer one is divided at its last blank that leaves at most 40 characters before it, both
// parts trimmed; so a description read back from two full lines is stored as it was. When no
// blank gives two parts of at most 40 characters, the first 40 characters go into Bezeichn and
// the trimmed rest into Bez2. Nothing when the rest is still longer than 40 characters: the two
// fields cannot hold the text.
std::optional<TDescriptionLines> SplitDescription(const QString& description);

// The search key a row shows and stores: the record's Key, or its first 30 characters of
// Bezeichn when the Key is empty.
QString ShownSearchKey(const QString& key, const QString& bezeichn);

// A record read into a row (not changed).
TWageKindRow RowOfRecord(const TWageKindRecord& record);
// The record a row is written as: the description divided, Gesamt the row's total computed
// afresh (a row written on closing may not have had its total refreshed). Nothing when the
// description does not fit.
std::optional<TWageKindRecord> RecordOfRow(const TWageKindRow& row);

}  // namespace masterdata::wagekinds
