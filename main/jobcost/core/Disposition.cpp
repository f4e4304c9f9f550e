#include "jobcost/core/Disposition.h"

#include <unordered_map>

#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/Journal.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

std::string QuantityField(int n) {
  return QStringLiteral("MENGE%1").arg(n, 2, 10, QLatin1Char('0')).toStdString();
}

double PartialSum(const TVAccess& position) {
  double sum = 0;
  for (int n = 2; n <= 41; ++n) sum += fields::Real(position, QuantityField(n));
  return sum;
}

bool Fits(const QString& kind, QChar filter) {
  if (kind.size() != 1) return false;
  if (filter.isNull()) return kind == u"M" || kind == u"F";
  return kind.at(0) == filter;
}

// How the project invoices its positions.
struct Invoicing {
  int n = 1;
  bool trechnrSet = false;
  bool invoiceNumber = false;
  bool cumulative = false;

  double Invoiced(const TVAccess& position) const {
    if (trechnrSet && n == 1) return 0;
    if (invoiceNumber || n > 1)
      return cumulative ? PartialSum(position) : fields::Real(position, QuantityField(n));
    return fields::Real(position, "MENGE01");
  }
};

// A row of a parts list (position or service parts share the fields): per unit of the position
// `per`, ordered for q and invoiced for c units; the price of the kind.
TDispoRow PartRow(const TVAccess& parts, const QString& kind, const QString& account, double per,
                  double q, double c) {
  return {kind,
          account,
          fields::Trimmed(parts, "Bez1"),
          fields::Trimmed(parts, "Bez2"),
          fields::Trimmed(parts, "Einheit"),
          per * q,
          per * c,
          0,
          fields::Real(parts, kind == u"F" ? "Preis3_1" : "Preis2_1"),
          fields::Trimmed(parts, "Lief1")};
}

}  // namespace

QHash<QString, double> ProjectBookings(TVAccess& journal, const QString& projectKey) {
  journal.Clear();
  journal.SetIndexNumber(kBelKeyProject);
  const std::string wantedProject = projectKey.trimmed().toStdString();
  journal.SetFieldValue("ProjektNr", wantedProject);
  const int kennung = journal.FieldIndex("Kennung"), konto = journal.FieldIndex("KontoNr"),
            projekt = journal.FieldIndex("ProjektNr"), menge = journal.FieldIndex("Menge");
  const auto trimmed = [&journal](int field) {
    return QString::fromStdString(journal.FieldText(field)).trimmed();
  };
  // This loop reads every booking of the project: the texts are converted only when a field's
  // bytes are new, and the sums are kept by the bytes of kind and account.
  std::string lastProject;
  bool sameProject = false;
  std::unordered_map<std::string, size_t> seen;
  std::vector<std::pair<QString, double>> sums;
  std::string rawKey;
  for (int16_t s = journal.GetGreaterOrEqual(); s == st::kSuccess; s = journal.GetNext()) {
    const std::string_view project = journal.FieldData(projekt);
    if (project != lastProject) {
      lastProject.assign(project);
      sameProject = trimmed(projekt) == QString::fromStdString(wantedProject);
    }
    if (!sameProject) break;
    rawKey.assign(journal.FieldData(kennung));
    rawKey.append(journal.FieldData(konto));
    auto [slot, added] = seen.try_emplace(rawKey, sums.size());
    if (added) sums.emplace_back(trimmed(kennung) + trimmed(konto), 0.0);
    const TFieldValue value = journal.FieldValue(menge);
    if (const double* d = std::get_if<double>(&value)) sums[slot->second].second += *d;
  }
  QHash<QString, double> byAccount;
  byAccount.reserve(qsizetype(sums.size()));
  for (const auto& [account, sum] : sums) byAccount[account] += sum;
  return byAccount;
}

TDispoRow* TDispositionList::Row(const QString& kind, const QString& account) {
  const auto it = index_.constFind(kind + account);
  return it == index_.constEnd() ? nullptr : &rows_[*it];
}

void TDispositionList::Add(const TDispoViews& views, TDispoRow row, const QString& projectKey) {
  if (TDispoRow* existing = Row(row.kind, row.account)) {
    existing->ordered += row.ordered;
    existing->invoiced += row.invoiced;
    return;
  }
  // One walk over the project's bookings serves every row.
  if (!booked_) booked_ = ProjectBookings(views.journal, projectKey);
  row.booked = booked_->value(row.kind + row.account);
  index_.insert(row.kind + row.account, rows_.size());
  rows_.push_back(std::move(row));
}

