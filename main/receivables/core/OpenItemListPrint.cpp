/*
 * Prints the list of open items or of their payment history, band by band, with sums at the end.
 * OpenItemListWalk steps through the records of one side in the order of the chosen sort and
 * passes over those outside the bounds. OpenItemListReport keeps the detail bands in a second
 * report used as a store and moves the one due next into the printing report whenever that asks
 * for data. SetSelection and Install come before printing; BeforePrint then starts a fresh walk
 * and NeedData drives it. Walk and bands share one view, so the walk may not move on until a
 * position has printed.
 */
#include "receivables/core/OpenItemListPrint.h"

#include <algorithm>
#include <cmath>

#include "VAccess.h"
#include "foundation/PictureMask.h"
#include "receivables/core/OpenItemRecords.h"
#include "report/core/WKLabel.h"

namespace receivables {

namespace {

const QString kIntro = QStringLiteral("Vortext");
const QString kHeader = QStringLiteral("OPPosHeader");
const QString kPosition = QStringLiteral("Position");
const QString kSummary = QStringLiteral("OPSummary");
const QString kClosing = QStringLiteral("Text");
// Install moves detail bands with these names into the store; NeedData looks them up there by the
// same names.
const QString kStepBands[] = {kIntro, kHeader, kPosition, kSummary, kClosing};

// The sort numbers double as index numbers of the view (see First) and as positions in
// ListKeyFields, so the three must be changed together.
constexpr int kSortAccount = 0;
constexpr int kSortDate = 1;
constexpr int kSortNumber = 2;
constexpr int kSortStillOpen = 3;
constexpr int kSortPayment = 4;

constexpr qint64 kLowestAccount = 10000;
constexpr qint64 kHighestAccount = 99999;

bool History(const OpenItemListSelection& s) {
  return s.mode == u'H';
}

// The record's field of the sort, by name in either file (names are matched without case).
const char* SortField(const OpenItemListSelection& s) {
  switch (s.sort) {
    case kSortAccount:
      return "Konto";
    case kSortDate:
      return "Belegdatum";
    case kSortNumber:
      return "BelegNr";
    case kSortStillOpen:
      return "Nochoffen";
    default:
      return History(s) ? "Zahldatum" : "ZlGerWartet";
  }
}

// No value for an empty or non-numeric text, which keeps "no number" apart from account 0.
std::optional<qint64> AccountNumber(const QString& text) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return number;
}

// A bound of a date or amount sort; none for an empty text (and for one that is no number,
// which CheckSelection refuses before).
std::optional<double> Bound(const OpenItemListSelection& s, const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  double value = 0;
  if (s.sort == kSortStillOpen) {
    if (!ParseGermanNumber(text, &value)) return std::nullopt;
    return value;
  }
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

QString ListDataArea(QChar mode) {
  return mode == u'H' ? QStringLiteral("OPHistorie") : QStringLiteral("OffenePosten");
}

// The order is that of the sort numbers 0 to 4; only the payment date has another field in the
// history.
QStringList ListKeyFields(QChar mode) {
  return {QStringLiteral("Konto"), QStringLiteral("Belegdatum"), QStringLiteral("BelegNr"),
          QStringLiteral("nochoffen"),
          mode == u'H' ? QStringLiteral("ZahlDatum") : QStringLiteral("ZlgErwartet")};
}

std::pair<QString, QString> SideAccountBounds(QChar side) {
  if (side == u'E') return {QStringLiteral("70000"), QStringLiteral("99999")};
  return {QStringLiteral("10000"), QStringLiteral("69999")};
}

std::optional<QString> CheckSelection(const OpenItemListSelection& s) {
  // Both bounds are required for accounts: an empty one is no number and is refused. For amounts
  // an empty bound is accepted and leaves that end open.
  if (s.sort == kSortAccount) {
    for (const QString& bound : {s.from, s.to}) {
      const std::optional<qint64> number = AccountNumber(bound);
      if (!number || *number < kLowestAccount || *number > kHighestAccount)
        return QStringLiteral(
                   "Die Kontonummer \"%1\" ist ungültig.\nBitte geben Sie für von und "
                   "bis Kontonummern von 10000 bis 99999 ein.")
            .arg(bound.trimmed());
    }
  } else if (s.sort == kSortStillOpen) {
    for (const QString& bound : {s.from, s.to}) {
      double value = 0;
      if (!bound.trimmed().isEmpty() && !ParseGermanNumber(bound, &value))
        return QStringLiteral("'%1' ist kein gültiger Betrag.").arg(bound.trimmed());
    }
  }
  return std::nullopt;
}

// ---- The walk

OpenItemListWalk::OpenItemListWalk(TVAccess& view, OpenItemListSelection selection)
    : view_(view), s_(std::move(selection)) {
  // Date and amount bounds are parsed once, here. Accounts and document numbers are compared from
  // the selection's own text.
  if (s_.sort != kSortAccount && s_.sort != kSortNumber) {
    fromValue_ = Bound(s_, s_.from);
    toValue_ = Bound(s_, s_.to);
  }
}

bool OpenItemListWalk::First() {
  view_.Clear();
  view_.SetIndexNumber(s_.sort);
  int16_t status = 0;
  if (s_.sort == kSortAccount || s_.sort == kSortStillOpen) {
    // Neither key orders by the value compared: every item of the side is tested.
    status = view_.GetFirst();
    // Skips the sides that sort before the wanted one. Together with the first test in Settle this
    // relies on the records of a side standing together in the key.
    while (status == 0 && TrimmedField(view_, "EinAus") < QString(s_.side))
      status = view_.GetNext();
  } else {
    // Fills the key from the side and the lower bound so that the engine jumps straight to the
    // first candidate. Without a lower bound the second field keeps the empty value from Clear.
    view_.SetFieldValue("EinAus", std::string(1, char(s_.side.toLatin1())));
    if (s_.sort == kSortNumber)
      view_.SetFieldValue(SortField(s_), s_.from.trimmed().toStdString());
    else if (fromValue_)
      view_.SetFieldValue(SortField(s_), *fromValue_);
    status = view_.GetGreaterOrEqual();
  }
  return Settle(status);
}

bool OpenItemListWalk::Next() {
  return Settle(view_.GetNext());
}

// Starts with the record just read and goes on until one fits. A record of another side or past
// the upper bound ends the list, whereas one that is merely out of range is skipped.
bool OpenItemListWalk::Settle(int16_t status) {
  for (; status == 0; status = view_.GetNext()) {
    if (TrimmedField(view_, "EinAus") != QString(s_.side)) return false;
    if (PastEnd()) return false;
    if (InRange()) return true;
  }
  return false;
}

bool OpenItemListWalk::PastEnd() const {
  switch (s_.sort) {
    case kSortDate:
    case kSortPayment:
      return toValue_ && RealField(view_, SortField(s_)) > *toValue_;
    case kSortNumber:
      return !s_.to.trimmed().isEmpty() && TrimmedField(view_, "BelegNr") > s_.to.trimmed();
    // Sorted by account or open amount, a record above the upper bound says nothing about those
    // after it, so the walk must go on to the end of the side.
    default:
      return false;
  }
}

bool OpenItemListWalk::InRange() const {
  switch (s_.sort) {
    case kSortAccount: {
      const std::optional<qint64> account = AccountNumber(TrimmedField(view_, "Konto"));
      const std::optional<qint64> from = AccountNumber(s_.from);
      const std::optional<qint64> to = AccountNumber(s_.to);
      // A record whose account is no number is left out, even when both bounds are open.
      return account && (!from || *account >= *from) && (!to || *account <= *to);
    }
    case kSortNumber:
      // The upper bound was tested by PastEnd before. Numbers compare as text, character by
      // character, so "10" comes before "9".
      return TrimmedField(view_, "BelegNr") >= s_.from.trimmed();
    default: {
      const double value = RealField(view_, SortField(s_));
      // Amounts compare as the list shows them, to the cent.
      const double shown = s_.sort == kSortStillOpen ? std::round(value * 100) / 100 : value;
      // Both bounds are inclusive. An open amount of 99.996 is compared as 100.00 and therefore
      // fits a lower bound of 100.
      return (!fromValue_ || shown >= *fromValue_) && (!toValue_ || shown <= *toValue_);
    }
  }
}

// ---- Sums

QString CentsText(int64_t cents) {
  return FormatGermanNumber(double(cents) / 100, 2, true);
}

// ---- The report

OpenItemListReport::OpenItemListReport(TVAccess& view, print::TWKQuickRep& report,
                                       print::TWKQuickRep& store)
    : view_(view), report_(report), store_(store) {}

void OpenItemListReport::SetSelection(const OpenItemListSelection& selection) {
  // The walk gets its own copy in BeforePrint, but Add reads this one to tell history from items,
  // so it must not change while a run is printing.
  selection_ = selection;
}

void OpenItemListReport::Install() {
  // A copy of the list, because RemoveBand changes the report's bands during the loop.
  const std::vector<print::TQRBand*> bands = report_.Bands();
  for (print::TQRBand* band : bands) {
    if (band->BandType != print::TQRBandType::rbDetail) continue;
    if (std::find(std::begin(kStepBands), std::end(kStepBands), band->Name()) ==
        std::end(kStepBands))
      continue;
    report_.RemoveBand(*band);
    store_.AppendBand(*band);
  }
  // The sums are written by the run; a record would overwrite them.
  for (print::TQRBand* band : store_.Bands())
    for (print::TQRPrintable* element : band->Elements())
      if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(element);
          label && label->VAFieldName.isEmpty())
        label->VAccess = nullptr;
  // The handlers capture this object, which therefore has to live as long as the report may still
  // print.
  report_.BeforePrint = [this](print::TWKQuickRep&, bool& p) { BeforePrint(p); };
  report_.OnNeedData = [this](print::TWKQuickRep&, bool& m) { NeedData(m); };
}

// Looks in both reports, since the band shown last sits in the printing one and the others wait in
// the store.
bool OpenItemListReport::HasBand(const QString& name) const {
  const auto named = [&](const print::TQRBand* band) { return band->Name() == name; };
  return std::any_of(store_.Bands().begin(), store_.Bands().end(), named) ||
         std::any_of(report_.Bands().begin(), report_.Bands().end(), named);
}

// Leaves the printing report with no detail band but the one named. A band already in place is not
// moved, so successive positions cost no exchange.
void OpenItemListReport::SwitchTo(const QString& name) {
  const std::vector<print::TQRBand*> bands = report_.Bands();
  for (print::TQRBand* band : bands) {
    if (band->BandType != print::TQRBandType::rbDetail || band->Name() == name) continue;
    report_.RemoveBand(*band);
    store_.AppendBand(*band);
  }
  // Taken after the first loop, which has just added bands to the store.
  const std::vector<print::TQRBand*> held = store_.Bands();
  for (print::TQRBand* band : held) {
    if (band->Name() != name) continue;
    store_.RemoveBand(*band);
    report_.AppendBand(*band);
  }
}

// Resets everything a previous run left, so that the same report can run again. When no record
// fits, printReport becomes false and not even the intro is printed.
void OpenItemListReport::BeforePrint(bool& printReport) {
  totals_ = {};
  step_ = Step::Intro;
  walk_.emplace(view_, selection_);
  pendingNext_ = false;
  current_ = walk_->First();
  printReport = current_;
}

// Adds the record the view stands on, so it runs once per record and before the walk moves. Whole
// cents are summed, which keeps binary fractions from building up over a long list.
void OpenItemListReport::Add() {
  ++totals_.count;
  if (History(selection_)) {
    const HistoryEntry entry = HistoryEntryFromBuffer(view_);
    totals_.gross += Cents(entry.Betrag);
    totals_.open += Cents(entry.nochOffen);
    totals_.paid += Cents(entry.Bezahlt);
    totals_.discount += Cents(entry.SkontoWert);
  } else {
    const OpenItem item = OpenItemFromBuffer(view_);
    totals_.gross += Cents(item.Brutto[0]);
    totals_.open += Cents(item.Nochoffen);
    totals_.paid += Cents(item.Bezahlt);
    totals_.discount += Cents(item.BezahltSkonto);
  }
}

void OpenItemListReport::FillSummary() {
  const std::pair<const char*, QString> texts[] = {
      {"AnzahlSumme", QString::number(totals_.count)}, {"BruttoSumme", CentsText(totals_.gross)},
      {"OffenSumme", CentsText(totals_.open)},         {"BezahltSumme", CentsText(totals_.paid)},
      {"SkontoSumme", CentsText(totals_.discount)},
  };
  // Searches the store alone, so it must run before SwitchTo moves the summary band out of it.
  // Labels are matched by VarName, and a layout may leave some of them out.
  for (print::TQRBand* band : store_.Bands()) {
    if (band->Name() != kSummary) continue;
    for (print::TQRPrintable* element : band->Elements()) {
      auto* label = dynamic_cast<print::TWKCustomLabel*>(element);
      if (!label) continue;
      for (const auto& [name, text] : texts)
        if (label->VarName == QLatin1StringView(name)) label->Caption = text;
    }
  }
}

// Delivers one band per call and remembers in step_ where to resume. With all bands and two items
// the calls bring intro, header, two positions, summary and closing, and the seventh ends the
// report.
void OpenItemListReport::NeedData(bool& moreData) {
  moreData = true;
  if (pendingNext_) {
    // The last position has printed on its record.
    pendingNext_ = false;
    current_ = walk_->Next();
  }
  const auto shows = [&](const QString& band, Step next) {
    // Set before the band is looked for, so that a layout without it passes on to the next step
    // instead of looping here.
    step_ = next;
    if (!HasBand(band)) return false;
    SwitchTo(band);
    return true;
  };
  for (;;) {
    switch (step_) {
      case Step::Intro:
        if (shows(kIntro, Step::Header)) return;
        break;
      case Step::Header:
        if (shows(kHeader, Step::Items)) return;
        // The first item is current; it prints with the next call.
        break;
      case Step::Items: {
        if (!current_) {
          step_ = Step::Summary;
          break;
        }
        // Counted before printing and whether or not a position band exists, so the sums are
        // complete in a layout without positions.
        Add();
        if (HasBand(kPosition)) {
          SwitchTo(kPosition);
          // The band prints on the current record: the walk moves on with the next call.
          pendingNext_ = true;
          return;
        }
        // With no position band nothing waits to be printed, and the loop runs through the
        // remaining records within this one call.
        current_ = walk_->Next();
        break;
      }
      case Step::Summary:
        FillSummary();
        if (shows(kSummary, Step::Closing)) return;
        break;
      case Step::Closing:
        if (shows(kClosing, Step::Done)) return;
        break;
      case Step::Done:
        moreData = false;
        return;
    }
  }
}

}  // namespace receivables
