#include "search/core/MaterialList.h"

#include <variant>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "VAccess.h"

namespace search {

namespace {

QString Text(const TVAccess& view, const char* name) {
  return QString::fromStdString(view.FieldText(name));
}

double Number(const TVAccess& view, const char* name) {
  const TFieldValue value = view.FieldValue(name);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

QString Description(const QString& first, const QString& second, const QString& separator) {
  return second.trimmed().isEmpty() ? first : first + separator + second;
}

int VatKey(double mwst) {
  const int key = int(mwst);
  return key == 0 ? 1 : key;
}

// Alternative (3) and eventual (7) positions are left out; lump sums (5) count.
bool Counts(int statDr) {
  return statDr == 0 || statDr == 2 || statDr == 4 || statDr == 5 || statDr == 6;
}

}  // namespace

bool TMatListe::BuildMaterialList(TControllTables& tables, TVAccess& project, TVAccess& positions,
                                  TVAccess& parts, const TMatListeOptions& options) {
  Clear();
  TVAccess lma("BES_LMA"), mat("BES_MAT"), lip("BES_LIP");
  lma.SetTableName("LMA_Table");
  mat.SetTableName("MAT_Table");
  lip.SetTableName("LIP_Table");
  const bool opened =
      tables.OpenTable(12, lma) && tables.OpenTable(6, mat) && tables.OpenTable(7, lip);
  if (opened) Build({&project, &positions, &parts, &lma, &mat, &lip}, options);
  lma.Close(), mat.Close(), lip.Close();
  return opened;
}

void TMatListe::Clear() {
  rows_.clear();
  byArticle_.clear();
  prices_.clear();
  outcome_ = projects::ChainOutcome::kEnd;
}

void TMatListe::Build(const TMatListeSources& sources, const TMatListeOptions& options) {
  Clear();
  sources_ = sources;
  options_ = options;
  TVAccess& project = *sources.Project;
  customer_ = Text(project, "KONTO").trimmed();
  level_ = int(Number(project, "AUFEBENE"));
  if (level_ < 1) level_ = 1;
  if (level_ > 3) level_ = 3;

  projects::VAccessChainSource source(*sources.Positions);
  projects::ChainWalker walker(source, uint32_t(Number(project, "ERSTEPOS")));
  while (walker.Next()) {
    TVAccess& pos = *sources.Positions;
    if (walker.Current().head.kz != 'P' || !Counts(int(Number(pos, "STATDR")))) continue;
    const QString kennung = Text(pos, "KENNUNG");
    if (kennung == u"M")
      AddPosition(pos);
    else if (kennung == u"S" || kennung == u"X")
      AddParts(pos);
  }
  outcome_ = walker.Outcome();
  if (options_.MatPreis) ApplyLowestPrices();
}

void TMatListe::AddPosition(TVAccess& pos) {
  TMatListeRow row;
  row.ArtikelNr = Text(pos, "POS_KONTO");
  row.KZ = QStringLiteral("P");
  row.Kennung = Text(pos, "KENNUNG");
  if (row.Kennung.isEmpty()) row.Kennung = QStringLiteral(" ");
  row.DebNr = customer_;
  row.KommNr = Text(pos, "KOMMNR");
  row.LosNr = Text(pos, "LOSNR");
  row.TitelNr = Text(pos, "TITELNR");
  row.PosNr = Text(pos, "POSNR");
  row.MwStSchl = VatKey(Number(pos, "MWST"));
  row.Bezeichnung = Description(Text(pos, "POSBEZ1"), Text(pos, "POSBEZ2"), QStringLiteral("\r\n"));
  row.LagerNr = Text(pos, "MATLAGERNR");
  row.Einheit = Text(pos, "EM");
  row.AMenge = Number(pos, "MENGE01");
  row.LieferantNr = Text(pos, "LIEFERNR");
  row.Preiseinheit = 1;
  LookupPurchasePrice(row, row.ArtikelNr, row.LieferantNr);
  if (row.EPreis == 0 || options_.MatPreis) row.EPreis = Number(pos, "NETTO21");
  if (row.EPreis != 0) row.GPreis = row.EPreis * row.AMenge;
  Append(row);
}

void TMatListe::AddParts(TVAccess& pos) {
  TVAccess& parts = *sources_.Parts;
  const double quantity = Number(pos, "MENGE01");
  const std::string kommNr = pos.FieldText("KOMMNR");
  const std::string losNr = pos.FieldText("LOSNR");
  const std::string titelNr = pos.FieldText("TITELNR");
  const std::string posNr =
      TControllKeys::JustifyKey(Text(pos, "POSNR").trimmed(), 10).toStdString();
  parts.SetIndexNumber(0);
  for (int64_t naechst = 1;; ++naechst) {
    parts.Clear();
    parts.SetFieldValue("KommNr", kommNr);
    parts.SetFieldValue("Losnr", losNr);
    parts.SetFieldValue("Titel", titelNr);
    parts.SetFieldValue("PosNR", posNr);
    parts.SetFieldValue("Naechst", naechst);
    if (parts.GetEqual() != 0) return;
    const QString art = Text(parts, "Art1");
    if (art == u"S") {
      if (options_.Stk2Stufig) AddServiceParts(parts, quantity);
      continue;
    }
    if (art != u"M") continue;
    TMatListeRow row;
    row.ArtikelNr = Text(parts, "Konto");
    LookupPurchasePrice(row, row.ArtikelNr, Text(parts, "Lief1"));
    row.KZ = QStringLiteral("P");
    row.Kennung = QStringLiteral("M");
    if (row.ArtBestellNr.isEmpty()) row.ArtBestellNr = Text(parts, "Ref_Nr");
    row.DebNr = customer_;
    row.KommNr = Text(parts, "KommNr");
    row.LosNr = Text(parts, "Losnr");
    row.TitelNr = Text(parts, "Titel");
    row.PosNr = Text(parts, "PosNR");
    row.MwStSchl = VatKey(Number(parts, "Mwst"));
    row.Bezeichnung = Description(Text(parts, "Bez1"), Text(parts, "Bez2"), QStringLiteral("\r"));
    row.Einheit = Text(parts, "Einheit");
    row.AMenge = Number(parts, "Menge1") * quantity;
    row.LagerNr = Text(parts, "MatLagerNr");
    if (options_.MatPreis) row.EPreis = Number(parts, "Preis2_1");
    if (row.EPreis != 0) row.GPreis = row.EPreis * row.AMenge;
    // Project-own articles carry the price of the project's calculation level.
    if (row.ArtikelNr.startsWith(u"M_")) {
      static const char* const kLevelPrice[] = {"Preis2_1", "Preis2_2", "Preis2_3"};
      row.ArtBestellNr = Text(parts, "Ref_Nr");
      row.EPreis = TControllKeys::Round2(Number(parts, kLevelPrice[level_ - 1]));
      row.GPreis = row.EPreis * row.AMenge;
    }
    Append(row);
  }
}

void TMatListe::AddServiceParts(TVAccess& line, double positionQuantity) {
  TVAccess& lma = *sources_.ServiceParts;
  const QString service = Text(line, "Konto");
  lma.SetIndexNumber(0);
  lma.Clear();
  lma.SetFieldValue("Kennung", std::string("S"));
  lma.SetFieldValue("Pos_konto", service.toStdString());
  lma.SetFieldValue("Naechst", int64_t(1));
  for (int16_t status = lma.GetEqual(); status == 0; status = lma.GetNext()) {
    if (Text(lma, "Kennung") != u"S" || Text(lma, "Pos_konto") != service) return;
    if (Text(lma, "ST_Art") != u"M") continue;
    TMatListeRow row;
    row.ArtBestellNr = Text(lma, "Pos_konto");
    LookupPurchasePrice(row, Text(lma, "Konto"), Text(lma, "Lief1"));
    row.ArtikelNr = Text(lma, "Konto");
    row.KZ = QStringLiteral("M");
    row.Kennung = QStringLiteral("M");
    row.Bezeichnung = Description(Text(lma, "Bez1"), Text(lma, "Bez2"), QStringLiteral("\r"));
    row.Einheit = Text(lma, "Einheit");
    row.MwStSchl = VatKey(Number(lma, "Mwst"));
    row.LagerNr = Text(lma, "MatLagerNr");
    row.AMenge = Number(lma, "Menge1") * positionQuantity;
    if (options_.MatPreis) row.EPreis = Number(lma, "Preis2_1");
    if (row.EPreis != 0) row.GPreis = row.EPreis * row.AMenge;
    row.DebNr = customer_;
    row.KommNr = Text(line, "KommNr");
    row.LosNr = Text(line, "Losnr");
    row.TitelNr = Text(line, "Titel");
    row.PosNr = Text(line, "PosNR");
    Append(row);
  }
}

void TMatListe::LookupPurchasePrice(TMatListeRow& row, const QString& article,
                                    const QString& supplier) {
  // The catalogue does not change during a build, so each article and supplier is read once.
  const QString key = article + QChar(0) + supplier;
  auto found = prices_.constFind(key);
  if (found == prices_.constEnd())
    found = prices_.insert(key, ReadPurchasePrice(article, supplier));
  const TPurchasePrice& price = *found;
  if (!price.material) return;
  if (row.LieferantNr.isEmpty()) row.LieferantNr = supplier;
  row.Preiseinheit = price.Preiseinheit;
  row.EPreis = price.EPreis;
  if (price.supplierPrice) row.LieferantNr = price.LieferantNr;
  if (price.supplierPrice || price.materialOrderNr) row.ArtBestellNr = price.ArtBestellNr;
}

TMatListe::TPurchasePrice TMatListe::ReadPurchasePrice(const QString& article,
                                                       const QString& supplier) {
  TPurchasePrice price;
  TVAccess& mat = *sources_.Materials;
  mat.SetIndexNumber(0);
  mat.Clear();
  mat.SetFieldValue("M_Konto", article.toStdString());
  if (mat.GetEqual() != 0) return price;
  price.material = true;
  price.Preiseinheit = Number(mat, "Preiseinheit");
  price.EPreis = Number(mat, "Einkauf");

  TVAccess& lip = *sources_.SupplierPrices;
  lip.SetIndexNumber(0);
  lip.Clear();
  lip.SetFieldValue("P_Konto", article.toStdString());
  lip.SetFieldValue("LifNr", supplier.toStdString());
  if (lip.GetEqual() == 0) {
    price.supplierPrice = true;
    price.ArtBestellNr = Text(lip, "Bestell").trimmed();
    price.EPreis = Number(lip, "EK");
    price.LieferantNr = Text(lip, "LifNr");
  } else if (supplier.trimmed() == Text(mat, "LiefNr").trimmed() && options_.MitLip) {
    price.materialOrderNr = true;
    price.ArtBestellNr = Text(mat, "Bestell_Nr").trimmed();
  }
  return price;
}

TMatListeRow& TMatListe::Append(const TMatListeRow& row) {
  rows_.push_back(row);
  TMatListeRow& added = rows_.back();
  added.lfdNr = int(rows_.size());
  added.SE = QStringLiteral("E");
  byArticle_[added.ArtikelNr.trimmed()].push_back(added.lfdNr);
  return added;
}

void TMatListe::ApplyLowestPrice(const QString& article, int lfdNr, double price) {
  const auto found = byArticle_.constFind(article.trimmed());
  if (found == byArticle_.constEnd()) return;
  double lowest = price > 0 ? price : 0;
  for (int n : *found) {
    const double p = rows_[size_t(n - 1)].EPreis;
    if (p > 0 && (lowest == 0 || p < lowest)) lowest = p;
  }
  if (lowest == 0) return;
  for (int n : *found) {
    TMatListeRow& row = rows_[size_t(n - 1)];
    if (row.lfdNr == lfdNr || row.EPreis != lowest) {
      row.EPreis = lowest;
      row.GPreis = lowest * row.AMenge;
    }
  }
}

void TMatListe::ApplyLowestPrices() {
  for (auto it = byArticle_.cbegin(); it != byArticle_.cend(); ++it)
    ApplyLowestPrice(it.key(), -1, 0);
}

const TMatListeRow* TMatListe::Row(int lfdNr) const {
  if (lfdNr < 1 || size_t(lfdNr) > rows_.size()) return nullptr;
  return &rows_[size_t(lfdNr - 1)];
}

std::vector<int> TMatListe::ArticleRows(const QString& article) const {
  return byArticle_.value(article.trimmed());
}

}  // namespace search
