/*
 * Walks the project view record by record, picks the projects to list and works out their figures
 * and the running totals. Start() and NextRow() both move through Advance(), which tests records
 * with Accept() until one passes; Compute() then prices that record. For the accrual, Accept()
 * already leaves invoice-line sums in figures_, and Compute() adds positions and bookings on top,
 * so the two must run in that order on the same record. The position walk shares its view with the
 * engine, whose results are read from its members right after a calculation.
 */
#include "projects/core/ProjectEvaluation.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ExactFilter.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace projects {

namespace {

using fields::Flag;
using fields::Real;
using fields::Trimmed;
using fields::Whole;

double R2(double value) {
  return TControllKeys::Round2(value);
}

// The order must match the Kind enum and kBookingLetters, because all three are used with the same
// index. The texts are also the prefixes of the public names, so "Lohn" yields "LohnBetrag",
// "LohnBetragTR", "LohnBetragBel" and "LohnSumme".
const char* const kKindNames[ProjectFigures::kKinds] = {"Lohn", "Material", "Fremdl", "Geraete",
                                                        "Sonstiges"};
// The first letter of a booking's Kennung by cost kind.
const char kBookingLetters[ProjectFigures::kKinds] = {'L', 'M', 'F', 'G', 'S'};

// The quantities of the position in the view's buffer.
class ViewQuantities : public calc::PositionQuantities {
 public:
  explicit ViewQuantities(const TVAccess& view) : view_(view) {}
  QString Unit() const override {
    const QString unit = fields::Text(view_, "EM");
    return unit.isEmpty() ? QStringLiteral(" ") : unit;
  }
  double Menge(int n) const override {
    // A number outside 1 to 41 counts as quantity 0 instead of naming a field; n = 7 reads
    // "MENGE07".
    if (n < 1 || n > 41) return 0;
    return Real(view_, QStringLiteral("MENGE%1").arg(n, 2, 10, QChar(u'0')).toStdString());
  }

 private:
  const TVAccess& view_;
};

}  // namespace

// ---- Shared parts

int32_t WholeDay(double value) {
  // Not-a-number and infinity are refused first, and the limit of 2e9 lies inside the int32_t
  // range, so the cast below cannot overflow.
  if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 2e9) return 0;
  return int32_t(value);
}

// ---- Names and values

const QStringList& ProjectFigures::Names() {
  // Built once on first use. Value() works by position in this list, so a name added or moved here
  // needs the same change in its index ranges.
  static const QStringList names = [] {
    QStringList n{QStringLiteral("GesamtBetrag")};
    for (const char* kind : kKindNames) n << QString::fromLatin1(kind) + QStringLiteral("Betrag");
    for (const char* kind : kKindNames) n << QString::fromLatin1(kind) + QStringLiteral("BetragTR");
    n << QStringLiteral("GesVerkauftAngeboten") << QStringLiteral("GesVerkauftAufgemessen")
      << QStringLiteral("ZeitAngeboten") << QStringLiteral("ZeitAufgemessen")
      << QStringLiteral("TeilreBetrag") << QStringLiteral("ZahlBetrag")
      << QStringLiteral("BuchBetrag");
    for (const char* kind : kKindNames)
      n << QString::fromLatin1(kind) + QStringLiteral("BetragBel");
    n << QStringLiteral("ZeitGebucht");
    return n;
  }();
  return names;
}

bool ProjectFigures::Value(const QString& name, double* value) const {
  const double scalars[] = {GesVerkauftAngeboten,
                            GesVerkauftAufgemessen,
                            ZeitAngeboten,
                            ZeitAufgemessen,
                            TeilreBetrag,
                            ZahlBetrag,
                            BuchBetrag};
  // Index 0 is the total, 1-5 offered, 6-10 invoiced, 11-17 the scalars above, 18-22 booked and 23
  // the booked time. "MaterialBetragTR" stands at 7 and therefore reads invoiced[1]. For an
  // unknown name *value stays untouched.
  const int at = int(Names().indexOf(name));
  if (at < 0) return false;
  if (at == 0)
    *value = GesamtBetrag;
  else if (at <= 5)
    *value = offered[size_t(at - 1)];
  else if (at <= 10)
    *value = invoiced[size_t(at - 6)];
  else if (at <= 17)
    *value = scalars[at - 11];
  else if (at <= 22)
    *value = booked[size_t(at - 18)];
  else
    *value = ZeitGebucht;
  return true;
}

