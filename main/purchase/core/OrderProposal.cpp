/*
 * Builds order rows from four sources: project positions, a project's material list, a single
 * material and service parts lists. The catalogue paths fetch an empty row, let SetRowArticlePrice
 * settle supplier, price, price unit and order number, then copy the line's own fields and work
 * out the total, so the price has to stand before the quantity is taken. A material list arrives
 * already priced and is copied without any lookup. Open must have succeeded before project
 * positions or service parts lists give rows. The public operations that take several lines
 * rebuild the collected rows once, after the last line.
 */
#include "purchase/core/OrderProposal.h"

#include <exception>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "search/core/MaterialList.h"

namespace purchase {

namespace {

using projects::fields::Real;
using projects::fields::Text;
using projects::fields::Trimmed;
using projects::fields::Whole;

const QString kCaption = QStringLiteral("Bestellung");

// Two description lines as one row text; a blank second line is left out.
QString Description(const QString& first, const QString& second) {
  return second.trimmed().isEmpty() ? first : first + QStringLiteral("\r\n") + second;
}

// A row is free while it has no article, no supplier and no quantity. A text row ("T") has none of
// these either, so Kennung keeps it from being overwritten.
bool FreeRow(const TOrderRow& row) {
  return row.ArtikelNr.isEmpty() && row.LieferantNr.isEmpty() && row.BMenge == 0 &&
         row.Kennung != QLatin1String("T");
}

// The text after the last ";" of a chosen entry: the chain record's position, 0 when none.
uint32_t EntryPosition(const QString& entry) {
  // Without a ";" lastIndexOf gives -1 and mid(0) reads the whole entry, so "Rohr;1234" and "1234"
  // both give 1234. "Rohr;" and "Rohr;x" do not convert and give 0, which the caller skips.
  const qsizetype at = entry.lastIndexOf(u';');
  bool ok = false;
  const uint32_t position = entry.mid(at + 1).trimmed().toUInt(&ok);
  return ok ? position : 0;
}

// Without a price GPreis is left as it stands.
void TotalWhenPriced(TOrderRow& row) {
  if (row.EPreis != 0) RecalcRowTotal(row);
}

// The names a view gives the fields a row takes from a project position or a parts-list line.
struct TLineFields {
  const char* kommNr;
  const char* losNr;
  const char* titelNr;
  const char* posNr;
  const char* vat;
  const char* first;
  const char* second;
  const char* unit;
  const char* store;
};
// The entries follow the member order of TLineFields. All of them are plain strings, so two
// swapped names would still compile and fill the wrong row fields.
constexpr TLineFields kPositionFields{"KOMMNR",  "LOSNR",   "TITELNR", "POSNR",     "MWST",
                                      "POSBEZ1", "POSBEZ2", "EM",      "MATLAGERNR"};
constexpr TLineFields kPartFields{"KommNr", "Losnr", "Titel",   "PosNR",     "Mwst",
                                  "Bez1",   "Bez2",  "Einheit", "MatLagerNr"};

// Text, unit, VAT key, store and quantity of the line; the total once the row has a price.
void TakeLine(TOrderRow& row, const TVAccess& line, const TLineFields& f, double quantity) {
  row.MwStSchl = ValidVatKey(int(Whole(line, f.vat)));
  row.Bez = Description(Text(line, f.first), Text(line, f.second));
  row.Einheit = Text(line, f.unit);
  row.Lagernr = Text(line, f.store);
  // All three quantities start equal, and they must be set before TotalWhenPriced runs.
  row.AMenge = row.BMenge = row.Rueckstand = quantity;
  TotalWhenPriced(row);
}

// A material row of a project's position: from the order, released, with the position's numbers.
void TakeProjectLine(TOrderRow& row, const TVAccess& line, const TLineFields& f,
                     const QString& article, const QString& customer, double quantity) {
  row.SE = QStringLiteral("E");
  row.KZ = QStringLiteral("P");
  row.Kennung = QStringLiteral("M");
  row.ArtikelNr = article;
  row.DebNr = customer;
  row.KommNr = Text(line, f.kommNr);
  row.LosNr = Text(line, f.losNr);
  row.TitelNr = Text(line, f.titelNr);
  row.PosNr = Text(line, f.posNr);
  row.AusAuftrag = true;
  row.bestellen = 1;
  // Runs last because it ends by working out the total from row.EPreis, which the caller has
  // settled beforehand.
  TakeLine(row, line, f, quantity);
}

}  // namespace

// One set of views serves all operations, so a lookup moves the record another step may be
// standing on. The flag open is true only when all five tables opened.
struct TOrderProposal::TViews {
  TVAccess materials{"BES_PROP_MAT"};
  TVAccess supplierPrices{"BES_PROP_LIP"};
  TVAccess serviceParts{"BES_PROP_LMA"};
  TVAccess positions{"BES_PROP_POS"};
  TVAccess positionParts{"BES_PROP_PMA"};
  bool open = false;
};

TOrderProposal::TOrderProposal(TOrderRows& rows, TForm_Controll& controll)
    : rows_(rows), controll_(controll), views_(std::make_unique<TViews>()) {}

// Defined here because unique_ptr needs the complete TViews to destroy it, and the header only
// declares that type.
TOrderProposal::~TOrderProposal() {
  Close();
}

// A second call while open changes nothing. The chain stops at the first table that does not open,
// and Close then releases the ones opened before it, so the views are either all usable or all
// closed.
bool TOrderProposal::Open() {
  if (views_->open) return true;
  TViews& v = *views_;
  v.materials.SetTableName("MAT_Table");
  v.supplierPrices.SetTableName("LIP_Table");
  v.serviceParts.SetTableName("LMA_Table");
  v.positions.SetTableName("POS_Table");
  v.positionParts.SetTableName("PMA_Table");
  v.open = controll_.OpenTable(kTableMaterial, v.materials) &&
           controll_.OpenTable(kTableSupplierPrice, v.supplierPrices) &&
           controll_.OpenTable(kTableServiceParts, v.serviceParts) &&
           controll_.OpenTable(kTablePosition, v.positions) &&
           controll_.OpenTable(kTablePositionParts, v.positionParts);
  if (!v.open) Close();
  return v.open;
}

void TOrderProposal::Close() {
  TViews& v = *views_;
  for (TVAccess* view :
       {&v.materials, &v.supplierPrices, &v.serviceParts, &v.positions, &v.positionParts})
    view->Close();
  v.open = false;
}

bool TOrderProposal::IsOpen() const {
  return views_->open;
}

void TOrderProposal::ChooseProject(const QString& key, const QString& customer) {
  CurrentProject = key;
  CurrentCustomer = customer.trimmed();
}

// Compares with the single rows, not the collected ones. A blank project matches a row whose
// KommNr is blank.
bool TOrderProposal::ProjectTaken(const QString& project) const {
  const QString wanted = project.trimmed();
  for (const TOrderRow& row : rows_.Single())
    if (row.KommNr.trimmed() == wanted) return true;
  return false;
}

// Only the last row is tested, so the answer is the index of the last row in every case; a free
// row further up is not reused. A free last row is handed out as it is, with the project and
// customer it already holds.
int TOrderProposal::NextFreeRow() {
  std::vector<TOrderRow>& rows = rows_.Single();
  if (rows.empty()) {
    TOrderRow row;
    row.KommNr = CurrentProject;
    row.DebNr = CurrentCustomer;
    rows.push_back(row);
    return 0;
  }
  if (FreeRow(rows.back())) return int(rows.size()) - 1;
  TOrderRow row;
  row.KommNr = CurrentProject.trimmed();
  // The placeholder is no real project number, so the new row takes the project of the row above:
  // with "mehrere" chosen and "4711" in the last row it gets "4711". This must happen before
  // push_back, while back() is still that row.
  if (row.KommNr == kSeveralProjects) row.KommNr = rows.back().KommNr;
  row.DebNr = CurrentCustomer;
  rows.push_back(row);
  return int(rows.size()) - 1;
}

// Resets the row, which also drops the project and customer NextFreeRow put in, so callers set
// both themselves. The reference points into the vector and ends with the next row appended:
// finish one row before asking for another.
TOrderRow& TOrderProposal::NewRow() {
  TOrderRow& row = rows_.Single()[size_t(NextFreeRow())];
  row = TOrderRow{};
  return row;
}

// The price handed in is a fallback. It stays, with price unit 1, when the views are closed or the
// article is not in the materials; otherwise the material's "Einkauf" replaces it, and the "EK" of
// a matching supplier price replaces that. The supplier handed in wins over the material's, which
// only fills a blank one.
void TOrderProposal::SetRowArticlePrice(TOrderRow& row, const QString& article,
                                        const QString& supplier, double price) {
  row.EPreis = price;
  row.LieferantNr = supplier;
  row.PreisEinheit = 1;
  if (!views_->open) return;
  TVAccess& mat = views_->materials;
  const int materialKey = mat.IndexNumber();
  mat.SetIndexNumber(0);
  mat.Clear();
  mat.SetFieldValue("M_Konto", article.toStdString());
  // The result is kept so that the key number is restored on both paths, before the early return.
  const bool found = mat.GetEqual() == 0;
  mat.SetIndexNumber(materialKey);
  if (!found) return;

  const QString materialSupplier = Text(mat, "LiefNr");
  if (row.LieferantNr.trimmed().isEmpty()) row.LieferantNr = materialSupplier;
  row.EPreis = controll_.PricePerPriceUnit(mat, Real(mat, "Einkauf"));
  // PricePerPriceUnit has made an empty price unit 1.
  row.PreisEinheit = Real(mat, "Preiseinheit");

  TVAccess& lip = views_->supplierPrices;
  const int priceKey = lip.IndexNumber();
  lip.SetIndexNumber(0);
  lip.Clear();
  lip.SetFieldValue("P_Konto", article.toStdString());
  // Uses the row's supplier, which may just have been filled from the material.
  lip.SetFieldValue("LifNr", row.LieferantNr.toStdString());
  if (lip.GetEqual() == 0) {
    row.ArtBestellNr = Trimmed(lip, "Bestell");
    // mat is passed here too: the supplier's price is converted with the material record, and
    // row.PreisEinheit stays the one read from it.
    row.EPreis = controll_.PricePerPriceUnit(mat, Real(lip, "EK"));
    row.LieferantNr = Text(lip, "LifNr");
  } else if (row.LieferantNr.trimmed() == materialSupplier.trimmed() &&
             controll_.Firm().Settings.MitLip) {
    row.ArtBestellNr = Trimmed(mat, "Bestell_Nr");
  }
  lip.SetIndexNumber(priceKey);
}

namespace {

// The price the material list gives the article (its lowest, once the list has settled them).
bool ListPrice(const search::TMatListe* list, const QString& article, double& price) {
  // On false price is untouched. The callers ignore the answer and rely on this: an article
  // missing from the list keeps its catalogue price.
  if (!list) return false;
  const std::vector<int> rows = list->ArticleRows(article);
  if (rows.empty()) return false;
  const search::TMatListeRow* row = list->Row(rows.front());
  if (!row) return false;
  price = row->EPreis;
  return true;
}

}  // namespace

int TOrderProposal::TakeProjectPositions(const QStringList& chosen,
                                         const search::TMatListe* lowestPrices) {
  if (!views_->open) return 0;
  const int before = rows_.Count();
  TVAccess& pos = views_->positions;
  const int total = int(chosen.size());
  int done = 0;
  for (const QString& entry : chosen) {
    // Counted before the entry is read, so entries skipped below move the progress on as well.
    if (Progress) Progress(++done, total);
    const uint32_t position = EntryPosition(entry);
    if (position == 0) continue;
    pos.SetPosition(position);
    if (pos.GetDirect() != 0 || Trimmed(pos, "KZ") != QLatin1String("P")) continue;
    // Any value not listed below is skipped, so 7 is left out just like 1 and 3.
    const int64_t statDr = Whole(pos, "STATDR");
    // Alternative (1) and eventual-like (3) positions are not ordered.
    if (statDr != 0 && statDr != 2 && statDr != 4 && statDr != 5 && statDr != 6) continue;
    const QString kennung = Trimmed(pos, "KENNUNG");
    if (kennung == QLatin1String("M")) {
      // Outlives this run: AddMaterialRow falls back to it for a material without a supplier.
      CurrentSupplier = Text(pos, "LIEFERNR");
      TOrderRow& row = NewRow();
      const QString article = Text(pos, "POS_KONTO");
      SetRowArticlePrice(row, article, CurrentSupplier, Real(pos, "NETTO21"));
      // Has to stand between the lookup, which would overwrite it, and TakeProjectLine, which
      // totals the row. With 2.50 from the catalogue and 2.20 from the list, the total is worked
      // out from 2.20.
      ListPrice(lowestPrices, article, row.EPreis);
      TakeProjectLine(row, pos, kPositionFields, article, CurrentCustomer, Real(pos, "MENGE01"));
    } else if (kennung == QLatin1String("S") || kennung == QLatin1String("X")) {
      PositionMaterials(pos, lowestPrices);
    }
  }
  rows_.BuildCollected();
  if (Progress) Progress(0, total);
  return rows_.Count() - before;
}

// Reads the position's materials by their full key, counting Naechst up from 1. The first number
// not found ends the walk, so the numbering has to be without gaps. Quantities are per unit of the
// position: 3 of a material in a position of 4 gives a row of 12.
void TOrderProposal::PositionMaterials(TVAccess& pos, const search::TMatListe* lowestPrices) {
  TVAccess& pma = views_->positionParts;
  const std::string kommNr = pos.FieldText("KOMMNR");
  const std::string losNr = pos.FieldText("LOSNR");
  const std::string titelNr = pos.FieldText("TITELNR");
  const std::string posNr = pos.FieldText("POSNR");
  const double quantity = Real(pos, "MENGE01");
  pma.SetIndexNumber(0);
  for (int64_t naechst = 1;; ++naechst) {
    pma.Clear();
    pma.SetFieldValue("KommNr", kommNr);
    pma.SetFieldValue("Losnr", losNr);
    pma.SetFieldValue("Titel", titelNr);
    pma.SetFieldValue("PosNR", posNr);
    pma.SetFieldValue("Naechst", naechst);
    if (pma.GetEqual() != 0) break;
    const QString art = Trimmed(pma, "Art1");
    if (art == QLatin1String("M")) {
      TOrderRow& row = NewRow();
      const QString article = Text(pma, "Konto");
      SetRowArticlePrice(row, article, Text(pma, "Lief1"), Real(pma, "Preis2_1"));
      ListPrice(lowestPrices, article, row.EPreis);
      TakeProjectLine(row, pma, kPartFields, article, CurrentCustomer,
                      Real(pma, "Menge1") * quantity);
      // For these articles Ref_Nr replaces whatever order number the lookup found.
      if (article.startsWith(QStringLiteral("M_"))) row.ArtBestellNr = Text(pma, "Ref_Nr");
    } else if (art == QLatin1String("S") && TwoLevel) {
      // The walk can go on afterwards because the call moves the service parts, materials and
      // supplier price views, but not pma. Its rows take their project from CurrentProject and
      // have AusAuftrag false, unlike the material rows above.
      ServicePartsList(Text(pma, "Konto"), Real(pma, "Menge1") * quantity, false);
    }
  }
}

void TOrderProposal::AddPartsListMaterialRow(const TVAccess& line, double factor) {
  // Read before the row's lookups move any view.
  const QString article = Text(line, "Konto");
  const QString supplier = Text(line, "Lief1");
  const double price = Real(line, "Preis2_1");
  const double quantity = Real(line, "Menge1") * factor;
  TOrderRow& row = NewRow();
  SetRowArticlePrice(row, article, supplier, price);
  // NewRow left KommNr empty, and it stays so when no project is chosen.
  if (!CurrentProject.trimmed().isEmpty()) row.KommNr = CurrentProject.trimmed();
  row.DebNr = CurrentCustomer;
  if (row.DebNr.isEmpty() && ListCustomer) row.DebNr = ListCustomer().trimmed();
  row.SE = QStringLiteral("E");
  row.Kennung = QStringLiteral("S");
  row.AusAuftrag = false;
  row.bestellen = 1;
  row.ArtikelNr = article;
  TakeLine(row, line, kPartFields, quantity);
}

// Adds a row per material line and returns their number. Services inside the list are resolved
// only when resolveServices is set, and the nested call passes false, so the depth ends at two
// levels even if a service contains itself.
int TOrderProposal::ServicePartsList(const QString& service, double factor, bool resolveServices) {
  TVAccess& lma = views_->serviceParts;
  // The lines' positions first: a service inside the list walks the same view.
  std::vector<uint32_t> lines;
  lma.SetIndexNumber(0);
  lma.Clear();
  lma.SetFieldValue("Kennung", std::string("S"));
  lma.SetFieldValue("Pos_konto", service.toStdString());
  lma.SetFieldValue("Naechst", int64_t(1));
  for (int16_t status = lma.GetEqual();
       status == 0 && Trimmed(lma, "Kennung") == QLatin1String("S") &&
       Trimmed(lma, "Pos_konto") == service.trimmed();
       status = lma.GetNext())
    lines.push_back(lma.Position());
  int added = 0;
  for (const uint32_t position : lines) {
    // Each line is read again by position, since a nested call leaves the view on another record.
    lma.SetPosition(position);
    if (lma.GetDirect() != 0) continue;
    const QString art = Trimmed(lma, "ST_Art");
    if (art == QLatin1String("M")) {
      AddPartsListMaterialRow(lma, factor);
      ++added;
    } else if (art == QLatin1String("S") && resolveServices) {
      // The quantities multiply down the levels: 2 of the inner service, with 3 of a material in
      // it, give 6 at factor 1. Both arguments are worked out before the call moves lma.
      added += ServicePartsList(Text(lma, "Konto"), factor * Real(lma, "Menge1"), false);
    }
  }
  return added;
}

int TOrderProposal::AddServicePartsList(const QString& service) {
  if (!views_->open) return 0;
  const int added = ServicePartsList(service, 1, TwoLevel);
  rows_.BuildCollected();
  return added;
}

// Works without Open, as no view is read. Prices, price units and totals are taken as the list
// holds them, and every line gives a row, so the answer is the number of lines.
int TOrderProposal::TakeMaterialList(const std::vector<search::TMatListeRow>& lines) {
  const int total = int(lines.size());
  int done = 0;
  for (const search::TMatListeRow& line : lines) {
    if (Progress) Progress(++done, total);
    TOrderRow& row = NewRow();
    row.ArtBestellNr = line.ArtBestellNr;
    row.ArtikelNr = line.ArtikelNr;
    // These three fields keep one character; an empty text stays empty.
    row.SE = line.SE.left(1);
    row.KZ = line.KZ.left(1);
    row.Kennung = line.Kennung.left(1);
    row.DebNr = line.DebNr;
    row.KommNr = line.KommNr;
    row.LosNr = line.LosNr;
    row.TitelNr = line.TitelNr;
    row.PosNr = line.PosNr;
    // Every line of a project's material list comes from its positions.
    row.AusAuftrag = true;
    row.MwStSchl = line.MwStSchl;
    row.Bez = line.Bezeichnung;
    row.bestellen = 1;
    row.Lagernr = line.LagerNr;
    row.LieferantNr = line.LieferantNr;
    row.PreisEinheit = line.Preiseinheit;
    row.Einheit = line.Einheit;
    row.AMenge = row.BMenge = row.Rueckstand = line.AMenge;
    row.EPreis = line.EPreis;
    row.GPreis = line.GPreis;
  }
  rows_.BuildCollected();
  if (Progress) Progress(0, total);
  return total;
}

bool TOrderProposal::AddMaterialRow(const TVAccess& material) {
  bool ok = true;
  try {
    // All fields are copied first, and material is not read again once SetRowArticlePrice has
    // moved the class's own views.
    const QString article = Text(material, "M_Konto");
    QString supplier = Text(material, "LiefNr");
    if (supplier.trimmed().isEmpty()) supplier = CurrentSupplier;
    const QString orderNumber = Trimmed(material, "Bestell_Nr");
    const QString first = Text(material, "Bezeichn");
    const QString second = Text(material, "Bez2");
    const QString unit = Text(material, "Einheit");
    const int vat = int(Whole(material, "Mwst"));

    // NewRow is not used here because the index is needed below to reach the row above.
    const int index = NextFreeRow();
    TOrderRow& row = rows_.Single()[size_t(index)];
    row = TOrderRow{};
    // With price 0 a material the lookup does not find stays unpriced, and TotalWhenPriced then
    // leaves its total alone.
    SetRowArticlePrice(row, article, supplier, 0);
    // The unit the lookup settled (an empty one counts as 1).
    const double priceUnit = row.PreisEinheit;
    if (!CurrentProject.trimmed().isEmpty()) row.KommNr = CurrentProject.trimmed();
    if (row.KommNr == kSeveralProjects && index > 0)
      row.KommNr = rows_.Single()[size_t(index - 1)].KommNr;
    row.DebNr = CurrentCustomer;
    if (row.DebNr.isEmpty() && ListCustomer) row.DebNr = ListCustomer().trimmed();
    row.SE = QStringLiteral("E");
    row.ArtikelNr = article;
    row.Kennung = QStringLiteral("M");
    row.AusAuftrag = false;
    row.bestellen = 1;
    // The supplier's own order number from the lookup goes first; the material's only fills a gap.
    // If both are empty the user is told, but the row is still added.
    if (row.ArtBestellNr.isEmpty()) row.ArtBestellNr = orderNumber;
    if (row.ArtBestellNr.isEmpty())
      CurrentMessageService().Show(MessageKind::Information, kCaption, kMissingOrderNumber);
    row.Bez = Description(first, second);
    row.Einheit = unit;
    row.MwStSchl = ValidVatKey(vat);
    row.BMenge = 1;
    row.Rueckstand = 1;
    // Sets the supplier chosen at the start again, since the lookup may have changed the field.
    row.LieferantNr = supplier;
    row.PreisEinheit = priceUnit;
    TotalWhenPriced(row);
  } catch (const std::exception&) {
    ok = false;
    CurrentMessageService().Show(MessageKind::Error, kCaption, kAddFailed);
  }
  // Also runs after a failure, because a row may already have been added or partly filled and the
  // collected rows have to match.
  rows_.BuildCollected();
  return ok;
}

}  // namespace purchase
