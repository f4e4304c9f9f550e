#pragma once
// What the direct document print (TDocViewDirect) shares between its record feed, its page frame
// and its sums block: the caller's table views, the options fixed at construction and the state
// of one preview run. TDocViewDirect owns one TDirectRunState and resets it at the report's start.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "documents/core/DocPrintPercent.h"
#include "documents/core/DocPrintRunState.h"

class TVAccess;

namespace print {

class TDocBandStore;
class TQRBand;
class TReportEngine;

// The eleven views of the caller (not owned).
struct TDirectViews {
  TVAccess& project;    // FKT, data area "Dokumente"
  TVAccess& lots;       // LTP "Los"
  TVAccess& titles;     // LTP "Titel"
  TVAccess& positions;  // LTP "Position"
  TVAccess& texts;      // LTP text records
  TVAccess& ptx;        // position texts, plain
  TVAccess& pxn;        // position texts, rich
  TVAccess& payments;   // LTP "Zahlungen"
  TVAccess& customers;  // ADR
  TVAccess& material;   // MAT
  TVAccess& parts;      // PMA
};

// The options of a direct print, fixed at construction.
struct TDirectOptions {
  QString documentName;  // "Angebot", "Rechnung", "Schlussrech", "TeilRechnung", "Abschlrech" ...
  int partialNo = 0;     // the partial invoice of the print, 0 for none
  bool shortText = false, longText = false;
  bool copperInPrice = true;
  // The calculation level the editor works in; prices, totals, bases and copper all use it.
  int level = 1;
  TDocFirmSettings firm;
};

// The sums of the totals the later steps of the sums block read.
struct TDirectTotals {
  // SumNotZero, indexed 1..25 (index 0 unused); set when the totals begin.
  std::array<bool, 26> present{};
  // Net deductions 1..4 (index 0..3) and the net after them; gross deductions and the amount after
  // them. A deduction's step clears it once it has printed.
  std::array<double, 4> netDeductions{}, grossDeductions{};
  double netAfterDeductions = 0, amountAfterGrossDeductions = 0;
  bool computed = false;
};

struct TDirectRunState {
  // From the project at construction and report start.
  bool vob = false;            // `VOB_Rechn` "True"
  bool projectRead = false;    // the project record could be read
  uint32_t firstPosition = 0;  // `ErstePos`
  double copperQuote = 0;      // `Kupferwert`, with mitCU and without Kupferinkl
  int shBrNe = 0;              // `SH_BR_NE`

  // The record feed.
  uint32_t current = 0;       // the chain position read next
  uint32_t lastPosition = 0;  // the position record read last
  bool leadingTextPrinted = false;
  bool lastTextPrinted = false;
  double standardPositionHeight = 0;  // 0 until "Position" is first used in the run
  PercentMemo memo;
  PercentProgress progress;
  double copperValueSum = 0, copperWeightSum = 0;
  double lastCopperSurcharge = 0;  // the last surcharge computed in the run

  // The sums block.
  bool summaryRunning = false;
  bool summaryDone = false;
  bool summaryBegun = false;  // the page footers hide the carry-over from here on
  int summaryStep = 0;        // the next step of the sums block, 0 before the first
  TDirectTotals totals;

  // The page frame.
  double pageFooterHeight = 0;  // "PageFooter", when the layout prints it on the last page only
  bool footerSwapped = false;

  // Back to the state of a new run (the project values stay).
  void ResetRun() {
    current = lastPosition = 0;
    leadingTextPrinted = lastTextPrinted = false;
    standardPositionHeight = 0;
    memo.Clear();
    progress.Reset();
    copperValueSum = copperWeightSum = lastCopperSurcharge = 0;
    summaryRunning = summaryDone = summaryBegun = false;
    summaryStep = 0;
    totals = TDirectTotals{};
    footerSwapped = false;
  }
};

// The sums block's calls, bound by TDocViewDirect to its TDirectSums.
struct TDirectSteps {
  // BeforePrint of the band "NettoSummary": computes the document totals; the band always prints.
  std::function<void(TQRBand& band, bool& printBand)> ComputeDocumentTotals;
  // One step of the sums block (activates at most one band, sets summaryDone after the last);
  // absent: the block is done at once.
  std::function<void()> NextSummaryBand;
};

// The kinds whose quantities add up over the partial invoices: the invoice, the final invoice and
// the partial invoice of a VOB project. Names compare without letter case.
inline bool DirectCumulative(const QString& documentName, bool vob) {
  const auto is = [&](const char* name) {
    return documentName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  return is("Rechnung") || is("Schlussrech") || (vob && is("TeilRechnung"));
}

}  // namespace print
