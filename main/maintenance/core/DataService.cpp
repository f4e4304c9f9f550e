#include "maintenance/core/DataService.h"

#include <set>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/MaterialPrices.h"
#include "projectdata/core/FieldReads.h"

namespace maintenance {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

double Num(const TVAccess& v, const std::string& field) {
  return fields::Real(v, field);
}
QString Text(const TVAccess& v, const std::string& field) {
  return fields::Trimmed(v, field);
}
void SetText(TVAccess& v, const std::string& field, const QString& text) {
  v.SetFieldValue(field, text.toStdString());
}
std::string Numbered(const char* field, size_t n) {
  return field + std::to_string(n + 1);
}

// A text as the key orders it: the data code page's bytes, letters upper case where the key
// ignores their case (as the engine folds them: ASCII only).
std::string Collated(const TVAccess& v, const QString& text, bool nocase) {
  std::string bytes = v.Converter().ToData(text.trimmed().toStdString());
  if (nocase)
    for (char& c : bytes)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return bytes;
}

struct TRangeTest {
  std::string field;
  TTextRange range;
  bool nocase = false;
};

bool InRange(const TVAccess& v, const TRangeTest& t) {
  const std::string value = Collated(v, Text(v, t.field), t.nocase);
  if (!t.range.from.trimmed().isEmpty() && value < Collated(v, t.range.from, t.nocase))
    return false;
  return t.range.to.trimmed().isEmpty() || value <= Collated(v, t.range.to, t.nocase);
}

// One run: the walk over the selection with its progress, stop request and write batches.
class TRun {
 public:
  TRun(TVAccess& view, const TDataServiceHooks& hooks, TDataServiceResult& result)
      : view_(view), hooks_(hooks), result_(result), transaction_(view.Client()) {}
  ~TRun() { Commit(); }

  // Walks `sort` (the key `key`, field `sortField`) from its from-entry; `process` handles each
  // record that passes `tests`. With `collectFirst` the selection is read to its end before the
  // first record is processed, for runs that change the sort field.
  void Walk(int key, const TRangeTest& sort, const std::vector<TRangeTest>& tests,
            const std::function<bool()>& matches, const std::function<void()>& process,
            bool collectFirst) {
    view_.Clear();
    view_.SetIndexNumber(key);
    SetText(view_, sort.field, sort.range.from.trimmed());
    std::vector<uint32_t> positions;
    const bool bounded = !sort.range.to.trimmed().isEmpty();
    const std::string upper = bounded ? Collated(view_, sort.range.to, sort.nocase) : "";
    for (int16_t s = view_.GetGreaterOrEqual();; s = view_.GetNext()) {
      if (s != st::kSuccess) {
        if (s != st::kEndOfFile) result_.readStatus = s;
        break;
      }
      Tick();
      if (bounded && Collated(view_, Text(view_, sort.field), sort.nocase) > upper) break;
      bool pass = InRange(view_, sort) && (!matches || matches());
      for (const TRangeTest& t : tests) pass = pass && InRange(view_, t);
      if (pass) {
        if (collectFirst) {
          positions.push_back(view_.Position());
        } else {
          Record(process);
        }
      }
      if (Stopped()) break;
    }
    for (uint32_t position : positions) {
      if (result_.stopped) break;
      view_.SetPosition(position);
      if (view_.GetDirect() != st::kSuccess) continue;
      Record(process);
      if (Stopped()) break;
    }
    if (hooks_.Progress) hooks_.Progress(0);
  }

  // Every record of `view` in key 0 order through `process` (no selection).
  void All(TVAccess& view, const std::function<void()>& process) {
    view.Clear();
    view.SetIndexNumber(0);
    for (int16_t s = view.GetFirst(); s == st::kSuccess; s = view.GetNext()) {
      Tick();
      Record(process);
    }
    counter_ = 0;
    if (hooks_.Progress) hooks_.Progress(0);
  }

