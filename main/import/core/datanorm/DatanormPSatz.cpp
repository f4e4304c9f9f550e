/*
 * Turns each used slot of a price record into new list price, purchase price and discount, and
 * writes them to the supplier's price row and the material. Article loads the row and the material
 * into the two view buffers, computes in one Work object through nested lambdas, and updates both
 * at the end. The lambdas share Work, the record slot and the buffers, so their order of calls
 * decides the result. CBPRB chooses between two calculations: one looks up discount groups through
 * the host, the other applies the record's own discount fields and then recomputes one value from
 * the other two.
 */
#include "import/core/datanorm/DatanormPSatz.h"

#include <QLocale>
#include <optional>
#include <utility>

#include "ControllArithmetic.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroups.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

constexpr int kSupplierOrderKey = 2;  // LIP: LifNr, Bestell, P_Konto
const QString kMat = QStringLiteral("MAT");
const QString kLip = QStringLiteral("LIP");

// Text that does not parse counts as 0, so an empty or malformed field acts like a missing price
// or discount.
double Num(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? value : 0;
}

// A field of the record that is a number above 0; 0 otherwise.
double Positive(const QString& text) {
  const double v = Num(text);
  return v > 0 ? v : 0;
}

// Compares whole text after trimming, not numbers: "0" and "0000" are different values, and the
// discount code below depends on that.
bool Is(const QString& text, const char* value) {
  return text.trimmed() == QLatin1String(value);
}

QString Text(const TVAccess& a, int index) {
  return QString::fromStdString(a.FieldText(index)).trimmed();
}

double Field(const TVAccess& a, int index) {
  return controll::NumberOf(a, a.FieldValue(index), std::string());
}

double Field(const TVAccess& a, const char* name) {
  return controll::NumberOf(a, name);
}

void SetText(TVAccess& a, int index, const QString& text) {
  a.SetFieldValue(index, text.toStdString());
}

double R2(double v) {
  return TControllKeys::Round2(v);
}

}  // namespace

// The working values of one article, and its price row as read (or, without supplier prices,
// the working copy taken from the material).
struct TDatanormPSatz::Work {
  // The row values keep what was stored before the change, so a branch can put an old price back
  // after ek or vk has served as scratch. netto and werks stay unset unless a branch fills them,
  // and only then are their fields written.
  double ek = 0, vk = 0, rabatt = 0, rab2 = 0;
  QString rg;
  bool lipFound = false, matFound = false;
  double rowEk = 0, rowVk = 0, rowRab1 = 0;
  QString rowRabGrp;
  std::optional<double> netto, werks;
};

TDatanormPSatz::TDatanormPSatz(TVAccess& mat, TVAccess* lip, const TControllArithmetic& controll,
                               TPSatzHost& host, TPSatzSettings settings)
    : mat_(mat), lip_(lip), controll_(controll), host_(host), settings_(std::move(settings)) {
  // From here on keepSupplierPrices implies a price row view, which Article relies on when it
  // dereferences lip_.
  if (!lip_) settings_.keepSupplierPrices = false;
}

// Any view other than mat_ shares the price row's cache, so only the two member views may be
// passed; a third would get wrong indexes.
int TDatanormPSatz::F(const TVAccess& view, const char* name) {
  auto& cache = &view == &mat_ ? matSlots_ : lipSlots_;
  const auto at = cache.find(name);
  if (at != cache.end()) return at->second;
  return cache[name] = view.FieldIndex(name);
}

void TDatanormPSatz::MAT_PSatz(const TPSatzRecord& record) {
  // The slot position is passed on even when earlier slots are empty, because Article treats the
  // factory price of the second slot differently.
  for (int i = 0; i < int(record.size()); ++i)
    if (!record[size_t(i)].ArtikelNr.trimmed().isEmpty()) Article(i, record[size_t(i)]);
}

