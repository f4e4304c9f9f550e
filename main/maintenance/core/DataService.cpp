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

// A range test with its bounds in key order, made once per run; an empty bound tests nothing.
class TRangeCheck {
 public:
  TRangeCheck(const TVAccess& v, const TRangeTest& t)
      : field_(t.field),
        nocase_(t.nocase),
        from_(Bound(v, t.range.from, t.nocase)),
        to_(Bound(v, t.range.to, t.nocase)) {}
  bool Tests() const { return from_ || to_; }
  std::string Value(const TVAccess& v) const { return Collated(v, Text(v, field_), nocase_); }
  bool Holds(const TVAccess& v) const { return !Tests() || Holds(Value(v)); }
  bool Holds(const std::string& value) const {
    return (!from_ || value >= *from_) && (!to_ || value <= *to_);
  }
  bool Above(const std::string& value) const { return to_ && value > *to_; }

 private:
  static std::optional<std::string> Bound(const TVAccess& v, const QString& text, bool nocase) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return Collated(v, text, nocase);
  }
  std::string field_;
  bool nocase_;
  std::optional<std::string> from_, to_;
};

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
    const TRangeCheck sortCheck(view_, sort);
    std::vector<TRangeCheck> checks;
    for (const TRangeTest& t : tests)
      if (TRangeCheck c(view_, t); c.Tests()) checks.push_back(std::move(c));
    for (int16_t s = view_.GetGreaterOrEqual();; s = view_.GetNext()) {
      if (s != st::kSuccess) {
        if (s != st::kEndOfFile) result_.readStatus = s;
        break;
      }
      Tick();
      bool pass = true;
      if (sortCheck.Tests()) {
        const std::string value = sortCheck.Value(view_);
        if (sortCheck.Above(value)) break;
        pass = sortCheck.Holds(value);
      }
      pass = pass && (!matches || matches());
      for (const TRangeCheck& c : checks) pass = pass && c.Holds(view_);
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

double NumAt(const TVAccess& v, int index) {
  const TFieldValue value = v.FieldValue(index);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}
QString TextAt(const TVAccess& v, int index) {
  return QString::fromStdString(v.FieldText(index)).trimmed();
}

// The price fields of a material or a supplier price, looked up once per run: every selected
// record reads and writes them.
struct TPriceFields {
  TPriceFields(const TVAccess& v, const char* ek, const char* vk, const char* rab1,
               const char* rab2)
      : ek(v.FieldIndex(ek)),
        vk(v.FieldIndex(vk)),
        rab1(v.FieldIndex(rab1)),
        rab2(v.FieldIndex(rab2)) {}
  TPriceSet Read(const TVAccess& v) const {
    return {NumAt(v, ek), NumAt(v, vk), NumAt(v, rab1), NumAt(v, rab2)};
  }
  void Write(TVAccess& v, const TPriceSet& p) const {
    v.SetFieldValue(ek, p.ek);
    v.SetFieldValue(vk, p.vk);
    v.SetFieldValue(rab1, p.rab1);
    v.SetFieldValue(rab2, p.rab2);
  }
  int ek, vk, rab1, rab2;
};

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

// What a job of either page holds: the views, its options, the firm's values, the hooks, the
// result and the walk over `walked`.
template <class TOptions>
class TJob {
 protected:
  TJob(const TDataServiceViews& views, const TOptions& options, const TDataServiceFirm& firm,
       const TDataServiceHooks& hooks, TDataServiceResult& result, TVAccess& walked)
      : v_(views),
        o_(options),
        firm_(firm),
        hooks_(hooks),
        result_(result),
        run_(walked, hooks, result) {}

  const TDataServiceViews& v_;
  TOptions o_;
  const TDataServiceFirm& firm_;
  const TDataServiceHooks& hooks_;
  TDataServiceResult& result_;
  TRun run_;
};

// The material job of one run.
class TMaterialJob : TJob<TMaterialOptions> {
 public:
  TMaterialJob(const TDataServiceViews& views, const TMaterialOptions& options,
               const TDataServiceFirm& firm, const TDataServiceHooks& hooks,
               TDataServiceResult& result)
      : TJob(views, options, firm, hooks, result, *views.mat) {
    panel_ = o_.fixedPanel;
    for (QString* t : {&o_.supplier, &o_.revenueAccount, &o_.vat, &o_.revenue, &o_.newGroup,
                       &o_.unit, &o_.stockNumber, &o_.stockName, &o_.stockPlace})
      *t = t->trimmed();
    for (QString& t : o_.surchargeNames) t = t.trimmed();
    if (!o_.deletion && o_.surcharge) {
      surchargeSupplier_ = o_.supplier;
      o_.supplier.clear();
    }
    formula_ = ParsePriceFormula(o_.priceFormula);
    const QDate today = hooks.Today ? hooks.Today() : QDate::currentDate();
    today_ = today.toString(QStringLiteral("dd.MM.yy")).toStdString();
    neudatum_ = views.mat->FieldIndex("Neudatum");
    konto_ = views.mat->FieldIndex("M_Konto");
    liefNr_ = views.mat->FieldIndex("LiefNr");
    erloesKto_ = views.mat->FieldIndex("ErloesKto");
    if (views.lip) {
      lip_.emplace(*views.lip, "EK", "VK", "Rab1", "Rab2");
      lipLifNr_ = views.lip->FieldIndex("LifNr");
      lipKonto_ = views.lip->FieldIndex("P_Konto");
    }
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
    const QString& supplier = o_.supplier;
    const QString& revenue = o_.revenueAccount;
    auto matches = [&] {
      if (!supplier.isEmpty() && !o_.mainSupplier && TextAt(m, liefNr_) != supplier) return false;
      return revenue.isEmpty() || TextAt(m, erloesKto_) == revenue;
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
    if (!o_.vat.isEmpty()) m.SetFieldValue("Mwst", int64_t(o_.vat.toInt()));
    if (!o_.revenue.isEmpty()) m.SetFieldValue("ErloesKto", int64_t(o_.revenue.toInt()));
    if (!o_.newGroup.isEmpty()) SetText(m, "Gruppe", o_.newGroup);
    if (!o_.unit.isEmpty()) SetText(m, "Einheit", o_.unit);
    for (size_t i = 0; i < 4; ++i) {
      if (!o_.surchargeNames[i].isEmpty())
        SetText(m, Numbered("Zus_Fbez", i), o_.surchargeNames[i]);
      if (o_.surchargeFactors[i] != 0)
        m.SetFieldValue(Numbered("Zus_Faktor", i), o_.surchargeFactors[i]);
    }
    if (o_.overhead != 0 || o_.overheadAlways) m.SetFieldValue("M_Gemkosten", o_.overhead);
    if (o_.calcFactor != 0) m.SetFieldValue("KalkFaktor", o_.calcFactor);
    // 4 to 6: the prices.
    if (o_.salePrice != 0) {
      m.SetFieldValue(mat_.vk, o_.salePrice);
      m.SetFieldValue(mat_.ek, PurchaseFromSale(mat_.Read(m)));
      changed = true;
    }
    if (o_.purchasePrice != 0) {
      m.SetFieldValue(mat_.ek, o_.purchasePrice);
      m.SetFieldValue(mat_.vk, SaleFromPurchase(mat_.Read(m)));
      changed = true;
    }
    if (o_.averagePurchase != 0) m.SetFieldValue("EinkaufD", o_.averagePurchase);
    if (o_.specialPurchase != 0) m.SetFieldValue("Werkpreis", o_.specialPurchase);
    if (o_.recalcSale) {
      m.SetFieldValue(mat_.vk, SaleFromPurchase(mat_.Read(m)));
      changed = true;
    }
    if (o_.recalcPurchase) {
      m.SetFieldValue(mat_.ek, PurchaseFromSale(mat_.Read(m)));
      changed = true;
    }
    // 7: the stock record.
    if (v_.lag && (o_.changeStock || o_.zeroInOut)) Stock();
    // 8: the price formula.
    if (formula_) {
      TPriceSet p = mat_.Read(m);
      ApplyPriceFormula(*formula_, p);
      mat_.Write(m, p);
      changed = true;
    }
    // 9: the fixed prices.
    if (o_.fixedPrices) FixedPrices();
    // 10: the purchase surcharge.
    TSurchargeResult surcharge;
    const bool withSurcharge = o_.surcharge && o_.surchargeFactor != 0;
    if (withSurcharge) {
      surcharge = PurchaseSurcharge(NumAt(m, mat_.ek), o_.surchargeFactor);
      if (TextAt(m, liefNr_) == surchargeSupplier_) {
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
    if (changed) m.SetFieldValue(neudatum_, today_);
    run_.Stored(m.Update(), QStringLiteral("Material"), m, "M_Konto");
    // 15: the supplier price.
    if (firm_.supplierPrices && v_.lip &&
        (!o_.supplier.isEmpty() || o_.surcharge || o_.recalcSale || o_.mainSupplier ||
         o_.recalcPurchase))
      SupplierPrice(withSurcharge ? &surcharge : nullptr);
  }

  void Stock() {
    TVAccess& m = *v_.mat;
    TVAccess& lag = *v_.lag;
    const QString number = Text(m, "M_Konto");
    const QString& location = o_.stockNumber;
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
      if (!o_.stockName.isEmpty()) SetText(lag, "LAGERNAME", o_.stockName);
      if (!o_.stockPlace.isEmpty()) SetText(lag, "LAGERORT", o_.stockPlace);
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
    const QString& reader = o_.surcharge ? surchargeSupplier_ : o_.supplier;
    lip.Clear();
    lip.SetIndexNumber(1);
    lip.SetFieldValue(lipLifNr_, reader.toStdString());
    lip.SetFieldValue(lipKonto_, TextAt(m, konto_).toStdString());
    if (lip.GetEqual() != st::kSuccess) return;
    const QString lifNr = TextAt(lip, lipLifNr_);
    if (o_.mainSupplier && lifNr == o_.supplier) {
      SetText(m, "LiefNr", o_.supplier);
      SetText(m, "LiefName", Text(lip, "Name"));
      mat_.Write(m, lip_->Read(lip));
      SetText(m, "Warengr", Text(lip, "H_WarGrp"));
      SetText(m, "Rabattgr", Text(lip, "RabGrp"));
      SetText(m, "Bestell_Nr", Text(lip, "Bestell"));
      run_.Stored(m.Update(), QStringLiteral("Material"), m, "M_Konto");
      return;
    }
    if (lifNr != reader) return;
    if (o_.recalcSale || o_.recalcPurchase) {
      lip.SetFieldValue(lip_->ek, NumAt(m, mat_.ek));
      lip.SetFieldValue(lip_->vk, NumAt(m, mat_.vk));
      lip.SetFieldValue(lip_->rab1, NumAt(m, mat_.rab1));
    } else if (surcharge) {
      lip_->Write(lip, {surcharge->ek, surcharge->vk, surcharge->discount, 0});
    } else if (formula_) {
      TPriceSet p = lip_->Read(lip);
      ApplyPriceFormula(*formula_, p);
      lip_->Write(lip, p);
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

  TFixedLevels panel_;
  bool loaded_ = false;
  QString surchargeSupplier_;
  std::optional<TPriceFormula> formula_;
  std::string today_;
  int neudatum_ = -1, konto_ = -1, liefNr_ = -1, erloesKto_ = -1;
  TPriceFields mat_{*v_.mat, "Einkauf", "Verkauf", "Rabatt1", "Rabatt2"};
  std::optional<TPriceFields> lip_;
  int lipLifNr_ = -1, lipKonto_ = -1;
};

// The service job of one run.
class TServiceJob : TJob<TServiceOptions> {
 public:
  TServiceJob(const TDataServiceViews& views, const TServiceOptions& options,
              const TDataServiceFirm& firm, const TDataServiceHooks& hooks,
              TDataServiceResult& result)
      : TJob(views, options, firm, hooks, result, *views.lei) {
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