  void Refused(const QString& what, TVAccess& v, const std::string& numberField, int16_t status) {
    result_.refused
        << QStringLiteral("%1 %2 (Status %3)").arg(what, Text(v, numberField)).arg(status);
  }
  // Checks a write's status and names it when refused.
  bool Stored(int16_t status, const QString& what, TVAccess& v, const std::string& numberField) {
    if (status == st::kSuccess) return true;
    Refused(what, v, numberField, status);
    v.Unlock();
    return false;
  }

 private:
  void Tick() {
    if (++counter_ > 100) counter_ = 0;
    if (hooks_.Progress) hooks_.Progress(counter_);
  }
  void Record(const std::function<void()>& process) {
    if (inBatch_ == 0) transaction_.Begin();
    process();
    if (++inBatch_ >= kDataServiceBatch) Commit();
  }
  bool Stopped() {
    if (!hooks_.Stop) return false;
    // A pause waits in the stop request: what is written is stored before.
    if (hooks_.Pausing && hooks_.Pausing()) Commit();
    if (hooks_.Stop()) result_.stopped = true;
    return result_.stopped;
  }
  void Commit() {
    if (transaction_.Own()) transaction_.Commit();
    inBatch_ = 0;
  }

  TVAccess& view_;
  const TDataServiceHooks& hooks_;
  TDataServiceResult& result_;
  TVAccessTransaction transaction_;
  int counter_ = 0;
  int inBatch_ = 0;
};

QStringList Display(const TVAccess& v, const QStringList& names) {
  QStringList values;
  for (const QString& name : names) values << fields::Text(v, name.toStdString()).trimmed();
  return values;
}

TPriceSet MaterialPrices(const TVAccess& m) {
  return {Num(m, "Einkauf"), Num(m, "Verkauf"), Num(m, "Rabatt1"), Num(m, "Rabatt2")};
}
TPriceSet SupplierPrices(const TVAccess& l) {
  return {Num(l, "EK"), Num(l, "VK"), Num(l, "Rab1"), Num(l, "Rab2")};
}
void WriteMaterialPrices(TVAccess& m, const TPriceSet& p) {
  m.SetFieldValue("Einkauf", p.ek);
  m.SetFieldValue("Verkauf", p.vk);
  m.SetFieldValue("Rabatt1", p.rab1);
  m.SetFieldValue("Rabatt2", p.rab2);
}
void WriteSupplierPrices(TVAccess& l, const TPriceSet& p) {
  l.SetFieldValue("EK", p.ek);
  l.SetFieldValue("VK", p.vk);
  l.SetFieldValue("Rab1", p.rab1);
  l.SetFieldValue("Rab2", p.rab2);
}

TFixedLevels RecordLevels(const TVAccess& v) {
  TFixedLevels levels;
  for (size_t i = 0; i < 10; ++i) {
    levels.factors[i] = Num(v, Numbered("Festfakt", i));
    levels.prices[i] = Num(v, Numbered("Festpr", i));
  }
  return levels;
}
void WriteLevels(TVAccess& v, const TFixedLevels& levels) {
  for (size_t i = 0; i < 10; ++i) {
    v.SetFieldValue(Numbered("Festfakt", i), levels.factors[i]);
    v.SetFieldValue(Numbered("Festpr", i), levels.prices[i]);
  }
}

std::array<double, 5> Netto(const TVAccess& v) {
  std::array<double, 5> n{};
  for (size_t i = 0; i < n.size(); ++i) n[i] = Num(v, Numbered("Netto", i));
  return n;
}

// The material job of one run.
class TMaterialJob {
 public:
  TMaterialJob(const TDataServiceViews& views, const TMaterialOptions& options,
               const TDataServiceFirm& firm, const TDataServiceHooks& hooks,
               TDataServiceResult& result)
      : v_(views),
        o_(options),
        firm_(firm),
        hooks_(hooks),
        result_(result),
        run_(*views.mat, hooks, result) {
    panel_ = o_.fixedPanel;
    if (!o_.deletion && o_.surcharge) {
      surchargeSupplier_ = o_.supplier.trimmed();
      o_.supplier.clear();
    }
    formula_ = ParsePriceFormula(o_.priceFormula);
  }

