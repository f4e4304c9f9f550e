// The arithmetic of the calculation editor's sheets over the row list of the background
// calculation (KalkRowStore): the sums of a title, a lot and the whole project with their
// multipliers and wanted totals, the group sheet, the coverage sheet and the surcharge sheet. Each
// sheet keeps its fields as plain values; a window only moves values between its widgets and these
// classes and shows what they give back.
//
// What a caller may rely on:
// - Every sheet works on the store's level (KalkRowStore::Level()).
// - Questions and messages go through the message service; a sheet asks its questions itself.
// - A changed mark is set only by an edit that changes a value, and cleared as the sheet's rules
//   say; rows are changed only through SetRow, CalcRow (never with a totals pass) and WriteRow.
// - No division by a cost of 0: the factor of such a cost kind stays as it was.
// - Row indexes are 0-based indexes into the store; group and surcharge rows 0-based too.
// Main thread only.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "GetFir_Para.h"
#include "calc/core/DMKalk.h"
#include "calc/core/KalkRow.h"
#include "calc/core/PartsList.h"

class MessageService;
class TVAccess;
struct TControllFirmSettings;

namespace calc {

// ===================================================================== Title, lot, end price

// Rows of the sums panel besides the cost rows 1..7.
inline constexpr int kSumsTotalRow = 8;  // "Gesamt:"
inline constexpr int kSumsVatRow = 9;    // "inkl.MwSt"

// `PanelGES`, [row 1..9]; Faktor and Mult hold kinds 1..5 and Faktor[8] `EPKFaktorG`.
struct SumsPanel {
  double Netto[10] = {};    // EPKNetto<k>, EPKNettoG, EPKNettoG_MwsT
  double Faktor[9] = {};    // EPKFaktor<k>, EPKFaktorG
  double Brutto[10] = {};   // EPKBrutto<k>, EPKBruttoG, EPKBruttoG_Mwst
  double Diff[10] = {};     // EPKDiff<k>, EPKDiffG, EPKDiffG_Mwst
  double Mult[6] = {};      // EPKMult1..5 (editable)
  double BruttoN[10] = {};  // EPKBruttoN<k>, EPKBruttoNG, EPKBruttoNG_Mwst (the last two editable)
  double DiffN[10] = {};    // EPKDiffN<k>, EPKDiffNG, EPKDiffNG_Mwst
  bool VatRowFilled = false;   // the row "inkl.MwSt" holds values (else it shows empty)
  bool DiffNVatShown = false;  // EPKDiffNG_Mwst is visible (pauschal VAT only)
};

enum class SumsPage { Title, Lot, EndPrice };

// The sums of a title or lot row on level with the page's multipliers.
void FillTitleLotSums(SumsPanel& panel, const TKalkZeile& row, const KalkMultipliers& mult,
                      int level, const TFirmSettings& firm);
// The end price of the project on level. End multipliers of 0 on level become 1 first;
// endSumJustSet takes the selling value of the percentage row instead of its value with factor.
void FillEndPrice(SumsPanel& panel, const TKalkTotals& totals, KalkMultipliers& endMult, int level,
                  const TFirmSettings& firm, bool endSumJustSet);

// The sheets "Titel", "Los" and "Endpreis". The three multiplier tables belong to the caller (the
// editor keeps them with the background calculation) and must outlive the sheet.
class KalkSumsSheet {
 public:
  // Its questions and messages go to messages.
  KalkSumsSheet(KalkRowStore& store, const TFirmSettings& firm, KalkMultipliers& titleMult,
                KalkMultipliers& lotMult, KalkMultipliers& endMult, MessageService& messages);

  const SumsPanel& Panel() const { return panel_; }
  KalkMultipliers& Multipliers(SumsPage page);

  // A project was opened: the end multipliers become the store's Multipl, all marks are cleared.
  void OpenProject();
  // A lot or title is shown: all title and lot multipliers become 1.
  void ResetTitleLotMultipliers();

  // Fills the panel: a title or lot from row, the end price from the store's totals (and clears
  // the mark that an end sum was just set).
  void Show(SumsPage page, const TKalkZeile& row = {});

  // Leaving EPKMult<kind> with value: when it differs from the shown one, the page's multiplier,
  // the level's mark, and on the end-price page Multipl and a totals pass with write-back. The
  // panel is filled again on the title and lot pages (the end price when its pass is done).
  void EnterMultiplier(SumsPage page, int kind, double value, const TKalkZeile& row = {});

