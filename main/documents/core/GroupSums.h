#pragma once
// The title and lot sums of a document print and the recap of lots and titles at its end.
//
// A group sum shows the net of a lot or title as the chain walk summed it; a title may carry a
// surcharge or discount of its own ("Aufgebot" / "Abgebot", an amount or a percentage of its
// sum), which the sum band shows with the title's total and which goes into its lot's sum, the
// carry-over and the document's net. An alternative title is shown in brackets and adds to
// nothing. The recap prints a header band and then one row per lot or title with its value.
//
// The bands are reused for every sum and row of a run, so each use starts again from the
// geometry, captions and looks the layout gave them (remembered at their first use).

#include <QString>
#include <map>

#include "documents/core/DocPrintContext.h"
#include "report/core/WKLabel.h"

class TVAccess;

namespace print {

class TDocDataLoop;
class TDocPageBreaks;

class TDocGroupSums {
 public:
  // breaks may be nullptr: the sum bands then break no pages.
  TDocGroupSums(TDocRunContext& context, TDocDataLoop& loop, TDocPageBreaks* breaks);

  // Makes the sum band of "LOS" or "TITEL" ready for the group the view's record closes;
  // titleNumber names the title to sum (empty: the view's).
  void PrintGroupSum(TVAccess& view, const QString& kind, const QString& titleNumber);
  // The recap header (cursor -1) or the next row ("LOS", "TITEL"; "LOSTITEL" prints no row).
  void PrintRecap(const QString& kind);

  // The start of a run: the first recap row begins a new page.
  void ResetRun();
  // A new preview or print: the remembered designs are taken again at the next use.
  void ResetDesigns();

 private:
  struct TLabelDesign {
    TQRSize size;
    QString caption;
    bool visible = true;
    TLabelLook look;
  };

  void FollowReport();
  double DesignHeight(TQRBand& band);
  // The label as the layout designed it (remembered at its first use), restored.
  TLabelDesign& Restore(TWKCustomLabel& label);
  bool Alternative(const QString& kind) const;
  void RecapHeader(const QString& kind);
  void RecapRow(const QString& kind);

  TDocRunContext& c_;
  TDocDataLoop& loop_;
  TDocPageBreaks* breaks_;
  bool firstRecapRow_ = true;
  // The recap's header is in the report; the later pages' header it replaced was there.
  bool recapHeaderShown_ = false, pageHeaderParked_ = false;
  const TWKQuickRep* designReport_ = nullptr;
  std::map<const TQRBand*, double> bandHeights_;
  std::map<const TWKCustomLabel*, TLabelDesign> labels_;
};

}  // namespace print
