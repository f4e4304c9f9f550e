#pragma once
// The metal list's run: for one project the materials its positions consist of, printed through
// a layout of the area "Metall". The report asks row by row whether more data follow; each row
// walks the project chain (stopping at a record already passed), reads what the row shows into
// the views and puts the layout's band of the row's role into the report's detail place:
// - a lot or title: "Los" or "Titel" (only with `CBLosTitel`);
// - a position: "Position" when it is a material (a material record of its account exists) or a
//   service ("S", "X") whose parts list holds a material line; then its long-text row
//   ("Langtext", only with the long-text flag);
// - its parts-list lines, one per row ("STKPosition" for material lines, nothing for others, the
//   lines of a resolved service in place of the service line), then the sum of their weights and
//   areas ("ZwSummary").
// A row whose role band the layout lacks prints nothing.
//
// The run borrows its views and the engine; it never stores a record. Values are written into
// the view buffers (`StatAnz`, the service line copied into the parts-list view) and into the
// captions of the band's labels. Main thread only.

#include <QChar>
#include <QString>
#include <functional>
#include <set>

#include "calc/print/CalcPrintBands.h"
#include "calc/print/CalcPrintWalk.h"

class TPos_Kalk;
class TVAccess;

namespace print {
class TWKExpr;
class TWKLayoutForm;
class TWKQuickRep;
}  // namespace print

namespace calc {

// The options of the metal list, named as the window's check boxes.
struct MetalListOptions {
  // Parts lists of alternative and contingent positions (`StatDr` 3, 7, 8, 9).
  bool CBMat_AltEv = false;
  // Looks into the parts lists of the positions.
  bool CBStk = true;
  // The long-text row after a printed position.
  bool CBLT1 = false;
  // A service line of a parts list prints as its service's material lines.
  bool CB2St = false;
  // Lot and title headers.
  bool CBLosTitel = true;
  // The text label of positions that are no material.
  bool CBPosBez = true;
};

// The views of the run, opened by the window (table numbers in brackets).
struct MetalListViews {
  TVAccess* fkt = nullptr;     // FKT_ML (17): the chosen project, read by its key
  TVAccess* los = nullptr;     // LOS_ML (18)
  TVAccess* titel = nullptr;   // TITEL_ML (19)
  TVAccess* pos = nullptr;     // POS_ML (20): the chain walk
  TVAccess* postxt = nullptr;  // POSTXT_ML (21): texts of the layout
  TVAccess* stk = nullptr;     // STK_ML (22, PMA): parts-list lines
  TVAccess* lma = nullptr;     // LMA_ML (12): service parts lists
  TVAccess* mat = nullptr;     // MAT_ML (6): the materials
  TVAccess* ptx = nullptr;     // PTX_ML (23): plain long texts
  TVAccess* pxn = nullptr;     // PXN_ML (24): formatted long texts
};

class MetalListRun {
 public:
  // All views must be set and open; they and the engine outlive the run.
  MetalListRun(const MetalListViews& views, TPos_Kalk& engine);

  MetalListOptions options;

  // Makes the loaded layout ready: binds its data labels and rich texts to the views by their
  // data area, parks its role bands in a fresh spare store and hooks the report's events to this
  // run. The report, or nullptr when the layout holds none (nothing is then changed).
  print::TWKQuickRep* Prepare(print::TWKLayoutForm& layout);
  print::TWKQuickRep* Report() const { return bands_.Report(); }

  // The report's events. StartRun always prints: the project's chain starts at `ERSTEPOS` of the
  // project view's buffer, on the calculation level of its `AUFEBENE` (1 when not 1 to 3).
  void StartRun(bool& printReport);
  // One row; false once the chain has ended (no row).
  bool NextRow();
  // The page events with the number of the page that begins or ends.
  void StartPage(int page);
  void EndPage(int page);

  // The role band in the report's detail place, nullptr for an empty row.
  print::TQRBand* InstalledBand() const { return bands_.Installed(); }
  QString InstalledRole() const { return bands_.InstalledRole(); }
  // The calculation level of the run.
  int Level() const { return level_; }
  // The sums of the current position's material lines.
  double WeightSum() const { return weight_; }
  double AreaSum() const { return area_; }
  // The run ended at a `NAECHST` that leads back to a record already passed.
  bool ChainBroken() const { return steps_.LinkedBack(); }
  // Whether the computed field prints in the current position row: "KG" and "QM" do not for a
  // position that is no material.
  bool ExprEnabled(const print::TWKExpr& expr) const;

  // Tells the progress of Prepare (0 to 50).
  std::function<void(int percent)> OnProgress;

 private:
  void LotOrTitleRow(TVAccess& view, const QString& role);
  void PositionRow();
  void LongTextRow();
  void PartsLineRow();
  void SubtotalRow();

  // A material record of that account exists; the material view then stands on it.
  bool MaterialExists(const QString& account);
  // The position's parts list (with `CB2St` a service line through its own list) holds a line of
  // kind "M" whose material exists.
  bool HasMaterialLine(const PartsLineOwner& owner);
  void SetPositionLabels(print::TQRBand& band, bool material, bool materialLines);
  void WriteStatAnz();
  void Progress(int percent) const;

  MetalListViews v_;
  TPos_Kalk& engine_;
  CalcBandExchange bands_;
  CalcChainSteps steps_;
  PartsListWalk walk_;
  int level_ = 1;
  int page_ = 0;
  bool longTextPending_ = false;
  bool partsPending_ = false;
  bool subtotalPending_ = false;
  double weight_ = 0;
  double area_ = 0;
  std::set<const print::TWKExpr*> disabled_;
};

}  // namespace calc