  // Leaving EPKBruttoNG (withVat false) or EPKBruttoNG_Mwst with value: when it differs from the
  // shown one, asks whether to take the change. On "Nein" the page's multipliers become 1; on "Ja"
  // all five become wanted / old, on the end-price page stored at once (StoreEndMultipliers'
  // rules). Returns the status of the project record's update (0 also when nothing was written).
  int16_t WantedTotal(SumsPage page, double value, bool withVat, TVAccess* fkt,
                      const TKalkZeile& row = {});

  // Committing the page "Titel" or "Los" (row at index is the current row): with the level's mark
  // set, asks and on "Ja" multiplies the factors of every position of the title or lot, prices and
  // writes them, and sets the title or lot row's factors to 1; then the mark is cleared and the
  // totals pass runs with RecalcRows. The lot page runs that pass on every commit.
  void CommitTitleLot(SumsPage page, int index);

  // Committing the page "Endpreis" with the level's mark set: writes the end multipliers of all
  // levels into the project record and updates it; only then they become Multipl, a totals pass
  // with write-back runs and the mark is cleared. A failed update shows its status and keeps the
  // mark; nothing is repriced. Returns that status (0 also when there was nothing to store).
  int16_t StoreEndMultipliers(TVAccess& fkt);

  bool Changed(SumsPage page, int level) const;
  // An end sum started a totals pass that has not ended yet.
  bool EndSumRunning() const { return endSumRunning_; }
  // The totals pass ended.
  void TotalsDone() { endSumRunning_ = false; }

 private:
  bool* Marks(SumsPage page);
  int16_t WriteEndMultipliers(TVAccess& fkt);

  MessageService& messages_;

  KalkRowStore& store_;
  const TFirmSettings& firm_;
  KalkMultipliers& titleMult_;
  KalkMultipliers& lotMult_;
  KalkMultipliers& endMult_;
  SumsPanel panel_;
  bool titleChanged_[kCalcLevels + 1] = {};
  bool lotChanged_[kCalcLevels + 1] = {};
  bool endChanged_[kCalcLevels + 1] = {};
  bool endSumJustSet_ = false;
  bool endSumRunning_ = false;
};

// The copper sums of a project before the price sheets.
struct CopperSums {
  double Surcharge = 0;  // copper surcharge total
  double Weight = 0;     // copper weight total
  double Quote = 0;      // the project's `Kupferwert`
};
// Walks the project's chain from `ERSTEPOS` (fkt standing on the project) with chain and adds
// quantity x copper per unit of every position that is not an alternative, lump sum or contingent,
// on the project's `AUFEBENE`. Zero when mitCU is off or Kupferinkl on, or without a first
// position. The material view is opened when it is not. A chain that runs back on itself ends the
// walk. Raises what PositionCopperValue raises.
CopperSums ComputeCopperValues(const TFirmSettings& firm, const TControllFirmSettings& controllFirm,
                               const TVAccess& fkt, TVAccess& chain, TVAccess& material,
                               TVAccess& parts);

// The 20 sums for the price sheets on level, joined by ";", in the program's number format.
QString PriceSheetSumsText(const TKalkTotals& totals, int level, double gemKosten,
                           double gemKostenDM, double copperSurcharge);
// A number of that text: fixed with 2 decimals and the decimal comma, no grouping; with more than
// 10 digits before the comma in scientific notation (up to 15 significant digits, "1,5E10").
QString PriceSheetNumber(double value);

// ===================================================================== Groups and coverage

// `TGrpZeile`: the sums of a calculation group or of a coverage scope, [cost row 1..7].
struct TGrpZeile {
  QString Gruppe;
  QString Bez;
  double Brutto[kTotalsRows + 1] = {};
  double Netto[kTotalsRows + 1] = {};
  double Gewinn[kTotalsRows + 1] = {};
  double Zeit = 0;  // minutes (coverage only)
};

// `PanelGRP`, [cost row 1..7]; an empty optional is an empty field. FN is "Faktor neu" on the
// group sheet and "Deckung" (per hour) on the coverage sheet.
struct GroupPanel {
  double N[kTotalsRows + 1] = {};
  double Nges = 0;
  std::optional<double> F[kCostKinds + 1];
  std::optional<double> Fges;
  double B[kTotalsRows + 1] = {};
  double Bges = 0;
  double D[kTotalsRows + 1] = {};
  double Dges = 0;
  std::optional<double> FN[kCostKinds + 1];  // editable
  std::optional<double> FNges;
  double BN[kTotalsRows + 1] = {};
  double BNges = 0;
};

inline const QString kNoGroupText = QStringLiteral("keine Kalk.-Gruppe angelegt");

// The page "Gruppen".
class KalkGroupSheet {
 public:
  // The designation `BEZ1` of the group catalogue's record for a group number, nullopt when there
  // is none. Unset: designations stay empty.
  using GroupLookup = std::function<std::optional<QString>(const QString& gruppe)>;

