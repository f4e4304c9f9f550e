#include "import/core/datanorm/DatanormGroupPrices.h"

#include <utility>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormTransactions.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

QString Text(const TVAccess& a, const char* name) {
  return QString::fromStdString(a.FieldText(name)).trimmed();
}

double Field(const TVAccess& a, const char* name) {
  return controll::NumberOf(a, name);
}

double R(double v) {
  return TControllKeys::Round2(v);
}

bool Is(const QString& text, const char* value) {
  return text.trimmed() == QLatin1String(value);
}

bool Between(const QString& value, const QString& from, const QString& to) {
  return QString::compare(value, from) >= 0 && QString::compare(value, to) <= 0;
}

// The fields a selection bound compares, per file.
struct Fields {
  const char *konto, *warengruppe, *rabattgruppe, *bestell;
};
constexpr Fields kLipFields{"P_Konto", "H_WarGrp", "RabGrp", "Bestell"};
constexpr Fields kMatFields{"M_Konto", "Warengr", "Rabattgr", "Bestell_Nr"};

// LIP_NaechsterSatz / MAT_NaechsterSatz: the next record of the selection in article order; false
// at the end (no record, an article number above Kontobis) or on Abbruch.
class Selection {
 public:
  Selection(TVAccess& view, const Fields& fields, const TGroupPriceSelection& bounds,
            TGroupPriceHost& host, QStringList& notices, const char* file)
      : view_(view), f_(fields), b_(bounds), host_(host), notices_(notices), file_(file) {}

  bool Next() {
    for (;;) {
      if (host_.Abbruch()) return false;
      const int16_t status = first_ ? view_.GetGreaterOrEqual() : view_.GetNext();
      first_ = false;
      if (status != 0) {
        if (status != st::kEndOfFile && status != st::kKeyNotFound)
          notices_ << QStringLiteral(
                          "Gruppenpreispflege: %1 konnte nicht gelesen werden (Status %2).")
                          .arg(QLatin1String(file_))
                          .arg(status);
        return false;
      }
      const QString konto = Text(view_, f_.konto);
      if (QString::compare(konto, b_.Kontobis) > 0) return false;
      if (Between(konto, b_.KontoVon, b_.Kontobis) &&
          Between(Text(view_, f_.warengruppe), b_.WGvon, b_.WGbis) &&
          Between(Text(view_, f_.rabattgruppe), b_.RGvon, b_.RGbis) &&
          Between(Text(view_, f_.bestell), b_.Bestellvon, b_.Bestellbis))
        return true;
    }
  }

 private:
  TVAccess& view_;
  const Fields& f_;
  const TGroupPriceSelection& b_;
  TGroupPriceHost& host_;
  QStringList& notices_;
  const char* file_;
  bool first_ = true;
};

// ProgressBar1: advances by 1 and starts again at 0 after 100; 0 at the end.
class Progress {
 public:
  explicit Progress(TGroupPriceHost& host) : host_(host) { host_.Progress(0); }
  ~Progress() { host_.Progress(0); }
  void Step() {
    value_ = value_ >= 100 ? 0 : value_ + 1;
    host_.Progress(value_);
  }

 private:
  TGroupPriceHost& host_;
  int value_ = 0;
};

// The price after a group: kind "1" Multi percent off, "2" times Multi; nothing for another kind.
bool ApplyKind(const QString& kind, double multi, double base, double& ek) {
  if (Is(kind, "1")) {
    ek = R(base - base * multi / 100);
    return true;
  }
  if (Is(kind, "2")) {
    ek = R(base * multi);
    return true;
  }
  return false;
}

QString Refused(const char* file, const QString& article, int16_t status) {
  return QStringLiteral("Gruppenpreispflege: %1 %2 konnte nicht gespeichert werden (Status %3).")
      .arg(QLatin1String(file), article)
      .arg(status);
}

}  // namespace

TGroupPrices::TGroupPrices(const TGroupPriceFiles& files, TGroupPriceHost& host, QString liefNr,
                           QString today, QString todayShort)
    : files_(files),
      host_(host),
      liefNr_(std::move(liefNr).trimmed()),
      today_(std::move(today)),
      todayShort_(std::move(todayShort)) {}

TGroupPriceResult TGroupPrices::Run(const TGroupPriceSelection& selection,
                                    const TGroupPriceOptions& options) {
  return files_.lip ? Gruppenpreis_LIP(selection, options) : Gruppenpreis_MAT(selection, options);
}