TDispositionList::Result TDispositionList::Build(const TDispoViews& views, const Options& options) {
  Result result;
  TVAccess& project = views.project;
  const Built now{project.Position(), options.filter};
  if (last_ && *last_ == now) return result;
  last_ = now;
  result.rebuilt = true;
  rows_.clear();
  index_.clear();
  booked_.reset();

  const QString key = fields::Text(project, "KEY");
  const uint32_t first = uint32_t(fields::Whole(project, "ERSTEPOS"));
  Invoicing invoicing;
  const int64_t trechnr = fields::Whole(project, "TRECHNR");
  invoicing.trechnrSet = trechnr != 0;
  invoicing.n = trechnr != 0 ? int(trechnr) : 1;
  invoicing.invoiceNumber = !fields::Trimmed(project, "RECHNNR").isEmpty();
  invoicing.cumulative = fields::Flag(project, "VOB_RECHN") && !options.cumulativeOff;
  const int level = std::clamp(int(fields::Whole(project, "AUFEBENE")), 1, 3);

  TVAccess& chain = views.chain;
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    if (walker.Current().head.kz != 'P') continue;
    if (options.step) options.step();
    const QString kind = fields::Trimmed(chain, "KENNUNG");
    if (Fits(kind, options.filter)) {
      TDispoRow row;
      row.kind = kind;
      row.account = fields::Trimmed(chain, "POS_KONTO");
      if (row.account.isEmpty()) continue;
      row.text1 = fields::Trimmed(chain, "POSBEZ1");
      row.text2 = fields::Trimmed(chain, "POSBEZ2");
      row.unit = fields::Trimmed(chain, "EM");
      row.ordered = fields::Real(chain, "MENGE01");
      row.invoiced = invoicing.Invoiced(chain);
      row.price = fields::Real(chain, (kind == u"F" ? "NETTO3" : "NETTO2") + std::to_string(level));
      row.supplier = fields::Trimmed(chain, "LIEFERNR");
      Add(views, std::move(row), key);
      continue;
    }
    if (kind != u"S" && kind != u"X") continue;
    const double q = fields::Real(chain, "MENGE01");
    const double c = PartialSum(chain);
    TVAccess& parts = views.positionParts;
    const std::string kommNr = chain.FieldText("KOMMNR"), losNr = chain.FieldText("LOSNR"),
                      titel = chain.FieldText("TITELNR"), posNr = chain.FieldText("POSNR");
    parts.Clear();
    parts.SetIndexNumber(0);
    parts.SetFieldValue("KommNr", kommNr);
    parts.SetFieldValue("Losnr", losNr);
    parts.SetFieldValue("Titel", titel);
    parts.SetFieldValue("PosNR", posNr);
    parts.SetFieldValue("Naechst", int64_t(1));
    // The parts follow each other on the key: one range read, ended by the first gap in Naechst.
    int16_t partStatus = parts.GetGreaterOrEqual();
    for (int64_t next = 1;; ++next, partStatus = parts.GetNext()) {
      if (partStatus != st::kSuccess || parts.FieldText("KommNr") != kommNr ||
          parts.FieldText("Losnr") != losNr || parts.FieldText("Titel") != titel ||
          parts.FieldText("PosNR") != posNr || fields::Whole(parts, "Naechst") != next)
        break;
      const QString partKind = fields::Trimmed(parts, "Art1");
      const QString partAccount = fields::Trimmed(parts, "Konto");
      const double per = fields::Real(parts, "Menge1");
      if (Fits(partKind, options.filter)) {
        if (partAccount.isEmpty()) continue;
        TDispoRow row = PartRow(parts, partKind, partAccount, per, q, c);
        if (partKind == u"G") row.price = 0;
        Add(views, std::move(row), key);
        continue;
      }
      if (partKind != u"S") continue;
      TVAccess& service = views.serviceParts;
      const std::string serviceKey = parts.FieldText("Konto");
      service.Clear();
      service.SetIndexNumber(0);
      service.SetFieldValue("Kennung", std::string("S"));
      service.SetFieldValue("Pos_konto", serviceKey);
      service.SetFieldValue("Naechst", int64_t(1));
      int16_t serviceStatus = service.GetGreaterOrEqual();
      for (int64_t sn = 1;; ++sn, serviceStatus = service.GetNext()) {
        if (serviceStatus != st::kSuccess || fields::Trimmed(service, "Kennung") != u"S" ||
            fields::Trimmed(service, "Pos_konto") != partAccount ||
            fields::Whole(service, "Naechst") != sn)
          break;
        const QString stArt = fields::Trimmed(service, "ST_Art");
        const QString account = fields::Trimmed(service, "Konto");
        // Material and external services, as far as the filter lets them in (a device list
        // shows no material).
        if (!Fits(stArt, options.filter) || (stArt != u"M" && stArt != u"F") || account.isEmpty())
          continue;
        const double factor = fields::Real(service, "Menge1") * per;
        const TDispoRow row =
            PartRow(service, stArt, account, fields::Real(service, "Menge1") * per, q, c);
        Add(views, std::move(row), key);
      }
    }
  }
  if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
      walker.Outcome() == projects::ChainOutcome::kSelfLink)
    result.error = kBrokenChain;
  if (options.step) options.step();
  return result;
}

namespace {

// The row's account, texts, quantity, price and unit into a quantity panel.
void PutRow(TMaterialPanel& panel, const TDispoRow& row) {
  panel.matNr = row.account;
  panel.text1 = row.text1;
  panel.text2 = row.text2;
  panel.menge = row.ordered;
  panel.einzelpreis = row.price;
  panel.einheit = row.unit;
  panel.articlePosition = 0;
}

}  // namespace

bool TakeDispoRow(TMaterialPanel& panel, const TDispoRow& row, TVAccess& materials) {
  if (row.kind != u"M") return false;
  PutRow(panel, row);
  materials.Clear();
  materials.SetIndexNumber(0);
  materials.SetFieldValue("M_Konto", row.account.toStdString());
  if (materials.GetEqual() == st::kSuccess) panel.articlePosition = materials.Position();
  RecalcMaterial(panel);
  return true;
}

bool TakeDispoRowExternal(TExternalPanel& panel, const TDispoRow& row) {
  if (row.kind != u"F") return false;
  PutRow(panel, row);
  RecalcMaterial(panel);
  return true;
}

bool TakeDispoRow(TDevicePanel& panel, const TDispoRow& row) {
  if (row.kind != u"G") return false;
  panel.gerNr = row.account;
  panel.text1 = row.text1;
  panel.text2 = row.text2;
  panel.stunden = row.ordered;
  panel.satz = row.price;
  RecalcDevice(panel);
  return true;
}

}  // namespace jobcost
