// TPos_Kalk::ReconcilePosition: a stored position brought in line with the catalogues and the
// project's settings on one level. It writes the position's costs, wage rate and time and, for a
// position with a parts list, the rows; the price is left to CalcPosTotal. A catalogue record that
// is missing and a row or position that could not be stored each give one line in the caller's
// message list, and the work goes on.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "ControllTrim.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"

using controll::NumberOf;

namespace {

// The name of a field that carries kind and level digits: "NETTO" 2 1 -> "NETTO21".
std::string Named(const char* stem, int digit) {
  return stem + std::to_string(digit);
}
std::string Named(const char* stem, int kind, int level) {
  return stem + std::to_string(kind) + std::to_string(level);
}
// A parts-list price: "Preis" 2 1 -> "Preis2_1".
std::string RowPrice(int kind, int level) {
  return "Preis" + std::to_string(kind) + "_" + std::to_string(level);
}

using projects::fields::LowTrimmed;

void SetFloat(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, vaccess_text::FormatValue(value, TFieldType::ftFloat));
}

// Amounts the master data hands over as "0.00".
void SetAmount(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, vaccess_text::FormatFloat("0.00", value));
}

TVAccess& Needed(TVAccess* view, const char* name) {
  if (!view)
    throw std::invalid_argument(std::string("ReconcilePosition: the view ") + name +
                                " is needed for this position");
  return *view;
}

// One reconciliation: the call's switches, numbers and running sums.
class Reconciler {
 public:
  Reconciler(const calc::KalkSettings& settings, const calc::ReconcileViews& views, int level,
             bool takePrices, bool updateRows, QStringList& messages)
      : settings_(settings),
        views_(views),
        level_(level),
        takePrices_(takePrices),
        updateRows_(updateRows),
        anySwitch_(takePrices || updateRows),
        messages_(messages),
        pos_(Needed(views.pos, "POS")) {}

  void Run(const QString& kommNr, const QString& losNr, const QString& titelNr,
           const QString& posNr) {
    if (anySwitch_) {
      kommNr_ = LowTrimmed(pos_, "KommNr");
      losNr_ = LowTrimmed(pos_, "LosNr");
      titelNr_ = LowTrimmed(pos_, "TitelNr");
      posNr_ = LowTrimmed(pos_, "PosNr");
    } else {
      kommNr_ = TrimLow(kommNr);
      losNr_ = TrimLow(losNr);
      titelNr_ = TrimLow(titelNr);
      posNr_ = TrimLow(posNr);
    }
    const QString kennung = QString::fromStdString(pos_.FieldText("Kennung"));
    if (kennung.size() != 1) return;
    const char kind = kennung.front().toLatin1();
    const QString account = LowTrimmed(pos_, "Pos_Konto");

    if (kind == 'S' || kind == 'X') return PartsList(kind, account);
    if (anySwitch_)
      TakeMasterData(kind, account);
    else
      KeepPrices(kind);
  }

 private:
  // ---- The position itself

  void TakeMasterData(char kind, const QString& account) {
    switch (kind) {
      case 'M': {
        TVAccess& mat = Needed(views_.mat, "MAT");
        if (!Find(mat, "M_Konto", account)) return Missing(": Material \"", account);
        SetFloat(pos_, Named("NETTO", 2, level_), MaterialCost(mat));
        return;
      }
      case 'G': {
        TVAccess& ger = Needed(views_.ger, "GER");
        if (!Find(ger, "G_Konto", account)) return Missing(": Gerät \"", account);
        SetAmount(pos_, Named("NETTO", 4, level_), DeviceRate(ger));
        return;
      }
      case 'F': {
        TVAccess& frm = Needed(views_.frm, "FRM");
        if (!Find(frm, "F_Konto", account)) return Missing(": Fremdleistung \"", account);
        SetFloat(pos_, Named("NETTO", 3, level_), NumberOf(frm, "Preis"));
        return;
      }
      case 'L': {
        TVAccess& lha = Needed(views_.lha, "LHA");
        if (!Find(lha, "Konto", account)) return Missing(": Lohnart \"", account);
        SetFloat(pos_, Named("STDLOHN", level_), NumberOf(lha, "Gesamt"));
        return;
      }
      default:
        return;
    }
  }

