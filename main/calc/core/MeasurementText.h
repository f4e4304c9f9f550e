// MeasurementText: the measurement lines of one position as the measurement sheets print them,
// one block of text shaped by the print options (a range of partial measurements, headings, line
// sums, line numbers, partial sums, empty lines), and the position's measured total.
//
// Load reads the position's stored lines (MAS, LFDNR 1, 2, ... until the first missing record)
// through the views it is handed and shapes them; Evaluate shapes and totals a text already held.
// A marker above 40 counts for partial measurement 40, as in the lines panel. Nothing is written
// to the data files; warnings come back as texts for the print window to show. The object borrows
// the views for the length of a call and belongs to one thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "WKParser.h"

class TVAccess;

namespace calc {

struct MeasurementPrintOptions {
  int from = 0;                   // "von": the first partial measurement (0 the offer lines)
  int to = 40;                    // "bis"
  bool noHeadings = false;        // "Keine Überschriften drucken"
  bool lineSums = false;          // "Zeilensummen ausgeben"
  bool lineNumbers = false;       // "Zeilennummern ausgeben"
  bool onlyLastPartial = false;   // "Nur für letztes Teilaufmaß"
  bool ignoreEmptyLines = false;  // "Leerzeilen ignorieren"
};

class MeasurementText {
 public:
  MeasurementText();

  MeasurementPrintOptions Options;

  // Reads the lines of the position in the position view (KOMMNR, LOSNR, TITELNR, POSNR, EM)
  // from the measurement view, shapes them and answers the measured total: the evaluated
  // total rounded by the position's unit.
  double Load(TVAccess& position, TVAccess& mas);
  // Shapes and evaluates Text(); the running total (removed lines included).
  double Evaluate();

  // The shaped text, lines joined by CR LF.
  const QString& Text() const { return text_; }
  void SetText(const QString& text) { text_ = text; }
  // The unit the values are rounded by (a blank for none); Load takes the position's.
  void SetUnit(const QString& unit);
  double MeasuredTotal() const { return total_; }
  const QString& TitelNr() const { return titelNr_; }
  // Each warning met by the last Load or Evaluate, once.
  const QStringList& Warnings() const { return warnings_; }

  // Raised per record read with the progress bar's value (1 to 100, then again from 0).
  std::function<void(int value)> OnProgress;

 private:
  void ApplyMarker(QString& line, int* partial);
  bool Parse(const QString& expression);
  QString PartialSumLine(int partial, double sum) const;

  TMathParser parser_;
  QString text_;
  QString unit_ = QStringLiteral(" ");
  int digits_ = 3;
  int lastPartial_ = 0;
  double total_ = 0;
  QString titelNr_;
  QStringList warnings_;
};

}  // namespace calc
