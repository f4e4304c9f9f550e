/*
 * Builds a list of the materials, external services or devices a project needs, with ordered,
 * invoiced and booked quantities per account, and copies single rows into entry panels. Build
 * walks the project's position chain, breaks positions with parts down through the parts list and
 * the service parts, and merges everything with the same kind and account into one row. The booked
 * quantities come from one pass over the journal, made when the first row is added. The list is
 * kept until the project position or the filter changes.
 */
#include "jobcost/core/Disposition.h"

#include <array>
#include <unordered_map>

#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/FieldAt.h"
#include "jobcost/core/Journal.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

// The chain's fields the list reads.
struct ChainColumns {
  // Looks the field numbers up once, so the walk reads by index and not by name. The level picks
  // the price fields: level 2 reads NETTO22 for material and NETTO32 for external services.
  explicit ChainColumns(const TVAccess& chain, int level)
      : kennung(chain.FieldIndex("KENNUNG")),
        konto(chain.FieldIndex("POS_KONTO")),
        bez1(chain.FieldIndex("POSBEZ1")),
        bez2(chain.FieldIndex("POSBEZ2")),
        em(chain.FieldIndex("EM")),
        lieferNr(chain.FieldIndex("LIEFERNR")),
        kommNr(chain.FieldIndex("KOMMNR")),
        losNr(chain.FieldIndex("LOSNR")),
        titelNr(chain.FieldIndex("TITELNR")),
        posNr(chain.FieldIndex("POSNR")),
        material(chain.FieldIndex("NETTO2" + std::to_string(level))),
        external(chain.FieldIndex("NETTO3" + std::to_string(level))) {
    for (int n = 1; n <= 41; ++n) quantity[size_t(n)] = chain.FieldIndex(QuantityField(n));
  }
  int kennung, konto, bez1, bez2, em, lieferNr, kommNr, losNr, titelNr, posNr, material, external;
  std::array<int, 42> quantity{};  // MENGE01 to MENGE41 by their number

  // Starts at 2 because MENGE01 holds the ordered quantity, which must not count among the partial
  // ones.
  double PartialSum(const TVAccess& position) const {
    double sum = 0;
    for (int n = 2; n <= 41; ++n) sum += RealAt(position, quantity[size_t(n)]);
    return sum;
  }
};

// The fields of a parts list (position and service parts share the names).
struct PartColumns {
  explicit PartColumns(const TVAccess& parts)
      : bez1(parts.FieldIndex("Bez1")),
        bez2(parts.FieldIndex("Bez2")),
        einheit(parts.FieldIndex("Einheit")),
        material(parts.FieldIndex("Preis2_1")),
        external(parts.FieldIndex("Preis3_1")),
        lief1(parts.FieldIndex("Lief1")),
        konto(parts.FieldIndex("Konto")),
        menge1(parts.FieldIndex("Menge1")),
        naechst(parts.FieldIndex("Naechst")) {}
  int bez1, bez2, einheit, material, external, lief1, konto, menge1, naechst;
};

// Without a filter the list shows M and F together; devices (G) appear only when asked for. A kind
// that is empty or longer than one character never fits.
bool Fits(const QString& kind, QChar filter) {
  if (kind.size() != 1) return false;
  if (filter.isNull()) return kind == u"M" || kind == u"F";
  return kind.at(0) == filter;
}

// How the project invoices its positions.
struct Invoicing {
  // n is TRECHNR, or 1 when that field is 0; trechnrSet keeps the two ways of reaching 1 apart.
  int n = 1;
  bool trechnrSet = false;
  bool invoiceNumber = false;
  bool cumulative = false;

  // TRECHNR 1 counts nothing as invoiced. TRECHNR 3 takes MENGE03, or the sum of MENGE02 to
  // MENGE41 when cumulative. With TRECHNR 0 an invoice number leads to the same choice with n = 1,
  // and without one MENGE01 is taken.
  double Invoiced(const TVAccess& position, const ChainColumns& c) const {
    if (trechnrSet && n == 1) return 0;
    if (invoiceNumber || n > 1)
      return cumulative ? c.PartialSum(position)
                        : RealAt(position, n >= 1 && n <= 41 ? c.quantity[size_t(n)] : -1);
    return RealAt(position, c.quantity[1]);
  }
};

