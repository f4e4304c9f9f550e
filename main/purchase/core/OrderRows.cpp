#include "purchase/core/OrderRows.h"

#include "CommercialRound.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace {

bool SameSupplier(const TOrderRow& row, const QString& supplier) {
  return supplier.isEmpty() || row.LieferantNr.trimmed() == supplier.trimmed();
}

// Collects rows (those of supplier; all for an empty one) by their case-folded key, in order of
// first occurrence. True when the release is uniform within every collected row.
bool Collect(const std::vector<TOrderRow>& rows, const QString& supplier,
             std::vector<TOrderRow>& collected, QStringList* keys) {
  collected.clear();
  if (keys) keys->clear();
  QHash<QString, size_t> index;
  bool uniform = true;
  for (const TOrderRow& row : rows) {
    if (!SameSupplier(row, supplier)) continue;
    const QString key = CollectKey(row);
    if (key.isEmpty()) continue;
    const auto found = index.constFind(key);
    if (found == index.cend()) {
      index.insert(key, collected.size());
      if (keys) keys->append(key);
      TOrderRow copy = row;
      copy.SE = QString::fromLatin1(kCollectedView);
      copy.Rueckstand = copy.BMenge - copy.BuchMenge;
      collected.push_back(copy);
      continue;
    }
    TOrderRow& sum = collected[*found];
    sum.AMenge += row.AMenge;
    sum.BMenge += row.BMenge;
    sum.GPreis += row.GPreis;
    sum.LMenge += row.LMenge;
    sum.BuchMenge += row.BuchMenge;
    sum.Rueckstand = sum.BMenge - sum.BuchMenge;
    if (sum.bestellen != row.bestellen) {
      sum.bestellen = 2;
      uniform = false;
    }
  }
  for (TOrderRow& sum : collected) sum.GPreis = Round2(sum.GPreis);
  return uniform;
}

bool Flag(const TVAccess& view, const char* field) {
  return FieldNumber(view, field) != 0;
}

QString RightTrimmed(const std::string& text) {
  QString s = QString::fromStdString(text);
  qsizetype end = s.size();
  while (end > 0 && (s[end - 1] == u' ' || s[end - 1] == QChar(0))) --end;
  return s.left(end);
}

}  // namespace

double Round2(double value) {
  return RoundCommercial(value, 2);
}

QString CollectKey(const TOrderRow& row) {
  return (row.ArtikelNr.trimmed() + row.LieferantNr.trimmed() + row.ArtBestellNr.trimmed())
      .toCaseFolded();
}

double RowTotal(const TOrderRow& row) {
  return Round2((row.EPreis - row.EPreis * row.Rabatt / 100) * row.BMenge);
}

void RecalcRowTotal(TOrderRow& row) {
  row.GPreis = RowTotal(row);
}

int ValidVatKey(int key) {
  return key >= 1 && key <= 5 ? key : 1;
}

QString MixedReleaseMessage() {
  return QStringLiteral(
      "ACHTUNG!\r\nDie Positionen wurden unterschiedlich zum Druck\r\nfreigegeben! Dies ist im "
      "Sammeldruck nicht möglich!\r\nÄndern Sie die Druckfreigabe oder wählen Sie Einzeldruck!");
}

QString OrderProject(const std::vector<TOrderRow>& rows, const QString& supplier) {
  QString reference;
  bool several = false;
  bool any = false;
  for (const TOrderRow& row : rows) {
    if (!SameSupplier(row, supplier)) continue;
    const QString project = row.KommNr.trimmed();
    if (!any || reference.isEmpty()) {
      any = true;
      reference = project;
      continue;
    }
    if (project != reference) several = true;
  }
  return several ? QString::fromLatin1(kSeveralProjects) : reference;
}

TVatSums SumsPerKey(const std::vector<TOrderRow>& rows, const QString& supplier,
                    const std::array<double, 5>& rates) {
  TVatSums sums;
  for (const TOrderRow& row : rows) {
    if (!SameSupplier(row, supplier)) continue;
    sums.net[size_t(ValidVatKey(row.MwStSchl) - 1)] += row.GPreis;
  }
  for (size_t k = 0; k < 5; ++k) {
    sums.net[k] = Round2(sums.net[k]);
    if (sums.net[k] == 0) continue;
    sums.vat[k] = Round2(rates[k] * sums.net[k] * 0.01);
    sums.gross[k] = Round2(sums.vat[k] + sums.net[k]);
  }
  return sums;
}

void TOrderRows::Clear() {
  single_.clear();
  collected_.clear();
  keys_.clear();
  collectedView_ = false;
}

void TOrderRows::RemoveSingle(int index) {
  if (index < 0 || index >= Count()) return;
  single_.erase(single_.begin() + index);
}