  void Run() {
    if (o_.stockReconcile && v_.lag) {
      TVAccess& lag = *v_.lag;
      run_.All(lag, [&] {
        lag.SetFieldValue("LAGERMENGE", Num(lag, "VERBESTAND"));
        run_.Stored(lag.Update(), QStringLiteral("Lager"), lag, "LAGERKEY");
      });
    }
    static const char* const kSortFields[] = {"M_Konto", "Key", "LagerPlatz", "EAN"};
    const int key = int(o_.sort);
    const TRangeTest sort{kSortFields[key], o_.number, o_.sort != MaterialSort::Ean};
    const std::vector<TRangeTest> tests = {{"Gruppe", o_.group},
                                           {"Warengr", o_.goodsGroup},
                                           {"Rabattgr", o_.discountGroup},
                                           {"Bestell_Nr", o_.order}};
    TVAccess& m = *v_.mat;
    const QString supplier = o_.supplier.trimmed();
    const QString revenue = o_.revenueAccount.trimmed();
    auto matches = [&] {
      if (!supplier.isEmpty() && !o_.mainSupplier && Text(m, "LiefNr") != supplier) return false;
      return revenue.isEmpty() || Text(m, "ErloesKto") == revenue;
    };
    // Moving a material to another location changes the key the run walks.
    const bool collectFirst = !o_.deletion && o_.changeStock && o_.sort == MaterialSort::StorePlace;
    run_.Walk(
        key, sort, tests, matches, [this] { o_.deletion ? Delete() : Maintain(); }, collectFirst);
    if (loaded_) result_.loadedFactors = panel_.factors;
  }

