// MeasurementLines: the measurement lines of one position as the lines panel holds them. Each line
// is one calculation (2,5*3,10 or PI*0,4^2*3); Evaluate works every line out with the parser,
// rounds it by the position's unit and sums the results per quantity index (1 the offer quantity,
// k + 1 partial measurement k); a marker line "!k" makes the lines after it count for index k + 1.
// A line that misses an operand or closes no parenthesis takes the following lines on until the
// joined calculation works out. The lines are stored six to a record in the measurement table
// MAS, numbered by LFDNR from 1 without gaps.
//
// What a caller may rely on:
// - Evaluate never touches a file; its results (ResultList, Totals, the error state, the message
//   and total texts, the warnings) always follow the last text evaluated. Totals set by the caller
//   hold until the next evaluation.
// - Marker warnings come back as texts (Warnings()), never as boxes: the window shows them in its
//   status line while the user types and once in a box when the lines are stored.
// - Store refuses, before writing anything, a text with a line that would come back changed (one
//   holding a storage sign) or that does not fit a record's 60 characters; otherwise it replaces
//   the position's records in one engine transaction, so that a failure leaves the stored lines as
//   they were. Its result says which happened; nothing raises for an engine status. The changed
//   flag of the lines is the window's: it clears it only on a stored result.
// - Load reports a read that fails for another reason than the end of the lines, so that a window
//   never stores over lines it could not read.
// The object borrows the views it is handed for the length of a call; it belongs to one thread.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "WKParser.h"
#include "calc/core/MeasurementLanguage.h"

class TVAccess;

namespace calc {

// The position whose lines are stored: its key fields as the position record holds them.
struct MeasurementKey {
  QString kommNr, losNr, titelNr, posNr;
  QString kennung;  // the position's KENNUNG, written as K_KENNUNG

  // From the position view (LTP): KOMMNR, LOSNR, TITELNR, POSNR, KENNUNG.
  static MeasurementKey FromPosition(const TVAccess& position);

  // Writes the key into the measurement view's buffer with that LFDNR: KOMMNR left-justified to
  // 10, LOSNR to 2, TITELNR and POSNR justified as keys to 10.
  void WriteTo(TVAccess& mas, int lfdNr) const;
  // The record in the measurement view belongs to this position (trimmed key fields equal).
  bool Holds(const TVAccess& mas) const;
};

// A marker warning of the last evaluation: the 0-based line and the text.
struct MeasurementWarning {
  int line = 0;
  QString text;
  bool operator==(const MeasurementWarning&) const = default;
};

// The status line's text of a parser error code; empty for a code that shows none.
QString MeasurementErrorText(int code);

class MeasurementLines {
 public:
  using TotalsArray = std::array<double, kQuantityIndexes + 1>;  // [1..41]; 0 unused

  MeasurementLines();

  // ---- The position
  // Prepares for a position: unit (a blank when empty), the index worked on (1 when 0), no
  // error, Totals all 0.
  void SetPosition(const QString& unit, int index);
  const QString& UnitText() const { return unitText_; }
  // Decimals of the shown results: UnitDigits of the unit.
  int Digits() const { return digits_; }
  int CurrentIndex() const { return currentIndex_; }
  // Forgets the error state (the panel's Clear).
  void ClearError();

  // ---- Evaluation
  void Evaluate(const QString& text);
  void Evaluate(const QStringList& lines);

  // One entry per line: its result text ("10,00"), or "0.00" for a line without a result.
  const QStringList& ResultList() const { return results_; }
  // The rounded result of each line, 0 for a line without one.
  const std::vector<double>& LineValues() const { return values_; }
  // Per quantity index, the sum of the rounded results of the last evaluation.
  TotalsArray& Totals() { return totals_; }
  const TotalsArray& Totals() const { return totals_; }

  bool HasError() const { return hasError_; }
  // 0-based number of the first line that could not be evaluated.
  int ErrorLine() const { return errorLine_; }
  // The parser's code of the last failed evaluation, 0 when none.
  int LastErrorCode() const { return lastErrorCode_; }
  // The message of the status line: "Berechnung OK.", an error text, "Ergebnis zu groß.", or
  // empty for an empty text.
  const QString& Message() const { return message_; }
  // "Gesamt: " and the sum of the current index; empty when there is none to show.
  const QString& TotalText() const { return totalText_; }
  const std::vector<MeasurementWarning>& Warnings() const { return warnings_; }

  // Raised with the code of every parser error, also while lines are being joined.
  std::function<void(int code)> OnParseError;
  // Raised per line while storing and per record while loading with the progress bar's value
  // (1 to 100, then again from 0).
  std::function<void(int value)> OnProgress;

  // ---- Storage
  struct StoreResult {
    bool stored = false;
    int16_t status = 0;  // the failing engine status, 0 for a refusal or success
    int line = -1;       // 0-based line of a refusal
    QString message;     // the refusal or failure, empty when stored
  };
  // Evaluates text and replaces the position's records with its lines.
  StoreResult Store(TVAccess& mas, const MeasurementKey& key, const QString& text);

  struct LoadResult {
    bool ok = true;
    int16_t status = 0;  // the read that ended the lines
    QString text;        // display form, without trailing blanks and line breaks
    QString message;     // when not ok
  };
  // The position's stored lines in display form. Does not evaluate them: the caller sets the text,
  // and that evaluates.
  LoadResult Load(TVAccess& mas, const MeasurementKey& key);

  // Deletes every record of the position; 0, or the status of the operation that failed.
  int16_t DeleteLines(TVAccess& mas, const MeasurementKey& key);

  // The status of the last table operation on MAS.
  int16_t Status() const { return status_; }

 private:
  struct ErrorState {
    bool hasError;
    int errorLine;
    int lastErrorCode;
    QString message;
  };

  bool Parse(const QString& expression);
  void ApplyMarker(QString& line, int lineNumber);
  void Take(int line, double sums[]);
  void Progress();
  QString Refusal(TVAccess& mas, const QStringList& lines, int* line) const;

  TMathParser parser_;
  QString unitText_ = QStringLiteral(" ");
  int digits_ = 3;
  int currentIndex_ = 1;
  int calcIndex_ = 1;
  TotalsArray totals_{};
  QStringList results_;
  std::vector<double> values_;
  bool hasError_ = false;
  int errorLine_ = 0;
  int lastErrorCode_ = 0;
  QString message_;
  QString totalText_;
  std::vector<MeasurementWarning> warnings_;
  int16_t status_ = 0;
  int progress_ = 0;
};

}  // namespace calc