int TOrderRows::RemoveSupplier(const QString& supplier) {
  const QString wanted = supplier.trimmed();
  return int(std::erase_if(
      single_, [&wanted](const TOrderRow& row) { return row.LieferantNr.trimmed() == wanted; }));
}

bool TOrderRows::BuildCollected() {
  return Collect(single_, QString(), collected_, &keys_);
}

std::vector<TOrderRow> TOrderRows::CollectedOf(const QString& supplier) const {
  std::vector<TOrderRow> collected;
  Collect(single_, supplier.trimmed().isEmpty() ? QStringLiteral(" ") : supplier, collected,
          nullptr);
  return collected;
}

double TOrderRows::ReleasedValue() const {
  double sum = 0;
  for (const TOrderRow& row : single_)
    if (row.bestellen == 1) sum += row.GPreis;
  return Round2(sum);
}

double TOrderRows::SupplierValue(const QString& supplier) const {
  const QString wanted = supplier.trimmed();
  double sum = 0;
  for (const TOrderRow& row : single_)
    if (row.LieferantNr.trimmed() == wanted) sum += row.GPreis;
  return Round2(sum);
}

bool TOrderRows::OneSupplier(const QString& supplier) const {
  const QString wanted = supplier.trimmed();
  for (const TOrderRow& row : single_) {
    if (row.position == 0 && row.ArtikelNr.trimmed().isEmpty()) continue;
    if (row.LieferantNr.trimmed() != wanted) return false;
  }
  return true;
}

QStringList TOrderRows::Suppliers() const {
  QStringList suppliers;
  for (const TOrderRow& row : Current()) {
    const QString supplier = row.LieferantNr.trimmed();
    if (!supplier.isEmpty() && !suppliers.contains(supplier)) suppliers.append(supplier);
  }
  return suppliers;
}

void TOrderRows::ApplyToSingleRows(TRowChange change, const TOrderRow& collected,
                                   const TRowChangeValue& value,
                                   const std::function<void(int index)>& book) {
  const QString key = CollectKey(collected);
  for (int i = 0; i < Count(); ++i) {
    TOrderRow& row = single_[size_t(i)];
    if (key.isEmpty() || CollectKey(row) != key) continue;
    switch (change) {
      case TRowChange::Supplier:
        if (!row.ArtBestellNr.trimmed().isEmpty()) row.LieferantNr = value.text;
        break;
      case TRowChange::Description:
        row.Bez = value.text;
        break;
      case TRowChange::OrderNumber:
        row.ArtBestellNr = value.text;
        break;
      case TRowChange::Quantity:
        row.BMenge = value.number;
        row.Rueckstand = row.BMenge - row.BuchMenge;
        RecalcRowTotal(row);
        break;
      case TRowChange::Price:
        row.EPreis = value.number;
        RecalcRowTotal(row);
        break;
      case TRowChange::Discount:
        row.Rabatt = value.number;
        RecalcRowTotal(row);
        break;
      case TRowChange::Unit:
        row.Einheit = value.text.left(5);
        break;
      case TRowChange::Deliver:
        row.LMenge = row.Rueckstand;
        if (book) book(i);
        break;
      case TRowChange::Release:
        row.bestellen = value.value;
        break;
      case TRowChange::State:
        row.Status = collected.Status;
        break;
      case TRowChange::Project:
        row.KommNr = value.text;
        break;
      case TRowChange::Customer:
        row.DebNr = value.text;
        break;
    }
  }
  BuildCollected();
}