 private:
  void Maintain() {
    TVAccess& m = *v_.mat;
    ++result_.selected;
    if (hooks_.Visit) hooks_.Visit(Display(m, MaterialDisplayFields()));
    bool changed = false;
    // 2, 3: the entered values.
    if (!o_.vat.trimmed().isEmpty()) m.SetFieldValue("Mwst", int64_t(o_.vat.trimmed().toInt()));
    if (!o_.revenue.trimmed().isEmpty())
      m.SetFieldValue("ErloesKto", int64_t(o_.revenue.trimmed().toInt()));
    if (!o_.newGroup.trimmed().isEmpty()) SetText(m, "Gruppe", o_.newGroup.trimmed());
    if (!o_.unit.trimmed().isEmpty()) SetText(m, "Einheit", o_.unit.trimmed());
    for (size_t i = 0; i < 4; ++i) {
      if (!o_.surchargeNames[i].trimmed().isEmpty())
        SetText(m, Numbered("Zus_Fbez", i), o_.surchargeNames[i].trimmed());
      if (o_.surchargeFactors[i] != 0)
        m.SetFieldValue(Numbered("Zus_Faktor", i), o_.surchargeFactors[i]);
    }
    if (o_.overhead != 0 || o_.overheadAlways) m.SetFieldValue("M_Gemkosten", o_.overhead);
    if (o_.calcFactor != 0) m.SetFieldValue("KalkFaktor", o_.calcFactor);
    // 4 to 6: the prices.
    if (o_.salePrice != 0) {
      m.SetFieldValue("Verkauf", o_.salePrice);
      m.SetFieldValue("Einkauf", PurchaseFromSale(MaterialPrices(m)));
      changed = true;
    }
    if (o_.purchasePrice != 0) {
      m.SetFieldValue("Einkauf", o_.purchasePrice);
      m.SetFieldValue("Verkauf", SaleFromPurchase(MaterialPrices(m)));
      changed = true;
    }
    if (o_.averagePurchase != 0) m.SetFieldValue("EinkaufD", o_.averagePurchase);
    if (o_.specialPurchase != 0) m.SetFieldValue("Werkpreis", o_.specialPurchase);
    if (o_.recalcSale) {
      m.SetFieldValue("Verkauf", SaleFromPurchase(MaterialPrices(m)));
      changed = true;
    }
    if (o_.recalcPurchase) {
      m.SetFieldValue("Einkauf", PurchaseFromSale(MaterialPrices(m)));
      changed = true;
    }
    // 7: the stock record.
    if (v_.lag && (o_.changeStock || o_.zeroInOut)) Stock();
    // 8: the price formula.
    if (formula_) {
      TPriceSet p = MaterialPrices(m);
      ApplyPriceFormula(*formula_, p);
      WriteMaterialPrices(m, p);
      changed = true;
    }
    // 9: the fixed prices.
    if (o_.fixedPrices) FixedPrices();
    // 10: the purchase surcharge.
    TSurchargeResult surcharge;
    const bool withSurcharge = o_.surcharge && o_.surchargeFactor != 0;
    if (withSurcharge) {
      surcharge = PurchaseSurcharge(Num(m, "Einkauf"), o_.surchargeFactor);
      if (Text(m, "LiefNr") == surchargeSupplier_) {
        m.SetFieldValue("Verkauf", surcharge.vk);
        m.SetFieldValue("Rabatt1", surcharge.discount);
        m.SetFieldValue("Rabatt2", 0.0);
      }
    }
    // 11: the labour price.
    if (o_.labourPrice && Num(m, "Zeit") != 0) {
      const double rate = firm_.calc.BM_Lohn();
      if (rate != 0) m.SetFieldValue("Preiszeit", rate * Num(m, "Zeit") / 60);
    }
    // 12 to 14.
    calc::CalcMaterialPurchasePrice(firm_.settings, nullptr, m, true, false);
    if (changed) SetText(m, "Neudatum", Today().toString(QStringLiteral("dd.MM.yy")));
    run_.Stored(m.Update(), QStringLiteral("Material"), m, "M_Konto");
    // 15: the supplier price.
    if (firm_.supplierPrices && v_.lip &&
        (!o_.supplier.trimmed().isEmpty() || o_.surcharge || o_.recalcSale || o_.mainSupplier ||
         o_.recalcPurchase))
      SupplierPrice(withSurcharge ? &surcharge : nullptr);
  }

  void Stock() {
    TVAccess& m = *v_.mat;
    TVAccess& lag = *v_.lag;
    const QString number = Text(m, "M_Konto");
    const QString location = o_.stockNumber.trimmed();
    lag.Clear();
    lag.SetIndexNumber(3);
    SetText(lag, "L_KONTO", number);
    SetText(lag, "LAGERNR", location);
    const bool found = lag.GetEqual() == st::kSuccess;
    if (!found) {
      if (!o_.changeStock) return;
      lag.Clear();
      SetText(lag, "L_KONTO", number);
    }
    if (o_.zeroInOut) {
      lag.SetFieldValue("ZUGANG", 0.0);
      lag.SetFieldValue("ABGANG", 0.0);
    }
    if (o_.changeStock) {
      SetText(m, "LagerPlatz", location);
      SetText(lag, "LAGERNR", location);
      if (!o_.stockName.trimmed().isEmpty()) SetText(lag, "LAGERNAME", o_.stockName.trimmed());
      if (!o_.stockPlace.trimmed().isEmpty()) SetText(lag, "LAGERORT", o_.stockPlace.trimmed());
      if (o_.stockQuantityFlag) {
        // The material's stock follows the location's change, so that a second run adds nothing.
        const double old = found ? Num(lag, "LAGERMENGE") : 0;
        lag.SetFieldValue("LAGERMENGE", o_.stockQuantity);
        lag.SetFieldValue("VERBESTAND", o_.stockQuantity);
        m.SetFieldValue("Lagermenge", Num(m, "Lagermenge") + o_.stockQuantity - old);
      }
    }
    if (found) {
      run_.Stored(lag.Update(), QStringLiteral("Lager"), lag, "LAGERKEY");
      return;
    }
    SetText(lag, "LAGERKEY",
            TControllKeys::LeftJustify(location, 10) + TControllKeys::LeftJustify(number, 15));
    run_.Stored(lag.Insert(), QStringLiteral("Lager (neu)"), lag, "LAGERKEY");
  }

