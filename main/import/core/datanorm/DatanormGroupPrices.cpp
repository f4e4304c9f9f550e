#include "import/core/datanorm/DatanormGroupPrices.h"

#include <optional>
#include <string>
#include <string_view>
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

QString Text(const TVAccess& a, int index) {
  return QString::fromStdString(a.FieldText(index)).trimmed();
}

double Field(const TVAccess& a, int index) {
  return controll::NumberOf(a, a.FieldValue(index), std::string());
}

// The fields a run reads and writes, looked up once: the loops touch them for every record.
struct LipFields {
  explicit LipFields(const TVAccess& v)
      : konto(v.FieldIndex("P_Konto")),
        lifNr(v.FieldIndex("LifNr")),
        bestell(v.FieldIndex("Bestell")),
        name(v.FieldIndex("Name")),
        warGrp(v.FieldIndex("H_WarGrp")),
        rabGrp(v.FieldIndex("RabGrp")),
        vk(v.FieldIndex("VK")),
        ek(v.FieldIndex("EK")),
        rab1(v.FieldIndex("Rab1")),
        rab2(v.FieldIndex("Rab2")),
        netto(v.FieldIndex("NettoPreis")),
        werks(v.FieldIndex("WerksPreis")),
        aenderung(v.FieldIndex("Aenderung")) {}
  int konto, lifNr, bestell, name, warGrp, rabGrp, vk, ek, rab1, rab2, netto, werks, aenderung;
};
struct MatFields {
  explicit MatFields(const TVAccess& v)
      : konto(v.FieldIndex("M_Konto")),
        liefNr(v.FieldIndex("LiefNr")),
        warGrp(v.FieldIndex("Warengr")),
        rabGrp(v.FieldIndex("Rabattgr")),
        bestell(v.FieldIndex("Bestell_Nr")),
        einkauf(v.FieldIndex("Einkauf")),
        verkauf(v.FieldIndex("Verkauf")),
        rabatt1(v.FieldIndex("Rabatt1")),
        rabatt2(v.FieldIndex("Rabatt2")),
        liefName(v.FieldIndex("LiefName")),
        neuDatum(v.FieldIndex("Neudatum")) {}
  int konto, liefNr, warGrp, rabGrp, bestell, einkauf, verkauf, rabatt1, rabatt2, liefName,
      neuDatum;
};

double R(double v) {
  return TControllKeys::Round2(v);
}

bool Is(const QString& text, const char* value) {
  return text.trimmed() == QLatin1String(value);
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && uint8_t(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && uint8_t(t.back()) <= ' ') t.remove_suffix(1);
  return t;
}

// The fields a selection bound compares, per file.
struct Fields {
  int konto, warengruppe, rabattgruppe, bestell;
};