TGroupPriceResult TGroupPrices::Gruppenpreis_LIP(const TGroupPriceSelection& selection,
                                                 const TGroupPriceOptions& options) {
  TGroupPriceResult result;
  TVAccess& lip = *files_.lip;
  const bool materialsToo = files_.mat && host_.Ask(kFrage);
  TBatchedWrites batch(
      lip, [this] { host_.ProcessEvents(); },
      [&](int16_t status) { result.notices << Refused("Transaktion", {}, status); });
  lip.SetIndexNumber(0);
  lip.Clear();
  lip.SetFieldValue("P_Konto", selection.KontoVon.toStdString());
  lip.SetFieldValue("LifNr", liefNr_.toStdString());
  Progress progress(host_);
  Selection rows(lip, kLipFields, selection, host_, result.notices, "LIP");
  while (rows.Next()) {
    progress.Step();
    if (Text(lip, "LifNr") != liefNr_) continue;
    const QString article = Text(lip, "P_Konto");
    double vk = Field(lip, "VK");
    double ek = Field(lip, "EK");
    const double oldEk = R(ek), oldVk = R(vk), oldRab1 = Field(lip, "Rab1");
    double rab1 = oldRab1;
    const TDiscountGroupFound group = host_.FindDiscountGroup(Text(lip, "RabGrp"));
    if (options.Werkspreis) {
      double multi = group.found ? group.multi : 100;
      QString kind = group.found ? group.rabKennung : QString();
      const double werks = Field(lip, "WerksPreis");
      const double netto = Field(lip, "NettoPreis");
      double base = vk;
      if (werks != 0 && group.found) {
        base = werks;
      } else if (netto != 0) {
        base = netto;
        if (const TDiscountGroupFound net = host_.FindDiscountGroup(QStringLiteral("000"));
            net.found) {
          kind = net.rabKennung;
          multi = net.multi;
        }
      }
      // The effective discount of the new purchase price, whichever kind the group is.
      if (ApplyKind(kind, multi, base, ek) && vk != 0) rab1 = R((1 - ek / vk) * 100);
    } else if (group.found && ApplyKind(group.rabKennung, group.multi, vk, ek)) {
      rab1 = Is(group.rabKennung, "1") ? group.multi : R((1 - group.multi) * 100);
    }
    lip.SetFieldValue("EK", ek);
    lip.SetFieldValue("VK", vk);
    lip.SetFieldValue("Rab1", rab1);
    if (R(ek) != oldEk || R(vk) != oldVk || R(rab1) != R(oldRab1))
      lip.SetFieldValue("Aenderung", today_.toStdString());
    if (const int16_t s = lip.Update(); s != 0) {
      result.notices << Refused("LIP", article, s);
      continue;
    }
    ++result.rows;
    batch.Step();

    if (!materialsToo) continue;
    TVAccess& mat = *files_.mat;
    mat.SetIndexNumber(0);
    mat.Clear();
    mat.SetFieldValue("M_Konto", article.toStdString());
    if (const int16_t found = mat.GetEqual(); found != 0) {
      if (found != st::kKeyNotFound) result.notices << Refused("MAT", article, found);
      continue;
    }
    if (Text(mat, "LiefNr") != liefNr_) continue;
    mat.SetFieldValue("Neudatum", todayShort_.toStdString());
    mat.SetFieldValue("Verkauf", Field(lip, "VK"));
    mat.SetFieldValue("Rabatt1", Field(lip, "Rab1"));
    mat.SetFieldValue("Rabatt2", Field(lip, "Rab2"));
    mat.SetFieldValue("Einkauf", Field(lip, "EK"));
    mat.SetFieldValue("Bestell_Nr", lip.FieldText("Bestell"));
    mat.SetFieldValue("LiefName", lip.FieldText("Name"));
    if (options.CBMatAnz) host_.ShowMaterial(mat);
    if (host_.Abbruch()) break;
    if (const int16_t s = mat.Update(); s != 0) {
      result.notices << Refused("MAT", article, s);
      continue;
    }
    ++result.materials;
    batch.Step();
  }
  batch.Commit();
  return result;
}

TGroupPriceResult TGroupPrices::Gruppenpreis_MAT(const TGroupPriceSelection& selection,
                                                 const TGroupPriceOptions& options) {
  TGroupPriceResult result;
  TVAccess& mat = *files_.mat;
  TBatchedWrites batch(
      mat, [this] { host_.ProcessEvents(); },
      [&](int16_t status) { result.notices << Refused("Transaktion", {}, status); });
  mat.SetIndexNumber(0);
  mat.Clear();
  mat.SetFieldValue("M_Konto", selection.KontoVon.toStdString());
  Progress progress(host_);
  Selection materials(mat, kMatFields, selection, host_, result.notices, "MAT");
  while (materials.Next()) {
    progress.Step();
    mat.SetFieldValue("Neudatum", todayShort_.toStdString());
    const double vk = Field(mat, "Verkauf");
    double ek = Field(mat, "Einkauf");
    const TDiscountGroupFound group = host_.FindDiscountGroup(Text(mat, "Rabattgr"));
    if (group.found && ApplyKind(group.rabKennung, group.multi, vk, ek)) {
      mat.SetFieldValue("Rabatt1",
                        Is(group.rabKennung, "1") ? group.multi : R((1 - group.multi) * 100));
      mat.SetFieldValue("Einkauf", ek);
      mat.SetFieldValue("Verkauf", vk);
    }
    if (options.CBMatAnz) host_.ShowMaterial(mat);
    if (host_.Abbruch()) break;
    if (const int16_t s = mat.Update(); s != 0) {
      result.notices << Refused("MAT", Text(mat, "M_Konto"), s);
      continue;
    }
    ++result.rows;
    batch.Step();
  }
  batch.Commit();
  return result;
}

}  // namespace dnorm