  void FixedPrices() {
    TVAccess& m = *v_.mat;
    double copper = 0;
    if (o_.copperInFixed) {
      copper = calc::CopperSurcharge(m, !firm_.perPriceUnit, firm_.copperQuote);
      bool noFactors = true;
      for (double f : panel_.factors) noFactors = noFactors && f == 0;
      if (copper != 0 && noFactors) {
        panel_.factors = RecordLevels(m).factors;
        loaded_ = true;
      }
    }
    TFixedLevels record = RecordLevels(m);
    MaterialFixedPrices(Num(m, "Einkauf"), copper, panel_, record);
    WriteLevels(m, record);
  }

  void SupplierPrice(const TSurchargeResult* surcharge) {
    TVAccess& m = *v_.mat;
    TVAccess& lip = *v_.lip;
    const QString reader = o_.surcharge ? surchargeSupplier_ : o_.supplier.trimmed();
    lip.Clear();
    lip.SetIndexNumber(1);
    SetText(lip, "LifNr", reader);
    SetText(lip, "P_Konto", Text(m, "M_Konto"));
    if (lip.GetEqual() != st::kSuccess) return;
    const QString lifNr = Text(lip, "LifNr");
    if (o_.mainSupplier && lifNr == o_.supplier.trimmed()) {
      SetText(m, "LiefNr", o_.supplier.trimmed());
      SetText(m, "LiefName", Text(lip, "Name"));
      WriteMaterialPrices(m, SupplierPrices(lip));
      SetText(m, "Warengr", Text(lip, "H_WarGrp"));
      SetText(m, "Rabattgr", Text(lip, "RabGrp"));
      SetText(m, "Bestell_Nr", Text(lip, "Bestell"));
      run_.Stored(m.Update(), QStringLiteral("Material"), m, "M_Konto");
      return;
    }
    if (lifNr != reader) return;
    if (o_.recalcSale || o_.recalcPurchase) {
      lip.SetFieldValue("EK", Num(m, "Einkauf"));
      lip.SetFieldValue("VK", Num(m, "Verkauf"));
      lip.SetFieldValue("Rab1", Num(m, "Rabatt1"));
    } else if (surcharge) {
      WriteSupplierPrices(lip, {surcharge->ek, surcharge->vk, surcharge->discount, 0});
    } else if (formula_) {
      TPriceSet p = SupplierPrices(lip);
      ApplyPriceFormula(*formula_, p);
      WriteSupplierPrices(lip, p);
    }
    run_.Stored(lip.Update(), QStringLiteral("Lieferantenpreis"), lip, "P_Konto");
  }

  void Delete() {
    TVAccess& m = *v_.mat;
    ++result_.selected;
    if (hooks_.Visit) hooks_.Visit(Display(m, MaterialDisplayFields()));
    const QString number = Text(m, "M_Konto");
    const QString place = Text(m, "LagerPlatz");
    if (v_.lag && !place.isEmpty()) {
      TVAccess& lag = *v_.lag;
      lag.Clear();
      lag.SetIndexNumber(2);
      SetText(lag, "LAGERKEY",
              TControllKeys::LeftJustify(place, 10) + TControllKeys::LeftJustify(number, 15));
      if (lag.GetEqual() == st::kSuccess)
        run_.Stored(lag.Delete(), QStringLiteral("Lager"), lag, "LAGERKEY");
    }
    if (v_.lip && firm_.supplierPrices && !Text(m, "LiefNr").isEmpty()) {
      TVAccess& lip = *v_.lip;
      lip.Clear();
      lip.SetIndexNumber(0);
      SetText(lip, "P_Konto", number);
      for (int16_t s = lip.GetGreaterOrEqual(); s == st::kSuccess && Text(lip, "P_Konto") == number;
           s = lip.GetNext())
        run_.Stored(lip.Delete(), QStringLiteral("Lieferantenpreis"), lip, "P_Konto");
    }
    if (v_.lxn) DeleteLongTexts(*v_.lxn, QStringLiteral("M"), number, &result_.refused);
    if (v_.ltx) DeleteLongTexts(*v_.ltx, QStringLiteral("M"), number, &result_.refused);
    run_.Stored(m.Delete(), QStringLiteral("Material"), m, "M_Konto");
  }