// A row of a parts list: per unit of the position `per`, ordered for q and invoiced for c units;
// the price of the kind.
TDispoRow PartRow(const TVAccess& parts, const PartColumns& f, const QString& kind,
                  const QString& account, double per, double q, double c) {
  // The values follow the member order of TDispoRow, so a change there must be repeated here. The
  // 0 is the booked quantity, which Add fills in. With 2 per unit, 10 ordered and 4 invoiced, the
  // row gets 20 and 8.
  return {kind,
          account,
          TrimmedAt(parts, f.bez1),
          TrimmedAt(parts, f.bez2),
          TrimmedAt(parts, f.einheit),
          per * q,
          per * c,
          0,
          RealAt(parts, kind == u"F" ? f.external : f.material),
          TrimmedAt(parts, f.lief1)};
}

}  // namespace

// Sums the booked quantity of a project by kind and account, the same joined key that the rows
// use. It moves the cursor of the journal view.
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
    // The key keeps a project's bookings together, so the first foreign one ends the walk.
    if (!sameProject) break;
    rawKey.assign(journal.FieldData(kennung));
    rawKey.append(journal.FieldData(konto));
    auto [slot, added] = seen.try_emplace(rawKey, sums.size());
    if (added) sums.emplace_back(trimmed(kennung) + trimmed(konto), 0.0);
    const TFieldValue value = journal.FieldValue(menge);
    // A quantity field that does not deliver a double adds nothing, though its account still gets
    // an entry.
    if (const double* d = std::get_if<double>(&value)) sums[slot->second].second += *d;
  }
  QHash<QString, double> byAccount;
  byAccount.reserve(qsizetype(sums.size()));
  // Keys that differ in their bytes can be equal once trimmed, so their sums are added together
  // here and not just assigned.
  for (const auto& [account, sum] : sums) byAccount[account] += sum;
  return byAccount;
}

// Returns null for an unknown account. The pointer leads into rows_, so use it at once and do not
// keep it across an Add, which appends to rows_.
TDispoRow* TDispositionList::Row(const QString& kind, const QString& account) {
  const auto it = index_.constFind(kind + account);
  return it == index_.constEnd() ? nullptr : &rows_[*it];
}

// Adds the quantities to a known row, whose texts and price stay those of the first find, or
// appends a new one.
void TDispositionList::Add(const TDispoViews& views, TDispoRow row, const QString& projectKey) {
  if (TDispoRow* existing = Row(row.kind, row.account)) {
    existing->ordered += row.ordered;
    existing->invoiced += row.invoiced;
    return;
  }
  // One walk over the project's bookings serves every row.
  if (!booked_) booked_ = ProjectBookings(views.journal, projectKey);
  // An account without bookings gets 0.
  row.booked = booked_->value(row.kind + row.account);
  // The index entry needs the size before push_back, which is the place the new row will have, and
  // must read kind and account before the row is moved away.
  index_.insert(row.kind + row.account, rows_.size());
  rows_.push_back(std::move(row));
}

