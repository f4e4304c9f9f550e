// The parts list of a project position: a table of 199 rows (wage kinds, materials, services,
// devices, outside services, other items) with quantities, factors and prices per cost kind and
// calculation level, stored as the position's PMA records.
//
// Whoever changes rows keeps the position in step with the minus/plus protocol: the sums of the
// level are taken out of the position's costs, time and wage rate before the change and put back
// afterwards (RechneStuecklistePlusMinus). The row operations of the grid and its cell rules live
// here too, so that the form's model only maps the columns; what the list needs of its form goes
// through PartsListHost.
//
// Rows and levels count from 1 (index 0 unused). A stored list of more than 199 records opens
// read-only: every change is refused and it is never saved from here. An operation that would push
// a row past 199 is refused and changes nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "GetFir_Para.h"

class MessageService;
class TVAccess;
class TPos_Kalk;

namespace calc {

inline constexpr int kPartsListRows = 199;

// Kind letters of a row: "L" wage kind, "M" material, "S" service, "F" outside service, "G" device,
// "X" other; empty: a free row.
struct PartsListRow {
  QString Art1;
  int32_t RecordPosition = 0;  // of the catalogue record taken over, or of the PMA record loaded
  QString Konto;
  QString Text;  // Bez1, or Bez1 + CR LF + Bez2
  // With separate texts (PartsListOptions) the stored texts instead, each at most 40 characters;
  // Text stays empty then.
  QString Bez1, Bez2;
  QString Einheit;
  int32_t MwSt = 0;
  double UnitPrice = 0;     // column "E.P."
  double RowTotal = 0;      // column "Ges.Preis"
  double Preis[6][4] = {};  // [kind 1..5][level 1..3]
  double Menge[4] = {};     // minutes for wage rows
  double Zeit[4] = {};      // minutes per unit
  double Fakt[4] = {};
  double Frachtm[4] = {};
  QString Lief[4];
  bool Ohne_Kalk = false;
  QString MatLagerNr;
  QString Akkord_T_Art;
  double AkkordPreis = 0;
  QString Pos_Konto;
  QString Gruppe;
  int32_t TDatum = 0;
  QString Ref_Nr;
  QString LagerKey;
  bool gebucht = false;
  QString PreisArt;
  bool FestMenge = false;
  QString WS_Art[5];  // metal-surcharge groups 1..4
  double WS_Basis[5] = {};
  double WS_Pr_einh[5] = {};
  double WS_Gewicht[5] = {};

  // Empty Art1 and record position 0.
  bool IsFree() const { return Art1.trimmed().isEmpty() && RecordPosition == 0; }
};

// The sums of one level: T[0] the parts list's minutes, T[1..5] the cost kinds.
struct CostKindTotals {
  double T[6] = {};
};

// The key of the position whose list is stored (as the position holds it; trimmed on compare).
struct PartsListKey {
  QString KommNr;
  QString LosNr;
  QString TitelNr;
  QString PosNr;
};

// What the supplier-price dialog is asked for and what it gives back.
struct SupplierPriceRequest {
  QString Konto;      // article number
  QString Supplier;   // the row's Lief1
  TVAccess* Project;  // the project view
  bool Euro = false;
};
struct SupplierPriceChoice {
  QString Supplier;  // empty: nothing chosen
  QString Konto;
  QString OrderNumber;
  double NetPrice = 0;
};

// Where a host's list differs from the position calculation form's (the defaults). Editor() gives
// the calculation editor's list.
struct PartsListOptions {
  // Bez1 and Bez2 kept apart as stored and shown as "Bez1 Bez2"; a text edit is split at 40.
  bool SeparateTexts = false;
  // Device prices (Preis4) taken unrounded from records and catalogues; the device sum is
  // Round2(price x quantity x factor), one rounding.
  bool ExactDevicePrices = false;
  // Row totals unit price x quantity x factor (per 60 for wage rows), not rounded, and a
  // material's without its wage part.
  bool ExactRowTotals = false;
  // The column "BestellNr": a material's order number and the supplier price's are taken.
  bool OrderNumbers = true;
  // A service's wage price is always its catalogue Netto1, not worked out from the wage rate.
  bool ServiceWageFromCatalogue = false;
  // A material record without a VAT key gives key 1.
  bool MaterialVatDefault = false;
  // The supplier price brackets all three levels, not only the current one.
  bool SupplierPriceAllLevels = false;
  // The hints of the editor's grid.
  bool EditorHints = false;
  QString DigisDeleteQuestion = QStringLiteral("Übernommene Datei löschen?");

