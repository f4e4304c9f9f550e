// The open-items list print without windows: which records of the open items ("O", OP_Table) or
// of their history ("H", OPH_Table) a list shows, in which order, and the steps of the report that
// prints them through a layout's held bands.
//
// Selection: one side ("A" customers, "E" suppliers), a sort 0 to 4 that is also the key read,
// and a from/to range on the sort's field:
// - 0 account: compared as numbers; both bounds must be whole numbers of 10000 to 99999
//   (CheckSelection says so otherwise). Key 0 orders accounts as text, so "100000" stands among
//   the "10000"s: the walk tests every item of the side.
// - 1 document date, 4 expected payment ("O") or payment date ("H"): day numbers as decimal text,
//   an empty bound is open. These keys order by the date: the walk starts at `from` and ends past
//   `to`.
// - 2 document number: compared as trimmed text, as key 2 orders them.
// - 3 amount still open: compared as amounts (German notation, an empty bound is open). Key 3 of
//   the open items orders by the stored bytes of the amount, not by its value, so an item past the
//   range ends nothing: the walk skips it and reads on.
//
// The report's steps (OpenItemListReport): "Vortext" once, "OPPosHeader" once, "Position" per
// item, then "OPSummary" and "Text"; each is a detail band of the layout held in the chooser's
// band store and swapped in for its step; a step whose band the layout lacks is passed over.
// "PageHeader" stays in the report. The sums are kept in integer cents.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "receivables/core/Cents.h"

class TVAccess;

namespace print {
class TQRBand;
class TWKQuickRep;
}  // namespace print

namespace receivables {

struct OpenItemListSelection {
  QChar mode = u'O';  // 'O' open items, 'H' history
  QChar side = u'A';  // 'A' customers, 'E' suppliers
  int sort = 0;
  QString from, to;
};

// The data area of the layout chooser and the key field names it is given, by mode.
QString ListDataArea(QChar mode);
QStringList ListKeyFields(QChar mode);
// The account bounds of a side: "10000" to "69999" or "70000" to "99999".
std::pair<QString, QString> SideAccountBounds(QChar side);

// The message that stops a print, or none.
std::optional<QString> CheckSelection(const OpenItemListSelection& selection);

// Walks the view (OP_Table for "O", OPH_Table for "H", opened through the catalogue) over the
// selection. First and Next leave the record current in the view; false at the end.
class OpenItemListWalk {
 public:
  OpenItemListWalk(TVAccess& view, OpenItemListSelection selection);
  bool First();
  bool Next();

 private:
  bool Settle(int16_t status);
  bool InRange() const;
  bool PastEnd() const;

  TVAccess& view_;
  OpenItemListSelection s_;
  std::optional<double> fromValue_, toValue_;
};

// The running sums of a list, in cents.
struct OpenItemListTotals {
  int count = 0;
  int64_t gross = 0;     // Brutto1 ("O"), Betrag ("H")
  int64_t open = 0;      // Nochoffen, nochOffen
  int64_t paid = 0;      // Bezahlt
  int64_t discount = 0;  // BezahltSkonto, SkontoWert
};
// "1.234,56"
QString CentsText(int64_t cents);

// Runs a loaded layout's report over the walk. The report's events are set on Install; the
// totals' texts reach the labels "AnzahlSumme", "BruttoSumme", "OffenSumme", "BezahltSumme" and
// "SkontoSumme" of the summary band.
class OpenItemListReport {
 public:
  // store: the chooser's band store, which holds the bands between their steps.
  OpenItemListReport(TVAccess& view, print::TWKQuickRep& report, print::TWKQuickRep& store);
  void SetSelection(const OpenItemListSelection& selection);
  // Moves the step bands into the store and sets the report's events.
  void Install();
  const OpenItemListTotals& Totals() const { return totals_; }

  void BeforePrint(bool& printReport);
  void NeedData(bool& moreData);

 private:
  enum class Step { Intro, Header, Items, Summary, Closing, Done };
  void SwitchTo(const QString& band);
  bool HasBand(const QString& band) const;
  void Add();
  void FillSummary();

  TVAccess& view_;
  print::TWKQuickRep& report_;
  print::TWKQuickRep& store_;
  OpenItemListSelection selection_;
  std::optional<OpenItemListWalk> walk_;
  OpenItemListTotals totals_;
  Step step_ = Step::Intro;
  bool current_ = false;
  bool pendingNext_ = false;
};

}  // namespace receivables