// The project view must stand on the wanted record. A call with the same record and filter as last
// time returns at once with the rows as they are and does not set rebuilt.
TDispositionList::Result TDispositionList::Build(const TDispoViews& views, const Options& options) {
  Result result;
  TVAccess& project = views.project;
  const Built now{project.Position(), options.filter};
  if (last_ && *last_ == now) return result;
  last_ = now;
  result.rebuilt = true;
  rows_.clear();
  index_.clear();
  // The bookings belong to the project built before; without the reset Add would go on using them.
  booked_.reset();

  const QString key = fields::Text(project, "KEY");
  const uint32_t first = uint32_t(fields::Whole(project, "ERSTEPOS"));
  Invoicing invoicing;
  const int64_t trechnr = fields::Whole(project, "TRECHNR");
  invoicing.trechnrSet = trechnr != 0;
  invoicing.n = trechnr != 0 ? int(trechnr) : 1;
  invoicing.invoiceNumber = !fields::Trimmed(project, "RECHNNR").isEmpty();
  invoicing.cumulative = fields::Flag(project, "VOB_RECHN") && !options.cumulativeOff;
  // Keeps the level within 1 to 3, since it becomes the last digit of the price field names.
  const int level = std::clamp(int(fields::Whole(project, "AUFEBENE")), 1, 3);

  TVAccess& chain = views.chain;
  TVAccess& parts = views.positionParts;
  TVAccess& service = views.serviceParts;
  const ChainColumns c(chain, level);
  const PartColumns pc(parts), sc(service);
  const int partKommNr = parts.FieldIndex("KommNr"), partLosNr = parts.FieldIndex("Losnr"),
            partTitel = parts.FieldIndex("Titel"), partPosNr = parts.FieldIndex("PosNR"),
            partArt = parts.FieldIndex("Art1"), serviceKennung = service.FieldIndex("Kennung"),
            serviceKonto = service.FieldIndex("Pos_konto"),
            serviceArt = service.FieldIndex("ST_Art");
  // A known account only adds its quantities: its texts are not read again.
  const auto merged = [this](const QString& kind, const QString& account, double ordered,
                             double invoiced) {
    TDispoRow* existing = Row(kind, account);
    if (!existing) return false;
    existing->ordered += ordered;
    existing->invoiced += invoiced;
    return true;
  };
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    // Only position records count; other records in the chain are passed over, also for the step
    // callback.
    if (walker.Current().head.kz != 'P') continue;
    if (options.step) options.step();
    const QString kind = TrimmedAt(chain, c.kennung);
    if (Fits(kind, options.filter)) {
      const QString account = TrimmedAt(chain, c.konto);
      if (account.isEmpty()) continue;
      const double ordered = RealAt(chain, c.quantity[1]);
      const double invoiced = invoicing.Invoiced(chain, c);
      if (merged(kind, account, ordered, invoiced)) continue;
      TDispoRow row;
      row.kind = kind;
      row.account = account;
      row.text1 = TrimmedAt(chain, c.bez1);
      row.text2 = TrimmedAt(chain, c.bez2);
      row.unit = TrimmedAt(chain, c.em);
      row.ordered = ordered;
      row.invoiced = invoiced;
      row.price = RealAt(chain, kind == u"F" ? c.external : c.material);
      row.supplier = TrimmedAt(chain, c.lieferNr);
      Add(views, std::move(row), key);
      continue;
    }
    // Only S and X positions are broken down into parts; any other kind that did not fit the
    // filter is left out.
    if (kind != u"S" && kind != u"X") continue;
    const double q = RealAt(chain, c.quantity[1]);
    // Parts take the sum of the partial quantities as invoiced, whichever way the project invoices
    // its positions.
    const double partial = c.PartialSum(chain);
    const std::string kommNr = chain.FieldText(c.kommNr), losNr = chain.FieldText(c.losNr),
                      titel = chain.FieldText(c.titelNr), posNr = chain.FieldText(c.posNr);
    parts.Clear();
    parts.SetIndexNumber(0);
    parts.SetFieldValue("KommNr", kommNr);
    parts.SetFieldValue("Losnr", losNr);
    parts.SetFieldValue("Titel", titel);
    parts.SetFieldValue("PosNR", posNr);
    parts.SetFieldValue("Naechst", int64_t(1));
    // The parts follow each other on the key: one range read, ended by the first gap in Naechst.
    int16_t partStatus = parts.GetGreaterOrEqual();
    // next must advance together with the cursor, and both do so in the loop head, so a continue
    // in the body is allowed. Parts numbered 1, 2, 4 end after the second.
    for (int64_t next = 1;; ++next, partStatus = parts.GetNext()) {
      if (partStatus != st::kSuccess || WholeAt(parts, pc.naechst) != next ||
          parts.FieldText(partPosNr) != posNr || parts.FieldText(partKommNr) != kommNr ||
          parts.FieldText(partLosNr) != losNr || parts.FieldText(partTitel) != titel)
        break;
      const QString partKind = TrimmedAt(parts, partArt);
      const QString partAccount = TrimmedAt(parts, pc.konto);
      const double per = RealAt(parts, pc.menge1);
      if (Fits(partKind, options.filter)) {
        if (partAccount.isEmpty()) continue;
        if (merged(partKind, partAccount, per * q, per * partial)) continue;
        TDispoRow row = PartRow(parts, pc, partKind, partAccount, per, q, partial);
        // Devices from a parts list carry no price of their own in the list.
        if (partKind == u"G") row.price = 0;
        Add(views, std::move(row), key);
        continue;
      }
      // A part of kind S stands for a service with its own parts list, found through the part's
      // account.
      if (partKind != u"S") continue;
      const std::string serviceKey = parts.FieldText(pc.konto);
      service.Clear();
      service.SetIndexNumber(0);
      service.SetFieldValue("Kennung", std::string("S"));
      service.SetFieldValue("Pos_konto", serviceKey);
      service.SetFieldValue("Naechst", int64_t(1));
      int16_t serviceStatus = service.GetGreaterOrEqual();
      // The same numbered walk, one level down. It uses its own view, so the cursor of the parts
      // loop stays where it is.
      for (int64_t sn = 1;; ++sn, serviceStatus = service.GetNext()) {
        if (serviceStatus != st::kSuccess || TrimmedAt(service, serviceKennung) != u"S" ||
            TrimmedAt(service, serviceKonto) != partAccount || WholeAt(service, sc.naechst) != sn)
          break;
        const QString stArt = TrimmedAt(service, serviceArt);
        const QString account = TrimmedAt(service, sc.konto);
        // Material and external services, as far as the filter lets them in (a device list
        // shows no material).
        if (!Fits(stArt, options.filter) || (stArt != u"M" && stArt != u"F") || account.isEmpty())
          continue;
        // Quantities multiply through the levels: 3 per service, 2 services per unit and 10 units
        // ordered give a factor of 6 and 60 ordered.
        const double factor = RealAt(service, sc.menge1) * per;
        if (merged(stArt, account, factor * q, factor * partial)) continue;
        Add(views, PartRow(service, sc, stArt, account, factor, q, partial), key);
      }
    }
  }
  // A chain that links back to itself is reported as an error, but the rows gathered up to that
  // point stay in the list.
  if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
      walker.Outcome() == projects::ChainOutcome::kSelfLink)
    result.error = kBrokenChain;
  if (options.step) options.step();
  return result;
}