void TDatanormPSatz::Article(int i, const TPSatzArticle& p) {
  Work w;
  const bool kept = settings_.keepSupplierPrices;
  const QString number = p.ArtikelNr.trimmed();
  mat_.Clear();
  if (lip_) lip_->Clear();

  // The material of that number on key 0: found, or told when the engine refused the read.
  const auto readMaterial = [&](const QString& konto) {
    // Clearing before the key is set keeps remains of the previous article out of the buffer. A
    // number that is not found returns false silently; other statuses are reported first.
    mat_.SetIndexNumber(0);
    mat_.Clear();
    SetText(mat_, F(mat_, "M_Konto"), konto);
    const int16_t status = mat_.GetEqual();
    if (status != 0 && status != st::kKeyNotFound) host_.EngineRefused(kMat, konto, status);
    return status == 0;
  };

  if (kept) {
    QString order = number;
    // Price rows hold the order number without the marker: with marker "AB", "AB4711" is looked up
    // as "4711".
    if (!settings_.Kennzeichen.isEmpty() && order.startsWith(settings_.Kennzeichen))
      order = order.mid(settings_.Kennzeichen.size());
    TVAccess& lip = *lip_;
    lip.SetIndexNumber(kSupplierOrderKey);
    SetText(lip, F(lip, "LifNr"), settings_.LiefNr);
    SetText(lip, F(lip, "Bestell"), order);
    // The key's last part, P_Konto, is unknown here and left cleared, so an equal read would not
    // do. The read lands on the first row at or after supplier and order number, and the
    // comparison below decides whether it really is that article. End of file therefore just means
    // not found.
    const int16_t status = lip.GetGreaterOrEqual();
    if (status != 0 && status != st::kKeyNotFound && status != st::kEndOfFile)
      host_.EngineRefused(kLip, number, status);
    w.lipFound = status == 0 && Text(lip, F(lip, "LifNr")) == settings_.LiefNr.trimmed() &&
                 Text(lip, F(lip, "Bestell")) == order;
    if (!w.lipFound) return;
    w.rowEk = Field(lip, F(lip, "EK"));
    w.rowVk = Field(lip, F(lip, "VK"));
    w.rowRab1 = Field(lip, F(lip, "Rab1"));
    w.rowRabGrp = Text(lip, F(lip, "RabGrp"));
    // The row names its material. When that cannot be read, the article still goes on with the
    // price row alone.
    w.matFound = readMaterial(Text(lip, F(lip, "P_Konto")));
  } else {
    w.matFound = readMaterial(number);
    if (!w.matFound) return;
    // The material stands in for the price row, so the calculations below can use the row values
    // in both modes. rowRabGrp stays empty here.
    w.rowEk = Field(mat_, F(mat_, "Einkauf"));
    w.rowVk = Field(mat_, F(mat_, "Verkauf"));
    w.rowRab1 = Field(mat_, F(mat_, "Rabatt1"));
  }
  const QString article = w.matFound ? Text(mat_, F(mat_, "M_Konto")) : number;

  // ---- The nested steps, sharing the working values.
  const auto priceOf = [&] {
    // A missing price unit counts as 1, which also avoids dividing by 0. "12345" gives 123.45, and
    // with CBPreisRueck and a unit of 100 it gives 1.2345.
    double unit = w.matFound ? Field(mat_, F(mat_, "Preiseinheit")) : 0;
    if (unit == 0) unit = 1;
    double v = Num(p.Preis);
    if (v > 0) {
      v *= 0.01;
      if (settings_.CBPreisRueck) v /= unit;
    }
    return v;
  };
  const auto vkAusPSatz = [&] { w.vk = priceOf(); };
  const auto ekAusPSatz = [&] { w.ek = priceOf(); };
  // Also rounds ek and vk in place, so calling it changes the prices, not only the discount. List
  // price 200 and purchase price 150 give 25. A list price that rounds to 0 returns 0 before any
  // rounding, which avoids the division.
  const auto rabattErmitteln = [&]() -> double {
    if (R2(w.vk) == 0) return 0;
    w.ek = R2(w.ek);
    w.vk = R2(w.vk);
    return w.vk != w.ek ? R2((w.vk - w.ek) / w.vk * 100) : 0;
  };
  // Kind "1" takes multi as a percentage off, kind "2" as a factor: 100 becomes 70 with multi 30
  // or with multi 0.7. Other kinds leave the price alone.
  const auto applyGroup = [&](const TDiscountGroupFound& g, double& price) {
    if (Is(g.rabKennung, "1")) price = price - g.multi * price * 0.01;
    if (Is(g.rabKennung, "2")) price = price * g.multi;
  };
  // ek restarts from the record's price on each call, so repeated calls do not pile up discounts.
  // The net price is noted before a group reduces ek. Without a group, a direct rate in Rabatt1
  // applies to the list price: "3500" is 35 percent, so 100 gives 65.
  const auto gruppenrabattAnwenden = [&] {
    const TDiscountGroupFound g = host_.FindDiscountGroup(w.rg);
    ekAusPSatz();
    if (Is(p.PreisKz, "2") && w.lipFound) w.netto = w.ek;
    if (g.found) {
      if (w.ek == 0) w.ek = w.vk;
      applyGroup(g, w.ek);
    } else if (w.vk != 0 && Is(p.RabattKz1, "1")) {
      const double v = Positive(p.Rabatt1) * 0.01;
      if (v > 0) w.ek = w.vk - v * w.vk * 0.01;
      w.rabatt = rabattErmitteln();
    }
  };
  // A further discount field: "1" a rate off, "2" a multiplier, "3" a surcharge in thousandths.
  const auto furtherField = [&](const QString& kind, double v, double base) {
    // Kinds "1" and "2" compute ek from base, while "3" raises the current ek and ignores base.
    // With base 200, kind "1" and 1000 give 180; kind "2" and 900 also give 180.
    if (Is(kind, "1")) {
      v *= 0.01;
      if (v > 0) w.ek = base - v * base * 0.01;
    } else if (Is(kind, "2")) {
      w.ek = v * 0.001 * base;
    } else if (Is(kind, "3")) {
      v *= 0.001;
      if (v > 0) w.ek = w.ek + w.ek * 0.01 * v;
    }
  };
  const auto setGroup = [&](const QString& group) {
    w.rg = group;
    const QString gruppe = Text(mat_, F(mat_, "Gruppe"));
    // Keeps the first four characters and replaces the rest: "ABC/12" with group "34" becomes
    // "ABC/34". Only the buffer changes; the material's update at the end stores it.
    if (!gruppe.isEmpty()) SetText(mat_, F(mat_, "Gruppe"), gruppe.left(4) + group);
    SetText(mat_, F(mat_, "Rabattgr"), group);
    w.rowRabGrp = group;
  };
  // Kind "0" names a discount group, with "0000" meaning the material's own; a named group only
  // fills empty group fields. Kinds "1" and "2" derive ek from the list price, so vk must be set
  // first: "3500" of kind "1" turns 200 into 130. Any other kind, an empty one included, just
  // recomputes the discount from the current prices.
  const auto rabattfeldAnwenden = [&](const QString& kind, const QString& value) {
    if (Is(kind, "0")) {
      if (!Is(value, "0000")) {
        w.rg = value.trimmed();
        if (Text(mat_, F(mat_, "Rabattgr")).isEmpty()) SetText(mat_, F(mat_, "Rabattgr"), w.rg);
        if (w.rowRabGrp.isEmpty()) w.rowRabGrp = w.rg;
        if (const double v = Positive(p.Rabatt2); w.vk != 0 && v > 0) {
          furtherField(p.RabattKz2, v, w.vk);
          w.rabatt = rabattErmitteln();
        }
        if (const double v = Positive(p.Rabatt3); v > 0) {
          furtherField(p.RabattKz3, v, w.ek);
          w.rab2 = rabattErmitteln();
        }
      } else {
        w.rg = Text(mat_, F(mat_, "Rabattgr"));
      }
    } else if (Is(kind, "1")) {
      if (Is(value, "0")) return;
      const double v = Num(value) * 0.01;
      w.ek = v == 0 ? w.vk : w.vk - v * w.vk * 0.01;
      w.rabatt = v;
    } else if (Is(kind, "2")) {
      w.ek = Num(value) * 0.001 * w.vk;
      w.rabatt = rabattErmitteln();
    } else if (Is(kind, "3")) {
      w.ek = w.ek + Num(value) * 0.01 * w.ek * 0.01;
      w.rabatt = rabattErmitteln();
    } else {
      w.rabatt = rabattErmitteln();
    }
  };
  // The order matters: kinds "1" and "2" start again from the list price and replace an earlier
  // ek, while "3" builds on the ek left by the field before.
  const auto threeFields = [&] {
    rabattfeldAnwenden(p.RabattKz1, p.Rabatt1);
    rabattfeldAnwenden(p.RabattKz2, p.Rabatt2);
    rabattfeldAnwenden(p.RabattKz3, p.Rabatt3);
  };

  if (settings_.CBPRB) {
    w.rg = p.Rabatt1.trimmed();
    if (w.rg.isEmpty() || p.RabattKz1.trimmed().isEmpty())
      w.rg = w.lipFound ? w.rowRabGrp : Text(mat_, F(mat_, "Rabattgr"));
    // A price row without a group is given one and stored at once, ahead of the price calculation
    // and separately from the update at the end.
    if (w.rowRabGrp.isEmpty() && !w.rg.isEmpty()) {
      w.rowRabGrp = w.rg;
      if (kept && w.lipFound) {
        SetText(*lip_, F(*lip_, "RabGrp"), w.rg);
        SetText(*lip_, F(*lip_, "Aenderung"), settings_.today);
        if (const int16_t s = lip_->Update(); s != 0) host_.EngineRefused(kLip, article, s);
      }
    }
    const auto groupSteps = [&] {
      vkAusPSatz();
      gruppenrabattAnwenden();
      w.rabatt = rabattErmitteln();
    };
    if (Is(p.RabattKz1, "0")) {
      if (w.rg == u"0000" || w.rg != Text(mat_, F(mat_, "Rabattgr"))) setGroup(p.Rabatt1.trimmed());
      groupSteps();
    } else if (p.RabattKz1.trimmed().isEmpty()) {
      if (w.rg == u"0000")
        setGroup(p.Rabatt1.trimmed());
      else if (w.lipFound)
        w.rg = w.rowRabGrp;
      groupSteps();
    }
    if (Is(p.PreisKz, "1")) {
      groupSteps();
    } else if (Is(p.PreisKz, "2")) {
      w.rg = QStringLiteral("000");
      // groupSteps may already have put the record's price into vk; a net price must leave the
      // list price as it was stored.
      w.vk = w.rowVk;
      gruppenrabattAnwenden();
      w.rabatt = rabattErmitteln();
    } else if (Is(p.PreisKz, "3")) {
      w.vk = w.rowVk;
      const double oldEk = w.rowEk;
      ekAusPSatz();
      // The factory price is kept before the group discount touches ek. Only a group with
      // factoryPriceMark lets the discounted value become the purchase price; otherwise the stored
      // one returns.
      w.werks = w.ek;
      const TDiscountGroupFound g = host_.FindDiscountGroup(w.rg);
      if (g.found) {
        applyGroup(g, w.ek);
        w.rabatt = rabattErmitteln();
        if (!g.factoryPriceMark) w.ek = oldEk;
      } else {
        w.ek = w.rowEk;
      }
    }
  } else {
    if (Is(p.RabattKz1, "0") && !p.Rabatt1.trimmed().isEmpty()) {
      w.rg = p.Rabatt1.trimmed();
      SetText(mat_, F(mat_, "Rabattgr"), w.rg);
      w.rowRabGrp = w.rg;
    }
    if (w.matFound) {
      // Stored prices are the starting point, and they remain in force when PreisKz is none of the
      // three known kinds.
      if (const double e = Field(mat_, F(mat_, "Einkauf")); e != 0) w.ek = e;
      if (const double v = Field(mat_, F(mat_, "Verkauf")); v != 0) w.vk = v;
    }
    if (Is(p.PreisKz, "1")) {
      vkAusPSatz();
      w.ek = w.rowEk;
      threeFields();
    } else if (Is(p.PreisKz, "2")) {
      w.vk = w.rowVk;
      ekAusPSatz();
    } else if (Is(p.PreisKz, "3") && i == 1 && Is(p.RabattKz1, "1")) {
      // The factory price of the line's second article: the material's prices stay.
      const double oldEk = Field(mat_, F(mat_, "Einkauf"));
      const double oldVk = Field(mat_, F(mat_, "Verkauf"));
      vkAusPSatz();
      // rabattfeldAnwenden returns without setting ek for a rate of "0", so that case stores the
      // undiscounted price directly.
      if (!Is(p.Rabatt1, "0")) {
        rabattfeldAnwenden(p.RabattKz1, p.Rabatt1);
        mat_.SetFieldValue(F(mat_, "Werkpreis"), w.ek);
      } else {
        mat_.SetFieldValue(F(mat_, "Werkpreis"), w.vk);
      }
      w.vk = oldVk;
      w.ek = oldEk;
    } else if (Is(p.PreisKz, "3")) {
      w.vk = Field(mat_, F(mat_, "Verkauf"));
      ekAusPSatz();
      threeFields();
    }
    // Two of the three values fix the third. VkPreis: ek 65 at 35 percent gives vk 100. EkPreis
    // takes the stored discount: vk 200 at 25 percent gives ek 150. A discount of 100 is handled
    // apart, since it would divide by 0 or make the purchase price 0.
    switch (settings_.RGBerMerk) {
      case TDatanormRecompute::VkPreis:
        w.vk = w.rabatt == 100 ? w.ek : w.ek / (100 - w.rabatt) * 100;
        break;
      case TDatanormRecompute::Rabatt:
        w.rabatt = rabattErmitteln();
        break;
      case TDatanormRecompute::EkPreis:
        w.rabatt = w.rowRab1;
        if (w.rabatt == 100)
          w.vk = w.ek;
        else
          w.ek = w.vk - w.vk * 0.01 * w.rabatt;
        break;
    }
  }

  // ---- Writing.
  if (w.ek == 0 && w.vk == 0) w.rabatt = 0;
  if (kept && w.lipFound) {
    TVAccess& lip = *lip_;
    lip.SetFieldValue(F(lip, "EK"), w.ek);
    lip.SetFieldValue(F(lip, "VK"), w.vk);
    // A discount of 0 is not written, so the row keeps the one it had; the same holds for Rab2 and
    // for the material below.
    if (w.rabatt != 0) lip.SetFieldValue(F(lip, "Rab1"), w.rabatt);
    if (w.rab2 != 0) lip.SetFieldValue(F(lip, "Rab2"), w.rab2);
    SetText(lip, F(lip, "RabGrp"), w.rowRabGrp);
    if (w.netto) lip.SetFieldValue(F(lip, "NettoPreis"), *w.netto);
    if (w.werks) lip.SetFieldValue(F(lip, "WerksPreis"), *w.werks);
    SetText(lip, F(lip, "Aenderung"), settings_.today);
    if (const int16_t s = lip.Update(); s != 0) host_.EngineRefused(kLip, article, s);
  }
  if (w.matFound && (!kept || Text(mat_, F(mat_, "LiefNr")) == settings_.LiefNr.trimmed())) {
    SetText(mat_, F(mat_, "Neudatum"), settings_.todayShort);
    mat_.SetFieldValue(F(mat_, "Einkauf"), w.ek);
    mat_.SetFieldValue(F(mat_, "Verkauf"), w.vk);
    // Read untrimmed because the positions count. When nothing follows the fourth character, the
    // group is appended after a slash: "ABC" with group "12" becomes "ABC/12".
    const QString gruppe = QString::fromStdString(mat_.FieldText(F(mat_, "Gruppe")));
    if (!gruppe.trimmed().isEmpty() && gruppe.mid(4).trimmed().isEmpty())
      SetText(mat_, F(mat_, "Gruppe"), TControllKeys::LeftJustify(gruppe.left(3), 3) + u'/' + w.rg);
    if (Text(mat_, F(mat_, "Rabattgr")).isEmpty()) SetText(mat_, F(mat_, "Rabattgr"), w.rg);
    if (w.rabatt != 0) mat_.SetFieldValue(F(mat_, "Rabatt1"), w.rabatt);
    if (w.rab2 != 0) mat_.SetFieldValue(F(mat_, "Rabatt2"), w.rab2);
    // Must follow the new prices and discounts in the buffer and precede the update that stores
    // its result.
    controll_.CalcMaterialPurchasePrice(nullptr, mat_, /*withOverhead=*/false,
                                        /*withCopper=*/false);
    // FestpreiseNeu: without a purchase price there is nothing to scale the factors by.
    if (settings_.CBMFestPr && w.ek != 0) {
      for (int n = 1; n <= 10; ++n) {
        const std::string fakt = "Festfakt" + std::to_string(n);
        // Factors of 0 or less leave their fixed price unchanged; a purchase price of 50 and a
        // factor of 1.2 give 60.
        if (const double f = Field(mat_, fakt.c_str()); f > 0)
          mat_.SetFieldValue("Festpr" + std::to_string(n), w.ek * f);
      }
    }
    if (const int16_t s = mat_.Update(); s != 0) host_.EngineRefused(kMat, article, s);
    host_.ShowMaterial();
  }
}

}  // namespace dnorm