// LIP_NaechsterSatz / MAT_NaechsterSatz: the next record of the selection in article order; false
// at the end (no record, an article number above Kontobis) or on Abbruch.
class Selection {
 public:
  Selection(TVAccess& view, const Fields& fields, const TGroupPriceSelection& bounds,
            TGroupPriceHost& host, QStringList& notices, const char* file)
      : view_(view),
        f_(fields),
        kontoVon_(bounds.KontoVon.toStdString()),
        kontoBis_(bounds.Kontobis.toStdString()),
        wgVon_(bounds.WGvon.toStdString()),
        wgBis_(bounds.WGbis.toStdString()),
        rgVon_(bounds.RGvon.toStdString()),
        rgBis_(bounds.RGbis.toStdString()),
        bestellVon_(bounds.Bestellvon.toStdString()),
        bestellBis_(bounds.Bestellbis.toStdString()),
        host_(host),
        notices_(notices),
        file_(file) {}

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
      // UTF-8 orders as the characters' code points do: the texts compare without conversion.
      konto_ = view_.FieldText(f_.konto);
      const std::string_view konto = Trimmed(konto_);
      if (konto > kontoBis_) return false;
      if (Between(konto, kontoVon_, kontoBis_) &&
          Between(Trimmed(view_.FieldText(f_.warengruppe)), wgVon_, wgBis_) &&
          Between(Trimmed(view_.FieldText(f_.rabattgruppe)), rgVon_, rgBis_) &&
          Between(Trimmed(view_.FieldText(f_.bestell)), bestellVon_, bestellBis_))
        return true;
    }
  }
  // The article number of the record in hand, trimmed.
  QString Konto() const { return QString::fromStdString(std::string(Trimmed(konto_))); }

 private:
  static bool Between(std::string_view value, std::string_view from, std::string_view to) {
    return value >= from && value <= to;
  }

  TVAccess& view_;
  const Fields f_;
  const std::string kontoVon_, kontoBis_, wgVon_, wgBis_, rgVon_, rgBis_, bestellVon_, bestellBis_;
  std::string konto_;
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
  const LipFields l(lip);
  lip.SetIndexNumber(0);
  lip.Clear();
  lip.SetFieldValue(l.konto, selection.KontoVon.toStdString());
  lip.SetFieldValue(l.lifNr, liefNr_.toStdString());
  Progress progress(host_);
  Selection rows(lip, {l.konto, l.warGrp, l.rabGrp, l.bestell}, selection, host_, result.notices,
                 "LIP");
  const std::string today = today_.toStdString();
  const std::string supplier = liefNr_.toStdString();
  std::optional<MatFields> matFields;
  if (materialsToo) matFields.emplace(*files_.mat);
  while (rows.Next()) {
    progress.Step();
    if (Trimmed(lip.FieldText(l.lifNr)) != supplier) continue;
    const QString article = rows.Konto();
    double vk = Field(lip, l.vk);
    double ek = Field(lip, l.ek);
    const double oldEk = R(ek), oldVk = R(vk), oldRab1 = Field(lip, l.rab1);
    double rab1 = oldRab1;
    const TDiscountGroupFound group = host_.FindDiscountGroup(Text(lip, l.rabGrp));
    if (options.Werkspreis) {
      double multi = group.found ? group.multi : 100;
      QString kind = group.found ? group.rabKennung : QString();
      const double werks = Field(lip, l.werks);
      const double netto = Field(lip, l.netto);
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
    // VK stays as it is.
    lip.SetFieldValue(l.ek, ek);
    lip.SetFieldValue(l.rab1, rab1);
    if (R(ek) != oldEk || R(vk) != oldVk || R(rab1) != R(oldRab1))
      lip.SetFieldValue(l.aenderung, today);
    if (const int16_t s = lip.Update(); s != 0) {
      result.notices << Refused("LIP", article, s);
      continue;
    }
    ++result.rows;
    batch.Step();

    if (!materialsToo) continue;
    TVAccess& mat = *files_.mat;
    const MatFields& m = *matFields;
    mat.SetIndexNumber(0);
    mat.Clear();
    mat.SetFieldValue(m.konto, article.toStdString());
    if (const int16_t found = mat.GetEqual(); found != 0) {
      if (found != st::kKeyNotFound) result.notices << Refused("MAT", article, found);
      continue;
    }
    if (Text(mat, m.liefNr) != liefNr_) continue;
    mat.SetFieldValue(m.neuDatum, todayShort_.toStdString());
    mat.SetFieldValue(m.verkauf, Field(lip, l.vk));
    mat.SetFieldValue(m.rabatt1, Field(lip, l.rab1));
    mat.SetFieldValue(m.rabatt2, Field(lip, l.rab2));
    mat.SetFieldValue(m.einkauf, Field(lip, l.ek));
    mat.SetFieldValue(m.bestell, lip.FieldText(l.bestell));
    mat.SetFieldValue(m.liefName, lip.FieldText(l.name));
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
  const MatFields m(mat);
  mat.SetIndexNumber(0);
  mat.Clear();
  mat.SetFieldValue(m.konto, selection.KontoVon.toStdString());
  Progress progress(host_);
  Selection materials(mat, {m.konto, m.warGrp, m.rabGrp, m.bestell}, selection, host_,
                      result.notices, "MAT");
  const std::string today = todayShort_.toStdString();
  while (materials.Next()) {
    progress.Step();
    mat.SetFieldValue(m.neuDatum, today);
    const double vk = Field(mat, m.verkauf);
    double ek = Field(mat, m.einkauf);
    const TDiscountGroupFound group = host_.FindDiscountGroup(Text(mat, m.rabGrp));
    if (group.found && ApplyKind(group.rabKennung, group.multi, vk, ek)) {
      mat.SetFieldValue(m.rabatt1,
                        Is(group.rabKennung, "1") ? group.multi : R((1 - group.multi) * 100));
      mat.SetFieldValue(m.einkauf, ek);
      mat.SetFieldValue(m.verkauf, vk);
    }
    if (options.CBMatAnz) host_.ShowMaterial(mat);
    if (host_.Abbruch()) break;
    if (const int16_t s = mat.Update(); s != 0) {
      result.notices << Refused("MAT", Text(mat, m.konto), s);
      continue;
    }
    ++result.rows;
    batch.Step();
  }
  batch.Commit();
  return result;
}

}  // namespace dnorm
