// A supplier's product groups (kind "W") and discount groups (kind "R") in the group file WR_WRS:
// the rows of the two group tables, storing and deleting them, the S and R records of a Datanorm
// file taken into the file, and the look-ups of the article take-over.
//
// What a caller may rely on:
// - Every group record carries `filler` "4", and every look-up sets it with `KZ`, `LiefNr` and
//   `Konto` on key 2; records of another filler are not the import's.
// - The views are the caller's (WAR_Table and RAB_Table, tables 29 and 30), opened and kept alive
//   while the object lives; it moves their positions and buffers. A look-up that finds its group
//   leaves the view on that record.
// - Only the row stores and deletes show anything (through the message service, on the main
//   thread): a refused write names the engine status and leaves the row as it was. The S and R
//   stores and the look-ups show nothing, so that a run's worker may call them on views of its
//   own.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class MessageService;
class TVAccess;

namespace dnorm {

inline constexpr char kGroupFiller[] = "4";
inline constexpr char kProductGroupKind[] = "W";
inline constexpr char kDiscountGroupKind[] = "R";

// One row of the product group table; a row not yet stored has position 0.
struct TProductGroupRow {
  uint32_t position = 0;
  QString konto;  // the product group, or the main group when there is none
  QString bezeichnung;
  QString liefNr;
  QString kz;
  QString filler;
  bool zugew = false;  // selected for the take-over
  QString hauptGr;
  QString unterGr;
};

// One row of the discount group table.
struct TDiscountGroupRow {
  uint32_t position = 0;
  QString kz;
  QString konto;  // the discount group
  QString bezeichnung;
  QString liefNr;
  QString rabGruppe;
  QString rabKennung;  // "1" rate in percent, "2" multiplier
  double multi = 0;
};

// The fields of a Datanorm S record, as the reader parsed them.
struct TProductGroupRecord {
  QString hauptwarengruppe;
  QString warengruppe;
  QString hwgBezeichnung;
  QString wgBezeichnung;
};

// The fields of a Datanorm R record, as the reader parsed them; `rabatt` is a digit string in
// hundredths (kind "1") or thousandths (kind "2").
struct TDiscountGroupRecord {
  QString rabattgruppe;
  QString rabattKz;
  QString rabatt;
  QString bezeichnung;
};

// What storing a group record from a Datanorm file did.
struct TGroupRecordWrite {
  enum Outcome {
    Inserted,
    Updated,
    Nothing,  // no group key: nothing written
    BadRate,  // the R record's rate is no number: nothing written
    Refused,  // the engine refused the read or the write: `status`
  };
  Outcome outcome = Nothing;
  int16_t status = 0;
};

// The result of a discount group look-up; the view stays on the record when found.
struct TDiscountGroupFound {
  bool found = false;
  bool factoryPriceMark = false;  // the description is 40 characters long and ends in "W"
  QString rabKennung;
  double multi = 0;
};

// What storing or deleting a row did.
enum class TRowResult {
  Done,
  Nothing,   // nothing to store (no group), or no record of the supplier to delete
  Declined,  // the user did not want a new record: the caller reloads the groups
  Failed,    // the engine refused; the message is shown and the row stays as it was
};

class TDatanormGroups {
 public:
  TDatanormGroups(TVAccess& war, TVAccess& rab, MessageService& messages);

  // The chosen supplier's account; the groups of another supplier are never touched.
  void SetSupplier(const QString& liefNr) { supplier_ = liefNr.trimmed(); }
  const QString& Supplier() const { return supplier_; }

  // Lese_WAR, Lese_RAB: the supplier's groups in key order, each row with its record's position.
  std::vector<TProductGroupRow> LoadProductGroups();
  std::vector<TDiscountGroupRow> LoadDiscountGroups();

  // The begin of an edit: true when the row has no record of the supplier in the file (any more);
  // such a product row becomes a new record of the supplier (`KZ`, `filler`, `LiefNr`).
  bool BeginProductEdit(TProductGroupRow& row);
  bool BeginDiscountEdit(const TDiscountGroupRow& row);

  // WAR_Speichern, RAB_Speichern: an edited row into the file, `isNew` as the begin of its edit
  // told. A new product row that came from the file asks "Neuen Datensatz speichern!?" first.
  // A stored row takes its record's position and key, so that storing it again updates.
  TRowResult StoreProductRow(TProductGroupRow& row, bool isNew);
  TRowResult StoreDiscountRow(TDiscountGroupRow& row, bool isNew);

  // The record at the row's position, when it is the supplier's group of that kind (for discount
  // groups also of the row's key), out of the file.
  TRowResult DeleteProductRow(const TProductGroupRow& row);
  TRowResult DeleteDiscountRow(const TDiscountGroupRow& row);
  // Every group record of the supplier of that kind; false when the engine refused one (shown).
  bool DeleteAllProductGroups();
  bool DeleteAllDiscountGroups();

  // StoreProductGroupRecord, StoreDiscountGroupRecord: an S or R record into the file, updating
  // the supplier's record of that group or inserting one.
  TGroupRecordWrite StoreProductGroupRecord(const TProductGroupRecord& s);
  TGroupRecordWrite StoreDiscountGroupRecord(const TDiscountGroupRecord& r);

  // IsProductGroupAssigned: the supplier has the group and it is selected for the take-over.
  bool IsProductGroupAssigned(const QString& group);
  TDiscountGroupFound FindDiscountGroup(const QString& group);

  // The record fields written from a row (WARDB_In_WAR, RABDB_In_RAB), into the view's buffer.
  static void ProductRowToRecord(const TProductGroupRow& row, TVAccess& war);
  static void DiscountRowToRecord(const TDiscountGroupRow& row, TVAccess& rab);

 private:
  // Positions `view` with key 2 on (kind, "4", supplier, konto), equal or the first at or after.
  int16_t Seek(TVAccess& view, const char* kind, const QString& konto, bool equal);
  bool OwnGroup(const TVAccess& view, const char* kind) const;
  bool DeleteAll(TVAccess& view, const char* kind);
  TRowResult DeleteAt(TVAccess& view, uint32_t position, const char* kind, const QString* konto);
  TRowResult Failed(int16_t status, bool deleting);

  TVAccess& war_;
  TVAccess& rab_;
  MessageService& messages_;
  QString supplier_;
};

// The rate of an R record as `Multi` keeps it: hundredths for kind "1", thousandths for "2", as
// it stands for any other kind; false when the digits are no number (empty is 0).
bool DiscountMulti(const QString& rabatt, const QString& rabattKz, double& multi);

}  // namespace dnorm