  // A copied position keeps its prices; it takes the project's wage rate, a wage kind its own
  // rate's cost for its minutes.
  void KeepPrices(char kind) {
    switch (kind) {
      case 'M':
      case 'G':
      case 'F':
        SetFloat(pos_, Named("STDLOHN", level_), OfferWage(Needed(views_.fkt, "FKT")));
        return;
      case 'L': {
        const TVAccess& fkt = Needed(views_.fkt, "FKT");
        // The wage kind's hourly rate stays; its cost is the rate per minute, overheads included,
        // for the position's minutes (60 for a wage kind taken from the catalogue).
        const double rate = NumberOf(pos_, Named("STDLOHN", level_));
        const double perMinute =
            (rate + rate * 0.01 * NumberOf(fkt, "GemKosten") + NumberOf(fkt, "GemKostenDM")) / 60;
        const double minutes = NumberOf(pos_, Named("ZEIT1", level_));
        SetFloat(pos_, Named("NETTO", 1, level_), TControllKeys::Round2(perMinute * minutes));
        return;
      }
      default:
        return;
    }
  }

  // ---- The parts list

  void PartsList(char kind, const QString& account) {
    QString rowKommNr;
    if (anySwitch_)
      rowKommNr = LowTrimmed(views_.sourcePos ? *views_.sourcePos : pos_, "KommNr");
    else
      rowKommNr = kommNr_.isEmpty() ? LowTrimmed(pos_, "KommNr") : kommNr_;
    const std::string time = Named("ZEIT1", level_);
    const double remembered = NumberOf(pos_, time);
    const std::string targetKommNr =
        TControllKeys::LeftJustify(LowTrimmed(pos_, "KommNr"), 10).toStdString();

    TVAccess& pma = Needed(views_.pma, "PMA");
    pma.SetIndexNumber(0);
    bool found = false;
    int16_t status = ReadRow(pma, rowKommNr, 1, false);
    while (status == 0 && LowTrimmed(pma, "KommNr") == rowKommNr &&
           LowTrimmed(pma, "LosNr") == losNr_ && LowTrimmed(pma, "Titel") == titelNr_ &&
           LowTrimmed(pma, "PosNr") == posNr_) {
      found = true;
      const int64_t row = int64_t(NumberOf(pma, "Naechst"));
      pma.SetFieldValue("KommNr", targetKommNr);
      const QString rowKind = LowTrimmed(pma, "Art1");
      if (rowKind.size() == 1) RowRules(pma, rowKind.front().toLatin1());
      if (updateRows_)
        Saved(pma.Update());
      else if (takePrices_)
        Saved(pma.Insert());
      // The next row by its key: an insert or a moved row leaves the cursor elsewhere.
      status = ReadRow(pma, rowKommNr, row + 1, true);
    }

    TVAccess& fkt = Needed(views_.fkt, "FKT");
    if (!takePrices_ && (!found || !wageSeen_))
      SetFloat(pos_, Named("STDLOHN", level_), OfferWage(fkt));
    if (found) {
      if (wageSeen_) {
        // The rows' wage weighted by their times; rows without time give the project's rate.
        double wage = wageTime_ != 0 ? wageValue_ / wageTime_ : OfferWage(fkt);
        if (!settings_.StlPreis_in_Pos) wage = OfferWage(fkt);
        SetFloat(pos_, time, remembered);
        SetFloat(pos_, Named("STDLOHN", level_), wage);
      }
      for (int k = 2; k <= 5; ++k)
        if (kindSeen_[k]) SetAmount(pos_, Named("NETTO", k, level_), rowSum_[k]);
      if (anySwitch_) Saved(pos_.Update());
      return;
    }
    if (!anySwitch_) return;
    if (kind == 'S') {
      TVAccess& lei = Needed(views_.lei, "LEI");
      if (Find(lei, "L_Konto", account)) {
        for (int k = 2; k <= 5; ++k)
          SetFloat(pos_, Named("NETTO", k, level_), NumberOf(lei, Named("Netto", k)));
      } else {
        Missing(": Leistung ohne Sütckliste \"", account);
      }
    }
    Saved(pos_.Update());
  }