  // endMult: the editor's end multipliers; must outlive the sheet.
  KalkGroupSheet(KalkRowStore& store, const KalkMultipliers& endMult, GroupLookup lookup,
                 MessageService& messages);

  const std::vector<TGrpZeile>& Rows() const { return rows_; }
  const GroupPanel& Panel() const { return panel_; }
  int RememberedRow() const { return remembered_; }
  bool Changed() const { return changed_; }

  // Rebuilds the group rows from the store (one per group found, in order of appearance), clears
  // the mark and enters select (when it is a row).
  void LoadGroupList(int select);
  // The details of row into the panel; the new factors stay.
  void ShowGroupDetails(int row);
  // Entering a grid row other than the remembered one: its factors become the new factors.
  void EnterRow(int row);
  // Leaving GRP_FN<kind> with value (empty: no new factor for that kind): a changed value sets
  // the mark; the details of the remembered row are shown again.
  void SetNewFactor(int kind, std::optional<double> value);
  // Leaving a grid row while the mark is set.
  void LeaveRow(int row);
  // Asks; on "Ja" every position of the row's group (StatDr 0 or 2..7, no supplement) gets the
  // factor new factor / end multiplier for each kind with a new factor, and is priced and written.
  // Either way the mark is cleared, a totals pass with RecalcRows runs and the list is loaded
  // again.
  void ApplyGroupFactors(int row);
  // The level tab: pending factors of the remembered row are applied, then the store's level
  // changes and the list is loaded again.
  void ChangeLevel(int level);

 private:
  KalkRowStore& store_;
  const KalkMultipliers& endMult_;
  GroupLookup lookup_;
  MessageService& messages_;
  std::vector<TGrpZeile> rows_;
  GroupPanel panel_;
  int remembered_ = -1;
  bool changed_ = false;
};

// A scope of the coverage sheet: 'K' the project, 'L' a lot, 'T' a title.
struct CoverageScope {
  char Kind = 'K';
  QString LosNr;
  QString TitelNr;
};
// The coverage sums of the scope on level.
TGrpZeile SumCoverage(const KalkRowStore& store, int level, const CoverageScope& scope);

// An entry of the coverage list and the row it stands for (0 for the project).
struct CoverageEntry {
  QString Text;
  int RowIndex = 0;
};

// The two further coverage values of the pop-up, already as texts.
struct CoveragePopupValues {
  QString First;   // "Lohnumsatz + Materialgewinn / Montagestunden = " + First
  QString Second;  // "Lohngewinn + Materialgewinn / Montagestunden =" + Second
};

// The page "Deckung".
class KalkCoverageSheet {
 public:
  KalkCoverageSheet(KalkRowStore& store, MessageService& messages);

  const std::vector<CoverageEntry>& Entries() const { return entries_; }
  const TGrpZeile& Sums() const { return sums_; }
  const GroupPanel& Panel() const { return panel_; }
  int Selected() const { return selected_; }
  bool Changed() const { return changed_; }

  // Builds the list: the project (kommNr and the project's trimmed Anrede, Bezeichn, Branche,
  // BETR1..BETR4 in projectFields), then every lot and title row; sums the project and selects
  // the first entry.
  void FillCoverageList(const QString& kommNr, const QStringList& projectFields);
  // The panel from the sums: initial (coverages worked out) or from the entered coverages.
  void ShowCoverage(bool fromEntered);
  // Choosing an entry: a pending change is applied first (ApplyCoverageFactors).
  void Select(int entry);
  // Leaving GRP_FN<kind> with the coverage per hour value (empty counts 0).
  void SetCoverage(int kind, std::optional<double> value);
  // Asks; "Nein" keeps the mark (false). "Ja": every position in scope gets the factor
  // Brutto neu / Netto per kind (1 for a Brutto neu of 0; kept for a Netto of 0), priced and
  // written; mark cleared, totals pass with RecalcRows, scope summed and shown again.
  bool ApplyCoverageFactors();
  // The level tab: pending factors applied, the store's level changed, the entry chosen again.
  void ChangeLevel(int level);
  CoveragePopupValues PopupValues() const;

 private:
  CoverageScope ScopeOf(int entry) const;