  QDate Today() const { return hooks_.Today ? hooks_.Today() : QDate::currentDate(); }

  const TDataServiceViews& v_;
  TMaterialOptions o_;
  const TDataServiceFirm& firm_;
  const TDataServiceHooks& hooks_;
  TDataServiceResult& result_;
  TRun run_;
  TFixedLevels panel_;
  bool loaded_ = false;
  QString surchargeSupplier_;
  std::optional<TPriceFormula> formula_;
};

// The service job of one run.
class TServiceJob {
 public:
  TServiceJob(const TDataServiceViews& views, const TServiceOptions& options,
              const TDataServiceFirm& firm, const TDataServiceHooks& hooks,
              TDataServiceResult& result)
      : v_(views),
        o_(options),
        firm_(firm),
        hooks_(hooks),
        result_(result),
        run_(*views.lei, hooks, result) {
    masterdata::TWKLMA_RWKServices services;
    const masterdata::TWKLMAFirmValues calc = firm.calc;
    services.FirmValues = [calc] { return calc; };
    const TControllFirmSettings settings = firm.settings;
    const bool withCopper = settings.Kupferinkl.has_value() && settings.DEL1.has_value();
    const bool perUnit = firm.perPriceUnit;
    services.MaterialPrice = [settings, withCopper, perUnit](TVAccess& material) {
      calc::CalcMaterialPurchasePrice(settings, nullptr, material, true, withCopper);
      double price = Num(material, "KalkEK");
      const double unit = Num(material, "PreisEinheit");
      if (perUnit && unit > 0) price = TControllKeys::Round2(price / unit);
      return price;
    };
    parts_.Services() = services;
  }

  void Run() {
    const TRangeTest sort{o_.bySearchKey ? "Key" : "L_Konto", o_.number, true};
    run_.Walk(
        o_.bySearchKey ? 1 : 0, sort, {{"Gruppe", o_.group}}, nullptr,
        [this] { o_.deletion ? Delete() : Maintain(); }, false);
  }

 private:
  void Delete() {
    TVAccess& lei = *v_.lei;
    ++result_.selected;
    if (hooks_.Visit) hooks_.Visit(Display(lei, ServiceDisplayFields()));
    const QString number = Text(lei, "L_Konto");
    if (v_.lxn) DeleteLongTexts(*v_.lxn, QStringLiteral("S"), number, &result_.refused);
    if (v_.ltx) DeleteLongTexts(*v_.ltx, QStringLiteral("S"), number, &result_.refused);
    if (v_.lma)
      if (const int16_t s = parts_.DeleteParts(*v_.lma, lei); s != st::kSuccess)
        run_.Refused(QStringLiteral("Stückliste"), lei, "L_Konto", s);
    run_.Stored(lei.Delete(), QStringLiteral("Leistung"), lei, "L_Konto");
  }