  // Row n of the position in the parts list, by its full key; or the first one after n.
  int16_t ReadRow(TVAccess& pma, const QString& kommNr, int64_t n, bool orNext) {
    pma.Clear();
    pma.SetFieldValue("KommNr", TControllKeys::LeftJustify(kommNr, 10).toStdString());
    pma.SetFieldValue("LosNr", TControllKeys::LeftJustify(losNr_, 2).toStdString());
    pma.SetFieldValue("Titel", TControllKeys::JustifyKey(titelNr_, 10).toStdString());
    pma.SetFieldValue("PosNr", TControllKeys::JustifyKey(posNr_, 10).toStdString());
    pma.SetFieldValue("Naechst", n);
    return orNext ? pma.GetGreaterOrEqual() : pma.GetEqual();
  }

  void RowRules(TVAccess& pma, char rowKind) {
    const QString account = LowTrimmed(pma, "Konto");
    const std::string time = Named("Zeit", level_);
    const std::string quantity = Named("Menge", level_);
    if (rowKind == 'L') {
      if (anySwitch_) {
        TVAccess& lha = Needed(views_.lha, "LHA");
        if (!Find(lha, "Konto", account)) return Missing(": Stck.-Lohnart \"", account);
        SetFloat(pma, RowPrice(1, level_), NumberOf(lha, "Gesamt"));
      }
      wageSeen_ = true;
      wageTime_ += NumberOf(pma, quantity);
      wageValue_ += NumberOf(pma, quantity) * NumberOf(pma, RowPrice(1, level_));
      return;
    }
    if (!anySwitch_) return;
    switch (rowKind) {
      case 'S': {
        TVAccess& lei = Needed(views_.lei, "LEI");
        if (!Find(lei, "L_Konto", account)) return Missing(": Stck.-Leistung \"", account);
        for (int k = 2; k <= 5; ++k) {
          SetFloat(pma, RowPrice(k, level_), NumberOf(lei, Named("Netto", k)));
          AddRow(pma, k);
          kindSeen_[k] = true;
        }
        wageTime_ += NumberOf(pma, time);
        wageValue_ += NumberOf(pma, RowPrice(1, level_)) * NumberOf(pma, time);
        return;
      }
      case 'M': {
        TVAccess& mat = Needed(views_.mat, "MAT");
        if (!Find(mat, "M_Konto", account)) {
          AddRow(pma, 2);
          return Missing(": Stck.-Material \"", account);
        }
        SetFloat(pma, RowPrice(2, level_), MaterialCost(mat));
        kindSeen_[2] = true;
        AddRow(pma, 2);
        return;
      }
      case 'G': {
        TVAccess& ger = Needed(views_.ger, "GER");
        if (!Find(ger, "G_Konto", account)) {
          AddRow(pma, 4);
          return Missing(": Stck.-Gerät \"", account);
        }
        SetAmount(pma, RowPrice(4, level_), DeviceRate(ger));
        AddRow(pma, 4);
        kindSeen_[4] = true;
        return;
      }
      case 'F': {
        TVAccess& frm = Needed(views_.frm, "FRM");
        if (!Find(frm, "F_Konto", account)) {
          AddRow(pma, 3);
          return Missing(": Stck.-Fremdleistung \"", account);
        }
        SetFloat(pma, RowPrice(3, level_), NumberOf(frm, "Preis"));
        AddRow(pma, 3);
        kindSeen_[3] = true;
        return;
      }
      default:
        return;
    }
  }

