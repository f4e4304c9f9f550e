/*
 * Prices projects one record at a time and turns each one kept into an OverviewRow for the result
 * table. Both computations share the same path: a loop over the project view filters records,
 * ProjectRow fills the common columns, WalkChain sums the position chain, AddProjectBookings adds
 * the costs, SetValues rounds. The project view is the shared state: the helpers read whichever
 * record it stands on, so they must run before the loop moves on. The accrual also passes each
 * project through AddInvoiceLines, which can still drop it before its positions are priced.
 */
#include "projects/core/OverviewEvaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "ControllKeys.h"
#include "ConvertError.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectEvaluation.h"

namespace projects {

namespace {

using fields::Flag;
using fields::Real;
using fields::Trimmed;
using fields::Whole;

// Rounds the amount of a single position before it is added to a sum; Rounded is applied to the
// finished sums that go into a row.
double R2(double value) {
  return TControllKeys::Round2(value);
}

double Rounded(double value) {
  return TControllKeys::RoundReal(value, 2);
}

QString Quoted(const QString& text) {
  return QStringLiteral("„%1“").arg(text);
}

// The status arrives as a double, yet comparing with == is exact here because small whole numbers
// have an exact double form.
bool IsCountedStatus(double status) {
  return status == 0 || status == 2 || status == 4 || status == 5 || status == 6;
}

// "MENGE01" .. "MENGE41" at fixed addresses: the indexed fields find a name by its address.
const char* MengeName(int n) {
  // Built once on the first call and never changed afterwards, so the pointers handed out stay
  // valid for the whole run. Slot 0 stays empty so that n is the index itself: 7 gives "MENGE07".
  static const std::array<std::string, 42> names = [] {
    std::array<std::string, 42> out;
    for (int i = 1; i <= 41; ++i)
      out[size_t(i)] = QStringLiteral("MENGE%1").arg(i, 2, 10, QChar(u'0')).toStdString();
    return out;
  }();
  return names[size_t(n)].c_str();
}

// The quantities of the position in the indexed fields of the positions view.
class FieldQuantities : public calc::PositionQuantities {
 public:
  // Holds only a reference and reads at each call, so one object serves the whole chain walk and
  // gives the values of the position the view currently stands on. The fields must outlive it.
  explicit FieldQuantities(const calc::KalkFields& fields) : fields_(fields) {}
  QString Unit() const override {
    const QString unit = fields_.Text("EM");
    return unit.isEmpty() ? QStringLiteral(" ") : unit;
  }
  // The range test also guards MengeName, whose array ends at index 41.
  double Menge(int n) const override { return n < 1 || n > 41 ? 0 : fields_.Number(MengeName(n)); }

 private:
  const calc::KalkFields& fields_;
};

// The chain's value and its shares: wage, material, outside service, device, other.
void SetValues(OverviewRow& row, double value, const std::array<double, 5>& shares) {
  row.Wert = Rounded(value);
  row.Lohnwert = Rounded(shares[0]);
  row.Matwert = Rounded(shares[1]);
  row.Frmwert = Rounded(shares[2]);
  row.Gerwert = Rounded(shares[3]);
  row.Sonwert = Rounded(shares[4]);
}

}  // namespace

// Sorts a text into three cases: no date, a date with its day number, or invalid. A text the
// converter accepts but turns into day 0 also counts as no date.
DateText DateText::Parse(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty() || text == u"0") return {};
  TWKConvertDate date;
  try {
    date.SetAsShortString(text);
  } catch (const EConvertError&) {
    // A year from 2300 on stands for no date rather than for a wrong one.
    const QString year = text.mid(6).trimmed();
    bool ok = false;
    // The year is what follows the sixth character, so "01.02.2350" gives 2350 and no date. A
    // two-character year is never tested here, and a rejected text with a smaller or unreadable
    // year is invalid.
    if (year.size() > 2 && year.toInt(&ok) >= 2300 && ok) return {};
    return {kInvalid, 0};
  }
  if (date.AsDate() == 0) return {};
  // The floor drops a time of day, leaving the whole day number that the comparisons with the
  // cut-off need.
  return {kDate, int32_t(std::floor(date.AsDate()))};
}

QString InvalidDatesMessage(const QStringList& invalidDates) {
  if (invalidDates.isEmpty()) return {};
  return QStringLiteral("Diese Datumsangaben sind ungültig und wurden übergangen:\n") +
         invalidDates.join(u'\n');
}

OverviewEvaluation::OverviewEvaluation(const OverviewViews& views, TPos_Kalk& engine)
    : views_(views), engine_(engine) {}

