// The document print's parts-list and measurement lines of a position: the parts-list lines read
// one after another and priced for the run, the measurement text of the position or of one partial
// measurement, and the catalogue long texts of the parts-list items appended to the position's own
// long text.
//
// The views belong to the caller and stay where the last read left them: the position view is
// only read (its record is the current position), the parts-list, measurement, material and text
// views are moved. Messages go through TDocPrintMessages; nothing here shows a window.
#pragma once

#include <QString>

#include "documents/core/DocPrintPercent.h"

class QTextDocument;
class TVAccess;

namespace print {

// The record views the pieces read.
struct PartsViews {
  TVAccess& position;              // the chain record of the current position
  TVAccess& project;               // the project record (MULTIPL<k><L>)
  TVAccess& parts;                 // parts lists (PMA)
  TVAccess& measurements;          // measurements (MAS)
  TVAccess* material = nullptr;    // materials, for the copper of material lines; null: none
  TVAccess* richTexts = nullptr;   // catalogue long texts in RTF (LXN); null: none
  TVAccess* plainTexts = nullptr;  // catalogue long texts in lines (LTX); null: none
};

// The run state and options the pieces read.
struct PartsRun {
  QString kind;                                    // the document kind
  int partialNo = 0;                               // 0..40
  bool cumulative = false;                         // Cumulative of the run
  int level = 1;                                   // print level 1..3
  double overheadPercent = 0, overheadAmount = 0;  // the project's GEMKOSTEN, GEMKOSTENDM
  double copperQuote = 0;                          // the project's Kupferwert
  // Firm settings.
  bool mitCU = false, kupferinkl = false, mitPreisEinh = false;
  double euroRate = 0;  // 0 converts nothing
  // Print options.
  bool euro = false;                 // "Ausgabe Euro"
  bool copperInPrice = false;        // "CU im Preis"
  bool measuresCumulative = false;   // "Massen kumul."
  bool measurementLineSums = false;  // "Mas.Zeilensum."
};

// The stored measurement line as printed: "!" marks of partial measurements as "Teilaufmaß: "
// (the line then enclosed in "___"), until an "!" within double quotes; the one-byte codes of
// SQRT, Pi, D and W spelled out. signs holds those four codes as the view's converter reads them.
QString MeasurementLineText(QString line, const QString (&signs)[4]);

class DocPrintParts {
 public:
  DocPrintParts(const PartsViews& views, const PartsRun& run, const TDocPrintMessages& messages)
      : views_(views), run_(run), messages_(messages) {}

  // Mode "F" reads parts-list line 1 of the position, any other the line after the one read
  // last. True when the line exists.
  bool NextPartsListLine(QChar mode);
  // Prices the parts-list line read last for the run: unitPrice per unit of the position, total
  // for the run's quantity of it. True when the quantity is zero. Also sets the copper results.
  bool PartsListLinePrice(double& unitPrice, double& total);
  double CopperWeight() const { return copperWeight_; }
  double CopperTotal() const { return copperTotal_; }

  // The position has a measurement record with LFDNR 1.
  bool PositionHasMeasurement();
  // The measurement text of the position for the run, each taken line followed by a line break.
  QString BuildMeasurementText();
  // Puts BuildMeasurementText() into doc as plain text.
  void BuildMeasurementText(QTextDocument& doc);

  // Appends to element (which holds the position's long text) the catalogue long texts of the
  // position's parts-list items, each after a line holding one blank; an item with only a plain
  // text adds its lines.
  void AppendPartsListLongTexts(QTextDocument& element);
  // The rich long text of the item (kind letter, account) into collected; false when none.
  bool AppendRichLongText(QChar kind, const QString& account, QTextDocument& element,
                          QTextDocument& collected);
  // The plain long text of the item into collected; false when collected is then empty.
  bool AppendPlainLongText(QChar kind, const QString& account, QTextDocument& collected);

 private:
  bool ReadMeasurement(int number);
  double PositionQuantity() const;

  PartsViews views_;
  PartsRun run_;
  const TDocPrintMessages& messages_;
  int line_ = 0;
  double copperWeight_ = 0, copperTotal_ = 0;
};

}  // namespace print