  void Maintain() {
    TVAccess& lei = *v_.lei;
    ++result_.selected;
    if (hooks_.Visit) hooks_.Visit(Display(lei, ServiceDisplayFields()));
    if (o_.materialOnly) {
      MaterialShare();
    } else {
      if (o_.fixedPrices && o_.fixedMode != ServiceFixedMode::None) {
        double ep = Num(lei, "EP");
        TFixedLevels record = RecordLevels(lei);
        ServiceFixedPrices(o_.fixedMode, o_.fixedEntries, Netto(lei), ep, record);
        lei.SetFieldValue("EP", ep);
        WriteLevels(lei, record);
      }
      if (v_.lma) PartsList();
      if (o_.wage && Num(lei, "Zeit1") != 0) {
        const double rate = firm_.calc.BM_Lohn();
        if (rate != 0) lei.SetFieldValue("Netto1", rate * Num(lei, "Zeit1") / 60);
      }
      if (o_.salePrice)
        lei.SetFieldValue("VK",
                          ServiceSalePrice(Netto(lei), o_.saleLevel, firm_.factors, o_.saleFactor));
    }
    run_.Stored(lei.Update(), QStringLiteral("Leistung"), lei, "L_Konto");
  }

  void MaterialShare() {
    TVAccess& lei = *v_.lei;
    if (!v_.lma) return;
    bool hasWage = false;
    parts_.ClearItems();
    parts_.Read_Parts(hasWage, *v_.lma, lei);
    double share = 0;
    bool any = false;
    for (int n = 0; n < parts_.Count(); ++n) {
      const masterdata::PartEntry& e = parts_.Items()[size_t(n)];
      if (QString::fromStdString(e.Pos_konto).trimmed().isEmpty() ||
          QString::fromStdString(e.Konto).trimmed().isEmpty())
        continue;
      share += TControllKeys::Round2(e.Preis2_1 * e.Fakt1 * e.Menge1);
      any = true;
    }
    if (any) lei.SetFieldValue("Netto2", TControllKeys::Round2(share));
  }

  void PartsList() {
    TVAccess& lei = *v_.lei;
    bool hasWage = false;
    parts_.ClearItems();
    if (!parts_.Read_Parts(hasWage, *v_.lma, lei)) return;
    parts_.Kalk_LeiWithOutLMA(lei);
    std::set<char> kinds;
    const QString number = Text(lei, "L_Konto");
    for (int n = 1; n <= parts_.Count(); ++n) {
      masterdata::PartEntry& e = parts_.Items()[size_t(n - 1)];
      const QString part = QString::fromStdString(e.Konto).trimmed();
      if (QString::fromStdString(e.Pos_konto).trimmed().isEmpty() || part.isEmpty() ||
          e.ST_Art.empty())
        continue;
      const char kind = e.ST_Art[0];
      TVAccess* catalogue = nullptr;
      const char* field = nullptr;
      switch (kind) {
        case 'F':
          catalogue = v_.frm, field = "F_Konto";
          break;
        case 'G':
          catalogue = v_.ger, field = "G_Konto";
          break;
        case 'L':
          catalogue = v_.lha, field = "Konto";
          break;
        case 'M':
          catalogue = v_.mat, field = "M_Konto";
          break;
        case 'S':
          catalogue = v_.leiParts, field = "L_Konto";
          break;
        default:
          continue;
      }
      kinds.insert(kind);
      if (!catalogue) continue;
      catalogue->Clear();
      catalogue->SetIndexNumber(0);
      SetText(*catalogue, field, part);
      bool found = catalogue->GetEqual() == st::kSuccess;
      if (found && kind == 'M') found = Text(*catalogue, field) == part;
      if (found) {
        parts_.FillParts(lei, *catalogue, n, kind, catalogue->Position(), e.Menge1, o_.takeTexts);
        continue;
      }
      result_.report << TControllKeys::LeftJustify(number, 15) + u' ' + QChar::fromLatin1(kind) +
                            QStringLiteral(": ") + part + QStringLiteral(" nicht gefunden");
      result_.assignmentOK = false;
    }
    if (o_.pricesFromParts) {
      for (char kind : kinds) {
        switch (kind) {
          case 'L':
            lei.SetFieldValue("Zeit1", 0.0);
            lei.SetFieldValue("Netto1", 0.0);
            break;
          case 'M':
            lei.SetFieldValue("Netto2", 0.0);
            break;
          case 'F':
            lei.SetFieldValue("Netto3", 0.0);
            break;
          case 'G':
            lei.SetFieldValue("Netto4", 0.0);
            break;
          case 'S':
            for (size_t i = 0; i < 5; ++i) lei.SetFieldValue(Numbered("Netto", i), 0.0);
            break;
        }
      }
      parts_.KalkPartsAnz(lei);
    } else {
      parts_.Kalk_LeiWithLMA(lei);
    }
    if (!parts_.Write_Parts(*v_.lma, lei) && parts_.WriteStatus() != st::kSuccess)
      run_.Refused(QStringLiteral("Stückliste"), lei, "L_Konto", parts_.WriteStatus());
  }