// Calling an empty std::function throws, hence the test; the computations can then report without
// caring whether anyone listens.
void OverviewEvaluation::Progress(int value, int maximum) const {
  if (OnProgress) OnProgress(value, maximum);
}

// value covers every counted position, but shares take in only those not priced in percent, so the
// five shares can add up to less than value.
struct OverviewEvaluation::ChainSums {
  double value = 0;
  std::array<double, 5> shares{};  // wage, material, outside service, device, other
  double partial = 0;
};

// Prices the chain of the project record the view stands on. Without a positions view or its
// fields all sums stay 0, and the row is still listed.
OverviewEvaluation::ChainSums OverviewEvaluation::WalkChain(bool accrual,
                                                            calc::KalkFields* fields) {
  ChainSums sums;
  if (!views_.positions || !fields) return sums;
  TVAccess& project = *views_.projects;
  TVAccess& pos = *views_.positions;

  const int d = int(Whole(project, "TRECHNR"));
  int level = int(Whole(project, "AUFEBENE"));
  // A project saved before its level was set calculates on the first.
  if (level < 1 || level > 3) level = 1;
  const bool cumulative = Flag(project, "VOB_RECHN") && !engine_.Settings().TR_Mengen;
  // Static for the same reason as the MENGE names: the field lookup goes by address, so each name
  // needs one that lasts. Slot 0 is unused because level is 1 to 3 by now.
  static const std::string kPrices[4] = {"", "PREIS1", "PREIS2", "PREIS3"};
  const std::string& price = kPrices[level];

  // The project stays while its positions are priced; the positions' fields are found once.
  const calc::ReadOnceViewFields projectFields(project);
  calc::KalkFields& posFields = *fields;
  VAccessChainSource source(pos);
  ChainWalker walk(source, uint32_t(Whole(project, "ERSTEPOS")));
  const FieldQuantities quantities(posFields);
  while (walk.Next()) {
    if (walk.Current().head.kz != 'P') continue;
    if (!IsCountedStatus(posFields.Number("STATDR")) || posFields.Text("NACHTRAG") == u"True")
      continue;

    const bool percent = quantities.Unit().startsWith(u'%');
    const double q = d < 2 ? 0 : calc::PartialQuantity(quantities, d, cumulative);
    // A percent position needs its own calculation before CalcPosTotal, since the total added to
    // the sum below is read from the engine right after that call.
    if (percent) engine_.CalcPercentPosition(project, pos, level, false);
    calc::CalcPosTotal(engine_, projectFields, posFields, level);
    sums.value += engine_.ErgGesamt;
    if (!percent) {
      sums.partial += R2(engine_.ErgPreis * q);
      const double ordered = quantities.Menge(1);
      // The shares are valued at the ordered quantity MENGE01, not at the partial quantity q. The
      // engine's ErgWert counts from 1, so share 0 (wage) comes from ErgWert[1].
      for (size_t k = 0; k < sums.shares.size(); ++k)
        sums.shares[k] += R2(engine_.ErgWert[k + 1] * ordered);
    } else {
      engine_.CalcPercentPosition(project, pos, level, true);
      if (accrual) calc::CalcPosTotal(engine_, projectFields, posFields, level);
      // For a percent position q is a percentage of the price: a price of 2000 with q = 5 adds
      // 100. The price is read from the position's buffer, so this must follow the calculations
      // above.
      sums.partial += R2(posFields.Number(price.c_str()) * 0.01 * q);
    }
  }
  return sums;
}

// Reads the project view's current record. An invalid project date is reported through outcome
// while the row is kept.
OverviewRow OverviewEvaluation::ProjectRow(OverviewOutcome& outcome) const {
  const TVAccess& p = *views_.projects;
  OverviewRow row;
  row.ProjektNr = Trimmed(p, "KEY");
  const QString datum = Trimmed(p, "DATUM");
  const DateText date = DateText::Parse(datum);
  if (date.kind == DateText::kDate) row.ProjektDatum = date.day;
  if (date.kind == DateText::kInvalid)
    outcome.invalidDates << QStringLiteral("Projekt %1: Datum %2 (ohne Datum aufgeführt)")
                                .arg(row.ProjektNr, Quoted(datum));
  row.AuftragsDatum = WholeDay(Real(p, "AuftrDate"));
  row.AuftragsNr = Trimmed(p, "AUFTRAGSNR");
  row.KundenNr = Trimmed(p, "KONTO");
  row.Kundenname = Trimmed(p, "BEZEICHN");
  row.RecordNr = p.Position();
  row.Betr = Trimmed(p, "BETR1");
  return row;
}

