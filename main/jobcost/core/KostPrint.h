// The cost evaluation print's run over the rows of the cost grid: which band each of the report's
// data requests prints (a group header per changed grouping level, the booking row, the summary
// once at the end), the booking buffer the row's fields are copied into, the running totals of
// the layout's summing labels and expressions, their formulas, and the closing-up of the address
// block of the page headers.
//
// What a caller may rely on:
// - The rows come through TKostRows (leaf rows in display order, their column texts, the grouping
//   fields); the run only reads them.
// - A grouping level's header prints again only when that level's own value changes; a change of
//   an outer level alone does not repeat the inner headers.
// - Totals and current values have no upper limit of names.
// - Formulas beginning with "@" are evaluated by TMathParser; variables "DB_<field>" read the
//   booking buffer, "DB2_<field>" the project, any other name a current value.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "documents/core/DocBandStore.h"

class TVAccess;
namespace print {
class TQRBand;
class TWKLayoutForm;
class TWKQuickRep;
}  // namespace print

namespace jobcost {

class TKostRows {
 public:
  virtual ~TKostRows() = default;
  virtual int Count() const = 0;
  // The text of the grid's column of that field in row; empty when the grid has no such column.
  virtual QString Text(int row, const QString& field) const = 0;
  // The grid's grouping columns' fields, outer first.
  virtual QStringList GroupFields() const = 0;
};

// The booking fields a row gives the buffer, in this order.
const QStringList& KostBookingFields();

// The band roles of the layout the run uses; a band that is absent is not printed.
struct TKostBands {
  bool position = true;  // "NachkalkPos"
  bool header = true;    // "Gruppenkopf"
  bool summary = true;   // "NachkalkSumme"
};

struct TKostStep {
  enum Kind { kHeader, kPosition, kSummary };
  Kind kind = kPosition;
  int row = -1;    // kPosition: the row printed
  int level = -1;  // kHeader: the grouping level
  QString text;    // kHeader: field + ": " + value, for the band's plain labels
};

enum class TKostDatatype { kInteger, kReal, kText };

class TKostPrintRun {
 public:
  explicit TKostPrintRun(const TKostRows& rows, TKostBands bands = {});

  // Before print: false when the grid has no row (no report).
  bool Start();
  // Need data: the band to print, or none at the end of the report.
  std::optional<TKostStep> Next();

  // The booking buffer: the current row's fields.
  const QHash<QString, QString>& Booking() const { return booking_; }
  // The project's fields for "DB2_" variables.
  QHash<QString, QString> project;

  // The summing labels and expressions of the layout, in component order.
  void AddTotalName(const QString& varName);
  double Total(const QString& varName) const;
  std::optional<double> Current(const QString& varName) const;

  // A summing label printed `text`: a number (its "." left out) counts into its total.
  void LabelPrinted(const QString& varName, const QString& text);
  // The text an expression prints: "@" evaluates the rest; otherwise the formula names a total
  // ("!" first: started again at 0 once printed). A total of 0 leaves elementText. error gets
  // the message of a formula that cannot be evaluated.
  QString ExpressionPrinted(const QString& varName, const QString& formula, const QString& format,
                            TKostDatatype datatype, const QString& elementText, QString* error);
  // The evaluator's variables; false when the name is empty.
  bool Variable(const QString& name, double* value) const;

 private:
  void CopyRow();
  int TotalIndex(const QString& varName) const;
  void SetCurrent(const QString& varName, double value);

  const TKostRows& rows_;
  TKostBands bands_;
  QStringList groups_;
  std::vector<QString> lastValues_;
  QHash<QString, QString> booking_;
  QStringList totalNames_;
  std::vector<double> totals_;
  QHash<QString, double> current_;
  int row_ = 0;
  int level_ = 0;
  bool checkGroups_ = false;
  bool newRow_ = true;
  bool finished_ = false;
  bool summaryDone_ = false;
};

// A label of a page header's address block.
struct TAddressLabel {
  QString varName;
  int top = 0, height = 0;
  bool dataBound = true;  // false: a plain label
  bool visible = true;
  QString text;
};
struct TProjectAddress {
  QString anrede, bezeichn, branche, postfach, strasse, ort;
  std::array<QString, 5> betreff;
  QString steuernummer;
};
// Fills the address and subject labels of a band and closes the block up over the empty ones;
// the band's height shrinks by what the subject lines give back.
void CompactAddress(std::vector<TAddressLabel>& labels, const TProjectAddress& address,
                    int& bandHeight);

// The cost print on a loaded layout: binds the layout's elements (project labels to the project,
// booking labels to the booking buffer, summing labels and expressions to the totals), parks
// the bands of the roles the run uses and installs the report's events; the report then runs in
// the band engine. Going, it takes its events off the report. The layout must outlive it.
class TKostReport {
 public:
  // project: the project's record, read; its fields feed the address block and "DB2_" names.
  TKostReport(print::TWKLayoutForm& form, const TKostRows& rows, TVAccess& project, double euroRate,
              QString taxNumber);
  ~TKostReport();
  TKostReport(const TKostReport&) = delete;
  TKostReport& operator=(const TKostReport&) = delete;

  print::TWKQuickRep& Report() const { return report_; }
  const TKostPrintRun& Run() const { return *run_; }
  // The bands' roles in the order they were brought in.
  const QStringList& PrintedBands() const { return printed_; }
  // A formula that cannot be evaluated; absent: it passes silently.
  std::function<void(const QString& text)> OnFormulaError;

 private:
  void Bind(print::TWKLayoutForm& form);
  void NeedData(bool& more);
  void SwapPageHeader(const QString& role);
  void FillBooking(print::TQRBand& band) const;

  print::TWKQuickRep& report_;
  const TKostRows& rows_;
  TVAccess& project_;
  TProjectAddress address_;
  double euroRate_ = 0;
  print::TDocBandStore store_;
  std::unique_ptr<TKostPrintRun> run_;
  std::vector<print::TQRBand*> hooked_;
  QStringList printed_;
  int page_ = 0;
};

}  // namespace jobcost
