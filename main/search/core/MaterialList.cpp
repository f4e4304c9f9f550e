/*
 * Collects the material needed for one project as numbered rows. Build follows the chain of
 * positions: a material position gives one row, a service position gives the rows of its parts
 * list, and services inside that list can be expanded once more. Each row gets its purchase price
 * through a cache over the material and supplier price tables, and is then numbered and filed
 * under its article by Append. Lowest prices are applied after the walk, because they need all
 * rows of an article. All steps share the record buffers of the views, so the order of reading and
 * repositioning matters.
 */
#include "search/core/MaterialList.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "VAccess.h"

namespace search {

namespace {

// The fields a build reads, view by view; their indexes are looked up once per build, since a
// lookup by name costs more than the read itself.
enum Field {
  kPrjKonto,
  kPrjAufEbene,
  kPrjErstePos,
  kPosStatDr,
  kPosKennung,
  kPosKonto,
  kPosKommNr,
  kPosLosNr,
  kPosTitelNr,
  kPosPosNr,
  kPosMwSt,
  kPosBez1,
  kPosBez2,
  kPosLagerNr,
  kPosEinheit,
  kPosMenge,
  kPosLiefNr,
  kPosNetto,
  kPmaKommNr,
  kPmaLosNr,
  kPmaTitel,
  kPmaPosNr,
  kPmaNaechst,
  kPmaArt,
  kPmaKonto,
  kPmaLief,
  kPmaRefNr,
  kPmaMwSt,
  kPmaBez1,
  kPmaBez2,
  kPmaEinheit,
  kPmaMenge,
  kPmaLagerNr,
  kPmaPreis1,
  kPmaPreis2,
  kPmaPreis3,
  kLmaKennung,
  kLmaPosKonto,
  kLmaNaechst,
  kLmaArt,
  kLmaKonto,
  kLmaLief,
  kLmaBez1,
  kLmaBez2,
  kLmaEinheit,
  kLmaMwSt,
  kLmaLagerNr,
  kLmaMenge,
  kLmaPreis,
  kMatKonto,
  kMatPreiseinheit,
  kMatEinkauf,
  kMatLiefNr,
  kMatBestellNr,
  kLipKonto,
  kLipLifNr,
  kLipBestell,
  kLipEk,
  kFieldCount
};

// The values index the views array in Build, so both must keep the same order.
enum Source { kProject, kPositions, kParts, kServiceParts, kMaterials, kSupplierPrices };

struct FieldName {
  Field field;
  Source source;
  const char* name;
};

constexpr FieldName kFieldNames[] = {
    {kPrjKonto, kProject, "KONTO"},
    {kPrjAufEbene, kProject, "AUFEBENE"},
    {kPrjErstePos, kProject, "ERSTEPOS"},
    {kPosStatDr, kPositions, "STATDR"},
    {kPosKennung, kPositions, "KENNUNG"},
    {kPosKonto, kPositions, "POS_KONTO"},
    {kPosKommNr, kPositions, "KOMMNR"},
    {kPosLosNr, kPositions, "LOSNR"},
    {kPosTitelNr, kPositions, "TITELNR"},
    {kPosPosNr, kPositions, "POSNR"},
    {kPosMwSt, kPositions, "MWST"},
    {kPosBez1, kPositions, "POSBEZ1"},
    {kPosBez2, kPositions, "POSBEZ2"},
    {kPosLagerNr, kPositions, "MATLAGERNR"},
    {kPosEinheit, kPositions, "EM"},
    {kPosMenge, kPositions, "MENGE01"},
    {kPosLiefNr, kPositions, "LIEFERNR"},
    {kPosNetto, kPositions, "NETTO21"},
    {kPmaKommNr, kParts, "KommNr"},
    {kPmaLosNr, kParts, "Losnr"},
    {kPmaTitel, kParts, "Titel"},
    {kPmaPosNr, kParts, "PosNR"},
    {kPmaNaechst, kParts, "Naechst"},
    {kPmaArt, kParts, "Art1"},
    {kPmaKonto, kParts, "Konto"},
    {kPmaLief, kParts, "Lief1"},
    {kPmaRefNr, kParts, "Ref_Nr"},
    {kPmaMwSt, kParts, "Mwst"},
    {kPmaBez1, kParts, "Bez1"},
    {kPmaBez2, kParts, "Bez2"},
    {kPmaEinheit, kParts, "Einheit"},
    {kPmaMenge, kParts, "Menge1"},
    {kPmaLagerNr, kParts, "MatLagerNr"},
    {kPmaPreis1, kParts, "Preis2_1"},
    {kPmaPreis2, kParts, "Preis2_2"},
    {kPmaPreis3, kParts, "Preis2_3"},
    {kLmaKennung, kServiceParts, "Kennung"},
    {kLmaPosKonto, kServiceParts, "Pos_konto"},
    {kLmaNaechst, kServiceParts, "Naechst"},
    {kLmaArt, kServiceParts, "ST_Art"},
    {kLmaKonto, kServiceParts, "Konto"},
    {kLmaLief, kServiceParts, "Lief1"},
    {kLmaBez1, kServiceParts, "Bez1"},
    {kLmaBez2, kServiceParts, "Bez2"},
    {kLmaEinheit, kServiceParts, "Einheit"},
    {kLmaMwSt, kServiceParts, "Mwst"},
    {kLmaLagerNr, kServiceParts, "MatLagerNr"},
    {kLmaMenge, kServiceParts, "Menge1"},
    {kLmaPreis, kServiceParts, "Preis2_1"},
    {kMatKonto, kMaterials, "M_Konto"},
    {kMatPreiseinheit, kMaterials, "Preiseinheit"},
    {kMatEinkauf, kMaterials, "Einkauf"},
    {kMatLiefNr, kMaterials, "LiefNr"},
    {kMatBestellNr, kMaterials, "Bestell_Nr"},
    {kLipKonto, kSupplierPrices, "P_Konto"},
    {kLipLifNr, kSupplierPrices, "LifNr"},
    {kLipBestell, kSupplierPrices, "Bestell"},
    {kLipEk, kSupplierPrices, "EK"},
};
// This compares counts only: an entry listed twice in place of another would pass and leave the
// other field's index at -1.
static_assert(std::size(kFieldNames) == kFieldCount);

QString Description(const QString& first, const QString& second, const QString& separator) {
  // A blank second text adds no separator either, so the description does not end in an empty
  // line. Otherwise both parts go in untrimmed.
  return second.trimmed().isEmpty() ? first : first + separator + second;
}

int VatKey(double mwst) {
  // The fraction is cut off before the test, so 0 and 0.5 both give key 1, while 2.0 gives 2.
  const int key = int(mwst);
  return key == 0 ? 1 : key;
}

// Alternative (3) and eventual (7) positions are left out; lump sums (5) count.
bool Counts(int statDr) {
  // A code outside this list, such as 1, is left out as well.
  return statDr == 0 || statDr == 2 || statDr == 4 || statDr == 5 || statDr == 6;
}

}  // namespace

QString TMatListe::Text(const TVAccess& view, int field) {
  // Most fields repeat from row to row (project, lot, supplier, blanks): the same bytes give the
  // same text, so only changed ones are converted.
  const std::string_view data = view.FieldData(fields_[size_t(field)]);
  TTextMemo& memo = texts_[size_t(field)];
  // The read flag is needed for the first call: a field with no bytes would otherwise equal the
  // fresh memo and count as converted already.
  if (!memo.read || memo.data != data) {
    memo.text = QString::fromStdString(view.FieldText(fields_[size_t(field)]));
    memo.data = data;
    memo.read = true;
  }
  return memo.text;
}

double TMatListe::Number(const TVAccess& view, int field) const {
  // A field that holds neither a floating-point nor an integer value counts as 0; text is not
  // parsed for digits.
  const TFieldValue value = view.FieldValue(fields_[size_t(field)]);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

bool TMatListe::BuildMaterialList(TControllTables& tables, TVAccess& project, TVAccess& positions,
                                  TVAccess& parts, const TMatListeOptions& options) {
  // Clearing here as well as in Build leaves an empty list, not the previous one, when a table
  // cannot be opened.
  Clear();
  TVAccess lma("BES_LMA"), mat("BES_MAT"), lip("BES_LIP");
  lma.SetTableName("LMA_Table");
  mat.SetTableName("MAT_Table");
  lip.SetTableName("LIP_Table");
  const bool opened = tables.OpenTable(kTableServiceParts, lma) &&
                      tables.OpenTable(kTableMaterial, mat) &&
                      tables.OpenTable(kTableSupplierPrice, lip);
  // The project view must already stand on the wanted record, as Build only reads its buffer. The
  // three local views end with this method, so the pointers kept in sources_ may be used during
  // the build only.
  if (opened) Build({&project, &positions, &parts, &lma, &mat, &lip}, options);
  lma.Close(), mat.Close(), lip.Close();
  // True says that the tables could be opened, not that the chain was followed to its end;
  // outcome_ tells that.
  return opened;
}

void TMatListe::Clear() {
  // Rows, article index and price cache go together, since the index holds row numbers and the
  // prices hold for one build. Field indexes, text memos and the parts key are reset by Build
  // itself.
  rows_.clear();
  byArticle_.clear();
  prices_.clear();
  outcome_ = projects::ChainOutcome::kEnd;
}

void TMatListe::Build(const TMatListeSources& sources, const TMatListeOptions& options) {
  Clear();
  sources_ = sources;
  options_ = options;
  const TVAccess* views[] = {sources.Project,      sources.Positions, sources.Parts,
                             sources.ServiceParts, sources.Materials, sources.SupplierPrices};
  // Indexes, memos and parts key belong to the views of this build. They must be set up before the
  // first Text or Number call, which look up fields_ and texts_ by Field value.
  fields_.assign(kFieldCount, -1);
  texts_.assign(kFieldCount, {});
  partsKey_.clear();
  for (const FieldName& f : kFieldNames) fields_[f.field] = views[f.source]->FieldIndex(f.name);

  TVAccess& project = *sources.Project;
  customer_ = Text(project, kPrjKonto).trimmed();
  level_ = int(Number(project, kPrjAufEbene));
  // The level later picks one of three prices as level_ - 1, so it is held to 1..3: a stored 0
  // becomes 1, a 5 becomes 3.
  if (level_ < 1) level_ = 1;
  if (level_ > 3) level_ = 3;

  projects::VAccessChainSource source(*sources.Positions);
  projects::ChainWalker walker(source, uint32_t(Number(project, kPrjErstePos)));
  // Each step leaves the positions view on the current record, and the Add methods read their
  // fields from that buffer. They must not reposition this view; they move only the parts, service
  // and price views.
  while (walker.Next()) {
    TVAccess& pos = *sources.Positions;
    if (walker.Current().head.kz != 'P' || !Counts(int(Number(pos, kPosStatDr)))) continue;
    const QString kennung = Text(pos, kPosKennung);
    if (kennung == u"M")
      AddPosition(pos);
    else if (kennung == u"S" || kennung == u"X")
      AddParts(pos);
  }
  // Rows collected before the walk stopped are kept whatever the outcome.
  outcome_ = walker.Outcome();
  if (options_.MatPreis) ApplyLowestPrices();
}

void TMatListe::AddPosition(TVAccess& pos) {
  TMatListeRow row;
  row.ArtikelNr = Text(pos, kPosKonto);
  row.KZ = QStringLiteral("P");
  row.Kennung = Text(pos, kPosKennung);
  if (row.Kennung.isEmpty()) row.Kennung = QStringLiteral(" ");
  row.DebNr = customer_;
  row.KommNr = Text(pos, kPosKommNr);
  row.LosNr = Text(pos, kPosLosNr);
  row.TitelNr = Text(pos, kPosTitelNr);
  row.PosNr = Text(pos, kPosPosNr);
  row.MwStSchl = VatKey(Number(pos, kPosMwSt));
  row.Bezeichnung = Description(Text(pos, kPosBez1), Text(pos, kPosBez2), QStringLiteral("\r\n"));
  row.LagerNr = Text(pos, kPosLagerNr);
  row.Einheit = Text(pos, kPosEinheit);
  row.AMenge = Number(pos, kPosMenge);
  // The supplier is set before the lookup, which fills it only when empty but replaces it when a
  // supplier price record is found.
  row.LieferantNr = Text(pos, kPosLiefNr);
  // The unit of 1 is a default for articles missing from the catalogue; set after the lookup, it
  // would overwrite the unit read there.
  row.Preiseinheit = 1;
  LookupPurchasePrice(row, row.ArtikelNr, row.LieferantNr);
  // The position's own net price steps in when the catalogue gave none, and takes precedence with
  // MatPreis. At 12.50 and a quantity of 4, GPreis becomes 50.
  if (row.EPreis == 0 || options_.MatPreis) row.EPreis = Number(pos, kPosNetto);
  if (row.EPreis != 0) row.GPreis = row.EPreis * row.AMenge;
  Append(std::move(row));
}

void TMatListe::AddParts(TVAccess& pos) {
  const std::vector<int>& f = fields_;
  TVAccess& parts = *sources_.Parts;
  const double quantity = Number(pos, kPosMenge);
  parts.SetIndexNumber(0);
  // The key of the position's parts list is written once; each line then changes Naechst only.
  // Positions mostly differ in their number alone, so the other key fields stay as written.
  const QString key[] = {Text(pos, kPosKommNr), Text(pos, kPosLosNr), Text(pos, kPosTitelNr),
                         TControllKeys::JustifyKey(Text(pos, kPosPosNr).trimmed(), 10)};
  static const Field kKeyFields[] = {kPmaKommNr, kPmaLosNr, kPmaTitel, kPmaPosNr};
  // An empty partsKey_ marks the first parts list of a build. The key texts may then still stem
  // from an earlier build, so they are not compared and all four fields are written.
  const bool fresh = partsKey_.empty();
  if (fresh)
    parts.Clear();
  else
    std::copy(partsKey_.begin(), partsKey_.end(), parts.RecordBuffer());
  bool changed = fresh;
  for (size_t k = 0; k < std::size(key); ++k) {
    if (!fresh && key[k] == partsKeyText_[k]) continue;
    parts.SetFieldValue(f[kKeyFields[k]], key[k].toStdString());
    partsKeyText_[k] = key[k];
    changed = true;
  }
  // The whole buffer is kept, not just the four fields, so that one copy restores the complete
  // key.
  if (changed) partsKey_.assign(parts.RecordBuffer(), parts.RecordBuffer() + parts.BufferSize());
  for (int64_t naechst = 1;; ++naechst) {
    // The record found last has overwritten the buffer, so the key is put back before every read.
    std::copy(partsKey_.begin(), partsKey_.end(), parts.RecordBuffer());
    parts.SetFieldValue(f[kPmaNaechst], naechst);
    if (parts.GetEqual() != 0) return;
    const QString art = Text(parts, kPmaArt);
    if (art == u"S") {
      if (options_.Stk2Stufig) AddServiceParts(parts, quantity);
      continue;
    }
    if (art != u"M") continue;
    TMatListeRow row;
    row.ArtikelNr = Text(parts, kPmaKonto);
    LookupPurchasePrice(row, row.ArtikelNr, Text(parts, kPmaLief));
    row.KZ = QStringLiteral("P");
    row.Kennung = QStringLiteral("M");
    // An order number from the catalogue wins; the line's own reference fills in when the lookup
    // left none, or an empty one.
    if (row.ArtBestellNr.isEmpty()) row.ArtBestellNr = Text(parts, kPmaRefNr);
    row.DebNr = customer_;
    row.KommNr = Text(parts, kPmaKommNr);
    row.LosNr = Text(parts, kPmaLosNr);
    row.TitelNr = Text(parts, kPmaTitel);
    row.PosNr = Text(parts, kPmaPosNr);
    row.MwStSchl = VatKey(Number(parts, kPmaMwSt));
    row.Bezeichnung =
        Description(Text(parts, kPmaBez1), Text(parts, kPmaBez2), QStringLiteral("\r"));
    row.Einheit = Text(parts, kPmaEinheit);
    row.AMenge = Number(parts, kPmaMenge) * quantity;
    row.LagerNr = Text(parts, kPmaLagerNr);
    // With MatPreis the price of the parts line replaces the one from the catalogue, even when it
    // is 0.
    if (options_.MatPreis) row.EPreis = Number(parts, kPmaPreis1);
    if (row.EPreis != 0) row.GPreis = row.EPreis * row.AMenge;
    // Project-own articles carry the price of the project's calculation level.
    if (row.ArtikelNr.startsWith(u"M_")) {
      static const Field kLevelPrice[] = {kPmaPreis1, kPmaPreis2, kPmaPreis3};
      row.ArtBestellNr = Text(parts, kPmaRefNr);
      // This comes last because it overrides both the catalogue price and the MatPreis choice:
      // level 2 takes Preis2_2, rounded before it is multiplied by the quantity.
      row.EPreis = TControllKeys::Round2(Number(parts, kLevelPrice[level_ - 1]));
      row.GPreis = row.EPreis * row.AMenge;
    }
    Append(std::move(row));
  }
}

void TMatListe::AddServiceParts(TVAccess& line, double positionQuantity) {
  const std::vector<int>& f = fields_;
  TVAccess& lma = *sources_.ServiceParts;
  const QString service = Text(line, kPmaKonto);
  lma.SetIndexNumber(0);
  lma.Clear();
  lma.SetFieldValue(f[kLmaKennung], std::string("S"));
  lma.SetFieldValue(f[kLmaPosKonto], service.toStdString());
  lma.SetFieldValue(f[kLmaNaechst], int64_t(1));
  for (int16_t status = lma.GetEqual(); status == 0; status = lma.GetNext()) {
    // GetNext runs on into the next list of the index; a change of Kennung or of the service
    // number marks the end of this one.
    if (Text(lma, kLmaKennung) != u"S") return;
    const QString posKonto = Text(lma, kLmaPosKonto);
    if (posKonto != service) return;
    if (Text(lma, kLmaArt) != u"M") continue;
    TMatListeRow row;
    // The service number is a preset that must precede the lookup, which replaces it when the
    // catalogue supplies an order number.
    row.ArtBestellNr = posKonto;
    row.ArtikelNr = Text(lma, kLmaKonto);
    LookupPurchasePrice(row, row.ArtikelNr, Text(lma, kLmaLief));
    row.KZ = QStringLiteral("M");
    row.Kennung = QStringLiteral("M");
    row.Bezeichnung = Description(Text(lma, kLmaBez1), Text(lma, kLmaBez2), QStringLiteral("\r"));
    row.Einheit = Text(lma, kLmaEinheit);
    row.MwStSchl = VatKey(Number(lma, kLmaMwSt));
    row.LagerNr = Text(lma, kLmaLagerNr);
    row.AMenge = Number(lma, kLmaMenge) * positionQuantity;
    if (options_.MatPreis) row.EPreis = Number(lma, kLmaPreis);
    if (row.EPreis != 0) row.GPreis = row.EPreis * row.AMenge;
    row.DebNr = customer_;
    row.KommNr = Text(line, kPmaKommNr);
    row.LosNr = Text(line, kPmaLosNr);
    row.TitelNr = Text(line, kPmaTitel);
    row.PosNr = Text(line, kPmaPosNr);
    Append(std::move(row));
  }
}

void TMatListe::LookupPurchasePrice(TMatListeRow& row, const QString& article,
                                    const QString& supplier) {
  // The catalogue does not change during a build, so each article and supplier is read once.
  QHash<QString, TPurchasePrice>& bySupplier = prices_[article];
  auto found = bySupplier.constFind(supplier);
  // Misses are stored too, so an article unknown to the catalogue is searched for only once per
  // supplier.
  if (found == bySupplier.constEnd())
    found = bySupplier.insert(supplier, ReadPurchasePrice(article, supplier));
  const TPurchasePrice& price = *found;
  // For an unknown article the row keeps its supplier, unit, price and order number as the caller
  // set them.
  if (!price.material) return;
  if (row.LieferantNr.isEmpty()) row.LieferantNr = supplier;
  row.Preiseinheit = price.Preiseinheit;
  row.EPreis = price.EPreis;
  if (price.supplierPrice) row.LieferantNr = price.LieferantNr;
  // The order number is replaced only if a record was there to supply one; the flags tell an empty
  // number that was read from one never looked up.
  if (price.supplierPrice || price.materialOrderNr) row.ArtBestellNr = price.ArtBestellNr;
}

TMatListe::TPurchasePrice TMatListe::ReadPurchasePrice(const QString& article,
                                                       const QString& supplier) {
  const std::vector<int>& f = fields_;
  TPurchasePrice price;
  TVAccess& mat = *sources_.Materials;
  mat.SetIndexNumber(0);
  mat.Clear();
  mat.SetFieldValue(f[kMatKonto], article.toStdString());
  // The result still has material false here, which is how the lookup recognises an article that
  // is not in the catalogue.
  if (mat.GetEqual() != 0) return price;
  price.material = true;
  price.Preiseinheit = Number(mat, kMatPreiseinheit);
  price.EPreis = Number(mat, kMatEinkauf);

  TVAccess& lip = *sources_.SupplierPrices;
  lip.SetIndexNumber(0);
  lip.Clear();
  lip.SetFieldValue(f[kLipKonto], article.toStdString());
  lip.SetFieldValue(f[kLipLifNr], supplier.toStdString());
  if (lip.GetEqual() == 0) {
    price.supplierPrice = true;
    price.ArtBestellNr = Text(lip, kLipBestell).trimmed();
    // The supplier's price replaces the general one: with Einkauf 10 and EK 8.50 the result is
    // 8.50. Preiseinheit stays that of the material record.
    price.EPreis = Number(lip, kLipEk);
    price.LieferantNr = Text(lip, kLipLifNr);
  } else if (supplier.trimmed() == Text(mat, kMatLiefNr).trimmed() && options_.MitLip) {
    // Reached without a supplier price record, if the supplier asked for is the material's own and
    // MitLip is set; only the order number is taken, the price stays Einkauf.
    price.materialOrderNr = true;
    price.ArtBestellNr = Text(mat, kMatBestellNr).trimmed();
  }
  return price;
}

TMatListeRow& TMatListe::Append(TMatListeRow&& row) {
  rows_.push_back(std::move(row));
  TMatListeRow& added = rows_.back();
  // Numbers start at 1 and rows are only ever added until the next Clear, so row n lies at index n
  // - 1. ApplyLowestPrice and Row depend on this.
  added.lfdNr = int(rows_.size());
  added.SE = QStringLiteral("E");
  // The index key is trimmed, the row's article number is not; every search in byArticle_ has to
  // trim likewise.
  byArticle_[added.ArtikelNr.trimmed()].push_back(added.lfdNr);
  return added;
}

void TMatListe::ApplyLowestPrice(const QString& article, int lfdNr, double price) {
  const auto found = byArticle_.constFind(article.trimmed());
  if (found == byArticle_.constEnd()) return;
  // Zero stands for "no price yet", so a price of 0 or less never becomes the lowest. Rows at 0,
  // 12 and 9 give 9, and with an offered price of 8 they give 8.
  double lowest = price > 0 ? price : 0;
  for (int n : *found) {
    const double p = rows_[size_t(n - 1)].EPreis;
    if (p > 0 && (lowest == 0 || p < lowest)) lowest = p;
  }
  if (lowest == 0) return;
  for (int n : *found) {
    TMatListeRow& row = rows_[size_t(n - 1)];
    // Rows without a price also take the lowest one. The row named by lfdNr is recalculated even
    // if its price already fits, which refreshes its GPreis. Exact comparison works because lowest
    // is a copy of one of these values or of the offered price.
    if (row.lfdNr == lfdNr || row.EPreis != lowest) {
      row.EPreis = lowest;
      row.GPreis = lowest * row.AMenge;
    }
  }
}

void TMatListe::ApplyLowestPrices() {
  // The index is only read during the loop, and prices change in rows_ alone, so the iterator
  // stays valid. The number -1 matches no row and 0 offers no price.
  for (auto it = byArticle_.cbegin(); it != byArticle_.cend(); ++it)
    ApplyLowestPrice(it.key(), -1, 0);
}

const TMatListeRow* TMatListe::Row(int lfdNr) const {
  // Numbers outside 1..size give nullptr. A pointer handed out holds only until rows are added or
  // cleared.
  if (lfdNr < 1 || size_t(lfdNr) > rows_.size()) return nullptr;
  return &rows_[size_t(lfdNr - 1)];
}

std::vector<int> TMatListe::ArticleRows(const QString& article) const {
  // Returns a copy of the row numbers, empty for an unknown article, and adds no entry to the
  // index.
  return byArticle_.value(article.trimmed());
}

}  // namespace search