  // The row's share of kind k with its values as they now stand in the buffer.
  void AddRow(const TVAccess& pma, int k) {
    rowSum_[k] += NumberOf(pma, RowPrice(k, level_)) * NumberOf(pma, Named("Menge", level_)) *
                  NumberOf(pma, Named("Fakt", level_));
  }

  // ---- Master data

  // A record another level of this position read already is taken from there, as it was read:
  // the level before may have written into the catalogue's buffer (the material's KalkEK).
  bool Find(TVAccess& catalogue, const char* keyField, const QString& account) {
    std::string key = account.toStdString();
    calc::CatalogueReads* reads = views_.reads;
    if (reads) {
      if (const calc::CatalogueReads::Read* read = reads->Find(catalogue, keyField, key)) {
        catalogue.SetIndexNumber(0);
        std::copy(read->record.begin(), read->record.end(), catalogue.RecordBuffer());
        catalogue.SetPosition(read->position);
        return read->found;
      }
    }
    catalogue.SetIndexNumber(0);
    catalogue.Clear();
    catalogue.SetFieldValue(keyField, key);
    const bool found = catalogue.GetEqual() == 0;
    if (reads) {
      reads->Remember({&catalogue, keyField, std::move(key), found, catalogue.Position(),
                       std::vector<uint8_t>(catalogue.RecordBuffer(),
                                            catalogue.RecordBuffer() + catalogue.BufferSize())});
    }
    return found;
  }

  // The material's calculated purchase price, as a cost per unit.
  double MaterialCost(TVAccess& mat) const {
    calc::CalcMaterialPurchasePrice(settings_.ControllSettings(), views_.fkt, mat, true, true);
    double cost = NumberOf(mat, "KalkEK");
    const double factor = NumberOf(mat, "KalkFaktor");
    if (factor != 0) cost /= factor;
    if (settings_.Mit_PreisEinh) {
      const double unit = NumberOf(mat, "PreisEinheit");
      if (unit > 0) cost /= unit;
    }
    return cost;
  }

  double DeviceRate(const TVAccess& ger) const {
    const double rate = NumberOf(ger, "StdSatz");
    return settings_.Geraet_Min ? rate / 60 : rate;
  }

  double OfferWage(const TVAccess& fkt) const { return NumberOf(fkt, Named("AngebLohn", level_)); }

  // ---- Messages

  QString Prefix() const { return "- Kommnr./Pos. " + kommNr_ + "/" + posNr_; }

  void Missing(const char* kindWord, const QString& account) {
    messages_ << Prefix() + QString::fromUtf8(kindWord) + account +
                     "\" existiert nicht in den Stammdaten.";
  }

  void Saved(int16_t status) {
    if (status != 0)
      messages_ << Prefix() + ": nicht gespeichert (Status " + QString::number(status) + ").";
  }

  const calc::KalkSettings& settings_;
  const calc::ReconcileViews& views_;
  const int level_;
  const bool takePrices_, updateRows_, anySwitch_;
  QStringList& messages_;
  TVAccess& pos_;
  QString kommNr_, losNr_, titelNr_, posNr_;

  double rowSum_[6] = {};
  bool kindSeen_[6] = {};
  bool wageSeen_ = false;
  double wageValue_ = 0, wageTime_ = 0;
};

}  // namespace

const calc::CatalogueReads::Read* calc::CatalogueReads::Find(const TVAccess& view,
                                                             const char* keyField,
                                                             const std::string& account) const {
  for (const Read& read : reads_)
    if (read.view == &view && read.keyField == keyField && read.account == account) return &read;
  return nullptr;
}

void TPos_Kalk::ReconcilePosition(const QString& kommNr, const QString& losNr,
                                  const QString& titelNr, const QString& posNr,
                                  const calc::ReconcileViews& views, int level, bool takePrices,
                                  bool updateRows, QStringList& messages) {
  if (level < 1 || level > 3)
    throw std::invalid_argument("ReconcilePosition: calculation level " + std::to_string(level) +
                                " is not 1 to 3");
  Reconciler(Settings(), views, level, takePrices, updateRows, messages)
      .Run(kommNr, losNr, titelNr, posNr);
}