  KalkRowStore& store_;
  MessageService& messages_;
  std::vector<CoverageEntry> entries_;
  TGrpZeile sums_;
  GroupPanel panel_;
  int selected_ = -1;
  bool changed_ = false;
};

// ===================================================================== Surcharges

inline constexpr int kSurchargeRows = 500;

// `TZuZeile`.
struct TZuZeile {
  int32_t Satz = 0;   // chain record of the position the item was met in first
  int32_t Zeile = 0;  // that position's row index
  char PZ = ' ';      // 'Z' parts-list row, 'P' position's own cost
  char Art = ' ';     // kind letter
  QString Nummer;
  double Menge = 0;
  QString Bezeichnung;
  double Einzelpreis = 0;
  bool EinzelpreisGeaendert = false;
  double Preis = 0;  // Einzelpreis x Faktor x Menge
  double Faktor = 0;
  bool FaktorGeaendert = false;

  // PZ + Art + " " + Nummer: what the occurrence list keys by.
  QString Key() const;
};

// One occurrence of an item in a position row.
struct SurchargeOccurrence {
  QString Key;
  int Index = 0;
};

// Cost kind of a kind letter: L 1, M 2, F 3, G 4; 0 for any other.
int SurchargeCostKind(QChar art);

// What the surcharge sheet needs of the editor's parts list. Each may be unset: positions of kind
// "S" and "X" then add nothing and changes of parts-list items change nothing.
struct SurchargeServices {
  // The rows of the parts list of the position row at index (the editor's loading); this list
  // becomes the editor's loaded list.
  std::function<std::vector<PartsListRow>(int index, const TKalkZeile& position)> LoadPartsList;
  // The minus and plus steps of the parts-list protocol on one level: the loaded list's sums taken
  // out of (put back into) the position row.
  std::function<void(TKalkZeile& position, int level)> MinusStep;
  std::function<void(TKalkZeile& position, int level)> PlusStep;
  // Stores rows as the position's list and makes them the loaded list; false when it was not
  // saved (the message is shown there).
  std::function<bool(int index, const TKalkZeile& position, const std::vector<PartsListRow>& rows)>
      SavePartsList;
  // The progress meter, 0..100.
  std::function<void(int percent)> Progress;
};

// The page "Zuschlag".
class KalkSurchargeSheet {
 public:
  // How a changed cost reprices its positions.
  enum class Mode {
    NewGross,   // "Brutto neu rechnen": the factor is kept
    NewFactor,  // "Kalk.-Faktor neu rechnen": the gross value is kept
  };

  KalkSurchargeSheet(KalkRowStore& store, const TFirmSettings& firm, SurchargeServices services,
                     MessageService& messages);

  const std::vector<TZuZeile>& Rows() const { return rows_; }
  const std::vector<SurchargeOccurrence>& Occurrences() const { return occurrences_; }
  int RememberedRow() const { return remembered_; }
  bool Changed() const { return changed_; }
  bool WithPositions() const { return withPositions_; }
  Mode RepriceMode() const { return mode_; }

  // Rebuilds the rows and the occurrence list from the store and the parts lists; drops a change.
  void LoadSurchargeList();
  // "mit Positionen": the list is loaded again.
  void SetWithPositions(bool on);
  void SetMode(Mode mode) { mode_ = mode; }

  // Column 6 (factor) cannot be edited in rows of the position's own cost.
  bool CanEdit(int row, int column) const;
  // Leaving the factor or unit-price cell with value: a changed value sets the mark and the row's
  // changed flag.
  void SetFactor(int row, double value);
  void SetUnitPrice(int row, double value);
  // The designation stays in the row and is never applied.
  void SetDesignation(int row, const QString& text);
  void EnterRow(int row);
  // Leaving a row while the mark is set: its price again, then ApplySurcharge.
  void LeaveRow(int row);
  // Carries the remembered row's change into every position and parts list it was collected from.
  void ApplySurcharge();
  // A click on the heading of column 0, 1, 2 or 4 sorts (a pending change is applied first);
  // other columns do nothing. False when nothing was sorted.
  bool Sort(int column);

 private:
  MessageService& messages_;

  void AddPartsListSurcharges(int index, const TKalkZeile& position, int level);
  void AddSurchargeEntry(int index, char pz, char art, int32_t satz, double factor,
                         double unitPrice, double quantity, const QString& designation,
                         const QString& number);
  void ApplyToPosition(const TZuZeile& item, int index, int level);

  KalkRowStore& store_;
  const TFirmSettings& firm_;
  SurchargeServices services_;
  std::vector<TZuZeile> rows_;
  std::vector<SurchargeOccurrence> occurrences_;
  // While loading: the row of each key, and the occurrences recorded.
  QHash<QString, int> keyRows_;
  QSet<std::pair<QString, int>> occurrenceSeen_;
  int remembered_ = -1;
  bool changed_ = false;
  bool withPositions_ = false;
  Mode mode_ = Mode::NewGross;
};

}  // namespace calc
