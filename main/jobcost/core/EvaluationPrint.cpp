/*
 * Turns layout variable names into printed texts and numbers, and feeds an evaluation list to a
 * report record by record. The first part is pure lookup: a name is cut into prefix, cost kind and
 * ending, and a name nobody knows yields an empty optional. The builders collect what is printed
 * beforehand: target/actual lines from the position walk, disposition rows by filter, and journal
 * positions by key order. The run then hooks the report: each request for data advances one record
 * and repositions the view, and the band events fill the captions from that current record. An
 * unreadable record sets an error that ends the printing.
 */
#include "jobcost/core/EvaluationPrint.h"

#include <variant>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/Journal.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace jobcost {

namespace {

double R2(double value) {
  return TControllKeys::Round2(value);
}

// The kind part of a name: 0..4 the cost kinds, 5 the sum ("Ges"); -1 none.
int KindOfSuffix(QStringView name, QStringView* rest) {
  // The order is the index into the `sales`, `cost` and `amount` arrays, so it must not be
  // changed. "MatNetto" gives 1 with "Netto" left in *rest; *rest is written only on a match.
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

// Unlike the five single kinds, the sum includes the fixed and the percentage sales, so the
// printed kinds need not add up to the printed "Ges".
double SalesSum(const TValueSet& v) {
  return v.SalesSum() + v.fixedSales + v.percentSales;
}

// "<Kind>", "<Kind>Netto", "<Kind>Roh" of one value set ("Roh" only for the five kinds).
std::optional<double> SetValue(const TValueSet& v, QStringView name) {
  // Hours are no cost kind, so the name is answered before the suffix table would reject it.
  if (name == u"Zeit") return v.hours;
  QStringView rest;
  const int k = KindOfSuffix(name, &rest);
  if (k < 0) return std::nullopt;
  const size_t i = size_t(k);
  if (rest.isEmpty()) return k == 5 ? SalesSum(v) : v.sales[i];
  if (rest == u"Netto") return k == 5 ? v.CostSum() : v.cost[i];
  // Margin of one kind, rounded: "MatRoh" with sales 120 and cost 90 gives 30. "GesRoh" falls
  // through to no value.
  if (rest == u"Roh" && k < 5) return R2(v.sales[i] - v.cost[i]);
  return std::nullopt;
}

std::optional<double> BookedValue(const TBookedValues& b, QStringView name) {
  if (name == u"Zeit") return b.hours;
  QStringView rest;
  const int k = KindOfSuffix(name, &rest);
  // Bookings hold a single amount per kind, so "LohnNetto" or "LohnRoh" has no value here.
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
  // A kind missing from the table gets the first entry, so the caller always holds a valid
  // reference to the static list.
  return ListKinds().front();
}

TPrintAddress PrintAddressOf(const TVAccess& project) {
  using projects::fields::Trimmed;
  TPrintAddress a;
  // The order must match `kNames` in TPrintAddress::Value, which pairs names and lines by index.
  // The first line joins key and account with a blank.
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
  // The length test admits exactly one character after the prefix: "BelBtr3" reads subjects[2]. A
  // character that is no digit has the value -1 and fails the range test.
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
  // An offered or invoiced name yields 0 both for an uncounted position and for an unknown ending,
  // so the label is overwritten instead of keeping its layout caption. Booked values below do not
  // depend on `counted`.
  if (n.startsWith(u"Ang")) return counted ? SetValue(offered, n.mid(3)).value_or(0) : 0;
  if (n.startsWith(u"Rech")) return counted ? SetValue(invoiced, n.mid(4)).value_or(0) : 0;
  if (n.startsWith(u"Geb")) return BookedValue(booked, n.mid(3));
  if (n.startsWith(u"Diff")) {
    n = n.mid(4);
    // Hours and sum have fields of their own and are taken first; `diff` holds only the five
    // kinds, so index 5 must not reach it.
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
    // Only bare kinds are accepted: "BelSISumAngMat" gives the offered material sales, while
    // "BelSISumAngMatNetto" has no value.
    const int k = KindOfSuffix(n.mid(3), &rest);
    if (k >= 0 && rest.isEmpty()) return SetValue(offered, n.mid(3));
  } else if (n.startsWith(u"Rech")) {
    const int k = KindOfSuffix(n.mid(4), &rest);
    if (k >= 0 && rest.isEmpty()) return SetValue(invoiced, n.mid(4));
  } else if (n.startsWith(u"Geb")) {
    n = n.mid(3);
    // The ending "NP" selects the bookings without a position: "BelSISumGebLohnNP" is cut to
    // "Lohn" and read from that separate set.
    if (n.endsWith(u"NP")) return BookedValue(bookedWithoutPosition, n.chopped(2));
    if (n != u"Zeit") return BookedValue(booked, n);
  } else if (n.startsWith(u"Diff")) {
    const int k = KindOfSuffix(n.mid(4), &rest);
    if (k < 0 || !rest.isEmpty()) return std::nullopt;
    // The differences come from the summary panel and are not added up from the lines, so the
    // print repeats what the panel showed. "Ges" is the sum of its kinds.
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
  // Resolved once, because the callback reads the field for every position.
  const int posNr = views.chain.FieldIndex("POSNR");
  const TRunResult run = WalkTargetActual(
      views, engine, firm, project, nullptr, [&](uint32_t position, const TPositionValues* values) {
        TTargetActualLine line;
        line.position = position;
        line.posNr = QString::fromStdString(views.chain.FieldText(posNr)).trimmed();
        line.booked = index.BookedOf(line.posNr);
        // The walk passes null for a position it does not count; the line is still appended, with
        // its bookings.
        if (values) {
          line.counted = true;
          line.offered = values->offered;
          line.invoiced = values->invoiced;
          line.q2 = values->q2;
          t.offered.Add(line.offered);
          // The total takes only positions with an invoiced quantity, while the line itself keeps
          // its invoiced values either way.
          if (line.q2 != 0) t.invoiced.Add(line.invoiced);
        }
        // This stands outside the test for values, so bookings on uncounted positions enter the
        // booked totals too. A kind without a positive booking keeps difference 0: nothing booked
        // is not shown as money saved.
        for (size_t k = 0; k < size_t(kCostKinds); ++k) {
          t.booked.amount[k] += line.booked.amount[k];
          if (line.booked.amount[k] > 0)
            line.diff[k] = line.offered.sales[k] - line.booked.amount[k];
        }
        t.booked.hours += line.booked.hours;
        // Decided on the booked sum, not per kind. With offered labour 500, material 300 and fixed
        // sales 50, and 120 booked on labour, the labour difference is 380, the material
        // difference 0, but the sum is 850 - 120 = 730.
        if (line.booked.Sum() > 0) line.diffSum = SalesSum(line.offered) - line.booked.Sum();
        if (line.booked.hours > 0) line.hoursDiff = line.offered.hours - line.booked.hours;
        list.lines.push_back(line);
      });
  // Bookings with an empty position number are kept apart and are not added to `booked`.
  t.bookedWithoutPosition = index.BookedOf(QString());
  // After a failed walk the lines gathered so far are returned together with the error.
  list.error = run.error;
  return list;
}

std::vector<const TDispoRow*> DispositionPrintRows(const std::vector<TDispoRow>& rows,
                                                   TListKind kind, bool withoutZero) {
  // The result points into `rows`, which must neither be changed nor destroyed while the pointers
  // are in use.
  std::vector<const TDispoRow*> printed;
  for (const TDispoRow& row : rows) {
    if (row.account.isEmpty()) break;
    const bool material =
        row.kind == u"M" && (kind == TListKind::kDispoMat || kind == TListKind::kMatDispo);
    // The zero filter applies to external services only; material ordered 0 still prints. Rows of
    // kind "G" match neither test.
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
  // A fixed 0 rather than no value, so the label is filled and does not keep its layout caption.
  if (name == u"BelDPVPreis") return 0.0;
  // Total from the ordered quantity: price 2.5 and 4 ordered give 10. No rounding happens here.
  if (name == u"BelDPGPreis") return row.price * row.ordered;
  return std::nullopt;
}

QStringList GroupedJournalBands(const QStringList& accounts) {
  QStringList bands;
  for (qsizetype i = 0; i < accounts.size(); ++i) {
    bands << QStringLiteral("Detail");
    // Looks ahead to the next account; the end is tested first so that the index stays in range.
    // Accounts 100, 100, 200 give Detail, Detail, ZwSummary, Detail, ZwSummary, the same order
    // NextGrouped produces.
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

std::vector<TJournalLine> JournalLines(TVAccess& journal, TListKind kind, const QString& projectKey,
                                       bool byAccount, int16_t* status) {
  using projects::fields::Trimmed;
  std::vector<TJournalLine> lines;
  const bool project = kind == TListKind::kProject;
  journal.Clear();
  journal.SetIndexNumber(project ? kBelKeyProject : byAccount ? kBelKeyAccount : kBelKeyMonth);
  int16_t s = 0;
  if (project) {
    journal.SetFieldValue("ProjektNr", projectKey.trimmed().toStdString());
    // Lands on the project's first record or, if it has none, on a later key, which the test in
    // the loop turns away.
    s = journal.GetGreaterOrEqual();
  } else {
    s = journal.GetFirst();
  }
  for (; s == 0; s = journal.GetNext()) {
    // The key keeps a project's records together, so the first foreign one ends the walk.
    if (project && Trimmed(journal, "ProjektNr") != projectKey.trimmed()) break;
    // Only position and account are kept; ReadJournal fetches the record again when it is printed.
    lines.push_back({journal.Position(), Trimmed(journal, "KontoNr")});
  }
  // End of file and key not found are normal ends and become 0. With any other status the lines
  // read before it are still returned.
  if (status)
    *status =
        s == 0 || s == btrieve::status::kEndOfFile || s == btrieve::status::kKeyNotFound ? 0 : s;
  return lines;
}

// ---------------------------------------------------------------- TEvaluationListRun

namespace {

const QString kDetail = QStringLiteral("Detail");
const QString kZwSummary = QStringLiteral("ZwSummary");
const QString kDefaultMask = QStringLiteral("##,###,###.##");

print::TQRBand* FirstBand(print::TWKQuickRep& report, print::TQRBandType type) {
  for (print::TQRBand* band : report.Bands())
    if (band->BandType == type) return band;
  return nullptr;
}

// The text elements of the band whose variable name has a value: texts as they are, numbers in
// the element's own format.
template <typename Value>
void FillLabels(print::TQRBand& band, Value value) {
  for (print::TQRPrintable* element : band.Elements()) {
    auto* label = dynamic_cast<print::TWKCustomLabel*>(element);
    if (!label || label->VarName.isEmpty()) continue;
    // No value leaves the caption untouched, so a label with a foreign name keeps what it has.
    const std::variant<std::monostate, QString, double> v = value(label->VarName);
    if (const QString* text = std::get_if<QString>(&v)) label->Caption = *text;
    if (const double* number = std::get_if<double>(&v))
      label->Caption =
          print::FormatNumberByMask(label->Format.isEmpty() ? kDefaultMask : label->Format, *number)
              .trimmed();
  }
}

using TFilled = std::variant<std::monostate, QString, double>;

// Lifts an optional text or number into the variant FillLabels expects, with empty becoming
// monostate.
template <typename T>
TFilled Filled(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

}  // namespace

bool TableKind(TListKind kind) {
  return kind == TListKind::kJournal || kind == TListKind::kProject || kind == TListKind::kCost;
}

bool DispositionKind(TListKind kind) {
  return kind == TListKind::kDispoMat || kind == TListKind::kDispoFrm ||
         kind == TListKind::kMatDispo;
}

TEvaluationListRun::TEvaluationListRun(print::TWKQuickRep& report, TListSource source)
    : report_(report), source_(std::move(source)) {
  // These pointers refer to the run's own copy of the rows in `source_`, which is not altered
  // afterwards; the class cannot be copied, so they stay valid.
  if (DispositionKind(source_.kind))
    dispo_ = DispositionPrintRows(source_.dispoRows, source_.kind, source_.withoutZero);
  const std::pair<print::TQRBandType, void (TEvaluationListRun::*)(print::TQRBand&) const> hooks[] =
      {{print::TQRBandType::rbPageHeader, &TEvaluationListRun::FillHeader},
       {print::TQRBandType::rbDetail, &TEvaluationListRun::FillDetail},
       {print::TQRBandType::rbSummary, &TEvaluationListRun::FillSummary}};
  // Hooks the first band of each type, and does so before the detail bands go into the store,
  // while they can still be found in the report. A layout may lack any of them.
  for (const auto& [type, fill] : hooks) {
    print::TQRBand* band = FirstBand(report_, type);
    if (!band) continue;
    band->BeforePrint = [this, fill](print::TQRBand& sender, bool&) { (this->*fill)(sender); };
    hooked_.push_back(band);
  }
  store_.Reset(&report_);
  if (TableKind(source_.kind) && source_.byAccount) {
    // A list of its own, since storing bands can change the report's list during the loop.
    const std::vector<print::TQRBand*> bands = report_.Bands();
    for (print::TQRBand* band : bands) {
      if (band->BandType != print::TQRBandType::rbDetail) continue;
      // The hint is the role by which ActivateDetail picks the band.
      if (band->Hint.isEmpty()) band->Hint = kDetail;
      store_.Store(*band);
    }
  }
  report_.BeforePrint = [this](print::TWKQuickRep&, bool&) { Start(); };
  report_.OnNeedData = [this](print::TWKQuickRep&, bool& more) { more = Next(); };
}

// The handlers capture `this`, so they must be gone before the run is. The report and its hooked
// bands must therefore still exist here.
TEvaluationListRun::~TEvaluationListRun() {
  report_.BeforePrint = nullptr;
  report_.OnNeedData = nullptr;
  for (print::TQRBand* band : hooked_) band->BeforePrint = nullptr;
}

// Rewinds everything the walk changes, so that a repeated print of the same report starts again at
// the first record.
void TEvaluationListRun::Start() {
  next_ = 0;
  line_ = nullptr;
  row_ = nullptr;
  printed_.clear();
  error_.clear();
  lastAccount_.clear();
  closed_ = false;
}

bool TEvaluationListRun::ReadJournal(const TJournalLine& line) {
  TVAccess& journal = *source_.journal;
  // Moves the shared view, because the layout's fields and the date label read from it while the
  // band prints.
  journal.SetPosition(line.position);
  if (const int16_t status = journal.GetDirect(); status != 0) {
    error_ =
        QStringLiteral("Der Buchungssatz konnte nicht gelesen werden (Status %1).").arg(status);
    return false;
  }
  // Replaces the two values in the view's current record only; nothing is written to the file
  // here.
  if (line.compressed) {
    journal.SetFieldValue("Menge", line.menge);
    journal.SetFieldValue("GesamtPreis", line.gesamtPreis);
  }
  return true;
}

bool TEvaluationListRun::Next() {
  // A failed read stays final: further requests get no data until Start clears the error.
  if (!error_.isEmpty()) return false;
  switch (source_.kind) {
    case TListKind::kJournal:
    case TListKind::kProject:
    case TListKind::kCost: {
      if (source_.byAccount) return NextGrouped();
      if (!source_.journal || next_ >= source_.records.size()) return false;
      if (!ReadJournal(source_.records[next_++])) return false;
      printed_ << kDetail;
      return true;
    }
    case TListKind::kTargetActual: {
      const std::vector<TTargetActualLine>& lines = source_.targetActual.lines;
      if (next_ >= lines.size()) return false;
      // Set before the band prints, because FillDetail takes its values from this line.
      line_ = &lines[next_++];
      if (source_.positions) {
        source_.positions->SetPosition(line_->position);
        if (const int16_t status = source_.positions->GetDirect(); status != 0) {
          error_ =
              QStringLiteral("Die Position konnte nicht gelesen werden (Status %1).").arg(status);
          return false;
        }
      }
      printed_ << kDetail;
      return true;
    }
    default:
      if (next_ >= dispo_.size()) return false;
      row_ = dispo_[next_++];
      printed_ << kDetail;
      return true;
  }
}

bool TEvaluationListRun::NextGrouped() {
  // All detail bands leave the report first, so that only the one activated below prints for this
  // request.
  store_.ParkBand(print::TQRBandType::rbDetail);
  const std::vector<TJournalLine>& records = source_.records;
  const bool started = next_ > 0;
  if (next_ >= records.size() || !source_.journal) {
    // One last subtotal closes the last account.
    if (!started || closed_) return false;
    closed_ = true;
    store_.ActivateDetail(kZwSummary);
    printed_ << kZwSummary;
    return true;
  }
  const TJournalLine& line = records[next_];
  const QString account = line.account.trimmed();
  // The subtotal uses up a request without advancing `next_`, and `closed_` lets the same record
  // through next time. Accounts 100 and 200 run: Detail, ZwSummary, Detail, ZwSummary, end.
  if (started && account != lastAccount_ && !closed_) {
    closed_ = true;
    store_.ActivateDetail(kZwSummary);
    printed_ << kZwSummary;
    return true;
  }
  // Read only after the account test, so during a subtotal the view still stands on the last
  // record of the finished account.
  if (!ReadJournal(line)) return false;
  ++next_;
  lastAccount_ = account;
  closed_ = false;
  store_.ActivateDetail(kDetail);
  printed_ << kDetail;
  return true;
}

void TEvaluationListRun::FillHeader(print::TQRBand& band) const {
  FillLabels(band, [this](const QString& name) { return Filled(source_.address.Value(name)); });
}

void TEvaluationListRun::FillDetail(print::TQRBand& band) const {
  FillLabels(band, [this](const QString& name) -> TFilled {
    if (TableKind(source_.kind)) {
      // The date is the only label filled here for the journal tables; other names keep their
      // caption.
      if (name == u"BelDatum" && source_.journal)
        return projects::fields::Trimmed(*source_.journal, "Datum");
      return std::monostate{};
    }
    if (source_.kind == TListKind::kTargetActual)
      return line_ ? Filled(line_->Value(name)) : std::monostate{};
    if (!row_) return std::monostate{};
    // Texts are tried first; a name that is none of them is looked up among the numbers.
    if (std::optional<QString> text = DispoText(*row_, name)) return *text;
    return Filled(DispoNumber(*row_, name));
  });
}

void TEvaluationListRun::FillSummary(print::TQRBand& band) const {
  FillLabels(band, [this](const QString& name) -> TFilled {
    if (TableKind(source_.kind)) return Filled(TableSummaryValue(source_.tableTotals, name));
    if (source_.kind == TListKind::kTargetActual)
      return Filled(source_.targetActual.totals.Value(name));
    // Disposition lists have no summary values, so the band prints as laid out.
    return std::monostate{};
  });
}

}  // namespace jobcost
