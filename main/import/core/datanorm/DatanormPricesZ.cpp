/*
 * Applies a supplementary record to the shared material buffer, and to the supplier's price row
 * where there is one, then recalculates the purchase price. ZSatz_Neu completes an article still
 * in the buffer and does not write it. ZSatz_Aendern first settles through pending_ whether the
 * record meets such an article; ZSatz_Lesen then keeps the buffer or loads the row, and
 * ZSatz_Speichern leaves it open or updates the tables. Both paths share CopperBasis, Surcharge,
 * Kupfer_Pruefen and Metallzuschlag_Anwenden, which work on the buffer's current field values.
 */
#include "import/core/datanorm/DatanormPricesZ.h"

#include <QLocale>
#include <algorithm>
#include <string>
#include <utility>

#include "ControllArithmetic.h"
#include "FieldNumbers.h"
#include "VAccess.h"

namespace dnorm {

namespace {

constexpr int16_t kKeyNotFound = 4;
// MAT key 0 is the material number; LIP key 2 the supplier, its order number and the material.
constexpr int kMaterialKey = 0;
constexpr int kSupplierOrderKey = 2;

// A number of the file; empty or anything but a number counts as 0.
double Num(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? value : 0;
}

int Kind(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

bool Is(const QString& text, const char* value) {
  return text.trimmed() == QLatin1String(value);
}

double Field(const TVAccess& a, const char* name) {
  return controll::NumberOf(a, name);
}

QString Text(const TVAccess& a, const char* name) {
  return QString::fromStdString(a.FieldText(name)).trimmed();
}

// Amounts go in as the window writes them: fixed, 2 decimals.
void SetAmount(TVAccess& a, const char* name, double value) {
  a.SetFieldValue(name, controll::FixedText(value, 2));
}

// Cut to the field, as the window's edit would.
void SetText(TVAccess& a, const char* name, const QString& text) {
  const int width = a.FieldTextLength(name);
  a.SetFieldValue(name, (width > 0 ? text.left(width) : text).toStdString());
}

void ResetUnsetFactor(TVAccess& a, const char* name) {
  if (controll::IsUnset(a, name)) a.SetFieldValue(name, std::string("1"));
}

// Looks up by the key values already in the buffer, so callers fill the key's fields first. The
// former index is put back so that later calls on the view keep their key.
int16_t GetEqualOn(TVAccess& a, int key) {
  const int before = a.IndexNumber();
  a.SetIndexNumber(key);
  const int16_t status = a.GetEqual();
  a.SetIndexNumber(before);
  return status;
}

}  // namespace

TDatanormZRecords::TDatanormZRecords(TVAccess& material, TVAccess* supplierPrices,
                                     const TControllArithmetic& controll, DatanormZHost& host,
                                     DatanormZSettings settings)
    : mat_(material),
      lip_(supplierPrices),
      controll_(controll),
      host_(host),
      settings_(std::move(settings)) {}

bool TDatanormZRecords::HoldsArticle(const DatanormZRecord& z) const {
  const QString number = z.ArtikelNr.trimmed();
  // An empty number is no match: a cleared buffer has an empty M_Konto too and would otherwise
  // count as the article.
  return !number.isEmpty() && Text(mat_, "M_Konto") == number;
}

void TDatanormZRecords::CalcPurchasePrice() {
  controll_.CalcMaterialPurchasePrice(nullptr, mat_, /*withOverhead=*/false, /*withCopper=*/true);
}

bool TDatanormZRecords::ZSatz_Lesen(const DatanormZRecord& z) {
  // Cleared before the early return below, so that a row found for the previous record is not
  // updated for this one.
  lipFound_ = false;
  // The article is still being assembled: the record applies to the buffer, which the take-over
  // writes with everything assembled so far.
  if (pending_) return true;
  const std::string number = z.ArtikelNr.trimmed().toStdString();
  mat_.Clear();
  mat_.SetFieldValue("M_Konto", number);
  const int16_t status = GetEqualOn(mat_, kMaterialKey);
  if (status != 0) {
    if (status != kKeyNotFound) host_.EngineRefused(QStringLiteral("MAT"), z.ArtikelNr, status);
    return false;
  }
  if (lip_) {
    // The supplier's order number is the number as the file gives it, without the prefix.
    const QString orderNo = z.OrigArtikelNr.trimmed().isEmpty() ? z.ArtikelNr : z.OrigArtikelNr;
    lip_->Clear();
    lip_->SetFieldValue("LifNr", settings_.LiefNr.toStdString());
    lip_->SetFieldValue("Bestell", orderNo.trimmed().toStdString());
    lip_->SetFieldValue("P_Konto", number);
    const int16_t lipStatus = GetEqualOn(*lip_, kSupplierOrderKey);
    // A miss here does not fail the read: the material is still changed, and ZSatz_Speichern
    // leaves the supplier table alone.
    lipFound_ = lipStatus == 0;
    if (lipStatus != 0 && lipStatus != kKeyNotFound)
      host_.EngineRefused(QStringLiteral("LIP"), z.ArtikelNr, lipStatus);
  }
  return true;
}

void TDatanormZRecords::ZSatz_Speichern(const DatanormZRecord& z, DatanormZFlags& flags) {
  CalcPurchasePrice();
  flags.SatzGelesen = false;
  if (pending_) return;  // still assembled: SatzOffen stays, the take-over writes it
  const int16_t status = mat_.Update();
  if (status != 0) host_.EngineRefused(QStringLiteral("MAT"), z.ArtikelNr, status);
  if (lip_ && lipFound_) {
    const int16_t lipStatus = lip_->Update();
    if (lipStatus != 0) host_.EngineRefused(QStringLiteral("LIP"), z.ArtikelNr, lipStatus);
  }
  flags.SatzOffen = false;
  flags.NeuAusAenderung = false;
}

void TDatanormZRecords::Preise_Schreiben(double ek, double vk, double r1, double r2) {
  SetAmount(mat_, "Einkauf", ek);
  SetAmount(mat_, "Verkauf", vk);
  SetAmount(mat_, "Rabatt1", r1);
  SetAmount(mat_, "Rabatt2", r2);
  // The supplier buffer is filled even when ZSatz_Lesen found no row; lipFound_ keeps
  // ZSatz_Speichern from updating it then.
  if (!lip_) return;
  SetAmount(*lip_, "EK", ek);
  SetAmount(*lip_, "VK", vk);
  SetAmount(*lip_, "Rab1", r1);
  SetAmount(*lip_, "Rab2", r2);
}

void TDatanormZRecords::CopperBasis(const DatanormZRecord& z) {
  double weight = Num(z.Z9) / 100;
  const double factor = Num(z.Z10);
  // Z10 scales the weight in thousandths: Z9 "15000" gives 150, and Z10 "500" makes it 75. An
  // empty or zero Z10 leaves 150.
  if (factor != 0) weight *= factor / 1000;
  SetAmount(mat_, "Werks_Basis2", Num(z.Z7));
  SetAmount(mat_, "Werks_Gewicht2", weight);
  SetAmount(mat_, "Werks_PreisEinh2", Field(mat_, "Preiseinheit"));
  mat_.SetFieldValue("Werks_Art2", std::string("0"));
  if (controll::IsUnset(mat_, "Werks_Basis2") && controll::IsUnset(mat_, "Werks_Gewicht2") &&
      controll::IsUnset(mat_, "Werks_PreisEinh2"))
    return;
  host_.ShowCopperValues(Field(mat_, "Werks_Basis2"), Field(mat_, "Werks_Gewicht2"),
                         Field(mat_, "Werks_PreisEinh2"));
}

void TDatanormZRecords::Surcharge(const DatanormZRecord& z) {
  SetText(mat_, "Zus_FBez1", z.Z6.trimmed());
  const double amount = Num(z.Z8) / 100;
  const double ek = Field(mat_, "Einkauf");
  // The surcharge becomes a ratio to the net price: Z8 "500" is 5, and with ek 50 the factor is 55
  // / 50 = 1.10. An ek of 0 allows no ratio.
  if (Is(z.Z7, "3") && ek != 0) SetAmount(mat_, "Zus_Faktor1", (amount + ek) / ek);
  ResetUnsetFactor(mat_, "Zus_Faktor1");
}

std::optional<double> TDatanormZRecords::Kupfer_Pruefen(const DatanormZRecord& z, bool change) {
  const double quote = settings_.CopperQuote;
  // Tested before anything is read or changed, so a record outside its bracket leaves the buffer
  // untouched.
  if (quote < Num(z.Z10) || quote > Num(z.Z11)) return std::nullopt;
  if (change && !ZSatz_Lesen(z)) return std::nullopt;
  // Z13 is in hundredths of a kilogram: "000150" reads "0001.50".
  QString weight = z.Z13.trimmed();
  weight.insert(std::max<qsizetype>(0, weight.size() - 2), QLatin1Char('.'));
  SetText(mat_, "Zus_FBez2", QStringLiteral("KUPFER ") + weight + QStringLiteral(" kg"));
  // Z13 "000150" and Z14 "2000" give 1.5 x 2 = 3, which the callers multiply by Z9 / 100.
  return Num(z.Z13) / 100 * (Num(z.Z14) / 1000);
}

// Takes prices and discounts from the buffer, so callers set Verkauf and Rabatt1 beforehand. Where
// the price is not 0 it stays, and the factor alone carries the surcharge: ek 120 and amount 30
// give 1.25 when added, 0.75 when taken off.
void TDatanormZRecords::Metallzuschlag_Anwenden(const DatanormZRecord& z, double amount) {
  double ek = Field(mat_, "Einkauf");
  double vk = Field(mat_, "Verkauf");
  const double r1 = Field(mat_, "Rabatt1");
  const double r2 = Field(mat_, "Rabatt2");
  const bool add = Is(z.Z7, "3");
  const bool takeOff = Is(z.Z7, "4");
  if (add || takeOff) {
    const double sign = add ? 1 : -1;
    if (Is(z.Z8, "1")) {
      if (vk != 0) {
        SetAmount(mat_, "Zus_Faktor2", (vk + sign * amount) / vk);
      } else {
        vk = amount;
        // With no list price to relate to, the amount takes its place: 30 with Rabatt1 at 35 gives
        // ek 19.50.
        PreisBerechnen(PriceFrom::List, ek, vk, r1, r2);
        Preise_Schreiben(ek, vk, r1, r2);
      }
    } else if (Is(z.Z8, "2")) {
      if (ek != 0) {
        SetAmount(mat_, "Zus_Faktor2", (ek + sign * amount) / ek);
      } else {
        ek = amount;
        PreisBerechnen(PriceFrom::Net, ek, vk, r1, r2);
        Preise_Schreiben(ek, vk, r1, r2);
      }
    }
  }
  ResetUnsetFactor(mat_, "Zus_Faktor2");
}

void TDatanormZRecords::ZSatz_Neu(const DatanormZRecord& z, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  // Without its article in the buffer (the product-group filter skipped it) the record must not
  // touch the article assembled before.
  if (!HoldsArticle(z)) return;
  const QString layout = z.ZArt.trimmed();
  if (layout == QLatin1String("1")) {
    if (Is(z.Z6, "1") && Is(z.Z10, "1")) {
      const double price = Num(z.Z9) / 100;
      const int kind = Kind(z.Z8);
      // A price the article already has is kept. The record fills a zero one and copies it,
      // without discounts, to the other price if that is zero as well.
      if (kind == 1 && Field(mat_, "Verkauf") == 0) {
        mat_.SetFieldValue("Verkauf", price);
        if (Field(mat_, "Einkauf") == 0) mat_.SetFieldValue("Einkauf", price);
      } else if (kind == 2 && Field(mat_, "Einkauf") == 0) {
        mat_.SetFieldValue("Einkauf", price);
        if (Field(mat_, "Verkauf") == 0) mat_.SetFieldValue("Verkauf", price);
      }
      if (lip_) {
        lip_->SetFieldValue("VK", Field(mat_, "Verkauf"));
        lip_->SetFieldValue("EK", Field(mat_, "Einkauf"));
      }
    }
  } else if (layout == QLatin1String("4")) {
    if (Is(z.Z6, "CU")) CopperBasis(z);
  } else if (layout == QLatin1String("5")) {
    // A record without a designation is passed over when the article has one, since Surcharge
    // would overwrite it with an empty text.
    if (Text(mat_, "Zus_FBez1").isEmpty() || !z.Z6.trimmed().isEmpty()) Surcharge(z);
  } else if (layout == QLatin1String("6")) {
    if (Is(z.Z6, "CU")) {
      const std::optional<double> factor = Kupfer_Pruefen(z, false);
      if (factor && Num(z.Z9) != 0) {
        const double amount = Num(z.Z9) / 100 * *factor;
        // A list price of 0 makes Metallzuschlag_Anwenden take a surcharge on it as the price
        // itself; with CBReiss the present price stays and gets a factor.
        if (!settings_.CBReiss) mat_.SetFieldValue("Verkauf", 0.0);
        // Back to neutral first, so that an earlier record's factor does not survive when this one
        // sets none.
        mat_.SetFieldValue("Zus_Faktor2", std::string("1"));
        Metallzuschlag_Anwenden(z, amount);
      }
    }
  }
  flags.SatzOffen = true;
  CalcPurchasePrice();
}

void TDatanormZRecords::ZSatz_Aendern(const DatanormZRecord& z, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  // Settled before ChangeRecord, because it makes ZSatz_Lesen keep the buffer and ZSatz_Speichern
  // skip the updates. An open article with another number does not count; the record is then
  // looked up in the table.
  pending_ = flags.SatzOffen && HoldsArticle(z);
  // Also when the purchase price rule raises: the next record starts unpending.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{pending_};
  ChangeRecord(z, flags);
}

void TDatanormZRecords::ChangeRecord(const DatanormZRecord& z, DatanormZFlags& flags) {
  const QString layout = z.ZArt.trimmed();
  if (layout == QLatin1String("1")) {
    if (!ZSatz_Lesen(z)) return;
    double ek = Field(mat_, "Einkauf");
    double vk = Field(mat_, "Verkauf");
    const double r1 = Field(mat_, "Rabatt1");
    const double r2 = Field(mat_, "Rabatt2");
    const int kind = Kind(z.Z8);
    // Any other price kind changes no price.
    if (kind == 1 || kind == 2) {
      if (kind == 1) {
        vk = Num(z.Z9) / 100;
        PreisBerechnen(PriceFrom::List, ek, vk, r1, r2);
      } else {
        ek = Num(z.Z9) / 100;
        PreisBerechnen(PriceFrom::Net, ek, vk, r1, r2);
      }
      Preise_Schreiben(ek, vk, r1, r2);
    }
    ZSatz_Speichern(z, flags);
  } else if (layout == QLatin1String("4")) {
    if (!Is(z.Z6, "CU") || !ZSatz_Lesen(z)) return;
    CopperBasis(z);
    ZSatz_Speichern(z, flags);
  } else if (layout == QLatin1String("5")) {
    if (z.Z8.trimmed().isEmpty() || !ZSatz_Lesen(z)) return;
    Surcharge(z);
    ZSatz_Speichern(z, flags);
  } else if (layout == QLatin1String("6")) {
    if (!Is(z.Z6, "CU")) return;
    const std::optional<double> factor = Kupfer_Pruefen(z, true);
    if (!factor) return;
    if (Num(z.Z9) != 0) {
      const double amount = Num(z.Z9) / 100 * *factor;
      const QString group = Text(mat_, "Rabattgr");
      // The group's discount stands in for a missing Rabatt1. It has to be set before
      // Metallzuschlag_Anwenden, which reads Rabatt1 to work out ek from the amount.
      if (Field(mat_, "Rabatt1") == 0 && !group.isEmpty() && settings_.CBRab) {
        const std::optional<DatanormDiscountGroup> found = host_.FindDiscountGroup(group);
        if (found && (Is(found->RabKennung, "1") || Is(found->RabKennung, "2")))
          SetAmount(mat_, "Rabatt1", GroupDiscountPercent(*found));
      }
      // Cleared regardless of CBReiss, unlike in ZSatz_Neu, so a surcharge on the list price
      // replaces that price here.
      mat_.SetFieldValue("Verkauf", 0.0);
      Metallzuschlag_Anwenden(z, amount);
    }
    // Reached with Z9 at 0 too: the designation set by Kupfer_Pruefen is then saved without a
    // surcharge.
    ZSatz_Speichern(z, flags);
  }
}

}  // namespace dnorm