const QStringList& EvaluationTotals::Names() {
  static const QStringList names = [] {
    QStringList n{QStringLiteral("GesamtSumme")};
    for (const char* kind : kKindNames) n << QString::fromLatin1(kind) + QStringLiteral("Summe");
    n << QStringLiteral("TeilreSumme") << QStringLiteral("BuchSumme");
    return n;
  }();
  return names;
}

bool EvaluationTotals::Value(const QString& name, double* value) const {
  // Same scheme as the project figures: 0 is the grand total, 1-5 the kinds, 6 TeilreSumme and 7
  // BuchSumme.
  const int at = int(Names().indexOf(name));
  if (at < 0) return false;
  if (at == 0)
    *value = GesamtSumme;
  else if (at <= 5)
    *value = kinds[size_t(at - 1)];
  else if (at == 6)
    *value = TeilreSumme;
  else
    *value = BuchSumme;
  return true;
}

QString FormatFigure(double value) {
  const double rounded = R2(value);
  const bool negative = rounded < 0;
  // Cents as a whole number keep the digits exact.
  const long long cents = std::llround(std::fabs(rounded) * 100);
  const long long whole = cents / 100;
  const int fraction = int(cents % 100);
  QString digits = whole == 0 ? QString() : QString::number(whole);
  // Dots go in from the right, so earlier insertions do not shift later positions: 1234567.5 has
  // the digits "1234567", gets dots at 4 and then 1, and ends as "1.234.567,5".
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, u'.');
  QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QChar(u'0'));
  while (decimals.endsWith(u'0')) decimals.chop(1);
  QString text = digits;
  if (!decimals.isEmpty()) text += u',' + decimals;
  if (negative && !text.isEmpty()) text.prepend(u'-');
  return text;
}

int32_t DayOfDateText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  try {
    TWKConvertDate date;
    date.SetAsString(t);
    // The floor drops a time of day, which WholeDay() would otherwise turn into 0.
    return WholeDay(std::floor(date.AsDate()));
  } catch (const std::exception&) {
    return 0;
  }
}

// ---- The run

ProjectEvaluation::ProjectEvaluation(const EvaluationViews& views, TPos_Kalk& engine)
    : views_(views), engine_(engine) {}

bool ProjectEvaluation::Start() {
  totals_ = {};
  figures_ = {};
  number_.clear();
  ended_ = false;
  firstRow_ = false;
  if (!Advance(true)) return false;
  firstRow_ = true;
  return true;
}

bool ProjectEvaluation::NextRow() {
  // ended_ is true before the first Start() and after the last record, so a call outside a run
  // returns false without touching the view.
  if (ended_) return false;
  if (firstRow_) {
    firstRow_ = false;
  } else if (!Advance(false)) {
    return false;
  }
  Compute();
  return true;
}

// Any status other than 0 ends the run, a read error just like the end of the file.
bool ProjectEvaluation::Advance(bool first) {
  TVAccess& projects = *views_.projects;
  for (int16_t status = first ? projects.GetFirst() : projects.GetNext(); status == 0;
       status = projects.GetNext()) {
    if (Accept()) return true;
  }
  ended_ = true;
  return false;
}

bool ProjectEvaluation::Accept() {
  if (inputs_.mode == EvaluationMode::Accrual) return AcceptAccrual();
  if (!AcceptEvaluation()) return false;
  // Cleared only on acceptance; the accrual branch clears for itself because it fills sums while
  // it is still deciding.
  figures_ = {};
  return true;
}

bool ProjectEvaluation::AcceptEvaluation() const {
  const TVAccess& p = *views_.projects;
  const int32_t begin = DayOfDateText(Trimmed(p, "BAUBEGIN"));
  if (begin == 0) return false;
  TWKConvertDate date;
  date.SetAsDate(begin);
  // A project begun in the given year itself still passes; it then needs at least one of the three
  // numbers below.
  if (date.AsYearInt() < inputs_.year) return false;
  return !Trimmed(p, "ANGEBOTSNR").isEmpty() || !Trimmed(p, "AUFTRAGSNR").isEmpty() ||
         !Trimmed(p, "RECHNNR").isEmpty();
}