OverviewOutcome OverviewEvaluation::ComputeEvaluation(int year, OverviewResults& results) {
  OverviewOutcome outcome;
  TVAccess& p = *views_.projects;
  // BeginFill and EndFill stand outside the try block, so the fill is also closed when the engine
  // throws part-way.
  results.BeginFill();
  Progress(0, 100);
  try {
    std::unique_ptr<calc::KalkFields> fields;
    if (views_.positions) fields = std::make_unique<calc::IndexedViewFields>(*views_.positions);
    const int32_t count = p.RecordCount();
    int i = 0;
    // Any status other than 0 ends the loop, the end of the file as well as a failed read.
    for (int16_t status = p.GetFirst(); status == 0; status = p.GetNext()) {
      ++i;
      const QString begin = Trimmed(p, "BAUBEGIN");
      const DateText started = DateText::Parse(begin);
      if (started.kind == DateText::kInvalid) {
        outcome.invalidDates
            << QStringLiteral("Projekt %1: Baubeginn %2").arg(Trimmed(p, "KEY"), Quoted(begin));
        continue;
      }
      // No date counts as the year 1899.
      TWKConvertDate date;
      date.SetAsDate(started.day);
      // With year 2020 a project without a start date is skipped, as 1899 is smaller; it is listed
      // only for a year of 1899 or earlier.
      if ((started.kind == DateText::kDate ? date.AsYearInt() : 1899) < year) continue;
      const bool offer = !Trimmed(p, "ANGEBOTSNR").isEmpty();
      const bool order = !Trimmed(p, "AUFTRAGSNR").isEmpty();
      const bool invoice = !Trimmed(p, "RECHNNR").isEmpty();
      if (!offer && !order && !invoice) continue;
      // Reported only for projects that pass the filters, but i counts every record read: record
      // 50 of 200 gives 25.
      if (count > 0) Progress(int(std::lround(100.0 / count * i)), 100);

      const int64_t d = Whole(p, "TRECHNR");
      const bool final = Flag(p, "SCHLUSSRECHN");
      OverviewRow row = ProjectRow(outcome);
      // The order of these tests matters because a later match overwrites an earlier one. An order
      // with an invoice number, d = 3 and no final flag ends as "Auftrag i.A."; an invoice with d
      // below 2 ends as "Rechnung" whatever else is set.
      if (offer) row.Dokumentstatus = QStringLiteral("Angebot");
      if (order) row.Dokumentstatus = QStringLiteral("Auftrag");
      if (invoice && !final && d >= 2) row.Dokumentstatus = QStringLiteral("Auftrag i.A.");
      if (final) row.Dokumentstatus = QStringLiteral("Schlussrechnung");
      if (invoice && d < 2) row.Dokumentstatus = QStringLiteral("Rechnung");

      const ChainSums sums = WalkChain(false, fields.get());
      ProjectFigures booked;
      AddProjectBookings({nullptr, nullptr, nullptr, views_.bookings, views_.OpenBookings},
                         row.ProjektNr, 0, booked);
      SetValues(row, sums.value, sums.shares);
      row.TrWert = Rounded(sums.partial);
      row.Kostenabzug = Rounded(booked.BuchBetrag);
      results.Append(std::move(row));
      ++outcome.listed;
    }
  } catch (const std::exception& e) {
    outcome.error = QString::fromUtf8(e.what());
  }
  results.EndFill();
  Progress(0, 100);
  return outcome;
}

// Adds the project's dated invoice lines to row and invoiced. On false the caller must discard the
// row, which may already be partly changed.
bool OverviewEvaluation::AddInvoiceLines(const AccrualInputs& inputs, OverviewRow& row,
                                         double& invoiced, OverviewOutcome& outcome) {
  if (!views_.lines) return true;
  const bool final = Flag(*views_.projects, "SCHLUSSRECHN");
  bool takesPart = true;
  ForEachInvoiceLine(*views_.lines, row.ProjektNr, [&](TVAccess& line) {
    const QString text = Trimmed(line, "REDATUM");
    const DateText date = DateText::Parse(text);
    if (date.kind == DateText::kInvalid) {
      outcome.invalidDates << QStringLiteral("Projekt %1, Zeile %2: Rechnungsdatum %3")
                                  .arg(row.ProjektNr, Trimmed(line, "LOSNR"), Quoted(text));
      return true;
    }
    // A line without a date is dated neither by the cut-off nor after it.
    if (date.kind == DateText::kNoDate) return true;
    const QString art = Trimmed(line, "R_ART");
    // A line after the cut-off bills nothing yet; a final invoice among them still enters its date
    // in the row, without changing the status.
    if (date.day > inputs.cutOff) {
      if (art == u"S") row.SchlussrechDatum = date.day;
      return true;
    }
    if (art == u"S") {
      if (inputs.considerInvoiceDate) {
        takesPart = false;
        return false;
      }
      // The line alone is not enough for this status: the project's own final flag must be set
      // too. The date is entered either way.
      if (final) row.Dokumentstatus = QStringLiteral("Schlussrechnung");
      row.SchlussrechDatum = date.day;
    } else if (art == u"A" || art == u"T") {
      // The amount counts without VAT: 1190 with 190 VAT adds 1000. Counter and status follow the
      // kind, and since each line overwrites the status, the last one handled decides what the row
      // shows.
      invoiced += Real(line, "TEILBETRAG") - Real(line, "MWSTBETRAG");
      if (art == u"A") {
        ++row.AnzAR;
        row.Dokumentstatus = QStringLiteral("Abschlagsrechnung");
      } else {
        ++row.AnzTR;
        row.Dokumentstatus = QStringLiteral("Teilrechnung");
      }
    }
    return true;
  });
  return takesPart;
}