  static PartsListOptions Editor();
};

struct PartsListHost {
  PartsListOptions Options;
  TVAccess* Fkt = nullptr;  // project view, standing on the project
  TVAccess* Pos = nullptr;  // position view, standing on the position (its buffer is written)
  TPos_Kalk* Engine = nullptr;
  // Catalogue views the row operations read (the form opens them).
  TVAccess* Pma = nullptr;
  TVAccess* Mat = nullptr;
  TVAccess* Lei = nullptr;
  TVAccess* Lma = nullptr;
  TVAccess* Ger = nullptr;
  TVAccess* Frm = nullptr;
  TVAccess* Lha = nullptr;
  // A second view on the positions: the copy reads other positions there, so that the position
  // being worked on keeps its buffer.
  TVAccess* OtherPos = nullptr;

  // Project values read when the form opened.
  double AngebLohn[4] = {};
  double GemKosten = 0;    // overhead percentage
  double GemKostenDM = 0;  // overhead amount per hour
  TFirmSettings Firm;      // stkMenge, StkFakMat, StlPreis_in_Pos, MitLip, Geraet_Min, EM, ...
  int Level = 1;           // the form's current calculation level

  // The host's side of the protocol; each may be empty.
  std::function<void(bool withTime, char op, double quantity, int level, int kind)>
      AdjustProjectTotals;
  std::function<void()> RecalcPosition;
  std::function<void()> ShowPartsListNet;
  std::function<void()> ShowProjectTotals;
  std::function<void()> ShowTotalTime;
  std::function<void()> Changed;  // sets the host's PartsListChanged
  // The engine's wage value per minute of the level after the protocol ("Wert/Min.").
  std::function<void(int level, double minLohn)> ShowMinLohn;

  // Dialogs of the row operations; empty: the step is skipped.
  std::function<std::optional<SupplierPriceChoice>(const SupplierPriceRequest&)>
      ChooseSupplierPrice;
  // The supplier search of the DIGIS import: the chosen supplier's one-character sign.
  std::function<std::optional<QString>()> ChooseSupplierSign;
  // The open dialog of the DIGIS import ("DIGIS (UGS) Dateien|*.UGS") in that folder; empty: none.
  std::function<QString(const QString& initialFolder)> ChooseDigisFile;
  // A notice in the form's hint ("Daten werden übernommen!"); empty text clears it.
  std::function<void(const QString&)> ShowHint;
  // Where the row operations' notices and questions go; the form sets it.
  MessageService* Messages = nullptr;

  // Set, the protocol puts the sums of a level into (op '+') or takes them out of (op '-') the
  // host's position through it, instead of the position view, the engine and the project-total
  // callbacks. editStart: the minus step at the start of a cell edit.
  std::function<void(int level, char op, bool editStart, const CostKindTotals& sums)> ApplySums;
  // Set, the position's own number a service taken over is compared with (else POS_KONTO of Pos).
  std::function<QString()> PositionKonto;
};

// The grid's columns in their order.
enum PartsListColumn {
  ColKZ = 0,
  ColMenge,
  ColEinheit,
  ColBezeichnung,
  ColEP,
  ColFaktor,
  ColGesPreis,
  ColNummer,
  ColLohn,
  ColMaterial,
  ColFremdlei,
  ColGeraete,
  ColSonstiges,
  ColBestellNr,
  kPartsListColumns
};

struct PartsListColumnInfo {
  const char* Name;  // the row value shown
  QString Caption;
  int Width;         // pixels
  bool Number;       // a number cell (else text)
  const char* Mask;  // number picture, e.g. "#######.###"; "" for text
  int MaxLength;     // text cells; 0 for numbers
  bool ReadOnly;     // never editable
  bool MultiLine;    // the text column
};
const std::array<PartsListColumnInfo, kPartsListColumns>& PartsListColumns();
// The editor's grid: the same without "BestellNr", quantities shown with two decimals.
const std::array<PartsListColumnInfo, kPartsListColumns - 1>& EditorPartsListColumns();

// The answer of a cell edit. Refused: the message is shown and the cell stays unchanged;
// Cancelled: the edit ends silently; Restored: the message is shown and the old value is back.
struct CellEditResult {
  enum Status { Allowed, Refused, Cancelled, Done, Restored };
  Status status = Allowed;
  QString message;
};

enum class DeletePress { Deleted, Armed, Refused };

class PartsList {
 public:
  explicit PartsList(PartsListHost& host);

  PartsListHost& Host() { return host_; }
  // The grid's columns under the host's options.
  std::span<const PartsListColumnInfo> Columns() const;
  PartsListKey Key;  // the position the list is saved for

  // ---- The table
  PartsListRow& Row(int i);  // 1..199; others raise std::out_of_range
  const PartsListRow& Row(int i) const;
  // Empties every row and the append point, and leaves read-only.
  void Clear();
  // The append point of loading and copying.
  int AppendPoint() const { return appendPoint_; }
  void SetAppendPoint(int n) { appendPoint_ = n; }
  // More than 199 records were stored: changes are refused, SavePartsList writes nothing.
  bool ReadOnly() const { return readOnly_; }
  const CostKindTotals& Totals(int level) const;