bool ProjectEvaluation::AcceptAccrual() {
  const TVAccess& p = *views_.projects;
  const QString ordered = Trimmed(p, "AuftrDate");
  if (ordered.isEmpty() || ordered == u"0") return false;
  const int32_t orderDay = WholeDay(Real(p, "AuftrDate"));
  if (orderDay < inputs_.orderFrom || orderDay > inputs_.orderTo) return false;

  const bool hasOrder = !Trimmed(p, "AUFTRAGSNR").isEmpty();
  const bool hasInvoice = !Trimmed(p, "RECHNNR").isEmpty();
  // With the final invoice considered, a project drops out when it has an invoice number dated no
  // later than the key date, SCHLUSSRECHN is off and TRECHNR is below 2. All these conditions must
  // hold together.
  if ((hasOrder || hasInvoice) && !Flag(p, "SCHLUSSRECHN") && hasInvoice &&
      Whole(p, "TRECHNR") < 2 && inputs_.keyDate >= WholeDay(Real(p, "RechDate")) &&
      inputs_.considerFinalInvoice)
    return false;

  figures_ = {};
  if (!views_.lines) return true;
  bool refused = false;
  ForEachInvoiceLine(*views_.lines, Trimmed(p, "KEY"), [&](TVAccess& line) {
    const int32_t day = DayOfDateText(Trimmed(line, "REDATUM"));
    // A line that carries no date is not dated up to the key date.
    if (day == 0 || day > inputs_.keyDate) return true;
    // The date test comes first, so an "S" line dated after the key date does not refuse the
    // project. Sums already added for a refused project do no harm: the next accepted one starts
    // from cleared figures.
    if (Trimmed(line, "R_ART") == u"S" && inputs_.considerFinalInvoice) {
      refused = true;
      return false;
    }
    // A line with TEILBETRAG 1190 and MWSTBETRAG 190 adds 1000.
    figures_.TeilreBetrag += Real(line, "TEILBETRAG") - Real(line, "MWSTBETRAG");
    figures_.ZahlBetrag += Real(line, "ZAHLBETRAG") + Real(line, "SKONTOBTR");
    return true;
  });
  return !refused;
}

// Run it once per accepted record: it adds to figures_ without clearing them, since that would
// lose the accrual's sums, and a second call would also count the project twice in the totals.
void ProjectEvaluation::Compute() {
  number_ = Trimmed(*views_.projects, "KEY");
  AddPositions();
  AddProjectBookings(views_, number_, inputs_.keyDate, figures_);

  ProjectFigures& f = figures_;
  // Rounded before they enter the totals below, so the printed sums add up from the printed
  // project values.
  f.BuchBetrag = R2(f.BuchBetrag);
  f.TeilreBetrag = R2(f.TeilreBetrag);
  for (size_t k = 0; k < ProjectFigures::kKinds; ++k) {
    f.offered[k] = R2(f.offered[k]);
    f.invoiced[k] = R2(f.invoiced[k]);
  }
  EvaluationTotals& t = totals_;
  t.TeilreSumme = R2(t.TeilreSumme + f.TeilreBetrag);
  t.GesamtSumme += f.GesamtBetrag;
  for (size_t k = 0; k < ProjectFigures::kKinds; ++k) t.kinds[k] += f.offered[k];
  t.BuchSumme += f.BuchBetrag;
}