OverviewOutcome OverviewEvaluation::ComputeAccrual(const AccrualInputs& inputs,
                                                   OverviewResults& results) {
  OverviewOutcome outcome;
  TVAccess& p = *views_.projects;
  results.BeginFill();
  try {
    std::unique_ptr<calc::KalkFields> fields;
    if (views_.positions) fields = std::make_unique<calc::IndexedViewFields>(*views_.positions);
    const int32_t count = p.RecordCount();
    Progress(0, std::max(count, 0));
    int i = 0;
    for (int16_t status = p.GetFirst(); status == 0; status = p.GetNext()) {
      // The maximum grows with i, so the value never exceeds it even if more records are read than
      // RecordCount gave: with a count of 10, the eleventh reports 11 of 11.
      Progress(++i, std::max(count, i));
      const QString ordered = Trimmed(p, "AuftrDate");
      if (ordered.isEmpty() || ordered == u"0") continue;
      const int32_t orderDay = WholeDay(Real(p, "AuftrDate"));
      if (orderDay < inputs.orderFrom || orderDay > inputs.orderTo) continue;

      const int64_t d = Whole(p, "TRECHNR");
      const bool final = Flag(p, "SCHLUSSRECHN");
      const bool order = !Trimmed(p, "AUFTRAGSNR").isEmpty();
      const bool invoice = !Trimmed(p, "RECHNNR").isEmpty();
      bool direct = false;
      // A direct invoice is one without partial billing (d below 2), not marked final and dated no
      // later than the cut-off. With considerInvoiceDate set such a project is left out; otherwise
      // it is listed as "Direktrechnung".
      if ((order || invoice) && !final && invoice && d < 2 &&
          WholeDay(Real(p, "RechDate")) <= inputs.cutOff) {
        if (inputs.considerInvoiceDate) continue;
        direct = true;
      }

      OverviewRow row = ProjectRow(outcome);
      if (order) row.Dokumentstatus = QStringLiteral("Auftrag");
      if (invoice && !final && d >= 2) row.Dokumentstatus = QStringLiteral("Auftrag i.A.");
      if (direct) row.Dokumentstatus = QStringLiteral("Direktrechnung");

      double invoiced = 0;
      // Runs before WalkChain so that a project left out here costs no pricing, and after the
      // status lines above so that an invoice line's status replaces theirs.
      if (!AddInvoiceLines(inputs, row, invoiced, outcome)) continue;
      const ChainSums sums = WalkChain(true, fields.get());
      // TrWert thus holds the invoice lines plus the partial quantities of the chain, the latter
      // being 0 while d is below 2.
      invoiced += sums.partial;
      ProjectFigures booked;
      AddProjectBookings({nullptr, nullptr, nullptr, views_.bookings, views_.OpenBookings},
                         row.ProjektNr, inputs.cutOff, booked);

      SetValues(row, sums.value, sums.shares);
      row.LohnWertBel = Rounded(booked.booked[ProjectFigures::kLohn]);
      row.MatWertBel = Rounded(booked.booked[ProjectFigures::kMaterial]);
      row.FrmWertBel = Rounded(booked.booked[ProjectFigures::kFremdl]);
      row.GerWertBel = Rounded(booked.booked[ProjectFigures::kGeraete]);
      row.SonWertBel = Rounded(booked.booked[ProjectFigures::kSonstiges]);
      row.TrWert = Rounded(invoiced);
      row.Kostenabzug = Rounded(booked.BuchBetrag);
      results.Append(std::move(row));
      ++outcome.listed;
    }
  } catch (const std::exception& e) {
    outcome.error = QString::fromUtf8(e.what());
  }
  results.EndFill();
  Progress(0, 0);
  return outcome;
}

}  // namespace projects
