#pragma once
// The band exchange of the prints that decide row by row which band of a layout prints: the bands
// of a role (named in the band's hint) are parked beside the report and one of them at a time is
// put into the report's detail place. The calculation print and the metal list share it, with the
// page-header swap and the numbering structure of a project.
//
// The spare store is print::TDocBandStore (the document print's band store): a layout container
// keeps owning every band, a band is in at most one report list, and a parked band stays listed in
// the store while it is installed, so that it can be installed again after it was parked.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "documents/core/DocBandStore.h"
#include "report/core/WKLabel.h"

namespace calc {

// The role names of the bands the prints exchange.
namespace roles {
inline const QString kLos = QStringLiteral("Los");
inline const QString kTitel = QStringLiteral("Titel");
inline const QString kPosition = QStringLiteral("Position");
inline const QString kPageHeader = QStringLiteral("PageHeader");
inline const QString kLangtext = QStringLiteral("Langtext");
inline const QString kPageHeader2 = QStringLiteral("2.PageHeader");
inline const QString kStkPosition = QStringLiteral("STKPosition");
inline const QString kZwSummary = QStringLiteral("ZwSummary");
inline const QString kTitelLosSummary = QStringLiteral("TitelLosSummary");
}  // namespace roles

// The roles the calculation print parks; every other band (the sum band among them) stays.
QStringList CalcPrintParkedRoles();

class CalcBandExchange {
 public:
  // A fresh, empty spare store for report (nullptr: no report; everything then does nothing).
  // Made again at every preparation of a run.
  void Prepare(print::TWKQuickRep* report);
  print::TWKQuickRep* Report() const { return store_.Printed(); }
  // The bands parked so far, in the order they were parked.
  const std::vector<print::TQRBand*>& Parked() const { return store_.Bands(); }

  // Moves every band of the report whose role is one of roles into the spare store, keeping the
  // report's order; the others stay where they are.
  void ParkRoleBands(const QStringList& roles);
  // The parked band of that role (nullptr when the layout lacks it); with fromReport it also
  // leaves the report's list.
  print::TQRBand* Take(const QString& role, bool fromReport = false);
  bool Has(const QString& role) const;
  // Appends the band to the report's list unless it is there already.
  void Install(print::TQRBand& band);
  // Moves the report's first band of that type (and role, unless empty) into the spare store.
  void ParkDetail(print::TQRBandType type = print::TQRBandType::rbDetail, const QString& role = {});
  // One row: parks the detail band and installs the band of the role. nullptr when the layout
  // lacks that role: the row then prints nothing, rather than the band of the row before.
  print::TQRBand* ShowRow(const QString& role);
  // The band in the report's detail place (nullptr: none) and its role.
  print::TQRBand* Installed() const;
  QString InstalledRole() const;

  // The page headers: page 1 shows "PageHeader" when the layout has it (in place of the report's
  // own page header), every later page "2.PageHeader" when the layout has that. StartOfPage and
  // EndOfPage are the report's page events with the number of the page that begins or ends.
  void StartOfPage(int page);
  void EndOfPage(int page);

 private:
  mutable print::TDocBandStore store_;
};

// The numbering structure of a project from its pattern `Gaeb_OS`: one character per digit, "1"
// to "4" the levels, "P" the position, "I" the index.
struct CalcNumbering {
  // 4 when the pattern holds a "4", else 3 when it holds a "3", else 0.
  int levels = 0;
  // The digits of level 1 to 4, position and index, counted only when the dotted output was
  // chosen (else all 0), in the order of the report's counters.
  std::array<int, 6> digits{};
  bool dotted = false;

  // The digit count of the third level: what the title sums cut off to reach a parent title.
  int Level3Digits() const { return digits[2]; }
  // The levels of a pattern; digits and dotted output stay off.
  static CalcNumbering OfPattern(const QString& pattern);
};

// The question before the dotted output.
extern const QString kDottedNumberingQuestion;

// Sets up the report's numbering from the pattern: its six counters and the dotted output are
// reset; with more than two levels askDotted (the question above, Yes/No; unset: No) decides
// whether the digits are counted into the counters and the dotted output is switched on.
CalcNumbering ApplyNumbering(print::TWKQuickRep& report, const QString& pattern,
                             const std::function<bool(const QString& question)>& askDotted);

}  // namespace calc