  // ---- Storage and sums
  // Appends the PMA records of the position from the append point on (read-only when they do not
  // fit); sums the level when a row is filled. False when a read failed (message shown).
  bool LoadPartsList(const QString& kommNr, const QString& losNr, int level, const QString& posNr,
                     const QString& titelNr);
  // Replaces the stored records of Key by the rows of a kind, in one transaction: on a failure it
  // is aborted, a message shown and the stored list stays. False then, and when read-only.
  bool SavePartsList();
  // Deletes the stored records of Key; 0 or the failing status.
  int16_t DeletePartsList();
  void SumPartsList(int level);
  // op '-' takes the sums of the level out of the position, '+' puts them back; editStart marks
  // the minus step at the start of a cell edit.
  void RechneStuecklistePlusMinus(int level, char op, bool editStart = false);
  void MinusAllLevels();
  void PlusAllLevels();
  // Rows from 1 up to the first free one; also becomes the append point.
  int CountFilledRows();
  // Row prices for a level change.
  void ShowLevel(int level);

  // ---- Row operations (row: the active row)
  // Fills the row from the catalogue record of the kind at that position (no protocol). False when
  // nothing was taken (no kind or position, a failed read, a service equal to the position).
  bool TakeOverCatalogueItem(int row, const QString& kind, uint32_t recordPosition);
  // The row from the material view's current record.
  void FillRowFromMaterial(int row, const QString& kind, uint32_t recordPosition);
  // A search's single take-over with the protocol on all levels.
  bool TakeOverFromSearch(int row, const QString& kind, uint32_t recordPosition);
  // One item of the multiple take-over: makes room when the row is taken, fills it, moves the
  // active row on. False when refused (the list is full). The caller brackets the whole search
  // with MinusAllLevels and PlusAllLevels.
  bool TakeOverSearchItem(int& activeRow, const QString& kind, uint32_t recordPosition);
  // A manual material row at row (room is made when it is taken). False when refused.
  bool InsertManualRow(int row);
  // Moves rows row..198 down and clears row. False when refused.
  bool InsertRow(int row);
  // Two presses: a free row goes at once, otherwise the first press arms the row.
  DeletePress PressDelete(int row);
  int ArmedRow() const { return armedRow_; }  // 0: none
  void Disarm() { armedRow_ = 0; }
  void DeleteRow(int row);
  // The row is a service taken from the catalogue.
  bool CanDissolve(int row) const;
  // Replaces the service row by its components, with the protocol on all levels.
  bool DissolveService(int row);
  // Imports the DIGIS file from the active row on. The supplier sign and the file come from the
  // host's hooks when not given.
  bool ImportDigis(int& activeRow, const QString& fileName = {},
                   const std::optional<QString>& supplierSign = std::nullopt);
  bool CanAskSupplierPrice(int row) const;
  void ApplySupplierPrice(int row);
  // Copies the lists of the chosen positions (entries ending in ";" + record position).
  bool CopyFromPositions(const QStringList& entries);
  // Writes firm unit index (1..10) into the row's unit.
  void FillEinheit(int row, int index);

  // ---- Cells
  QVariant CellValue(int row, int column) const;
  // Checks the edit; when allowed the minus protocol has run and the edit must end with
  // CommitCellEdit or CancelCellEdit.
  CellEditResult BeginCellEdit(int row, int column);
  CellEditResult CommitCellEdit(int row, int column, const QString& text);
  void CancelCellEdit(int row, int column);
  QString CellHint(int row, int column) const;

 private:
  PartsListHost& host_;
  std::vector<PartsListRow> rows_;
  CostKindTotals totals_[4];
  int appendPoint_ = 0;
  bool readOnly_ = false;
  int armedRow_ = 0;
  double lohnOnEnter_ = 0;  // the wage cell's value when its edit began

  bool RefuseReadOnly();
  bool RefuseFull();
  void ChangedNow();
  // No kind, number, text or record position: nothing is lost when it is pushed out.
  bool IsBlank(int row) const;
  int BlankRowsAtEnd() const;
  void MoveDown(int row);  // rows row..198 down by one, row cleared
  std::vector<int> EditLevels() const;
  void EditMinus();
  void EditPlus();
  // The row's text from a record's two texts, as the options keep it.
  void SetTexts(PartsListRow& r, const QString& bez1, const QString& bez2) const;
  double RowTotal(const PartsListRow& r, int level, double unitPrice) const;
  // A material row's total on level c: with its wage part unless the totals are exact.
  double MaterialRowTotal(const PartsListRow& r, int c) const;
};

}  // namespace calc
