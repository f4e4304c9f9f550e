#include "jobcost/core/EvaluationPrint.h"

#include "ControllKeys.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace {

double R2(double value) {
  return TControllKeys::Round2(value);
}

// The kind part of a name: 0..4 the cost kinds, 5 the sum ("Ges"); -1 none.
int KindOfSuffix(QStringView name, QStringView* rest) {
  static const char* const kSuffix[] = {"Lohn", "Mat", "Frm", "Ger", "Son", "Ges"};
  for (int k = 0; k < 6; ++k) {
    const QLatin1StringView suffix(kSuffix[k]);
    if (name.startsWith(suffix)) {
      *rest = name.mid(suffix.size());
      return k;
    }
  }
  return -1;
}

double SalesSum(const TValueSet& v) {
  return v.SalesSum() + v.fixedSales + v.percentSales;
}

// "<Kind>", "<Kind>Netto", "<Kind>Roh" of one value set ("Roh" only for the five kinds).
std::optional<double> SetValue(const TValueSet& v, QStringView name) {
  if (name == u"Zeit") return v.hours;
  QStringView rest;
  const int k = KindOfSuffix(name, &rest);
  if (k < 0) return std::nullopt;
  const size_t i = size_t(k);
  if (rest.isEmpty()) return k == 5 ? SalesSum(v) : v.sales[i];
  if (rest == u"Netto") return k == 5 ? v.CostSum() : v.cost[i];
  if (rest == u"Roh" && k < 5) return R2(v.sales[i] - v.cost[i]);
  return std::nullopt;
}

std::optional<double> BookedValue(const TBookedValues& b, QStringView name) {
  if (name == u"Zeit") return b.hours;
  QStringView rest;
  const int k = KindOfSuffix(name, &rest);
  if (k < 0 || !rest.isEmpty()) return std::nullopt;
  return k == 5 ? b.Sum() : b.amount[size_t(k)];
}

}  // namespace

const std::vector<TListKindInfo>& ListKinds() {
  static const std::vector<TListKindInfo> kinds = {
      {TListKind::kJournal, "Journaltabelle", "Belege", 'J'},
      {TListKind::kProject, "Projekttabelle", "Belege", 'R'},
      {TListKind::kCost, "Kostentabelle", "Belege", 'O'},
      {TListKind::kTargetActual, "Soll-Ist-Liste", "Positionen", 'V'},
      {TListKind::kDispoMat, "Dispoliste Mat.", "Belege", 'I'},
      {TListKind::kDispoFrm, "Dispoliste Frm.", "Belege", 'F'},
      {TListKind::kMatDispo, "Material Soll-Ist", "Belege", 'M'},
  };
  return kinds;
}

const TListKindInfo& ListKindInfo(TListKind kind) {
  for (const TListKindInfo& info : ListKinds())
    if (info.kind == kind) return info;
  return ListKinds().front();
}

TPrintAddress PrintAddressOf(const TVAccess& project) {
  using projects::fields::Trimmed;
  TPrintAddress a;
  a.lines = {Trimmed(project, "KEY") + u' ' + Trimmed(project, "KONTO"),
             Trimmed(project, "ANREDE"),
             Trimmed(project, "BEZEICHN"),
             Trimmed(project, "BRANCHE"),
             Trimmed(project, "POSTFACH"),
             Trimmed(project, "STRASSE"),
             Trimmed(project, "ORT")};
  for (int i = 0; i < 5; ++i)
    a.subjects[size_t(i)] = Trimmed(project, "BETR" + std::to_string(i + 1));
  return a;
}

std::optional<QString> TPrintAddress::Value(const QString& name) const {
  static const char* const kNames[] = {"BelProjNr",   "BelKdnName",    "BelKdnName1", "BelKdnName2",
                                       "BelKdnName3", "BelKdnStrasse", "BelKdnOrt"};
  for (size_t i = 0; i < lines.size(); ++i)
    if (name == QLatin1StringView(kNames[i])) return lines[i];
  if (name.size() == 7 && name.startsWith(u"BelBtr")) {
    const int n = name.back().digitValue();
    if (n >= 1 && n <= 5) return subjects[size_t(n - 1)];
  }
  return std::nullopt;
}

std::optional<double> TTargetActualLine::Value(const QString& name) const {
  QStringView n(name);
  if (!n.startsWith(u"BelSI")) return std::nullopt;
  n = n.mid(5);
  if (n.startsWith(u"Ang")) return counted ? SetValue(offered, n.mid(3)).value_or(0) : 0;
  if (n.startsWith(u"Rech")) return counted ? SetValue(invoiced, n.mid(4)).value_or(0) : 0;
  if (n.startsWith(u"Geb")) return BookedValue(booked, n.mid(3));
  if (n.startsWith(u"Diff")) {
    n = n.mid(4);
    if (n == u"Zeit") return hoursDiff;
    if (n == u"Ges") return diffSum;
    QStringView rest;
    const int k = KindOfSuffix(n, &rest);
    if (k >= 0 && k < 5 && rest.isEmpty()) return diff[size_t(k)];
  }
  return std::nullopt;
}