void ProjectEvaluation::AddPositions() {
  TVAccess& project = *views_.projects;
  if (!views_.positions) return;
  TVAccess& pos = *views_.positions;
  ProjectFigures& f = figures_;

  const int partial = int(Whole(project, "TRECHNR"));
  int level = int(Whole(project, "AUFEBENE"));
  // A project saved before its level was set calculates on the first.
  if (level < 1 || level > 3) level = 1;
  const bool cumulative = Flag(project, "VOB_RECHN") && !engine_.Settings().TR_Mengen;
  // For level 2 the fields are "PREIS2", "FESTON2" and "ZEIT12".
  const std::string price = "PREIS" + std::to_string(level);
  const std::string fixed = "FESTON" + std::to_string(level);
  const std::string time = "ZEIT1" + std::to_string(level);

  const auto first = uint32_t(Whole(project, "ERSTEPOS"));
  VAccessChainSource source(pos);
  ChainWalker walk(source, first);
  const ViewQuantities quantities(pos);
  while (walk.Next()) {
    if (walk.Current().head.kz != 'P') continue;
    const int64_t status = Whole(pos, "STATDR");
    if (status != 0 && status != 2 && status != 4 && status != 5 && status != 6) continue;
    if (Flag(pos, "NACHTRAG")) continue;

    const bool percent = quantities.Unit().startsWith(u'%');
    const double q = partial <= 0 ? 0 : calc::PartialQuantity(quantities, partial, cumulative);
    // Read before MENGE01 is overwritten for percentage positions; later steps must use this copy
    // and not the buffer.
    const double offered = quantities.Menge(1);

    // A percentage position needs its own calculation before the total is taken. GesamtBetrag is
    // read here, while the engine still holds the result for the offered quantity.
    if (percent) engine_.CalcPercentPosition(project, pos, level, false);
    engine_.CalcPosTotal(project, pos, level);
    f.GesamtBetrag += engine_.ErgGesamt;

    if (percent) {
      f.GesVerkauftAngeboten += R2(Real(pos, price) * 0.01 * offered);
      // The invoiced quantity in the buffer only: the record itself is never written.
      pos.SetFieldValue("MENGE01", q);
      engine_.CalcPercentPosition(project, pos, level, false);
      engine_.CalcPosTotal(project, pos, level);
      // The counterpart of the offered value, on the invoiced quantity.
      f.GesVerkauftAufgemessen += R2(Real(pos, price) * 0.01 * q);
    } else {
      for (size_t k = 0; k < ProjectFigures::kKinds; ++k) {
        // ErgWert counts the kinds from 1, hence k + 1. Each product is rounded before it is
        // added, so the sums match rounded single lines.
        f.offered[k] += R2(engine_.ErgWert[k + 1] * offered);
        f.invoiced[k] += R2(engine_.ErgWert[k + 1] * q);
      }
    }

    if (!Flag(pos, fixed)) {
      for (size_t k = 0; k < ProjectFigures::kKinds; ++k) {
        f.GesVerkauftAngeboten += R2(engine_.ErgWert[k + 1] * offered);
        f.GesVerkauftAufgemessen += R2(engine_.ErgWert[k + 1] * q);
      }
    } else if (!percent) {
      // With a fixed price the stored price counts instead of the sum of the kinds: price 12.50
      // and quantity 10 add 125.00. Percentage positions were already added above from their
      // price.
      f.GesVerkauftAngeboten += R2(Real(pos, price) * offered);
      f.GesVerkauftAufgemessen += R2(Real(pos, price) * q);
    }

    const double t = Real(pos, time);
    // A time of 30 with quantity 10 adds 30 * 10 / 60 = 5.
    if (q != 0) f.ZeitAufgemessen += R2(t * q / 60);
    if (offered != 0) f.ZeitAngeboten += R2(t * offered / 60);
  }
}

void AddProjectBookings(const EvaluationViews& views, const QString& number, int32_t keyDate,
                        ProjectFigures& f) {
  TBTRVTable* table = views.bookings;
  if (!table) return;
  // An open table is used as it is; the callback runs only for a closed one. Index and filter are
  // set anew on each call and stay on the table afterwards.
  if (!table->Active() && !(views.OpenBookings && views.OpenBookings(*table))) return;
  table->SetIndexName("2");
  ApplyExactFilter(*table, ExactFilter("ProjektNr", number.trimmed().toStdString()));
  for (table->First(); !table->Eof(); table->Next()) {
    const TField* datum = table->FieldByName("Datum");
    // An undated booking is skipped once a key date is set. The floor keeps a booking made at
    // 15:30 on the key date itself.
    if (keyDate != 0 &&
        (datum->IsNull() || datum->AsDateTime() == 0 || std::floor(datum->AsDateTime()) > keyDate))
      continue;
    const TField* amount = table->FieldByName("GesamtPreis");
    const double value = amount->IsNull() ? 0 : amount->AsFloat();
    // The amount counts here even when its letter matches no kind. The two sums may differ
    // slightly: three bookings of 0.333 give BuchBetrag 0.999, later rounded to 1.00, but 0.99 in
    // booked.
    f.BuchBetrag += value;
    const std::string kennung = table->FieldByName("Kennung")->AsString();
    const char letter = kennung.empty() ? 0 : kennung.front();
    for (size_t k = 0; k < ProjectFigures::kKinds; ++k)
      if (letter == kBookingLetters[k]) f.booked[k] += R2(value);
    if (const TField* zeit = table->FieldByName("Zeit"); !zeit->IsNull())
      f.ZeitGebucht += zeit->AsFloat();
  }
}

}  // namespace projects