TOrderRow RowFromRecord(const TVAccess& p) {
  TOrderRow row;
  row.position = p.Position();
  row.SE = FieldString(p, "SE");
  row.KZ = FieldString(p, "Kz");
  row.Kennung = FieldString(p, "Kennung");
  row.Counter = int(FieldNumber(p, "Counter"));
  row.BestellNr = FieldString(p, "BestellNr");
  row.LieferantNr = FieldString(p, "LieferantNr");
  row.DebNr = FieldString(p, "DebNr");
  row.ArtikelNr = FieldString(p, "ArtikelNr");
  row.ArtBestellNr = FieldString(p, "ArtBestellNr");
  row.KommNr = FieldString(p, "KommNr");
  row.LosNr = FieldString(p, "LosNr");
  row.TitelNr = FieldString(p, "TitelNr");
  row.PosNr = FieldString(p, "PosNr");
  row.Bez = RightTrimmed(p.FieldText("Bez"));
  row.Einheit = FieldString(p, "Einheit").left(5);
  row.PreisEinheit = FieldNumber(p, "Preiseinheit");
  row.BMenge = FieldNumber(p, "BMenge");
  row.AMenge = FieldNumber(p, "AMenge");
  row.AufMenge = FieldNumber(p, "AufMenge");
  row.LMenge = FieldNumber(p, "LMenge");
  row.BuchMenge = FieldNumber(p, "BuchMenge");
  row.Rueckstand = row.BMenge - row.BuchMenge;
  row.EPreis = FieldNumber(p, "EPreis");
  row.VPreis = FieldNumber(p, "VPreis");
  row.Rabatt = FieldNumber(p, "Rabatt");
  row.RabattPro = FieldNumber(p, "RabattPro");
  row.GPreis = FieldNumber(p, "GPreis");
  row.MwStSchl = ValidVatKey(int(FieldNumber(p, "MwStSchl")));
  row.Lieftermin = FieldNumber(p, "LiefTermin");
  row.Status = int(FieldNumber(p, "Status"));
  row.Lagernr = FieldString(p, "LagerNr");
  bool numeric = false;
  row.Buchart = FieldString(p, "BuchArt").toInt(&numeric);
  if (!numeric) row.Buchart = 0;
  row.AusAuftrag = Flag(p, "AusAuftrag");
  row.gebucht = Flag(p, "gebucht");
  row.posBestellt = Flag(p, "posBestellt");
  row.bestellen = FieldNumber(p, "bestellen") == 1 ? 1 : 0;
  return row;
}

void RowToRecord(const TOrderRow& row, int counter, const TPositionHead& head,
                 TVAccess& positions) {
  TVAccess& p = positions;
  const auto text = [&p](const char* field, const QString& value) {
    p.SetFieldValue(field, value.toStdString());
  };
  p.Clear();
  text("SE", row.SE.isEmpty() ? QString::fromLatin1(kSingleView) : row.SE);
  text("Kz", row.KZ.trimmed().isEmpty() ? QStringLiteral(" ") : row.KZ);
  text("Kennung", row.Kennung);
  p.SetFieldValue("Counter", int64_t(counter));
  text("BestellNr", head.number.trimmed());
  text("LieferantNr", row.LieferantNr);
  text("DebNr", row.DebNr);
  text("ArtikelNr", row.ArtikelNr);
  text("ArtBestellNr", row.ArtBestellNr);
  text("KommNr", row.KommNr);
  text("LosNr", row.LosNr);
  text("TitelNr", row.TitelNr);
  text("PosNr", row.PosNr);
  text("Bez", row.Bez);
  text("Einheit", row.Einheit.left(5));
  p.SetFieldValue("Preiseinheit", row.PreisEinheit);
  p.SetFieldValue("BMenge", row.BMenge);
  p.SetFieldValue("AMenge", row.AMenge);
  p.SetFieldValue("AufMenge", row.AufMenge);
  p.SetFieldValue("LMenge", row.LMenge);
  p.SetFieldValue("RMenge", row.BMenge - row.BuchMenge);
  p.SetFieldValue("BuchMenge", row.BuchMenge);
  p.SetFieldValue("EPreis", row.EPreis);
  p.SetFieldValue("VPreis", row.VPreis);
  p.SetFieldValue("Rabatt", row.Rabatt);
  p.SetFieldValue("RabattPro", row.RabattPro);
  p.SetFieldValue("GPreis", Round2(row.GPreis));
  p.SetFieldValue("MwStSchl", int64_t(ValidVatKey(row.MwStSchl)));
  p.SetFieldValue("LiefTermin", head.deadline);
  p.SetFieldValue("Status", int64_t(row.Status));
  text("LagerNr", row.Lagernr);
  text("BuchArt", head.dropShipment ? QStringLiteral("2") : QStringLiteral("1"));
  p.SetFieldValue("AusAuftrag", row.AusAuftrag);
  p.SetFieldValue("bestellen", int64_t(row.bestellen == 1 ? 1 : 0));
  p.SetFieldValue("gebucht", false);
  p.SetFieldValue("posBestellt", false);
}

int16_t LoadOrderPositions(TVAccess& positions, const QString& number, TOrderRows& rows,
                           bool* delivered) {
  rows.Clear();
  if (delivered) *delivered = false;
  return ForEachOrderPosition(positions, number, kSingleView, [&](TVAccess& p) {
    const TOrderRow row = RowFromRecord(p);
    if (delivered && row.LMenge != 0) *delivered = true;
    rows.Add(row);
    return true;
  });
}

int16_t DeleteStoredRow(TVAccess& positions, const TOrderRow& row) {
  if (row.position == 0) return btrieve::status::kSuccess;
  positions.SetPosition(row.position);
  if (const int16_t s = positions.GetDirect(); s != btrieve::status::kSuccess) return s;
  return positions.Delete();
}

}  // namespace purchase