  const TDataServiceViews& v_;
  TServiceOptions o_;
  const TDataServiceFirm& firm_;
  const TDataServiceHooks& hooks_;
  TDataServiceResult& result_;
  TRun run_;
  masterdata::TWKLMA_RWK parts_;
};

}  // namespace

const QStringList& MaterialDisplayFields() {
  static const QStringList names = {QStringLiteral("M_Konto"),   QStringLiteral("Key"),
                                    QStringLiteral("Bezeichn"),  QStringLiteral("Bez2"),
                                    QStringLiteral("Einkauf"),   QStringLiteral("Verkauf"),
                                    QStringLiteral("LagerPlatz")};
  return names;
}

const QStringList& ServiceDisplayFields() {
  static const QStringList names = {
      QStringLiteral("L_Konto"), QStringLiteral("Key"),    QStringLiteral("Bezeichn"),
      QStringLiteral("Bez2"),    QStringLiteral("Gruppe"), QStringLiteral("Zeit1"),
      QStringLiteral("Netto1"),  QStringLiteral("Netto2"), QStringLiteral("Netto3"),
      QStringLiteral("Netto4"),  QStringLiteral("Netto5"), QStringLiteral("EP")};
  return names;
}

QString CheckMaterialStart(const TMaterialOptions& options) {
  if ((options.changeStock || options.zeroInOut) && options.stockNumber.trimmed().isEmpty())
    return QStringLiteral("Bitte wählen Sie ein Lager!");
  if (options.deletion) return {};
  QString error;
  ParsePriceFormula(options.priceFormula, &error);
  return error;
}

bool DeleteLongTexts(TVAccess& view, const QString& kind, const QString& number,
                     QStringList* refused) {
  bool deleted = false;
  const QString owner = number.trimmed();
  for (int64_t n = 1;; ++n) {
    view.Clear();
    view.SetIndexNumber(0);
    SetText(view, "Kennung", kind);
    view.SetFieldValue("Naechst", n);
    SetText(view, "Pos_konto", owner);
    if (view.GetEqual() != st::kSuccess) break;
    if (Text(view, "Pos_konto") != owner || Text(view, "Kennung") != kind) break;
    if (const int16_t s = view.Delete(); s != st::kSuccess) {
      if (refused)
        *refused
            << QStringLiteral("Langtext %1 %2 Zeile %3 (Status %4)").arg(kind, owner).arg(n).arg(s);
      break;
    }
    deleted = true;
  }
  return deleted;
}

TDataServiceResult RunMaterials(const TDataServiceViews& views, const TMaterialOptions& options,
                                const TDataServiceFirm& firm, const TDataServiceHooks& hooks) {
  TDataServiceResult result;
  if (!views.mat) return result;
  TMaterialJob(views, options, firm, hooks, result).Run();
  return result;
}

TDataServiceResult RunServices(const TDataServiceViews& views, const TServiceOptions& options,
                               const TDataServiceFirm& firm, const TDataServiceHooks& hooks) {
  TDataServiceResult result;
  if (!views.lei) return result;
  TServiceJob(views, options, firm, hooks, result).Run();
  return result;
}

}  // namespace maintenance