namespace {

// The row's account, texts, quantity, price and unit into a quantity panel.
void PutRow(TMaterialPanel& panel, const TDispoRow& row) {
  // Clears articlePosition too, so a position from an article chosen earlier does not remain
  // beside the new account.
  panel.matNr = row.account;
  panel.text1 = row.text1;
  panel.text2 = row.text2;
  panel.menge = row.ordered;
  panel.einzelpreis = row.price;
  panel.einheit = row.unit;
  panel.articlePosition = 0;
}

}  // namespace

// A row of another kind returns false and leaves the panel untouched. An account missing from the
// materials is still taken over, with articlePosition 0. The lookup moves the cursor of the
// materials view.
bool TakeDispoRow(TMaterialPanel& panel, const TDispoRow& row, TVAccess& materials) {
  if (row.kind != u"M") return false;
  PutRow(panel, row);
  materials.Clear();
  materials.SetIndexNumber(0);
  materials.SetFieldValue("M_Konto", row.account.toStdString());
  if (materials.GetEqual() == st::kSuccess) panel.articlePosition = materials.Position();
  // Recalculated last, when quantity, price and article position are all in place.
  RecalcMaterial(panel);
  return true;
}

// Fills the same fields as for material but looks up no article, so articlePosition stays 0.
bool TakeDispoRowExternal(TExternalPanel& panel, const TDispoRow& row) {
  if (row.kind != u"F") return false;
  PutRow(panel, row);
  RecalcMaterial(panel);
  return true;
}

// For a device the ordered quantity becomes the hours and the price the rate, which is 0 for a row
// that came from a parts list.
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