std::optional<double> TTargetActualTotals::Value(const QString& name) const {
  QStringView n(name);
  if (!n.startsWith(u"BelSISum")) return std::nullopt;
  n = n.mid(8);
  QStringView rest;
  if (n.startsWith(u"Ang")) {
    const int k = KindOfSuffix(n.mid(3), &rest);
    if (k >= 0 && rest.isEmpty()) return SetValue(offered, n.mid(3));
  } else if (n.startsWith(u"Rech")) {
    const int k = KindOfSuffix(n.mid(4), &rest);
    if (k >= 0 && rest.isEmpty()) return SetValue(invoiced, n.mid(4));
  } else if (n.startsWith(u"Geb")) {
    n = n.mid(3);
    if (n.endsWith(u"NP")) return BookedValue(bookedWithoutPosition, n.chopped(2));
    if (n != u"Zeit") return BookedValue(booked, n);
  } else if (n.startsWith(u"Diff")) {
    const int k = KindOfSuffix(n.mid(4), &rest);
    if (k < 0 || !rest.isEmpty()) return std::nullopt;
    if (k < 5) return panel.diff[size_t(k)];
    double sum = 0;
    for (double d : panel.diff) sum += d;
    return sum;
  }
  return std::nullopt;
}

TTargetActualList BuildTargetActualList(const TRunViews& views, TPos_Kalk& engine,
                                        const TControllFirmSettings& firm,
                                        const TRunProject& project, const TBookingIndex& index,
                                        const TSummary& panel) {
  TTargetActualList list;
  TTargetActualTotals& t = list.totals;
  t.panel = panel;
  const int posNr = views.chain.FieldIndex("POSNR");
  const TRunResult run = WalkTargetActual(
      views, engine, firm, project, nullptr, [&](uint32_t position, const TPositionValues* values) {
        TTargetActualLine line;
        line.position = position;
        line.booked = index.BookedOf(QString::fromStdString(views.chain.FieldText(posNr)));
        if (values) {
          line.counted = true;
          line.offered = values->offered;
          line.invoiced = values->invoiced;
          line.q2 = values->q2;
          t.offered.Add(line.offered);
          if (line.q2 != 0) t.invoiced.Add(line.invoiced);
        }
        for (size_t k = 0; k < size_t(kCostKinds); ++k) {
          t.booked.amount[k] += line.booked.amount[k];
          if (line.booked.amount[k] > 0)
            line.diff[k] = line.offered.sales[k] - line.booked.amount[k];
        }
        t.booked.hours += line.booked.hours;
        if (line.booked.Sum() > 0) line.diffSum = SalesSum(line.offered) - line.booked.Sum();
        if (line.booked.hours > 0) line.hoursDiff = line.offered.hours - line.booked.hours;
        list.lines.push_back(line);
      });
  t.bookedWithoutPosition = index.BookedOf(QString());
  list.error = run.error;
  return list;
}

std::vector<const TDispoRow*> DispositionPrintRows(const std::vector<TDispoRow>& rows,
                                                   TListKind kind, bool withoutZero) {
  std::vector<const TDispoRow*> printed;
  for (const TDispoRow& row : rows) {
    if (row.account.isEmpty()) break;
    const bool material =
        row.kind == u"M" && (kind == TListKind::kDispoMat || kind == TListKind::kMatDispo);
    const bool external =
        row.kind == u"F" && kind == TListKind::kDispoFrm && (row.ordered != 0 || !withoutZero);
    if (material || external) printed.push_back(&row);
  }
  return printed;
}

std::optional<QString> DispoText(const TDispoRow& row, const QString& name) {
  if (name == u"BelDPArtikelNr") return row.account;
  if (name == u"BelDPEinheit") return row.unit;
  if (name == u"BelDPBezeichnung1") return row.text1;
  if (name == u"BelDPBezeichnung2") return row.text2;
  if (name == u"BelDPLiefNr") return row.supplier;
  return std::nullopt;
}

std::optional<double> DispoNumber(const TDispoRow& row, const QString& name) {
  if (name == u"BelDPMenge") return row.ordered;
  if (name == u"BelDPMengeAuf") return row.invoiced;
  if (name == u"BelDPMengeBuc") return row.booked;
  if (name == u"BelDPEPreis") return row.price;
  if (name == u"BelDPVPreis") return 0.0;
  if (name == u"BelDPGPreis") return row.price * row.ordered;
  return std::nullopt;
}

QStringList GroupedJournalBands(const QStringList& accounts) {
  QStringList bands;
  for (qsizetype i = 0; i < accounts.size(); ++i) {
    bands << QStringLiteral("Detail");
    if (i + 1 == accounts.size() || accounts[i + 1].trimmed() != accounts[i].trimmed())
      bands << QStringLiteral("ZwSummary");
  }
  return bands;
}

std::optional<double> TableSummaryValue(const TBookedValues& values, const QString& name) {
  static const char* const kNames[] = {"BelLohn", "BelMat", "BelFrm", "BelGer", "BelSon"};
  for (size_t k = 0; k < 5; ++k)
    if (name == QLatin1StringView(kNames[k])) return values.amount[k];
  if (name == u"BelZeit") return values.hours;
  return std::nullopt;
}

}  // namespace jobcost
